// The console's pictures from the theme: the slider set 647969, the strip
// check boxes 647968 and the transport buttons 647971 to 647973.
#pragma once

class QString;

namespace qn {

class CMCButton;
class CMCCheckBox;
class CMCScrollBar;

constexpr int kConsoleCheckBoxIcon = 647968;
constexpr int kConsoleSliderIcons = 647969;
constexpr int kConsoleRewindIcon = 647971;
constexpr int kConsoleStopIcon = 647972;
constexpr int kConsolePlayIcon = 647973;

// The bitmap identifier of a console icon in the state (0 normal, 1 hover,
// 2 pressed, 3 disabled) in the current theme.
unsigned int ConsoleIcon(int key, int state);
// Groove, handle, pressed, hover and disabled handle of the slider set.
void SetConsoleSliderBitmaps(CMCScrollBar& bar);
// Unchecked, checked, hover and disabled; the solo box shows its normal
// picture when disabled.
void SetStripCheckBoxBitmaps(CMCCheckBox& box, bool normalWhenDisabled);
// The bitmap sets of the rewind, stop and play buttons.
void SetRewindBitmaps(CMCButton& button);
void SetStopBitmaps(CMCButton& button);
void SetPlayBitmaps(CMCButton& button);
// The console's separator colour ("color: <dark>") and the style sheet of
// its graphical tool buttons (Set Default Tempo, Restore Defaults); empty
// without a theme.
QString ConsoleFrameStyleSheet();
QString ConsoleToolButtonStyleSheet();

} // namespace qn
