// Dividing and joining systems (also through the barline between them),
// merging a system into the staves of the one above, swapping measures,
// the emptiness tests and the removal of empty systems and contents.  Every
// recording edit is checked through whole saves before it, after its undo
// and after its redo, and against the same edit without history.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Undo/ScoreIdGenerator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

CSystem* SystemAt(ChunkScore& s, int index)
{
    return s.manager().GetSystemRef(static_cast<unsigned long>(index));
}

// Runs the edit inside one action of the score's operator.
template <typename F>
void InOneDivideAction(ChunkScore& s, F edit)
{
    s.op().BeginOperation(0);
    edit();
    s.op().FinishOperation();
}

// ---------------------------------------------------------------------------
// Dividing

TEST(SystemDivideTest, TheMultiRestGoesWithTheLargerPart)
{
    struct Case
    {
        int x;
        int leftWidth;
        int leftRest;
        int rightWidth;
        int rightRest;
    };
    // Width 10668, four bars: a split left of the middle hands the count to
    // the new system; at the middle and right of it the count stays.
    for (const Case c : {Case{3000, 3000, 0, 7668, 4}, Case{6000, 6000, 4, 4668, 0}, Case{5334, 5334, 4, 5334, 0},
                         Case{5333, 5333, 0, 5335, 4}}) {
        SCOPED_TRACE("x " + std::to_string(c.x));
        ChunkScore s;
        SystemAt(s, 0)->SetMultiRest(4);
        CSystem* created = nullptr;
        s.ExpectUndoAndRedo([&] { InOneDivideAction(s, [&] { created = SystemAt(s, 0)->DivideSystem(c.x, &s.op()); }); });
        ASSERT_EQ(s.manager().GetNumOfSystems(), 2u);
        // Redo made the new system again: the first one is gone.
        ASSERT_NE(created, nullptr);
        created = SystemAt(s, 1);
        EXPECT_EQ(SystemAt(s, 0)->GetFavouriteWidth(), c.leftWidth);
        EXPECT_EQ(SystemAt(s, 0)->GetMultiRest(), c.leftRest);
        EXPECT_EQ(SystemAt(s, 1)->GetFavouriteWidth(), c.rightWidth);
        EXPECT_EQ(SystemAt(s, 1)->GetMultiRest(), c.rightRest);
    }
}

TEST(SystemDivideTest, DividingHandsTheRightChunksAndThePropertiesToTheNewSystem)
{
    ChunkScore s(2);
    s.AddStaff();
    CSystem* system = SystemAt(s, 0);
    for (int param = CSystem::kSystemDistance; param <= CSystem::kTopOffset; ++param)
        system->SetFavouriteSystemParamDirect(param, 100 + param);
    s.measureOf(1)->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 500);
    s.measureOf(0)->SetVisibleDirect(true);
    CVerticalEventChunk* early = s.AddEvent(s.measureOf(0), 8192);
    CVerticalEventChunk* late = s.AddEvent(s.measureOf(1), 24576);
    s.Settle();
    const uint32_t endBarline = system->GetEndBarline()->GetID();
    const uint32_t n = s.doc.GetIdGenerator().m_nLastID;
    CSystem* created = nullptr;
    // The middle of the inside the line left the system splits at 16384.
    const int middle = s.InsideMiddleX();
    s.ExpectUndoAndRedo([&] { InOneDivideAction(s, [&] { created = system->DivideSystem(middle, &s.op()); }); });
    ASSERT_EQ(s.manager().GetNumOfSystems(), 3u);
    // Redo made the new system again: the first one is gone.
    ASSERT_NE(created, nullptr);
    created = SystemAt(s, 1);
    // The new system n+1 with its barline n+2 between the two; the old end
    // barline goes on after the new system.
    EXPECT_EQ(created->GetID(), n + 1);
    EXPECT_EQ(created->GetBegBarline()->GetID(), n + 2);
    EXPECT_EQ(created->GetEndBarline()->GetID(), endBarline);
    EXPECT_EQ(early->GetMeasure(), s.measureOf(0, 0));
    EXPECT_EQ(early->GetLogicalPos(), 16384);
    EXPECT_EQ(late->GetMeasure(), s.measureOf(1, 1));
    EXPECT_EQ(late->GetLogicalPos(), 16384);
    // Parameters 0 to 3 copied, the top offset not; the measures'
    // properties with their visibility.
    for (int param = CSystem::kSystemDistance; param <= CSystem::kStaffNamePos; ++param)
        EXPECT_EQ(created->GetFavouriteSystemParam(param), 100 + param) << param;
    EXPECT_EQ(created->GetFavouriteSystemParam(CSystem::kTopOffset), 0);
    EXPECT_EQ(s.measureOf(1, 1)->GetFavouriteMeasureParam(CMeasure::kLineDistance), 500);
    EXPECT_TRUE(s.measureOf(0, 1)->IsVisible());
}

