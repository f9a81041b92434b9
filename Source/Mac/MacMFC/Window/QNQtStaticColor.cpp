#include "Mac/MacMFC/Window/QNQtStaticColor.h"

#include <QtGui/QPalette>

namespace qn {

void SetFrameColor(QFrame* frame, COLORREF colour)
{
    frame->setAutoFillBackground(true);
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(ToQColor(colour)));
    frame->setPalette(palette);
}

} // namespace qn
