// The staff detection's stages on hand-made lists, traces, stave
// descriptions and pages: each stage's own edge cases.
#include "../StaffTestSupport.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qn;
using qn::test::PageContext;
using qn::test::TestPage;

namespace {

// A trace whose rows `first` on hold straight lines from x0[i] to x1[i].
void SetRows(StaveTrace& t, int first, const std::vector<std::pair<int, int>>& extents, int y = 100, int spacing = 20)
{
    std::memset(t, 0, sizeof t);
    t[0][kTraceRowBegin] = static_cast<short>(first);
    t[0][kTraceRowEnd] = static_cast<short>(first + extents.size());
    t[0][kTraceLineSpacing] = static_cast<short>(spacing);
    for (size_t i = 0; i < extents.size(); ++i) {
        short* row = t[first + i];
        row[kTracePointBegin] = kTraceNewBegin;
        row[kTracePointEnd] = kTraceNewBegin + 4;
        row[kTraceNewBegin] = static_cast<short>(extents[i].first);
        row[kTraceNewBegin + 1] = static_cast<short>(y + spacing * static_cast<int>(i));
        row[kTraceNewBegin + 2] = static_cast<short>(extents[i].second);
        row[kTraceNewBegin + 3] = static_cast<short>(y + spacing * static_cast<int>(i));
    }
}

// A handle list of handles at the given rows, each from x0 to x1.
std::vector<short> HandleList(const std::vector<int>& rows, int x0, int x1)
{
    std::vector<short> list(kHandleListValues, 0);
    for (size_t k = 0; k < rows.size(); ++k) {
        short* h = HandleAt(list.data(), static_cast<int>(k + 1));
        h[kHandleXLeft] = static_cast<short>(x0);
        h[kHandleXRight] = static_cast<short>(x1);
        h[kHandleYLeft] = h[kHandleYRight] = h[kHandleCoreY] = h[kHandleFirstRow] = static_cast<short>(rows[k]);
        h[kHandleCoreLeft] = static_cast<short>((x0 + x1) / 2 - 50);
        h[kHandleCoreRight] = static_cast<short>((x0 + x1) / 2 + 50);
    }
    list[kListCount] = static_cast<short>(rows.empty() ? 0 : rows.size() + 1);
    return list;
}

} // namespace

TEST(StaveTraces, TrimmingToFiveLines)
{
    struct Case
    {
        const char* name;
        std::vector<int> lengths;
        int begin;
        int end;
    } cases[] = {
        {"900 then five of 1000", {900, 1000, 1000, 1000, 1000, 1000}, 2, 7},
        {"six equal: the last goes", {1000, 1000, 1000, 1000, 1000, 1000}, 1, 6},
        {"eight with equal outer rows", {1000, 990, 1000, 1000, 1000, 1000, 990, 1000}, 2, 7},
        {"five stay", {100, 200, 300, 400, 500}, 1, 6},
    };
    for (const Case& c : cases) {
        StaveTrace t;
        std::vector<std::pair<int, int>> extents;
        for (int length : c.lengths)
            extents.emplace_back(100, 100 + length);
        SetRows(t, 1, extents);
        CRecogRoutines::TrimTraceToFive(&t);
        EXPECT_EQ(t[0][kTraceRowBegin], c.begin) << c.name;
        EXPECT_EQ(t[0][kTraceRowEnd], c.end) << c.name;
    }
    // The reduction of the tracing: seven rows with equal outer ones lose both.
    TestPage blank(2000, 400);
    PageContext pc(blank);
    StaveTrace t;
    SetRows(t, 1, {{0, 500}, {0, 600}, {0, 600}, {0, 600}, {0, 600}, {0, 600}, {0, 500}});
    EXPECT_EQ(pc.context.ReduceStaveTrace(&t, 0), 5);
    EXPECT_EQ(t[0][kTraceRowBegin], 2);
    SetRows(t, 1, {{0, 600}, {0, 600}, {0, 600}, {0, 600}, {0, 600}, {0, 600}});
    EXPECT_EQ(pc.context.ReduceStaveTrace(&t, 0), 5);
    EXPECT_EQ(t[0][kTraceRowBegin], 1);
    EXPECT_EQ(t[0][kTraceRowEnd], 6);
}

