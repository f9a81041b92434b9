// The score structure dialog and its view: geometry, hit testing, the
// mouse's selection and dragging, a refused reconnect, scrolling, the
// buttons' rules, insert, merge, join, Properties and the checks of Apply
// to New; and the painting of the boxes through a recording context.
#include "../AppTestSupport.h"

#include "../score/Chunks/ChunkTestSupport.h"

#include "Dialogs/Structure/ScrStrucCtrl.h"
#include "Dialogs/Structure/ScrStrucDlg.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>

#include <string>
#include <vector>

namespace qn {
namespace {

int Add(CScrStrucTree& t, int c, int row, int parent, const char* name = "x", uint32_t colour = 0)
{
    CScrStrucElem e;
    e.m_nID = t.Column(c).TakeID();
    e.m_nRow = row;
    e.m_nParentID = parent;
    e.m_crColor = colour;
    e.m_names.emplace_back(name);
    e.m_lines.push_back(e.m_nID);
    t.Column(c).Add(e);
    return e.m_nID;
}

// Two documents, each a score part "Strings" with staves; the first's
// staves "Violin" and "Viola", the second's "Violin" and "Cello"; one voice
// per staff.
void TwoScores(CScrStrucTree& t)
{
    int row = 0;
    const char* staves[2][2] = {{"Violin", "Viola"}, {"Violin", "Cello"}};
    for (int d = 0; d < 2; ++d) {
        const int doc = Add(t, 0, row, -1, d == 0 ? "First" : "Second");
        const int part = Add(t, 1, row, doc, "Strings");
        for (const char* name : staves[d]) {
            const int staff = Add(t, 2, row, part, name);
            Add(t, 3, row, staff, "v1");
            row += 4;
        }
    }
}

// A dialog over the two scores, without a window: a view of 830 by 300.
struct Offline
{
    Offline()
    {
        TwoScores(dialog.SourceTree());
        dialog.ImportTree();
        dialog.SetViewSize(830, 300);
        dialog.AdjustStrucTreeView();
        dialog.OnArrange();
    }
    CScrStrucTree& t() { return dialog.WorkTree(); }
    // The view point in the middle of an element's box.
    CPoint At(int c, int i)
    {
        CRect box;
        dialog.View().GetCellRect(box, CPoint(c, i));
        return CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    std::vector<bool> Selected(int c)
    {
        std::vector<bool> out;
        for (const CScrStrucElem& e : t().Column(c).m_elems)
            out.push_back(e.IsSelected());
        return out;
    }
    void Click(int c, int i, unsigned flags = 0)
    {
        dialog.ViewLButtonDown(flags, At(c, i));
        dialog.ViewLButtonUp(flags, At(c, i));
    }
    CScrStrucDlg dialog;
};

TEST(ScrStrucViewTest, ColumnsHeadersAndCellsFollowTheViewWidth)
{
    Offline o;
    EXPECT_EQ(217, o.dialog.View().GetColumnWidth());
    CPoint cell;
    struct Case
    {
        int x, y;
        bool hit;
        int column, row;
    };
    const Case cases[] = {
        {0, 5, false, -1, -1},     // x = 0 hits nothing
        {1, 5, true, 0, 0},
        {176, 20, true, 0, 1},     // the last pixel before the gap
        {177, 20, false, -1, -1},  // the 40-pixel gap
        {216, 20, false, -1, -1},
        {217, 38, true, 1, 2},
        {700, 0, true, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hit, o.dialog.View().Locate(cell, CPoint(c.x, c.y))) << c.x;
        EXPECT_EQ(c.column, cell.x) << c.x;
        EXPECT_EQ(c.row, cell.y) << c.x;
    }
    CRect box;
    ASSERT_TRUE(o.dialog.View().GetCellRect(box, CPoint(1, 0)));
    EXPECT_EQ(218, box.left);
    EXPECT_EQ(217 * 2 - 40 - 1, box.right);
    EXPECT_EQ(1, box.top);
    EXPECT_EQ(18, box.bottom);
    EXPECT_FALSE(o.dialog.View().GetCellRect(box, CPoint(1, 9)));
}

TEST(ScrStrucViewTest, PageDownStopsAtTheLastPage)
{
    Offline o;
    o.dialog.SetScrollRange(500, 200);
    o.dialog.OnVScroll(3, 0);
    EXPECT_EQ(301, o.dialog.View().GetScrollPos());
    o.dialog.OnVScroll(1, 0);
    EXPECT_EQ(301, o.dialog.View().GetScrollPos()) << "held at the end";
    o.dialog.OnVScroll(0, 0);
    EXPECT_EQ(282, o.dialog.View().GetScrollPos());
    o.dialog.OnVScroll(5, 40);
    EXPECT_EQ(40, o.dialog.View().GetScrollPos());
    o.dialog.OnVScroll(9, 0);
    EXPECT_EQ(40, o.dialog.View().GetScrollPos());
    o.dialog.OnVScroll(6, 0);
    EXPECT_EQ(0, o.dialog.View().GetScrollPos());
}

TEST(ScrStrucViewTest, PlainShiftAndControlClicksSelect)
{
    Offline o;
    o.Click(2, 0);
    EXPECT_EQ((std::vector<bool>{true, false, false, false}), o.Selected(2));
    o.Click(2, 0);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), o.Selected(2)) << "a plain click toggles the only one";
    o.Click(2, 0);
    o.Click(2, 2, CScrStrucDlg::kShift);
    EXPECT_EQ((std::vector<bool>{true, true, true, false}), o.Selected(2));
    o.Click(2, 1);
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), o.Selected(2)) << "one of three stays";
    o.Click(2, 3, CScrStrucDlg::kControl);
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), o.Selected(2));
    o.Click(2, 3, CScrStrucDlg::kControl);
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), o.Selected(2)) << "control toggles";
    o.Click(1, 0, CScrStrucDlg::kShift);
    EXPECT_EQ((std::vector<bool>{true, false}), o.Selected(1)) << "shift in another column";
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), o.Selected(2));
    // A click in a gap clears the selection, unless Control is held.
    o.dialog.ViewLButtonDown(CScrStrucDlg::kControl, CPoint(190, 5));
    EXPECT_EQ((std::vector<bool>{true, false}), o.Selected(1));
    o.dialog.ViewLButtonDown(0, CPoint(190, 5));
    EXPECT_EQ((std::vector<bool>{false, false}), o.Selected(1));
}

