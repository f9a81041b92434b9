// Inserting systems: what a system made from a width and a barline type
// keeps of values no system or barline can have (negative widths, unknown types), and the recalculation of
// the spanning symbols after an undoable insertion.
#include "../Spanning/SpanningTestSupport.h"

#include "Score/Chunks/BarlineChunk.h"

#include <gtest/gtest.h>

#include <climits>

namespace qn {
namespace {

using namespace test;

TEST(SystemInsertion, NegativeWidthsAndUnknownBarlineTypesAreReplaced)
{
    struct Case
    {
        const char* name;
        int width;
        int barlineType;
        int storedWidth;
        int storedType;
    };
    const Case cases[] = {
        {"as given", 500, kBarlineFinal, 500, kBarlineFinal},
        {"no barline is a type", 500, kBarlineNone, 500, kBarlineNone},
        {"zero width", 0, kBarlineSingle, 0, kBarlineSingle},
        {"negative width", -5000, kBarlineSingle, 0, kBarlineSingle},
        {"lowest width", INT_MIN, kBarlineDouble, 0, kBarlineDouble},
        {"type past the last", 500, kBarlineBeginRepeatAfterFinal + 1, 500, kBarlineSingle},
        {"negative type", 500, -1, 500, kBarlineSingle},
    };
    for (const Case& c : cases) {
        for (unsigned long index : {0ul, 1ul}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(index));
            ChunkScore s;
            CSystem* system = s.manager().InsertNewSystem(index, c.width, c.barlineType);
            ASSERT_NE(system, nullptr);
            EXPECT_EQ(system->GetFavouriteWidth(), c.storedWidth);
            EXPECT_EQ(system->GetCurrentWidth(), c.storedWidth);
            EXPECT_EQ(system->GetEndBarline()->GetBarlineType(), c.storedType);
            if (index == 0) {
                EXPECT_EQ(system->GetBegBarline()->GetBarlineType(), c.storedType);
            }
            ExpectSoundGrid(s.score());
        }
    }
}

TEST(SystemInsertion, AnUndoableInsertionRecalculatesEveryStaffsSpanningSymbols)
{
    for (int staffIndex : {0, 1}) {
        SCOPED_TRACE("staff " + std::to_string(staffIndex));
        SpanScore s(3, 2);
        CTestSpanData* data = s.Create(s.cell(0, staffIndex), 1000, s.cell(2, staffIndex), 20000);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->GetNumPieces(), 3);
        const CLongChunk* middle = data->GetPieces()[1];
        ASSERT_EQ(middle->GetMeasure(), s.cell(1, staffIndex));
        // The middle system is laid out wider while the symbol keeps its
        // extents: they are out of date until recalculated.
        s.system(1)->SetCurrentWidthByFactor(1.5);
        const int wide = s.cell(1, staffIndex)->GetCurrentWidth();
        ASSERT_NE(middle->GetEndX(), wide);
        const int total = data->GetTotalLength();

        s.op().BeginOperation(44000);
        ASSERT_NE(s.manager().InsertNewSystem(&s.op(), 3, false), nullptr);
        s.op().FinishOperation();
        EXPECT_EQ(middle->GetBeginX(), 0);
        EXPECT_EQ(middle->GetEndX(), wide);
        EXPECT_GT(data->GetTotalLength(), total);
    }
}

} // namespace
} // namespace qn
