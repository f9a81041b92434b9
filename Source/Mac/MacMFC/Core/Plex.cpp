#include "Mac/MacMFC/Core/Plex.h"

#include <new>

namespace qn {

CPlex* CPlex::Create(CPlex*& pHead, size_t nMax, size_t cbElement)
{
    auto* p = static_cast<CPlex*>(::operator new(sizeof(CPlex) + nMax * cbElement));
    p->pNext = pHead;
    pHead = p;
    return p;
}

void CPlex::FreeDataChain() noexcept
{
    CPlex* p = this;
    while (p != nullptr) {
        CPlex* pNext = p->pNext;
        ::operator delete(p);
        p = pNext;
    }
}

CPlexPool::CPlexPool(int nBlockSize) noexcept : m_nBlockSize(nBlockSize < 1 ? 10 : nBlockSize)
{
}

size_t CPlexPool::ElementStride(size_t nElementSize) noexcept
{
    constexpr size_t kLink = sizeof(CFreeElement);
    if (nElementSize < kLink)
        return kLink;
    return (nElementSize + kLink - 1) / kLink * kLink;
}

// The new elements are pushed from the last to the first, so the first one
// comes off the free list first.
void CPlexPool::AddBlock(size_t nElementSize)
{
    const size_t nStride = ElementStride(nElementSize);
    CPlex* pBlock = CPlex::Create(m_pBlocks, static_cast<size_t>(m_nBlockSize), nStride);
    auto* pBytes = static_cast<unsigned char*>(pBlock->data());
    for (int i = m_nBlockSize - 1; i >= 0; --i) {
        auto* pElement = reinterpret_cast<CFreeElement*>(pBytes + static_cast<size_t>(i) * nStride);
        pElement->pNext = m_pFreeList;
        m_pFreeList = pElement;
    }
}

void* CPlexPool::Alloc(size_t nElementSize)
{
    if (m_pFreeList == nullptr)
        AddBlock(nElementSize);
    CFreeElement* pElement = m_pFreeList;
    m_pFreeList = pElement->pNext;
    return pElement;
}

void CPlexPool::Free(void* pElement) noexcept
{
    if (pElement == nullptr)
        return;
    auto* p = static_cast<CFreeElement*>(pElement);
    p->pNext = m_pFreeList;
    m_pFreeList = p;
}

void CPlexPool::FreeAll() noexcept
{
    if (m_pBlocks != nullptr)
        m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
    m_pFreeList = nullptr;
}

int CPlexPool::GetBlockCount() const noexcept
{
    int nBlocks = 0;
    for (const CPlex* p = m_pBlocks; p != nullptr; p = p->pNext)
        ++nBlocks;
    return nBlocks;
}

} // namespace qn