TEST(StaveTraces, SyntheticNeighbours)
{
    // A stave touching the top and the bottom of the page gets no neighbours.
    TestPage page(1000, 100);
    PageContext pc(page);
    StaveTrace t;
    SetRows(t, 1, {{0, 900}, {0, 900}, {0, 900}, {0, 900}, {0, 900}}, 5, 20);
    EXPECT_EQ(pc.context.ReduceStaveTrace(&t, 1), 5);
    EXPECT_EQ(t[0][kTraceRowBegin], 1);
    // With room, one line above and one below, s away, around the middle.
    TestPage tall(1000, 600);
    PageContext pt(tall);
    SetRows(t, 4, {{0, 900}, {0, 900}, {0, 900}, {0, 900}, {0, 900}}, 200, 20);
    EXPECT_EQ(pt.context.ReduceStaveTrace(&t, 1), 7);
    EXPECT_EQ(t[0][kTraceRowBegin], 3);
    EXPECT_EQ(t[3][kTraceNewBegin + 1], 180);
    EXPECT_EQ(t[3][kTraceNewBegin], 500 - 40);
    EXPECT_EQ(t[9][kTraceNewBegin + 1], 300);
}

TEST(StaveTraces, EndClusters)
{
    StaveTrace t;
    SetRows(t, 1, {{100, 1000}, {102, 1001}, {90, 1003}});
    CRecogRoutines::StaveEndStatistics(&t, false, 4);
    CRecogRoutines::StaveEndStatistics(&t, true, 4);
    EXPECT_EQ(t[0][kTraceLeftEndX], 90);
    EXPECT_EQ(t[0][kTraceLeftEndCount], 1);
    EXPECT_EQ(t[0][kTraceLeftEndRow], 3);
    EXPECT_EQ(t[0][kTraceLeftEndX2], 100);
    EXPECT_EQ(t[0][kTraceLeftEndCount2], 2);
    EXPECT_EQ(t[0][kTraceLeftEndRow2], 2);
    EXPECT_EQ(t[0][kTraceRightEndX], 1000);
    EXPECT_EQ(t[0][kTraceRightEndCount], 2);
    EXPECT_EQ(t[0][kTraceRightEndRow], 1);
    EXPECT_EQ(t[0][kTraceRightEndX2], 1003);
    EXPECT_EQ(t[0][kTraceRightEndCount2], 1);
    // No line rows.
    std::memset(t, 0, sizeof t);
    CRecogRoutines::StaveEndStatistics(&t, false, 4);
    EXPECT_EQ(t[0][kTraceLeftEndX], 0x7FFF);
    EXPECT_EQ(t[0][kTraceLeftEndX2], 0x7FFF);
}

TEST(LineHandles, DistancesAndNearLines)
{
    TestPage blank(1000, 1000);
    struct Case
    {
        int dpi;
        int near;
    } cases[] = {{300, 11}, {200, 9}, {600, 14}};
    for (const Case& c : cases) {
        PageContext pc(blank, c.dpi);
        std::vector<short> list = HandleList({100}, 0, 900);
        pc.context.ReduceNearLines(list.data());
        EXPECT_EQ(list[kListNearDistance], c.near) << c.dpi;
    }
    PageContext pc(blank, 300);
    // 20, 20, 21 and 30 apart; 40 is not counted.
    std::vector<short> list = HandleList({100, 120, 140, 161, 191, 231}, 0, 900);
    EXPECT_EQ(pc.context.GetStaffLineDistance(list.data()), 16);
    std::vector<short> shortLines = HandleList({100, 120, 140, 160}, 0, 250);
    EXPECT_EQ(pc.context.GetStaffLineDistance(shortLines.data()), 0);
    std::vector<short> one = HandleList({100}, 0, 900);
    EXPECT_EQ(pc.context.GetStaffLineDistance(one.data()), 0);
    // Handles 3 rows apart merge into the longest of them.
    std::vector<short> near = HandleList({100, 103, 106, 130}, 0, 900);
    HandleAt(near.data(), 2)[kHandleXRight] = 950;
    EXPECT_EQ(pc.context.ReduceNearLines(near.data()), 3);
    EXPECT_EQ(HandleAt(near.data(), 1)[kHandleCoreY], 103);
    EXPECT_EQ(HandleAt(near.data(), 2)[kHandleCoreY], 130);
}

