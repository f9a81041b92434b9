// The tracing routines of the recognition context that no page pass calls:
// ties traced from the side of a chord, hairpin arms and arc extremes
// traced from a seed, their trace lists, sections and staff positions, on
// drawn micro-pages.
#include "../LocTestSupport.h"
#include "../StaffTestSupport.h"

#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace qn {
namespace {

using test::PageContext;
using test::TestPage;

// An 800 x 400 page with one five-line stave (lines at 100, 120, ... 180,
// two rows each, from x 20 to 780) and ink drawn by the test; its stave is
// the current one.
struct TracePage
{
    explicit TracePage(const std::function<void(TestPage&)>& draw) : page(Drawn(draw)), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 1;
        pd.currentStave = 0;
        test::MakeStaveDescr(pd.staves[0], 20, 780, 100, 20, 5, 10);
    }
    static TestPage Drawn(const std::function<void(TestPage&)>& draw)
    {
        TestPage p(800, 400);
        p.Stave(20, 780, 100, 20, 2);
        draw(p);
        return p;
    }
    CRecogRoutines& c() { return ctx.context; }
    TestPage page;
    PageContext ctx;
};

// A curve two rows thick through y(x) for x0 <= x <= x1.
void Curve(TestPage& p, int x0, int x1, const std::function<double(double)>& y)
{
    for (int x = x0; x <= x1; ++x) {
        const int cy = static_cast<int>(std::lround(y(x)));
        p.Set(x, cy);
        p.Set(x, cy + 1);
    }
}

// A tie leaving x 200 at row 125 and ending at x 240 eight rows lower.
void Tie(TestPage& p)
{
    Curve(p, 200, 240, [](double x) { return 125 + 8 * ((x - 200) / 40) * ((x - 200) / 40); });
}

// ------------------------------------------------------------------ ties

TEST(TieTracing, StaffPositionCodesCountHalfSpacesDownFromTheTopLine)
{
    TracePage p([](TestPage&) {});
    int rest = -1;
    EXPECT_EQ(p.c().AbsoluteToRelative(300, 100, &rest), 137);
    EXPECT_EQ(rest, 0);
    EXPECT_EQ(p.c().AbsoluteToRelative(300, 110), 136);
    EXPECT_EQ(p.c().AbsoluteToRelative(300, 180), 129);
    EXPECT_EQ(p.c().AbsoluteToRelative(300, 115, &rest), 136);
    EXPECT_EQ(rest, 5);
}

TEST(TieTracing, ATieGoesToTheNoteNearestItsEnd)
{
    unsigned short empty[CRecogRoutines::kTieSlots] = {};
    EXPECT_EQ(CRecogRoutines::TiesToNote(empty, 0x3386), 0x7fff);
    EXPECT_EQ(empty[0], 0x3300);
    struct Case
    {
        int end, slot, distance;
    };
    for (const Case& c : std::vector<Case>{{133, 1, 1}, {131, 0, 1}, {132, 1, 2}, {140, 1, 6}}) {
        unsigned short notes[CRecogRoutines::kTieSlots] = {130, 134};
        EXPECT_EQ(CRecogRoutines::TiesToNote(notes, static_cast<unsigned short>(0x3300 | c.end)), c.distance) << c.end;
        EXPECT_EQ(notes[c.slot], (c.slot == 0 ? 130 : 134) | 0x3300) << c.end;
        EXPECT_EQ(notes[1 - c.slot] & 0xFF00, 0) << c.end;
    }
}

TEST(TieTracing, ACurveEndingLowerGivesItsEndsPositionAndDirection)
{
    TracePage p(Tie);
    QNRECT r{200, 110, 260, 175};
    const int code = p.c().TiesTrace(&r, 125, 1, 1, 4);
    EXPECT_EQ(code & 0xFF00, CRecogRoutines::kTieRight | CRecogRoutines::kTieDown | CRecogRoutines::kTieFound);
    EXPECT_EQ(code & 0xFF, 134);
    // Traced to the opposite column or out of the rows: nothing.
    QNRECT narrow{200, 110, 230, 175};
    EXPECT_EQ(p.c().TiesTrace(&narrow, 125, 1, 1, 4), 0);
    QNRECT shallow{200, 110, 260, 130};
    EXPECT_EQ(p.c().TiesTrace(&shallow, 125, 1, 1, 4), 0);
}

