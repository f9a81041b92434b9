#include "IO/XML/QNXmlArena.h"

#include <new>
#include <utility>

namespace qn {

CQNXmlBlockStore::~CQNXmlBlockStore()
{
    for (void* block : m_kept)
        ::operator delete(block);
}

void* CQNXmlBlockStore::Take()
{
    if (!m_kept.empty()) {
        void* block = m_kept.back();
        m_kept.pop_back();
        return block;
    }
    void* block = ::operator new(kBlockSize);
    ++m_nMade;
    return block;
}

void CQNXmlBlockStore::GiveBack(void* block)
{
    if (block == nullptr)
        return;
    if (m_kept.size() >= kMaxKept) {
        ::operator delete(block);
        return;
    }
    m_kept.push_back(block);
}

CQNXmlArena::CQNXmlArena(std::shared_ptr<CQNXmlBlockStore> store) : m_pStore(std::move(store)) {}

CQNXmlArena::~CQNXmlArena()
{
    Clear();
}

void* CQNXmlArena::Allocate(std::size_t bytes)
{
    if (bytes > kMaxAllocation)
        throw std::bad_alloc();
    bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    if (m_pNext == nullptr || static_cast<std::size_t>(m_pEnd - m_pNext) < bytes) {
        void* block = m_pStore != nullptr ? m_pStore->Take() : ::operator new(CQNXmlBlockStore::kBlockSize);
        // The chain's link takes the block's first aligned slot.
        *static_cast<void**>(block) = m_pBlocks;
        m_pBlocks = block;
        ++m_nBlocks;
        m_pNext = static_cast<char*>(block) + kAlignment;
        m_pEnd = static_cast<char*>(block) + CQNXmlBlockStore::kBlockSize;
    }
    void* room = m_pNext;
    m_pNext += bytes;
    return room;
}

void CQNXmlArena::Clear()
{
    while (m_pBlocks != nullptr) {
        void* block = m_pBlocks;
        m_pBlocks = *static_cast<void**>(block);
        if (m_pStore != nullptr)
            m_pStore->GiveBack(block);
        else
            ::operator delete(block);
    }
    m_nBlocks = 0;
    m_pNext = nullptr;
    m_pEnd = nullptr;
}

} // namespace qn
