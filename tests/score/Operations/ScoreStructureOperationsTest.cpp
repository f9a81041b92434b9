// Undoable changes of the score's structure and values: each change is
// compared through whole saved scores, before it and after its undo, after
// it and after its redo.
#include "../Structure/StructureTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Undo/Operation.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Undo/UndoManager.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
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

TEST_F(ScoreStructureOperationsTest, APartOfSeveralStavesAndSystemsIsDeletedAndComesBackWhole)
{
    CPart* cello = score().GetPart(1);
    CSystemManager& manager = *cello->GetSystemManager();
    op().BeginOperation(0);
    manager.InsertNewStaff(&op(), kStaffNormal, 1);
    manager.InsertNewSystem(&op(), 1, false);
    manager.InsertNewSystem(&op(), 2, true);
    op().FinishOperation();
    ExpectSoundGrid(score());
    ASSERT_EQ(manager.GetNumOfStaffs(), 2);
    ASSERT_EQ(manager.GetNumOfSystems(), 3u);
    ExpectUndoAndRedo([&] { score().DeletePart(score().GetPart(1), &op()); });
    EXPECT_EQ(score().GetPartCount(), 1);
    ASSERT_TRUE(undo().Undo());
    ExpectSoundGrid(score());
    EXPECT_EQ(score().GetPart(1)->GetSystemManager()->GetNumOfSystems(), 3u);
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

// ---------------------------------------------------------------------------
// Staves, systems and measures of a part

// Identifiers of a system's measures in staff order.
std::vector<uint32_t> MeasureIds(const CSystem& system)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < system.GetNumOfMeasures(); ++i)
        ids.push_back(system.GetMeasureRef(i) != nullptr ? system.GetMeasureRef(i)->GetID() : 0);
    return ids;
}

TEST_F(ScoreStructureOperationsTest, ASystemInsertedUndoablyTakesItsIdentifiersInOrder)
{
    CSystemManager& manager = *score().GetPart(1)->GetSystemManager();
    manager.InsertNewStaff(0u, kStaffNormal, 1);
    manager.InsertNewMeasuresToStaff(1, nullptr, nullptr);
    ExpectSoundGrid(score());
    const uint32_t n = doc.GetIdGenerator().m_nLastID;
    CSystem* system = nullptr;
    ExpectUndoAndRedo([&] {
        op().BeginOperation(0);
        system = manager.InsertNewSystem(&op(), 1, false);
        op().FinishOperation();
    });
    ASSERT_NE(system, nullptr);
    // System n+1, its barline n+2, then the measures in staff order.
    const CSystem* back = manager.GetSystemRef(1);
    EXPECT_EQ(back->GetID(), n + 1);
    EXPECT_EQ(back->GetEndBarline()->GetID(), n + 2);
    EXPECT_EQ(MeasureIds(*back), (std::vector<uint32_t>{n + 3, n + 4}));
    EXPECT_EQ(doc.GetIdGenerator().m_nLastID, n + 4);
}

TEST_F(ScoreStructureOperationsTest, AStaffInsertedUndoablyGetsAMeasureInEverySystem)
{
    CSystemManager& manager = *score().GetPart(0)->GetSystemManager();
    manager.InsertNewSystem(1, 5000, kBarlineSingle);
    const uint32_t n = doc.GetIdGenerator().m_nLastID;
    ExpectUndoAndRedo([&] {
        op().BeginOperation(0);
        EXPECT_NE(manager.InsertNewStaff(&op(), kStaffOssiaAbove, 0), nullptr);
        op().FinishOperation();
    });
    ASSERT_EQ(manager.GetNumOfStaffs(), 2);
    EXPECT_EQ(manager.GetStaffRef(0)->GetID(), n + 1);
    EXPECT_EQ(manager.GetStaffRef(0)->GetKind(), kStaffOssiaAbove);
    EXPECT_EQ(manager.GetSystemRef(0)->GetMeasureRef(0)->GetID(), n + 2);
    EXPECT_EQ(manager.GetSystemRef(1)->GetMeasureRef(0)->GetID(), n + 3);
    // A measure made this way starts hidden: its creator shows it.
    EXPECT_FALSE(manager.GetSystemRef(1)->GetMeasureRef(0)->IsVisible());
}

