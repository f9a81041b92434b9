// Rests of real editions (pages/real, README there): what is left of a
// grace note and a slur crossing its main note's stem are no rests.
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

// The first system of a piano piece whose treble staff has five slashed
// grace notes (four of them before the first note of their measure, each
// slurred to it) and no rest after its pickup.
TEST(RealPageRests, NoRestWhereAGraceNoteAndItsSlurStand)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-grace-notes.tif");
    ASSERT_TRUE(run.recognized);
    int measure = 0, graces = 0, rests = 0, restsBeforeFirstNote = 0;
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& m) {
        bool noteSeen = false;
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d)) {
            const bool grace = d->GetVe() != nullptr && d->GetVe()->GetGraceType() != 0;
            graces += grace ? 1 : 0;
            if (d->GetType() != CRestChunk::kType) {
                noteSeen = noteSeen || !grace;
                continue;
            }
            if (measure > 0)
                ++rests;
            if (measure > 0 && !noteSeen)
                ++restsBeforeFirstNote;
        }
        ++measure;
    });
    EXPECT_EQ(measure, 6);
    EXPECT_EQ(graces, 5);
    EXPECT_EQ(restsBeforeFirstNote, 0);
    // The eighth rest read where a slur ends under an accent is still there.
    EXPECT_LE(rests, 1);
}

// A piano piece whose pickup is three eighths in the right hand over an
// eighth and a quarter rest in the left: through the whole run the two
// rests stay one after the other, and the pickup lasts as long as both
// hands' three eighths.
TEST(RealPageRests, TheRestsOfAStaffWithoutNotesFollowOneAnother)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-rests-before-pickup.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    const CSystem* pickup = lines.front()->GetSystem(0);
    ASSERT_NE(pickup, nullptr);
    ASSERT_GE(pickup->GetNumOfMeasures(), 2);
    const CMeasure* left = pickup->GetMeasureRef(1);
    std::vector<std::pair<int, int>> rests;  // value, time
    for (CDurationChunk* d = left->GetNextStem(nullptr); d != nullptr; d = left->GetNextStem(d))
        if (d->GetType() == CRestChunk::kType && d->GetVe() != nullptr)
            rests.emplace_back(d->GetDuration(), d->GetVe()->GetTimePos());
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    EXPECT_EQ(rests, (std::vector<std::pair<int, int>>{{kEighth, 0}, {kQuarter, eighth}}));
    EXPECT_EQ(pickup->GetPickupTime(), 3 * eighth);
}

// An organ chorale whose first bar prints nothing before its music starts
// on the third beat, on all three staves (the melody's dotted quarter, the
// left hand's eighth rests, the pedal's half rest): the bar is full, not a
// pickup, and every staff's first printed sign comes on the third beat.
TEST(RealPageRests, AFirstBarWhoseMusicStartsLateIsFull)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/organ-full-first-bar-without-rests.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    const CSystem* first = lines.front()->GetSystem(0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetNumOfMeasures(), 3);
    EXPECT_EQ(first->GetPickupTime(), 0u);
    const int half = CDurationChunk::GetLogTimeDur(kHalf, 0);
    std::vector<CMeasure::PlannedStart> starts;
    for (int k = 0; k < first->GetNumOfMeasures(); ++k) {
        const CMeasure* measure = first->GetMeasureRef(k);
        ASSERT_NE(measure, nullptr);
        EXPECT_EQ(measure->PlanTimePositions(starts), static_cast<uint32_t>(2 * half)) << "staff " << k;
        int firstShown = -1;
        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr && firstShown < 0;
             d = measure->GetNextStem(d))
            if (!d->IsHidden() && d->GetVe() != nullptr)
                firstShown = d->GetVe()->GetTimePos();
        EXPECT_EQ(firstShown, half) << "staff " << k;
    }
}

