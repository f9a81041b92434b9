// Hash map from byte strings to untyped pointers.
#pragma once

#include "Mac/MacMFC/Core/HashTable.h"
#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/Plex.h"
#include "Mac/MacMFC/Core/Position.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

// The map owns copies of its key strings; it never deletes what its values
// point to.  Keys compare byte-wise (case matters); a null key is the empty
// string.  Associations come from blocks; removing the last one frees the
// table and every block.
class CMapStringToPtr : public CObject
{
    DECLARE_DYNAMIC(CMapStringToPtr)

public:
    struct CAssoc
    {
        CAssoc* pNext;
        unsigned int nHashValue;
        CString key;
        void* value;
    };

    // Associations are allocated nBlockSize at a time (0 or below: 10).
    explicit CMapStringToPtr(int nBlockSize = 10) noexcept;
    ~CMapStringToPtr() override;

    CMapStringToPtr(const CMapStringToPtr&) = delete;
    CMapStringToPtr& operator=(const CMapStringToPtr&) = delete;

    int GetCount() const noexcept { return m_nCount; }
    int GetSize() const noexcept { return m_nCount; }
    bool IsEmpty() const noexcept { return m_nCount == 0; }
    unsigned int GetHashTableSize() const noexcept { return m_table.m_nHashTableSize; }
    int GetBlockSize() const noexcept { return m_pool.GetBlockSize(); }

    bool Lookup(const char* key, void*& rValue) const noexcept;
    // True when the key is present; rKey is left as it is.
    bool LookupKey(const char* key, const char*& rKey) const noexcept;
    // The key's value; an absent key is first entered, as a copy of the
    // text, with a null value.
    void*& operator[](const char* key);
    void SetAt(const char* key, void* newValue) { (*this)[key] = newValue; }
    // True when the key was present; its string goes with it.
    bool RemoveKey(const char* key) noexcept;
    void RemoveAll() noexcept;

    // Iteration as for CMapPtrToPtr; GetNextAssoc copies the key.
    POSITION GetStartPosition() const noexcept;
    void GetNextAssoc(POSITION& rNextPosition, CString& rKey, void*& rValue) const;

    // Sets the bucket count (0: 17) and, when bAllocNow is set, allocates the
    // table.  Associations already in the map move to the new buckets.
    void InitHashTable(unsigned int nHashSize, bool bAllocNow = true);

    static unsigned int HashKey(const char* key) noexcept { return qn::HashKey(key); }

protected:
    CAssoc* GetAssocAt(const char* key, unsigned int nHash) const noexcept;
    CAssoc* NewAssoc(const char* key, unsigned int nHash);
    void FreeAssoc(CAssoc* pAssoc) noexcept;

    CHashTable<CAssoc> m_table;  // bucket table and bucket count
    int m_nCount = 0;
    CPlexPool m_pool;            // free list, blocks and block size
};

} // namespace qn
