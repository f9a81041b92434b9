// Helpers of the music-font tests: the font from the built-in resources,
// glyph lookup by name, and ink measurement of rendered text.
#pragma once

#include "Score/Drawing/OrlaneCodes.h"

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

#include <cstring>

namespace qn::test {

// The character that shows glyph code `code` of the music font.
inline QString OrlaneChar(unsigned char code)
{
    return QString(QChar(static_cast<char16_t>(0xF000 + code)));
}

// The code of the glyph with the given name; 0 when there is none.
inline unsigned char OrlaneCode(const char* name)
{
    for (std::size_t i = 0; i < kOrlaneCodeCount; ++i) {
        if (std::strcmp(OrlaneGlyphAt(i).name, name) == 0)
            return OrlaneGlyphAt(i).code;
    }
    return 0;
}

// The music font of family "Orlane12" with the given em in pixels, as the
// program creates it (staff space s: pixel size s * 440 / 75).
inline QFont MusicFont(int pixelSize)
{
    QFont font(QString::fromLatin1(kOrlaneFamily));
    font.setPixelSize(pixelSize);
    return font;
}

// Draws `text` in `font` black on white with its baseline origin at `origin`.
QImage RenderText(const QFont& font, const QString& text, QSize size, QPoint origin);

// The bounding rectangle of the non-white pixels; null when there are none.
QRect InkBounds(const QImage& image);

} // namespace qn::test
