// Registration of the music font from the program's built-in resources.
#pragma once

namespace qn {

// The resource path of the music font file.
inline constexpr const char* kOrlaneFontResource = ":/fonts/Orlane12.ttf";

// Adds the music font to the application's font database so that fonts of the
// family "Orlane12" can be created by name.  Needs a QGuiApplication.  True
// when the font was added and its family is "Orlane12"; repeated calls add it
// once.
bool RegisterMusicFont();

} // namespace qn
