// Chunk list managers: what each takes from a selection, the staff filter,
// the sort in score order, and first, last and pitch range, also of empty
// lists and of chunks that are in no event.
#include "ChunkTestSupport.h"

#include "Score/Chunks/ChunkListManager.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

CRestChunk* AddRest(ChunkScore& s, CVerticalEventChunk* event, int voice, ENF_DURATION value = kQuarter)
{
    auto* rest = new CRestChunk(s.NewID(), value, 0);
    rest->SetVoice(voice);
    if (!rest->InsertSelfToVE(event)) {
        delete rest;
        return nullptr;
    }
    return rest;
}

TEST(ChunkList, EachManagerTakesItsKindsFromASelection)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 1000);
    CStemChunk* stem = s.AddStem(event, 0);
    CNoteChunk* note = s.AddNote(stem, 0x88004);
    CRestChunk* rest = AddRest(s, event, 1);
    CClefChunk clef(s.NewID());
    const std::list<CChunk*> selection = {stem, rest, note, &clef, nullptr};

    CDurationChunkListManager durations;
    CStemListManager stems;
    CNoteChunkListManager notes;
    CVeListManager events;
    EXPECT_EQ(durations.GetFromList(selection), 2);
    EXPECT_EQ(stems.GetFromList(selection), 1);
    EXPECT_EQ(notes.GetFromList(selection), 1);
    EXPECT_EQ(events.GetFromList(selection), 0);
    EXPECT_TRUE(events.IsEmpty());
    EXPECT_EQ(durations.GetFirstChunk(), stem);
    EXPECT_EQ(durations.GetLastChunk(), rest);
    EXPECT_EQ(stems.GetFirstStem(), stem);
    EXPECT_EQ(notes.GetLastChunk(), note);
    // A second call appends and counts only what it appended.
    EXPECT_EQ(events.GetFromList({event}), 1);
    EXPECT_EQ(durations.GetFromList({rest}), 1);
    EXPECT_EQ(durations.GetCount(), 3);
}

TEST(ChunkList, AnEmptyListHasNoFirstOrLastAndAnEmptyRange)
{
    CDurationChunkListManager durations;
    CStemListManager stems;
    CVeListManager events;
    CNoteChunkListManager notes;
    EXPECT_EQ(durations.GetFirstChunk(), nullptr);
    EXPECT_EQ(durations.GetLastChunk(), nullptr);
    EXPECT_EQ(stems.GetFirstStem(), nullptr);
    EXPECT_EQ(stems.GetLastStem(), nullptr);
    EXPECT_EQ(events.GetFirstVe(), nullptr);
    EXPECT_EQ(events.GetLastVe(), nullptr);
    EXPECT_EQ(notes.GetFirstChunk(), nullptr);
    EXPECT_EQ(notes.GetLastChunk(), nullptr);
    EXPECT_EQ(durations.GetTopPitchEx(), 0);
    EXPECT_EQ(durations.GetBottomPitchEx(), 0x7FFFFFFF);
    EXPECT_EQ(stems.GetTopPitchEx(), 0);
    EXPECT_EQ(events.GetBottomPitchEx(), 0x7FFFFFFF);
    int min = 5, max = 5;
    notes.FindMinMaxPitchs(min, max);
    EXPECT_EQ(min, 0x7FFFFFFF);
    EXPECT_EQ(max, 0);
    // Sorting or filtering nothing is harmless.
    durations.SortChunks();
    EXPECT_EQ(durations.RemoveIfNotInStaff(nullptr), 0);
    EXPECT_EQ(notes.RemoveIfNotInVe(nullptr), 0);
}

TEST(ChunkList, PitchRangesOfTheEventsAndAChunkWithoutAnEventAddsNone)
{
    ChunkScore s;
    CVerticalEventChunk* low = s.AddEvent(s.measure(), 1000);
    CRestChunk* lowRest = AddRest(s, low, 0, kQuarter);
    lowRest->SetBasePitchDirect(0x88000);
    CVerticalEventChunk* high = s.AddEvent(s.measure(), 2000);
    CStemChunk* stem = s.AddStem(high, 0, kQuarter);
    s.AddNote(stem, 0x88008);
    CRestChunk loose(s.NewID(), k128th, 0);  // in no event
    loose.SetBasePitchDirect(0x89000);

    CDurationChunkListManager durations;
    ASSERT_EQ(durations.GetFromList({&loose, lowRest, stem}), 3);
    EXPECT_EQ(durations.GetTopPitchEx(), 0x88008 * 256 + 1792);
    EXPECT_EQ(durations.GetBottomPitchEx(), 0x88000 * 256 - 512);
    CStemListManager stems;
    stems.GetFromList({stem});
    EXPECT_EQ(stems.GetTopPitchEx(), high->GetUpEnd());
    EXPECT_EQ(stems.GetBottomPitchEx(), high->GetDownEnd());
    CVeListManager events;
    events.GetFromList({high, low});
    EXPECT_EQ(events.GetTopPitchEx(), high->GetUpEnd());
    EXPECT_EQ(events.GetBottomPitchEx(), low->GetDownEnd());

    // The loose rest lies in no staff and goes.
    EXPECT_EQ(durations.RemoveIfNotInStaff(s.measure()->GetStaff()), 2);
    EXPECT_EQ(durations.GetFirstChunk(), lowRest);
}

