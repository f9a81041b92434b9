#include "Mac/MacMFC/Threads/IdleHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

using namespace std::chrono_literals;

// `jobs` job threads, the first of which runs `work` with the helpers
// installed once the others wait in Serve; the others serve from the
// start.
void RunWithHelpers(int jobs, int cores, const std::function<void()>& work)
{
    CIdleHelpers helpers(jobs, cores);
    std::vector<std::thread> others;
    for (int t = 1; t < jobs; ++t)
        others.emplace_back([&] { helpers.Serve(); });
    for (int waited = 0; helpers.IdleCount() < jobs - 1 && waited < 10000; ++waited)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(helpers.IdleCount(), jobs - 1);
    {
        const CIdleHelpers::Use use(&helpers);
        work();
    }
    helpers.Serve();
    for (std::thread& t : others)
        t.join();
}

// Items slow enough for every idle helper to come to them.
void SlowItem()
{
    std::this_thread::sleep_for(200us);
}

TEST(IdleHelpers, EveryItemRunsOnceAndNoSlotRunsTwoItemsAtOnce)
{
    constexpr int kJobs = 4;
    constexpr int kItems = 300;
    std::vector<std::atomic<int>> runs(kItems);
    std::vector<std::atomic<int>> busy(kJobs);
    std::atomic<bool> overlapped{false};
    std::vector<std::atomic<int>> perSlot(kJobs);
    int slotCount = 0;
    RunWithHelpers(kJobs, kJobs, [&] {
        slotCount = SpreadSlots();
        SpreadItems(kItems, [&](int item, int slot) {
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, kJobs);
            if (busy[slot]++ != 0)
                overlapped = true;
            ++runs[item];
            ++perSlot[slot];
            SlowItem();
            --busy[slot];
        });
    });
    EXPECT_EQ(slotCount, kJobs);
    for (int i = 0; i < kItems; ++i)
        EXPECT_EQ(runs[i].load(), 1) << "item " << i;
    EXPECT_FALSE(overlapped);
    // The caller and at least one helper took items.
    EXPECT_GT(perSlot[0].load(), 0);
    int helped = 0;
    for (int s = 1; s < kJobs; ++s)
        helped += perSlot[s].load();
    EXPECT_GT(helped, 0);
}

TEST(IdleHelpers, WithoutHelpersOrWithOneCoreTheItemsRunInOrderOnTheCaller)
{
    std::vector<int> order;
    EXPECT_EQ(SpreadSlots(), 1);
    SpreadItems(5, [&](int item, int slot) {
        EXPECT_EQ(slot, 0);
        order.push_back(item);
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));

    // Helpers on a single core would only take turns with the caller.
    order.clear();
    RunWithHelpers(3, 1, [&] {
        EXPECT_EQ(SpreadSlots(), 1);
        SpreadItems(50, [&](int item, int slot) {
            EXPECT_EQ(slot, 0);
            order.push_back(item);
            SlowItem();
        });
    });
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST(IdleHelpers, TheLowestThrowingItemIsThrownAfterEveryItemRan)
{
    for (const int jobs : {1, 4}) {
        SCOPED_TRACE(std::to_string(jobs) + " job threads");
        constexpr int kItems = 100;
        std::atomic<int> ran{0};
        RunWithHelpers(jobs, jobs, [&] {
            try {
                SpreadItems(kItems, [&](int item, int) {
                    ++ran;
                    SlowItem();
                    if (item == 70 || item == 30 || item == 90)
                        throw std::runtime_error(std::to_string(item));
                });
                ADD_FAILURE() << "nothing was thrown";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "30");
            }
        });
        EXPECT_EQ(ran.load(), kItems);
    }
}

TEST(IdleHelpers, ASpreadInsideAnItemRunsOnItsThreadAlone)
{
    std::atomic<int> inner{0};
    std::atomic<bool> wrongSlot{false};
    RunWithHelpers(4, 4, [&] {
        SpreadItems(8, [&](int, int) {
            EXPECT_TRUE(InSpreadItem());
            if (SpreadSlots() != 1)
                wrongSlot = true;
            const std::thread::id self = std::this_thread::get_id();
            SpreadItems(10, [&](int, int slot) {
                if (slot != 0 || std::this_thread::get_id() != self)
                    wrongSlot = true;
                ++inner;
            });
        });
        EXPECT_FALSE(InSpreadItem());
    });
    EXPECT_EQ(inner.load(), 80);
    EXPECT_FALSE(wrongSlot);
}

