// A recognized piano bar in 2/4 whose first event is a sixteenth of the
// lower staff with a head drawn on the upper staff, beside an eighth of
// another voice of the lower staff: the upper staff, which prints no rest
// for the chord's time, waits for the chord's end after a hidden rest, and
// then the lower staff's eighths, which stand between the upper staff's
// columns of the second and third eighth-note moments, wait for the lower
// eighth rather than follow the sixteenth.  Each change undone and redone by
// whole score and MIDI files; a bar that already fills its time is left as
// it was.
#include "ConvertedScore.h"

#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/RecogRect.h"
#include "Score/Structure/System.h"
#include "Undo/ScoreOperator.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

struct WaitChunk
{
    int slot;
    ENF_DURATION value;
    bool visitsUp;  // a head drawn on the staff above
};

struct WaitEvent
{
    int staff;
    int x;  // the left edge of its heads on the page (pixels)
    std::vector<WaitChunk> chunks;
};

struct WaitCase
{
    const char* name;
    std::vector<WaitEvent> events;       // each staff's events in order
    std::vector<int> upper, lower;       // the events' starts after, in sixteenths
    bool crossWaits, longerWaits;        // what each pass answers
};

class CrossStaffWaits : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(CrossStaffWaits, EachStaffTakesTheTimeItsColumnsShow)
{
    const WaitCase& c = GetParam();
    ConvertedScore score;
    score.s.AddStaff();
    score.s.Settle();
    score.s.op().BeginOperation(0);
    score.s.system(0)->SetTimeSignature(&score.s.op(), 2, 4);
    score.s.op().FinishOperation();
    std::vector<CVerticalEventChunk*> upper, lower;
    int position[2] = {0, 0};
    for (const WaitEvent& e : c.events) {
        CMeasure* measure = score.s.measureOf(e.staff, 0);
        CVerticalEventChunk* event = score.s.AddEvent(measure, position[e.staff] += 3000);
        for (const WaitChunk& chunk : e.chunks) {
            CStemChunk* stem = score.s.AddStem(event, chunk.slot, chunk.value);
            ASSERT_NE(stem, nullptr);
            const CRecogRect place(0, CRect(e.x, 110 + 200 * e.staff, e.x + 20, 150 + 200 * e.staff));
            score.s.AddNote(stem, ConvertedScore::StaffPitchOf(chunk.slot == 0 ? 67 : 48))->SetRecogRect(place);
            if (chunk.visitsUp)
                score.s.AddNote(stem, kPitchStaffAbove | 32760)->SetRecogRect(place);
            stem->SetStemHeightDirect(chunk.slot == 0 ? 3000 : -3000);
            stem->SetRecogRect(place);
        }
        (e.staff == 0 ? upper : lower).push_back(event);
    }
    score.Link();
    const auto waits = [&] {
        score.s.op().BeginOperation(0);
        EXPECT_EQ(score.s.system(0)->PostRecogWaitForCrossStaffChords(&score.s.op()), c.crossWaits);
        EXPECT_EQ(score.s.system(0)->PostRecogWaitForLongerNotes(&score.s.op()), c.longerWaits);
        score.s.op().FinishOperation();
    };
    if (c.crossWaits || c.longerWaits) {
        ExpectUndoRedoWithMidi(score, waits);
    } else {
        const std::vector<char> before = SaveBytes(score.s.score());
        waits();
        EXPECT_TRUE(SaveBytes(score.s.score()) == before) << "the score file changed";
    }
    const int sixteenth = CDurationChunk::GetLogTimeDur(k16th, 0);
    const auto starts = [&](const std::vector<CVerticalEventChunk*>& events) {
        std::vector<int> out;
        for (const CVerticalEventChunk* event : events)
            out.push_back(event->GetTimePos() / sixteenth);
        return out;
    };
    EXPECT_EQ(starts(upper), c.upper);
    EXPECT_EQ(starts(lower), c.lower);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, CrossStaffWaits,
    ::testing::Values(
        // Upper: three eighths and a sixteenth right of the chord (seven
        // sixteenths of the bar's eight).  Lower: the chord's sixteenth with
        // an eighth under it, then three eighths.
        WaitCase{"a_chord_on_both_staves_then_eighths_after_the_lower_eighth",
                 {{0, 150, {{0, kEighth, false}}},
                  {0, 250, {{0, kEighth, false}}},
                  {0, 350, {{0, kEighth, false}}},
                  {0, 420, {{0, k16th, false}}},
                  {1, 100, {{0, k16th, true}, {1, kEighth, false}}},
                  {1, 200, {{0, kEighth, false}}},
                  {1, 300, {{0, kEighth, false}}},
                  {1, 400, {{0, kEighth, false}}}},
                 {1, 3, 5, 7},
                 {0, 2, 4, 6},
                 true,
                 true},
        // The lower staff's eighths stand in the upper staff's columns of
        // the sixteenth after the chord: they follow the sixteenth.
        WaitCase{"eighths_in_the_columns_of_the_sixteenth_follow_it",
                 {{0, 150, {{0, kEighth, false}}},
                  {0, 250, {{0, kEighth, false}}},
                  {0, 350, {{0, kEighth, false}}},
                  {0, 420, {{0, k16th, false}}},
                  {1, 100, {{0, k16th, true}, {1, kEighth, false}}},
                  {1, 152, {{0, kEighth, false}}},
                  {1, 252, {{0, kEighth, false}}},
                  {1, 352, {{0, kEighth, false}}}},
                 {1, 3, 5, 7},
                 {0, 1, 3, 5},
                 true,
                 false},
        // The upper staff has a note of its own in the chord's column: it
        // plays during the chord and waits for nothing.
        WaitCase{"an_upper_note_beside_the_chord_keeps_its_time",
                 {{0, 102, {{0, k16th, false}}},
                  {0, 150, {{0, kEighth, false}}},
                  {0, 250, {{0, kEighth, false}}},
                  {0, 350, {{0, kEighth, false}}},
                  {1, 100, {{0, k16th, true}, {1, kEighth, false}}},
                  {1, 200, {{0, kEighth, false}}},
                  {1, 300, {{0, kEighth, false}}},
                  {1, 400, {{0, kEighth, false}}}},
                 {0, 1, 3, 5},
                 {0, 1, 3, 5},
                 false,
                 false}),
    qn::test::CaseName<WaitCase>);

} // namespace
} // namespace qn
