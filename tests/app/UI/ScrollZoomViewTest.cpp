// The scrolling and zooming bases of the score view, on a small view of a
// fixed layout in a frame of its own, and the score view's wheel.
#include "../ScoreViewTestSupport.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Document/CreateContext.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Score/Editor/SelectionRect.h"
#include "UI/Views/ScrollZoomView.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <cmath>
#include <limits>

namespace qn::test {

// A view of a layout 200000 by 300000 units with a page at (3600, 3600) of
// 75600 by 106920 units; it sizes its scroll range at each update.
class ZoomTestView : public CScrollZoomView
{
    DECLARE_DYNCREATE(ZoomTestView)
public:
    CSize layout{200000, 300000};
    CSize page{75600, 106920};
    CPoint pageOrigin{3600, 3600};

    void OnUpdate(CView*, long long, CObject*) override
    {
        const CPoint size = ToPixels(CPoint(layout.cx, layout.cy));
        const int line = static_cast<int>(GetZoom() * 36);
        SetScrollSizes(CSize(size.x, size.y), CSize(line, line));
    }
    CSize GetCurrentPageDimension() override { return page; }
    CPoint GetCurrentPageOrigin(bool zoomed) override { return zoomed ? ToPixels(pageOrigin) : pageOrigin; }
};

IMPLEMENT_DYNCREATE(ZoomTestView, CScrollZoomView)

// A frame in a sub-window of its own.
class ZoomTestFrame : public CFrameWnd
{
public:
    ZoomTestFrame() { MacCreateSubWindow(); }
};

namespace {

// Records the check state an update handler sets (-1: none set).
class RecordingCmdUI : public CCmdUI
{
public:
    explicit RecordingCmdUI(unsigned int id) { m_nID = id; }
    void Enable(int bOn = 1) override { enabled = bOn; }
    void SetCheck(int nCheck = 1) override { check = nCheck; }
    int enabled = -1;
    int check = -1;
};

constexpr double kDefaultFactor = 4.3 * 0.291 * 72;   // 90.0936

} // namespace

class ScrollZoomViewTest : public ScoreWindowFixture
{
protected:
    void SetUp() override
    {
        ScoreWindowFixture::SetUp();
        m_zoomFrame = new ZoomTestFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(ZoomTestView);
        m_view = dynamic_cast<ZoomTestView*>(m_zoomFrame->CreateView(&context));
        ASSERT_NE(m_view, nullptr);
        ASSERT_NE(m_view->GetSafeHwnd(), nullptr);
        m_view->GetSafeHwnd()->resize(620, 420);
        m_view->Zoom(1.0, nullptr, nullptr);
        m_view->OnUpdate(nullptr, 0, nullptr);
    }

    void TearDown() override
    {
        m_zoomFrame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScoreWindowFixture::TearDown();
    }

    // Where a layout point shows in the window, in client pixels.
    CPoint OnScreen(CPoint layout) const
    {
        const CPoint pixels = m_view->ToPixels(layout);
        const CPoint scroll = m_view->GetScrollPosition();
        return CPoint(pixels.x - scroll.x, pixels.y - scroll.y);
    }

