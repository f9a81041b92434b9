// Undoable changes of spanning symbols through the real undo engine, each
// compared by whole saves: creation, deletion with its values, markers,
// values of the symbol and of particular kinds, moves to another staff,
// and the atoms' failures.
#include "../Spanning/SpanningTestSupport.h"

#include "Score/Chunks/TextChunk.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/Operation.h"
#include "Score/Operations/SpanningOperations.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

class SpanningOperationsTest : public ::testing::Test
{
protected:
    SpanningOperationsTest() : s(4, 2) {}

    CScoreOperator& op() { return s.op(); }
    CUndoManager& undo() { return s.undo(); }
    // Runs the change inside one action.
    void Edit(const std::function<void()>& change)
    {
        op().BeginOperation(44000);
        change();
        op().FinishOperation();
    }

    SpanScore s;
};

TEST_F(SpanningOperationsTest, CreatingASymbolUndoesAndRedoesWithItsIdentifiers)
{
    CLongChunkData* data = nullptr;
    s.ExpectUndoAndRedo([&] {
        data = CLongChunkData::CreateWithMarkers(&op(), kTestSpanType, 0, s.measure(0), 2000, s.measure(2), 3000);
    });
    ASSERT_NE(data, nullptr);
    // Redo made the symbol again: find it anew.
    ASSERT_EQ(s.staff()->GetLongChunks().size(), 1u);
    data = s.staff()->GetLongChunks()[0];
    EXPECT_EQ(s.doc.GetIdGenerator().m_nLastID, data->GetEndChunk()->GetID());
    EXPECT_EQ(data->GetBeginChunk()->GetID(), data->GetID() + 1);
}

TEST_F(SpanningOperationsTest, DeletingASymbolWithItsValuesIsRestoredByUndo)
{
    CTestSpanData* data = s.Create(s.measure(0), 2000, s.measure(2), 3000);
    data->SetVoiceDirect(2);
    data->SetHiddenDirect(true);
    data->SetBasePitchExDirect(0x08800300);
    const uint32_t id = data->GetID();
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(data->GetPieces()[1]->Remove(&op(), nullptr)); });
    EXPECT_EQ(s.staff()->FindLongChunkByID(id), nullptr);
    ASSERT_TRUE(undo().Undo());
    CLongChunkData* back = s.staff()->FindLongChunkByID(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetVoice(), 2);
    EXPECT_TRUE(back->IsHidden());
    EXPECT_EQ(back->GetBasePitchEx(), 0x08800300);
    ASSERT_NE(back->GetBeginChunk(), nullptr);
    ASSERT_NE(back->GetEndChunk(), nullptr);
    // Deleting a marker from the editor deletes the whole symbol too.
    EXPECT_TRUE(back->GetEndChunk()->Remove(&op(), nullptr));
    EXPECT_EQ(s.staff()->FindLongChunkByID(id), nullptr);
    EXPECT_TRUE(s.measure(0)->GetChunks().empty());
}

TEST_F(SpanningOperationsTest, ValueChangesUndoAndRedo)
{
    CTestSpanData* data = s.Create(s.measure(0), 2000, s.measure(1), 3000);
    s.ExpectUndoAndRedo([&] { Edit([&] { data->ChangeVoice(&op(), 3); }); });
    s.ExpectUndoAndRedo([&] { data->SetHidden(&op(), true); });
    s.ExpectUndoAndRedo([&] { Edit([&] { data->SetBasePitchExOp(&op(), 0x08800C00); }); });
    // The main value of the test kind is not saved: compare the value.
    Edit([&] { data->SetMainValue(&op(), 44); });
    EXPECT_EQ(data->GetProperty(kLongChunkMainValue), 44);
    EXPECT_EQ(data->GetProperty(kLongChunkTieDirection), 0);
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(data->GetMainValue(), 0);
}

TEST_F(SpanningOperationsTest, AHandleDragUndoesAndRedoes)
{
    CTestSpanData* data = s.Create(s.measure(0), 2000, s.measure(0), 9000);
    CENFStaff line;
    line.m_pFirstMeasure = s.measure(0);
    line.m_pLastMeasure = s.measure(3);
    CEditShapePoint handle;
    CEditShapePointPool pool;
    handle.Set(0, 0, kMoveBoth, nullptr, CLongChunk::kHandleEnd | CLongChunk::kHandleBasePitch);
    handle.m_pStaff = &line;
    const CMeasure* next = s.measure(1);
    const int x = next->GetXOffset() + CMeasureChunk::PositionToX(next, 12000);
    s.ExpectUndoAndRedo([&] {
        Edit([&] { data->GetPieces()[0]->RealizeMoveTo(&handle, x, 0x08800200, &op()); });
    });
}

