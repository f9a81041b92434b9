// Articulation marks above and below a stem's notes: fermatas and vertical
// accents traced from their apex along two arms, accents from their tip,
// bowings, portato dashes and staccato dots by projections, and the
// walkers that pick the column (row) along which a run reaches furthest.
#include "Recognition/Notes/Projections.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {

using namespace projections;

namespace {

struct Run
{
    int a = 0, b = 0;   // [a, b)
    int len() const { return b - a; }
};

// The black vertical (horizontal) run through a point; false when white.
bool VBlack(const CRLE& rle, int x, int y, Run& r)
{
    return !noteimage::VSection(rle, x, y, r.a, r.b) && r.b > r.a;
}

bool HBlack(const CRLE& rle, int x, int y, Run& r)
{
    return !noteimage::HSection(rle, x, y, r.a, r.b) && r.b > r.a;
}

QNRECT Q(int l, int t, int r, int b)
{
    return QNRECT{static_cast<short>(l), static_cast<short>(t), static_cast<short>(r), static_cast<short>(b)};
}

// A walker over [first, last] by score: mode < 0 the first strict maximum,
// > 0 the last maximum, 0 from the middle outwards (strictly better only).
template <class Score>
int Walk(int first, int last, int mode, bool centreOut, Score score)
{
    if (first > last)
        return first;
    int answer = first, best = 0;
    if (centreOut && mode == 0) {
        if (last - first + 1 < 3)
            return first;
        const int mid = (first + last) / 2;
        for (int i = 0; i < (last - first) / 2; ++i)
            for (int x : {mid - i, mid + i}) {
                const int v = score(x);
                if (v > best) {
                    best = v;
                    answer = x;
                }
            }
        return answer;
    }
    for (int x = first; x <= last; ++x) {
        const int v = score(x);
        if (mode > 0 ? v >= best : v > best) {
            best = v;
            answer = x;
        }
    }
    return answer;
}

// The arms of an arc or wedge, row k from the apex: start and one past
// the end of each arm's run.
struct Arms
{
    std::vector<int> ls, le, rs, re;
};

} // namespace

int CRecogRoutines::FindBestWayToDown(int first, int last, int row, int mode, int maxRun) const
{
    return Walk(first, last, mode, true, [&](int x) {
        Run r;
        if (!VBlack(crle, x, row, r) || r.len() >= maxRun)
            return 0;
        return r.b - row;
    });
}

int CRecogRoutines::FindBestWayToUp(int first, int last, int row, int mode, int maxRun) const
{
    return Walk(first, last, mode, true, [&](int x) {
        Run r;
        if (!VBlack(crle, x, row, r) || r.len() >= maxRun)
            return 0;
        return row - r.a;
    });
}

int CRecogRoutines::FindBestWayToLeft(int column, int first, int last, int mode, int maxRun) const
{
    return Walk(first, last, mode, false, [&](int y) {
        Run r;
        if (!HBlack(crle, column, y, r) || r.len() >= maxRun)
            return 0;
        return column - r.a;
    });
}

int CRecogRoutines::FindBestWayToRight(int column, int first, int last, int mode, int maxRun) const
{
    return Walk(first, last, mode, false, [&](int y) {
        Run r;
        if (!HBlack(crle, column, y, r) || r.len() >= maxRun)
            return 0;
        return r.b - column;
    });
}