TEST(TieTracing, TheScanSkipsStaffLinesAndAttachesTheTie)
{
    TracePage p(Tie);
    QNRECT r{200, 110, 260, 175};
    EXPECT_TRUE(p.c().Check_Tie_Line(&r, 200, 120, 4)) << "the line's own run";
    EXPECT_FALSE(p.c().Check_Tie_Line(&r, 200, 125, 4)) << "the tie beside it";
    unsigned short notes[CRecogRoutines::kTieSlots] = {130, 134};
    p.c().FindTies(notes, &r, 0);
    EXPECT_EQ(notes[0], 130);
    EXPECT_EQ(notes[1], 134 | 0x2300);
    // Only staff lines at both edges: nothing is traced.
    TracePage bare([](TestPage&) {});
    unsigned short untouched[CRecogRoutines::kTieSlots] = {130, 134};
    bare.c().FindTies(untouched, &r, 0);
    EXPECT_EQ(untouched[0], 130);
    EXPECT_EQ(untouched[1], 134);
}

TEST(TieTracing, RunsAreMeasuredInsideTheRectangle)
{
    TracePage p([](TestPage& t) { t.Fill(300, 250, 301, 270); });
    QNRECT r{290, 240, 320, 260};
    EXPECT_EQ(p.c().TraceDown(&r, 300, 255), 5);
    EXPECT_EQ(p.c().TraceDown(&r, 300, 245), 0);
    EXPECT_EQ(p.c().Thick(&r, 300, 255), 9);
}

// ------------------------------------------------------------------ hairpins and arcs

TEST(CrescArcTraces, IntervalsCover)
{
    EXPECT_EQ(CRecogRoutines::CRLinesCover(0, 10, 2, 8), 2);
    EXPECT_EQ(CRecogRoutines::CRLinesCover(2, 8, 0, 10), 1);
    EXPECT_EQ(CRecogRoutines::CRLinesCover(0, 4, 6, 9), 0);
    EXPECT_EQ(CRecogRoutines::CRLinesCover(0, 4, 4, 9), 1);
}

TEST(CrescArcTraces, RelativePitchCountsHalfSpacesAboveTheBottomLine)
{
    TracePage p([](TestPage&) {});
    int height = 0, rest = -1;
    EXPECT_EQ(CRecogRoutines::ARCGetRelativePitch(300, 180, &height, &p.ctx.page(), 0, &rest), 128);
    EXPECT_EQ(height, 80);
    EXPECT_EQ(rest, 0);
    EXPECT_EQ(CRecogRoutines::ARCGetRelativePitch(300, 100, nullptr, &p.ctx.page(), 0), 136);
    EXPECT_EQ(CRecogRoutines::ARCGetRelativePitch(300, 190, nullptr, &p.ctx.page(), 0), 127);
    // A stave of no height: no division by zero.
    p.ctx.page().staves[1] = p.ctx.page().staves[0];
    for (StaveVCut& cut : p.ctx.page().staves[1].cuts)
        for (int& y : cut.lineY)
            y = 100;
    EXPECT_EQ(CRecogRoutines::ARCGetRelativePitch(300, 100, nullptr, &p.ctx.page(), 1), 0);
    EXPECT_EQ(CRecogRoutines::ARCGetRelativePitch(300, 100, nullptr, nullptr, 0), 0);
}

TEST(CrescArcTraces, StaffLinesOfSectionsAndScales)
{
    TracePage p([](TestPage&) {});
    const StaveVCut& cut = p.ctx.page().staves[0].cuts[0];
    EXPECT_EQ(CRecogRoutines::ARCGetStaveForPoints(&cut, 118, 119, 1), -1);
    EXPECT_EQ(CRecogRoutines::ARCGetStaveForPoints(&cut, 118, 120, 1), 1);
    EXPECT_EQ(CRecogRoutines::ARCGetStaveForPoints(&cut, 90, 200, 1), 0);
    int y = 0;
    EXPECT_EQ(p.c().ARCGetStaveForPointsExt(300, 158, 163, 1, &y), 3);
    EXPECT_EQ(y, 160);
    EXPECT_TRUE(p.c().ARCMaxIsOnLine(290, 310, 135, 145));
    EXPECT_FALSE(p.c().ARCMaxIsOnLine(290, 310, 141, 159));
    EXPECT_FALSE(p.c().ARCMaxIsOnLine(290, 310, 200, 300));
    float f = -1;
    EXPECT_EQ(CRecogRoutines::CRCalculateRectWidth(0, 40, &p.ctx.page().staves[0], &f), 2 * 80 * 80 / 40);
    EXPECT_FLOAT_EQ(f, 40.0f / 160.0f);
    EXPECT_EQ(CRecogRoutines::ARCCalculateRectWidth(0, 40, &p.ctx.page().staves[0], &f), 256);
    EXPECT_FLOAT_EQ(f, 40.0f / 320.0f);
    EXPECT_EQ(CRecogRoutines::CRCalculateRectWidth(0, 0, &p.ctx.page().staves[0], &f), 0);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(CRecogRoutines::ARCCalculateRectWidth(0, 0, &p.ctx.page().staves[0], &f), 0);
}

