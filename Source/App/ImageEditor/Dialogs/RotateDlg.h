// The dialog of a rotation by any angle: the angle in degrees (45 at
// first) and whether the page is clipped to its size (0) or expanded to
// hold the whole turned picture (1, at first).  Through the modal seam an
// answerer receives a Dialog request named "CRotateDlg" and answers an int
// result or a list {result, angle, mode}.
#pragma once

namespace qn {

class CRotateDlg
{
public:
    static constexpr double kDefaultAngle = 45.0;
    static constexpr int kClip = 0;
    static constexpr int kExpand = 1;

    int DoModal();

    double m_angle = kDefaultAngle;
    int m_mode = kExpand;
};

} // namespace qn
