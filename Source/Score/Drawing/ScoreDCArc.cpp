// The score drawing context: the curves of slurs and ties, drawn as bands by
// the arc drawer inside a clip around the curve.
#include "Score/Drawing/ScoreDC.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Score/Drawing/ArcDrawer.h"

#include <algorithm>

namespace qn {

namespace {

// Curves on staves with a line distance below this are one pixel thick;
// from it on a sixth of the line distance.
constexpr int kThinArcLineDistance = 12;
constexpr int kArcThicknessDivisor = 6;
// The clip reaches this far above and below the curve's points.
constexpr int kArcClipMargin = 5;

} // namespace

void CScoreDC::DrawArc(const CPoint* points, int left, int right)
{
    if (m_pDC == nullptr || points == nullptr)
        return;
    CPoint device[4];
    for (int i = 0; i < 4; ++i)
        device[i] = CPoint(DeviceX(points[i].x), GetScaledPosForPitchEx(points[i].y));
    const auto [lowest, highest] = std::minmax({device[0].y, device[1].y, device[2].y, device[3].y});
    SelectDeviceClip(DeviceX(left), std::max(0, lowest - kArcClipMargin), DeviceX(right),
                     highest + kArcClipMargin);
    const int l = GetScaledLineDistance();
    CArcDrawer::Draw(m_pDC, device, l < kThinArcLineDistance ? 1 : l / kArcThicknessDivisor, true);
    m_pDC->SelectClipRgn(nullptr);
}

} // namespace qn
