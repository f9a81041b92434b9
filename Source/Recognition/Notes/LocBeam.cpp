#include "Recognition/Notes/LocBeam.h"

#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qn {

using noteimage::ColumnBlack;
using noteimage::VSection;

namespace {

struct Metrics
{
    int H = 0, D = 0, T = 0, N = 0, B = 0, W = 0, Hp = 0;
    const CRLE* rle = nullptr;
    // Positive stave metrics and a page image.
    bool ok() const { return rle != nullptr && H > 0 && D > 0 && B > 0 && N > 0 && W > 0 && Hp > 0; }
};

Metrics GetMetrics(const CLocPage* page, const CLocStaveParams& params)
{
    Metrics m;
    m.H = params.m_nStaveHeight;
    m.D = params.GetLineSpacing();
    m.T = params.GetLineThickness();
    m.N = params.GetLineCount();
    m.B = params.m_nBeamThickness;
    m.rle = page != nullptr ? page->GetRLE() : nullptr;
    if (m.rle != nullptr) {
        m.W = m.rle->PageWidth();
        m.Hp = m.rle->PageHeight();
    }
    return m;
}

} // namespace

CLocBeam::CLocBeam(const CLocPage* page) : m_pPage(page) {}

CLocBeam::CLocBeam(const vireo::HorParlgrm& band, const CLocPage* page) : m_pPage(page)
{
    m_ptStart = CPoint(band.top.p1.x, band.top.p1.y);
    m_ptEnd = CPoint(band.top.p2.x, band.top.p2.y);
    m_nThickness = band.height;
    m_nNumBeams = 1;
    m_bRecognized = 1;
    m_dIntercept = 0.0;
    m_dSlope = band.top.p1.x < band.top.p2.x
                   ? static_cast<double>(band.top.p2.y - band.top.p1.y) / (band.top.p2.x - band.top.p1.x)
                   : 0.0;
}

void CLocBeam::SetFirstBeam(CPoint start, CPoint end, int thickness)
{
    *this = CLocBeam(vireo::HorParlgrm(start.x, start.y, end.x, end.y, thickness), m_pPage);
}

void CLocBeam::Clear()
{
    m_bRecognized = 0;
    m_ptStart = m_ptEnd = CPoint(0, 0);
    m_nThickness = 0;
    m_nNumBeams = 0;
    m_dSlope = m_dIntercept = 0.0;
}

int CLocBeam::YFromBeam(int x) const
{
    return m_ptStart.y + RoundHalfUp((x - m_ptStart.x) * m_dSlope);
}

int CLocBeam::YFromLine(int x, const CPoint& p, double slope)
{
    return p.y + RoundHalfUp((x - p.x) * slope);
}

int CLocBeam::YDistFromLine(const CPoint& p, const CPoint& q, double slope)
{
    return std::abs(YFromLine(p.x, q, slope) - p.y);
}

void CLocBeam::CorrectLength(int startX, int endX)
{
    const CPoint s = m_ptStart;
    if (startX != s.x)
        m_ptStart.y = s.y + RoundHalfUp((startX - s.x) * m_dSlope);
    if (endX != m_ptEnd.x)
        m_ptEnd.y = s.y + RoundHalfUp((endX - s.x) * m_dSlope);
    m_ptStart.x = startX;
    m_ptEnd.x = endX;
}

void CLocBeam::CorrectSlope()
{
    if (m_ptEnd.x != m_ptStart.x)
        m_dSlope = static_cast<double>(m_ptEnd.y - m_ptStart.y) / (m_ptEnd.x - m_ptStart.x);
}

void CLocBeam::Normalize()
{
    if (m_ptStart.x > m_ptEnd.x)
        std::swap(m_ptStart, m_ptEnd);
    if (m_nThickness < 0) {
        const int t = -m_nThickness;
        m_ptStart.y = std::max(0, m_ptStart.y - t);
        m_ptEnd.y = std::max(0, m_ptEnd.y - t);
        m_nThickness = t;
    }
}

