// The font families the program names but Linux desktops rarely install:
// the preferences' caption header asks for "Geneva", the score's texts
// default to "Times New Roman" and "Arial".  Each is drawn with an
// installed family of the same widths where one exists.
#pragma once

#include <QtCore/QString>

namespace qn {

struct FontSubstitute
{
    const char* family;
    const char* installed;
};

// Times New Roman and Arial have metric-compatible Liberation families;
// Geneva, a wide sans, takes DejaVu Sans, which shares Verdana's widths.
constexpr FontSubstitute kFontSubstitutes[] = {
    {"Times New Roman", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Geneva", "DejaVu Sans"},
};

// Registers the substitutes with Qt; call once the application exists.
void InstallFontSubstitutes();

} // namespace qn
