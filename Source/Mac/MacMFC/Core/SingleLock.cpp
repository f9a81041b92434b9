#include "Mac/MacMFC/Core/SingleLock.h"

namespace qn {

CSingleLock::CSingleLock(CSyncObject* object, bool initialLock)
    : m_pObject(object), m_hObject(object != nullptr ? object->m_hObject : nullptr)
{
    if (initialLock)
        Lock(CSyncObject::kWaitForever);
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

bool CSingleLock::Lock(unsigned int timeout)
{
    const bool acquired = m_pObject != nullptr && m_pObject->Lock(timeout);
    m_bAcquired = acquired ? 1 : 0;
    return acquired;
}

bool CSingleLock::Unlock()
{
    if (!IsLocked())
        return true;
    const bool released = m_pObject->Unlock();
    m_bAcquired = released ? 0 : 1;
    return released;
}

bool CSingleLock::Unlock(int count, int* previousCount)
{
    if (!IsLocked())
        return true;
    const bool released = m_pObject->Unlock(count, previousCount);
    m_bAcquired = released ? 0 : 1;
    return released;
}

} // namespace qn
