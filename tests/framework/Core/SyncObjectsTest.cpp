#include "Mac/MacMFC/Core/CriticalSection.h"
#include "Mac/MacMFC/Core/Semaphore.h"
#include "Mac/MacMFC/Core/SingleLock.h"
#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/Threads/WaitableEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace qn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Records the calls a lock makes and answers as told.
class RecordingSync : public CSyncObject
{
public:
    using CSyncObject::Unlock;
    bool Lock(unsigned int timeout) override
    {
        ++locks;
        lastTimeout = timeout;
        return lockResult;
    }
    bool Unlock() override
    {
        ++unlocks;
        return unlockResult;
    }
    bool Unlock(int count, int*) override
    {
        ++countedUnlocks;
        lastCount = count;
        return unlockResult;
    }

    bool lockResult = true;
    bool unlockResult = true;
    int locks = 0;
    int unlocks = 0;
    int countedUnlocks = 0;
    unsigned int lastTimeout = 0;
    int lastCount = 0;
};

TEST(SyncObjects, RuntimeClasses)
{
    CCriticalSection section;
    CSemaphore semaphore;
    EXPECT_STREQ(section.GetRuntimeClass()->m_lpszClassName, "CCriticalSection");
    EXPECT_STREQ(semaphore.GetRuntimeClass()->m_lpszClassName, "CSemaphore");
    EXPECT_STREQ(RUNTIME_CLASS(CSyncObject)->m_lpszClassName, "CSyncObject");
    EXPECT_TRUE(section.IsKindOf(RUNTIME_CLASS(CSyncObject)));
    EXPECT_TRUE(semaphore.IsKindOf(RUNTIME_CLASS(CSyncObject)));
    EXPECT_FALSE(section.IsKindOf(RUNTIME_CLASS(CSemaphore)));
    EXPECT_EQ(section.m_hObject, nullptr);
}

TEST(SyncObjects, BaseLockFailsAndCountedUnlockSucceeds)
{
    RecordingSync object;
    int previous = 77;
    EXPECT_FALSE(object.CSyncObject::Lock(0));
    EXPECT_TRUE(object.CSyncObject::Unlock(3, &previous));
    EXPECT_EQ(previous, 77);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CCriticalSection section;
    ASSERT_TRUE(section.Lock());
    ASSERT_TRUE(section.Lock(0)); // the owner may lock again
    auto otherMayLock = [&section] {
        bool got = false;
        std::thread([&] {
            got = section.TryLock();
            if (got)
                section.Unlock();
        }).join();
        return got;
    };
    EXPECT_FALSE(otherMayLock());
    EXPECT_TRUE(section.Unlock());
    EXPECT_FALSE(otherMayLock()) << "still held once";
    EXPECT_TRUE(section.Unlock());
    EXPECT_TRUE(otherMayLock());
}

TEST(CriticalSection, LockIgnoresTheTimeOutAndWaitsForTheOwner)
{
    CCriticalSection section;
    CWaitableEvent held;
    std::atomic<bool> released{false};
    std::thread owner([&] {
        section.Lock();
        held.Notify();
        std::this_thread::sleep_for(100ms);
        released = true;
        section.Unlock();
    });
    held.Wait();
    EXPECT_TRUE(section.Lock(0)); // waits, whatever the time-out
    EXPECT_TRUE(released.load());
    section.Unlock();
    owner.join();
}

TEST(CriticalSection, GuardsSharedCountsAcrossThreads)
{
    CCriticalSection section;
    long total = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                CSingleLock lock(&section, true);
                ++total;
            }
        });
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(total, 40000);
}

TEST(Semaphore, CountsTheAvailableResources)
{
    struct Case
    {
        int initial, maximum, available;
    };
    // Counts outside 0..maximum are brought into it rather than blocking or
    // failing inside the constructor.
    const Case cases[] = {{0, 4, 0}, {2, 4, 2}, {4, 4, 4}, {1, 1, 1}, {6, 4, 4}, {-3, 4, 0}, {1, -2, 0}};
    for (const Case& c : cases) {
        CSemaphore semaphore(c.initial, c.maximum);
        int taken = 0;
        while (taken <= c.maximum + 2 && semaphore.Lock(0))
            ++taken;
        EXPECT_EQ(taken, c.available) << c.initial << " of " << c.maximum;
    }
}

