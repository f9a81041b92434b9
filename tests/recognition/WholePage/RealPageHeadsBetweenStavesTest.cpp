// Heads in the gap between two staves of real editions (pages/real, README
// there): which stave such a head belongs to, and so its pitch.
#include "Score/Chunks/NoteChunk.h"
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

// The sounding pitches (MIDI keys) of every note of stave k in measure m of
// the score's first line.
std::vector<int> PitchesOfMeasure(const test::WholePageRun& run, int m, int k)
{
    std::vector<int> pitches;
    const std::vector<const CENFSystem*> lines = run.Lines();
    if (lines.empty() || m >= lines.front()->GetNumOfSystems())
        return pitches;
    if (const CMeasure* measure = lines.front()->GetSystem(m)->GetMeasureRef(k))
        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
            if (const auto* stem = dynamic_cast<const CStemChunk*>(d))
                for (const CNoteChunk* n : stem->GetNotes().GetList())
                    pitches.push_back(n->GetMidiPitch(false));
    return pitches;
}

// The first system of a string quartet in C minor (three flats), 6/8, the
// staves close together.  The first violin's sixteenths of bar 2 go down to
// G below two ledger lines, their stems up to the beams in the violin's
// stave; the heads stand nearer the second violin's top line than the first
// violin's bottom one, but no ledger lines join them to the second violin's
// stave (where they would be Cs above two ledger lines).  They are the first
// violin's Gs, and the second violin, resting, has no notes there.
TEST(RealPageHeadsBetweenStaves, LedgerLinesTellTheStaveOfAHeadInTheGap)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-ledgered-sixteenths-near-the-next-stave.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(PitchesOfMeasure(run, 1, 0), (std::vector<int>{56, 56, 55, 55, 56, 56, 55, 55, 60, 60, 62, 62}));
    EXPECT_TRUE(PitchesOfMeasure(run, 1, 1).empty());
}

} // namespace
} // namespace qn
