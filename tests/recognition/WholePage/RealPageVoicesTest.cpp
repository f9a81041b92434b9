// Voices of real editions (pages/real, README there): two voices of a staff
// that share a head keep each its own value; a voice begun under a held
// note does not wait for it, nor one entering between another's notes.
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace qn {
namespace {

// A piano intermezzo in 3/4 whose first full bar opens with a half note
// (stem up) on a chord whose lower head, an open one, is also the first
// eighth of a beam going down into the left hand (stem down).  The beamed
// stem is an eighth: the beam's next note follows it an eighth later, and
// the bar's two eighth chords on the third beat stay inside the bar.
TEST(RealPageVoices, ABeamedStemOnTheOpenHeadOfAHalfNoteIsAnEighth)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-half-sharing-a-head-with-an-eighth.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.front()->GetNumOfSystems(), 2);
    const CSystem* bar = lines.front()->GetSystem(1);
    ASSERT_NE(bar, nullptr);
    const CMeasure* upper = bar->GetMeasureRef(0);
    ASSERT_NE(upper, nullptr);
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    std::vector<int> downAtStart;  // values of the stems going down at the bar's start
    std::vector<int> starts;
    for (const CMeasureChunk* chunk : upper->GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() != kGraceNone)
            continue;
        starts.push_back(event->GetTimePos());
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const CDurationChunk* d = event->GetVoiceChunk(v))
                if (event->GetTimePos() == 0 && d->GetType() == CStemChunk::kType && d->IsStemDown())
                    downAtStart.push_back(d->GetDuration());
    }
    EXPECT_EQ(downAtStart, std::vector<int>{kEighth});
    ASSERT_GE(starts.size(), 3U);
    EXPECT_EQ(starts[1], eighth);
    // The last two events, the eighth chords of the third beat.
    EXPECT_EQ(starts[starts.size() - 2], 4 * eighth);
    EXPECT_EQ(starts.back(), 5 * eighth);
}

// The same intermezzo's first full bar in the left hand: a low A (a quarter)
// on the first beat; the beam of the right hand's lower voice comes down
// into this staff for its third and fourth eighths, the second beat; and a
// chord of two heads follows on the third beat.  No rest is printed for the
// second beat in the left hand's own voices: the chord stands under the
// right hand's third beat and enters there, not a beat early, and the
// staff's bar is full.
TEST(RealPageVoices, AChordAfterASilentBeatEntersWhereItsColumnStands)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-half-sharing-a-head-with-an-eighth.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.front()->GetNumOfSystems(), 2);
    const CMeasure* lower = lines.front()->GetSystem(1)->GetMeasureRef(1);
    ASSERT_NE(lower, nullptr);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    std::vector<int> chordStarts;  // the events holding a stem of two heads
    int end = 0;
    for (const CMeasureChunk* chunk : lower->GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() != kGraceNone)
            continue;
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const CDurationChunk* d = event->GetVoiceChunk(v)) {
                end = std::max(end, event->GetTimePos() + d->GetLogTimeDur(true));
                if (const auto* stem = dynamic_cast<const CStemChunk*>(d); stem != nullptr && stem->GetNotesCount() == 2)
                    chordStarts.push_back(event->GetTimePos());
            }
    }
    EXPECT_EQ(chordStarts, std::vector<int>{2 * quarter});
    EXPECT_EQ(end, 3 * quarter);
}

// A piano piece in 9/8 whose fourteenth bar opens the left hand with an
// eighth rest over a dotted half (stem down); after the rest come a quarter
// with its stem up and, under it, a chord with its stem down, a third voice
// begun while the dotted half sounds on.  The chord comes an eighth into
// the bar with the quarter, not after the dotted half, and every event of
// the staff begins inside the bar.
TEST(RealPageVoices, AChordBegunUnderAHeldNoteIsANewVoice)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-new-voice-under-a-held-note.tif");
    ASSERT_TRUE(run.recognized);
    const CMeasure* lower = nullptr;
    int index = 0;
    for (const CENFSystem* line : run.Lines())
        for (int m = 0; m < line->GetNumOfSystems(); ++m, ++index)
            if (index == 13 && line->GetSystem(m) != nullptr)
                lower = line->GetSystem(m)->GetMeasureRef(1);
    ASSERT_NE(lower, nullptr);
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    const int bar = 9 * eighth;
    std::vector<int> chordStarts;  // the quarter chords with their stems down
    int lastStart = -1;
    for (const CMeasureChunk* chunk : lower->GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() != kGraceNone)
            continue;
        lastStart = std::max(lastStart, event->GetTimePos());
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const CDurationChunk* d = event->GetVoiceChunk(v))
                if (d->GetType() == CStemChunk::kType && d->IsStemDown() && d->GetDuration() == kQuarter)
                    chordStarts.push_back(event->GetTimePos());
    }
    EXPECT_EQ(chordStarts, std::vector<int>{eighth});
    EXPECT_LT(lastStart, bar);
}