TEST(Semaphore, UnlockReleasesCountResources)
{
    CSemaphore semaphore(0, 4);
    EXPECT_FALSE(semaphore.Lock(0));
    int previous = -5;
    EXPECT_TRUE(semaphore.Unlock(2, &previous));
    EXPECT_EQ(previous, -5) << "the previous count is not written";
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0));

    EXPECT_TRUE(semaphore.Unlock());
    EXPECT_TRUE(semaphore.Lock(0));

    EXPECT_FALSE(semaphore.Unlock(0, nullptr));
    EXPECT_FALSE(semaphore.Unlock(-1, nullptr));
    EXPECT_FALSE(semaphore.Lock(0)) << "a refused release releases nothing";
}

TEST(Semaphore, LockWaitsAtMostTheTimeOut)
{
    CSemaphore semaphore(0, 1);
    const auto start = Clock::now();
    EXPECT_FALSE(semaphore.Lock(50));
    EXPECT_GE(Clock::now() - start, 45ms);

    std::thread releaser([&semaphore] {
        std::this_thread::sleep_for(50ms);
        semaphore.Unlock();
    });
    EXPECT_TRUE(semaphore.Lock(CSyncObject::kWaitForever));
    releaser.join();

    std::thread laterReleaser([&semaphore] {
        std::this_thread::sleep_for(20ms);
        semaphore.Unlock();
    });
    EXPECT_TRUE(semaphore.Lock(10000));
    laterReleaser.join();
}

TEST(SingleLock, LocksAndUnlocksThroughItsObject)
{
    RecordingSync object;
    {
        CSingleLock lock(&object, false);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_EQ(object.unlocks, 0) << "not locked: the object is not called";
        EXPECT_EQ(object.locks, 0);

        EXPECT_TRUE(lock.Lock(25));
        EXPECT_EQ(object.lastTimeout, 25u);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_EQ(object.unlocks, 1);
        EXPECT_FALSE(lock.IsLocked());
    }
    EXPECT_EQ(object.unlocks, 1) << "nothing left to unlock at the end of the scope";

    {
        CSingleLock lock(&object, true);
        EXPECT_EQ(object.lastTimeout, CSyncObject::kWaitForever);
        EXPECT_TRUE(lock.IsLocked());
    }
    EXPECT_EQ(object.unlocks, 2) << "a lock still held is released at the end of the scope";
}

TEST(SingleLock, KeepsTheObjectsResults)
{
    RecordingSync object;
    object.lockResult = false;
    CSingleLock lock(&object, true);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(lock.Lock(0));

    object.lockResult = true;
    ASSERT_TRUE(lock.Lock(0));
    object.unlockResult = false;
    EXPECT_FALSE(lock.Unlock());
    EXPECT_TRUE(lock.IsLocked()) << "a failed unlock leaves it locked";
    EXPECT_FALSE(lock.Unlock(3, nullptr));
    EXPECT_EQ(object.lastCount, 3);
    object.unlockResult = true;
    EXPECT_TRUE(lock.Unlock(2, nullptr));
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(object.countedUnlocks, 2);
}

TEST(SingleLock, WithoutAnObjectNothingIsLocked)
{
    CSingleLock lock(nullptr, true);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(lock.Lock(0));
    EXPECT_TRUE(lock.Unlock());
}

TEST(SingleLock, HoldsASemaphoreResourceForItsScope)
{
    CSemaphore semaphore(1, 1);
    {
        CSingleLock lock(&semaphore, true);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_FALSE(semaphore.Lock(0));
    }
    EXPECT_TRUE(semaphore.Lock(0));
}

TEST(ThreadIdentity, MainThreadIsTheOneThatInitialised)
{
    // The test program's environment called InitThreading on this thread.
    ASSERT_TRUE(IsThreadingInitalized());
    EXPECT_TRUE(pthread_equal(GetMainThreadId(), GetThisThreadId()));
    EXPECT_TRUE(IsMainThread());
    bool sameOnWorker = true;
    bool mainOnWorker = true;
    std::thread([&] {
        sameOnWorker = pthread_equal(GetMainThreadId(), GetThisThreadId()) != 0;
        mainOnWorker = IsMainThread();
    }).join();
    EXPECT_FALSE(sameOnWorker);
    EXPECT_FALSE(mainOnWorker);
}

} // namespace
} // namespace qn
