// Barlines, repeat dots, measure numbers and ending brackets in the call
// log: the rectangles of every bar worked out by hand at zoom 100 and at
// zoom 1 (where every width falls to its least size), the joins through
// barline groups and past hidden ossias, and the font calls of dots and
// labels compared with the font's own calls.
#include "ScoreDCTestSupport.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qn::test {
namespace {

using Calls = std::vector<std::string>;
using Draw = std::function<void(COrlaneFont&)>;

// One staff at zoom 100: top 1000, line distance 200, bottom line at 1800;
// bars reach half a thin line (45) beyond.  The barline at x 5000.
struct Zoom100 : OnePage
{
    Zoom100() : OnePage({{1000, 200, 400, 0}}, 100.0)
    {
        dc.SetCurrentX(5000);
        device.calls.clear();
    }
};

// A bar from x to x + width over the one staff at zoom 100.
std::string Bar100(int x, int width)
{
    return "rect " + std::to_string(x) + " 955 " + std::to_string(x + width) + " 1845";
}

// The two dots of a repeat sign at zoom 100.
Calls Dots100(int x)
{
    return FontGlyphs(200, 200, 100.0, [x](COrlaneFont& f) {
        f.DrawDot(x, 1300);
        f.DrawDot(x, 1500);
    });
}

struct BarlineRow
{
    const char* name;
    int type;
    Calls rects;
    std::vector<int> dots;  // x of each repeat sign
};

class BarlinesAtZoom100 : public ::testing::TestWithParam<BarlineRow>
{
};

TEST_P(BarlinesAtZoom100, DrawTheirBarsAndDots)
{
    const BarlineRow& row = GetParam();
    Zoom100 page;
    page.dc.DrawBarline(row.type, false, false);
    EXPECT_EQ(page.device.Only("rect"), row.rects);
    Calls dots;
    for (int x : row.dots) {
        const Calls two = Dots100(x);
        dots.insert(dots.end(), two.begin(), two.end());
    }
    EXPECT_EQ(page.device.Only("glyph"), dots);
}

// Gap 182 (half 91), thin 91 (half 46), heavy 274 (half 137), dot offset 182.
INSTANTIATE_TEST_SUITE_P(
    Table, BarlinesAtZoom100,
    ::testing::Values(BarlineRow{"none", 0, {}, {}}, BarlineRow{"single", 1, {Bar100(5000, 91)}, {}},
                      BarlineRow{"double", 2, {Bar100(4863, 91), Bar100(5091, 91)}, {}},
                      // Heavy from x0 - 137 to x0 + 137, thin from x0 - 410 to x0 - 319.
                      BarlineRow{"final", 3, {Bar100(4863, 274), Bar100(4590, 91)}, {}},
                      BarlineRow{"start repeat", 4, {Bar100(4863, 274), Bar100(5319, 91)}, {5774}},
                      BarlineRow{"end repeat", 5, {Bar100(4863, 274), Bar100(4590, 91)}, {4226}},
                      BarlineRow{"end and start repeat",
                                 6,
                                 {Bar100(4863, 274), Bar100(5319, 91), Bar100(4590, 91)},
                                 {5774, 4226}},
                      BarlineRow{"repeat after double", 7, {Bar100(4863, 274), Bar100(5319, 91)}, {5774}},
                      BarlineRow{"repeat after final", 8, {Bar100(4863, 274), Bar100(5319, 91)}, {5774}},
                      BarlineRow{"type 9", 9, {}, {}}, BarlineRow{"negative type", -1, {}, {}}),
    qn::test::CaseName<BarlineRow>);

TEST(BarlineWidths, FallToTheirLeastSizesAtSmallZooms)
{
    struct Row
    {
        double zoom;
        CScoreDC::BarlineWidths widths;
    };
    const Row rows[] = {
        {100.0, {182, 91, 91, 46, 274, 137, 182}},
        {1.0, {1, 1, 1, 1, 3, 2, 2}},
        // 182 x 1.1 = 2, 91 x 2.2 = 2, 274 x 1.46 = 4: the exact least sizes.
        {1.1, {2, 1, 1, 1, 3, 2, 2}},
        {2.2, {4, 2, 2, 1, 6, 3, 4}},
        {1.46, {2, 1, 1, 1, 4, 2, 2}},
        {0.0, {1, 1, 1, 1, 3, 2, 2}},
    };
    for (const Row& row : rows) {
        const CScoreDC::BarlineWidths w = CScoreDC::GetBarlineWidths(row.zoom);
        EXPECT_EQ(w.gap, row.widths.gap) << row.zoom;
        EXPECT_EQ(w.halfGap, row.widths.halfGap) << row.zoom;
        EXPECT_EQ(w.thin, row.widths.thin) << row.zoom;
        EXPECT_EQ(w.halfThin, row.widths.halfThin) << row.zoom;
        EXPECT_EQ(w.heavy, row.widths.heavy) << row.zoom;
        EXPECT_EQ(w.halfHeavy, row.widths.halfHeavy) << row.zoom;
        EXPECT_EQ(w.dotOffset, row.widths.dotOffset) << row.zoom;
    }
}

// At zoom 1 the staff's top is 10 and its line distance 2; bars have no
// half-line overhang (int(0.91) = 0); the barline at x 5000 is device 50.
TEST(BarlinesAtZoom1, UseTheLeastWidths)
{
    struct Row
    {
        int type;
        Calls rects;
        std::vector<int> dots;
    };
    const Row rows[] = {
        {1, {"rect 50 10 51 18"}, {}},
        {2, {"rect 48 10 49 18", "rect 50 10 51 18"}, {}},
        // Heavy 3 wide from x0 - 2, thin 1 wide at x0 - 2 - 1 - 1.
        {3, {"rect 48 10 51 18", "rect 46 10 47 18"}, {}},
        {6, {"rect 48 10 51 18", "rect 53 10 54 18", "rect 46 10 47 18"}, {57, 43}},
    };
    for (const Row& row : rows) {
        OnePage page({{1000, 200, 400, 0}}, 1.0);
        page.dc.SetCurrentX(5000);
        page.device.calls.clear();
        page.dc.DrawBarline(row.type, false, false);
        EXPECT_EQ(page.device.Only("rect"), row.rects) << row.type;
        Calls dots;
        for (int x : row.dots) {
            const Calls two = FontGlyphs(2, 2, 1.0, [x](COrlaneFont& f) {
                f.DrawDot(x, 13);
                f.DrawDot(x, 15);
            });
            dots.insert(dots.end(), two.begin(), two.end());
        }
        EXPECT_EQ(page.device.Only("glyph"), dots) << row.type;
    }
}

// The device x of the barline truncates toward zero on both sides of 0.
TEST(BarlinesAtZoom1, TruncateTheirPositionTowardZero)
{
    const std::pair<int, int> rows[] = {{5099, 50}, {-5099, -50}, {99, 0}, {-99, 0}};
    for (const auto& [x, device] : rows) {
        OnePage page({{1000, 200, 400, 0}}, 1.0);
        page.dc.SetCurrentX(x);
        page.device.calls.clear();
        page.dc.DrawBarline(1, false, false);
        EXPECT_EQ(page.device.Only("rect"), Calls{"rect " + std::to_string(device) + " 10 " +
                                                  std::to_string(device + 1) + " 18"})
            << x;
    }
}

// --- Line ends and line starts -----------------------------------------------

Calls BarlineCalls(int type, bool lineStart, bool lineEnd)
{
    Zoom100 page;
    page.dc.DrawBarline(type, lineStart, lineEnd);
    return page.device.calls;
}

TEST(BarlineSubstitutions, AtLineEndsAndStartsDrawTheNamedType)
{
    struct Row
    {
        int type;
        bool lineStart;
        bool lineEnd;
        int drawnAs;
    };
    const Row rows[] = {
        // A start repeat at a line end is a single bar; an end-and-start
        // repeat only the end repeat; the variants their plain barline.
        {4, false, true, 1}, {6, false, true, 5}, {7, false, true, 2}, {8, false, true, 3},
        {1, false, true, 1}, {2, false, true, 2}, {3, false, true, 3}, {5, false, true, 5},
        // At a line start every type is a single bar.
        {2, true, false, 1}, {3, true, false, 1}, {4, true, false, 1}, {5, true, false, 1},
        {6, true, false, 1}, {7, true, false, 1}, {8, true, false, 1},
        // Both: the line start wins.
        {6, true, true, 1}, {3, true, true, 1},
        // Inside a line the variants draw as the start repeat.
        {7, false, false, 4}, {8, false, false, 4},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BarlineCalls(row.type, row.lineStart, row.lineEnd), BarlineCalls(row.drawnAs, row.lineStart, false))
            << row.type << " " << row.lineStart << " " << row.lineEnd;
    EXPECT_EQ(BarlineCalls(0, true, true), Calls{});
}

// --- Joins through the staves of a line -----------------------------------------

// Three staves at zoom 10: tops 100, 320 and 540, each 80 high; bars reach
// 4 beyond (int(9.1) / 2).  The barline at x 1000 (device 100) is 1000
// from the staves' left end.
OnePage::Staff Plain()
{
    return {1000, 200, 400, 0};
}

Calls BarRects(std::vector<OnePage::Staff> staves, bool lineStart)
{
    OnePage page(staves, 10.0);
    page.dc.SetCurrentX(1000);
    page.device.calls.clear();
    page.dc.DrawBarline(1, lineStart, false);
    return page.device.Only("rect");
}

OnePage::Staff Joined(bool notLastOfGroup = false)
{
    OnePage::Staff staff = Plain();
    staff.joinedAbove = true;
    staff.notLastOfGroup = notLastOfGroup;
    return staff;
}

OnePage::Staff Ossia(int begin, int end, bool joinedAbove)
{
    OnePage::Staff staff = Plain();
    staff.ossia = true;
    staff.joinedAbove = joinedAbove;
    staff.zones = {CENFOssiaEnds{begin, end, 7}};
    return staff;
}

TEST(BarlineJoins, FollowTheStavesFlags)
{
    // The second staff joins the first; the third starts at its own top.
    EXPECT_EQ(BarRects({Plain(), Joined(), Plain()}, false),
              (Calls{"rect 100 96 109 184", "rect 100 96 109 404", "rect 100 536 109 624"}));
    // At a line start every staff joins the one above.
    EXPECT_EQ(BarRects({Plain(), Plain(), Plain()}, true),
              (Calls{"rect 100 96 109 184", "rect 100 96 109 404", "rect 100 316 109 624"}));
}

TEST(BarlineJoins, LeaveOutOssiasOutsideTheirZones)
{
    // The ossia is shown from 500 to 1500: it is barred and joins above.
    EXPECT_EQ(BarRects({Plain(), Ossia(500, 1500, true), Joined()}, false),
              (Calls{"rect 100 96 109 184", "rect 100 96 109 404", "rect 100 316 109 624"}));
    // Zone edges count as inside.
    EXPECT_EQ(BarRects({Plain(), Ossia(1000, 1000, false), Plain()}, false).size(), 3u);
    // Outside its zone the ossia is left out; the staff below bridges to
    // the first staff when that staff is not the last of its group.
    EXPECT_EQ(BarRects({Joined(true), Ossia(2000, 3000, true), Joined()}, false),
              (Calls{"rect 100 96 109 184", "rect 100 96 109 624"}));
    // A first staff that ends its group stops the bridge.
    EXPECT_EQ(BarRects({Plain(), Ossia(2000, 3000, true), Joined()}, false),
              (Calls{"rect 100 96 109 184", "rect 100 536 109 624"}));
    // At a line start the bridge ignores the group ends.
    EXPECT_EQ(BarRects({Plain(), Ossia(2000, 3000, true), Plain()}, true),
              (Calls{"rect 100 96 109 184", "rect 100 96 109 624"}));
    // An ossia without zones never shows.
    OnePage::Staff bare = Plain();
    bare.ossia = true;
    EXPECT_EQ(BarRects({Plain(), bare, Joined()}, false),
              (Calls{"rect 100 96 109 184", "rect 100 536 109 624"}));
}

TEST(BarlineJoins, RepeatDotsSkipHiddenOssias)
{
    OnePage page({Plain(), Ossia(2000, 3000, true), Joined()}, 10.0);
    page.dc.SetCurrentX(1000);
    page.device.calls.clear();
    page.dc.DrawBarlineDots(150);
    EXPECT_EQ(page.device.Only("glyph"), FontGlyphs(20, 20, 10.0, [](COrlaneFont& f) {
                  f.DrawDot(150, 130);
                  f.DrawDot(150, 150);
                  f.DrawDot(150, 570);
                  f.DrawDot(150, 590);
              }));
}

TEST(BarlineJoins, OneStaffBarStaysOnThePage)
{
    OnePage page({Plain(), Plain()}, 10.0);
    page.device.calls.clear();
    // Staff 1 reaching up one staff; indexes off the page draw nothing.
    page.dc.DrawBarlineLineForStaff(1, 7, 3, 1);
    page.dc.DrawBarlineLineForStaff(1, 7, 3, 2);
    page.dc.DrawBarlineLineForStaff(2, 7, 3, 0);
    page.dc.DrawBarlineLineForStaff(-1, 7, 3, 0);
    EXPECT_EQ(page.device.calls, Calls{"rect 7 96 10 404"});
}

// --- Measure numbers and ending brackets -------------------------------------------

// Zoom 10: staff top 100, line distance 20; the barline at device 100.
struct Zoom10 : OnePage
{
    Zoom10()
    {
        dc.SetCurrentX(1000);
        device.calls.clear();
    }
};

TEST(BarlineNumbers, AreCentredAboveTheStaff)
{
    Zoom10 page;
    page.dc.DrawBarlineNumber(12);
    EXPECT_EQ(page.device.Only("glyph"), FontGlyphs(20, 20, 10.0, [](COrlaneFont& f) {
                  f.DrawCenteredText(100, 90, COrlaneFont::kMeasureNumberSlot, CString("12"));
              }));
    page.device.calls.clear();
    page.dc.DrawBarlineNumber(0);
    page.dc.DrawBarlineNumber(-4);
    EXPECT_EQ(page.device.calls, Calls{});
}

// The label of an ending and its hooks: Y1 = (400 - 20) / 4 = 95, Y2 =
// (400 - 340) / 4 = 15, thickness int(9.1) = 9.
Calls OpeningHook(int x, const char* label)
{
    Calls calls = FontGlyphs(20, 20, 10.0, [&](COrlaneFont& f) {
        f.DrawLeftAlignedText(x, 60, COrlaneFont::kEndingNumberSlot, CString(label));
    });
    calls.push_back("rect " + std::to_string(x) + " 95 " + std::to_string(x + 9) + " 15");
    calls.push_back("rect " + std::to_string(x) + " 15 " + std::to_string(x + 80) + " 24");
    return calls;
}

// The closing hook left of the barline by the gap unit (18).
const Calls kClosingHook = {"rect 82 95 91 15", "rect 82 15 42 24"};

Calls Drawn(const RecordingCDC& device)
{
    Calls drawn;
    for (const std::string& call : device.calls)
        if (call.rfind("glyph", 0) == 0 || call.rfind("rect", 0) == 0)
            drawn.push_back(call);
    return drawn;
}

TEST(EndingBrackets, LabelEveryEndingThatBegins)
{
    struct Row
    {
        unsigned mask;
        const char* label;
    };
    const Row rows[] = {
        {0x1, " 1."}, {0x5, " 1. 3."}, {0x80000000u, " 32."}, {0x80000002u, " 2. 32."},
    };
    for (const Row& row : rows) {
        Zoom10 page;
        page.dc.DrawBarlineAltRepeat(false, false, row.mask, false);
        EXPECT_EQ(Drawn(page.device), OpeningHook(100, row.label)) << row.mask;
    }
}

TEST(EndingBrackets, OpenAndCloseOnlyInsideTheLine)
{
    struct Row
    {
        const char* name;
        bool lineStart;
        bool lineEnd;
        unsigned mask;
        bool closePrevious;
        bool opens;
        bool closes;
    };
    const Row rows[] = {
        {"mask 0 opens nothing", false, false, 0, false, false, false},
        {"opens", false, false, 0x2, false, true, false},
        {"no opening at a line end", false, true, 0x2, false, false, false},
        {"opening at a line start", true, false, 0x2, false, true, false},
        {"closes", false, false, 0, true, false, true},
        {"closes at a line end", false, true, 0, true, false, true},
        {"no closing at a line start", true, false, 0, true, false, false},
        {"both", false, false, 0x2, true, true, true},
    };
    for (const Row& row : rows) {
        Zoom10 page;
        page.dc.DrawBarlineAltRepeat(row.lineStart, row.lineEnd, row.mask, row.closePrevious);
        Calls expected;
        if (row.opens)
            expected = OpeningHook(100, " 2.");
        if (row.closes)
            expected.insert(expected.end(), kClosingHook.begin(), kClosingHook.end());
        EXPECT_EQ(Drawn(page.device), expected) << row.name;
    }
}

TEST(EndingBrackets, KeepAThicknessOfOneAtSmallZooms)
{
    // Zoom 1: top 10, line distance 2; Y1 = (40 - 2) / 4 = 9, Y2 = (40 - 34) / 4 = 1;
    // closing hook 1 left of x 50.
    OnePage page({{1000, 200, 400, 0}}, 1.0);
    page.dc.SetCurrentX(5000);
    page.device.calls.clear();
    page.dc.DrawBarlineAltRepeat(false, false, 0, true);
    EXPECT_EQ(page.device.Only("rect"), (Calls{"rect 49 9 50 1", "rect 49 1 45 2"}));
}

// --- Without a device and the drawing stacks ------------------------------------

std::vector<NamedDrawing> BarlineOperations()
{
    return {
        {"barline", [](CScoreDC& dc) { dc.DrawBarline(6, false, false); }},
        {"line start", [](CScoreDC& dc) { dc.DrawBarline(3, true, false); }},
        {"bar", [](CScoreDC& dc) { dc.DrawBarlineLine(10, 3, false); }},
        {"staff bar", [](CScoreDC& dc) { dc.DrawBarlineLineForStaff(0, 10, 3, 0); }},
        {"dots", [](CScoreDC& dc) { dc.DrawBarlineDots(10); }},
        {"number", [](CScoreDC& dc) { dc.DrawBarlineNumber(3); }},
        {"endings", [](CScoreDC& dc) { dc.DrawBarlineAltRepeat(false, false, 3, true); }},
        {"opening", [](CScoreDC& dc) { dc.DrawAltRepeatBeg(10, 3, 2); }},
        {"closing", [](CScoreDC& dc) { dc.DrawAltRepeatEnd(10, 2); }},
    };
}

void AtTheBarline(OnePage& page)
{
    page.dc.SetCurrentX(1000);
}

TEST(BarlineDrawing, LeavesTheStacksAsItFoundThem)
{
    ExpectDrawingKeepsTheStacks(BarlineOperations(), AtTheBarline);
}

TEST(BarlineDrawing, DrawsNothingWithoutADeviceOrAStaff)
{
    ExpectNothingWithoutADeviceOrAStaff(BarlineOperations(), AtTheBarline);
}

} // namespace
} // namespace qn::test
