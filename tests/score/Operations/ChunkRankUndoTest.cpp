// A chunk deleted from among several chunks at one position of its measure
// comes back, on undo, in its place among them: the whole save after undo
// is the one before the deletion, and redo gives the one after it.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/Operation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr int kPosition = 2000;

// One kind of chunk the table deletes: how it is made at a position.
struct Kind
{
    const char* name;
    std::function<CMeasureChunk*(ChunkScore&, CMeasure*)> make;
};

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        {"clef",
         [](ChunkScore& s, CMeasure* m) -> CMeasureChunk* {
             CClefChunk* clef = CClefChunk::InsertClef(&s.op(), m, kPosition, s.NewID());
             if (clef != nullptr)
                 clef->SetClefType(&s.op(), kClefBass);
             return clef;
         }},
        {"dynamic mark",
         [](ChunkScore& s, CMeasure* m) -> CMeasureChunk* {
             return CDynaSymbolChunk::Create(&s.op(), m, 7, kPosition);
         }},
        {"text",
         [](ChunkScore& s, CMeasure* m) -> CMeasureChunk* { return CTextChunk::Create(&s.op(), m, kPosition); }},
        {"chord symbol",
         [](ChunkScore& s, CMeasure* m) -> CMeasureChunk* {
             return CGuitarChordChunk::Create(&s.op(), m, kPosition);
         }},
    };
    return kinds;
}

// The identifiers of the measure's chunks at the position, in list order.
std::vector<uint32_t> IdsAt(const CMeasure* measure, int position)
{
    std::vector<uint32_t> ids;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetLogicalPos() == position)
            ids.push_back(chunk->GetID());
    return ids;
}

// Three chunks at one position: the deleted one of the kind first, in the
// middle or last, the others a text and a dynamic mark (a chunk at an
// earlier and one at a later position around them).
TEST(ChunkRankUndo, ADeletedChunkComesBackInItsPlaceAmongTheChunksAtItsPosition)
{
    for (const Kind& kind : Kinds()) {
        for (int rank = 0; rank < 3; ++rank) {
            SCOPED_TRACE(std::string(kind.name) + " at rank " + std::to_string(rank));
            ChunkScore s;
            CMeasure* measure = s.measure();
            CMeasureChunk* deleted = nullptr;
            s.op().BeginOperation(44000);
            ASSERT_NE(CTextChunk::Create(&s.op(), measure, kPosition - 500), nullptr);
            for (int i = 0; i < 3; ++i) {
                CMeasureChunk* made = nullptr;
                if (i == rank)
                    made = deleted = kind.make(s, measure);
                else if (i == (rank + 1) % 3)
                    made = CTextChunk::Create(&s.op(), measure, kPosition);
                else
                    made = CDynaSymbolChunk::Create(&s.op(), measure, 5, kPosition);
                ASSERT_NE(made, nullptr);
            }
            ASSERT_NE(CTextChunk::Create(&s.op(), measure, kPosition + 500), nullptr);
            s.op().FinishOperation();
            s.Settle();
            ASSERT_EQ(measure->GetRank(deleted), rank);
            const uint32_t id = deleted->GetID();
            const std::vector<uint32_t> order = IdsAt(measure, kPosition);

            s.ExpectUndoAndRedo([&] { EXPECT_TRUE(deleted->Remove(&s.op(), nullptr)); });
            EXPECT_EQ(measure->FindChunkByID(id), nullptr);
            ASSERT_TRUE(s.undo().Undo());
            EXPECT_EQ(IdsAt(measure, kPosition), order);
            // Undone twice over: the redone deletion kept the rank again.
            ASSERT_TRUE(s.undo().Redo());
            ASSERT_TRUE(s.undo().Undo());
            EXPECT_EQ(IdsAt(measure, kPosition), order);
        }
    }
}

// Two deletions at one position in one action: undo brings them back in
// reverse order, each to the rank it had when it went.
TEST(ChunkRankUndo, DeletionsInOneActionComeBackInTheirOrder)
{
    ChunkScore s;
    CMeasure* measure = s.measure();
    std::vector<CMeasureChunk*> chunks;
    s.op().BeginOperation(44000);
    for (const Kind& kind : Kinds())
        chunks.push_back(kind.make(s, measure));
    s.op().FinishOperation();
    s.Settle();
    const std::vector<uint32_t> order = IdsAt(measure, kPosition);
    ASSERT_EQ(order.size(), 4u);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        EXPECT_TRUE(chunks[1]->Remove(&s.op(), nullptr));
        EXPECT_TRUE(chunks[2]->Remove(&s.op(), nullptr));
        EXPECT_TRUE(chunks[0]->Remove(&s.op(), nullptr));
        s.op().FinishOperation();
    });
    EXPECT_EQ(IdsAt(measure, kPosition).size(), 1u);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(IdsAt(measure, kPosition), order);
}

