// Dots beside notes, rests and in marks: the finder that traces a blob from
// a run and checks its size, roundness and solidity against the stave (the
// dot network settles doubtful ones), the older geometric finder with the
// caller's size bounds, and two profile services (an object of one colour
// row by row, monotonic stretches of a profile).  Nothing here changes the
// page image.
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Run/RecogRoutines.h"
#include "vireo/SymbolType.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

constexpr int kRunTable = 50;
// The least ratio, per mille, of a dot's shorter side to its longer one: a
// dot is about as high as wide, also where a staff line cuts off its top;
// the tail of a flag or a slur hanging from a line is half again as high.
constexpr int kDotRoundness = 700;
// The least ink, in thousandths, of the box of a dot open at one end (cut
// off by a staff line or by the search area): a disc fills about 785 of its
// square; the end of a slur or a tie that the area cuts off, a thin slanting
// stroke, fills a third of its box.
constexpr int kDotLeastFill = 500;
constexpr int kDotSymbol = static_cast<int>(vireo::SymbolType::Dot);
// The least width, in line distances, of a dot open at one end: a dot is
// about two fifths of a line distance wide (8 to 9 pixels at 300 dpi, 6 at
// 200), also where a staff line cuts it; the tail of a flag ending beside a
// head, cut off by the search area, is 4 pixels wide at 200 dpi, which the
// least size in pixels lets pass.
constexpr double kDotLeastWidthSpaces = 1.0 / 3;

// How far a stem's flags reach from the stem's end, in tenths of a line
// distance: along the stem, a sixteenth's second flag ends about three and
// a half spaces from the end and each further flag adds less than half a
// space; across, a flag stands at most about one space right of the stem.
// A blob inside that reach may be the end of a flag that a staff line (or a
// blur thickening it) cuts off from the rest of the flag.
constexpr int kFlagReachAlongTenths = 45;
constexpr int kFlagReachAcrossTenths = 13;

// How far round a dot's box its paper is looked at for ink running on, in
// tenths of a line distance (at least three pixels): the box a finder gives
// may leave out a dot's outermost pixel, so the strip begins two pixels out
// and ends here.  A fingering digit beside a head, whose foot or crossbar a
// finder takes for a dot, goes on within a few pixels on three sides.
constexpr int kDotSurroundTenths = 1;
// The sides of a dot's surroundings that may hold ink: a dot touches at
// most a staff or ledger line ending beside it and something on one more
// side; ink on three sides is a larger sign of which the box is a part.
constexpr int kDotMostInkedSides = 2;

bool Overlap(const vireo::Rect& a, const vireo::Rect& b)
{
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x <= b.right() && b.x <= a.right() &&
           a.y <= b.bottom() && b.y <= a.bottom();
}

vireo::Rect Union(const vireo::Rect& a, const vireo::Rect& b)
{
    if (a.width <= 0 || a.height <= 0)
        return b;
    if (b.width <= 0 || b.height <= 0)
        return a;
    const int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    const int r = std::max(a.right(), b.right()), bt = std::max(a.bottom(), b.bottom());
    return vireo::Rect{l, t, r - l + 1, bt - t + 1};
}

// The stave's line distance and the thickness of one staff line; false for
// a stave without staff lines.
bool StaveSizes(const CLocStaveParams& params, int& d, int& t)
{
    const int lines = params.GetLineCount();
    if (lines <= 0)
        return false;
    d = params.GetLineSpacing();
    t = params.GetLineThickness() / lines;
    return true;
}

// The longest side of a dot at line distance d: two thirds of a space.
int LargestDotSide(int d)
{
    return (4 * d + 3) / 6;
}

// The shortest side of a dot at line distance d with staff lines t thick:
// half again a line's thickness, and four pixels, or a third of the line
// distance where that is less (a dot is three pixels wide at a line
// distance of nine: small staves at 200 dpi).
int SmallestDotSide(int d, int t)
{
    return std::max(std::min(4, (d + 2) / 3), (3 * t + 1) / 2);
}