// The tracer shared by the fermata and the vertical accent.
static bool TraceArc(const CRecogRoutines& c, const CRLE& rle, const QNRECT& r, int s, int w, int direction,
                     bool fermata, QNRECT* out, int* lt, int* rt)
{
    if (r.right <= r.left || r.bottom <= r.top || w <= 0)
        return false;
    const int xm = (r.left + r.right) / 2;
    const int step = direction == 0 ? 1 : -1;   // away from the apex
    const int apexLimit = fermata ? w : w / 2;
    const int minArm = fermata ? s / 2 : s;
    const int height = r.bottom - r.top;
    for (int y = r.top; y < r.bottom;) {
        Run col;
        if (!VBlack(rle, xm, y, col)) {
            int a = 0, b = 0;
            noteimage::VSection(rle, xm, y, a, b);
            y = std::max(b, y + 1);
            continue;
        }
        const int next = std::max(col.b, y + 1);
        auto attempt = [&]() -> bool {
            // 1. Below (above) the lines a long run may cross.
            int y0 = direction == 0 ? std::max(col.a, static_cast<int>(r.top)) : std::min(col.b - 1, r.bottom - 1);
            Run h;
            for (;;) {
                if (!HBlack(rle, xm, y0, h))
                    return false;
                if (h.len() < 3 * w)
                    break;
                y0 += step;
                if (y0 < r.top || y0 >= r.bottom)
                    return false;
            }
            // 2. The apex.
            int cx = direction == 0 ? c.FindBestWayToUp(h.a, h.b - 1, y0, 0, 3 * w)
                                    : c.FindBestWayToDown(h.a, h.b - 1, y0, 0, 3 * w);
            int R = y0;
            Run apex = h;
            for (int guard = 0; guard < height + 2; ++guard) {
                Run nh;
                const int ny = R - step;
                if (!HBlack(rle, cx, ny, nh) || nh.len() > 3 * w)
                    break;
                R = ny;
                apex = nh;
                cx = direction == 0 ? c.FindBestWayToUp(nh.a, nh.b - 1, R, 0, 3 * w)
                                    : c.FindBestWayToDown(nh.a, nh.b - 1, R, 0, 3 * w);
            }
            if (!HBlack(rle, cx, R, apex) || apex.len() > apexLimit)
                return false;
            const int cm = (apex.a + apex.b - 1) / 2;
            if (cm < r.left || cm >= r.right)
                return false;
            // 3. The arms.
            Arms arms;
            auto trace = [&](bool left, std::vector<int>& st, std::vector<int>& en) -> bool {
                int x = cm;
                Run prev{};
                for (int k = 0;; ++k) {
                    const int row = R + step * k;
                    Run run;
                    if (!HBlack(rle, x, row, run))
                        return true;
                    if (run.len() > 2 * w) {
                        if (k == 0)
                            return false;
                        run = prev;
                    }
                    st.push_back(run.a);
                    en.push_back(run.b);
                    if (static_cast<int>(st.size()) > height)
                        return false;
                    prev = run;
                    const int third = run.len() / 3;
                    if (left)
                        x = direction == 0 ? c.FindBestWayToDown(run.a, run.a + third, row, -1, 3 * w)
                                           : c.FindBestWayToUp(run.a, run.a + third, row, -1, 3 * w);
                    else
                        x = direction == 0 ? c.FindBestWayToDown(run.a + 2 * third, run.b - 1, row, 1, 3 * w)
                                           : c.FindBestWayToUp(run.a + 2 * third, run.b - 1, row, 1, 3 * w);
                }
            };
            if (!trace(true, arms.ls, arms.le) || !trace(false, arms.rs, arms.re))
                return false;
            const int la = static_cast<int>(arms.ls.size()), lb = static_cast<int>(arms.rs.size());
            // 4. Lengths.
            if (3 * la < 2 * lb || 3 * lb < 2 * la)
                return false;
            const int shorter = std::min(la, lb);
            const int t = shorter & ~1;
            if (t < minArm || t < 2)
                return false;
            // 5. Spread.
            const int u = arms.ls[static_cast<size_t>(t - 1)], v = arms.re[static_cast<size_t>(t - 1)];
            const int spread = v - u;
            if (fermata ? (spread < w || spread > 4 * w) : (spread < w / 2 || spread > 3 * w))
                return false;
            if (!(u < cm && cm < v))
                return false;
            const int half = R + step * (shorter / 2);
            if (half < r.top || half >= r.bottom)
                return false;
            // 6. Symmetry.
            const int centre = fermata ? (u + v) / 2 : cm;
            int even = 0;
            for (int i = 0; i < t; ++i) {
                const int dr = arms.re[static_cast<size_t>(i)] - centre;
                const int dl = centre - arms.ls[static_cast<size_t>(i)];
                even += (dr < 2 * dl && dl < 2 * dr) ? 1 : 0;
            }
            if (2 * even <= shorter)
                return false;
            // 7. Both arms move outwards.
            int leftScore = 0, rightScore = 0;
            for (int i = 1; i < t; ++i) {
                const int dl = arms.ls[static_cast<size_t>(i - 1)] - arms.ls[static_cast<size_t>(i)];
                const int dr = arms.re[static_cast<size_t>(i)] - arms.re[static_cast<size_t>(i - 1)];
                leftScore += dl > 0 ? 8 * dl : (dl == 0 ? 1 : 10 * dl);
                rightScore += dr > 0 ? 8 * dr : (dr == 0 ? 1 : 10 * dr);
            }
            if (leftScore < 2 * t || rightScore < 2 * t)
                return false;
            // 8. Apart arms, their thickness, the line and dot tests.
            int q = 0, firstApart = -1;
            for (int i = 0; i < t; ++i) {
                const bool a = arms.ls[static_cast<size_t>(i)] != arms.rs[static_cast<size_t>(i)];
                const bool b = arms.le[static_cast<size_t>(i)] != arms.re[static_cast<size_t>(i)];
                q += (a ? 1 : 0) + (b ? 1 : 0);
                if ((a || b) && firstApart < 0)
                    firstApart = i;
            }
            const bool apart = 5 * q >= 3 * t;
            auto thickness = [&](const std::vector<int>& st, const std::vector<int>& en) {
                if (firstApart < 0)
                    return -1;
                long long sum = 0;
                const int rows = t - firstApart;
                for (int i = firstApart; i < t; ++i)
                    sum += en[static_cast<size_t>(i)] - st[static_cast<size_t>(i)];
                return static_cast<int>((2 * sum + 1) / (2LL * rows));
            };
            int thickL = thickness(arms.ls, arms.le), thickR = thickness(arms.rs, arms.re);
            if (fermata) {
                if (!apart || thickL <= 0 || thickR <= 0 || thickL > 2 * thickR || thickR > 2 * thickL)
                    return false;
            } else {
                // The line from the apex to the arm's end runs inside the arm.
                for (int arm = 0; arm < 2; ++arm) {
                    const std::vector<int>& st = arm == 0 ? arms.ls : arms.rs;
                    const std::vector<int>& en = arm == 0 ? arms.le : arms.re;
                    const double endX = (st[static_cast<size_t>(t - 2)] + en[static_cast<size_t>(t - 2)] - 1 +
                                         st[static_cast<size_t>(t - 1)] + en[static_cast<size_t>(t - 1)] - 1) /
                                        4.0;
                    int hits = 0;
                    for (int i = 0; i < t; ++i) {
                        const double x = cm + (endX - cm) * i / std::max(1.0, t - 1.5);
                        hits += (x >= st[static_cast<size_t>(i)] && x < en[static_cast<size_t>(i)]) ? 1 : 0;
                    }
                    if (3 * hits < 2 * t)
                        return false;
                }
                if (2 * spread > 3 * (r.right - r.left))
                    return false;
                if (!apart)
                    thickL = thickR = -1;
            }
            QNRECT mark = direction == 0 ? Q(u, R, v, R + t) : Q(u, R - t, v, R);
            if (fermata) {
                // The dot inside the arc, about three quarters along the arms.
                const int m = ((shorter / 2) + 1) & ~1;
                const int k = std::clamp((t + m) / 2 - 1, 0, t - 1);
                const int dl = arms.le[static_cast<size_t>(k)], dr = arms.rs[static_cast<size_t>(k)];
                const int mid = (mark.top + mark.bottom) / 2;
                const QNRECT area = direction == 0 ? Q(dl, mid, dr, mid + t) : Q(dl, mid - t, dr, mid);
                if (area.right <= area.left)
                    return false;
                std::vector<short> projection(static_cast<size_t>(t + 4)), runs(static_cast<size_t>(8 * t + 16));
                QNRECT dot{};
                if (c.IsDotInRect(area, projection.data(), runs.data(), static_cast<int>(runs.size()), 2,
                                  static_cast<short>(std::max(2, spread)), 0, &dot) == 0)
                    return false;
                mark.bottom = std::max(mark.bottom, dot.bottom);
            }
            if (out != nullptr)
                *out = mark;
            if (lt != nullptr)
                *lt = thickL;
            if (rt != nullptr)
                *rt = thickR;
            return true;
        };
        if (attempt())
            return true;
        y = next;
    }
    return false;
}

