// The scroll list box: its row records, the columns cut at tab characters
// with their colours and enabling, the cutting of long texts at whole
// characters, SetText keeping the row, and what it tells its owner.
#include "Mac/MacMFC/Controls/ScrollListBox.h"

#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace scroll_list_test {

using Role = CTheme::PaletteRole;

unsigned int Colour(Role role)
{
    return CTheme::GetColorRef(role);
}

// What a row's drawing did.
struct Drawn
{
    std::vector<std::string> texts;
    std::vector<COLORREF> colours;
    std::vector<long> lefts;
    std::vector<unsigned int> formats;
    std::vector<std::pair<CRect, COLORREF>> fills;
    std::vector<CRect> ellipses;
};

// Records the texts drawn with their colours and the cells filled.
class CellRecordingDC : public CDC
{
public:
    CellRecordingDC()
    {
        m_font.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        SelectObject(&m_font);
    }
    COLORREF SetTextColor(COLORREF colour) override
    {
        m_colour = colour;
        return CDC::SetTextColor(colour);
    }
    int DrawText(const char* text, int count, tagRECT* rect, unsigned int format) override
    {
        drawn.texts.emplace_back(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
        drawn.colours.push_back(m_colour);
        drawn.lefts.push_back(rect->left);
        drawn.formats.push_back(format);
        return 1;
    }
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) override
    {
        drawn.fills.push_back({CRect(x, y, x + cx, y + cy), colour});
    }
    int Ellipse(int x1, int y1, int x2, int y2) override
    {
        drawn.ellipses.emplace_back(x1, y1, x2, y2);
        return 1;
    }
    Drawn drawn;

private:
    CFont m_font;
    COLORREF m_colour = 0;
};

// The owner window: records what the list box tells it.
class RecordingOwner : public CWnd
{
public:
    void OnVScroll(unsigned int code, unsigned int position, CScrollBar*) override
    {
        scrolls.emplace_back(code, position);
    }
    void OnLButtonDown(unsigned int, CPoint point) override { presses.push_back(point); }
    std::vector<std::pair<unsigned int, unsigned int>> scrolls;
    std::vector<CPoint> presses;
};

class ScrollListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(20, 30, 0, 0);
        m_list = new QListWidget(&m_window);
        layout->addWidget(m_list);
        m_window.resize(400, 300);
        m_owner.Attach(&m_window);
        box.MacAttachControl(m_list, &m_owner, 1120);
    }
    void TearDown() override
    {
        box.Detach();
        m_owner.Detach();
    }
    // Draws row `row` as the delegate would, selected or not.
    Drawn Draw(int row, bool selected = false, CRect rect = CRect(0, 0, 300, 18))
    {
        CellRecordingDC dc;
        tagDRAWITEMSTRUCT item{};
        item.itemID = static_cast<unsigned int>(row);
        item.itemAction = 1;
        item.itemState = selected ? ODS_SELECTED : 0u;
        item.hDC = &dc;
        item.rcItem = rect;
        box.DrawItem(&item);
        return dc.drawn;
    }

    QWidget m_window;
    QListWidget* m_list = nullptr;
    RecordingOwner m_owner;
    CScrollListBox box;
};

TEST_F(ScrollListBoxTest, InsertedRowsOwnARecordOfTheThemeTextColour)
{
    ASSERT_EQ(box.AddString("Flute"), 0);
    ASSERT_EQ(box.InsertString(0, "Oboe"), 0);
    for (unsigned int row : {0u, 1u}) {
        EXPECT_EQ(box.IsItemEnabled(row), 1);
        EXPECT_EQ(box.GetItemColor(row), Colour(Role::Text));
        EXPECT_EQ(box.GetItemData(static_cast<int>(row)), 0u);
        EXPECT_NE(box.GetSlbItemDataPtr(static_cast<int>(row)), nullptr);
    }
    // Rows outside the list or without a record answer -1.
    m_list->addItem(QStringLiteral("no record"));
    for (unsigned int row : {2u, 3u, 0xFFFFFFFFu}) {
        EXPECT_EQ(box.IsItemEnabled(row), -1);
        EXPECT_EQ(box.GetItemColor(row), 0xFFFFFFFFu);
        EXPECT_EQ(box.SetItemColor(row, 5), -1);
        EXPECT_EQ(box.EnableItem(row, 0), -1);
        EXPECT_EQ(box.SetItemData(static_cast<int>(row), 9), -1);
        EXPECT_EQ(box.GetItemData(static_cast<int>(row)), ~0ull);
    }
    // A forged item data is never taken for a record.
    m_list->item(2)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(0x1234));
    EXPECT_EQ(box.GetSlbItemDataPtr(2), nullptr);
    EXPECT_EQ(box.IsItemEnabled(2), -1);
    // Deleting and resetting free the records; the rows left keep theirs.
    box.SetItemData(1, 77);
    EXPECT_EQ(box.DeleteString(0), 2);
    EXPECT_EQ(box.GetItemData(0), 77u);
    box.ResetContent();
    EXPECT_EQ(box.GetCount(), 0);
    EXPECT_EQ(box.GetSlbItemDataPtr(0), nullptr);
}

