// Heads in the gap between two staves of real editions (pages/real, README
// there): which stave such a head belongs to, and so its pitch.
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The stave lines' positions (0 the bottom line, 1 the space above it...)
// of the notes of stave k in measure m of the first line that are drawn on
// the stave above, sorted.
std::vector<int> PositionsOnTheStaveAbove(const test::WholePageRun& run, int m, int k)
{
    std::vector<int> out;
    const std::vector<const CENFSystem*> lines = run.Lines();
    if (lines.empty() || m >= lines.front()->GetNumOfSystems())
        return out;
    if (const CMeasure* measure = lines.front()->GetSystem(m)->GetMeasureRef(k))
        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
            if (const auto* stem = dynamic_cast<const CStemChunk*>(d))
                for (const CNoteChunk* n : stem->GetNotes().GetList())
                    if ((n->GetPitch() & kPitchBandMask) == kPitchStaffAbove)
                        out.push_back((n->GetPitch() & ~kPitchBandMask) - 32768);
    std::sort(out.begin(), out.end());
    return out;
}

// Bars 4 to 6 of a song with piano (a voice and a piano staff, one sharp,
// 4/4).  In bars 5 and 6 the left hand's half notes G and B below middle C
// have their stems drawn up into the treble stave, to the right hand's
// C sharp and E on the ledger line and the bottom line (the two hands'
// chords joined by one stem), and the left hand's quarters A and G sharp
// stand just right of the second such stem.  Each head is read on the
// stave whose lines it sits on: the treble's E and C sharp stay on the
// stave above (not As and Fs high over the bass stave), the bass's G and B
// on the bass stave, and the quarter A beside the joined stem stays a chord
// of its own.
TEST(RealPageHeadsBetweenStaves, AChordOnBothStavesKeepsEachHeadOnItsOwnStave)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-chords-across-both-staves.tif");
    ASSERT_TRUE(run.recognized);
    // Bar 5: B and E on the third beat; bar 6: G with C sharp and E on the
    // first, B and E on the third.
    EXPECT_EQ(PositionsOnTheStaveAbove(run, 1, 2), (std::vector<int>{0}));
    EXPECT_EQ(PositionsOnTheStaveAbove(run, 2, 2), (std::vector<int>{-2, 0, 0}));
    for (int m = 1; m <= 2; ++m) {
        const std::vector<int> bass = PitchesOfMeasure(run, m, 2);
        EXPECT_NE(std::find(bass.begin(), bass.end(), 59), bass.end()) << "bar " << m + 4;  // B
        EXPECT_NE(std::find(bass.begin(), bass.end(), 57), bass.end()) << "bar " << m + 4;  // the quarter A
        EXPECT_TRUE(std::none_of(bass.begin(), bass.end(), [](int p) { return p > 60; })) << "bar " << m + 4;
    }
}

} // namespace
} // namespace qn