bool CRecogRoutines::IsFermataInRect(const QNRECT& r, int s, int w, int direction, QNRECT* out, int* leftThickness,
                                     int* rightThickness) const
{
    return TraceArc(*this, crle, r, s, w, direction, true, out, leftThickness, rightThickness);
}

bool CRecogRoutines::IsVAccentInRect(const QNRECT& r, int s, int w, int direction, QNRECT* out, int* leftThickness,
                                     int* rightThickness) const
{
    return TraceArc(*this, crle, r, s, w, direction, false, out, leftThickness, rightThickness);
}

bool CRecogRoutines::IsAccentInRect(const QNRECT& r, int s, int w, QNRECT* out) const
{
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0 || w <= 0)
        return false;
    const int xm = (r.left + r.right) / 2;
    for (int y = r.top; y < r.bottom;) {
        Run col;
        if (!VBlack(crle, xm, y, col)) {
            int a = 0, b = 0;
            noteimage::VSection(crle, xm, y, a, b);
            y = std::max(b, y + 1);
            continue;
        }
        const int next = std::max(col.b, y + 1);
        auto attempt = [&]() -> bool {
            Run h;
            if (col.a < r.top || col.b - 1 > r.bottom + s || !HBlack(crle, xm, col.a, h) || h.len() > 2 * width)
                return false;
            // The tip: walk right along the runs.
            int x = xm, row = (col.a + col.b - 1) / 2;
            int tipMid = row;
            for (int guard = 0; guard < 4 * width + 4; ++guard) {
                Run hr, vr;
                if (!HBlack(crle, x, row, hr) || hr.len() > 2 * width || !VBlack(crle, x, row, vr))
                    break;
                const int f = FindBestWayToRight(x, vr.a, vr.b - 1, 0, 2 * height);
                const int l = FindBestWayToRight(x, vr.a, vr.b - 1, 1, 2 * height);
                const int vm = (vr.a + vr.b - 1) / 2;
                row = std::abs(f - vm) <= std::abs(l - vm) ? f : l;
                tipMid = vm;
                ++x;
            }
            const int C = x - 1;
            if (C < xm)
                return false;
            // The arms, leftwards from the tip.
            auto arm = [&](bool upper, std::vector<int>& tops, std::vector<int>& bottoms) -> int {
                Run prev{tipMid, tipMid + 1};
                for (int cx = C;; --cx) {
                    if (static_cast<int>(tops.size()) >= 2 * width)
                        return upper ? -1 : 0;   // too long: dropped, or unfinished
                    const int pm = (prev.a + prev.b - 1) / 2;
                    const int rowAt = upper ? FindBestWayToLeft(cx, prev.a, pm, 0, 2 * height)
                                            : FindBestWayToLeft(cx, pm, prev.b - 1, 1, 2 * height);
                    Run v;
                    if (!VBlack(crle, cx, rowAt, v) || 2 * v.len() >= height)
                        return 1;
                    tops.push_back(v.a);
                    bottoms.push_back(v.b);
                    prev = v;
                }
            };
            std::vector<int> ut, ub, lt, lb;
            if (arm(true, ut, ub) != 1 || arm(false, lt, lb) != 1)
                return false;
            const int lu = static_cast<int>(ut.size()), ll = static_cast<int>(lt.size());
            const int shorter = std::min(lu, ll);
            if (shorter < 2)
                return false;
            int differ = 0;
            for (int i = 0; i < shorter; ++i)
                differ += (ut[static_cast<size_t>(i)] != lt[static_cast<size_t>(i)] ? 1 : 0) +
                          (ub[static_cast<size_t>(i)] != lb[static_cast<size_t>(i)] ? 1 : 0);
            if (3 * differ < 2 * shorter)
                return false;
            if (lu > 2 * ll || ll > 2 * lu)
                return false;
            const int n = shorter & ~1;
            if (n < w - w / 4 || n > 3 * w || n < 2 || C - n > r.right - 1)
                return false;
            const int halfCol = C - shorter / 2;
            if (halfCol < r.left || halfCol >= r.right)
                return false;
            // Shape: the upper edge rises, the lower edge falls away from the tip.
            if (!(ut[0] > ut[static_cast<size_t>(n / 2)] && ut[static_cast<size_t>(n / 2)] > ut[static_cast<size_t>(n - 1)]))
                return false;
            if (!(lb[0] < lb[static_cast<size_t>(shorter / 2)] &&
                  lb[static_cast<size_t>(shorter / 2)] < lb[static_cast<size_t>(n - 1)]))
                return false;
            int up = 0, down = 0;
            for (int i = 1; i < n; ++i) {
                const int du = ut[static_cast<size_t>(i - 1)] - ut[static_cast<size_t>(i)];
                const int dd = lb[static_cast<size_t>(i)] - lb[static_cast<size_t>(i - 1)];
                up += du > 0 ? 12 * du : (du == 0 ? 2 : 14 * du);
                down += dd > 0 ? 11 * dd : (dd == 0 ? 2 : 12 * dd);
            }
            if (up <= 3 * n || down <= 3 * n)
                return false;
            // Straight arms.
            for (int a = 0; a < 2; ++a) {
                const std::vector<int>& tops = a == 0 ? ut : lt;
                const std::vector<int>& bottoms = a == 0 ? ub : lb;
                const double endY = (tops[static_cast<size_t>(n - 2)] + bottoms[static_cast<size_t>(n - 2)] - 1 +
                                     tops[static_cast<size_t>(n - 1)] + bottoms[static_cast<size_t>(n - 1)] - 1) /
                                    4.0;
                int hits = 0;
                for (int i = 0; i < n; ++i) {
                    const double yy = tipMid + (endY - tipMid) * i / std::max(1.0, n - 1.5);
                    hits += (yy >= tops[static_cast<size_t>(i)] - 0.5 && yy < bottoms[static_cast<size_t>(i)] + 0.5)
                                ? 1
                                : 0;
                }
                if (4 * hits < 3 * n)
                    return false;
            }
            if (out != nullptr)
                *out = Q(C - n, ut[static_cast<size_t>(n - 1)], C, lb[static_cast<size_t>(n - 1)]);
            return true;
        };
        if (attempt())
            return true;
        y = next;
    }
    return false;
}

