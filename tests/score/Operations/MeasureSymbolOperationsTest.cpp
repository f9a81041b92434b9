// Undoable clef changes through the real undo engine, checked against whole
// saves of the score: insertion, type, tablature strings, and the deletion
// that records the clef's properties first so that undo gives them back.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Operations/MeasureSymbolOperations.h"

#include <gtest/gtest.h>

#include <memory>

namespace qn {
namespace {

using namespace test;

class MeasureSymbolOperationsTest : public ::testing::Test
{
protected:
    MeasureSymbolOperationsTest() : s(3)
    {
        s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 12000), 0), 0x88004);
        // As a loaded score is: the note spelled under the clefs in force.
        s.score().SetupClefsAndSignatures();
    }

    CScoreOperator& op() { return s.op(); }
    CUndoManager& undo() { return s.undo(); }

    // A clef made directly (nothing recorded).
    CClefChunk* DirectClef(CMeasure* measure, int position, ClefType type)
    {
        CClefChunk* clef = CClefChunk::InsertClef(nullptr, measure, position, s.NewID());
        clef->SetClefType(nullptr, type);
        return clef;
    }
    CClefChunk* ClefWithID(CMeasure* measure, uint32_t id)
    {
        return dynamic_cast<CClefChunk*>(measure->FindChunkByID(id));
    }

    ChunkScore s;
};

TEST_F(MeasureSymbolOperationsTest, InsertingAClefIsOneUndoableStep)
{
    uint32_t id = 0;
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44070);
        id = op().GetNewID();
        CClefChunk* clef = CClefChunk::InsertClef(&op(), s.measure(1), 6000, id);
        ASSERT_NE(clef, nullptr);
        EXPECT_EQ(clef->GetID(), id);
        EXPECT_EQ(clef->GetClefType(), kClefTreble);
        op().FinishOperation();
    });
    // Redone, the clef is in force again from its place on.
    CClefChunk* clef = ClefWithID(s.measure(1), id);
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(s.measure(2)->GetBeginingClef(), clef);
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(s.measure(2)->GetBeginingClef(), nullptr);
}

TEST_F(MeasureSymbolOperationsTest, AnInsertionRefusesAnIdentifierTheMeasureHolds)
{
    CClefChunk* clef = DirectClef(s.measure(0), 0, kClefBass);
    op().BeginOperation(44070);
    EXPECT_FALSE(op().ExecuteAtom(new COpClefIns(s.measure(0), 5000, clef->GetID())));
    op().FinishOperation();
    EXPECT_EQ(s.measure(0)->GetChunks().size(), 1u);
    EXPECT_EQ(ClefWithID(s.measure(0), clef->GetID()), clef);
}

TEST_F(MeasureSymbolOperationsTest, ChangingTheTypeIsUndoable)
{
    CClefChunk* clef = DirectClef(s.measure(0), 0, kClefTreble);
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44070);
        clef->SetClefType(&op(), kClefBass);
        op().FinishOperation();
    });
    EXPECT_EQ(clef->GetClefType(), kClefBass);
}

TEST_F(MeasureSymbolOperationsTest, UndoingAStringThatLengthenedTheTuningShortensItAgain)
{
    CClefChunk* clef = DirectClef(s.measure(0), 0, kClefTablature);
    clef->SetMidiPitchForTabulatureStringDirect(0, 40);
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(44070);
        clef->SetMidiPitchForTabulatureString(&op(), 4, 59);
        op().FinishOperation();
    });
    EXPECT_EQ(clef->GetStringPitches(), (std::vector<int>{40, 0, 0, 0, 59}));
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(clef->GetStringPitches(), (std::vector<int>{40}));
}

TEST_F(MeasureSymbolOperationsTest, DeletingATunedHiddenClefAndUndoingGivesBackAllOfIt)
{
    CClefChunk* clef = DirectClef(s.measure(1), 3000, kClefTablature);
    clef->SetHiddenDirect(true);
    for (int string = 0; string < 6; ++string)
        clef->SetMidiPitchForTabulatureStringDirect(string, 38 + 5 * string);
    const uint32_t id = clef->GetID();
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(clef->Remove(&op(), nullptr)); });
    EXPECT_EQ(ClefWithID(s.measure(1), id), nullptr);

    ASSERT_TRUE(undo().Undo());
    CClefChunk* back = ClefWithID(s.measure(1), id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetClefType(), kClefTablature);
    EXPECT_TRUE(back->IsHidden());
    EXPECT_EQ(back->GetLogicalPos(), 3000);
    EXPECT_EQ(back->GetStringPitches(), (std::vector<int>{38, 43, 48, 53, 58, 63}));
    EXPECT_EQ(s.measure(2)->GetBeginingClef(), back);
}

