// The arc drawer's band: the curve is followed by forward differences in
// N + 1 steps; a step is painted only where the direction has turned or the
// thickness has changed since the last painted step (and the centre moved
// at least 2 units), plus the last two steps.  Each painted step joins the
// previous edge points to the new ones with sweeps of lines toward the
// centre, which fills the band without a filled-path primitive.
#include "Score/Drawing/ArcDrawer.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/Pen.h"

#include <algorithm>
#include <cmath>

namespace qn {

namespace {

constexpr int kBezierPoints = 4;
// A derivative shorter than this does not advance the curve.
constexpr double kLeastStep = 0.0001;
// The sine of the turn that makes a step worth painting.
constexpr double kLeastTurn = 0.03;
// Edge offsets at or below this thickness collapse onto the centre.
constexpr double kLeastEdgeThickness = 0.3;

struct Vec
{
    double x;
    double y;
};

// To the nearer integer, halves up; negative values are truncated toward
// zero (trunc(v) + 1 - v is then never the smaller distance).
int Nearest(double v)
{
    const double t = std::trunc(v);
    return t + 1.0 - v <= v - t ? static_cast<int>(t) + 1 : static_cast<int>(t);
}

// The same with the error carried from the previous step, which is updated
// to the new rounding error.
int NearestWithError(double v, double& error)
{
    const double t = std::trunc(v);
    const double a = v + error;
    const int result = t + 1.0 - a > a - t ? static_cast<int>(t) : static_cast<int>(t) + 1;
    error = result - v;
    return result;
}

void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// Brings the edge coordinates `top` and `bottom` (of the centre c, the
// edges wanted at c + offset and c - offset) one unit toward the wanted
// distance when they are too close or too far apart.
void CorrectEdges(int& top, int& bottom, double c, double offset)
{
    const int wanted = Nearest(std::fabs((c + offset) - (c - offset)));
    const auto bottomNearer = [&] { return std::fabs(bottom - c) <= std::fabs(top - c); };
    if (std::abs(top - bottom) < wanted) {
        if (c + offset <= c - offset) {
            if (bottomNearer())
                ++bottom;
            else
                --top;
        } else {
            if (bottomNearer())
                --bottom;
            else
                ++top;
        }
    }
    if (std::abs(top - bottom) > wanted) {
        if (c - offset <= c + offset) {
            if (bottomNearer())
                --top;
            else
                ++bottom;
        } else {
            if (bottomNearer())
                ++top;
            else
                --bottom;
        }
    }
}

// Lines between the previous edges (pt, pb) and the new ones (t, b) along
// one axis (`vertical`: shifted in y), each edge moving one unit per pass
// toward the other, until either pair meets.
void Sweep(CDC* dc, const CPoint& pt, const CPoint& pb, const CPoint& t, const CPoint& b, bool vertical)
{
    const auto along = [vertical](const CPoint& p) { return vertical ? p.y : p.x; };
    const auto shifted = [vertical](const CPoint& p, int r) {
        return vertical ? CPoint(p.x, p.y + r) : CPoint(p.x + r, p.y);
    };
    // The top edge moves toward larger values when it starts below them.
    const int direction = along(pt) < along(pb) ? 1 : -1;
    for (int r = 0;; ++r) {
        const CPoint a1 = shifted(pt, direction * r);
        const CPoint a2 = shifted(t, direction * r);
        const CPoint b1 = shifted(pb, -direction * r);
        const CPoint b2 = shifted(b, -direction * r);
        Line(dc, a1.x, a1.y, a2.x, a2.y);
        Line(dc, b1.x, b1.y, b2.x, b2.y);
        const bool done = direction > 0 ? (along(pt) + r + 1 > along(pb) || along(t) + r + 1 > along(b))
                                        : (along(pb) + r + 1 > along(pt) || along(b) + r + 1 > along(t));
        if (done)
            break;
    }
}

void DrawBand(CDC* dc, const CPoint* p, int thickness, bool fill)
{
    const int n = CArcDrawer::GetStepCount(thickness);
    const double h = 1.0 / n;
    const double w = thickness;
    const auto coefficients = [](int p0, int p1, int p2, int p3, double& a1, double& a2, double& a3) {
        a1 = 3.0 * (p1 - p0);
        a2 = 3.0 * (p0 - 2.0 * p1 + p2);
        a3 = 3.0 * (p1 - p2) - p0 + p3;
    };
    Vec a1{}, a2{}, a3{};
    coefficients(p[0].x, p[1].x, p[2].x, p[3].x, a1.x, a2.x, a3.x);
    coefficients(p[0].y, p[1].y, p[2].y, p[3].y, a1.y, a2.y, a3.y);
    Vec d1{((a3.x * h + a2.x) * h + a1.x) * h, ((a3.y * h + a2.y) * h + a1.y) * h};
    Vec d2{h * h * (6.0 * h * a3.x + 2.0 * a2.x), h * h * (6.0 * h * a3.y + 2.0 * a2.y)};
    const Vec d3{6.0 * h * h * h * a3.x, 6.0 * h * h * h * a3.y};

    Vec c{static_cast<double>(p[0].x), static_cast<double>(p[0].y)};
    CPoint pc = p[0];
    CPoint pt = p[0];
    CPoint pb = p[0];
    Vec pu{0.0, 0.0};
    Vec po{0.0, 0.0};
    double pw = -1.0;
    double error = 0.0;
    dc->MoveTo(p[0].x, p[0].y);

    const double half = n / 2.0;
    const double eighth = n / 8.0;
    for (int i = 0; i <= n; ++i) {
        const double length = std::sqrt(d1.x * d1.x + d1.y * d1.y);
        if (length < kLeastStep)
            continue;
        // 0.3125 w for the first and last eighth, w from 40 % to 60 %.
        const double t = w * std::min(std::max(half - std::fabs(half - i), eighth) / half, 0.8) / 0.8;
        const Vec u{d1.x / length, d1.y / length};
        const Vec o{t / 2.0 * u.y, -t / 2.0 * u.x};
        const Vec r = pu.x != 0.0 || pu.y != 0.0 ? pu : u;
        const Vec next{c.x + d1.x, c.y + d1.y};
        d1 = {d1.x + d2.x, d1.y + d2.y};
        d2 = {d2.x + d3.x, d2.y + d3.y};

        const bool last = i >= n - 1;
        bool drawn = last || std::fabs(r.y * u.x - r.x * u.y) >= kLeastTurn || std::fabs(t - pw) >= 1.0;
        if (drawn && !last && std::abs(Nearest(c.x) - pc.x) < 2 && std::abs(Nearest(c.y) - pc.y) < 2)
            drawn = false;
        if (!drawn) {
            po = o;
            pu = r;
            c = next;
            continue;
        }

        const CPoint q(Nearest(c.x), NearestWithError(c.y, error));
        CPoint top = q;
        CPoint bottom = q;
        if (t > kLeastEdgeThickness) {
            if (i == n) {
                // The band ends exactly at the end point.
                top = p[3];
                bottom = p[3];
            } else {
                top = CPoint(Nearest(c.x + po.x), Nearest(c.y + po.y));
                bottom = CPoint(Nearest(c.x - po.x), Nearest(c.y - po.y));
                CorrectEdges(top.x, bottom.x, c.x, po.x);
                CorrectEdges(top.y, bottom.y, c.y, po.y);
            }
        }

        if (fill) {
            Sweep(dc, pt, pb, top, bottom, true);
            Sweep(dc, pt, pb, top, bottom, false);
            Line(dc, (pt.x + pb.x) / 2, (pt.y + pb.y) / 2, (top.x + bottom.x) / 2, (top.y + bottom.y) / 2);
            Line(dc, pc.x, pc.y, q.x, q.y);
        } else {
            Line(dc, pt.x, pt.y, top.x, top.y);
            Line(dc, pb.x, pb.y, bottom.x, bottom.y);
            if (i == n)
                Line(dc, bottom.x, bottom.y, top.x, top.y);
        }

        pt = top;
        pb = bottom;
        pc = q;
        pu = u;
        po = o;
        pw = t;
        c = next;
    }
}

} // namespace

int CArcDrawer::GetStepCount(int thickness)
{
    return std::max(kMinSteps, kStepsPerThickness * thickness);
}

void CArcDrawer::Draw(CDC* dc, const CPoint* points, int thickness, bool fill)
{
    if (dc == nullptr || points == nullptr)
        return;
    if (points[0].x == points[3].x && points[0].y == points[3].y)
        return;
    if (dc->IsPrinting()) {
        // A pen of the current style and colour, as wide as the band.
        int style = PS_SOLID;
        COLORREF colour = RGB(0, 0, 0);
        if (CPen* current = dc->GetCurrentPen()) {
            tagLOGPEN log{};
            current->GetLogPen(&log);
            style = static_cast<int>(log.lopnStyle);
            colour = log.lopnColor;
        }
        CPen pen(style, thickness, colour);
        CPen* previous = dc->SelectObject(&pen);
        dc->PolyBezier(points, kBezierPoints);
        dc->SelectObject(previous);
        return;
    }
    if (thickness <= 1) {
        dc->PolyBezier(points, kBezierPoints);
        return;
    }
    DrawBand(dc, points, thickness, fill);
}

} // namespace qn
