// The console combo box as a control: where its list unrolls (height, top
// row, the current row on the field, the work area), its children's
// identifiers, scrolling by the bar and the buttons, and what its parent
// hears when a row is chosen or the list is closed.
#include "UI/Console/Controls/MCComboBox.h"
#include "UI/Console/Controls/MCComboButton.h"
#include "UI/Console/Controls/MCListBox.h"
#include "UI/Console/Controls/MCPopUnrollWnd.h"
#include "UI/Console/Controls/MCRepButton.h"
#include "UI/Console/Controls/MCScrollBar.h"
#include "UI/Console/Controls/MCStatic.h"

#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/CmdTarget.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using Layout = CMCPopUnrollWnd::Layout;
using Sizes = CMCPopUnrollWnd::Sizes;

const CRect kScreen(0, 0, 1280, 1024);

Sizes ListOf(int count, int selection, bool buttons = false)
{
    Sizes s;
    s.width = 100;
    s.count = count;
    s.selection = selection;
    s.buttons = buttons;
    return s;
}

TEST(ConsoleComboLayout, TheListUnrollsWithTheCurrentRowOnTheField)
{
    const CRect field(200, 400, 300, 416);
    struct Case
    {
        const char* what;
        Sizes sizes;
        int height, topRow;
        bool scroll;
    };
    const Case cases[] = {
        {"5 of 9 rows", ListOf(5, 2), 72, 0, false},
        {"the 20th of 30", ListOf(30, 19), 128, 15, true},
        {"the 29th of 30", ListOf(30, 28), 128, 21, true},
        {"the first of 30", ListOf(30, 0), 128, 0, true},
        {"buttons when the rows overflow", ListOf(30, 19, true), 152, 15, true},
        {"no buttons when they fit", ListOf(5, 2, true), 72, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Layout layout = CMCPopUnrollWnd::ComputeLayout(field, c.sizes, kScreen);
        EXPECT_EQ(layout.popup.Height(), c.height);
        EXPECT_EQ(layout.topRow, c.topRow);
        EXPECT_EQ(layout.scrollShown, c.scroll);
        EXPECT_EQ(layout.popup.Width(), 100 + (c.scroll ? 11 : 0));
        EXPECT_EQ(layout.popup.left, field.left);
        // The middle of the current row lies on the middle of the field.
        const int rowTop = layout.popup.top + layout.list.top + (c.sizes.selection - layout.topRow) * 14;
        EXPECT_EQ((2 * rowTop + 14) / 2, (field.top + field.bottom) / 2);
    }
}

TEST(ConsoleComboLayout, TheListStaysOnTheWorkArea)
{
    const CRect area(0, 30, 1280, 1000);
    const Layout high = CMCPopUnrollWnd::ComputeLayout(CRect(10, 35, 110, 51), ListOf(30, 19), area);
    EXPECT_EQ(high.popup.top, 30) << "moved down to the work area's top";
    const Layout low = CMCPopUnrollWnd::ComputeLayout(CRect(10, 990, 110, 1006), ListOf(30, 19), area);
    EXPECT_EQ(low.popup.bottom, 1000) << "moved up to its bottom";
    const Layout buttons = CMCPopUnrollWnd::ComputeLayout(CRect(10, 400, 110, 416), ListOf(30, 19, true), area);
    EXPECT_EQ(buttons.up, CRect(0, 0, 100, 12));
    EXPECT_EQ(buttons.down, CRect(0, buttons.popup.Height() - 12, 100, buttons.popup.Height()));
    EXPECT_EQ(buttons.list, CRect(0, 12, 100, buttons.popup.Height() - 12));
    EXPECT_EQ(buttons.scroll, CRect(100, 0, 111, buttons.popup.Height()));
}

// A parent window that records the combo box's notifications.
class ComboParent : public CWnd
{
public:
    ComboParent()
    {
        widget.resize(400, 300);
        Attach(&widget);
        widget.show();
    }
    ~ComboParent() override { Detach(); }
    int OnCommand(WPARAM wParam, LPARAM) override
    {
        heard.push_back({static_cast<int>(wParam & 0xFFFF), static_cast<unsigned>(wParam >> 16)});
        return 1;
    }
    QWidget widget;
    std::vector<std::pair<int, unsigned>> heard;
};

class ConsoleComboBox : public ::testing::Test
{
protected:
    void Make(int rows, bool buttons = false)
    {
        combo.GetPopUnrollWnd()->SetUseBtnUpDown(buttons ? 1 : 0);
        ASSERT_TRUE(combo.Create(0, CRect(20, 100, 140, 116), &parent, 10));
        for (int i = 0; i < rows; ++i)
            combo.AddString(("Row " + std::to_string(i)).c_str());
    }
    QListWidget* Rows() const { return qobject_cast<QListWidget*>(combo.CheckLstItems()->GetSafeHwnd()); }

    ComboParent parent;
    CMCComboBox combo;
};

TEST_F(ConsoleComboBox, ChildrenTakeTheirIdentifiersFromTheCombosOwn)
{
    Make(3, true);
    combo.SetDlgCtrlID(10);
    CMCPopUnrollWnd* popup = combo.GetPopUnrollWnd();
    EXPECT_EQ(combo.GetDlgCtrlID(), 10);
    EXPECT_EQ(combo.GetStatic()->GetDlgCtrlID(), 22);
    EXPECT_EQ(popup->GetList()->GetDlgCtrlID(), 24);
    EXPECT_EQ(popup->GetList()->GetNotifyId(), 24);
    EXPECT_EQ(popup->GetScrollID(), 25);
    EXPECT_EQ(popup->GetUpButton()->GetDlgCtrlID(), 26);
    EXPECT_EQ(popup->GetDownButton()->GetDlgCtrlID(), 27);
    EXPECT_EQ(combo.GetEdit(), nullptr) << "a static field without the unroll button";
    EXPECT_EQ(combo.GetUnrollButton(), nullptr);

    CMCComboBox edit;
    ASSERT_TRUE(edit.Create(CMCComboBox::kDropDown, CRect(20, 150, 140, 166), &parent, 30));
    ASSERT_NE(edit.GetEdit(), nullptr);
    ASSERT_NE(edit.GetUnrollButton(), nullptr);
    edit.SetDlgCtrlID(10);
    EXPECT_EQ(edit.GetEdit()->GetDlgCtrlID(), 21);
    EXPECT_EQ(edit.GetUnrollButton()->GetDlgCtrlID(), 23);
    EXPECT_EQ(edit.GetUnrollButton()->GetNormalId(0), 148u);
    EXPECT_EQ(edit.GetUnrollButton()->GetPressedId(0), 150u);
}

TEST_F(ConsoleComboBox, ChoosingARowShowsItAndReportsTheChangeThenTheEnd)
{
    Make(5);
    combo.SetCurSel(1);
    combo.ShowPopup();
    CMCPopUnrollWnd* popup = combo.GetPopUnrollWnd();
    ASSERT_TRUE(popup->IsUnrolled());
    EXPECT_EQ(CCmdTarget::m_pMac_MouseLocker, popup) << "the pop-up holds the mouse while shown";
    EXPECT_EQ(popup->GetSafeHwnd()->height(), 72);
    QListWidget* rows = Rows();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(rows->item(3)).center());
    EXPECT_FALSE(popup->IsUnrolled());
    EXPECT_NE(CCmdTarget::m_pMac_MouseLocker, popup);
    EXPECT_EQ(parent.heard, (std::vector<std::pair<int, unsigned>>{{10, CMCComboBox::kSelChange},
                                                                     {10, CMCComboBox::kSelEndOk}}));
    EXPECT_EQ(combo.GetCurSel(), 3);
    CString shown;
    combo.GetStatic()->GetWindowText(shown);
    EXPECT_STREQ(shown.GetString(), "Row 3");
}

