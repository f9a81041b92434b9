// The notehead localizer on drawn pages (line distance 20, no staff lines):
// a stick from row 60 to 200 at x 300 to 302, heads drawn beside it; the
// search rectangle of a row, its narrowing to the stick's side, the solid
// centre, the light column that moves the search, and of overlapping frames
// the best set that does not overlap.
#include "Recognition/Notes/NoteheadsLocalizer.h"
#include "Recognition/Page/LocPage.h"

#include "NoteFixtures.h"

#include <gtest/gtest.h>

#include <functional>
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

} // namespace
} // namespace qn
