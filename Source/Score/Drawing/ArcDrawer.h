// The arc drawer: draws a slur, a tie or a round tuplet bracket as a band
// along a cubic Bezier curve, thin at both ends and full thickness in the
// middle, with plain lines only, so that it looks alike at every zoom.
#pragma once

namespace qn {

class CDC;
class CPoint;

class CArcDrawer
{
public:
    // Steps of the band: at least this many, else 20 per unit of thickness.
    static constexpr int kMinSteps = 100;
    static constexpr int kStepsPerThickness = 20;

    // The curve through points[0] (start), points[1], points[2] (controls)
    // and points[3] (end) with the full thickness in the middle; `fill`
    // paints the band, otherwise only its two edges.  Nothing is drawn when
    // the start is the end.  On a printer, and for a thickness of 1 or
    // less, the curve is one Bezier stroke (on a printer with a pen as wide
    // as the thickness).
    static void Draw(CDC* dc, const CPoint* points, int thickness, bool fill);
    // The number of steps of a band of a thickness.
    static int GetStepCount(int thickness);
};

} // namespace qn
