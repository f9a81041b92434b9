#include "Mac/MacMFC/Core/Semaphore.h"

#include <QtCore/QSemaphore>

#include <algorithm>
#include <climits>

namespace qn {

IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)

namespace {

// QSemaphore's time-out: -1 waits without limit.
int QtTimeout(unsigned int timeout)
{
    if (timeout == CSyncObject::kWaitForever)
        return -1;
    return static_cast<int>(std::min<unsigned int>(timeout, INT_MAX));
}

} // namespace

CSemaphore::CSemaphore(int initialCount, int maximumCount, const char* name, void*) : CSyncObject(name)
{
    const int maximum = std::max(maximumCount, 0);
    const int initial = std::clamp(initialCount, 0, maximum);
    auto* semaphore = new QSemaphore(maximum);
    semaphore->acquire(maximum - initial);
    m_hObject = semaphore;
}

CSemaphore::~CSemaphore()
{
    delete Semaphore();
}

bool CSemaphore::Lock(unsigned int timeout)
{
    return Semaphore()->tryAcquire(1, QtTimeout(timeout));
}

bool CSemaphore::Unlock()
{
    return Unlock(1, nullptr);
}

bool CSemaphore::Unlock(int count, int*)
{
    if (count < 1)
        return false;
    Semaphore()->release(count);
    return true;
}

QSemaphore* CSemaphore::Semaphore() const
{
    return static_cast<QSemaphore*>(m_hObject);
}

} // namespace qn
