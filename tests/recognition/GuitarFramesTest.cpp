// The string-line search of guitar chord frames: dark columns above a
// stave split into single thin lines, and the spacing of the lines found,
// on projections made in the test and on a drawn fret diagram.
#include "LocTestSupport.h"
#include "StaffTestSupport.h"

#include "Recognition/RecogRoutines.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using test::PageContext;
using test::TestPage;

// A trace list of kGuitarListValues values (and a guard beyond it) whose
// records are the given (x, width) pairs.
struct GuitarList
{
    static constexpr short kGuard = 0x7777;
    explicit GuitarList(const std::vector<std::pair<int, int>>& records)
        : values(CRecogRoutines::kGuitarListValues + 8, kGuard)
    {
        for (int i = 0; i < CRecogRoutines::kGuitarListValues; ++i)
            values[static_cast<size_t>(i)] = 0;
        values[0] = values[1] = 4;
        for (const auto& [x, w] : records)
            Append(x, w);
    }
    void Append(int x, int w)
    {
        const int at = values[0];
        values[static_cast<size_t>(at)] = static_cast<short>(x);
        values[static_cast<size_t>(at) + 1] = static_cast<short>(w);
        values[0] = static_cast<short>(at + 4);
    }
    std::vector<std::pair<int, int>> Records(int from = 4) const
    {
        std::vector<std::pair<int, int>> out;
        for (int i = from; i + 4 <= values[0]; i += 4)
            out.emplace_back(values[static_cast<size_t>(i)], values[static_cast<size_t>(i) + 1]);
        return out;
    }
    bool GuardKept() const
    {
        for (size_t i = CRecogRoutines::kGuitarListValues; i < values.size(); ++i)
            if (values[i] != kGuard)
                return false;
        return true;
    }
    std::vector<short> values;
};

// A 40-column projection from band column 0, zero but where given.
std::vector<short> GuitarProjection(const std::vector<std::pair<int, int>>& counts, int background = 0)
{
    std::vector<short> p(40, static_cast<short>(background));
    for (const auto& [c, v] : counts)
        p[static_cast<size_t>(c)] = static_cast<short>(v);
    return p;
}

TEST(GuitarFrames, DarkRunsSplitIntoSingleThinLines)
{
    TestPage blank(200, 100);
    PageContext ctx(blank);  // 300 dpi: u = 4
    const QNRECT band{100, 0, 140, 50};
    struct Case
    {
        const char* what;
        std::vector<short> projection;
        std::pair<int, int> record;
        std::vector<std::pair<int, int>> lines;
    };
    for (const Case& c : std::vector<Case>{
             {"three thin lines separated by steep drops",
              GuitarProjection({{5, 60}, {6, 60}, {15, 60}, {16, 60}, {25, 60}, {26, 60}}, 10),
              {103, 27},
              {{105, 3}, {115, 3}, {125, 3}}},
             {"no column rises steeply: the record goes", GuitarProjection({}, 30), {103, 27}, {}},
             {"a thick run is narrowed to its peak",
              GuitarProjection({{10, 40}, {11, 40}, {12, 40}, {13, 40}, {14, 40}, {15, 60}, {16, 40}, {17, 40},
                                {18, 40}, {19, 40}, {20, 40}, {21, 40}}),
              {110, 12},
              {{114, 3}}},
         }) {
        GuitarList list({c.record});
        EXPECT_EQ(ctx.context.GetGuitarLines(20, 4, &band, nullptr, list.values.data(), c.projection.data()), 1);
        EXPECT_EQ(list.Records(), c.lines) << c.what;
    }
}

