// Grey pages of a real edition with impulse noise and blurred (pages/real,
// README there): the specks the noise leaves and the strokes the blur breaks
// apart must not become notes or dots.
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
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

// The plain events of one staff's measure: each event's start, the values
// held there and the sounding pitches of its stems' heads.
struct BarEvents
{
    std::vector<int> starts;          // of the events holding a stem
    std::vector<std::vector<int>> pitches;   // of each of those, sorted
    int end = 0;                      // the latest end of a value
    int wholes = 0, rests = 0;
};

BarEvents ReadBar(const CMeasure& m)
{
    BarEvents bar;
    for (const CMeasureChunk* chunk : m.GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() != kGraceNone)
            continue;
        std::vector<int> heads;
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
            const CDurationChunk* d = event->GetVoiceChunk(v);
            if (d == nullptr)
                continue;
            bar.end = std::max(bar.end, event->GetTimePos() + d->GetLogTimeDur(true));
            if (d->GetType() == CRestChunk::kType) {
                ++bar.rests;
                continue;
            }
            if (d->GetDuration() == kWhole)
                ++bar.wholes;
            if (const auto* stem = dynamic_cast<const CStemChunk*>(d))
                for (const CNoteChunk* n : stem->GetNotes().GetList())
                    heads.push_back(n->GetMidiPitch(false));
        }
        if (heads.empty())
            continue;
        std::sort(heads.begin(), heads.end());
        if (!bar.starts.empty() && bar.starts.back() == event->GetTimePos()) {
            bar.pitches.back().insert(bar.pitches.back().end(), heads.begin(), heads.end());
            std::sort(bar.pitches.back().begin(), bar.pitches.back().end());
        } else {
            bar.starts.push_back(event->GetTimePos());
            bar.pitches.push_back(heads);
        }
    }
    return bar;
}

// What the first line of the violin piece reads as: a pickup of one
// sixteenth, then two measures of 4/4, 32 notes in all, three of them
// dotted eighths.
struct ViolinLine
{
    bool read = false;
    int pickup = -1;
    int measures = 0, notes = 0, dotted = 0;
};

ViolinLine ReadViolinLine(const std::string& file)
{
    ViolinLine line;
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/" + file);
    const std::vector<const CENFSystem*> lines = run.Lines();
    if (!run.recognized || lines.size() != 1u || lines.front()->GetSystem(0) == nullptr)
        return line;
    line.read = true;
    line.pickup = lines.front()->GetSystem(0)->GetPickupTime();
    run.ForEachMeasure([&](const CMeasure& m) {
        ++line.measures;
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d)) {
            if (d->GetType() == CRestChunk::kType)
                continue;
            ++line.notes;
            line.dotted += d->GetNumDots() > 0 ? 1 : 0;
        }
    });
    return line;
}

// Salt and pepper on 2 % of its pixels.  Thresholded with the noise, a
// speck made the pickup a note too many.
TEST(RealPageNoise, SaltAndPepperAddsNoNotesOrDots)
{
    const ViolinLine line = ReadViolinLine("violin-salt-and-pepper.tif");
    ASSERT_TRUE(line.read);
    EXPECT_EQ(line.pickup, CDurationChunk::GetLogTimeDur(k16th, 0));
    EXPECT_EQ(line.measures, 3);
    EXPECT_LE(line.dotted, 3);
    EXPECT_EQ(line.notes, 32);
}

// Blurred: the pickup sixteenth's second flag comes apart where it crosses
// the bottom staff line, and its tip, just right of the stem beside the
// head, was read as the note's dot: the pickup lasted a dotted sixteenth
// and every onset after it came late.
TEST(RealPageNoise, ABlurredFlagTipIsNoDot)
{
    const ViolinLine line = ReadViolinLine("violin-blurred-flag-tip.tif");
    ASSERT_TRUE(line.read);
    EXPECT_EQ(line.pickup, CDurationChunk::GetLogTimeDur(k16th, 0));
    EXPECT_EQ(line.measures, 3);
    EXPECT_EQ(line.dotted, 3);
    // One of the 32 notes is still lost in the blur, not through a dot.
    EXPECT_GE(line.notes, 31);
}

