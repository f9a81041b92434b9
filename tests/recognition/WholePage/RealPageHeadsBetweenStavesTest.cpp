// Heads in the gap between two staves of real editions (pages/real, README
// there): which stave such a head belongs to, and so its pitch.
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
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

// The stems of stave k in measure m of line `line`, in reading order:
// each one's start in the bar, its value and whether a head of it is drawn
// on the stave above.
struct BarStem
{
    int start;
    ENF_DURATION value;
    bool reachesUp;
};

std::vector<BarStem> StemsOfMeasure(const test::WholePageRun& run, std::size_t line, int m, int k)
{
    std::vector<BarStem> out;
    const std::vector<const CENFSystem*> lines = run.Lines();
    if (line >= lines.size() || m >= lines[line]->GetNumOfSystems())
        return out;
    if (const CMeasure* measure = lines[line]->GetSystem(m)->GetMeasureRef(k))
        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
            const auto* stem = dynamic_cast<const CStemChunk*>(d);
            if (stem == nullptr || d->GetVe() == nullptr || d->GetVe()->GetGraceType() != kGraceNone)
                continue;
            bool up = false;
            for (const CNoteChunk* n : stem->GetNotes().GetList())
                up = up || (n->GetPitch() & kPitchBandMask) == kPitchStaffAbove;
            out.push_back({d->GetVe()->GetTimePos(), d->GetDuration(), up});
        }
    return out;
}

// The first two systems of a song with piano (a bass voice and a piano
// staff, four sharps, 2/4); the second holds bars 6 to 10.  Bar 10 opens with a sixteenth whose
// stem rises from the left hand's D sharp to the right hand's B below the
// treble stave (the two hands' chord on one stem, its two flags crossing
// the treble's lower lines and the B's ledger line) beside the left hand's
// octave B under its own eighth's stem; the right hand's eighth B after it
// comes a sixteenth later, and the left hand's three eighths after the
// treble clef follow the octave's eighth.  The lines through the flags
// made the chord a thirty-second; the right hand, which prints no rest for
// the chord's time, began its bar at the eighth, and the left hand's
// eighths came after the sixteenth.
TEST(RealPageHeadsBetweenStaves, AChordOnBothStavesTakesItsTimeInBoth)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-song-chord-on-both-staves-in-a-short-bar.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<int> measures = run.MeasuresPerLine();
    ASSERT_EQ(measures.size(), 2U);
    ASSERT_EQ(measures[1], 5);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    const std::vector<BarStem> bass = StemsOfMeasure(run, 1, 4, 2);
    const auto chord = std::find_if(bass.begin(), bass.end(), [](const BarStem& s) { return s.reachesUp; });
    ASSERT_NE(chord, bass.end());
    EXPECT_EQ(chord->start, 0);
    EXPECT_EQ(chord->value, k16th);
    // The eighths after the clef, on the second, third and fourth eighth.
    std::vector<int> later;
    for (const BarStem& s : bass)
        if (s.start > 0)
            later.push_back(s.start);
    EXPECT_EQ(later, (std::vector<int>{quarter / 2, quarter, 3 * quarter / 2}));
    const std::vector<BarStem> treble = StemsOfMeasure(run, 1, 4, 1);
    ASSERT_FALSE(treble.empty());
    EXPECT_EQ(treble.front().start, quarter / 4);
    EXPECT_EQ(treble.front().value, kEighth);
}

} // namespace
} // namespace qn
