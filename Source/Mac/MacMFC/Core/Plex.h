// Blocks of equal elements, and the spare-element supply that the lists, maps
// and fixed allocators build on.
#pragma once

#include <cstddef>

namespace qn {

// One allocation: the link to the next block, then room for a number of equal
// elements.  Blocks form a chain headed by their owner, which frees the whole
// chain at once.  The elements start at the strictest fundamental alignment.
struct alignas(std::max_align_t) CPlex
{
    CPlex* pNext;

    void* data() noexcept { return this + 1; }

    // Allocates a block for nMax elements of cbElement bytes and puts it at
    // the front of the chain.
    static CPlex* Create(CPlex*& pHead, size_t nMax, size_t cbElement);
    // Frees this block and every block after it.
    void FreeDataChain() noexcept;
};

// Hands out equal elements from a chain of blocks.  Spare elements wait on a
// free list, linked through their first bytes; when it runs dry a block of
// block-size elements is added, and they are handed out in the order in which
// they lie in the block.  A freed element goes to the front of the free list.
// Nothing is constructed or destroyed here: the storage is raw.
class CPlexPool
{
public:
    // A block size below 1 becomes 10.
    explicit CPlexPool(int nBlockSize) noexcept;
    ~CPlexPool() { FreeAll(); }

    CPlexPool(const CPlexPool&) = delete;
    CPlexPool& operator=(const CPlexPool&) = delete;

    // Every call of one pool must pass the same element size.
    void* Alloc(size_t nElementSize);
    // Null is ignored.
    void Free(void* pElement) noexcept;
    // Frees every block and empties the free list.
    void FreeAll() noexcept;

    int GetBlockSize() const noexcept { return m_nBlockSize; }
    const CPlex* GetBlocks() const noexcept { return m_pBlocks; }
    int GetBlockCount() const noexcept;

    // The bytes one element takes in a block: at least a free-list link,
    // rounded up so that every element stays pointer-aligned.
    static size_t ElementStride(size_t nElementSize) noexcept;

private:
    struct CFreeElement
    {
        CFreeElement* pNext;
    };

    void AddBlock(size_t nElementSize);

    CFreeElement* m_pFreeList = nullptr;
    CPlex* m_pBlocks = nullptr;
    int m_nBlockSize;
};

} // namespace qn
