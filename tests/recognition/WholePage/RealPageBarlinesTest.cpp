// Barlines and measures of real editions (pages/real, README there).
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

// The notes and rests of a measure.
int Durations(const CMeasure& measure)
{
    int count = 0;
    for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d))
        ++count;
    return count;
}

// Two lines of a guitar piece over its tablature; the second opens with its
// clef and key and then a begin repeat whose dots the tablature below does
// not let the barline search type.  The signs and the repeat begin one
// measure: no line starts with a measure holding nothing.
TEST(RealPageBarlines, ALineOpeningWithARepeatBeginsItsFirstMeasureWithIt)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-tab-line-opening-repeat.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(run.MeasuresPerLine(), (std::vector<int>{5, 4}));
    for (const CENFSystem* line : run.Lines()) {
        const CSystem* first = line->GetSystem(0);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->GetMeasureRef(0), nullptr);
        EXPECT_GT(Durations(*first->GetMeasureRef(0)), 0);
    }
}

// The first system of a hymn for choir at 200 dpi: a pickup and four bars
// on two staves.  In its third bar the alto and the tenor share a note each
// with the voice beside it, so one stem runs up from the upper stave's head
// and one down from the lower stave's, a head's width apart; each crosses its
// stave like a barline.  They make no barline: every measure holds notes.
TEST(RealPageBarlines, StemsOfSharedHeadsOnTwoStavesMakeNoBarline)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/choir-shared-head-stems-200.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(run.MeasuresPerLine(), (std::vector<int>{5}));
    int measure = 0;
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& m) {
        EXPECT_GT(Durations(m), 0) << "measure " << measure;
        ++measure;
    });
}

// A line of a flute piece at 200 dpi: two bars of sixteenths.  The last
// sixteenth before the barline has its head on the bottom line and its stem
// up to the beam at the top line, so the stem crosses the stave as the
// barline beside it does; the head against it keeps it a stem.  Both bars
// hold their sixteen notes.
TEST(RealPageBarlines, AStemWithItsHeadAgainstItIsNoBarline)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/flute-stem-beside-barline-200.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(run.MeasuresPerLine(), (std::vector<int>{2}));
    std::vector<int> notes;
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& m) { notes.push_back(Durations(m)); });
    EXPECT_EQ(notes, (std::vector<int>{16, 16}));
}

// Lines of two guitar pieces at 200 dpi over their tablature, five bars
// each, the fourth a first ending closing with a repeat (dots, thin and
// thick line) and the fifth the second ending, its bracket hooked onto that
// barline.  At 200 dpi the staff lines cut the thick line into a head-sized
// piece per space, which made the thin line beside it a stem with three or
// four heads; and over the whole system the line reaches from the
// bracket's hook above to the tablature's sixth line below, which the
// stave search does not keep.  Both are still the barline: the two endings
// are bars of their own, of four notes, chords and rests each.
TEST(RealPageBarlines, ARepeatBetweenTwoEndingsOverATablatureIsABarline)
{
    for (const char* page :
         {"guitar-tab-repeat-between-endings-200.tif", "guitar-tab-second-ending-after-a-repeat-200.tif"}) {
        SCOPED_TRACE(page);
        test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/" + page);
        ASSERT_TRUE(run.recognized);
        ASSERT_EQ(run.MeasuresPerLine(), (std::vector<int>{5}));
        std::vector<int> notes;
        run.ForEachMeasure([&](const CMeasure& m) { notes.push_back(Durations(m)); });
        ASSERT_EQ(notes.size(), 5U);
        EXPECT_EQ(notes[3], 4);
        EXPECT_EQ(notes[4], 4);
    }
}

