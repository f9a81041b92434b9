// Declares that, for the lifetime of a scope, the chunks of one system only
// change places (a spacing run: moves, and what moves bring along).  The
// measures then skip a clef and accidental walk or a re-timing that would
// find everything as it last left it: a long measure whose events are
// moved one by one is walked once per change of its list's order rather
// than once per move.
#pragma once

#include "Score/Structure/ComparisonSwitch.h"
#include "Score/Structure/System.h"

namespace qn {

class CPlacementScope : public TComparisonSwitch<CPlacementScope>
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

private:
    CSystem* m_pSystem;
};

} // namespace qn
