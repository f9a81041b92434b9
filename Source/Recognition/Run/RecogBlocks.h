// Page-sized working memory of the recognition: local-memory blocks held as
// a handle and its locked address.  A block that cannot be obtained or
// locked is reported as missing (null) and nothing of it stays allocated.
// Tests make single allocations or locks fail through the fault hook.
#pragma once
// Its page-sized blocks with a fault hook for tests (Recognition/Run/RecogBlocks.h) and its messages,
// shown on the GUI thread through the runner the application installs
// (Recognition/Run/RecogMessages.h: SetRecogMainThreadRunner, the application's ExecInMainThread;
// without a GUI thread serving tasks only the modal seam's answerer is asked).

#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <cstddef>
#include <cstring>
#include <functional>

namespace qn {

constexpr unsigned int kBlockZeroFill = 0x40;
constexpr unsigned int kBlockMovable = 0x02;

enum class RecogBlockStep { Alloc, Lock };

// A block of size bytes (zero-filled with kBlockZeroFill); null on failure.
HLOCAL RecogBlockAlloc(unsigned int flags, size_t size);
// The block's address; null when the lock fails.
void* RecogBlockLock(HLOCAL handle);
// Unlocks and frees the block and clears both members.
template <class T>
void RecogBlockRelease(HLOCAL& handle, T*& data)
{
    if (handle != nullptr) {
        QN_LocalUnlock(handle);
        QN_LocalFree(handle);
    }
    handle = nullptr;
    data = nullptr;
}
// Allocates and locks a block into the two members; false (both null, no
// block kept) when either step fails.
template <class T>
bool RecogBlockObtain(HLOCAL& handle, T*& data, unsigned int flags, size_t size)
{
    handle = RecogBlockAlloc(flags, size);
    if (handle == nullptr) {
        data = nullptr;
        return false;
    }
    data = static_cast<T*>(RecogBlockLock(handle));
    if (data == nullptr) {
        QN_LocalFree(handle);
        handle = nullptr;
        return false;
    }
    return true;
}
// Grows a locked block to newSize bytes, keeping its contents and zero-filling
// the rest; on failure the old block stays as it was and false is returned.
template <class T>
bool RecogBlockGrow(HLOCAL& handle, T*& data, size_t oldSize, size_t newSize)
{
    HLOCAL grown = nullptr;
    T* address = nullptr;
    if (!RecogBlockObtain(grown, address, kBlockZeroFill | kBlockMovable, newSize))
        return false;
    if (data != nullptr && oldSize > 0)
        std::memcpy(address, data, oldSize < newSize ? oldSize : newSize);
    RecogBlockRelease(handle, data);
    handle = grown;
    data = address;
    return true;
}

// The hook asked before every allocation and lock; false makes the step
// fail.  An empty function removes it.
void SetRecogBlockFault(std::function<bool(RecogBlockStep, size_t)> hook);

} // namespace qn