TEST_F(SpanningOperationsTest, StaffCorrectionUndoesAndRedoes)
{
    CLongChunkData* data = s.Place(s.staff(0), 700, s.cell(0, 1), 2000, s.cell(2, 1), 5000);
    ASSERT_NE(data, nullptr);
    s.doc.GetIdGenerator().m_nLastID = 710;
    data->SetVoiceDirect(1);
    s.ExpectUndoAndRedo([&] { Edit([&] { s.staff(0)->CorrectLongSymbols(&op()); }); });
    EXPECT_TRUE(s.staff(0)->GetLongChunks().empty());
    ASSERT_EQ(s.staff(1)->GetLongChunks().size(), 1u);
    EXPECT_EQ(s.staff(1)->GetLongChunks()[0]->GetVoice(), 1);
}

TEST_F(SpanningOperationsTest, AMarkerComesBackBeforeTheChunksThatFollowedItAtItsPosition)
{
    CTestSpanData* data = s.Create(s.measure(0), 2000, s.measure(2), 3000);
    Edit([&] {
        ASSERT_NE(CTextChunk::Create(&op(), s.measure(2), 3000), nullptr);
        ASSERT_NE(CTextChunk::Create(&op(), s.measure(2), 3000), nullptr);
    });
    const uint32_t id = data->GetEndChunk()->GetID();
    ASSERT_EQ(s.measure(2)->GetRank(data->GetEndChunk()), 0);
    s.ExpectUndoAndRedo([&] { Edit([&] { op().ExecuteAtom(new COpLongChunkEndDel(data->GetEndChunk())); }); });
    ASSERT_TRUE(undo().Undo());
    const auto* marker = dynamic_cast<CMeasureChunk*>(s.measure(2)->FindChunkByID(id));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(s.measure(2)->GetRank(marker), 0);
}

TEST_F(SpanningOperationsTest, AMarkerWhoseDataLiesOnAnotherStaffIsRecreatedByUndo)
{
    CLongChunkData* data = s.Place(s.staff(0), 700, s.cell(0, 0), 2000, s.cell(1, 1), 5000);
    ASSERT_NE(data, nullptr);
    s.doc.GetIdGenerator().m_nLastID = 710;
    s.ExpectUndoAndRedo([&] { Edit([&] { op().ExecuteAtom(new COpLongChunkEndDel(data->GetEndChunk())); }); });
    ASSERT_TRUE(undo().Undo());
    const auto* marker = dynamic_cast<CLongChunkEnd*>(s.cell(1, 1)->FindChunkByID(702));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetOwner(), data);
    EXPECT_EQ(data->GetEndChunk(), marker);
}

TEST_F(SpanningOperationsTest, MovingTheDataToAnotherStaffAndBack)
{
    CTestSpanData* data = s.Create(s.measure(0), 2000, s.measure(0), 3000);
    Edit([&] { EXPECT_TRUE(op().ExecuteAtom(new COpLongChunkChangeStaff(data, s.staff(1)))); });
    EXPECT_TRUE(s.staff(0)->GetLongChunks().empty());
    ASSERT_EQ(s.staff(1)->GetLongChunks().size(), 1u);
    EXPECT_EQ(data->GetStaff(), s.staff(1));
    ASSERT_TRUE(undo().Undo());
    EXPECT_TRUE(s.staff(1)->GetLongChunks().empty());
    ASSERT_EQ(s.staff(0)->GetLongChunks().size(), 1u);
    EXPECT_EQ(data->GetStaff(), s.staff(0));
}

// The first of three symbols moved to another staff and back by undo
// stands first in its staff's list again (the saved order), and redo moves
// it once more.
TEST_F(SpanningOperationsTest, AMoveToAnotherStaffUndoneTakesBackItsPlaceInTheList)
{
    CTestSpanData* moved = s.Create(s.measure(0), 2000, s.measure(0), 3000);
    s.Create(s.measure(0), 4000, s.measure(1), 3000);
    s.Create(s.measure(1), 1000, s.measure(1), 2000);
    s.ExpectUndoAndRedo([&] { Edit([&] { EXPECT_TRUE(op().ExecuteAtom(new COpLongChunkChangeStaff(moved, s.staff(1)))); }); });
    EXPECT_EQ(moved->GetStaff(), s.staff(1));
    ASSERT_TRUE(undo().Undo());
    ASSERT_EQ(s.staff(0)->GetLongChunks().size(), 3u);
    EXPECT_EQ(s.staff(0)->GetLongChunks().front(), moved);
}

TEST_F(SpanningOperationsTest, BasePitchChangesOfOneSymbolJoin)
{
    CTestSpanData* data = s.Create(s.measure(0), 2000, s.measure(0), 3000);
    const int start = data->GetBasePitchEx();
    Edit([&] {
        for (int pitch : {0x08800100, 0x08800200, 0x08800300})
            data->SetBasePitchExOp(&op(), pitch);
    });
    auto* action = dynamic_cast<CMultiOperation*>(undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCount(), 1);
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(data->GetBasePitchEx(), start);
}

