#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/FixedAlloc.h"
#include "Mac/MacMFC/Core/HandleMap.h"
#include "Mac/MacMFC/Core/ImageList.h"
#include "Mac/MacMFC/Core/MapPtrToPtr.h"
#include "Mac/MacMFC/Core/MapStringToPtr.h"
#include "Mac/MacMFC/Core/ObList.h"
#include "Mac/MacMFC/Core/Plex.h"
#include "Mac/MacMFC/Core/PtrArray.h"
#include "Mac/MacMFC/Core/PtrList.h"
#include "Mac/MacMFC/Core/SimpleList.h"
#include "Mac/MacMFC/Core/StringArray.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace qn {
namespace {

std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// ---------------------------------------------------------------------------
// Blocks

TEST(Plex, CreatePutsTheBlockAtTheFrontOfTheChain)
{
    CPlex* head = nullptr;
    CPlex* first = CPlex::Create(head, 4, 24);
    CPlex* second = CPlex::Create(head, 4, 24);
    EXPECT_EQ(head, second);
    EXPECT_EQ(second->pNext, first);
    EXPECT_EQ(first->pNext, nullptr);
    EXPECT_EQ(Address(first->data()) % alignof(std::max_align_t), 0u);
    std::memset(first->data(), 0xAB, 4 * 24);  // the room is there
    head->FreeDataChain();
}

TEST(PlexPool, ElementsComeInBlockOrderAndReturnToTheFront)
{
    CPlexPool pool(3);
    void* a = pool.Alloc(16);
    void* b = pool.Alloc(16);
    void* c = pool.Alloc(16);
    EXPECT_EQ(Address(b) - Address(a), 16u);
    EXPECT_EQ(Address(c) - Address(b), 16u);
    EXPECT_EQ(pool.GetBlockCount(), 1);
    pool.Free(a);
    pool.Free(c);
    EXPECT_EQ(pool.Alloc(16), c);
    EXPECT_EQ(pool.Alloc(16), a);
    pool.Alloc(16);
    EXPECT_EQ(pool.GetBlockCount(), 2);
    pool.Free(nullptr);
    pool.FreeAll();
    EXPECT_EQ(pool.GetBlockCount(), 0);
    EXPECT_EQ(pool.GetBlocks(), nullptr);
}

TEST(PlexPool, ElementsAreAtLeastALinkAndStayAligned)
{
    struct Case
    {
        size_t requested;
        size_t stride;
    };
    const Case cases[] = {{1, 8}, {8, 8}, {9, 16}, {12, 16}, {24, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(CPlexPool::ElementStride(c.requested), c.stride);
        CPlexPool pool(4);
        void* a = pool.Alloc(c.requested);
        void* b = pool.Alloc(c.requested);
        EXPECT_EQ(Address(b) - Address(a), c.stride);
    }
}

TEST(FixedAllocNoSync, SmallSizesAndBlocksAreRaised)
{
    struct Case
    {
        unsigned int size;
        unsigned int perBlock;
        unsigned int usedSize;
        unsigned int usedPerBlock;
    };
    const Case cases[] = {
        {4, 1, 8, 64},
        {8, 2, 8, 2},
        {12, 0, 16, 64},
        {40, 5, 40, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " x " + std::to_string(c.perBlock));
        CFixedAllocNoSync alloc(c.size, c.perBlock);
        EXPECT_EQ(alloc.GetAllocSize(), c.usedSize);
        EXPECT_EQ(alloc.GetBlockSize(), c.usedPerBlock);
        void* first = alloc.Alloc();
        void* second = alloc.Alloc();
        EXPECT_EQ(Address(second) - Address(first), c.usedSize);
        for (unsigned int i = 2; i < c.usedPerBlock; ++i)
            alloc.Alloc();
        EXPECT_EQ(alloc.GetPool().GetBlockCount(), 1);
        alloc.Alloc();
        EXPECT_EQ(alloc.GetPool().GetBlockCount(), 2);
    }
}

TEST(FixedAllocNoSync, FreedElementsAreReusedFirstAndFreeAllDropsTheBlocks)
{
    CFixedAllocNoSync alloc(32);
    void* a = alloc.Alloc();
    alloc.Alloc();
    alloc.Free(a);
    alloc.Free(nullptr);
    EXPECT_EQ(alloc.Alloc(), a);
    alloc.FreeAll();
    EXPECT_EQ(alloc.GetPool().GetBlockCount(), 0);
    EXPECT_NE(alloc.Alloc(), nullptr);
    EXPECT_EQ(alloc.GetPool().GetBlockCount(), 1);
}

// ---------------------------------------------------------------------------
// Intrusive list

struct Item
{
    int value;
    Item* link;
};

std::vector<int> ListValues(const CSimpleList& list)
{
    std::vector<int> values;
    for (void* p = list.GetHead(); p != nullptr; p = list.GetNext(p))
        values.push_back(static_cast<Item*>(p)->value);
    return values;
}

TEST(SimpleList, AddHeadLinksThroughTheElementsField)
{
    CSimpleList list(offsetof(Item, link));
    Item a{1, nullptr};
    Item b{2, nullptr};
    EXPECT_TRUE(list.IsEmpty());
    list.AddHead(&a);
    list.AddHead(&b);
    list.AddHead(nullptr);
    EXPECT_EQ(b.link, &a);
    EXPECT_EQ(ListValues(list), (std::vector<int>{2, 1}));
}

TEST(SimpleList, Remove)
{
    struct Case
    {
        const char* name;
        int remove;  // index into the items; -1: an item not in the list, -2: null
        bool removed;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"head", 2, true, {2, 1}},
        {"middle", 1, true, {3, 1}},
        {"last", 0, true, {3, 2}},
        {"absent", -1, false, {3, 2, 1}},
        {"null", -2, false, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item items[3] = {{1, nullptr}, {2, nullptr}, {3, nullptr}};
        Item stranger{9, nullptr};
        CTypedSimpleList<Item*> list(offsetof(Item, link));
        for (Item& item : items)
            list.AddHead(&item);
        Item* target = c.remove >= 0 ? &items[c.remove] : c.remove == -1 ? &stranger : nullptr;
        EXPECT_EQ(list.Remove(target), c.removed);
        EXPECT_EQ(ListValues(list), c.expected);
    }
}

TEST(SimpleList, TheClassListHoldsTheStorableClasses)
{
    std::set<CRuntimeClass*> registered;
    const AFX_CLASS_LIST& classes = AfxGetModuleState()->m_classList;
    for (CRuntimeClass* p = classes.GetHead(); p != nullptr; p = classes.GetNext(p))
        registered.insert(p);
    EXPECT_EQ(registered.count(RUNTIME_CLASS(CObList)), 1u);
    EXPECT_EQ(registered.count(RUNTIME_CLASS(CStringArray)), 1u);
    EXPECT_EQ(registered.count(RUNTIME_CLASS(CPtrList)), 0u);
}

// ---------------------------------------------------------------------------
// Run-time class records

TEST(CollectionClasses, RecordsNameBaseSchemaAndCreation)
{
    struct Case
    {
        CRuntimeClass* record;
        const char* name;
        unsigned int schema;
        bool creatable;
    };
    const Case cases[] = {
        {RUNTIME_CLASS(CPtrList), "CPtrList", 0xFFFF, false},
        {RUNTIME_CLASS(CObList), "CObList", 0, true},
        {RUNTIME_CLASS(CPtrArray), "CPtrArray", 0xFFFF, false},
        {RUNTIME_CLASS(CMapPtrToPtr), "CMapPtrToPtr", 0xFFFF, false},
        {RUNTIME_CLASS(CMapStringToPtr), "CMapStringToPtr", 0xFFFF, false},
        {RUNTIME_CLASS(CImageList), "CImageList", 0xFFFF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.record->m_lpszClassName, c.name);
        EXPECT_EQ(c.record->m_pBaseClass, RUNTIME_CLASS(CObject));
        EXPECT_EQ(c.record->m_wSchema, c.schema);
        std::unique_ptr<CObject> made(c.record->CreateObject());
        EXPECT_EQ(made != nullptr, c.creatable);
        if (made != nullptr) {
            EXPECT_EQ(made->GetRuntimeClass(), c.record);
        }
    }
}

TEST(CollectionClasses, CreatedObjectListsUseBlocksOfTen)
{
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CObList)->CreateObject());
    auto* list = static_cast<CObList*>(made.get());
    EXPECT_TRUE(list->IsSerializable());
    std::vector<POSITION> positions;
    for (int i = 0; i < 11; ++i)
        positions.push_back(list->AddTail(nullptr));
    // Ten nodes lie side by side; the eleventh starts a new block, behind a
    // block header of its own.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(Address(positions[i]) - Address(positions[i - 1]), sizeof(CObList::CNode));
    EXPECT_NE(Address(positions[10]) - Address(positions[9]), sizeof(CObList::CNode));
}

