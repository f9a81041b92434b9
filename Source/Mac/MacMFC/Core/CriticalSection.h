// A recursive mutex with the critical section's interface.
#pragma once

#include "Mac/MacMFC/Core/SyncObject.h"

#include <memory>
#include <mutex>

namespace qn {

class CCriticalSection : public CSyncObject
{
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection();
    ~CCriticalSection() override;

    using CSyncObject::Unlock;

    // Waits as long as needed whatever the time-out; always true.  The
    // owning thread may lock again and must unlock as often as it locked.
    bool Lock(unsigned int timeout = kWaitForever) override;
    bool Unlock() override;
    // Locks only when that needs no waiting.  For threads that must never
    // block on the section, such as a timer callback while its owner kills
    // the timer with the section held.
    bool TryLock();

private:
    std::unique_ptr<std::recursive_mutex> m_mutex;
};

} // namespace qn