TEST_F(ScrollListBoxTest, ARecordFromOutsideIsCopiedNotAdopted)
{
    box.AddString("Flute");
    tagSLB_ITEM_DATA outside{0x123456u, 0, 42};
    EXPECT_EQ(box.SetSlbItemDataPtr(0, &outside), 0);
    EXPECT_NE(box.GetSlbItemDataPtr(0), &outside);
    EXPECT_EQ(box.GetItemColor(0), 0x123456u);
    EXPECT_EQ(box.IsItemEnabled(0), 0);
    EXPECT_EQ(box.GetItemData(0), 42u);
    EXPECT_EQ(box.SetSlbItemDataPtr(0, nullptr), 0);
    EXPECT_EQ(box.IsItemEnabled(0), -1);
    EXPECT_EQ(box.SetSlbItemDataPtr(5, &outside), -1);
}

TEST_F(ScrollListBoxTest, TabColumnsTable)
{
    const int stops[2] = {60, 120};
    box.SetTabStops(2, stops);
    struct Case
    {
        const char* text;
        std::vector<std::string> drawn;
    };
    for (const Case& c : {Case{"one\ttwo\tthree\tfour", {"one", "two", "three"}},
                          Case{"one", {"one", "", ""}},
                          Case{"\tsecond", {"", "second", ""}},
                          Case{"a\t\tc", {"a", "", "c"}}}) {
        SCOPED_TRACE(c.text);
        box.ResetContent();
        box.AddString(c.text);
        const Drawn dc = Draw(0);
        EXPECT_EQ(dc.texts, c.drawn);
        // Each cell filled with the background, text 5 pixels in.
        ASSERT_EQ(dc.fills.size(), 3u);
        EXPECT_EQ(dc.fills[0].first, CRect(0, 0, 60, 18));
        EXPECT_EQ(dc.fills[1].first, CRect(60, 0, 120, 18));
        EXPECT_EQ(dc.fills[2].first, CRect(120, 0, 300, 18));
        EXPECT_EQ(dc.fills[0].second, Colour(Role::Base));
        EXPECT_EQ(dc.lefts, (std::vector<long>{5, 65, 125}));
        EXPECT_EQ(dc.formats[0], 0x224u);
    }
    // Without tab stops: one cell, tabs and all, at the row's left edge.
    box.SetTabStops(0, nullptr);
    box.ResetContent();
    box.AddString("one\ttwo");
    const Drawn dc = Draw(0);
    EXPECT_EQ(dc.texts, (std::vector<std::string>{"one\ttwo"}));
    EXPECT_EQ(dc.lefts, (std::vector<long>{0}));
}

