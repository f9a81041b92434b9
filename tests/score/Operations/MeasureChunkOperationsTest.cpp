// Undoable changes of the chunks in a measure's list, through the real undo
// engine: insertion and deletion by identifier, moves that join, the move
// into another measure of the same object, hiding.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/Operation.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;

class MeasureChunkOperationsTest : public ::testing::Test
{
protected:
    MeasureChunkOperationsTest() : scoreDoc(2) {}

    CScoreOperator& op() { return scoreDoc.op(); }
    CUndoManager& undo() { return scoreDoc.undo(); }

    ChunkScore scoreDoc;
};

TEST_F(MeasureChunkOperationsTest, InsertingAVerticalEventAndUndoingKeepsItsIdentifier)
{
    CMeasure* measure = scoreDoc.measure();
    op().BeginOperation(44000);
    CVerticalEventChunk* event = CVerticalEventChunk::Create(&op(), measure, 4000);
    op().FinishOperation();
    ASSERT_NE(event, nullptr);
    const uint32_t id = event->GetID();
    EXPECT_EQ(id, scoreDoc.doc.GetIdGenerator().m_nLastID);
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(measure->FindChunkByID(id), nullptr);
    EXPECT_TRUE(measure->GetChunks().empty());
    ASSERT_TRUE(undo().Redo());
    auto* again = dynamic_cast<CVerticalEventChunk*>(measure->FindChunkByID(id));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetLogicalPos(), 4000);
}

TEST_F(MeasureChunkOperationsTest, DeletingAnEventAndUndoingBringsItBackVisibleAtItsPlace)
{
    CMeasure* measure = scoreDoc.measure();
    CVerticalEventChunk* event = scoreDoc.AddEvent(measure, 2500);
    event->SetHiddenDirect(true);
    const uint32_t id = event->GetID();
    EXPECT_TRUE(event->Remove(&op(), nullptr));
    EXPECT_EQ(measure->FindChunkByID(id), nullptr);
    EXPECT_EQ(undo().GetUndoStackLength(), 1u);
    ASSERT_TRUE(undo().Undo());
    CChunk* back = measure->FindChunkByID(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<CMeasureChunk*>(back)->GetLogicalPos(), 2500);
    // Hidden before the deletion: the recorded show is undone too.
    EXPECT_TRUE(back->IsHidden());
}

TEST_F(MeasureChunkOperationsTest, InsertionOfACodeWithoutAClassCreatesNothing)
{
    CMeasure* measure = scoreDoc.measure();
    EXPECT_TRUE(COpMeasureChunkIns::CreatesType(CVerticalEventChunk::kType));
    EXPECT_FALSE(COpMeasureChunkIns::DoIt(ChunkCode("temw"), 77, measure, 0, 0));
    EXPECT_FALSE(COpMeasureChunkIns::DoIt(CVerticalEventChunk::kType, 77, nullptr, 0, 0));
    EXPECT_TRUE(measure->GetChunks().empty());
    op().BeginOperation(44000);
    EXPECT_FALSE(op().ExecuteAtom(new COpMeasureChunkIns(measure, ChunkCode("none"), 0, 78, 0)));
    op().FinishOperation();
    EXPECT_EQ(undo().GetUndoStackLength(), 0u);
    EXPECT_FALSE(COpSimpleMeasureChunkIns::DoIt(measure, ChunkCode("temw"), 3, 79, 0));
}

TEST_F(MeasureChunkOperationsTest, ThreeDragStepsOfOneChunkJoinIntoOneMove)
{
    CVerticalEventChunk* event = scoreDoc.AddEvent(scoreDoc.measure(), 1000);
    op().BeginOperation(44000);
    for (int position : {1200, 1500, 1700})
        event->MoveTo(&op(), position);
    op().FinishOperation();
    auto* action = dynamic_cast<CMultiOperation*>(undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->GetCount(), 1);
    auto* move = dynamic_cast<COpMeasureChunkMove*>(action->GetOperation(0));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetOldPosition(), 1000);
    EXPECT_EQ(move->GetNewPosition(), 1700);
    EXPECT_EQ(event->GetLogicalPos(), 1700);
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(event->GetLogicalPos(), 1000);
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(event->GetLogicalPos(), 1700);
}

