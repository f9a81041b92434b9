// The arrow button of the console combo box: a press tells the parent
// window (WM_COMMAND with its identifier).
#pragma once

#include "UI/Console/Controls/MCButton.h"

namespace qn {

class CMCComboButton : public CMCButton
{
    DECLARE_DYNAMIC(CMCComboButton)
public:
    CMCComboButton() = default;
    ~CMCComboButton() override = default;

    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
};

} // namespace qn