// The widest black run of row y that meets the columns [left, right]: its
// length, 0 when the columns are white there.
int WidestRunMeeting(const CRLE& crle, int y, int left, int right)
{
    int widest = 0;
    for (int x = left; x <= right;) {
        int a = 0, e = 0;
        const bool white = noteimage::HSection(crle, x, y, a, e);
        if (e <= x)
            break;
        if (!white)
            widest = std::max(widest, e - a);
        x = e;
    }
    return widest;
}

} // namespace

bool CRecogRoutines::DotContinuesFlag(const vireo::Rect& dot, const vireo::Rect& stick, bool flagsAtTop,
                                      CLocStaveParams& params) const
{
    int d = 0, t = 0;
    if (dot.width <= 0 || dot.height <= 0 || stick.width <= 0 || stick.height <= 0 || !StaveSizes(params, d, t))
        return false;
    const int along = (kFlagReachAlongTenths * d + 5) / 10, across = (kFlagReachAcrossTenths * d + 5) / 10;
    if (dot.x <= stick.right() || dot.x > stick.right() + across)
        return false;
    if (flagsAtTop ? (dot.bottom() < stick.y || dot.y > stick.y + along)
                   : (dot.y > stick.bottom() || dot.bottom() < stick.bottom() - along))
        return false;
    // From the blob's end toward the stem's end: a staff line touching it
    // (rows wider than a dot, at most a blurred line's thickness), then
    // narrow ink over the blob's columns running on for a quarter space:
    // the stroke of the flag crossing the line, which a dot never is.
    const int step = flagsAtTop ? -1 : 1;
    const int dotWide = LargestDotSide(d);
    int y = flagsAtTop ? dot.y - 1 : dot.bottom() + 1;
    int lineRows = 0;
    while (lineRows <= 2 * t + 1 && WidestRunMeeting(crle, y, dot.x, dot.right()) > dotWide) {
        ++lineRows;
        y += step;
    }
    if (lineRows == 0 || lineRows > 2 * t + 1)
        return false;
    const int strokeRows = std::max(2, (d + 2) / 4);
    for (int k = 0; k < strokeRows; ++k, y += step) {
        const int w = WidestRunMeeting(crle, y, dot.x - 1, dot.right() + 1);
        if (w == 0 || w > dotWide)
            return false;
    }
    return true;
}

bool CRecogRoutines::DotInkRunsOn(const vireo::Rect& dot, CLocStaveParams& params) const
{
    int d = 0, t = 0;
    if (dot.width <= 0 || dot.height <= 0 || !StaveSizes(params, d, t))
        return false;
    const int m = std::max(3, (kDotSurroundTenths * d + 5) / 10);
    const int left = dot.x, right = dot.right(), top = dot.y, bottom = dot.bottom();
    // A row black from the box on out past the surroundings on both sides
    // is a staff line running through or along the dot, not ink of its own;
    // the crossbar of a digit ends within them.
    const int across = right - left + 1 + 4 * m;
    auto lineRow = [&](int y) { return noteimage::RowBlack(crle, y, left - 2 * m, right + 2 * m + 1) >= across; };
    int sides = 0;
    bool leftInk = false, rightInk = false;
    for (int y = top; y <= bottom; ++y) {
        if (lineRow(y))
            continue;
        leftInk = leftInk || noteimage::RowBlack(crle, y, left - m, left - 1) > 0;
        rightInk = rightInk || noteimage::RowBlack(crle, y, right + 2, right + m + 1) > 0;
    }
    sides += leftInk ? 1 : 0;
    sides += rightInk ? 1 : 0;
    for (int direction : {-1, 1}) {
        const int first = direction < 0 ? top - 2 : bottom + 2;
        for (int k = 0; k < m - 1; ++k) {
            const int y = first + direction * k;
            if (!lineRow(y) && noteimage::RowBlack(crle, y, left, right + 1) > 0) {
                ++sides;
                break;
            }
        }
    }
    return sides > kDotMostInkedSides;
}

