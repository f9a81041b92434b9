// Undoable changes of notes, stems and their events through the real undo
// engine, each compared through whole saved scores: before it and after its
// undo, after it and after its redo.
#include "../Chunks/ChunkTestSupport.h"

#include "MIDI/Twin/TwinsOf.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/Operation.h"
#include "Score/Spanning/TieChunkData.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

constexpr int kOwn = 0x80000;

class DurationChunkOperationsTest : public ::testing::Test
{
protected:
    DurationChunkOperationsTest() : s(2)
    {
        first = s.AddEvent(s.measure(0), 4000);
        upper = s.AddStem(first, 0);
        low = s.AddNote(upper, kOwn | 32768);
        high = s.AddNote(upper, kOwn | 32772, kAccidentalSharp);
        lower = s.AddStem(first, 1, kHalf);
        lower->SetStemHeightDirect(-1792);
        s.AddNote(lower, kOwn | 32764);
        second = s.AddEvent(s.measure(0), 20000);
        s.AddNote(s.AddStem(second, 0), kOwn | 32770);
        s.Settle();
    }

    CScoreOperator& op() { return s.op(); }

    ChunkScore s;
    CVerticalEventChunk* first;
    CVerticalEventChunk* second;
    CStemChunk* upper;
    CStemChunk* lower;
    CNoteChunk* low;
    CNoteChunk* high;
};

TEST_F(DurationChunkOperationsTest, DeletingANoteComesBackWithEverythingItHad)
{
    high->SetBaseVelocityDirect(100);
    high->SetParamDirect(kNoteParamHeadShape, 2);
    const uint32_t id = high->GetID();
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(high->Remove(&op(), nullptr)); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44045u);
    ASSERT_TRUE(s.undo().Undo());
    auto* back = dynamic_cast<CNoteChunk*>(upper->FindSubChunkByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPitch(), kOwn | 32772);
    EXPECT_EQ(back->GetAccidental(), kAccidentalSharp);
    EXPECT_EQ(back->GetBaseVelocity(), 100);
    EXPECT_EQ(back->GetNoteHeadType(), 2);
}

TEST_F(DurationChunkOperationsTest, DeletingOnlyTheAccidentalKeepsTheNote)
{
    CStaffRect zone;
    zone.m_nFlags = CStaffRect::kAccidentalZone;
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(high->Remove(&op(), &zone)); });
    EXPECT_EQ(upper->GetNotesCount(), 2);
    EXPECT_EQ(high->GetAccidental(), kAccidentalNone);
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44046u);
}

TEST_F(DurationChunkOperationsTest, PitchAndAccidentalAlongATie)
{
    CNoteChunk* tied = s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 1000), 0), kOwn | 32768);
    CTieChunkData tie(900);
    tie.AssociateDirect(0, low);
    tie.AssociateDirect(1, tied);
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        low->SetPitch(&op(), kOwn | 32769, false);
        op().FinishOperation();
    });
    EXPECT_EQ(tied->GetPitch(), kOwn | 32769);
    s.ExpectUndoAndRedo([&] { low->ChangeAccidental(&op(), kAccidentalFlat); });
    EXPECT_EQ(low->GetAccidental(), kAccidentalFlat);
    EXPECT_EQ(tied->GetMidiPitch(false), low->GetMidiPitch(false));
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(tied->GetPitch(), kOwn | 32768);
    EXPECT_EQ(low->GetPitch(), kOwn | 32768);
}

TEST_F(DurationChunkOperationsTest, DotsAndFermata)
{
    s.ExpectUndoAndRedo([&] { upper->ChangeDots(&op(), 2, true); });
    EXPECT_EQ(upper->GetNumDots(), 2);
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44085u);
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        upper->SetFermata(&op(), -1);
        lower->SetProperty(&op(), kStemParamFermataValue, 90);
        op().FinishOperation();
    });
    EXPECT_EQ(upper->GetFermata(), -1);
    EXPECT_EQ(lower->GetFermataValue(), 90);
}