// Blurred: the first four systems of a hymn, its pickup one beat, a chord of two
// voices on each staff one to two heads after the time signature.  The heads
// of that one beat stand a pixel apart on the page, too close together to
// give the bar's pixels per unit; taken as the scale, they put the beat far
// right of the signs, and the pickup was filled up to a full bar of hidden
// rests, moving every later onset by three beats.
TEST(RealPageRests, APickupOfOneChordIsNoLateStart)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/choir-one-beat-pickup-blurred.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 4u);
    const CSystem* first = lines.front()->GetSystem(0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetNumOfMeasures(), 2);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    EXPECT_EQ(first->GetPickupTime(), static_cast<uint32_t>(quarter));
    std::vector<CMeasure::PlannedStart> starts;
    for (int k = 0; k < first->GetNumOfMeasures(); ++k) {
        const CMeasure* measure = first->GetMeasureRef(k);
        ASSERT_NE(measure, nullptr);
        EXPECT_EQ(measure->PlanTimePositions(starts), static_cast<uint32_t>(quarter)) << "staff " << k;
        int rests = 0;
        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
            rests += d->GetType() == CRestChunk::kType ? 1 : 0;
        EXPECT_EQ(rests, 0) << "staff " << k;
    }
}

// The rests of each measure of the page score's first staff, as (value,
// time) in the measure's order.
std::vector<std::vector<std::pair<int, int>>> RestsPerMeasure(CLocScoreCreator& creator)
{
    std::vector<std::vector<std::pair<int, int>>> out;
    test::ForEachPageMeasure(creator, [&](const CMeasure& m) {
        out.emplace_back();
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            if (d->GetType() == CRestChunk::kType && d->GetVe() != nullptr)
                out.back().emplace_back(d->GetDuration(), d->GetVe()->GetTimePos());
    });
    return out;
}

// The first system of a piano piece at 200 dpi, under the tempo words
// "Allegro giusto, nel modo russico, senza allegrezza, ma poco sostenuto"
// in bold type over its upper stave: three bars of notes in the right hand
// and none of them holds a rest.  The letters of the words (the g of
// "Allegro", the z of "senza") are no eighth rests: the rises of their
// columns spread over two columns at this resolution.
TEST(RealPageRests, LettersOfTheTempoWordsAreNoRests)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-tempo-words-over-the-stave-200.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(run.MeasuresPerLine(), (std::vector<int>{3}));
    const auto rests = RestsPerMeasure(*run.creator);
    ASSERT_EQ(rests.size(), 3U);
    for (size_t m = 0; m < rests.size(); ++m)
        EXPECT_TRUE(rests[m].empty()) << "measure " << m;
}

// The first line of a guitar study: its pickup opens with a sixteenth rest
// over a quarter rest (two voices), then sixteenths.  At 200 dpi the
// sixteenth rest's lower flag meets its stroke in a few rows only, so the
// stroke traced from its foot passes beside that flag; on the copy with
// impulse noise the specks left about it were read into a quarter rest.  It
// is still a sixteenth rest, and the pickup lasts a dotted quarter.
TEST(RealPageRests, ASixteenthRestWhoseLowerFlagBarelyTouchesItsStroke)
{
    for (const char* file : {"guitar-pickup-sixteenth-rest-200.tif", "guitar-pickup-sixteenth-rest-salt-and-pepper.tif"}) {
        SCOPED_TRACE(file);
        test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/" + file);
        ASSERT_TRUE(run.recognized);
        const auto rests = RestsPerMeasure(*run.creator);
        ASSERT_FALSE(rests.empty());
        std::vector<int> values;
        for (const auto& rest : rests.front())
            values.push_back(rest.first);
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, (std::vector<int>{kQuarter, kEighth, k16th}));
    }
}

// The first line of a song, its voice's stave under the tempo word
// "Lieblich." in bold type and a metronome mark: four eighths in the
// first bar and no rest, none of the word's letters a rest.
TEST(RealPageRests, TheLettersOfATempoWordInBoldAreNoRests)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/song-tempo-mark-over-the-stave.tif");
    ASSERT_TRUE(run.recognized);
    const auto rests = RestsPerMeasure(*run.creator);
    ASSERT_FALSE(rests.empty());
    EXPECT_TRUE(rests.front().empty());
}

// The first system of a piano piece in 4/4.  In its first and fifth bars
// the right hand's second voice is a quarter rest and a dotted half chord
// under the stave, the fingering 3 standing left of the chord's upper
// head, where the network reads half a quarter rest.  The digit is no rest:
// each of those bars holds the one quarter rest of the upper stave.
TEST(RealPageRests, AFingeringDigitBesideAChordIsNoRest)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-fingering-beside-a-chord.tif");
    ASSERT_TRUE(run.recognized);
    const auto rests = RestsPerMeasure(*run.creator);
    ASSERT_EQ(rests.size(), 7U);
    for (size_t m : {1U, 5U}) {
        std::vector<int> values;
        for (const auto& rest : rests[m])
            values.push_back(rest.first);
        EXPECT_EQ(values, (std::vector<int>{kQuarter})) << "measure " << m;
    }
}