TEST_F(ScoreStructureOperationsTest, StavesAndSystemsAreRemovedUndoablyCellByCell)
{
    CSystemManager& manager = *score().GetPart(0)->GetSystemManager();
    manager.InsertNewStaff(0u, kStaffNormal, 1);
    manager.InsertNewMeasuresToStaff(1, nullptr, nullptr);
    manager.InsertNewSystem(1, 5000, kBarlineSingle);
    manager.InsertNewSystem(2, 6000, kBarlineSingle);
    // What the measures hold besides their place comes back with undo.
    CMeasure* kept = manager.GetSystemRef(1)->GetMeasureRef(1);
    CMeasure* removed = manager.GetSystemRef(1)->GetMeasureRef(0);
    removed->SetFavouriteMeasureParamDirect(CMeasure::kHiddenLines, 0x12);
    removed->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 700);
    removed->SetRecogRectDirect(CRecogRect(1, CRect(1, 2, 3, 4)));
    kept->SetVisibleDirect(false);
    CSystem* middle = manager.GetSystemRef(1);
    middle->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    middle->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, -40);
    middle->SetMultiRest(3);
    ExpectSoundGrid(score());
    ExpectUndoAndRedo([&] {
        op().BeginOperation(0);
        CStaff* staff = manager.GetStaffRef(0);
        for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i)
            manager.GetSystemRef(i)->GetMeasureRef(0)->Remove(&op());
        EXPECT_TRUE(op().ExecuteAtom(new COpStaffDel(staff)));
        manager.GetSystemRef(1)->Remove(&op());
        op().FinishOperation();
    });
    EXPECT_EQ(manager.GetNumOfStaffs(), 1);
    EXPECT_EQ(manager.GetNumOfSystems(), 2u);
    EXPECT_EQ(manager.GetSystemRef(1)->GetFavouriteWidth(), 6000);
}

TEST_F(ScoreStructureOperationsTest, CellAtomsRefuseWhatDoesNotFitTheGrid)
{
    CSystemManager& manager = *score().GetPart(0)->GetSystemManager();
    CSystem* system = manager.GetFirstSystem();
    CStaff* staff = manager.GetStaffRef(0);
    const std::vector<char> before = SaveBytes(score());
    op().BeginOperation(0);
    // The cell is taken; the staff and the system still hold a measure.
    EXPECT_FALSE(op().ExecuteAtom(new COpMeasureCreate(staff, system, 900)));
    EXPECT_FALSE(op().ExecuteAtom(new COpStaffDel(staff)));
    EXPECT_FALSE(op().ExecuteAtom(new COpSystemDel(system, true)));
    // A staff or system identifier the part already has.
    EXPECT_FALSE(op().ExecuteAtom(new COpStaffIns(score().GetPart(0), 0, staff->GetID(), kStaffNormal)));
    EXPECT_FALSE(op().ExecuteAtom(new COpSystemIns(score().GetPart(0), system->GetID(), 901, 0, true)));
    op().FinishOperation();
    EXPECT_EQ(SaveBytes(score()), before);
    EXPECT_EQ(system->GetMeasureRef(0)->GetID(), staff->GetMeasure(0)->GetID());
}

// Four systems whose inner barlines are begin repeats; the cases insert a
// system before the second.
struct KeepBarlineCase
{
    const char* name;
    unsigned long index;
    bool keepBarlineAfter;
    int repeatSystem;  // the system that the repeat barline begins afterwards
};

class SystemInsertionBarlines : public ScoreStructureOperationsTest,
                                public ::testing::WithParamInterface<KeepBarlineCase>
{
};