TEST_F(ScrollListBoxTest, FlagColoursTable)
{
    ASSERT_NE(Colour(Role::Text), Colour(Role::HighlightedText));
    ASSERT_NE(Colour(Role::Text), Colour(Role::DisabledText));
    const int stops[2] = {60, 120};
    box.SetTabStops(2, stops);
    const unsigned int red = 0x0000FFu;
    struct Case
    {
        const char* name;
        unsigned int flags;
        bool selected;
        int rowEnabled;
        unsigned int rowColour;  // 0: the text colour
        int column2Enabled;
        std::vector<unsigned int> colours;
        unsigned int background;
    };
    const unsigned int text = Colour(Role::Text);
    const unsigned int high = Colour(Role::HighlightedText);
    const unsigned int grey = Colour(Role::DisabledText);
    const Case cases[] = {
        {"plain", 0x15, false, 1, 0, 1, {text, text, text}, Colour(Role::Base)},
        {"selected takes the highlight text", 0x15, true, 1, 0, 1, {high, high, high}, Colour(Role::Highlight)},
        {"a row colour wins even selected", 0x15, true, 1, red, 1, {red, red, red}, Colour(Role::Highlight)},
        {"a disabled selected row is drawn unselected and grey", 0x15, true, 0, 0, 1, {grey, grey, grey},
         Colour(Role::Base)},
        {"without 0x4 a disabled row is still drawn selected", 0x11, true, 0, 0, 1, {grey, grey, grey},
         Colour(Role::Highlight)},
        {"0x8 keeps the own colours when selected", 0x19, true, 1, 0, 1, {text, text, text},
         Colour(Role::Highlight)},
        {"a disabled column greys its cells", 0x15, false, 1, 0, 0, {text, text, grey}, Colour(Role::Base)},
        {"with 0x2 an enabled row keeps the disabled column", 0x17, false, 1, 0, 0, {text, text, text},
         Colour(Role::Base)},
        {"with 0x2 a disabled row keeps its enabled columns", 0x17, false, 0, 0, 0, {text, text, grey},
         Colour(Role::Base)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.ResetContent();
        box.AddString("a\tb\tc");
        box.SetFlags(c.flags);
        box.EnableItem(0, c.rowEnabled);
        if (c.rowColour != 0)
            box.SetItemColor(0, c.rowColour);
        box.EnableTab(2, c.column2Enabled);
        const Drawn dc = Draw(0, c.selected);
        EXPECT_EQ(dc.colours, c.colours);
        ASSERT_FALSE(dc.fills.empty());
        EXPECT_EQ(dc.fills[0].second, c.background);
    }
}

TEST_F(ScrollListBoxTest, ColumnsAndSettingsRefuseOutOfRange)
{
    const int stops[2] = {60, 120};
    box.SetTabStops(2, stops);
    EXPECT_EQ(box.EnableTab(2, 0), 2);  // the last column
    EXPECT_EQ(box.EnableTab(3, 0), -1);
    EXPECT_EQ(box.IsTabEnabled(3), 0);
    EXPECT_EQ(box.SetTabColor(3, 1), -1);
    EXPECT_EQ(box.GetTabColor(3), 0xFFFFFFFFu);
    EXPECT_EQ(box.SetTabColor(1, 0xABCDEFu), 1);
    EXPECT_EQ(box.GetTabColor(1), 0xABCDEFu);
    // Setting the stops again resets every column.
    box.SetTabStops(2, stops);
    EXPECT_EQ(box.IsTabEnabled(2), 1);
    EXPECT_EQ(box.GetTabColor(1), Colour(Role::Text));

    EXPECT_EQ(box.SetRightMargin(-3), -1);
    EXPECT_EQ(box.GetRightMargin(), 0);
    EXPECT_EQ(box.SetRightMargin(4), 0);
    EXPECT_EQ(box.SetRightMargin(2), 4);
    box.SetFlags(0x10015);
    EXPECT_EQ(box.GetFlags(), 0x15u);
}

TEST_F(ScrollListBoxTest, CuttingKeepsWholeCharacters)
{
    CellRecordingDC dc;
    const int dots = dc.GetTextExtent("...", 3).cx;
    ASSERT_GT(dots, 0) << "the measuring font is there";
    const std::string words = "Kontrabass";
    const int width = dc.GetTextExtent(words.c_str(), static_cast<int>(words.size())).cx;
    const auto cut = [&](const std::string& text, int cellWidth) {
        return std::string(box.TruncTextWithDots(&dc, CRect(0, 0, cellWidth, 18), CString(text.c_str())).GetString());
    };
    EXPECT_EQ(cut(words, width), words) << "a text that fits stays";
    const std::string shorter = cut(words, width - 1);
    EXPECT_EQ(shorter.substr(shorter.size() - 3), "...");
    EXPECT_LE(dc.GetTextExtent(shorter.c_str(), static_cast<int>(shorter.size())).cx, width - 1);
    EXPECT_EQ(cut(words, dots), "...") << "too narrow even for the first character";
    EXPECT_EQ(cut(words, 0), "") << "an empty cell";
    // Multi-byte characters are never split.
    for (const std::string text : {std::string("\xC3\x9C\x62\x65\x72\xC3\xA4\x6C\x6C\xC3\xA9"),  // Überällé
                                   std::string("\xE5\xA4\xA7\xE6\x8F\x90\xE7\x90\xB4\xE5\xA4\xA7")}) {
        const int full = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
        for (int cellWidth = dots; cellWidth < full; cellWidth += 2) {
            const std::string shown = cut(text, cellWidth);
            SCOPED_TRACE(cellWidth);
            ASSERT_GE(shown.size(), 3u);
            const std::string prefix = shown.substr(0, shown.size() - 3);
            EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0);
            EXPECT_TRUE(prefix.size() == text.size() || (static_cast<unsigned char>(text[prefix.size()]) & 0xC0u) != 0x80u)
                << "cut inside a character";
        }
    }
    // The right margin comes off the cell first.
    box.SetRightMargin(width);
    EXPECT_EQ(cut(words, width), "");
}

