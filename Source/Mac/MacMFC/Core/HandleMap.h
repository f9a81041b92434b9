// Map from platform handles to the wrapper objects that stand for them.
#pragma once

#include "Mac/MacMFC/Core/FixedAlloc.h"
#include "Mac/MacMFC/Core/MapPtrToPtr.h"
#include "Mac/MacMFC/Core/Object.h"

#include <cstddef>

namespace qn {

// Permanent wrappers are entered by their owners; a handle without one gets
// a temporary wrapper, made in storage of the wrapper class's object size
// and destroyed by DeleteTemp.  The handle field (or the two handle fields
// side by side) lies nOffset bytes into the wrapper.
class CHandleMap
{
public:
    using PFN_OBJECT = void (*)(CObject* pObject);

    // pfnConstructObject builds a wrapper in the storage it is given;
    // pfnDestructObject destroys one without freeing its storage.
    CHandleMap(CRuntimeClass* pClass, PFN_OBJECT pfnConstructObject, PFN_OBJECT pfnDestructObject,
               size_t nOffset, int nHandles = 1);
    ~CHandleMap();

    CHandleMap(const CHandleMap&) = delete;
    CHandleMap& operator=(const CHandleMap&) = delete;

    // Null for a null handle; the permanent wrapper as it is; else the
    // temporary one, made when there is none yet, with its handle field(s)
    // set to the handle.
    CObject* FromHandle(void* h);
    // Clears the handle field(s) of every temporary wrapper, destroys it and
    // frees the storage of them all.
    void DeleteTemp();

    void SetPermanent(void* h, CObject* permOb) { m_permanentMap[h] = permOb; }
    void RemoveHandle(void* h) noexcept { m_permanentMap.RemoveKey(h); }
    CObject* LookupPermanent(void* h) const noexcept { return static_cast<CObject*>(m_permanentMap.GetValueAt(h)); }
    CObject* LookupTemporary(void* h) const noexcept { return static_cast<CObject*>(m_temporaryMap.GetValueAt(h)); }

    CRuntimeClass* GetWrapperClass() const noexcept { return m_pClass; }
    int GetTemporaryCount() const noexcept { return m_temporaryMap.GetCount(); }
    const CFixedAllocNoSync& GetAllocator() const noexcept { return m_alloc; }

private:
    CObject* NewTemporary(void* h);
    void SetHandles(CObject* pObject, void* h) const noexcept;

    CFixedAllocNoSync m_alloc;
    CMapPtrToPtr m_permanentMap;
    CMapPtrToPtr m_temporaryMap;
    CRuntimeClass* m_pClass;
    PFN_OBJECT m_pfnConstructObject;
    PFN_OBJECT m_pfnDestructObject;
    size_t m_nOffset;
    int m_nHandles;
};

} // namespace qn
