// The console's position bar: a console scroll bar that also reads the
// position a drag is at.
#pragma once

#include "UI/Console/Controls/MCScrollBar.h"

namespace qn {

class CLScroll : public CMCScrollBar
{
public:
    CLScroll() = default;
    ~CLScroll() override = default;

    // The tracking position of the scroll information.
    int GetTrackingPos();
};

} // namespace qn
