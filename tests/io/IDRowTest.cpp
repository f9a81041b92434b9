// The pending row of identifiers: held in place up to its inline room, on
// the heap past it, the same identifiers through every copy, move and
// reshaping either way.
#include "Score/Records/IDRow.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace qn {
namespace {

std::vector<unsigned> Ids(const CIDRow& row)
{
    return std::vector<unsigned>(row.begin(), row.end());
}

std::vector<unsigned> Counting(std::size_t count)
{
    std::vector<unsigned> ids;
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(static_cast<unsigned>(i * 7 + 3));
    return ids;
}

TEST(IDRow, KeepsItsIdentifiersThroughCopiesMovesAndReshaping)
{
    // Around the inline room of five, and well past it.
    for (std::size_t count : {0u, 1u, 4u, 5u, 6u, 11u, 300u}) {
        SCOPED_TRACE(count);
        const std::vector<unsigned> expected = Counting(count);
        CIDRow row;
        for (unsigned id : expected)
            row.push_back(id);
        ASSERT_EQ(row.size(), count);
        EXPECT_EQ(row.empty(), count == 0);
        EXPECT_EQ(Ids(row), expected);

        CIDRow copy(row);
        EXPECT_EQ(Ids(copy), expected);
        CIDRow assigned;
        assigned.push_back(99);
        assigned = copy;
        EXPECT_EQ(Ids(assigned), expected);

        CIDRow moved(std::move(copy));
        EXPECT_EQ(Ids(moved), expected);
        EXPECT_TRUE(copy.empty());
        // Over a row of its own on the heap.
        CIDRow moveAssigned;
        for (unsigned id : Counting(8))
            moveAssigned.push_back(id);
        moveAssigned = std::move(moved);
        EXPECT_EQ(Ids(moveAssigned), expected);
        EXPECT_TRUE(moved.empty());
        // A moved-from row takes identifiers again.
        moved.push_back(5);
        EXPECT_EQ(Ids(moved), std::vector<unsigned>{5});

        // Growing fills, shrinking keeps the first ones.
        CIDRow grown(row);
        grown.resize(count + 3, 8);
        std::vector<unsigned> longer = expected;
        longer.resize(count + 3, 8);
        EXPECT_EQ(Ids(grown), longer);
        grown.resize(count / 2);
        EXPECT_EQ(Ids(grown), std::vector<unsigned>(expected.begin(), expected.begin() + count / 2));

        grown.assign(count, 4);
        EXPECT_EQ(Ids(grown), std::vector<unsigned>(count, 4u));
        grown.clear();
        EXPECT_TRUE(grown.empty());
    }
}

TEST(IDRow, WritesThroughTheIndex)
{
    for (std::size_t count : {3u, 7u}) {
        SCOPED_TRACE(count);
        CIDRow row;
        row.resize(count);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned>(10 + i);
        const CIDRow& view = row;
        std::vector<unsigned> expected;
        for (std::size_t i = 0; i < count; ++i) {
            expected.push_back(static_cast<unsigned>(10 + i));
            EXPECT_EQ(view[i], expected.back());
        }
        EXPECT_EQ(Ids(row), expected);
    }
}

} // namespace
} // namespace qn
