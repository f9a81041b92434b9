// Moving one staff's content into another, as the merge of recognized pages
// and the joining of recognized ossia staves do: appended slots, slots
// filled from a position (a slot the staff lacks keeps its measure where it
// is), and a staff handing its chunks and spanning symbols to another (a
// measure without a partner slot keeps its chunks).
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Operations/SpanningOperations.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/LongChunkData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A hairpin's data on the staff without markers: it lives in the staff's
// list only, so it can move between scores in a test.
CLongChunkData* LooseHairpin(ChunkScore& s, CStaff* staff)
{
    const uint32_t id = s.NewID();
    if (!COpLongChunkCreate::DoIt(staff, CHairpinChunkData::kType, id, kLongChunkCrescendo))
        return nullptr;
    return staff->FindLongChunkByID(id);
}

// The labels of a staff's slots ("." for an empty slot, "?" for a measure
// without a label).
std::string Slots(const CStaff* staff, const std::map<const CMeasure*, std::string>& labels)
{
    std::string row;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i) {
        const CMeasure* measure = staff->GetMeasure(i);
        auto it = labels.find(measure);
        row += measure == nullptr ? "." : it != labels.end() ? it->second : "?";
    }
    return row;
}

std::map<const CMeasure*, std::string> Label(ChunkScore& s, char letter)
{
    std::map<const CMeasure*, std::string> labels;
    const CStaff* staff = s.staff();
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        labels[staff->GetMeasure(i)] = std::string(1, letter) + std::to_string(i);
    return labels;
}

TEST(StaffMerge, AddDataFromStaffAppendsTheOtherSlotsAndSymbols)
{
    // The page outlives the score that takes its measures.
    ChunkScore page(4);
    ChunkScore mine(3);
    CStaff* other = page.staff();
    CStaff* staff = mine.staff();
    CLongChunkData* own = LooseHairpin(mine, staff);
    CLongChunkData* first = LooseHairpin(page, other);
    CLongChunkData* second = LooseHairpin(page, other);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::map<const CMeasure*, std::string> labels = Label(mine, 'm');
    for (const auto& [measure, label] : Label(page, 'p'))
        labels[measure] = label;

    staff->AddDataFromStaff(other);
    EXPECT_EQ(Slots(staff, labels), "m0m1m2p0p1p2p3");
    EXPECT_EQ(Slots(other, labels), "....");
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        EXPECT_EQ(staff->GetMeasure(i)->GetStaff(), staff);
    EXPECT_EQ(staff->GetLongChunks(), (std::vector<CLongChunkData*>{own, first, second}));
    EXPECT_TRUE(other->GetLongChunks().empty());
    EXPECT_EQ(first->GetStaff(), staff);

    // Nothing from itself or from no staff.
    staff->AddDataFromStaff(staff);
    staff->AddDataFromStaff(nullptr);
    EXPECT_EQ(staff->GetNumOfMeasures(), 7);
}

struct InsertCase
{
    const char* name;
    int at;
    std::string mineAfter;   // this staff's slots
    std::string pageAfter;   // the other staff's slots
};

