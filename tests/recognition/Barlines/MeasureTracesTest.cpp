// The trace lists and measure rectangles of a stave (300 dpi: u = 4).

#include "../LocTestSupport.h"
#include "../StaffTestSupport.h"

#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

std::vector<short> EmptyList(size_t size = 1004)
{
    std::vector<short> l(size, 0);
    l[0] = l[1] = 4;
    return l;
}

// The eleven buffers of a stave's traces: lists of 1,004 values, the two
// projections of 4,000.
struct TraceBuffers
{
    TraceBuffers()
    {
        for (int k = 0; k < 11; ++k)
            lists.push_back(EmptyList(k == 4 || k == 5 ? 4000 : 1004));
        for (int k = 0; k < 11; ++k)
            buffers[k] = lists[static_cast<size_t>(k)].data();
    }
    std::vector<std::vector<short>> lists;
    short* buffers[11];
};

void Add(std::vector<short>& l, int x, int w, int h, int y)
{
    const int e = l[0];
    l[e] = static_cast<short>(x);
    l[e + 1] = static_cast<short>(w);
    l[e + 2] = static_cast<short>(h);
    l[e + 3] = static_cast<short>(y);
    l[0] = static_cast<short>(e + 4);
}

// One stave (lines 150..230 from x 100 to 900, thickness 15) alone on a
// drawn page, its one measure's rectangles set and the trace buffers ready.
struct OneMeasure
{
    explicit OneMeasure(const test::TestPage& page) : ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 1;
        test::MakeStaveDescr(pd.staves[0], 100, 900, 150, 20, 5, 15);
        pd.currentStave = 0;
        table[0][0][kRowCount] = 1;
        table[0][0][kRowStopsBelow] = 1;
        measured = ctx.context.SetMeasureRectangles(1, rects, table[0]);
    }
    int Traces() { return ctx.context.GetTracesInMeasure(tb.buffers, rects); }

    test::PageContext ctx;
    BarlineTable table = {};
    QNRECT rects[4] = {};
    int measured = 0;
    TraceBuffers tb;
};

TEST(MeasureTraces, MergeJoinsNeighboursWithinTheUnit)
{
    CRecogRoutines c(nullptr);
    c.SetResolution(300);
    struct Case
    {
        int secondX;
        int entries;
    } cases[] = {{103, 1}, {104, 2}};
    for (const Case& k : cases) {
        std::vector<short> out = EmptyList(), a = EmptyList(), b = EmptyList(), d = EmptyList();
        Add(a, 100, 3, 40, 10);
        Add(b, k.secondX, 3, 40, 50);
        EXPECT_EQ(c.MergeTraces(out.data(), a.data(), b.data(), d.data()), k.entries) << k.secondX;
        EXPECT_EQ(out[4], 98);
        if (k.entries == 1)
            EXPECT_EQ(out[5], k.secondX + 3 + 4 - 98);
        else
            EXPECT_EQ(out[5], 7);
        EXPECT_EQ(out[6], 10);   // max(2u, 40 / 4)
    }
    // Three empty batches leave the list as it was.
    std::vector<short> out = EmptyList(), a = EmptyList(), b = EmptyList(), d = EmptyList();
    Add(out, 10, 5, 8, 3);
    out[1] = out[0];
    EXPECT_EQ(c.MergeTraces(out.data(), a.data(), b.data(), d.data()), 1);
    EXPECT_EQ(out[0], 8);
}

TEST(MeasureTraces, RectangleListsKeepTheirOrder)
{
    CRecogRoutines c(nullptr);
    std::vector<short> l = EmptyList(3004);
    const QNRECT old1{50, 10, 60, 20}, old2{70, 5, 80, 9}, fresh{50, 10, 60, 20};
    ASSERT_EQ(c.InsertNewTrace(&old2, l.data(), 3004), 1);
    ASSERT_EQ(c.InsertNewTrace(&old1, l.data(), 3004), 1);
    ASSERT_EQ(c.InsertNewTrace(&fresh, l.data(), 3004), 1);
    EXPECT_EQ(l[0], 16);
    EXPECT_EQ(l[1], 4);   // the new one went first
    EXPECT_EQ(l[12], 70);
    std::vector<short> tight = EmptyList(8);
    EXPECT_EQ(c.InsertNewTrace(&old1, tight.data(), 8), 1);
    EXPECT_EQ(c.InsertNewTrace(&old2, tight.data(), 8), 0);   // no room
    const QNRECT empty{5, 5, 5, 9};
    c.InsertNewTrace(&empty, l.data(), 3004);
    c.SortTraces(l.data());
    EXPECT_EQ(l[0], 16);
}

