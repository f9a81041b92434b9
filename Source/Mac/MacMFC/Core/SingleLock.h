// A scoped lock on one synchronisation object.  It belongs to one thread.
#pragma once

#include "Mac/MacMFC/Core/SyncObject.h"

namespace qn {

class CSingleLock
{
public:
    // Locks at once, waiting without limit, when initialLock is true.
    explicit CSingleLock(CSyncObject* object, bool initialLock = false);
    // Unlocks when still locked.
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // The object's Lock result, which also becomes the locked state; false
    // without an object.
    bool Lock(unsigned int timeout = CSyncObject::kWaitForever);
    // True without calling the object when not locked; otherwise the object's
    // Unlock result, and the lock stays locked when that failed.
    bool Unlock();
    bool Unlock(int count, int* previousCount = nullptr);
    bool IsLocked() const { return m_bAcquired != 0; }

private:
    CSyncObject* m_pObject;
    void* m_hObject;
    int m_bAcquired = 0;
};

} // namespace qn
