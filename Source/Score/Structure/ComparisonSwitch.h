// A process-wide switch of a shortcut scope (a batch of checks, a placement
// scope): switched off, scopes opened from then on take no shortcut, so
// results and times can be compared with and without them.  On by default;
// each scope class derived from it has a switch of its own.
#pragma once

#include <atomic>

namespace qn {

template <class Scope>
class TComparisonSwitch
{
public:
    static void SetEnabled(bool enabled) { Enabled().store(enabled); }
    static bool IsEnabled() { return Enabled().load(); }

private:
    static std::atomic<bool>& Enabled()
    {
        static std::atomic<bool> enabled{true};
        return enabled;
    }
};

} // namespace qn
