// Grace notes of real editions (pages/real, README there): a beamed run of
// cue-size notes before its main note is a group of grace notes, which
// takes no time of its measure.
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

struct GraceNote
{
    int pitch;
    int kind;
};

// The sounding pitch and the kind of each grace note's head on the run's
// top staff, in reading order.
std::vector<GraceNote> GraceNotes(const test::WholePageRun& run)
{
    std::vector<GraceNote> graces;
    run.ForEachMeasure([&](const CMeasure& m) {
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d)) {
            const auto* stem = dynamic_cast<const CStemChunk*>(d);
            if (stem == nullptr || d->GetVe() == nullptr || d->GetVe()->GetGraceType() == kGraceNone)
                continue;
            if (const CNoteChunk* head = stem->GetFirstNote())
                graces.push_back({head->GetMidiPitch(false), d->GetVe()->GetGraceType()});
        }
    });
    return graces;
}

std::vector<int> GracePitches(const test::WholePageRun& run)
{
    std::vector<int> pitches;
    for (const GraceNote& g : GraceNotes(run))
        pitches.push_back(g.pitch);
    return pitches;
}

// The last line of a song with piano: in its last bar the voice and the
// piano's right hand each have three beamed sixteenth grace notes (C sharp,
// B, A sharp) between an eighth and the sixteenths they lead to, and the
// bar holds three quarters.
TEST(RealPageGraceNotes, ABeamedRunOfCueSizeNotesIsAGroupOfGraceNotes)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/song-beamed-grace-notes.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    const CENFSystem* line = lines.front();
    ASSERT_EQ(line->GetNumOfSystems(), 3);
    const CSystem* last = line->GetSystem(2);
    ASSERT_NE(last, nullptr);
    ASSERT_GE(last->GetNumOfMeasures(), 2);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    for (int staff = 0; staff < 2; ++staff) {
        SCOPED_TRACE(staff);
        const CMeasure* measure = last->GetMeasureRef(staff);
        ASSERT_NE(measure, nullptr);
        int graces = 0, beamed = 0;
        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
            if (d->GetVe() == nullptr || d->GetVe()->GetGraceType() == kGraceNone)
                continue;
            ++graces;
            const auto* stem = dynamic_cast<const CStemChunk*>(d);
            beamed += stem != nullptr && stem->HasBeam() ? 1 : 0;
        }
        EXPECT_EQ(graces, 3);
        EXPECT_EQ(beamed, 3);
        std::vector<CMeasure::PlannedStart> starts;
        EXPECT_EQ(measure->PlanTimePositions(starts), static_cast<uint32_t>(3 * quarter));
    }
}

// The first line of a string quartet: in the first violin's first full bar
// a tied half note is followed by an eighth, three cue-size thirty-second
// grace notes (D, C, B natural) under a double beam of their own, and three
// more eighths under one beam with the first.  The grace stems hang from
// their own beams below the eighths' beam, into whose group the stick
// finder draws them; the eighths stay notes of their own.
TEST(RealPageGraceNotes, AGraceRunUnderTheBeamOfItsBarIsAGroupOfGraceNotes)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-grace-run-in-a-beamed-bar.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    const CENFSystem* line = lines.front();
    ASSERT_GE(line->GetNumOfSystems(), 3);
    // The pickup, then the first full bar.
    const CSystem* bar = line->GetSystem(1);
    ASSERT_NE(bar, nullptr);
    const CMeasure* measure = bar->GetMeasureRef(0);
    ASSERT_NE(measure, nullptr);
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    int graces = 0, eighths = 0;
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
        if (d->GetVe() != nullptr && d->GetVe()->GetGraceType() != kGraceNone)
            ++graces;
        else if (d->GetLogTimeDur(false) == eighth)
            ++eighths;
    }
    EXPECT_EQ(graces, 3);
    // The eighth before the run, whose search for a dot meets the start of
    // the run's slur, and the three after it.
    EXPECT_EQ(eighths, 4);
}