TEST(CrescArcTraces, BlackSections)
{
    TracePage p([](TestPage& t) {
        t.Fill(300, 250, 301, 260);
        t.Fill(300, 270, 301, 275);
        t.Fill(400, 300, 410, 301);
        t.Fill(420, 300, 440, 301);
    });
    short y1 = 245, y2 = 280;
    ASSERT_TRUE(p.c().FRNextUSectionY(y1, y2, 300));
    EXPECT_EQ(y1, 250);
    EXPECT_EQ(y2, 260);
    y1 = 245, y2 = 280;
    ASSERT_TRUE(p.c().FRNextLSectionY(y1, y2, 300));
    EXPECT_EQ(y1, 270);
    EXPECT_EQ(y2, 275);
    y1 = 261, y2 = 269;
    EXPECT_FALSE(p.c().FRNextUSectionY(y1, y2, 300));
    short sections[8] = {};
    EXPECT_EQ(p.c().CRBlackSectionsX(sections, 4, 405, 430, 300), 2);
    EXPECT_EQ(sections[0], 405);
    EXPECT_EQ(sections[3], 430);
    EXPECT_EQ(p.c().CRBlackSectionsY(sections, 4, 240, 290, 300), 2);
    short xa = 405, xb = 430;
    EXPECT_EQ(p.c().CRMaxBlackSectionX(xa, xb, 300), 10);
    EXPECT_EQ(xa, 420);
    EXPECT_EQ(xb, 430);
    xa = 405, xb = 430;
    EXPECT_EQ(p.c().CRMaxBlackSectionXExt(xa, xb, 300), 20);
    EXPECT_EQ(xb, 440);
    xa = 450, xb = 460;
    EXPECT_EQ(p.c().CRMaxBlackSectionX(xa, xb, 300), 0);
    EXPECT_EQ(xa, 450);
}

TEST(CrescArcTraces, PeaksOfAProjection)
{
    const short values[] = {0, 1, 9, 12, 15, 9, 8, 11, 2, 0, 0, 14, 13, 0};
    int pos = 3, end = 0, peak = 0;
    EXPECT_EQ(CRecogRoutines::CRGetPeak(values, 14, 8, pos, end, peak), 15);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(end, 7);
    EXPECT_EQ(peak, 4);
    pos = 0;
    EXPECT_EQ(CRecogRoutines::CRGetPeak(values, 14, 8, pos, end, peak), -1);
    int from = 0, to = 0;
    EXPECT_EQ(CRecogRoutines::CRFindNextPeak(values, 14, 8, 8, false, peak, from, to), 14);
    EXPECT_EQ(peak, 11);
    EXPECT_EQ(CRecogRoutines::CRFindNextPeak(values, 14, 8, 8, true, peak, from, to), 11);
    EXPECT_EQ(peak, 7);
    EXPECT_EQ(CRecogRoutines::CRFindNextPeak(values, 14, 20, 8, true, peak, from, to), -1);
}