TEST_F(ConsoleComboBox, EscapeAndARightClickCloseTheListAsCancelled)
{
    Make(5);
    combo.SetCurSel(2);
    CMCPopUnrollWnd* popup = combo.GetPopUnrollWnd();
    for (int way = 0; way < 2; ++way) {
        parent.heard.clear();
        combo.ShowPopup();
        ASSERT_TRUE(popup->IsUnrolled());
        if (way == 0)
            QTest::keyClick(popup->GetSafeHwnd(), Qt::Key_Escape);
        else
            QTest::mouseClick(popup->GetSafeHwnd(), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
        EXPECT_FALSE(popup->IsUnrolled()) << way;
        EXPECT_EQ(parent.heard, (std::vector<std::pair<int, unsigned>>{{10, CMCComboBox::kSelEndCancel}})) << way;
        EXPECT_EQ(combo.GetCurSel(), 2) << "the selection stays";
    }
}

TEST_F(ConsoleComboBox, TheBarAndTheButtonsScrollTheList)
{
    Make(30, true);
    combo.SetCurSel(19);
    combo.ShowPopup();
    CMCPopUnrollWnd* popup = combo.GetPopUnrollWnd();
    CMCScrollBar* bar = popup->GetScrollBar();
    int low = -1;
    int high = -1;
    bar->GetScrollRange(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 21);
    EXPECT_EQ(bar->GetScrollPos(), 15);
    EXPECT_EQ(combo.GetTopIndex(), 15);

    bar->SetScrollPos(3);
    popup->OnVScroll(SB_PAGEDOWN, 0, nullptr);
    EXPECT_EQ(bar->GetScrollPos(), 11);
    EXPECT_EQ(combo.GetTopIndex(), 11);
    popup->OnVScroll(SB_BOTTOM, 0, nullptr);
    EXPECT_EQ(combo.GetTopIndex(), 21);
    popup->OnVScroll(SB_LINEDOWN, 0, nullptr);
    EXPECT_EQ(combo.GetTopIndex(), 21) << "held to the range";
    EXPECT_FALSE(popup->GetDownButton()->GetSafeHwnd()->isEnabled());
    EXPECT_TRUE(popup->GetUpButton()->GetSafeHwnd()->isEnabled());

    popup->OnCommand(static_cast<WPARAM>(popup->GetUpID()), 0);
    EXPECT_EQ(combo.GetTopIndex(), 20);
    EXPECT_EQ(bar->GetScrollPos(), 20);
    popup->OnCommand(static_cast<WPARAM>(popup->GetDownID()), 0);
    popup->OnCommand(static_cast<WPARAM>(popup->GetDownID()), 0);
    EXPECT_EQ(combo.GetTopIndex(), 21) << "the last rows stay in view";
    combo.GetPopUnrollWnd()->Roll();
}

TEST_F(ConsoleComboBox, WithoutAListTheForwardersAnswerAsAnEmptyOne)
{
    CMCComboBox lone;
    EXPECT_EQ(lone.GetCount(), 0);
    EXPECT_EQ(lone.AddString("x"), 0);
    EXPECT_EQ(lone.FindStringExact(-1, "x"), -1);
    EXPECT_EQ(lone.InitStorage(3, 10), -1);
    EXPECT_EQ(lone.SetItemHeight(0, 14), -1);
    EXPECT_EQ(lone.SetCurSel(1), 0);
    EXPECT_EQ(lone.CheckLstItems(), nullptr);
}

} // namespace
} // namespace qn
