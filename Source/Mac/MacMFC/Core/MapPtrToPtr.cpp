#include "Mac/MacMFC/Core/MapPtrToPtr.h"

#include <cstdint>
#include <new>

namespace qn {

IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)

CMapPtrToPtr::CMapPtrToPtr(int nBlockSize) noexcept : m_pool(nBlockSize)
{
}

CMapPtrToPtr::~CMapPtrToPtr()
{
    RemoveAll();
}

unsigned int CMapPtrToPtr::HashKey(const void* key) noexcept
{
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(key) >> 4);
}

CMapPtrToPtr::CAssoc* CMapPtrToPtr::GetAssocAt(void* key) const noexcept
{
    if (!m_table.IsAllocated())
        return nullptr;
    for (CAssoc* pAssoc = m_table.Bucket(HashKey(key)); pAssoc != nullptr; pAssoc = pAssoc->pNext) {
        if (pAssoc->key == key)
            return pAssoc;
    }
    return nullptr;
}

CMapPtrToPtr::CAssoc* CMapPtrToPtr::NewAssoc(void* key)
{
    void* pStorage = m_pool.Alloc(sizeof(CAssoc));
    ++m_nCount;
    return new (pStorage) CAssoc{nullptr, key, nullptr};
}

void CMapPtrToPtr::FreeAssoc(CAssoc* pAssoc) noexcept
{
    m_pool.Free(pAssoc);
    if (--m_nCount == 0)
        RemoveAll();
}

bool CMapPtrToPtr::Lookup(void* key, void*& rValue) const noexcept
{
    const CAssoc* pAssoc = GetAssocAt(key);
    if (pAssoc == nullptr)
        return false;
    rValue = pAssoc->value;
    return true;
}

void* CMapPtrToPtr::GetValueAt(void* key) const noexcept
{
    const CAssoc* pAssoc = GetAssocAt(key);
    return pAssoc != nullptr ? pAssoc->value : nullptr;
}

void*& CMapPtrToPtr::operator[](void* key)
{
    if (CAssoc* pAssoc = GetAssocAt(key))
        return pAssoc->value;
    if (!m_table.IsAllocated())
        m_table.Allocate(m_table.m_nHashTableSize);
    CAssoc* pAssoc = NewAssoc(key);
    CAssoc*& rBucket = m_table.Bucket(HashKey(key));
    pAssoc->pNext = rBucket;
    rBucket = pAssoc;
    return pAssoc->value;
}

bool CMapPtrToPtr::RemoveKey(void* key) noexcept
{
    if (!m_table.IsAllocated())
        return false;
    for (CAssoc** ppAssoc = &m_table.Bucket(HashKey(key)); *ppAssoc != nullptr; ppAssoc = &(*ppAssoc)->pNext) {
        CAssoc* pAssoc = *ppAssoc;
        if (pAssoc->key == key) {
            *ppAssoc = pAssoc->pNext;
            FreeAssoc(pAssoc);
            return true;
        }
    }
    return false;
}

void CMapPtrToPtr::RemoveAll() noexcept
{
    m_table.Free();
    m_nCount = 0;
    m_pool.FreeAll();
}

POSITION CMapPtrToPtr::GetStartPosition() const noexcept
{
    return m_nCount == 0 ? nullptr : CHashTable<CAssoc>::BeforeStart();
}

void CMapPtrToPtr::GetNextAssoc(POSITION& rNextPosition, void*& rKey, void*& rValue) const noexcept
{
    const CAssoc* pAssoc = rNextPosition == CHashTable<CAssoc>::BeforeStart()
        ? m_table.FirstFrom(0)
        : reinterpret_cast<const CAssoc*>(rNextPosition);
    if (pAssoc == nullptr) {
        rNextPosition = nullptr;
        return;
    }
    rKey = pAssoc->key;
    rValue = pAssoc->value;
    rNextPosition = reinterpret_cast<POSITION>(m_table.NextAfter(pAssoc, HashKey(pAssoc->key)));
}

void CMapPtrToPtr::InitHashTable(unsigned int nHashSize, bool bAllocNow)
{
    if (m_nCount > 0) {
        m_table.Rehash(nHashSize, [](const CAssoc* pAssoc) { return HashKey(pAssoc->key); });
        return;
    }
    m_table.Init(nHashSize, bAllocNow);
}

} // namespace qn