TEST(LineHandles, FarLinesAndShortLines)
{
    TestPage blank(1000, 2000);
    PageContext pc(blank, 300);
    std::vector<short> lone = HandleList({100}, 0, 900);
    EXPECT_EQ(pc.context.ReduceFarLines(lone.data()), 0);
    // A first handle far above a regular group of five is dropped.
    std::vector<short> list = HandleList({100, 500, 520, 540, 560, 580}, 0, 900);
    EXPECT_EQ(pc.context.ReduceFarLines(list.data()), 6);
    EXPECT_EQ(list[kListLineDistance], 0);   // four equal distances are not enough
    std::vector<short> six = HandleList({100, 500, 520, 540, 560, 580, 600}, 0, 900);
    pc.context.ReduceFarLines(six.data());
    EXPECT_EQ(six[kListLineDistance], 20);
    EXPECT_EQ(six[kListCount], 7);
    EXPECT_EQ(HandleAt(six.data(), 1)[kHandleCoreY], 500);
    // Lengths: only those longer than the limit stay.
    std::vector<short> lengths = HandleList({100, 200, 300}, 0, 100);
    HandleAt(lengths.data(), 2)[kHandleXRight] = 200;
    HandleAt(lengths.data(), 3)[kHandleXRight] = 300;
    EXPECT_EQ(pc.context.ReduceShortLines(lengths.data(), 100), 3);
    EXPECT_EQ(HandleAt(lengths.data(), 1)[kHandleCoreY], 200);
}

TEST(LineHandles, MeanLengthAfterExtension)
{
    // Three lines of 100, 200 and 300 pixels; the handles start shorter.
    TestPage page(1000, 300);
    page.Fill(450, 50, 550, 52);
    page.Fill(400, 100, 600, 102);
    page.Fill(350, 150, 650, 152);
    PageContext pc(page, 300);
    std::vector<short> list = HandleList({50, 100, 150}, 480, 520);
    EXPECT_EQ(pc.context.ExpandLines(list.data(), pc.rle().rowRuns, 3), 1);
    EXPECT_EQ(HandleAt(list.data(), 1)[kHandleXLeft], 450);
    EXPECT_EQ(HandleAt(list.data(), 3)[kHandleXRight], 650);
    EXPECT_EQ(list[kListMeanLength], 150);
    // Nothing moves the second time: the mean stays.
    list[kListMeanLength] = 77;
    EXPECT_EQ(pc.context.ExpandLines(list.data(), pc.rle().rowRuns, 3), 0);
    EXPECT_EQ(list[kListMeanLength], 77);
}

