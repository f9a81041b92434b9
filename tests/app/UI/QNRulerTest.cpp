// The score view's rulers on a small view of a fixed page: the scale and
// its labels, the markers' shapes, and picking and dragging a marker.
// Drawing is read from a recording drawing context.
#include "../score/Drawing/ScoreDCTestSupport.h"
#include "../ScoreViewTestSupport.h"

#include "Mac/MacMFC/Document/CreateContext.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "UI/Views/QNRuler.h"
#include "UI/Views/ScrollZoomView.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {

// A view whose page origin (pixels of the scrolled area), page size, zoom
// and ruler unit the test sets; it keeps the drags its rulers report.
class RulerTestView : public CScrollZoomView
{
    DECLARE_DYNCREATE(RulerTestView)
public:
    CSize page{77724, 100584};
    CPoint origin{0, 0};
    double unit = 91.44;
    std::vector<std::pair<int, int>> changes;

    void OnUpdate(CView*, long long, CObject*) override { SetScrollSizes(CSize(40000, 40000), CSize(10, 10)); }
    CSize GetCurrentPageDimension() override { return page; }
    CPoint GetCurrentPageOrigin(bool) override { return origin; }
    double GetUnitSizeInSsdiu() override { return unit; }
    void OnRulerChange(int identifier, int position) override { changes.emplace_back(identifier, position); }
    void SetZoomValue(double zoom) { m_fZoom = zoom; }
};

IMPLEMENT_DYNCREATE(RulerTestView, CScrollZoomView)

namespace {

class RulerTestFrame : public CFrameWnd
{
public:
    RulerTestFrame() { MacCreateSubWindow(); }
};

// Also records the texts drawn and the viewport origins.
class RulerDC : public RecordingCDC
{
public:
    int TextOut(int x, int y, const char* text, int count) override
    {
        calls.push_back("label " + std::to_string(x) + " " + std::to_string(y) + " " + std::string(text, count));
        return 1;
    }
    CPoint SetViewportOrg(int x, int y) override
    {
        calls.push_back("origin " + std::to_string(x) + " " + std::to_string(y));
        return RecordingCDC::SetViewportOrg(x, y);
    }
    // The lines drawn from one point to the next as "x1 y1 x2 y2".
    std::vector<std::string> Segments() const
    {
        std::vector<std::string> segments;
        std::string from;
        for (const std::string& call : calls) {
            if (call.rfind("move ", 0) == 0) {
                from = call.substr(5);
            } else if (call.rfind("line ", 0) == 0) {
                segments.push_back(from + " " + call.substr(5));
                from = call.substr(5);
            }
        }
        return segments;
    }
};

} // namespace

class QNRulerTest : public ScoreWindowFixture
{
protected:
    void SetUp() override
    {
        ScoreWindowFixture::SetUp();
        m_rulerFrame = new RulerTestFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(RulerTestView);
        m_view = dynamic_cast<RulerTestView*>(m_rulerFrame->CreateView(&context));
        ASSERT_NE(m_view, nullptr);
        m_view->GetSafeHwnd()->resize(620, 420);
        m_view->OnUpdate(nullptr, 0, nullptr);
        m_view->SetZoomValue(100.0);
        m_horizontal.Initialize(m_view);
        m_vertical.Initialize(m_view);
    }
    void TearDown() override
    {
        m_rulerFrame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScoreWindowFixture::TearDown();
    }
    int ClientWidth() const
    {
        CRect client;
        m_view->GetClientRect(&client);
        return client.Width();
    }

    CFrameWnd* m_rulerFrame = nullptr;
    RulerTestView* m_view = nullptr;
    CQNRuler m_horizontal{false};
    CQNRuler m_vertical{true};
};

// --- Scale ------------------------------------------------------------------------