bool CRecogRoutines::IsFreeDot(const vireo::Rect& dot, CLocStaveParams& params) const
{
    return DotVerify(dot, params.m_nStaveHeight) && !DotInkRunsOn(dot, params);
}

bool CRecogRoutines::DotVerify(const vireo::Rect& r, int size) const
{
    if (size <= 0)
        return false;
    const int cx = (2 * r.x + r.width - 1) / 2;
    const int cy = (2 * r.y + r.height - 1) / 2;
    const vireo::Rect square{cx - size / 2, cy - size / 2, size, size};
    if (!locPage.IsWithinPageBoundaries(square))
        return false;
    if (dotNetAnswer)
        return dotNetAnswer(square) == kDotSymbol;
    if (locPage.m_pVireo == nullptr)
        return false;
    return static_cast<int>(locPage.m_pVireo->recognizeDot(square).type) == kDotSymbol;
}

vireo::Rect CRecogRoutines::DotPartFromLine(const vireo::HorLine& run, int row, const vireo::Rect& area,
                                            int direction, CLocStaveParams& params, bool& closed, bool& drifts) const
{
    closed = false;
    drifts = false;
    const int d = params.GetLineSpacing();
    const int L = LargestDotSide(d);
    if (4 * d + 3 < 6 || run.right - run.left + 1 > L || run.left < area.x)
        return {};
    vireo::HorLine tables[2][kRunTable];
    int counts[2] = {1, 0};
    int cur = 0;
    tables[0][0] = run;
    int left = run.left, right = run.right, top = row, bottom = row;
    vireo::Rect before{};   // the box of the rows accepted before the current one
    int y = row;
    for (;;) {
        const vireo::Rect box{left, top, right - left + 1, bottom - top + 1};
        if (y < area.y || y > area.bottom() || right + 1 > area.x + area.width)
            return before;
        const int next = y + direction;
        if (next < area.y || next > area.bottom())
            return box;
        int n = kRunTable;
        const int other = 1 - cur;
        if (crle.GetAdjacentXSections(tables[cur], counts[cur], next, tables[other], &n, 0) == 0)
            return box;
        if (n == 0) {
            closed = true;
            return box;
        }
        if (box.height >= L)
            return box;
        int l = left, r = right;
        for (int i = 0; i < n; ++i) {
            l = std::min(l, tables[other][i].left);
            r = std::max(r, tables[other][i].right);
        }
        if (r - l + 1 > L || l < area.x) {
            // Rows each narrower than a dot that together drift wider than
            // one: the blob runs on as a thin slanting stroke (a flag's tip,
            // a slur), not into a staff line or a beam.
            int widest = 0;
            for (int i = 0; i < n; ++i)
                widest = std::max(widest, tables[other][i].right - tables[other][i].left + 1);
            drifts = r - l + 1 > L && widest <= L;
            return box;
        }
        before = box;
        left = l;
        right = r;
        top = std::min(top, next);
        bottom = std::max(bottom, next);
        counts[other] = n;
        cur = other;
        y = next;
    }
}