// A chunk moved into another measure goes after the chunks at its position
// there; moved back by undo it takes its old rank in its own measure.
TEST(ChunkRankUndo, AChunkMovedToAnotherMeasureGoesBackToItsRank)
{
    ChunkScore s(2);
    CMeasure* from = s.measure(0);
    CMeasure* to = s.measure(1);
    s.op().BeginOperation(44000);
    CTextChunk* moved = CTextChunk::Create(&s.op(), from, kPosition);
    ASSERT_NE(CDynaSymbolChunk::Create(&s.op(), from, 5, kPosition), nullptr);
    ASSERT_NE(CTextChunk::Create(&s.op(), to, kPosition), nullptr);
    s.op().FinishOperation();
    ASSERT_NE(moved, nullptr);
    const std::vector<uint32_t> order = IdsAt(from, kPosition);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        moved->MoveTo(&s.op(), to, kPosition);
        s.op().FinishOperation();
    });
    EXPECT_EQ(to->GetRank(moved), 1);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(IdsAt(from, kPosition), order);
}

// Moves within the measure: a chunk that leaves the chunks of its position
// and one that joins another's come back, on undo, to their ranks, also
// when several moves of one action undo each other's order (the first
// chunk leaves, the second follows it, both return).
TEST(ChunkRankUndo, ChunksMovedWithinTheMeasureGoBackToTheirRanks)
{
    for (int leaving = 0; leaving < 3; ++leaving) {
        SCOPED_TRACE("leaving rank " + std::to_string(leaving));
        ChunkScore s;
        CMeasure* measure = s.measure();
        std::vector<CMeasureChunk*> chunks;
        s.op().BeginOperation(44000);
        for (int i = 0; i < 3; ++i)
            chunks.push_back(i % 2 == 0 ? static_cast<CMeasureChunk*>(CTextChunk::Create(&s.op(), measure, kPosition))
                                        : CDynaSymbolChunk::Create(&s.op(), measure, 5, kPosition));
        s.op().FinishOperation();
        const std::vector<uint32_t> order = IdsAt(measure, kPosition);
        CMeasureChunk* follower = chunks[static_cast<std::size_t>((leaving + 1) % 3)];
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(44000);
            chunks[static_cast<std::size_t>(leaving)]->MoveTo(&s.op(), kPosition + 1000);
            follower->MoveTo(&s.op(), kPosition + 1000);
            s.op().FinishOperation();
        });
        ASSERT_TRUE(s.undo().Undo());
        EXPECT_EQ(IdsAt(measure, kPosition), order);
        ASSERT_TRUE(s.undo().Redo());
        ASSERT_TRUE(s.undo().Undo());
        EXPECT_EQ(IdsAt(measure, kPosition), order);
    }
}

// A new chunk still goes after the chunks at its position, and a rank past
// them or a negative one files a chunk last.
TEST(ChunkRankUndo, NewChunksAndRanksPastTheChunksGoLast)
{
    ChunkScore s;
    CMeasure* measure = s.measure();
    s.op().BeginOperation(44000);
    CTextChunk* first = CTextChunk::Create(&s.op(), measure, kPosition);
    CTextChunk* second = CTextChunk::Create(&s.op(), measure, kPosition);
    s.op().FinishOperation();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(measure->GetRank(first), 0);
    EXPECT_EQ(measure->GetRank(second), 1);
    for (int rank : {2, 7, -1, CMeasure::kLastRank}) {
        SCOPED_TRACE(rank);
        const uint32_t id = s.NewID();
        ASSERT_TRUE(COpMeasureChunkIns::DoIt(CTextChunk::kType, id, measure, kPosition, 0, rank));
        EXPECT_EQ(IdsAt(measure, kPosition), (std::vector<uint32_t>{first->GetID(), second->GetID(), id}));
        EXPECT_TRUE(COpMeasureChunkDel::DoIt(static_cast<CMeasureChunk*>(measure->FindChunkByID(id))));
    }
    const uint32_t id = s.NewID();
    ASSERT_TRUE(COpMeasureChunkIns::DoIt(CTextChunk::kType, id, measure, kPosition, 0, 1));
    EXPECT_EQ(IdsAt(measure, kPosition), (std::vector<uint32_t>{first->GetID(), id, second->GetID()}));
}

} // namespace
} // namespace qn
