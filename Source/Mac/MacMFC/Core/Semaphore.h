// A counting semaphore over QSemaphore.
#pragma once

#include "Mac/MacMFC/Core/SyncObject.h"

class QSemaphore;

namespace qn {

class CSemaphore : public CSyncObject
{
    DECLARE_DYNAMIC(CSemaphore)
public:
    // Holds maximumCount resources of which initialCount are available.  A
    // negative maximum counts as 0 and the initial count is kept within
    // 0..maximum.  Name and security attributes are ignored.
    explicit CSemaphore(int initialCount = 1, int maximumCount = 1, const char* name = nullptr,
                        void* securityAttributes = nullptr);
    ~CSemaphore() override;

    // Takes one resource, waiting at most timeout milliseconds (kWaitForever:
    // without limit); whether it got one.
    bool Lock(unsigned int timeout = kWaitForever) override;
    // Releases one resource.
    bool Unlock() override;
    // Releases count resources; false, releasing nothing, for a count below 1.
    // The previous count is not written.
    bool Unlock(int count, int* previousCount = nullptr) override;

private:
    QSemaphore* Semaphore() const;
};

} // namespace qn
