// The notehead localizer on drawn pages (line distance 20, no staff lines):
// a stick from row 60 to 200 at x 300 to 302, heads drawn beside it; the
// search rectangle of a row, its narrowing to the stick's side, the solid
// centre, the light column that moves the search, and of overlapping frames
// the best set that does not overlap.
#include "Recognition/Notes/NoteheadsLocalizer.h"
#include "Recognition/Page/LocPage.h"

#include "../NoteFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;

NotePage::Options HeadsPageOptions()
{
    NotePage::Options o;
    o.spacing = 20;
    o.drawStave = false;
    return o;
}

const vireo::Rect kHeadsStick{300, 60, 3, 141};

// The page with the stick and what the test draws, and a localizer of the
// stick over it.
struct HeadsPage
{
    explicit HeadsPage(const std::function<void(NoteDrawing&)>& draw)
        : page(HeadsPageOptions(), [&](NoteDrawing& d) {
              d.page.Fill(300, 60, 303, 201);
              draw(d);
          })
    {
    }
    NoteheadsLocalizer Localizer() { return NoteheadsLocalizer(kHeadsStick, page.loc(), page.params()); }
    std::vector<int> Pitches(const NoteheadsLocalizer& l) const
    {
        std::vector<int> out;
        for (int i = 0; i < l.GetResultCount(); ++i)
            out.push_back(l.GetResult(i).m_nEMFPitch);
        return out;
    }

    NotePage page;
};

TEST(NoteheadsLocalizer, ASolidHeadBesideTheStickIsFoundOnItsSide)
{
    HeadsPage p([](NoteDrawing& d) { d.page.Fill(280, 113, 300, 127); });
    NoteheadsLocalizer l = p.Localizer();
    EXPECT_EQ(l.CreateSearchRect(120), (vireo::Rect{279, 110, 45, 20}));
    l.AddPair(132, 120);
    l.AddPair(130, 120);   // the same row: only the first is searched
    l.run();
    ASSERT_EQ(l.GetResultCount(), 1);
    const CLocNote& n = l.GetResult(0);
    EXPECT_EQ(n.m_nEMFPitch, 132);
    EXPECT_TRUE(n.m_bLeft);
    EXPECT_EQ(n.m_rcNoteHead.top, 110);
    EXPECT_EQ(n.m_rcNoteHead.Width(), 20);
    EXPECT_LE(n.m_rcNoteHead.left, 283);
    EXPECT_GE(n.m_rcNoteHead.left, 280);
}

TEST(NoteheadsLocalizer, ARowWhoseSearchLeavesThePageFindsNothing)
{
    HeadsPage p([](NoteDrawing& d) { d.page.Fill(280, 0, 300, 8); });
    NoteheadsLocalizer l = p.Localizer();
    EXPECT_EQ(l.CreateSearchRect(4), vireo::Rect{}) << "rows -6 to 13";
    l.AddPair(150, 4);
    l.run();
    EXPECT_EQ(l.GetResultCount(), 0);
}

TEST(NoteheadsLocalizer, TheSearchKeepsOnlyTheSideWhereAHeadTouchesTheStick)
{
    HeadsPage p([](NoteDrawing& d) { d.page.Fill(303, 113, 323, 127); });
    NoteheadsLocalizer l = p.Localizer();
    const vireo::Rect r = l.CreateSearchRect(120);
    EXPECT_TRUE(l.TestStemAdjacentArea(r, false));
    EXPECT_FALSE(l.TestStemAdjacentArea(r, true));
    EXPECT_EQ(l.LimitSearchRect(r), (vireo::Rect{297, 110, 27, 20}))
        << "the left edge one stick width left of the stick, the right edge kept";
    l.AddPair(132, 120);
    l.run();
    ASSERT_EQ(l.GetResultCount(), 1);
    EXPECT_FALSE(l.GetResult(0).m_bLeft);
}

