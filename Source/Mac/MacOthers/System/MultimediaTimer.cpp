#include "Mac/MacOthers/System/MultimediaTimer.h"

#include "Mac/MacMFC/Core/Logging.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace qn {

namespace {

// A low real-time level: above every normal thread, below the audio and
// interrupt threads a system may run higher up.
constexpr int kRealTimeLevel = 10;
// The nice value asked for when no real-time class is allowed.
constexpr int kHighNice = -10;

std::atomic<int> g_lastPriority{static_cast<int>(CMultimediaTimer::ThreadPriority::kNormal)};

const char* NameOf(CMultimediaTimer::ThreadPriority priority)
{
    switch (priority) {
    case CMultimediaTimer::ThreadPriority::kRealTime:
        return "real-time (SCHED_FIFO)";
    case CMultimediaTimer::ThreadPriority::kNiceHigh:
        return "raised nice value";
    case CMultimediaTimer::ThreadPriority::kNormal:
        break;
    }
    return "normal (no higher class allowed)";
}

} // namespace

CMultimediaTimer::ThreadPriority CMultimediaTimer::RaiseCurrentThreadPriority()
{
#if defined(__linux__)
    const int lowest = sched_get_priority_min(SCHED_FIFO);
    int level = std::min(lowest + kRealTimeLevel - 1, sched_get_priority_max(SCHED_FIFO));
    // An unprivileged process may use real-time levels up to its limit.
    rlimit limit{};
    if (geteuid() != 0 && getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        level = static_cast<int>(std::min<long long>(level, static_cast<long long>(limit.rlim_cur)));
    if (level >= lowest && level > 0) {
        sched_param parameter{};
        parameter.sched_priority = level;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter) == 0)
            return ThreadPriority::kRealTime;
    }
    // The nice value of this thread alone (Linux keeps one per thread).
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    if (getpriority(PRIO_PROCESS, thread) > kHighNice && setpriority(PRIO_PROCESS, thread, kHighNice) == 0)
        return ThreadPriority::kNiceHigh;
#endif
    return ThreadPriority::kNormal;
}

CMultimediaTimer::ThreadPriority CMultimediaTimer::LastTimerThreadPriority()
{
    return static_cast<ThreadPriority>(g_lastPriority.load());
}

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
    {
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_loopStarted = false;
    }
    try {
        if (!m_thread->Run())
            return false;
    } catch (const std::system_error&) {
        m_running = false;
        m_thread.reset();
        m_callback = nullptr;
        m_user = 0;
        return false;
    }
    std::unique_lock<std::mutex> lock(m_startMutex);
    m_startCondition.wait(lock, [this] { return m_loopStarted; });
    return true;
}

void CMultimediaTimer::StartTimer()
{
    if (!m_thread) {
        TellLoopStarted();
        return;
    }
    const int period = static_cast<int>(std::min<unsigned int>(m_period, INT_MAX));
    // A loop that sleeps between its passes may run above the others; one
    // calling back to back (period 0) would take its core from them.
    const ThreadPriority priority = period > 0 ? RaiseCurrentThreadPriority() : ThreadPriority::kNormal;
    g_lastPriority = static_cast<int>(priority);
    static std::atomic<bool> told{false};
    if (period > 0 && !told.exchange(true))
        QN_LOG(Info) << "timer thread priority: " << NameOf(priority);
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
    TellLoopStarted();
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

void CMultimediaTimer::TellLoopStarted()
{
    {
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_loopStarted = true;
    }
    m_startCondition.notify_all();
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