// A guitar piece in 3/4 whose bars 1, 2, 5 and 6 hold a melody (stems up)
// over a dotted half in the bass (stem down) and, on the third beat, a
// quarter chord with its stem down: a third voice whose rests are not
// printed.  The chord sounds on the third beat, not after the bass's
// dotted half at the bar's end.
TEST(RealPageVoices, AVoiceBegunWithoutRestsUnderAHeldNoteEndsWithTheBar)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/guitar-third-voice-without-rests.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.front()->GetNumOfSystems(), 6);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    for (int bar : {0, 1, 4, 5}) {
        SCOPED_TRACE(bar);
        const CSystem* column = lines.front()->GetSystem(bar);
        ASSERT_NE(column, nullptr);
        const CMeasure* measure = column->GetMeasureRef(0);
        ASSERT_NE(measure, nullptr);
        std::vector<int> chordStarts;  // the quarter chords with their stems down
        int lastStart = -1;
        for (const CMeasureChunk* chunk : measure->GetChunks()) {
            if (chunk->GetType() != CVerticalEventChunk::kType)
                continue;
            const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
            if (event->GetGraceType() != kGraceNone)
                continue;
            lastStart = std::max(lastStart, event->GetTimePos());
            for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
                if (const CDurationChunk* d = event->GetVoiceChunk(v))
                    if (d->GetType() == CStemChunk::kType && d->IsStemDown() && d->GetDuration() == kQuarter &&
                        static_cast<const CStemChunk*>(d)->GetNotesCount() >= 2)
                        chordStarts.push_back(event->GetTimePos());
        }
        EXPECT_EQ(chordStarts, std::vector<int>{2 * quarter});
        EXPECT_LT(lastStart, 3 * quarter);
    }
}

// The same guitar piece's second line ends with a bar in four sharps whose
// melody holds a dotted quarter (stem up) and then an eighth, over a half
// in the bass (stem down); on the second beat, between the two melody
// notes on the page, a chord of three heads with its stem down enters with
// no rest printed before it.  The chord sounds on the second beat, where
// it stands, the melody's eighth after the dotted quarter, and every event
// begins inside the bar.
TEST(RealPageVoices, AVoiceEnteringBetweenTheMelodysNotesTakesTheTimeOfItsPlace)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/guitar-third-voice-without-rests.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_GE(lines.size(), 2U);
    ASSERT_GE(lines[1]->GetNumOfSystems(), 3);
    const CSystem* column = lines[1]->GetSystem(lines[1]->GetNumOfSystems() - 1);
    ASSERT_NE(column, nullptr);
    const CMeasure* measure = column->GetMeasureRef(0);
    ASSERT_NE(measure, nullptr);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    std::vector<int> chordStarts;  // the stems down holding three heads
    std::vector<int> eighthsUp;    // the unbeamed eighths with their stems up
    int lastStart = -1;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() != kGraceNone)
            continue;
        lastStart = std::max(lastStart, event->GetTimePos());
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const auto* stem = dynamic_cast<const CStemChunk*>(event->GetVoiceChunk(v))) {
                if (stem->IsStemDown() && stem->GetNotesCount() == 3)
                    chordStarts.push_back(event->GetTimePos());
                if (!stem->IsStemDown() && stem->GetDuration() == kEighth && stem->GetBeam() == nullptr)
                    eighthsUp.push_back(event->GetTimePos());
            }
    }
    EXPECT_EQ(chordStarts, std::vector<int>{quarter});
    EXPECT_EQ(eighthsUp, std::vector<int>{3 * eighth});
    EXPECT_LT(lastStart, 3 * quarter);
}

