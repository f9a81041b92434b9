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
#include "Score/Pagging/ScoreContext.h"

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

} // namespace
} // namespace qn