TEST(NoteheadsLocalizer, AFrameNeedsSevenTenthsOfItsCentreBlack)
{
    // A frame 40 by 50: its centre is 20 by 26 (520 pixels) from (310, 113);
    // 364 black pixels are 700 per mille, 363 are 698.
    for (const int black : {363, 364}) {
        HeadsPage p([&](NoteDrawing& d) {
            d.page.Fill(310, 113, 330, 113 + black / 20);
            d.page.Fill(310, 113 + black / 20, 310 + black % 20, 114 + black / 20);
        });
        NoteheadsLocalizer l = p.Localizer();
        EXPECT_EQ(l.TestFrameCenter(vireo::Rect{300, 100, 40, 50}), black == 364) << black;
    }
    // Too small a frame for a centre: none.
    HeadsPage tiny([](NoteDrawing& d) { d.page.Fill(400, 100, 402, 102); });
    NoteheadsLocalizer l = tiny.Localizer();
    EXPECT_FALSE(l.TestFrameCenter(vireo::Rect{400, 100, 1, 1}));
    // A strip too low for a window of columns is no black strip.
    EXPECT_FALSE(l.TestSpaceBetweenNoteHeadAndStem(vireo::Rect{400, 100, 2, 2}));
}

TEST(NoteheadsLocalizer, ALightColumnLeftOfTheStickMovesTheSearchRight)
{
    // Profile of a frame 20 wide and 10 high: dark, a light column at
    // index 9, dark again; the frame lies left of the stick.
    HeadsPage p([](NoteDrawing&) {});
    NoteheadsLocalizer l = p.Localizer();
    std::vector<short> profile(20, 10);
    for (int i = 8; i <= 10; ++i)
        profile[static_cast<size_t>(i)] = 0;
    const vireo::Rect frame{250, 100, 20, 10};
    EXPECT_EQ(l.FindSuspiciousMinimum(frame, profile.data(), profile.data() + 20), 9);
    // The left side, away from the stick, 800 per mille black (windows of 3
    // columns of 10 rows): a lightest window 334 per mille lighter is a
    // minimum, one 234 lighter is not.
    for (const auto& [dip, found] : {std::pair<short, bool>{5, true}, std::pair<short, bool>{6, false}}) {
        std::vector<short> grey(20, 8);
        grey[8] = dip;
        grey[9] = static_cast<short>(dip - 1);
        grey[10] = dip;
        EXPECT_EQ(l.FindSuspiciousMinimum(frame, grey.data(), grey.data() + 20), found ? 9 : -1) << dip;
    }
    // A dense frame over a head and a blob left of it, a light gap between:
    // searched again from the gap to the right.
    HeadsPage gap([](NoteDrawing& d) {
        d.page.Fill(279, 110, 285, 130);   // a blob left of the head
        d.page.Fill(288, 112, 300, 128);   // the head against the stick
    });
    NoteheadsLocalizer g = gap.Localizer();
    g.AddPair(132, 120);
    g.run();
    ASSERT_EQ(g.GetResultCount(), 1);
    EXPECT_EQ(g.GetResult(0).m_rcNoteHead.left, 286) << "the frame moved off the blob";
}

TEST(NoteheadsLocalizer, AWindowWithoutRoomForAFrameOrACentreFindsNoHead)
{
    // A solid block beside the stick: every window over it is black.
    HeadsPage p([](NoteDrawing& d) { d.page.Fill(270, 100, 300, 140); });
    NoteheadsLocalizer l = p.Localizer();
    const short projection[32] = {};
    struct Case
    {
        vireo::Rect r;
        const char* what;
    };
    for (const Case& c : {Case{{280, 110, 0, 20}, "no width"}, Case{{280, 110, 19, 20}, "narrower than a line distance"}}) {
        int sum = -1;
        const vireo::Rect f = l.FindBestFrame(c.r, projection, &sum);
        EXPECT_EQ(f.width * f.height, 0) << c.what;
    }
    for (const Case& c : {Case{{280, 110, 0, 20}, "no width"}, Case{{280, 110, 20, 0}, "no height"},
                          Case{{280, 110, 1, 20}, "a quarter of the width is 0"}})
        EXPECT_FALSE(l.TestFrameCenter(c.r)) << c.what;
    EXPECT_TRUE(l.TestFrameCenter(vireo::Rect{280, 110, 20, 20})) << "a solid frame";
}

