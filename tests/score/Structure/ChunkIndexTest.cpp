// The measure's flat index of its chunks against a plain map of the same
// additions and removals: counts, single places, growth and the entries
// moved back into a removed entry's slot.
#include "Score/Structure/ChunkIndex.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace qn {
namespace {

struct IndexedPlace
{
    int count = 0;
    CChunkIndex::ChunkIterator at;
};

// The keys are only compared, never read: addresses inside one array stand
// for chunks.
class ChunkIndexTest : public ::testing::Test
{
protected:
    const CMeasureChunk* Key(std::size_t i) const { return reinterpret_cast<const CMeasureChunk*>(&m_storage[i]); }

    void Add(std::size_t i)
    {
        m_list.push_back(nullptr);
        const auto at = std::prev(m_list.end());
        m_index->Add(Key(i), at);
        IndexedPlace& expected = m_expected[Key(i)];
        if (expected.count++ == 0)
            expected.at = at;
    }

    void Remove(std::size_t i)
    {
        const auto found = m_expected.find(Key(i));
        const int count = found == m_expected.end() ? 0 : found->second.count;
        EXPECT_EQ(m_index->Remove(Key(i)), count);
        if (found != m_expected.end())
            m_expected.erase(found);
    }

    void ExpectSame(std::size_t keys)
    {
        ASSERT_EQ(m_index->Size(), m_expected.size());
        for (std::size_t i = 0; i < keys; ++i) {
            const auto found = m_expected.find(Key(i));
            const int count = found == m_expected.end() ? 0 : found->second.count;
            ASSERT_EQ(m_index->Contains(Key(i)), count != 0) << "key " << i;
            ASSERT_EQ(m_index->Count(Key(i)), count) << "key " << i;
            CChunkIndex::ChunkIterator at;
            ASSERT_EQ(m_index->FindSingle(Key(i), at), count == 1) << "key " << i;
            if (count == 1) {
                ASSERT_TRUE(at == found->second.at) << "key " << i;
            }
        }
    }

    std::vector<std::uint64_t> m_storage = std::vector<std::uint64_t>(40000);
    std::list<CMeasureChunk*> m_list;
    std::unique_ptr<CChunkIndex> m_index = std::make_unique<CChunkIndex>();
    std::map<const CMeasureChunk*, IndexedPlace> m_expected;
};

TEST_F(ChunkIndexTest, AnEmptyIndexHoldsNothing)
{
    EXPECT_FALSE(m_index->Contains(Key(0)));
    EXPECT_FALSE(m_index->Contains(nullptr));
    EXPECT_EQ(m_index->Count(Key(0)), 0);
    EXPECT_EQ(m_index->Remove(Key(0)), 0);
    EXPECT_EQ(m_index->Size(), 0u);
}

TEST_F(ChunkIndexTest, AChunkListedTwiceHasNoSinglePlaceUntilItGoes)
{
    Add(5);
    Add(5);
    Add(6);
    ExpectSame(10);
    Remove(5);
    ExpectSame(10);
    Add(5);
    ExpectSame(10);
}

// Mixed additions, repeated additions and removals, checked against the
// map after every step: neighbouring addresses, a few spread ones, and more
// keys than the table starts with so that it grows under the removals'
// moves.
TEST_F(ChunkIndexTest, RandomAdditionsAndRemovalsAgreeWithAMap)
{
    struct Case
    {
        const char* name;
        std::size_t keys;
        std::size_t steps;
        std::size_t checkEvery;
        unsigned seed;
    };
    const Case cases[] = {
        {"a few keys, heavy churn", 40, 4000, 1, 1},
        {"hundreds of keys", 700, 6000, 50, 2},
        {"thousands of keys", 20000, 60000, 5000, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_index = std::make_unique<CChunkIndex>();
        m_expected.clear();
        m_list.clear();
        std::mt19937 random(test.seed);
        std::uniform_int_distribution<std::size_t> key(0, test.keys - 1);
        std::uniform_int_distribution<int> action(0, 9);
        for (std::size_t step = 0; step < test.steps; ++step) {
            const int what = action(random);
            if (what < 6)
                Add(key(random));
            else
                Remove(key(random));
            if (step % test.checkEvery == 0)
                ExpectSame(test.keys);
        }
        ExpectSame(test.keys);
    }
}

TEST_F(ChunkIndexTest, ReservedRoomKeepsEveryEntry)
{
    m_index->Reserve(3000);
    for (std::size_t i = 0; i < 3000; ++i)
        Add(i * 7 % 40000);
    m_index->Reserve(10);
    ExpectSame(40000);
    for (std::size_t i = 0; i < 3000; i += 2)
        Remove(i * 7 % 40000);
    ExpectSame(40000);
}

} // namespace
} // namespace qn
