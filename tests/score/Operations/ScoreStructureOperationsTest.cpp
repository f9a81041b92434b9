// Undoable changes of the score's structure and values: each change is
// compared through whole saved scores, before it and after its undo, after
// it and after its redo.
#include "../Structure/StructureTestSupport.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Operations/Operation.h"
#include "Score/Operations/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Operations/UndoManager.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qn {
namespace {

using namespace test;

class ScoreStructureOperationsTest : public ::testing::Test
{
protected:
    ScoreStructureOperationsTest()
    {
        doc.SetScore(new CScore);
        score().CreateScoreEmpty(&doc);
        // Two parts made without recording.
        score().InsertPart(nullptr, 0)->SetNameDirect("Flute");
        score().InsertPart(nullptr, 1)->SetNameDirect("Cello");
    }

    CScore& score() { return *doc.GetScore(); }
    CScoreOperator& op() { return doc.GetScoreOperator(); }
    CUndoManager& undo() { return doc.GetUndoManager(); }

    // Runs the change, then checks undo and redo against whole saves.
    void ExpectUndoAndRedo(const std::function<void()>& change) { test::ExpectUndoAndRedo(score(), undo(), change); }

    CQuillatone4Doc doc;
};

TEST_F(ScoreStructureOperationsTest, InsertingAPartIsOneStepWithItsSkeletonKeptAcrossUndo)
{
    const uint32_t last = doc.GetIdGenerator().m_nLastID;
    CPart* inserted = nullptr;
    ExpectUndoAndRedo([&] { inserted = score().InsertPart(&op(), 1); });
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(undo().GetLastOperation()->GetCaptionID(), 44121u);
    ASSERT_EQ(score().GetPartCount(), 3);
    // After redo the part is back with the identifiers it was made with:
    // part, staff, system, measure, begin and end barline.
    const CPart* part = score().GetPart(1);
    EXPECT_EQ(part->GetID(), last + 1);
    EXPECT_NE(part->FindStaffByID(last + 2), nullptr);
    const CSystem* system = part->FindSystemByID(last + 3);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system->FindMeasureByID(last + 4), nullptr);
    EXPECT_EQ(system->GetBegBarline()->GetID(), last + 5);
    EXPECT_EQ(system->GetEndBarline()->GetID(), last + 6);
    EXPECT_EQ(doc.GetIdGenerator().m_nLastID, last + 6);
    EXPECT_EQ(score().GetPart(2)->GetName(), "Cello");
    EXPECT_EQ(score().GetPart(2)->GetNumber(), 2);
}

TEST_F(ScoreStructureOperationsTest, DeletingAPartAndUndoingGivesEverythingBack)
{
    CPart* cello = score().GetPart(1);
    cello->SetParamDirect(CPart::kHeaderFlag0, 1);
    cello->SetParamDirect(CPart::kHeaderFlag1, 1);
    cello->SetParamDirect(CPart::kTitlePosition, 360);
    cello->SetParamDirect(CPart::kComposerPosition, -720);
    CPageInfoManager templates = cello->GetPageTemplates();
    templates.m_nMode = 2;
    templates.GetPageAtPosition(kPageHeader).m_nTop = 30000;
    cello->SetPageTemplatesDirect(templates);
    const CSystem* system = cello->GetSystemManager()->GetFirstSystem();
    const uint32_t ids[] = {cello->GetID(), cello->GetSystemManager()->GetStaffRef(0)->GetID(), system->GetID(),
                            system->GetMeasure(0)->GetID(), system->GetBegBarline()->GetID(),
                            system->GetEndBarline()->GetID()};

    const std::vector<char> before = SaveBytes(score());
    score().DeletePart(cello, &op());
    EXPECT_EQ(score().GetPartCount(), 1);
    EXPECT_EQ(undo().GetLastOperation()->GetCaptionID(), 44124u);
    const std::vector<char> after = SaveBytes(score());
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(SaveBytes(score()), before);
    const CPart* back = score().GetPart(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetID(), ids[0]);
    EXPECT_NE(back->FindStaffByID(ids[1]), nullptr);
    ASSERT_NE(back->FindSystemByID(ids[2]), nullptr);
    EXPECT_NE(back->FindSystemByID(ids[2])->FindMeasureByID(ids[3]), nullptr);
    EXPECT_NE(back->FindBarlineByID(ids[4]), nullptr);
    EXPECT_NE(back->FindBarlineByID(ids[5]), nullptr);
    EXPECT_EQ(back->GetParam(CPart::kComposerPosition), -720);
    EXPECT_EQ(back->GetPageTemplates(), templates);
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(SaveBytes(score()), after);
}

TEST_F(ScoreStructureOperationsTest, APartThatCannotBeReducedYetIsNotDeleted)
{
    CPart* cello = score().GetPart(1);
    cello->InsertStaffAtPos(1, 0, kStaffNormal);
    const std::vector<char> before = SaveBytes(score());
    score().DeletePart(cello, &op());
    EXPECT_EQ(SaveBytes(score()), before);
    EXPECT_FALSE(undo().CanUndo());
    EXPECT_EQ(op().m_pOperation, nullptr);
}

