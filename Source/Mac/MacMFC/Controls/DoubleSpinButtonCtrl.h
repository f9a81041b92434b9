// The control object of a spin box holding a double (a QDoubleSpinBox).
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

class QDoubleSpinBox;

namespace qn {

class CDoubleSpinButtonCtrl : public CWnd
{
    DECLARE_DYNAMIC(CDoubleSpinButtonCtrl)
public:
    CDoubleSpinButtonCtrl();
    ~CDoubleSpinButtonCtrl() override;

    // 0.0 without a spin box.
    double GetPos() const;
    // Held to the range by the spin box; raises no Qt signals.  The old
    // value truncated toward zero (0 without a spin box).
    int SetPos(double value);
    void SetRange(double lower, double upper);

private:
    QDoubleSpinBox* Spin() const;
};

} // namespace qn