TEST(SystemDivideTest, ASplitOutsideTheSystemChangesNothing)
{
    for (const int x : {0, -1, 10668, 20000}) {
        SCOPED_TRACE(x);
        ChunkScore s;
        s.AddEvent(s.measure(0), 1000);
        const std::vector<char> before = SaveBytes(s.score());
        CSystem* created = reinterpret_cast<CSystem*>(1);
        InOneDivideAction(s, [&] { created = SystemAt(s, 0)->DivideSystem(x, &s.op()); });
        EXPECT_EQ(created, nullptr);
        EXPECT_TRUE(SaveBytes(s.score()) == before);
        EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
    }
}

// ---------------------------------------------------------------------------
// Joining

TEST(SystemDivideTest, AJoinKeepsTheLargerMultiRestOnlyWithoutEvents)
{
    struct Case
    {
        int left;
        int right;
        bool note;
        int joined;
    };
    for (const Case c : {Case{0, 3, false, 3}, Case{5, 3, false, 5}, Case{0, 3, true, 0}, Case{0, 0, false, 0}}) {
        SCOPED_TRACE(std::to_string(c.left) + "+" + std::to_string(c.right) + (c.note ? " with a note" : ""));
        ChunkScore s(2);
        SystemAt(s, 0)->SetMultiRest(c.left);
        SystemAt(s, 1)->SetMultiRest(c.right);
        if (c.note)
            s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 16384), 0), 0x8004);
        s.Settle();
        InOneDivideAction(s, [&] { SystemAt(s, 0)->JoinSystemWith(SystemAt(s, 1), &s.op(), false); });
        EXPECT_EQ(SystemAt(s, 0)->GetMultiRest(), c.joined);
        EXPECT_EQ(s.measure(0)->GetNumVEs(), c.note ? 1 : 0);
    }
}

// Three systems; the first holds two notes and the middle one a note and a
// clef change, the barline between them is a double one with endings.
void BuildThree(ChunkScore& s)
{
    s.manager().GetSystemRef(0)->SetFavouriteWidth(3000);
    s.manager().GetSystemRef(1)->SetFavouriteWidth(1000);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 4000), 0), 0x8004);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 20000), 0), 0x8005);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 16384), 0), 0x8002);
    CClefChunk::InsertClef(nullptr, s.measure(1), 20000, s.NewID())->SetClefType(nullptr, kClefBass);
    CBarlineChunk* barline = s.manager().GetSystemRef(0)->GetEndBarline();
    barline->SetPropertyDirect(kBarlineParamType, kBarlineDouble);
    barline->SetPropertyDirect(kBarlineParamRepeatCount, 3);
    barline->SetAltRepeatNumDirect(0x5);
    barline->SetAltRepeatEndDirect(true);
    barline->SetPropertyDirect(kBarlineParamBreak, 1);
    s.Settle();
}

TEST(SystemDivideTest, DeletingTheBarlineJoinsTheSystemsAroundIt)
{
    ChunkScore s(3);
    BuildThree(s);
    const uint32_t kept = SystemAt(s, 1)->GetEndBarline()->GetID();
    const uint32_t third = SystemAt(s, 2)->GetID();
    s.ExpectUndoAndRedo([&] {
        InOneDivideAction(s, [&] { EXPECT_TRUE(SystemAt(s, 0)->GetEndBarline()->Remove(&s.op(), false, nullptr)); });
    });
    ASSERT_EQ(s.manager().GetNumOfSystems(), 2u);
    EXPECT_EQ(SystemAt(s, 0)->GetFavouriteWidth(), 4000);
    EXPECT_EQ(SystemAt(s, 0)->GetEndBarline()->GetID(), kept);
    EXPECT_EQ(SystemAt(s, 1)->GetID(), third);
    // 3000 of 4000: the events go onto 0..24576 and 24576..32768.
    std::vector<int> positions;
    for (const CMeasureChunk* chunk : s.measure(0)->GetChunks())
        positions.push_back(chunk->GetLogicalPos());
    EXPECT_EQ(positions, (std::vector<int>{3000, 15000, 28672, 29576}));
}

TEST(SystemDivideTest, DeletingTheBarlineWithoutHistoryMakesTheSameScore)
{
    ChunkScore recorded(3);
    BuildThree(recorded);
    InOneDivideAction(recorded, [&] { recorded.manager().GetSystemRef(0)->GetEndBarline()->Remove(&recorded.op(), false, nullptr); });
    ChunkScore direct(3);
    BuildThree(direct);
    direct.manager().GetSystemRef(0)->GetEndBarline()->Remove(nullptr, false, nullptr);
    EXPECT_EQ(direct.undo().GetUndoStackLength(), 0u);
    const std::vector<char> a = SaveBytes(recorded.score());
    const std::vector<char> b = SaveBytes(direct.score());
    EXPECT_TRUE(a == b) << FirstDifference(a, b);
    ExpectSoundGrid(direct.score());
}

