// A grey page of a real edition with impulse noise (pages/real, README
// there): the specks the noise leaves must not become notes or dots.
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "WholePageRun.h"

#include <gtest/gtest.h>

#include <string>

namespace qn {
namespace {

// The first line of a violin piece, salt and pepper on 2 % of its pixels: a
// pickup of one sixteenth, then two measures of 4/4, 32 notes in all, three
// of them dotted eighths.  Thresholded with the noise, a speck made the
// pickup a note too many.
TEST(RealPageNoise, SaltAndPepperAddsNoNotesOrDots)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/violin-salt-and-pepper.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    const CSystem* pickup = lines.front()->GetSystem(0);
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->GetPickupTime(), CDurationChunk::GetLogTimeDur(k16th, 0));
    int measures = 0, notes = 0, dotted = 0;
    run.ForEachMeasure([&](const CMeasure& m) {
        ++measures;
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d)) {
            if (d->GetType() == CRestChunk::kType)
                continue;
            ++notes;
            dotted += d->GetNumDots() > 0 ? 1 : 0;
        }
    });
    EXPECT_EQ(measures, 3);
    EXPECT_LE(dotted, 3);
    EXPECT_EQ(notes, 32);
}

} // namespace
} // namespace qn
