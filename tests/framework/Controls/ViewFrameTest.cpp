// Views, scroll views and frames shown in sub-window frames.
#include "../DocTestSupport.h"
#include "../TestApp.h"
#include "TestSupport.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>

namespace qn::test {
namespace {

class ViewFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_template = AppTemplate();
        WriteBytes(m_dir.path() + "/Song.enf", "x");
        m_doc = static_cast<TestDoc*>(m_template->OpenDocumentFile(Utf8(m_dir.path() + "/Song.enf").c_str()));
        ASSERT_NE(m_doc, nullptr);
        POSITION pos = m_doc->GetFirstViewPosition();
        m_view = static_cast<TestView*>(m_doc->GetNextView(pos));
        m_frame = m_view->GetParentFrame();
        ASSERT_NE(m_frame, nullptr);
    }

    void TearDown() override
    {
        CloseAll(m_template);
        FlushDeferredDeletes();
        EXPECT_EQ(FrameCount(), 0);
        EXPECT_EQ(TestView::liveCount, 0);
    }

    // A vertical range of 0 to 100 with a line of 5.
    void SetUpVerticalRange()
    {
        m_view->SetScrollSizes(1, CSize(100, 1000), CSize(0, 0), CSize(0, 5));
        m_view->SetScrollRange(SB_VERT, 0, 100);
        m_view->EnableScrollBarCtrl(SB_VERT, 1);
        m_view->SetScrollPos(SB_VERT, 0);
    }

    QTemporaryDir m_dir;
    TestTemplate* m_template = nullptr;
    TestDoc* m_doc = nullptr;
    TestView* m_view = nullptr;
    CFrameWnd* m_frame = nullptr;
};

TEST_F(ViewFrameTest, TheFrameHoldsItsViewAndBars)
{
    EXPECT_TRUE(m_view->IsView());
    EXPECT_FALSE(m_frame->IsView());
    EXPECT_TRUE(m_frame->IsFrameWnd());
    EXPECT_EQ(m_frame->GetActiveView(), m_view);
    EXPECT_EQ(m_frame->GetClientView(), m_view);
    EXPECT_EQ(m_frame->GetActiveFrame(), m_frame);
    EXPECT_EQ(m_view->GetDocument(), m_doc);
    EXPECT_EQ(m_view->GetScrollBarCtrl(SB_VERT), m_frame->GetVertScrollBar());
    EXPECT_EQ(m_view->GetScrollBarCtrl(SB_HORZ), m_frame->GetHorzScrollBar());
    EXPECT_EQ(m_view->GetScrollBarCtrl(SB_BOTH), nullptr);
    EXPECT_EQ(m_view->GetDlgCtrlID(), 0xE900);
    EXPECT_TRUE(m_view->IsWindowVisible());
}

TEST_F(ViewFrameTest, LayoutLeavesCornersForTheBars)
{
    m_frame->GetSafeHwnd()->resize(400, 300);
    m_frame->RecalcLayout(1);
    CRect client(0, 0, 0, 0);
    m_frame->GetClientRect(&client);
    ASSERT_GT(client.Width(), 30);
    const QRect vert = m_frame->GetVertScrollBar()->GetSafeHwnd()->geometry();
    const QRect horz = m_frame->GetHorzScrollBar()->GetSafeHwnd()->geometry();
    const QRect view = m_view->GetSafeHwnd()->geometry();
    EXPECT_EQ(vert, QRect(client.right - 15, 0, 15, client.bottom - 15));
    EXPECT_EQ(horz, QRect(0, client.bottom - 15, client.right - 15, 15));
    EXPECT_EQ(view, QRect(0, 0, client.right - 15, client.bottom - 15));
}

