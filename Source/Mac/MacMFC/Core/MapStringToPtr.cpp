#include "Mac/MacMFC/Core/MapStringToPtr.h"

#include <new>

namespace qn {

IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)

CMapStringToPtr::CMapStringToPtr(int nBlockSize) noexcept : m_pool(nBlockSize)
{
}

CMapStringToPtr::~CMapStringToPtr()
{
    RemoveAll();
}

// The stored hashes are compared before the strings.
CMapStringToPtr::CAssoc* CMapStringToPtr::GetAssocAt(const char* key, unsigned int nHash) const noexcept
{
    if (!m_table.IsAllocated())
        return nullptr;
    for (CAssoc* pAssoc = m_table.Bucket(nHash); pAssoc != nullptr; pAssoc = pAssoc->pNext) {
        if (pAssoc->nHashValue == nHash && pAssoc->key == key)
            return pAssoc;
    }
    return nullptr;
}

// The key is copied before a node is taken, so a failing copy loses no node.
CMapStringToPtr::CAssoc* CMapStringToPtr::NewAssoc(const char* key, unsigned int nHash)
{
    const CString keyCopy(key);
    void* pStorage = m_pool.Alloc(sizeof(CAssoc));
    ++m_nCount;
    return new (pStorage) CAssoc{nullptr, nHash, keyCopy, nullptr};
}

void CMapStringToPtr::FreeAssoc(CAssoc* pAssoc) noexcept
{
    pAssoc->~CAssoc();
    m_pool.Free(pAssoc);
    if (--m_nCount == 0)
        RemoveAll();
}

bool CMapStringToPtr::Lookup(const char* key, void*& rValue) const noexcept
{
    const CAssoc* pAssoc = GetAssocAt(key, HashKey(key));
    if (pAssoc == nullptr)
        return false;
    rValue = pAssoc->value;
    return true;
}

bool CMapStringToPtr::LookupKey(const char* key, const char*&) const noexcept
{
    return GetAssocAt(key, HashKey(key)) != nullptr;
}

void*& CMapStringToPtr::operator[](const char* key)
{
    const unsigned int nHash = HashKey(key);
    if (CAssoc* pAssoc = GetAssocAt(key, nHash))
        return pAssoc->value;
    if (!m_table.IsAllocated())
        m_table.Allocate(m_table.m_nHashTableSize);
    CAssoc* pAssoc = NewAssoc(key, nHash);
    CAssoc*& rBucket = m_table.Bucket(nHash);
    pAssoc->pNext = rBucket;
    rBucket = pAssoc;
    return pAssoc->value;
}

bool CMapStringToPtr::RemoveKey(const char* key) noexcept
{
    if (!m_table.IsAllocated())
        return false;
    const unsigned int nHash = HashKey(key);
    for (CAssoc** ppAssoc = &m_table.Bucket(nHash); *ppAssoc != nullptr; ppAssoc = &(*ppAssoc)->pNext) {
        CAssoc* pAssoc = *ppAssoc;
        if (pAssoc->nHashValue == nHash && pAssoc->key == key) {
            *ppAssoc = pAssoc->pNext;
            FreeAssoc(pAssoc);
            return true;
        }
    }
    return false;
}

void CMapStringToPtr::RemoveAll() noexcept
{
    for (unsigned int i = 0; m_table.IsAllocated() && i < m_table.m_nHashTableSize; ++i) {
        for (CAssoc* pAssoc = m_table.m_pHashTable[i]; pAssoc != nullptr; pAssoc = pAssoc->pNext)
            pAssoc->~CAssoc();
    }
    m_table.Free();
    m_nCount = 0;
    m_pool.FreeAll();
}

POSITION CMapStringToPtr::GetStartPosition() const noexcept
{
    return m_nCount == 0 ? nullptr : CHashTable<CAssoc>::BeforeStart();
}

void CMapStringToPtr::GetNextAssoc(POSITION& rNextPosition, CString& rKey, void*& rValue) const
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
    rNextPosition = reinterpret_cast<POSITION>(m_table.NextAfter(pAssoc, pAssoc->nHashValue));
}

void CMapStringToPtr::InitHashTable(unsigned int nHashSize, bool bAllocNow)
{
    if (m_nCount > 0) {
        m_table.Rehash(nHashSize, [](const CAssoc* pAssoc) { return pAssoc->nHashValue; });
        return;
    }
    m_table.Init(nHashSize, bAllocNow);
}

} // namespace qn
