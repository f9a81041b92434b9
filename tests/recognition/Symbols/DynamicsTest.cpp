// The dynamics managers and classifier on pages drawn at exact pixels:
// the kinds written, marks kept once, candidates examined once per stave
// and the letter tests' refusals.
#include "Recognition/Page/LocPage.h"
#include "Recognition/Symbols/DynamicSymbol.h"
#include "Recognition/Symbols/LocDynamic.h"

#include "../LocTestSupport.h"
#include "../StaffTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

TEST(Dynamics, MarksWriteTheirScoreKinds)
{
    struct Case
    {
        int id, kind;
    };
    const Case cases[] = {{16508, 3}, {16509, 4}, {16510, 5}, {16511, 6},  {16512, 7},  {16513, 8}, {16514, 9},
                          {16515, 10}, {16516, 11}, {16517, 12}, {16554, 13}, {16555, 14}, {16558, 15}, {0, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(CDynamicSymbol::DynaTypeOf(c.id), c.kind) << c.id;
    CLocPage page(nullptr, nullptr, nullptr);
    EXPECT_EQ(CDynamicSymbol::DynaTypeOf(page.m_dynSF.GetId()), 11);
    EXPECT_EQ(CDynamicSymbol::DynaTypeOf(page.m_dynSFZ.GetId()), 12);
    EXPECT_EQ(page.m_dynPPPP.GetId(), 0);
}

TEST(Dynamics, AMarkIsKeptOnceAndMetEvenAtATouchingEdge)
{
    CLocPage page(nullptr, nullptr, nullptr);
    CDynamicSymbol& p = page.m_dynP;
    p.Add(0, CRect(100, 100, 140, 140));
    p.Add(1, CRect(102, 102, 140, 140));   // covered by the first
    p.Add(0, CRect(200, 100, 240, 140));
    EXPECT_EQ(p.GetSymbolCount(), 2);
    CRect touching(140, 120, 160, 130);
    EXPECT_TRUE(p.IsDynamicSymbol(touching)) << "on any stave, edges touching";
    EXPECT_EQ(touching.left, 100) << "the mark's rectangle is handed back";
    CRect apart(141, 120, 160, 130);
    EXPECT_EQ(p.FindDynamicSymbol(apart), -1);
}

// Two staves (lines 20 apart from y 300 and 600) and ink drawn by the test.
using DynamicsPage = test::TwoStavePage;

TEST(Dynamics, ACandidateInsideOneExaminedOnItsStaveIsRefusedAtOnce)
{
    DynamicsPage p([](test::TestPage& page) { page.Fill(300, 420, 330, 460); });
    CLocDynamic dyn(p.ctx.rle(), &p.ctx.context.staffCuts, &p.ctx.page(), &p.ctx.context.locPage);
    CRect block(300, 420, 330, 460);
    EXPECT_FALSE(dyn.Recognize(block, 0)) << "a solid block is no mark";
    CRect inside(305, 425, 325, 455);
    EXPECT_FALSE(dyn.Recognize(inside, 0));
    EXPECT_EQ(dyn.InsideSeen(), 1);
    EXPECT_FALSE(dyn.Recognize(inside, 1));
    EXPECT_EQ(dyn.InsideSeen(), 1) << "another stave's candidate is examined";
    EXPECT_EQ(dyn.Calls(), 3);
}

TEST(Dynamics, TheRectangleGrowsToTheInkAndStopsAtFourLineDistances)
{
    DynamicsPage p([](test::TestPage& page) {
        page.Fill(300, 420, 330, 460);    // 30 x 40
        page.Fill(500, 420, 590, 440);    // 90 wide: more than 4 line distances
    });
    CLocDynamic dyn(p.ctx.rle(), &p.ctx.context.staffCuts, &p.ctx.page(), &p.ctx.context.locPage);
    CRect r(310, 430, 320, 440);
    ASSERT_TRUE(dyn.ImproveRect(r, 0));
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 420);
    EXPECT_EQ(r.right, 330);
    EXPECT_EQ(r.bottom, 460);
    CRect wide(520, 425, 530, 435);
    EXPECT_FALSE(dyn.ImproveRect(wide, 0));
}

TEST(Dynamics, APNarrowerThanFivePixelsIsNoP)
{
    DynamicsPage p([](test::TestPage& page) { page.Fill(300, 420, 304, 460); });
    p.ctx.context.locPage.m_dynP.Init(&p.ctx.page());
    CRect r(300, 420, 304, 460);
    EXPECT_FALSE(p.ctx.context.locPage.m_dynP.P(r, 0));
}

TEST(Dynamics, AnMWithTwoLegsIsRefused)
{
    // Two legs under one arch in the left half, then a gap.
    DynamicsPage p([](test::TestPage& page) {
        page.Fill(300, 420, 340, 425);
        page.Fill(300, 420, 305, 460);
        page.Fill(335, 420, 340, 460);
    });
    CDynamicSymbol& mp = p.ctx.context.locPage.m_dynMP;
    mp.Init(&p.ctx.page());
    EXPECT_FALSE(mp.FirstM(CRect(298, 420, 400, 460), 0));
}

TEST(Dynamics, AnMWithThreeLegsUnderOneArchPasses)
{
    DynamicsPage p([](test::TestPage& page) {
        page.Fill(300, 420, 335, 425);
        for (int x : {300, 315, 330})
            page.Fill(x, 420, x + 5, 460);
    });
    CDynamicSymbol& mp = p.ctx.context.locPage.m_dynMP;
    mp.Init(&p.ctx.page());
    EXPECT_TRUE(mp.FirstM(CRect(298, 420, 380, 460), 0));
}

// LilyPond's mp at 300 dpi (the dynamics page's first): two blobs, the m
// and the p, whose foot runs under the m's last leg.
const std::vector<std::string>& EngravedMp()
{
    static const std::vector<std::string> rows = {
        "..........###.......####.......###........................................",
        "........######....#######...#######.............######.......########.....",
        "......#########..########..#########..........#########....###########....",
        ".....################################........###########..#############...",
        "....#################################.......############.###############..",
        "...##################################.......####..###########....########.",
        "...###...#######...########...#######......###....##########.....########.",
        "..###....#######...#######....#######.....####....#########......########.",
        ".###.....######....#######....#######.....###.....########.......#########",
        ".###....#######....######.....#######....###.....#########.......#########",
        "###.....######.....######....#######.....###.....########........#########",
        "###.....######....#######....#######....###......########........#########",
        "##.....#######....######.....#######....###.....########.........#########",
        "##.....######.....######.....#######....##......########........#########.",
        ".......######....#######....#######.............########........#########.",
        "......#######....#######....#######............########.........#########.",
        "......######.....######.....#######............########........#########..",
        "......######.....######.....#######............########........#########..",
        ".....#######....#######....#######....###.....#########.......#########...",
        ".....######.....######.....#######...###......#########.......#########...",
        ".....######.....######.....############.......#########......#########....",
        "....#######.....######.....###########.......###########....#########.....",
        "....######.....#######.....##########........#######################......",
        "....######.....######......########.........######################........",
        "....#####......######......######...........########...##########.........",
        "............................##..............########......####............",
        "...........................................#########......................",
        "...........................................########.......................",
        "...........................................########.......................",
        "..........................................#########.......................",
        "..........................................########........................",
        "..........................................########........................",
        ".........................................#########........................",
        ".........................................#########........................",
        "....................................################......................",
        ".................................#####################....................",
        ".................................#####################....................",
    };
    return rows;
}

// The second pass hands the m and the p over as candidates of their own, in
// either order: the page holds one mp, and no p.
TEST(Dynamics, APAfterAnMIsStoredOnceAsMp)
{
    constexpr int kX = 300, kY = 420;
    const std::vector<std::string>& rows = EngravedMp();
    const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
    const auto draw = [&](test::TestPage& page) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (rows[y][x] == '#')
                    page.Fill(kX + x, kY + y, kX + x + 1, kY + y + 1);
    };
    const CRect m(kX, kY, kX + 41, kY + 26);
    const CRect letterP(kX + 33, kY, kX + width, kY + height);
    for (bool pFirst : {true, false}) {
        DynamicsPage p(draw);
        CLocPage& page = p.ctx.context.locPage;
        CLocDynamic dyn(p.ctx.rle(), &p.ctx.context.staffCuts, &p.ctx.page(), &page);
        for (CRect candidate : pFirst ? std::vector<CRect>{letterP, m} : std::vector<CRect>{m, letterP})
            dyn.Recognize(candidate, 0);
        const char* order = pFirst ? "p first" : "m first";
        EXPECT_EQ(page.m_dynMP.GetSymbolCount(), 1) << order;
        EXPECT_EQ(page.m_dynP.GetSymbolCount(), 0) << order;
        EXPECT_EQ(page.m_dynPP.GetSymbolCount() + page.m_dynFP.GetSymbolCount() + page.m_dynMF.GetSymbolCount(), 0)
            << order;
    }
}

} // namespace
} // namespace qn