TEST(LineHandles, ProbeAndTraceRows)
{
    // A line one row thick crossing the probe window.
    TestPage page(1000, 300);
    page.Fill(100, 120, 900, 121);
    PageContext pc(page, 300);
    std::vector<short> list(kHandleListValues, 0);
    short* row = pc.rle().GetRowPointer(118, pc.rle().rowRuns);
    EXPECT_EQ(pc.context.GetLineTrace(118, &row, list.data(), 100, 400), 0);
    row = pc.rle().GetRowPointer(120, pc.rle().rowRuns);
    EXPECT_EQ(pc.context.GetLineTrace(120, &row, list.data(), 100, 400), 1);
    const short* h = HandleAt(list.data(), 1);
    EXPECT_EQ(list[kListCount], 1);
    EXPECT_EQ(h[kHandleYLeft], 120);
    EXPECT_EQ(h[kHandleYRight], 120);
    EXPECT_EQ(h[kHandleCoreY], 120);
    EXPECT_EQ(h[kHandleFirstRow], 120);
    EXPECT_EQ(h[kHandleXLeft], 100);
    EXPECT_EQ(h[kHandleXRight], 900);
    // The 199th handle empties the list.
    list[kListCount] = 198;
    row = pc.rle().GetRowPointer(120, pc.rle().rowRuns);
    EXPECT_EQ(pc.context.GetLineTrace(120, &row, list.data(), 100, 400), -1);
    EXPECT_EQ(list[kListCount], 0);
    // A handle whose core starts close to its left end reaches a sixth of an inch further.
    short handle[kHandleFields] = {300, 10, 700, 12, 320, 600, 11, 11, 5, 0};
    short traceRow[kTraceValues] = {};
    pc.context.CopyToStaveTrace(traceRow, handle, 50);
    EXPECT_EQ(traceRow[kTracePointBegin], 18);
    EXPECT_EQ(traceRow[kTracePointEnd], 26);
    EXPECT_EQ(traceRow[18], 250);
    EXPECT_EQ(traceRow[19], 10);
    EXPECT_EQ(traceRow[24], 700);   // 100 from its core: not prolonged
    EXPECT_EQ(traceRow[3], 5);
}

TEST(LineHandles, FirstTwoSlopes)
{
    TestPage blank(3000, 1000);
    struct Case
    {
        int slopeA;
        int slopeB;
        bool apart;
        bool traced;
    } cases[] = {{10, 16, false, false}, {10, 16, true, true}, {10, 13, false, true}, {64, 64, false, false}};
    for (const Case& c : cases) {
        PageContext pc(blank, 300);
        std::vector<short> list = HandleList({100, 120, 140, 160, 180}, 100, 1124);
        const auto tilt = [&](int k, int slope, int x0, int x1) {
            short* h = HandleAt(list.data(), k);
            h[kHandleXLeft] = static_cast<short>(x0);
            h[kHandleXRight] = static_cast<short>(x1);
            h[kHandleYRight] = static_cast<short>(h[kHandleYLeft] + slope * (x1 - x0) / 1024);
        };
        tilt(1, c.slopeA, 100, 1124);
        tilt(2, c.slopeB, c.apart ? 400 : 100, c.apart ? 1424 : 1124);
        for (int k = 3; k <= 5; ++k)
            tilt(k, c.slopeA, 100, 1124);
        list[kListNearDistance] = 16;
        StaveTrace t;
        const short lines = pc.context.GetStaveTrace(1, 1, &t, list.data());
        EXPECT_EQ(lines > 0, c.traced) << c.slopeA << "/" << c.slopeB << (c.apart ? " apart" : "");
    }
}

