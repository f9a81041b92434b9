// Tuplets of real editions (pages/real, README there).
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/RestChunk.h"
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

// Two lines of a nocturne whose left hand plays beamed groups of three
// eighths that the piece marks as triplets in its first bar only.  Every
// group of the second line is a triplet, its last bar's too, where a value
// misread within a group leaves the bar off the exact fit of plain groups:
// the bar before it is in triplets, and so the pattern goes on.
TEST(RealPageTuplets, ImpliedTripletsGoOnWhereAValueInAGroupIsMisread)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-implied-triplets.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::pair<int, int>> counts;  // notes, of them in a tuplet
    for (int m = 0; m < lines.back()->GetNumOfSystems(); ++m) {
        const CSystem* column = lines.back()->GetSystem(m);
        const CMeasure* left = column != nullptr ? column->GetMeasureRef(1) : nullptr;
        ASSERT_NE(left, nullptr);
        int notes = 0, inTuplet = 0;
        for (CDurationChunk* d = left->GetNextStem(nullptr); d != nullptr; d = left->GetNextStem(d))
            if (d->GetType() != CRestChunk::kType) {
                ++notes;
                inTuplet += d->GetTupletCount() != 0 ? 1 : 0;
            }
        counts.emplace_back(notes, inTuplet);
    }
    EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{12, 12}, {12, 12}, {12, 12}}));
}

// The first three lines of a nocturne in 4/4 whose left hand plays beamed
// groups of three eighths, marked as triplets in the first bar only.  In
// the last bar of the third line the first head of each group but the
// first is shared with a quarter whose stem goes down, a second voice, and
// the groups' eighths and those quarters fall into voices of their own.
// Every eighth of the bar is a triplet eighth, each quarter enters with the
// first eighth of its group, and the bar ends with its fourth beat.
TEST(RealPageTuplets, ImpliedTripletsGoOnBesideTheQuartersOfASecondVoice)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-implied-triplets-beside-shared-heads.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 3u);
    const CSystem* column = lines.back()->GetSystem(lines.back()->GetNumOfSystems() - 1);
    const CMeasure* left = column != nullptr ? column->GetMeasureRef(1) : nullptr;
    ASSERT_NE(left, nullptr);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    std::vector<CMeasure::PlannedStart> starts;
    EXPECT_EQ(left->PlanTimePositions(starts), static_cast<uint32_t>(4 * quarter));
    std::vector<int> eighths, quarters;  // the times they start at
    int inTuplet = 0;
    for (const CMeasure::PlannedStart& start : starts)
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
            const CDurationChunk* d = start.event->GetVoiceChunk(v);
            if (d == nullptr || d->GetType() == CRestChunk::kType || start.event->GetGraceType() != kGraceNone)
                continue;
            if (d->GetDuration() == kEighth) {
                eighths.push_back(static_cast<int>(start.time));
                inTuplet += d->GetTupletCount() != 0 ? 1 : 0;
            } else if (d->GetDuration() == kQuarter) {
                quarters.push_back(static_cast<int>(start.time));
            }
        }
    std::sort(eighths.begin(), eighths.end());
    ASSERT_EQ(eighths.size(), 12u);
    EXPECT_EQ(inTuplet, 12);
    for (std::size_t i = 0; i < eighths.size(); ++i)
        EXPECT_NEAR(eighths[i], static_cast<int>(i) * quarter / 3, 5) << "eighth " << i;
    std::sort(quarters.begin(), quarters.end());
    EXPECT_EQ(quarters, (std::vector<int>{quarter, 2 * quarter, 3 * quarter}));
}

// The first line of a cello prelude in 12/8, its groups of three eighths
// plain eighths of the time, with the words "(forte)", "piano" and "forte"
// under the beams.  A letter of a word under a group is no tuplet's number:
// read as a 3, it made the first bar's eighths triplets, so the bar fell
// short and was taken for a pickup.
TEST(RealPageTuplets, ALetterOfAWordUnderAGroupIsNoTupletNumber)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/cello-words-under-beamed-groups-200.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::pair<int, int>> counts;  // notes, of them in a tuplet
    run.ForEachMeasure([&](const CMeasure& measure) {
        int notes = 0, inTuplet = 0;
        for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d))
            if (d->GetType() != CRestChunk::kType) {
                ++notes;
                inTuplet += d->GetTupletCount() != 0 ? 1 : 0;
            }
        counts.emplace_back(notes, inTuplet);
    });
    EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{12, 0}, {12, 0}, {12, 0}}));
}

