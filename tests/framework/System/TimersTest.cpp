#include "Mac/MacMFC/Core/CriticalSection.h"
#include "Mac/MacMFC/WinApi/WinApiMultimedia.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacOthers/System/MacThread.h"
#include "Mac/MacOthers/System/MultimediaTimer.h"
#include "Mac/MacOthers/System/WndTimer.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace qn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Bounded waits: every wait below gives up after ten seconds.
constexpr auto kPatience = 10s;

bool WaitUntil(const std::function<bool()>& pred)
{
    const auto deadline = Clock::now() + kPatience;
    while (!pred() && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return pred();
}

// Runs the GUI thread's event loop for a while, or until pred holds.
void ProcessFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(duration.count()), &loop, &QEventLoop::quit);
    loop.exec();
}

bool ProcessUntil(const std::function<bool()>& pred)
{
    const auto deadline = Clock::now() + kPatience;
    while (!pred() && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
    return pred();
}

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// --- Multimedia timer ------------------------------------------------------

// What a timer callback saw.  The callback finds its record through the user
// data, which reaches it cut to 32 bits, as an index.
struct TimerProbe
{
    std::atomic<int> calls{0};
    std::atomic<unsigned long long> lastId{0};
    std::atomic<unsigned int> lastMessage{99};
    std::atomic<unsigned int> lastParams{99};
    std::atomic<long long> firstCallNs{0};
    // What the callback does besides counting; set before the timer starts.
    std::function<void(unsigned long long id, int call)> action;

    void Reset()
    {
        calls = 0;
        lastId = 0;
        lastMessage = 99;
        lastParams = 99;
        firstCallNs = 0;
        action = nullptr;
    }
};

std::array<TimerProbe, 4> g_probes;

void ProbeCallback(unsigned long long id, unsigned int message, unsigned int user, unsigned int param1,
                   unsigned int param2)
{
    TimerProbe& probe = g_probes.at(user);
    if (probe.firstCallNs == 0)
        probe.firstCallNs = Clock::now().time_since_epoch().count();
    probe.lastId = id;
    probe.lastMessage = message;
    probe.lastParams = param1 | param2;
    const int call = ++probe.calls;
    if (probe.action)
        probe.action(id, call);
}

class MultimediaTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (TimerProbe& probe : g_probes)
            probe.Reset();
    }
    TimerProbe& probe = g_probes[1];
    const unsigned long long kUser = 0xABCD00000001ull; // only the low 32 bits reach the callback
};