TEST_F(MeasureChunkOperationsTest, MovesThatDoNotContinueEachOtherStaySeparate)
{
    CVerticalEventChunk* first = scoreDoc.AddEvent(scoreDoc.measure(), 1000);
    CVerticalEventChunk* second = scoreDoc.AddEvent(scoreDoc.measure(), 5000);
    op().BeginOperation(44000);
    first->MoveTo(&op(), 1200);
    second->MoveTo(&op(), 5200);
    first->MoveTo(&op(), 1400);
    op().FinishOperation();
    auto* action = dynamic_cast<CMultiOperation*>(undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    // The first event's two steps join although the second moved between.
    EXPECT_EQ(action->GetCount(), 2);
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(first->GetLogicalPos(), 1000);
    EXPECT_EQ(second->GetLogicalPos(), 5000);
}

TEST_F(MeasureChunkOperationsTest, ChangingTheMeasureMovesTheSameObjectAndUndoPutsItBack)
{
    CMeasure* from = scoreDoc.measure(0);
    CMeasure* to = scoreDoc.measure(1);
    CVerticalEventChunk* other = scoreDoc.AddEvent(to, 100);
    CVerticalEventChunk* event = scoreDoc.AddEvent(from, 3000);
    op().BeginOperation(44000);
    event->MoveTo(&op(), to, 50);
    op().FinishOperation();
    EXPECT_EQ(event->GetMeasure(), to);
    EXPECT_EQ(event->GetLogicalPos(), 50);
    EXPECT_EQ(to->GetFirstChunk(), event);
    EXPECT_FALSE(from->Contains(event));
    ASSERT_TRUE(undo().Undo());
    // The very object is back in the first measure, at its place.
    EXPECT_EQ(event->GetMeasure(), from);
    EXPECT_EQ(event->GetLogicalPos(), 3000);
    EXPECT_TRUE(from->Contains(event));
    EXPECT_EQ(to->GetChunks().size(), 1u);
    EXPECT_EQ(to->GetFirstChunk(), other);
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(event->GetMeasure(), to);
    EXPECT_EQ(event->GetLogicalPos(), 50);
}

TEST_F(MeasureChunkOperationsTest, HidingAndTheNameAreUndone)
{
    CVerticalEventChunk* event = scoreDoc.AddEvent(scoreDoc.measure(), 0);
    event->SetHidden(&op(), true);
    EXPECT_TRUE(event->IsHidden());
    EXPECT_EQ(undo().GetLastOperation()->GetCaptionID(), 44115u);
    ASSERT_TRUE(undo().Undo());
    EXPECT_FALSE(event->IsHidden());

    // A chunk that keeps no name: the change succeeds and changes nothing.
    op().BeginOperation(44000);
    event->SetUncommonName(&op(), "ff");
    op().FinishOperation();
    EXPECT_EQ(event->GetUncommonName(), "");
    EXPECT_EQ(undo().GetUndoStackLength(), 1u);
}

// Two steps joined into one move: a chunk that arrives at a taken position
// from the left stands before the chunk there, and a redo of the joined move
// (from the right) must put it there again.
TEST_F(MeasureChunkOperationsTest, AJoinedMoveIsRedoneToThePlaceItsLastStepLeftTheChunkIn)
{
    CVerticalEventChunk* fixed = scoreDoc.AddEvent(scoreDoc.measure(), 3000);
    CVerticalEventChunk* moved = scoreDoc.AddEvent(scoreDoc.measure(), 5000);
    const auto order = [&] {
        std::vector<CMeasureChunk*> chunks(scoreDoc.measure()->GetChunks().begin(),
                                           scoreDoc.measure()->GetChunks().end());
        return chunks;
    };
    op().BeginOperation(44000);
    moved->MoveTo(&op(), 2000);
    moved->MoveTo(&op(), 3000);
    op().FinishOperation();
    auto* action = dynamic_cast<CMultiOperation*>(undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->GetCount(), 1);
    const std::vector<CMeasureChunk*> done = order();
    ASSERT_EQ(done, (std::vector<CMeasureChunk*>{moved, fixed}));
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(order(), (std::vector<CMeasureChunk*>{fixed, moved}));
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(order(), done);
}

// A step that stays where it is (markers set again on an event moved after
// them) joins without taking a place: the redo brings the chunks in the
// order the action left them in.
TEST_F(MeasureChunkOperationsTest, AJoinedStepThatStaysWhereItIsKeepsTheOrderOfItsRedo)
{
    CVerticalEventChunk* first = scoreDoc.AddEvent(scoreDoc.measure(), 500);
    CVerticalEventChunk* second = scoreDoc.AddEvent(scoreDoc.measure(), 500);
    CVerticalEventChunk* third = scoreDoc.AddEvent(scoreDoc.measure(), 500);
    const auto order = [&] {
        return std::vector<CMeasureChunk*>(scoreDoc.measure()->GetChunks().begin(),
                                           scoreDoc.measure()->GetChunks().end());
    };
    op().BeginOperation(44000);
    for (CVerticalEventChunk* event : {first, second, third})
        event->MoveTo(&op(), 3000);
    first->MoveTo(&op(), 3000);
    second->MoveTo(&op(), 3000);
    op().FinishOperation();
    const std::vector<CMeasureChunk*> done = order();
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(order(), (std::vector<CMeasureChunk*>{first, second, third}));
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(order(), done);
}

// A spacing run moves an event away and back to its place while another
// chunk of that place follows it away: the other chunk was filed by its
// rank among chunks the event was not among.  The event's two steps stay
// apart, so that undo and redo file every chunk back in its order and give
// the very files.
TEST_F(MeasureChunkOperationsTest, AMoveAwayAndBackStaysApartFromAnotherChunkLeavingItsPlace)
{
    CMeasure* measure = scoreDoc.measure();
    CVerticalEventChunk* staying = scoreDoc.AddEvent(measure, 16384);
    CVerticalEventChunk* leaving = scoreDoc.AddEvent(measure, 16384);
    CVerticalEventChunk* moved = scoreDoc.AddEvent(measure, 16384);
    const auto order = [&] {
        return std::vector<CMeasureChunk*>(measure->GetChunks().begin(), measure->GetChunks().end());
    };
    const std::vector<CMeasureChunk*> start = order();
    ASSERT_EQ(start, (std::vector<CMeasureChunk*>{staying, leaving, moved}));
    const std::vector<char> before = SaveBytes(scoreDoc.score());
    op().BeginOperation(44000);
    moved->MoveTo(&op(), 1412);
    leaving->MoveTo(&op(), 1412);
    moved->MoveTo(&op(), 16384);
    op().FinishOperation();
    const std::vector<CMeasureChunk*> done = order();
    const std::vector<char> after = SaveBytes(scoreDoc.score());
    ASSERT_EQ(leaving->GetLogicalPos(), 1412);
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(order(), start);
    EXPECT_TRUE(SaveBytes(scoreDoc.score()) == before) << FirstDifference(SaveBytes(scoreDoc.score()), before);
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(order(), done);
    EXPECT_TRUE(SaveBytes(scoreDoc.score()) == after) << FirstDifference(SaveBytes(scoreDoc.score()), after);
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(order(), start);
}

TEST_F(MeasureChunkOperationsTest, AnAtomWhoseChunkIsGoneFailsAndChangesNothing)
{
    CVerticalEventChunk* event = scoreDoc.AddEvent(scoreDoc.measure(), 700);
    auto* move = new COpMeasureChunkMove(event, 900);
    move->SetDocument(&scoreDoc.doc);
    move->InvalidatePointers();
    COpMeasureChunkDel::DoIt(event);
    EXPECT_FALSE(move->Execute());
    delete move;
    EXPECT_TRUE(scoreDoc.measure()->GetChunks().empty());
}

} // namespace
} // namespace qn
