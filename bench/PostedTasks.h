// The GUI thread's queue for the benchmarks that run the playback engine in
// real time: the timer core posts its tasks here from its own thread, and
// the benchmark's thread, standing in for the GUI thread, runs them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace qn::bench {

class PostedTasks
{
public:
    void Post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_ready.notify_one();
    }
    // Waits up to `wait` for a task, then runs all that are there.
    void RunFor(std::chrono::milliseconds wait)
    {
        std::vector<std::function<void()>> tasks;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait_for(lock, wait, [this] { return !m_tasks.empty(); });
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks)
            task();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::function<void()>> m_tasks;
};

} // namespace qn::bench
