// Hairpins and arcs identified from a seed point by tracing thin lines
// column by column and measuring their slopes, with the per-context lists
// of the traces found, the black sections, scales and staff positions the
// tracers read.  No page pass calls them; the arc localizer recognizes
// hairpins, ties and slurs.

#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {

namespace {

constexpr double kMaxArmSlope = 0.7002;

int Count(const QNRECT* list)
{
    return std::clamp<int>(list[0].left, 0, CRecogRoutines::kTraceListSlots);
}

bool Within(int v, int lo, int hi)
{
    return lo <= v && v <= hi;
}

bool CurrentCut(const PageDescr* descr, int x, StaveVCut& cut)
{
    if (descr == nullptr || descr->staveCount <= 0)
        return false;
    cut = StaveVCut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, &descr->staves[std::clamp(descr->currentStave, 0, kMaxStaves - 1)]);
    return cut.lineCount > 0 && cut.lineCount <= kMaxCutLines;
}

// One tracing direction of a thin line; the sections met go to points.
struct LineTracer
{
    const CRLE& rle;
    int x0, y0, right, bottom, gap;

    // False when the line leaves the limits.
    bool Follow(int x, int y, int direction, std::vector<std::pair<int, int>>& points, int& endX, int& endTop,
                int& endBottom) const
    {
        for (;;) {
            PixelRun v = ColRunAt(rle, x, y);
            if (!v.black)
                return true;
            if (v.start < y0 || v.end > bottom)
                return false;
            const int mid = (v.start + v.end - 1) / 2;
            points.emplace_back(x - x0, mid - y0);
            endX = x;
            endTop = v.start;
            endBottom = v.end - 1;
            const PixelRun h = RowRunAt(rle, x, mid);
            int next = direction < 0 ? h.start : h.end - 1;
            if (next < x0 || next > right)
                return false;
            y = mid;
            if (next == x) {
                // A step too steep for the row: the neighbouring column's
                // pixel beside, above or below, or one across a small gap.
                next = -1;
                for (int k = 1; k <= std::max(gap, 1) && next < 0; ++k) {
                    const int cx = x + direction * k;
                    if (cx < x0 || cx > right)
                        break;
                    for (const int cy : {mid, mid - 1, mid + 1})
                        if (IsBlackPixel(rle, cx, cy)) {
                            next = cx;
                            y = cy;
                            break;
                        }
                }
                if (next < 0)
                    return true;
            }
            x = next;
        }
    }
};

bool Trace(const CRLE& rle, int gap, int x0, int y0, int right, int bottom, int seedX, int seedY,
           CRecogRoutines::CREdges& edges, float& slope, float& intercept)
{
    LineTracer tracer{rle, x0, y0, right, bottom, gap};
    std::vector<std::pair<int, int>> points;
    int lx = seedX, lt = seedY, lb = seedY, rx = seedX, rt = seedY, rb = seedY;
    if (!tracer.Follow(seedX, seedY, -1, points, lx, lt, lb))
        return false;
    const size_t left = points.size();
    if (!tracer.Follow(seedX, seedY, 1, points, rx, rt, rb))
        return false;
    // The seed's column is met by both directions: count it once.
    if (left > 0 && points.size() > left)
        points.erase(points.begin() + static_cast<long>(left));
    if (points.size() < 2)
        return false;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : points) {
        sx += x;
        sy += y;
        sxx += double(x) * x;
        sxy += double(x) * y;
    }
    const double n = static_cast<double>(points.size());
    const double d = n * sxx - sx * sx;
    if (d == 0.0)
        return false;
    slope = static_cast<float>((n * sxy - sx * sy) / d);
    intercept = static_cast<float>((sy - slope * sx) / n);
    edges = CRecogRoutines::CREdges{short(lx), short(lt), short(lb), short(rx), short(rt), short(rb)};
    return true;
}

bool SectionsOverlap(int t1, int b1, int t2, int b2)
{
    return t1 <= b2 && t2 <= b1;
}

bool Between(float v, double lo, double hi)
{
    return lo < v && v < hi;
}

} // namespace

// --- Trace lists -----------------------------------------------------------------