bool CRecogRoutines::IsPiBowingInRect(const QNRECT& r, int minBar, QNRECT* out) const
{
    const int width = r.right - r.left;
    const Profile rows = Rows(crle, r.left, r.top, r.right, r.bottom);
    if (rows.n() == 0 || rows.max == 0)
        return false;
    int y = r.bottom - 1;
    while (y >= r.top) {
        if (2 * rows.at(y - r.top) < width) {
            --y;
            continue;
        }
        const int c = y;   // the bar's bottom row
        int f = c;
        while (f >= r.top && 2 * rows.at(f - r.top) >= width)
            --f;
        // f: the first row above the bar that does not reach half the width.
        const int h = c - f;
        y = f;
        const int third = width / 3;
        const Profile cols = Columns(crle, r.left - third, f, r.right + third, c);
        const int mid = cols.n() / 2;
        auto strong = [&](int i) { return 2 * cols.at(i) >= h; };
        if (cols.n() == 0 || !strong(mid))
            continue;
        int li = mid, ri = mid;
        while (li > 0 && strong(li))
            --li;
        while (ri < cols.n() - 1 && strong(ri))
            ++ri;
        const int left = r.left - third + li, right = r.left - third + ri;
        if (li == 0 || right - left < minBar)
            continue;
        const int L = right - left;
        const int midRow = (f + c) / 2;
        auto leg = [&](int x, int& end) {
            Run v;
            if (!VBlack(crle, x, midRow, v) || v.b <= f + 2 * h)
                return false;
            end = v.b;
            return true;
        };
        int leftLeg = -1, rightLeg = -1, leftEnd = 0, rightEnd = 0;
        for (int x = left + L / 4; x >= left && leftLeg < 0; --x)
            if (leg(x, leftEnd))
                leftLeg = x;
        for (int x = left + L - L / 4; x < right && rightLeg < 0; ++x)
            if (leg(x, rightEnd))
                rightLeg = x;
        if (leftLeg < 0 || rightLeg < 0)
            continue;
        bool clean = true;
        for (int x = leftLeg + 1; x < rightLeg && clean; ++x) {
            int e = 0;
            if (leg(x, e))
                clean = false;
            Run v;
            if (VBlack(crle, x, midRow, v) && v.a < f - h)
                clean = false;
        }
        if (!clean)
            continue;
        if (out != nullptr)
            *out = Q(left, f, right, std::max(leftEnd, rightEnd));
        return true;
    }
    return false;
}

