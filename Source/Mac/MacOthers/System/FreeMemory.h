// Hands the allocator's free pages back to the system.  A long load runs on
// a worker thread whose allocator arena keeps what the load let go of (the
// file's bytes, the identifier maps); the memory the views then take comes
// from other arenas, so without this the freed load memory stays resident
// beside them for the document's life.  Header-only.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qn {

inline void ReturnFreeMemoryToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace qn