vireo::Rect CRecogRoutines::DotFromLine(const vireo::HorLine& run, int row, const vireo::Rect& area,
                                        const vireo::Rect* excluded, int excludedCount,
                                        CLocStaveParams& params) const
{
    bool upClosed = false, downClosed = false, upDrifts = false, downDrifts = false;
    const vireo::Rect up = DotPartFromLine(run, row, area, -1, params, upClosed, upDrifts);
    const vireo::Rect down = DotPartFromLine(run, row, area, 1, params, downClosed, downDrifts);
    const vireo::Rect box = Union(up, down);
    if (box.width <= 0 || box.height <= 0)
        return box;
    if (upDrifts || downDrifts)
        return {};
    for (int i = 0; i < excludedCount; ++i)
        if (Overlap(box, excluded[i]))
            return {};
    int d = 0, t = 0;
    if (!StaveSizes(params, d, t))
        return {};
    const int M = LargestDotSide(d);
    const int m = SmallestDotSide(d, t);
    if (box.width < m || box.width > M || box.height < m || box.height > M)
        return {};
    if (std::min(box.width, box.height) * 1000 / std::max(box.width, box.height) < kDotRoundness)
        return {};
    if (!upClosed && !downClosed)
        return {};
    short* values = params.GetTrBuf(4, std::max(box.width, box.height) + 1);
    const long long fill = crle.GetProjectionBlackSum(box, values) * 1000 / (static_cast<long long>(box.width) * box.height);
    if (upClosed && downClosed) {
        if (fill >= 750)
            return box;
    } else if (fill < kDotLeastFill || box.width < kDotLeastWidthSpaces * d) {
        // Open at one end and thin, or narrow: a stroke that runs on out of
        // the box.
        return {};
    }
    return DotVerify(box, params.m_nStaveHeight) ? box : vireo::Rect{};
}

vireo::Rect CRecogRoutines::IsDotInRect(const vireo::Rect& area, const vireo::Rect* excluded, int excludedCount,
                                        CLocStaveParams& params) const
{
    // Clipped to the page (a part left of 0 is cut off, not shifted).
    const int l = std::max(area.x, 0), tp = std::max(area.y, 0);
    const int r = std::min(area.x + area.width, crle.PageWidth());
    const int b = std::min(area.y + area.height, crle.PageHeight());
    if (r <= l || b <= tp)
        return {};
    const vireo::Rect a{l, tp, r - l, b - tp};
    int d = 0, t = 0;
    if (!StaveSizes(params, d, t))
        return {};
    // Rows a dot's height apart: none is stepped over.
    const int s = SmallestDotSide(d, t);
    const int cy = (2 * a.y + a.height - 1) / 2;
    for (int k = 0;; ++k) {
        // cy, cy + s, cy - s, cy + 2s, cy - 2s, ...
        const int step = (k + 1) / 2;
        const int y = (k % 2 == 1) ? cy + step * s : cy - step * s;
        if (y < a.y || y > a.bottom())
            return {};
        int x = a.x;
        while (x <= a.right()) {
            int start = 0, end = 0;
            const bool white = noteimage::HSection(crle, x, y, start, end);
            if (end <= x)
                break;
            if (!white) {
                const vireo::Rect dot =
                    DotFromLine(vireo::HorLine{start, end - 1}, y, a, excluded, excludedCount, params);
                if (dot.width > 0 && dot.height > 0)
                    return dot;
            }
            x = end;
        }
    }
}

short CRecogRoutines::GetNrMonParts(const short* profile, short n, short minLength)
{
    if (profile == nullptr || n < 2)
        return 0;
    short count = profile[0] != profile[1] ? 1 : 0;
    if (n < 3)
        return count;
    bool rising = profile[1] > profile[0];
    int length = 1;
    for (int i = 2; i < n; ++i) {
        const int step = profile[i] - profile[i - 1];
        if (step == 0 || (step > 0) == rising) {
            ++length;
            continue;
        }
        if (length > minLength)
            ++count;
        rising = !rising;
        length = 1;
    }
    return count;
}