// The first four lines of a sonata for violin alone in 4/4, whose eighth
// bar ends with two beamed groups of six sixteenths: the page prints a
// bracket with a 3 under the first three and leaves the rest implied.  Each
// group of six is two triplets, and the bar's last sixteenth begins a
// triplet sixteenth before its end.
TEST(RealPageTuplets, AGroupOfSixSixteenthsIsTwoImpliedTriplets)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/violin-triplets-under-six-beamed.tif");
    ASSERT_TRUE(run.recognized);
    const CMeasure* bar = nullptr;
    int index = 0;
    run.ForEachMeasure([&](const CMeasure& measure) {
        if (index++ == 7)
            bar = &measure;
    });
    ASSERT_NE(bar, nullptr);
    int sixteenths = 0, inTuplet = 0;
    for (CDurationChunk* d = bar->GetNextStem(nullptr); d != nullptr; d = bar->GetNextStem(d))
        if (d->GetType() != CRestChunk::kType && d->GetDuration() == k16th) {
            ++sixteenths;
            inTuplet += d->GetTupletCount() != 0 ? 1 : 0;
        }
    EXPECT_EQ(sixteenths, 14);
    EXPECT_EQ(inTuplet, 12);
    int lastStart = -1;
    for (const CMeasureChunk* chunk : bar->GetChunks())
        if (chunk->GetType() == CVerticalEventChunk::kType)
            lastStart = std::max(lastStart, static_cast<const CVerticalEventChunk*>(chunk)->GetTimePos());
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    EXPECT_EQ(lastStart, 4 * quarter - quarter / 6);
}

// Each chunk of the measure's voice (grace notes left out) in time order:
// its start in the measure and whether it is in a tuplet.
std::vector<std::pair<int, bool>> VoiceTimes(const CMeasure& measure, int voice)
{
    std::vector<std::pair<int, bool>> out;
    for (const CMeasureChunk* chunk : measure.GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (const CDurationChunk* d = event->GetVoiceChunk(voice); d != nullptr && event->GetGraceType() == kGraceNone)
            out.emplace_back(event->GetTimePos(), d->GetTupletCount() != 0);
    }
    return out;
}

// The page's measures of one staff, line by line, in reading order.
std::vector<const CMeasure*> StaffMeasures(const test::WholePageRun& run, int staff)
{
    std::vector<const CMeasure*> out;
    for (const CENFSystem* line : run.Lines())
        for (int m = 0; m < line->GetNumOfSystems(); ++m)
            if (const CSystem* column = line->GetSystem(m))
                if (const CMeasure* measure = column->GetMeasureRef(staff))
                    out.push_back(measure);
    return out;
}

// The first line of a song's piano part in 4/4: the right hand plays four
// sextuplets of sixteenths a bar, each begun by a sixteenth rest outside
// the beam of its five chords, with no number printed.  Every rest and
// chord is a triplet sixteenth, and the bar ends with the fourth beat.
TEST(RealPageTuplets, SextupletsBegunByARestAreImpliedWithoutANumber)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-sextuplets-begun-by-rests.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CMeasure*> right = StaffMeasures(run, 0);
    ASSERT_EQ(right.size(), 1u);
    const std::vector<std::pair<int, bool>> times = VoiceTimes(*right.front(), 0);
    const int sixth = CDurationChunk::GetLogTimeDur(kQuarter, 0) / 6;
    ASSERT_EQ(times.size(), 24u);
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_TRUE(times[i].second) << "chunk " << i;
        EXPECT_NEAR(times[i].first, static_cast<int>(i) * sixth, 5) << "chunk " << i;
    }
}

