// A page of a real edition turned by a degree and a half (pages/real,
// README there): the staff detection must find every stave of its systems,
// not the few it traces from one line to the next.
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

// Two systems of a song (voice and piano), turned.  Upright, the staff
// detection's handle probe finds them all; turned, it found two staves and
// traced each from one line to another, so that their drifts (5 and 21
// pixels, where the turn drops 47 across a stave) agreed on no skew: the
// page was not turned back and read as two lines of one stave each.  Staves
// that drift without a skew agreed now have the page's tilt measured from
// its ink, and the page is turned and read again.
TEST(RealPageTurned, ATurnedSongPageReadsEveryStaveOfItsSystems)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/song-turned-page.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const CENFSystem* line : lines) {
        ASSERT_GT(line->GetNumOfSystems(), 0);
        EXPECT_EQ(line->GetSystem(0)->GetNumOfMeasures(), 3) << "staves of a system";
    }
    int measures = 0;
    run.ForEachMeasure([&](const CMeasure&) { ++measures; });
    EXPECT_EQ(measures, 6);
}

// Two systems of a piano nocturne, turned.  The staff detection found one
// stave only, level (its drift 6 pixels where the turn drops 50 across it),
// so that no stave drifted and nothing asked for a turn: the page was read
// as one empty line.  A page that shows one or two level staves only has its
// tilt measured from its ink too, and is turned and read again.
TEST(RealPageTurned, ATurnedPianoPageWithOneLevelStaveFoundIsTurned)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-turned-page.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const CENFSystem* line : lines) {
        ASSERT_GT(line->GetNumOfSystems(), 0);
        EXPECT_EQ(line->GetSystem(0)->GetNumOfMeasures(), 2) << "staves of a system";
    }
    int measures = 0;
    run.ForEachMeasure([&](const CMeasure&) { ++measures; });
    EXPECT_EQ(measures, 8);
}

} // namespace
} // namespace qn