TEST(ScrStrucViewTest, DraggingMovesTheSelectionRows)
{
    Offline o;
    o.Click(2, 0);
    const int row = o.t().Column(2)[0].m_nRow;
    o.dialog.ViewLButtonDown(0, o.At(2, 0));
    CPoint to = o.At(2, 0);
    to.y += 3 * CScrStrucCtrl::kRowHeight;
    o.dialog.ViewMouseMove(0, to);
    o.dialog.ViewLButtonUp(0, to);
    EXPECT_EQ(row + 3, o.t().Column(2)[0].m_nRow);
    EXPECT_TRUE(o.t().Column(2)[0].IsSelected()) << "a drag is no click";
}

TEST(ScrStrucViewTest, AReconnectMixingStavesIsRefusedAndWarnedOnce)
{
    test::ScopedGlobalOwner global{test::App()};
    test::App()->InitializeProperties();
    for (const bool warn : {true, false}) {
        test::App()->SetPropertyValue_bool(CScrStrucDlg::kWarnMixingSetting, warn);
        Offline o;
        // The Viola's voice dragged onto the Violin staff.
        const CScrStrucTree before = o.t();
        std::vector<std::string> boxes;
        ScopedModalAnswerer answerer([&](const ModalRequest& r) -> QVariant {
            boxes.push_back(r.text.toStdString());
            return QVariant(QVariantList{IDOK, 1});
        });
        o.dialog.ViewLButtonDown(0, o.At(3, 1));
        o.dialog.ViewMouseMove(0, o.At(2, 0));
        EXPECT_TRUE(o.dialog.IsMixing());
        EXPECT_EQ(before.Column(3)[1].m_nParentID, o.t().Column(3)[1].m_nParentID) << "restored";
        o.dialog.ViewLButtonUp(0, o.At(2, 0));
        if (warn) {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_NE(std::string::npos, boxes[0].find("Mixing of voices from different sources"));
            EXPECT_FALSE(CGProperties::GetBool(CScrStrucDlg::kWarnMixingSetting, true)) << "ticked: never again";
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_FALSE(o.dialog.IsMixing());
    }
    test::App()->SetPropertyValue_bool(CScrStrucDlg::kWarnMixingSetting, true);
}

TEST(ScrStrucViewTest, AVoiceOfTheSameStaffReconnects)
{
    Offline o;
    // A new staff under the first score part takes the Violin's voice.
    const int made = o.t().InsertCell(CPoint(2, 30));
    o.t().Column(2)[made].m_nParentID = 0;
    const int id = o.t().Column(2)[made].m_nID;
    o.dialog.OnArrange();
    const int staff = o.t().Column(2).FindIdx(id);
    o.dialog.ViewLButtonDown(0, o.At(3, 0));
    o.dialog.ViewMouseMove(0, o.At(2, staff));
    o.dialog.ViewLButtonUp(0, o.At(2, staff));
    EXPECT_EQ(o.t().Column(2)[staff].m_nID, o.t().Column(3)[0].m_nParentID);
}

TEST(ScrStrucDlgTest, MergeJoinAndInsertReshapeTheTree)
{
    {
        Offline o;
        o.t().Column(1)[0].SetSel(1);
        o.t().Column(1)[1].SetSel(1);
        o.dialog.OnMerge();
        ASSERT_EQ(1, o.t().Column(1).GetSize());
        EXPECT_EQ(4u, o.t().Children(CPoint(1, 0)).size());
        EXPECT_EQ(1, o.t().Column(0).GetSize());
    }
    {
        Offline o;
        o.t().Column(1)[0].SetSel(1);
        o.t().Column(1)[1].SetSel(1);
        o.dialog.OnJoin();
        ASSERT_EQ(1, o.t().Column(1).GetSize());
        EXPECT_EQ(2u, o.t().Column(1)[0].m_lines.size());
        std::vector<std::string> staves;
        for (int s : o.t().Children(CPoint(1, 0))) {
            std::string line;
            for (const CString& n : o.t().Column(2)[s].m_names)
                line += std::string(n.GetString()) + ";";
            staves.push_back(line);
        }
        std::sort(staves.begin(), staves.end());
        EXPECT_EQ((std::vector<std::string>{"---;Cello;", "Viola;---;", "Violin;Violin;"}), staves);
        for (const CScrStrucElem& v : o.t().Column(3).m_elems)
            EXPECT_EQ(2u, v.m_lines.size());
        EXPECT_EQ(1, o.t().Column(0).GetSize()) << "the emptied second document goes";
        CPoint where;
        EXPECT_EQ(0, o.t().VerifyTree(where));
    }
    {
        Offline o;
        o.dialog.OnRangeInsert(CScrStrucDlg::kInsertDocument);
        ASSERT_EQ(3, o.t().Column(0).GetSize());
        int doc = -1;
        for (const CScrStrucElem& e : o.t().Column(0).m_elems)
            if (e.m_lines == std::vector<int>{-1})
                doc = e.m_nID;
        int parts = 0;
        for (const CScrStrucElem& e : o.t().Column(1).m_elems)
            parts += e.m_nParentID == doc ? 1 : 0;
        EXPECT_EQ(1, parts) << "a new document gets an empty score part";
        CPoint where;
        EXPECT_EQ(2, o.t().VerifyTree(where));
        EXPECT_EQ(1, where.x);
    }
    {
        Offline o;
        o.t().Column(2)[1].SetSel(1);  // Viola
        const int row = o.t().Column(2)[1].m_nRow;
        o.dialog.OnInsert();
        const CScrStrucElem& made = o.t().Column(2)[4];
        EXPECT_EQ(row, made.m_nRow);
        EXPECT_EQ(o.t().Column(2)[3].m_nParentID, made.m_nParentID) << "the last connected staff's parent";
        EXPECT_TRUE(made.IsSelected());
    }
}

TEST(ScrStrucDlgTest, PropertiesTellWhereAnElementComesFrom)
{
    Offline o;
    EXPECT_EQ(std::string("Item is original.\r\nItem is child of 'Strings'."),
              o.dialog.ItemInfoText(CPoint(2, 0)).GetString());
    o.t().Column(2)[0].SetSel(1);
    o.dialog.OnDuplicate();
    EXPECT_EQ(std::string("Item is derived from 'Violin'.\r\nItem has no parent."),
              o.dialog.ItemInfoText(CPoint(2, 4)).GetString());
    const int made = o.t().InsertCell(CPoint(2, 40));
    o.t().Column(2)[made].m_nParentID = 0;
    EXPECT_EQ(std::string("Item is new (inserted by user).\r\nItem is child of 'Strings'."),
              o.dialog.ItemInfoText(CPoint(2, made)).GetString());
    o.t().RemoveBranch(CPoint(2, 0));
    EXPECT_EQ(std::string("Item is derived from item wich has been removed.\r\nItem has no parent."),
              o.dialog.ItemInfoText(CPoint(2, 3)).GetString());

    // Renaming through "Item Properties"; a voice's name is not editable.
    for (const bool voice : {false, true}) {
        o.t().UnselectAll(-1);
        o.t().Column(voice ? 3 : 1)[0].SetSel(1);
        bool editable = true;
        ScopedModalAnswerer answerer([&](const ModalRequest& r) -> QVariant {
            if (r.kind != ModalRequest::Kind::Dialog)
                return QVariant(IDOK);
            return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
                auto* edit = running->GetSafeHwnd()->findChild<QLineEdit*>("lineEdit");
                editable = edit->isEnabled();
                edit->setText("Renamed");
                running->GetSafeHwnd()->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            }));
        });
        o.dialog.OnItemInfo();
        EXPECT_EQ(!voice, editable);
        EXPECT_EQ(voice ? CString("v1") : CString("Renamed"), o.t().Column(voice ? 3 : 1)[0].m_names[0]);
    }
    // A name is shown as it is, % signs and all.
    o.t().Column(1)[0].m_names.assign(1, CString("Pno %s %n"));
    const std::vector<int> children = o.t().Children(CPoint(1, 0));
    ASSERT_FALSE(children.empty());
    EXPECT_NE(std::string::npos, std::string(o.dialog.ItemInfoText(CPoint(2, children[0])).GetString())
                                     .find("child of 'Pno %s %n'"));
}

