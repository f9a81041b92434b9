#include "UI/Console/Controls/MCComboButton.h"

#include "UI/Console/Controls/ConsoleNotify.h"

namespace qn {

IMPLEMENT_DYNAMIC(CMCComboButton, CMCButton)

void CMCComboButton::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    CMCButton::OnLButtonDown(nFlags, point);
    SendClickToParent(this, GetParent());
}

} // namespace qn
