// A manual-reset event: once notified it stays signalled until Reset.
#pragma once

#include <condition_variable>
#include <mutex>

namespace qn {

class CWaitableEvent
{
public:
    // Returns at once while signalled; waiting does not clear the signal.
    void Wait();
    // Signals and wakes every waiter.
    void Notify();
    // Sets the signal without waking anybody.
    void SetNotified(bool notified);
    void Reset();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_notified = false;
};

} // namespace qn