TEST_F(MeasureSymbolOperationsTest, ADeletionRecordsTheResetsBeforeTheDeletionInOneStep)
{
    CClefChunk* clef = DirectClef(s.measure(0), 0, kClefAlto);
    clef->SetMidiPitchForTabulatureStringDirect(1, 45);
    const unsigned int before = undo().GetUndoStackLength();
    ASSERT_TRUE(clef->Remove(&op(), nullptr));
    EXPECT_EQ(undo().GetUndoStackLength(), before + 1);
    EXPECT_TRUE(s.measure(0)->GetChunks().empty());
    EXPECT_EQ(s.measure(1)->GetBeginingClef(), nullptr);
}

TEST_F(MeasureSymbolOperationsTest, LaterStepsFindAClefThatUndoCreatedAgain)
{
    uint32_t id = 0;
    op().BeginOperation(44070);
    id = op().GetNewID();
    CClefChunk::InsertClef(&op(), s.measure(0), 0, id);
    op().FinishOperation();
    const std::vector<char> inserted = SaveBytes(s.score());

    op().BeginOperation(44070);
    ClefWithID(s.measure(0), id)->SetClefType(&op(), kClefTenor);
    op().FinishOperation();
    const std::vector<char> changed = SaveBytes(s.score());

    ASSERT_TRUE(ClefWithID(s.measure(0), id)->Remove(&op(), nullptr));
    const std::vector<char> removed = SaveBytes(s.score());

    ASSERT_TRUE(undo().Undo());  // the deletion
    EXPECT_EQ(SaveBytes(s.score()), changed);
    ASSERT_TRUE(undo().Undo());  // the type change, on the clef made again
    EXPECT_EQ(SaveBytes(s.score()), inserted);
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(SaveBytes(s.score()), changed);
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(SaveBytes(s.score()), removed);
}

TEST_F(MeasureSymbolOperationsTest, StepsNamingAClefThatIsGoneFail)
{
    CClefChunk* clef = DirectClef(s.measure(0), 0, kClefBass);
    auto change = std::make_unique<COpClefChg>(clef, kClefAlto);
    auto pitch = std::make_unique<COpClefTabStringPitch>(clef, 0, 40);
    auto removal = std::make_unique<COpClefDel>(clef);
    COpClefDel::DoIt(clef);
    for (CScoreAtomOperation* atom :
         std::initializer_list<CScoreAtomOperation*>{change.get(), pitch.get(), removal.get()}) {
        atom->SetDocument(&s.doc);
        atom->InvalidatePointers();
        EXPECT_FALSE(atom->Execute());
    }
    EXPECT_TRUE(s.measure(0)->GetChunks().empty());
}

TEST_F(MeasureSymbolOperationsTest, WithoutRecordingTheChangesAreDirect)
{
    CScoreOperator direct(&s.doc, nullptr, &s.doc.GetIdGenerator());
    CClefChunk* clef = CClefChunk::InsertClef(&direct, s.measure(0), 0, s.NewID());
    ASSERT_NE(clef, nullptr);
    clef->SetClefType(&direct, kClefBass);
    clef->SetMidiPitchForTabulatureString(&direct, 2, 50);
    EXPECT_EQ(clef->GetClefType(), kClefBass);
    EXPECT_EQ(clef->GetStringPitches().size(), 3u);
    EXPECT_EQ(s.measure(2)->GetBeginingClef(), clef);
    EXPECT_TRUE(clef->Remove(&direct, nullptr));
    EXPECT_TRUE(s.measure(0)->GetChunks().empty());
    EXPECT_EQ(s.measure(2)->GetBeginingClef(), nullptr);
    EXPECT_EQ(undo().GetUndoStackLength(), 0u);
}

} // namespace
} // namespace qn
