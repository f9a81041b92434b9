// The window object's relations, showing, enabling, focus and geometry.
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include "../WndTestSupport.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <memory>
#include <vector>

namespace qn {
namespace {

using test::FlushDeferredDeletes;

void TagControl(QWidget* widget, int id)
{
    const ControlID value{id, kControlKindEdit};
    SetControlID(widget, &value);
}

// A window whose parent link the test sets, and which may act as a frame.
class LinkedWnd : public CWnd
{
public:
    explicit LinkedWnd(QWidget* widget, CWnd* parent = nullptr, bool frame = false) : CWnd(widget), m_frame(frame)
    {
        m_pParentWnd = parent;
    }
    int IsFrameWnd() const override { return m_frame ? 1 : 0; }

private:
    bool m_frame;
};

CRect FrameRect(QWidget* widget)
{
    CRect rect(0, 0, 0, 0);
    GetWindowRect(widget, &rect);
    return rect;
}

// ---------------------------------------------------------------------------
// Relations

TEST(WndRelations, ParentsFramesAndOwners)
{
    QWidget outerWidget, innerWidget, viewWidget, loneWidget;
    LinkedWnd outer(&outerWidget, nullptr, true);
    LinkedWnd inner(&innerWidget, &outer, true);
    LinkedWnd view(&viewWidget, &inner);
    LinkedWnd lone(&loneWidget);

    EXPECT_EQ(lone.GetTopLevelParent(), nullptr) << "no parent, no top-level parent";
    EXPECT_EQ(view.GetTopLevelParent(), &outer);
    EXPECT_EQ(view.GetParentFrame(), &inner);
    EXPECT_EQ(view.GetTopLevelFrame(), &outer);
    EXPECT_EQ(inner.GetParentFrame(), &outer);
    EXPECT_EQ(outer.GetTopLevelFrame(), &outer) << "a frame without frame ancestors is its own top";
    EXPECT_EQ(lone.GetParentFrame(), nullptr);
    EXPECT_EQ(lone.GetTopLevelFrame(), nullptr);
    EXPECT_EQ(LinkedWnd(nullptr, &inner).GetParentFrame(), nullptr) << "a window object without widget";

    EXPECT_EQ(view.GetOwner(), &inner) << "without owner: the parent";
    view.SetOwner(&lone);
    EXPECT_EQ(view.GetOwner(), &lone);
    view.SetOwner(nullptr);
    EXPECT_EQ(view.GetOwner(), &inner);
    EXPECT_EQ(view.GetTopLevelOwner(), &view) << "widgets have no owners here";
}

TEST(WndRelations, ParentOwnerClimbsThroughChildStyles)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    TagControl(edit, 1);
    CWnd formWnd(&form);
    CWnd editWnd(edit);
    EXPECT_EQ(editWnd.GetParentOwner(), &formWnd) << "a control is a child; the form is not";
    EXPECT_EQ(formWnd.GetParentOwner(), &formWnd);
}

TEST(WndRelations, SiblingsChildrenAndPopups)
{
    QWidget form;
    auto* first = new QWidget(&form);
    auto* control = new QLineEdit(&form);
    auto* last = new QWidget(&form);
    TagControl(control, 2);
    CWnd formWnd(&form), firstWnd(first), controlWnd(control), lastWnd(last);

    EXPECT_EQ(formWnd.GetTopWindow(), &firstWnd);
    EXPECT_EQ(firstWnd.GetWindow(GW_HWNDNEXT), &controlWnd);
    EXPECT_EQ(lastWnd.GetNextWindow(GW_HWNDPREV), &controlWnd);
    EXPECT_EQ(controlWnd.GetWindow(GW_HWNDNEXT), nullptr) << "only windows have siblings here";
    EXPECT_EQ(formWnd.GetWindow(GW_CHILD), &firstWnd);
    EXPECT_EQ(formWnd.GetWindow(GW_OWNER), nullptr);

    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(formWnd.GetLastActivePopup(), &formWnd);
    EXPECT_EQ(CWnd::GetActiveWindow(), &formWnd);
    EXPECT_EQ(CWnd::GetForegroundWindow(), &formWnd);
    EXPECT_EQ(lastWnd.GetLastActivePopup(), nullptr);
}

TEST(WndRelations, TopParentActivity)
{
    QWidget top;
    QWidget other;
    LinkedWnd topWnd(&top);
    LinkedWnd inside(nullptr, &topWnd);
    top.show();
    other.show();

    QApplication::setActiveWindow(&top);
    EXPECT_TRUE(inside.IsTopParentActive()) << "inside the active top-level window";
    EXPECT_TRUE(topWnd.IsTopParentActive());

    // Another window is active: only one without window object counts as
    // this window's own (a plain Qt dialog in front of it).
    QApplication::setActiveWindow(&other);
    EXPECT_TRUE(inside.IsTopParentActive());
    CWnd otherWnd(&other);
    EXPECT_FALSE(inside.IsTopParentActive());
}

// ---------------------------------------------------------------------------
// Showing, enabling, focus

TEST(WndShowing, WithoutWidgetItSaysSoAndFails)
{
    CWnd wnd;
    ::testing::internal::CaptureStdout();
    const int shown = wnd.ShowWindow(SW_SHOW);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "CWnd::ShowWindow() : not a window\n");
    EXPECT_FALSE(shown);
}