TEST(GuitarFrames, ASplitOnAFullListIsRefused)
{
    TestPage blank(200, 100);
    PageContext ctx(blank);
    const QNRECT band{100, 0, 140, 50};
    const std::vector<short> projection =
        GuitarProjection({{5, 60}, {6, 60}, {15, 60}, {16, 60}, {25, 60}, {26, 60}}, 10);
    // 249 records: the last one, holding three lines, ends at value 1000.
    GuitarList list({});
    for (int k = 0; k < 248; ++k)
        list.Append(100, 1);
    list.Append(103, 27);
    ASSERT_EQ(list.values[0], 1000);
    EXPECT_EQ(ctx.context.GetGuitarLines(20, 996, &band, nullptr, list.values.data(), projection.data()), 1);
    // One split fits (values 1000 to 1003); the next would not: its line
    // is kept and the rest of the record given up.
    EXPECT_EQ(list.Records(996), (std::vector<std::pair<int, int>>{{105, 3}, {115, 3}}));
    EXPECT_EQ(list.values[0], CRecogRoutines::kGuitarListValues);
    EXPECT_TRUE(list.GuardKept());
}

TEST(GuitarFrames, TheLineDistanceIsTheMostFrequentOne)
{
    TestPage blank(200, 100);
    PageContext ctx(blank);
    struct Case
    {
        const char* what;
        std::vector<int> centres;
        int distance;
    };
    for (const Case& c : std::vector<Case>{
             {"four lines 30 apart", {100, 130, 160, 190}, 30},
             {"two lines: one distance is no cluster", {100, 130}, 0},
             {"a line missing in between", {100, 130, 190, 220}, 30},
             {"lines too close for a frame", {100, 104, 108}, 0},
         }) {
        GuitarList list({});
        for (const int centre : c.centres)
            list.Append(centre - 1, 2);
        EXPECT_EQ(ctx.context.GetLineDistance(list.values.data(), 30, 4), c.distance) << c.what;
    }
}

// A page with a stave (top line 300, lines 20 apart, x 100 to 700) and,
// when asked, a fret diagram above it: six strings two columns wide at x
// 200 to 250 from row 200 to 269, crossed by six fret lines.
struct FretPage
{
    explicit FretPage(bool diagram) : page(Drawn(diagram)), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 1;
        pd.currentStave = 0;
        test::MakeStaveDescr(pd.staves[0], 100, 700, 300, 20, 5, 2);
        buffers.assign(11, std::vector<short>(2000, 0));
        for (size_t i = 0; i < buffers.size(); ++i)
            pointers[i] = buffers[i].data();
        buffers[0][0] = buffers[0][1] = 4;
    }
    static TestPage Drawn(bool diagram)
    {
        TestPage p(800, 500);
        p.Stave(100, 700, 300, 20, 2);
        if (diagram) {
            for (int s = 0; s < 6; ++s)
                p.Fill(200 + 10 * s, 200, 202 + 10 * s, 270);
            for (int f = 0; f < 6; ++f)
                p.Fill(200, 200 + 14 * f, 252, 202 + 14 * f);
        }
        return p;
    }
    TestPage page;
    PageContext ctx;
    std::vector<std::vector<short>> buffers;
    short* pointers[11] = {};
};

TEST(GuitarFrames, StringLinesAreFoundAboveTheStave)
{
    for (const bool diagram : {false, true}) {
        FretPage p(diagram);
        StaveDescr* triple[3] = {nullptr, &p.ctx.page().staves[0], nullptr};
        QNRECT rects[9] = {};
        rects[1] = QNRECT{100, 250, 700, 420};
        EXPECT_EQ(p.ctx.context.GetGuitarFretsInStave(0, triple, p.pointers, rects), 1) << diagram;
        const short* list = p.pointers[0];
        if (!diagram) {
            EXPECT_EQ(list[0], 4) << "a blank band adds nothing";
            continue;
        }
        ASSERT_EQ(list[0], 4 + 6 * 4);
        for (int s = 0; s < 6; ++s) {
            const short* r = list + 4 + 4 * s;
            EXPECT_EQ(r[0], 200 + 10 * s) << s;
            EXPECT_EQ(r[1], 2) << s;
            EXPECT_NEAR(r[2], 200, 1) << s;
            EXPECT_NEAR(r[3], 70, 2) << s;
        }
    }
}

} // namespace
} // namespace qn
