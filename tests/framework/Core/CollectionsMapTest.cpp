#include "Mac/MacMFC/Core/MapPtrToPtr.h"
#include "Mac/MacMFC/Core/MapStringToPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

// A pointer whose hash is n: the hash drops the low 4 bits of the address.
void* K(unsigned int n)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(n) << 4);
}

unsigned int HashOf(const void* p)
{
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(p) >> 4);
}

// Maps that show their table and blocks.
class ProbePtrMap : public CMapPtrToPtr
{
public:
    using CMapPtrToPtr::CMapPtrToPtr;
    bool HasTable() const { return m_table.IsAllocated(); }
    int Blocks() const { return m_pool.GetBlockCount(); }
};

class ProbeStringMap : public CMapStringToPtr
{
public:
    using CMapStringToPtr::CMapStringToPtr;
    bool HasTable() const { return m_table.IsAllocated(); }
    int Blocks() const { return m_pool.GetBlockCount(); }
};

// Keys in iteration order.
std::vector<unsigned int> Walk(const CMapPtrToPtr& map)
{
    std::vector<unsigned int> keys;
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr) {
        void* key = nullptr;
        void* value = nullptr;
        map.GetNextAssoc(pos, key, value);
        keys.push_back(HashOf(key));
        EXPECT_EQ(map.GetValueAt(key), value);
    }
    return keys;
}

std::vector<std::string> Walk(const CMapStringToPtr& map)
{
    std::vector<std::string> keys;
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr) {
        CString key;
        void* value = nullptr;
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key.ToStdString());
        void* found = nullptr;
        EXPECT_TRUE(map.Lookup(key, found));
        EXPECT_EQ(found, value);
    }
    return keys;
}

// ---------------------------------------------------------------------------
// Pointer map

TEST(MapPtrToPtr, NewMapIsEmptyWithoutATable)
{
    const ProbePtrMap map;
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    EXPECT_EQ(map.GetBlockSize(), 10);
    EXPECT_FALSE(map.HasTable());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    void* value = K(1);
    EXPECT_FALSE(map.Lookup(K(1), value));
    EXPECT_EQ(value, K(1));
    EXPECT_EQ(map.GetValueAt(K(1)), nullptr);
}

TEST(MapPtrToPtr, IndexingEntersAbsentKeysWithNull)
{
    ProbePtrMap map;
    void*& slot = map[K(3)];
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(map.HasTable());
    EXPECT_EQ(map.GetCount(), 1);
    slot = K(30);
    map[K(4)] = K(40);
    map.SetAt(K(3), K(31));
    EXPECT_EQ(map.GetCount(), 2);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup(K(3), value));
    EXPECT_EQ(value, K(31));
    EXPECT_EQ(map.GetValueAt(K(4)), K(40));
}

TEST(MapPtrToPtr, NullIsAKeyLikeAnyOther)
{
    CMapPtrToPtr map;
    map[nullptr] = K(1);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup(nullptr, value));
    EXPECT_EQ(value, K(1));
    EXPECT_TRUE(map.RemoveKey(nullptr));
}

TEST(MapPtrToPtr, HashIsTheAddressShiftedByFourCutTo32Bits)
{
    EXPECT_EQ(CMapPtrToPtr::HashKey(K(5)), 5u);
    EXPECT_EQ(CMapPtrToPtr::HashKey(reinterpret_cast<void*>(0x1F)), 1u);
    if (sizeof(void*) == 8) {
        const auto wide = static_cast<std::uintptr_t>(0x123456789A0ull);
        EXPECT_EQ(CMapPtrToPtr::HashKey(reinterpret_cast<void*>(wide)), 0x3456789Au);
    }
}

TEST(MapPtrToPtr, KeysInOneBucketStayApart)
{
    CMapPtrToPtr map;
    for (unsigned int n : {1u, 18u, 35u})  // all in bucket 1 of 17
        map[K(n)] = K(n + 100);
    for (unsigned int n : {1u, 18u, 35u})
        EXPECT_EQ(map.GetValueAt(K(n)), K(n + 100));
    EXPECT_EQ(map.GetValueAt(K(52)), nullptr);
    EXPECT_TRUE(map.RemoveKey(K(18)));
    EXPECT_EQ(map.GetValueAt(K(1)), K(101));
    EXPECT_EQ(map.GetValueAt(K(18)), nullptr);
    EXPECT_EQ(map.GetValueAt(K(35)), K(135));
}

