// The periodic timer behind timeSetEvent: a thread of its own that calls a
// callback once per period.
#pragma once

#include "Mac/MacOthers/System/MacThread.h"
#include "Mac/MacOthers/System/MacTimer.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace qn {

class CMultimediaTimer;

// The thread a multimedia timer runs on.
class CMultimediaTimerThread : public CMacThread
{
public:
    explicit CMultimediaTimerThread(CMultimediaTimer* timer) : m_timer(timer) {}
    ~CMultimediaTimerThread() override;

protected:
    void ThreadProc() override;

private:
    CMultimediaTimer* m_timer;
};

class CMultimediaTimer : public CMacTimer
{
public:
    // (timer identifier, message, user data, two further values).
    using Callback = void (*)(unsigned long long timerId, unsigned int message, unsigned int user,
                              unsigned int param1, unsigned int param2);
    // The one timer type offered: periodic.
    static constexpr unsigned int kPeriodic = 1;

    CMultimediaTimer() = default;
    // Stops the timer and joins its thread, which waits at most for a running
    // callback and one period.  From inside the timer's own callback it does
    // not wait: the thread ends as soon as the callback returns.
    ~CMultimediaTimer() override;
    CMultimediaTimer(const CMultimediaTimer&) = delete;
    CMultimediaTimer& operator=(const CMultimediaTimer&) = delete;

    // Starts calling callback every delay milliseconds, the first call one
    // period from now.  False, starting nothing, for a type other than
    // kPeriodic, for a timer already started, or when no thread can be made.
    // The resolution is ignored.  Returns once the thread runs at its
    // priority and has its first call due, so that what the thread's start
    // costs (creation, scheduling, the priority request) delays no call: a
    // clock read after SetEvent finds the first call one period on.
    bool SetEvent(unsigned int delay, unsigned int resolution, Callback callback, unsigned long long user,
                  unsigned int type);

    // On the timer thread: runs the loop with the period as delay.
    void StartTimer();
    // The loop, on the calling thread: waits delay, then calls PerformAction
    // once a period, each call due a whole number of periods after the first
    // (a callback's own time does not stretch the period), until the timer
    // is removed.  The running flag is set
    // by SetEvent, before the thread starts, so a removal that comes first is
    // never undone.
    bool InstallTimer(int delay, int period) override;
    // Ends the loop after its current wait or call.
    bool RemoveTimer() override;
    // Calls the callback with (this timer's address, 0, user data, 0, 0).
    void PerformAction() override;

    unsigned long long Id() const;

    // How the calling thread is scheduled after RaiseCurrentThreadPriority.
    enum class ThreadPriority
    {
        kNormal,    // as it was: nothing more is allowed
        kNiceHigh,  // a lower nice value in the normal class
        kRealTime,  // SCHED_FIFO at a low real-time level
    };
    // Asks for the highest class the system allows the calling thread:
    // SCHED_FIFO at a low real-time level (within RLIMIT_RTPRIO for an
    // unprivileged process), else a lower nice value, else nothing; a
    // refusal is quiet.  The timer thread does this before its first pass,
    // so that busy cores hold no pass back.
    static ThreadPriority RaiseCurrentThreadPriority();
    // What the last timer thread got (kNormal before any ran).
    static ThreadPriority LastTimerThreadPriority();

private:
    // Lets SetEvent return: the loop's first call is due.
    void TellLoopStarted();

    std::unique_ptr<CMultimediaTimerThread> m_thread;
    Callback m_callback = nullptr;
    unsigned long long m_user = 0;
    unsigned int m_period = 0;
    std::atomic<bool> m_running{false};
    // Points at the running loop's flag that says the timer was destroyed by
    // its own callback; used only on the timer thread.
    bool* m_destroyedInCallback = nullptr;
    // Set by the thread once its first call is due; SetEvent waits for it.
    std::mutex m_startMutex;
    std::condition_variable m_startCondition;
    bool m_loopStarted = false;
};

} // namespace qn
