// Part-wide layout and staff operations: indents, spacing, line distances,
// scaling, empty pages, measures per line, a new staff, the duration
// division and the playback order.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PlaybackOrder.h"
#include "Score/Structure/BracketingInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The distinct laid-out lines that show the part's systems from `from` on.
int LinesHolding(CPart& part, unsigned long from)
{
    std::set<const CENFSystem*> lines;
    const CSystemManager& manager = *part.GetSystemManager();
    for (unsigned long i = from; i < manager.GetNumOfSystems(); ++i)
        lines.insert(part.FindSystem(manager.GetSystemRef(i)));
    lines.erase(nullptr);
    return static_cast<int>(lines.size());
}

struct PartEdit
{
    const char* name;
    int systems;
    std::function<void(ChunkScore&, CScoreOperator&)> change;
};

// Every recording edit of these operations, each as one action: undo gives
// the save before it, redo the save after it, and an operator without
// history makes the same change and records nothing.
const std::vector<PartEdit>& PartEdits()
{
    static const std::vector<PartEdit> edits = {
        {"indents", 3, [](ChunkScore& s, CScoreOperator& op) { s.part().SetupIdents(&op, 6705); }},
        {"spacing", 2, [](ChunkScore& s, CScoreOperator& op) { s.part().SetupSpacing(&op, 3000, 1500, 1700); }},
        {"line distances", 2, [](ChunkScore& s, CScoreOperator& op) { s.part().SetupLineDistances(&op, 500); }},
        {"scale", 2, [](ChunkScore& s, CScoreOperator& op) { s.part().Scale(&op, 150); }},
        {"empty pages", 1, [](ChunkScore& s, CScoreOperator& op) { s.part().AddEmptyPages(&op, 2, 4); }},
        {"measures per line", 4,
         [](ChunkScore& s, CScoreOperator& op) { s.part().SetNumMeasuresPerSystem(&op, 0, 3, 2); }},
        {"new staff", 2,
         [](ChunkScore& s, CScoreOperator& op) {
             s.part().CreateNewStaff(&op, 1, kStaffNormal, s.manager().GetStaffRef(0));
         }},
    };
    return edits;
}

TEST(PartWideOpsTest, EveryEditUndoesAndRedoesAsOneAction)
{
    for (const PartEdit& edit : PartEdits()) {
        SCOPED_TRACE(edit.name);
        ChunkScore s(edit.systems);
        s.LayOutAtFavouriteWidth();
        s.ExpectUndoAndRedo(AsOneAction(s, [&s, &edit] { edit.change(s, s.op()); }));
    }
}

TEST(PartWideOpsTest, AnOperatorWithoutHistoryMakesTheSameChange)
{
    for (const PartEdit& edit : PartEdits()) {
        SCOPED_TRACE(edit.name);
        ExpectSameWithoutHistory([](ChunkScore& s) { s.LayOutAtFavouriteWidth(); }, edit.change, edit.systems);
    }
}

TEST(PartWideOpsTest, IndentsGoToTheFirstSystemOnly)
{
    ChunkScore s(3);
    for (unsigned long i = 0; i < 3; ++i) {
        s.manager().GetSystemRef(i)->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 100);
        s.manager().GetSystemRef(i)->SetFavouriteSystemParamDirect(CSystem::kRightIndent, 200);
    }
    s.part().SetupIdents(nullptr, 6705);
    const std::vector<int> left{6705, 0, 0};
    for (unsigned long i = 0; i < 3; ++i) {
        const CSystem* system = s.manager().GetSystemRef(i);
        EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kLeftIndent), left[i]) << i;
        EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kRightIndent), 0) << i;
    }
}

