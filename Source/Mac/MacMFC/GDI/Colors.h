// Colour values in the Windows layout and their conversion to Qt.
//
// A colour is 32 bits: red in the lowest byte, then green and blue; the top
// byte holds 255 minus the alpha, so plain 0x00BBGGRR values are opaque and
// a top byte of 0xFF is fully transparent.
#pragma once

#include <QtGui/QColor>

namespace qn {

using COLORREF = unsigned int;

constexpr COLORREF RGB(unsigned char red, unsigned char green, unsigned char blue) noexcept
{
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr unsigned char GetRValue(COLORREF colour) noexcept { return static_cast<unsigned char>(colour & 0xFF); }
constexpr unsigned char GetGValue(COLORREF colour) noexcept { return static_cast<unsigned char>((colour >> 8) & 0xFF); }
constexpr unsigned char GetBValue(COLORREF colour) noexcept { return static_cast<unsigned char>((colour >> 16) & 0xFF); }

// An RGB QColor with alpha 255 minus the top byte.
QColor ToQColor(COLORREF colour);
// red | green << 8 | blue << 16 | (255 - alpha) << 24.
COLORREF FromQColor(const QColor& colour);

} // namespace qn