bool CRecogRoutines::CRRectCmp(const QNRECT* a, const QNRECT* b)
{
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

void CRecogRoutines::CRRectCpy(QNRECT* to, const QNRECT* from)
{
    *to = *from;
}

int CRecogRoutines::CRTraceFind(const QNRECT* list, const QNRECT* r)
{
    for (int i = 1; i <= Count(list); ++i)
        if (CRRectCmp(&list[i], r))
            return i;
    return 0;
}

int CRecogRoutines::CRTraceInsert(QNRECT* list, const QNRECT* r)
{
    const int n = Count(list);
    if (CRTraceFind(list, r) != 0)
        return n;
    if (n >= kTraceListSlots)
        return -1;
    CRRectCpy(&list[n + 1], r);
    list[0].left = static_cast<int16_t>(n + 1);
    return n + 1;
}

int CRecogRoutines::CRTraceFindBgn(const QNRECT* list, const QNRECT* r, int tol)
{
    for (int i = 1; i <= Count(list); ++i)
        if (std::abs(list[i].left - r->left) <= tol && std::abs(list[i].top - r->top) <= tol)
            return i;
    return 0;
}

int CRecogRoutines::CRTraceFindEnd(const QNRECT* list, const QNRECT* r, int tol)
{
    for (int i = 1; i <= Count(list); ++i)
        if (std::abs(list[i].right - r->right) <= tol && std::abs(list[i].bottom - r->bottom) <= tol)
            return i;
    return 0;
}

int CRecogRoutines::CRTraceLineFindX(const QNRECT* list, int xa, int xb, int y)
{
    for (int i = 1; i <= Count(list); ++i) {
        const QNRECT& t = list[i];
        if (Within(xa, t.left, t.right) && Within(xb, t.left, t.right) && Within(y, t.top, t.bottom))
            return i;
    }
    return 0;
}

int CRecogRoutines::CRTraceCoverFindX(const QNRECT* list, int xa, int xb, int top, int bottom)
{
    for (int i = 1; i <= Count(list); ++i) {
        const QNRECT& t = list[i];
        if (Within(xa, t.left, t.right) && Within(xb, t.left, t.right) && t.top >= top && t.bottom <= bottom)
            return i;
    }
    return 0;
}

int CRecogRoutines::CRTracePartCoverFindX(const QNRECT* list, int xa, int xb, int top, int bottom)
{
    for (int i = 1; i <= Count(list); ++i) {
        const QNRECT& t = list[i];
        if (t.top >= top && t.bottom <= bottom && (Within(xa, t.left, t.right) || Within(xb, t.left, t.right)))
            return i;
    }
    return 0;
}

int CRecogRoutines::CRLinesCover(int a1, int a2, int b1, int b2)
{
    if (b1 >= a1 && b2 <= a2)
        return 2;
    return b1 <= a2 && a1 <= b2 ? 1 : 0;
}

bool CRecogRoutines::ARCIsNewSign(const QNRECT* list1, const QNRECT* list2, const QNRECT*, const QNRECT* r) const
{
    const int u = lineUnit;
    for (int i = 1; i <= Count(list1); ++i) {
        const QNRECT& t = list1[i];
        if ((std::abs(t.left - r->left) <= u && std::abs(t.top - r->top) <= u) ||
            (std::abs(t.right - r->right) <= u && std::abs(t.bottom - r->bottom) <= u))
            return false;
    }
    for (int i = 1; i <= Count(list2); ++i) {
        const QNRECT& t = list2[i];
        if (Within(r->left, t.left, t.right) && Within(r->right, t.left, t.right) &&
            (Within(r->top, t.top, t.bottom) || Within(r->bottom, t.top, t.bottom)))
            return false;
    }
    return true;
}

// --- Sections ------------------------------------------------------------------

bool CRecogRoutines::FRNextUSectionY(short& y1, short& y2, int x) const
{
    if (y1 >= y2)
        return false;
    PixelRun run = ColRunAt(crle, x, y1);
    if (!run.black) {
        if (run.end >= y2 || run.end >= crle.PageHeight() || x < 0 || x >= crle.PageWidth())
            return false;
        run = ColRunAt(crle, x, run.end);
        y1 = static_cast<short>(run.start);
    }
    y2 = static_cast<short>(std::min<int>(run.end, y2));
    return true;
}

bool CRecogRoutines::FRNextLSectionY(short& y1, short& y2, int x) const
{
    if (y1 >= y2)
        return false;
    PixelRun run = ColRunAt(crle, x, y2 - 1);
    if (!run.black) {
        if (run.start <= y1 || run.start <= 0 || x < 0 || x >= crle.PageWidth())
            return false;
        run = ColRunAt(crle, x, run.start - 1);
        y2 = static_cast<short>(run.end);
    }
    y1 = static_cast<short>(std::max<int>(run.start, y1));
    return true;
}

int CRecogRoutines::CRBlackSectionsX(short* out, int capacity, int xa, int xb, int y) const
{
    int n = 0;
    for (int x = std::max(xa, 0); x < std::min(xb, crle.PageWidth()) && n < capacity;) {
        const PixelRun run = RowRunAt(crle, x, y);
        if (run.black) {
            out[2 * n] = static_cast<short>(x);
            out[2 * n + 1] = static_cast<short>(std::min(run.end, xb));
            ++n;
        }
        x = std::max(run.end, x + 1);
    }
    return n;
}

int CRecogRoutines::CRBlackSectionsY(short* out, int capacity, int y1, int y2, int x) const
{
    int n = 0;
    for (int y = std::max(y1, 0); y < std::min(y2, crle.PageHeight()) && n < capacity;) {
        const PixelRun run = ColRunAt(crle, x, y);
        if (run.black) {
            out[2 * n] = static_cast<short>(y);
            out[2 * n + 1] = static_cast<short>(std::min(run.end, y2));
            ++n;
        }
        y = std::max(run.end, y + 1);
    }
    return n;
}

int CRecogRoutines::CRMaxBlackSectionX(short& xa, short& xb, int y) const
{
    int best = 0, from = xa, to = xb;
    for (int x = std::max<int>(xa, 0); x < std::min<int>(xb, crle.PageWidth());) {
        const PixelRun run = RowRunAt(crle, x, y);
        const int end = std::min<int>(run.end, xb);
        if (run.black && end - x > best) {
            best = end - x;
            from = x;
            to = end;
        }
        x = std::max(run.end, x + 1);
    }
    if (best > 0) {
        xa = static_cast<short>(from);
        xb = static_cast<short>(to);
    }
    return best;
}

int CRecogRoutines::CRMaxBlackSectionXExt(short& xa, short& xb, int y) const
{
    int best = 0, from = xa, to = xb;
    for (int x = std::max<int>(xa, 0); x < std::min<int>(xb, crle.PageWidth());) {
        const PixelRun run = RowRunAt(crle, x, y);
        if (run.black && run.Length() > best) {
            best = run.Length();
            from = run.start;
            to = run.end;
        }
        x = std::max(run.end, x + 1);
    }
    if (best > 0) {
        xa = static_cast<short>(from);
        xb = static_cast<short>(to);
    }
    return best;
}

// --- Scales and staff positions ----------------------------------------------------------

short CRecogRoutines::CRCalculateRectWidth(short, short a, const StaveDescr* stave, float* factor)
{
    const int h = stave != nullptr && stave->cuts[0].lineCount >= 5 ? stave->cuts[0].lineY[4] - stave->cuts[0].lineY[0]
                                                                       : 0;
    if (factor != nullptr)
        *factor = a != 0 && h > 0 ? static_cast<float>(a) / (2.0f * h) : 0.0f;
    if (a == 0 || h <= 0)
        return 0;
    return static_cast<short>(2 * h * h / a);
}

short CRecogRoutines::ARCCalculateRectWidth(short, short a, const StaveDescr* stave, float* factor)
{
    const int h = stave != nullptr && stave->cuts[0].lineCount >= 5 ? stave->cuts[0].lineY[4] - stave->cuts[0].lineY[0]
                                                                       : 0;
    const float f = a != 0 && h > 0 ? static_cast<float>(a) / (4.0f * h) : 0.0f;
    if (factor != nullptr)
        *factor = f;
    if (f == 0.0f)
        return 0;
    return static_cast<short>(0.4f * h / f);
}

int CRecogRoutines::ARCGetStaveForPoints(const StaveVCut* cut, int top, int bottom, int tol)
{
    const int n = std::clamp(cut->lineCount, 0, std::min(kMaxCutLines, 5));
    for (int k = 0; k < n; ++k)
        if (top <= cut->lineY[k] + tol && bottom > cut->lineY[k] - tol)
            return k;
    return -1;
}

int CRecogRoutines::ARCGetStaveForPointsExt(int x, int top, int bottom, int tol, int* lineY) const
{
    StaveVCut cut{};
    if (!CurrentCut(pageDescr, x, cut))
        return -1;
    const int k = ARCGetStaveForPoints(&cut, top, bottom, tol);
    if (k >= 0 && lineY != nullptr)
        *lineY = cut.lineY[k];
    return k;
}

int CRecogRoutines::ARCGetRelativePitch(int x, int y, int* height, const PageDescr* descr, int stave, int* rest)
{
    if (descr == nullptr || stave < 0 || stave >= kMaxStaves)
        return 0;
    StaveVCut cut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, &descr->staves[stave]);
    const int lines = std::clamp(cut.lineCount, 1, kMaxCutLines);
    const int h = cut.lineY[lines - 1] - cut.lineY[0];
    if (height != nullptr)
        *height = h;
    const int unit = (h + 4) / 8;
    if (unit <= 0)
        return 0;
    const int d = h - (y - cut.lineY[0]);
    const int half = (h + 4) / 16;
    const int r = d > 0 ? half : (d < 0 ? -half : 0);
    if (rest != nullptr)
        *rest = (d + r) % unit;
    return (d + r) / unit + 128;
}