TEST(SystemDivideTest, ABarlineAtAnEndOfThePartIsNotDeleted)
{
    ChunkScore s(2);
    const std::vector<char> before = SaveBytes(s.score());
    EXPECT_FALSE(SystemAt(s, 0)->GetBegBarline()->Remove(&s.op(), false, nullptr));
    EXPECT_FALSE(SystemAt(s, 1)->GetEndBarline()->Remove(&s.op(), false, nullptr));
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
}

// ---------------------------------------------------------------------------
// Merging into the staves of the system above

TEST(SystemDivideTest, TheFirstBottomEmptyStaffLiesUnderTheLastVisibleMeasure)
{
    struct Case
    {
        std::vector<bool> visible;
        int staff;      // the answer's index
        bool created;
    };
    for (const Case& c : {Case{{false, false, false}, 0, false}, Case{{true, false, false}, 1, false},
                          Case{{false, true, false}, 2, false}, Case{{true, false, true}, 3, true}}) {
        ChunkScore s;
        s.AddStaff();
        s.AddStaff();
        for (int i = 0; i < 3; ++i)
            s.measureOf(i)->SetVisibleDirect(c.visible[static_cast<std::size_t>(i)]);
        const uint32_t n = s.doc.GetIdGenerator().m_nLastID;
        CStaff* staff = nullptr;
        bool created = false;
        InOneDivideAction(s, [&] { created = SystemAt(s, 0)->GetCreateFirstBottomEmptyStaff(&s.op(), staff); });
        EXPECT_EQ(created, c.created);
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(staff->GetIndex(), c.staff);
        EXPECT_EQ(s.undo().GetUndoStackLength(), c.created ? 1u : 0u);
        if (c.created) {
            EXPECT_EQ(staff->GetID(), n + 1);
            EXPECT_EQ(staff->GetMeasure(0)->GetID(), n + 2);
            EXPECT_FALSE(staff->GetMeasure(0)->IsVisible());
        }
    }
}

TEST(SystemDivideTest, MergeableMeasuresLieAboveAVisibleOne)
{
    ChunkScore s;
    s.AddStaff();
    s.AddStaff();
    const bool visible[] = {false, true, false};
    for (int i = 0; i < 3; ++i)
        s.measureOf(i)->SetVisibleDirect(visible[i]);
    const CSystem* system = SystemAt(s, 0);
    EXPECT_TRUE(system->MergeableMeasure(0));
    EXPECT_TRUE(system->MergeableMeasure(1));
    EXPECT_FALSE(system->MergeableMeasure(2));
    EXPECT_FALSE(system->MergeableMeasure(3));
}

// One staff, two systems, both shown with a note each; the staff is
// bracketed and uses template 0.
void BuildMergeable(ChunkScore& s)
{
    s.manager().GetStaffRef(0)->SetBracketingDirect(0x15);
    for (int i = 0; i < 2; ++i) {
        s.measure(i)->SetVisibleDirect(true);
        s.AddNote(s.AddStem(s.AddEvent(s.measure(i), 16384), 0), 0x8004 + i);
    }
    s.Settle();
}

TEST(SystemDivideTest, MergingUpMovesTheStavesIntoANewStaffOfTheUpperSystem)
{
    ChunkScore s(2);
    BuildMergeable(s);
    const uint32_t lowerMeasure = s.measure(1)->GetID();
    s.ExpectUndoAndRedo([&] {
        InOneDivideAction(s, [&] { EXPECT_TRUE(SystemAt(s, 1)->MergeWithSystemUp(SystemAt(s, 0), &s.op())); });
    });
    ASSERT_EQ(s.manager().GetNumOfSystems(), 1u);
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 2);
    const CStaff* added = s.manager().GetStaffRef(1);
    EXPECT_EQ(added->GetBracketing(), 0x15u);
    EXPECT_EQ(s.measureOf(1)->GetID(), lowerMeasure);
    EXPECT_TRUE(s.measureOf(1)->IsVisible());
    EXPECT_EQ(s.measureOf(1)->GetNumVEs(), 1);
    EXPECT_EQ(s.measureOf(0)->GetNumVEs(), 1);
}

TEST(SystemDivideTest, MergingDownIsMergingTheLowerSystemUp)
{
    ChunkScore recorded(2);
    BuildMergeable(recorded);
    InOneDivideAction(recorded, [&] { EXPECT_TRUE(SystemAt(recorded, 0)->MergeWithSystemDown(SystemAt(recorded, 1), &recorded.op())); });
    ChunkScore direct(2);
    BuildMergeable(direct);
    EXPECT_TRUE(SystemAt(direct, 1)->MergeWithSystemUp(SystemAt(direct, 0), nullptr));
    const std::vector<char> a = SaveBytes(recorded.score());
    const std::vector<char> b = SaveBytes(direct.score());
    EXPECT_TRUE(a == b) << FirstDifference(a, b);
    EXPECT_FALSE(SystemAt(direct, 0)->MergeWithSystemUp(nullptr, nullptr));
    EXPECT_FALSE(SystemAt(direct, 0)->MergeWithSystemDown(nullptr, nullptr));
}

