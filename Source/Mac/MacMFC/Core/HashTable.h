// The bucket table shared by the framework's hash maps.
#pragma once

#include "Mac/MacMFC/Core/Position.h"

namespace qn {

// A table of bucket chains of ASSOC records, linked through their pNext
// field.  The table is allocated on demand; its bucket count is kept while
// it is not.  The records themselves belong to the map.
template <typename ASSOC>
struct CHashTable
{
    static constexpr unsigned int kDefaultSize = 17;

    ASSOC** m_pHashTable = nullptr;
    unsigned int m_nHashTableSize = kDefaultSize;

    CHashTable() = default;
    ~CHashTable() { Free(); }
    CHashTable(const CHashTable&) = delete;
    CHashTable& operator=(const CHashTable&) = delete;

    bool IsAllocated() const noexcept { return m_pHashTable != nullptr; }

    // A zeroed table of nBuckets (0: the default size) buckets.
    void Allocate(unsigned int nBuckets)
    {
        const unsigned int nSize = nBuckets == 0 ? kDefaultSize : nBuckets;
        ASSOC** pTable = new ASSOC*[nSize]();
        Free();
        m_pHashTable = pTable;
        m_nHashTableSize = nSize;
    }

    // Drops the table of an empty map and sets the bucket count (0: the
    // default size); the table is allocated at once when bAllocNow is set.
    void Init(unsigned int nBuckets, bool bAllocNow)
    {
        Free();
        if (bAllocNow)
            Allocate(nBuckets);
        else
            m_nHashTableSize = nBuckets == 0 ? kDefaultSize : nBuckets;
    }

    void Free() noexcept
    {
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
    }

    ASSOC*& Bucket(unsigned int nHash) const noexcept { return m_pHashTable[nHash % m_nHashTableSize]; }

    // The first record of the first non-empty bucket from nBucket on; null
    // when there is none (or no table).
    ASSOC* FirstFrom(unsigned int nBucket) const noexcept
    {
        if (m_pHashTable == nullptr)
            return nullptr;
        for (; nBucket < m_nHashTableSize; ++nBucket) {
            if (m_pHashTable[nBucket] != nullptr)
                return m_pHashTable[nBucket];
        }
        return nullptr;
    }

    // The record after pAssoc in iteration order: bucket by bucket from 0,
    // each chain from its front.  nHash is pAssoc's hash.
    ASSOC* NextAfter(const ASSOC* pAssoc, unsigned int nHash) const noexcept
    {
        if (pAssoc->pNext != nullptr)
            return pAssoc->pNext;
        return FirstFrom(nHash % m_nHashTableSize + 1);
    }

    // Moves every record into a new table of nBuckets (0: the default size);
    // hashOf gives a record's hash.
    template <typename HASH_OF>
    void Rehash(unsigned int nBuckets, HASH_OF hashOf)
    {
        const unsigned int nSize = nBuckets == 0 ? kDefaultSize : nBuckets;
        ASSOC** pTable = new ASSOC*[nSize]();
        for (unsigned int i = 0; m_pHashTable != nullptr && i < m_nHashTableSize; ++i) {
            for (ASSOC* pAssoc = m_pHashTable[i]; pAssoc != nullptr;) {
                ASSOC* pNext = pAssoc->pNext;
                ASSOC*& rBucket = pTable[hashOf(pAssoc) % nSize];
                pAssoc->pNext = rBucket;
                rBucket = pAssoc;
                pAssoc = pNext;
            }
        }
        Free();
        m_pHashTable = pTable;
        m_nHashTableSize = nSize;
    }

    // The iteration position before the first record of a non-empty map.
    static POSITION BeforeStart() noexcept { return reinterpret_cast<POSITION>(-1); }
};

} // namespace qn