bool CRecogRoutines::ARCMaxIsOnLine(int xa, int xb, int top, int bottom) const
{
    StaveVCut cut{};
    if (!CurrentCut(pageDescr, (xa + xb) / 2, cut))
        return false;
    for (int k = 0; k < cut.lineCount; ++k)
        if (cut.lineY[k] >= top && cut.lineY[k] < bottom)
            return true;
    return false;
}

// --- Peaks ------------------------------------------------------------------------

int CRecogRoutines::CRGetPeak(const short* values, int count, int a, int& pos, int& end, int& peak)
{
    if (pos < 0 || pos >= count || values[pos] <= a)
        return -1;
    int first = pos;
    while (first > 0 && values[first - 1] > a)
        --first;
    int last = pos, weak = 0;
    const int lower = 5 * a / 6;
    while (last + 1 < count && values[last + 1] > lower) {
        if (values[last + 1] > a) {
            weak /= 4;
        } else if (++weak > a / 4) {
            break;
        }
        ++last;
    }
    // A run does not end on values that are not above a.
    while (last > pos && values[last] <= a)
        --last;
    peak = first;
    for (int i = first; i <= last; ++i)
        if (values[i] > values[peak])
            peak = i;
    pos = first;
    end = last;
    return values[peak];
}

int CRecogRoutines::CRFindNextPeak(const short* values, int count, int a, int pos, bool up, int& peak, int& from,
                                   int& to)
{
    const int step = up ? -1 : 1;
    for (int i = pos; i >= 0 && i < count; i += step)
        if (values[i] > a) {
            int p = i, e = 0, k = 0;
            const int v = CRGetPeak(values, count, a, p, e, k);
            peak = k;
            from = p;
            to = e;
            return v;
        }
    return -1;
}