TEST_F(ScrollListBoxTest, CutColumnsWithFlag0x10AndTheDotColumn)
{
    const int stops[1] = {40};
    box.SetTabStops(1, stops);
    box.AddString("Contrabassoon\tx");
    box.SetFlags(0x10);
    const Drawn cut = Draw(0);
    ASSERT_EQ(cut.texts.size(), 2u);
    EXPECT_EQ(cut.texts[0].substr(cut.texts[0].size() - 3), "...");
    box.SetFlags(0x0);
    EXPECT_EQ(Draw(0).texts[0], "Contrabassoon");
    // Column 0 as a dot: a circle, no text, squared to the cell's height.
    box.m_nDotColumn = 0;
    const Drawn dot = Draw(0);
    EXPECT_EQ(dot.texts, (std::vector<std::string>{"x"}));
    ASSERT_EQ(dot.ellipses.size(), 1u);
    EXPECT_EQ(dot.ellipses[0], CRect(2, 2, 16, 16));
}

TEST_F(ScrollListBoxTest, SetTextKeepsTheRow)
{
    box.AddString("one");
    box.AddString("two");
    box.AddString("three");
    box.SetCurSel(1);
    box.SetItemColor(1, 0x00FF00u);
    box.EnableItem(1, 0);
    box.SetItemData(1, 99);
    EXPECT_EQ(box.SetText(1, CString("zwei")), 1);
    CString text;
    box.GetText(1, text);
    EXPECT_STREQ(text.GetString(), "zwei");
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetItemColor(1), 0x00FF00u);
    EXPECT_EQ(box.IsItemEnabled(1), 0);
    EXPECT_EQ(box.GetItemData(1), 99u);
    EXPECT_EQ(box.GetCount(), 3);
    EXPECT_EQ(box.SetText(3, CString("x")), -1);
    EXPECT_EQ(box.SetText(0xFFFFFFFFu, CString("x")), -1);
}

TEST_F(ScrollListBoxTest, KeysPressesAndSelectionReachTheOwnerDirectly)
{
    for (const char* text : {"one", "two", "three"})
        box.AddString(text);
    m_window.show();
    struct Key
    {
        int qtKey;
        unsigned int code;
    };
    for (const Key k : {Key{Qt::Key_Home, SB_TOP}, Key{Qt::Key_End, SB_BOTTOM}, Key{Qt::Key_PageUp, SB_PAGEUP},
                        Key{Qt::Key_PageDown, SB_PAGEDOWN}, Key{Qt::Key_Down, SB_LINEDOWN}, Key{Qt::Key_Up, SB_LINEUP},
                        Key{Qt::Key_A, SB_LINEUP}}) {
        SCOPED_TRACE(k.qtKey);
        m_owner.scrolls.clear();
        QKeyEvent press(QEvent::KeyPress, k.qtKey, Qt::NoModifier, k.qtKey == Qt::Key_A ? QStringLiteral("a") : QString());
        QCoreApplication::sendEvent(m_list, &press);
        ASSERT_FALSE(m_owner.scrolls.empty());
        EXPECT_EQ(m_owner.scrolls.front().first, k.code);
    }
    // A press in the list reaches the owner in the owner's coordinates.
    const QPoint inList(7, 5);
    QMouseEvent click(QEvent::MouseButtonPress, inList, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_list->viewport(), &click);
    ASSERT_EQ(m_owner.presses.size(), 1u);
    const QPoint expected = m_list->viewport()->mapTo(&m_window, inList);
    EXPECT_EQ(m_owner.presses[0], CPoint(expected.x(), expected.y()));
    // A selection change tells the owner to follow the list.
    m_owner.scrolls.clear();
    m_list->setCurrentRow(2);
    ASSERT_EQ(m_owner.scrolls.size(), 1u);
    EXPECT_EQ(m_owner.scrolls[0].first, static_cast<unsigned int>(SB_ENDSCROLL));
}

TEST_F(ScrollListBoxTest, TheOwnersScrollBarAndBackground)
{
    EXPECT_EQ(box.GetScrollBarCtrl(SB_VERT), nullptr) << "the owner has no bar 1168";
    EXPECT_EQ(box.GetListSysBkColor(), 5);
    box.SetListSysBkColor(15);
    CellRecordingDC dc;
    EXPECT_EQ(box.OnEraseBkgnd(&dc), 1);
    ASSERT_EQ(dc.drawn.fills.size(), 1u);
    EXPECT_EQ(dc.drawn.fills[0].second, GetSysColor(15));
    EXPECT_EQ(box.IsVScrollBar(), 0);
}

} // namespace scroll_list_test
} // namespace qn
