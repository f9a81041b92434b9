// The measure's voices, the joining and splitting of its vertical events,
// its commands on the selection, its selection queries and the order in
// which reordering voices visits the measures of a staff.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Editor/Selection.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// One event per position with a selected one-note stem in voice 0.
std::vector<CVerticalEventChunk*> SelectedSingles(ChunkScore& s, const std::vector<int>& positions)
{
    std::vector<CVerticalEventChunk*> events;
    for (int position : positions) {
        CVerticalEventChunk* event = s.AddEvent(s.measure(), position);
        CStemChunk* stem = s.AddStem(event, 0);
        s.AddNote(stem, 0x8004);
        stem->Select();
        events.push_back(event);
    }
    s.Settle();
    return events;
}

std::vector<CVerticalEventChunk*> EventsOf(const CMeasure* measure)
{
    std::vector<CVerticalEventChunk*> events;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CVerticalEventChunk::kType)
            events.push_back(static_cast<CVerticalEventChunk*>(chunk));
    return events;
}

TEST(MeasureVoices, CountsTheVoicesTheEventsUse)
{
    ChunkScore s;
    CVerticalEventChunk* first = s.AddEvent(s.measure(), 1000);
    s.AddStem(first, 0);
    CVerticalEventChunk* second = s.AddEvent(s.measure(), 9000);
    s.AddStem(second, 2);
    s.AddStem(second, 0);
    EXPECT_EQ(s.measure()->GetVoicesCount(), 2);
    int used[4] = {7, 7, 7, 7};
    s.measure()->GetVoices(used);
    EXPECT_EQ(std::vector<int>(used, used + 4), (std::vector<int>{1, 0, 1, 0}));
    const struct
    {
        int voice;
        bool contained;
    } cases[] = {{-1, false}, {0, true}, {1, false}, {2, true}, {3, false}, {4, false}};
    for (const auto& each : cases)
        EXPECT_EQ(s.measure()->ContainsVoice(each.voice), each.contained) << "voice " << each.voice;
    ChunkScore empty;
    EXPECT_EQ(empty.measure()->GetVoicesCount(), 0);
}

TEST(MeasureAlignment, JoiningThreeSelectedEventsGathersTheirVoicesInTheFirst)
{
    ChunkScore s;
    const std::vector<CVerticalEventChunk*> events = SelectedSingles(s, {4000, 8000, 12000});
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        s.measure()->VerticalAlignment_join(&s.op());
        s.op().FinishOperation();
    });
    const std::vector<CVerticalEventChunk*> after = EventsOf(s.measure());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]->GetID(), events[0]->GetID());
    EXPECT_EQ(after[0]->GetVoicesCount(false), 3);
}

TEST(MeasureAlignment, JoiningFiveFillsTheFirstAndLeavesTheFifth)
{
    ChunkScore s;
    SelectedSingles(s, {3000, 6000, 9000, 12000, 15000});
    s.measure()->VerticalAlignment_join(nullptr);
    const std::vector<CVerticalEventChunk*> after = EventsOf(s.measure());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0]->GetVoicesCount(false), 4);
    EXPECT_EQ(after[1]->GetVoicesCount(false), 1);
    EXPECT_EQ(after[1]->GetLogicalPos(), 15000);
}

TEST(MeasureAlignment, JoiningStopsAtAnEventWithoutSelection)
{
    ChunkScore s;
    const std::vector<CVerticalEventChunk*> events = SelectedSingles(s, {4000, 8000, 12000});
    events[1]->GetVoiceChunk(0)->Unselect();
    const std::vector<char> before = SaveBytes(s.score());
    s.measure()->VerticalAlignment_join(&s.op());
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(EventsOf(s.measure()).size(), 3u);
}