TEST(ScrStrucDlgTest, CheckMessagesCarryTheirLimits)
{
    const std::vector<std::pair<int, const char*>> cases = {
        {1, "This item has no parent."},
        {2, "This item has no child."},
        {3, "ENF Document should not exceed 32 children."},
        {4, "ENF ScorePart should not exceed 100 children."},
        {5, "ENF Part should not exceed 4 children."},
        {6, "Mixing of voices from different parts is impossible."},
    };
    for (const auto& c : cases)
        EXPECT_NE(std::string::npos, std::string(CScrStrucDlg::CheckMessage(c.first).GetString()).find(c.second))
            << c.first;
}

// The dialog run for real: opened arranged with voices shown, the buttons
// by the selection, a faulty tree refused with the element shown, a sound
// one handed back.
TEST(ScrStrucDlgTest, ApplyToNewChecksAndHandsTheTreeBack)
{
    CScrStrucDlg dialog(nullptr);
    TwoScores(dialog.SourceTree());
    std::vector<std::string> boxes;
    bool checked = false;
    std::string okText;
    std::vector<bool> enabled;
    ScopedModalAnswerer answerer([&](const ModalRequest& r) -> QVariant {
        if (r.kind != ModalRequest::Kind::Dialog) {
            boxes.push_back(r.text.toStdString());
            return QVariant(IDOK);
        }
        return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
            auto* self = static_cast<CScrStrucDlg*>(running);
            QWidget* w = running->GetSafeHwnd();
            checked = self->IsDlgButtonChecked(CScrStrucDlg::kShowVoices) != 0;
            okText = w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->text().toStdString();
            self->WorkTree().Column(1)[0].SetSel(1);
            self->WorkTree().Column(1)[1].SetSel(1);
            self->GrayOut();
            for (const char* name : {"btnAdd", "btnRemove", "btnDuplicate", "btnMerge", "btnJoin"})
                enabled.push_back(w->findChild<QPushButton*>(name)->isEnabled());
            self->OnJoin();
            // A copy left unconnected is refused.
            self->WorkTree().UnselectAll(-1);
            self->WorkTree().Column(2)[0].SetSel(1);
            self->OnDuplicate();
            w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            EXPECT_TRUE(w->isVisible());
            self->OnDelete();
            w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        }));
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(checked);
    EXPECT_EQ("Apply to New", okText);
    EXPECT_EQ((std::vector<bool>{false, true, false, true, true}), enabled);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("This item has no parent."));
    EXPECT_EQ(1, dialog.SourceTree().Column(1).GetSize()) << "the joined tree came back";
    EXPECT_EQ(2u, dialog.SourceTree().Column(1)[0].m_lines.size());
}

