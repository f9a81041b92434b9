// The base of the framework's synchronisation objects: Lock with a time-out,
// Unlock, and Unlock with a count.
#pragma once

#include "Mac/MacMFC/Core/Object.h"

namespace qn {

class CSyncObject : public CObject
{
    DECLARE_DYNAMIC(CSyncObject)
public:
    // A time-out that waits as long as needed.
    static constexpr unsigned int kWaitForever = 0xFFFFFFFF;

    // The name is ignored: objects are never shared between processes.
    explicit CSyncObject(const char* name = nullptr);
    ~CSyncObject() override = default;
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    // True when acquired; the base acquires nothing.
    virtual bool Lock(unsigned int timeout = kWaitForever);
    virtual bool Unlock() = 0;
    // True, doing nothing, in the base; the previous count is never written.
    virtual bool Unlock(int count, int* previousCount = nullptr);

    // The object's handle; null unless a subclass keeps something there.
    void* m_hObject = nullptr;
};

} // namespace qn