// Two systems of a guitar study, its bars of two voices in 6/8.  Four of
// them open a voice with a sixteenth rest: in the first system's last bar
// the lower voice's, before its falling sixteenths, and in each bar of the
// second system the upper voice's, over the bass's dotted quarter.  Right
// of each rest stands the next note's fingering digit or accidental, part
// of which is as wide and high as a dot; its ink runs on round that part,
// which a dot's never does.  No rest of the page is dotted, and each
// sixteenth rest lasts a sixteenth.
TEST(RealPageRests, ASignRightOfARestIsNoDotOfIt)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-fingering-beside-a-head.tif");
    ASSERT_TRUE(run.recognized);
    int measure = 0, sixteenths = 0;
    std::vector<int> dotted;   // the measure of each dotted rest
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& m) {
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d)) {
            if (d->GetType() != CRestChunk::kType)
                continue;
            sixteenths += d->GetDuration() == k16th ? 1 : 0;
            if (d->GetNumDots() > 0)
                dotted.push_back(measure);
        }
        ++measure;
    });
    EXPECT_EQ(measure, 6);
    EXPECT_GE(sixteenths, 4);
    EXPECT_TRUE(dotted.empty()) << "first in measure " << (dotted.empty() ? -1 : dotted.front());
}

// The third line of an aria with piano (2/4).  The left hand's last bar
// ends in two voices: four sixteenths with their stems up, and under them
// a sixteenth rest and three staccato sixteenths with their stems down,
// each dot under the beam.  The first dot stands right of the rest, where
// the rest's own dot would, and the rest took it: the lower voice's notes
// came a thirty-second late.  The dot is the staccato mark of the note
// after the rest: the rest lasts a sixteenth and the notes after it come a
// sixteenth apart from the bar's sixth sixteenth on.
TEST(RealPageRests, AStaccatoUnderTheNextNotesBeamIsNoDotOfTheRest)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-song-staccato-beside-a-rest.tif");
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
    int rests = 0, dotted = 0;
    std::vector<int> down;   // starts of the stems going down after the rest, in 32nds
    for (CDurationChunk* d = left->GetNextStem(nullptr); d != nullptr; d = left->GetNextStem(d)) {
        if (d->GetVe() == nullptr)
            continue;
        if (d->GetType() == CRestChunk::kType) {
            ++rests;
            dotted += d->GetNumDots() > 0 ? 1 : 0;
            continue;
        }
        if (d->IsStemDown() && d->GetVe()->GetTimePos() >= 4 * sixteenth)
            down.push_back(2 * d->GetVe()->GetTimePos() / sixteenth);
    }
    EXPECT_EQ(rests, 1);
    EXPECT_EQ(dotted, 0);
    EXPECT_EQ(down, (std::vector<int>{10, 12, 14}));
}

// The first line of a piano prelude in 3/2.  The right hand's second bar
// opens with an eighth rest and eleven eighths under two beams, the first a
// B flat whose flat stands close right of the rest, its bulb at the height
// of the rest's dot.  The rest took the bulb for its dot, and the bar ran
// over by a sixteenth; a voice over its bar by just the dot of its one
// dotted rest holds no such dot.  The rest lasts an eighth and the eighths
// after it come an eighth apart.
TEST(RealPageRests, AFlatRightOfARestIsNoDotOfItWhereTheBarRunsOver)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-rest-before-a-flat.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1U);
    ASSERT_GE(lines.front()->GetNumOfSystems(), 2);
    const CMeasure* right = lines.front()->GetSystem(1)->GetMeasureRef(0);
    ASSERT_NE(right, nullptr);
    const int sixteenth = CDurationChunk::GetLogTimeDur(k16th, 0);
    int dotted = 0;
    std::vector<int> starts;  // the stems' starts, in sixteenths
    for (CDurationChunk* d = right->GetNextStem(nullptr); d != nullptr; d = right->GetNextStem(d)) {
        if (d->GetVe() == nullptr)
            continue;
        if (d->GetType() == CRestChunk::kType)
            dotted += d->GetNumDots() > 0 ? 1 : 0;
        else
            starts.push_back(d->GetVe()->GetTimePos() / sixteenth);
    }
    EXPECT_EQ(dotted, 0);
    EXPECT_EQ(starts, (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}));
}