TEST(StaveDescriptions, CutsAndAcceptance)
{
    TestPage page(2000, 600);
    page.Stave(100, 1900, 100, 20, 3);
    page.Fill(1150, 290, 1350, 400);   // a black blob
    PageContext pc(page, 300);
    struct Case
    {
        const char* name;
        int points;
        int x0;
        int x1;
        int y;
        bool accepted;
        int cuts;
    } cases[] = {
        {"two points, three cuts", 2, 100, 1900, 100, true, 3},
        {"eight points, nine cuts", 8, 100, 1900, 100, true, 9},
        {"shorter than an eighth of the page", 8, 100, 340, 100, false, 9},
        {"on solid black", 2, 900, 1600, 300, false, 3},
    };
    for (const Case& c : cases) {
        StaveTrace t;
        std::memset(t, 0, sizeof t);
        t[0][kTraceRowBegin] = 1;
        t[0][kTraceRowEnd] = 6;
        t[0][kTraceLineSpacing] = 20;
        for (int l = 0; l < 5; ++l) {
            short* row = t[1 + l];
            row[kTracePointBegin] = 4;
            row[kTracePointEnd] = static_cast<short>(4 + 2 * c.points);
            for (int p = 0; p < c.points; ++p) {
                row[4 + 2 * p] = static_cast<short>(c.x0 + (c.x1 - c.x0) * p / (c.points - 1));
                row[5 + 2 * p] = static_cast<short>(c.y + 20 * l);
            }
        }
        CRecogRoutines::StaveEndStatistics(&t, false, 4);
        CRecogRoutines::StaveEndStatistics(&t, true, 4);
        std::memset(&pc.page(), 0, sizeof(PageDescr));
        EXPECT_EQ(pc.context.FillStaveDescr(nullptr, &t) != 0, c.accepted) << c.name;
        EXPECT_EQ(pc.page().staves[0].cutCount, c.cuts) << c.name;
        EXPECT_EQ(pc.page().staveCount, c.accepted ? 1 : 0) << c.name;
    }
    // Nine cuts lie denser towards the ends.
    StaveTrace t;
    SetRows(t, 1, {{0, 1600}, {0, 1600}, {0, 1600}, {0, 1600}, {0, 1600}});
    for (int r = 1; r <= 5; ++r) {
        t[r][kTracePointEnd] = 34;
        for (int p = 0; p < 8; ++p) {
            t[r][18 + 2 * p] = static_cast<short>(p * 1600 / 7);
            t[r][19 + 2 * p] = static_cast<short>(100 + 20 * (r - 1));
        }
    }
    CRecogRoutines::StaveEndStatistics(&t, false, 4);
    CRecogRoutines::StaveEndStatistics(&t, true, 4);
    std::memset(&pc.page(), 0, sizeof(PageDescr));
    pc.context.FillStaveDescr(nullptr, &t);
    const int expected[9] = {0, 100, 200, 400, 800, 1200, 1400, 1500, 1600};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pc.page().staves[0].cuts[i].x, expected[i]) << i;
}

TEST(StaveDescriptions, CutRepair)
{
    TestPage blank(100, 100);
    PageContext pc(blank);
    PageDescr& page = pc.page();
    page.staveCount = 1;
    StaveDescr& s = page.staves[0];
    s.cutCount = 5;
    const int xs[5] = {10, 50, 40, 50, 90};
    for (int i = 0; i < 5; ++i)
        s.cuts[i].x = xs[i];
    pc.context.CorrectStaveCuts();
    EXPECT_EQ(s.cutCount, 3);
    EXPECT_EQ(s.cuts[1].x, 50);
    EXPECT_EQ(s.cuts[2].x, 90);
    EXPECT_EQ(s.cuts[3].x, 0);
    EXPECT_EQ(s.endX, 90);
    // A first cut before the stave's beginning moves to it; a stave keeps
    // two cuts.
    StaveDescr& t = page.staves[0];
    t.startX = 95;
    pc.context.CorrectStaveCuts();
    EXPECT_EQ(t.cutCount, 2);
    EXPECT_EQ(t.cuts[0].x, 95);
    EXPECT_EQ(t.cuts[1].x, 96);
    EXPECT_EQ(t.endX, 96);
}

TEST(PageSkew, DirectionsAndValue)
{
    TestPage blank(4000, 100);
    struct Case
    {
        const char* name;
        std::vector<int> drifts;
        int skew;
    } cases[] = {
        {"five descending", {20, 22, 25, 18, 30}, 90},
        {"mixed drifts", {20, 20, -20, -20}, 0},
        {"ascending", {-20, -20, -20, -20}, -100},
        {"one straight among four descending", {20, 20, 20, 20, 0}, 100},
        {"two straight among four descending", {20, 20, 20, 20, 0, 0}, 0},
        {"no stave", {}, 0},
    };
    for (const Case& c : cases) {
        PageContext pc(blank, 300);
        PageDescr& page = pc.page();
        page.staveCount = static_cast<int>(c.drifts.size());
        for (size_t k = 0; k < c.drifts.size(); ++k) {
            StaveDescr& s = page.staves[k];
            s.startX = 100;
            s.endX = 2100;
            s.cutCount = 2;
            s.cuts[0].x = 100;
            s.cuts[0].lineY[0] = 500;
            s.cuts[1].x = 2100;
            s.cuts[1].lineY[0] = 500 + c.drifts[k];
        }
        EXPECT_EQ(pc.context.CorrectImageSkew(), c.skew) << c.name;
        EXPECT_EQ(page.skew, c.skew) << c.name;
    }
}