// The first two lines of the same song's piano part, blurred: in the
// second line's first bar the right hand's sextuplets go on, each begun by
// a sixteenth rest outside the beam of its five chords.  Beside the rest
// of the second group a flat stands before the next head, its lower end
// rounded by the blur into what reads as the rest's dot.  The bar's
// groups are triplets all the same, as in the bar before, and the dot
// that left the bar over is taken away: every rest and chord is a triplet
// sixteenth, and the bar ends with the fourth beat.
TEST(RealPageTuplets, SextupletsGoOnWhereABlurredFlatReadsAsARestsDot)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-sextuplets-after-a-misread-rest-dot-blurred.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CMeasure*> right = StaffMeasures(run, 1);
    ASSERT_EQ(right.size(), 3u);
    const std::vector<std::pair<int, bool>> times = VoiceTimes(*right[1], 0);
    const int sixth = CDurationChunk::GetLogTimeDur(kQuarter, 0) / 6;
    ASSERT_EQ(times.size(), 24u);
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_TRUE(times[i].second) << "chunk " << i;
        EXPECT_NEAR(times[i].first, static_cast<int>(i) * sixth, 5) << "chunk " << i;
    }
}

// The first four lines of the nocturne whose left hand plays beamed groups
// of three eighths marked as triplets in its first bar only, blurred.  In
// the first bar of the fourth line the beam of the second group runs along
// a staff line at its middle stem, and the blur joins the two into a band
// that reads as a second beam there.  The bar's groups are triplets, as in
// the bar before, and the middle eighth keeps its mates' value: every
// eighth of the bar is a triplet eighth, a third of a beat after the other.
TEST(RealPageTuplets, ImpliedTripletsGoOnWhereAStaffLineAlongABeamReadsAsASecondBeam)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-implied-triplets-beam-on-a-staff-line-blurred.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CMeasure*> left = StaffMeasures(run, 1);
    ASSERT_GE(left.size(), 10u);
    const std::vector<std::pair<int, bool>> times = VoiceTimes(*left[9], 0);
    const int third = CDurationChunk::GetLogTimeDur(kQuarter, 0) / 3;
    ASSERT_EQ(times.size(), 12u);
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_TRUE(times[i].second) << "chunk " << i;
        EXPECT_NEAR(times[i].first, static_cast<int>(i) * third, 5) << "chunk " << i;
    }
}

// The same lines: in the second line's second bar the chord that ends the
// second group holds a second, its upper head set right of the stem, and
// the blur brings the rest that begins the third group within a few pixels
// of that head, level with it.  A rest beside a head at its height is the
// next moment, not another voice of the head's: the bar's rests and chords
// are one voice of triplet sixteenths, and the bar ends with the fourth beat.
TEST(RealPageTuplets, ARestBesideTheHeadBeforeItIsTheNextMoment)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-sextuplets-after-a-misread-rest-dot-blurred.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CMeasure*> right = StaffMeasures(run, 1);
    ASSERT_EQ(right.size(), 3u);
    const std::vector<std::pair<int, bool>> times = VoiceTimes(*right[2], 0);
    const int sixth = CDurationChunk::GetLogTimeDur(kQuarter, 0) / 6;
    ASSERT_EQ(times.size(), 24u);
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_TRUE(times[i].second) << "chunk " << i;
        EXPECT_NEAR(times[i].first, static_cast<int>(i) * sixth, 5) << "chunk " << i;
    }
}