TEST(NoteheadsLocalizer, OfOverlappingFramesTheBestSetThatDoesNotOverlapStays)
{
    struct Case
    {
        int top, bottom;
        std::vector<std::pair<int, int>> pairs;   // pitch, row
        std::vector<int> kept;
        const char* what;
    };
    const Case cases[] = {
        {110, 140, {{132, 120}, {131, 130}}, {132}, "equal scores: the earlier"},
        {112, 140, {{132, 120}, {131, 130}}, {131}, "the second frame blacker"},
        {110, 138, {{132, 120}, {131, 130}}, {132}, "the first frame blacker"},
        {110, 150, {{132, 120}, {131, 130}, {130, 140}}, {132, 130}, "the outer two of three"},
        {110, 130, {{132, 120}}, {132}, "a group of one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadsPage p([&](NoteDrawing& d) { d.page.Fill(280, c.top, 300, c.bottom); });
        NoteheadsLocalizer l = p.Localizer();
        for (const auto& [pitch, row] : c.pairs)
            l.AddPair(pitch, row);
        l.run();
        EXPECT_EQ(p.Pitches(l), c.kept);
    }
}


// The whole search over one group, written plainly for the comparison: every
// combination of each size in lexicographic order by recursion, no budget.
struct FullSearch
{
    const std::vector<vireo::Rect>& frames;
    const std::vector<int>& scores;
    std::vector<int> best;

    static long long SharedArea(const vireo::Rect& a, const vireo::Rect& b)
    {
        const long long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
        const long long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
        return w > 0 && h > 0 ? w * h : 0;
    }
    bool Admissible(const std::vector<int>& c) const
    {
        for (size_t i = 0; i < c.size(); ++i)
            for (size_t j = i + 1; j < c.size(); ++j) {
                const vireo::Rect& a = frames[static_cast<size_t>(c[i])];
                if (SharedArea(a, frames[static_cast<size_t>(c[j])]) * 1000 / (static_cast<long long>(a.width) * a.height) >=
                    150)
                    return false;
            }
        return true;
    }
    void Offer(const std::vector<int>& c)
    {
        if (best.empty()) {
            best = c;
            return;
        }
        auto high = [&](const std::vector<int>& v) {
            int m = INT_MIN;
            for (int k : v)
                m = std::max(m, scores[static_cast<size_t>(k)]);
            return m;
        };
        auto low = [&](const std::vector<int>& v) {
            int m = INT_MAX;
            for (int k : v)
                m = std::min(m, scores[static_cast<size_t>(k)]);
            return m;
        };
        auto mean = [&](const std::vector<int>& v) {
            long long t = 0;
            for (int k : v)
                t += scores[static_cast<size_t>(k)];
            return static_cast<int>(t / static_cast<long long>(v.size()));
        };
        const std::vector<int>& b = best;
        if (high(b) - high(c) > 100)
            return;
        if (high(c) - high(b) > 100) {
            best = c;
            return;
        }
        if (b.size() > c.size() && high(b) - low(b) < 100)
            return;
        if (b.size() < c.size() && high(c) - low(c) < 100) {
            best = c;
            return;
        }
        if (mean(c) > mean(b))
            best = c;
    }
    // Every combination of `left` more members from `from` on; whether one
    // was admissible.
    bool Visit(std::vector<int>& c, int from, int left)
    {
        if (left == 0) {
            if (!Admissible(c))
                return false;
            Offer(c);
            return true;
        }
        bool any = false;
        for (int k = from; k < static_cast<int>(frames.size()); ++k) {
            c.push_back(k);
            any = Visit(c, k + 1, left - 1) || any;
            c.pop_back();
        }
        return any;
    }
    std::vector<int> Run()
    {
        const int g = static_cast<int>(frames.size());
        int size = g >= 5 ? 4 : (g >= 3 ? g - 1 : 1);
        for (bool found = false; size >= 1; --size) {
            std::vector<int> c;
            const bool any = Visit(c, 0, size);
            if (found)
                break;
            found = any;
        }
        return best;
    }
};

std::vector<int> Full(const std::vector<vireo::Rect>& frames, const std::vector<int>& scores)
{
    FullSearch search{frames, scores, {}};
    return search.Run();
}

// Frames one line distance high down a stick, each a random step below the
// last: neighbours overlap, frames further apart mostly do not; random scores.
void RandomGroup(std::mt19937& random, int g, std::vector<vireo::Rect>& frames, std::vector<int>& scores)
{
    std::uniform_int_distribution<int> step(3, 17), side(0, 1), score(300, 1000);
    frames.clear();
    scores.clear();
    int y = 100;
    for (int k = 0; k < g; ++k) {
        frames.push_back(vireo::Rect{side(random) != 0 ? 280 : 283, y, 20, 20});
        scores.push_back(score(random));
        y += step(random);
    }
}

TEST(NoteheadsLocalizer, TheBoundedCombinationSearchChoosesAsTheFullOneUpToEighteenFrames)
{
    std::mt19937 random(76);
    std::vector<vireo::Rect> frames;
    std::vector<int> scores;
    for (int g = 1; g <= 18; ++g)
        for (int round = 0; round < 25; ++round) {
            RandomGroup(random, g, frames, scores);
            const std::vector<int> full = Full(frames, scores);
            EXPECT_EQ(NoteheadsLocalizer::ChooseCombination(frames, scores), full) << g << " frames, round " << round;
            EXPECT_EQ(NoteheadsLocalizer::ChooseCombination(frames, scores, INT_MAX), full) << g << " frames";
        }
    // Eighteen frames of which no two may stand together: every size down to
    // the single frames is visited, 4,047 combinations in all, and the
    // budget still reaches the best single frame at the end.
    frames.assign(18, vireo::Rect{280, 100, 20, 20});
    scores.assign(18, 500);
    scores[17] = 900;
    EXPECT_EQ(NoteheadsLocalizer::ChooseCombination(frames, scores), (std::vector<int>{17}));
    EXPECT_EQ(Full(frames, scores), (std::vector<int>{17}));
}

// From 19 frames on the budget ends the search early by design: all 3,876
// combinations of four are visited, but only the first 220 of three, those
// beginning with the first frame or the second.  Nineteen frames half a
// line distance apart, the three strong heads the 6th, 11th and 16th: the
// full search ends with those three alone, the bounded one with a set of
// four that holds them beside a weak frame.
TEST(NoteheadsLocalizer, FromNineteenFramesTheBudgetLeavesLateCombinationsOfThreeUnvisited)
{
    std::vector<vireo::Rect> frames;
    std::vector<int> scores(19, 100);
    for (int k = 0; k < 19; ++k)
        frames.push_back(vireo::Rect{280, 100 + 10 * k, 20, 20});
    for (const int strong : {5, 10, 15})
        scores[static_cast<size_t>(strong)] = 900;
    const std::vector<int> full = Full(frames, scores);
    EXPECT_EQ(full, (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(NoteheadsLocalizer::ChooseCombination(frames, scores, INT_MAX), full);
    const std::vector<int> bounded = NoteheadsLocalizer::ChooseCombination(frames, scores);
    ASSERT_EQ(bounded.size(), 4u);
    for (const int strong : {5, 10, 15})
        EXPECT_NE(std::find(bounded.begin(), bounded.end(), strong), bounded.end()) << strong;
    // Random groups of 19 to 24 frames: where the two differ, the bounded
    // answer is never a combination of three beginning after the second
    // frame, which it cannot reach.
    std::mt19937 random(19);
    int differ = 0;
    for (int g = 19; g <= 24; ++g)
        for (int round = 0; round < 5; ++round) {
            RandomGroup(random, g, frames, scores);
            const std::vector<int> a = NoteheadsLocalizer::ChooseCombination(frames, scores);
            const std::vector<int> b = Full(frames, scores);
            EXPECT_EQ(NoteheadsLocalizer::ChooseCombination(frames, scores, INT_MAX), b) << g << " frames";
            EXPECT_FALSE(a.size() == 3 && a.front() >= 2) << g << " frames";
            differ += a != b ? 1 : 0;
        }
    std::cout << "groups of 19 to 24 frames: the bounded search differs from the full one in " << differ
              << " of 30\n";
}

} // namespace
} // namespace qn