TEST(RunQueries, ScansHistogramsFitsAndGrowing)
{
    TestPage page(200, 100);
    page.Fill(50, 20, 150, 23);
    PageContext pc(page, 300);
    CRLE& rle = pc.rle();
    QNRECT r{10, 0, 20, 10};
    short values[10] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    EXPECT_EQ(rle.GetRightMin(5, &r, values), 9);
    EXPECT_EQ(rle.GetLeftMax(6, &r, values), 20);
    EXPECT_EQ(rle.GetLeftMin(6, &r, values), 10);
    EXPECT_EQ(rle.GetRightMax(5, &r, values), 19);
    // A peak count of 0 walks down to the accepted minimum.
    short hist[64] = {};
    hist[1] = 0;
    hist[3] = 40;
    hist[6] = 8;
    hist[7] = 0;
    EXPECT_EQ(rle.GetLineThickness(hist), 8 + 8 / 4);
    // A profile whose first value is 0 gives no fit.
    short profile[20] = {};
    float a = 1, b = 1, c = 1, error = 9;
    EXPECT_EQ(rle.GetLineAppr(profile, 20, &a, &b, &error), 0);
    EXPECT_EQ(error, 0.0f);
    // The fits go through the points 1 to 19 and nothing else: an exact line
    // or parabola comes back with its own coefficients and no residual.
    for (int x = 1; x < 20; ++x)
        profile[x] = static_cast<short>(3 * x + 7);
    EXPECT_EQ(rle.GetLineAppr(profile, 20, &a, &b, &error), 19);
    EXPECT_NEAR(a, 3.0f, 1e-3f);
    EXPECT_NEAR(b, 7.0f, 1e-2f);
    EXPECT_NEAR(error, 0.0f, 1e-3f);
    for (int x = 1; x < 20; ++x)
        profile[x] = static_cast<short>(40 - x);
    profile[12] = 0;
    EXPECT_EQ(rle.GetLineAppr(profile, 20, &a, &b, &error), 11);
    EXPECT_NEAR(a, -1.0f, 1e-3f);
    EXPECT_NEAR(b, 40.0f, 1e-2f);
    for (int x = 1; x < 20; ++x)
        profile[x] = static_cast<short>(x * x + 2);
    EXPECT_EQ(rle.GetSquareAppr(profile, 20, &a, &b, &c, &error), 19);
    EXPECT_NEAR(a, 1.0f, 1e-3f);
    EXPECT_NEAR(b, 0.0f, 1e-2f);
    EXPECT_NEAR(c, 2.0f, 5e-2f);
    EXPECT_NEAR(error, 0.0f, 1e-2f);
    // A blank rectangle finds no line.
    QNRECT blank{0, 50, 200, 90};
    tagQNPOINT start{7, 7}, end{7, 7};
    rle.FindHorizontalLine(&blank, 5, &start, &end, nullptr);
    EXPECT_TRUE(start.x == 0 && start.y == 0 && end.x == 0 && end.y == 0);
    QNRECT line{60, 15, 70, 30};
    rle.FindHorizontalLine(&line, 5, &start, &end, nullptr);
    EXPECT_EQ(start.x, 50);
    EXPECT_EQ(end.x, 150);
    EXPECT_EQ(start.y, 20);
    // Growing stops as soon as one extent reaches the limit.
    QNRECT grow{60, 20, 70, 22};
    EXPECT_FALSE(rle.ImproveRectToMaxSize(&grow, 30));
    QNRECT horizontal{60, 20, 70, 22};
    rle.ImproveRectHorizontal(&horizontal);
    EXPECT_EQ(horizontal.left, 50);
    EXPECT_EQ(horizontal.right, 149);
    short x = 200, e = 0;
    EXPECT_EQ(rle.GetXSectionForPoint(&x, &e, 21), 1);
    EXPECT_EQ(x, 200);
    x = 60;
    EXPECT_EQ(rle.GetXSectionForPoint(&x, &e, 21), 0);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(e, 150);
}