int CRecogRoutines::CRFindClosestPeak(const short* values, int end, int a, int& pos, int& p, int& peak, bool up)
{
    int from = 0, to = 0, at = 0;
    const int v = CRFindNextPeak(values, end, a, up ? pos : p, up, at, from, to);
    if (v >= 0) {
        peak = at;
        pos = from;
        p = to;
    }
    return v;
}

// --- Line tracing and hairpins ---------------------------------------------------------------

bool CRecogRoutines::CRFindEdgesAndLine(int x0, int y0, int right, int bottom, int seedX, int seedY, CREdges& edges,
                                        float& slope, float& intercept) const
{
    return Trace(crle, 0, x0, y0, right, bottom, seedX, seedY, edges, slope, intercept);
}

bool CRecogRoutines::CRFindEdgesAndLineExt(int x0, int y0, int right, int bottom, int seedX, int seedY,
                                           CREdges& edges, float& slope, float& intercept) const
{
    return Trace(crle, std::max<int>(lineUnit, 1), x0, y0, right, bottom, seedX, seedY, edges, slope, intercept);
}

int CRecogRoutines::CRValidateSign(const CREdges& e1, const CREdges& e2, float slope1, float slope2, int a, int b,
                                   int order)
{
    const bool above = order == 1;
    const bool leftMeet = std::abs(e1.leftX - e2.leftX) <= a && SectionsOverlap(e1.leftTop, e1.leftBottom, e2.leftTop,
                                                                                 e2.leftBottom);
    const bool rightMeet = std::abs(e1.rightX - e2.rightX) <= a &&
                           SectionsOverlap(e1.rightTop, e1.rightBottom, e2.rightTop, e2.rightBottom);
    // The first arm falls (positive slope) when the second lies above it
    // and the two meet at the left.
    const bool falls1 = Between(slope1, 0.0, kMaxArmSlope), rises1 = Between(slope1, -kMaxArmSlope, 0.0);
    const bool falls2 = Between(slope2, 0.0, kMaxArmSlope), rises2 = Between(slope2, -kMaxArmSlope, 0.0);
    const bool rightApart =
        above ? e2.rightBottom < e1.rightTop : e2.rightTop > e1.rightBottom;
    const bool leftApart = above ? e2.leftBottom < e1.leftTop : e2.leftTop > e1.leftBottom;
    if (leftMeet && std::abs(e1.rightX - e2.rightX) < b && (above ? falls1 && rises2 : rises1 && falls2) && rightApart)
        return 1;
    if (rightMeet && std::abs(e1.leftX - e2.leftX) < b && (above ? rises1 && falls2 : falls1 && rises2) && leftApart)
        return 2;
    return 0;
}