TEST_F(SpanningOperationsTest, ThreeDragsOfOnePointJoinAndTwoPointsStaySeparate)
{
    ScopedSpanKind slur(ChunkCode("slu-"), &CTestSpanData::MakeAs<ChunkCode("slu-")>);
    ASSERT_TRUE(COpLongChunkCreate::DoIt(s.staff(), ChunkCode("slu-"), 800, 0));
    CLongChunkData* arc = s.staff()->FindLongChunkByID(800);
    Edit([&] {
        for (int x : {10, 20, 30})
            op().ExecuteAtom(new COpArcChangePoint(arc, 1, CPoint(x, 5)));
        op().ExecuteAtom(new COpArcChangePoint(arc, 2, CPoint(7, 7)));
    });
    auto* action = dynamic_cast<CMultiOperation*>(undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCount(), 2);
    CPoint point(0, 0);
    ASSERT_TRUE(arc->GetArcPoint(1, point));
    EXPECT_EQ(point.x, 30);
    ASSERT_TRUE(undo().Undo());
    arc->GetArcPoint(1, point);
    EXPECT_EQ(point.x, 0);
    arc->GetArcPoint(2, point);
    EXPECT_EQ(point.x, 0);
    // An index outside 0..3 changes nothing.
    EXPECT_FALSE(COpArcChangePoint::DoIt(arc, 4, CPoint(1, 1)));
}

TEST_F(SpanningOperationsTest, ASlurExtensionOf12WithoutTheOptionStoresTheWord140)
{
    ScopedSpanKind slur(ChunkCode("slu-"), &CTestSpanData::MakeAs<ChunkCode("slu-")>);
    ASSERT_TRUE(COpLongChunkCreate::DoIt(s.staff(), ChunkCode("slu-"), 800, 0));
    CLongChunkData* data = s.staff()->FindLongChunkByID(800);
    data->SetKindValueDirect(LongChunkValue::kSlurExtension, 25);
    EXPECT_EQ(COpSlurExtendDurationValue::Word(12, false), 140);
    EXPECT_EQ(COpSlurExtendDurationValue::Word(12, true), 12);
    Edit([&] { EXPECT_TRUE(op().ExecuteAtom(new COpSlurExtendDurationValue(data, 12, false))); });
    int word = 0;
    data->GetKindValue(LongChunkValue::kSlurExtension, word);
    EXPECT_EQ(word, 140);
    ASSERT_TRUE(undo().Undo());
    data->GetKindValue(LongChunkValue::kSlurExtension, word);
    EXPECT_EQ(word, 25);
    // The atom of a slur does not apply to another kind.
    EXPECT_FALSE(COpLongChunkKindValue::DoIt(data, ChunkCode("tri-"), LongChunkValue::kTrillValue, 3));
}

TEST_F(SpanningOperationsTest, TrillValueAndAccidentalUndo)
{
    ScopedSpanKind trill(ChunkCode("tri-"), &CTestSpanData::MakeAs<ChunkCode("tri-")>);
    ASSERT_TRUE(COpLongChunkCreate::DoIt(s.staff(), ChunkCode("tri-"), 800, 0));
    CLongChunkData* data = s.staff()->FindLongChunkByID(800);
    Edit([&] {
        EXPECT_TRUE(op().ExecuteAtom(new COpTrillChangeValue(data, 6)));
        EXPECT_TRUE(op().ExecuteAtom(new COpTrillChangeAccdt(data, 0x180)));
    });
    int value = 0;
    data->GetKindValue(LongChunkValue::kTrillValue, value);
    EXPECT_EQ(value, 6);
    data->GetKindValue(LongChunkValue::kTrillAccidental, value);
    EXPECT_EQ(value, 0x80);  // one byte
    ASSERT_TRUE(undo().Undo());
    data->GetKindValue(LongChunkValue::kTrillValue, value);
    EXPECT_EQ(value, 0);
}

