// Closing a score takes its objects apart without laying any of them out
// again: a measure re-timed for every slur, tie and beam that left it made
// the close of a long score cost several times its own tear-down, and every
// stem that left its beam arranged its event's heads and accidentals anew.
#include "../../../bench/ImportedPiece.h"

#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"

#include <gtest/gtest.h>

#include <memory>

namespace qn {
namespace {

TEST(ScoreTeardown, ClosingAScoreReTimesNoMeasure)
{
    for (const int measures : {4, 24}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(measures);
        ASSERT_NE(doc, nullptr);
        const long timed = CMeasure::GetTimeWalksRun();
        const long walked = CMeasure::GetSignatureWalksRun();
        doc.reset();
        EXPECT_EQ(CMeasure::GetTimeWalksRun() - timed, 0);
        EXPECT_EQ(CMeasure::GetSignatureWalksRun() - walked, 0);
    }
}

TEST(ScoreTeardown, ClosingAScoreArrangesNoEvent)
{
    for (const int measures : {4, 24}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(measures);
        ASSERT_NE(doc, nullptr);
        const long arranged = CVerticalEventChunk::GetArrangementsRun();
        doc.reset();
        EXPECT_EQ(CVerticalEventChunk::GetArrangementsRun() - arranged, 0);
    }
}

} // namespace
} // namespace qn
