// The arc drawer in the call log: degenerate and thin curves, the printer's
// single stroke, the number of steps, the band's edges along a straight
// curve, and the score drawing context's clip around slurs and ties.
#include "ScoreDCTestSupport.h"

#include "Score/Drawing/ArcDrawer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace qn::test {
namespace {

using Calls = std::vector<std::string>;

// A straight horizontal curve from (0, 0) to (1200, 0) with its controls a
// third of the way apart: the curve point of step i of N is 1200 i / N.
const CPoint kStraight[4] = {CPoint(0, 0), CPoint(400, 0), CPoint(800, 0), CPoint(1200, 0)};
const CPoint kCurved[4] = {CPoint(10, 200), CPoint(150, 40), CPoint(420, 30), CPoint(600, 180)};

CPoint PointOf(const std::string& call)
{
    std::istringstream in(call);
    std::string name;
    CPoint point(0, 0);
    in >> name >> point.x >> point.y;
    return point;
}

TEST(ArcDrawer, DrawsNothingWhenItsEndIsItsStart)
{
    const CPoint loop[4] = {CPoint(10, 10), CPoint(50, 80), CPoint(90, -20), CPoint(10, 10)};
    for (int thickness : {6, 1}) {
        for (int printing : {0, 1}) {
            RecordingCDC dc;
            dc.SetPrinting(printing);
            CArcDrawer::Draw(&dc, loop, thickness, true);
            EXPECT_EQ(dc.calls, Calls{}) << thickness << " " << printing;
        }
    }
    CArcDrawer::Draw(nullptr, kStraight, 6, true);
    RecordingCDC dc;
    CArcDrawer::Draw(&dc, nullptr, 6, true);
    EXPECT_EQ(dc.calls, Calls{});
}

TEST(ArcDrawer, StrokesThinCurvesOnce)
{
    for (int thickness : {1, 0, -3}) {
        RecordingCDC dc;
        CArcDrawer::Draw(&dc, kCurved, thickness, true);
        EXPECT_EQ(dc.calls, Calls{"bezier 10 200 150 40 420 30 600 180"}) << thickness;
    }
}

TEST(ArcDrawer, StrokesOnAPrinterWithAPenAsWideAsTheBand)
{
    for (bool fill : {true, false}) {
        RecordingCDC dc;
        CPen dashed(PS_DASH, 1, 0x123456);
        dc.SelectObject(&dashed);
        dc.SetPrinting(1);
        dc.calls.clear();
        CArcDrawer::Draw(&dc, kCurved, 9, fill);
        EXPECT_EQ(dc.calls, (Calls{"pen 0x123456 9 1", "bezier 10 200 150 40 420 30 600 180", "pen 0x123456 1 1"}));
        EXPECT_EQ(dc.GetCurrentPen(), &dashed);
    }
}

TEST(ArcDrawer, TakesTwentyStepsPerUnitOfThicknessAndAtLeastAHundred)
{
    const std::pair<int, int> rows[] = {{2, 100}, {4, 100}, {5, 100}, {6, 120}, {10, 200}, {25, 500}};
    for (const auto& [thickness, steps] : rows)
        EXPECT_EQ(CArcDrawer::GetStepCount(thickness), steps) << thickness;

    // The last two steps are always drawn: the centre line ends with the
    // step before the last (1200 x 99 / 100, 1200 x 199 / 200) to the end.
    const std::pair<int, int> last[] = {{4, 1188}, {10, 1194}};
    for (const auto& [thickness, before] : last) {
        RecordingCDC dc;
        CArcDrawer::Draw(&dc, kStraight, thickness, true);
        ASSERT_GE(dc.calls.size(), 2u);
        EXPECT_EQ(dc.calls[dc.calls.size() - 2], "move " + std::to_string(before) + " 0") << thickness;
        EXPECT_EQ(dc.calls.back(), "line 1200 0") << thickness;
    }
}

// The edges of a band drawn without fill: after the first move to the
// start, every painted step draws (previous top -> top) and (previous
// bottom -> bottom); the last one also joins its bottom to its top.
struct Edges
{
    std::vector<std::pair<CPoint, CPoint>> steps;  // (top, bottom)
    Calls closing;
};

Edges ReadEdges(const Calls& calls)
{
    Edges edges;
    EXPECT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "move 0 0");
    std::size_t i = 1;
    for (; i + 4 + 2 <= calls.size(); i += 4)
        edges.steps.emplace_back(PointOf(calls[i + 1]), PointOf(calls[i + 3]));
    if (i + 2 == calls.size())
        edges.closing = {calls[i], calls[i + 1]};
    return edges;
}

