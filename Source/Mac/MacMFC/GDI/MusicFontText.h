// The music font's character mapping.  The font keeps its glyphs in the
// private-use area: glyph code c (a byte) is the character U+F000 + c.
#pragma once

#include <QtCore/QString>

namespace qn {

// The single character U+F000 plus the code.
QString OrlaneCodeToQString(unsigned char code);

// One character per byte of the first count bytes of text, each mapped as
// above; a negative count or a null text gives the empty string.
QString OrlaneTextToQString(const char* text, int count);

} // namespace qn
