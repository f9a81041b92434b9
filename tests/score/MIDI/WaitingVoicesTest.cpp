// A recognized measure whose event waits for one voice's long note while
// another of its voices is free earlier: the waiting chunk (a beamed one
// with the group it begins) goes to a voice of its own where the measure
// then fits its bar; the move undone and redone by whole score and MIDI
// files.
#include "ConvertedScore.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

struct WaitingChunk
{
    int slot;
    ENF_DURATION value;
    int dots;
    bool rest;
};

struct WaitingCase
{
    const char* name;
    std::vector<std::vector<WaitingChunk>> events;  // the measure's events in order, each with its chunks
    std::vector<int> starts;                 // the events' starts after, in eighths
    bool moves;
    std::vector<std::vector<std::pair<int, int>>> beams;  // each beamed group's stems: event and slot
};

class WaitingVoices : public ::testing::TestWithParam<WaitingCase>
{
};

TEST_P(WaitingVoices, ANewVoiceUnderAHeldNoteGoesOn)
{
    const WaitingCase& c = GetParam();
    ConvertedScore score;
    score.s.op().BeginOperation(0);
    score.s.system(0)->SetTimeSignature(&score.s.op(), 3, 4);
    score.s.op().FinishOperation();
    CMeasure* measure = score.s.measure(0);
    std::vector<CVerticalEventChunk*> events;
    int position = 0;
    for (const std::vector<WaitingChunk>& chunks : c.events) {
        CVerticalEventChunk* event = score.s.AddEvent(measure, position += 3000);
        for (const WaitingChunk& chunk : chunks) {
            if (chunk.rest) {
                score.s.AddRestTo(event, chunk.slot, chunk.value);
                continue;
            }
            CStemChunk* stem = score.s.AddStem(event, chunk.slot, chunk.value, chunk.dots);
            ASSERT_NE(stem, nullptr);
            score.s.AddNote(stem, ConvertedScore::StaffPitchOf(chunk.slot == 0 ? 67 : 60));
        }
        events.push_back(event);
    }
    for (const std::vector<std::pair<int, int>>& group : c.beams) {
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, measure->GetStaff());
        ASSERT_NE(beam, nullptr);
        for (const auto& [event, slot] : group)
            beam->AssociateDirect(events[static_cast<std::size_t>(event)]->GetVoiceChunk(slot));
    }
    score.Link();
    const auto release = [&] {
        score.s.op().BeginOperation(0);
        EXPECT_EQ(measure->PostRecogReleaseWaitingVoices(&score.s.op()), c.moves);
        score.s.op().FinishOperation();
    };
    if (c.moves)
        ExpectUndoRedoWithMidi(score, release);
    else
        release();
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    std::vector<int> starts;
    for (const CVerticalEventChunk* event : events)
        starts.push_back(event->GetTimePos() / eighth);
    EXPECT_EQ(starts, c.starts);
}

constexpr ENF_DURATION kE = kEighth;
constexpr ENF_DURATION kQ = kQuarter;
constexpr ENF_DURATION kH = kHalf;

INSTANTIATE_TEST_SUITE_P(
    Measures, WaitingVoices,
    ::testing::Values(
        // An eighth rest over a dotted half, then a quarter over a quarter:
        // the lower quarter is a third voice begun under the dotted half.
        WaitingCase{"a_quarter_begun_under_a_held_note",
             {{{0, kE, 0, true}, {1, kH, 1, false}}, {{0, kQ, 0, false}, {1, kQ, 0, false}}, {{0, kQ, 0, false}},
              {{0, kE, 0, false}}},
             {0, 1, 3, 5},
             true,
             {}},
        // A quarter over a half, then two quarters: the measure fits its
        // bar with the upper voice waiting (a note of it missed), and stays.
        WaitingCase{"a_measure_that_fits_keeps_its_voices",
             {{{0, kQ, 0, false}, {1, kH, 0, false}}, {{0, kQ, 0, false}, {1, kQ, 0, false}}},
             {0, 4},
             false,
             {}},
        // The waiting voice is the only one of its event: nothing is free
        // earlier, nothing moves.
        WaitingCase{"an_event_of_one_voice_waits_as_written",
             {{{0, kQ, 0, false}, {1, kH, 1, false}}, {{1, kQ, 0, false}}},
             {0, 6},
             false,
             {}},
        // A half over a quarter, then two beamed eighths over a half, the
        // eighths in the half's slot: they are a voice begun under the
        // held half, and their group goes to a slot of its own.
        WaitingCase{"a_beamed_group_begun_under_a_held_note",
             {{{0, kH, 0, false}, {1, kQ, 0, false}}, {{0, kE, 0, false}, {1, kH, 0, false}}, {{0, kE, 0, false}}},
             {0, 2, 3},
             true,
             {{{1, 0}, {2, 0}}}},
        // The same eighths' group begun before the waiting event (its first
        // eighth over nothing held) goes on in its slot.
        WaitingCase{"a_beamed_group_begun_before_the_wait_stays",
             {{{0, kE, 0, false}}, {{0, kE, 0, false}, {1, kH, 1, false}}, {{0, kQ, 0, false}}},
             {0, 1, 2},
             false,
             {{{0, 0}, {1, 0}}}}),
    qn::test::CaseName<WaitingCase>);

} // namespace
} // namespace qn
