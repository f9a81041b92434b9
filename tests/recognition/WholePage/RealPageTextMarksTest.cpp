// Text and marks over the staves of real editions (pages/real, README
// there): what a tempo or expression mark prints is no note.
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The first two lines of a string quartet at 200 dpi.  The first violin
// rests through the first bar of the second line under an f, standing
// three spacings over the stave: its slanted stroke and the bulb at its
// foot read as a quarter note, on the bar's first beat beside the rest.  A
// head that far off the stave stands on ledger lines, and none runs
// between the letter and the stave: it is no note.
TEST(RealPageTextMarks, ALetterFarOverTheStaveWithoutLedgerLinesIsNoNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-dynamic-over-a-whole-bar-rest-200.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    const CSystem* column = lines.back()->GetSystem(0);
    const CMeasure* first = column != nullptr ? column->GetMeasureRef(0) : nullptr;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Stems(*first), 0);
}

} // namespace
} // namespace qn
