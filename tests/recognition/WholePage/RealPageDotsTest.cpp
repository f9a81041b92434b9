// Dots of real editions (pages/real, README there).
#include "Score/Chunks/DurationChunk.h"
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
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

// The first system of a piano sonata at 200 dpi.  Three measures of the
// right hand hold a dotted eighth; the fourth ends on an eighth under a
// fermata whose flag's tail ends beside its head, in the space where a dot
// would stand.  The tail is no dot: the dotted notes are the three.
TEST(RealPageDots, AFlagsTailBesideItsHeadIsNoDot)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-flag-tail-beside-a-head-200.tif");
    ASSERT_TRUE(run.recognized);
    std::vector<int> dotted;   // the measure of each dotted note
    int measure = 0;
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& m) {
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            if (d->GetNumDots() > 0)
                dotted.push_back(measure);
        ++measure;
    });
    EXPECT_EQ(measure, 6);
    EXPECT_EQ(dotted, (std::vector<int>{0, 2, 4}));
}

// Two systems of a guitar study.  The first and last bars of the second
// begin on a dotted quarter in the bass; the middle bar's rising sixteenths
// carry no dot, but the fingering 4 of its E stands right beside the A
// sharp's head, its foot and crossbar as wide and high as a dot.  The
// digit's ink goes on round that part on three sides, which a dot's never
// does: the A sharp stays a plain sixteenth, and the bass keeps its dots.
TEST(RealPageDots, AFingeringDigitBesideAHeadIsNoDot)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-fingering-beside-a-head.tif");
    ASSERT_TRUE(run.recognized);
    struct Value
    {
        int pitch;
        ENF_DURATION duration;
        int dots;
    };
    std::vector<std::vector<Value>> bars;   // the notes of each measure
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& m) {
        bars.emplace_back();
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d)) {
            const auto* stem = dynamic_cast<const CStemChunk*>(d);
            if (const CNoteChunk* head = stem != nullptr ? stem->GetFirstNote() : nullptr)
                bars.back().push_back({head->GetMidiPitch(false), d->GetDuration(), d->GetNumDots()});
        }
    });
    ASSERT_EQ(bars.size(), 6U);
    auto holds = [](const std::vector<Value>& bar, int pitch, ENF_DURATION duration, int dots) {
        return std::any_of(bar.begin(), bar.end(), [&](const Value& v) {
            return v.pitch == pitch && v.duration == duration && v.dots == dots;
        });
    };
    const int aSharp = 70, firstBass = 44, lastBass = 43;
    EXPECT_TRUE(holds(bars[4], aSharp, k16th, 0));
    for (const Value& v : bars[4])
        EXPECT_EQ(v.dots, 0) << "pitch " << v.pitch;
    EXPECT_TRUE(holds(bars[3], firstBass, kQuarter, 1));
    EXPECT_TRUE(holds(bars[5], lastBass, kQuarter, 1));
}

// A line of a nocturne whose left hand plays beamed groups of three eighths
// (triplets the piece marks in its first bar only).  In the second and the
// last bar an eighth stands just left of the next group's natural, whose
// left stroke comes within a dot's place of its head.  A stroke of the
// accidental is no dot: every eighth of the left hand is plain.
TEST(RealPageDots, AnAccidentalsStrokeBesideTheHeadBeforeItIsNoDot)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-accidental-beside-a-head.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines.front()->GetNumOfSystems(), 4);
    std::vector<std::pair<int, int>> counts;  // notes, of them plain eighths
    for (int m = 0; m < 4; ++m) {
        const CMeasure* left = lines.front()->GetSystem(m)->GetMeasureRef(1);
        ASSERT_NE(left, nullptr);
        int notes = 0, plain = 0;
        for (CDurationChunk* d = left->GetNextStem(nullptr); d != nullptr; d = left->GetNextStem(d))
            if (d->GetType() == CStemChunk::kType) {
                ++notes;
                plain += d->GetDuration() == kEighth && d->GetNumDots() == 0 ? 1 : 0;
            }
        counts.emplace_back(notes, plain);
    }
    EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{12, 12}, {12, 12}, {12, 12}, {12, 12}}));
}