TEST(MeasureTraces, SubtractAndVerticalTraces)
{
    CRecogRoutines c(nullptr);
    const QNRECT ra{10, 0, 20, 5}, rb{15, 0, 30, 5}, rc{40, 0, 50, 5};
    short pa[10] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    const short pb[15] = {1, 2, 3, 4, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(c.SubtractProjections(&ra, pa, &rb, pb), 1);
    EXPECT_EQ(pa[4], 5);
    EXPECT_EQ(pa[5], 4);
    EXPECT_EQ(pa[9], 0);
    EXPECT_EQ(c.SubtractProjections(&ra, pa, &rc, pb), 0);
    std::vector<short> l = EmptyList();
    const short proj[10] = {0, 6, 7, 0, 0, 9, 9, 9, 0, 8};
    EXPECT_EQ(c.GetVertTraces(6, &ra, proj, l.data()), 3);
    EXPECT_EQ(l[4], 11);
    EXPECT_EQ(l[5], 2);
    EXPECT_EQ(l[6], 7);
    EXPECT_EQ(l[8], 15);
    EXPECT_EQ(l[9], 3);
    EXPECT_EQ(l[12], 19);
}

TEST(MeasureTraces, MeasureRectanglesFollowTheBarlines)
{
    test::TestPage page(1000, 700);
    test::PageContext ctx(page);
    PageDescr& pd = ctx.page();
    pd.staveCount = 2;
    test::MakeStaveDescr(pd.staves[0], 100, 900, 100, 20);
    test::MakeStaveDescr(pd.staves[1], 100, 900, 560, 20);
    BarlineTable table = {};
    BarRow& row = table[0];
    row[0][kRowCount] = 1;
    row[0][kRowStopsBelow] = 1;
    BarRowAppend(row, 400, 0, 404, 0, 2);
    BarRowAppend(row, 896, 0, 900, 0, 2);
    pd.currentStave = 0;
    QNRECT rects[4] = {};
    rects[0].right = 700;   // ignored by the first measure
    ASSERT_EQ(ctx.context.SetMeasureRectangles(1, rects, row), 1);
    EXPECT_EQ(rects[2].left, 104);
    EXPECT_EQ(rects[2].right, 396);
    EXPECT_EQ(rects[1].top, 0);    // the top stave: clamped at row 0
    EXPECT_EQ(rects[2].top, 100 + 40 - 80);
    ASSERT_EQ(ctx.context.SetMeasureRectangles(2, rects, row), 1);
    EXPECT_EQ(rects[2].left, 704);   // after rectangle 0 of the caller
    rects[0].right = 0;
    ASSERT_EQ(ctx.context.SetMeasureRectangles(2, rects, row), 1);
    EXPECT_EQ(rects[2].left, 408);
    EXPECT_EQ(rects[2].right, 892);
    // The barline at the stave's end closes the last measure.
    EXPECT_EQ(ctx.context.SetMeasureRectangles(3, rects, row), 0);
    // The bottom stave is clamped at the page height.
    BarRow& low = table[1];
    low[0][kRowCount] = 1;
    low[0][kRowStopsBelow] = 1;
    pd.currentStave = 1;
    ASSERT_EQ(ctx.context.SetMeasureRectangles(1, rects, low), 1);
    EXPECT_EQ(rects[2].right, 900 - 4);
    EXPECT_EQ(rects[3].bottom, 700);
    EXPECT_LE(rects[2].bottom, 700);
}

TEST(MeasureTraces, StaveRectanglesAreLimitedByTheNeighbours)
{
    test::TestPage page(1000, 700);
    test::PageContext ctx(page);
    PageDescr& pd = ctx.page();
    StaveDescr a{}, b{}, c{}, close{};
    test::MakeStaveDescr(a, 100, 900, 100, 20);
    test::MakeStaveDescr(b, 100, 900, 300, 20);
    test::MakeStaveDescr(c, 100, 900, 560, 20);
    test::MakeStaveDescr(close, 100, 900, 170, 20);   // last line at 250
    pd.staveCount = 3;
    struct Case
    {
        const char* name;
        StaveDescr* triple[3];
        QNRECT above, band, below;
    };
    const Case cases[] = {
        {"first stave: clamped at row 0", {nullptr, &a, &b}, {100, 0, 900, 100}, {100, 60, 900, 220},
         {100, 180, 900, 280}},
        {"between two far neighbours", {&a, &b, &c}, {100, 200, 900, 300}, {100, 260, 900, 420},
         {100, 380, 900, 540}},
        {"last stave: clamped at the page's height", {&b, &c, nullptr}, {100, 400, 900, 560}, {100, 520, 900, 680},
         {100, 640, 900, 700}},
        {"a close stave above", {&close, &b, &c}, {100, 270, 900, 300}, {100, 262, 900, 420},
         {100, 380, 900, 540}},
    };
    for (const Case& k : cases) {
        StaveDescr* triple[3] = {k.triple[0], k.triple[1], k.triple[2]};
        StaveVCut first{}, middle{}, last{};
        StaveVCut* cuts[3] = {&first, &middle, &last};
        QNRECT rects[4] = {};
        ASSERT_EQ(ctx.context.SetStaveRectangles(triple, cuts, rects), 1) << k.name;
        const auto same = [](const QNRECT& x, const QNRECT& y) {
            return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
        };
        EXPECT_TRUE(same(rects[1], k.above)) << k.name << ": " << rects[1].top << ".." << rects[1].bottom;
        EXPECT_TRUE(same(rects[2], k.band)) << k.name << ": " << rects[2].top << ".." << rects[2].bottom;
        EXPECT_TRUE(same(rects[3], k.below)) << k.name << ": " << rects[3].top << ".." << rects[3].bottom;
        EXPECT_EQ(first.x, 100) << k.name;
        EXPECT_EQ(last.x, 900) << k.name;
        EXPECT_EQ(first.lineY[0], k.triple[1]->cuts[0].lineY[0]) << k.name;
    }
}

TEST(MeasureTraces, GuitarTracesMoveIntoTheUpperListStretched)
{
    CRecogRoutines c(nullptr);
    c.SetResolution(300);
    std::vector<short> l6 = EmptyList(), l7 = EmptyList();
    const auto put = [](std::vector<short>& l, int left, int top, int right, int bottom) {
        const QNRECT r{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                       static_cast<int16_t>(bottom)};
        const int e = l[0];
        l[e] = r.left;
        l[e + 1] = r.top;
        l[e + 2] = r.right;
        l[e + 3] = r.bottom;
        l[0] = static_cast<short>(e + 4);
    };
    put(l6, 100, 300, 120, 340);
    put(l6, 400, 310, 420, 330);
    put(l7, 250, 500, 270, 520);
    put(l7, 300, 500, 300, 520);   // empty: skipped
    short* buffers[11] = {};
    buffers[6] = l6.data();
    buffers[7] = l7.data();
    QNRECT rects[4] = {};
    rects[1].top = 50;
    rects[3].bottom = 600;
    EXPECT_EQ(c.CompactGuitarTraces(buffers, rects), 1);
    ASSERT_EQ(l6[0], 16);
    const std::vector<short> want{100, 50, 120, 340, 250, 500, 270, 600, 400, 50, 420, 330};
    EXPECT_EQ(std::vector<short>(l6.begin() + 4, l6.begin() + 16), want);
    // A full upper list takes nothing more.
    std::vector<short> full = EmptyList(8);
    put(full, 10, 10, 20, 20);
    buffers[6] = full.data();
    EXPECT_EQ(c.CompactGuitarTraces(buffers, rects, 8), 1);
    EXPECT_EQ(full[0], 8);
}

TEST(MeasureTraces, AStemAboveTheStaveIsATrace)
{
    test::TestPage page(1000, 400);
    page.Stave(100, 900, 150, 20, 3);
    page.Fill(500, 60, 503, 230);   // a stem reaching above the stave
    OneMeasure m(page);
    ASSERT_EQ(m.measured, 1);
    std::vector<std::vector<short>>& lists = m.tb.lists;
    ASSERT_EQ(m.Traces(), 1);
    ASSERT_GE(lists[1][0], 8) << "no trace above the stave";
    EXPECT_EQ(lists[1][4], 500);
    EXPECT_EQ(lists[1][5], 3);
    ASSERT_GE(lists[0][0], 8);
    EXPECT_EQ(lists[0][4], 498);
}

TEST(MeasureTraces, AMergedTraceSplitsIntoItsRunsOfInk)
{
    // One stroke above the stave and one below at the same x: merged into
    // one trace, then one entry for each stroke (the staff lines' rows are
    // too short to count).
    test::TestPage page(1000, 700);
    page.Stave(100, 900, 150, 20, 3);
    page.Fill(600, 60, 604, 101);
    page.Fill(600, 260, 604, 301);
    OneMeasure m(page);
    ASSERT_EQ(m.measured, 1);
    std::vector<std::vector<short>>& lists = m.tb.lists;
    ASSERT_EQ(m.Traces(), 1);
    const std::vector<short>& traces = lists[0];
    ASSERT_EQ(traces[0], 12) << "two entries";
    EXPECT_EQ(std::vector<short>(traces.begin() + 4, traces.begin() + 12),
              (std::vector<short>{598, 10, 41, 80, 598, 10, 41, 280}));
    // Again over the same batch: the second entry lies inside the first and
    // joins it, and the joined trace splits into the same two.
    lists[0][1] = 4;
    ASSERT_EQ(m.ctx.context.GetGlobalTraces(m.tb.buffers, m.rects), 1);
    EXPECT_EQ(std::vector<short>(lists[0].begin(), lists[0].begin() + 12),
              (std::vector<short>{12, 4, 0, 0, 598, 10, 41, 80, 598, 10, 41, 280}));
}

} // namespace
} // namespace qn