TEST_P(SystemInsertionBarlines, LeaveTheRepeatWhereTheFlagSays)
{
    const KeepBarlineCase& c = GetParam();
    CSystemManager& manager = *score().GetPart(0)->GetSystemManager();
    manager.InsertNewSystem(1, 5000, kBarlineSingle);
    CBarlineChunk* repeat = manager.GetSystemRef(c.index)->GetBegBarline();
    repeat->SetPropertyDirect(kBarlineParamType, kBarlineBeginRepeat);
    ExpectUndoAndRedo([&] {
        op().BeginOperation(0);
        ASSERT_NE(manager.InsertNewSystem(&op(), c.index, c.keepBarlineAfter), nullptr);
        op().FinishOperation();
    });
    ASSERT_EQ(manager.GetNumOfSystems(), 3u);
    EXPECT_EQ(manager.GetSystemRef(static_cast<unsigned long>(c.repeatSystem))->GetBegBarline()->GetBarlineType(),
              kBarlineBeginRepeat);
    for (int i = 0; i < 3; ++i)
        if (i != c.repeatSystem) {
            EXPECT_EQ(manager.GetSystemRef(static_cast<unsigned long>(i))->GetBegBarline()->GetBarlineType(),
                      kBarlineSingle)
                << "system " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Insertion, SystemInsertionBarlines,
                         ::testing::Values(KeepBarlineCase{"BeforeTheFirstAlwaysKeeps", 0, false, 1},
                                           KeepBarlineCase{"KeptInFrontOfTheOldSystem", 1, true, 2},
                                           KeepBarlineCase{"MovedInFrontOfTheNewSystem", 1, false, 1}),
                         qn::test::CaseName<KeepBarlineCase>);

TEST_F(ScoreStructureOperationsTest, RemovingTheMiddleSystemKeepsTheBarlineTheFlagNames)
{
    for (bool dropBegin : {true, false}) {
        SCOPED_TRACE(dropBegin ? "drop begin" : "drop end");
        CSystemManager& manager = *score().GetPart(0)->GetSystemManager();
        while (manager.GetNumOfSystems() < 3)
            manager.InsertNewSystem(manager.GetNumOfSystems(), 5000, kBarlineSingle);
        CSystem* middle = manager.GetSystemRef(1);
        const uint32_t begin = middle->GetBegBarline()->GetID();
        const uint32_t end = middle->GetEndBarline()->GetID();
        CScoreObjectList removed;
        middle->RemoveSelf(dropBegin, &removed);
        ExpectSoundGrid(score());
        ASSERT_EQ(manager.GetNumOfSystems(), 2u);
        EXPECT_EQ(manager.GetSystemRef(0)->GetEndBarline()->GetID(), dropBegin ? end : begin);
        // The system, its measure and the barline that went are listed.
        EXPECT_EQ(removed.size(), 3u);
        manager.GetLastSystem()->RemoveSelf(true, nullptr);
    }
}

// Each of three systems in turn loses its measure and is deleted with
// either barline: undo puts every barline back on its side of the
// re-created system (the atom keeps only identifiers, so the barlines
// are told apart by theirs).
TEST_F(ScoreStructureOperationsTest, UndoingASystemDeletionPutsEveryBarlineBackOnItsSide)
{
    CSystemManager& manager = *score().GetPart(0)->GetSystemManager();
    // The width a re-created system has: the atom does not keep it.
    manager.InsertNewSystem(1, CSystem::kDefaultWidth, kBarlineSingle);
    manager.InsertNewSystem(2, CSystem::kDefaultWidth, kBarlineSingle);
    auto barlines = [&] {
        std::vector<uint32_t> ids;
        for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i)
            ids.push_back(manager.GetSystemRef(i)->GetBegBarline()->GetID());
        ids.push_back(manager.GetLastSystem()->GetEndBarline()->GetID());
        return ids;
    };
    const std::vector<uint32_t> before = barlines();
    for (unsigned long position = 0; position < 3; ++position)
        for (bool dropBegin : {true, false}) {
            SCOPED_TRACE("system " + std::to_string(position) + (dropBegin ? ", begin barline" : ", end barline"));
            CSystem* system = manager.GetSystemRef(position);
            ExpectUndoAndRedo([&] {
                op().BeginOperation(0);
                system->GetMeasureRef(0)->Remove(&op());
                EXPECT_TRUE(op().ExecuteAtom(new COpSystemDel(system, dropBegin)));
                op().FinishOperation();
            });
            ASSERT_TRUE(undo().Undo());
            EXPECT_EQ(barlines(), before);
        }
}

TEST_F(ScoreStructureOperationsTest, AMultiRestAdvancesTheBarNumbersByItsCount)
{
    CSystemManager& manager = *score().GetPart(0)->GetSystemManager();
    manager.InsertNewSystem(1, 5000, kBarlineSingle);
    manager.GetFirstSystem()->SetMultiRest(4);
    ExpectSoundGrid(score());
    // The document's first bar is 1.
    EXPECT_EQ(manager.GetSystemRef(0)->GetEndBarline()->GetNumber(), 5);
    EXPECT_EQ(manager.GetSystemRef(1)->GetEndBarline()->GetNumber(), 6);
    EXPECT_EQ(manager.GetSystemRef(1)->GetNumber(), 5);
    EXPECT_EQ(manager.GetLastMeasureNumber(), 5);
}

} // namespace
} // namespace qn
