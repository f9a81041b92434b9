// Fixed-size element allocator without locking.
#pragma once

#include "Mac/MacMFC/Core/Plex.h"

namespace qn {

// Hands out raw elements of one size from blocks.  Nothing is synchronised:
// one allocator belongs to one thread.
class CFixedAllocNoSync
{
public:
    // Element sizes below 8 become 8, and every size is rounded up to a
    // multiple of 8 so that elements stay aligned; a block size below 2
    // becomes 64.
    explicit CFixedAllocNoSync(unsigned int nAllocSize, unsigned int nBlockSize = 64);
    ~CFixedAllocNoSync() = default;

    CFixedAllocNoSync(const CFixedAllocNoSync&) = delete;
    CFixedAllocNoSync& operator=(const CFixedAllocNoSync&) = delete;

    unsigned int GetAllocSize() const noexcept { return m_nAllocSize; }
    unsigned int GetBlockSize() const noexcept { return static_cast<unsigned int>(m_pool.GetBlockSize()); }

    void* Alloc() { return m_pool.Alloc(m_nAllocSize); }
    // Null is ignored.
    void Free(void* p) noexcept { m_pool.Free(p); }
    // Frees every block; elements handed out before are gone.
    void FreeAll() noexcept { m_pool.FreeAll(); }

    const CPlexPool& GetPool() const noexcept { return m_pool; }

private:
    unsigned int m_nAllocSize;
    CPlexPool m_pool;
};

} // namespace qn