TEST_F(ViewFrameTest, AStatusBarTakesTheBottomRowBesideACorner)
{
    TestFrame::withStatusBar = true;
    WriteBytes(m_dir.path() + "/Bar.enf", "x");
    CDocument* doc = m_template->OpenDocumentFile(Utf8(m_dir.path() + "/Bar.enf").c_str());
    TestFrame::withStatusBar = false;
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    CFrameWnd* frame = view->GetParentFrame();
    CStatusBarMac* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPaneText(0), CString("Ready"));
    bar->SetPaneText(12, CString("ignored"));
    EXPECT_EQ(bar->GetPaneText(12), CString());
    EXPECT_EQ(frame->MacCreateStatusBar(10), bar);   // made once

    frame->GetSafeHwnd()->resize(400, 300);
    frame->RecalcLayout(1);
    CRect client(0, 0, 0, 0);
    frame->GetClientRect(&client);
    const int right = client.right;
    const int bottom = client.bottom;
    EXPECT_EQ(bar->geometry(), QRect(0, bottom - 20, right - 15, 20));
    EXPECT_EQ(frame->GetVertScrollBar()->GetSafeHwnd()->geometry(), QRect(right - 15, 0, 15, bottom - 35));
    EXPECT_EQ(frame->GetHorzScrollBar()->GetSafeHwnd()->geometry(), QRect(0, bottom - 35, right - 15, 15));
    EXPECT_EQ(view->GetSafeHwnd()->geometry(), QRect(0, 0, right - 15, bottom - 35));

    // Shown by the main window, the bar is placed there; the frame keeps its row.
    QWidget elsewhere;
    bar->setParent(&elsewhere);
    bar->setGeometry(1, 2, 300, 18);
    frame->GetSafeHwnd()->resize(420, 320);
    frame->RecalcLayout(1);
    EXPECT_EQ(bar->geometry(), QRect(1, 2, 300, 18));
    frame->GetClientRect(&client);
    EXPECT_EQ(view->GetSafeHwnd()->geometry(), QRect(0, 0, client.right - 15, client.bottom - 35));
    bar->setParent(frame->GetContainerWidget());
}

TEST_F(ViewFrameTest, ScrollSizesTakeTheirDefaults)
{
    m_view->SetScrollSizes(1, CSize(1000, -500));
    int mode = 0;
    SIZE total{};
    SIZE page{};
    SIZE line{};
    m_view->GetDeviceScrollSizes(mode, total, page, line);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(CSize(total), CSize(1000, 500));
    EXPECT_EQ(CSize(page), CSize(100, 50));
    EXPECT_EQ(CSize(line), CSize(10, 5));
}

TEST_F(ViewFrameTest, BarsFollowTheSizesAndTheOriginFollowsTheBars)
{
    m_frame->GetSafeHwnd()->resize(300, 300);
    m_frame->RecalcLayout(1);
    m_view->SetScrollSizes(1, CSize(1000, 2000));
    CRect client(0, 0, 0, 0);
    m_view->GetClientRect(&client);
    ASSERT_GT(client.Height(), 0);
    EXPECT_TRUE(m_frame->GetVertScrollBar()->IsWindowEnabled());
    // The bars' records run to the total minus one and hold the page.
    EXPECT_EQ(m_view->GetScrollLimit(SB_VERT), 2000 - 1 - client.Height());
    EXPECT_EQ(m_view->GetScrollLimit(SB_HORZ), 1000 - 1 - client.Width());

    m_view->ScrollToPosition(CPoint(30, 1000000));
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(30, 2000 - 1 - client.Height()));
    auto* area = static_cast<QAbstractScrollArea*>(m_view->GetSafeHwnd());
    area->viewport()->grab();
    EXPECT_GT(m_view->draws, 0);
    EXPECT_EQ(m_view->lastOrigin, CPoint(-30, -(2000 - 1 - client.Height())));

    // A document smaller than the view needs no bars.
    m_view->SetScrollSizes(1, CSize(10, 10));
    EXPECT_FALSE(m_frame->GetVertScrollBar()->IsWindowEnabled());
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(0, 0));
    m_view->SetCenter(1);
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(-(client.Width() - 10) / 2, -(client.Height() - 10) / 2));

    m_view->SetScaleToFitSize(CSize(5000, 5000));
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(0, 0));
}