void CLocBeam::JoinSlope(const CLocBeam& other)
{
    const int L1 = std::abs(m_ptEnd.x - m_ptStart.x);
    const int L2 = std::abs(other.m_ptEnd.x - other.m_ptStart.x);
    double w;
    if (L1 < 1)
        w = 0.0;
    else if (L2 < 1)
        w = 1.0;
    else
        w = static_cast<double>(L1) / (L1 + L2);
    m_dSlope = (1.0 - w) * other.m_dSlope + w * m_dSlope;
    m_dIntercept = (1.0 - w) * other.m_dIntercept + w * m_dIntercept;
}

int CLocBeam::QuarterDistance(const CLocStaveParams& params, int lineCountLimit)
{
    const int N = params.GetLineCount();
    if (N <= lineCountLimit)
        return (params.GetLineSpacing() + 2) / 4;
    return (params.m_nStaveHeight + 2 * N - 2) / (4 * N - 4);
}

int CLocBeam::GetMinBeamThickness(const CLocStaveParams& params, int lineCountLimit)
{
    const int Q = QuarterDistance(params, lineCountLimit);
    return std::max({Q, (3 * params.GetLineThickness() + 5) / 10, (params.m_nBeamThickness + 1) / 2});
}

bool CLocBeam::IsLengthGood(int length, const CLocStaveParams& params)
{
    return length >= params.m_nStaveHeight / 3;
}

void CLocBeam::LinearApproximation(int x0, int step, int n, const short* ys, TLinApprox& out)
{
    out.slope = out.intercept = 0.0;
    if (n < 1 || ys == nullptr)
        return;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        const double x = x0 + static_cast<double>(i) * step;
        const double y = ys[i];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double det = n * sxx - sx * sx;
    if (std::fabs(det) < 1e-6)
        return;
    out.slope = (n * sxy - sx * sy) / det;
    out.intercept = (sxx * sy - sx * sxy) / det;
}

bool CLocBeam::AreLinApproxSimilar(const TLinApprox& a, const TLinApprox& b)
{
    return std::fabs(a.slope - b.slope) < 0.9;
}

void CLocBeam::CorrectNumBeams(const CLocStaveParams& params)
{
    const int B = params.m_nBeamThickness;
    if (!m_bRecognized || m_nNumBeams < 2 || m_nThickness == 0 || B <= 0)
        return;
    int n = m_nNumBeams;
    const int total = n * std::abs(m_nThickness);
    if (total + B / 2 < n * B)
        --n;
    else if (n * B < total - B / 2)
        ++n;
    else
        return;
    m_nNumBeams = n;
    m_nThickness = (total + n / 2) / n;
}

vireo::HorParlgrm CLocBeam::ToParlgrm() const
{
    const CPoint& l = m_ptStart.x <= m_ptEnd.x ? m_ptStart : m_ptEnd;
    const CPoint& r = m_ptStart.x <= m_ptEnd.x ? m_ptEnd : m_ptStart;
    return vireo::HorParlgrm(l.x, l.y, r.x, r.y, std::abs(m_nThickness));
}

std::string CLocBeam::toString(int indent) const
{
    const std::string tabs(static_cast<std::size_t>(std::max(indent, 0)), '\t');
    return tabs + "m_bRecognized: " + std::to_string(m_bRecognized) + "\n" + tabs + "NOT FINISHED...: \n";
}

