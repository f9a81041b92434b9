// Ossia staves: which measures an ossia staff keeps shown, emptying a staff
// with its ossias, deleting a staff with its ossias (bracketing and drum
// sets back on undo), the part's bracketing repair and the exchange of ossia
// measures between two places.  Every edit is checked through whole saves
// before it, after its undo and after its redo, and again through an
// operator without history.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Undo/Operation.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Spanning/OssiaChunkData.h"
#include "Score/Structure/BracketingInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A staff at the index of the kind with a measure in every system.
CStaff* InsertStaff(ChunkScore& s, STAFF_TYPE kind, int index)
{
    CStaff* staff = s.manager().InsertNewStaff(s.NewID(), kind, static_cast<unsigned long>(index));
    s.manager().InsertNewMeasuresToStaff(static_cast<unsigned long>(index), nullptr, &s.doc.GetIdGenerator());
    return staff;
}

// A one-note chord in the measure.
void AddNoteAt(ChunkScore& s, CMeasure* measure, int position)
{
    s.AddNote(s.AddStem(s.AddEvent(measure, position), 0), 0x8004);
}

// Four systems: a top ossia (staff 0) over an ordinary staff (staff 1).
// Every ossia measure is shown, holds a clef and a note; an ossia passage
// runs over the measures of systems 1 and 2.
void BuildOssiaWithPassage(ChunkScore& s)
{
    CStaff* ossia = InsertStaff(s, kStaffOssiaAbove, 0);
    for (int i = 0; i < 4; ++i) {
        CMeasure* measure = s.measureOf(0, i);
        measure->SetVisibleDirect(true);
        s.AddClef(measure, 0, kClefBass);
        AddNoteAt(s, measure, 12000);
    }
    ASSERT_NE(COssiaChunkData::Create(nullptr, s.measureOf(0, 1), 0, s.measureOf(0, 2), 32767), nullptr);
    ossia->CheckLongSymbols();
    s.Settle();
}

TEST(StaffOssiaTest, AnOssiaStaffShowsOnlyTheMeasuresOfItsPassage)
{
    ChunkScore s(4);
    BuildOssiaWithPassage(s);
    CStaff* ossia = s.manager().GetStaffRef(0);
    s.measureOf(0, 2)->SetVisibleDirect(false);
    bool kept = false;
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        kept = ossia->ManageOssiaStaff(&s.op());
        s.op().FinishOperation();
    });
    EXPECT_TRUE(kept);
    // Measures 1 and 2 hold the passage: shown, contents kept.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(s.measureOf(0, i)->IsVisible());
        EXPECT_NE(s.measureOf(0, i)->GetFirstChunk(CVerticalEventChunk::kType), nullptr);
    }
    // The others: hidden, nothing left but their clefs.
    for (int i : {0, 3}) {
        SCOPED_TRACE(i);
        const CMeasure* measure = s.measureOf(0, i);
        EXPECT_FALSE(measure->IsVisible());
        ASSERT_EQ(measure->GetChunks().size(), 1u);
        EXPECT_EQ(measure->GetChunks().front()->GetType(), CClefChunk::kType);
    }
}

TEST(StaffOssiaTest, ManagingOssiasWithoutHistoryLeavesTheSameScore)
{
    ExpectSameWithoutHistory(BuildOssiaWithPassage, [](ChunkScore& s, CScoreOperator& op) {
        EXPECT_TRUE(s.manager().GetStaffRef(0)->ManageOssiaStaff(&op));
    }, 4);
}

TEST(StaffOssiaTest, AnOrdinaryStaffAndAnOssiaWithoutPassageAnswer)
{
    ChunkScore s(2);
    CStaff* ossia = InsertStaff(s, kStaffOssiaBelow, 1);
    CStaff* staff = s.manager().GetStaffRef(0);
    const std::vector<char> before = SaveBytes(s.score());
    // An ordinary staff is kept and left alone.
    EXPECT_TRUE(staff->ManageOssiaStaff(&s.op()));
    EXPECT_TRUE(staff->IsUsefull());
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
    // An ossia without passage: not useful, its hidden measures stay as
    // they are, and it is reported for removal.
    EXPECT_FALSE(ossia->IsUsefull());
    EXPECT_FALSE(ossia->ManageOssiaStaff(&s.op()));
    ASSERT_NE(COssiaChunkData::Create(nullptr, s.measureOf(1, 0), 0, s.measureOf(1, 0), 32767), nullptr);
    EXPECT_TRUE(ossia->IsUsefull());
}

