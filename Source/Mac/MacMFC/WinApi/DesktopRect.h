// The desktop's work area: what the screen leaves free for windows.
#pragma once
// The desktop's work area (Mac/MacMFC/WinApi/DesktopRect.h)

namespace qn {

class CRect;

// The available geometry of the first screen Qt lists (the primary one),
// right and bottom exclusive; (0, 0, 0, 0) when there is no screen.
void GetDesktopRect(CRect& rect);

} // namespace qn
