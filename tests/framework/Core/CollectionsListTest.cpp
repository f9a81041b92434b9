#include "Mac/MacMFC/Core/Exceptions.h"
#include "../PointerTokens.h"
#include "Mac/MacMFC/Core/ObList.h"
#include "Mac/MacMFC/Core/PtrList.h"
#include "Mac/MacMFC/IO/Archive.h"
#include "Mac/MacMFC/IO/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace qn {
namespace {

using Values = std::vector<int>;

using test::N;
using test::P;

// A list that shows its node blocks.
class ProbeList : public CPtrList
{
public:
    using CPtrList::CPtrList;
    int Blocks() const { return m_pool.GetBlockCount(); }
    int BlockSize() const { return m_pool.GetBlockSize(); }
};

void Fill(CPtrList& list, const Values& values)
{
    for (int v : values)
        list.AddTail(P(v));
}

Values Forward(const CPtrList& list)
{
    Values values;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        values.push_back(N(list.GetNext(pos)));
    return values;
}

Values Backward(const CPtrList& list)
{
    Values values;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        values.push_back(N(list.GetPrev(pos)));
    std::reverse(values.begin(), values.end());
    return values;
}

// Walks the list both ways: the links must agree with each other and the count.
void ExpectList(const CPtrList& list, const Values& expected)
{
    EXPECT_EQ(Forward(list), expected);
    EXPECT_EQ(Backward(list), expected);
    EXPECT_EQ(list.GetCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(list.IsEmpty(), expected.empty());
}

// ---------------------------------------------------------------------------
// Building and walking

TEST(PtrList, NewListIsEmpty)
{
    const CPtrList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(PtrList, AddHeadAndAddTailReturnTheNewPositions)
{
    CPtrList list;
    const POSITION two = list.AddTail(P(2));
    const POSITION one = list.AddHead(P(1));
    const POSITION three = list.AddTail(P(3));
    ExpectList(list, {1, 2, 3});
    EXPECT_EQ(list.GetHeadPosition(), one);
    EXPECT_EQ(list.GetTailPosition(), three);
    EXPECT_EQ(N(list.GetAt(two)), 2);
    EXPECT_EQ(N(list.GetHead()), 1);
    EXPECT_EQ(N(list.GetTail()), 3);
}

TEST(PtrList, GetNextAndGetPrevStopWithNull)
{
    CPtrList list;
    Fill(list, {1, 2});
    POSITION pos = list.GetHeadPosition();
    EXPECT_EQ(N(list.GetNext(pos)), 1);
    EXPECT_EQ(pos, list.GetTailPosition());
    EXPECT_EQ(N(list.GetNext(pos)), 2);
    EXPECT_EQ(pos, nullptr);

    pos = list.GetHeadPosition();
    EXPECT_EQ(N(list.GetPrev(pos)), 1);
    EXPECT_EQ(pos, nullptr);
}

TEST(PtrList, ElementsCanBeReplacedInPlace)
{
    CPtrList list;
    Fill(list, {1, 2, 3});
    const POSITION middle = list.FindIndex(1);
    list.SetAt(middle, P(7));
    POSITION pos = list.GetHeadPosition();
    list.GetNext(pos) = P(6);
    list.GetTail() = P(8);
    ExpectList(list, {6, 7, 8});
}

TEST(PtrList, AddingWholeLists)
{
    struct Case
    {
        const char* name;
        bool atHead;
        bool self;
        Values other;
        Values expected;
    };
    const Values start = {1, 2, 3};
    const Case cases[] = {
        {"head", true, false, {8, 9}, {8, 9, 1, 2, 3}},
        {"tail", false, false, {8, 9}, {1, 2, 3, 8, 9}},
        {"empty at head", true, false, {}, {1, 2, 3}},
        {"empty at tail", false, false, {}, {1, 2, 3}},
        {"itself at head", true, true, {}, {1, 2, 3, 1, 2, 3}},
        {"itself at tail", false, true, {}, {1, 2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPtrList list;
        Fill(list, start);
        CPtrList other;
        Fill(other, c.other);
        const CPtrList* source = c.self ? &list : &other;
        if (c.atHead)
            list.AddHead(source);
        else
            list.AddTail(source);
        ExpectList(list, c.expected);
        if (!c.self)
            ExpectList(other, c.other);
    }
}

TEST(PtrList, AddingIntoAnEmptyListFromAnother)
{
    CPtrList list;
    CPtrList other;
    Fill(other, {4, 5});
    list.AddHead(&other);
    ExpectList(list, {4, 5});
    list.AddHead(static_cast<const CPtrList*>(nullptr));
    ExpectList(list, {4, 5});
}

TEST(PtrList, InsertBeforeAndAfter)
{
    CPtrList list;
    Fill(list, {2, 4});
    const POSITION two = list.GetHeadPosition();
    const POSITION four = list.GetTailPosition();

    const POSITION one = list.InsertBefore(two, P(1));
    const POSITION three = list.InsertAfter(two, P(3));
    const POSITION five = list.InsertAfter(four, P(5));
    ExpectList(list, {1, 2, 3, 4, 5});
    EXPECT_EQ(list.GetHeadPosition(), one);
    EXPECT_EQ(list.GetTailPosition(), five);
    EXPECT_EQ(N(list.GetAt(three)), 3);

    list.InsertBefore(nullptr, P(0));  // null: at the head
    list.InsertAfter(nullptr, P(6));   // null: at the tail
    ExpectList(list, {0, 1, 2, 3, 4, 5, 6});
}

TEST(PtrList, InsertIntoAnEmptyList)
{
    CPtrList before;
    before.InsertBefore(nullptr, P(1));
    ExpectList(before, {1});
    CPtrList after;
    after.InsertAfter(nullptr, P(1));
    ExpectList(after, {1});
}

// ---------------------------------------------------------------------------
// Removing

TEST(PtrList, RemoveHeadAndTailReturnTheirElements)
{
    CPtrList list;
    Fill(list, {1, 2, 3});
    EXPECT_EQ(N(list.RemoveHead()), 1);
    ExpectList(list, {2, 3});
    EXPECT_EQ(N(list.RemoveTail()), 3);
    ExpectList(list, {2});
    EXPECT_EQ(N(list.RemoveTail()), 2);
    ExpectList(list, {});
}

TEST(PtrList, RemovingFromAnEmptyListGivesNull)
{
    CPtrList list;
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);
    list.RemoveAt(nullptr);
    ExpectList(list, {});
}

TEST(PtrList, RemoveAtAnyPlace)
{
    struct Case
    {
        int index;
        Values expected;
    };
    const Case cases[] = {
        {0, {2, 3, 4}},
        {1, {1, 3, 4}},
        {3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CPtrList list;
        Fill(list, {1, 2, 3, 4});
        list.RemoveAt(list.FindIndex(c.index));
        ExpectList(list, c.expected);
    }
}

TEST(PtrList, RemoveAllKeepsTheListUsable)
{
    CPtrList list;
    Fill(list, {1, 2, 3});
    list.RemoveAll();
    ExpectList(list, {});
    Fill(list, {4});
    ExpectList(list, {4});
}

// ---------------------------------------------------------------------------
// Finding

TEST(PtrList, FindIndex)
{
    CPtrList list;
    Fill(list, {10, 11, 12});
    struct Case
    {
        int index;
        int expected;  // -1: no position
    };
    const Case cases[] = {{-1, -1}, {0, 10}, {2, 12}, {3, -1}, {100, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const POSITION pos = list.FindIndex(c.index);
        if (c.expected < 0)
            EXPECT_EQ(pos, nullptr);
        else
            EXPECT_EQ(N(list.GetAt(pos)), c.expected);
    }
    EXPECT_EQ(CPtrList().FindIndex(0), nullptr);
}

TEST(PtrList, FindStartsAfterTheGivenPosition)
{
    CPtrList list;
    Fill(list, {5, 6, 5, 7});
    const POSITION first = list.Find(P(5));
    EXPECT_EQ(first, list.FindIndex(0));
    const POSITION second = list.Find(P(5), first);  // skips the node at first
    EXPECT_EQ(second, list.FindIndex(2));
    EXPECT_EQ(list.Find(P(5), second), nullptr);
    EXPECT_EQ(list.Find(P(9)), nullptr);
    EXPECT_EQ(list.Find(P(7), list.GetTailPosition()), nullptr);
    EXPECT_EQ(list.Find(nullptr), nullptr);
}

// ---------------------------------------------------------------------------
// Node blocks

TEST(PtrListBlocks, NodesComeTenToABlock)
{
    ProbeList list;
    EXPECT_EQ(list.Blocks(), 0);
    list.AddTail(P(0));
    EXPECT_EQ(list.Blocks(), 1);
    for (int i = 1; i < 10; ++i)
        list.AddTail(P(i));
    EXPECT_EQ(list.Blocks(), 1);
    list.AddTail(P(10));
    EXPECT_EQ(list.Blocks(), 2);
}

TEST(PtrListBlocks, NodesAreTakenInTheOrderTheyLieInTheBlock)
{
    CPtrList list;
    const POSITION first = list.AddTail(P(1));
    const POSITION second = list.AddTail(P(2));
    const POSITION third = list.AddHead(P(3));
    const auto address = [](POSITION pos) { return reinterpret_cast<std::uintptr_t>(pos); };
    EXPECT_EQ(address(second) - address(first), sizeof(CPtrList::CNode));
    EXPECT_EQ(address(third) - address(second), sizeof(CPtrList::CNode));
}

TEST(PtrListBlocks, ARemovedNodeIsTheNextOneTaken)
{
    ProbeList list;
    Fill(list, {1, 2, 3});
    const POSITION middle = list.FindIndex(1);
    list.RemoveAt(middle);
    EXPECT_EQ(list.AddHead(P(9)), middle);
    ExpectList(list, {9, 1, 3});
    EXPECT_EQ(list.Blocks(), 1);
}

TEST(PtrListBlocks, EmptyingAListFreesEveryBlock)
{
    struct Case
    {
        const char* name;
        void (*empty)(CPtrList&);
    };
    const Case cases[] = {
        {"RemoveHead", [](CPtrList& l) { while (!l.IsEmpty()) l.RemoveHead(); }},
        {"RemoveTail", [](CPtrList& l) { while (!l.IsEmpty()) l.RemoveTail(); }},
        {"RemoveAt", [](CPtrList& l) { while (!l.IsEmpty()) l.RemoveAt(l.FindIndex(l.GetCount() / 2)); }},
        {"RemoveAll", [](CPtrList& l) { l.RemoveAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeList list;
        Fill(list, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        ASSERT_EQ(list.Blocks(), 2);
        list.RemoveHead();
        EXPECT_EQ(list.Blocks(), 2);  // a spare node stays in its block
        c.empty(list);
        EXPECT_EQ(list.Blocks(), 0);
        list.AddTail(P(1));
        EXPECT_EQ(list.Blocks(), 1);
        ExpectList(list, {1});
    }
}

TEST(PtrListBlocks, BlockSizeIsTheConstructorsOrTen)
{
    struct Case
    {
        int requested;
        int used;
    };
    const Case cases[] = {{10, 10}, {3, 3}, {1, 1}, {0, 10}, {-5, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        ProbeList list(c.requested);
        EXPECT_EQ(list.BlockSize(), c.used);
        for (int i = 0; i <= c.used; ++i)
            list.AddTail(P(i));
        EXPECT_EQ(list.Blocks(), 2);
    }
}

// ---------------------------------------------------------------------------
// Object list

// Counts its live instances; its data is one marker byte.
class CTally : public CObject
{
public:
    explicit CTally(unsigned char marker = 0) : m_marker(marker) { ++alive; }
    ~CTally() override { --alive; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar.Write(&m_marker, 1);
        else
            ar.Read(&m_marker, 1);
    }
    unsigned char m_marker;
    static int alive;
};
int CTally::alive = 0;

using Bytes = std::vector<unsigned char>;

// A file in memory.
class MemoryFile : public CFile
{
public:
    MemoryFile() = default;
    explicit MemoryFile(Bytes content) : data(std::move(content)) {}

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
        pos = data.size();
    }
    long long Seek(long long lOff, unsigned int nFrom) override
    {
        const long long base = nFrom == begin ? 0 : nFrom == current ? static_cast<long long>(pos)
                                                                      : static_cast<long long>(data.size());
        pos = static_cast<std::size_t>(base + lOff);
        return static_cast<long long>(pos);
    }
    unsigned long long GetPosition() const override { return pos; }
    void Flush() override {}
    CString GetFilePath() const override { return "list.bin"; }

    Bytes data;
    std::size_t pos = 0;
};

std::vector<CObject*> Objects(const CObList& list)
{
    std::vector<CObject*> objects;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        objects.push_back(list.GetNext(pos));
    return objects;
}

TEST(ObList, WorksLikeThePointerList)
{
    CTally a;
    CTally b;
    CTally c;
    CObList list;
    list.AddTail(&b);
    list.AddHead(&a);
    list.InsertAfter(list.GetTailPosition(), &c);
    EXPECT_EQ(Objects(list), (std::vector<CObject*>{&a, &b, &c}));
    EXPECT_EQ(list.Find(&b), list.FindIndex(1));
    EXPECT_EQ(list.RemoveTail(), &c);
    CObList other;
    other.AddTail(&list);
    EXPECT_EQ(Objects(other), (std::vector<CObject*>{&a, &b}));
}

TEST(ObList, NeverDeletesItsObjects)
{
    const int before = CTally::alive;
    auto* a = new CTally;
    auto* b = new CTally;
    {
        CObList list;
        list.AddTail(a);
        list.AddTail(b);
        list.RemoveHead();
        list.RemoveAll();
        list.AddTail(b);
    }
    EXPECT_EQ(CTally::alive, before + 2);
    delete a;
    delete b;
}

TEST(ObListSerialize, StoringWritesTheCountThenEachObject)
{
    CTally a('A');
    CTally b('B');
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    list.AddTail(&a);       // already written: its index
    list.AddTail(nullptr);  // the null tag
    MemoryFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(file.data, (Bytes{0x04, 0x00, 'A', 'B', 0x01, 0x00, 0x00, 0x00}));
}

TEST(ObListSerialize, ListsInsideListsAreWrittenThroughTheirOwnSerialize)
{
    CTally a('A');
    CObList inner;
    inner.AddTail(&a);
    CObList outer;  // a list pointer as such would add the list's elements
    outer.AddTail(static_cast<CObject*>(&inner));
    outer.AddTail(static_cast<CObject*>(&inner));
    MemoryFile file;
    {
        CArchive ar(&file, CArchive::store);
        outer.Serialize(ar);
        ar.Close();
    }
    // outer count, inner (index 1): its count and a (index 2), then inner's index.
    EXPECT_EQ(file.data, (Bytes{0x02, 0x00, 0x01, 0x00, 'A', 0x01, 0x00}));
}

TEST(ObListSerialize, LoadingAddsEachObjectAtTheTail)
{
    CTally known;
    CTally existing;
    MemoryFile file(Bytes{0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00});
    CArchive ar(&file, CArchive::load);
    ar.MapObject(&known);  // index 1
    CObList list;
    list.AddTail(&existing);
    list.Serialize(ar);
    EXPECT_EQ(Objects(list), (std::vector<CObject*>{&existing, &known, nullptr, &known}));
}

TEST(ObListSerialize, RoundTripThroughTheObjectTable)
{
    CTally a('A');
    CTally b('B');
    CObList stored;
    stored.AddTail(&a);
    stored.AddTail(nullptr);
    stored.AddTail(&b);
    stored.AddTail(&a);
    MemoryFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.MapObject(&a);
        ar.MapObject(&b);
        stored.Serialize(ar);
        ar.Close();
    }
    file.pos = 0;
    CArchive ar(&file, CArchive::load);
    ar.MapObject(&a);
    ar.MapObject(&b);
    CObList loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(Objects(loaded), Objects(stored));
}

TEST(ObListSerialize, LoadingMoreThanTheFileHoldsKeepsWhatWasRead)
{
    MemoryFile file(Bytes{0x03, 0x00, 0x00, 0x00});
    CArchive ar(&file, CArchive::load);
    CObList list;
    int cause = -1;
    try {
        list.Serialize(ar);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);
    EXPECT_EQ(Objects(list), (std::vector<CObject*>{nullptr}));
}

TEST(ObListSerialize, BigCountsUseTheLongForm)
{
    CObList list;
    for (int i = 0; i < 0xFFFF; ++i)
        list.AddTail(nullptr);
    MemoryFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
        ar.Close();
    }
    ASSERT_EQ(file.data.size(), 6u + 2u * 0xFFFF);
    EXPECT_EQ(Bytes(file.data.begin(), file.data.begin() + 6), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));

    file.pos = 0;
    CArchive ar(&file, CArchive::load);
    CObList loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.GetCount(), 0xFFFF);
}

} // namespace
} // namespace qn