// The same line's third full bar: a tied half note F, then four eighths
// F, F, A flat, G under one beam, and between the first two a run of three
// cue-size thirty-second grace notes (G, F, E natural) standing in the
// stave under a double beam of their own, shorter than the stave's beams.
// Only the middle grace stem was drawn up to the eighths' beam; the outer
// two stay sticks beside the notes, with a stub of their beam at the top,
// and their ink was taken for a quarter rest.  The bar holds the three
// grace notes, its four eighths in their places and no rest.
TEST(RealPageGraceNotes, TheOuterNotesOfAShortBeamedGraceRunAreGraceNotes)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-grace-run-in-a-beamed-bar.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    const CENFSystem* line = lines.front();
    ASSERT_GE(line->GetNumOfSystems(), 4);
    const CSystem* bar = line->GetSystem(3);
    ASSERT_NE(bar, nullptr);
    const CMeasure* measure = bar->GetMeasureRef(0);
    ASSERT_NE(measure, nullptr);
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    int graces = 0;
    std::vector<int> eighths;  // pitch and start, in eighths, of each eighth
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
        if (d->GetVe() != nullptr && d->GetVe()->GetGraceType() != kGraceNone) {
            ++graces;
            continue;
        }
        const auto* stem = dynamic_cast<const CStemChunk*>(d);
        if (stem != nullptr && d->GetVe() != nullptr && d->GetLogTimeDur(false) == eighth && stem->GetFirstNote())
            eighths.insert(eighths.end(), {stem->GetFirstNote()->GetMidiPitch(false), d->GetVe()->GetTimePos() / eighth});
    }
    EXPECT_EQ(graces, 3);
    EXPECT_EQ(eighths, (std::vector<int>{65, 4, 65, 5, 68, 6, 67, 7}));
    std::vector<CMeasure::PlannedStart> starts;
    EXPECT_EQ(measure->PlanTimePositions(starts), static_cast<uint32_t>(4 * CDurationChunk::GetLogTimeDur(kQuarter, 0)));
}

// A line of a mazurka: its second bar opens with two beamed sixteenth grace
// notes (E, F sharp) before a dotted eighth; their double beam makes their
// sticks a little longer than three line spacings.  They are the bar's
// first two stems.
TEST(RealPageGraceNotes, ABeamedGracePairWithTwoBeamsIsAGroupOfGraceNotes)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-beamed-grace-pair.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    const CENFSystem* line = lines.front();
    ASSERT_GE(line->GetNumOfSystems(), 2);
    const CSystem* bar = line->GetSystem(1);
    ASSERT_NE(bar, nullptr);
    const CMeasure* measure = bar->GetMeasureRef(0);
    ASSERT_NE(measure, nullptr);
    std::vector<bool> grace;
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
        grace.push_back(d->GetVe() != nullptr && d->GetVe()->GetGraceType() != kGraceNone);
    ASSERT_GE(grace.size(), 3U);
    EXPECT_TRUE(grace[0]);
    EXPECT_TRUE(grace[1]);
    EXPECT_EQ(std::count(grace.begin(), grace.end(), true), 2);
}

// The second line of a song with piano (4/4, two flats): the voice's first
// bar holds a quarter B flat, a quarter rest, a quarter C, then a pair of
// cue-size thirty-second grace notes D, C under a short triple beam of
// their own before two beamed sixteenths B flat, A and two more, G, A.
// The grace pair's beam is too short to be found as a beam; its two stems
// stand as notes of their own, the beam taken for flags.  The pair is of
// grace notes, and the sixteenths fill the bar's last beat.
TEST(RealPageGraceNotes, AGracePairUnderAShortTripleBeamIsAGroupOfGraceNotes)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/song-thirty-second-grace-pair.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    const CSystem* bar = lines.front()->GetSystem(0);
    ASSERT_NE(bar, nullptr);
    const CMeasure* measure = bar->GetMeasureRef(0);
    ASSERT_NE(measure, nullptr);
    const int sixteenth = CDurationChunk::GetLogTimeDur(k16th, 0);
    std::vector<int> graces;
    std::vector<int> sixteenths;  // pitch and start, in sixteenths, of each sixteenth
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
        const auto* stem = dynamic_cast<const CStemChunk*>(d);
        if (stem == nullptr || d->GetVe() == nullptr || stem->GetFirstNote() == nullptr)
            continue;
        const int pitch = stem->GetFirstNote()->GetMidiPitch(false);
        if (d->GetVe()->GetGraceType() != kGraceNone)
            graces.push_back(pitch);
        else if (d->GetLogTimeDur(false) == sixteenth)
            sixteenths.insert(sixteenths.end(), {pitch, d->GetVe()->GetTimePos() / sixteenth});
    }
    EXPECT_EQ(graces, (std::vector<int>{74, 72}));
    EXPECT_EQ(sixteenths, (std::vector<int>{70, 12, 69, 13, 67, 14, 69, 15}));
    std::vector<CMeasure::PlannedStart> starts;
    EXPECT_EQ(measure->PlanTimePositions(starts), static_cast<uint32_t>(4 * CDurationChunk::GetLogTimeDur(kQuarter, 0)));
}

