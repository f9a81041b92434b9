#include "Mac/MacMFC/Core/StringArray.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qn {

IMPLEMENT_SERIAL(CStringArray, CObject, 0)

namespace {

CString* AllocStorage(int nCount)
{
    return static_cast<CString*>(::operator new(sizeof(CString) * static_cast<size_t>(nCount)));
}

// A string is nothing but the pointer to its buffer: moved byte-wise to another
// slot it stays valid, and the slot it left is raw storage again.
void MoveStrings(CString* pDest, CString* pSrc, int nCount)
{
    if (nCount > 0)
        std::memmove(static_cast<void*>(pDest), static_cast<const void*>(pSrc), sizeof(CString) * static_cast<size_t>(nCount));
}

} // namespace

CStringArray::~CStringArray()
{
    DestructElements(m_pData, m_nSize);
    ::operator delete(m_pData);
}

int CStringArray::GrowStep() const noexcept
{
    if (m_nGrowBy != 0)
        return m_nGrowBy;
    if (m_nSize < 32)
        return 4;
    if (m_nSize > 8199)
        return 1024;
    return m_nSize / 8;
}

// Storage for exactly nNewMax strings (none for 0); the strings move over.
void CStringArray::Reallocate(int nNewMax)
{
    CString* pNewData = nNewMax > 0 ? AllocStorage(nNewMax) : nullptr;
    MoveStrings(pNewData, m_pData, m_nSize);
    ::operator delete(m_pData);
    m_pData = pNewData;
    m_nMaxSize = nNewMax;
}

// A negative size is ignored.
void CStringArray::SetSize(int nNewSize, int nGrowBy)
{
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;
    if (nNewSize < 0)
        return;
    if (nNewSize == 0) {
        DestructElements(m_pData, m_nSize);
        ::operator delete(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
        return;
    }
    if (m_pData == nullptr) {
        m_pData = AllocStorage(nNewSize);
        ConstructElements(m_pData, nNewSize);
        m_nSize = m_nMaxSize = nNewSize;
        return;
    }
    if (nNewSize > m_nMaxSize)
        Reallocate(std::max(nNewSize, m_nMaxSize + GrowStep()));
    if (nNewSize > m_nSize)
        ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
    else
        DestructElements(m_pData + nNewSize, m_nSize - nNewSize);
    m_nSize = nNewSize;
}

void CStringArray::FreeExtra()
{
    if (m_nSize != m_nMaxSize)
        Reallocate(m_nSize);
}

void CStringArray::SetAtGrow(int nIndex, const char* newElement)
{
    if (nIndex < 0)
        return;
    if (nIndex >= m_nSize)
        SetSize(nIndex + 1);
    m_pData[nIndex] = newElement;
}

// The new element may be one of this array's strings, which move when the
// storage grows: it is held by a copy meanwhile.
void CStringArray::SetAtGrow(int nIndex, const CString& newElement)
{
    if (nIndex < 0)
        return;
    if (nIndex < m_nSize) {
        m_pData[nIndex] = newElement;
        return;
    }
    const CString element(newElement);
    SetSize(nIndex + 1);
    m_pData[nIndex] = element;
}

int CStringArray::Add(const char* newElement)
{
    const int nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
}

int CStringArray::Add(const CString& newElement)
{
    const int nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
}

int CStringArray::Append(const CStringArray& src)
{
    const int nOldSize = m_nSize;
    const int nCount = src.m_nSize;
    SetSize(nOldSize + nCount);
    CopyElements(m_pData + nOldSize, src.m_pData, nCount);
    return nOldSize;
}

void CStringArray::Copy(const CStringArray& src)
{
    if (&src == this)
        return;
    SetSize(src.m_nSize);
    CopyElements(m_pData, src.m_pData, src.m_nSize);
}

// nCount empty strings at nIndex; at or past the end the array grows to
// nIndex + nCount.
void CStringArray::OpenGap(int nIndex, int nCount)
{
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount);
        return;
    }
    const int nOldSize = m_nSize;
    SetSize(nOldSize + nCount);
    MoveStrings(m_pData + nIndex + nCount, m_pData + nIndex, nOldSize - nIndex);
    ConstructElements(m_pData + nIndex, nCount);
}

void CStringArray::InsertAt(int nIndex, const char* newElement, int nCount)
{
    if (nIndex < 0 || nCount <= 0)
        return;
    OpenGap(nIndex, nCount);
    for (int i = nIndex; i < nIndex + nCount; ++i)
        m_pData[i] = newElement;
}

// The new element may be one of this array's strings: it is held by a copy.
void CStringArray::InsertAt(int nIndex, const CString& newElement, int nCount)
{
    if (nIndex < 0 || nCount <= 0)
        return;
    const CString element(newElement);
    OpenGap(nIndex, nCount);
    for (int i = nIndex; i < nIndex + nCount; ++i)
        m_pData[i] = element;
}

// Inserting an array into itself inserts its strings as they were before.
void CStringArray::InsertAt(int nStartIndex, const CStringArray* pNewArray)
{
    if (pNewArray == nullptr || pNewArray->m_nSize == 0 || nStartIndex < 0)
        return;
    if (pNewArray == this) {
        CStringArray original;
        original.Copy(*this);
        InsertAt(nStartIndex, &original);
        return;
    }
    OpenGap(nStartIndex, pNewArray->m_nSize);
    CopyElements(m_pData + nStartIndex, pNewArray->m_pData, pNewArray->m_nSize);
}

// Indexes outside the array are ignored; a count past the end stops there.
void CStringArray::RemoveAt(int nIndex, int nCount)
{
    if (nIndex < 0 || nIndex >= m_nSize || nCount <= 0)
        return;
    nCount = std::min(nCount, m_nSize - nIndex);
    DestructElements(m_pData + nIndex, nCount);
    MoveStrings(m_pData + nIndex, m_pData + nIndex + nCount, m_nSize - nIndex - nCount);
    m_nSize -= nCount;
}

} // namespace qn