TEST(SystemDivideTest, AMergeIntoAFreeStaffCreatesNone)
{
    // Two staves: the upper system shows staff 0, the lower one staff 1;
    // the lower measures go under the upper visible one, no staff is made.
    ChunkScore s(2);
    s.AddStaff();
    s.measureOf(0, 0)->SetVisibleDirect(true);
    s.measureOf(1, 0)->SetVisibleDirect(false);
    s.measureOf(0, 1)->SetVisibleDirect(false);
    s.measureOf(1, 1)->SetVisibleDirect(true);
    s.AddEvent(s.measureOf(1, 1), 100);
    s.Settle();
    const uint32_t moved = s.measureOf(1, 1)->GetID();
    s.ExpectUndoAndRedo([&] {
        InOneDivideAction(s, [&] { EXPECT_TRUE(SystemAt(s, 1)->MergeWithSystemUp(SystemAt(s, 0), &s.op())); });
    });
    ASSERT_EQ(s.manager().GetNumOfSystems(), 1u);
    EXPECT_EQ(s.manager().GetNumOfStaffs(), 2);
    EXPECT_EQ(s.measureOf(1, 0)->GetID(), moved);
    EXPECT_TRUE(s.measureOf(1, 0)->IsVisible());
}

// Three systems of two staves: the first system shows neither, the lower
// staff begins a key in the third.  Merged up into the first system, the
// third system's measures go to the same staves of the first, the key now
// begins there and the second system's measure follows it.  The undo gives the removed system back first (its empty
// measure follows the key too) and swaps the measures back after: the key
// begins again in the third system, not in the second.
TEST(SystemDivideTest, AMergeUpOverAKeysFollowerUndoesToTheKeysOwnMeasure)
{
    ChunkScore s(3);
    s.AddStaff();
    for (int staff = 0; staff < 2; ++staff)
        for (int system = 0; system < 3; ++system)
            s.measureOf(staff, system)->SetVisibleDirect(system != 0);
    CMeasure* owner = s.measureOf(1, 2);
    CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), owner);
    key->Set(nullptr, 2, CKeySignatureChunk::kSharps, true);
    s.AddNote(s.AddStem(s.AddEvent(owner, 8000), 0), 0x8004);
    s.Settle();
    ASSERT_EQ(s.measureOf(1, 1)->GetKeySignature(), nullptr);
    const uint32_t ownerId = owner->GetID();
    s.ExpectUndoAndRedo([&] {
        InOneDivideAction(s, [&] { EXPECT_TRUE(SystemAt(s, 2)->MergeWithSystemUp(SystemAt(s, 0), &s.op())); });
    });
    ASSERT_EQ(s.manager().GetNumOfSystems(), 2u);
    EXPECT_EQ(s.measureOf(1, 0)->GetID(), ownerId);
    ASSERT_NE(s.measureOf(1, 0)->GetKeySignature(), nullptr);
    EXPECT_EQ(s.measureOf(1, 1)->GetKeySignature(), s.measureOf(1, 0)->GetKeySignature());
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_EQ(s.manager().GetNumOfSystems(), 3u);
    EXPECT_EQ(s.measureOf(1, 1)->GetKeySignature(), nullptr);
    ASSERT_EQ(s.measureOf(1, 2)->GetID(), ownerId);
    ASSERT_NE(s.measureOf(1, 2)->GetKeySignature(), nullptr);
    EXPECT_TRUE(s.measureOf(1, 2)->GetKeySignature()->IsFirst(s.measureOf(1, 2)));
}