int CRecogRoutines::CRIdentifySignByTg(short* buffer, int seedX, int seedY1, int seedY2, const QNRECT& A,
                                       const QNRECT& B, QNRECT* out) const
{
    const int u = std::max<int>(lineUnit, 1);
    CREdges first;
    float s1 = 0, c1 = 0;
    if (!CRFindEdgesAndLineExt(A.left, B.top, A.right, B.bottom, seedX, (seedY1 + seedY2) / 2, first, s1, c1))
        return 0;
    const int armTop = std::min(first.leftTop, first.rightTop);
    const int armBottom = std::max(first.leftBottom, first.rightBottom);
    const int length = first.rightX - first.leftX;
    const int armHeight = armBottom - armTop;
    if (armHeight > length)
        return 0;
    const int W = B.right - B.left, H = B.bottom - B.top;
    const int centre = (first.leftX + first.rightX) / 2;
    const int bandLeft = std::max<int>(centre - W / 4, A.left), bandRight = std::min<int>(centre + W / 4, A.right);
    const int bandHeight = std::max(2 * armHeight, H / 4);
    const int threshold = ((W + 2) & ~1) / 5;
    const int xTolerance = std::max(W / 16, u);
    const int yTolerance = length / 8 + u;

    for (const int order : {1, 0}) {
        const bool above = order == 1;
        const int top = above ? std::max<int>(armBottom - bandHeight, A.top) : armTop;
        const int bottom = above ? armBottom : std::min<int>(armTop + bandHeight, A.bottom);
        if (bottom <= top || bandRight <= bandLeft)
            continue;
        const int rows = bottom - top;
        for (int i = 0; i < rows; ++i)
            buffer[i] = static_cast<short>(RowBlackCount(crle, top + i, bandLeft, bandRight));
        // The first run beyond the first arm's own rows.
        const int start = above ? armTop - 1 - top : armBottom + 1 - top;
        int peak = 0, from = 0, to = 0;
        if (CRFindNextPeak(buffer, rows, threshold, start, above, peak, from, to) < 0)
            continue;
        short xa = static_cast<short>(bandLeft), xb = static_cast<short>(bandRight);
        if (CRMaxBlackSectionX(xa, xb, top + peak) == 0)
            continue;
        CREdges second;
        float s2 = 0, c2 = 0;
        if (!CRFindEdgesAndLineExt(A.left, B.top, A.right, B.bottom, (xa + xb) / 2, top + peak, second, s2, c2))
            continue;
        const int kind = CRValidateSign(first, second, s1, s2, xTolerance, yTolerance, order);
        if (kind == 1 || kind == 2) {
            out->left = std::min(first.leftX, second.leftX);
            out->right = std::max(first.rightX, second.rightX);
            out->top = static_cast<int16_t>(std::min({first.leftTop, first.rightTop, second.leftTop, second.rightTop}));
            out->bottom = static_cast<int16_t>(
                std::max({first.leftBottom, first.rightBottom, second.leftBottom, second.rightBottom}));
            return kind;
        }
    }
    return 0;
}

