// The chunk base: hit rectangles and edit handles in their pools, drawing
// every rectangle on its staff line, the record of a chunk and the load rows.
#include "ChunkTestSupport.h"

#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ENFStaff.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

// A chunk that writes no payload and owns one other chunk.
class OwnerChunk : public CChunk
{
public:
    OwnerChunk(uint32_t id, CChunk* owned) : CChunk(0x7A7A7A7A, id), m_owned(owned) {}  // 'zzzz'
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) override
    {
        drawn.push_back({dc->GetCurrentStaff(), rect, flags});
    }
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    void SaveSubChunks(CENFSaver& saver, bool copyMode) override
    {
        if (m_owned != nullptr)
            m_owned->Save(saver, copyMode);
    }
    using CChunk::PendingIDs;

    struct Drawn
    {
        CENFStaff* current;
        CStaffRect* rect;
        unsigned flags;
    };
    std::vector<Drawn> drawn;

private:
    CChunk* m_owned;
};

TEST(Chunk, ARecordWithoutPayloadHoldsItsHeaderAndIsFollowedByItsSubChunks)
{
    OwnerChunk inner(8, nullptr);
    OwnerChunk outer(7, &inner);
    EXPECT_EQ(ChunkBytes(outer), Concat({
                                     Record("zzzz", 7, {}),  // the owner: header only
                                     Record("zzzz", 8, {}),  // then what it owns
                                 }));
}

TEST(Chunk, LoadingGivesThePendingRowsTheirShape)
{
    OwnerChunk chunk(1, nullptr);
    const std::vector<char> bytes = Record("zzzz", 1, {});
    auto loader = Reader(bytes);
    LoadRecord(chunk, *loader);
    EXPECT_EQ(chunk.PendingIDs().size(), 3u);
}

TEST(Chunk, RectanglesComeFromThePoolAndGoBackToIt)
{
    CStaffRectPool pool;
    CENFStaff first, second;
    const int a = pool.TakeFree();
    const int b = pool.TakeFree();
    EXPECT_EQ(pool.GetSize(), CStaffRectPool::kGrowth);
    pool.Get(a)->m_pStaff = &first;
    pool.Get(b)->m_pStaff = &second;
    {
        OwnerChunk chunk(1, nullptr);
        EXPECT_EQ(chunk.GetRectForStaff(nullptr), nullptr);
        EXPECT_EQ(chunk.GetSingleStaffRect(), nullptr);
        pool.Get(a)->Set(&chunk, 0, 0, 10, 10, 5);
        pool.Get(b)->Set(&chunk, 0, 0, 10, 10, 5);
        chunk.AddRect(&pool, a);
        chunk.AddRect(&pool, b);
        EXPECT_EQ(chunk.GetRectForStaff(nullptr), pool.Get(a));
        EXPECT_EQ(chunk.GetRectForStaff(&second), pool.Get(b));
        CENFStaff other;
        EXPECT_EQ(chunk.GetRectForStaff(&other), nullptr);

        // An index the chunk does not hold (a and b are 999 and 998) changes
        // nothing.
        const int freeBefore = pool.GetFreeCount();
        chunk.RemoveRect(5, true);
        EXPECT_EQ(chunk.GetRects().size(), 2u);
        EXPECT_EQ(pool.GetFreeCount(), freeBefore);
        // Without release the entry only leaves the chunk.
        chunk.RemoveRect(a, false);
        EXPECT_EQ(pool.Get(a)->GetChunk(), nullptr);
        EXPECT_EQ(pool.GetFreeCount(), freeBefore);
    }
    // The destroyed chunk released what it still held.
    EXPECT_EQ(pool.Get(b)->GetChunk(), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), CStaffRectPool::kGrowth - 1);
}