int CLocBeam::FindOuterContour(int x0, int y0, int dir, int down, int& count, short* ys, int capacity,
                               CLocStaveParams& params) const
{
    count = 0;
    const Metrics m = GetMetrics(m_pPage, params);
    if (!m.ok() || ys == nullptr || capacity < 1 || x0 < 0 || x0 >= m.W)
        return 0;
    const int J = m.N <= 3 ? (m.D + 1) / 2 : (m.H + m.N - 1) / (2 * m.N - 2);
    const int Tmin = GetMinBeamThickness(params, 3);
    const CRLE& rle = *m.rle;

    int a, b;
    int y;
    if (VSection(rle, x0, y0, a, b))
        y = (y0 - a) < (b - y0) ? a - 1 : b;
    else
        y = y0;
    if (y < 0 || y >= m.Hp)
        return 0;
    ys[count++] = static_cast<short>(y);
    int prev = y, prevStep = 0;
    for (int x = x0 + dir; x >= 0 && x < m.W && count < capacity; x += dir) {
        int cand;
        if (VSection(rle, x, prev, a, b))
            cand = down ? b : a - 1;
        else
            cand = down ? a : b - 1;
        if (cand < 0)
            break;
        int taken = cand;
        if (cand < m.Hp - 1 && cand > 0) {
            int ca, cb;
            const bool white = VSection(rle, x, cand, ca, cb);
            if (white || cb - ca < Tmin) {
                // A thin line across the edge: the next black run beyond it.
                int wa, wb;
                if (down) {
                    if (cb < m.Hp && VSection(rle, x, cb, wa, wb) && wb < m.Hp)
                        taken = wb;
                } else {
                    if (ca - 1 >= 0 && VSection(rle, x, ca - 1, wa, wb) && wa - 1 >= 0)
                        taken = wa - 1;
                }
            }
        }
        if (taken >= m.Hp || std::abs(taken - prev) > J)
            break;
        if (count >= 2 && std::abs(taken - (prev + prevStep)) > J)
            break;
        prevStep = taken - prev;
        prev = taken;
        ys[count++] = static_cast<short>(taken);
    }
    return count;
}

int CLocBeam::CheckThickness(int x0, int dir, int& count, const short* ys, CLocStaveParams& params)
{
    const Metrics m = GetMetrics(m_pPage, params);
    if (!m.ok() || ys == nullptr)
        return 0;
    const int Tmin = GetMinBeamThickness(params);
    const int B = m.B;
    const int thin = (3 * std::min((m.T + 3) / 5, 4) + 1) / 2;
    long long sums[5] = {0, 0, 0, 0, 0};
    int counts[5] = {0, 0, 0, 0, 0};
    int bad = 0, badRun = 0;
    const CRLE& rle = *m.rle;
    for (int i = 1; i < count; ++i) {
        const int x = x0 + i * dir;
        int a, b;
        if (VSection(rle, x, ys[i], a, b))
            return 0;   // the edge pixel must be black
        int t = b - a;
        if (t < thin) {
            int wa, wb;
            if (VSection(rle, x, b, wa, wb) && wb - wa < 3 && wb < m.Hp) {
                int ba, bb;
                if (!VSection(rle, x, wb, ba, bb))
                    t = bb - a;
            }
        }
        int k = (t + (t < B ? B / 3 + 1 : B / 2)) / B;
        if (k >= 3)
            k = (3 * B + 4 * t) / (5 * B);
        if (t >= Tmin && k >= 1 && k <= 4) {
            sums[k] += t;
            ++counts[k];
            badRun = 0;
            continue;
        }
        if (k > 4)
            continue;
        ++badRun;
        if (badRun <= 2) {
            ++bad;
        } else {
            count = i + 1;
            --bad;
            break;
        }
    }
    if (bad > count / 16)
        return 0;
    int nb = 0;
    for (int k = 1; k <= 4; ++k)
        if (counts[k] >= 5) {
            nb = k;
            break;
        }
    if (nb == 0)
        return 0;
    int thickness = static_cast<int>((counts[nb] / 2 + sums[nb]) / counts[nb]);
    if (nb > 1)
        thickness /= nb;
    if (nb * thickness <= (m.H + 2) / 4) {
        thickness *= nb;
        nb = 1;
    }
    m_nThickness = thickness;
    m_nNumBeams = nb;
    return 1;
}