// --- Arcs -----------------------------------------------------------------------------

int CRecogRoutines::ARCValidateSign(const CREdges& e, int apex1Top, int apex1Bottom, int apex1X, int apex2Top,
                                    int apex2Bottom, int apex2X, int thickness, int space, int tolerance) const
{
    const int u = std::max<int>(lineUnit, 1);
    const int h1 = apex1Bottom - apex1Top + 1, h2 = apex2Bottom - apex2Top + 1;
    const int thick = std::max(h1, h2), thin = std::min(h1, h2);
    if (thick >= u / 2 + 2 * thin || thickness >= space / 2 || thickness >= 2 * thick)
        return 0;
    // A piece of staff line: both ends and both extremes on one line.
    StaveVCut leftCut{}, rightCut{}, cut1{}, cut2{};
    if (CurrentCut(pageDescr, e.leftX, leftCut) && CurrentCut(pageDescr, e.rightX, rightCut) &&
        CurrentCut(pageDescr, apex1X, cut1) && CurrentCut(pageDescr, apex2X, cut2)) {
        const int l = ARCGetStaveForPoints(&leftCut, e.leftTop, e.leftBottom + 1, tolerance);
        if (l >= 0 && l == ARCGetStaveForPoints(&rightCut, e.rightTop, e.rightBottom + 1, tolerance) &&
            l == ARCGetStaveForPoints(&cut1, apex1Top, apex1Bottom + 1, tolerance) &&
            l == ARCGetStaveForPoints(&cut2, apex2Top, apex2Bottom + 1, tolerance))
            return 0;
    }
    const int w = e.rightX - e.leftX + 1;
    const int m = w / 8;
    const int diff = (e.leftTop + e.leftBottom) / 2 - (e.rightTop + e.rightBottom) / 2;
    const int s = diff / 2;
    int L = m, R = m;
    if (diff >= 2) {
        L = std::max(m - s, w / 16);
        R = m + s;
    } else if (diff < 0) {
        L = m + std::abs(s);
        R = std::max(m - std::abs(s), w / 16);
    }
    const auto inZone = [&](int x) { return e.leftX + L < x && x < e.rightX - R; };
    const auto nearEnd = [&](int x) { return std::abs(x - e.leftX) < m || std::abs(e.rightX - x) < m; };
    if (apex1Top < std::min(e.leftTop, e.rightTop) && apex1Bottom < std::min(e.leftBottom, e.rightBottom) &&
        inZone(apex1X) && nearEnd(apex2X))
        return 1;
    if (apex2Top > std::max(e.leftTop, e.rightTop) && apex2Bottom > std::max(e.leftBottom, e.rightBottom) &&
        inZone(apex2X) && nearEnd(apex1X))
        return 2;
    return 0;
}

// --- Arcs traced from a seed --------------------------------------------------------------

namespace {

// A black section of one column: rows top to bottom, bottom excluded.
struct ArcSection
{
    int x = 0, top = 0, bottom = 0;
    int Height() const { return bottom - top; }
    int Middle() const { return (top + bottom - 1) / 2; }
};

// The section of column x meeting rows top to bottom (bottom excluded):
// the one through the middle row when that is black, else the first met.
bool SectionMeeting(const CRLE& rle, int x, int top, int bottom, ArcSection& out)
{
    const PixelRun middle = ColRunAt(rle, x, (top + bottom - 1) / 2);
    if (middle.black) {
        out = ArcSection{x, middle.start, middle.end};
        return true;
    }
    for (int y = top; y < bottom; ++y) {
        const PixelRun v = ColRunAt(rle, x, y);
        if (v.black) {
            out = ArcSection{x, v.start, v.end};
            return true;
        }
        y = std::max(y, v.end - 1);
    }
    return false;
}

} // namespace

