// Octave lines on pages drawn at exact pixels, the text engine scripted:
// dotted lines of like pieces, the 8 (or a g) before them, the hook's side,
// lines on the wrong side of their stave and lines claimed by two staves.
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Symbols/LocOttava.h"

#include "../LocTestSupport.h"
#include "../StaffTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

// Ten dashes 8 x 4 from (x, y), 16 apart; a hook 2 right of the last one,
// 20 rows down (hook 1), up (-1) or none (0).
void DrawDots(test::TestPage& p, int x, int y, int hook, int dashes = 10, int step = 16, int dashHeight = 4,
              int dashWidth = 8)
{
    for (int k = 0; k < dashes; ++k)
        p.Fill(x + step * k, y, x + step * k + dashWidth, y + dashHeight);
    const int end = x + step * (dashes - 1) + dashWidth;
    if (hook == 1)
        p.Fill(end + 2, y + dashHeight + 2, end + 4, y + dashHeight + 22);
    if (hook == -1)
        p.Fill(end + 2, y - 22, end + 4, y - 2);
}

// The two-stave page with its octave-line finder and a scripted text engine
// that reads `answer` over the left of each area it is asked about (taking
// `readTime` for it).
struct OttavaPage : test::TwoStavePage
{
    explicit OttavaPage(const std::function<void(test::TestPage&)>& draw, const std::string& answer = "8",
                        std::chrono::milliseconds readTime = std::chrono::milliseconds(0))
        : TwoStavePage(draw), ottava(&ctx.rle(), &ctx.context.locPage)
    {
        ottava.SetTextReader([this, answer, readTime](const CRect& area) {
            ++reads;
            std::this_thread::sleep_for(readTime);
            return std::vector<std::pair<CRect, std::string>>{
                {CRect(area.left + 2, area.top + 2, area.left + 20, area.bottom - 2), answer}};
        });
    }
    const std::vector<CLocOttava::All8>& Run()
    {
        ottava.Localize(&ctx.page(), nullptr);
        return ottava.Lines();
    }
    CLocOttava ottava;
    std::atomic<int> reads{0};
};

TEST(Ottava, DottedLinesWithAnEightBeforeThem)
{
    struct Case
    {
        const char* what;
        std::function<void(test::TestPage&)> draw;
        std::string answer;
        int lines, stave, direction;
    };
    const Case cases[] = {
        {"above the first stave, hook down", [](test::TestPage& p) { DrawDots(p, 400, 200, 1); }, "8", 1, 0, 1},
        {"an 8 read as g", [](test::TestPage& p) { DrawDots(p, 400, 200, 1); }, "g", 1, 0, 1},
        {"no 8 before it", [](test::TestPage& p) { DrawDots(p, 400, 200, 1); }, "x", 0, 0, 0},
        {"below the last stave, hook up", [](test::TestPage& p) { DrawDots(p, 400, 740, -1); }, "8", 1, 1, -1},
        {"no hook", [](test::TestPage& p) { DrawDots(p, 400, 200, 0); }, "8", 1, 0, 0},
        {"pieces taller than half a line distance",
         [](test::TestPage& p) { DrawDots(p, 400, 200, 0, 10, 16, 11); }, "8", 0, 0, 0},
        {"a single dot", [](test::TestPage& p) { DrawDots(p, 400, 200, 0, 1); }, "8", 0, 0, 0},
        {"gaps of two line distances", [](test::TestPage& p) { DrawDots(p, 400, 200, 0, 10, 48); }, "8", 0, 0, 0},
        // The ledger lines above a run of heads, two line distances wide and
        // 4 apart, with a head and its stem before them that reads as a g.
        {"ledger lines of a run of heads", [](test::TestPage& p) { DrawDots(p, 400, 260, 0, 4, 44, 4, 40); }, "g", 0,
         0, 0},
        // Found below the first stave and above the second: with its hook
        // down it lies over the first stave's top line and is dropped there.
        {"hook down between the staves", [](test::TestPage& p) { DrawDots(p, 400, 420, 1); }, "8", 1, 1, 1},
        {"below the first stave, hook up", [](test::TestPage& p) { DrawDots(p, 400, 420, -1); }, "8", 1, 0, -1},
    };
    for (const Case& c : cases) {
        OttavaPage p(c.draw, c.answer);
        const auto& lines = p.Run();
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << c.what;
        if (c.lines == 1) {
            EXPECT_EQ(lines[0].stave, c.stave) << c.what;
            EXPECT_EQ(lines[0].direction, c.direction) << c.what;
            EXPECT_EQ(lines[0].rect.right, 400 + 16 * 9 + 8 - 20) << c.what << ": the last dash's right less D";
            EXPECT_EQ(lines[0].elements.size(), 10u) << c.what;
            EXPECT_TRUE(p.ottava.IsAll8(CRect(450, lines[0].rect.top, 460, lines[0].rect.top + 1)));
        }
    }
}