// Four systems of two staves, the lower staff hidden and empty in the first
// system, where it begins a key that its later measures follow.  Merged up
// into the first system, the third system's upper measure goes to the lower
// staff of the first and the key's own measure to the upper staff of the
// third: the key goes with it and the fourth system's upper measure joins
// it there, which sorts the key's list by system.  Its follower in the second
// system must not come first and begin the key on the lower staff: the undo
// would give the key to that measure, not to its own.
TEST(SystemDivideTest, AMergeUpThatMovesAKeysOwnMeasureAcrossStavesLeavesNoFollowerBeginningIt)
{
    ChunkScore s(4);
    s.AddStaff();
    s.measureOf(1, 0)->SetVisibleDirect(false);
    s.measureOf(1, 2)->SetVisibleDirect(false);
    CMeasure* owner = s.measureOf(1, 0);
    CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), owner);
    key->Set(nullptr, 2, CKeySignatureChunk::kSharps, true);
    s.AddNote(s.AddStem(s.AddEvent(s.measureOf(0, 2), 8000), 0), 0x8004);
    s.Settle();
    ASSERT_EQ(s.measureOf(1, 1)->GetKeySignature(), key);
    ASSERT_EQ(s.measureOf(1, 3)->GetKeySignature(), key);
    const uint32_t ownerId = owner->GetID();
    const uint32_t followerId = s.measureOf(1, 1)->GetID();
    s.ExpectUndoAndRedo([&] {
        InOneDivideAction(s, [&] { EXPECT_TRUE(SystemAt(s, 2)->MergeWithSystemUp(SystemAt(s, 0), &s.op())); });
    });
    ASSERT_EQ(s.manager().GetNumOfSystems(), 3u);
    ASSERT_EQ(s.measureOf(1, 1)->GetID(), followerId);
    const CKeySignatureChunk* after = s.measureOf(1, 1)->GetKeySignature();
    EXPECT_TRUE(after == nullptr || !after->IsFirst(s.measureOf(1, 1)));
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_EQ(s.manager().GetNumOfSystems(), 4u);
    ASSERT_EQ(s.measureOf(1, 0)->GetID(), ownerId);
    const CKeySignatureChunk* back = s.measureOf(1, 0)->GetKeySignature();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsFirst(s.measureOf(1, 0)));
    EXPECT_EQ(s.measureOf(1, 1)->GetKeySignature(), back);
    EXPECT_EQ(s.measureOf(1, 3)->GetKeySignature(), back);
}

// ---------------------------------------------------------------------------
// Swapping measures

TEST(SystemDivideTest, SwappingExchangesTwoCellsAndIsItsOwnInverse)
{
    ChunkScore s(2);
    s.AddStaff();
    s.AddEvent(s.measureOf(0, 0), 1000);
    s.Settle();
    const uint32_t a = s.measureOf(0, 0)->GetID();
    const uint32_t b = s.measureOf(1, 1)->GetID();
    CStaff* first = s.manager().GetStaffRef(0);
    CStaff* second = s.manager().GetStaffRef(1);
    s.ExpectUndoAndRedo([&] {
        InOneDivideAction(s, [&] { CSystem::SwapMeasures(&s.op(), first, SystemAt(s, 0), second, SystemAt(s, 1)); });
    });
    EXPECT_EQ(s.measureOf(0, 0)->GetID(), b);
    EXPECT_EQ(s.measureOf(1, 1)->GetID(), a);
    EXPECT_EQ(s.measureOf(1, 1)->GetNumVEs(), 1);
}

// Three systems of two staves, the upper staff beginning a key in the third.
// One action moves the lower staff's third measure to the upper staff's
// first, then exchanges that with the key's own measure on the same staff,
// the staves' keys checked at its ends as a line merge checks them: the key
// now begins in the first system and the others follow it.  Undone
// in reverse, the exchange on the staff leaves the key's list with its own
// measure behind two followers, and the follower that then goes back to the
// lower staff must leave the list as it is: sorted, the second system's
// follower would begin the key there.
TEST(SystemDivideTest, AFollowerThatLeavesForAnotherStaffKeepsTheKeysBeginning)
{
    ChunkScore s(3);
    s.AddStaff();
    CMeasure* owner = s.measureOf(0, 2);
    CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), owner);
    key->Set(nullptr, 3, CKeySignatureChunk::kFlats, true);
    s.AddNote(s.AddStem(s.AddEvent(owner, 8000), 0), 0x8004);
    s.Settle();
    ASSERT_EQ(s.measureOf(0, 1)->GetKeySignature(), nullptr);
    const uint32_t ownerId = owner->GetID();
    CStaff* upper = s.manager().GetStaffRef(0);
    CStaff* lower = s.manager().GetStaffRef(1);
    s.ExpectUndoAndRedo([&] {
        InOneDivideAction(s, [&] {
            s.op().ExecuteAtom(new COpPartClefRecalculation(s.manager().GetPart()));
            CSystem::SwapMeasures(&s.op(), lower, SystemAt(s, 2), upper, SystemAt(s, 0));
            CSystem::SwapMeasures(&s.op(), upper, SystemAt(s, 2), upper, SystemAt(s, 0));
            s.op().ExecuteAtom(new COpPartClefRecalculation(s.manager().GetPart()));
        });
    });
    ASSERT_EQ(s.measureOf(0, 0)->GetID(), ownerId);
    ASSERT_NE(s.measureOf(0, 0)->GetKeySignature(), nullptr);
    EXPECT_EQ(s.measureOf(0, 2)->GetKeySignature(), s.measureOf(0, 0)->GetKeySignature());
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_EQ(s.measureOf(0, 2)->GetID(), ownerId);
    const CKeySignatureChunk* back = s.measureOf(0, 2)->GetKeySignature();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsFirst(s.measureOf(0, 2)));
    EXPECT_EQ(s.measureOf(0, 1)->GetKeySignature(), nullptr);
    EXPECT_EQ(s.measureOf(1, 2)->GetKeySignature(), nullptr);
}

