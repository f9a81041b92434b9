// Declares that, for the lifetime of a scope, the chunks of one system only
// change places (a spacing run: moves, and what moves bring along).  The
// measures then skip a clef and accidental walk or a re-timing that would
// find everything as it last left it: a long measure whose events are
// moved one by one is walked once per change of its list's order rather
// than once per move.
#pragma once

#include "Score/Structure/System.h"

#include <atomic>

namespace qn {

class CPlacementScope
{
public:
    explicit CPlacementScope(CSystem* system) : m_pSystem(IsEnabled() ? system : nullptr)
    {
        if (m_pSystem != nullptr)
            m_pSystem->BeginPlacementScope();
    }
    ~CPlacementScope()
    {
        if (m_pSystem != nullptr)
            m_pSystem->EndPlacementScope();
    }
    CPlacementScope(const CPlacementScope&) = delete;
    CPlacementScope& operator=(const CPlacementScope&) = delete;

    // Switched off, scopes opened from then on skip nothing: every move
    // walks its measure as it would without one.  For comparing results
    // and times with and without scopes; on by default.
    static void SetEnabled(bool enabled) { Enabled().store(enabled); }
    static bool IsEnabled() { return Enabled().load(); }

private:
    static std::atomic<bool>& Enabled()
    {
        static std::atomic<bool> enabled{true};
        return enabled;
    }

    CSystem* m_pSystem;
};

} // namespace qn
