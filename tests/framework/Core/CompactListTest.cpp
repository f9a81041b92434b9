// The compact list: one pointer in its owner, the values of a vector.
#include "Mac/MacMFC/Core/CompactList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qn {
namespace {

TEST(CompactList, TakesOnePointerInItsOwner)
{
    EXPECT_EQ(sizeof(CCompactList<int>), sizeof(void*));
    EXPECT_EQ(sizeof(CCompactList<const void*>), sizeof(void*));
    CCompactList<int> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list.capacity(), 0u);
}

// Each step done on a vector and on the list alike leaves the same values.
TEST(CompactList, ChangesAsAVectorDoes)
{
    CCompactList<int> list;
    std::vector<int> expected;
    const auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(list.size(), expected.size());
        EXPECT_TRUE(list == expected);
        EXPECT_EQ(list.ToVector(), expected);
    };
    for (int i = 0; i < 40; ++i) {
        list.push_back(i * 3);
        expected.push_back(i * 3);
    }
    same("pushed");
    list.insert(list.begin(), -1);
    expected.insert(expected.begin(), -1);
    list.insert(list.begin() + 10, 77);
    expected.insert(expected.begin() + 10, 77);
    list.insert(list.end(), 99);
    expected.insert(expected.end(), 99);
    same("inserted at the start, inside and at the end");
    list.push_back(list.front());
    expected.push_back(expected.front());
    same("a value of its own pushed while it grows");
    list.erase(list.begin() + 5);
    expected.erase(expected.begin() + 5);
    list.erase(std::remove_if(list.begin(), list.end(), [](int v) { return v % 2 == 0; }), list.end());
    expected.erase(std::remove_if(expected.begin(), expected.end(), [](int v) { return v % 2 == 0; }),
                   expected.end());
    same("erased one and a range");
    EXPECT_EQ(list.front(), expected.front());
    EXPECT_EQ(list.back(), expected.back());
    EXPECT_EQ(list[3], expected[3]);
    list.pop_back();
    expected.pop_back();
    same("the last taken off");
    const auto room = list.capacity();
    list.clear();
    expected.clear();
    same("cleared");
    EXPECT_EQ(list.capacity(), room) << "the room stays for the next values, as a vector's";
    list.push_back(5);
    expected.push_back(5);
    same("filled again");
    list.release();
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_TRUE(list.empty());
}

TEST(CompactList, CopiesAndMovesHoldTheirOwnValues)
{
    CCompactList<int> list{1, 2, 3};
    CCompactList<int> copy(list);
    copy.push_back(4);
    EXPECT_EQ(list.ToVector(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copy.ToVector(), (std::vector<int>{1, 2, 3, 4}));
    list = copy;
    EXPECT_TRUE(list == copy);
    list = list;
    EXPECT_EQ(list.ToVector(), (std::vector<int>{1, 2, 3, 4})) << "itself";
    CCompactList<int> moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved.ToVector(), (std::vector<int>{1, 2, 3, 4}));
    CCompactList<int> empty;
    moved = std::move(empty);
    EXPECT_TRUE(moved.empty());
    moved = list;
    moved.assign(list.begin() + 1, list.end());
    EXPECT_EQ(moved.ToVector(), (std::vector<int>{2, 3, 4}));
    moved.assign(moved.begin(), moved.begin() + 1);
    EXPECT_EQ(moved.ToVector(), (std::vector<int>{2})) << "from its own values";
    EXPECT_TRUE(moved != list);
}

// A tagged list keeps one pointer beside its values in its block: the tag
// comes with the first value or with set_tag, stays through clear, new
// values, growth and assign, is copied and moved with the values, and goes
// with release.
TEST(CompactList, ATagStaysWithItsBlockUntilItsRoomIsLetGoOf)
{
    struct Pool
    {
        int id;
    };
    Pool first{1}, second{2};
    EXPECT_EQ((sizeof(CCompactList<int, Pool>)), sizeof(void*));

    CCompactList<int, Pool> list;
    EXPECT_EQ(list.tag(), nullptr);
    list.set_tag(nullptr);
    EXPECT_EQ(list.capacity(), 0u) << "no block made for no tag";
    list.set_tag(&first);
    EXPECT_EQ(list.tag(), &first);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), 0u) << "a block for the tag alone holds no room";
    for (int i = 0; i < 20; ++i)
        list.push_back(i);
    EXPECT_EQ(list.tag(), &first) << "through the block's growth";
    EXPECT_EQ(list.size(), 20u);
    EXPECT_EQ(list[19], 19);
    list.erase(list.begin(), list.begin() + 5);
    list.insert(list.begin(), -1);
    EXPECT_EQ(list.front(), -1);
    EXPECT_EQ(list[1], 5);
    list.clear();
    EXPECT_EQ(list.tag(), &first) << "cleared";
    const std::vector<int> values{7, 8, 9};
    list.assign(values.begin(), values.end());
    EXPECT_EQ(list.tag(), &first) << "assigned";
    EXPECT_EQ(list.ToVector(), (std::vector<int>{7, 8, 9}));
    const std::vector<int> none;
    list.assign(none.begin(), none.end());
    EXPECT_EQ(list.tag(), &first) << "assigned nothing";
    list.push_back(4);
    list.set_tag(&second);
    EXPECT_EQ(list.tag(), &second);
    EXPECT_EQ(list.ToVector(), std::vector<int>{4});

    CCompactList<int, Pool> copy(list);
    EXPECT_EQ(copy.tag(), &second);
    EXPECT_EQ(copy.ToVector(), std::vector<int>{4});
    CCompactList<int, Pool> other;
    other.push_back(1);
    other.set_tag(&first);
    other = list;
    EXPECT_EQ(other.tag(), &second) << "assigned from another list";
    CCompactList<int, Pool> untagged;
    untagged.push_back(3);
    other = untagged;
    EXPECT_EQ(other.tag(), nullptr) << "a list without a tag copied";
    EXPECT_EQ(other.ToVector(), std::vector<int>{3});
    CCompactList<int, Pool> moved(std::move(copy));
    EXPECT_EQ(moved.tag(), &second);
    EXPECT_EQ(copy.tag(), nullptr);
    moved.release();
    EXPECT_EQ(moved.tag(), nullptr);
    EXPECT_EQ(moved.capacity(), 0u);
}

} // namespace
} // namespace qn