TEST(MapPtrToPtr, RemoveKeyTellsWhetherTheKeyWasThere)
{
    CMapPtrToPtr map;
    EXPECT_FALSE(map.RemoveKey(K(1)));
    map[K(1)] = K(2);
    map[K(3)] = K(4);
    EXPECT_FALSE(map.RemoveKey(K(2)));
    EXPECT_TRUE(map.RemoveKey(K(1)));
    EXPECT_FALSE(map.RemoveKey(K(1)));
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(MapPtrToPtr, IterationGoesBucketByBucketLatestFirst)
{
    CMapPtrToPtr map;
    for (unsigned int n : {2u, 1u, 18u, 16u, 35u})  // buckets 2, 1, 1, 16, 1
        map[K(n)] = K(n);
    EXPECT_EQ(Walk(map), (std::vector<unsigned int>{35, 18, 1, 2, 16}));
}

TEST(MapPtrToPtr, IterationVisitsEveryAssociationOnce)
{
    CMapPtrToPtr map;
    std::multiset<unsigned int> expected;
    for (unsigned int n = 0; n < 500; n += 3) {
        map[K(n)] = K(n);
        expected.insert(n);
    }
    const std::vector<unsigned int> walked = Walk(map);
    EXPECT_EQ(std::multiset<unsigned int>(walked.begin(), walked.end()), expected);
}

TEST(MapPtrToPtr, GetNextAssocWithoutAPositionGivesNothing)
{
    CMapPtrToPtr map;
    map[K(1)] = K(2);
    POSITION pos = nullptr;
    void* key = K(7);
    void* value = K(8);
    map.GetNextAssoc(pos, key, value);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(key, K(7));
    EXPECT_EQ(value, K(8));
}

TEST(MapPtrToPtr, InitHashTableOnAnEmptyMap)
{
    struct Case
    {
        unsigned int requested;
        bool allocate;
        unsigned int buckets;
    };
    const Case cases[] = {{137, true, 137}, {7, false, 7}, {0, true, 17}, {0, false, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.requested) + (c.allocate ? " now" : " later"));
        ProbePtrMap map;
        map.InitHashTable(c.requested, c.allocate);
        EXPECT_EQ(map.GetHashTableSize(), c.buckets);
        EXPECT_EQ(map.HasTable(), c.allocate);
        map[K(c.buckets + 3)] = K(1);  // bucket 3 of the new table
        map[K(3)] = K(2);
        EXPECT_TRUE(map.HasTable());
        EXPECT_EQ(map.GetHashTableSize(), c.buckets);
        EXPECT_EQ(Walk(map), (std::vector<unsigned int>{3, c.buckets + 3}));
    }
}

TEST(MapPtrToPtr, InitHashTableOnAFilledMapKeepsTheAssociations)
{
    CMapPtrToPtr map;
    for (unsigned int n = 0; n < 200; ++n)
        map[K(n)] = K(n + 1000);
    map.InitHashTable(7);
    EXPECT_EQ(map.GetHashTableSize(), 7u);
    EXPECT_EQ(map.GetCount(), 200);
    for (unsigned int n = 0; n < 200; ++n)
        EXPECT_EQ(map.GetValueAt(K(n)), K(n + 1000));
    EXPECT_EQ(Walk(map).size(), 200u);
    const std::vector<unsigned int> walked = Walk(map);
    EXPECT_EQ(walked.front() % 7, 0u);
    EXPECT_EQ(walked.back() % 7, 6u);
}

