// Spanning symbols whose end marker lies before their begin marker: what
// such a symbol covers (a damaged or hand-made file can hold one), and the
// marker drags that would make one.
#include "DynamicSpanTestSupport.h"

#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr int kEighthLength = 21504;

// Three systems, each measure with eighth notes at 4000, 12000 and 20000.
class EndsScore : public DynamicSpanScore
{
public:
    EndsScore() : DynamicSpanScore(3)
    {
        for (int system = 0; system < 3; ++system)
            for (int position : {4000, 12000, 20000}) {
                CStemChunk* stem = AddStem(AddEvent(measure(system), position), 0, kEighth);
                AddNote(stem, 0x8004);
                stems.push_back(stem);
            }
        Settle();
    }

    // The symbol of the kind made in one action, with its pieces built.
    CLongChunkData* Make(uint32_t code, LongChunkSubType subType, CMeasure* m1, int p1, CMeasure* m2, int p2)
    {
        CLongChunkData* data = nullptr;
        InOperation([&] { data = CLongChunkData::CreateWithMarkers(&op(), code, subType, m1, p1, m2, p2); });
        return data;
    }
    // Every stem still plays a plain eighth.
    void ExpectNothingScaled()
    {
        for (std::size_t i = 0; i < stems.size(); ++i)
            EXPECT_EQ(stems[i]->GetLogTimeDur(true), kEighthLength) << "stem " << i;
    }

    std::vector<CStemChunk*> stems;
};

struct KindRow
{
    const char* name;
    uint32_t code;
    LongChunkSubType subType;
    // How many chunks the symbol took.
    std::function<std::size_t(CLongChunkData*)> covered;
};

const std::vector<KindRow>& Kinds()
{
    static const std::vector<KindRow> rows = {
        {"tuplet", CTupletChunkData::kType, 0,
         [](CLongChunkData* d) { return static_cast<CTupletChunkData*>(d)->GetStems().size(); }},
        {"slur", CSlurChunkData::kType, 0,
         [](CLongChunkData* d) { return static_cast<CSlurChunkData*>(d)->GetStems().size(); }},
        {"hairpin", CHairpinChunkData::kType, kLongChunkCrescendo,
         [](CLongChunkData* d) { return static_cast<CHairpinChunkData*>(d)->GetStems().size(); }},
        {"trill", CTrillChunkData::kType, 0,
         [](CLongChunkData* d) { return static_cast<CTrillChunkData*>(d)->GetStems().size(); }},
        {"octave line", CAll8ChunkData::kType, 0,
         [](CLongChunkData* d) { return static_cast<CAll8ChunkData*>(d)->GetStems().size(); }},
        {"accelerando", CAccelerandoChunkData::kType, kLongChunkCrescendo,
         [](CLongChunkData* d) { return static_cast<CAccelerandoChunkData*>(d)->GetVerticalEvents().size(); }},
    };
    return rows;
}

TEST(SpanningEnds, AnEndBeforeTheBeginAcrossABarlineCoversNothing)
{
    for (const KindRow& row : Kinds()) {
        SCOPED_TRACE(row.name);
        EndsScore s;
        // Begin in the second measure, end in the first.
        CLongChunkData* data = s.Make(row.code, row.subType, s.measure(1), 3000, s.measure(0), 13000);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetNumPieces(), 0);
        EXPECT_EQ(row.covered(data), 0u);
        s.ExpectNothingScaled();
        // The same ends in the right order take the stems between them.
        CLongChunkData* right = s.Make(row.code, row.subType, s.measure(0), 13000, s.measure(1), 3000);
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(right->GetNumPieces(), 2);
        EXPECT_EQ(row.covered(right), 1u);
    }
}

TEST(SpanningEnds, ALoadedTupletWithReversedEndsLeavesTheStaffUnscaled)
{
    EndsScore s;
    ASSERT_NE(s.Make(CTupletChunkData::kType, 0, s.measure(1), 3000, s.measure(0), 13000), nullptr);
    NameStaves(s.score());
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, SaveBytes(s.score())).loaded);
    const CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    int stems = 0;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        for (const CMeasureChunk* chunk : staff->GetMeasure(i)->GetChunks()) {
            if (chunk->GetType() != CVerticalEventChunk::kType)
                continue;
            const CDurationChunk* held = static_cast<const CVerticalEventChunk*>(chunk)->GetVoiceChunk(0);
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(held->GetLogTimeDur(true), kEighthLength);
            ++stems;
        }
    EXPECT_EQ(stems, 9);
}

// A drag of one marker past the other, into the measure before or after,
// stops one unit short of the other marker, as within one measure.
TEST(SpanningEnds, AMarkerDraggedPastTheOtherAcrossABarlineStopsBeforeIt)
{
    struct DragRow
    {
        const char* name;
        bool begin;    // which marker is dragged
        int position;  // relative to its measure
        int expected;  // where it stays, in the other marker's measure
    };
    const DragRow rows[] = {
        {"end into the measure before", false, -5000, 3001},
        {"begin into the measure after", true, 40000, 12999},
        {"end before the begin in its measure", false, 1000, 3001},
    };
    for (const DragRow& row : rows) {
        SCOPED_TRACE(row.name);
        EndsScore s;
        CLongChunkData* tuplet = s.Make(CTupletChunkData::kType, 0, s.measure(1), 3000, s.measure(1), 13000);
        ASSERT_NE(tuplet, nullptr);
        CLongChunkEnd* dragged = row.begin ? tuplet->GetBeginChunk() : tuplet->GetEndChunk();
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(44000);
            dragged->Move(nullptr, row.position, &s.op());
            s.op().FinishOperation();
            s.staff()->CheckLongSymbols();
        });
        EXPECT_EQ(dragged->GetMeasure(), s.measure(1));
        EXPECT_EQ(dragged->GetLogicalPos(), row.expected);
        EXPECT_EQ(tuplet->GetNumPieces(), 1);
        EXPECT_LE(static_cast<CTupletChunkData*>(tuplet)->GetStems().size(), 2u);
        // Nothing outside the second measure is scaled.
        for (std::size_t i = 0; i < s.stems.size(); ++i)
            if (s.stems[i]->GetParentMeasure() != s.measure(1))
                EXPECT_EQ(s.stems[i]->GetLogTimeDur(true), kEighthLength) << "stem " << i;
    }
}

} // namespace
} // namespace qn::test
