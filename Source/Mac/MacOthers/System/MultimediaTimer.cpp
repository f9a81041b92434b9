#include "Mac/MacOthers/System/MultimediaTimer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <system_error>
#include <thread>

namespace qn {

CMultimediaTimerThread::~CMultimediaTimerThread()
{
    Dispose();
}

void CMultimediaTimerThread::ThreadProc()
{
    m_timer->StartTimer();
}

CMultimediaTimer::~CMultimediaTimer()
{
    m_running = false;
    if (!m_thread)
        return;
    if (m_thread->IsCurrentThread()) {
        // Killed from its own callback: joining would wait for ourselves.
        // The loop learns that the timer is gone and the thread object
        // cleans itself up when the loop has returned.
        if (m_destroyedInCallback != nullptr)
            *m_destroyedInCallback = true;
        m_thread.release()->DeleteWhenDone();
        return;
    }
    m_thread->Dispose();
    m_thread.reset();
}

bool CMultimediaTimer::SetEvent(unsigned int delay, unsigned int, Callback callback, unsigned long long user,
                                unsigned int type)
{
    if (type != kPeriodic || m_thread)
        return false;
    m_thread = std::make_unique<CMultimediaTimerThread>(this);
    m_callback = callback;
    m_user = user;
    m_period = delay;
    m_running = true;
    try {
        return m_thread->Run();
    } catch (const std::system_error&) {
        m_running = false;
        m_thread.reset();
        m_callback = nullptr;
        m_user = 0;
        return false;
    }
}

void CMultimediaTimer::StartTimer()
{
    if (!m_thread)
        return;
    const int period = static_cast<int>(std::min<unsigned int>(m_period, INT_MAX));
    InstallTimer(period, period);
}

bool CMultimediaTimer::InstallTimer(int delay, int period)
{
    using Clock = std::chrono::steady_clock;
    bool destroyed = false;
    m_destroyedInCallback = &destroyed;
    // Each call is due a whole number of periods after the first, so the
    // time a callback takes does not add up into a slower period; a timer
    // that fell more than a period behind starts counting again from now
    // rather than calling back to back.
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(std::max(delay, 0));
    if (delay > 0)
        std::this_thread::sleep_until(due);
    while (m_running) {
        PerformAction();
        if (destroyed)
            return true; // *this is gone: touch nothing
        if (period > 0) {
            due += std::chrono::milliseconds(period);
            const Clock::time_point now = Clock::now();
            if (due + std::chrono::milliseconds(period) < now)
                due = now;
            std::this_thread::sleep_until(due);
        }
    }
    m_destroyedInCallback = nullptr;
    return true;
}

bool CMultimediaTimer::RemoveTimer()
{
    m_running = false;
    return true;
}

void CMultimediaTimer::PerformAction()
{
    if (m_callback != nullptr)
        m_callback(Id(), 0, static_cast<unsigned int>(m_user), 0, 0);
}

unsigned long long CMultimediaTimer::Id() const
{
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this));
}

} // namespace qn