    CFrameWnd* m_zoomFrame = nullptr;
    ZoomTestView* m_view = nullptr;
};

// ---------------------------------------------------------------------------
// Zoom value and calibration

TEST_F(ScrollZoomViewTest, TheZoomIsHeldWithinItsBounds)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct { double asked; double kept; } cases[] = {
        {20.0, 14.11111111111111},
        {0.1, 0.2160763888888889},
        {1.0, 1.0},
        {inf, CScrollZoomView::kMaxZoom},
        {-inf, CScrollZoomView::kMinZoom},
        {std::nan(""), CScrollZoomView::kMaxZoom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        m_view->Zoom(c.asked, nullptr, nullptr);
        EXPECT_EQ(m_view->GetZoom(), c.kept);
    }
}

TEST_F(ScrollZoomViewTest, TheCalibrationFollowsTheDisplayUnits)
{
    const struct { int units; double measured; double factor; } cases[] = {
        {0, 4.3, 90.0936},
        {1, 4.3, 4.3 * 0.291 * 28.346456692913385},
        {0, 10.0, 10.0 * 0.291 * 72},
        {2, 4.3, 0.0},
        {-1, 4.3, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        App()->SetPropertyValue_int(CScrollZoomView::kDisplayUnitsSetting, c.units);
        App()->SetPropertyValue_double(CScrollZoomView::kZoomCalibrationSetting, c.measured);
        EXPECT_NEAR(m_view->GetZoomFactor(), c.factor, 1e-9);
    }
}

TEST_F(ScrollZoomViewTest, TheHundredPercentCommandChecksTheHundredPercentItem)
{
    m_view->OnRangeZoom(CScrollZoomView::kZoom100Command);
    EXPECT_NEAR(m_view->GetZoom(), 100.0 / kDefaultFactor, 1e-12);
    EXPECT_NEAR(m_view->GetZoom(), 1.10996, 1e-5);
    for (unsigned int id = CScrollZoomView::kFirstZoomCommand; id <= CScrollZoomView::kLastZoomCommand; ++id) {
        SCOPED_TRACE(id);
        RecordingCmdUI ui(id);
        m_view->OnUpdateRangeZoom(&ui);
        EXPECT_EQ(ui.check, id == CScrollZoomView::kZoom100Command ? 1 : 0);
    }
}

TEST_F(ScrollZoomViewTest, EachPercentageCommandShowsItsPercentage)
{
    const int percents[] = {20, 25, 33, 50, 100, 200, 400, 800};
    for (int i = 0; i < 14; ++i) {
        const unsigned int id = CScrollZoomView::kFirstZoomCommand + static_cast<unsigned int>(i);
        const int percent = CScrollZoomView::kZoomPercents[i];
        if (std::find(std::begin(percents), std::end(percents), percent) == std::end(percents))
            continue;   // outside the bounds at this calibration
        SCOPED_TRACE(percent);
        m_view->OnRangeZoom(id);
        EXPECT_NEAR(m_view->GetEffectiveZoom(), percent, 1e-9);
        RecordingCmdUI ui(id);
        m_view->OnUpdateRangeZoom(&ui);
        EXPECT_EQ(ui.check, 1);
    }
    // A percentage that is no preset checks nothing and unchecks nothing.
    m_view->Zoom(1.5, nullptr, nullptr);
    RecordingCmdUI ui(CScrollZoomView::kZoom100Command);
    m_view->OnUpdateRangeZoom(&ui);
    EXPECT_EQ(ui.check, -1);
}

TEST_F(ScrollZoomViewTest, PresetsOutsideTheReachablePercentagesAreDisabled)
{
    // (units) -> enabled state of 40270 .. 40286.  At 90.0936 the bounds
    // reach 19.5 % to 1271 %; with units the factor is 0, which reaches
    // nothing, yet 8 % to 100 % stay enabled by the rule.
    const struct { int units; const char* enabled; } cases[] = {
        {0, "00000111111110111"},
        {5, "11111111110000111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        App()->SetPropertyValue_int(CScrollZoomView::kDisplayUnitsSetting, c.units);
        std::string got;
        for (unsigned int id = CScrollZoomView::kFirstZoomCommand; id <= CScrollZoomView::kLastZoomCommand; ++id) {
            RecordingCmdUI ui(id);
            m_view->OnUpdateRangeZoom(&ui);
            got += ui.enabled == 1 ? '1' : '0';
        }
        EXPECT_EQ(got, c.enabled);
    }
}

TEST_F(ScrollZoomViewTest, WithoutACalibrationEveryPercentageGoesToTheLargestZoom)
{
    App()->SetPropertyValue_int(CScrollZoomView::kDisplayUnitsSetting, 7);
    ASSERT_EQ(m_view->GetZoomFactor(), 0.0);
    for (unsigned int id = CScrollZoomView::kFirstZoomCommand; id <= CScrollZoomView::kLastZoomCommand; ++id) {
        SCOPED_TRACE(id);
        m_view->Zoom(1.0, nullptr, nullptr);
        m_view->OnRangeZoom(id);
        if (id < CScrollZoomView::kFitWidthCommand || id == CScrollZoomView::kLargestZoomCommand) {
            EXPECT_EQ(m_view->GetZoom(), CScrollZoomView::kMaxZoom);
        }
        // The scroll position stays within the bars.
        const CPoint scroll = m_view->GetScrollPosition();
        EXPECT_GE(scroll.x, 0);
        EXPECT_LE(scroll.x, m_view->GetScrollLimit2(0));
        EXPECT_LE(scroll.y, m_view->GetScrollLimit2(1));
        // The percentage is 0: no item is checked.
        RecordingCmdUI ui(id);
        m_view->OnUpdateRangeZoom(&ui);
        EXPECT_EQ(ui.check, -1);
    }
}

TEST_F(ScrollZoomViewTest, TheZoomAndPageCommandsOfTheMenusHaveActions)
{
    // A menu item without an action shows as not implemented.
    std::vector<unsigned int> ids = {32807, 32808};
    for (unsigned int id = CScrollZoomView::kFirstZoomCommand; id <= CScrollZoomView::kLastZoomCommand; ++id)
        ids.push_back(id);
    for (unsigned int id : ids)
        EXPECT_NE(QNQtActionManager::Get().GetAction(id), nullptr) << id;
}

// ---------------------------------------------------------------------------
// Sizes, divisors and scrolling

TEST_F(ScrollZoomViewTest, ARangeAbove32760PixelsGetsADivisor)
{
    const CRect usable = m_view->GetUsableClientRect();
    // (scroll range wanted, divisor, bar range)
    const struct { int range; int divisor; int bars; } cases[] = {
        {32760, 1, 32760},
        {32761, 2, 16380},
        {39000, 2, 19500},
        {65519, 2, 32759},
        {65520, 3, 21840},
        {0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        m_view->SetScrollSizes(CSize(usable.Width() + c.range, usable.Height() + c.range), CSize(36, 36));
        EXPECT_EQ(m_view->GetScrollRangeSize(), CSize(c.range, c.range));
        EXPECT_EQ(m_view->GetDivisor(0), c.divisor);
        EXPECT_EQ(m_view->GetDivisor(1), c.divisor);
        EXPECT_EQ(m_view->GetBarRange(), CSize(c.bars, c.bars));
        int minimum = 0;
        int maximum = 0;
        m_view->GetScrollBarCtrl(0)->GetScrollRange(&minimum, &maximum);
        EXPECT_LE(maximum, CScrView::kMaxBarValue);
    }
}

TEST_F(ScrollZoomViewTest, WithADivisorOfTwoPositionsAreEven)
{
    // A width of 40000 pixels over a usable width of 620.
    m_view->SetScrollSizes(CSize(40000, 420), CSize(36, 36));
    ASSERT_EQ(m_view->GetDivisor(0), 2);
    m_view->SetScrollPosition(CPoint(1001, 0));
    EXPECT_EQ(m_view->GetScrollPosition().x, 1000);
    EXPECT_EQ(m_view->GetScrollBarCtrl(0)->GetScrollPos(), 500);
    // A line step moves the divisor times the line.
    m_view->OnHScroll(CScrView::kLineDown, 0, m_view->GetScrollBarCtrl(0));
    EXPECT_EQ(m_view->GetScrollPosition().x, 1072);
}

TEST_F(ScrollZoomViewTest, TheBottomRequestStopsAtTheLimitAndAScrollNotDoneMovesNothing)
{
    m_view->SetScrollSizes(CSize(5000, 8000), CSize(36, 36));
    EXPECT_EQ(m_view->OnScroll(0xFF00 | CScrView::kBottom, 0, 0), 1);
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(0, 0));
    EXPECT_EQ(m_view->OnScroll((CScrView::kBottom << 8) | CScrView::kBottom, 0, 1), 1);
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(m_view->GetScrollLimit2(0), m_view->GetScrollLimit2(1)));
    EXPECT_GT(m_view->GetScrollLimit2(1), 0);
    // A vertical byte above the last request leaves the vertical position.
    m_view->OnScroll((0x08 << 8) | CScrView::kTop, 0, 1);
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(0, m_view->GetScrollLimit2(1)));
}

TEST_F(ScrollZoomViewTest, NewSizesKeepThePositionWhereTheRangeAllows)
{
    m_view->SetScrollSizes(CSize(5000, 8000), CSize(36, 36));
    m_view->SetScrollPosition(CPoint(700, 3000));
    m_view->SetScrollSizes(CSize(6000, 9000), CSize(36, 36));
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(700, 3000));
    m_view->SetScrollSizes(CSize(1000, 2000), CSize(36, 36));
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(1000 - 620, 2000 - 420));
}