TEST(MeasureAlignment, AStemTiedToTheEventItWouldJoinStaysInItsOwn)
{
    // Two selected notes of one pitch, the first tied to the second: the
    // second stays in its own event, so that no tie stands within one
    // event (a voice change of the tied stems swapped them without end).
    ChunkScore s;
    const std::vector<CVerticalEventChunk*> events = SelectedSingles(s, {4000, 8000});
    auto* first = static_cast<CStemChunk*>(events[0]->GetVoiceChunk(0));
    auto* second = static_cast<CStemChunk*>(events[1]->GetVoiceChunk(0));
    ASSERT_NE(first->GetNotes().GetList().front()->TieWith(nullptr, second->GetNotes().GetList().front(), false, true),
              nullptr);
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        s.measure()->VerticalAlignment_join(&s.op());
        s.op().FinishOperation();
    });
    ASSERT_NE(first->GetVe(), second->GetVe());
    EXPECT_EQ(EventsOf(s.measure()).size(), 2u);
    // The tied pair takes a new voice together.
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        first->ChangeVoice(&s.op(), 2);
        s.op().FinishOperation();
    });
    EXPECT_EQ(first->GetVoice(), 2);
    EXPECT_EQ(second->GetVoice(), 2);
}

TEST(MeasureAlignment, AStemJoinedAcrossAClefIsSpelledUnderTheClefOfItsNewPlace)
{
    // A bass clef between two events: the second event's note, read in the
    // bass clef, joins the first event, before the clef, and reads in the
    // treble clef from then on, as a later walk of the measure spells it
    // (an accidental's change and its undo must not move the letter).
    ChunkScore s;
    CVerticalEventChunk* first = s.AddEvent(s.measure(), 8000);
    CStemChunk* kept = s.AddStem(first, 0);
    s.AddNote(kept, 0x8004);
    s.AddClef(s.measure(), 12000, kClefBass);
    CVerticalEventChunk* second = s.AddEvent(s.measure(), 16000);
    CStemChunk* moved = s.AddStem(second, 0);
    CNoteChunk* note = s.AddNote(moved, 0x8006);
    s.Settle();
    // The join deletes the second event and its undo makes it again: known
    // by its ID, not its address.
    const uint32_t secondId = second->GetID();
    const int bassLetter = note->GetMusicPitch();
    kept->Select();
    moved->Select();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        s.measure()->VerticalAlignment_join(&s.op());
        s.op().FinishOperation();
    });
    ASSERT_EQ(moved->GetVe(), first);
    const int joinedLetter = note->GetMusicPitch();
    EXPECT_NE(joinedLetter, bassLetter);
    const std::vector<char> joined = SaveBytes(s.score());
    s.Settle();
    EXPECT_EQ(note->GetMusicPitch(), joinedLetter);
    EXPECT_EQ(SaveBytes(s.score()), joined);
    s.ExpectUndoAndRedo([&] { note->ChangeAccidental(&s.op(), kAccidentalSharp); });
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(SaveBytes(s.score()), joined);
    // The join's undo spells it in the bass clef again.
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_NE(moved->GetVe(), nullptr);
    EXPECT_EQ(moved->GetVe()->GetID(), secondId);
    EXPECT_EQ(moved->GetVe()->GetLogicalPos(), 16000);
    EXPECT_EQ(note->GetMusicPitch(), bassLetter);
}

TEST(MeasureAlignment, SplittingSeparatesTheSelectedVoices)
{
    ChunkScore s;
    CVerticalEventChunk* chord = s.AddEvent(s.measure(), 8000);
    s.AddNote(s.AddStem(chord, 0), 0x8004);
    CStemChunk* upper = s.AddStem(chord, 1);
    s.AddNote(upper, 0x8006);
    CVerticalEventChunk* single = s.AddEvent(s.measure(), 20000);
    CStemChunk* alone = s.AddStem(single, 0);
    s.AddNote(alone, 0x8002);
    s.Settle();
    upper->Select();
    alone->Select();  // an event of one voice has nothing to separate
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        s.measure()->VerticalAlignment_split(&s.op());
        s.op().FinishOperation();
    });
    const std::vector<CVerticalEventChunk*> after = EventsOf(s.measure());
    ASSERT_EQ(after.size(), 3u);
    for (const CVerticalEventChunk* event : after)
        EXPECT_EQ(event->GetVoicesCount(false), 1);
    EXPECT_EQ(alone->GetVe(), single);
    EXPECT_NE(upper->GetVe(), chord);
}