// The last system of an aria's page (3/4, three flats): in its third bar
// the piano's right hand plays six beamed eighths, the fifth a chord F
// sharp, A with a sharp and a natural before it.  The natural's upright
// stroke stands like a short stick with a bar leaving it like a beam's
// stub, over the sharp's bars; it is the chord's accidental, no grace
// note, and the chord keeps its F sharp.
TEST(RealPageGraceNotes, ANaturalBeforeAChordIsNoBeamedGraceNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-sharp-and-natural-before-a-chord.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    ASSERT_GE(lines.front()->GetNumOfSystems(), 3);
    const CSystem* bar = lines.front()->GetSystem(2);
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->GetNumOfMeasures(), 3);
    const CMeasure* measure = bar->GetMeasureRef(2);
    ASSERT_NE(measure, nullptr);
    int graces = 0;
    std::vector<std::vector<int>> chords;
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
        const auto* stem = dynamic_cast<const CStemChunk*>(d);
        if (stem == nullptr || d->GetVe() == nullptr)
            continue;
        if (d->GetVe()->GetGraceType() != kGraceNone) {
            ++graces;
            continue;
        }
        std::vector<int> pitches;
        for (CNoteChunk* n = stem->GetFirstNote(); n != nullptr; n = stem->GetNextNote(n))
            pitches.push_back(n->GetMidiPitch(false));
        std::sort(pitches.begin(), pitches.end());
        chords.push_back(pitches);
    }
    EXPECT_EQ(graces, 0);
    ASSERT_EQ(chords.size(), 6U);
    EXPECT_EQ(chords[4], (std::vector<int>{66, 69}));
}

// The last system of a suite movement for four trombones (two sharps):
// on the alto clef's stave the first bar opens, after the key's sharps,
// with a sharp before the first of two beamed sixteenths, A sharp and B.
// The key's second sharp, seen from the first note, has an
// upright like a short stick with a bar leaving its top like a beam's stub
// and its lower bar like a small head; its other upright stands beside it.
// The bar holds no grace note.
TEST(RealPageGraceNotes, AKeySharpBeforeTheFirstNoteIsNoBeamedGraceNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/trombones-key-sharps-before-a-sharp-note.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    const CSystem* bar = lines.front()->GetSystem(0);
    ASSERT_NE(bar, nullptr);
    const CMeasure* measure = bar->GetMeasureRef(0);
    ASSERT_NE(measure, nullptr);
    int graces = 0;
    std::vector<int> first;
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
        const auto* stem = dynamic_cast<const CStemChunk*>(d);
        if (stem == nullptr || d->GetVe() == nullptr || stem->GetFirstNote() == nullptr)
            continue;
        if (d->GetVe()->GetGraceType() != kGraceNone)
            ++graces;
        else if (first.empty())
            first = {stem->GetFirstNote()->GetMidiPitch(false), d->GetVe()->GetTimePos()};
    }
    EXPECT_EQ(graces, 0);
    EXPECT_EQ(first, (std::vector<int>{58, 0}));
}

// The second line of the quartet: in its fourth bar the second violin
// plays eight eighths on G and below in two beamed groups of four.  The
// first group's stems are as short as a double-beamed grace pair's and its
// heads, on the bilevel page, hold little more ink than the cue-size test
// allows; they are full-size notes, and the bar holds four quarters.
TEST(RealPageGraceNotes, ShortStemsOfFullSizeEighthsAreNoGraceNotes)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/quartet-full-size-eighths.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    const CENFSystem* line = lines.front();
    ASSERT_GE(line->GetNumOfSystems(), 4);
    const CSystem* bar = line->GetSystem(3);
    ASSERT_NE(bar, nullptr);
    const CMeasure* measure = bar->GetMeasureRef(1);
    ASSERT_NE(measure, nullptr);
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    int graces = 0, eighths = 0;
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
        if (d->GetVe() != nullptr && d->GetVe()->GetGraceType() != kGraceNone)
            ++graces;
        else if (d->GetLogTimeDur(false) == eighth)
            ++eighths;
    }
    EXPECT_EQ(graces, 0);
    EXPECT_EQ(eighths, 8);
    std::vector<CMeasure::PlannedStart> starts;
    EXPECT_EQ(measure->PlanTimePositions(starts), static_cast<uint32_t>(4 * CDurationChunk::GetLogTimeDur(kQuarter, 0)));
}