// The first system of a three-voice keyboard piece in 4/4: in each bar
// the upper voice is silent, its whole rest printed over the middle of the
// bar, while the middle voice plays two groups of an eighth rest and three
// eighths.  The whole rest is its voice's rest for the whole bar, from the
// bar's start: taken into the middle voice after its first group, it ran
// that voice past the bar and pushed its second group into the next bar.
TEST(RealPageRests, ASilentVoicesWholeRestFillsItsBarFromTheStart)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-plain-clefs.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.front()->GetNumOfSystems(), 2);
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        const CSystem* column = lines.front()->GetSystem(m);
        const CMeasure* treble = column != nullptr ? column->GetMeasureRef(0) : nullptr;
        ASSERT_NE(treble, nullptr);
        std::vector<CMeasure::PlannedStart> starts;
        const uint32_t content = treble->PlanTimePositions(starts);
        const auto bar = static_cast<uint32_t>(treble->GetTimeSignature()->GetTimeDuration());
        EXPECT_EQ(content, bar);
        // Where the whole rests begin, and the notes after the bar's middle.
        std::vector<uint32_t> wholeRests;
        int secondHalfNotes = 0;
        for (const CMeasure::PlannedStart& start : starts)
            for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
                if (const CDurationChunk* d = start.event->GetVoiceChunk(v)) {
                    if (d->GetType() == CRestChunk::kType && d->GetDuration() == kWhole)
                        wholeRests.push_back(start.time);
                    else if (d->GetType() != CRestChunk::kType && start.time >= bar / 2 && start.time < bar)
                        ++secondHalfNotes;
                }
        EXPECT_EQ(wholeRests, std::vector<uint32_t>{0});
        EXPECT_GE(secondHalfNotes, 3);
    }
}

// A song's voice line, its fifth bar in 3/4: three staccato eighths with
// their flags up, each followed by an eighth rest.  Where a flag is read as
// an eighth rest standing just right of its head, level with it, that rest
// must stay with the head's moment: taken for the next moment (as a rest
// level with the beamed heads before it is), it pushed each note and rest
// after it on by an eighth, and the bar ran past its time.
TEST(RealPageRests, ARestReadFromAFlagBesideItsHeadStaysWithTheHead)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/song-eighths-with-rests-beside-their-flags.tif");
    ASSERT_TRUE(run.recognized);
    const CMeasure* bar = nullptr;
    int index = 0;
    run.ForEachMeasure([&](const CMeasure& measure) {
        if (index++ == 4)
            bar = &measure;
    });
    ASSERT_NE(bar, nullptr);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    std::vector<CMeasure::PlannedStart> starts;
    EXPECT_EQ(bar->PlanTimePositions(starts), static_cast<uint32_t>(3 * quarter));
    std::vector<int> notes;  // the times the notes start at
    for (const CMeasure::PlannedStart& start : starts)
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const CDurationChunk* d = start.event->GetVoiceChunk(v); d != nullptr && d->GetType() != CRestChunk::kType)
                notes.push_back(static_cast<int>(start.time));
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes, (std::vector<int>{0, quarter, 2 * quarter}));
}

