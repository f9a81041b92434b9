// Stave cuts with their pitch levels, stave cuts at any x and the 16-bit
// rectangle operations of the recognition context.
#include "../StaffTestSupport.h"

#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

using namespace qn;

namespace {

StaveVCut Cut(std::initializer_list<int> lines, int x = 0)
{
    StaveVCut cut{};
    cut.x = x;
    cut.lineCount = static_cast<int>(lines.size());
    int i = 0;
    for (int y : lines)
        cut.lineY[i++] = y;
    return cut;
}

} // namespace

TEST(StaveCut, LinesAndLevels)
{
    const StaveVCut cut = Cut({100, 110, 120, 130, 140});
    struct Case
    {
        const char* what;
        int value;
        int expected;
    } cases[] = {
        {"GetLine(5)", cut.GetLine(5), 150},       {"GetLine(-1)", cut.GetLine(-1), 90},
        {"GetLine(-4)", cut.GetLine(-4), 60},      {"GetLine(9)", cut.GetLine(9), 190},
        {"GetLevel(1)", cut.GetLevel(1), 105},     {"GetLevel(-3)", cut.GetLevel(-3), 85},
        {"GetLevel(-1)", cut.GetLevel(-1), 95},    {"GetNearestLevel(107)", cut.GetNearestLevel(107), 1},
        {"GetNearestLevel(103)", cut.GetNearestLevel(103), 1}, {"GetNearestLevel(86)", cut.GetNearestLevel(86), -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.what;
    // Halfway between two levels the smaller wins.
    EXPECT_EQ(Cut({100, 108}).GetNearestLevel(102), 0);
    // One line: every level is that line.
    const StaveVCut one = Cut({77});
    EXPECT_EQ(one.GetLevel(-5), 77);
    EXPECT_EQ(one.GetLevel(6), 77);
    EXPECT_EQ(one.GetNearestLevel(300), 0);
    // Lines between two rows, extrapolated beyond the stave.
    const int64_t bounds = cut.GetLinesBoundaries(95, 155);
    EXPECT_EQ(static_cast<int32_t>(bounds & 0xFFFFFFFF), 0);
    EXPECT_EQ(static_cast<int32_t>(bounds >> 32), 5);
    const int64_t inner = cut.GetLinesBoundaries(111, 129);
    EXPECT_EQ(static_cast<int32_t>(inner & 0xFFFFFFFF), 2);
    EXPECT_EQ(static_cast<int32_t>(inner >> 32), 2);
    const int64_t above = cut.GetLinesBoundaries(70, 100);
    EXPECT_EQ(static_cast<int32_t>(above & 0xFFFFFFFF), -3);
    EXPECT_EQ(static_cast<int32_t>(above >> 32), 0);
}

TEST(StaveCut, CutAtAnyX)
{
    StaveDescr stave{};
    stave.startX = 100;
    stave.endX = 900;
    stave.cutCount = 3;
    stave.cuts[0] = Cut({200, 210, 220, 230, 240}, 100);
    stave.cuts[1] = Cut({300, 310, 320, 330, 340}, 500);
    stave.cuts[2] = Cut({100, 110, 120, 130, 140}, 900);
    stave.cuts[0].extra = 7;
    struct Case
    {
        int x;
        int result;
        int cutX;
        int top;
    } cases[] = {
        {100, 0, 100, 200},   // at startX: cut 0 whole, its x included
        {50, 0, 100, 200},
        {101, 1, 101, 200},   // interpolated: 200 + 1 * 100 / 400 truncates
        {300, 1, 300, 250},
        {700, 1, 700, 200},
        {900, 0, 900, 100},
        {950, 0, 900, 100},
    };
    for (const Case& c : cases) {
        StaveVCut cut{};
        cut.x = c.x;
        EXPECT_EQ(CStaffCuts::GetStaveCutForDescr(&cut, &stave), c.result) << c.x;
        EXPECT_EQ(cut.x, c.cutX) << c.x;
        EXPECT_EQ(cut.lineY[0], c.top) << c.x;
        EXPECT_EQ(cut.lineCount, 5);
    }
    // Large coordinates interpolate in 64 bits.
    stave.cuts[1] = Cut({30000, 0, 0, 0, 0}, 30000);
    stave.endX = 32000;
    stave.cuts[2] = Cut({0, 0, 0, 0, 0}, 32000);
    StaveVCut far{};
    far.x = 29999;
    CStaffCuts::GetStaveCutForDescr(&far, &stave);
    EXPECT_EQ(far.lineY[0], 200 + static_cast<int>((29999LL - 100) * (30000 - 200) / (30000 - 100)));
    // The page's current stave.
    PageDescr* page = new PageDescr{};
    page->staveCount = 1;
    page->staves[0] = stave;
    PageDescr* pointer = page;
    CStaffCuts cuts(pointer);
    StaveVCut at{};
    at.x = 100;
    EXPECT_EQ(cuts.GetStaveCut(&at), 0);
    EXPECT_EQ(at.extra, 7);
    delete page;
}

TEST(SmallRects, Operations)
{
    test::TestPage blank(100, 50);
    test::PageContext pc(blank);
    CRecogRoutines& r = pc.context;
    QNRECT a{0, 0, 10, 10};
    QNRECT b{10, 0, 20, 10};
    EXPECT_TRUE(r.IntersectQNRectX(&a, &b));    // touching counts
    EXPECT_TRUE(r.IntersectQNRectY(&a, &b));
    QNRECT out{1, 2, 3, 4};
    EXPECT_FALSE(r.IntersectQNRect(&out, &a, &b));   // overlap empty
    QNRECT empty{5, 5, 5, 9};
    EXPECT_FALSE(r.UnionQNRect(&out, &a, &empty));
    EXPECT_TRUE(r.UnionQNRect(&out, &a, &b));
    EXPECT_TRUE(out.left == 0 && out.right == 20);
    QNRECT inflated{0, 0, 10, 10};
    EXPECT_FALSE(r.InflateQNRect(&inflated, 1, 1));
    EXPECT_TRUE(inflated.left == 0 && inflated.top == 0 && inflated.right == 11 && inflated.bottom == 11);
    QNRECT inner{10, 10, 20, 20};
    EXPECT_TRUE(r.InflateQNRect(&inner, 2, 2));
    QNRECT collapsed{10, 10, 12, 12};
    EXPECT_TRUE(r.InflateQNRect(&collapsed, -3, -3));   // empty: left as it is
    QNRECT clipped{};
    QNRECT wide{-5, -5, 200, 60};
    EXPECT_TRUE(r.IntersectImageQNRect(&clipped, &wide));
    EXPECT_TRUE(clipped.left == 0 && clipped.top == 0 && clipped.right == 100 && clipped.bottom == 50);
    EXPECT_FALSE(r.InsideImageQNRect(&wide));
    EXPECT_TRUE(r.InsideImageQNRect(&clipped));
    tagQNPOINT p{9, 9};
    tagQNPOINT q{10, 9};
    EXPECT_TRUE(r.PtInQNRect(&a, &p));
    EXPECT_FALSE(r.PtInQNRect(&a, &q));
    r.SetSmallRect(&out, 70000, 1, 2, 3);
    EXPECT_EQ(out.left, static_cast<int16_t>(70000));
}
