// Tuplets of real editions (pages/real, README there).
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "WholePageRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

// Two lines of a nocturne whose left hand plays beamed groups of three
// eighths that the piece marks as triplets in its first bar only.  Every
// group of the second line is a triplet, its last bar's too, where a value
// misread within a group leaves the bar off the exact fit of plain groups:
// the bar before it is in triplets, and so the pattern goes on.
TEST(RealPageTuplets, ImpliedTripletsGoOnWhereAValueInAGroupIsMisread)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-implied-triplets.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::pair<int, int>> counts;  // notes, of them in a tuplet
    for (int m = 0; m < lines.back()->GetNumOfSystems(); ++m) {
        const CSystem* column = lines.back()->GetSystem(m);
        const CMeasure* left = column != nullptr ? column->GetMeasureRef(1) : nullptr;
        ASSERT_NE(left, nullptr);
        int notes = 0, inTuplet = 0;
        for (CDurationChunk* d = left->GetNextStem(nullptr); d != nullptr; d = left->GetNextStem(d))
            if (d->GetType() != CRestChunk::kType) {
                ++notes;
                inTuplet += d->GetTupletCount() != 0 ? 1 : 0;
            }
        counts.emplace_back(notes, inTuplet);
    }
    EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{12, 12}, {12, 12}, {12, 12}}));
}

// The first line of a cello prelude in 12/8, its groups of three eighths
// plain eighths of the time, with the words "(forte)", "piano" and "forte"
// under the beams.  A letter of a word under a group is no tuplet's number:
// read as a 3, it made the first bar's eighths triplets, so the bar fell
// short and was taken for a pickup.
TEST(RealPageTuplets, ALetterOfAWordUnderAGroupIsNoTupletNumber)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/cello-words-under-beamed-groups-200.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::pair<int, int>> counts;  // notes, of them in a tuplet
    run.ForEachMeasure([&](const CMeasure& measure) {
        int notes = 0, inTuplet = 0;
        for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d))
            if (d->GetType() != CRestChunk::kType) {
                ++notes;
                inTuplet += d->GetTupletCount() != 0 ? 1 : 0;
            }
        counts.emplace_back(notes, inTuplet);
    });
    EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{12, 0}, {12, 0}, {12, 0}}));
}

// The first four lines of a sonata for violin alone in 4/4, whose eighth
// bar ends with two beamed groups of six sixteenths: the page prints a
// bracket with a 3 under the first three and leaves the rest implied.  Each
// group of six is two triplets, and the bar's last sixteenth begins a
// triplet sixteenth before its end.
TEST(RealPageTuplets, AGroupOfSixSixteenthsIsTwoImpliedTriplets)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/violin-triplets-under-six-beamed.tif");
    ASSERT_TRUE(run.recognized);
    const CMeasure* bar = nullptr;
    int index = 0;
    run.ForEachMeasure([&](const CMeasure& measure) {
        if (index++ == 7)
            bar = &measure;
    });
    ASSERT_NE(bar, nullptr);
    int sixteenths = 0, inTuplet = 0;
    for (CDurationChunk* d = bar->GetNextStem(nullptr); d != nullptr; d = bar->GetNextStem(d))
        if (d->GetType() != CRestChunk::kType && d->GetDuration() == k16th) {
            ++sixteenths;
            inTuplet += d->GetTupletCount() != 0 ? 1 : 0;
        }
    EXPECT_EQ(sixteenths, 14);
    EXPECT_EQ(inTuplet, 12);
    int lastStart = -1;
    for (const CMeasureChunk* chunk : bar->GetChunks())
        if (chunk->GetType() == CVerticalEventChunk::kType)
            lastStart = std::max(lastStart, static_cast<const CVerticalEventChunk*>(chunk)->GetTimePos());
    const int quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    EXPECT_EQ(lastStart, 4 * quarter - quarter / 6);
}

} // namespace
} // namespace qn