TEST(PartWideOpsTest, SpacingKeepsEachMeasuresLineDistanceAndLineDistancesKeepTopAndBottom)
{
    ChunkScore s(2);
    s.AddStaff();
    s.measureOf(1, 1)->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 450);
    s.part().SetupSpacing(nullptr, 3000, 1500, 1700);
    for (unsigned long i = 0; i < 2; ++i)
        EXPECT_EQ(s.manager().GetSystemRef(i)->GetFavouriteSystemParam(CSystem::kSystemDistance), 3000);
    const CMeasure* changed = s.measureOf(1, 1);
    EXPECT_EQ(changed->GetFavouriteMeasureParam(CMeasure::kTopDistance), 1500);
    EXPECT_EQ(changed->GetFavouriteMeasureParam(CMeasure::kBottomDistance), 1700);
    EXPECT_EQ(changed->GetFavouriteMeasureParam(CMeasure::kLineDistance), 450);
    EXPECT_EQ(s.measureOf(0, 0)->GetFavouriteMeasureParam(CMeasure::kLineDistance), 609);

    s.part().SetupLineDistances(nullptr, 500);
    for (int staff = 0; staff < 2; ++staff)
        for (int system = 0; system < 2; ++system) {
            const CMeasure* measure = s.measureOf(staff, system);
            EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kTopDistance), 1500);
            EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kBottomDistance), 1700);
            EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kLineDistance), 500);
        }
}

TEST(PartWideOpsTest, ScalingScalesSystemsMeasuresAndPageTemplates)
{
    ChunkScore s(1);
    CSystem* system = s.manager().GetFirstSystem();
    system->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, -40);
    const int width = system->GetFavouriteWidth();
    const CPageInfo page = s.part().GetPageTemplates().GetPageAtPosition(kPageLooseLeaf);
    s.part().Scale(nullptr, 150);
    EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kSystemDistance), -60);
    EXPECT_EQ(system->GetFavouriteWidth(), width * 3 / 2);
    EXPECT_EQ(s.measure()->GetFavouriteMeasureParam(CMeasure::kTopDistance), 2286 * 3 / 2);
    const CPageInfo& scaled = s.part().GetPageTemplates().GetPageAtPosition(kPageLooseLeaf);
    EXPECT_EQ(scaled.m_nWidth, static_cast<int>(static_cast<long long>(page.m_nWidth) * 150 / 100));
    EXPECT_EQ(scaled.m_nLeft, page.m_nLeft * 3 / 2);
}

TEST(PartWideOpsTest, TwoEmptyPagesOfFourMeasuresAddEightSystemsInTwoLines)
{
    ChunkScore s(1);
    s.LayOutAtFavouriteWidth();
    const int lineWidth = s.part().FindSystem(s.manager().GetFirstSystem())->GetWidth();
    s.part().AddEmptyPages(nullptr, 2, 4);
    ASSERT_EQ(s.manager().GetNumOfSystems(), 9u);
    EXPECT_EQ(LinesHolding(s.part(), 1), 2);
    EXPECT_EQ(LinesHolding(s.part(), 5), 1);
    for (unsigned long i = 1; i < 9; ++i) {
        EXPECT_EQ(s.manager().GetSystemRef(i)->GetFavouriteWidth(), lineWidth / 4) << i;
        EXPECT_TRUE(s.manager().GetSystemRef(i)->GetMeasure(0)->IsVisible()) << i;
    }
    ExpectSoundGrid(s.score());
}

TEST(PartWideOpsTest, MeasuresPerLineTableOfCounts)
{
    struct Case
    {
        int first, last, count;
        std::vector<int> widths;  // favourite widths, system by system
    };
    const int w = CSystem::kDefaultWidth;
    const std::vector<Case> cases = {
        {0, 3, 2, {w / 2, w / 2, w / 2, w / 2}},
        {-5, 99, 2, {w / 2, w / 2, w / 2, w / 2}},
        {2, 3, 2, {w, w, w / 2, w / 2}},
        {0, 3, 0, {w, w, w, w}},  // at least one a line
        {0, 1, 3, {w / 3, w / 3, w / 3, w}},
        {3, 0, 2, {w, w, w, w}},  // an empty range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " by " + std::to_string(c.count));
        ChunkScore s(4);
        s.LayOutAtFavouriteWidth();
        s.part().SetNumMeasuresPerSystem(nullptr, c.first, c.last, c.count);
        for (unsigned long i = 0; i < 4; ++i)
            EXPECT_EQ(s.manager().GetSystemRef(i)->GetFavouriteWidth(), c.widths[i]) << i;
    }
}

