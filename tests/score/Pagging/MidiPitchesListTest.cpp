// The pitch lists of the tablature unification: notes grouped by MIDI
// pitch, entities in ascending pitch, the shortest note first; one list
// per vertical event, one row per measure slot; and the lists the unifier
// builds.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/StemChunk.h"
#include "Score/Pagging/MidiPitchesList.h"
#include "Score/Pagging/UnifyTABDurations.h"

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <vector>

namespace qn {
namespace {

using namespace test;

std::vector<int> Pitches(const MidiPitchesList& list)
{
    std::vector<int> pitches;
    for (const MidiPitchesListEntity& entity : list.GetEntities())
        pitches.push_back(entity.GetPitch());
    return pitches;
}

std::vector<CNoteBaseChunk*> Notes(const MidiPitchesListEntity& entity)
{
    return {entity.GetNotes().begin(), entity.GetNotes().end()};
}

TEST(MidiPitchesList, NotesOfOnePitchShareAnEntityShortestFirstAndEntitiesRise)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 2000);
    // Voice 0: a quarter chord, the higher note added first; voice 1: a
    // dotted eighth and voice 2 an eighth on the chord's lower pitch.
    CStemChunk* chord = s.AddStem(event, 0, kQuarter);
    CNoteChunk* high = s.AddNote(chord, 0x8008);
    CNoteChunk* lowQuarter = s.AddNote(chord, 0x8004);
    CNoteChunk* lowDotted = s.AddNote(s.AddStem(event, 1, kEighth, 1), 0x8004);
    CNoteChunk* lowEighth = s.AddNote(s.AddStem(event, 2, kEighth), 0x8004);
    s.Settle();
    ASSERT_LT(lowQuarter->GetMidiPitch(false), high->GetMidiPitch(false));

    const MidiPitchesList list = event->GenerateMidiPitchesList();
    EXPECT_EQ(Pitches(list), (std::vector<int>{lowQuarter->GetMidiPitch(false), high->GetMidiPitch(false)}));
    ASSERT_EQ(list.GetEntities().size(), 2u);
    EXPECT_EQ(Notes(list.GetEntities().front()),
              (std::vector<CNoteBaseChunk*>{lowEighth, lowDotted, lowQuarter}));
    EXPECT_EQ(Notes(list.GetEntities().back()), (std::vector<CNoteBaseChunk*>{high}));
    EXPECT_EQ(list.GetLinked(), nullptr);
}

TEST(MidiPitchesList, LinkingJoinsBothWays)
{
    MidiPitchesList tab;
    MidiPitchesList notation;
    tab.Link(&notation);
    EXPECT_EQ(tab.GetLinked(), &notation);
    EXPECT_EQ(notation.GetLinked(), &tab);
    // A null note is not filed.
    tab.Add(nullptr);
    EXPECT_TRUE(tab.IsEmpty());
}

TEST(MidiPitchesList, TheStaffGivesOneRowPerSlotAndOneListPerEvent)
{
    ChunkScore s(3);
    CNoteChunk* first = s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 2000), 0), 0x8004);
    s.AddRestTo(s.AddEvent(s.measure(0), 5000), 0);  // a rest-only event: an empty list
    CNoteChunk* last = s.AddNote(s.AddStem(s.AddEvent(s.measure(2), 2000), 0), 0x800A);
    s.Settle();

    std::vector<std::list<MidiPitchesList>> lists;
    s.manager().GetStaffRef(0)->GeneratePitchesList(lists);
    ASSERT_EQ(lists.size(), 3u);
    ASSERT_EQ(lists[0].size(), 2u);
    EXPECT_EQ(Pitches(lists[0].front()), (std::vector<int>{first->GetMidiPitch(false)}));
    EXPECT_TRUE(lists[0].back().IsEmpty());
    EXPECT_TRUE(lists[1].empty());
    ASSERT_EQ(lists[2].size(), 1u);
    EXPECT_EQ(Pitches(lists[2].front()), (std::vector<int>{last->GetMidiPitch(false)}));

    // A second call sizes the rows again and appends to what they hold.
    s.manager().GetStaffRef(0)->GeneratePitchesList(lists);
    EXPECT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].size(), 4u);
}

TEST(UnifyTABDurations, BuildsBothStavesListsAndChangesNoPlainStems)
{
    // The two events match, but the lower staff holds plain stems, not
    // tablature stems: they keep their values.
    ChunkScore s;
    s.AddStaff();
    s.AddNote(s.AddStem(s.AddEvent(s.measureOf(0), 2000), 0, kEighth), 0x8004);
    s.AddNote(s.AddStem(s.AddEvent(s.measureOf(1), 2000), 0, kQuarter), 0x8004);
    s.Settle();
    const std::vector<char> before = SaveBytes(s.score());
    CUnifyTABDurations unifier;
    EXPECT_TRUE(unifier.Unify(s.manager().GetStaffRef(1), s.manager().GetStaffRef(0)));
    EXPECT_EQ(unifier.GetTablatureLists().size(), 1u);
    EXPECT_EQ(unifier.GetNotationLists().size(), 1u);
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_FALSE(unifier.Unify(nullptr, s.manager().GetStaffRef(0)));
}

} // namespace
} // namespace qn
