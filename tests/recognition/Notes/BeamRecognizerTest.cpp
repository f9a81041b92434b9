// The page-wide beam search on a one-stave page (lines at rows 100 to 180,
// 20 apart): probes, regions, slanted and stacked beams, and the groups'
// comparisons and joins on constructed beams.

#include "Recognition/Notes/BeamRecognizer.h"
#include "Recognition/Page/LocPage.h"
#include "../NoteFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

Beam Flat(int x0, int x1, int y, int t, int ink = -1)
{
    return Beam(vireo::Line{{x0, y}, {x1, y}}, t, ink >= 0 ? ink : (x1 - x0 + 1) * t);
}

BeamGroup Group(const std::vector<Beam>& beams)
{
    BeamGroup g;
    for (size_t i = 0; i < beams.size(); ++i)
        g.Insert(BeamGroup::kMain + static_cast<int>(i), beams[i]);
    return g;
}

TEST(BeamRecognizer, AProbeCountsFrom950PerMille)
{
    // A probe of 100 by 10 with 950 or 949 black pixels.
    for (const int black : {950, 949}) {
        test::NotePage p(test::NotePage::Options{}, [&](test::NoteDrawing& d) {
            for (int k = 0; k < black; ++k)
                d.page.Set(300 + k / 10, 300 + k % 10);
        });
        BeamRecognizer r(p.loc());
        EXPECT_EQ(r.DetermineIfPotencialBeam(vireo::Rect{300, 300, 100, 10}, p.params()), black == 950) << black;
    }
    test::NotePage p(test::NotePage::Options{}, [](test::NoteDrawing&) {});
    BeamRecognizer r(p.loc());
    EXPECT_FALSE(r.DetermineIfPotencialBeam(vireo::Rect{790, 390, 20, 20}, p.params())) << "off the page";
}

TEST(BeamRecognizer, LevelAndSlantedBeamsAreFoundAndNarrowRegionsAreNot)
{
    test::NotePage p(test::NotePage::Options{}, [](test::NoteDrawing& d) {
        d.page.Fill(100, 40, 300, 48);        // level, 8 rows
        d.Band(400, 60, 600, 40, 8);          // rising to the right
        d.page.Fill(650, 220, 680, 228);      // 31 columns: narrower than 35
    });
    BeamRecognizer r(p.loc());
    std::vector<BeamGroup> groups;
    r.Recognize(groups);
    ASSERT_EQ(groups.size(), 2u);
    std::sort(groups.begin(), groups.end(),
              [](const BeamGroup& a, const BeamGroup& b) { return a.GetRect().x < b.GetRect().x; });
    const Beam level = groups[0].Slot(BeamGroup::kMain)[0];
    EXPECT_NEAR(level.LeftX(), 100, 3);
    EXPECT_NEAR(level.RightX(), 300, 3);
    EXPECT_NEAR(level.edge.p1.y, 40, 1);
    EXPECT_NEAR(level.thickness, 8, 1);
    EXPECT_EQ(groups[0].AverageTangensMultipliedBy1000(), 0);
    const Beam slanted = groups[1].Slot(BeamGroup::kMain)[0];
    EXPECT_LT(slanted.edge.p2.y, slanted.edge.p1.y) << "rising to the right";
    EXPECT_NEAR(groups[1].GetAverageAngle(), -5.7f, 1.5f);
    EXPECT_GT(slanted.Length(), 150);
}

TEST(BeamRecognizer, BeamsCloseOverOneAnotherMakeOneGroup)
{
    // Two beams of 8 rows 4 rows apart: two regions, joined.
    test::NotePage p(test::NotePage::Options{}, [](test::NoteDrawing& d) {
        d.page.Fill(200, 30, 400, 38);
        d.page.Fill(200, 42, 400, 50);
    });
    BeamRecognizer r(p.loc());
    std::vector<BeamGroup> groups;
    r.Recognize(groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].GetNBeams(), 2);
    EXPECT_NEAR(groups[0].GetThickness(), 20, 2);
}