// The second system of a string quartet on the copy with impulse noise.
// Three staves open a bar on a quarter rest and a sixteenth rest with its
// dot, then thirty-seconds and dotted sixteenths (the second violin in the
// first bar, the first violin and the viola in the second).  A speck of
// noise at a sixteenth rest's lower head, or a gap the noise leaves in the
// line under it, makes that head a pixel taller and the rest missed its
// own class, then passed as a quarter rest: the dotted quarter rest pushed
// its bar's notes on by three sixteenths.  Each is a dotted sixteenth rest,
// and the thirty-second after it starts three thirty-seconds after it.
TEST(RealPageRests, ANoisySixteenthRestIsNoQuarterRest)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-dotted-sixteenth-rests-salt-and-pepper.tif");
    ASSERT_TRUE(run.recognized);
    struct Rest
    {
        int measure, staff, value, dots;
        int length;   // from its start to the next event's
    };
    std::vector<Rest> dotted;
    int measure = 0;
    CSystem* head = run.creator->GetLineHeads().front();
    for (CSystem* s = head; s != nullptr && measure < 2; s = s->GetNextSystem(), ++measure)
        for (int staff = 0; staff < s->GetNumOfMeasures(); ++staff) {
            const CMeasure* m = s->GetMeasureRef(staff);
            ASSERT_NE(m, nullptr);
            for (CDurationChunk* d = m->GetNextStem(nullptr); d != nullptr; d = m->GetNextStem(d)) {
                if (d->GetType() != CRestChunk::kType || d->GetNumDots() == 0 || d->GetVe() == nullptr)
                    continue;
                const CDurationChunk* after = m->GetNextStem(d);
                const int length = after != nullptr && after->GetVe() != nullptr
                                       ? after->GetVe()->GetTimePos() - d->GetVe()->GetTimePos()
                                       : -1;
                dotted.push_back({measure, staff, d->GetDuration(), d->GetNumDots(), length});
            }
        }
    const int length = CDurationChunk::GetLogTimeDur(k16th, 1);
    const std::vector<Rest> expected{{0, 1, k16th, 1, length}, {1, 0, k16th, 1, length}, {1, 2, k16th, 1, length}};
    ASSERT_EQ(dotted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dotted[i].measure, expected[i].measure);
        EXPECT_EQ(dotted[i].staff, expected[i].staff);
        EXPECT_EQ(dotted[i].value, expected[i].value);
        EXPECT_EQ(dotted[i].dots, expected[i].dots);
        EXPECT_EQ(dotted[i].length, expected[i].length);
    }
}

// A string quartet's second system, at 200 dpi and with impulse noise.  A
// quarter rest's zigzag at 200 dpi is a stick wider than the stems, under
// the noise one as wide as they are; a dotted sixteenth rest's strokes are
// another.  One stroke passed for a head, the others for flags or for
// nothing: a quarter, a thirty-second or a dotted half where the rest
// stands, and the bar's notes after it pushed on.  No note starts where
// those rests stand: each bar's notes start in [from, to) thirty-seconds.
TEST(RealPageRests, RestBodiesWithoutAStraightStickAreNoNotes)
{
    struct Case
    {
        const char* file;
        int measure, staff, from, to;
    };
    const Case cases[] = {
        // The first violin's bar 6 and the second violin's bar 5 open on a
        // quarter rest and a dotted sixteenth rest.
        {"quartet-quarter-rests-200.tif", 1, 0, 11, 32},
        {"quartet-quarter-rests-200.tif", 0, 1, 11, 32},
        {"quartet-dotted-sixteenth-rests-salt-and-pepper.tif", 1, 0, 11, 32},
        // The cello's bar 5 ends on a quarter rest, its bar 7 opens on a
        // quarter rest and a dotted sixteenth rest.
        {"quartet-dotted-sixteenth-rests-salt-and-pepper.tif", 0, 3, 0, 24},
        {"quartet-dotted-sixteenth-rests-salt-and-pepper.tif", 2, 3, 11, 32},
    };
    const int thirtySecond = CDurationChunk::GetLogTimeDur(k32nd, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " measure " + std::to_string(c.measure) + " staff " +
                     std::to_string(c.staff));
        test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/" + c.file);
        ASSERT_TRUE(run.recognized);
        ASSERT_FALSE(run.creator->GetLineHeads().empty());
        CSystem* s = run.creator->GetLineHeads().front();
        for (int m = 0; s != nullptr && m < c.measure; ++m)
            s = s->GetNextSystem();
        ASSERT_NE(s, nullptr);
        const CMeasure* bar = s->GetMeasureRef(c.staff);
        ASSERT_NE(bar, nullptr);
        int notes = 0;
        for (CDurationChunk* d = bar->GetNextStem(nullptr); d != nullptr; d = bar->GetNextStem(d)) {
            if (d->GetType() == CRestChunk::kType || d->GetVe() == nullptr || d->GetVe()->GetGraceType() != 0)
                continue;
            ++notes;
            const int start = d->GetVe()->GetTimePos();
            EXPECT_GE(start, c.from * thirtySecond);
            EXPECT_LT(start, c.to * thirtySecond);
        }
        EXPECT_GT(notes, 0);
    }
}

} // namespace
} // namespace qn