short CRecogRoutines::GetObjectLines(const QNRECT& r, short colour, short maxHeight, short maxRun, short* runs,
                                     int runCapacity, short* first, short* last) const
{
    if (r.bottom < r.top || r.right < r.left || runs == nullptr || runCapacity < 2)
        return 0;
    const int W = crle.PageWidth(), Hp = crle.PageHeight();
    auto isColour = [&](int x, int y, int& a, int& e) {
        const bool white = noteimage::HSection(crle, x, y, a, e);
        return (white ? 1 : 0) == colour && e > a;
    };
    // The seed nearest the middle: rows below before rows above, columns
    // right before left.
    const int my = r.top + (r.bottom - r.top) / 2, mx = r.left + (r.right - r.left) / 2;
    int sx = -1, sy = -1, sa = 0, se = 0;
    for (int dy = 0; dy <= (r.bottom - r.top) / 2 + 1 && sy < 0; ++dy)
        for (int side = 0; side < 2 && sy < 0; ++side) {
            if (dy == 0 && side == 1)
                continue;
            const int y = side == 0 ? my + dy : my - dy;
            if (y < r.top || y > r.bottom || y < 0 || y >= Hp)
                continue;
            for (int dx = 0; dx <= (r.right - r.left) / 2 + 1 && sy < 0; ++dx)
                for (int cs = 0; cs < 2; ++cs) {
                    if (dx == 0 && cs == 1)
                        continue;
                    const int x = cs == 0 ? mx + dx : mx - dx;
                    if (x < r.left || x > r.right || x < 0 || x >= W)
                        continue;
                    int a = 0, e = 0;
                    if (isColour(x, y, a, e)) {
                        sx = x;
                        sy = y;
                        sa = a;
                        se = e;
                        break;
                    }
                }
        }
    if (sy < 0)
        return 0;

    const int maxPairs = runCapacity / 2;
    int pairs = 0;
    auto store = [&](int a, int e) {
        if (pairs >= maxPairs)
            return false;
        runs[2 * pairs] = static_cast<short>(a);
        runs[2 * pairs + 1] = static_cast<short>(e);
        ++pairs;
        return true;
    };
    // One row of the walk: a run of the colour inside the window, searched
    // right from `right0`, then left from `left0`.
    auto findRun = [&](int y, int wl, int wr, int right0, int left0, int& a, int& e) {
        for (int x = std::max(right0, wl); x <= wr;) {
            if (isColour(x, y, a, e))
                return true;
            x = std::max(e, x + 1);
        }
        for (int x = std::min(left0, wr); x >= wl;) {
            if (isColour(x, y, a, e))
                return true;
            x = std::min(a - 1, x - 1);
        }
        return false;
    };
    auto walk = [&](int direction, int leftStart, int& reached) {
        int wl = std::max(sa, static_cast<int>(r.left)), wr = std::min(se - 1, static_cast<int>(r.right));
        reached = sy;
        for (int y = sy + direction; y >= 0 && y < Hp && std::abs(y - sy) <= maxHeight + 1; y += direction) {
            int a = 0, e = 0;
            if (!findRun(y, wl, wr, sx, leftStart, a, e) || !store(a, e))
                return;
            reached = y;
            if (e - a <= maxRun) {
                wl = std::max(a, static_cast<int>(r.left));
                wr = std::min(e - 1, static_cast<int>(r.right));
            }
        }
    };
    store(sa, se);
    int top = sy;
    walk(-1, sx - 1, top);
    // Rows from the first row down to the seed row.
    for (int i = 0, j = pairs - 1; i < j; ++i, --j) {
        std::swap(runs[2 * i], runs[2 * j]);
        std::swap(runs[2 * i + 1], runs[2 * j + 1]);
    }
    int bottom = sy;
    walk(1, sx, bottom);
    *first = static_cast<short>(top);
    *last = static_cast<short>(bottom);
    return 1;
}