// The first of those lines on the blurred copy at 300 dpi.  The blur
// widens the staff lines to 3.8 pixels and the repeat's thin line to 6;
// over the tablature that line is the only stroke the barline has, and the
// stick search, its width bound taken from a line thickness rounded down
// to 3 pixels, let it pass on no stave.  The barline stands: the endings
// are bars of their own, of four notes, chords and rests each besides the
// grace notes.
TEST(RealPageBarlines, ABlurredRepeatBetweenTwoEndingsOverATablatureIsABarline)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/guitar-tab-repeat-between-endings-blurred.tif");
    ASSERT_TRUE(run.recognized);
    ASSERT_EQ(run.MeasuresPerLine(), (std::vector<int>{5}));
    std::vector<int> notes;
    run.ForEachMeasure([&](const CMeasure& m) {
        int count = 0;
        for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
            count += d->GetGraceType() == kGraceNone ? 1 : 0;
        notes.push_back(count);
    });
    ASSERT_EQ(notes.size(), 5U);
    EXPECT_EQ(notes[3], 4);
    EXPECT_EQ(notes[4], 4);
}

// A line of a violin sonata at 200 dpi, bars 8 and 9.  Bar 8 opens a
// triplet of sixteenths high over the stave, beamed inside it, with the
// triplet's 3 under the beam; the second note's stem runs from its head
// down to the beam and the digit carries it on to the bottom line, so that
// stem and digit make a stick from the top line to the bottom line without
// a head on it.  The ink leaves the rows between beam and digit white,
// which no barline does: the line keeps its two bars.
TEST(RealPageBarlines, AStemOverATupletDigitIsNoBarline)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/violin-stem-over-a-tuplet-digit-200.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(run.MeasuresPerLine(), (std::vector<int>{2}));
}

// Blurred: the second system of a song with piano, bars 6 to 10 on three
// staves.  Bar 8 opens with "pp" between the piano's staves right against
// the barline, which the blur joins to it; the barline's trace through the
// gap, ink on one side, was taken for a stem with its head, and the barline
// was lost on all three staves (bars 7 and 8 made one).
TEST(RealPageBarlines, ADynamicAgainstABarlineInTheGapKeepsTheBarline)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-song-dynamic-beside-barline-blurred.tif");
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(run.MeasuresPerLine(), (std::vector<int>{5}));
}

// The first line of a four-part chorale whose edition prints no barline at
// all, in common time: the line is counted in bars as a reader counts them,
// a half-note pickup and then whole bars.  The soprano's half note that the
// edition lets run over the third whole bar's end is written as two quarters
// tied over it, so that this bar and the next are whole bars too (before,
// the bar ended at the half note's start, a quarter early).  Every staff
// fills each bar.
TEST(RealPageBarlines, ALinePrintedWithoutBarlinesIsCountedInBars)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/choir-line-without-barlines.tif");
    ASSERT_TRUE(run.recognized);
    ASSERT_EQ(run.MeasuresPerLine(), (std::vector<int>{7}));
    const CENFSystem* line = run.Lines().front();
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    std::vector<int> bars;
    std::vector<CMeasure::PlannedStart> starts;
    for (int k = 0; k < 7; ++k) {
        const CSystem* system = line->GetSystem(k);
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(system->GetNumOfMeasures(), 4);
        bars.push_back(static_cast<int>(system->PlanContentTime()) / quarter);
        for (int staff = 0; staff < 4; ++staff)
            EXPECT_EQ(system->GetMeasureRef(staff)->PlanTimePositions(starts), system->PlanContentTime())
                << "bar " << k << " staff " << staff;
    }
    EXPECT_EQ(bars, (std::vector<int>{2, 4, 4, 4, 4, 4, 4}));
    EXPECT_EQ(line->GetSystem(0)->GetPickupTime(), static_cast<uint32_t>(2 * quarter));
    // That bar's last soprano note goes on, tied, as the next bar's first.
    const CMeasure* fourth = line->GetSystem(3)->GetMeasureRef(0);
    const CMeasure* fifth = line->GetSystem(4)->GetMeasureRef(0);
    CDurationChunk* last = nullptr;
    for (CDurationChunk* d = fourth->GetNextStem(nullptr); d != nullptr; d = fourth->GetNextStem(d))
        last = d;
    ASSERT_NE(last, nullptr);
    const auto* held = dynamic_cast<const CNoteChunk*>(last->GetFirstNote());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(last->GetDuration(), kQuarter);
    const CNoteChunk* next = held->GetNextTiedNote();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetStem(), fifth->GetNextStem(nullptr));
    EXPECT_EQ(next->GetStem()->GetDuration(), kQuarter);
}

} // namespace
} // namespace qn