TEST(ArcDrawer, BandIsThinAtItsEndsAndFullInTheMiddle)
{
    RecordingCDC dc;
    CArcDrawer::Draw(&dc, kStraight, 6, false);
    const Edges edges = ReadEdges(dc.calls);
    ASSERT_GE(edges.steps.size(), 4u);

    // The first painted step (120 steps of 10: the first one moved 2
    // units): 0.3125 x 6 = 1.875 wide, drawn 2 apart around the centre.
    EXPECT_EQ(edges.steps.front().first.x, 10);
    EXPECT_EQ(edges.steps.front().first.y, -1);
    EXPECT_EQ(edges.steps.front().second.x, 10);
    EXPECT_EQ(edges.steps.front().second.y, 1);

    int widest = 0;
    for (std::size_t k = 0; k + 1 < edges.steps.size(); ++k) {
        const auto& [top, bottom] = edges.steps[k];
        EXPECT_EQ(top.x, bottom.x);
        EXPECT_LT(top.y, bottom.y);
        widest = std::max(widest, bottom.y - top.y);
    }
    EXPECT_EQ(widest, 6);

    // The step before the last is thin again; the last ends at the end
    // point and closes the band there.
    const auto& [beforeTop, beforeBottom] = edges.steps[edges.steps.size() - 2];
    EXPECT_EQ(beforeBottom.y - beforeTop.y, 2);
    const auto& [top, bottom] = edges.steps.back();
    EXPECT_EQ(top.x, 1200);
    EXPECT_EQ(top.y, 0);
    EXPECT_EQ(bottom.x, 1200);
    EXPECT_EQ(bottom.y, 0);
    EXPECT_EQ(edges.closing, (Calls{"move 1200 0", "line 1200 0"}));
}

TEST(ArcDrawer, PaintsOnlyWhereTheBandChanges)
{
    // Thickness 6 along a straight line: the first thin step, four steps
    // up to full width, four down, and the last two.
    RecordingCDC dc;
    CArcDrawer::Draw(&dc, kStraight, 6, false);
    EXPECT_EQ(ReadEdges(dc.calls).steps.size(), 11u);
}

TEST(ArcDrawer, CurvedBandEndsExactlyAtItsEndPoint)
{
    RecordingCDC dc;
    CArcDrawer::Draw(&dc, kCurved, 8, false);
    ASSERT_GE(dc.calls.size(), 6u);
    const Calls tail(dc.calls.end() - 6, dc.calls.end());
    EXPECT_EQ(tail[1], "line 600 180");
    EXPECT_EQ(tail[3], "line 600 180");
    EXPECT_EQ(tail[4], "move 600 180");
    EXPECT_EQ(tail[5], "line 600 180");

    // Filled, the band uses lines only and stays near the curve's hull.
    RecordingCDC filled;
    CArcDrawer::Draw(&filled, kCurved, 8, true);
    for (const std::string& call : filled.calls) {
        ASSERT_TRUE(call.rfind("move", 0) == 0 || call.rfind("line", 0) == 0) << call;
        const CPoint p = PointOf(call);
        EXPECT_GE(p.x, 10 - 8);
        EXPECT_LE(p.x, 600 + 8);
        EXPECT_GE(p.y, 30 - 8);
        EXPECT_LE(p.y, 200 + 8);
    }
}

// --- Slurs and ties through the score drawing context -------------------------------

// Extended pitches of the current staff.
constexpr int PitchEx(int pitch)
{
    return (0x80000 | pitch) << 8;
}

TEST(ScoreDCArc, ClipsAroundTheCurveAndStrokesThinStaves)
{
    // Zoom 10, line distance 10 (below 12: thickness 1): top line y 100,
    // middle line y 120.
    OnePage page({{1000, 100, 400, 0}}, 10.0);
    page.device.calls.clear();
    const CPoint points[4] = {CPoint(1000, PitchEx(0x8004)), CPoint(1200, PitchEx(0x8008)),
                              CPoint(1400, PitchEx(0x8008)), CPoint(1600, PitchEx(0x8004))};
    page.dc.DrawArc(points, 900, 1500);
    EXPECT_EQ(page.device.calls,
              (Calls{"clip 90 95 150 125", "bezier 100 120 120 100 140 100 160 120", "clip off"}));

    // The clip never reaches above the device's row 0.
    page.device.calls.clear();
    const CPoint high[4] = {CPoint(1000, PitchEx(0x8030)), CPoint(1200, PitchEx(0x8030)),
                            CPoint(1400, PitchEx(0x8030)), CPoint(1600, PitchEx(0x8004))};
    page.dc.DrawArc(high, 1000, 1600);
    ASSERT_FALSE(page.device.calls.empty());
    EXPECT_EQ(page.device.calls.front(), "clip 100 0 160 125");
}

TEST(ScoreDCArc, DrawsBandsASixthOfTheLineDistanceThick)
{
    // Line distance 60: thickness 10, 200 steps; the device points are the
    // layout x (zoom 100) and the staff's y of the pitches.
    OnePage page({{1000, 60, 400, 0}}, 100.0);
    page.dc.SetColor(0x123456);
    page.device.calls.clear();
    const std::size_t pens = page.dc.PenDepth();
    const CPoint points[4] = {CPoint(0, PitchEx(0x8004)), CPoint(400, PitchEx(0x8004)),
                              CPoint(800, PitchEx(0x8004)), CPoint(1200, PitchEx(0x8004))};
    page.dc.DrawArc(points, 0, 1200);

    RecordingCDC direct;
    const CPoint device[4] = {CPoint(0, 1120), CPoint(400, 1120), CPoint(800, 1120), CPoint(1200, 1120)};
    CArcDrawer::Draw(&direct, device, 10, true);
    Calls expected = {"clip 0 1115 1200 1125"};
    expected.insert(expected.end(), direct.calls.begin(), direct.calls.end());
    expected.push_back("clip off");
    EXPECT_EQ(page.device.calls, expected);
    EXPECT_EQ(page.dc.PenDepth(), pens);
    page.dc.RestoreColor(1);

    // Without a device nothing is drawn.
    page.dc.EndPainting();
    page.device.calls.clear();
    page.dc.DrawArc(points, 0, 1200);
    EXPECT_EQ(page.device.calls, Calls{});
}

} // namespace
} // namespace qn::test
