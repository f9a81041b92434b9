// Text and marks over the staves of real editions (pages/real, README
// there): what a tempo or expression mark prints is no note.
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Structure/Measure.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <string>

namespace qn {
namespace {

// The stems of a measure that hold notes.
int Stems(const CMeasure& measure)
{
    int count = 0;
    for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d))
        if (d->GetType() == CStemChunk::kType)
            ++count;
    return count;
}

// A piano nocturne's first line under "Andante (quarter = 69)": the right
// hand rests through the first bar, the metronome mark's quarter note
// standing a little over the stave, an equals sign after it.  The mark's
// note is no note of the bar.
TEST(RealPageTextMarks, TheNoteOfAMetronomeMarkIsNoNote)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-metronome-mark-over-the-stave.tif");
    ASSERT_TRUE(run.recognized);
    ASSERT_FALSE(run.creator->GetLineHeads().empty());
    const CMeasure* first = run.creator->GetLineHeads().front()->GetMeasureRef(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Stems(*first), 0);
}

} // namespace
} // namespace qn