TEST_F(SpanningOperationsTest, AtomsFailCleanlyWhenTheirDataIsGoneOrTheCodeIsUnknown)
{
    EXPECT_FALSE(COpLongChunkCreate::DoIt(s.staff(), ChunkCode("zzz-"), 900, 0));
    EXPECT_FALSE(COpLongChunkCreate::DoIt(s.staff(), ChunkCode("al8["), 900, 0));
    EXPECT_FALSE(COpLongChunkCreate::DoIt(nullptr, kTestSpanType, 900, 0));
    Edit([&] { EXPECT_FALSE(op().ExecuteAtom(new COpLongChunkCreate(s.staff(), ChunkCode("zzz-"), 901, 0))); });
    EXPECT_TRUE(s.staff()->GetLongChunks().empty());
    EXPECT_EQ(undo().GetUndoStackLength(), 0u);

    CTestSpanData* data = s.Create(s.measure(0), 2000, s.measure(0), 3000);
    auto* voice = new COpLongChunkVoice(data, 2);
    auto* hide = new COpHideLongChunk(data, true);
    auto* del = new COpLongChunkDel(data);
    auto* marker = new COpLongChunkEndCreate(data, s.measure(1), ChunkCode("al8]"), 950, 100);
    voice->SetDocument(&s.doc);
    hide->SetDocument(&s.doc);
    del->SetDocument(&s.doc);
    marker->SetDocument(&s.doc);
    data->RemoveDirect(nullptr);
    voice->InvalidatePointers();
    EXPECT_FALSE(voice->Execute());
    EXPECT_FALSE(hide->Execute());
    // A deletion of what is gone is done.
    EXPECT_TRUE(del->Execute());
    EXPECT_FALSE(marker->Execute());
    EXPECT_EQ(s.measure(1)->FindChunkByID(950), nullptr);
    delete voice;
    delete hide;
    delete del;
    delete marker;
}

TEST_F(SpanningOperationsTest, AMarkerOfAnotherKindOrForATakenEndIsNotCreated)
{
    CTestSpanData* data = s.Create(s.measure(0), 2000, s.measure(0), 3000);
    EXPECT_FALSE(COpLongChunkEndCreate::DoIt(data, s.measure(1), ChunkCode("slu]"), 960, 10));
    EXPECT_FALSE(COpLongChunkEndCreate::DoIt(data, s.measure(1), ChunkCode("al8]"), 961, 10));
    EXPECT_FALSE(COpLongChunkEndCreate::DoIt(data, s.measure(1), ChunkCode("al8~"), 962, 10));
    EXPECT_TRUE(s.measure(1)->GetChunks().empty());
    EXPECT_FALSE(COpLongChunkEndDel::DoIt(nullptr));
}

TEST_F(SpanningOperationsTest, AttachingToAKindWithoutAttachmentsFails)
{
    CTestSpanData* data = s.Create(s.measure(0), 2000, s.measure(0), 3000);
    CVerticalEventChunk* event = s.AddEvent(s.measure(0), 2500);
    CStemChunk* stem = s.AddStem(event, 0);
    Edit([&] { EXPECT_FALSE(op().ExecuteAtom(new COpLongChunkAssociate(data, stem))); });
    Edit([&] { EXPECT_FALSE(op().ExecuteAtom(new COpLongChunkDeassociate(data, event))); });
    EXPECT_EQ(undo().GetUndoStackLength(), 0u);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

using namespace test;

TEST(SpanningOperationsOrder, UndoingTheDeletionOfTheFirstSymbolBringsItBackFirst)
{
    SpanScore s(2);
    CTestSpanData* first = s.Create(s.measure(0), 2000, s.measure(1), 3000);
    s.Create(s.measure(0), 5000, s.measure(0), 6000);
    s.Create(s.measure(1), 100, s.measure(1), 200);
    const uint32_t id = first->GetID();
    s.ExpectUndoAndRedo([&] { first->Remove(&s.op(), nullptr); });
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(s.staff()->GetLongChunks().front()->GetID(), id);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

using namespace test;

TEST(SpanningOperationsAttach, ANoteOnAnotherStaffIsAttachedAndDetachedByUndo)
{
    ScopedSpanKind tie(ChunkCode("tie-"), &CTestSpanData::MakeAs<ChunkCode("tie-")>);
    SpanScore s(1, 2);
    ASSERT_TRUE(COpLongChunkCreate::DoIt(s.staff(0), ChunkCode("tie-"), 800, 0));
    auto* data = static_cast<CTestSpanData*>(s.staff(0)->FindLongChunkByID(800));
    CVerticalEventChunk* event = s.AddEvent(s.cell(0, 1), 4000);
    CStemChunk* stem = s.AddStem(event, 0);
    CNoteChunk* note = s.AddNote(stem, 0x88004);
    s.op().BeginOperation(44000);
    EXPECT_TRUE(s.op().ExecuteAtom(new COpLongChunkAssociate(data, note)));
    s.op().FinishOperation();
    ASSERT_EQ(data->GetMembers().size(), 1u);
    EXPECT_EQ(data->GetMembers()[0], note);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_TRUE(data->GetMembers().empty());
    ASSERT_TRUE(s.undo().Redo());
    EXPECT_EQ(data->GetMembers().size(), 1u);
    // A stem is what a tie's atom does not take: the note level is empty.
    s.op().BeginOperation(44000);
    EXPECT_FALSE(s.op().ExecuteAtom(new COpLongChunkAssociate(data, stem)));
    s.op().FinishOperation();
}

} // namespace
} // namespace qn
