#include "../TestApp.h"

#include "Mac/MacMFC/Threads/Thread.h"
#include "Mac/MacMFC/Threads/WaitableEvent.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace qn {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until pred holds or ten seconds pass.
bool ProcessTasksUntil(const std::function<bool()>& pred)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

TEST(PostedTasks, TasksFromSeveralThreadsRunInEachPostersOrder)
{
    constexpr int kThreads = 4;
    constexpr int kTasks = 200;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> ran{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([t, &seen, &ran] {
            for (int i = 0; i < kTasks; ++i)
                PostTask([t, i, &seen, &ran] {
                    seen[static_cast<size_t>(t)].push_back(i);
                    ++ran;
                });
        });
    }
    for (std::thread& p : posters)
        p.join();
    ASSERT_TRUE(ProcessTasksUntil([&ran] { return ran == kThreads * kTasks; }));
    for (const std::vector<int>& order : seen) {
        ASSERT_EQ(order.size(), static_cast<size_t>(kTasks));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    }
}

TEST(PostedTasks, WaitingCallersAreReleasedWhenTasksAreNoLongerServed)
{
    std::atomic<int> result{-1};
    std::atomic<bool> ran{false};
    test::SuspendTaskServing(); // as after the event loop has ended
    std::thread worker([&] { result = RunInMainThreadAndWait([&ran] { ran = true; }) ? 1 : 0; });
    worker.join(); // returns: no hang
    test::ResumeTaskServing();
    EXPECT_EQ(result.load(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran.load()) << "an abandoned task must not run later";
}

TEST(PostedTasks, TaskPostedWhileTheCallerWaitsIsAbandonedWhenServingStops)
{
    std::atomic<int> result{-1};
    std::atomic<bool> ran{false};
    std::thread worker([&] { result = RunInMainThreadAndWait([&ran] { ran = true; }) ? 1 : 0; });
    std::this_thread::sleep_for(20ms); // the task is queued, the worker waits
    test::SuspendTaskServing();
    worker.join();
    test::ResumeTaskServing();
    EXPECT_EQ(result.load(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran.load());
}

TEST(PostedTasks, RunInMainThreadAndWaitRunsOnTheGuiThread)
{
    bool direct = false;
    EXPECT_TRUE(RunInMainThreadAndWait([&direct] { direct = true; }));
    EXPECT_TRUE(direct);

    std::atomic<bool> workerDone{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        EXPECT_TRUE(RunInMainThreadAndWait([&ranOn] { ranOn = std::this_thread::get_id(); }));
        workerDone = true;
    });
    ASSERT_TRUE(ProcessTasksUntil([&workerDone] { return workerDone.load(); }));
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// A worker that needs the GUI thread while the GUI thread joins it.
class NeedsGuiThread : public CThread
{
public:
    ~NeedsGuiThread() override { Dispose(); }
    std::atomic<bool> ranOnGui{false};

protected:
    void ThreadProc() override
    {
        RunInMainThreadAndWait([this] { ranOnGui = true; });
    }
};

TEST(PostedTasks, JoiningAWorkerThatWaitsForTheGuiThreadDoesNotDeadlock)
{
    NeedsGuiThread worker;
    ASSERT_TRUE(worker.Create());
    std::this_thread::sleep_for(20ms);
    worker.Dispose(); // on the GUI thread: serves the worker's task while joining
    EXPECT_TRUE(worker.ranOnGui.load());
    EXPECT_GE(CThread::GetNProcessors(), 1);
}

TEST(WaitableEvent, StaysSignalledUntilReset)
{
    CWaitableEvent event;
    event.Notify();
    event.Wait();
    event.Wait(); // still signalled
    event.Reset();

    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        event.Wait();
        woke = true;
    });
    std::this_thread::sleep_for(20ms);
    event.SetNotified(true); // sets the flag, wakes nobody
    std::this_thread::sleep_for(20ms);
    event.Notify();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

} // namespace
} // namespace qn
