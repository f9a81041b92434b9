// The clock of scanning: the steady time and the waits of the device-list
// refresh, the scan and the scan dialog.  Tests install a clock of their own
// whose time moves only when they say, so that no test waits for real time.
#pragma once

#include <chrono>
#include <memory>

namespace qn {

class CScanClock
{
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~CScanClock() = default;
    virtual TimePoint Now() const;
    // Returns once the duration has passed on this clock.
    virtual void SleepFor(Duration duration);

    // The clock in use (the steady clock unless a test installed another);
    // shared, so that a sleeper keeps it while another is installed.
    static std::shared_ptr<CScanClock> Get();
    // Null puts the steady clock back.
    static void Set(std::shared_ptr<CScanClock> clock);
};

} // namespace qn