TEST(PartWideOpsTest, ANewStaffHasHiddenMeasuresModelledOnTheModelAndJoinsTheBracketing)
{
    ChunkScore s(2);
    s.AddStaff();
    s.measureOf(1, 0)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 4);
    const uint32_t last = s.doc.GetIdGenerator().m_nLastID;
    const unsigned int recorded = s.undo().GetUndoStackLength();
    CStaff* staff = s.part().CreateNewStaff(&s.op(), 1, kStaffNormal, s.manager().GetStaffRef(1));
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded + 1);
    EXPECT_EQ(staff->GetID(), last + 1);
    EXPECT_EQ(s.manager().GetStaffRef(1), staff);
    ASSERT_EQ(staff->GetNumOfMeasures(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(staff->GetMeasure(i)->IsVisible()) << i;
    EXPECT_EQ(staff->GetMeasure(0)->GetNumStaffLines(), 4);
    ExpectSoundGrid(s.score());
}

// A staff inserted beside another takes its keys where they start (the
// time signature is the system's own): D major, then B flat from the
// third measure; undo takes it all back.
TEST(PartWideOpsTest, ANewStaffTakesTheKeysOfItsModel)
{
    ChunkScore s(3);
    s.AddStaff();
    s.LayOutAtFavouriteWidth();
    s.measureOf(0, 0)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false);
    s.measureOf(0, 2)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kFlats, false);
    s.score().SetupClefsAndSignatures();
    CStaff* staff = nullptr;
    s.ExpectUndoAndRedo(AsOneAction(
        s, [&s, &staff] { staff = s.part().CreateNewStaff(&s.op(), 1, kStaffNormal, s.manager().GetStaffRef(0)); }));
    staff = s.manager().GetStaffRef(1);
    ASSERT_NE(staff, nullptr);
    s.score().SetupClefsAndSignatures();
    const struct
    {
        int count;
        unsigned char kind;
    } expected[] = {{2, CKeySignatureChunk::kSharps}, {2, CKeySignatureChunk::kSharps}, {2, CKeySignatureChunk::kFlats}};
    for (int i = 0; i < 3; ++i) {
        const CKeySignatureChunk* key = staff->GetMeasure(i)->GetKeySignature();
        ASSERT_NE(key, nullptr) << i;
        EXPECT_EQ(key->GetAccidentalCount(), expected[i].count) << i;
        EXPECT_EQ(key->GetAccidentalKind(), expected[i].kind) << i;
    }
}

TEST(PartWideOpsTest, APositionPastTheEndAppendsTheNewStaff)
{
    ChunkScore s(1);
    s.AddStaff();
    CStaff* staff = s.part().CreateNewStaff(nullptr, 7, kStaffNormal, nullptr);
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(s.manager().GetStaffRef(2), staff);
    EXPECT_EQ(s.manager().GetNumOfStaffs(), 3);
    ExpectSoundGrid(s.score());
}

TEST(PartWideOpsTest, TheOptimalDurationDivisionOfAnEmptyPartIsOne)
{
    ChunkScore s(2);
    s.AddStaff();
    EXPECT_EQ(s.part().CalculateOptimalDurationDivision(), 1);
}

TEST(PartWideOpsTest, ThePlaybackOrderPlaysEverySystemOnceInOrder)
{
    ChunkScore s(3);
    CPlaybackOrder order;
    PlaybackOrderData stale;
    order.Add(stale);
    s.part().SetupPlaybackOrder(order);
    ASSERT_EQ(order.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(order.GetAt(i).index, i);
        EXPECT_EQ(order.GetAt(i).system, s.manager().GetSystemRef(static_cast<unsigned long>(i)));
        EXPECT_EQ(order.GetAt(i).pass, 0);
    }
    EXPECT_EQ(order.FindSystem(s.manager().GetSystemRef(2)), 2);
}

TEST(PartWideOpsTest, TwoPartsClonedIntoOneDocumentKeepIdentifiersUnique)
{
    ChunkScore source(2);
    source.AddStaff();
    NameStaves(source.score());
    ChunkScore target(1);
    target.doc.GetIdGenerator().m_nLastID += 1000;
    for (int copy = 0; copy < 2; ++copy) {
        CPart* clone = source.part().Clone(&target.score());
        ASSERT_NE(clone, nullptr);
        target.score().AddPart(clone);
    }
    CScoreObjectList all;
    target.score().AddToList(all);
    std::set<uint32_t> ids;
    for (const CScoreObject* object : all)
        EXPECT_TRUE(ids.insert(object->GetID()).second) << "identifier " << object->GetID() << " twice";
    EXPECT_EQ(target.score().GetPartCount(), 3);
    ExpectSoundGrid(target.score());
}

} // namespace
} // namespace qn
