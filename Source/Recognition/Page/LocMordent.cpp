// The least mordent localizer: the stage stand-ins answer for it.
#include "Recognition/Page/LocMordent.h"

#include "Recognition/StageStandIns.h"

namespace qn {

bool CLocMordent::Answer(const char* name, const CRect& box, int direction)
{
    (void)m_rle;
    (void)m_params;
    const int kind = StageStandInCall(name, 0);
    if (kind <= 0)
        return false;
    m_kind = kind;
    m_rect = box;
    m_above = direction != kDirectionDown;
    return true;
}

bool CLocMordent::LookForMordent(const CRect& box, const CRect&, int direction)
{
    return Answer("CLocMordent::LookForMordent", box, direction);
}

bool CLocMordent::LookForMordent(const CRect& box, int direction, bool)
{
    return Answer("CLocMordent::LookForMordentInBox", box, direction);
}

} // namespace qn
