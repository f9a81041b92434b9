#include "Mac/MacMFC/Core/FixedAlloc.h"

#include <algorithm>
#include <climits>

namespace qn {

namespace {

int BlockSizeFor(unsigned int nBlockSize)
{
    if (nBlockSize < 2)
        return 64;
    return static_cast<int>(std::min<unsigned int>(nBlockSize, INT_MAX));
}

} // namespace

CFixedAllocNoSync::CFixedAllocNoSync(unsigned int nAllocSize, unsigned int nBlockSize)
    : m_nAllocSize(static_cast<unsigned int>(CPlexPool::ElementStride(nAllocSize))),
      m_pool(BlockSizeFor(nBlockSize))
{
}

} // namespace qn
