// A staff's measure slots: filling, inserting, removing and repairing
// them, and the walks from measure to measure.
#include "StructureTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qn {
namespace {

using namespace test;

class StaffSlotsTest : public ::testing::Test
{
protected:
    StaffSlotsTest()
    {
        doc.SetScore(new CScore);
        doc.GetScore()->CreateScoreEmpty(&doc);
        manager = doc.GetScore()->InsertPart(nullptr, 0)->GetSystemManager();
        manager->InsertNewSystem(1, 5000, kBarlineSingle);
        manager->InsertNewSystem(2, 5000, kBarlineSingle);
    }

    CMeasure* At(int system, int staff = 0)
    {
        return manager->GetSystemRef(static_cast<unsigned long>(system))->GetMeasureRef(staff);
    }

    CQuillatone4Doc doc;
    CSystemManager* manager = nullptr;
};

TEST(StaffSlots, RemovingASlotWithoutKeepingItDropsEveryEmptySlot)
{
    CMeasure a(1), b(2), c(3);
    CStaff staff(9);
    staff.CreateStaff(nullptr, 0, 0);
    for (CMeasure* measure : {&a, static_cast<CMeasure*>(nullptr), &b, &c})
        staff.InsertMeasureAtPos(99, measure);  // past the end: appended
    EXPECT_EQ(staff.RemoveMeasureAtPos(2, false), &b);
    ASSERT_EQ(staff.GetNumOfMeasures(), 2);
    EXPECT_EQ(staff.GetMeasure(0), &a);
    EXPECT_EQ(staff.GetMeasure(1), &c);
    EXPECT_EQ(a.GetStaff(), &staff);
    // Indexes outside the slots change nothing.
    EXPECT_FALSE(staff.SetMeasure(2, &b));
    EXPECT_FALSE(staff.SetMeasure(-1, &b));
    EXPECT_EQ(staff.RemoveMeasureAtPos(5, true), nullptr);
    EXPECT_EQ(staff.GetNumOfMeasures(), 2);
}

TEST_F(StaffSlotsTest, WalksFromMeasureToMeasure)
{
    CStaff* staff = manager->GetStaffRef(0);
    EXPECT_EQ(staff->GetNextMeasure(nullptr), At(0));
    EXPECT_EQ(staff->GetPrevMeasure(nullptr), At(0));
    EXPECT_EQ(staff->GetNextMeasure(At(0)), At(1));
    EXPECT_EQ(staff->GetNextMeasure(At(2)), nullptr);
    EXPECT_EQ(staff->GetPrevMeasure(At(0)), nullptr);
    EXPECT_EQ(staff->GetPrevMeasure(At(2)), At(1));
    // A measure of another staff: the first one forward, none backward.
    CMeasure stranger(500);
    EXPECT_EQ(staff->GetNextMeasure(&stranger), At(0));
    EXPECT_EQ(staff->GetPrevMeasure(&stranger), nullptr);
    EXPECT_EQ(staff->FindMeasure(&stranger), -1);
    EXPECT_EQ(staff->FindMeasure(nullptr), -1);
    // The measure's own neighbours go through the systems.
    EXPECT_EQ(At(1)->GetNextMeasure(), At(2));
    EXPECT_EQ(At(1)->GetPrevMeasure(), At(0));
    EXPECT_EQ(At(2)->GetNextMeasure(), nullptr);
    EXPECT_EQ(At(1)->GetInternalNumber(), 1);
    EXPECT_EQ(At(1)->GetBarline(true), manager->GetSystemRef(0)->GetEndBarline());
}

TEST_F(StaffSlotsTest, AMeasureIsFoundByIdentifierThroughItsStaff)
{
    CStaff* staff = manager->GetStaffRef(0);
    EXPECT_EQ(staff->FindMeasureByID(At(2)->GetID()), At(2));
    EXPECT_EQ(staff->FindMeasureByID(4000), nullptr);
}

TEST_F(StaffSlotsTest, TheMeasureCheckFillsEmptySlotsFromTheSystems)
{
    CStaff* staff = manager->GetStaffRef(0);
    CMeasure* middle = At(1);
    staff->RemoveMeasureAtPos(1, true);
    staff->CheckMeasures();
    EXPECT_EQ(staff->GetMeasure(1), middle);
    ExpectSoundGrid(*doc.GetScore());

    // An empty cell gets a new measure with the next identifier.
    const uint32_t next = doc.GetIdGenerator().m_nLastID + 1;
    staff->RemoveMeasureAtPos(2, true);
    At(2)->RemoveSelf(nullptr);
    staff->CheckMeasures();
    ASSERT_NE(At(2), nullptr);
    EXPECT_EQ(At(2)->GetID(), next);
    EXPECT_EQ(staff->GetMeasure(2), At(2));
    ExpectSoundGrid(*doc.GetScore());

    // Slots of systems that do not exist go.
    staff->InsertMeasureAtPos(3, nullptr);
    staff->InsertMeasureAtPos(4, nullptr);
    staff->CheckMeasures();
    EXPECT_EQ(staff->GetNumOfMeasures(), 3);
}

TEST_F(StaffSlotsTest, UpAndDownSkipMeasuresThatAreNotLaidOut)
{
    manager->InsertNewStaff(0u, kStaffNormal, 1);
    manager->InsertNewMeasuresToStaff(1, nullptr, nullptr);
    manager->InsertNewStaff(0u, kStaffNormal, 2);
    manager->InsertNewMeasuresToStaff(2, nullptr, nullptr);
    ExpectSoundGrid(*doc.GetScore());
    At(0, 1)->SetLaidOut(false);
    EXPECT_EQ(At(0, 0)->GetDownMeasure(false), At(0, 1));
    EXPECT_EQ(At(0, 0)->GetDownMeasure(true), At(0, 2));
    EXPECT_EQ(At(0, 2)->GetUpMeasure(true), At(0, 0));
    EXPECT_EQ(At(0, 0)->GetUpMeasure(false), nullptr);
    EXPECT_EQ(manager->GetStaffRef(1)->GetNextStaff(), manager->GetStaffRef(2));
    EXPECT_EQ(manager->GetStaffRef(0)->GetPrevStaff(), nullptr);
    // Index checks of the lookups.
    EXPECT_EQ(manager->GetStaffRef(-1), nullptr);
    EXPECT_EQ(manager->GetStaffRef(3), nullptr);
    EXPECT_EQ(manager->GetSystemRef(3), nullptr);
    EXPECT_FALSE(manager->GetFirstSystem()->SetMeasure(3, At(0, 0)));
    EXPECT_EQ(manager->GetFirstSystem()->GetStaffRef(7), nullptr);
}

TEST_F(StaffSlotsTest, SwappedMeasuresTradeTheirCells)
{
    manager->InsertNewStaff(0u, kStaffNormal, 1);
    manager->InsertNewMeasuresToStaff(1, nullptr, nullptr);
    CMeasure* first = At(0, 0);
    CMeasure* second = At(2, 1);
    manager->SwapMeasures(manager->GetStaffRef(0), 0, manager->GetStaffRef(1), 2);
    EXPECT_EQ(At(0, 0), second);
    EXPECT_EQ(At(2, 1), first);
    ExpectSoundGrid(*doc.GetScore());
}

TEST_F(StaffSlotsTest, SwappedMeasuresLeaveTheStaffNamesInTheirSlots)
{
    manager->InsertNewStaff(0u, kStaffNormal, 1);
    manager->InsertNewMeasuresToStaff(1, nullptr, nullptr);
    CMeasure* first = At(0, 0);
    CMeasure* second = At(2, 1);
    // Another meta event before the name shows that only the name moves.
    CMetaEvChunk* cue = CMetaEvChunk::CreateText(nullptr, first, 901, 7, 0, CString("cue"));
    CMetaEvChunk* violin = CMetaEvChunk::CreateText(nullptr, first, 902, 3, 0, CString("Violin"));
    CMetaEvChunk* viola = CMetaEvChunk::CreateText(nullptr, second, 903, 3, 0, CString("Viola"));
    EXPECT_EQ(first->GetFirstMidiChunk(CMetaEvChunk::kType, 3), violin);
    EXPECT_EQ(first->GetFirstMidiChunk(0, -1), cue);
    manager->SwapMeasures(manager->GetStaffRef(0), 0, manager->GetStaffRef(1), 2);
    EXPECT_EQ(At(0, 0), second);
    EXPECT_EQ(second->GetFirstMidiChunk(CMetaEvChunk::kType, 3), violin);
    EXPECT_EQ(first->GetFirstMidiChunk(CMetaEvChunk::kType, 3), viola);
    EXPECT_EQ(violin->GetMeasure(), second);
    EXPECT_EQ(cue->GetMeasure(), first);
    ExpectSoundGrid(*doc.GetScore());
}

TEST_F(StaffSlotsTest, CheckingClefsGivesEveryMeasureTheClefInForce)
{
    CClefChunk* clef = CClefChunk::InsertClef(nullptr, At(0), 0, 905);
    ASSERT_NE(clef, nullptr);
    for (int system = 0; system < 3; ++system)
        At(system)->SetBeginingClefDirect(nullptr);
    manager->CheckClefs();
    for (int system = 0; system < 3; ++system)
        EXPECT_EQ(At(system)->GetBeginingClef(), clef) << system;
}

TEST_F(StaffSlotsTest, OssiaStavesAreLeftOutOfTheOrdinaryCount)
{
    manager->InsertNewStaff(0u, kStaffOssiaAbove, 0);
    manager->InsertNewMeasuresToStaff(0, nullptr, nullptr);
    manager->CreateMeasuresForNewStaff(nullptr, manager->InsertNewStaff(0u, kStaffNormal, 2)->GetID(), nullptr);
    ExpectSoundGrid(*doc.GetScore());
    EXPECT_TRUE(manager->HasOssia());
    EXPECT_EQ(manager->GetNumOfNoOssiaStaffs(), 2);
    EXPECT_EQ(manager->GetNoOssiaStaffRef(1), manager->GetStaffRef(2));
    EXPECT_EQ(manager->FindNoOssiaStaffPosition(manager->GetStaffRef(0)), CSystemManager::kNotFound);
    EXPECT_EQ(manager->FindNoOssiaStaffPosition(manager->GetStaffRef(2)), 1u);
    EXPECT_EQ(manager->GetFirstSystem()->GetNoOssiaMeasureRef(0), At(0, 1));
    // Measures made for new staves start hidden.
    CSystem* system = manager->GetFirstSystem();
    EXPECT_EQ(system->GetUnhiddenMeasuresNum(), 1);
    EXPECT_EQ(system->GetFirstVisibleMeasure(), At(0, 1));
    system->UnhideAllMeasures();
    EXPECT_EQ(system->GetUnhiddenNoOssiaMeasuresNum(), 2);
    EXPECT_EQ(system->GetLastVisibleMeasure(), At(0, 2));
    std::vector<bool> flags;
    manager->GetSystemRef(1)->UpdateVisibility(flags);
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
    At(0, 0)->SetLaidOut(false);
    EXPECT_EQ(manager->GetFirstMeasure(true), At(0, 1));
    EXPECT_EQ(manager->GetFirstMeasure(false), At(0, 0));
}

TEST_F(StaffSlotsTest, SystemsKeptInOneLineAddUpTheirWidths)
{
    CSystem* first = manager->GetFirstSystem();
    first->SetFavouriteWidth(1000);
    EXPECT_EQ(first->GetFavouriteWidthWithNextConnected(), 1000);
    first->GetEndBarline()->SetPropertyDirect(kBarlineParamBreak, 2);
    manager->GetSystemRef(1)->GetEndBarline()->SetPropertyDirect(kBarlineParamBreak, 2);
    EXPECT_TRUE(first->KeepInLineWithNext());
    EXPECT_TRUE(manager->GetSystemRef(1)->KeepInLineWithPrev());
    EXPECT_EQ(first->GetFavouriteWidthWithNextConnected(), 1000 + 5000 + 5000);
    manager->GetSystemRef(2)->GetBegBarline()->SetPropertyDirect(kBarlineParamBreak, 1);
    EXPECT_TRUE(manager->GetSystemRef(2)->BreakPageBefore());
    EXPECT_TRUE(manager->GetSystemRef(1)->BreakPageAfter());
}

} // namespace
} // namespace qn