// ---------------------------------------------------------------------------
// Image list

TEST(ImageList, NothingIsEverCreated)
{
    CImageList list;
    CImageList other;
    EXPECT_FALSE(list.Create(16, 16, 0, 4, 4));
    EXPECT_FALSE(list.Create(100u, 16, 4, 0x00FF00FFu));
    EXPECT_FALSE(list.Create("IDB_TOOLS", 16, 4, 0u));
    EXPECT_FALSE(list.Create(other, 0, other, 1, 0, 0));
    EXPECT_FALSE(list.Create(&other));
    EXPECT_FALSE(list.DeleteImageList());
    EXPECT_EQ(list.GetSafeHandle(), nullptr);
    EXPECT_EQ(afxMapHIMAGELIST(true), nullptr);
}

TEST(ImageList, HandlesAreOnlyCarried)
{
    auto* handle = reinterpret_cast<HIMAGELIST>(static_cast<std::uintptr_t>(0x40));
    CImageList list;
    EXPECT_FALSE(list.Attach(nullptr));
    EXPECT_TRUE(list.Attach(handle));
    EXPECT_FALSE(list.Attach(handle));  // already holds one
    EXPECT_EQ(static_cast<HIMAGELIST>(list), handle);
    EXPECT_EQ(list.Detach(), handle);
    EXPECT_EQ(list.m_hImageList, nullptr);
    EXPECT_EQ(list.Detach(), nullptr);

    EXPECT_EQ(CImageList::FromHandle(nullptr), nullptr);
    EXPECT_EQ(CImageList::FromHandle(handle), nullptr);
    EXPECT_EQ(CImageList::FromHandlePermanent(handle), nullptr);
}