TEST(SystemDivideTest, ASwapWhosePlaceIsGoneFailsAndChangesNothing)
{
    ChunkScore s(3);
    s.AddStaff();
    COpSwapMeasures swap(s.manager().GetStaffRef(0), SystemAt(s, 0), s.manager().GetStaffRef(1), SystemAt(s, 2));
    swap.SetScore(&s.score());
    InOneDivideAction(s, [&] { SystemAt(s, 2)->Remove(&s.op()); });
    swap.InvalidatePointers();
    const std::vector<char> before = SaveBytes(s.score());
    EXPECT_FALSE(swap.Execute());
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    // The second place is resolved at every run, also with valid pointers
    // of the first.
    COpSwapMeasures other(s.manager().GetStaffRef(0), SystemAt(s, 0), s.manager().GetStaffRef(1), SystemAt(s, 1));
    other.SetScore(&s.score());
    InOneDivideAction(s, [&] { SystemAt(s, 1)->Remove(&s.op()); });
    EXPECT_FALSE(other.Execute());
    EXPECT_TRUE(SaveBytes(s.score()) != before);
    ExpectSoundGrid(s.score());
}

// ---------------------------------------------------------------------------
// Emptiness and empty systems

// Three systems; the notes are in the systems the flags name.
void BuildWithNotes(ChunkScore& s, const std::vector<bool>& notes)
{
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (notes[i])
            s.AddNote(s.AddStem(s.AddEvent(s.measure(static_cast<int>(i)), 16384), 0), 0x8004);
    s.Settle();
}

TEST(SystemDivideTest, EmptinessLooksBeforeAndAfter)
{
    struct Case
    {
        std::vector<bool> notes;
        int system;
        bool empty;
        bool beginning;
        bool ending;
    };
    for (const Case& c : {Case{{true, false, true}, 1, true, false, false}, Case{{false, false, true}, 1, true, true, false},
                          Case{{true, false, false}, 1, true, false, true}, Case{{false, true, false}, 1, false, false, false},
                          Case{{false, false, false}, 2, true, true, true}}) {
        ChunkScore s(3);
        BuildWithNotes(s, c.notes);
        const CSystem* system = SystemAt(s, c.system);
        EXPECT_EQ(system->IsEmpty(), c.empty);
        EXPECT_EQ(system->IsBeginingEmpty(), c.beginning);
        EXPECT_EQ(system->IsEndingEmpty(), c.ending);
    }
}

TEST(SystemDivideTest, AnEmptySystemBetweenNotesStaysWhenAsked)
{
    {
        ChunkScore s(3);
        BuildWithNotes(s, {true, false, true});
        CScoreObjectList removed;
        EXPECT_FALSE(SystemAt(s, 1)->RemoveSelfIfEmpty(&removed, true));
        EXPECT_EQ(s.manager().GetNumOfSystems(), 3u);
    }
    ChunkScore s(3);
    BuildWithNotes(s, {true, false, true});
    CSystem* middle = SystemAt(s, 1);
    const uint32_t begin = middle->GetBegBarline()->GetID();
    CScoreObjectList removed;
    EXPECT_TRUE(middle->RemoveSelfIfEmpty(&removed, false));
    ASSERT_EQ(s.manager().GetNumOfSystems(), 2u);
    // Its end barline goes, its begin barline stays between the others.
    EXPECT_EQ(SystemAt(s, 1)->GetBegBarline()->GetID(), begin);
    EXPECT_TRUE(removed.Contains(middle));
    ExpectSoundGrid(s.score());
}

TEST(SystemDivideTest, WhatAnEmptySystemRemovalKeeps)
{
    {
        // The system where a time signature begins.
        ChunkScore s(2);
        InOneDivideAction(s, [&] { SystemAt(s, 1)->SetTimeSignature(&s.op(), 3, 4); });
        EXPECT_FALSE(SystemAt(s, 1)->IsEmpty());
        EXPECT_FALSE(SystemAt(s, 1)->RemoveSelfIfEmpty(nullptr, false));
        EXPECT_EQ(s.manager().GetNumOfSystems(), 2u);
    }
    {
        // The only system of the part.
        ChunkScore s;
        EXPECT_FALSE(SystemAt(s, 0)->RemoveSelfIfEmpty(nullptr, false));
        EXPECT_EQ(s.manager().GetNumOfSystems(), 1u);
    }
    {
        // Empty at the end: it goes also when the ones between stay.
        ChunkScore s(3);
        BuildWithNotes(s, {true, false, false});
        EXPECT_TRUE(SystemAt(s, 2)->RemoveSelfIfEmpty(nullptr, true));
        EXPECT_EQ(s.manager().GetNumOfSystems(), 2u);
        ExpectSoundGrid(s.score());
    }
}