TEST(CrescArcTraces, TraceListsRefuseTheTwoHundredFiftiethTraceAndAreOnePerContext)
{
    TracePage p([](TestPage&) {});
    p.c().CrescInit();
    QNRECT* list = p.c().CrescTraces();
    for (int i = 0; i < CRecogRoutines::kTraceListSlots; ++i) {
        const QNRECT r{static_cast<int16_t>(i), 0, static_cast<int16_t>(i + 10), 5};
        ASSERT_EQ(CRecogRoutines::CRTraceInsert(list, &r), i + 1);
    }
    const QNRECT held{3, 0, 13, 5};
    EXPECT_EQ(CRecogRoutines::CRTraceInsert(list, &held), 249) << "an identical trace is not added";
    const QNRECT extra{500, 0, 510, 5};
    EXPECT_EQ(CRecogRoutines::CRTraceInsert(list, &extra), -1);
    EXPECT_EQ(list[0].left, 249);
    EXPECT_EQ(CRecogRoutines::CRTraceFind(list, &held), 4);
    EXPECT_EQ(CRecogRoutines::CRTraceFind(list, &extra), 0);
    EXPECT_EQ(CRecogRoutines::CRTraceFindBgn(list, &extra, 2), 0);
    const QNRECT near{5, 1, 0, 0};
    EXPECT_EQ(CRecogRoutines::CRTraceFindBgn(list, &near, 1), 5);
    EXPECT_EQ(CRecogRoutines::CRTraceLineFindX(list, 100, 105, 3), 96);
    EXPECT_EQ(CRecogRoutines::CRTraceCoverFindX(list, 100, 105, 0, 4), 0);
    EXPECT_EQ(CRecogRoutines::CRTracePartCoverFindX(list, 700, 248, 0, 5), 239);
    p.c().CrescInit();
    EXPECT_EQ(CRecogRoutines::CRTraceInsert(list, &extra), 1);

    // Two workers fill their own lists at once.
    std::vector<int> counts(2, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w)
        workers.emplace_back([w, &counts] {
            CRecogRoutines c(nullptr);
            c.ArcInit();
            for (int i = 0; i < 100 + 50 * w; ++i) {
                const QNRECT r{static_cast<int16_t>(i), 0, 1, 1};
                CRecogRoutines::CRTraceInsert(c.ArcTraces(), &r);
            }
            counts[static_cast<size_t>(w)] = c.ArcTraces()[0].left;
        });
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(counts, (std::vector<int>{100, 150}));
}

TEST(CrescArcTraces, ANewSignIsNoHeldTraceNorCrossedByOne)
{
    TracePage p([](TestPage&) {});
    p.c().SetResolution(300);  // a unit of 4 pixels
    QNRECT list1[3] = {{2, 0, 0, 0}, {100, 50, 200, 80}, {300, 50, 400, 80}};
    QNRECT list2[2] = {{1, 0, 0, 0}, {500, 40, 600, 90}};
    const QNRECT sameStart{104, 46, 180, 70}, sameEnd{320, 60, 396, 84}, crossed{510, 85, 590, 120},
        fresh{104, 40, 180, 70};
    EXPECT_FALSE(p.c().ARCIsNewSign(list1, list2, nullptr, &sameStart));
    EXPECT_FALSE(p.c().ARCIsNewSign(list1, list2, nullptr, &sameEnd));
    EXPECT_FALSE(p.c().ARCIsNewSign(list1, list2, nullptr, &crossed));
    EXPECT_TRUE(p.c().ARCIsNewSign(list1, list2, nullptr, &fresh));
}

TEST(CrescArcTraces, ArmsMeetingAtOneEndWithinTheSlopeBound)
{
    using E = CRecogRoutines::CREdges;
    // A first arm falling to the right, a second above it rising: they meet
    // at the left.
    const E falling{100, 100, 101, 140, 120, 121}, risingAbove{100, 100, 101, 140, 80, 81};
    struct Case
    {
        E e1, e2;
        float s1, s2;
        int order, kind;
    };
    const E risingLow{100, 120, 121, 140, 100, 101}, fallingAbove{100, 80, 81, 140, 100, 101};
    for (const Case& c : std::vector<Case>{
             {falling, risingAbove, 0.5f, -0.5f, 1, 1},
             {falling, risingAbove, 0.8f, -0.8f, 1, 0},
             {falling, risingAbove, -0.5f, 0.5f, 1, 0},
             {risingLow, fallingAbove, -0.5f, 0.5f, 1, 2},
             // Searched below: the first arm is the upper one.
             {risingAbove, falling, -0.5f, 0.5f, 0, 1},
             {fallingAbove, risingLow, 0.5f, -0.5f, 0, 2},
             {risingAbove, falling, -0.5f, 0.5f, 1, 0},
         }) {
        EXPECT_EQ(CRecogRoutines::CRValidateSign(c.e1, c.e2, c.s1, c.s2, 4, 10, c.order), c.kind)
            << c.s1 << " " << c.s2 << " order " << c.order;
    }
    // The left ends too far apart.
    const E far{110, 100, 101, 140, 80, 81};
    EXPECT_EQ(CRecogRoutines::CRValidateSign(falling, far, 0.5f, -0.5f, 4, 10, 1), 0);
}