struct ScrollCase
{
    const char* name;
    unsigned int code;
    int start;
    int expected;
};

TEST_F(ViewFrameTest, ScrollRequestsMoveTheVerticalBar)
{
    const ScrollCase cases[] = {
        // The bar moves at once and OnScrollBy moves it by the same step again.
        {"line down", 1, 0, 10},
        {"line up", 0, 50, 40},
        {"page down", 3, 0, 100},   // page 100: clamped to the limit
        {"bottom", 7, 0, 100},
        {"top", 6, 50, 0},
        {"thumb track", 5, 0, 0},
        {"end scroll", 8, 30, 30},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpVerticalRange();
        m_view->SetScrollPos(SB_VERT, c.start);
        m_view->OnVScroll(c.code, 0, m_frame->GetVertScrollBar());
        EXPECT_EQ(m_view->GetScrollPos(SB_VERT), c.expected);
    }

    SetUpVerticalRange();
    m_view->OnVScroll(5, 42, m_frame->GetVertScrollBar());   // thumb track to 42
    EXPECT_EQ(m_view->GetScrollPos(SB_VERT), 42);
    // A request for another bar is not this view's.
    m_view->OnVScroll(1, 0, nullptr);
    EXPECT_EQ(m_view->GetScrollPos(SB_VERT), 42);
    // At the top already, OnScrollBy reports no change.
    m_view->SetScrollPos(SB_VERT, 0);
    EXPECT_EQ(m_view->OnScrollBy(CSize(0, -5)), 0);
}

TEST_F(ViewFrameTest, TheWheelScrollsTwoLinesUnlessAModifierIsHeld)
{
    SetUpVerticalRange();
    EXPECT_EQ(m_view->OnMouseWheel(0, -120, CPoint(0, 0)), 1);
    EXPECT_EQ(m_view->GetScrollPos(SB_VERT), 20);
    EXPECT_EQ(m_view->OnMouseWheel(0, 120, CPoint(0, 0)), 1);
    EXPECT_EQ(m_view->GetScrollPos(SB_VERT), 0);
    for (unsigned int modifier : {0x4u, 0x8u}) {
        EXPECT_EQ(m_view->OnMouseWheel(modifier, -120, CPoint(0, 0)), 0);
        EXPECT_EQ(m_view->GetScrollPos(SB_VERT), 0);
    }
    int mode = 0;
    SIZE total{};
    SIZE page{};
    SIZE line{};
    m_view->GetDeviceScrollSizes(mode, total, page, line);
    EXPECT_EQ(line.cy, 5);   // the doubled line was only for the wheel
    EXPECT_EQ(m_view->GetWheelScrollDistance(CSize(120, 240), 1, 0), CSize(12, 0));
}

TEST_F(ViewFrameTest, TheUserScrollingABarScrollsTheView)
{
    SetUpVerticalRange();
    QScrollBar* bar = m_frame->GetVertScrollBar()->GetBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(m_view->GetScrollPos(SB_VERT), 10);   // one line, not Qt's step and a line
    EXPECT_EQ(bar->value(), 10);
}

TEST_F(ViewFrameTest, SettingTheSameActiveViewNotifiesNobody)
{
    const int before = m_view->activations;
    m_frame->SetActiveView(m_view, 1);
    EXPECT_EQ(m_view->activations, before);
    m_frame->SetActiveView(nullptr, 1);
    EXPECT_EQ(m_view->activations, before + 1);   // the deactivation
    EXPECT_EQ(m_frame->GetActiveDocument(), nullptr);
    m_frame->SetActiveView(m_view, 1);
    EXPECT_EQ(m_view->activations, before + 2);
    EXPECT_EQ(m_frame->GetActiveDocument(), m_doc);
}