// The same line of the quartet, bars 5 to 9.  Bar 5 of the first violin
// opens with two beamed eighths, F and the D above, the D's stem close
// left of the half note D after it; in bar 8 the viola's eighth F stands
// as close before its next note.  The beam not found, the grace search
// beside the next stem took each eighth for a grace note, for its stick has
// a grace note's height; its head is a quarter head's width, a full-size
// note's.  No grace notes: the first violin's half note on the second beat
// and its quarter on the fourth.
TEST(RealPageGraceNotes, AFullSizeHeadBeforeTheNextStemIsNoGraceNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/quartet-full-size-eighths.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    ASSERT_GE(lines.front()->GetNumOfSystems(), 4);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    const struct
    {
        int bar;  // in the line, from 0
        int staff;
    } cases[] = {{0, 0}, {3, 2}};
    for (const auto& c : cases) {
        const CMeasure* measure = lines.front()->GetSystem(c.bar)->GetMeasureRef(c.staff);
        ASSERT_NE(measure, nullptr);
        int graces = 0;
        std::vector<int> starts;
        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
            if (dynamic_cast<const CStemChunk*>(d) == nullptr || d->GetVe() == nullptr)
                continue;
            if (d->GetVe()->GetGraceType() != kGraceNone)
                ++graces;
            else
                starts.push_back(d->GetVe()->GetTimePos());
        }
        EXPECT_EQ(graces, 0) << "bar " << c.bar + 5 << ", staff " << c.staff;
        if (c.staff == 0)
            EXPECT_EQ(starts, (std::vector<int>{0, quarter / 2, quarter, 3 * quarter}));
    }
}

// A line of a guitar study (four sharps, the treble clef with its 8):
// in bar 15 a slashed grace C sharp, its stem up, sits on the first
// ledger line over the stave before the eighth it leads to.  The ledger
// line through the small head reaches past the stick on both sides; taken
// into the head's width it made a quarter head's width, and the grace note
// was lost as a full-size note.  It is a grace note.
TEST(RealPageGraceNotes, AGraceHeadOnALedgerLineIsAGraceNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/guitar-grace-note-on-a-ledger-line.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<int> pitches = GracePitches(run);
    EXPECT_NE(std::find(pitches.begin(), pitches.end(), 73), pitches.end());
}

// The first line of an aria with piano (2/4): the left hand's last bar
// has an eighth rest, an eighth chord and four beamed sixteenth chords
// with their stems down, the second of them (E, G sharp) a third whose
// heads stand close left of the third chord's.  The grace search
// beside the third chord reached into the second's heads and fitted its
// box to the column through them, so that the second chord was taken for
// a grace note and the bar's last two sixteenths came a sixteenth early.
// The bar holds no grace note and its chords come a sixteenth apart.
TEST(RealPageGraceNotes, ABeamedChordCloseBeforeTheNextIsNoGraceNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-song-close-beamed-chords.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    const CENFSystem* line = lines.front();
    ASSERT_GE(line->GetNumOfSystems(), 2);
    const CSystem* last = line->GetSystem(line->GetNumOfSystems() - 1);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->GetNumOfMeasures(), 3);
    const CMeasure* left = last->GetMeasureRef(2);
    ASSERT_NE(left, nullptr);
    const int sixteenth = CDurationChunk::GetLogTimeDur(k16th, 0);
    int graces = 0;
    std::vector<int> starts;  // the sixteenth chords' starts, in sixteenths
    std::vector<int> sizes;   // and their notes
    for (CDurationChunk* d = left->GetNextStem(nullptr); d != nullptr; d = left->GetNextStem(d)) {
        if (d->GetVe() != nullptr && d->GetVe()->GetGraceType() != kGraceNone) {
            ++graces;
            continue;
        }
        const auto* stem = dynamic_cast<const CStemChunk*>(d);
        if (stem == nullptr || d->GetVe() == nullptr || d->GetLogTimeDur(false) != sixteenth)
            continue;
        starts.push_back(d->GetVe()->GetTimePos() / sixteenth);
        sizes.push_back(stem->GetNotesCount());
    }
    EXPECT_EQ(graces, 0);
    EXPECT_EQ(starts, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(sizes, (std::vector<int>{3, 2, 2, 1}));
}

