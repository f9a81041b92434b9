// Hash map from untyped pointers to untyped pointers.
#pragma once

#include "Mac/MacMFC/Core/HashTable.h"
#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/Plex.h"
#include "Mac/MacMFC/Core/Position.h"

namespace qn {

// Associations come from blocks; removing the last one frees the table and
// every block.  The map never deletes what its keys and values point to.
class CMapPtrToPtr : public CObject
{
    DECLARE_DYNAMIC(CMapPtrToPtr)

public:
    struct CAssoc
    {
        CAssoc* pNext;
        void* key;
        void* value;
    };

    // Associations are allocated nBlockSize at a time (0 or below: 10).
    explicit CMapPtrToPtr(int nBlockSize = 10) noexcept;
    ~CMapPtrToPtr() override;

    CMapPtrToPtr(const CMapPtrToPtr&) = delete;
    CMapPtrToPtr& operator=(const CMapPtrToPtr&) = delete;

    int GetCount() const noexcept { return m_nCount; }
    int GetSize() const noexcept { return m_nCount; }
    bool IsEmpty() const noexcept { return m_nCount == 0; }
    unsigned int GetHashTableSize() const noexcept { return m_table.m_nHashTableSize; }
    int GetBlockSize() const noexcept { return m_pool.GetBlockSize(); }

    bool Lookup(void* key, void*& rValue) const noexcept;
    // Null when the key is absent.
    void* GetValueAt(void* key) const noexcept;
    // The key's value; an absent key is first entered with a null value.
    void*& operator[](void* key);
    void SetAt(void* key, void* newValue) { (*this)[key] = newValue; }
    // True when the key was present.
    bool RemoveKey(void* key) noexcept;
    void RemoveAll() noexcept;

    // Null for an empty map.  GetNextAssoc gives the key and value at the
    // position and moves it on, to null after the last association; a null
    // position gives nothing.  The order is bucket by bucket, each bucket
    // latest insertion first.
    POSITION GetStartPosition() const noexcept;
    void GetNextAssoc(POSITION& rNextPosition, void*& rKey, void*& rValue) const noexcept;

    // Sets the bucket count (0: 17) and, when bAllocNow is set, allocates the
    // table.  Associations already in the map move to the new buckets.
    void InitHashTable(unsigned int nHashSize, bool bAllocNow = true);

    // The key's address shifted right by 4 bits, cut to 32 bits.
    static unsigned int HashKey(const void* key) noexcept;

protected:
    CAssoc* GetAssocAt(void* key) const noexcept;
    CAssoc* NewAssoc(void* key);
    void FreeAssoc(CAssoc* pAssoc) noexcept;

    CHashTable<CAssoc> m_table;  // bucket table and bucket count
    int m_nCount = 0;
    CPlexPool m_pool;            // free list, blocks and block size
};

} // namespace qn