TEST_F(ScrollZoomViewTest, MarginsAreLeftOutOfThePageAndOutOfTheOrigin)
{
    m_view->SetMargins(20, 20);
    m_view->SetScrollSizes(CSize(5000, 8000), CSize(36, 36));
    EXPECT_EQ(m_view->GetPageSize(), CSize(600, 400));
    EXPECT_EQ(m_view->GetScrollRangeSize(), CSize(4400, 7600));
}

// ---------------------------------------------------------------------------
// Zooming

TEST_F(ScrollZoomViewTest, FourStepsInDoubleTheZoomAndTheLargestZoomStillRecentres)
{
    for (int i = 0; i < 4; ++i)
        m_view->ZoomIn();
    EXPECT_NEAR(m_view->GetZoom(), 2.0, 1e-12);
    for (int i = 0; i < 4; ++i)
        m_view->ZoomOut();
    EXPECT_NEAR(m_view->GetZoom(), 1.0, 1e-12);

    m_view->Zoom(CScrollZoomView::kMaxZoom, nullptr, nullptr);
    m_view->OnUpdate(nullptr, 0, nullptr);
    const CPoint target(100000, 150000);
    m_view->ZoomScroll(CScrollZoomView::kMaxZoom, target, 0, true);
    const CPoint before = m_view->GetScrollPosition();
    m_view->ZoomIn();
    EXPECT_EQ(m_view->GetZoom(), CScrollZoomView::kMaxZoom);
    // Re-centred on the window's centre: the same place within a pixel or
    // two of truncation.
    EXPECT_NEAR(m_view->GetScrollPosition().x, before.x, 2);
    EXPECT_NEAR(m_view->GetScrollPosition().y, before.y, 2);
}