TEST(MeasureSelection, CommandsReachOnlyEventsWithASelection)
{
    ChunkScore s;
    CVerticalEventChunk* chosen = s.AddEvent(s.measure(), 4000);
    CStemChunk* a = s.AddStem(chosen, 0);
    CStemChunk* b = s.AddStem(chosen, 1);
    CVerticalEventChunk* other = s.AddEvent(s.measure(), 16000);
    CStemChunk* c = s.AddStem(other, 0);
    CStemChunk* d = s.AddStem(other, 1);
    for (CStemChunk* stem : {a, b, c, d})
        s.AddNote(stem, 0x8004);
    s.Settle();
    a->Select();
    b->Select();
    const int priorities[] = {a->GetDrawPriority(), b->GetDrawPriority(), c->GetDrawPriority(), d->GetDrawPriority()};
    s.measure()->SwapStems(nullptr);
    EXPECT_EQ(a->GetDrawPriority(), priorities[0] == priorities[1] ? priorities[0] + 4 : priorities[1]);
    EXPECT_EQ(c->GetDrawPriority(), priorities[2]);
    EXPECT_EQ(d->GetDrawPriority(), priorities[3]);

    const int halfBeamA = a->GetPartialBeamDirection();
    const int halfBeamC = c->GetPartialBeamDirection();
    s.measure()->HalfBeamDirection(nullptr);
    EXPECT_EQ(a->GetPartialBeamDirection(), halfBeamA == 0 ? 1 : 0);
    EXPECT_EQ(c->GetPartialBeamDirection(), halfBeamC);

    s.measure()->InsertArticulationToSelectedStems(nullptr, kArticulationStaccato, true);
    EXPECT_FALSE(a->GetArticulation() == CStemArticulation());
    EXPECT_TRUE(c->GetArticulation() == CStemArticulation());
    s.measure()->DeleteSelectedArticulations(nullptr);
    EXPECT_TRUE(a->GetArticulation() == CStemArticulation());
}

TEST(MeasureSelection, HasSelectedLooksIntoEventsAndTheKey)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
    CStemChunk* stem = s.AddStem(event, 0);
    s.AddNote(stem, 0x8004);
    CClefChunk* clef = CClefChunk::InsertClef(nullptr, s.measure(), 4000, s.NewID());
    ASSERT_NE(clef, nullptr);
    s.Settle();
    EXPECT_FALSE(s.measure()->HasSelected(0));
    clef->Select();
    EXPECT_TRUE(s.measure()->HasSelected(CClefChunk::kType));
    EXPECT_FALSE(s.measure()->HasSelected(CStemChunk::kType));
    clef->Unselect();
    stem->Select();
    EXPECT_TRUE(s.measure()->HasSelected(0));
    EXPECT_TRUE(s.measure()->HasSelected(CStemChunk::kType));
    EXPECT_FALSE(s.measure()->HasSelected(CRestChunk::kType));
    EXPECT_EQ(s.measure()->CalculateNumVEsWithSelection(), 1);
    stem->Unselect();

    CKeySignatureChunk* key = s.measure()->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false);
    ASSERT_NE(key, nullptr);
    key->Select();
    // The key answers for any type.
    EXPECT_TRUE(s.measure()->HasSelected(CStemChunk::kType));
    s.measure()->SelectMeasure();
    s.measure()->ClearSelection();
    EXPECT_FALSE(key->IsSelected());
    EXPECT_FALSE(s.measure()->IsMeasureSelected());
    EXPECT_FALSE(s.measure()->HasSelected(0));
}