bool CRecogRoutines::ARCGetDisconnectArea(int& x, short& y1, short& y2, int lineY, int c, float slope, int maxThickness,
                                          int direction, int step) const
{
    const int u = std::max<int>(lineUnit, 1);
    const int dx = direction == 1 ? 1 : -1;
    const int columns = slope == 0.0f ? 8 * u : 8 * std::max(step, 1);
    // Rows grow downwards: a negative slope rises to the right.
    const bool above = slope == 0.0f ? (y1 + y2 - 1) / 2 < lineY : (slope < 0.0f) == (dx > 0);
    int row = above ? y1 : y2 - 1;
    for (int k = 1; k <= columns; ++k) {
        const int cx = x + dx * k;
        if (cx < 0 || cx >= crle.PageWidth())
            return false;
        PixelRun v = ColRunAt(crle, cx, row);
        if (!v.black)
            v = ColRunAt(crle, cx, above ? row - 1 : row + 1);
        if (!v.black || v.Length() >= maxThickness)
            return false;
        if (v.end - 1 < lineY - c || v.start > lineY + c) {
            x = cx;
            y1 = static_cast<short>(v.start);
            y2 = static_cast<short>(v.end);
            return true;
        }
        row = above ? v.start : v.end - 1;
    }
    return false;
}

bool CRecogRoutines::ARCFindExtremeSection(const CREdges& e, int& x, short& y1, short& y2, bool upward,
                                           int& thickness) const
{
    ArcSection cur{x, y1, y2};
    thickness = std::max(thickness, cur.Height());
    const bool leftLower = e.leftTop + e.leftBottom > e.rightTop + e.rightBottom;
    // How far a section reaches the way searched: larger is further.
    const auto reach = [upward](int top, int bottom) { return upward ? -top : bottom; };
    for (;;) {
        const int mid = cur.Middle();
        const PixelRun h = RowRunAt(crle, cur.x, mid);
        if (!h.black)
            break;
        if (h.start < e.leftX || h.end - 1 > e.rightX)
            return false;
        const PixelRun l = ColRunAt(crle, h.start, mid), r = ColRunAt(crle, h.end - 1, mid);
        const int here = reach(cur.top, cur.bottom), rl = reach(l.start, l.end), rr = reach(r.start, r.end);
        if (rl <= here && rr <= here)
            break;
        const bool goLeft = rl != rr ? rl > rr : (upward ? leftLower : !leftLower);
        const PixelRun& v = goLeft ? l : r;
        cur = ArcSection{goLeft ? h.start : h.end - 1, v.start, v.end};
        thickness = std::max(thickness, cur.Height());
    }
    x = cur.x;
    y1 = static_cast<short>(cur.top);
    y2 = static_cast<short>(cur.bottom);
    return true;
}