bool CRecogRoutines::IsPortatoInRect(const QNRECT& region, int s, int w, QNRECT* out, int direction) const
{
    if (w <= 0)
        return false;
    const int l = std::max(0, region.left - w / 2), rr = std::min(crle.PageWidth(), region.right + w / 2);
    const int t = std::max<int>(0, region.top), b = std::min<int>(crle.PageHeight(), region.bottom);
    if (rr <= l || b <= t)
        return false;
    const int wide = rr - l;
    Profile rows = Rows(crle, l, t, rr, b);
    for (short& v : rows.v)
        if (v >= wide - 2)
            v = 0;
    const int o = w / 3 + 1;
    const bool below = direction == 1;
    // Bands from the edge nearest the notes outwards.
    int i = below ? 0 : rows.n() - 1;
    const int step = below ? 1 : -1;
    auto inside = [&](int k) { return k >= 0 && k < rows.n(); };
    while (inside(i)) {
        if (2 * rows.at(i) <= w) {
            i += step;
            continue;
        }
        int j = i;
        while (inside(j + step) && 2 * rows.at(j + step) >= w)
            j += step;
        const int first = std::min(i, j), last = std::max(i, j);
        i = j + step;
        const int bandHeight = last - first + 1;
        if (bandHeight < 2 || bandHeight > 2 * s / 3)
            continue;
        int J = t + first, K = t + last + 1;
        if (below) {
            --J;
            --K;
        }
        const Profile cols = Columns(crle, l, J, rr, K);
        if (cols.n() == 0)
            continue;
        // The maximum nearest the middle.
        const int mid = cols.n() / 2;
        int peak = mid;
        for (int d = 0; d <= cols.n(); ++d) {
            if (cols.at(mid - d) == cols.max && mid - d >= 0) {
                peak = mid - d;
                break;
            }
            if (mid + d < cols.n() && cols.at(mid + d) == cols.max) {
                peak = mid + d;
                break;
            }
        }
        const int threshold = (cols.max + 3 * cols.min) / 4;
        int ci = peak, gi = peak;
        while (ci - 1 >= 0 && cols.at(ci - 1) > threshold)
            --ci;
        while (gi + 1 < cols.n() && cols.at(gi + 1) > threshold)
            ++gi;
        const int C = l + ci, G = l + gi;
        const int len = G - C;
        if (len < w - w / 4 || len > 2 * w)
            continue;
        const int m = (C + G) / 2;
        if (m < region.left || m > region.right || C < region.left - o || G > region.right + o ||
            len - (region.right - region.left) > 2 * o)
            continue;
        // Nothing but the dash around it.
        bool clean = true;
        for (int y = J; y <= K && clean; ++y) {
            Run hr;
            if (HBlack(crle, m, y, hr) && (hr.len() > 2 * w || hr.a < C - o || hr.b > G + o))
                clean = false;
        }
        const int rMid = (J + K) / 2;
        for (int x = C; x <= G && clean; ++x) {
            Run vr;
            if (VBlack(crle, x, rMid, vr) && (3 * vr.len() > 2 * s || vr.a < J - o || vr.b > K + o))
                clean = false;
        }
        for (int corner = 0; corner < 4 && clean; ++corner) {
            const int x = (corner % 2 == 0) ? C : G - 1;
            const int y = corner < 2 ? J : K;
            Run vr, hr;
            if (!VBlack(crle, x, y, vr) || !HBlack(crle, x, vr.a, hr))
                continue;
            if (x == C && hr.a < C - o)
                clean = false;
            if (x == G - 1 && hr.b > G + o)
                clean = false;
        }
        if (!clean)
            continue;
        const Profile dash = Columns(crle, C, J, G, K);
        if (dash.n() == 0 || 3 * dash.mean <= 2 * (K - J))
            continue;
        if (out != nullptr)
            *out = Q(C, J, G, K);
        return true;
    }
    return false;
}