TEST(BeamRecognizer, GroupsOverOneAnotherJoinUnlessApartOrTooMany)
{
    struct Case
    {
        Beam lower;
        int extraBeams;
        bool joined;
    };
    const Beam upper = Flat(100, 300, 40, 8);
    for (const Case& c : {Case{Flat(100, 300, 52, 8), 0, true},     // 4 rows apart
                          Case{Flat(100, 300, 70, 8), 0, false},    // 22 rows apart at both ends
                          Case{Flat(113, 300, 52, 8), 0, false},    // ends offset by 13 > (3 t + 1) / 2
                          Case{Flat(106, 306, 52, 8), 0, true},     // 6 + 6 = 12 <= 12
                          Case{Flat(100, 300, 52, 8), 4, false}}) { // six beams together
        std::vector<Beam> below{c.lower};
        for (int k = 0; k < c.extraBeams; ++k)
            below.push_back(Flat(100, 300, 64 + 12 * k, 8));
        std::vector<BeamGroup> groups{Group({upper}), Group(below)};
        BeamRecognizer::JoinMultipleBeams(groups);
        EXPECT_EQ(groups.size(), c.joined ? 1u : 2u) << c.lower.LeftX() << " " << c.lower.edge.p1.y;
        if (c.joined)
            EXPECT_EQ(groups[0].GetNBeams(), 2);
    }
}

TEST(BeamRecognizer, GroupComparisons)
{
    const int d = 7;
    // A thick dense single beam against two thinner, less dense ones.
    const BeamGroup single = Group({Flat(100, 300, 40, 16)});
    const BeamGroup pair = Group({Flat(100, 300, 40, 6, 201 * 6 * 9 / 10), Flat(100, 300, 50, 6, 201 * 6 * 9 / 10)});
    EXPECT_FALSE(BeamGroup::IsBetter(single, pair, d));
    EXPECT_TRUE(BeamGroup::IsBetter(pair, single, d));
    // Lengths within the tolerance: more ink wins, equal ink does not.
    const BeamGroup a = Group({Flat(100, 300, 40, 8, 1000)});
    const BeamGroup b = Group({Flat(100, 305, 40, 8, 1001)});
    const BeamGroup c = Group({Flat(100, 305, 40, 8, 1000)});
    EXPECT_TRUE(BeamGroup::IsBetter(a, b, d));
    EXPECT_FALSE(BeamGroup::IsBetter(a, c, d));
    // Beyond it the longer wins.
    const BeamGroup longer = Group({Flat(100, 320, 40, 8, 10)});
    EXPECT_TRUE(BeamGroup::IsBetter(a, longer, d));
}

TEST(BeamRecognizer, ASlotHoldsFiftyBeamsByLeftX)
{
    BeamGroup g;
    EXPECT_TRUE(g.IsEmpty());
    EXPECT_EQ(g.GetTopMostBeamIndices(), std::make_pair(-1, -1));
    EXPECT_EQ(g.GetRect(), (vireo::Rect{0, 0, 0, 0}));
    for (int k = 0; k < 60; ++k)
        g.Insert(BeamGroup::kMain, Flat(1000 - 10 * k, 1005 - 10 * k, 40, 4));
    EXPECT_EQ(g.GetNBeams(), BeamGroup::kPerSlot);
    EXPECT_EQ(g.Slot(BeamGroup::kMain).front().LeftX(), 1000 - 10 * 49);
    EXPECT_EQ(g.GetThickness(), 4);
    EXPECT_EQ(g.GetTopMostBeamIndices(), std::make_pair(BeamGroup::kMain, 0));
}

TEST(BeamRecognizer, APageWithoutStavesFindsNothing)
{
    test::NotePage p(test::NotePage::Options{}, [](test::NoteDrawing& d) { d.page.Fill(100, 40, 300, 48); });
    p.loc().InitStaves();
    BeamRecognizer r(p.loc());
    std::vector<BeamGroup> groups;
    r.Recognize(groups);
    EXPECT_TRUE(groups.empty());
    p.loc().RecognizeBeams();
}

} // namespace
} // namespace qn