// Staff 0 is the top ossia of staff 1; staff 2 is another staff.  Every
// measure is shown with a note; staff 1 carries an ossia passage too.
void BuildClearing(ChunkScore& s)
{
    InsertStaff(s, kStaffOssiaAbove, 0);
    s.AddStaff();
    for (int staff = 0; staff < 3; ++staff)
        for (int i = 0; i < 2; ++i) {
            s.measureOf(staff, i)->SetVisibleDirect(true);
            AddNoteAt(s, s.measureOf(staff, i), 9000);
        }
    ASSERT_NE(COssiaChunkData::Create(nullptr, s.measureOf(0, 0), 0, s.measureOf(0, 1), 32767), nullptr);
    s.manager().GetStaffRef(0)->CheckLongSymbols();
    s.Settle();
}

TEST(StaffOssiaTest, ClearingAStaffClearsItsTopOssiaThatIsThePartsFirstStaff)
{
    ChunkScore s(2);
    BuildClearing(s);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        s.manager().GetStaffRef(1)->RemoveAllChunkAndHideMeasures(&s.op());
        s.op().FinishOperation();
    });
    for (int staff = 0; staff < 3; ++staff)
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(std::to_string(staff) + "/" + std::to_string(i));
            const CMeasure* measure = s.measureOf(staff, i);
            // The other staff keeps its shown measure and note.
            EXPECT_EQ(measure->IsVisible(), staff == 2);
            EXPECT_EQ(measure->GetChunks().empty(), staff != 2);
        }
    EXPECT_TRUE(s.manager().GetStaffRef(0)->GetLongChunks().empty());
}

TEST(StaffOssiaTest, ClearingWithoutHistoryLeavesTheSameScore)
{
    ExpectSameWithoutHistory(BuildClearing, [](ChunkScore& s, CScoreOperator& op) {
        s.manager().GetStaffRef(1)->RemoveAllChunkAndHideMeasures(&op);
    }, 2);
}

// Five staves: a top ossia, the ordinary staff, two bottom ossias, and an
// ordinary staff below; the first four are one barline group and have
// drum sets and bracketing of their own.
void BuildStaffWithOssias(ChunkScore& s)
{
    InsertStaff(s, kStaffOssiaAbove, 0);
    InsertStaff(s, kStaffOssiaBelow, 2);
    InsertStaff(s, kStaffOssiaBelow, 3);
    s.AddStaff();
    const uint32_t flags[] = {0x003, 0x111, 0x001, 0x005, 0x007};
    for (int i = 0; i < 5; ++i) {
        CStaff* staff = s.manager().GetStaffRef(i);
        staff->SetBracketingDirect(flags[i]);
        CDrumSet drums = staff->GetDrumSet();
        drums.SetWithSwap(2, 10 + i, 60 + i);
        staff->SetDrumSetDirect(drums);
        AddNoteAt(s, s.measureOf(i, 0), 5000 + 1000 * i);
    }
    s.Settle();
}

TEST(StaffOssiaTest, AStaffGoesWithItsOssiasAndComesBackWithTheirIdsBracketingAndDrums)
{
    ChunkScore s(2);
    BuildStaffWithOssias(s);
    std::vector<uint32_t> ids;
    std::vector<CDrumSet> drums;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(s.manager().GetStaffRef(i)->GetID());
        drums.push_back(s.manager().GetStaffRef(i)->GetDrumSet());
    }
    const unsigned int recorded = s.undo().GetUndoStackLength();
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(s.manager().GetStaffRef(1)->Remove(&s.op())); });
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded + 1);
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CStaff::kCaptionDeleteStaff);
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 1);
    // The staff left alone closes its own barline group.
    EXPECT_EQ(s.manager().GetStaffRef(0)->GetBracketing(), 0x007u);
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 5);
    const uint32_t flags[] = {0x003, 0x111, 0x001, 0x005};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CStaff* staff = s.manager().GetStaffRef(i);
        EXPECT_EQ(staff->GetID(), ids[static_cast<std::size_t>(i)]);
        EXPECT_EQ(staff->GetBracketing(), flags[i]);
        EXPECT_TRUE(staff->GetDrumSet() == drums[static_cast<std::size_t>(i)]);
    }
}

TEST(StaffOssiaTest, AStaffWithOssiasDeletedWithoutHistoryLeavesTheSameScore)
{
    ExpectSameWithoutHistory(BuildStaffWithOssias, [](ChunkScore& s, CScoreOperator& op) {
        EXPECT_TRUE(s.manager().GetStaffRef(1)->Remove(&op));
    }, 2);
}

TEST(StaffOssiaTest, DeletingAGroupsLastStaffGivesTheStaffAboveTheEndMark)
{
    ChunkScore s(1);
    s.AddStaff();
    s.AddStaff();
    const uint32_t flags[] = {0x033, 0x011, 0x055};
    for (int i = 0; i < 3; ++i)
        s.manager().GetStaffRef(i)->SetBracketingDirect(flags[i]);
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(s.manager().GetStaffRef(2)->Remove(&s.op())); });
    EXPECT_EQ(s.manager().GetStaffRef(0)->GetBracketing(), 0x033u);
    EXPECT_EQ(s.manager().GetStaffRef(1)->GetBracketing(), 0x055u);
}

