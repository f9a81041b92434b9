#include "UI/Console/Controls/MCStatic.h"

#include "UI/Console/Controls/ConsoleNotify.h"

#include <QtCore/QEvent>

namespace qn {

IMPLEMENT_DYNAMIC(CMCStatic, CStatic)

void CMCStatic::InstallHandlers()
{
    CStatic::InstallHandlers();
    RegisterForQtEvents({QEvent::MouseButtonPress});
}

void CMCStatic::OnLButtonDown(unsigned int, CPoint)
{
    SendClickToParent(this, GetParent());
    SetHandlerResult(true);
}

unsigned int CMCStatic::OnNcHitTest(CPoint point)
{
    return CStatic::OnNcHitTest(CPoint(point.x, point.y - kHitOffset));
}

} // namespace qn