// The second line of a guitar study (treble clef with an octave below, four
// sharps): a beamed grace pair A, B before its bar's second group, then two
// single slashed grace eighths over the stave, the first in the space above
// its top line (G sharp) and the second on the first ledger line above (A),
// whose cue-size head's box centres nearer the ledger line than the space.
TEST(RealPageGraceNotes, GraceHeadsOverTheStaveTakeTheirNearestStep)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/guitar-grace-notes-over-the-stave.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(GracePitches(run), (std::vector<int>{69, 71, 68, 69}));
}

// The second line of a string quartet: the first violin's third bar opens
// with a slashed grace eighth B resting on the first ledger line above the
// stave (its head above the line) before the main note A on that line; the
// bar's last beat has a grace B in the stave before the sixteenths.  The
// ledger line under the grace head is no part of the head.
TEST(RealPageGraceNotes, AGraceHeadOverItsLedgerLineKeepsItsStep)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-grace-note-over-a-ledger-line.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(GracePitches(run), (std::vector<int>{83, 71}));  // the first violin's
}

// The first line of a song under the tempo word "Lieblich." and its
// metronome mark, a quarter note "= 69." over the stave above the first
// bar's eighths.  The grace-note search above the stave took the mark's
// note for a grace note before the bar's third eighth.  Beside an equals
// sign it is the mark's, no note: the bar holds its four eighths alone.
TEST(RealPageGraceNotes, AMetronomeMarksNoteIsNoGraceNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/song-tempo-mark-over-the-stave.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    const CSystem* first = lines.front()->GetSystem(0);
    ASSERT_NE(first, nullptr);
    const CMeasure* measure = first->GetMeasureRef(0);
    ASSERT_NE(measure, nullptr);
    std::vector<int> values;
    int graces = 0;
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
        if (d->GetVe() != nullptr && d->GetVe()->GetGraceType() != kGraceNone)
            ++graces;
        else
            values.push_back(d->GetDuration());
    }
    EXPECT_EQ(graces, 0);
    EXPECT_EQ(values, std::vector<int>(4, kEighth));
}

// The second line of a flute capriccio (two sharps): its last bar ends
// with an unslashed grace quarter F sharp, a cue-size head on a short stem
// with no flag, set against the half note E it leads to.  Nothing in it is
// a flag or slash for the grace-note classifier: its size and its place
// make it an appoggiatura, which takes no time of the bar.
TEST(RealPageGraceNotes, AGraceQuarterAgainstItsMainNoteIsAnAppoggiatura)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/flute-grace-quarter.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<GraceNote> graces = GraceNotes(run);
    ASSERT_EQ(graces.size(), 1U);
    EXPECT_EQ(graces[0].pitch, 78);
    EXPECT_EQ(graces[0].kind, kGraceAppoggiatura);
}

// The voice's line of the third system of a song: in its second bar (alla
// breve) a half note and a quarter are followed by the grace sixteenths F,
// E under their double beam, leading to two beamed eighths D, E.  The
// stick finder finds the first grace note's stem without its beams (the
// second grace note's stick is no stem of its own); read as a quarter, it
// filled the bar and pushed the eighths out.  Standing against the grace
// note found after it, it is a grace note too.
TEST(RealPageGraceNotes, AStemBeforeAGraceNoteFoundIsAGraceNoteToo)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/song-flagless-grace-pair.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(GracePitches(run), (std::vector<int>{65, 64}));
    // The notes of the bar that holds the grace notes.
    std::vector<int> values;
    run.ForEachMeasure([&](const CMeasure& m) {
        std::vector<int> notes;
        bool graces = false;
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d)) {
            if (d->GetVe() != nullptr && d->GetVe()->GetGraceType() != kGraceNone)
                graces = true;
            else
                notes.push_back(d->GetDuration());
        }
        if (graces)
            values = notes;
    });
    EXPECT_EQ(values, (std::vector<int>{kHalf, kQuarter, kEighth, kEighth}));
}

// The first line of a guitar piece (treble clef with an octave below):
// bar 4 opens with an unslashed grace pair F sharp, G under a double beam
// before the eighth F sharp.  The first grace note's stem is found with its
// beams, the second grace note by the search beside the eighth; the pair's
// group has no second stem, and the first was read as a note of its own a
// beat before its bar's time.
TEST(RealPageGraceNotes, ABeamedGraceNoteBeforeAGraceNoteFoundIsAGraceNoteToo)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-octave-clef.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<int> pitches = GracePitches(run);
    ASSERT_GE(pitches.size(), 2U);
    EXPECT_EQ(pitches[0], 66);
    EXPECT_EQ(pitches[1], 67);
}