// Blurred: the first line of a cello bourrée in cut time, whose title
// "Bourree I." stands over the stave above the pickup of two eighths.  The
// bowls of the B, between the horizontal strokes of the letter, were read as
// whole notes over the stave with those strokes as their ledger lines, and
// the pickup lasted a whole note and two eighths.  Ledger lines stand out on
// both sides of a head; a letter's strokes end inside its bowls.
TEST(RealPageNoise, ALettersBowlsOverTheStaveAreNoWholeNotes)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/cello-title-over-the-stave-blurred.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_NE(lines.front()->GetSystem(0), nullptr);
    EXPECT_EQ(lines.front()->GetSystem(0)->GetPickupTime(), 2 * CDurationChunk::GetLogTimeDur(kEighth, 0));
    int wholeNotes = 0;
    run.ForEachMeasure([&](const CMeasure& m) {
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            wholeNotes += d->GetType() != CRestChunk::kType && d->GetDuration() == kWhole ? 1 : 0;
    });
    EXPECT_EQ(wholeNotes, 0);
}

// Blurred: the title of a chorale in large bold letters over the first two
// staves of its choir system.  The blur fills the gaps inside and between the
// letters, and three rows along the title were taken for a short stave: a
// line of its own of three empty measures before the system.  Staff lines
// are thin strokes with white between them; the rows of a title are more
// black than white all along.
TEST(RealPageNoise, ATitlesBlurredLettersAreNoStave)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/choir-title-over-the-first-system-blurred.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(run.MeasuresPerLine(), std::vector<int>{5});
    ASSERT_FALSE(run.creator->GetLineHeads().empty());
    EXPECT_EQ(run.creator->GetLineHeads().front()->GetNumOfMeasures(), 2);
}

// Blurred: a guitar piece, each line a stave of notes over a tablature.  In
// the first two lines the second staff line is crowded by notes and beams
// where the staff search looks, and no piece of it was found there: the
// stave was traced from its first line to its third at twice its spacing,
// its notes read against the wrong lines, most of them lost.  The next
// lines of the stave lie half as far apart, and the line between the first
// two is there beside the notes.  The measures of each line are counted as
// the run keeps them: a line that opens with its signs and a begin repeat
// holds in the page score a first measure of the signs alone, which the run
// folds into the measure after it.
TEST(RealPageNoise, AStaffLineCrowdedByNotesIsNotPassedOver)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/guitar-tab-page-second-staff-line-under-notes-blurred.tif");
    ASSERT_TRUE(run.recognized);
    // The stems of the note stave and its measures, line by line, as the
    // grey page reads them.
    std::vector<int> stems, measures;
    for (CSystem* head : run.creator->GetLineHeads()) {
        int count = 0, bars = 0;
        for (CSystem* m = head; m != nullptr; m = m->GetNextSystem()) {
            if (m != head && run.creator->IsMeasureFirstInSystem(m))
                break;
            const int before = count;
            if (const CMeasure* measure = m->GetMeasureRef(0))
                for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
                    ++count;
            if (m != head || count > before)
                ++bars;
        }
        stems.push_back(count);
        measures.push_back(bars);
    }
    EXPECT_EQ(measures, (std::vector<int>{5, 5, 4, 4}));
    ASSERT_EQ(stems.size(), 4u);
    EXPECT_GE(stems[0], 25);
    EXPECT_GE(stems[1], 24);
}

// Blurred: the first line of a cello prelude in 12/8, each group of three
// eighths a beamed pair under a flagged eighth whose stem rises from the
// pair's middle head.  In the last group the beam climbs close under that
// head, and the blur joins its stem to the beam: the stick read as a stem
// of the beam, its head on the wrong side for it, the flag's curl as an open
// head, and the bar held another value for its eleventh eighth (on the whole
// page a grace half note: the first bar, eleven eighths long, became a
// pickup and every later onset came early).  Every bar holds twelve eighths.
TEST(RealPageNoise, AFlaggedStemTheBlurJoinsToABeamKeepsItsHeadAndFlag)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/cello-flagged-note-over-a-beam-blurred.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_NE(lines.front()->GetSystem(0), nullptr);
    EXPECT_EQ(lines.front()->GetSystem(0)->GetPickupTime(), 0);
    // The first line's bars.
    const size_t bars = static_cast<size_t>(lines.front()->GetNumOfSystems());
    std::vector<int> eighths, others;
    run.ForEachMeasure([&](const CMeasure& m) {
        if (eighths.size() == bars)
            return;
        int e = 0, o = 0;
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d)) {
            const bool grace = d->GetVe() != nullptr && d->GetVe()->GetGraceType() != kGraceNone;
            if (d->GetType() != CRestChunk::kType && !grace && d->GetDuration() == kEighth && d->GetNumDots() == 0)
                ++e;
            else
                ++o;
        }
        eighths.push_back(e);
        others.push_back(o);
    });
    EXPECT_EQ(bars, 3u);
    EXPECT_EQ(eighths, std::vector<int>(bars, 12));
    EXPECT_EQ(others, std::vector<int>(bars, 0));
}

