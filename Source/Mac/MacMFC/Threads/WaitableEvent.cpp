#include "Mac/MacMFC/Threads/WaitableEvent.h"

namespace qn {

void CWaitableEvent::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return m_notified; });
}

void CWaitableEvent::Notify()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_notified = true;
    }
    m_condition.notify_all();
}

void CWaitableEvent::SetNotified(bool notified)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notified = notified;
}

void CWaitableEvent::Reset()
{
    SetNotified(false);
}

} // namespace qn