struct ControlShowCase
{
    int command;
    int result;
    bool visibleAfter;
    bool focusedAfter;
};

TEST(WndShowing, ControlsShowHideAndTakeOrLoseTheFocus)
{
    const ControlShowCase cases[] = {
        {SW_HIDE, 1, false, true},           {SW_SHOW, 1, true, true},
        {SW_SHOWNORMAL, 1, true, true},      {SW_SHOWMINIMIZED, 0, true, true},
        {SW_SHOWMAXIMIZED, 0, true, true},   {SW_MINIMIZE, 0, true, true},
        {SW_SHOWNOACTIVATE, 1, true, false}, {SW_SHOWNA, 1, true, false},
        {SW_SHOWMINNOACTIVE, 1, true, false}, {42, 0, true, true},
    };
    for (const ControlShowCase& c : cases) {
        QWidget form;
        auto* edit = new QLineEdit(&form);
        auto* other = new QLineEdit(&form);
        TagControl(edit, 1);
        form.show();
        QApplication::setActiveWindow(&form);
        edit->setFocus();
        ASSERT_EQ(form.focusWidget(), edit);
        CWnd wnd(edit);

        EXPECT_EQ(wnd.ShowWindow(c.command), c.result) << c.command;
        EXPECT_EQ(edit->isVisible(), c.visibleAfter) << c.command;
        if (c.command == SW_HIDE)
            continue;
        EXPECT_EQ(form.focusWidget() == edit, c.focusedAfter) << c.command;

        other->setFocus();
        EXPECT_TRUE(wnd.ShowWindow(SW_RESTORE));
        EXPECT_EQ(form.focusWidget(), edit) << "restoring a control gives it the focus";
    }
}

TEST(WndShowing, MaximisingRemembersTheRectangleThatRestoringGivesBack)
{
    QWidget widget;
    widget.setGeometry(50, 60, 300, 200);
    widget.show();
    CWnd wnd(&widget);
    const CRect before = FrameRect(&widget);

    EXPECT_TRUE(wnd.ShowWindow(SW_SHOWMAXIMIZED));
    EXPECT_TRUE(wnd.IsZoomed());
    EXPECT_TRUE(wnd.ShowWindow(SW_RESTORE));
    EXPECT_FALSE(wnd.IsZoomed()) << "a restored window is no longer maximised";
    EXPECT_EQ(FrameRect(&widget), before);

    EXPECT_TRUE(wnd.ShowWindow(SW_MINIMIZE));
    EXPECT_TRUE(wnd.IsIconic());
    EXPECT_TRUE(wnd.ShowWindow(SW_RESTORE));
    EXPECT_FALSE(wnd.IsIconic());
    EXPECT_EQ(FrameRect(&widget), before);

    EXPECT_TRUE(wnd.ShowWindow(SW_HIDE));
    EXPECT_FALSE(wnd.IsWindowVisible());
    EXPECT_FALSE(wnd.ShowWindow(11));
}