TEST(CrescArcTraces, AThinLineIsTracedAndItsSlopeFitted)
{
    TracePage p([](TestPage& t) {
        t.Line(300, 250, 400, 300, 2);  // slope 0.5
        t.Line(300, 350, 340, 350, 2);
        t.Line(342, 350, 380, 350, 2);  // after a two-column gap
    });
    p.c().SetResolution(300);
    CRecogRoutines::CREdges e;
    float slope = 0, intercept = 0;
    ASSERT_TRUE(p.c().CRFindEdgesAndLine(200, 200, 500, 320, 350, 275, e, slope, intercept));
    EXPECT_NEAR(slope, 0.5, 0.02);
    EXPECT_EQ(e.leftX, 300);
    EXPECT_EQ(e.rightX, 399);
    // Leaving the rows or the columns fails.
    EXPECT_FALSE(p.c().CRFindEdgesAndLine(200, 260, 500, 320, 350, 275, e, slope, intercept));
    EXPECT_FALSE(p.c().CRFindEdgesAndLine(200, 200, 380, 320, 350, 275, e, slope, intercept));
    // The gap ends the plain tracer; the other steps over it.
    ASSERT_TRUE(p.c().CRFindEdgesAndLine(200, 300, 500, 390, 320, 350, e, slope, intercept));
    EXPECT_EQ(e.rightX, 339);
    ASSERT_TRUE(p.c().CRFindEdgesAndLineExt(200, 300, 500, 390, 320, 350, e, slope, intercept));
    EXPECT_EQ(e.rightX, 379);
    EXPECT_NEAR(slope, 0.0, 0.01);
}

TEST(CrescArcTraces, HairpinsAreIdentifiedFromASeedOnOneArm)
{
    struct Case
    {
        const char* what;
        std::function<void(TestPage&)> draw;
        int seedX, seedY, kind;
    };
    // Arms of slope 0.05 from x 300 to 500, meeting at one end.
    for (const Case& c : std::vector<Case>{
             {"crescendo",
              [](TestPage& t) {
                  t.Line(300, 260, 500, 250, 2);
                  t.Line(300, 260, 500, 270, 2);
              },
              450, 267, 1},
             {"decrescendo",
              [](TestPage& t) {
                  t.Line(300, 250, 500, 260, 2);
                  t.Line(300, 270, 500, 260, 2);
              },
              350, 268, 2},
             {"two parallel lines",
              [](TestPage& t) {
                  t.Line(300, 240, 500, 240, 2);
                  t.Line(300, 280, 500, 280, 2);
              },
              400, 280, 0},
         }) {
        TracePage p(c.draw);
        p.c().SetResolution(300);
        std::vector<short> buffer(400);
        QNRECT out{};
        const QNRECT A{250, 200, 550, 330}, B{350, 220, 440, 300};
        EXPECT_EQ(p.c().CRIdentifySignByTg(buffer.data(), c.seedX, c.seedY, c.seedY + 1, A, B, &out), c.kind)
            << c.what;
        if (c.kind != 0) {
            EXPECT_EQ(out.left, 300) << c.what;
            EXPECT_EQ(out.right, 499) << c.what;
            EXPECT_LE(out.top, 251) << c.what;
            EXPECT_GE(out.bottom, 269) << c.what;
        }
    }
}

TEST(CrescArcTraces, ArcsOpenTowardTheirEndsAndAPieceOfStaffLineIsNone)
{
    TracePage p([](TestPage&) {});
    p.c().SetResolution(300);
    // An arch from x 300 to 400 whose ends lie at 250 and whose top at 230
    // is in its middle.
    const CRecogRoutines::CREdges ends{300, 250, 251, 400, 250, 251};
    EXPECT_EQ(p.c().ARCValidateSign(ends, 230, 231, 350, 250, 251, 305, 2, 20, 3), 1);
    // A bowl: the lowest point in the middle, the highest at an end.
    EXPECT_EQ(p.c().ARCValidateSign(ends, 250, 251, 302, 270, 271, 350, 2, 20, 3), 2);
    // The extreme beside an end: no arc.
    EXPECT_EQ(p.c().ARCValidateSign(ends, 230, 231, 305, 250, 251, 305, 2, 20, 3), 0);
    // Too thick for the staff space.
    EXPECT_EQ(p.c().ARCValidateSign(ends, 230, 231, 350, 250, 251, 305, 10, 20, 3), 0);
    // A thin horizontal line lying on a staff line.
    const CRecogRoutines::CREdges onLine{300, 120, 121, 400, 120, 121};
    EXPECT_EQ(p.c().ARCValidateSign(onLine, 119, 120, 350, 121, 122, 305, 2, 20, 3), 0);
}