void CLocBeam::CheckSlope(int x0, int dir, int& count, const short* ys, CLocStaveParams& params)
{
    if (count < 17 || ys == nullptr)
        return;
    const int B = params.m_nBeamThickness;
    m_dSlope = m_dIntercept = 0.0;
    TLinApprox fit;
    LinearApproximation(x0 + 2 * dir, dir, 5, ys + 2, fit);
    const double s0 = fit.slope;
    double sumS = fit.slope, sumI = fit.intercept, mn = s0, mx = s0;
    int accepted = 1, rejected = 0;
    int c = count - 7;
    for (int i = 2; i <= count - 12; i += 2) {
        LinearApproximation(x0 + (i + 2) * dir, dir, 5, ys + i + 2, fit);
        const double s = fit.slope;
        if (std::fabs(s - s0) <= 1.0 && std::fabs(s - mn) <= 1.0 && std::fabs(s - mx) <= 1.0) {
            sumS += s;
            sumI += fit.intercept;
            ++accepted;
            mn = std::min(mn, s);
            mx = std::max(mx, s);
            rejected = 0;
        } else if (++rejected == 3) {
            c = i + 3;
            break;
        }
    }
    m_dSlope = sumS / accepted;
    m_dIntercept = sumI / accepted;
    const int tolerance = (B + 1) / 2;
    for (int k = c + 6; k >= c + 2; --k) {
        if (k >= count)
            continue;
        const int predicted = ys[2] + RoundHalfUp((k - 2) * dir * m_dSlope);
        if (std::abs(ys[k] - predicted) <= tolerance) {
            count = k + 1;
            return;
        }
    }
    count = c + 2;
}

int CLocBeam::RecognizeFirst(int x0, int y0, int xToward, int yToward, CLocStaveParams& params)
{
    m_bRecognized = 0;
    m_ptStart = CPoint(x0, y0);
    const int dir = x0 < xToward ? 1 : -1;
    const int down = y0 < yToward ? 1 : 0;
    const Metrics m = GetMetrics(m_pPage, params);
    if (!m.ok())
        return 0;
    short* ys = params.GetTrBuf(4, m.W);
    int count = 0;
    FindOuterContour(x0, y0, dir, down, count, ys, m.W, params);
    if (count < m.H / 3)
        return 0;
    if (!CheckThickness(x0, dir, count, ys, params) || count < m.H / 3)
        return 0;
    CheckSlope(x0, dir, count, ys, params);
    if (count < m.H / 3 || count < 1)
        return 0;
    const bool longTrace = m.N >= 3 ? count > m.H / ((m.N - 1) / 2) : count > 2 * m.D;
    if (longTrace)
        params.AddBeamThickness(m_nThickness, m_nNumBeams);
    m_ptEnd.x = x0 + (count - 1) * dir;
    m_ptEnd.y = (m_ptStart.y + RoundHalfUp(dir * m_dSlope * (count - 1)) + ys[count - 1] + 1) / 2;
    if (!down)
        m_nThickness = -m_nThickness;
    m_bRecognized = 1;
    return 1;
}

int CLocBeam::JoinLeftRightBeams(CLocBeam& left, CLocBeam& right)
{
    m_bRecognized = 0;
    if (left.m_bRecognized && !right.m_bRecognized) {
        *this = left;
        return m_bRecognized;
    }
    if (!left.m_bRecognized && right.m_bRecognized) {
        *this = right;
        return m_bRecognized;
    }
    if (!left.m_bRecognized)
        return 0;
    if (std::fabs(left.m_dSlope - right.m_dSlope) >= 0.9)
        return 0;
    left.JoinSlope(right);
    m_dSlope = left.m_dSlope;
    m_dIntercept = left.m_dIntercept;
    const bool sameSide = (left.m_nThickness < 0) == (right.m_nThickness < 0);
    if (left.m_ptEnd.x < left.m_ptStart.x && right.m_ptEnd.x > right.m_ptStart.x && sameSide) {
        m_ptStart = left.m_ptEnd;
        m_ptEnd = right.m_ptEnd;
        m_nThickness = (left.m_nThickness + right.m_nThickness + 1) / 2;
        m_nNumBeams = std::max(left.m_nNumBeams, right.m_nNumBeams);
        m_bRecognized = 1;
    }
    return m_bRecognized;
}