TEST_F(QNRulerTest, InchesAtZoomOneLabelEveryUnitWithTicksAtHalvesAndQuarters)
{
    m_view->SetZoomValue(1.0);
    m_view->unit = 91.44;
    RulerDC dc;
    m_horizontal.Draw(&dc);
    const int width = ClientWidth();
    std::vector<std::string> labels;
    for (int i = 0; i * 91.44 < width + 91.44 / 2; ++i)
        labels.push_back("label " + std::to_string(static_cast<int>(i * 91.44)) + " 13 " + std::to_string(i));
    EXPECT_EQ(dc.Only("label"), labels);
    const std::vector<std::string> segments = dc.Segments();
    const auto has = [&segments](double at, int from, int to) {
        const int x = static_cast<int>(at);
        const std::string segment =
            std::to_string(x) + " " + std::to_string(from) + " " + std::to_string(x) + " " + std::to_string(to);
        return std::find(segments.begin(), segments.end(), segment) != segments.end();
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(has(i * 91.44 + 45.72, 8, 12)) << "half";
        EXPECT_TRUE(has(i * 91.44 + 22.86, 9, 11)) << "quarter";
        EXPECT_TRUE(has(i * 91.44 + 68.58, 9, 11)) << "quarter";
    }
}

TEST_F(QNRulerTest, CentimetresOfTwelvePixelsLabelEveryThirdUnitWithoutTicks)
{
    m_view->unit = 12.0;
    RulerDC dc;
    m_horizontal.Draw(&dc);
    const std::vector<std::string> labels = dc.Only("label");
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "label 0 13 0");
    EXPECT_EQ(labels[1], "label 36 13 3");
    EXPECT_EQ(labels[2], "label 72 13 6");
    for (const std::string& segment : dc.Segments())
        EXPECT_EQ(segment.find(" 8 "), std::string::npos) << segment;
}

TEST_F(QNRulerTest, APageScrolledOutOfSightNumbersTheLabelsFromItsOrigin)
{
    // The page's origin 1000 pixels before the visible area: the first
    // label seen is 10 units from it.
    m_view->origin = CPoint(-1000, -1000);
    m_view->unit = 91.44;
    RulerDC dc;
    m_vertical.Draw(&dc);
    const std::vector<std::string> labels = dc.Only("label");
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], "label 13 -85 10");
    EXPECT_EQ(labels[1], "label 13 6 11");
}

TEST_F(QNRulerTest, LabelsBeforeTheOriginCountPositively)
{
    m_view->origin = CPoint(200, 0);
    m_view->unit = 100.0;
    RulerDC dc;
    m_horizontal.Draw(&dc);
    const std::vector<std::string> labels = dc.Only("label");
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "label 0 13 2");
    EXPECT_EQ(labels[1], "label 100 13 1");
    EXPECT_EQ(labels[2], "label 200 13 0");
}

TEST_F(QNRulerTest, AUnitOrZoomOfZeroDrawsNoScaleAndPicksNothing)
{
    m_view->unit = 0.0;
    m_horizontal.AddPosition(100, 5, true, false);
    RulerDC dc;
    m_horizontal.Draw(&dc);
    EXPECT_TRUE(dc.Only("label").empty());
    EXPECT_EQ(dc.Only("polygon").size(), 1u) << "the marker is still drawn";
    m_view->SetZoomValue(0.0);
    RulerDC zero;
    m_horizontal.Draw(&zero);
    m_horizontal.OnLMouseButton(120, 5);
    EXPECT_FALSE(m_horizontal.IsDragging());
    m_horizontal.MouseMove(300);
    m_horizontal.OnLButtonUp();
    EXPECT_TRUE(m_view->changes.empty());
}

// --- Frame and markers ---------------------------------------------------------------

