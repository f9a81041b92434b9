#include "MIDI/ConsoleControls/MCComboButton.h"

#include "MIDI/ConsoleControls/ConsoleNotify.h"

namespace qn {

IMPLEMENT_DYNAMIC(CMCComboButton, CMCButton)

void CMCComboButton::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    CMCButton::OnLButtonDown(nFlags, point);
    SendClickToParent(this, GetParent());
}

} // namespace qn