// A piano prelude in 3/2 whose last bar, the last of its page, opens the
// right hand with four eighths and a quarter (stems down), then a dotted
// quarter with its stem up; on the fifth beat a half with its stem down
// enters under it, with no rest printed before it.  The half sounds on the
// fifth beat, where it stands between the dotted quarter and the barline,
// and ends with the bar: the staff holds no more than its bar.
TEST(RealPageVoices, AVoiceEnteringOnTheLastBeatsEndsWithTheBar)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-voice-entering-late-in-the-last-bar.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    const CENFSystem* last = lines.back();
    ASSERT_GE(last->GetNumOfSystems(), 1);
    const CSystem* column = last->GetSystem(last->GetNumOfSystems() - 1);
    ASSERT_NE(column, nullptr);
    const CMeasure* upper = column->GetMeasureRef(0);
    ASSERT_NE(upper, nullptr);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    std::vector<int> halfStarts;  // the halves with their stems down
    for (const CMeasureChunk* chunk : upper->GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() != kGraceNone)
            continue;
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const auto* stem = dynamic_cast<const CStemChunk*>(event->GetVoiceChunk(v)))
                if (stem->IsStemDown() && stem->GetDuration() == kHalf)
                    halfStarts.push_back(event->GetTimePos());
    }
    EXPECT_EQ(halfStarts, std::vector<int>{4 * quarter});
    EXPECT_LE(upper->GetContentTimeWidth(), static_cast<uint32_t>(6 * quarter));
}

// The first system of a piano piece in 4/4 (a quarter's pickup, then bars 1
// to 6).  Bars 1 and 5 open the left hand with a whole note and a quarter
// (stem down) on one low F; the next beat's chord, a dotted half with its
// stem up a fifth and a tenth above, stands so close beside them that its
// heads touch the quarter's.  Heads that far apart never stand aside for
// each other: the chord comes a quarter into the bar, not with the F.
TEST(RealPageVoices, AChordBesideTheHeadsBeforeItIsTheNextBeat)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-fingering-beside-a-chord.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.front()->GetNumOfSystems(), 6);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    for (int bar : {1, 5}) {
        const CSystem* system = lines.front()->GetSystem(bar);
        ASSERT_NE(system, nullptr);
        const CMeasure* lower = system->GetMeasureRef(1);
        ASSERT_NE(lower, nullptr);
        std::vector<int> chordStarts;  // the stems up holding two heads
        for (const CMeasureChunk* chunk : lower->GetChunks()) {
            if (chunk->GetType() != CVerticalEventChunk::kType)
                continue;
            const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
            if (event->GetGraceType() != kGraceNone)
                continue;
            for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
                if (const auto* stem = dynamic_cast<const CStemChunk*>(event->GetVoiceChunk(v)))
                    if (!stem->IsStemDown() && stem->GetNotesCount() == 2)
                        chordStarts.push_back(event->GetTimePos());
        }
        EXPECT_EQ(chordStarts, std::vector<int>{quarter}) << "bar " << bar;
    }
}

// The stems of an event, each as its value, dots, direction and head count.
struct EventStem
{
    int start;
    ENF_DURATION value;
    int dots;
    bool down;
    int heads;
    bool operator==(const EventStem& other) const
    {
        return start == other.start && value == other.value && dots == other.dots && down == other.down &&
               heads == other.heads;
    }
};

std::ostream& operator<<(std::ostream& out, const EventStem& stem)
{
    return out << "{" << stem.start << " value " << stem.value << " dots " << stem.dots << (stem.down ? " down " : " up ")
               << stem.heads << " heads}";
}

// The stems of the measure's plain events from `from` (a time) on.
std::vector<EventStem> StemsFrom(const CMeasure& measure, int from)
{
    std::vector<EventStem> out;
    for (const CMeasureChunk* chunk : measure.GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() != kGraceNone || event->GetTimePos() < from)
            continue;
        std::vector<EventStem> here;
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const auto* stem = dynamic_cast<const CStemChunk*>(event->GetVoiceChunk(v)))
                here.push_back({event->GetTimePos(), stem->GetDuration(), stem->GetNumDots(), stem->IsStemDown(),
                                stem->GetNotesCount()});
        std::sort(here.begin(), here.end(), [](const EventStem& a, const EventStem& b) { return a.down < b.down; });
        out.insert(out.end(), here.begin(), here.end());
    }
    return out;
}

