// A recognized measure that runs past its bar because a voice entering
// after the bar's start, its rests not printed, was traced after a note of
// another voice (its stem the other way): the voice begins after a hidden
// rest of the time its place on the page gives, the lone notes after it
// that then wait go on in the voice free before them; the move undone and
// redone by whole score and MIDI files.
#include "ConvertedScore.h"

#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/RecogRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

struct EntryChunk
{
    int slot;
    ENF_DURATION value;
    int dots;
    bool up;  // the stem's direction
};

struct EntryEvent
{
    int x;  // the left edge of its heads on the page (pixels)
    std::vector<EntryChunk> chunks;
};

struct EntryCase
{
    const char* name;
    std::vector<EntryEvent> events;  // the measure's events in order
    int barline;                     // the page x of the measure's end
    std::vector<int> starts;         // the events' starts after, in eighths
    bool moves;
};

class VoiceEntries : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P(VoiceEntries, AVoiceEnteringWithoutRestsSoundsWhereItStands)
{
    const EntryCase& c = GetParam();
    ConvertedScore score;
    score.s.op().BeginOperation(0);
    score.s.system(0)->SetTimeSignature(&score.s.op(), 3, 4);
    score.s.op().FinishOperation();
    CMeasure* measure = score.s.measure(0);
    measure->SetRecogRectDirect(CRecogRect(0, CRect(50, 100, c.barline, 160)));
    std::vector<CVerticalEventChunk*> events;
    int position = 0;
    for (const EntryEvent& e : c.events) {
        CVerticalEventChunk* event = score.s.AddEvent(measure, position += 3000);
        for (const EntryChunk& chunk : e.chunks) {
            CStemChunk* stem = score.s.AddStem(event, chunk.slot, chunk.value, chunk.dots);
            ASSERT_NE(stem, nullptr);
            score.s.AddNote(stem, ConvertedScore::StaffPitchOf(chunk.up ? 72 : 52));
            stem->SetStemHeightDirect(chunk.up ? 3000 : -3000);
            stem->SetRecogRect(CRecogRect(0, CRect(e.x, 110, e.x + 20, 150)));
        }
        events.push_back(event);
    }
    score.Link();
    const auto place = [&] {
        score.s.op().BeginOperation(0);
        EXPECT_EQ(measure->PostRecogTimeEntriesByPosition(&score.s.op()), c.moves);
        score.s.op().FinishOperation();
    };
    if (c.moves) {
        ExpectUndoRedoWithMidi(score, place);
    } else {
        // Moves tried and taken back leave the score file as it was.
        const std::vector<char> before = SaveBytes(score.s.score());
        place();
        EXPECT_TRUE(SaveBytes(score.s.score()) == before) << "the measure's score file changed";
    }
    const int eighth = CDurationChunk::GetLogTimeDur(kEighth, 0);
    std::vector<int> starts;
    for (const CVerticalEventChunk* event : events)
        starts.push_back(event->GetTimePos() / eighth);
    EXPECT_EQ(starts, c.starts);
    int hidden = 0;
    for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
        if (const CDurationChunk* d = events.front()->GetVoiceChunk(v))
            hidden += d->GetType() == CRestChunk::kType && static_cast<const CRestChunk*>(d)->IsHidden() ? 1 : 0;
    EXPECT_EQ(hidden, c.moves ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Measures, VoiceEntries,
    ::testing::Values(
        // A dotted quarter (up) and a half (down); a quarter chord (down)
        // stands a third of the way to the melody's eighth: the second beat.
        // The eighth then follows the dotted quarter, not the half.
        EntryCase{"a_chord_between_the_melodys_notes",
                  {{100, {{0, kQuarter, 1, true}, {1, kHalf, 0, false}}},
                   {200, {{0, kQuarter, 0, false}}},
                   {290, {{1, kEighth, 0, true}}},
                   {380, {{0, kQuarter, 0, false}, {1, kEighth, 0, true}}},
                   {470, {{1, kEighth, 0, true}}}},
                  560,
                  {0, 2, 3, 4, 5},
                  true},
        // A quarter and a dotted quarter (up), then a quarter (down) half
        // way to the barline: the third beat, ending with the bar.
        EntryCase{"the_last_note_placed_against_the_barline",
                  {{100, {{0, kQuarter, 0, true}}}, {200, {{0, kQuarter, 1, true}}}, {300, {{0, kQuarter, 0, false}}}},
                  400,
                  {0, 2, 4},
                  true},
        // Notes of one stem direction follow each other: a value misread
        // before them overfills the bar, and they stay.
        EntryCase{"a_voice_of_one_stem_direction_stays",
                  {{100, {{0, kQuarter, 1, true}, {1, kHalf, 1, false}}}, {200, {{0, kQuarter, 0, true}}}, {300, {{0, kQuarter, 0, true}}}},
                  400,
                  {0, 3, 5},
                  false},
        // The quarter (down) stands right at the barline after a dotted
        // half: no beat inside the bar is where it stands.
        EntryCase{"a_note_whose_place_says_no_earlier_beat_stays",
                  {{100, {{0, kHalf, 1, true}}}, {390, {{0, kQuarter, 0, false}}}},
                  400,
                  {0, 6},
                  false}),
    qn::test::CaseName<EntryCase>);

} // namespace
} // namespace qn
