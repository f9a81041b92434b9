// List boxes: sorted insertion by bytes, index rules, searches, selection
// ranges, the caret kept on the widget, tab stops and owner drawing.
#include "Mac/MacMFC/Controls/HeaderCtrl.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include <cstring>
#include <vector>

namespace qn {
namespace {

class ListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        widget = new QListWidget(&host);
        CWnd::SetControlID(widget, 10, 0);
        box = dynamic_cast<CListBox*>(parent.GetDlgItem(10));
        ASSERT_NE(box, nullptr);
    }

    void Fill(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            box->AddString(text);
    }

    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        for (int i = 0; i < widget->count(); ++i)
            texts.push_back(widget->item(i)->text());
        return texts;
    }

    QWidget host;
    CWnd parent{&host};
    QListWidget* widget = nullptr;
    CListBox* box = nullptr;
};

TEST_F(ListBoxTest, SortedInsertionComparesBytesAndKeepsArrivalOrder)
{
    box->ModifyStyle(0, LBS_SORT);
    Fill({"b", "d"});
    EXPECT_EQ(box->AddString("c"), 1);
    const int secondB = box->AddString("b");
    EXPECT_EQ(secondB, 1);
    box->SetItemData(secondB, 2);
    EXPECT_EQ(box->AddString("B"), 0);   // upper case sorts before every lower-case letter
    EXPECT_EQ(box->AddString("a"), 1);
    EXPECT_EQ(box->AddString("\xC3\xA9"), 6);   // é: its first byte is above every ASCII byte
    EXPECT_EQ(Texts(), (std::vector<QString>{"B", "a", "b", "b", "c", "d", QString::fromUtf8("\xC3\xA9")}));
    EXPECT_EQ(box->GetItemData(3), 2u);   // the later b stays behind the earlier one
    EXPECT_EQ(box->AddString(""), 0);
}