// A guitar's second system, treble clef with its 8 under it over a
// tablature, on the copy with impulse noise.  The specks the noise leaves
// beside the small 8 widened what the clef's search took for the figure
// past a figure's width: the clef was read as a plain treble clef and every
// note of the line sounded an octave high.  Specks are no part of the
// figure: the first bar sounds from E2 to C5.
TEST(RealPageNoise, SpecksBesideAClefsOctaveMarkLeaveItAnOctaveClef)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-octave-clef-salt-and-pepper.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GT(lines.front()->GetNumOfSystems(), 0);
    const CMeasure* first = lines.front()->GetSystem(0)->GetMeasureRef(0);
    ASSERT_NE(first, nullptr);
    std::vector<int> pitches;
    for (CDurationChunk* d = first->GetNextStem(nullptr); d != nullptr; d = first->GetNextStem(d))
        if (const auto* stem = dynamic_cast<const CStemChunk*>(d))
            for (const CNoteChunk* n : stem->GetNotes().GetList())
                pitches.push_back(n->GetMidiPitch(false));
    ASSERT_FALSE(pitches.empty());
    EXPECT_EQ(*std::min_element(pitches.begin(), pitches.end()), 40);
    EXPECT_EQ(*std::max_element(pitches.begin(), pitches.end()), 72);
}

// The second system of a string quartet in 3/4 on the copy with impulse
// noise, a line without a time signature of its own.  Right of the barline
// before its fifth bar the cello's stave begins a beamed group of
// thirty-seconds, a flat between its first stems, which the digit tests read
// as a 1 over a 4 on that stave alone.  A change of time is engraved on every
// stave of the system, and the three others read none there; taken, the
// change cut every later bar into thirds.  No column of the line changes the
// time.
TEST(RealPageNoise, AStemAfterABarlineOnOneStaveIsNoChangeOfTime)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-stem-after-a-barline-salt-and-pepper.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front()->GetNumOfSystems(), 8);
    for (int m = 0; m < lines.front()->GetNumOfSystems(); ++m) {
        const CTimeSignatureChunk* time = lines.front()->GetSystem(m)->GetTimeSignature();
        EXPECT_EQ(time, nullptr) << "measure " << m << " changes the time to " << time->GetNumerator() << "/"
                                 << time->GetDenominator();
    }
}

// The third system of a trio for flute, oboe and viola on the blurred copy,
// a line without a time signature of its own.  Right of the oboe's four
// flats its first note, an eighth with its stem up, reads as a 1 over a 4
// on that stave alone; the flute's and the viola's staves read nothing
// there.  A time signature is engraved on every stave of the system: taken,
// the line's 1/4 cut its bars into single beats and every later onset moved.
TEST(RealPageNoise, TheFirstNoteOfALineOnOneStaveIsNoTimeSignature)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/trio-first-note-of-a-line-blurred.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front()->GetNumOfSystems(), 4);
    for (int m = 0; m < lines.front()->GetNumOfSystems(); ++m) {
        const CTimeSignatureChunk* time = lines.front()->GetSystem(m)->GetTimeSignature();
        EXPECT_TRUE(time == nullptr || time->GetNumerator() != 1)
            << "measure " << m << " is in " << time->GetNumerator() << "/" << time->GetDenominator();
    }
}

// The second system of a song with piano in 3/4 on the blurred copy, a line
// without a time signature of its own.  In its second bar the voice's
// eighth F sharp has its flag a pixel from the eighth rest after it, which
// the semicircle network names a C on that stave alone; the piano's two
// staves read nothing there.  Taken, the common time made the line's bars
// four beats long.
TEST(RealPageNoise, AFlagBesideARestOnOneStaveIsNoCommonTime)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/song-flag-beside-a-rest-blurred.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front()->GetNumOfSystems(), 5);
    for (int m = 0; m < lines.front()->GetNumOfSystems(); ++m) {
        const CTimeSignatureChunk* time = lines.front()->GetSystem(m)->GetTimeSignature();
        EXPECT_TRUE(time == nullptr || time->GetDenominator() != 0)
            << "measure " << m << " is in common or cut time";
    }
}