// ---------------------------------------------------------------------------
// Handle map

// A wrapper with two handle fields side by side; counts its live instances.
class CWrapper : public CObject
{
    DECLARE_DYNAMIC(CWrapper)

public:
    CWrapper() { ++alive; }
    ~CWrapper() override { --alive; }

    int m_marker = 0x5A5A;
    void* m_hFirst = nullptr;
    void* m_hSecond = nullptr;

    static int alive;
    static bool failConstruction;

    static void Construct(CObject* p)
    {
        if (failConstruction)
            throw new CUserException;
        new (p) CWrapper;
    }
    static void Destruct(CObject* p) { p->~CObject(); }
    static size_t HandleOffset()
    {
        const CWrapper w;
        return static_cast<size_t>(reinterpret_cast<const unsigned char*>(&w.m_hFirst)
                                   - reinterpret_cast<const unsigned char*>(static_cast<const CObject*>(&w)));
    }
};
IMPLEMENT_DYNAMIC(CWrapper, CObject)
int CWrapper::alive = 0;
bool CWrapper::failConstruction = false;

void* H(int n)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(n) << 4);
}

std::unique_ptr<CHandleMap> NewHandleMap(int nHandles)
{
    return std::make_unique<CHandleMap>(RUNTIME_CLASS(CWrapper), &CWrapper::Construct, &CWrapper::Destruct,
                                        CWrapper::HandleOffset(), nHandles);
}