// The pool of a chunk's rectangles is known from its first rectangle on and
// stays when the chunk forgets them all (entries of it are still asked for
// by index).
TEST(Chunk, ThePoolOfItsRectanglesStaysWhenTheyAreForgotten)
{
    CStaffRectPool pool;
    CStaffRectPool other;
    OwnerChunk chunk(1, nullptr);
    EXPECT_EQ(chunk.GetRectPool(), nullptr);
    EXPECT_EQ(chunk.GetRect(0), nullptr);
    const int a = pool.TakeFree();
    pool.Get(a)->Set(&chunk, 0, 0, 10, 10, 5);
    chunk.AddRect(&pool, a);
    EXPECT_EQ(chunk.GetRectPool(), &pool);
    chunk.RemoveAllRects();
    EXPECT_TRUE(chunk.GetRects().empty());
    EXPECT_EQ(chunk.GetRectPool(), &pool);
    EXPECT_EQ(chunk.GetRect(a), pool.Get(a));
    const int b = other.TakeFree();
    other.Get(b)->Set(&chunk, 0, 0, 10, 10, 5);
    chunk.AddRect(&other, b);
    EXPECT_EQ(chunk.GetRectPool(), &other) << "the last rectangle's pool";
    EXPECT_EQ(chunk.GetRectForStaff(nullptr), other.Get(b));
    EXPECT_EQ(chunk.GetEditShapePointPool(), nullptr) << "no handle, no pool";
}

TEST(Chunk, EditHandlesRegisterThemselvesAndAreFreedWithTheChunk)
{
    CEditShapePointPool pool;
    {
        OwnerChunk chunk(1, nullptr);
        const int index = pool.TakeFree();
        pool.Get(index)->Set(100, 0x8800000, kMoveVertical, &chunk, 6);
        EXPECT_EQ(chunk.GetEditShapePoints(), std::vector<int>{index});
        EXPECT_EQ(chunk.GetEditShapePointPool(), &pool);
        EXPECT_EQ(pool.GetFreeCount(), CEditShapePointPool::kGrowth - 1);
    }
    EXPECT_EQ(pool.GetFreeCount(), CEditShapePointPool::kGrowth);
}

TEST(Chunk, DrawAllMarksTheRectanglesOfTheAskedLineAndRestoresTheCurrentLine)
{
    CStaffRectPool pool;
    CENFStaff first, second, current;
    OwnerChunk chunk(1, nullptr);
    for (CENFStaff* staff : {&first, &second}) {
        const int index = pool.TakeFree();
        pool.Get(index)->Set(&chunk, 0, 0, 1, 1, 0);
        pool.Get(index)->m_pStaff = staff;
        chunk.AddRect(&pool, index);
    }
    RecordingDC dc;
    dc.SetCurrentStaff(&current);
    chunk.DrawAll(&dc, &second, 0x3, false);
    ASSERT_EQ(chunk.drawn.size(), 2u);
    EXPECT_EQ(chunk.drawn[0].current, &first);
    EXPECT_EQ(chunk.drawn[0].flags, 0x3u);
    EXPECT_EQ(chunk.drawn[1].current, &second);
    EXPECT_EQ(chunk.drawn[1].flags, 0x103u);
    EXPECT_EQ(dc.GetCurrentStaff(), &current);

    chunk.drawn.clear();
    chunk.DrawAllOnStaff(&first, &dc, &first, 0, false);
    ASSERT_EQ(chunk.drawn.size(), 1u);
    EXPECT_EQ(chunk.drawn[0].flags, CChunk::kDrawOnOwnStaff);
    EXPECT_EQ(dc.GetCurrentStaff(), &current);
}

// A long score holds some 50,000 stems and vertical events and 100,000
// notes: what most of them leave empty (the load's identifier rows once
// connected, rectangles and handles not made with the pools they would
// come from, recognition areas, tuplets, trills, dynamics, slurs, octave
// lines, tempo lines) and the padding between small members take little
// room in each.
TEST(ChunkSizes, TheManyChunksOfALongScoreHoldOnlyWhatMostOfThemUse)
{
    EXPECT_LE(sizeof(CScoreObject), 40u);
    EXPECT_LE(sizeof(CChunk), 56u);
    EXPECT_LE(sizeof(CDurationChunk), 136u);
    EXPECT_LE(sizeof(CStemChunk), 328u);
    EXPECT_LE(sizeof(CNoteChunk), 136u);
    EXPECT_LE(sizeof(CVerticalEventChunk), 280u);
}

} // namespace
} // namespace qn