TEST(WndShowing, RestoringWithoutARememberedRectangleKeepsThePlace)
{
    QWidget widget;
    widget.setGeometry(40, 30, 120, 90);
    widget.show();
    CWnd wnd(&widget);
    const CRect before = FrameRect(&widget);
    EXPECT_TRUE(wnd.ShowWindow(SW_RESTORE));
    EXPECT_EQ(FrameRect(&widget), before);
}

TEST(WndShowing, EnablingFocusAndBringingToTop)
{
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* bare = new QLineEdit(&form);
    TagControl(first, 1);
    TagControl(second, 2);
    TagControl(bare, 3);
    form.show();
    QApplication::setActiveWindow(&form);
    CWnd formWnd(&form), firstWnd(first), secondWnd(second);

    EXPECT_FALSE(secondWnd.EnableWindow(0)) << "it was enabled";
    EXPECT_FALSE(secondWnd.IsWindowEnabled());
    EXPECT_TRUE(secondWnd.EnableWindow(1)) << "it was disabled";

    first->setFocus();
    EXPECT_EQ(CWnd::GetFocus(), &firstWnd);
    EXPECT_EQ(secondWnd.SetFocus(), &firstWnd) << "the control that had the focus in the window";
    EXPECT_EQ(form.focusWidget(), second);
    bare->setFocus();
    EXPECT_EQ(firstWnd.SetFocus(), nullptr) << "the former focus has no window object";

    EXPECT_TRUE(formWnd.BringWindowToTop());
    EXPECT_FALSE(firstWnd.BringWindowToTop()) << "a control outside any MDI sub-window";

    QMdiArea area;
    QMdiSubWindow* sub = area.addSubWindow(new QWidget);
    auto* inMdi = new QLineEdit(sub->widget());
    TagControl(inMdi, 4);
    CWnd inMdiWnd(inMdi);
    EXPECT_TRUE(inMdiWnd.BringWindowToTop());
}

// ---------------------------------------------------------------------------
// Geometry

TEST(WndGeometry, MoveWindowGivesTheOuterSize)
{
    QWidget widget;
    widget.show();
    CWnd wnd(&widget);
    const int extraWidth = widget.frameGeometry().width() - widget.width();
    const int extraHeight = widget.frameGeometry().height() - widget.height();

    wnd.MoveWindow(30, 40, 400, 300);
    EXPECT_EQ(widget.frameGeometry().topLeft(), QPoint(30, 40));
    EXPECT_EQ(widget.width(), 400 - extraWidth);
    EXPECT_EQ(widget.height(), 300 - extraHeight);
    EXPECT_EQ(FrameRect(&widget), CRect(30, 40, 430, 340));

    const CRect rect(10, 20, 110, 220);
    wnd.MoveWindow(&rect);
    EXPECT_EQ(FrameRect(&widget), rect);

    CRect client(1, 1, 1, 1);
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, widget.width(), widget.height()));
}

TEST(WndGeometry, SetWindowPosMovesOrSizesAWindow)
{
    QWidget widget;
    widget.show();
    CWnd wnd(&widget);
    wnd.MoveWindow(10, 10, 200, 100);

    EXPECT_TRUE(wnd.SetWindowPos(nullptr, 50, 60, 999, 999, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(FrameRect(&widget), CRect(50, 60, 250, 160)) << "moved, size kept";

    EXPECT_TRUE(wnd.SetWindowPos(nullptr, 999, 999, 120, 80, SWP_NOMOVE));
    EXPECT_EQ(FrameRect(&widget), CRect(50, 60, 170, 140)) << "resized in place";

    EXPECT_TRUE(wnd.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW));
    EXPECT_FALSE(widget.isVisible());
    EXPECT_TRUE(wnd.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW));
    EXPECT_TRUE(widget.isVisible());
}