// The first line of a harpsichord variation in 3/4: each hand's sixteenths
// cross into the other's range, the staves changing between the treble and
// the bass clef inside the bars, a bass clef right after a sixteenth rest.
// The clef's bowl and dots beside a stroke of its own are no small flagged
// note: the line has no grace notes.
TEST(RealPageGraceNotes, AClefChangeInsideABarIsNoGraceNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/harpsichord-clef-changes-inside-bars.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_TRUE(GracePitches(run).empty());
}

// The first line of a piano piece (4/4, one flat, a pickup): in the left
// hand's sixth bar, after a quarter chord, a grace pair C sharp, A under a
// double beam leads up a sixth to a chord of half notes A, E, the second
// grace head tied into the chord's A.  Over the leap the pair's beam
// slants, and the lower grace note's stick grows longer than a cue-size
// note's: the pair was read as two sixteenths taking the chord's beat, the
// second head a step high, the end of the beam and the ledger line crossing
// the stick over it taken into it.  The pair is of grace notes, C sharp and
// A, and the chord begins on the bar's second beat.
TEST(RealPageGraceNotes, AGracePairOverAWideLeapIsAGroupOfGraceNotes)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-fingering-beside-a-chord.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    ASSERT_EQ(lines.front()->GetNumOfSystems(), 7);
    const CSystem* bar = lines.front()->GetSystem(6);
    ASSERT_NE(bar, nullptr);
    const CMeasure* measure = bar->GetMeasureRef(1);
    ASSERT_NE(measure, nullptr);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    std::vector<int> graces;
    std::vector<std::pair<int, int>> chord;  // pitch and start of each later note
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
        const auto* stem = dynamic_cast<const CStemChunk*>(d);
        if (stem == nullptr || d->GetVe() == nullptr || stem->GetFirstNote() == nullptr)
            continue;
        if (d->GetVe()->GetGraceType() != kGraceNone)
            graces.push_back(stem->GetFirstNote()->GetMidiPitch(false));
        else if (d->GetVe()->GetTimePos() > 0)
            chord.emplace_back(stem->GetFirstNote()->GetMidiPitch(false), d->GetVe()->GetTimePos());
    }
    EXPECT_EQ(graces, (std::vector<int>{49, 57}));
    std::sort(chord.begin(), chord.end());
    EXPECT_EQ(chord, (std::vector<std::pair<int, int>>{{57, quarter}, {64, quarter}}));
}

// The last system of a string quartet in C minor (three flats), 4/4, bars
// 10 to 16.  The first violin rests in bar 16 for three beats (a half and
// a quarter rest) and plays a chord on the fourth, its stem down; in bar
// 13 the second violin's quarter rest stands between its first chord and
// the natural before its second.  Each quarter rest, the height of a grace
// note beside the stem after it and hooked at its top like a flag, had
// been read as a grace eighth, so that the rest was lost and the chord
// after it came a beat early.  The rests' strokes slant where a grace
// note's stick stands straight: no grace notes, and the first violin's
// chord on the fourth beat.  (The second violin's rest, so near the
// natural that the two are read as one sharp, is still lost with it.)
TEST(RealPageGraceNotes, AQuarterRestBesideAStemIsNoGraceNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-quarter-rests-beside-chords.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.front()->GetNumOfSystems(), 7);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    struct Case
    {
        int bar;      // in the line, from 0
        int staff;
        int chord;    // the start of the bar's chord that follows the rest, or -1
    };
    for (const Case& c : {Case{6, 0, 3 * quarter}, Case{3, 1, -1}}) {
        const CMeasure* measure = lines.front()->GetSystem(c.bar)->GetMeasureRef(c.staff);
        ASSERT_NE(measure, nullptr);
        int graces = 0;
        std::vector<int> starts;
        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
            if (dynamic_cast<const CStemChunk*>(d) == nullptr || d->GetVe() == nullptr)
                continue;
            if (d->GetVe()->GetGraceType() != kGraceNone)
                ++graces;
            else
                starts.push_back(d->GetVe()->GetTimePos());
        }
        EXPECT_EQ(graces, 0) << "bar " << c.bar + 10 << ", staff " << c.staff;
        if (c.chord >= 0)
            EXPECT_NE(std::find(starts.begin(), starts.end(), c.chord), starts.end())
                << "bar " << c.bar + 10 << ", staff " << c.staff;
    }
}

} // namespace
} // namespace qn