TEST_F(MultimediaTimerTest, PeriodicCallbacksWithinABand)
{
    const auto start = Clock::now();
    const unsigned long long id = timeSetEvent(10, 1, &ProbeCallback, kUser, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
    const long long elapsed = MillisecondsSince(start);

    // Calls are due a whole period apart, the first one period after the
    // start, so there can be no more than elapsed / period; a loaded machine
    // may give far fewer.
    EXPECT_GE(probe.calls.load(), 10);
    EXPECT_LE(probe.calls.load(), elapsed / 10 + 1);
    EXPECT_EQ(probe.lastId.load(), id);
    EXPECT_EQ(probe.lastMessage.load(), 0u);
    EXPECT_EQ(probe.lastParams.load(), 0u);
}

TEST_F(MultimediaTimerTest, FirstCallComesOnePeriodAfterTheStart)
{
    const auto start = Clock::now();
    const unsigned long long id = timeSetEvent(100, 0, &ProbeCallback, kUser, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitUntil([this] { return probe.calls >= 1; }));
    timeKillEvent(id);
    const auto first = Clock::time_point(Clock::duration(probe.firstCallNs.load()));
    EXPECT_GE(first - start, 100ms);
}

#if defined(__linux__)
// How the calling thread is scheduled, as the raise names it.
CMultimediaTimer::ThreadPriority SchedulingOfThisThread()
{
    int policy = 0;
    sched_param parameter{};
    if (pthread_getschedparam(pthread_self(), &policy, &parameter) == 0 && policy == SCHED_FIFO)
        return CMultimediaTimer::ThreadPriority::kRealTime;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    const int process = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return errno == 0 && nice < process ? CMultimediaTimer::ThreadPriority::kNiceHigh
                                        : CMultimediaTimer::ThreadPriority::kNormal;
}

// The timer's own thread runs in the class the raise reports (whatever the
// system allows here), and a timer calling back to back stays in the
// normal class.
TEST_F(MultimediaTimerTest, ThePeriodicThreadRunsInTheClassItReports)
{
    for (const unsigned int period : {2u, 0u}) {
        probe.Reset();
        std::atomic<int> seen{-1};
        probe.action = [&seen](unsigned long long, int call) {
            if (call == 1)
                seen = static_cast<int>(SchedulingOfThisThread());
        };
        const unsigned long long id = timeSetEvent(period, 0, &ProbeCallback, kUser, TIME_PERIODIC);
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(WaitUntil([&seen] { return seen >= 0; }));
        EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
        const auto reported = CMultimediaTimer::LastTimerThreadPriority();
        EXPECT_EQ(seen.load(), static_cast<int>(reported)) << "period " << period;
        if (period == 0)
            EXPECT_EQ(reported, CMultimediaTimer::ThreadPriority::kNormal);
    }
    // This thread is left as it was.
    EXPECT_EQ(SchedulingOfThisThread(), CMultimediaTimer::ThreadPriority::kNormal);
}
#endif

TEST_F(MultimediaTimerTest, OnlyPeriodicTimersStart)
{
    for (unsigned int type : {0u, 2u, 0x101u}) { // one-shot, other, periodic with more flags
        EXPECT_EQ(timeSetEvent(1, 0, &ProbeCallback, kUser, type), 0u) << type;
        CMultimediaTimer timer;
        EXPECT_FALSE(timer.SetEvent(1, 0, &ProbeCallback, kUser, type)) << type;
    }
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(probe.calls.load(), 0);
}

TEST_F(MultimediaTimerTest, ASecondSetEventIsRefused)
{
    CMultimediaTimer timer;
    ASSERT_TRUE(timer.SetEvent(5, 0, &ProbeCallback, kUser, CMultimediaTimer::kPeriodic));
    EXPECT_FALSE(timer.SetEvent(5, 0, &ProbeCallback, 2, CMultimediaTimer::kPeriodic));
    ASSERT_TRUE(WaitUntil([this] { return probe.calls >= 2; }));
    EXPECT_EQ(g_probes[2].calls.load(), 0);
}

TEST_F(MultimediaTimerTest, PeriodZeroCallsBackToBack)
{
    const unsigned long long id = timeSetEvent(0, 0, &ProbeCallback, kUser, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(WaitUntil([this] { return probe.calls >= 2000; }));
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
}

TEST_F(MultimediaTimerTest, NoCallbackAfterTheKillReturns)
{
    for (unsigned int period : {0u, 1u, 20u}) {
        probe.Reset();
        const unsigned long long id = timeSetEvent(period, 0, &ProbeCallback, kUser, TIME_PERIODIC);
        ASSERT_TRUE(WaitUntil([this] { return probe.calls >= 2; }));
        ASSERT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
        const int atKill = probe.calls;
        std::this_thread::sleep_for(60ms);
        EXPECT_EQ(probe.calls.load(), atKill) << "period " << period;
    }
}

TEST_F(MultimediaTimerTest, RemoveTimerStopsWithinOnePeriod)
{
    auto timer = std::make_unique<CMultimediaTimer>();
    ASSERT_TRUE(timer->SetEvent(20, 0, &ProbeCallback, kUser, CMultimediaTimer::kPeriodic));
    ASSERT_TRUE(WaitUntil([this] { return probe.calls >= 2; }));
    EXPECT_TRUE(timer->RemoveTimer());
    const int atRemove = probe.calls;
    std::this_thread::sleep_for(100ms); // five periods
    // A call already past its flag test may still come; no more.
    EXPECT_LE(probe.calls.load(), atRemove + 1);
    timer.reset(); // joins the ended loop
}

TEST_F(MultimediaTimerTest, KillRightAfterTheStartNeverHangs)
{
    // The kill may come before the timer thread has run at all.  A hang is
    // reported rather than waited for: the state outlives a stuck killer.
    struct State
    {
        std::atomic<bool> done{false};
        std::atomic<int> failures{0};
    };
    auto state = std::make_shared<State>();
    std::thread killer([state, user = kUser] {
        for (int i = 0; i < 200; ++i) {
            const unsigned long long id =
                timeSetEvent(static_cast<unsigned int>(i % 2), 0, &ProbeCallback, user, TIME_PERIODIC);
            if (id == 0 || timeKillEvent(id) != MMSYSERR_NOERROR)
                ++state->failures;
        }
        state->done = true;
    });
    if (!WaitUntil([&state] { return state->done.load(); })) {
        killer.detach();
        FAIL() << "a kill right after the start did not return";
    }
    killer.join();
    EXPECT_EQ(state->failures.load(), 0);
}

TEST_F(MultimediaTimerTest, KilledFromItsOwnCallback)
{
    for (unsigned int period : {0u, 5u}) {
        probe.Reset();
        std::atomic<unsigned int> killResult{99};
        probe.action = [&killResult](unsigned long long id, int call) {
            if (call == 3)
                killResult = timeKillEvent(id);
        };
        const unsigned long long id = timeSetEvent(period, 0, &ProbeCallback, kUser, TIME_PERIODIC);
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(WaitUntil([&killResult] { return killResult != 99; })) << "period " << period;
        EXPECT_EQ(killResult.load(), MMSYSERR_NOERROR);
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(probe.calls.load(), 3) << "period " << period;
        EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM) << "already gone";
    }
}

TEST_F(MultimediaTimerTest, DeletedFromItsOwnCallback)
{
    auto* timer = new CMultimediaTimer;
    std::atomic<bool> deleted{false};
    probe.action = [&deleted, timer](unsigned long long, int call) {
        if (call != 2)
            return;
        delete timer;
        deleted = true;
    };
    ASSERT_TRUE(timer->SetEvent(1, 0, &ProbeCallback, kUser, CMultimediaTimer::kPeriodic));
    ASSERT_TRUE(WaitUntil([&deleted] { return deleted.load(); }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(probe.calls.load(), 2);
}

TEST_F(MultimediaTimerTest, KillWhileHoldingTheLockTheCallbackTries)
{
    // The owner kills the timer with its section held; the callback only tries
    // the section, so the kill's join cannot wait on it.
    static CCriticalSection section;
    static std::atomic<int> guardedCalls{0};
    guardedCalls = 0;
    auto callback = [](unsigned long long, unsigned int, unsigned int, unsigned int, unsigned int) {
        if (!section.TryLock())
            return;
        ++guardedCalls;
        section.Unlock();
    };
    for (int round = 0; round < 5; ++round) {
        const unsigned long long id = timeSetEvent(1, 0, callback, 0, TIME_PERIODIC);
        ASSERT_NE(id, 0u);
        const int before = guardedCalls;
        ASSERT_TRUE(WaitUntil([before] { return guardedCalls > before; }));
        section.Lock();
        EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
        section.Unlock();
    }
}

TEST_F(MultimediaTimerTest, KillRefusesIdentifiersOfNoTimer)
{
    EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
    int notATimer = 0;
    EXPECT_EQ(timeKillEvent(reinterpret_cast<std::uintptr_t>(&notATimer)), MMSYSERR_INVALPARAM);
    const unsigned long long id = timeSetEvent(5, 0, &ProbeCallback, kUser, TIME_PERIODIC);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST(MultimediaTimerServices, DeviceCapsAndPeriods)
{
    TIMECAPS caps{0, 0};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(caps.wPeriodMax, 0xFFFFFFFFu);
    EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
}

// --- Thread objects --------------------------------------------------------

class ProbeThread : public CMacThread
{
public:
    explicit ProbeThread(std::function<void(ProbeThread&)> work = {}) : m_work(std::move(work)) {}
    ~ProbeThread() override
    {
        Dispose();
        if (destroyed != nullptr)
            *destroyed = true;
    }

    std::atomic<bool> ran{false};
    std::atomic<bool> sawItsOwnThread{false};
    std::atomic<bool>* destroyed = nullptr;

protected:
    void ThreadProc() override
    {
        sawItsOwnThread = IsCurrentThread();
        if (m_work)
            m_work(*this);
        ran = true;
    }

private:
    std::function<void(ProbeThread&)> m_work;
};

TEST(MacThread, RunsItsProcedureAndJoins)
{
    ProbeThread thread([](ProbeThread&) { std::this_thread::sleep_for(20ms); });
    EXPECT_FALSE(thread.IsRunning());
    ASSERT_TRUE(thread.Run());
    EXPECT_FALSE(thread.IsCurrentThread());
    thread.Dispose();
    EXPECT_TRUE(thread.ran.load());
    EXPECT_TRUE(thread.sawItsOwnThread.load());
    EXPECT_FALSE(thread.IsRunning());

    thread.ran = false; // joined: it may run again
    ASSERT_TRUE(thread.Run());
    thread.Dispose();
    EXPECT_TRUE(thread.ran.load());
}

TEST(MacThread, DestructionJoins)
{
    std::atomic<bool> finished{false};
    {
        ProbeThread thread([&finished](ProbeThread&) {
            std::this_thread::sleep_for(30ms);
            finished = true;
        });
        thread.Run();
    }
    EXPECT_TRUE(finished.load());
}

TEST(MacThread, HandedToItsOwnThreadItDeletesItselfWhenDone)
{
    std::atomic<bool> destroyed{false};
    auto* thread = new ProbeThread([](ProbeThread& self) { self.DeleteWhenDone(); });
    thread->destroyed = &destroyed;
    thread->Run();
    EXPECT_TRUE(WaitUntil([&destroyed] { return destroyed.load(); }));
}

// --- Window timers ---------------------------------------------------------

TEST(WndTimer, TicksReachTheReceiverWithinABand)
{
    std::vector<unsigned int> ids;
    CWndTimer timer(nullptr, 42, [&ids](unsigned int id) { ids.push_back(id); });
    const auto start = Clock::now();
    timer.SetTimer(20, nullptr);
    ProcessFor(300ms);
    timer.RemoveTimer();
    const long long elapsed = MillisecondsSince(start);
    EXPECT_GE(ids.size(), 3u);
    EXPECT_LE(static_cast<long long>(ids.size()), elapsed / 20 + 2);
    for (unsigned int id : ids)
        EXPECT_EQ(id, 42u);
}

TEST(WndTimer, ASecondInstallReplacesTheFirstTimer)
{
    int ticks = 0;
    CWndTimer timer(nullptr, 1, [&ticks](unsigned int) { ++ticks; });
    timer.InstallTimer(0, 5);
    timer.InstallTimer(0, 100);
    ProcessFor(300ms);
    // One timer of 100 ms: at most three ticks; a 5 ms timer left running
    // would have given dozens.
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 3);
}

TEST(WndTimer, RemoveTimerStopsTheTicks)
{
    int ticks = 0;
    CWndTimer timer(nullptr, 1, [&ticks](unsigned int) { ++ticks; });
    timer.InstallTimer(0, 10);
    ASSERT_TRUE(ProcessUntil([&ticks] { return ticks >= 2; }));
    timer.RemoveTimer();
    QCoreApplication::processEvents(); // ticks posted before the removal
    const int atRemove = ticks;
    ProcessFor(100ms);
    EXPECT_EQ(ticks, atRemove);
}

TEST(WndTimer, TicksQueuedWhenTheTimerGoesAreDropped)
{
    int ticks = 0;
    auto timer = std::make_unique<CWndTimer>(nullptr, 1, [&ticks](unsigned int) { ++ticks; });
    timer->PerformAction(); // queued as a task
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);

    timer->PerformAction();
    timer->PerformAction();
    timer.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
}

TEST(WndTimer, TheReceiverMayDestroyItsTimerDuringATick)
{
    int ticks = 0;
    std::unique_ptr<CWndTimer> timer;
    timer = std::make_unique<CWndTimer>(nullptr, 7, [&](unsigned int id) {
        ++ticks;
        EXPECT_EQ(id, 7u);
        timer.reset();
        // Tasks served from inside the handler (as joining a thread on the
        // GUI thread does) must not deliver the destroyed timer's other tick.
        bool served = false;
        ServeTasksUntil([&served] { return std::exchange(served, true); });
    });
    timer->PerformAction();
    timer->PerformAction();
    QCoreApplication::processEvents();
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(ticks, 1);
}

TEST(WndTimer, TheReceiverMayReplaceItsTimerDuringATick)
{
    int ticks = 0;
    std::unique_ptr<CWndTimer> timer;
    timer = std::make_unique<CWndTimer>(nullptr, 1, [&](unsigned int) {
        if (++ticks == 1)
            timer->InstallTimer(0, 10); // replaces the QTimer that ticked
    });
    timer->InstallTimer(0, 30);
    EXPECT_TRUE(ProcessUntil([&ticks] { return ticks >= 3; }));
    timer.reset();
}

} // namespace
} // namespace qn