// The second and third systems of a guitar piece with tablature on the copy
// with impulse noise.  Each tablature stave begins with the letters T, A, B
// standing over its lines where a stave of notes has its clef; the specks
// about the A made it pass the whole-note search, and the first bar of the
// tablature's staff began with a whole note G.  A stave begins with its
// clef or the tablature's letters, never with a note: the tablature's staff
// holds no note in the first bar, the stave of notes its four.
TEST(RealPageNoise, TheTablaturesLettersAreNoWholeNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-tab-letters-salt-and-pepper.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_GT(lines.front()->GetNumOfSystems(), 0);
    const CSystem* first = lines.front()->GetSystem(0);
    ASSERT_EQ(first->GetNumOfMeasures(), 2);
    const auto stems = [](const CMeasure* m) {
        int n = 0;
        for (CDurationChunk* d = m->GetNextStem(nullptr); d != nullptr; d = m->GetNextStem(d))
            n += dynamic_cast<const CStemChunk*>(d) != nullptr ? 1 : 0;
        return n;
    };
    EXPECT_EQ(stems(first->GetMeasureRef(0)), 4);
    EXPECT_EQ(stems(first->GetMeasureRef(1)), 0);
}

// The first system of a song with piano in 3/4 on the blurred copy.  The
// piano's second bar holds three arpeggiated chords of two voices, a
// quarter apart; in the first the lower voice's E, a second under its F
// sharp, stands left of that voice's stem down, whose stick the blur lets
// begin only under the head.  Missed by the stem, the E passed the
// whole-note search (the blur fills the gap between it and the F sharp
// into a whole note's hole), and the bar's chords came after the whole
// note, past the bar's end.  The E is the stem's: no whole note, the
// chords at the bar's three beats (and the left hand's eighth under the
// beam from the third), the first with its E, and nothing past the bar.
TEST(RealPageNoise, AHeadAtTheEndOfItsStemIsNoWholeNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-song-arpeggiated-chords-blurred.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.front()->GetNumOfSystems(), 2);
    const CMeasure* piano = lines.front()->GetSystem(1)->GetMeasureRef(1);
    ASSERT_NE(piano, nullptr);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    const BarEvents bar = ReadBar(*piano);
    EXPECT_EQ(bar.wholes, 0);
    // The left hand's eighth under the beam follows on the last half beat.
    EXPECT_EQ(bar.starts, (std::vector<int>{0, quarter, 2 * quarter, 5 * quarter / 2}));
    EXPECT_LE(bar.end, 3 * quarter);
    ASSERT_FALSE(bar.pitches.empty());
    const std::vector<int>& first = bar.pitches.front();
    EXPECT_NE(std::find(first.begin(), first.end(), 64), first.end());
}

// The third system of a guitar piece in 3/4 (treble clef with its 8 under
// it) on the blurred copy.  Its second bar opens on a chord with the
// bracket of a chord to be played with one finger before it, and on the
// second beat a pair of grace sixteenths, stems down, with fingering digits
// over their heads, leads to an eighth over a quarter chord of the lower
// voice.  Blurred, the bracket's stroke answered as a quarter rest, and the
// first grace head with the digit over it was read as a quarter of its own,
// which pushed the bar's last beat into the next bar.  Neither is a value of
// the bar: no rest, the lower voice's F sharp and E on the third beat, and
// nothing past the bar.
TEST(RealPageNoise, AChordsBracketAndAGraceHeadsDigitAreNoValues)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/guitar-grace-pairs-and-a-chord-bracket-blurred.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GE(lines.front()->GetNumOfSystems(), 2);
    const CMeasure* second = lines.front()->GetSystem(1)->GetMeasureRef(0);
    ASSERT_NE(second, nullptr);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    const BarEvents bar = ReadBar(*second);
    EXPECT_EQ(bar.rests, 0);
    EXPECT_LE(bar.end, 3 * quarter);
    const auto third = std::find(bar.starts.begin(), bar.starts.end(), 2 * quarter);
    ASSERT_NE(third, bar.starts.end());
    const std::vector<int>& chord = bar.pitches[static_cast<size_t>(third - bar.starts.begin())];
    EXPECT_NE(std::find(chord.begin(), chord.end(), 54), chord.end());
    EXPECT_NE(std::find(chord.begin(), chord.end(), 64), chord.end());
}

} // namespace
} // namespace qn