TEST_F(ViewFrameTest, DestroyingTheActiveViewLeavesTheFrameWithoutOne)
{
    m_doc->m_bAutoDelete = 0;
    m_view->DestroyWindow();
    FlushDeferredDeletes();
    EXPECT_EQ(m_frame->GetActiveView(), nullptr);
    EXPECT_EQ(m_doc->GetViewCount(), 0);
    EXPECT_EQ(TestView::liveCount, 0);
    m_frame->DestroyWindow();
    delete m_doc;
}

TEST_F(ViewFrameTest, CommandsReachTheActiveViewDocumentAndFrame)
{
    ScopedMainWnd scoped(m_frame);
    EXPECT_EQ(GetCommandTarget(QNQtAction::ActiveView), m_view);
    EXPECT_EQ(GetCommandTarget(QNQtAction::ActiveDocument), m_doc);
    EXPECT_EQ(GetCommandTarget(QNQtAction::ActiveFrame), m_frame);

    // Save through the registered command of the active document.
    m_doc->content = "saved by command";
    m_doc->SetModifiedState(1);
    QNQtAction* save = QNQtActionManager::Get().GetAction(57603);
    ASSERT_NE(save, nullptr);
    save->OnCommand();
    EXPECT_FALSE(m_doc->IsModified());
    QFile file(m_dir.path() + "/Song.enf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("saved by command"));
}

TEST(CommandTargets, WithoutAFrameAsMainWindowThereAreNone)
{
    CWnd plain;
    ScopedMainWnd scoped(&plain);
    EXPECT_EQ(GetCommandTarget(QNQtAction::ActiveView), nullptr);
    EXPECT_EQ(GetCommandTarget(QNQtAction::ActiveDocument), nullptr);
    EXPECT_EQ(GetCommandTarget(QNQtAction::ActiveFrame), nullptr);
}

TEST_F(ViewFrameTest, RoutingMarksTheFrameAndViewOnlyWhileACommandTravels)
{
    EXPECT_EQ(m_frame->OnCmdMsg(12345, 0, nullptr, nullptr), 0);
    EXPECT_EQ(m_frame->GetRoutingFrame(), nullptr);
    EXPECT_EQ(m_frame->GetRoutingView(), nullptr);
    {
        CPushRoutingFrame outer(m_frame);
        CPushRoutingView view(m_view);
        EXPECT_EQ(m_frame->GetRoutingFrame(), m_frame);
        EXPECT_EQ(m_frame->GetRoutingView(), m_view);
        view.Pop();
        EXPECT_EQ(m_frame->GetRoutingView(), nullptr);
    }
    EXPECT_EQ(m_frame->GetRoutingFrame(), nullptr);
}

struct TitleCase
{
    unsigned int style;
    const char* document;
    int window;
    const char* title;
};

TEST(FrameTitles, FollowTheStyleAndTheWindowNumber)
{
    const TitleCase cases[] = {
        {0x8000 | 0x4000, "Song", 2, "Song:2 - Quillatone"},
        {0x8000, "Song", 2, "Quillatone - Song:2"},
        {0x8000, "Song", 0, "Quillatone - Song"},
        {0x8000, nullptr, 2, "Quillatone"},
        {0x8000 | 0x4000, nullptr, 0, "Quillatone"},
    };
    for (const TitleCase& c : cases) {
        auto* frame = new TestFrame;
        frame->MakeStandalone("Quillatone", c.style);
        frame->m_nWindow = c.window;
        frame->UpdateFrameTitleForDocument(c.document);
        EXPECT_EQ(frame->GetSafeHwnd()->windowTitle().toStdString(), c.title);
        frame->DestroyWindow();
    }
    FlushDeferredDeletes();
    EXPECT_EQ(FrameCount(), 0);
}

} // namespace
} // namespace qn::test
