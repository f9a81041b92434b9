// The accidentals of notes on real editions' pages (pages/real, README
// there).
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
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

// The sounding pitches (MIDI keys) of every note of stave k in the score's
// first line, measure by measure.
std::vector<std::vector<int>> PitchesOfFirstLine(const test::WholePageRun& run, int k)
{
    std::vector<std::vector<int>> measures;
    const std::vector<const CENFSystem*> lines = run.Lines();
    if (lines.empty())
        return measures;
    for (int m = 0; m < lines.front()->GetNumOfSystems(); ++m) {
        std::vector<int> pitches;
        if (const CMeasure* measure = lines.front()->GetSystem(m)->GetMeasureRef(k))
            for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
                if (const auto* stem = dynamic_cast<const CStemChunk*>(d))
                    for (const CNoteChunk* n : stem->GetNotes().GetList())
                        pitches.push_back(n->GetMidiPitch(false));
        measures.push_back(pitches);
    }
    return measures;
}

// The second system of a string quartet in C minor (three flats), bars 5 to
// 9.  The viola's eighths in bars 6 and 9 step up from a beamed G or F to a
// B with a natural, the sign squeezed between the stem of the note before
// and its head, that stem taller than its strokes.  The naturals are read:
// the Bs are B naturals, the one of bar 9 holding for the repeated Bs after
// it.
TEST(RealPageAccidentals, ANaturalRightAfterTheStemBeforeItIsRead)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/quartet-natural-after-a-stem.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<std::vector<int>> viola = PitchesOfFirstLine(run, 2);
    ASSERT_EQ(viola.size(), 5u);
    EXPECT_EQ(viola[1], (std::vector<int>{53, 59, 59, 60}));
    EXPECT_EQ(viola[4], (std::vector<int>{55, 59, 59, 59, 59, 59, 60, 60}));
}

// The third system of the same quartet, bars 10 to 16.  In bar 12 the
// viola's last two eighths are chords of G and F, the F with a natural
// that stands close after the stem of the eighth before, between it and
// the head: its two upright strokes beside the head are no grace note.  The
// natural is read, and the bar's eighths keep their places.
TEST(RealPageAccidentals, ANaturalBetweenAStemAndTheNextHeadIsNoGraceNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-natural-before-a-chord-after-a-stem.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<std::vector<int>> viola = PitchesOfFirstLine(run, 2);
    ASSERT_GE(viola.size(), 3u);
    EXPECT_EQ(viola[2], (std::vector<int>{60, 69, 60, 69, 66, 66, 67, 67, 55, 65, 55, 65}));
}

// The first line of a piano theme in A major (three sharps) and 6/8, bars 1
// to 5, from the grey page.  The right hand's first note, a C sharp, stands
// close after the time signature's digits, whose right edges are a natural's
// height and nearly its width: they are no natural, and the first bar's Cs
// stay C sharps.
TEST(RealPageAccidentals, TheTimeSignatureBeforeTheFirstNoteIsNoNatural)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-first-note-after-the-time-signature.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<std::vector<int>> right = PitchesOfFirstLine(run, 0);
    ASSERT_FALSE(right.empty());
    for (int pitch : {72, 84})
        EXPECT_EQ(std::count(right[0].begin(), right[0].end(), pitch), 0) << pitch;
    EXPECT_EQ(std::count(right[0].begin(), right[0].end(), 73), 2);
}

// The second system of a song with piano in B flat major, bars 2 and 3, from
// the grey page.  In bar 3 the right hand's sextuplets of sixteenths go
// from D and E sounded together, a second, the E's head right of the D's:
// the natural before them stands at the E's level and is the E's, the D a
// plain D.  Every E of the bar's second beat is an E natural (the E flat of
// the fourth beat has a flat of its own).
TEST(RealPageAccidentals, TheNaturalBeforeASecondIsTheHeadItIsCentredOn)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/song-piano-natural-before-a-second.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<std::vector<int>> right = PitchesOfFirstLine(run, 1);
    ASSERT_EQ(right.size(), 2u);
    ASSERT_EQ(right[1].size(), 40u);   // four beats of ten heads
    EXPECT_EQ(std::vector<int>(right[1].begin() + 10, right[1].begin() + 20),
              (std::vector<int>{62, 64, 64, 70, 70, 74, 64, 70, 62, 64}));
}

// The last two systems of a guitar study in E major (four sharps), bars 11
// to 16.  Bars 14 and 16 open on a bass G sharp whose head the first of six
// beamed sixteenths shares; the second sixteenth is a B sharp whose sharp
// stands between that long stem and its head, the fingering 1 of the next
// note right of its stem: sign, stick and digit look like a key change of two
// sharps.  The stem reaches from the beam down to its head, past the signs,
// and keeps its note: each B sharp is read, and holds for the B later in its
// bar.
TEST(RealPageAccidentals, ASharpAndAFingeringBesideAStemAreNoKeyChange)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-fingering-beside-a-head.tif");
    ASSERT_TRUE(run.recognized);
    std::vector<int> bSharps, bNaturals;  // per measure
    run.ForEachMeasure([&](const CMeasure& m) {
        int sharp = 0, natural = 0;
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            if (const auto* stem = dynamic_cast<const CStemChunk*>(d))
                for (const CNoteChunk* n : stem->GetNotes().GetList()) {
                    sharp += n->GetMidiPitch(false) == 60 ? 1 : 0;
                    natural += n->GetMidiPitch(false) == 59 ? 1 : 0;
                }
        bSharps.push_back(sharp);
        bNaturals.push_back(natural);
    });
    ASSERT_EQ(bSharps.size(), 6U);
    EXPECT_EQ(bSharps[3], 2);
    EXPECT_EQ(bSharps[5], 4);
    EXPECT_EQ(bNaturals[3], 0);
    EXPECT_EQ(bNaturals[5], 0);
}