int CLocBeam::JoinIfTheSame(const CLocBeam& other, int gap, CLocStaveParams&)
{
    if (!(other.m_ptEnd.x + gap >= m_ptStart.x && m_ptEnd.x + gap >= other.m_ptStart.x))
        return 0;
    if (!(std::max(m_ptStart.y, m_ptEnd.y) + m_nThickness >= std::min(other.m_ptStart.y, other.m_ptEnd.y)))
        return 0;
    if (!(std::max(other.m_ptStart.y, other.m_ptEnd.y) + other.m_nThickness >= std::min(m_ptStart.y, m_ptEnd.y)))
        return 0;
    if (m_nThickness < other.m_nThickness / 2 || other.m_nThickness < m_nThickness / 2)
        return 0;
    if (std::fabs(m_dSlope - other.m_dSlope) >= 0.9)
        return 0;
    const int tolerance = static_cast<int>(0.75 * m_nThickness + 1.5);
    if (std::abs(YFromBeam(other.m_ptStart.x) - other.m_ptStart.y) > tolerance ||
        std::abs(YFromBeam(other.m_ptEnd.x) - other.m_ptEnd.y) > tolerance ||
        std::abs(other.YFromBeam(m_ptStart.x) - m_ptStart.y) > tolerance ||
        std::abs(other.YFromBeam(m_ptEnd.x) - m_ptEnd.y) > tolerance)
        return 0;
    const bool overlap = m_ptStart.x <= other.m_ptEnd.x && other.m_ptStart.x <= m_ptEnd.x;
    if (!overlap) {
        const CLocBeam& l = m_ptStart.x < other.m_ptStart.x ? *this : other;
        const CLocBeam& r = m_ptStart.x < other.m_ptStart.x ? other : *this;
        CRect a(l.m_ptEnd.x, l.m_ptEnd.y, l.m_ptEnd.x, l.m_ptEnd.y + l.m_nThickness);
        CRect b(r.m_ptStart.x, r.m_ptStart.y, r.m_ptStart.x, r.m_ptStart.y + r.m_nThickness);
        a.NormalizeRect();
        b.NormalizeRect();
        CRect u(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
        if (u.Width() <= 3) {
            const int grow = (5 - u.Width()) / 2;
            u.InflateRect(grow, 0);
        }
        if (!CanBeBeamPart(u, nullptr))
            return 0;
    }
    JoinSlope(other);
    if (other.m_ptStart.x < m_ptStart.x)
        m_ptStart = other.m_ptStart;
    if (other.m_ptEnd.x > m_ptEnd.x)
        m_ptEnd = other.m_ptEnd;
    m_nThickness = (m_nThickness + other.m_nThickness + 1) / 2;
    return 1;
}

int CLocBeam::CanBeBeamPart(const CRect& r, short*) const
{
    if (r.Width() < 3 || r.Height() < 3)
        return 1;
    const CRLE* rle = m_pPage != nullptr ? m_pPage->GetRLE() : nullptr;
    if (rle == nullptr)
        return 0;
    const long long black = noteimage::RectBlack(*rle, r.left, r.top, r.right, r.bottom);
    return black >= (static_cast<long long>(r.Height()) * r.Width() * 5 + 4) / 8 ? 1 : 0;
}

void CLocBeam::SkewedVerticalProjection(CPoint origin, CSize size, double slope, short* proj, int& min, int& max,
                                        int& avg, const CLocPage& page)
{
    min = max = avg = 0;
    const CRLE* rle = page.GetRLE();
    if (rle == nullptr || proj == nullptr || size.cx <= 0 || size.cy <= 0)
        return;
    const int W = rle->PageWidth();
    const int first = std::max(0, -origin.x);
    const int last = std::min(size.cx, W - origin.x);   // exclusive
    if (last <= first)
        return;
    long long sum = 0;
    int n = 0;
    for (int i = first; i < last; ++i) {
        const int top = origin.y + RoundHalfUp(i * slope);
        const int v = ColumnBlack(*rle, origin.x + i, top, top + size.cy);
        proj[n++] = static_cast<short>(v);
        sum += v;
        if (n == 1 || v < min)
            min = v;
        if (n == 1 || v > max)
            max = v;
    }
    avg = static_cast<int>((sum + n / 2) / n);
}

int CLocBeam::RecognizeNext(int& yFrom, int& yTo, int& yFar, int xStem, int xOut, double slope,
                            CLocStaveParams& params, const CLocPage& page)
{
    if (std::abs(yFrom - yTo) <= 3 || std::abs(xStem - xOut) <= 3)
        return 0;
    const CRLE* rle = page.GetRLE();
    if (rle == nullptr)
        return 0;
    const int W = rle->PageWidth();
    const int Hp = rle->PageHeight();
    short* proj = params.GetTrBuf(4, W);
    const int leftCol = std::min(xStem, xOut);
    int dy0 = 0;
    if (xOut < xStem) {
        const double d = (xOut - xStem) * slope;
        dy0 = static_cast<int>(d < 0 ? d - 0.5 : d + 0.5);
    }
    const int start = std::clamp(yFrom + dy0, 0, Hp - 1);
    const int e = yFrom < yTo ? (yTo - yFrom) + 2 : (yTo - yFrom) - 2;
    const int l = e / 4;
    const int m = std::abs(e) <= 3 ? 0 : std::abs(l);
    const int probeStart = e > 0 ? start : start + l;
    const int cols = std::abs(xStem - xOut);
    int a[21];
    int found = 0;
    bool hit = false;
    for (int i = 0; i <= 20; ++i) {
        const int top = probeStart + (i / 2) * l + ((i % 2) != 0 ? e / 8 : 0);
        int mn, mx;
        SkewedVerticalProjection(CPoint(leftCol, top), CSize(cols, m), slope, proj, mn, mx, a[i], page);
        if (i < 4)
            continue;
        if (a[i - 4] + a[i - 2] + a[i] >= (12 * m + 4) / 5) {
            if (!hit)
                found = top - (e > 3 ? 2 : 3) * l;
            hit = true;
            yFar = e > 3 ? top + m : top;
        } else if (hit) {
            break;
        }
    }
    if (!hit)
        return 0;
    yTo += found - yFrom;
    yFrom = found;
    if (dy0 != 0) {
        yFrom -= dy0;
        yTo -= dy0;
        yFar -= dy0;
    }

    // The found band must end near the stem, not run on across the page.
    const int hh = std::abs(yTo - yFrom);
    const int farX = std::clamp(2 * xOut - xStem, 0, W - 1);
    const int bandLeft = std::min(xStem, farX);
    const int span = std::abs(farX - xStem);
    if (hh <= 0 || span <= 0)
        return 1;
    const int topStem = std::min(yFrom, yTo);
    const int topLeft = topStem + RoundHalfUp((bandLeft - xStem) * slope);
    int mn, mx, avg;
    SkewedVerticalProjection(CPoint(bandLeft, topLeft), CSize(span, hh), slope, proj, mn, mx, avg, page);
    const int threshold = (hh + 1) / 2;
    const bool stemLeft = xStem <= farX;
    bool inside = true, belowSeen = false;
    int count = 0;
    for (int j = 0; j < span; ++j) {
        const int v = proj[stemLeft ? j : span - 1 - j];
        if (inside) {
            if (v < threshold) {
                if (!belowSeen) {
                    ++count;
                    belowSeen = true;
                } else {
                    --count;
                    inside = false;
                    if (j < (span + 2) / 3 + 1)
                        return 0;
                }
            }
        } else if (v > threshold) {
            ++count;
        }
    }
    return count > (span + 4) / 8 ? 0 : 1;
}

int CLocBeam::CanBeAdjacentBeamPart(const CRect& r, CLocStaveParams& params) const
{
    const Metrics m = GetMetrics(m_pPage, params);
    if (m.rle == nullptr || m.D <= 0)
        return 0;
    if (m_ptStart.x < r.left) {
        if (!(m_ptEnd.x + 1 > r.left))
            return 0;
    } else if (!(m_ptStart.x < r.right)) {
        return 0;
    }
    const int yb = YFromBeam(r.left);
    int from, to, distance;
    if (r.top < yb) {
        from = r.bottom;
        to = yb;
        distance = yb - r.bottom;
    } else {
        from = yb;
        to = r.bottom;
        distance = r.top - yb;
    }
    if (distance > 2 * m.D)
        return 0;
    const int limit = std::min(to, m.Hp - 1);
    const int D = m.D;
    if (from + D >= limit)
        return 1;
    for (int top = from; top + D < limit; top += std::max(1, D / 2)) {
        const long long black = noteimage::RectBlack(*m.rle, r.left, top, r.left + D, top + D);
        if (black * 1000 < 650LL * D * D)
            return 0;
    }
    return 1;
}

} // namespace qn