TEST(CrescArcTraces, TheClosestPeakGivesTheRunAroundIt)
{
    const short values[] = {0, 1, 9, 12, 15, 9, 8, 11, 2, 0, 0, 14, 13, 0};
    struct Case
    {
        int pos, p;
        bool up;
        int a, value, peak, first, last;
    };
    for (const Case& c : {
             Case{8, 8, true, 8, 11, 7, 7, 7},      // up from 8: the nearest run, one value
             Case{8, 8, false, 8, 14, 11, 11, 12},  // down from 8
             Case{0, 3, false, 8, 15, 4, 2, 7},     // inside a run: all of it
             Case{1, 1, true, 8, -1, -7, 1, 1},     // none above the start
             Case{8, 8, true, 20, -1, -7, 8, 8},    // nothing above a
         }) {
        int pos = c.pos, p = c.p, peak = -7;
        EXPECT_EQ(CRecogRoutines::CRFindClosestPeak(values, 14, c.a, pos, p, peak, c.up), c.value) << c.pos << c.up;
        EXPECT_EQ(peak, c.peak) << c.pos << c.up;
        EXPECT_EQ(pos, c.first) << c.pos << c.up;
        EXPECT_EQ(p, c.last) << c.pos << c.up;
    }
}

// An arch (bulge < 0) or a bowl from x 300 to 500 with its ends at row
// `ends` and its extreme `bulge` rows away in the middle.
void ArcCurve(TestPage& t, int ends, int bulge)
{
    Curve(t, 300, 500, [ends, bulge](double x) { return ends + bulge * std::sin(M_PI * (x - 300) / 200); });
}

TEST(CrescArcTraces, ArcsAreIdentifiedFromASeedAcrossStaffLinesAndGaps)
{
    struct Case
    {
        const char* what;
        std::function<void(TestPage&)> draw;
        int seedX, seedY;
        QNRECT limit;
        int kind, top, bottom;
    };
    const QNRECT below{250, 195, 550, 300}, over{250, 90, 550, 200};
    for (const Case& c : std::vector<Case>{
             {"an arch below the stave", [](TestPage& t) { ArcCurve(t, 260, -30); }, 400, 230, below, 1, 230, 261},
             {"a bowl below the stave", [](TestPage& t) { ArcCurve(t, 230, 30); }, 400, 260, below, 2, 230, 261},
             {"an arch across two staff lines on each side", [](TestPage& t) { ArcCurve(t, 175, -45); }, 400, 130,
              over, 1, 130, 176},
             {"an arch with a gap of two columns",
              [](TestPage& t) {
                  ArcCurve(t, 260, -30);
                  for (int y = 225; y < 265; ++y)
                      t.Set(350, y, false), t.Set(351, y, false);
              },
              400, 230, below, 1, 230, 261},
             {"an arch leaving the limit's rows", [](TestPage& t) { ArcCurve(t, 260, -30); }, 310, 255,
              QNRECT{250, 240, 550, 300}, 0, 0, 0},
             {"a thin line on a staff line", [](TestPage& t) { t.Line(300, 140, 500, 140, 2); }, 400, 140, over, 0, 0,
              0},
         }) {
        TracePage p(c.draw);
        p.c().SetResolution(300);
        std::vector<short> buffer(static_cast<size_t>(c.limit.right - c.limit.left));
        QNRECT sign{}, apex{};
        const QNRECT start{300, 0, 500, 300};
        ASSERT_EQ(p.c().ARCIdentifySignByTg(buffer.data(), c.seedX, c.seedY, c.seedY + 1, c.limit, start, &sign, &apex),
                  c.kind)
            << c.what;
        if (c.kind == 0)
            continue;
        EXPECT_EQ(sign.left, 300) << c.what;
        EXPECT_EQ(sign.right, 500) << c.what;
        EXPECT_NEAR(sign.top, c.top, 1) << c.what;
        EXPECT_NEAR(sign.bottom, c.bottom, 1) << c.what;
        // The band between the ends lies at the open side.
        EXPECT_EQ(apex.left, 300) << c.what;
        EXPECT_NEAR(c.kind == 1 ? apex.bottom : apex.top, c.kind == 1 ? c.bottom : c.top, 1) << c.what;
        // The middle row of each traced column is kept.
        EXPECT_NEAR(buffer[static_cast<size_t>(c.seedX - c.limit.left)], c.seedY, 1) << c.what;
    }
}