short CRecogRoutines::IsDotInRect(const QNRECT& area, short* projection, short* runs, int runCapacity, short a,
                                  short A, short b, QNRECT* out) const
{
    if (area.bottom < area.top || projection == nullptr || runs == nullptr || out == nullptr || a <= 0)
        return 0;
    const int Hp = crle.PageHeight();
    const int left = area.left, right = area.right, top = area.top, bottom = area.bottom;
    for (int y = top; y <= bottom; ++y)
        projection[y - top] = static_cast<short>(noteimage::RowBlack(crle, y, left, right + 1));

    auto runAt = [&](int x, int y, int& s, int& e) {   // black run [s, e] through (x, y)
        int as = 0, ae = 0;
        if (noteimage::HSection(crle, x, y, as, ae) || ae <= as)
            return false;
        s = as;
        e = ae - 1;
        return true;
    };
    // The first black run of length >= 3 and > a / 2 met by the window's
    // columns in row y.
    auto continues = [&](int y, int wl, int wr, int& s, int& e) {
        for (int x = wl; x <= wr; ++x) {
            int rs = 0, re = 0;
            if (runAt(x, y, rs, re)) {
                const int len = re - rs + 1;
                if (len >= 3 && len > a / 2) {
                    s = rs;
                    e = re;
                    return true;
                }
                x = re;
            }
        }
        return false;
    };

    int y = top;
    while (y <= bottom) {
        if (projection[y - top] < a) {
            ++y;
            continue;
        }
        const int bandFirst = y;
        while (y <= bottom && projection[y - top] >= a)
            ++y;
        int height = y - bandFirst;
        if (y - 1 == bottom)
            --height;
        if (height < a || !(right - a > left + a - 1))
            continue;
        const int cy = bandFirst + height / 2;
        int examinedEnd = -1;   // last column of the runs examined in this band
        for (int x = left + a - 1; x < right - a;) {
            int rs = 0, re = 0;
            if (!runAt(x, cy, rs, re) || re <= examinedEnd) {
                x += a;
                continue;
            }
            examinedEnd = re;
            rs = std::max(rs, left);
            re = std::min(re, right);
            const int xm = (rs + re) / 2;
            int resume = x + a;   // where the probing goes on after a rejection

            // Extent up and down from cy.
            int extTop = cy, extBottom = cy;
            {
                int wl = xm, wr = xm;
                for (int yy = cy - 1; yy >= std::max(0, 2 * top - bottom); --yy) {
                    int s = 0, e = 0;
                    if (!continues(yy, wl, wr, s, e))
                        break;
                    extTop = yy;
                    if (e - s + 1 >= a && e - s + 1 <= A) {
                        wl = s;
                        wr = e;
                    }
                }
                wl = wr = xm;
                for (int yy = cy + 1; yy <= 2 * bottom - top && yy < Hp; ++yy) {
                    int s = 0, e = 0;
                    if (!continues(yy, wl, wr, s, e))
                        break;
                    extBottom = yy;
                    if (e - s + 1 >= a && e - s + 1 <= A) {
                        wl = s;
                        wr = e;
                    }
                }
            }
            // The core: rows black at xm with a run not longer than A.
            auto coreRow = [&](int yy) {
                int s = 0, e = 0;
                return runAt(xm, yy, s, e) && e - s + 1 <= A;
            };
            int T1 = extTop;
            while (T1 <= extBottom && !noteimage::IsBlack(crle, xm, T1))
                ++T1;
            int T2 = T1;
            while (T2 <= extBottom && !coreRow(T2))
                ++T2;
            if (T1 == extTop)
                extTop = T2;
            int B1 = extBottom;
            while (B1 >= extTop && !noteimage::IsBlack(crle, xm, B1))
                --B1;
            int B2 = B1;
            while (B2 >= extTop && !coreRow(B2))
                --B2;
            if (B1 == extBottom)
                extBottom = B2;
            const int h = B2 - T2 + 1;
            bool accepted = false;
            int secondEnd = -1;
            if (h >= a && extBottom - extTop < h + h / 4 && 2 * h <= runCapacity) {
                // Rows of the core with their edge moves.
                const int ym = T2 + (h - 1) / 2;
                int good = 0, bad = 0, tooWide = 0;
                int prevS = xm, prevE = xm;
                bool ok = true;
                const int rows = std::max(B2 - T2, 1);
                for (int yy = T2; yy < T2 + rows; ++yy) {
                    int s = 0, e = 0;
                    if (!runAt(xm, yy, s, e)) {
                        ok = false;
                        break;
                    }
                    if (e - s > A) {
                        ++tooWide;
                        s = prevS;
                        e = prevE;
                    }
                    runs[2 * (yy - T2)] = static_cast<short>(s);
                    runs[2 * (yy - T2) + 1] = static_cast<short>(e);
                    const int sign = yy <= ym ? 1 : -1;   // above: left edge left, right edge right
                    const int dl = (prevS - s) * sign, dr = (e - prevE) * sign;
                    for (int dmove : {dl, dr}) {
                        if (dmove > 0)
                            ++good;
                        else if (dmove < 0)
                            bad += -dmove;
                    }
                    prevS = s;
                    prevE = e;
                }
                if (ok && 2 * tooWide <= h - 1) {
                    // Width from the second smallest start to the second largest end.
                    int s1 = 32767, s2 = 32767, e1 = -1, e2 = -1;
                    for (int i = 0; i < rows; ++i) {
                        const int s = runs[2 * i], e = runs[2 * i + 1];
                        if (s < s1) {
                            s2 = s1;
                            s1 = s;
                        } else if (s < s2) {
                            s2 = s;
                        }
                        if (e > e1) {
                            e2 = e1;
                            e1 = e;
                        } else if (e > e2) {
                            e2 = e;
                        }
                    }
                    if (rows == 1) {
                        s2 = s1;
                        e2 = e1;
                    }
                    secondEnd = e2;
                    const int W = e2 - s2 + 1;
                    const int c = s2 + (W - 1) / 2;
                    const int ms = runs[2 * (ym - T2)], me = runs[2 * (ym - T2) + 1];
                    const int toStart = c - ms, toEnd = me - c;
                    const int shorter = std::min(toStart, toEnd), longer = std::max(toStart, toEnd);
                    const int ext = toStart + toEnd;
                    if (W > 0 && 2 * std::min(W, h) > std::max(W, h) && 2 * shorter >= longer &&
                        ext + (ext + 1) / 2 + 1 > W && W >= a && h - 1 < A && W - 1 < A &&
                        (b <= 0 || e2 < right - b)) {
                        // Column profile of the top and bottom rows.
                        int topPrev = ym, botPrev = ym;
                        for (int col = s2; col <= e2; ++col) {
                            const bool leftHalf = col <= c;
                            int tRow = -1, bRow = -1;
                            auto covers = [&](int yy) {
                                const int s = runs[2 * (yy - T2)], e = runs[2 * (yy - T2) + 1];
                                return leftHalf ? s <= col : e >= col;
                            };
                            for (int yy = T2; yy <= ym && yy < T2 + rows; ++yy)
                                if (covers(yy)) {
                                    tRow = yy;
                                    break;
                                }
                            for (int yy = T2 + rows - 1; yy >= ym; --yy)
                                if (covers(yy)) {
                                    bRow = yy;
                                    break;
                                }
                            if (tRow < 0 && bRow < 0) {
                                bad += 2;
                                continue;
                            }
                            if (tRow < 0)
                                tRow = bRow;
                            if (bRow < 0)
                                bRow = tRow;
                            const int sign = leftHalf ? 1 : -1;   // left: top rises, bottom falls
                            const int dt = (topPrev - tRow) * sign, db = (bRow - botPrev) * sign;
                            for (int dmove : {dt, db}) {
                                if (dmove > 0)
                                    ++good;
                                else if (dmove < 0)
                                    bad += -dmove;
                            }
                            topPrev = tRow;
                            botPrev = bRow;
                        }
                        const double P = 2.0 * (h + W);
                        accepted = bad == 0 ||
                                   (bad / P <= 0.3 && good / P >= 0.16 && (good - bad) / P >= 0.05);
                        if (accepted) {
                            out->left = static_cast<short>(s2);
                            out->top = static_cast<short>(T2);
                            out->right = static_cast<short>(e2);
                            out->bottom = static_cast<short>(B2 + 1);
                            return static_cast<short>(std::max(e1, 1));
                        }
                    }
                }
            }
            if (secondEnd >= 0)
                resume = secondEnd + a;
            x = std::max(resume, x + 1);
        }
    }
    return 0;
}

} // namespace qn
