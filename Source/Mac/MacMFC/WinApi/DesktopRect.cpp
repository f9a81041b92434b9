#include "Mac/MacMFC/WinApi/DesktopRect.h"

#include "Mac/MacMFC/Core/Geometry.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

namespace qn {

void GetDesktopRect(CRect& rect)
{
    rect = CRect(0, 0, 0, 0);
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    const QRect area = screens.first()->availableGeometry();
    rect = CRect(area.x(), area.y(), area.x() + area.width(), area.y() + area.height());
}

} // namespace qn
