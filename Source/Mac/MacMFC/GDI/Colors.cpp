#include "Mac/MacMFC/GDI/Colors.h"

namespace qn {

QColor ToQColor(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour), 255 - static_cast<int>(colour >> 24));
}

COLORREF FromQColor(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return RGB(static_cast<unsigned char>(rgb.red()), static_cast<unsigned char>(rgb.green()),
               static_cast<unsigned char>(rgb.blue()))
           | (static_cast<COLORREF>(255 - rgb.alpha()) << 24);
}

} // namespace qn