TEST_F(QNRulerTest, TheBandThePageAndTheCornerBoxAreDrawnInTheirPlaces)
{
    m_view->origin = CPoint(30, 40);
    m_view->page = CSize(7000, 9000);
    RulerDC dc;
    m_horizontal.Draw(&dc);
    const std::vector<std::string> rects = dc.Only("rect");
    ASSERT_GE(rects.size(), 3u);
    EXPECT_EQ(rects[0], "rect 0 0 " + std::to_string(ClientWidth()) + " 20");
    EXPECT_EQ(rects[1], "rect 30 3 7030 17");
    EXPECT_EQ(rects.back(), "rect 0 0 20 20");
    const std::vector<std::string> origins = dc.Only("origin");
    EXPECT_EQ(origins, (std::vector<std::string>{"origin 20 0", "origin 0 0"}));
    RulerDC left;
    m_vertical.Draw(&left);
    EXPECT_EQ(left.Only("rect")[1], "rect 3 40 17 9040");
    EXPECT_EQ(left.Only("origin").front(), "origin 0 20");
}

TEST_F(QNRulerTest, EachMarkerKindHasItsShape)
{
    struct Case
    {
        const char* name;
        bool vertical;
        bool side;
        bool tab;
        std::vector<std::string> shapes;  // polygons, or the tab's rectangles
    } cases[] = {
        {"top pointer", false, true, false, {"polygon 100 9 95 4 95 2 105 2 105 4"}},
        {"bottom pointer", false, false, false, {"polygon 100 10 95 15 95 17 105 17 105 15"}},
        {"tab ignored across", false, true, true, {"polygon 100 9 95 4 95 2 105 2 105 4"}},
        {"left pointer", true, true, false, {"polygon 9 100 4 95 2 95 2 105 4 105"}},
        {"right pointer", true, false, false, {"polygon 10 100 15 95 17 95 17 105 15 105"}},
        {"left tab", true, true, true, {"rect 2 95 4 105", "rect 2 99 7 101"}},
        {"right tab", true, false, true, {"rect 18 95 16 105", "rect 18 99 13 101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQNRuler ruler(c.vertical);
        ruler.Initialize(m_view);
        ruler.AddPosition(100, 1, c.side, c.tab, 0x123456, 0x000033, 0xCCCCFF);
        RulerDC dc;
        ruler.Draw(&dc);
        if (c.tab && c.vertical) {
            std::vector<std::string> rects = dc.Only("rect");
            ASSERT_GE(rects.size(), 4u);
            EXPECT_EQ(std::vector<std::string>(rects.end() - 3, rects.end() - 1), c.shapes);
            EXPECT_TRUE(dc.Only("polygon").empty());
        } else {
            EXPECT_EQ(dc.Only("polygon"), c.shapes);
            // The body in the marker's fill, the bevel in its edge colours.
            const auto polygon = std::find(dc.calls.begin(), dc.calls.end(), c.shapes.front());
            EXPECT_NE(std::find(dc.calls.begin(), polygon, "brush 0x123456"), polygon);
            EXPECT_NE(std::find(polygon, dc.calls.end(), "pen 0xCCCCFF 1 0"), dc.calls.end());
            EXPECT_NE(std::find(polygon, dc.calls.end(), "pen 0x33 1 0"), dc.calls.end());
        }
    }
}

TEST_F(QNRulerTest, MarkersStandAtTheirPositionAtTheZoomFromThePagesOrigin)
{
    m_view->SetZoomValue(50.0);
    m_view->origin = CPoint(40, 0);
    m_horizontal.AddPosition(1000, 1, true, false);
    m_horizontal.AddPosition(-300, 2, true, false);
    EXPECT_EQ(m_horizontal.GetPositions()[1].position, 0) << "a negative position becomes 0";
    EXPECT_EQ(m_horizontal.GetPositions()[0].fill, CRulerMarker::kDefaultFill);
    RulerDC dc;
    m_horizontal.Draw(&dc);
    const std::vector<std::string> polygons = dc.Only("polygon");
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].substr(0, 15), "polygon 540 9 5");
    EXPECT_EQ(polygons[1].substr(0, 14), "polygon 40 9 3");
}

// --- Picking and dragging ----------------------------------------------------------