TEST_F(ScoreStructureOperationsTest, ValuesOfAPartAndOfTheScoreAreUndone)
{
    CPart* flute = score().GetPart(0);
    CPageInfoManager templates = flute->GetPageTemplates();
    templates.m_nMode = 3;
    const std::vector<std::function<void()>> changes = {
        [&] { flute->SetName(&op(), "Piccolo"); },
        [&] { flute->SetParam(&op(), CPart::kHeaderFlag0, 5); },
        [&] { flute->SetParam(&op(), CPart::kTitlePosition, -100); },
        [&] { flute->SetPageTemplates(&op(), templates, false, nullptr); },
        [&] { score().SetScoreParam(&op(), kScoreParamScanSynchronised, 1); },
    };
    for (const auto& change : changes) {
        ExpectUndoAndRedo([&] {
            op().BeginOperation(44164);
            change();
            op().FinishOperation();
        });
    }
    EXPECT_EQ(flute->GetName(), "Piccolo");
    EXPECT_EQ(flute->GetParam(CPart::kHeaderFlag0), 1);
}

TEST_F(ScoreStructureOperationsTest, TheDefaultTempoIsOneStepAndRedoSetsTheNewTempoAgain)
{
    ExpectUndoAndRedo([&] { score().SetDefaultTempo(&op(), kHalf, 0, 60); });
    EXPECT_EQ(undo().GetLastOperation()->GetCaptionID(), 44098u);
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(score().GetDefaultTempoBPM(), 100);
    score().SetDefaultTempoDirect(kEighth, 0, 200);
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(score().GetDefaultTempoBPM(), 120);
}

TEST_F(ScoreStructureOperationsTest, AtomsThatDoNotFitTheScoreFailAndAreNotKept)
{
    const uint32_t flute = score().GetPart(0)->GetID();
    op().BeginOperation(44164);
    // Past the end of the parts.
    EXPECT_FALSE(op().ExecuteAtom(new COpPartIns(3, 900, 901, 902, 903, 904, 905)));
    // A part identifier the score already holds.
    EXPECT_FALSE(op().ExecuteAtom(new COpPartIns(0, flute, 901, 902, 903, 904, 905)));
    // The part at the position is another one.
    EXPECT_FALSE(op().ExecuteAtom(new COpPartDel(1, flute, 0, 0, 0, 0, 0)));
    EXPECT_FALSE(op().ExecuteAtom(new COpPartDel(2, 0, 0, 0, 0, 0, 0)));
    op().FinishOperation();
    EXPECT_EQ(score().GetPartCount(), 2);
    EXPECT_FALSE(undo().CanUndo());
}

TEST_F(ScoreStructureOperationsTest, ACancelledActionLeavesTheScoreAsItWas)
{
    const std::vector<char> before = SaveBytes(score());
    op().BeginOperation(44164);
    score().InsertPart(&op(), 0);
    score().GetPart(0)->SetName(&op(), "Oboe");
    score().GetPart(2)->SetParam(&op(), CPart::kComposerPosition, 50);
    op().CancelOperation();
    EXPECT_EQ(SaveBytes(score()), before);
    EXPECT_FALSE(undo().CanUndo());
}

TEST_F(ScoreStructureOperationsTest, AnOperatorWithoutHistoryChangesDirectly)
{
    CScoreOperator plain(&doc, nullptr, &doc.GetIdGenerator());
    plain.BeginOperation(44121);
    CPart* part = score().InsertPart(&plain, 2);
    part->SetName(&plain, "Harp");
    plain.FinishOperation();
    score().SetDefaultTempo(&plain, kQuarter, 1, 80);
    EXPECT_EQ(score().GetPartCount(), 3);
    EXPECT_EQ(score().GetPart(2)->GetName(), "Harp");
    EXPECT_EQ(score().GetDefaultTempoBPM(), 120);
    EXPECT_FALSE(undo().CanUndo());
}

TEST_F(ScoreStructureOperationsTest, PageTemplatesOfAllPartsChangeAsOneStep)
{
    CPageInfoManager templates;
    templates.m_nMode = 4;
    templates.GetPageAtPosition(kPageLeft).m_nLeft = 9000;
    ExpectUndoAndRedo([&] {
        op().BeginOperation(44135);
        score().ChangePageTemplatesInAllParts(&op(), templates, false, nullptr);
        op().FinishOperation();
    });
    for (int i = 0; i < score().GetPartCount(); ++i) {
        EXPECT_EQ(score().GetPart(i)->GetPageTemplates().m_nMode, 4);
        EXPECT_EQ(score().GetPart(i)->GetPageTemplates().GetPageAtPosition(kPageLeft).m_nLeft, 9000);
        EXPECT_EQ(score().GetPart(i)->GetPageTemplates().GetPageAtPosition(kPageLeft).m_nPagePosition, kPageLeft);
    }
}

} // namespace
} // namespace qn
