#include "UI/Console/Controls/LScroll.h"

namespace qn {

int CLScroll::GetTrackingPos()
{
    SCROLLINFO info;
    info.cbSize = 32;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS | SIF_LINESTEP;
    GetScrollInfo(&info, info.fMask);
    return info.nTrackPos;
}

} // namespace qn