TEST(StaffOssiaTest, BracketingRepairAddsTheMissingMarksOnly)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> flags;
        std::vector<uint32_t> corrected;
    };
    const Case cases[] = {
        {"a barline group without marks", {0x001, 0x001}, {0x003, 0x005}},
        {"a member alone", {0x010, 0x007}, {0x070, 0x007}},
        {"a grand staff without its end", {0x300, 0x100}, {0x300, 0x500}},
        {"a whole group", {0x003, 0x005}, {0x003, 0x005}},
        {"no groups", {0x000, 0x000}, {0x000, 0x000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(1);
        s.AddStaff();
        for (std::size_t i = 0; i < c.flags.size(); ++i)
            s.manager().GetStaffRef(static_cast<int>(i))->SetBracketingDirect(c.flags[i]);
        const std::vector<char> before = SaveBytes(s.score());
        s.op().BeginOperation(0);
        s.part().CorrectBracketing(&s.op());
        s.op().FinishOperation();
        for (std::size_t i = 0; i < c.flags.size(); ++i)
            EXPECT_EQ(s.manager().GetStaffRef(static_cast<int>(i))->GetBracketing(), c.corrected[i]) << i;
        if (c.flags == c.corrected)
            continue;
        ASSERT_TRUE(s.undo().Undo());
        EXPECT_EQ(SaveBytes(s.score()), before);
    }
}

TEST(StaffOssiaTest, AnEmptyStaffRemovesItselfAndOneWithANoteStays)
{
    ChunkScore s(2);
    CStaff* ossia = InsertStaff(s, kStaffOssiaBelow, 1);
    CStaff* other = s.AddStaff();
    AddNoteAt(s, s.measureOf(2, 1), 4000);
    s.AddClef(s.measureOf(1, 0), 0, kClefBass);
    const uint32_t id = ossia->GetID();
    CScoreObjectList removed;
    EXPECT_FALSE(other->RemoveSelfIfEmpty(&removed));
    EXPECT_EQ(s.manager().GetNumOfStaffs(), 3);
    // A clef is no content: the ossia goes, listed with its measures.
    EXPECT_TRUE(ossia->RemoveSelfIfEmpty(&removed));
    EXPECT_EQ(s.manager().GetNumOfStaffs(), 2);
    EXPECT_EQ(s.manager().FindStaffByID(id), nullptr);
    EXPECT_EQ(s.manager().GetStaffRef(1), other);
    EXPECT_FALSE(removed.empty());
    ExpectSoundGrid(s.score());
}

// Two ordinary staves through two systems; the first has a top ossia with
// a note in each measure, the second none.
void BuildSwap(ChunkScore& s)
{
    s.AddStaff();
    InsertStaff(s, kStaffOssiaAbove, 0);
    for (int i = 0; i < 2; ++i) {
        AddNoteAt(s, s.measureOf(0, i), 3000 + 1000 * i);
        AddNoteAt(s, s.measureOf(1, i), 7000 + 1000 * i);
    }
    s.measureOf(0, 0)->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 400);
    s.Settle();
}

TEST(StaffOssiaTest, SwappingOssiaMeasuresMakesTheMissingOssiaAndExchangesTheMeasures)
{
    ChunkScore s(2);
    BuildSwap(s);
    CStaff* first = s.manager().GetStaffRef(1);
    CStaff* second = s.manager().GetStaffRef(2);
    CSystem* system0 = s.manager().GetSystemRef(0);
    CSystem* system1 = s.manager().GetSystemRef(1);
    const CMeasure* ossiaMeasure = s.measureOf(0, 0);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        CSystem::SwapMeasureOssias(&s.op(), first, system0, second, system1);
        s.op().FinishOperation();
    });
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 4);
    CStaff* made = second->GetTopOssia(0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetIndex(), 2);
    // The new ossia's measures take the template ossia's distances.
    EXPECT_EQ(made->GetMeasure(0)->GetFavouriteMeasureParam(CMeasure::kLineDistance), 400);
    // The first ossia's measure of system 0 now stands in the new ossia in
    // system 1, and the reverse.
    EXPECT_EQ(made->GetMeasure(1), ossiaMeasure);
    EXPECT_EQ(first->GetTopOssia(0)->GetMeasure(0)->GetChunks().size(), 0u);
}

TEST(StaffOssiaTest, SwappingOssiaMeasuresWithoutHistoryLeavesTheSameScore)
{
    ExpectSameWithoutHistory(BuildSwap, [](ChunkScore& s, CScoreOperator& op) {
        CSystem::SwapMeasureOssias(&op, s.manager().GetStaffRef(1), s.manager().GetSystemRef(0),
                                   s.manager().GetStaffRef(2), s.manager().GetSystemRef(1));
    }, 2);
}

} // namespace
} // namespace qn
