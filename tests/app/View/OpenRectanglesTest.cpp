// Opening a score file makes each page's rectangles (what a pointer hits)
// at most twice for each of the score window's two panes (at the zoom its
// drawing context starts with, then at the zoom the window shows), not
// again for every time the first show sets the zoom it already has.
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
};

TEST_F(OpenRectanglesTest, EachPageGetsItsRectanglesAtMostTwiceAPane)
{
    std::unique_ptr<CQuillatone4Doc> piece = bench::ImportedPiece(60);
    ASSERT_NE(piece, nullptr);
    const std::vector<char> bytes = SaveBytes(*piece->GetScore());
    piece.reset();
    const long before = CScoreContext::GetPagesWithRectanglesMade();
    CQuillatone4View* view = OpenBytes(bytes);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetScoreContext(), nullptr);
    const long pages = view->GetScoreContext()->GetNumberOfPagesInScore();
    ASSERT_GT(pages, 2);
    const long made = CScoreContext::GetPagesWithRectanglesMade() - before;
    EXPECT_LE(made, 4 * pages);
}

} // namespace
} // namespace qn