TEST(MeasureSelection, FindsSelectedChunksOrAllOfAWholeMeasure)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
    CStemChunk* stem = s.AddStem(event, 0);
    s.AddNote(stem, 0x8004);
    CRestChunk* rest = s.AddRestTo(event, 1);
    CClefChunk* clef = CClefChunk::InsertClef(nullptr, s.measure(), 4000, s.NewID());
    CTimeSignatureChunk* time = s.manager().GetSystemRef(0)->SetTimeSignature(nullptr, 3, 4);
    ASSERT_NE(time, nullptr);
    s.Settle();
    stem->Select();
    time->Select();

    CSelection some;
    s.measure()->FindSelectedChunks(&some);
    EXPECT_EQ(some.GetChunkList(), (std::vector<CChunk*>{time, stem}));
    EXPECT_TRUE(some.GetMeasures().empty());

    s.measure()->SelectMeasure();
    CSelection whole;
    s.measure()->FindSelectedChunks(&whole);
    const std::vector<CChunk*>& all = whole.GetChunkList();
    EXPECT_EQ(all.front(), time);
    for (CChunk* chunk : std::vector<CChunk*>{clef, stem, rest})
        EXPECT_NE(std::find(all.begin(), all.end(), chunk), all.end());
    EXPECT_EQ(whole.GetMeasures(), (std::vector<CMeasure*>{s.measure()}));
}

// The visits of the recursive form: plain and grace events of this
// measure, the next measure's whole call, the previous measure's grace
// call, then the re-timing.
void RecursiveVisits(CMeasure* measure, bool graceOnly, bool thisOnly, std::vector<CMeasure::ReorderStep>& steps)
{
    if (measure == nullptr || measure->IsTabulatureMeasure())
        return;
    if (!graceOnly)
        steps.push_back({measure, CMeasure::ReorderStep::kPlainEvents});
    steps.push_back({measure, CMeasure::ReorderStep::kGraceEvents});
    if (!graceOnly && !thisOnly) {
        RecursiveVisits(measure->GetNextMeasure(), false, false, steps);
        RecursiveVisits(measure->GetPrevMeasure(), true, false, steps);
    }
    steps.push_back({measure, CMeasure::ReorderStep::kRetime});
}

std::string Describe(const std::vector<CMeasure::ReorderStep>& steps)
{
    std::string text;
    for (const auto& step : steps)
        text += std::to_string(step.measure->GetSystem()->GetPosition()) + "PGR"[step.kind] + ' ';
    return text;
}

TEST(MeasureReorderVoices, VisitsTheMeasuresAsTheRecursionWould)
{
    ChunkScore s(5);
    const struct
    {
        int system;
        bool graceOnly;
        bool thisOnly;
    } cases[] = {{1, false, false}, {0, false, false}, {4, false, false}, {2, false, true}, {2, true, false}};
    for (const auto& each : cases) {
        CMeasure* measure = s.measure(each.system);
        std::vector<CMeasure::ReorderStep> expected;
        RecursiveVisits(measure, each.graceOnly, each.thisOnly, expected);
        EXPECT_EQ(Describe(measure->PlanReorderVoices(each.graceOnly, each.thisOnly)), Describe(expected))
            << "system " << each.system;
    }
    EXPECT_EQ(Describe(s.measure(3)->PlanReorderVoices(false, false)), "3P 3G 4P 4G 3G 3R 4R 2G 2R 3R ");
}

TEST(MeasureReorderVoices, ATablatureStaffIsLeftAlone)
{
    ChunkScore s(3);
    s.manager().GetStaffRef(0)->SetTabulatureDirect(true);
    EXPECT_TRUE(s.measure(0)->PlanReorderVoices(false, false).empty());
    const std::vector<char> before = SaveBytes(s.score());
    s.measure(0)->ReorderVoices(&s.op(), false, false);
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
}

TEST(MeasureReorderVoices, RunsThroughALongStaffAndRecordsNoEmptyAction)
{
    ChunkScore s(40);
    for (int i = 0; i < 40; ++i) {
        CVerticalEventChunk* event = s.AddEvent(s.measure(i), 8000);
        s.AddNote(s.AddStem(event, 0), 0x8004);
        s.AddNote(s.AddStem(event, 1), 0x8002);
    }
    s.Settle();
    const std::vector<char> before = SaveBytes(s.score());
    s.op().BeginOperation(44000);
    s.measure(0)->ReorderVoices(&s.op(), false, false);
    s.op().FinishOperation();
    // The voice tracer keeps the order it finds: nothing changes.
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.measure(39)->GetChunks().size(), 1u);
}