TEST(IdleHelpers, AnItemsSlotIsKnownToItsCallsAlsoInsideASpreadOfItsOwn)
{
    std::atomic<bool> wrong{false};
    std::vector<std::atomic<int>> perSlot(4);
    EXPECT_EQ(SpreadSlot(), 0);
    RunWithHelpers(4, 4, [&] {
        SpreadItems(40, [&](int, int slot) {
            if (SpreadSlot() != slot)
                wrong = true;
            ++perSlot[static_cast<size_t>(slot)];
            SlowItem();
            SpreadItems(3, [&](int, int inner) {
                if (inner != 0 || SpreadSlot() != slot)
                    wrong = true;
            });
            if (SpreadSlot() != slot)
                wrong = true;
        });
        EXPECT_EQ(SpreadSlot(), 0);
    });
    EXPECT_FALSE(wrong);
    EXPECT_GT(perSlot[1].load() + perSlot[2].load() + perSlot[3].load(), 0) << "no helper took an item";
}

// The items' results taken in order, as one walk would: up to the first
// item that threw (its error thrown then) or until the taking says stop.
TEST(IdleHelpers, ResultsAreTakenInOrderUpToTheFirstErrorOrStop)
{
    struct Case
    {
        const char* what;
        int throwing;   // an item that throws (and one after it), -1 none
        int stopAt;     // the item whose taking says stop, -1 none
        std::vector<int> taken;
        const char* error;
    };
    const Case cases[] = {
        {"every item", -1, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, nullptr},
        {"a throwing item", 4, -1, {0, 1, 2, 3}, "4"},
        {"the first item throws", 0, -1, {}, "0"},
        {"stopped", -1, 6, {0, 1, 2, 3, 4, 5, 6}, nullptr},
        {"stopped before the error", 8, 2, {0, 1, 2}, nullptr},
    };
    for (const Case& c : cases) {
        for (const int jobs : {1, 4}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(jobs) + " job threads");
            std::vector<int> results(10, -1);
            std::vector<int> taken;
            std::atomic<int> ran{0};
            const char* error = nullptr;
            std::string message;
            RunWithHelpers(jobs, jobs, [&] {
                try {
                    SpreadItemsInOrder(
                        10,
                        [&](int item, int) {
                            ++ran;
                            SlowItem();
                            if (c.throwing >= 0 && (item == c.throwing || item == c.throwing + 3))
                                throw std::runtime_error(std::to_string(item));
                            results[static_cast<size_t>(item)] = 10 * item;
                        },
                        [&](int item) {
                            EXPECT_EQ(results[static_cast<size_t>(item)], 10 * item);
                            taken.push_back(item);
                            return item != c.stopAt;
                        });
                } catch (const std::runtime_error& e) {
                    message = e.what();
                    error = message.c_str();
                }
            });
            EXPECT_EQ(ran.load(), 10);
            EXPECT_EQ(taken, c.taken);
            if (c.error == nullptr)
                EXPECT_EQ(error, nullptr);
            else
                EXPECT_EQ(message, c.error);
        }
    }
}

// Job threads that end at different times all come out of Serve once the
// last one is done, also when one never started.
TEST(IdleHelpers, ServeReturnsWhenTheLastJobThreadIsDone)
{
    CIdleHelpers helpers(4, 4);
    helpers.Leave();
    std::atomic<int> out{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10 * t));
            helpers.Serve();
            ++out;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(out.load(), 3);
}

// Items run side by side: each once, on no more threads than asked (one:
// all on the caller, in order), and the lowest item that threw is thrown
// after every item ran.
TEST(IdleHelpers, ItemsRunSideBySideOnceEachOnAtMostTheThreadsAsked)
{
    for (const int threads : {0, 1, 3, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        constexpr int kItems = 64;
        std::vector<int> runs(kItems, 0);
        std::mutex lock;
        std::set<std::thread::id> ran;
        std::vector<int> order;
        RunItemsSideBySide(kItems, threads, [&](int item) {
            SlowItem();
            std::lock_guard<std::mutex> hold(lock);
            ++runs[static_cast<std::size_t>(item)];
            ran.insert(std::this_thread::get_id());
            order.push_back(item);
        });
        for (int i = 0; i < kItems; ++i)
            EXPECT_EQ(runs[static_cast<std::size_t>(i)], 1) << "item " << i;
        EXPECT_LE(static_cast<int>(ran.size()), std::max(threads, 1));
        if (threads <= 1) {
            EXPECT_EQ(ran.count(std::this_thread::get_id()), 1u);
            for (int i = 0; i < kItems; ++i)
                EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
        }
        std::atomic<int> all{0};
        try {
            RunItemsSideBySide(kItems, threads, [&](int item) {
                ++all;
                if (item == 50 || item == 20 || item == 60)
                    throw std::runtime_error(std::to_string(item));
            });
            ADD_FAILURE() << "nothing was thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "20");
        }
        EXPECT_EQ(all.load(), kItems);
    }
    int none = 0;
    RunItemsSideBySide(0, 4, [&](int) { ++none; });
    EXPECT_EQ(none, 0);
    EXPECT_GE(SideBySideThreads(8), 1);
    EXPECT_EQ(SideBySideThreads(1), 1);
}

} // namespace
} // namespace qn