TEST(SystemDivideTest, ADroppedEmptySystemHandsItsClefChangeOn)
{
    struct Case
    {
        const char* name;
        ClefType middle;  // the clef at the start of the middle system (none: 0)
        bool noteInMiddle;
        ClefType nextOwn;  // the last system's own clef at its start (none: 0)
        ClefType expected;  // the clef in force at the start of the last system
        bool handedOn;
    };
    const std::vector<Case> cases = {
        {"a change", kClefBass, false, static_cast<ClefType>(0), kClefBass, true},
        {"no change", static_cast<ClefType>(0), false, static_cast<ClefType>(0), kClefTreble, false},
        {"the same clef again", kClefTreble, false, static_cast<ClefType>(0), kClefTreble, true},
        {"a system with a note", kClefBass, true, static_cast<ClefType>(0), kClefBass, false},
        {"the next starts its own", kClefBass, false, kClefAlto, kClefAlto, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(3);
        CClefChunk::InsertClef(nullptr, s.measure(0), 0, s.NewID())->SetClefType(nullptr, kClefTreble);
        if (c.middle != 0)
            CClefChunk::InsertClef(nullptr, s.measure(1), 0, s.NewID())->SetClefType(nullptr, c.middle);
        if (c.noteInMiddle)
            s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 16384), 0), 0x8004);
        if (c.nextOwn != 0)
            CClefChunk::InsertClef(nullptr, s.measure(2), 0, s.NewID())->SetClefType(nullptr, c.nextOwn);
        s.AddNote(s.AddStem(s.AddEvent(s.measure(2), 16384), 0), 0x8004);
        s.Settle();
        CScoreIdGenerator generator;
        generator.m_nLastID = 9000;
        const std::size_t before = s.measure(2)->GetChunks().size();
        SystemAt(s, 1)->UpdateNextMeasuresClefsBeforeRemoval(&generator);
        EXPECT_EQ(s.measure(2)->GetChunks().size(), before + (c.handedOn ? 1 : 0));
        EXPECT_EQ(generator.m_nLastID, c.handedOn ? 9001u : 9000u);
        if (c.handedOn) {
            const CClefChunk* clef = s.measure(2)->GetZeroClef();
            ASSERT_NE(clef, nullptr);
            EXPECT_EQ(clef->GetID(), 9001u);
        }
        if (!c.noteInMiddle) {
            EXPECT_TRUE(SystemAt(s, 1)->RemoveSelfIfEmpty(nullptr, false));
        }
        s.manager().CheckClefs();
        s.Settle();
        CMeasure* last = SystemAt(s, static_cast<int>(s.manager().GetNumOfSystems()) - 1)->GetMeasureRef(0);
        ASSERT_NE(last->GetBeginingClef(), nullptr);
        EXPECT_EQ(last->GetBeginingClef()->GetClefType(), c.expected);
        ExpectSoundGrid(s.score());
    }
}

TEST(SystemDivideTest, RemovingTheContentsEmptiesEveryMeasure)
{
    ChunkScore s(2);
    BuildThree(s);
    s.AddStaff();
    s.measureOf(1, 0)->SetVisibleDirect(true);
    InOneDivideAction(s, [&] { SystemAt(s, 0)->SetTimeSignature(&s.op(), 3, 4); });
    InOneDivideAction(s, [&] { SystemAt(s, 1)->SetTimeSignature(&s.op(), 6, 8); });
    s.measure(0)->SetRepeatLastMeasureDirect(true);
    s.ExpectUndoAndRedo([&] { InOneDivideAction(s, [&] { SystemAt(s, 1)->RemoveContents(&s.op()); }); });
    CSystem* system = SystemAt(s, 1);
    EXPECT_TRUE(system->IsEmpty());
    EXPECT_TRUE(s.measure(1)->GetChunks().empty());
    EXPECT_TRUE(s.measureOf(1, 1)->GetChunks().empty());
    // The measures stay shown; the time signature of the system before
    // runs on.
    ASSERT_NE(system->GetTimeSignature(), nullptr);
    EXPECT_EQ(system->GetTimeSignature()->GetNumerator(), 3);
    EXPECT_EQ(s.measure(0)->GetNumVEs(), 2);
}

