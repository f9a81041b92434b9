// The node pool behind the list of loaded objects: a list over it behaves
// as a plain list through growth, removals, reuse and moves, and requests
// the pool does not serve (several elements at once) still work.
#include "Score/Records/NodePoolAllocator.h"

#include <gtest/gtest.h>

#include <list>
#include <utility>
#include <vector>

namespace qn {
namespace {

using PooledList = std::list<int, CNodePoolAllocator<int>>;

std::vector<int> Items(const PooledList& list)
{
    return std::vector<int>(list.begin(), list.end());
}

TEST(NodePoolAllocator, AListOverThePoolMatchesAPlainListThroughEveryChange)
{
    PooledList pooled;
    std::list<int> plain;
    // Past several blocks, then every third entry out, then refilled from
    // the freed nodes and beyond.
    for (int i = 0; i < 40000; ++i) {
        pooled.push_back(i);
        plain.push_back(i);
    }
    pooled.remove_if([](int value) { return value % 3 == 0; });
    plain.remove_if([](int value) { return value % 3 == 0; });
    for (int i = 0; i < 20000; ++i) {
        pooled.push_front(-i);
        plain.push_front(-i);
    }
    auto at = pooled.begin();
    std::advance(at, 500);
    pooled.erase(at);
    auto plainAt = plain.begin();
    std::advance(plainAt, 500);
    plain.erase(plainAt);
    EXPECT_EQ(Items(pooled), std::vector<int>(plain.begin(), plain.end()));

    // A list moved from keeps allocating from the pool it shares.
    PooledList moved(std::move(pooled));
    pooled.clear();
    pooled.push_back(7);
    EXPECT_EQ(Items(pooled), std::vector<int>{7});
    EXPECT_EQ(moved.size(), plain.size());
}

TEST(NodePoolAllocator, RequestsOfSeveralElementsGoToTheHeap)
{
    CNodePoolAllocator<int> allocator;
    int* node = allocator.allocate(1);
    int* block = allocator.allocate(50);
    for (int i = 0; i < 50; ++i)
        block[i] = i;
    *node = 99;
    EXPECT_EQ(block[49], 49);
    EXPECT_EQ(*node, 99);
    allocator.deallocate(block, 50);
    allocator.deallocate(node, 1);
    // Another element type shares the pool only for its own size.
    CNodePoolAllocator<double> other(allocator);
    double* wide = other.allocate(1);
    *wide = 1.5;
    EXPECT_EQ(*wide, 1.5);
    other.deallocate(wide, 1);
}

} // namespace
} // namespace qn
