#include "Recognition/Run/RecogBlocks.h"

#include <mutex>

namespace qn {

namespace {

std::mutex g_faultLock;
std::function<bool(RecogBlockStep, size_t)> g_fault;

bool Allowed(RecogBlockStep step, size_t size)
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    return !g_fault || g_fault(step, size);
}

} // namespace

HLOCAL RecogBlockAlloc(unsigned int flags, size_t size)
{
    if (!Allowed(RecogBlockStep::Alloc, size))
        return nullptr;
    HLOCAL handle = QN_LocalAlloc(flags, size);
    if (handle != nullptr && size > 0 && QN_LocalLock(handle) == nullptr) {
        QN_LocalFree(handle);
        return nullptr;
    }
    return handle;
}

void* RecogBlockLock(HLOCAL handle)
{
    if (handle == nullptr)
        return nullptr;
    if (!Allowed(RecogBlockStep::Lock, QN_LocalSize(handle)))
        return nullptr;
    return QN_LocalLock(handle);
}

void SetRecogBlockFault(std::function<bool(RecogBlockStep, size_t)> hook)
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    g_fault = std::move(hook);
}

} // namespace qn