// The second system of a piano piece in 4/4, bars 7 to 11.  Bar 11 opens
// the right hand with two voices a third apart: a dotted quarter with its
// stem down on a line and, over it on the next line, the first eighth of a
// beam going up.  The one dot stands in the space between them, the space
// above the dotted quarter's head, where a dot of the eighth's head on its
// line never stands.  The eighth is no dotted eighth: of the system's
// upper stave only the two quarters of bar 7, the chord of bar 9 and the
// two quarters of bar 11 are dotted.
TEST(RealPageDots, ADotBetweenTwoVoicesIsTheLowerHeadsOnly)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-dot-between-two-voices.tif");
    ASSERT_TRUE(run.recognized);
    std::vector<std::pair<int, int>> dotted;   // measure and value of each dotted stem
    int measure = 0;
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& m) {
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            if (d->GetNumDots() > 0)
                dotted.emplace_back(measure, d->GetDuration());
        ++measure;
    });
    EXPECT_EQ(measure, 5);
    EXPECT_EQ(dotted, (std::vector<std::pair<int, int>>{
                          {0, kQuarter}, {0, kQuarter}, {2, kHalf}, {4, kQuarter}, {4, kQuarter}}));
}

// The first two systems of a piano piece in 2/4.  Bar 8 ends on a
// start-repeat barline after three eighths, and the two sixteenths after the
// barline complete it.  On each staff its first beat holds two voices on
// one head: a dotted eighth with its stem up and a quarter with its stem
// down, the one dot beside the head.  The quarter is no dotted quarter:
// through the whole run both staves of the bar hold three eighths and no
// hidden rest, and the part after the barline the rest of the bar.
TEST(RealPageDots, ADotBesideAHeadTwoVoicesShareIsTheDottedVoicesOnly)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-shared-dotted-head-before-a-repeat.tif");
    ASSERT_TRUE(run.recognized);
    std::vector<const CSystem*> bars;
    for (const CENFSystem* line : run.Lines())
        for (int m = 0; m < line->GetNumOfSystems(); ++m)
            bars.push_back(line->GetSystem(m));
    ASSERT_EQ(bars.size(), 12u);
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    EXPECT_EQ(bars[8]->PlanContentTime(), static_cast<uint32_t>(3 * eighth));
    EXPECT_EQ(bars[9]->PlanContentTime(), static_cast<uint32_t>(eighth));
    std::vector<CMeasure::PlannedStart> starts;
    for (int k = 0; k < bars[8]->GetNumOfMeasures(); ++k) {
        const CMeasure* measure = bars[8]->GetMeasureRef(k);
        ASSERT_NE(measure, nullptr);
        EXPECT_EQ(measure->PlanTimePositions(starts), static_cast<uint32_t>(3 * eighth)) << "staff " << k;
        std::vector<std::pair<int, int>> firstBeat;  // value and dots at the bar's start
        int hidden = 0;
        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
            hidden += d->IsHidden() ? 1 : 0;
            if (d->GetVe() != nullptr && d->GetVe()->GetTimePos() == 0)
                firstBeat.emplace_back(d->GetDuration(), d->GetNumDots());
        }
        std::sort(firstBeat.begin(), firstBeat.end());
        EXPECT_EQ(firstBeat, (std::vector<std::pair<int, int>>{{kQuarter, 0}, {kEighth, 1}})) << "staff " << k;
        EXPECT_EQ(hidden, 0) << "staff " << k;
    }
}

// The first five systems of a guitar study in 6/8, from its pickup to bar
// 16.  Bar 14, the first of the last system, opens on a bass G sharp, a
// dotted quarter with its stem down, whose head the first of six beamed
// sixteenths going up shares; the one dot beside the head is the dotted
// quarter's.  The sixteenths fill the bar's first beat, each a sixteenth
// after the other.
TEST(RealPageDots, TheDotOfAHeadABeamedGroupSharesIsTheLongerNotes)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/guitar-sixteenths-sharing-a-dotted-head.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 5u);
    const CSystem* opening = lines.back()->GetSystem(0);
    const CMeasure* bar = opening != nullptr ? opening->GetMeasureRef(0) : nullptr;
    ASSERT_NE(bar, nullptr);
    const int sixteenth = CDurationChunk::GetLogTimeDur(k16th, 0);
    std::vector<CMeasure::PlannedStart> starts;
    bar->PlanTimePositions(starts);
    std::vector<int> sixteenths;  // the times the beamed sixteenths start at
    int dottedShort = 0;          // dotted values shorter than a quarter
    for (const CMeasure::PlannedStart& start : starts)
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const CDurationChunk* d = start.event->GetVoiceChunk(v); d != nullptr && d->GetType() == CStemChunk::kType) {
                if (d->GetDuration() == k16th && d->GetBeam() != nullptr)
                    sixteenths.push_back(static_cast<int>(start.time));
                dottedShort += d->GetNumDots() > 0 && d->GetDuration() > kQuarter ? 1 : 0;
            }
    std::sort(sixteenths.begin(), sixteenths.end());
    ASSERT_GE(sixteenths.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(sixteenths[i], static_cast<int>(i) * sixteenth) << "sixteenth " << i;
    EXPECT_EQ(dottedShort, 0);
}

