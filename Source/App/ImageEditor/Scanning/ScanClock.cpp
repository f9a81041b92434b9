#include "ScanClock.h"

#include <mutex>
#include <thread>

namespace qn {

namespace {

std::mutex g_clockMutex;
std::shared_ptr<CScanClock> g_clock;

} // namespace

CScanClock::TimePoint CScanClock::Now() const
{
    return std::chrono::steady_clock::now();
}

void CScanClock::SleepFor(Duration duration)
{
    std::this_thread::sleep_for(duration);
}

std::shared_ptr<CScanClock> CScanClock::Get()
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    if (g_clock == nullptr)
        g_clock = std::make_shared<CScanClock>();
    return g_clock;
}

void CScanClock::Set(std::shared_ptr<CScanClock> clock)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

} // namespace qn