TEST_F(ScrollZoomViewTest, ZoomTargetsStayWithinTheBars)
{
    const CPoint targets[] = {CPoint(-50000, -50000), CPoint(2000000000, 2000000000), CPoint(100000, 150000)};
    for (double zoom : {CScrollZoomView::kMinZoom, 1.0, CScrollZoomView::kMaxZoom}) {
        for (const CPoint& target : targets) {
            SCOPED_TRACE(zoom);
            m_view->ZoomScroll(zoom, target, 0, true);
            const CPoint scroll = m_view->GetScrollPosition();
            EXPECT_GE(scroll.x, 0);
            EXPECT_GE(scroll.y, 0);
            EXPECT_LE(scroll.x, m_view->GetScrollLimit2(0));
            EXPECT_LE(scroll.y, m_view->GetScrollLimit2(1));
            m_view->ZoomedScroll(target, 2, true);
            EXPECT_LE(m_view->GetScrollPosition().x, m_view->GetScrollLimit2(0));
            EXPECT_GE(m_view->GetScrollPosition().y, 0);
        }
    }
}

TEST_F(ScrollZoomViewTest, ZoomScrollCentresThePointOrPutsHalfAPageAboveItAtTheTop)
{
    const CPoint point(100000, 150000);
    m_view->ZoomScroll(1.0, point, 0, true);
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(1000 - 310, 1500 - 210));
    m_view->ZoomScroll(1.0, point, 1, true);
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(1000 - 310, 1500 - 1069 / 2));
    // A pixel point: mode 2 takes it as the position, others centre it.
    m_view->ZoomedScroll(CPoint(800, 900), 2, true);
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(800, 900));
    m_view->ZoomedScroll(CPoint(800, 900), 0, true);
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(800 - 310, 900 - 210));
    EXPECT_EQ(m_view->GetZoom(), 1.0);
}

TEST_F(ScrollZoomViewTest, ARectangleTooSmallZoomsInByTheSquareRootOfTwoKeepingItsMiddleInPlace)
{
    m_view->ZoomScroll(1.0, CPoint(100000, 150000), 0, true);
    const CPoint scroll = m_view->GetScrollPosition();
    // 30 by 30 pixels at client (200, 150).
    const CPoint begin(scroll.x + 200, scroll.y + 150);
    const CPoint end(begin.x + 30, begin.y + 30);
    CSelectionRect rect;
    rect.SetSelBegin(CPointEx(begin, 1.0));
    rect.SetSelEnd(CPointEx(end, 1.0));
    ASSERT_FALSE(rect.IsBigEnoughToZoom());
    const CPoint middle((rect.GetSelBegin().m_logical.x + rect.GetSelEnd().m_logical.x) / 2,
                        (rect.GetSelBegin().m_logical.y + rect.GetSelEnd().m_logical.y) / 2);
    const CPoint shownBefore = OnScreen(middle);
    m_view->ZoomToRect(rect, 0);
    EXPECT_NEAR(m_view->GetZoom(), std::sqrt(2.0), 1e-12);
    const CPoint shownAfter = OnScreen(middle);
    EXPECT_NEAR(shownAfter.x, shownBefore.x, 2);
    EXPECT_NEAR(shownAfter.y, shownBefore.y, 2);
}

