// The static field of the console combo box: a click tells the parent window
// (WM_COMMAND with its identifier); hit tests are 3 pixels higher, as the
// field sits 3 pixels above its rectangle.
#pragma once

#include "Mac/MacMFC/Controls/Static.h"

namespace qn {

class CMCStatic : public CStatic
{
    DECLARE_DYNAMIC(CMCStatic)
public:
    static constexpr int kHitOffset = 3;

    CMCStatic() = default;
    ~CMCStatic() override = default;

    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    unsigned int OnNcHitTest(CPoint point) override;
    void InstallHandlers() override;
};

} // namespace qn
