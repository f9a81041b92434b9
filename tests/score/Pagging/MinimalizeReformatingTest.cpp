// Keeping line breaks through a change of the page templates: the systems
// of each recorded line are scaled to the new width of their line.
#include "../Chunks/ChunkTestSupport.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/MinimalizeReformating.h"
#include "../Structure/StructureTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn::test {
namespace {

// Loose-leaf pages whose lines are `width` wide between the margins.
CPageInfoManager Pages(int width)
{
    CPageInfo page;
    page.m_nWidth = width + page.m_nLeft + page.m_nRight;
    CPageInfoManager templates;
    templates.m_nMode = 1;
    templates.SetPageAtPosition(kPageLooseLeaf, page);
    return templates;
}

// Three systems of 20000, 20000 and 24000 without indents, on lines 64000 wide.
struct ThreeSystems : ChunkScore
{
    ThreeSystems() : ChunkScore(3)
    {
        const int widths[] = {20000, 20000, 24000};
        for (int i = 0; i < 3; ++i) {
            CSystem* system = manager().GetSystemRef(static_cast<unsigned long>(i));
            system->SetFavouriteSystemParam(nullptr, CSystem::kLeftIndent, 0);
            system->SetFavouriteSystemParam(nullptr, CSystem::kRightIndent, 0);
            system->Resize(nullptr, widths[i]);
        }
        part().SetPageTemplatesDirect(Pages(64000));
        part().RearrangePages(false);
    }

    std::vector<int> Favourites()
    {
        std::vector<int> widths;
        for (unsigned long i = 0; i < manager().GetNumOfSystems(); ++i)
            widths.push_back(manager().GetSystemRef(i)->GetFavouriteWidth());
        return widths;
    }
    int SystemsOnFirstLine() { return part().GetPage(0)->GetENFSystem(0)->GetNumOfSystems(); }
};

TEST(MinimalizeReformating, RecordsLinesAndTheirSystems)
{
    ThreeSystems s;
    CMinimalizeReformating reformating(nullptr, &s.part());
    reformating.Prepare(false);
    ASSERT_EQ(reformating.GetLines().size(), 1u);
    EXPECT_EQ(reformating.GetLines()[0].width, 64000);
    EXPECT_EQ(reformating.GetLines()[0].systemWidths, (std::vector<int>{20000, 20000, 24000}));
}

TEST(MinimalizeReformating, NarrowerPagesKeepTheLineBreaks)
{
    ThreeSystems s;
    ASSERT_EQ(s.SystemsOnFirstLine(), 3);
    ExpectUndoAndRedo(s.score(), s.undo(), [&] {
        s.op().BeginOperation(44000);
        s.part().SetPageTemplates(&s.op(), Pages(60000), true, nullptr);
        s.op().FinishOperation();
    });
    EXPECT_EQ(s.Favourites(), (std::vector<int>{18750, 18750, 22500}));
    s.part().RearrangePages(false);
    EXPECT_EQ(s.SystemsOnFirstLine(), 3);
}

TEST(MinimalizeReformating, WithoutKeepingTheLayoutPaginationMovesSystems)
{
    ThreeSystems s;
    s.op().BeginOperation(44000);
    s.part().SetPageTemplates(&s.op(), Pages(60000), false, nullptr);
    s.op().FinishOperation();
    EXPECT_EQ(s.Favourites(), (std::vector<int>{20000, 20000, 24000}));
    s.part().RearrangePages(false);
    EXPECT_EQ(s.SystemsOnFirstLine(), 2);
}

TEST(MinimalizeReformating, ANonRecordingOperatorMakesTheSameChange)
{
    ThreeSystems s;
    const unsigned int recorded = s.undo().GetUndoStackLength();
    s.part().SetPageTemplates(nullptr, Pages(60000), true, nullptr);
    EXPECT_EQ(s.Favourites(), (std::vector<int>{18750, 18750, 22500}));
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

TEST(MinimalizeReformating, NothingRecordedNothingChanged)
{
    ThreeSystems s;
    CMinimalizeReformating none(nullptr, nullptr);
    none.Prepare(true);
    none.Reformat(&s.op());
    CMinimalizeReformating unprepared(nullptr, &s.part());
    unprepared.Reformat(nullptr);
    EXPECT_EQ(s.Favourites(), (std::vector<int>{20000, 20000, 24000}));
}

} // namespace
} // namespace qn::test
