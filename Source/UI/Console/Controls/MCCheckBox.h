// The console's check box (lock, mute and solo of a track strip): the four
// identifier arrays of the button are the unchecked, checked, hover and
// disabled images of the indicator; a press inverts the check once and
// reports it as the widget's click.
#pragma once

#include "UI/Console/Controls/MCButton.h"

namespace qn {

class CMCCheckBox : public CMCButton
{
    DECLARE_DYNAMIC(CMCCheckBox)
public:
    CMCCheckBox() = default;
    ~CMCCheckBox() override = default;

    // The check-box sheet of (unchecked, checked, hover, disabled) of the set.
    void SetStyleSheet(int set) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
};

} // namespace qn