TEST(Ottava, ALineClaimedByTwoStavesStaysWithTheNearerMiddleLine)
{
    for (int y : {460, 520}) {
        OttavaPage p([y](test::TestPage& page) { DrawDots(page, 400, y, 0); });
        const auto& lines = p.Run();
        ASSERT_EQ(lines.size(), 1u) << y;
        EXPECT_EQ(lines[0].stave, y < 490 ? 0 : 1) << y;
    }
}

TEST(Ottava, TheFillIsIterativeAndClearsThePiece)
{
    CLocImgCopy copy;
    copy.width = 3000;
    copy.height = 300;
    copy.stride = 3000;
    copy.bits.assign(3000 * 300 / 8, 0);
    // A snake of single-pixel rows joined at alternate ends: 300 000 pixels
    // in one piece.
    for (int y = 0; y < 300; y += 2) {
        for (int x = 0; x < 3000; ++x)
            copy.Set(x, y, true);
        if (y + 1 < 300)
            copy.Set(y % 4 == 0 ? 2999 : 0, y + 1, true);
    }
    const CRect box = CLocOttava::FloodFillRect(copy, 0, 0);
    EXPECT_EQ(box, CRect(0, 0, 3000, 300));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 3000; x += 97)
            ASSERT_FALSE(copy.At(x, y));
}

TEST(Ottava, ClearEmptiesTheLinesAndNothingIsWrittenThen)
{
    OttavaPage p([](test::TestPage& page) { DrawDots(page, 400, 200, 1); });
    ASSERT_EQ(p.Run().size(), 1u);
    p.ottava.Clear();
    EXPECT_TRUE(p.ottava.Lines().empty());
    EXPECT_FALSE(p.ottava.IsAll8(CRect(0, 0, 1200, 900)));
}

// The areas above and below the staves searched side by side by idle
// helpers give the lines one thread finds, in the same order.
TEST(Ottava, TheAreasSearchedByHelpersGiveTheLinesOfOneThread)
{
    const auto draw = [](test::TestPage& page) {
        DrawDots(page, 400, 200, 1);
        DrawDots(page, 700, 420, -1);
        DrawDots(page, 200, 740, -1);
    };
    OttavaPage alone(draw);
    const std::vector<CLocOttava::All8> one = alone.Run();
    ASSERT_EQ(one.size(), 3u);

    constexpr int kThreads = 4;
    OttavaPage helped(draw, "8", std::chrono::milliseconds(30));
    CIdleHelpers helpers(kThreads, kThreads);
    std::vector<std::thread> others;
    for (int t = 1; t < kThreads; ++t)
        others.emplace_back([&] { helpers.Serve(); });
    for (int waited = 0; helpers.IdleCount() < kThreads - 1 && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<CLocOttava::All8> several;
    {
        const CIdleHelpers::Use use(&helpers);
        several = helped.Run();
    }
    helpers.Serve();
    for (std::thread& t : others)
        t.join();
    EXPECT_GT(helpers.HelpedItems(), 0) << "no area was searched by a helper";
    EXPECT_EQ(helped.reads.load(), alone.reads.load());
    ASSERT_EQ(several.size(), one.size());
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(several[i].rect, one[i].rect) << i;
        EXPECT_EQ(several[i].stave, one[i].stave) << i;
        EXPECT_EQ(several[i].direction, one[i].direction) << i;
        EXPECT_EQ(several[i].elements, one[i].elements) << i;
    }
}

} // namespace
} // namespace qn