// The first two lines of a solfeggio in 6/8: the voice's sixteenth
// triplets, printed with their 3, begin with a sixteenth rest beside a
// beamed pair (the bracket over them not read), and the number under a
// beamed triplet of the voice stands over the bass's beamed eighths.  The
// voice's rest and sixteenths are triplets and its bar ends with the
// second beat; the bass's eighths are plain.
TEST(RealPageTuplets, SixteenthTripletsInSixEightBeginWithARestAndLeaveTheBassPlain)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/song-sixteenth-triplets-in-six-eight.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CMeasure*> voice = StaffMeasures(run, 0);
    const std::vector<const CMeasure*> bass = StaffMeasures(run, 1);
    ASSERT_GE(voice.size(), 9u);
    ASSERT_GE(bass.size(), 9u);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    // Bars 7 and 9: after the eighth (or the triplet and the quarter) the
    // voice's last nine chunks are triplet sixteenths up to the bar's end.
    for (const std::size_t bar : {std::size_t{6}, std::size_t{8}}) {
        SCOPED_TRACE(bar + 1);
        const std::vector<std::pair<int, bool>> times = VoiceTimes(*voice[bar], 0);
        ASSERT_GE(times.size(), 9u);
        for (std::size_t i = times.size() - 9; i < times.size(); ++i)
            EXPECT_TRUE(times[i].second) << "chunk " << i;
        EXPECT_NEAR(times.back().first, 3 * quarter - quarter / 6, 5);
    }
    // Bars 8 and 9 of the bass: six eighths each, none in a tuplet.
    for (const std::size_t bar : {std::size_t{7}, std::size_t{8}}) {
        SCOPED_TRACE(bar + 1);
        const std::vector<std::pair<int, bool>> times = VoiceTimes(*bass[bar], 0);
        ASSERT_EQ(times.size(), 6u);
        for (std::size_t i = 0; i < times.size(); ++i) {
            EXPECT_FALSE(times[i].second) << "chunk " << i;
            EXPECT_NEAR(times[i].first, static_cast<int>(i) * eighth, 5) << "chunk " << i;
        }
    }
}

// A variation in 3/4 for two manuals whose sixteenth triplets the page
// marks once and then implies; in its fifteenth bar the lower staff beams
// three triplet sixteenths to an eighth.  The three sixteenths are a
// triplet within the longer beam, with the other groups of the bar, and
// the bar ends with its third beat.
TEST(RealPageTuplets, ATripletWithinALongerBeamIsImplied)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/harpsichord-triplets-in-longer-beams.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CMeasure*> lower = StaffMeasures(run, 1);
    ASSERT_GE(lower.size(), 15u);
    const std::vector<std::pair<int, bool>> times = VoiceTimes(*lower[14], 0);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    // An eighth, a triplet, a triplet and an eighth under one beam, two triplets.
    ASSERT_EQ(times.size(), 14u);
    const std::vector<bool> inTuplet = {false, true, true, true, true, true, true,
                                        false, true, true, true, true, true, true};
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_EQ(times[i].second, inTuplet[i]) << "chunk " << i;
    EXPECT_NEAR(times[7].first, 3 * quarter / 2, 5);
    EXPECT_NEAR(times.back().first, 3 * quarter - quarter / 6, 5);
}

// A study in 4/4 with a pickup, its fourth line ending in a bar whose
// right hand plays six triplet eighths under one printed 3 and a quarter.
// The triplet's range was read a note late (the second eighth to the
// quarter); set over the two beamed groups it touches, the eighths start
// at thirds of a beat and the quarter on the third beat.
TEST(RealPageTuplets, ATripletReadANoteLateIsSetOverItsBeamedGroups)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-triplet-read-a-note-late.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CMeasure*> right = StaffMeasures(run, 0);
    ASSERT_GE(right.size(), 17u);
    const std::vector<std::pair<int, bool>> times = VoiceTimes(*right[16], 0);
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    ASSERT_EQ(times.size(), 8u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(times[i].second) << "eighth " << i;
        EXPECT_NEAR(times[i].first, static_cast<int>(i) * quarter / 3, 5) << "eighth " << i;
    }
    EXPECT_FALSE(times[6].second);
    EXPECT_NEAR(times[6].first, 2 * quarter, 5);
}