TEST(MapPtrToPtr, RemoveAllKeepsTheBucketCount)
{
    ProbePtrMap map(4);
    map.InitHashTable(7, false);
    map[K(1)] = K(1);
    map.RemoveAll();
    EXPECT_FALSE(map.HasTable());
    EXPECT_EQ(map.GetHashTableSize(), 7u);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(MapPtrToPtrBlocks, AssociationsComeFromBlocks)
{
    ProbePtrMap map;
    for (unsigned int n = 0; n < 10; ++n)
        map[K(n)] = nullptr;
    EXPECT_EQ(map.Blocks(), 1);
    map[K(10)] = nullptr;
    EXPECT_EQ(map.Blocks(), 2);
    map.RemoveKey(K(4));
    map[K(20)] = nullptr;  // the freed association is reused
    EXPECT_EQ(map.Blocks(), 2);
}

TEST(MapPtrToPtrBlocks, RemovingTheLastKeyFreesTableAndBlocks)
{
    ProbePtrMap map;
    for (unsigned int n = 0; n < 12; ++n)
        map[K(n)] = nullptr;
    for (unsigned int n = 0; n < 11; ++n)
        map.RemoveKey(K(n));
    EXPECT_EQ(map.Blocks(), 2);
    EXPECT_TRUE(map.HasTable());
    map.RemoveKey(K(11));
    EXPECT_EQ(map.Blocks(), 0);
    EXPECT_FALSE(map.HasTable());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map[K(5)] = K(6);
    EXPECT_EQ(map.Blocks(), 1);
    EXPECT_EQ(map.GetValueAt(K(5)), K(6));
}

TEST(MapPtrToPtrBlocks, BlockSizeIsTheConstructorsOrTen)
{
    struct Case
    {
        int requested;
        int used;
    };
    const Case cases[] = {{16, 16}, {4, 4}, {0, 10}, {-1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        ProbePtrMap map(c.requested);
        EXPECT_EQ(map.GetBlockSize(), c.used);
        for (int n = 0; n <= c.used; ++n)
            map[K(static_cast<unsigned int>(n))] = nullptr;
        EXPECT_EQ(map.Blocks(), 2);
    }
}

TEST(MapPtrToPtr, ManyKeysAgreeWithAReferenceMap)
{
    CMapPtrToPtr map;
    std::map<unsigned int, unsigned int> reference;
    unsigned int seed = 12345;
    for (int step = 0; step < 5000; ++step) {
        seed = seed * 1103515245u + 12345u;
        const unsigned int key = (seed >> 8) % 700;
        if (seed & 0x10000) {
            map[K(key)] = K(step);
            reference[key] = static_cast<unsigned int>(step);
        } else {
            EXPECT_EQ(map.RemoveKey(K(key)), reference.erase(key) == 1);
        }
    }
    ASSERT_EQ(map.GetCount(), static_cast<int>(reference.size()));
    for (const auto& [key, value] : reference)
        EXPECT_EQ(map.GetValueAt(K(key)), K(value));
    EXPECT_EQ(Walk(map).size(), reference.size());
}

// ---------------------------------------------------------------------------
// String map

TEST(MapStringToPtr, KeysAreTextNotPointers)
{
    CMapStringToPtr map;
    char key[] = "Clef";
    map[key] = K(1);
    key[0] = 'X';  // the map holds its own copy
    const std::string other = "Clef";
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup(other.c_str(), value));
    EXPECT_EQ(value, K(1));
    EXPECT_FALSE(map.Lookup("Xlef", value));
    EXPECT_FALSE(map.Lookup("clef", value));  // case matters
    EXPECT_FALSE(map.Lookup("Clef ", value));
}

TEST(MapStringToPtr, NullAndEmptyKeysAreTheSame)
{
    CMapStringToPtr map;
    map[nullptr] = K(1);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup("", value));
    EXPECT_EQ(value, K(1));
    EXPECT_TRUE(map.RemoveKey(""));
    EXPECT_TRUE(map.IsEmpty());
}

TEST(MapStringToPtr, HashTreatsBytesAsSigned)
{
    EXPECT_EQ(CMapStringToPtr::HashKey(""), 0u);
    EXPECT_EQ(CMapStringToPtr::HashKey("ab"), 97u * 33u + 98u);
    EXPECT_EQ(CMapStringToPtr::HashKey("\xC3\xA9"), static_cast<unsigned int>(-61 * 33 - 87));
}

