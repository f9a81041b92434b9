// A recognized measure that runs past its bar because a voice begun under
// another voice's held note, its rests not printed, was traced into that
// note's slot and starts at the bar's end: the voice moves to an empty slot
// after a hidden rest that ends it with the bar; the move undone and redone
// by whole score and MIDI files.
#include "ConvertedScore.h"

#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

struct LateChunk
{
    int slot;
    ENF_DURATION value;
    int dots;
};

struct LateCase
{
    const char* name;
    std::vector<std::vector<LateChunk>> events;  // the measure's events in order, each with its chunks
    std::vector<int> starts;                     // the events' starts after, in eighths
    bool moves;
};

class LateVoices : public ::testing::TestWithParam<LateCase>
{
};

TEST_P(LateVoices, AVoiceBegunUnderAHeldNoteEndsWithTheBar)
{
    const LateCase& c = GetParam();
    ConvertedScore score;
    score.s.op().BeginOperation(0);
    score.s.system(0)->SetTimeSignature(&score.s.op(), 3, 4);
    score.s.op().FinishOperation();
    CMeasure* measure = score.s.measure(0);
    std::vector<CVerticalEventChunk*> events;
    int position = 0;
    for (const std::vector<LateChunk>& chunks : c.events) {
        CVerticalEventChunk* event = score.s.AddEvent(measure, position += 3000);
        for (const LateChunk& chunk : chunks) {
            CStemChunk* stem = score.s.AddStem(event, chunk.slot, chunk.value, chunk.dots);
            ASSERT_NE(stem, nullptr);
            score.s.AddNote(stem, ConvertedScore::StaffPitchOf(chunk.slot == 0 ? 72 : 52));
        }
        events.push_back(event);
    }
    score.Link();
    const auto end = [&] {
        score.s.op().BeginOperation(0);
        EXPECT_EQ(measure->PostRecogEndLateVoicesWithBar(&score.s.op()), c.moves);
        score.s.op().FinishOperation();
    };
    if (c.moves) {
        ExpectUndoRedoWithMidi(score, end);
    } else {
        // A move tried and taken back leaves the score file as it was.
        const std::vector<char> before = SaveBytes(score.s.score());
        end();
        EXPECT_TRUE(SaveBytes(score.s.score()) == before) << "the measure's score file changed";
    }
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    std::vector<int> starts;
    for (const CVerticalEventChunk* event : events)
        starts.push_back(event->GetTimePos() / eighth);
    EXPECT_EQ(starts, c.starts);
    // The voice's silence before it is a hidden rest of the first event.
    int hidden = 0;
    for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
        if (const CDurationChunk* d = events.front()->GetVoiceChunk(v))
            hidden += d->GetType() == CRestChunk::kType && static_cast<const CRestChunk*>(d)->IsHidden() ? 1 : 0;
    EXPECT_EQ(hidden, c.moves ? 1 : 0);
}

constexpr ENF_DURATION kE = kEighth;
constexpr ENF_DURATION kQ = kQuarter;
constexpr ENF_DURATION kH = kHalf;

INSTANTIATE_TEST_SUITE_P(
    Measures, LateVoices,
    ::testing::Values(
        // Two eighths and a half over a dotted half, then a quarter traced
        // after the dotted half: a third voice on the third beat.
        LateCase{"a_quarter_after_a_held_dotted_half",
                 {{{0, kE, 0}, {1, kH, 1}}, {{0, kE, 0}}, {{0, kH, 0}}, {{1, kQ, 0}}},
                 {0, 1, 2, 4},
                 true},
        // A half after the dotted half would have to begin before the half
        // above it that comes first: it stays.
        LateCase{"a_voice_too_long_to_end_with_the_bar_stays",
                 {{{0, kE, 0}, {1, kH, 1}}, {{0, kE, 0}}, {{0, kH, 0}}, {{1, kH, 0}}},
                 {0, 1, 2, 6},
                 false},
        // The upper voice alone runs past the bar: ending the lower voice's
        // quarter with the bar leaves the measure as long, and it stays.
        LateCase{"a_measure_the_move_leaves_as_long_stays",
                 {{{0, kE, 0}, {1, kH, 1}}, {{0, kE, 0}}, {{0, kWhole, 0}}, {{1, kQ, 0}}},
                 {0, 1, 2, 6},
                 false},
        // The note after a dotted half with nothing between them goes on
        // in its voice (a value misread elsewhere overfills the bar).
        LateCase{"the_next_note_of_the_held_voice_stays",
                 {{{0, kH, 1}, {1, kQ, 0}}, {{0, kQ, 0}}},
                 {0, 6},
                 false}),
    qn::test::CaseName<LateCase>);

} // namespace
} // namespace qn
