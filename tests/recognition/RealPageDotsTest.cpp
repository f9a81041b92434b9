// Dots of real editions (pages/real, README there).
#include "Score/Chunks/DurationChunk.h"
#include "Score/Structure/Measure.h"

#include "WholePageRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

// The first system of a piano sonata at 200 dpi.  Three measures of the
// right hand hold a dotted eighth; the fourth ends on an eighth under a
// fermata whose flag's tail ends beside its head, in the space where a dot
// would stand.  The tail is no dot: the dotted notes are the three.
TEST(RealPageDots, AFlagsTailBesideItsHeadIsNoDot)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-flag-tail-beside-a-head-200.tif");
    ASSERT_TRUE(run.recognized);
    std::vector<int> dotted;   // the measure of each dotted note
    int measure = 0;
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& m) {
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            if (d->GetNumDots() > 0)
                dotted.push_back(measure);
        ++measure;
    });
    EXPECT_EQ(measure, 6);
    EXPECT_EQ(dotted, (std::vector<int>{0, 2, 4}));
}

} // namespace
} // namespace qn