TEST(StaffMerge, InsertDataFromStaffFillsTheSlotsItHasFromThePosition)
{
    const std::vector<InsertCase> cases = {
        {"from the first slot", 0, "p0p1m2m3m4", ".."},
        {"up to the last slot", 3, "m0m1m2p0p1", ".."},
        {"past the last slot the measure stays", 4, "m0m1m2m3p0", ".p1"},
        {"before the first slot the measure stays", -1, "p1m1m2m3m4", "p0."},
        {"wholly outside nothing moves", 5, "m0m1m2m3m4", "p0p1"},
        {"far outside nothing moves", 2147483647, "m0m1m2m3m4", "p0p1"},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore page(2);
        ChunkScore mine(5);
        CStaff* other = page.staff();
        CStaff* staff = mine.staff();
        CLongChunkData* moved = LooseHairpin(page, other);
        ASSERT_NE(moved, nullptr);
        std::map<const CMeasure*, std::string> labels = Label(mine, 'm');
        for (const auto& [measure, label] : Label(page, 'p'))
            labels[measure] = label;
        std::vector<CMeasure*> mineBefore;
        std::vector<CMeasure*> pageBefore;
        for (int i = 0; i < 5; ++i)
            mineBefore.push_back(staff->GetMeasure(i));
        for (int i = 0; i < 2; ++i)
            pageBefore.push_back(other->GetMeasure(i));

        staff->InsertDataFromStaff(other, c.at);
        EXPECT_EQ(Slots(staff, labels), c.mineAfter);
        EXPECT_EQ(Slots(other, labels), c.pageAfter);
        for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
            EXPECT_EQ(staff->GetMeasure(i)->GetStaff(), staff);
        EXPECT_EQ(staff->GetLongChunks(), std::vector<CLongChunkData*>{moved});
        EXPECT_TRUE(other->GetLongChunks().empty());

        // Each measure back on its own staff before the scores go.
        for (int i = 0; i < 5; ++i)
            staff->SetMeasure(i, mineBefore[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 2; ++i)
            other->SetMeasure(i, pageBefore[static_cast<std::size_t>(i)]);
    }
}

// The chunks of a measure in list order, by identifier.
std::vector<uint32_t> ChunkIDs(const CMeasure* measure)
{
    std::vector<uint32_t> ids;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        ids.push_back(chunk->GetID());
    return ids;
}

TEST(StaffMerge, MergeToHandsChunksAndSymbolsToTheOtherStaff)
{
    ChunkScore s(2);
    CStaff* ossia = s.AddStaff(kStaffOssiaBelow);
    CStaff* staff = s.staff();
    CVerticalEventChunk* kept = s.AddEvent(s.measureOf(0, 0), 4096);
    CVerticalEventChunk* first = s.AddEvent(s.measureOf(1, 0), 2048);
    CVerticalEventChunk* second = s.AddEvent(s.measureOf(1, 1), 8192);
    s.AddStem(kept, 0);
    s.AddStem(first, 0);
    s.AddStem(second, 0);
    CLongChunkData* own = LooseHairpin(s, staff);
    s.op().BeginOperation(0);
    CHairpinChunkData* hairpin =
        CHairpinChunkData::Create(&s.op(), s.measureOf(1, 0), 1000, s.measureOf(1, 1), 9000, kLongChunkCrescendo);
    s.op().FinishOperation();
    ASSERT_NE(hairpin, nullptr);
    s.Settle();

    ossia->MergeTo(staff);
    EXPECT_TRUE(s.measureOf(1, 0)->GetChunks().empty());
    EXPECT_TRUE(s.measureOf(1, 1)->GetChunks().empty());
    const std::vector<uint32_t> inFirst = ChunkIDs(s.measureOf(0, 0));
    EXPECT_NE(std::find(inFirst.begin(), inFirst.end(), kept->GetID()), inFirst.end());
    EXPECT_NE(std::find(inFirst.begin(), inFirst.end(), first->GetID()), inFirst.end());
    EXPECT_NE(std::find(inFirst.begin(), inFirst.end(), hairpin->GetBeginChunk()->GetID()), inFirst.end());
    const std::vector<uint32_t> inSecond = ChunkIDs(s.measureOf(0, 1));
    EXPECT_NE(std::find(inSecond.begin(), inSecond.end(), second->GetID()), inSecond.end());
    EXPECT_EQ(first->GetMeasure(), s.measureOf(0, 0));
    EXPECT_EQ(second->GetMeasure(), s.measureOf(0, 1));
    // Sorted in by position.
    EXPECT_LT(inFirst.end() - std::find(inFirst.begin(), inFirst.end(), kept->GetID()),
              inFirst.end() - std::find(inFirst.begin(), inFirst.end(), first->GetID()));
    EXPECT_EQ(staff->GetLongChunks(), (std::vector<CLongChunkData*>{own, hairpin}));
    EXPECT_EQ(hairpin->GetStaff(), staff);
    EXPECT_TRUE(ossia->GetLongChunks().empty());

    // A reload gives the same score: every chunk's links hold.
    CQuillatone4Doc reloaded;
    ExpectStableReload(s.score(), reloaded);
}

TEST(StaffMerge, AMeasureWithoutAPartnerSlotKeepsItsChunks)
{
    ChunkScore page(1);
    ChunkScore mine(3);
    std::vector<CVerticalEventChunk*> events;
    for (int system = 0; system < 3; ++system)
        events.push_back(mine.AddEvent(mine.measure(system), 1000 * (system + 1)));
    mine.staff()->MergeTo(page.staff());
    EXPECT_EQ(events[0]->GetMeasure(), page.measure(0));
    EXPECT_EQ(ChunkIDs(page.measure(0)), std::vector<uint32_t>{events[0]->GetID()});
    EXPECT_TRUE(mine.measure(0)->GetChunks().empty());
    for (int system = 1; system < 3; ++system) {
        EXPECT_EQ(events[static_cast<std::size_t>(system)]->GetMeasure(), mine.measure(system));
        EXPECT_EQ(ChunkIDs(mine.measure(system)),
                  std::vector<uint32_t>{events[static_cast<std::size_t>(system)]->GetID()});
    }
}

TEST(StaffMerge, MergeToItselfOrToNoStaffChangesNothing)
{
    ChunkScore s(2);
    s.AddEvent(s.measure(0), 1000);
    LooseHairpin(s, s.staff());
    const std::vector<char> before = SaveBytes(s.score());
    s.staff()->MergeTo(s.staff());
    s.staff()->MergeTo(nullptr);
    s.staff()->InsertDataFromStaff(s.staff(), 0);
    s.staff()->InsertDataFromStaff(nullptr, 0);
    EXPECT_TRUE(SaveBytes(s.score()) == before);
}

} // namespace
} // namespace qn