// The first system of a guitar piece at 200 dpi (the stave an octave
// clef's, six bars).  Fingering digits stand left of heads at their height:
// a 3 beside bar 3's C on its second ledger line over the stave, a 3 beside
// bar 4's E and a 0 beside its B.  At this size a digit is as tall and
// nearly as wide as a double sharp, and its hollows pass for the sign's
// notches; but its top or its foot is one stroke across, or its ink stands
// more on one side, where a double sharp's arms end in two at both and
// weigh alike left and right.  No note of the line has a double sharp, and
// the notes beside the digits keep their pitches (before, the C was read as
// C double sharp and the E and B as E and B double sharp).
TEST(RealPageAccidentals, AFingeringDigitBesideAHeadIsNoDoubleSharp)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/guitar-fingering-digits-beside-heads-200.tif");
    ASSERT_TRUE(run.recognized);
    int doubleSharps = 0;
    run.ForEachMeasure([&](const CMeasure& m) {
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            if (const auto* stem = dynamic_cast<const CStemChunk*>(d))
                for (const CNoteChunk* n : stem->GetNotes().GetList())
                    doubleSharps += n->GetAccidental() == kAccidentalDoubleSharp ? 1 : 0;
    });
    EXPECT_EQ(doubleSharps, 0);
    const std::vector<std::vector<int>> bars = PitchesOfFirstLine(run, 0);
    ASSERT_EQ(bars.size(), 6U);
    auto count = [&](size_t bar, int pitch) { return std::count(bars[bar].begin(), bars[bar].end(), pitch); };
    const int c5 = 72, d5 = 74, e4 = 64, fSharp4 = 66, b3 = 59, cSharp4 = 61;
    EXPECT_EQ(count(2, c5), 1);
    EXPECT_EQ(count(2, d5), 0);
    EXPECT_EQ(count(3, e4), 2);       // the E beside its 3 and the E after the B
    EXPECT_EQ(count(3, fSharp4), 2);  // the grace note's and the eighth's
    EXPECT_EQ(count(3, b3), 1);
    EXPECT_EQ(count(3, cSharp4), 0);
}

// The last system of the same piece at 200 dpi, in E major (four sharps),
// without a flat.  The second bar opens on a G sharp with a fingering 4
// left of its head: the flat search took the digit's upright for a flat's
// stick and its crossbar for the bowl, and the symbol network named the
// digit a double flat.  A flat's stick runs down to its bowl's foot well
// under the note's middle, where the digit's upright ends about the
// middle, and the sign stands two and a half line distances high, the
// digit about one.  No note of the line has a flat, and the G sharp keeps
// its pitch.
TEST(RealPageAccidentals, AFingeringFourBesideAHeadIsNoFlat)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/guitar-fingering-four-beside-a-head-200.tif");
    ASSERT_TRUE(run.recognized);
    int flats = 0;
    run.ForEachMeasure([&](const CMeasure& m) {
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            if (const auto* stem = dynamic_cast<const CStemChunk*>(d))
                for (const CNoteChunk* n : stem->GetNotes().GetList())
                    flats += n->GetAccidental() == kAccidentalFlat || n->GetAccidental() == kAccidentalDoubleFlat;
    });
    EXPECT_EQ(flats, 0);
    const std::vector<std::vector<int>> bars = PitchesOfFirstLine(run, 0);
    ASSERT_GE(bars.size(), 2U);
    const int gSharp3 = 56, f3 = 53;
    EXPECT_GE(std::count(bars[1].begin(), bars[1].end(), gSharp3), 1);
    EXPECT_EQ(std::count(bars[1].begin(), bars[1].end(), f3), 0);
}

// The second system of a piano nocturne (five flats, no double sharp or
// double flat).  In its fourth bar the left hand changes to a small treble
// clef inside a beamed group, right before a chord of F and A flat.  What
// the passes leave of the F's head beside the clef's foot, the symbol
// network names a double sharp; it lies inside the head the accidental
// would go to, where an accidental stands before it.  No note of either
// stave has a double accidental.
TEST(RealPageAccidentals, InkInsideAHeadIsNoAccidentalOfIt)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-small-clef-inside-a-beamed-group.tif");
    ASSERT_TRUE(run.recognized);
    ASSERT_FALSE(run.creator->GetLineHeads().empty());
    int doubles = 0, notes = 0;
    CSystem* head = run.creator->GetLineHeads().front();
    for (CSystem* s = head; s != nullptr; s = s->GetNextSystem()) {
        if (s != head && run.creator->IsMeasureFirstInSystem(s))
            break;
        for (int staff : {0, 1})
            if (const CMeasure* m = s->GetMeasureRef(staff))
                for (CDurationChunk* d = m->GetNextStem(nullptr); d != nullptr; d = m->GetNextStem(d))
                    if (const auto* stem = dynamic_cast<const CStemChunk*>(d))
                        for (const CNoteChunk* n : stem->GetNotes().GetList()) {
                            ++notes;
                            doubles += n->GetAccidental() == kAccidentalDoubleSharp ||
                                       n->GetAccidental() == kAccidentalDoubleFlat;
                        }
    }
    EXPECT_GT(notes, 40);
    EXPECT_EQ(doubles, 0);
}

} // namespace
} // namespace qn
