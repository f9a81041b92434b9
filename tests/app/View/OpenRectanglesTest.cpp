// Opening a score file makes each page's rectangles (what a pointer hits)
// once for the score window: not at the zoom a pane's drawing context has
// before the pane is shown, not again for every time the first show sets
// the zoom it already has, and not again for the second pane, which shows
// the same layout at the same zoom.
#include "../ScoreViewTestSupport.h"

#include "../../../bench/ImportedPiece.h"
#include "../../score/Chunks/ChunkTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/RectManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qn {
namespace {

using test::SaveBytes;

class OpenRectanglesTest : public test::ScoreWindowFixture
{
protected:
    // Opens the saved 60-measure piece in a window: its pages, and the page
    // passes of rectangles the open made.
    void OpenThePiece(CQuillatone4View*& view, long& pages, long& made)
    {
        std::unique_ptr<CQuillatone4Doc> piece = bench::ImportedPiece(60);
        ASSERT_NE(piece, nullptr);
        const std::vector<char> bytes = SaveBytes(*piece->GetScore());
        piece.reset();
        const long before = CScoreContext::GetPagesWithRectanglesMade();
        view = OpenBytes(bytes);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetScoreContext(), nullptr);
        pages = view->GetScoreContext()->GetNumberOfPagesInScore();
        ASSERT_GT(pages, 2);
        made = CScoreContext::GetPagesWithRectanglesMade() - before;
    }
};

TEST_F(OpenRectanglesTest, EachPageGetsItsRectanglesAtMostTwiceAPane)
{
    CQuillatone4View* view = nullptr;
    long pages = 0;
    long made = 0;
    ASSERT_NO_FATAL_FAILURE(OpenThePiece(view, pages, made));
    EXPECT_LE(made, 4 * pages);
}

TEST_F(OpenRectanglesTest, BothPanesShareOnePassOfEachPage)
{
    CQuillatone4View* view = nullptr;
    long pages = 0;
    long made = 0;
    ASSERT_NO_FATAL_FAILURE(OpenThePiece(view, pages, made));
    EXPECT_EQ(made, pages);
    // The second pane shows the pages at the zoom the first made them for.
    CQuillatone4View* other = view->GetOtherPane();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, view);
    ASSERT_NE(other->GetScoreContext(), nullptr);
    EXPECT_EQ(other->GetScoreContext()->GetZoom(), view->GetScoreContext()->GetZoom());
}

// The open lays every page out but makes no edit handles: only the nudge
// mode draws and drags them, and a staff makes its own the first time a
// search asks for them.
TEST_F(OpenRectanglesTest, TheOpenMakesNoEditHandlesUntilAStaffNeedsThem)
{
    CQuillatone4View* view = nullptr;
    long pages = 0;
    long made = 0;
    ASSERT_NO_FATAL_FAILURE(OpenThePiece(view, pages, made));
    CScoreContext* context = view->GetScoreContext();
    CRectManager<CEditShapePoint>* pool = view->GetScore()->GetEditShapePointPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetSize() - pool->GetFreeCount(), 0);

    // Each staff makes its handles when a search comes; the pool then holds
    // those of the first staff that has any, and no others.
    int handles = 0;
    CENFStaff* asked = nullptr;
    for (long p = 0; p < pages && asked == nullptr; ++p) {
        CENFPage* page = context->GetPageInScore(static_cast<int>(p));
        for (int l = 0; l < page->GetNumOfSystems() && asked == nullptr; ++l)
            for (int k = 0; k < page->GetENFSystem(l)->GetNumOfStaffs() && asked == nullptr; ++k) {
                CENFStaff* staff = page->GetENFSystem(l)->GetStaff(k);
                EXPECT_FALSE(staff->AreEditShapePointsMade());
                staff->FindEditShapePoint(kMoveBoth, 0);
                EXPECT_TRUE(staff->AreEditShapePointsMade());
                handles = static_cast<int>(staff->GetEditShapePointList().size());
                if (handles > 0)
                    asked = staff;
            }
    }
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(pool->GetSize() - pool->GetFreeCount(), handles);
}

} // namespace
} // namespace qn