TEST(CrescArcTraces, AnArcIsFollowedOffAStaffLine)
{
    // A line rising to the right (slope -0.2, two rows) across the staff
    // line at 140.
    TracePage p([](TestPage& t) { t.Line(300, 150, 400, 130, 2); });
    p.c().SetResolution(300);  // u = 4, the band 140 +- 3
    struct Case
    {
        const char* what;
        int x, y1, y2;
        float slope;
        int maxThickness, direction, step;
        bool found;
    };
    for (const Case& c : {
             // From the line where they meet, rows 140 to 143.
             Case{"rising to the right: off above the line", 340, 140, 144, -0.2f, 10, 1, 10, true},
             Case{"too thick where it meets the line", 340, 140, 144, -0.2f, 3, 1, 10, false},
             Case{"followed below the line to the left", 355, 139, 142, -0.2f, 10, 0, 10, true},
             Case{"eight steps of one column are too short", 340, 140, 144, -0.2f, 10, 1, 1, false},
         }) {
        int x = c.x;
        short y1 = static_cast<short>(c.y1), y2 = static_cast<short>(c.y2);
        EXPECT_EQ(p.c().ARCGetDisconnectArea(x, y1, y2, 140, 3, c.slope, c.maxThickness, c.direction, c.step),
                  c.found)
            << c.what;
        if (!c.found)
            continue;
        EXPECT_TRUE(y2 - 1 < 137 || y1 > 143) << c.what << " " << y1 << " " << y2;
        EXPECT_NE(x, c.x) << c.what;
    }
    // A line lying on the staff line never leaves it; the page edge ends
    // the walk.
    TracePage flat([](TestPage& t) { t.Line(0, 140, 300, 140, 3); });
    flat.c().SetResolution(300);
    for (const int x0 : {200, 3}) {
        int x = x0;
        short y1 = 140, y2 = 143;
        EXPECT_FALSE(flat.c().ARCGetDisconnectArea(x, y1, y2, 140, 3, 0.0f, 10, 0, 1)) << x0;
        EXPECT_EQ(x, x0);
    }
}

TEST(CrescArcTraces, TheExtremeSectionIsReachedAlongTheArc)
{
    // An arch six rows thick: its top rows at 230 in the middle, at 260 at
    // the ends.
    TracePage p([](TestPage& t) {
        for (int k = 0; k < 6; k += 2)
            ArcCurve(t, 260 + k, -30);
    });
    p.c().SetResolution(300);
    const CRecogRoutines::CREdges ends{300, 260, 265, 500, 260, 265};
    int x = 340, thickness = 0;
    short y1 = 0, y2 = 0;
    const auto sectionAt = [&](int column) {
        x = column;
        for (int y = 200; y < 300; ++y)
            if (p.page.At(column, y)) {
                y1 = static_cast<short>(y);
                y2 = static_cast<short>(y + 1);
                while (p.page.At(column, y2))
                    ++y2;
                return;
            }
    };
    // Runs through the middle rows climb toward the top; near it one run
    // spans the whole cap, which leaves the search within half the arc's
    // thickness of the top.
    sectionAt(340);
    const int startTop = y1;
    ASSERT_TRUE(p.c().ARCFindExtremeSection(ends, x, y1, y2, true, thickness));
    EXPECT_LT(y1, startTop - 5);
    EXPECT_NEAR(y1, 230, 3);
    EXPECT_GE(thickness, 6);
    // Downward from the same start: the left end.
    sectionAt(340);
    ASSERT_TRUE(p.c().ARCFindExtremeSection(ends, x, y1, y2, false, thickness));
    EXPECT_GE(y2, 264);
    EXPECT_LT(x, 310);
    // A run across the cap leaves columns narrower than the arc.
    sectionAt(340);
    const CRecogRoutines::CREdges narrow{300, 260, 265, 398, 260, 265};
    EXPECT_FALSE(p.c().ARCFindExtremeSection(narrow, x, y1, y2, true, thickness));
}

} // namespace
} // namespace qn
