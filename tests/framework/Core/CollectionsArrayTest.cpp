#include "Mac/MacMFC/Core/Array.h"
#include "../PointerTokens.h"
#include "Mac/MacMFC/Core/PtrArray.h"
#include "Mac/MacMFC/IO/Archive.h"
#include "Mac/MacMFC/IO/File.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qn {
namespace {

using Values = std::vector<int>;  // 0 stands for a null slot

using test::N;
using test::P;

void Fill(CPtrArray& array, const Values& values)
{
    for (int v : values)
        array.Add(P(v));
}

Values Contents(const CPtrArray& array)
{
    Values values;
    for (int i = 0; i < array.GetSize(); ++i)
        values.push_back(N(array[i]));
    return values;
}

// ---------------------------------------------------------------------------
// Growth rule

TEST(ArrayGrowStep, AutomaticStepIsAnEighthBetween4And1024)
{
    struct Case
    {
        int growBy;
        int size;
        int step;
    };
    const Case cases[] = {
        {0, 0, 4}, {0, 31, 4}, {0, 32, 4}, {0, 40, 5}, {0, 100, 12},
        {0, 8199, 1024}, {0, 8200, 1024}, {0, 100000, 1024},
        {7, 100000, 7}, {1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.growBy) + " at " + std::to_string(c.size));
        EXPECT_EQ(ArrayGrowStep(c.growBy, c.size), c.step);
    }
}

// ---------------------------------------------------------------------------
// Pointer array: size and storage

TEST(PtrArraySize, NewArrayHasNoStorage)
{
    const CPtrArray array;
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetUpperBound(), -1);
    EXPECT_EQ(array.GetAllocSize(), 0);
    EXPECT_EQ(array.GetGrowBy(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_TRUE(array.IsEmpty());
}

TEST(PtrArraySize, FirstStorageIsExactAndNull)
{
    CPtrArray array;
    array.SetSize(3);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.GetAllocSize(), 3);
    EXPECT_EQ(Contents(array), (Values{0, 0, 0}));
}

TEST(PtrArraySize, GrowthSteps)
{
    struct Case
    {
        int from;      // size and capacity before
        int to;
        int growBy;
        int capacity;  // after
    };
    const Case cases[] = {
        {10, 11, -1, 14},
        {100, 101, -1, 112},
        {8199, 8200, -1, 9223},
        {8200, 8201, -1, 9224},
        {5, 100, -1, 100},  // a larger request wins over the step
        {10, 11, 100, 110},
        {10, 11, 0, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        CPtrArray array;
        array.SetSize(c.from);
        array[c.from - 1] = P(1);
        array.SetSize(c.to, c.growBy);
        EXPECT_EQ(array.GetSize(), c.to);
        EXPECT_EQ(array.GetAllocSize(), c.capacity);
        EXPECT_EQ(N(array[c.from - 1]), 1);
        EXPECT_EQ(array[c.to - 1], nullptr);
    }
}

TEST(PtrArraySize, AddGrowsByTheStepOfTheCurrentSize)
{
    CPtrArray array;
    std::vector<int> capacities;
    for (int i = 0; i < 40; ++i) {
        array.Add(P(i));
        if (capacities.empty() || capacities.back() != array.GetAllocSize())
            capacities.push_back(array.GetAllocSize());
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41}));
}

TEST(PtrArraySize, GrowByIsKeptUntilChanged)
{
    CPtrArray array;
    array.SetSize(0, 50);
    EXPECT_EQ(array.GetGrowBy(), 50);
    array.SetSize(1);
    array.SetSize(2);
    EXPECT_EQ(array.GetAllocSize(), 51);
    array.SetSize(2, -1);
    EXPECT_EQ(array.GetGrowBy(), 50);
}

TEST(PtrArraySize, SlotsThatComeBackWithinTheCapacityAreNull)
{
    CPtrArray array;
    Fill(array, {1, 2, 3, 4, 5});
    array.SetSize(2);
    EXPECT_EQ(array.GetAllocSize(), 5);
    array.SetSize(5);
    EXPECT_EQ(Contents(array), (Values{1, 2, 0, 0, 0}));
}