TEST_F(ScrollZoomViewTest, ARectangleWithoutHeightZoomsToItsWidthOnly)
{
    m_view->ZoomScroll(1.0, CPoint(100000, 150000), 0, true);
    CSelectionRect rect;
    rect.SetSelBegin(CPointEx(CPoint(1000, 1200), 1.0));
    rect.SetSelEnd(CPointEx(CPoint(1300, 1200), 1.0));
    ASSERT_TRUE(rect.IsBigEnoughToZoom());
    m_view->ZoomToRect(rect, 0);
    EXPECT_NEAR(m_view->GetZoom(), 620.0 / 300.0, 1e-12);
    // Its middle is centred.
    const CPoint shown = OnScreen(CPoint(115000, 120000));
    EXPECT_NEAR(shown.x, 310, 1);
    EXPECT_NEAR(shown.y, 210, 1);
}

TEST_F(ScrollZoomViewTest, FitPageWidthFillsTheWidthAndBringsThePageTopToTheTop)
{
    m_view->OnRangeZoom(CScrollZoomView::kFitWidthCommand);
    EXPECT_NEAR(m_view->GetZoom(), 100.0 * 620 / 75600, 1e-12);
    const CPoint topLeft = OnScreen(m_view->pageOrigin);
    EXPECT_NEAR(topLeft.x, 0, 1);
    EXPECT_NEAR(topLeft.y, 0, 1);

    m_view->OnRangeZoom(CScrollZoomView::kFitHeightCommand);
    EXPECT_NEAR(m_view->GetZoom(), 100.0 * 420 / 106920, 1e-12);

    m_view->OnRangeZoom(CScrollZoomView::kLargestZoomCommand);
    EXPECT_EQ(m_view->GetZoom(), CScrollZoomView::kMaxZoom);
}

// ---------------------------------------------------------------------------
// The wheel

TEST_F(ScrollZoomViewTest, TheWheelStepsOneLineOrOneZoomStepWhateverItsDelta)
{
    m_view->ZoomScroll(1.0, CPoint(100000, 150000), 0, true);
    const CPoint start = m_view->GetScrollPosition();
    // (flags, delta, zoom after, scroll change)
    const struct { unsigned int flags; short delta; double zoom; CPoint moved; } cases[] = {
        {0, -120, 1.0, CPoint(0, 36)},
        {0, -1200, 1.0, CPoint(0, 36)},
        {0, 120, 1.0, CPoint(0, -36)},
        {0x8000, -120, 1.0, CPoint(36, 0)},
        {0x4, 120, 1.0, CPoint(-36, 0)},
        {0x8 | 0x8000, 120, 1.0, CPoint(0, 0)},
        {0x8, 120, CScrollZoomView::kZoomStep, CPoint(0, 0)},
        {0x8, -1200, 1.0 / CScrollZoomView::kZoomStep, CPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.flags << " " << c.delta);
        m_view->ZoomScroll(1.0, CPoint(100000, 150000), 0, true);
        ASSERT_EQ(m_view->GetScrollPosition(), start);
        m_view->OnMouseWheel(c.flags, c.delta, CPoint(0, 0));
        EXPECT_NEAR(m_view->GetZoom(), c.zoom, 1e-12);
        if (c.zoom == 1.0) {
            EXPECT_EQ(m_view->GetScrollPosition(), CPoint(start.x + c.moved.x, start.y + c.moved.y));
        }
    }
}

TEST(ScrollZoomViewCentring, PagesNarrowerThanTheUsableWidthStandInItsMiddle)
{
    struct Case
    {
        int usable;
        int left;
        int right;
        int shift;
    };
    const Case cases[] = {
        // A page of 200 after a gap of 40 in 1000: its left edge at 400.
        {1000, 40, 240, 360},
        // Pages as wide as the window, or wider: where they are.
        {1000, 40, 1040, 0},
        {1000, 40, 2000, 0},
        // A gap so wide that the middle lies left of it: no shift back.
        {300, 250, 350, 0},
        // No pages, or no window.
        {1000, 40, 40, 0},
        {0, 40, 240, 0},
        {-20, 40, 240, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScrollZoomView::CentringShift(c.usable, c.left, c.right), c.shift)
            << c.usable << " " << c.left << " " << c.right;
}

} // namespace qn::test