// A piano intermezzo in 3/4: bars 6 and 10 end with a quarter chord whose
// stem goes down beside a dotted eighth whose stem goes up, beamed to a
// sixteenth; their heads stand a second apart and touch, joining the top of
// the stem going down to the foot of the one going up like a beam.  Both
// notes sound on the third beat and the sixteenth a dotted eighth later.
TEST(RealPageVoices, HeadsASecondApartOnStemsBothWaysAreNoBeam)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-heads-a-second-apart-on-stems-both-ways.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.front()->GetNumOfSystems(), 5);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    const int sixteenth = CDurationChunk::GetLogTimeDur(k16th, 0);
    const std::vector<std::vector<EventStem>> expected = {
        {{2 * quarter, kEighth, 1, false, 1}, {2 * quarter, kQuarter, 0, true, 2}, {2 * quarter + 3 * sixteenth, k16th, 0, false, 1}},
        {{2 * quarter, kEighth, 1, false, 2}, {2 * quarter, kQuarter, 0, true, 1}, {2 * quarter + 3 * sixteenth, k16th, 0, false, 2}},
    };
    const int bars[] = {0, 4};
    for (int b = 0; b < 2; ++b) {
        const CSystem* system = lines.front()->GetSystem(bars[b]);
        ASSERT_NE(system, nullptr);
        const CMeasure* upper = system->GetMeasureRef(0);
        ASSERT_NE(upper, nullptr);
        EXPECT_EQ(StemsFrom(*upper, 2 * quarter), expected[static_cast<std::size_t>(b)]) << "bar " << bars[b];
    }
}

// A violin sonata in 4/4 in two voices: bar 13's third beat holds a dotted
// quarter (stem up) over an eighth (stem down) a second below, beamed to
// two sixteenths; the heads touch as in a knee beam between the two stems.
// Both sound on the third beat, the sixteenths after the eighth, and the
// eighths of the fourth beat's second half come where the dotted quarter
// ends.
TEST(RealPageVoices, TwoVoicesASecondApartOnTheBeatKeepTheirHeads)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/violin-heads-a-second-apart-on-stems-both-ways.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.front()->GetNumOfSystems(), 2);
    const CMeasure* bar = lines.front()->GetSystem(1)->GetMeasureRef(0);
    ASSERT_NE(bar, nullptr);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    const int sixteenth = CDurationChunk::GetLogTimeDur(k16th, 0);
    const std::vector<EventStem> expected = {
        {2 * quarter, kQuarter, 1, false, 1},
        {2 * quarter, kEighth, 0, true, 1},
        {2 * quarter + eighth, k16th, 0, true, 1},
        {2 * quarter + eighth + sixteenth, k16th, 0, true, 1},
        {3 * quarter, kEighth, 0, true, 1},
        {3 * quarter + eighth, kEighth, 0, false, 1},
        {3 * quarter + eighth, kEighth, 0, true, 1},
    };
    EXPECT_EQ(StemsFrom(*bar, 2 * quarter), expected);
}

// A piano reverie in 4/4 on the blurred copy: bar 14's second half holds a
// C sharp (stem down) beamed across to the left hand, then a quarter E
// (stem down) under an A and a G, eighths beamed with stems up.  The left
// hand's note at the other end of the knee beam stands beside a half note
// whose head touches its own: the two heads at the feet of their sticks
// read as a short beam too.  The knee beam is no pair of heads a second
// apart; its C sharp stays an eighth, and the notes over it keep their
// places and values.
TEST(RealPageVoices, AKneeBeamBesideTwoHeadsSideBySideKeepsItsStems)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-knee-beam-beside-heads-side-by-side-blurred.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.front()->GetNumOfSystems(), 3);
    const CMeasure* bar = lines.front()->GetSystem(2)->GetMeasureRef(0);
    ASSERT_NE(bar, nullptr);
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    const std::vector<EventStem> expected = {
        {5 * eighth, kEighth, 0, true, 1},
        {6 * eighth, kEighth, 0, false, 1},
        {6 * eighth, kQuarter, 0, true, 1},
        {7 * eighth, kEighth, 0, false, 1},
    };
    EXPECT_EQ(StemsFrom(*bar, 5 * eighth), expected);
}

} // namespace
} // namespace qn