TEST_F(ListBoxTest, UnsortedRowsGoWhereAsked)
{
    Fill({"b", "a"});
    EXPECT_EQ(Texts(), (std::vector<QString>{"b", "a"}));
    struct Case
    {
        int index;
        int answer;
    };
    for (const Case& c : {Case{-1, 2}, Case{0, 0}, Case{4, 4}, Case{6, -1}, Case{-2, -1}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(box->InsertString(c.index, "x"), c.answer);
    }
    EXPECT_EQ(box->GetCount(), 5);
    EXPECT_EQ(box->DeleteString(5), -1);   // equal to the count
    EXPECT_EQ(box->DeleteString(static_cast<unsigned int>(-1)), -1);
    EXPECT_EQ(box->DeleteString(0), 4);
    box->ResetContent();
    EXPECT_EQ(box->GetCount(), 0);
    EXPECT_EQ(box->DeleteString(0), -1);
}

TEST_F(ListBoxTest, ReadsAnswerMinusOneOutsideTheRows)
{
    Fill({"alpha", "b\xC3\xA9ta"});
    box->SetItemData(1, 77);
    struct Case
    {
        int index;
        int textLength;  // GetTextLen: 0 just past the last row
        int length;      // GetText into a buffer
        unsigned long long data;
    };
    const Case cases[] = {{0, 5, 5, 0},
                          {1, 5, 5, 77},
                          {2, 0, -1, 0xFFFFFFFFu},
                          {-1, -1, -1, 0xFFFFFFFFu},
                          {9, -1, -1, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(box->GetTextLen(c.index), c.textLength);
        EXPECT_EQ(box->GetItemData(c.index), c.data);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(box->GetText(c.index, buffer, sizeof buffer), c.length);
        if (c.length < 0) {
            EXPECT_EQ(buffer[0], '#');
        }
        CString text("unchanged");
        box->GetText(c.index, text);
        if (c.length < 0) {
            EXPECT_STREQ(text.GetString(), "unchanged");
        } else {
            EXPECT_EQ(text.GetLength(), c.length);
        }
    }
    char small[3];
    EXPECT_EQ(box->GetText(1, small, sizeof small), 1);   // "b" and half of é would not fit
    EXPECT_STREQ(small, "b");
    EXPECT_EQ(box->SetItemData(2, 1), -1);
    EXPECT_EQ(box->SetItemData(-1, 1), -1);
    EXPECT_EQ(box->SetItemData(0, 5), 0);
}

TEST_F(ListBoxTest, SearchesFollowTheirStartAndCaseRules)
{
    Fill({"Apple", "pear", "apple", "Pear", "fig"});
    struct Case
    {
        const char* search;
        int start;
        const char* text;
        int found;
    };
    const Case cases[] = {
        {"find", -1, "apple", 2}, {"find", 2, "apple", 2}, {"find", 3, "apple", -1}, {"find", 0, "APPLE", -1},
        {"find", 5, "fig", -1},   {"find", 6, "fig", -1},  {"find", -2, "fig", -1},
        {"exact", 2, "PEAR", 3},  {"exact", 4, "pear", 1}, {"exact", 0, "APPLE", 0}, {"exact", 3, "apple", 0},
        {"exact", -1, "FIG", 4},  {"exact", 0, "grape", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.search << " " << c.start << " " << c.text);
        const bool exact = std::strcmp(c.search, "exact") == 0;
        EXPECT_EQ(exact ? box->FindStringExact(c.start, c.text) : box->FindString(c.start, c.text), c.found);
    }
    EXPECT_EQ(box->FindString(-1, nullptr), -1);
    box->ModifyStyle(LBS_HASSTRINGS, 0);
    EXPECT_EQ(box->FindStringExact(0, "fig"), -1);
}

TEST_F(ListBoxTest, SelectStringClearsTheRowWhenNothingMatches)
{
    Fill({"a", "b", "c"});
    EXPECT_EQ(box->SelectString(-1, "b"), 1);
    EXPECT_EQ(box->GetCurSel(), 1);
    EXPECT_EQ(box->SelectString(-1, "z"), -1);
    EXPECT_EQ(box->GetCurSel(), -1);
    EXPECT_EQ(box->SelectString(4, "a"), -1);
}

TEST_F(ListBoxTest, SingleSelectionIsSilent)
{
    Fill({"a", "b", "c"});
    QSignalSpy changed(widget, &QListWidget::currentRowChanged);
    EXPECT_EQ(box->SetCurSel(2), 0);
    EXPECT_EQ(box->GetCurSel(), 2);
    EXPECT_EQ(box->SetCurSel(3), -1);
    EXPECT_EQ(box->GetCurSel(), 2);
    EXPECT_EQ(box->SetCurSel(-1), 0);
    EXPECT_EQ(box->GetCurSel(), -1);
    EXPECT_EQ(changed.count(), 0);
    box->ResetContent();
    EXPECT_EQ(box->SetCurSel(0), -1);
}

TEST_F(ListBoxTest, MultipleSelectionRanges)
{
    widget->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < 10; ++i)
        box->AddString("row");
    QSignalSpy selection(widget, &QListWidget::itemSelectionChanged);
    EXPECT_EQ(box->SetSel(-1, 1), 1);
    EXPECT_EQ(box->GetSelCount(), 10);
    EXPECT_EQ(box->SetSel(-1, 0), 1);
    EXPECT_EQ(box->GetSelCount(), 0);

    struct Case
    {
        int select, first, last;
        int answer;
        int selected;   // afterwards
    };
    const Case cases[] = {
        {1, -5, 100, 106, 10}, {0, 2, 4, 3, 7}, {1, 5, 3, 0, 7}, {0, 8, 20, 13, 5}, {1, 9, 9, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(box->SelItemRange(c.select, c.first, c.last), c.answer);
        EXPECT_EQ(box->GetSelCount(), c.selected);
    }
    int rows[10] = {};
    EXPECT_EQ(box->GetSelItems(10, rows), 6);
    EXPECT_EQ(std::vector<int>(rows, rows + 6), (std::vector<int>{0, 1, 5, 6, 7, 9}));
    EXPECT_EQ(box->GetSelItems(2, rows), 2);
    EXPECT_EQ(box->GetCurSel(), -1);   // several rows selected
    EXPECT_EQ(box->GetSel(0), 1);
    EXPECT_EQ(box->GetSel(2), 0);
    EXPECT_EQ(box->GetSel(10), -1);
    EXPECT_EQ(box->SetSel(10, 1), -1);
    EXPECT_EQ(box->SetSel(-2, 1), -1);
    EXPECT_EQ(selection.count(), 0);
}

TEST_F(ListBoxTest, CaretIsKeptOnTheWidget)
{
    Fill({"a", "b", "c", "d"});
    box->SetCurSel(1);
    EXPECT_EQ(box->GetCaretIndex(), 1);
    EXPECT_EQ(box->SetCaretIndex(3), 0);
    EXPECT_EQ(box->GetCaretIndex(), 3);
    EXPECT_EQ(widget->currentRow(), 1);
}

TEST_F(ListBoxTest, TabStopsAndFields)
{
    const int stops[] = {10, 40, 90};
    EXPECT_EQ(box->SetTabStops(3, stops), 0);
    EXPECT_EQ(box->GetNumTabStops(), 3);
    int out[3] = {0, 0, 0};
    box->GetTabStops(4, out);   // more than stored: nothing copied
    EXPECT_EQ(out[0], 0);
    box->GetTabStops(2, out);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 40);
    EXPECT_EQ(out[2], 0);

    struct Case
    {
        const char* text;
        int column;
        const char* field;
    };
    const Case cases[] = {{"a\tb\tc", 0, "a"}, {"a\tb\tc", 1, "b"}, {"a\tb\tc", 2, "c"},
                          {"a\tb\tc", 5, ""},  {"a\t\tc", 1, ""},   {"plain", -1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_STREQ(CListBox::GetTabValue(CString(c.text), c.column).GetString(), c.field);
    }
    EXPECT_EQ(CListBox::ColumnIdToColumnIndex(0x74616239), 9);   // tab9
    EXPECT_EQ(CListBox::ColumnIdToColumnIndex(0x74616230), 0);   // tab0
    EXPECT_EQ(CListBox::ColumnIdToColumnIndex(0x74616261), -1);  // taba
    EXPECT_EQ(CListBox::ColumnIndexToColumnId(3), 0x74616233);
    EXPECT_EQ(CListBox::ColumnIndexToColumnId(10), -1);
}

TEST_F(ListBoxTest, RowsWithoutStringsCarryTheirObject)
{
    box->m_bHasStrings = false;
    int object = 0;
    EXPECT_EQ(box->AddString(reinterpret_cast<const char*>(&object)), 0);
    EXPECT_EQ(box->GetItemDataPtr(0), &object);
    EXPECT_EQ(box->GetTextLen(0), 0);
}

TEST_F(ListBoxTest, GeometryOfRows)
{
    Fill({"a", "b"});
    host.resize(200, 200);
    widget->setGeometry(0, 0, 150, 150);
    host.show();
    EXPECT_EQ(box->SetItemHeight(1, 30), 1);
    EXPECT_EQ(box->SetItemHeight(2, 30), -1);
    QApplication::processEvents();
    RECT rect{};
    EXPECT_EQ(box->GetItemRect(1, &rect), 0);
    EXPECT_EQ(rect.bottom - rect.top + 1, 30);
    EXPECT_EQ(box->GetItemHeight(1), 30);
    EXPECT_EQ(box->GetItemRect(2, &rect), -1);
    int outside = 1;
    EXPECT_EQ(box->ItemFromPoint(CPoint(rect.left + 1, rect.top + 1), outside), 1);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(box->ItemFromPoint(CPoint(5, 140), outside), -1);
    EXPECT_EQ(box->GetTopIndex(), 0);
    EXPECT_EQ(box->SetTopIndex(1), 0);
}

TEST_F(ListBoxTest, InertMembersGiveTheirFixedAnswers)
{
    EXPECT_EQ(box->GetHorizontalExtent(), 0);
    EXPECT_EQ(box->GetAnchorIndex(), 0);
    EXPECT_EQ(box->GetLocale(), 0u);
    EXPECT_EQ(box->SetLocale(7), 0u);
    EXPECT_EQ(box->InitStorage(1, 1), 0);
    EXPECT_EQ(box->Dir(0, "*"), 0);
    EXPECT_EQ(box->SetTabStops(1), 0);
    CListBox unbound;
    EXPECT_EQ(unbound.InsertString(0, "a"), -1);
    EXPECT_EQ(unbound.GetCurSel(), -1);
    EXPECT_EQ(unbound.GetSelItems(1, nullptr), -1);
    EXPECT_EQ(unbound.Create(0, CRect(0, 0, 10, 10), &parent, 11), 0);   // builds no widget

    CHeaderCtrl header;
    EXPECT_EQ(header.Create(0, CRect(0, 0, 10, 10), &parent, 12), 0);
    EXPECT_EQ(header.CreateEx(0x200, 0, CRect(0, 0, 10, 10), &parent, 12), 0);
}

// Records the rows its owner-drawn list is asked to draw.
class DrawingOwner : public CWnd
{
public:
    using CWnd::CWnd;
    void OnDrawItem(int nIDCtl, tagDRAWITEMSTRUCT* record) override
    {
        controls.push_back(nIDCtl);
        rows.push_back(static_cast<int>(record->itemID));
        data.push_back(record->itemData);
        states.push_back(record->itemState);
    }
    std::vector<int> controls, rows;
    std::vector<unsigned long long> data;
    std::vector<unsigned int> states;
};

TEST(ListBoxDrawing, RowsArePaintedByTheOwner)
{
    QWidget host;
    DrawingOwner owner(&host);
    auto* widget = new QListWidget(&host);
    CWnd::SetControlID(widget, 20, 0);
    auto* box = dynamic_cast<CListBox*>(owner.GetDlgItem(20));
    ASSERT_NE(box, nullptr);
    box->AddString("first");
    box->AddString("second");
    box->SetItemData(1, 99);
    box->SetCurSel(1);
    box->SetupCustomDrawing();
    widget->resize(100, 100);
    widget->grab();
    ASSERT_GE(owner.rows.size(), 2u);
    EXPECT_EQ(owner.controls.front(), 20);
    for (std::size_t i = 0; i < owner.rows.size(); ++i) {
        if (owner.rows[i] != 1)
            continue;
        EXPECT_EQ(owner.data[i], 99u);
        EXPECT_EQ(owner.states[i], static_cast<unsigned int>(ODS_SELECTED));
    }
}

} // namespace
} // namespace qn