namespace {

bool Clip(const CRecogRoutines& c, int l, int t, int r, int b, QNRECT& out)
{
    const QNRECT in = Q(l, t, r, b);
    if (!c.IntersectImageQNRect(&out, &in))
        return false;
    return out.right > out.left && out.bottom > out.top;
}

} // namespace

int CRecogRoutines::LookForFermata(const QNRECT& stem, int s, int w, int top, int bottom, QNRECT* first,
                                   QNRECT* second) const
{
    int bits = 0;
    QNRECT region{};
    int lt = 0, rt = 0;
    const int above = std::min<int>(top, stem.top), below = std::max<int>(bottom, stem.bottom);
    if (Clip(*this, stem.left, above - 6 * s, stem.right, above, region) &&
        IsFermataInRect(region, s, w, 0, first, &lt, &rt) && lt > 0)
        bits |= 0x4;
    if (Clip(*this, stem.left, below, stem.right, below + 6 * s, region) &&
        IsFermataInRect(region, s, w, 1, second, &lt, &rt) && lt > 0)
        bits |= 0x8;
    return bits;
}

int CRecogRoutines::LookForAccent(const QNRECT& stem, int s, int w, int top, int bottom, QNRECT* first,
                                  QNRECT* second) const
{
    int bits = 0;
    QNRECT region{};
    if (Clip(*this, stem.left, std::min<int>(stem.top, top) - 6 * s, stem.right, stem.top, region) &&
        IsAccentInRect(region, s, w, first))
        bits |= 0x10;
    if (Clip(*this, stem.left, stem.bottom, stem.right, std::max<int>(stem.bottom, bottom) + 6 * s, region) &&
        IsAccentInRect(region, s, w, second))
        bits |= 0x20;
    return bits;
}