TEST_F(DurationChunkOperationsTest, Articulations)
{
    s.ExpectUndoAndRedo([&] { upper->InsertArticulation(&op(), kArticulationStaccato, true); });
    EXPECT_EQ(upper->GetArticulation().GetPlacement(CStemArticulation::kStaccato), -1);
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44041u);
    EXPECT_FALSE(ArticulationGroupsOf(upper).empty());
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        upper->SetProperty(&op(), kStemParamStaccatoPercent, 0x80 | 50);
        op().FinishOperation();
    });
    EXPECT_EQ(upper->GetArticulation().GetByte(CStemArticulation::kStaccatoPercent), 0x80 | 50);
}

TEST_F(DurationChunkOperationsTest, VoiceChangesSwapSlotsAndFixTheVoice)
{
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        upper->ChangeVoice(&op(), 1);
        op().FinishOperation();
    });
    EXPECT_EQ(first->GetVoiceChunk(1), upper);
    EXPECT_EQ(first->GetVoiceChunk(0), lower);
    EXPECT_EQ(upper->GetVoice(), 1);
    EXPECT_EQ(upper->GetPermanentVoice(), 1);
    EXPECT_EQ(lower->GetVoice(), 0);
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        upper->DefaultVoice(&op());
        op().FinishOperation();
    });
    EXPECT_EQ(upper->GetPermanentVoice(), -1);
}

TEST_F(DurationChunkOperationsTest, MovingAStemIntoAnotherEventAndBack)
{
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        lower->ChangeVe(&op(), second);
        op().FinishOperation();
    });
    EXPECT_EQ(lower->GetVe(), second);
    EXPECT_EQ(second->GetVoiceChunk(1), lower);
    EXPECT_EQ(first->GetVoiceChunk(1), nullptr);
    ASSERT_TRUE(s.undo().Undo());
    // The same object, back in its slot with its old voice.
    EXPECT_EQ(first->GetVoiceChunk(1), lower);
    EXPECT_EQ(lower->GetVoice(), 1);

    // An event without a free slot takes nothing.
    for (int voice = 1; voice < 4; ++voice)
        s.AddStem(second, voice);
    op().BeginOperation(44000);
    lower->ChangeVe(&op(), second);
    op().FinishOperation();
    EXPECT_EQ(lower->GetVe(), first);
    // The atom itself puts a refused chunk back where it was.
    EXPECT_FALSE(COpDurationChunkChangeVe::DoIt(lower, second, -1));
    EXPECT_EQ(lower->GetVe(), first);
    EXPECT_EQ(first->GetVoiceChunk(1), lower);
}

TEST_F(DurationChunkOperationsTest, HidingAStemGoesThroughItsEvent)
{
    s.ExpectUndoAndRedo([&] { lower->SetHidden(&op(), true); });
    EXPECT_TRUE(lower->IsHidden());
    auto* action = dynamic_cast<CMultiOperation*>(s.undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    auto* hide = dynamic_cast<COpHideDurationChunk*>(action->GetOperation(0));
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->GetIDs()[CScoreAtomOperation::kChunk], first->GetID());
    EXPECT_EQ(hide->GetIDs()[CScoreAtomOperation::kSubChunk], lower->GetID());
    EXPECT_EQ(hide->GetChunkDepth(), 2);
    // Its notes are hidden with it.
    EXPECT_TRUE(lower->GetFirstNote()->IsHidden());
}

TEST_F(DurationChunkOperationsTest, StemHeightsAndNoteValues)
{
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        upper->Flip(&op(), false);
        op().FinishOperation();
    });
    EXPECT_TRUE(upper->IsStemDown());
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        upper->SetDuration(&op(), k16th);
        op().FinishOperation();
    });
    EXPECT_EQ(upper->GetDuration(), k16th);
}

