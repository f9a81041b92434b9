#include "Recognition/Symbols/LocLongPedal.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

bool CLocLongPedal::Recognize(const CRect&)
{
    RecordStandInCall("CLocLongPedal::Recognize");
    return false;
}

} // namespace qn