int CRecogRoutines::LookForInvAccent(const QNRECT& stem, int s, int w, int top, int bottom, QNRECT* first,
                                     QNRECT* second) const
{
    int bits = 0;
    QNRECT region{};
    int lt = 0, rt = 0;
    if (Clip(*this, stem.left, std::min<int>(stem.top, top) - 6 * s, stem.right, stem.top, region) &&
        IsVAccentInRect(region, s, w, 0, first, &lt, &rt) && lt > 0)
        bits |= 0x40;
    if (Clip(*this, stem.left, stem.bottom, stem.right, std::max<int>(stem.bottom, bottom) + 6 * s, region) &&
        IsVAccentInRect(region, s, w, 1, second, &lt, &rt) && lt > 0)
        bits |= 0x80;
    return bits;
}

int CRecogRoutines::LookForBowing(const QNRECT& stem, int s, int w, int top, QNRECT* first, QNRECT* second) const
{
    int bits = 0;
    QNRECT region{};
    const int above = std::min<int>(stem.top, top);
    if (Clip(*this, stem.left, above - 6 * s, stem.right, above, region) && IsPiBowingInRect(region, w, first))
        bits |= 0x2;
    int lt = 0, rt = 0;
    if (Clip(*this, stem.left, above - 6 * s, stem.right, stem.top, region) &&
        IsVAccentInRect(region, s, w, 1, second, &lt, &rt) && lt > 0)
        bits |= 0x1;
    return bits;
}

int CRecogRoutines::LookForPortato(const QNRECT& stem, int s, int w, QNRECT* first, QNRECT* second) const
{
    int bits = 0;
    QNRECT region{};
    if (Clip(*this, stem.left, stem.top - 3 * s, stem.right, stem.top, region) &&
        IsPortatoInRect(region, s, w, first, 0))
        bits |= 0x100;
    if (Clip(*this, stem.left, stem.bottom, stem.right, stem.bottom + 3 * s, region) &&
        IsPortatoInRect(region, s, w, second, 1))
        bits |= 0x200;
    return bits;
}

int CRecogRoutines::LookForStaccato(const QNRECT& stem, int s, QNRECT* first, QNRECT* second) const
{
    const int h = s + (s + 1) / 2;
    const short m = static_cast<short>(s >= 28 ? (s + 4) / 8 : 4);
    const short A = static_cast<short>(s - (s + 2) / 4);
    std::vector<short> projection(static_cast<size_t>(h + 4)), runs(static_cast<size_t>(8 * h + 16));
    QNRECT region{};
    auto find = [&](QNRECT* out) {
        return IsDotInRect(region, projection.data(), runs.data(), static_cast<int>(runs.size()), m, A, m, out) > 0;
    };
    if (Clip(*this, stem.left, stem.bottom, stem.right, stem.bottom + h, region) && find(second))
        return 0x800;
    if (Clip(*this, stem.left, stem.top - h, stem.right, stem.top, region) && find(first))
        return 0x400;
    return 0;
}

} // namespace qn