TEST_F(DurationChunkOperationsTest, EventsMovedInOneActionAndIntoAnotherMeasure)
{
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        for (int position : {4200, 4500, 4700})
            first->MoveTo(&op(), position);
        op().FinishOperation();
    });
    EXPECT_EQ(dynamic_cast<CMultiOperation*>(s.undo().GetLastOperation())->GetCount(), 1);
    CMeasure* target = s.measure(1);
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        second->MoveTo(&op(), target, 900);
        op().FinishOperation();
    });
    EXPECT_EQ(second->GetMeasure(), target);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(second->GetMeasure(), s.measure(0));
    EXPECT_EQ(second->GetLogicalPos(), 20000);
}

TEST_F(DurationChunkOperationsTest, NotesMadeAndMovedToAnotherStem)
{
    CNoteChunk* made = nullptr;
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        made = CNoteChunk::Create(&op(), lower, kOwn | 32766);
        op().FinishOperation();
    });
    ASSERT_NE(made, nullptr);
    // After undo and redo the note is a new object: find it again.
    made = lower->FindNote(kOwn | 32766);
    ASSERT_NE(made, nullptr);
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        made->ChangeStem(&op(), upper);
        op().FinishOperation();
    });
    EXPECT_EQ(made->GetParent(), upper);
    EXPECT_EQ(upper->GetNotesCount(), 3);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(made->GetParent(), lower);
    EXPECT_EQ(upper->GetNotesCount(), 2);
}

TEST_F(DurationChunkOperationsTest, StemsInsertedAndDeletedByIdentifier)
{
    const uint32_t id = s.NewID();
    op().BeginOperation(44000);
    EXPECT_TRUE(op().ExecuteAtom(new COpStemIns(second, -1, CStemChunk::kType, kEighth, id)));
    op().FinishOperation();
    auto* stem = dynamic_cast<CStemChunk*>(second->FindSubChunkByID(id));
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetVoice(), 1);
    EXPECT_EQ(stem->GetDuration(), kEighth);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(second->FindSubChunkByID(id), nullptr);
    ASSERT_TRUE(s.undo().Redo());
    EXPECT_NE(second->FindSubChunkByID(id), nullptr);
    // A rest takes the next free voice; codes without a class create nothing.
    int voice = -1;
    EXPECT_TRUE(COpStemIns::DoIt(second, voice, ChunkCode("rest"), kQuarter, 777));
    EXPECT_EQ(voice, 2);
    EXPECT_EQ(second->FindSubChunkByID(777)->GetType(), ChunkCode("rest"));
    voice = -1;
    EXPECT_FALSE(COpStemIns::DoIt(second, voice, ChunkCode("tnot"), kQuarter, 778));
    EXPECT_EQ(second->FindSubChunkByID(778), nullptr);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

using namespace test;

// A tie between two stems of one event (as a file may hold one): a voice
// change of one stem moves it alone and comes to an end (the tied stems
// once swapped slots without end).
TEST_F(DurationChunkOperationsTest, AVoiceChangeEndsWhenATieJoinsTwoStemsOfOneEvent)
{
    ASSERT_NE(low->TieWith(nullptr, lower->GetNotes().GetList().front(), false, true), nullptr);
    ASSERT_EQ(upper->GetProperlyTiedStem(1), lower);
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44000);
        upper->ChangeVoice(&op(), 2);
        op().FinishOperation();
    });
    EXPECT_EQ(upper->GetVoice(), 2);
    EXPECT_EQ(lower->GetVoice(), 1);
}

TEST(DurationChunkOperationsCancel, ACancelledActionLeavesTheScoreAsItWas)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 3000);
    CStemChunk* stem = s.AddStem(event, 0);
    CNoteChunk* note = s.AddNote(stem, 0x88004, kAccidentalFlat);
    s.AddNote(stem, 0x88000);
    s.Settle();
    const std::vector<char> before = SaveBytes(s.score());
    s.op().BeginOperation(44000);
    event->MoveTo(&s.op(), 9000);
    stem->ChangeDots(&s.op(), 1, true);
    note->Remove(&s.op(), nullptr);
    s.op().CancelOperation();
    EXPECT_TRUE(SaveBytes(s.score()) == before) << FirstDifference(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
    EXPECT_EQ(stem->GetNotesCount(), 2);
}

} // namespace
} // namespace qn