TEST(WndGeometry, SetWindowPosKeepsAChildWindowInItsParent)
{
    QWidget top;
    top.setGeometry(200, 150, 400, 300);
    top.show();
    auto* child = new QWidget(&top);
    child->setGeometry(10, 20, 100, 50);
    CWnd wnd(child);
    EXPECT_TRUE(wnd.SetWindowPos(nullptr, 0, 0, 120, 60, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(child->geometry(), QRect(10, 20, 120, 60)) << "resized in place";
    EXPECT_TRUE(wnd.SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(child->geometry(), QRect(30, 40, 120, 60)) << "moved within its parent";
}

TEST(WndGeometry, SetWindowPosPlacesAControlInItsParent)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    TagControl(edit, 1);
    edit->setGeometry(5, 5, 50, 20);
    CWnd wnd;
    wnd.Attach(edit);

    EXPECT_TRUE(wnd.SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE));
    EXPECT_EQ(edit->geometry(), QRect(30, 40, 50, 20));
    EXPECT_TRUE(wnd.SetWindowPos(nullptr, 0, 0, 70, 25, SWP_NOMOVE | SWP_HIDEWINDOW));
    EXPECT_EQ(edit->geometry(), QRect(30, 40, 70, 25));
    EXPECT_TRUE(wnd.SetWindowPos(nullptr, 1, 2, 3, 4, 0));
    EXPECT_EQ(edit->geometry(), QRect(1, 2, 3, 4));
    EXPECT_EQ(SetWindowPos(edit, nullptr, 6, 7, 8, 9, 0), 1) << "the free form reaches the window object";
    EXPECT_EQ(edit->geometry(), QRect(6, 7, 8, 9));
    QWidget bare;
    EXPECT_EQ(SetWindowPos(&bare, nullptr, 0, 0, 1, 1, 0), 0) << "no window object";
}

TEST(WndGeometry, ClientAndScreenCoordinates)
{
    QWidget widget;
    widget.setGeometry(100, 50, 200, 100);
    widget.show();
    CWnd wnd(&widget);
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));

    POINT point = {3, 4};
    wnd.ClientToScreen(&point);
    EXPECT_EQ(point.x, origin.x() + 3);
    EXPECT_EQ(point.y, origin.y() + 4);
    wnd.ScreenToClient(&point);
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, 4);

    CRect rect(1, 2, 11, 22);
    wnd.ClientToScreen(&rect);
    EXPECT_EQ(rect, CRect(origin.x() + 1, origin.y() + 2, origin.x() + 11, origin.y() + 22));
    wnd.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(1, 2, 11, 22));
}

TEST(WndGeometry, RepositionBarsOnlyAnswersQueries)
{
    QWidget widget;
    widget.resize(80, 60);
    CWnd wnd(&widget);
    const CRect given(1, 2, 3, 4);
    struct Case
    {
        unsigned int flags;
        int stretch;
        const CRect* client;
        CRect expected;
    };
    const Case cases[] = {
        {1, 1, nullptr, CRect(0, 0, 80, 60)}, {0x8001, 1, &given, given},
        {1, 0, nullptr, CRect(0, 0, 0, 0)},   {0, 1, nullptr, CRect(9, 9, 9, 9)},
        {2, 1, &given, CRect(9, 9, 9, 9)},
    };
    for (const Case& c : cases) {
        CRect result(9, 9, 9, 9);
        wnd.RepositionBars(0, 0xFFFF, 0, c.flags, &result, c.client, c.stretch);
        EXPECT_EQ(result, c.expected) << c.flags;
    }
}

TEST(WndGeometry, SavedGeometryRoundTrips)
{
    QWidget widget;
    widget.setGeometry(20, 30, 160, 120);
    CWnd wnd(&widget);
    const std::vector<unsigned char> saved = wnd.GetGeometry();
    ASSERT_FALSE(saved.empty());
    widget.setGeometry(0, 0, 50, 50);
    EXPECT_TRUE(wnd.SetGeometry(saved));
    EXPECT_EQ(widget.geometry(), QRect(20, 30, 160, 120));
    EXPECT_FALSE(wnd.SetGeometry({1, 2, 3}));

    CWnd none;
    EXPECT_TRUE(none.GetGeometry().empty());
    EXPECT_FALSE(none.SetGeometry(saved));
}

} // namespace
} // namespace qn
