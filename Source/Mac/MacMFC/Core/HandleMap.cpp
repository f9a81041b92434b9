#include "Mac/MacMFC/Core/HandleMap.h"

#include "Mac/MacMFC/Core/Exceptions.h"

namespace qn {

namespace {

constexpr unsigned int kWrappersPerBlock = 64;
constexpr int kPermanentBlockSize = 10;
constexpr int kTemporaryBlockSize = 4;
constexpr unsigned int kTemporaryBuckets = 7;

unsigned int ObjectSize(const CRuntimeClass* pClass)
{
    if (pClass == nullptr || pClass->m_nObjectSize < 0)
        return 0;
    return static_cast<unsigned int>(pClass->m_nObjectSize);
}

} // namespace

CHandleMap::CHandleMap(CRuntimeClass* pClass, PFN_OBJECT pfnConstructObject, PFN_OBJECT pfnDestructObject,
                       size_t nOffset, int nHandles)
    : m_alloc(ObjectSize(pClass), kWrappersPerBlock),
      m_permanentMap(kPermanentBlockSize),
      m_temporaryMap(kTemporaryBlockSize),
      m_pClass(pClass),
      m_pfnConstructObject(pfnConstructObject),
      m_pfnDestructObject(pfnDestructObject),
      m_nOffset(nOffset),
      m_nHandles(nHandles == 2 ? 2 : 1)
{
    m_temporaryMap.InitHashTable(kTemporaryBuckets, false);
}

CHandleMap::~CHandleMap()
{
    DeleteTemp();
}

void CHandleMap::SetHandles(CObject* pObject, void* h) const noexcept
{
    auto** ph = reinterpret_cast<void**>(reinterpret_cast<unsigned char*>(pObject) + m_nOffset);
    ph[0] = h;
    if (m_nHandles == 2)
        ph[1] = h;
}

CObject* CHandleMap::FromHandle(void* h)
{
    if (h == nullptr)
        return nullptr;
    if (CObject* pObject = LookupPermanent(h))
        return pObject;
    CObject* pTemp = LookupTemporary(h);
    if (pTemp == nullptr)
        pTemp = NewTemporary(h);
    SetHandles(pTemp, h);
    return pTemp;
}

// Made inside a framework try block; a failure gives the storage back and
// passes the exception on.
CObject* CHandleMap::NewTemporary(void* h)
{
    AFX_EXCEPTION_LINK link;
    void* pStorage = nullptr;
    CObject* pTemp = nullptr;
    try {
        pStorage = m_alloc.Alloc();
        m_pfnConstructObject(static_cast<CObject*>(pStorage));
        pTemp = static_cast<CObject*>(pStorage);
        m_temporaryMap[h] = pTemp;
    } catch (...) {
        if (pTemp != nullptr)
            m_pfnDestructObject(pTemp);
        m_alloc.Free(pStorage);
        AfxTryCleanup();
        throw;
    }
    AfxTryCleanup();
    return pTemp;
}

void CHandleMap::DeleteTemp()
{
    POSITION pos = m_temporaryMap.GetStartPosition();
    while (pos != nullptr) {
        void* h = nullptr;
        void* pObject = nullptr;
        m_temporaryMap.GetNextAssoc(pos, h, pObject);
        auto* pTemp = static_cast<CObject*>(pObject);
        SetHandles(pTemp, nullptr);
        m_pfnDestructObject(pTemp);
    }
    m_temporaryMap.RemoveAll();
    m_alloc.FreeAll();
}

} // namespace qn