// The second system of a mazurka, blurred.  Four bars of the right hand
// open on a dotted eighth beamed to a sixteenth, each dot in the space
// above or beside its head.  The blur rounds a dot into the likeness of an
// eighth rest's hook, which the second look over the page's leftovers
// finds alone, with no stroke under it: half a rest is no rest, and every
// note keeps its dot.
TEST(RealPageDots, ABlurredDotLikeARestsHookStaysTheNotesDot)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-dotted-eighths-blurred.tif");
    ASSERT_TRUE(run.recognized);
    std::vector<int> dotted;   // the measure of each dotted eighth
    int measure = 0;
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& m) {
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            if (d->GetNumDots() > 0 && d->GetDuration() == kEighth)
                dotted.push_back(measure);
        ++measure;
    });
    EXPECT_EQ(measure, 5);
    EXPECT_EQ(dotted, (std::vector<int>{0, 1, 2, 4}));
}

// The third system of a string quartet at 200 dpi.  Every beat of the
// first violin's three bars is two pairs of a dotted sixteenth and a
// thirty-second under one beam, each dot three pixels wide beside a head
// on a line: each bar holds eight dotted notes.
TEST(RealPageDots, DottedSixteenthsBeforeThirtySecondsKeepTheirDots)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-dotted-sixteenths-and-thirty-seconds-200.tif");
    ASSERT_TRUE(run.recognized);
    std::vector<int> dotted;   // the dotted sixteenths of each measure
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& m) {
        dotted.push_back(0);
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            if (d->GetNumDots() == 1 && d->GetDuration() == k16th)
                ++dotted.back();
    });
    EXPECT_EQ(dotted, (std::vector<int>{8, 8, 8}));
}

// The same system: the second violin and the viola open the first two bars
// on a dotted quarter of two heads, a dot beside each head.  The viola's
// chord stem and a second stem found beside it both hold the lower head,
// the second one's note with the head's dot: the dot is still the chord's
// own, and the chord stays a dotted quarter.
TEST(RealPageDots, AChordKeepsItsDotWhereAnotherStemTookTheSameHead)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-dotted-sixteenths-and-thirty-seconds-200.tif");
    ASSERT_TRUE(run.recognized);
    // The value of the first chord of each of the first two measures of the
    // second violin's and the viola's staves.
    std::vector<std::pair<ENF_DURATION, int>> chords;
    CSystem* head = run.creator->GetLineHeads().front();
    int measure = 0;
    for (CSystem* s = head; s != nullptr && measure < 2; s = s->GetNextSystem(), ++measure)
        for (int staff : {1, 2}) {
            const CMeasure* m = s->GetMeasureRef(staff);
            ASSERT_NE(m, nullptr);
            for (CDurationChunk* d = m->GetNextStem(nullptr); d != nullptr; d = m->GetNextStem(d)) {
                const auto* stem = dynamic_cast<const CStemChunk*>(d);
                const CNoteChunk* first = stem != nullptr ? stem->GetFirstNote() : nullptr;
                if (first != nullptr && stem->GetNextNote(first) != nullptr) {
                    chords.emplace_back(d->GetDuration(), d->GetNumDots());
                    break;
                }
            }
        }
    const std::pair<ENF_DURATION, int> dottedQuarter{kQuarter, 1};
    EXPECT_EQ(chords, (std::vector<std::pair<ENF_DURATION, int>>(4, dottedQuarter)));
}

// The second system of a guitar waltz at 200 dpi, its tablature under it.
// The first and second bars open on a dotted eighth high over the stave,
// its stem up with a flag; the dot stands after the flag's end, two line
// distances from the head, where seven quarters of the head measured at
// this size end a pixel short of it.  Both eighths keep their dots, and
// the thirty-seconds after them still fill the bars.
TEST(RealPageDots, ADotAfterTheFlagOfItsStemIsTheHeadsDot)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-tab-dot-after-a-flag-200.tif");
    ASSERT_TRUE(run.recognized);
    std::vector<int> dottedEighths;   // per measure of the stave
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& m) {
        dottedEighths.push_back(0);
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            if (d->GetNumDots() == 1 && d->GetDuration() == kEighth)
                ++dottedEighths.back();
    });
    ASSERT_GE(dottedEighths.size(), 2U);
    EXPECT_EQ(dottedEighths[0], 1);
    EXPECT_EQ(dottedEighths[1], 1);
}

} // namespace
} // namespace qn