int CRecogRoutines::ARCIdentifySignByTg(short* buffer, int seedX, int seedY, int startRow, const QNRECT& limit,
                                        const QNRECT& start, QNRECT* sign, QNRECT* apex) const
{
    const int u = std::max<int>(lineUnit, 1);
    const int width = limit.right - limit.left;
    if (buffer != nullptr && width > 0)
        std::fill(buffer, buffer + width, short(-1));
    StaveVCut leftCut{}, rightCut{};
    if (width <= 0 || !CurrentCut(pageDescr, start.left, leftCut) || !CurrentCut(pageDescr, start.right - 1, rightCut))
        return 0;
    const int bandTop = std::min(leftCut.lineY[0], rightCut.lineY[0]);
    const int bandBottom = std::max(leftCut.lineY[leftCut.lineCount - 1], rightCut.lineY[rightCut.lineCount - 1]);
    const int space = (bandBottom - bandTop) / 4;
    const int tol = 3 * u / 4;
    if (seedX < limit.left || seedX >= limit.right)
        return 0;
    const PixelRun seed = ColRunAt(crle, seedX, (seedY + startRow) / 2);
    if (!seed.black || seed.start < limit.top || seed.end > limit.bottom)
        return 0;

    const ArcSection first{seedX, seed.start, seed.end};
    ArcSection ends[2], highest = first, lowest = first;
    int thickness = first.Height();
    const auto keep = [&](const ArcSection& s) {
        if (buffer != nullptr)
            buffer[s.x - limit.left] = static_cast<short>(s.Middle());
        if (s.top < highest.top)
            highest = s;
        if (s.bottom > lowest.bottom)
            lowest = s;
        thickness = std::max(thickness, s.Height());
    };
    keep(first);
    for (int side = 0; side < 2; ++side) {
        const int dir = side == 0 ? -1 : 1;
        ArcSection cur = first;
        bool reachedLine = false;
        for (;;) {
            const float slope =
                cur.x == first.x ? 0.0f : static_cast<float>(cur.Middle() - first.Middle()) / (cur.x - first.x);
            ArcSection next;
            bool found = false;
            // The next column, or one across a gap of at most u columns
            // where the line goes on (not once on a staff line nor where
            // the arc has grown steep).
            const int reach = reachedLine || std::abs(slope) > kMaxArmSlope ? 1 : 1 + u;
            for (int g = 1; g <= reach && !found; ++g) {
                const int nx = cur.x + dir * g;
                if (nx < limit.left || nx >= limit.right)
                    break;
                found = SectionMeeting(crle, nx, cur.top - (g - 1), cur.bottom + (g - 1), next);
            }
            if (!found)
                break;
            if (next.top < limit.top || next.bottom > limit.bottom)
                return 0;
            StaveVCut cut{};
            if (next.bottom > bandTop - tol && next.top <= bandBottom + tol && CurrentCut(pageDescr, next.x, cut)) {
                const int k = ARCGetStaveForPoints(&cut, next.top, next.bottom, tol);
                if (k >= 0) {
                    // On a staff line: follow the arc off it.
                    reachedLine = true;
                    int x = cur.x;
                    short y1 = static_cast<short>(cur.top), y2 = static_cast<short>(cur.bottom);
                    const int step = std::clamp(RowRunAt(crle, cur.x, cur.Middle()).Length(), 1, width);
                    if (!ARCGetDisconnectArea(x, y1, y2, cut.lineY[k], tol, slope, std::max(space, 2), dir > 0 ? 1 : 0,
                                              step) ||
                        x < limit.left || x >= limit.right)
                        break;
                    next = ArcSection{x, y1, y2};
                    if (next.top < limit.top || next.bottom > limit.bottom)
                        return 0;
                }
            }
            cur = next;
            keep(cur);
        }
        ends[side] = cur;
    }

    CREdges e{short(ends[0].x), short(ends[0].top),  short(ends[0].bottom - 1),
              short(ends[1].x), short(ends[1].top), short(ends[1].bottom - 1)};
    int x1 = highest.x, x2 = lowest.x;
    short t1 = static_cast<short>(highest.top), b1 = static_cast<short>(highest.bottom);
    short t2 = static_cast<short>(lowest.top), b2 = static_cast<short>(lowest.bottom);
    if (!ARCFindExtremeSection(e, x1, t1, b1, true, thickness) ||
        !ARCFindExtremeSection(e, x2, t2, b2, false, thickness))
        return 0;
    const int kind = ARCValidateSign(e, t1, b1 - 1, x1, t2, b2 - 1, x2, thickness, space, tol);
    QNRECT s{}, a{};
    s.left = a.left = e.leftX;
    s.right = a.right = e.rightX;
    if (kind == 1) {
        s.top = t1;
        s.bottom = std::max(e.leftBottom, e.rightBottom);
        a.top = std::min(e.leftBottom, e.rightBottom);
        a.bottom = s.bottom;
    } else if (kind == 2) {
        s.top = std::min(e.leftTop, e.rightTop);
        s.bottom = static_cast<short>(b2 - 1);
        a.top = s.top;
        a.bottom = std::max(e.leftTop, e.rightTop);
    } else {
        return 0;
    }
    if (s.right - s.left <= s.bottom - s.top)
        return 0;
    if (sign != nullptr)
        *sign = s;
    if (apex != nullptr)
        *apex = a;
    return kind;
}

} // namespace qn