TEST(HandleMap, TemporaryWrappersAreMadeOncePerHandle)
{
    auto map = NewHandleMap(1);
    EXPECT_EQ(map->GetAllocator().GetAllocSize(), CPlexPool::ElementStride(sizeof(CWrapper)));
    EXPECT_EQ(map->GetAllocator().GetBlockSize(), 64u);
    EXPECT_EQ(map->FromHandle(nullptr), nullptr);

    auto* first = static_cast<CWrapper*>(map->FromHandle(H(1)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_marker, 0x5A5A);
    EXPECT_EQ(first->m_hFirst, H(1));
    EXPECT_EQ(first->m_hSecond, nullptr);
    EXPECT_EQ(map->FromHandle(H(1)), first);
    EXPECT_EQ(map->LookupTemporary(H(1)), first);
    EXPECT_NE(map->FromHandle(H(2)), first);
    EXPECT_EQ(map->GetTemporaryCount(), 2);
}

TEST(HandleMap, BothHandleFieldsAreSetWhenThereAreTwo)
{
    auto map = NewHandleMap(2);
    auto* wrapper = static_cast<CWrapper*>(map->FromHandle(H(3)));
    EXPECT_EQ(wrapper->m_hFirst, H(3));
    EXPECT_EQ(wrapper->m_hSecond, H(3));
}

TEST(HandleMap, PermanentWrappersComeBackUntouched)
{
    auto map = NewHandleMap(1);
    CWrapper permanent;
    map->SetPermanent(H(4), &permanent);
    EXPECT_EQ(map->FromHandle(H(4)), &permanent);
    EXPECT_EQ(permanent.m_hFirst, nullptr);
    EXPECT_EQ(map->GetTemporaryCount(), 0);
    map->RemoveHandle(H(4));
    EXPECT_EQ(map->LookupPermanent(H(4)), nullptr);
    EXPECT_NE(map->FromHandle(H(4)), &permanent);
}

TEST(HandleMap, DeleteTempDestroysEveryTemporaryWrapper)
{
    const int before = CWrapper::alive;
    auto map = NewHandleMap(2);
    std::vector<CWrapper*> wrappers;
    for (int i = 1; i <= 70; ++i)  // more than one block
        wrappers.push_back(static_cast<CWrapper*>(map->FromHandle(H(i))));
    EXPECT_EQ(CWrapper::alive, before + 70);
    EXPECT_EQ(map->GetAllocator().GetPool().GetBlockCount(), 2);

    map->DeleteTemp();
    EXPECT_EQ(CWrapper::alive, before);
    EXPECT_EQ(map->GetTemporaryCount(), 0);
    EXPECT_EQ(map->LookupTemporary(H(1)), nullptr);
    EXPECT_EQ(map->GetAllocator().GetPool().GetBlockCount(), 0);

    map->FromHandle(H(1));
    EXPECT_EQ(CWrapper::alive, before + 1);
    map.reset();  // the destructor deletes the temporaries too
    EXPECT_EQ(CWrapper::alive, before);
}

TEST(HandleMap, AFailingConstructionEntersNothingAndClosesItsTryBlock)
{
    auto map = NewHandleMap(1);
    AFX_EXCEPTION_LINK* const top = AfxGetExceptionContext()->m_pLinkTop;
    CWrapper::failConstruction = true;
    bool thrown = false;
    try {
        map->FromHandle(H(5));
    } catch (CException* e) {
        thrown = true;
        e->Delete();
    }
    CWrapper::failConstruction = false;
    EXPECT_TRUE(thrown);
    EXPECT_EQ(AfxGetExceptionContext()->m_pLinkTop, top);
    EXPECT_EQ(map->GetTemporaryCount(), 0);
    EXPECT_NE(map->FromHandle(H(5)), nullptr);
}

} // namespace
} // namespace qn
