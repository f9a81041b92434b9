// The split of a system whose staff lines are interrupted by a wide white
// gap into its left and right parts.
#include "../StaffTestSupport.h"

#include <gtest/gtest.h>

using namespace qn;
using qn::test::PageContext;
using qn::test::TestPage;

namespace {

constexpr int kGapStart = 1400;
constexpr int kGapEnd = 1600;

// Staves of a system at the given rows, drawn with a gap, and their
// descriptions with five cuts each (the ends given per stave).
struct BrokenPage
{
    BrokenPage(const std::vector<int>& tops, const std::vector<std::pair<int, int>>& ends, int gapStart = kGapStart,
               int gapEnd = kGapEnd)
        : page(3000, 1200)
    {
        for (size_t k = 0; k < tops.size(); ++k) {
            page.Stave(ends[k].first, std::min(gapStart, ends[k].second), tops[k], 20, 3);
            if (ends[k].second > gapEnd)
                page.Stave(gapEnd, ends[k].second, tops[k], 20, 3);
        }
        context = std::make_unique<PageContext>(page, 300);
        PageDescr& d = context->page();
        d.staveCount = static_cast<int>(tops.size());
        for (size_t k = 0; k < tops.size(); ++k) {
            StaveDescr& s = d.staves[k];
            s.startX = ends[k].first;
            s.endX = ends[k].second;
            s.lineSpacing = 20;
            s.cutCount = 5;
            for (int c = 0; c < 5; ++c) {
                s.cuts[c].x = s.startX + (s.endX - s.startX) * c / 4;
                s.cuts[c].lineCount = 5;
                for (int l = 0; l < 5; ++l)
                    s.cuts[c].lineY[l] = tops[k] + 20 * l + 1;
            }
            if (k + 1 < tops.size())
                s.beginFlags |= kBeginJoinNext;
            if (k > 0)
                s.beginFlags |= kBeginJoinPrev;
        }
    }

    TestPage page;
    std::unique_ptr<PageContext> context;
};

void ExpectValidCuts(const StaveDescr& s)
{
    ASSERT_GE(s.cutCount, 2);
    ASSERT_LE(s.cutCount, kMaxCuts);
    for (int c = 1; c < s.cutCount; ++c)
        EXPECT_GT(s.cuts[c].x, s.cuts[c - 1].x) << c;
    EXPECT_LE(s.startX, s.cuts[0].x);
    EXPECT_LE(s.cuts[s.cutCount - 1].x, s.endX);
}

} // namespace

TEST(BrokenSystems, SplitIntoTwoParts)
{
    BrokenPage b({200, 400}, {{100, 2900}, {100, 2900}});
    PageDescr& d = b.context->page();
    EXPECT_EQ(b.context->context.FindBrokenSystems(), 1);
    ASSERT_EQ(d.staveCount, 4);
    const int flags[4] = {0x03, 0x05, 0x30, 0x50};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d.staves[k].brokenFlags, flags[k]) << k;
        ExpectValidCuts(d.staves[k]);
    }
    EXPECT_EQ(d.staves[0].endX, kGapStart);
    EXPECT_EQ(d.staves[0].cuts[d.staves[0].cutCount - 1].x, kGapStart);
    EXPECT_EQ(d.staves[2].startX, kGapEnd);
    EXPECT_EQ(d.staves[2].cuts[0].x, kGapEnd);
    EXPECT_EQ(d.staves[2].endX, 2900);
    EXPECT_EQ(d.staves[3].cuts[0].lineY[0], 401);
}

TEST(BrokenSystems, GapsThatSplitNothing)
{
    struct Case
    {
        const char* name;
        int gapStart;
        int gapEnd;
    } cases[] = {
        {"narrower than two sixths of an inch", 1400, 1480},
        {"closer than four sixths to the start", 200, 400},
        {"closer than four sixths to the end", 2620, 2820},
    };
    for (const Case& c : cases) {
        BrokenPage b({200, 400}, {{100, 2900}, {100, 2900}}, c.gapStart, c.gapEnd);
        EXPECT_EQ(b.context->context.FindBrokenSystems(), 1) << c.name;
        EXPECT_EQ(b.context->page().staveCount, 2) << c.name;
        EXPECT_EQ(b.context->page().staves[0].brokenFlags, 0) << c.name;
    }
}

TEST(BrokenSystems, OneSplitPerPageAndShortMiddleStaves)
{
    // Two broken systems: only the first is split.
    BrokenPage two({200, 400, 700, 900}, {{100, 2900}, {100, 2900}, {100, 2900}, {100, 2900}});
    PageDescr& d = two.context->page();
    d.staves[1].beginFlags &= ~kBeginJoinNext;
    d.staves[2].beginFlags &= ~kBeginJoinPrev;
    two.context->context.FindBrokenSystems();
    ASSERT_EQ(d.staveCount, 6);
    EXPECT_EQ(d.staves[4].brokenFlags, 0);
    EXPECT_EQ(d.staves[5].brokenFlags, 0);
    // A middle stave none of whose cuts reaches the gap still gets valid cuts.
    BrokenPage shortMiddle({200, 400, 600}, {{100, 2900}, {100, 1300}, {100, 2900}});
    PageDescr& m = shortMiddle.context->page();
    shortMiddle.context->context.FindBrokenSystems();
    ASSERT_EQ(m.staveCount, 6);
    for (int k = 0; k < 6; ++k)
        ExpectValidCuts(m.staves[k]);
    EXPECT_EQ(m.staves[1].cuts[m.staves[1].cutCount - 1].x, kGapStart);
    EXPECT_EQ(m.staves[4].startX, kGapEnd);
}

TEST(BrokenSystems, NoSplitBeyondThirtySixStaves)
{
    BrokenPage b({200, 400}, {{100, 2900}, {100, 2900}});
    PageDescr& d = b.context->page();
    d.staveCount = 35;   // the other staves lie beyond the page
    for (int k = 2; k < 35; ++k) {
        d.staves[k] = d.staves[0];
        d.staves[k].beginFlags = 0;
        for (int c = 0; c < 5; ++c)
            for (int l = 0; l < 5; ++l)
                d.staves[k].cuts[c].lineY[l] = 2000 + k;
    }
    d.staves[1].beginFlags = kBeginJoinPrev;
    EXPECT_EQ(b.context->context.FindBrokenSystems(), 1);
    EXPECT_EQ(d.staveCount, 35);
    EXPECT_EQ(d.staves[0].brokenFlags, 0);
}

TEST(BrokenSystems, ScratchBufferMissing)
{
    BrokenPage b({200, 400}, {{100, 2900}, {100, 2900}});
    for (const RecogBlockStep failing : {RecogBlockStep::Alloc, RecogBlockStep::Lock}) {
        SetRecogBlockFault([&](RecogBlockStep step, size_t size) { return !(step == failing && size == 20000); });
        EXPECT_EQ(b.context->context.FindBrokenSystems(), 0);
        SetRecogBlockFault({});
        EXPECT_EQ(b.context->page().staveCount, 2);
    }
}