TEST(SystemDivideTest, RemovingAllMeasuresListsThemAndUndoGivesThemBack)
{
    ChunkScore s(2);
    BuildThree(s);
    s.AddStaff();
    CSystem* system = SystemAt(s, 1);
    const std::vector<CMeasure*> measures = {system->GetMeasureRef(0), system->GetMeasureRef(1)};
    const std::vector<char> before = SaveBytes(s.score());
    CScoreObjectList removed;
    InOneDivideAction(s, [&] { system->RemoveAllMeasures(&s.op(), &removed); });
    EXPECT_EQ(s.undo().GetUndoStackLength(), 1u);
    for (const CMeasure* measure : measures)
        EXPECT_TRUE(removed.Contains(measure));
    EXPECT_EQ(system->GetMeasureRef(0), nullptr);
    EXPECT_EQ(system->GetMeasureRef(1), nullptr);
    ASSERT_TRUE(s.undo().Undo());
    const std::vector<char> undone = SaveBytes(s.score());
    EXPECT_TRUE(undone == before) << FirstDifference(undone, before);
    ExpectSoundGrid(s.score());
}

// ---------------------------------------------------------------------------
// Every recording edit: one action, undo and redo through whole saves, the
// same score without history.

void BuildEditable(ChunkScore& s)
{
    BuildThree(s);
    s.AddStaff();
    for (int i = 0; i < 3; ++i)
        s.measureOf(0, i)->SetVisibleDirect(true);
    s.AddNote(s.AddStem(s.AddEvent(s.measureOf(1, 2), 9000), 0), 0x8003);
    s.measureOf(1, 2)->SetVisibleDirect(true);
    s.measureOf(1, 1)->SetVisibleDirect(true);
    SystemAt(s, 0)->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 300);
    SystemAt(s, 0)->SetFavouriteSystemParamDirect(CSystem::kTopOffset, 40);
    s.measureOf(1, 0)->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 520);
    s.Settle();
}

struct SystemEdit
{
    const char* name;
    std::function<void(ChunkScore&, CScoreOperator*)> change;
};

const std::vector<SystemEdit>& SystemEdits()
{
    static const std::vector<SystemEdit> edits = {
        {"divide", [](ChunkScore& s, CScoreOperator* op) { SystemAt(s, 0)->DivideSystem(2000, op); }},
        {"join", [](ChunkScore& s, CScoreOperator* op) { SystemAt(s, 0)->JoinSystemWith(SystemAt(s, 1), op, false); }},
        {"delete barline",
         [](ChunkScore& s, CScoreOperator* op) { SystemAt(s, 1)->GetEndBarline()->Remove(op, true, nullptr); }},
        {"copy properties",
         [](ChunkScore& s, CScoreOperator* op) { SystemAt(s, 0)->CopyPropertiesTo(SystemAt(s, 2), op, false, false); }},
        {"merge up", [](ChunkScore& s, CScoreOperator* op) { SystemAt(s, 2)->MergeWithSystemUp(SystemAt(s, 0), op); }},
        {"remove contents", [](ChunkScore& s, CScoreOperator* op) { SystemAt(s, 0)->RemoveContents(op); }},
        {"swap", [](ChunkScore& s, CScoreOperator* op) {
             CSystem::SwapMeasures(op, s.manager().GetStaffRef(0), SystemAt(s, 0), s.manager().GetStaffRef(1),
                                   SystemAt(s, 2));
         }},
        {"new bottom staff", [](ChunkScore& s, CScoreOperator* op) {
             CStaff* staff = nullptr;
             SystemAt(s, 1)->GetCreateFirstBottomEmptyStaff(op, staff);
         }},
    };
    return edits;
}

TEST(SystemDivideTest, EveryEditIsOneActionThatUndoAndRedoReplay)
{
    for (const SystemEdit& edit : SystemEdits()) {
        SCOPED_TRACE(edit.name);
        ChunkScore s(3);
        BuildEditable(s);
        s.ExpectUndoAndRedo([&] { InOneDivideAction(s, [&] { edit.change(s, &s.op()); }); });
    }
}

TEST(SystemDivideTest, EveryEditWithoutHistoryMakesTheSameScore)
{
    for (const SystemEdit& edit : SystemEdits()) {
        SCOPED_TRACE(edit.name);
        ChunkScore recorded(3);
        BuildEditable(recorded);
        InOneDivideAction(recorded, [&] { edit.change(recorded, &recorded.op()); });
        EXPECT_EQ(recorded.undo().GetUndoStackLength(), 1u);

        ChunkScore direct(3);
        BuildEditable(direct);
        CScoreOperator plain(&direct.doc, nullptr, &direct.doc.GetIdGenerator());
        plain.BeginOperation(0);
        edit.change(direct, &plain);
        plain.FinishOperation();
        EXPECT_EQ(direct.undo().GetUndoStackLength(), 0u);
        const std::vector<char> a = SaveBytes(recorded.score());
        const std::vector<char> b = SaveBytes(direct.score());
        EXPECT_TRUE(a == b) << FirstDifference(a, b);
        ExpectSoundGrid(direct.score());

        ChunkScore bare(3);
        BuildEditable(bare);
        edit.change(bare, nullptr);
        const std::vector<char> c = SaveBytes(bare.score());
        EXPECT_TRUE(a == c) << "without an operator: " << FirstDifference(a, c);
    }
}

} // namespace
} // namespace qn
