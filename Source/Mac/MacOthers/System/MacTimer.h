// What every framework timer does: install with a delay and a period, remove,
// and perform one tick.
#pragma once

namespace qn {

class CMacTimer
{
public:
    virtual ~CMacTimer() = default;

    // Delay and period in milliseconds; success flag.
    virtual bool InstallTimer(int delay, int period) = 0;
    virtual bool RemoveTimer() = 0;
    // One tick.
    virtual void PerformAction() = 0;
};

} // namespace qn
