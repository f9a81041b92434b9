#include "Mac/MacMFC/Core/PtrArray.h"

#include "Mac/MacMFC/Core/Array.h"

#include <algorithm>
#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CPtrArray, CObject)

namespace {

void** NewSlots(int nCount)
{
    return new void*[static_cast<size_t>(nCount)]();
}

void MoveSlots(void** pDest, void* const* pSrc, int nCount)
{
    if (nCount > 0)
        std::memmove(pDest, pSrc, sizeof(void*) * static_cast<size_t>(nCount));
}

void ClearSlots(void** pSlots, int nCount)
{
    std::fill(pSlots, pSlots + std::max(nCount, 0), nullptr);
}

} // namespace

CPtrArray::~CPtrArray()
{
    delete[] m_pData;
}

// Storage for exactly nNewMax slots (none for 0); the elements move over.
void CPtrArray::Reallocate(int nNewMax)
{
    void** pNewData = nNewMax > 0 ? NewSlots(nNewMax) : nullptr;
    MoveSlots(pNewData, m_pData, std::min(m_nSize, nNewMax));
    delete[] m_pData;
    m_pData = pNewData;
    m_nMaxSize = nNewMax;
}

void CPtrArray::SetSize(int nNewSize, int nGrowBy)
{
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;
    if (nNewSize < 0)
        return;
    if (nNewSize == 0) {
        delete[] m_pData;
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
        return;
    }
    if (m_pData == nullptr) {
        m_pData = NewSlots(nNewSize);
        m_nSize = m_nMaxSize = nNewSize;
        return;
    }
    if (nNewSize > m_nMaxSize)
        Reallocate(std::max(nNewSize, m_nMaxSize + ArrayGrowStep(m_nGrowBy, m_nSize)));
    ClearSlots(m_pData + m_nSize, nNewSize - m_nSize);
    m_nSize = nNewSize;
}

void CPtrArray::FreeExtra()
{
    if (m_nSize != m_nMaxSize)
        Reallocate(m_nSize);
}

void CPtrArray::SetAtGrow(int nIndex, void* newElement)
{
    if (nIndex < 0)
        return;
    if (nIndex >= m_nSize)
        SetSize(nIndex + 1);
    m_pData[nIndex] = newElement;
}

int CPtrArray::Append(const CPtrArray& src)
{
    const int nOldSize = m_nSize;
    const int nCount = src.m_nSize;
    SetSize(nOldSize + nCount);
    MoveSlots(m_pData + nOldSize, src.m_pData, nCount);
    return nOldSize;
}

void CPtrArray::Copy(const CPtrArray& src)
{
    if (&src == this)
        return;
    SetSize(src.m_nSize);
    MoveSlots(m_pData, src.m_pData, src.m_nSize);
}

// nCount slots at nIndex; at or past the end the array grows to
// nIndex + nCount.
void CPtrArray::OpenGap(int nIndex, int nCount)
{
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount);
        return;
    }
    const int nOldSize = m_nSize;
    SetSize(nOldSize + nCount);
    MoveSlots(m_pData + nIndex + nCount, m_pData + nIndex, nOldSize - nIndex);
}

void CPtrArray::InsertAt(int nIndex, void* newElement, int nCount)
{
    if (nIndex < 0 || nCount <= 0)
        return;
    OpenGap(nIndex, nCount);
    std::fill(m_pData + nIndex, m_pData + nIndex + nCount, newElement);
}

void CPtrArray::InsertAt(int nStartIndex, const CPtrArray* pNewArray)
{
    if (pNewArray == nullptr || pNewArray->m_nSize == 0 || nStartIndex < 0)
        return;
    if (pNewArray == this) {
        CPtrArray original;
        original.Copy(*this);
        InsertAt(nStartIndex, &original);
        return;
    }
    OpenGap(nStartIndex, pNewArray->m_nSize);
    MoveSlots(m_pData + nStartIndex, pNewArray->m_pData, pNewArray->m_nSize);
}

void CPtrArray::RemoveAt(int nIndex, int nCount)
{
    if (nIndex < 0 || nIndex >= m_nSize || nCount <= 0)
        return;
    nCount = std::min(nCount, m_nSize - nIndex);
    MoveSlots(m_pData + nIndex, m_pData + nIndex + nCount, m_nSize - nIndex - nCount);
    m_nSize -= nCount;
}

} // namespace qn
