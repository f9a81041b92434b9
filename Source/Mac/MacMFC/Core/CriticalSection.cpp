#include "Mac/MacMFC/Core/CriticalSection.h"

namespace qn {

IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

CCriticalSection::CCriticalSection() : m_mutex(std::make_unique<std::recursive_mutex>())
{
}

CCriticalSection::~CCriticalSection() = default;

bool CCriticalSection::Lock(unsigned int)
{
    m_mutex->lock();
    return true;
}

bool CCriticalSection::Unlock()
{
    m_mutex->unlock();
    return true;
}

bool CCriticalSection::TryLock()
{
    return m_mutex->try_lock();
}

} // namespace qn
