// The owning lists of laid-out pages, lines and staves: clearing or
// destroying a list destroys what it holds, and with it gives every hit
// rectangle and handle back to the score's pools.
#include "../Chunks/ChunkTestSupport.h"
#include "PaggingTestSupport.h"

#include "Score/Pagging/ControllerRect.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/LayoutStorage.h"
#include "Score/Pagging/PagesStorageType.h"
#include "Score/Pagging/StaffPropRect.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

class LayoutStorageTest : public ::testing::Test
{
protected:
    LayoutStorageTest() : s(2)
    {
        for (int system = 0; system < 2; ++system)
            s.AddNote(s.AddStem(s.AddEvent(s.measure(system), 4000), 0), 0x8003);
        s.Settle();
        s.score().RearrangePages(&s.part());
        rects = s.score().GetStaffRectPool();
        handles = s.score().GetEditShapePointPool();
        props = s.score().GetStaffPropRectPool();
        // The pools are made on first use: make them before counting.
        delete NewLine();
        delete NewRow();
    }

    // A line of both systems with its staves and their rectangles made.
    CENFSystem* NewLine()
    {
        auto* line = new CENFSystem(props);
        line->AddSystemRef(s.manager().GetSystemRef(0));
        line->AddSystemRef(s.manager().GetSystemRef(1));
        line->CreateENFStaffs(rects, handles, s.score().GetVelocityRectPool(), s.score().GetTempoRectPool());
        line->CreateStaffPropRects();
        line->CreateRectangles(false);
        return line;
    }
    // A row of the first staff over both systems with its rectangles made.
    CENFStaff* NewRow()
    {
        auto* row = new CENFStaff(s.manager().GetStaffRef(0), nullptr, rects, handles,
                                  s.score().GetVelocityRectPool(), s.score().GetTempoRectPool());
        row->AddMesureRef(s.measure(0));
        row->AddMesureRef(s.measure(1));
        row->FinishAddingMeasures();
        row->CalculateChunkRectangles({}, false);
        return row;
    }
    struct FreeCounts
    {
        int rects, handles, props;
        bool operator==(const FreeCounts& o) const
        {
            return rects == o.rects && handles == o.handles && props == o.props;
        }
    };
    FreeCounts Free() const { return {rects->GetFreeCount(), handles->GetFreeCount(), props->GetFreeCount()}; }

    ChunkScore s;
    CRectManager<CStaffRect>* rects = nullptr;
    CRectManager<CEditShapePoint>* handles = nullptr;
    CRectManager<CStaffPropRect>* props = nullptr;
};

TEST_F(LayoutStorageTest, ClearingTheStaffListDestroysItsStavesAndFreesTheirRectangles)
{
    const FreeCounts before = Free();
    ENFStaffStorageType staves;
    staves.Add(NewRow());
    staves.Add(nullptr);
    staves.Add(NewRow());
    ASSERT_EQ(staves.size(), 2u);
    EXPECT_FALSE(staves[0]->GetSymbolRects().empty());
    EXPECT_LT(rects->GetFreeCount(), before.rects);
    staves.TotalClear();
    EXPECT_TRUE(staves.empty());
    EXPECT_EQ(Free(), before);
    // A cleared list takes new staves; its end destroys them.
    {
        ENFStaffStorageType more;
        more.Add(NewRow());
        EXPECT_LT(rects->GetFreeCount(), before.rects);
    }
    EXPECT_EQ(Free(), before);
}

TEST_F(LayoutStorageTest, ClearingTheLineListDestroysItsLinesWithTheirStavesAndMarkers)
{
    const FreeCounts before = Free();
    {
        ENFSystemStorageType lines;
        lines.Add(NewLine());
        lines.Add(NewLine());
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1]->GetNumOfStaffs(), 1);
        EXPECT_LT(props->GetFreeCount(), before.props);
        lines.TotalClear();
        EXPECT_EQ(lines.begin(), lines.end());
        EXPECT_EQ(Free(), before);
        lines.Add(NewLine());
    }
    EXPECT_EQ(Free(), before);
}

TEST_F(LayoutStorageTest, ThePageListDestroysItsPagesAndPassesAChunkToEveryLine)
{
    PagesStorageType pages;
    auto* page = new CENFPage(TestTemplate(60000, 60000), 0, &s.part());
    CENFSystem* line = NewLine();
    ASSERT_TRUE(page->AddSystem(line));
    line->CreateRectangles(false);
    pages.Add(page);
    CENFStaff* row = line->GetStaff(0);
    const std::size_t listed = row->GetSymbolRects().size();
    CMeasureChunk* event = s.measure(0)->GetFirstChunk(CVerticalEventChunk::kType);
    ASSERT_NE(event, nullptr);
    ASSERT_GE(row->FindStaffRectForVerticalEvent(static_cast<CVerticalEventChunk*>(event)), 0);
    pages.RemoveAllRectsForChunk(event);
    EXPECT_EQ(row->FindStaffRectForVerticalEvent(static_cast<CVerticalEventChunk*>(event)), -1);
    EXPECT_LT(row->GetSymbolRects().size(), listed);
    pages.TotalClear();
    EXPECT_TRUE(pages.empty());
}

} // namespace
} // namespace qn