TEST(MapStringToPtr, SetAtStoresAndIndexingUpdates)
{
    CMapStringToPtr map;
    map.SetAt("a", K(1));
    map.SetAt("a", K(2));
    map["b"] = K(3);
    EXPECT_EQ(map.GetCount(), 2);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup("a", value));
    EXPECT_EQ(value, K(2));
    EXPECT_TRUE(map.Lookup("b", value));
    EXPECT_EQ(value, K(3));
}

TEST(MapStringToPtr, LookupKeyAnswersWithoutWriting)
{
    CMapStringToPtr map;
    map.SetAt("tool", nullptr);
    const char* found = "untouched";
    EXPECT_TRUE(map.LookupKey("tool", found));
    EXPECT_STREQ(found, "untouched");
    EXPECT_FALSE(map.LookupKey("other", found));
    EXPECT_STREQ(found, "untouched");
}

TEST(MapStringToPtr, IterationGoesBucketByBucketLatestFirst)
{
    // "a" (97) and "r" (114) share bucket 12 of 17; "b" (98) is in bucket 13.
    CMapStringToPtr map;
    map["b"] = K(2);
    map["a"] = K(1);
    map["r"] = K(3);
    EXPECT_EQ(Walk(map), (std::vector<std::string>{"r", "a", "b"}));
}

TEST(MapStringToPtr, RemoveKeyAndRehash)
{
    CMapStringToPtr map;
    for (int i = 0; i < 100; ++i)
        map[std::to_string(i).c_str()] = K(static_cast<unsigned int>(i));
    for (int i = 0; i < 100; i += 2)
        EXPECT_TRUE(map.RemoveKey(std::to_string(i).c_str()));
    EXPECT_FALSE(map.RemoveKey("0"));
    map.InitHashTable(31);
    EXPECT_EQ(map.GetHashTableSize(), 31u);
    EXPECT_EQ(map.GetCount(), 50);
    for (int i = 0; i < 100; ++i) {
        void* value = nullptr;
        EXPECT_EQ(map.Lookup(std::to_string(i).c_str(), value), i % 2 == 1);
    }
    EXPECT_EQ(Walk(map).size(), 50u);
}

TEST(MapStringToPtrBlocks, RemovingTheLastKeyFreesTableAndBlocks)
{
    ProbeStringMap map;
    map["one"] = nullptr;
    map["two"] = nullptr;
    EXPECT_EQ(map.Blocks(), 1);
    map.RemoveKey("one");
    map["three"] = nullptr;  // the freed association is reused
    EXPECT_EQ(map.Blocks(), 1);
    map.RemoveKey("two");
    map.RemoveKey("three");
    EXPECT_EQ(map.Blocks(), 0);
    EXPECT_FALSE(map.HasTable());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map["four"] = K(4);
    EXPECT_EQ(map.Blocks(), 1);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup("four", value));
    EXPECT_EQ(value, K(4));
}

// A key copied out by GetNextAssoc shares the map's string: its reference
// count shows when the map lets go of its own.
TEST(MapStringToPtr, KeyStringsAreReleasedWithTheirAssociations)
{
    struct Case
    {
        const char* name;
        void (*release)(CMapStringToPtr*&);
    };
    const Case cases[] = {
        {"RemoveKey", [](CMapStringToPtr*& m) { m->RemoveKey("key"); }},
        {"RemoveAll", [](CMapStringToPtr*& m) { m->RemoveAll(); }},
        {"destructor", [](CMapStringToPtr*& m) { delete m; m = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* map = new CMapStringToPtr;
        (*map)["other"] = K(1);
        (*map)["key"] = K(2);
        CString copied;
        POSITION pos = map->GetStartPosition();
        while (pos != nullptr && copied != "key") {
            void* value = nullptr;
            map->GetNextAssoc(pos, copied, value);
        }
        ASSERT_EQ(copied, "key");
        EXPECT_EQ(copied.GetData()->nRefs, 2);
        c.release(map);
        EXPECT_EQ(copied.GetData()->nRefs, 1);
        delete map;
    }
}

} // namespace
} // namespace qn