TEST(PtrArraySize, SizeZeroFreesTheStorage)
{
    CPtrArray array;
    Fill(array, {1, 2});
    array.RemoveAll();
    EXPECT_EQ(array.GetAllocSize(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
    array.SetSize(2);
    EXPECT_EQ(array.GetAllocSize(), 2);  // exact again
}

TEST(PtrArraySize, NegativeSizesAreIgnored)
{
    CPtrArray array;
    Fill(array, {1, 2});
    array.SetSize(-1, 9);
    EXPECT_EQ(Contents(array), (Values{1, 2}));
    EXPECT_EQ(array.GetGrowBy(), 9);
}

TEST(PtrArraySize, FreeExtraShrinksToTheSize)
{
    CPtrArray array;
    Fill(array, {1, 2, 3});
    ASSERT_GT(array.GetAllocSize(), 3);
    array.FreeExtra();
    EXPECT_EQ(array.GetAllocSize(), 3);
    EXPECT_EQ(Contents(array), (Values{1, 2, 3}));
    array.SetSize(0);
    array.FreeExtra();
    EXPECT_EQ(array.GetData(), nullptr);
}

// ---------------------------------------------------------------------------
// Pointer array: elements

TEST(PtrArrayElements, SetAtGrowFillsTheGapWithNull)
{
    CPtrArray array;
    array.SetAtGrow(3, P(4));
    EXPECT_EQ(Contents(array), (Values{0, 0, 0, 4}));
    array.SetAtGrow(1, P(2));
    EXPECT_EQ(Contents(array), (Values{0, 2, 0, 4}));
    array.SetAtGrow(-1, P(9));
    EXPECT_EQ(Contents(array), (Values{0, 2, 0, 4}));
    EXPECT_EQ(array.Add(P(5)), 4);
}

TEST(PtrArrayElements, AccessorsReachTheSameSlot)
{
    CPtrArray array;
    Fill(array, {1, 2});
    array.SetAt(0, P(5));
    array.ElementAt(1) = P(6);
    EXPECT_EQ(N(array.GetAt(0)), 5);
    EXPECT_EQ(N(array.GetData()[1]), 6);
    EXPECT_EQ(array.GetUpperBound(), 1);
}

TEST(PtrArrayElements, InsertAt)
{
    struct Case
    {
        const char* name;
        Values start;
        int index;
        int count;
        Values expected;
    };
    const Case cases[] = {
        {"past the end of an empty array", {}, 5, 2, {0, 0, 0, 0, 0, 9, 9}},
        {"at the front", {1, 2}, 0, 1, {9, 1, 2}},
        {"in the middle", {1, 2, 3}, 1, 2, {1, 9, 9, 2, 3}},
        {"at the end", {1, 2}, 2, 1, {1, 2, 9}},
        {"past the end", {1, 2}, 3, 1, {1, 2, 0, 9}},
        {"a count of 0", {1, 2}, 1, 0, {1, 2}},
        {"a negative index", {1, 2}, -1, 1, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPtrArray array;
        Fill(array, c.start);
        array.InsertAt(c.index, P(9), c.count);
        EXPECT_EQ(Contents(array), c.expected);
    }
}

TEST(PtrArrayElements, InsertAnotherArray)
{
    struct Case
    {
        const char* name;
        Values other;
        bool self;
        int index;
        Values expected;
    };
    const Case cases[] = {
        {"in the middle", {7, 8}, false, 1, {1, 7, 8, 2, 3}},
        {"past the end", {7}, false, 4, {1, 2, 3, 0, 7}},
        {"empty", {}, false, 1, {1, 2, 3}},
        {"itself", {}, true, 1, {1, 1, 2, 3, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPtrArray array;
        Fill(array, {1, 2, 3});
        CPtrArray other;
        Fill(other, c.other);
        array.InsertAt(c.index, c.self ? &array : &other);
        EXPECT_EQ(Contents(array), c.expected);
    }
}

TEST(PtrArrayElements, RemoveAt)
{
    struct Case
    {
        int index;
        int count;
        Values expected;
    };
    const Case cases[] = {
        {0, 1, {2, 3, 4}},
        {1, 2, {1, 4}},
        {3, 1, {1, 2, 3}},
        {2, 10, {1, 2}},  // stops at the end
        {4, 1, {1, 2, 3, 4}},
        {-1, 1, {1, 2, 3, 4}},
        {1, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "+" + std::to_string(c.count));
        CPtrArray array;
        Fill(array, {1, 2, 3, 4});
        const int capacity = array.GetAllocSize();
        array.RemoveAt(c.index, c.count);
        EXPECT_EQ(Contents(array), c.expected);
        EXPECT_EQ(array.GetAllocSize(), capacity);
    }
}

TEST(PtrArrayElements, AppendAndCopy)
{
    CPtrArray array;
    Fill(array, {1, 2});
    CPtrArray other;
    Fill(other, {3, 4});
    EXPECT_EQ(array.Append(other), 2);
    EXPECT_EQ(Contents(array), (Values{1, 2, 3, 4}));
    EXPECT_EQ(array.Append(array), 4);
    EXPECT_EQ(Contents(array), (Values{1, 2, 3, 4, 1, 2, 3, 4}));

    other.Copy(array);
    EXPECT_EQ(Contents(other), Contents(array));
    other.Copy(other);
    EXPECT_EQ(Contents(other), Contents(array));
    CPtrArray empty;
    other.Copy(empty);
    EXPECT_TRUE(other.IsEmpty());
}

TEST(PtrArray, NeverDeletesWhatItPointsTo)
{
    auto* value = new int(42);
    {
        CPtrArray array;
        array.Add(value);
        array.RemoveAt(0);
        array.Add(value);
    }
    EXPECT_EQ(*value, 42);
    delete value;
}

// ---------------------------------------------------------------------------
// Template array

struct Record
{
    int a;
    double b;
    char text[8];
};

// Counts its live instances; holds a heap string so that a bitwise move of
// a live value would be caught by the sanitizers and by value checks.
struct Tracked
{
    Tracked() { ++alive; }
    Tracked(std::string t) : text(std::move(t)) { ++alive; }
    Tracked(const Tracked& other) : text(other.text) { ++alive; }
    Tracked(Tracked&& other) noexcept : text(std::move(other.text)) { ++alive; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() { --alive; }

    std::string text;
    static int alive;
};
int Tracked::alive = 0;

std::vector<std::string> Texts(const CArray<Tracked>& array)
{
    std::vector<std::string> texts;
    for (int i = 0; i < array.GetSize(); ++i)
        texts.push_back(array[i].text);
    return texts;
}

TEST(TemplateArray, NewElementsAreZeroFilled)
{
    CArray<Record, const Record&> array;
    array.SetSize(2);
    array[0].a = 5;
    array.SetSize(1);
    array.SetSize(40);  // back within the capacity, and a reallocation
    EXPECT_EQ(array[0].a, 5);
    for (int i = 1; i < 40; ++i) {
        EXPECT_EQ(array[i].a, 0);
        EXPECT_EQ(array[i].b, 0.0);
        EXPECT_EQ(array[i].text[0], '\0');
    }
}

TEST(TemplateArray, GrowsByTheSharedRule)
{
    CArray<int, int> array;
    array.SetSize(100);
    array.SetSize(101);
    EXPECT_EQ(array.GetAllocSize(), 112);
    array.SetSize(102, 50);
    EXPECT_EQ(array.GetAllocSize(), 112);
    array.SetSize(113);
    EXPECT_EQ(array.GetAllocSize(), 162);
    array.SetSize(0);
    EXPECT_EQ(array.GetAllocSize(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST(TemplateArray, ElementsWithOwnStorageSurviveEveryMove)
{
    const int before = Tracked::alive;
    {
        CArray<Tracked> array;
        for (int i = 0; i < 40; ++i)
            array.Add(Tracked(std::to_string(i)));
        array.InsertAt(1, Tracked("x"), 2);
        array.RemoveAt(0, 3);
        array.InsertAt(0, Tracked("first"));
        array.FreeExtra();
        ASSERT_EQ(array.GetSize(), 40);
        EXPECT_EQ(array[0].text, "first");
        EXPECT_EQ(array[1].text, "1");
        EXPECT_EQ(array[39].text, "39");
        EXPECT_EQ(Tracked::alive, before + 40);
        array.SetSize(10);
        EXPECT_EQ(Tracked::alive, before + 10);
    }
    EXPECT_EQ(Tracked::alive, before);
}

TEST(TemplateArray, AnElementOfTheArrayItselfCanBeAdded)
{
    CArray<Tracked> array;
    array.Add(Tracked("a"));
    for (int i = 0; i < 20; ++i)
        array.Add(array[0]);  // the storage moves while the value is read
    array.InsertAt(0, array[array.GetUpperBound()], 3);
    EXPECT_EQ(array.GetSize(), 24);
    for (int i = 0; i < array.GetSize(); ++i)
        EXPECT_EQ(array[i].text, "a");
}

TEST(TemplateArray, InsertAppendAndCopy)
{
    CArray<Tracked> array;
    array.Add(Tracked("a"));
    array.Add(Tracked("b"));
    array.InsertAt(3, Tracked("d"));
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"a", "b", "", "d"}));
    array.InsertAt(1, &array);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"a", "a", "b", "", "d", "b", "", "d"}));
    CArray<Tracked> other;
    other.Copy(array);
    EXPECT_EQ(other.Append(array), 8);
    EXPECT_EQ(other.GetSize(), 16);
    EXPECT_EQ(other[8].text, "a");
}

TEST(TemplateArray, SerializeTransfersOnlyTheCount)
{
    class Memory : public CFile
    {
    public:
        unsigned int Read(void* lpBuf, unsigned int nCount) override
        {
            const auto n = static_cast<unsigned int>(std::min<std::size_t>(nCount, data.size() - pos));
            std::copy_n(data.begin() + static_cast<long>(pos), n, static_cast<unsigned char*>(lpBuf));
            pos += n;
            return n;
        }
        void Write(const void* lpBuf, unsigned int nCount) override
        {
            const auto* in = static_cast<const unsigned char*>(lpBuf);
            data.insert(data.end(), in, in + nCount);
        }
        long long Seek(long long lOff, unsigned int) override { return lOff; }
        std::vector<unsigned char> data;
        std::size_t pos = 0;
    };

    Memory file;
    CArray<int, int> stored;
    stored.Add(7);
    stored.Add(8);
    stored.Add(9);
    {
        CArchive ar(&file, CArchive::store);
        stored.Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(file.data, (std::vector<unsigned char>{0x03, 0x00}));

    CArray<int, int> loaded;
    loaded.Add(1);
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(loaded[0], 1);
    EXPECT_EQ(loaded[2], 0);
}

// ---------------------------------------------------------------------------
// Fixed-capacity array

struct Triple
{
    int x;
    int y;
    int z;
};

TEST(FixedArray, TheCountFollowsTheElements)
{
    using Triples = Array<Triple, 4>;
    EXPECT_EQ(offsetof(Triples, count), sizeof(Triple) * 4);
    Triples triples;
    EXPECT_EQ(triples.Count(), 0);
    EXPECT_EQ(Triples::Capacity(), 4);
}

TEST(FixedArray, AddStopsAtTheCapacity)
{
    Array<int, 3> values;
    EXPECT_TRUE(values.Add(1));
    EXPECT_TRUE(values.Add(2));
    EXPECT_TRUE(values.Add(3));
    EXPECT_TRUE(values.IsFull());
    EXPECT_FALSE(values.Add(4));
    EXPECT_EQ(values.count, 3);
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{1, 2, 3}));

    values.Clear();
    EXPECT_TRUE(values.IsEmpty());
    values.items[values.count++] = 5;  // the way the recognition code appends
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values.Count(), 1);
}

} // namespace
} // namespace qn