TEST(PageStructure, BlankPageAndTooManyLines)
{
    qn::CRecogRoutines context(nullptr);
    IMGSTRUCT* blank = test::BlankBitonalPage(1200, 1000);
    SetXres(blank, 300);
    EXPECT_EQ(RunPageStructure(context, blank, 300), PageStructureResult::NoLines);
    EXPECT_EQ(context.lineHandles, nullptr);
    EXPECT_EQ(context.staveTraces, nullptr);
    EXPECT_EQ(context.smallProjHandle, nullptr);
    FreeImg(blank);
    // 199 lines empty the handle list.
    TestPage many(1000, 2100);
    for (int k = 0; k < 199; ++k)
        many.Fill(100, 40 + 10 * k, 800, 42 + 10 * k);
    PageContext pc(many, 300);
    std::vector<short> list(kHandleListValues, 0);
    EXPECT_EQ(pc.context.GetLineHandles(list.data(), pc.rle().rowRuns), -1);
    EXPECT_EQ(list[kListCount], 0);
    std::vector<short> fewer(kHandleListValues, 0);
    TestPage enough(1000, 2100);
    for (int k = 0; k < 198; ++k)
        enough.Fill(100, 40 + 10 * k, 800, 42 + 10 * k);
    PageContext pe(enough, 300);
    EXPECT_EQ(pe.context.GetLineHandles(fewer.data(), pe.rle().rowRuns), 199);
}

TEST(PageStructure, MissingBlocksLeaveNothingBehind)
{
    TestPage page(1200, 800);
    page.Stave(100, 1100, 200, 20, 3);
    std::vector<std::string> boxes;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request.text.toStdString());
        return QVariant(1);
    });
    struct Case
    {
        const char* name;
        size_t size;
        RecogBlockStep step;
        const char* text;
    } cases[] = {
        {"stave traces", sizeof(StaveTrace) * kTraceBlockTraces, RecogBlockStep::Alloc, "Memory"},
        {"handle list", kHandleListValues * 2, RecogBlockStep::Lock, "Can't allocate memory for longRuns"},
        {"small projections", kSmallProjBytes, RecogBlockStep::Alloc, "Memory"},
    };
    for (const Case& c : cases) {
        PageContext pc(page, 300);
        boxes.clear();
        SetRecogBlockFault([&](RecogBlockStep step, size_t size) { return !(step == c.step && size == c.size); });
        EXPECT_EQ(pc.context.GetPageStruct_Simple(), 0) << c.name;
        SetRecogBlockFault({});
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0], c.text) << c.name;
        EXPECT_EQ(pc.context.lineHandlesHandle, nullptr) << c.name;
        EXPECT_EQ(pc.context.lineHandles, nullptr) << c.name;
        EXPECT_EQ(pc.context.staveTracesHandle, nullptr) << c.name;
        EXPECT_EQ(pc.context.smallProjHandle, nullptr) << c.name;
        // The next page is recognized as usual.
        EXPECT_EQ(pc.context.GetPageStruct_Simple(), 1) << c.name;
    }
}