TEST(ChunkList, RemoveIfNotInStaffKeepsTheStaffsChunksInOrder)
{
    ChunkScore s;
    CStaff* second = s.manager().InsertNewStaff(s.NewID(), kStaffNormal, 1);
    ASSERT_NE(second, nullptr);
    s.manager().InsertNewMeasuresToStaff(1, nullptr, &s.doc.GetIdGenerator());
    CMeasure* lower = s.manager().GetSystemRef(0)->GetMeasure(1);
    ASSERT_NE(lower, nullptr);
    CVerticalEventChunk* a = s.AddEvent(s.measure(), 1000);
    CVerticalEventChunk* b = s.AddEvent(lower, 1000);
    CVerticalEventChunk* c = s.AddEvent(s.measure(), 500);
    CStemChunk* sa = s.AddStem(a, 0);
    CNoteChunk* na = s.AddNote(sa, 0x88002);
    CStemChunk* sb = s.AddStem(b, 0);
    CNoteChunk* nb = s.AddNote(sb, 0x88003);
    CRestChunk* rc = AddRest(s, c, 0);

    CDurationChunkListManager durations;
    durations.GetFromList({sa, sb, rc});
    EXPECT_EQ(durations.RemoveIfNotInStaff(second), 1);
    EXPECT_EQ(durations.GetFirstChunk(), sb);
    CVeListManager events;
    events.GetFromList({a, b, c});
    EXPECT_EQ(events.RemoveIfNotInStaff(s.measure()->GetStaff()), 2);
    EXPECT_EQ(events.GetFirstVe(), a);
    EXPECT_EQ(events.GetLastVe(), c);
    CNoteChunkListManager notes;
    notes.GetFromList({na, nb});
    EXPECT_EQ(notes.RemoveIfNotInStaff(second), 1);
    EXPECT_EQ(notes.GetFirstChunk(), nb);

    // A staff that holds none of them empties the list.
    CStemListManager stems;
    stems.GetFromList({sa});
    EXPECT_EQ(stems.RemoveIfNotInStaff(second), 0);
    EXPECT_TRUE(stems.IsEmpty());
}

TEST(ChunkList, SortingBySystemThenPositionKeepsTiesInSelectionOrder)
{
    ChunkScore s(2);
    CVerticalEventChunk* late = s.AddEvent(s.measure(0), 30000);
    CVerticalEventChunk* early = s.AddEvent(s.measure(1), 100);
    CVerticalEventChunk* first = s.AddEvent(s.measure(0), 200);
    CStemChunk* lateStem = s.AddStem(late, 0);
    CStemChunk* nextSystem = s.AddStem(early, 0);
    CStemChunk* upper = s.AddStem(first, 1);
    CStemChunk* lower = s.AddStem(first, 0);
    CRestChunk loose(s.NewID(), kQuarter, 0);

    CStemListManager stems;
    stems.GetFromList({nextSystem, lateStem, upper, lower});
    stems.SortChunks();
    EXPECT_EQ(std::vector<CStemChunk*>(stems.GetChunks().begin(), stems.GetChunks().end()),
              (std::vector<CStemChunk*>{upper, lower, lateStem, nextSystem}));

    CDurationChunkListManager durations;
    durations.GetFromList({nextSystem, lower, &loose, upper});
    durations.SortChunks();
    // A chunk without an event sorts first.
    EXPECT_EQ(std::vector<CDurationChunk*>(durations.GetChunks().begin(), durations.GetChunks().end()),
              (std::vector<CDurationChunk*>{&loose, lower, upper, nextSystem}));

    CVeListManager events;
    events.GetFromList({early, late, first});
    events.SortChunks();
    EXPECT_EQ(events.GetFirstVe(), first);
    EXPECT_EQ(events.GetLastVe(), early);
}

TEST(ChunkList, NotesSortByEventThenLowestPitchFirstAndFilterByEvent)
{
    ChunkScore s;
    CVerticalEventChunk* second = s.AddEvent(s.measure(), 9000);
    CVerticalEventChunk* first = s.AddEvent(s.measure(), 1000);
    CStemChunk* chord = s.AddStem(first, 0);
    CNoteChunk* top = s.AddNote(chord, 0x88008);
    CNoteChunk* bottom = s.AddNote(chord, 0x88001);
    CNoteChunk* middle = s.AddNote(chord, 0x88004);
    CNoteChunk* later = s.AddNote(s.AddStem(second, 0), 0x87FF0);

    CNoteChunkListManager notes;
    notes.GetFromList({later, top, bottom, middle});
    notes.SortChunks();
    EXPECT_EQ(std::vector<CNoteChunk*>(notes.GetChunks().begin(), notes.GetChunks().end()),
              (std::vector<CNoteChunk*>{bottom, middle, top, later}));
    int min = 0, max = 0;
    notes.FindMinMaxPitchs(min, max);
    EXPECT_EQ(min, 0x87FF0);
    EXPECT_EQ(max, 0x88008);
    EXPECT_EQ(notes.RemoveIfNotInVe(first), 3);
    EXPECT_EQ(notes.GetLastChunk(), top);
}

} // namespace
} // namespace qn
