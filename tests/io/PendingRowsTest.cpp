// The rows of identifiers a loaded object keeps: carved from the arena open
// on the thread that makes them, from the heap with none, the same rows
// through every reshaping, copy and move either way, and an arena's blocks
// given back only once it is closed and its last rows are let go of.
#include "Score/Records/PendingRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace qn {
namespace {

// Rows 0..count-1, row i holding i + 1 identifiers (past the inline room of
// a CIDRow for the longer ones).
void Fill(CPendingRows& rows, std::size_t count)
{
    rows.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t k = 0; k <= i; ++k)
            rows[i].push_back(static_cast<unsigned>(100 * i + k));
}

bool HoldsFill(const CPendingRows& rows, std::size_t count)
{
    if (rows.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].size() != i + 1)
            return false;
        for (std::size_t k = 0; k <= i; ++k)
            if (rows[i][k] != 100 * i + k)
                return false;
    }
    return true;
}

TEST(PendingRows, KeepTheirIdentifiersThroughReshapingCopiesAndMovesWithAndWithoutAnArena)
{
    for (const bool arena : {false, true}) {
        SCOPED_TRACE(arena);
        std::optional<CPendingRowsArena> open;
        if (arena)
            open.emplace();
        CPendingRows rows;
        Fill(rows, 3);
        EXPECT_EQ(rows.InArena(), arena);
        // Grown past its room: the first rows come along.
        rows.resize(9);
        for (std::size_t k = 0; k < 9; ++k)
            rows[8].push_back(static_cast<unsigned>(800 + k));
        for (std::size_t i = 3; i < 8; ++i)
            for (std::size_t k = 0; k <= i; ++k)
                rows[i].push_back(static_cast<unsigned>(100 * i + k));
        EXPECT_TRUE(HoldsFill(rows, 9));

        const CPendingRows copy(rows);
        EXPECT_TRUE(HoldsFill(copy, 9));
        CPendingRows moved(std::move(rows));
        EXPECT_TRUE(HoldsFill(moved, 9));
        EXPECT_TRUE(rows.empty());
        CPendingRows assigned;
        Fill(assigned, 2);
        assigned = copy;
        EXPECT_TRUE(HoldsFill(assigned, 9));
        assigned = std::move(moved);
        EXPECT_TRUE(HoldsFill(assigned, 9));

        assigned.resize(4);
        EXPECT_TRUE(HoldsFill(assigned, 4));
        assigned.release();
        EXPECT_TRUE(assigned.empty());
        EXPECT_FALSE(assigned.InArena());
    }
}

TEST(PendingRows, AnArenasBlocksGoBackWhenItIsClosedAndItsLastRowsAreLetGoOf)
{
    const std::size_t before = CPendingRowsArena::BlocksHeld();
    const std::size_t carvedBefore = CPendingRowsArena::RoomsCarved();
    std::vector<CPendingRows> kept(2000);
    {
        const CPendingRowsArena arena;
        for (CPendingRows& rows : kept)
            Fill(rows, 6);
        // Thousands of objects' rows in a few blocks.
        EXPECT_GT(CPendingRowsArena::BlocksHeld(), before);
        EXPECT_LE(CPendingRowsArena::BlocksHeld(), before + 4);
        EXPECT_EQ(CPendingRowsArena::RoomsCarved(), carvedBefore + kept.size());
    }
    // Rows that outlive their arena keep what they hold and its blocks.
    EXPECT_GT(CPendingRowsArena::BlocksHeld(), before);
    for (const CPendingRows& rows : kept)
        ASSERT_TRUE(HoldsFill(rows, 6));
    // Rows made once it is closed come from the heap again.
    CPendingRows later;
    Fill(later, 2);
    EXPECT_FALSE(later.InArena());
    // The last rows let go of on another thread free the blocks there.
    std::thread([&kept] {
        for (CPendingRows& rows : kept)
            rows.release();
    }).join();
    EXPECT_EQ(CPendingRowsArena::BlocksHeld(), before);
}

TEST(PendingRows, ANestedArenaServesUntilItClosesThenTheOuterOneAgain)
{
    const std::size_t before = CPendingRowsArena::BlocksHeld();
    CPendingRows outerRows;
    CPendingRows innerRows;
    {
        const CPendingRowsArena outer;
        Fill(outerRows, 1);
        const std::size_t outerBlocks = CPendingRowsArena::BlocksHeld();
        {
            const CPendingRowsArena inner;
            Fill(innerRows, 1);
            EXPECT_EQ(CPendingRowsArena::BlocksHeld(), outerBlocks + 1);
        }
        innerRows.release();
        EXPECT_EQ(CPendingRowsArena::BlocksHeld(), outerBlocks);
        outerRows.resize(400);  // past the first room: carved from the outer arena again
        EXPECT_TRUE(outerRows.InArena());
    }
    outerRows.release();
    EXPECT_EQ(CPendingRowsArena::BlocksHeld(), before);
}

} // namespace
} // namespace qn