TEST_F(QNRulerTest, APressPicksAMarkerOfItsHalfWithinFivePixels)
{
    // Zoom 100: a layout unit is a pixel; the ruler's 0 is client x 20.
    struct Case
    {
        const char* name;
        int x;
        int y;
        int picked;
    } cases[] = {
        {"on it", 220, 5, 7},          {"4 pixels right", 224, 5, 7}, {"4 pixels left", 216, 5, 7},
        {"6 pixels right", 226, 5, 0}, {"6 pixels left", 214, 5, 0},  {"other half", 220, 15, 0},
    };
    m_horizontal.AddPosition(200, 7, true, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_horizontal.OnLMouseButton(c.x, c.y);
        EXPECT_EQ(m_horizontal.GetDraggedIdentifier(), c.picked);
        m_horizontal.OnLButtonUp();
    }
    // The vertical ruler by y, its halves by x.
    m_vertical.AddPosition(300, 9, false, false);
    m_vertical.OnLMouseButton(15, 324);
    EXPECT_EQ(m_vertical.GetDraggedIdentifier(), 9);
    m_vertical.OnLButtonUp();
    m_vertical.OnLMouseButton(5, 320);
    EXPECT_EQ(m_vertical.GetDraggedIdentifier(), 0);
}

TEST_F(QNRulerTest, TheLastOfSeveralMarkersUnderThePressWins)
{
    m_horizontal.AddPosition(200, 3, true, false);
    m_horizontal.AddPosition(202, 4, true, false);
    m_horizontal.AddPosition(198, 5, false, false);
    m_horizontal.OnLMouseButton(220, 5);
    EXPECT_EQ(m_horizontal.GetDraggedIdentifier(), 4);
}

TEST_F(QNRulerTest, ADragMovesEveryMarkerOfTheIdentifierAndReportsOnRelease)
{
    m_horizontal.AddPosition(200, 7, true, false);
    m_horizontal.AddPosition(400, 7, false, false);
    m_horizontal.AddPosition(250, 8, true, false);
    m_horizontal.OnLMouseButton(221, 3);
    ASSERT_TRUE(m_horizontal.IsDragging());
    m_horizontal.MouseMove(320);
    EXPECT_EQ(m_horizontal.GetPositions()[0].position, 300);
    EXPECT_EQ(m_horizontal.GetPositions()[1].position, 300);
    EXPECT_EQ(m_horizontal.GetPositions()[2].position, 250);
    EXPECT_TRUE(m_view->changes.empty()) << "nothing is reported while dragging";
    m_horizontal.OnLButtonUp();
    EXPECT_EQ(m_view->changes, (std::vector<std::pair<int, int>>{{7, 300}}));
    EXPECT_FALSE(m_horizontal.IsDragging());
    // A release without a drag reports nothing.
    m_horizontal.OnLButtonUp();
    EXPECT_EQ(m_view->changes.size(), 1u);
}

TEST_F(QNRulerTest, ADragBeforeThePagesOriginStopsAtZero)
{
    m_view->origin = CPoint(100, 100);
    m_vertical.AddPosition(50, 11, true, false);
    m_vertical.OnLMouseButton(5, 170);
    ASSERT_EQ(m_vertical.GetDraggedIdentifier(), 11);
    m_vertical.MouseMove(60);
    EXPECT_EQ(m_vertical.GetPositions()[0].position, 0);
    m_vertical.OnLButtonUp();
    EXPECT_EQ(m_view->changes, (std::vector<std::pair<int, int>>{{11, 0}}));
}

TEST_F(QNRulerTest, AMarkerWithoutIdentifierIsNeverDragged)
{
    m_horizontal.AddPosition(200, 0, true, false);
    m_horizontal.OnLMouseButton(220, 5);
    EXPECT_FALSE(m_horizontal.IsDragging());
    m_horizontal.MouseMove(400);
    m_horizontal.OnLButtonUp();
    EXPECT_EQ(m_horizontal.GetPositions()[0].position, 200);
    EXPECT_TRUE(m_view->changes.empty());
}

} // namespace qn::test