// Painting: a box per element of the shown columns, names at their lines,
// selected boxes framed in blue, lines to the parents.
class RecordingDC : public CDC
{
public:
    int Rectangle(int x1, int y1, int x2, int y2) override
    {
        rects.push_back({x1, y1, x2, y2});
        return 1;
    }
    int TextOut(int x, int y, const char* text, int count) override
    {
        texts.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + std::string(text, static_cast<std::size_t>(count)));
        return 1;
    }
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) override
    {
        fills.push_back({x, y, cx, cy, static_cast<int>(colour)});
    }
    int LineTo(int x, int y) override
    {
        ++lines;
        return CDC::LineTo(x, y);
    }
    std::vector<std::vector<int>> rects;
    std::vector<std::vector<int>> fills;
    std::vector<std::string> texts;
    int lines = 0;
};

TEST(ScrStrucViewTest, PaintsBoxesNamesSelectionAndConnections)
{
    CScrStrucTree t;
    const int doc = Add(t, 0, 0, -1, "Doc");
    CScrStrucElem part;
    part.m_nID = t.Column(1).TakeID();
    part.m_nParentID = doc;
    part.m_names = {CString("A"), CString("B")};
    part.m_lines = {0, 1};
    part.SetSel(1);
    t.Column(1).Add(part);
    Add(t, 3, 0, -1, "hidden voice");
    CScrStrucCtrl view;
    view.SetTree(&t);
    view.SetColumnWidth(217);
    view.ViewRect() = CRect(0, 0, 830, 300);
    RecordingDC dc;
    view.OnDraw(&dc);
    ASSERT_EQ(2u, dc.rects.size()) << "voices hidden";
    EXPECT_EQ((std::vector<int>{218, 1, 393, 37}), dc.rects[1]) << "two rows high";
    EXPECT_EQ((std::vector<std::string>{"3,2:Doc", "220,2:A", "220,21:B"}), dc.texts);
    ASSERT_EQ(1u, dc.fills.size());
    EXPECT_EQ((std::vector<int>{217, 0, 177, 38, 0xFF0000}), dc.fills[0]);
    EXPECT_EQ(2, dc.lines) << "a selected line and the plain one";

    CBrushStack stack(&dc);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(i, stack.Push(0x10 * i));
    EXPECT_EQ(0, stack.Push(0x50)) << "full";
    EXPECT_EQ(0x40u, dc.GetBkColor());
    EXPECT_EQ(3, stack.Pop());
    EXPECT_EQ(0x30u, dc.GetBkColor());
    CBrushStack none(nullptr);
    EXPECT_EQ(0, none.Push(1));
    EXPECT_EQ(0, none.Pop());
}

} // namespace
} // namespace qn