// The first line of a piano piece in 9/8.  Its third bar's right hand
// plays three eighths over a dotted half held under them, then two pairs
// of beamed eighths each under a "2": duplets, two in the time of three
// eighths.  Limited to triplets, the page still takes them, and the bar
// holds its nine eighths, the four duplet eighths each three quarters of
// an eighth's time after the other.
TEST(RealPageTuplets, DupletsOfACompoundMetreFillTheBar)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-duplets-in-nine-eight.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CMeasure*> upper = StaffMeasures(run, 0);
    ASSERT_EQ(upper.size(), 5u);
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    std::vector<CMeasure::PlannedStart> starts;
    EXPECT_EQ(upper[2]->PlanTimePositions(starts), static_cast<uint32_t>(9 * eighth));
    std::vector<int> duplets;  // the times of the tuplets' members
    for (const CMeasure::PlannedStart& start : starts)
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const CDurationChunk* d = start.event->GetVoiceChunk(v); d != nullptr && d->GetTupletCount() > 0)
                duplets.push_back(static_cast<int>(start.time));
    EXPECT_EQ(duplets, (std::vector<int>{3 * eighth, 3 * eighth + 3 * eighth / 2, 6 * eighth,
                                         6 * eighth + 3 * eighth / 2}));
}

// The first two systems of a song, turned by a degree and a half.  The
// piano's right hand plays, beat by beat, a sixteenth rest and five beamed
// sixteenths, six in a beat that the page leaves unmarked.  In the second
// line's first bar a staccato dot stands just right of the second beat's
// rest and was read as the rest's dot: the rest no longer made a group of
// six with its beam, and the bar kept plain sixteenths, half as long again
// as its time.  A rest of one dot beside a beamed group of its undotted
// value joins the group, and loses the dot when the group becomes triplets.
TEST(RealPageTuplets, AStaccatoBesideARestOfAnImpliedSextupletIsNoDot)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/song-implied-sextuplets-turned-page.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    const CSystem* column = lines.back()->GetSystem(0);
    const CMeasure* right = column != nullptr ? column->GetMeasureRef(1) : nullptr;
    ASSERT_NE(right, nullptr);
    std::vector<CMeasure::PlannedStart> starts;
    EXPECT_EQ(right->PlanTimePositions(starts), static_cast<uint32_t>(4 * CDurationChunk::GetLogTimeDur(kQuarter, 0)));
    int sixteenths = 0, inTuplet = 0, dotted = 0;
    for (CDurationChunk* d = right->GetNextStem(nullptr); d != nullptr; d = right->GetNextStem(d))
        if (d->GetDuration() == k16th) {
            ++sixteenths;
            inTuplet += d->GetTupletCount() != 0 ? 1 : 0;
            dotted += d->GetNumDots() != 0 ? 1 : 0;
        }
    EXPECT_EQ(sixteenths, 24);
    EXPECT_EQ(inTuplet, 24);
    EXPECT_EQ(dotted, 0);
}

// The same song's second line, its second bar: the third beat's sixteenth
// rest stands just right of the chord of a second that ends the beat
// before, whose upper head reaches right of the stem, a few pixels off it
// and level with its heads.  It joined the chord's moment as a second
// voice, and the bar ran a sixteenth long.  A rest level with the heads of
// the moment before, clear of them, is the next moment.
TEST(RealPageTuplets, ARestLevelWithTheHeadsBeforeItIsTheNextMoment)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/song-implied-sextuplets-turned-page.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_GE(lines.back()->GetNumOfSystems(), 2);
    const CSystem* column = lines.back()->GetSystem(1);
    const CMeasure* right = column != nullptr ? column->GetMeasureRef(1) : nullptr;
    ASSERT_NE(right, nullptr);
    std::vector<CMeasure::PlannedStart> starts;
    EXPECT_EQ(right->PlanTimePositions(starts), static_cast<uint32_t>(4 * CDurationChunk::GetLogTimeDur(kQuarter, 0)));
    int rests = 0, restsBesideStems = 0;
    for (const CMeasure::PlannedStart& start : starts)
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const CDurationChunk* d = start.event->GetVoiceChunk(v); d != nullptr && d->GetType() == CRestChunk::kType) {
                ++rests;
                restsBesideStems += start.event->GetVoicesCount(true) != 0 ? 1 : 0;
            }
    EXPECT_EQ(rests, 4);
    EXPECT_EQ(restsBesideStems, 0);
}

} // namespace
} // namespace qn
