// Tempo lines (shown on the accelerando line): the vertical events between
// the markers, their list kept on both sides as events and lines come and
// go, and the MIDI group filled with the twins of the events' notes.

#include "DynamicSpanTestSupport.h"
#include "MIDI/Model/MidiNote.h"

#include "MIDI/Twin/MidiAccelerando.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Twin/SymbolGroups.h"

#include <gtest/gtest.h>

#include <memory>

namespace qn::test {
namespace {

using Events = std::vector<CVerticalEventChunk*>;

TEST(TempoLine, ListsTheEventsBetweenItsMarkersOnly)
{
    struct Row
    {
        const char* name;
        int beginMeasure;
        int beginPos;
        int endMeasure;
        int endPos;
        std::vector<int> listed;  // indices into the events below
    };
    // Events: measure 0 at 1000, 5000, 9000, 15000, 25000; measure 1 at
    // 3000; measure 2 at 2000, 8000.
    const std::vector<Row> rows = {
        {"one measure", 0, 2000, 0, 20000, {1, 2, 3}},
        {"three measures", 0, 20000, 2, 5000, {4, 5, 6}},
        {"past every event", 0, 12000, 2, 30000, {3, 4, 5, 6, 7}},
        {"between two events", 0, 5500, 0, 8500, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DynamicSpanScore score(3);
        const Events events = {
            score.AddEvent(score.measure(0), 1000),  score.AddEvent(score.measure(0), 5000),
            score.AddEvent(score.measure(0), 9000),  score.AddEvent(score.measure(0), 15000),
            score.AddEvent(score.measure(0), 25000), score.AddEvent(score.measure(1), 3000),
            score.AddEvent(score.measure(2), 2000),  score.AddEvent(score.measure(2), 8000),
        };
        CAccelerandoChunkData* line = score.AddAccelerando(score.measure(row.beginMeasure), row.beginPos,
                                                           score.measure(row.endMeasure), row.endPos, 3);
        ASSERT_NE(line, nullptr);
        Events expected;
        for (int index : row.listed)
            expected.push_back(events[static_cast<std::size_t>(index)]);
        EXPECT_EQ(line->GetVerticalEvents(), expected);
        EXPECT_EQ(line->GetFirstVerticalEvent(), expected.empty() ? nullptr : expected.front());
        EXPECT_EQ(line->GetLastVerticalEvent(), expected.empty() ? nullptr : expected.back());
        EXPECT_EQ(line->IsVerticalEventListEmpty(), expected.empty());
        for (CVerticalEventChunk* event : events) {
            const bool listed = std::find(expected.begin(), expected.end(), event) != expected.end();
            EXPECT_EQ(event->GetTempoSymbols().size(), listed ? 1u : 0u);
        }
        // Rebuilding again lists each event once.
        line->ReassociateVEs();
        EXPECT_EQ(line->GetVerticalEvents(), expected);
        EXPECT_EQ(TempoLineBeginTime(*line), 0u);
        EXPECT_EQ(TempoLineEndTime(*line), 0u);
    }
}

TEST(TempoLine, WithoutAMarkerTheLineHasNoPiecesAndNoEvents)
{
    DynamicSpanScore score(2);
    CVerticalEventChunk* event = score.AddEvent(score.measure(0), 5000);
    CAccelerandoChunkData* line = score.AddAccelerando(score.measure(0), 1000, score.measure(1), 9000, 9);
    ASSERT_EQ(line->GetVerticalEvents(), Events{event});
    CVerticalEventChunk* later = score.AddEvent(score.measure(1), 20000);
    line->RemoveEnd(line->GetEndChunk());
    // Without an end the walk goes on to the staff's end ...
    line->ReassociateVEs();
    EXPECT_EQ(line->GetVerticalEvents(), (Events{event, later}));
    // ... but the line's own upkeep keeps none.
    line->CheckMeasures();
    EXPECT_EQ(line->GetNumPieces(), 0);
    EXPECT_TRUE(line->IsVerticalEventListEmpty());
    EXPECT_TRUE(event->GetTempoSymbols().empty());
    EXPECT_FALSE(line->IsUsefull());
}

TEST(TempoLine, AnEventThatGoesLeavesTheLineAndALineThatGoesLeavesTheEvents)
{
    DynamicSpanScore score(2);
    CVerticalEventChunk* first = score.AddEvent(score.measure(0), 5000);
    CVerticalEventChunk* second = score.AddEvent(score.measure(0), 9000);
    CVerticalEventChunk* third = score.AddEvent(score.measure(1), 3000);
    CAccelerandoChunkData* one = score.AddAccelerando(score.measure(0), 1000, score.measure(1), 9000, 3);
    CAccelerandoChunkData* two = score.AddAccelerando(score.measure(0), 7000, score.measure(1), 9000, 9);
    ASSERT_EQ(one->GetVerticalEvents(), (Events{first, second, third}));
    ASSERT_EQ(two->GetVerticalEvents(), (Events{second, third}));
    EXPECT_EQ(second->GetTempoSymbols(), (std::vector<CTempoChunkData*>{one, two}));
    // The event is destroyed: no line keeps it.
    ASSERT_TRUE(second->RemoveSelfFromMeasure(score.measure(0), true, nullptr));
    EXPECT_EQ(one->GetVerticalEvents(), (Events{first, third}));
    EXPECT_EQ(two->GetVerticalEvents(), Events{third});
    // The line is destroyed: no event keeps it.
    score.InOperation([&] { one->Remove(&score.op(), nullptr); });
    EXPECT_TRUE(first->GetTempoSymbols().empty());
    EXPECT_EQ(third->GetTempoSymbols(), std::vector<CTempoChunkData*>{two});
}

TEST(TempoLine, TheMidiGroupHoldsEachNoteTwinOfTheListedEventsOnce)
{
    DynamicSpanScore score(1);
    CVerticalEventChunk* event = score.AddEvent(score.measure(0), 5000);
    CStemChunk* lower = score.AddStem(event, 0);
    CStemChunk* upper = score.AddStem(event, 1);
    CNoteChunk* a = score.AddNote(lower, 0x8002);
    CNoteChunk* b = score.AddNote(lower, 0x8004);
    CNoteChunk* c = score.AddNote(upper, 0x8007);
    score.AddNote(upper, 0x8009);  // without a twin
    CStemChunk* outside = score.AddStem(score.AddEvent(score.measure(0), 25000), 0);
    CNoteChunk* d = score.AddNote(outside, 0x8003);
    // Destroyed before the score, whose notes would otherwise let them go.
    std::vector<std::unique_ptr<CMidiNote>> twins;
    for (CNoteChunk* note : {a, b, c, d}) {
        twins.push_back(std::make_unique<CMidiNote>(note->GetID()));
        note->SetCorrespondingMidiObject(twins.back().get());
    }
    CAccelerandoChunkData* line = score.AddAccelerando(score.measure(0), 1000, score.measure(0), 20000, 3);
    CMidiAccelerando* group = GroupOf<CMidiAccelerando>(line);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetType(), kMidiGroupAccelerando);
    const std::vector<CMidiNote*> expected = {twins[0].get(), twins[1].get(), twins[2].get()};
    EXPECT_EQ(group->GetNotes(), expected);
    line->ReassociateMidi();
    EXPECT_EQ(group->GetNotes(), expected);
    line->DeassociateAllVEs();
    EXPECT_TRUE(group->GetNotes().empty());
    line->HighlightAssociated(true);
    EXPECT_FALSE(event->IsHighlighted());
    line->ReassociateVEs();
    line->HighlightAssociated(true);
    EXPECT_TRUE(event->IsHighlighted());
    line->HighlightAssociated(false);
    EXPECT_FALSE(event->IsHighlighted());
}

// The first event of a tempo line moved before the line's begin marker
// takes the marker along, as a slur's first note does: the line still
// starts at it and holds the same events.  The marker stayed, the line
// lost the event, and a fresh reading of the score timed it outside the
// line.  Moved back within the line, the marker follows it when the line
// holds more events, and the undo gives back the score as saved.
TEST(TempoLine, ItsFirstEventMovedTakesTheBeginMarkerAlong)
{
    DynamicSpanScore score(1);
    const Events events = {score.AddEvent(score.measure(0), 5000), score.AddEvent(score.measure(0), 9000),
                           score.AddEvent(score.measure(0), 15000)};
    CAccelerandoChunkData* line = score.AddAccelerando(score.measure(0), 4000, score.measure(0), 20000, 3);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetVerticalEvents(), events);
    const std::vector<char> saved = SaveBytes(score.score());
    for (const int to : {2000, 7000}) {
        SCOPED_TRACE("moved to " + std::to_string(to));
        score.InOperation([&] { events[0]->MoveTo(&score.op(), to); });
        ASSERT_NE(line->GetBeginChunk(), nullptr);
        EXPECT_EQ(line->GetBeginChunk()->GetLogicalPos(), to - 1);
        line->ReassociateVEs();
        EXPECT_EQ(line->GetVerticalEvents(), events);
        EXPECT_EQ(line->GetFirstVerticalEvent(), events[0]);
        ASSERT_TRUE(score.undo().Undo());
        for (int i = 0; i < score.manager().GetNumOfStaffs(); ++i)
            score.staff(i)->CheckLongSymbols();
        EXPECT_TRUE(SaveBytes(score.score()) == saved) << "the undo gives back the score as saved";
        EXPECT_EQ(line->GetBeginChunk()->GetLogicalPos(), 4000);
    }
}

// Its last event moved past the end marker takes that marker along too,
// and moved back within the line the marker follows it: the line still
// ends at it and holds the same events.  The marker stayed where it was,
// and the line either lost the event or reached over later ones.
TEST(TempoLine, ItsLastEventMovedTakesTheEndMarkerAlong)
{
    DynamicSpanScore score(1);
    const Events events = {score.AddEvent(score.measure(0), 5000), score.AddEvent(score.measure(0), 9000),
                           score.AddEvent(score.measure(0), 15000), score.AddEvent(score.measure(0), 26000)};
    CAccelerandoChunkData* line = score.AddAccelerando(score.measure(0), 4000, score.measure(0), 20000, 3);
    ASSERT_NE(line, nullptr);
    const Events held(events.begin(), events.begin() + 3);
    ASSERT_EQ(line->GetVerticalEvents(), held);
    const std::vector<char> saved = SaveBytes(score.score());
    for (const int to : {23000, 12000}) {
        SCOPED_TRACE("moved to " + std::to_string(to));
        score.InOperation([&] { events[2]->MoveTo(&score.op(), to); });
        ASSERT_NE(line->GetEndChunk(), nullptr);
        EXPECT_EQ(line->GetEndChunk()->GetLogicalPos(), to + 1);
        line->ReassociateVEs();
        EXPECT_EQ(line->GetVerticalEvents(), held);
        EXPECT_EQ(line->GetLastVerticalEvent(), events[2]);
        ASSERT_TRUE(score.undo().Undo());
        for (int i = 0; i < score.manager().GetNumOfStaffs(); ++i)
            score.staff(i)->CheckLongSymbols();
        EXPECT_TRUE(SaveBytes(score.score()) == saved) << "the undo gives back the score as saved";
        EXPECT_EQ(line->GetEndChunk()->GetLogicalPos(), 20000);
    }
}

} // namespace
} // namespace qn::test