TEST(PageStructure, LinesFoundBesideTheHandlesDoNotLoseTheNextStave)
{
    // A stave gains a line the handle search left out (a short beam one
    // spacing below it; its own top line, too close below the stave above
    // for a stave to begin there): the search goes on from the last handle
    // the stave kept, and the stave after it is found too.  A stave two
    // spacings below the one above, with a beam between (reached from
    // above and trimmed away again), takes none of that stave's lines.
    struct Case
    {
        const char* name;
        int spacing;
        int gaps[3];    // from the bottom line of each stave to the top of the next
        int beam;       // below the second stave's bottom line, 0 for none
        int thirdLeft;  // where the third stave's lines begin
    } cases[] = {
        {"beam one spacing below", 19, {150, 150, 150}, 19, 120},
        {"top line found above", 17, {150, 37, 54}, 0, 120},
        {"two spacings below the stave above", 19, {150, 38, 150}, 19, 220},
    };
    const int W = 2480;
    for (const Case& c : cases) {
        TestPage page(W, 1600);
        std::vector<int> tops;
        int y = 200;
        for (int s = 0; s < 4; ++s) {
            tops.push_back(y);
            page.Stave(s == 2 ? c.thirdLeft : 120, 2360, y, c.spacing, 3);
            const int bottom = y + 4 * c.spacing;
            if (s == 1 && c.beam != 0)
                page.Fill(W / 2 - 100, bottom + c.beam - 2, W / 2 + 100, bottom + c.beam + 5);
            if (s < 3)
                y = bottom + c.gaps[s];
        }
        PageContext pc(page, 300);
        ASSERT_EQ(pc.context.GetPageStruct_Simple(), 1) << c.name;
        ASSERT_EQ(pc.page().staveCount, 4) << c.name;
        for (int s = 0; s < 4; ++s)
            EXPECT_NEAR(pc.page().staves[s].cuts[0].lineY[0], tops[s] + 1, 2) << c.name << " stave " << s;
    }
}

TEST(StaveRefinement, ShortWidePageStaysInsideItsBuffer)
{
    // The buffer holds max(4/6 inch, page height) values: here 200 columns,
    // less than the right-margin search's widened window.
    TestPage page(2000, 110);
    page.Stave(100, 1900, 10, 20, 3);
    PageContext pc(page, 300);
    PageDescr& d = pc.page();
    d.staveCount = 1;
    StaveDescr& s = d.staves[0];
    s.startX = 100;
    s.endX = 1900;
    s.lineSpacing = 20;
    s.cutCount = 3;
    for (int c = 0; c < 3; ++c) {
        s.cuts[c].x = 100 + 900 * c;
        s.cuts[c].lineCount = 5;
        for (int l = 0; l < 5; ++l)
            s.cuts[c].lineY[l] = 11 + 20 * l;
    }
    pc.context.ImproveStaffLocaltion(&d);
    EXPECT_EQ(s.marginStart, 0);
    EXPECT_NEAR(s.endX, 1900, 3);
    EXPECT_NEAR(s.startX, 100, 3);
    for (int l = 0; l < 5; ++l)
        EXPECT_EQ(s.cuts[1].lineY[l], 11 + 20 * l) << l;
}

TEST(StaveEnds, CleanEndsStay)
{
    TestPage page(1200, 400);
    page.Stave(100, 900, 100, 20, 3);
    PageContext pc(page, 300);
    StaveTrace t;
    SetRows(t, 1, {{100, 900}, {100, 900}, {100, 900}, {100, 900}, {100, 900}}, 101, 20);
    pc.context.ExtendStaveEnds(&t, nullptr, 1, 1);
    pc.context.ExtendStaveEnds(&t, nullptr, 1, 0);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(t[r][t[r][kTracePointEnd] - 2], 900) << r;
        EXPECT_EQ(t[r][t[r][kTracePointBegin]], 100) << r;
    }
    // Lines that go on are followed.
    SetRows(t, 1, {{300, 600}, {300, 600}, {300, 600}, {300, 600}, {300, 600}}, 101, 20);
    pc.context.ExtendStaveEnds(&t, nullptr, 1, 1);
    EXPECT_GT(t[1][t[1][kTracePointEnd] - 2], 600);
}