// A staff of two voices in every measure, a quarter in each voice at two
// positions, the higher note in voice 0: the tracer's own order, settled by
// a full reorder.
void FillTwoVoices(ChunkScore& s, int measures)
{
    for (int i = 0; i < measures; ++i)
        for (const int position : {4000, 20000}) {
            CVerticalEventChunk* event = s.AddEvent(s.measure(i), position);
            s.AddNote(s.AddStem(event, 0), 0x8004);
            s.AddNote(s.AddStem(event, 1), 0x8002);
        }
    s.Settle();
    s.measure(0)->ReorderVoices(nullptr, false, false);
}

// Voices 0 and 1 of the measure's events change places, as an edit that
// put the low note above would leave them.
void SwapVoices(CMeasure* measure)
{
    const int swap[CVerticalEventChunk::kVoices] = {1, 0, 2, 3};
    for (CVerticalEventChunk* event : EventsOf(measure))
        event->ApplyVoicePermutation(nullptr, swap, true);
}

// The reorder after an edit ends where the staff is as it was, and leaves
// the score as the walk to the staff's end leaves it.
TEST(MeasureReorderVoices, AfterAnEditEndsWhereTheStaffIsUnchangedWithTheFullWalksResult)
{
    const struct
    {
        const char* name;
        std::vector<int> swapped;  // the measures the edit left out of order
    } cases[] = {
        {"nothing out of order", {}},
        {"the edited measure", {0}},
        {"the edited measure and the next", {0, 1}},
        {"three measures in a row", {0, 1, 2}},
        {"the edited measure and one further on", {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore full(6);
        ChunkScore edited(6);
        for (ChunkScore* s : {&full, &edited}) {
            FillTwoVoices(*s, 6);
            for (const int m : c.swapped)
                SwapVoices(s->measure(m));
        }
        full.op().BeginOperation(44000);
        full.measure(0)->ReorderVoices(&full.op(), false, false);
        full.op().FinishOperation();
        edited.op().BeginOperation(44000);
        edited.measure(0)->ReorderVoicesAfterEdit(&edited.op());
        edited.op().FinishOperation();
        // A measure out of order past one left as it was stays so: the
        // edit did not reach it (the score was not in order before it).
        const bool unreached = c.swapped.size() == 2 && c.swapped[1] == 3;
        if (!unreached)
            EXPECT_EQ(SaveBytes(edited.score()), SaveBytes(full.score()));
        for (int m = 0; m < 6; ++m)
            for (CVerticalEventChunk* event : EventsOf(edited.measure(m)))
                EXPECT_EQ(event->GetVoiceChunk(0)->GetHiPitch(), unreached && m == 3 ? 0x8002 : 0x8004)
                    << "measure " << m;
    }
}

// The walk after an edit early in the staff takes the same measures
// however long the staff goes on (the walk to the end took every one).
TEST(MeasureReorderVoices, AfterAnEditWalksTheSameMeasuresHoweverLongTheStaff)
{
    std::vector<long> walked;
    for (const int measures : {6, 60}) {
        SCOPED_TRACE(measures);
        ChunkScore s(measures);
        FillTwoVoices(s, measures);
        SwapVoices(s.measure(0));
        const std::vector<char> edited = SaveBytes(s.score());
        const long before = CMeasure::GetMeasuresWalkedByReorders();
        s.op().BeginOperation(44000);
        s.measure(0)->ReorderVoicesAfterEdit(&s.op());
        s.op().FinishOperation();
        walked.push_back(CMeasure::GetMeasuresWalkedByReorders() - before);
        EXPECT_EQ(EventsOf(s.measure(0)).front()->GetVoiceChunk(0)->GetHiPitch(), 0x8004);
        // Undone to the score before the reorder, redone to the one after.
        const std::vector<char> done = SaveBytes(s.score());
        ASSERT_TRUE(s.undo().CanUndo());
        s.undo().Undo();
        EXPECT_EQ(SaveBytes(s.score()), edited);
        s.undo().Redo();
        EXPECT_EQ(SaveBytes(s.score()), done);
    }
    EXPECT_EQ(walked[0], 2);
    EXPECT_EQ(walked[1], walked[0]);
}

} // namespace
} // namespace qn
