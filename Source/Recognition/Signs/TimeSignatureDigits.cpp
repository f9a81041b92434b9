// The numbers of a numeric time signature by projections: the block split
// at the middle staff line, each half one digit or a 1 and a digit, told
// apart by projections of parts of the digit and by walks through its
// holes along the page's runs.  Every walk holds at most 128 rows and
// every read outside the page answers white.

#include "Recognition/Signs/TimeSignatureDigits.h"

#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {

const short uprval[] = {1, 2, 3, 4, 5, 6, 8, 9, 12, -1};
const short lwrval[] = {2, 4, 8, 16, -1};

int rsidiv(int a, int b)
{
    return b == 0 ? -1 : (a + b / 2) / b;
}

bool NTSVerifyNumber(int n, const short* table)
{
    for (; table != nullptr && *table > 0; ++table)
        if (*table == n)
            return true;
    return false;
}

namespace tsdigits {

int Proj::Max() const
{
    int m = 0;
    for (int i = 0; i < n; ++i)
        m = std::max<int>(m, v[i]);
    return m;
}

int Proj::Mean() const
{
    if (n <= 0)
        return 0;
    long long s = 0;
    for (int i = 0; i < n; ++i)
        s += v[i];
    return static_cast<int>((s + n / 2) / n);
}

namespace {

// The rounded mean of P[a] .. P[b], a single entry included.
int RoundedMean(const Proj& p, int a, int b)
{
    if (a > b)
        return 0;
    long long s = 0;
    for (int i = a; i <= b; ++i)
        s += p[i];
    const int k = b - a + 1;
    return static_cast<int>((s + k / 2) / k);
}

} // namespace

int Mean(const Proj& p, int a, int b)
{
    return a >= b ? 0 : RoundedMean(p, a, b);
}

int FirstMin(const Proj& p, int a, int b)
{
    int best = a;
    for (int i = a + 1; i <= b; ++i)
        if (p[i] < p[best])
            best = i;
    return best;
}

int FirstMax(const Proj& p, int a, int b)
{
    int best = a;
    for (int i = a + 1; i <= b; ++i)
        if (p[i] > p[best])
            best = i;
    return best;
}

bool HPCheck2(const Proj& p, int n, int w)
{
    return Mean(p, (3 * n + 2) / 4, n - 1) >= (3 * w + 4) / 8;
}

bool LHPCheck2(const Proj& p, int n, int w)
{
    const int c = (n + 2) / 4, t = (w + 2) / 4;
    return c >= 2 && RoundedMean(p, 1, c) >= t && Mean(p, (3 * n + 2) / 4, n - 2) >= t - 1;
}

bool RHPCheck2(const Proj& p, int n, int w, int y)
{
    const int c = (n + 2) / 4;
    const int top = c < 1 ? 0 : Mean(p, 0, c);
    return top > (w + 4) / 8 && Mean(p, (7 * n + 4) / 8, n - 1) > (w + 2) / 4 &&
           p[FirstMin(p, y + n / 64, (7 * n + 4) / 8)] <= (3 * w + 4) / 8;
}

bool LVPCheck2(const Proj& p, int n, int h, int max)
{
    return max - Mean(p, n / 4, 3 * n / 4) <= 2 * h / 5;
}

bool VPCheck3689(const Proj& p, int n, int h, int max)
{
    int full = 0;
    for (int i = 0; i < n; ++i)
        full += p[i] == h;
    if (full > (2 * n + 2) / 4 + 1 || max < (4 * h + 2) / 5)
        return false;
    const int iL = FirstMax(p, 0, n / 2), iR = FirstMax(p, n / 2 + 1, n - 1);
    const int m = std::min(p[iL], p[iR]);
    const int iM = FirstMin(p, iL, iR);
    return max - m <= (2 * h + 2) / 5 && m - p[iM] >= (3 * h + 5) / 10;
}

bool RHPCheck3689(const Proj& p, int n, int w, int y)
{
    const int t = (w + 2) / 4;
    return Mean(p, 2, y - 2) >= t && Mean(p, y + 2, n - 2) >= t && Mean(p, (3 * n + 2) / 4, n - 2) > (w + 4) / 8;
}

bool LHPCheck3689(const Proj& p, int n, int w)
{
    const int c = (n + 2) / 4, t = (w + 2) / 4;
    return c >= 3 && RoundedMean(p, 2, c) >= t && Mean(p, (3 * n + 2) / 4, n - 2) >= t;
}

bool RHPCheck6(const Proj& p, int n, int w, int y)
{
    return p[FirstMin(p, n / 4, y)] <= (w + 2) / 5;
}

bool LHPCheck8(const Proj& p, int n, int w)
{
    return p[FirstMin(p, (n + 2) / 4, (3 * n + 2) / 4)] > (w + 4) / 8;
}

bool LLHPCheck8(const Proj& p, int n)
{
    bool fell = false;
    for (int i = (n + 2) / 4; i + 1 < (3 * n + 2) / 4; ++i) {
        if (p[i + 1] < p[i])
            fell = true;
        else if (p[i + 1] > p[i] && fell)
            return true;
    }
    return false;
}

bool RRHPCheck9(const Proj& p, int n, int w, int mean)
{
    return w - p[FirstMin(p, (n + 2) / 4, (3 * n + 2) / 4)] <= (mean + 1) / 2;
}

bool RLHPCheck9(const Proj& p, int n)
{
    int falls = 0, rises = 0;
    for (int i = (n + 2) / 4; i < (3 * n + 2) / 4 - 1; ++i) {
        if (p[i] < p[i + 1] && p[i + 1] < p[i + 2]) {
            if (falls > 0)
                return true;
            ++rises;
        } else if (p[i + 1] < p[i] && p[i + 2] < p[i + 1]) {
            ++falls;
        }
    }
    return falls < 3 || rises < 3;
}

bool LHPCheck5(const Proj& p, int n, int w, int y)
{
    const int m = std::min(p[FirstMin(p, n / 4, y)], p[FirstMin(p, y, (3 * n + 2) / 4)]);
    return m <= (3 * w + 4) / 8 && FirstMax(p, n / 8, y - n / 8) <= (3 * n + 4) / 8 &&
           FirstMax(p, y + n / 8, (7 * n + 4) / 8) >= (5 * n + 4) / 8;
}

bool RHPCheck5(const Proj& p, int n, int w, int y)
{
    return p[FirstMin(p, n / 4, y - n / 64)] <= (w + 2) / 4;
}

bool LLHPCheck4(const Proj& p, int n, int w, int y)
{
    return Mean(p, (n + 4) / 8, y / 2) <= (w + 1) / 2;
}

bool VPCheck14(int h, int max)
{
    return max >= (3 * h + 2) / 4;
}

bool HPCheck4(const Proj& p, int n, int w, int y)
{
    const int e = (n + 4) / 8, t1 = (w + 4) / 8, t2 = (3 * w + 2) / 4;
    if (Mean(p, y + e, n - 1 - e) < (n + 2) / 4 && Mean(p, y, y + e - 1) < (n + 1) / 2)
        return false;
    auto inBand = [&](int m) { return m > t1 && m <= t2; };
    if (!inBand(Mean(p, 7 * n / 8, 11 * n / 12)) && !inBand(Mean(p, 5 * n / 6, 7 * n / 8)) &&
        !inBand(p[FirstMin(p, n - 5, n - 1)]))
        return false;
    return p[FirstMax(p, y + e, n - 1 - e)] >= (5 * w + 4) / 9;
}

bool HPCheck1(const Proj& p, int n, int w, int y, int u)
{
    const int e = (n + 5) / 10, t = (n + 4) / 8;
    const int m1 = Mean(p, e, y - e), m2 = Mean(p, y + e, n - 1 - e);
    if (m1 < t || m2 < t || m2 + u / 2 >= m1)
        return false;
    const int a = y + e, b = n - 1 - e;
    return p[FirstMax(p, a, b)] - p[FirstMin(p, a, b)] <= w / 8;
}

int HoleCodesDigit(int cu, int cl, int* open)
{
    *open = 0;
    if (cu == 0xFFFF || cl == 0xFFFF)
        return 0;
    const int uL = (cu >> 8) & 3, uR = cu & 3, lL = (cl >> 8) & 3, lR = cl & 3;
    if (uL != 0 && lL != 0 && uR == 0 && lR == 0) {
        *open = uL == 3 && lL == 3;
        return 3;
    }
    if (uL == 3 && lL == 0 && uR == 0 && lR == 0)
        return 3;
    if (cu == 0 && cl == 0) {
        *open = 1;
        return 8;
    }
    if (lR == 0 && uL == 0 && uR == 2 && lL == 2)
        return 8;
    if (lL == 3 || uR == 0 || uL == 3 || lR == 3) {
        if (cu == 0 && lR == 0 && lL != 0) {
            *open = lL == 3;
            return 9;
        }
        return 0;
    }
    *open = uR == 3;
    return 6;
}

bool ValidatePair(int* numerator, int* denominator)
{
    if (*numerator > 0 && !NTSVerifyNumber(*numerator, uprval))
        *numerator = 0;
    if (*denominator == 3 || *denominator == 6 || *denominator == 9)
        *denominator = 8;
    if (*denominator > 0 && !NTSVerifyNumber(*denominator, lwrval))
        *denominator = 0;
    return *denominator != 0 && *numerator != 0;
}

TimeVote VoteTimeSignature(const short* codes, int G)
{
    int numerators[20] = {}, denominators[20] = {}, symbols[20] = {};
    for (int k = 0; k < G; ++k) {
        const int c = codes[k];
        if (c >= 256) {
            const int n = (c >> 8) & 0xFF, d = c & 0xFF;
            numerators[n < 20 ? n : 0]++;
            denominators[d < 20 ? d : 0]++;
        } else if (c > 0 && c < 20) {
            symbols[c]++;
        }
    }
    auto winner = [](const int (&tally)[20]) {
        int w = 0;
        for (int v = 1; v < 20; ++v)
            if (tally[v] > 0 && tally[v] >= tally[w == 0 ? v : w])
                w = v;
        if ((w == 8 || w == 9) && tally[3] == tally[w])
            w = 3;
        return w;
    };
    const int wn = winner(numerators), wd = winner(denominators), ws = winner(symbols);
    const int n = numerators[wn] * (wn != 0), m = denominators[wd] * (wd != 0), s = symbols[ws] * (ws != 0);
    TimeVote vote;
    if (n < s || m < s) {
        if (s >= (G + 1) / 2) {
            vote.decided = true;
            vote.denominator = ws;
        }
        return vote;
    }
    if (n == 0 || m == 0)
        return vote;
    const int g = std::clamp(G, 1, 2);
    if (wn == 8 ? n + m > g : n + m >= g) {
        vote.decided = true;
        vote.numerator = wn;
        vote.denominator = wd;
    }
    return vote;
}

} // namespace tsdigits

// --- Image walks ---------------------------------------------------------------

namespace {

using noteimage::HSection;
using noteimage::VSection;
using tsdigits::Proj;

constexpr int kMaxWalk = 128;

int Wd(const QNRECT& r) { return r.right - r.left; }
int Ht(const QNRECT& r) { return r.bottom - r.top; }

bool White(const CRLE& rle, int x, int y)
{
    int a, b;
    return HSection(rle, x, y, a, b);
}

// Row projection of columns [l, r) over the rows of R.
std::vector<short> RowsProj(const CRLE& rle, const QNRECT& R, int l, int r)
{
    std::vector<short> p(static_cast<size_t>(std::max(0, Ht(R))));
    for (int i = 0; i < Ht(R); ++i)
        p[static_cast<size_t>(i)] = static_cast<short>(noteimage::RowBlack(rle, R.top + i, l, r));
    return p;
}

// Column projection of rows [t, b) over the columns of R.
std::vector<short> ColsProj(const CRLE& rle, const QNRECT& R, int t, int b)
{
    std::vector<short> p(static_cast<size_t>(std::max(0, Wd(R))));
    for (int i = 0; i < Wd(R); ++i)
        p[static_cast<size_t>(i)] = static_cast<short>(noteimage::ColumnBlack(rle, R.left + i, t, b));
    return p;
}

Proj P(const std::vector<short>& v) { return Proj{v.data(), static_cast<int>(v.size())}; }

} // namespace

bool CRecogRoutines::NTSShapeCheck2(const QNRECT& R, int lineY) const
{
    std::vector<int> v;
    bool seenWhite = false;
    for (int y = lineY + 2; y < R.bottom && static_cast<int>(v.size()) < kMaxWalk; ++y) {
        int a, b;
        if (HSection(crle, R.left, y, a, b)) {
            v.push_back(b - R.left);
            seenWhite = true;
        } else if (seenWhite) {
            v.push_back(0);
        }
    }
    if (v.size() < 2)
        return false;
    int down = 0, up = 0;
    for (size_t i = 1; i < v.size(); ++i) {
        down += v[i] < v[i - 1];
        up += v[i] > v[i - 1];
    }
    return down >= up + 2;
}

int CRecogRoutines::NTSICheck3689(const QNRECT& R, int y, bool upperHalf) const
{
    const CRLE& rle = crle;
    const int H = Ht(R);
    if (H <= 0 || Wd(R) <= 0)
        return 0xFFFF;
    int a, b;
    // The start column.
    int start;
    const int r0 = y - H / 2, c = (R.left + R.right) / 2;
    if (HSection(rle, c, r0, a, b)) {
        start = c;
    } else {
        const int bs = a, be = b;
        int ws, we;
        HSection(rle, bs - 1, r0, ws, we);
        if (bs > R.left + 1 && ws > R.left) {
            start = (ws + bs) / 2;
        } else {
            if (be >= R.right - 1)
                return 0xFFFF;
            HSection(rle, be, r0, ws, we);
            if (we >= R.right)
                return 0xFFFF;
            start = (be + we) / 2;
        }
    }
    // The hole's bottom.
    int row = y, passed = 0;
    bool black = false;
    while (row > R.top && passed < H / 4) {
        if (!White(rle, start, row)) {
            black = true;
            break;
        }
        --row;
        ++passed;
    }
    if (!black) {
        row = y;
    } else {
        while (row > R.top && !White(rle, start, row))
            --row;
    }
    // The hole's top.
    int x = start, lastRunStart = start;
    for (;; --row) {
        if (!HSection(rle, x, row, a, b))
            break;
        if (a < R.left)
            return 0x300;
        if (b > R.right)
            return 3;
        lastRunStart = a;
        x = (a + b) / 2;
        if (row <= R.top)
            break;
    }
    const int top = row + 1;
    if (top >= R.bottom)
        return 0xFFFF;
    // The strokes on both sides of the hole, row by row.
    struct Rec
    {
        int ls, le, rs, re;
    };
    std::vector<Rec> rec;
    int contacts = 0;
    x = lastRunStart;
    for (int r = top; r < R.bottom && static_cast<int>(rec.size()) < kMaxWalk; ++r) {
        if (!HSection(rle, x, r, a, b))
            break;
        if (a <= R.left)
            return 0x300;
        if (b >= R.right)
            return 3;
        int s1, e1, s2, e2;
        HSection(rle, a - 1, r, s1, e1);   // the black run ending at the hole
        int ls = s1;
        HSection(rle, s1 - 1, r, s2, e2);  // the white run left of it
        if (s2 > R.left) {
            int s3, e3;
            HSection(rle, s2 - 1, r, s3, e3);
            ls = s3;
        }
        HSection(rle, b, r, s1, e1);       // the black run beginning at the hole
        int re = e1;
        HSection(rle, e1, r, s2, e2);
        if (e2 < R.right) {
            int s3, e3;
            HSection(rle, e2, r, s3, e3);
            re = e3;
        }
        int le = a;
        if (ls < R.left) {
            ls = R.left;
            ++contacts;
        }
        if (le > R.right) {
            le = R.right;
            ++contacts;
        }
        re = std::min<int>(re, R.right);
        rec.push_back({ls, le, b, re});
        x = (a + b) / 2;
    }
    const int n = static_cast<int>(rec.size());
    if (n < 4 || contacts >= n)
        return 0xFFFF;
    // Stroke widths over the rows nearer the digit's middle.
    const int from = upperHalf ? std::max(0, n / 2 - 1) : 0;
    const int to = upperHalf ? n - 1 : std::min(n - 1, n / 2 + 1);
    int lSum = 0, rSum = 0, lThin = 1 << 20, rThin = 1 << 20;
    for (int k = from; k <= to; ++k) {
        const Rec& q = rec[static_cast<size_t>(k)];
        lSum += q.le - q.ls;
        rSum += q.re - q.rs;
        lThin = std::min(lThin, q.le - q.ls);
        rThin = std::min(rThin, q.re - q.rs);
        if (k > 0) {
            const Rec& o = rec[static_cast<size_t>(k - 1)];
            if (upperHalf) {
                lThin = std::min(lThin, o.le - q.ls);
                rThin = std::min(rThin, q.re - o.rs);
            } else {
                lThin = std::min(lThin, q.le - o.ls);
                rThin = std::min(rThin, o.re - q.rs);
            }
        }
    }
    const int count = to - from + 1;
    const int lMean = (lSum + count / 2) / count, rMean = (rSum + count / 2) / count;
    const int D = std::max(2, ((lMean + rMean) / 2 + 1) / 3);
    int code = 0;
    if (rThin - D > lThin || lMean <= rMean - D)
        code = 0x200;
    else if (lThin - D > rThin || rMean <= lMean - D)
        code = 2;
    // Widening from the middle outwards is no hole of a digit.
    int narrowing = 0, widening = 0;
    auto compare = [&](const Rec& q, const Rec& nearer) {
        for (int d : {q.ls - nearer.ls, q.le - nearer.le}) {
            narrowing += d > 0;
            widening += d < 0;
        }
        for (int d : {q.rs - nearer.rs, q.re - nearer.re}) {
            narrowing += d < 0;
            widening += d > 0;
        }
    };
    for (int k = n / 2 - 1; k >= 0; --k)
        compare(rec[static_cast<size_t>(k)], rec[static_cast<size_t>(k + 1)]);
    for (int k = n / 2 + 1; k < n; ++k)
        compare(rec[static_cast<size_t>(k)], rec[static_cast<size_t>(k - 1)]);
    return widening > narrowing ? 0xFFFF : code;
}

int CRecogRoutines::NTSUICheck3689(const QNRECT& R, int* open) const
{
    const int mid = (R.top + R.bottom) / 2;
    const QNRECT upper{R.left, R.top, R.right, static_cast<short>(mid)};
    const QNRECT lower{R.left, static_cast<short>(mid + 1), R.right, R.bottom};
    const int cu = NTSICheck3689(upper, mid - 1, true);
    const int cl = NTSICheck3689(lower, R.bottom - 1, false);
    return tsdigits::HoleCodesDigit(cu, cl, open);
}

int CRecogRoutines::NTSUICheck5(const QNRECT& R) const
{
    const int H = Ht(R), q = (H + 2) / 4, c = (R.left + R.right + 1) / 2 - 1;
    bool open = false;
    for (int y = R.top + q - 2; y <= R.top + q + 2 && !open; ++y) {
        int a, b;
        open = HSection(crle, c, y, a, b) && a > R.left && b > R.right;
    }
    if (!open)
        return 0;
    const int mid = (R.top + R.bottom) / 2;
    const QNRECT lower{R.left, static_cast<short>(mid + 1), R.right, R.bottom};
    const int l = NTSICheck3689(lower, R.bottom - 1, false);
    return l != 0xFFFF && ((l >> 8) & 3) != 0 && (l & 3) == 0 ? 5 : 0;
}

int CRecogRoutines::NTSUICheck4(const QNRECT& R, int lineY) const
{
    const CRLE& rle = crle;
    const int W = Wd(R), H = Ht(R), xr = R.right - 1;
    int a, b;
    // The apex.
    int c = xr, r1 = R.top;
    for (int y = R.top; y <= R.top + (H + 5) / 10; ++y) {
        if (!HSection(rle, xr, y, a, b))
            continue;
        if (a > c)
            break;
        if (a < c) {
            c = a;
            r1 = y;
        }
    }
    // The slanted stroke leaves the right edge.
    const int f = (3 * W + 4) / 8;
    int r2 = -1;
    for (int y = r1; y < lineY && r2 < 0; ++y) {
        if (HSection(rle, xr, y, a, b)) {
            if (a > R.left + f)
                r2 = y;
        } else if (a > R.left + f && b <= R.right + (W + 2) / 4) {
            int s, e;
            HSection(rle, a - 1, y, s, e);
            if (s > R.left + f)
                r2 = y;
        }
    }
    if (r2 < 0)
        return 0;
    const int x3 = R.left + (W + 2) / 4;
    int r3 = -1;
    for (int y = r2 + 1; y < lineY && r3 < 0; ++y) {
        const bool white = HSection(rle, x3, y, a, b);
        const bool across = white ? a <= R.left && b >= R.right
                                  : (a > R.left && b >= R.right + W / 4) || (a <= R.left && b >= R.right) ||
                                        a <= R.left - W / 4;
        if (!across)
            r3 = y;
    }
    if (r3 < 0)
        return 0;
    const int s = r2 + 1 < r3 ? r3 : r2;
    std::vector<int> right, left;
    int x = xr;
    for (int y = s; y < lineY && static_cast<int>(right.size()) < kMaxWalk; ++y) {
        int start;
        if (HSection(rle, x, y, a, b)) {
            start = a;
        } else {
            const int reach = (W + 2) / 4;
            if (x - a >= reach && b - x >= reach)
                break;
            int ws, we;
            if (x - a <= b - x)
                HSection(rle, a - 1, y, ws, we);
            else
                HSection(rle, b, y, ws, we);
            start = ws;
        }
        if (start < R.left) {
            right.push_back(R.left);
        } else {
            right.push_back(start);
            x = start;
        }
    }
    for (int y = s; y < lineY && static_cast<int>(left.size()) < kMaxWalk; ++y)
        left.push_back(HSection(rle, R.left, y, a, b) ? std::min<int>(b, R.right) : R.right);
    if (right.size() < 4)
        return 0;
    int lm = 0, rm = 0;
    int lastReal = right[0] == R.left ? -1 : right[0];
    for (size_t i = 1; i < right.size(); ++i) {
        const int v = right[i];
        if (v == R.left || v > lastReal)
            ++rm;
        else
            ++lm;
        if (v != R.left)
            lastReal = v;
    }
    for (size_t i = 1; i < left.size(); ++i) {
        rm += left[i] > left[i - 1];
        lm += left[i] < left[i - 1];
    }
    const int T = static_cast<int>(right.size() + left.size());
    return lm > (T + 4) / 8 && rm < (T + 2) / 4 && lm >= rm + std::max(2, (T + 8) / 16) ? 4 : 0;
}

void CRecogRoutines::NTSSplashRect(QNRECT* R, int lineY) const
{
    const int H = Ht(*R), e = (H + 5) / 10;
    int newLeft = 1 << 20, newRight = -(1 << 20);
    auto row = [&](int y) {
        int a, b;
        if (HSection(crle, R->left, y, a, b))
            newLeft = std::min(newLeft, b);
        if (HSection(crle, R->right - 1, y, a, b) && b >= R->right)
            newRight = std::max(newRight, a);
    };
    for (int y = R->top + e + 1; y < lineY - e; ++y)
        row(y);
    for (int y = lineY + e + 1; y < R->bottom - e; ++y)
        row(y);
    if (newLeft < newRight) {
        R->left = static_cast<short>(newLeft);
        R->right = static_cast<short>(newRight + 1);
    }
}

int CRecogRoutines::NTSShrinkRect(QNRECT* R) const
{
    const int H = Ht(*R), f = (H + 5) / 10, c = (R->left + R->right) / 2, limit = (H + 3) / 6;
    if (H <= 0)
        return limit;
    // 1 black spanning, 0 white spanning, -1 neither.
    auto kind = [&](int y) {
        int a, b;
        const bool white = HSection(crle, c, y, a, b);
        if (a > R->left || b < R->right)
            return -1;
        return white ? 0 : 1;
    };
    auto trim = [&](int from, int step, int end, int& count) {
        int g = from;
        count = 0;
        if (f >= 1 && kind(g) == 1)
            while (count < f && g != end && kind(g) == 1) {
                g += step;
                ++count;
            }
        if (g != end && g + step != end && kind(g + step) == 0)
            g += step;
        while (g != end && kind(g) == 0) {
            g += step;
            ++count;
        }
        return g;
    };
    int i, j;
    const int g = trim(R->top, 1, R->bottom, i);
    const int last = trim(R->bottom - 1, -1, R->top - 1, j);
    if (i < limit && j < limit && g <= last) {
        R->top = static_cast<short>(g);
        R->bottom = static_cast<short>(last + 1);
    }
    return limit;
}

void CRecogRoutines::NTSExpandOrShrinkRect(QNRECT* R) const
{
    const int H = Ht(*R), W = Wd(*R);
    if (H <= 0 || W <= 0)
        return;
    const int yA = R->top + H / 4, yB = R->bottom - H / 4, h = (H + 4) / 8, mid = (R->top + R->bottom) / 2;
    auto blankAbove = [&](int x) {
        int a, b;
        return VSection(crle, x, yA, a, b) && a < R->top + h && b > mid - h;
    };
    auto blankBelow = [&](int x) {
        int a, b;
        return VSection(crle, x, yB, a, b) && a < mid + h && b > R->bottom - h;
    };
    const int pageW = crle.PageWidth();
    int n = 0, x = R->left, z = R->right - 1;
    while (x < R->right && blankAbove(x)) { ++x; --n; }
    while (x < R->right && blankBelow(x)) { ++x; --n; }
    while (x > 0 && !blankAbove(x - 1)) { --x; ++n; }
    while (x > 0 && !blankBelow(x - 1)) { --x; ++n; }
    while (z >= R->left && blankAbove(z)) { --z; --n; }
    while (z >= R->left && blankBelow(z)) { --z; --n; }
    while (z + 1 < pageW && !blankAbove(z + 1)) { ++z; ++n; }
    while (z + 1 < pageW && !blankBelow(z + 1)) { ++z; ++n; }
    if (z + 1 <= x)
        return;
    if (std::abs(n) <= (W + 2) / 5 || (n > 0 && z + 1 - x <= H)) {
        R->left = static_cast<short>(x);
        R->right = static_cast<short>(z + 1);
    }
}

// --- Digits, numbers and the pair ------------------------------------------------

int CRecogRoutines::NTSDigitRecognize(QNRECT* digit, short*, short, short lineY, short)
{
    using namespace tsdigits;
    const QNRECT& R = *digit;
    const int W = Wd(R), H = Ht(R);
    if (W <= 0 || H <= 0)
        return 0;
    const int y = lineY - R.top, mid = (R.left + R.right) / 2;
    const auto hp = RowsProj(crle, R, R.left, R.right), lhp = RowsProj(crle, R, R.left, mid),
               rhp = RowsProj(crle, R, mid, R.right), llhp = RowsProj(crle, R, R.left, (R.left + mid) / 2),
               rrhp = RowsProj(crle, R, (R.right + mid) / 2, R.right),
               rlhp = RowsProj(crle, R, mid, (mid + R.right) / 2);
    const auto vp = ColsProj(crle, R, R.top, R.bottom), lvp = ColsProj(crle, R, (R.top + R.bottom) / 2, R.bottom);
    const Proj HP = P(hp), LHP = P(lhp), RHP = P(rhp), LLHP = P(llhp), RRHP = P(rrhp), RLHP = P(rlhp), VP = P(vp),
               LVP = P(lvp);
    if (RHPCheck2(RHP, H, W / 2, y) && HPCheck2(HP, H, W) && LHPCheck2(LHP, H, W / 2) &&
        LVPCheck2(LVP, W, H / 2, LVP.Max()) && NTSShapeCheck2(R, lineY))
        return 2;
    if (VPCheck3689(VP, W, H, VP.Max()) && RHPCheck3689(RHP, H, W / 2, y)) {
        const bool g6 = RHPCheck6(RHP, H, W / 2, y);
        const bool g9 = RRHPCheck9(RRHP, H, W / 4, RRHP.Mean()) && RLHPCheck9(RLHP, H);
        const bool g8a = LHPCheck8(LHP, H, W / 2), g8b = LLHPCheck8(LLHP, H);
        if (LHPCheck3689(LHP, H, W / 2)) {
            int open = 0;
            int v = NTSUICheck3689(R, &open);
            if (!g6 && v == 6)
                v = open == 0 ? 8 : 0;
            if (v == 8 && !g8a)
                v = 3;
            if (v == 8 && !g8b)
                v = 6;
            if (v == 8 && g9)
                v = 9;
            if (!g9 && v == 9)
                v = 3;
            if (v != 0)
                return v;
        }
    }
    if (LHPCheck5(LHP, H, W / 2, y) && RHPCheck5(RHP, H, W / 2, y) && NTSUICheck5(R) == 5)
        return 5;
    if (LLHPCheck4(LLHP, H, W / 4, y) && VPCheck14(H, VP.Max())) {
        if (HPCheck4(HP, H, W, y))
            return NTSUICheck4(R, lineY);
        return HPCheck1(HP, H, W, y, std::max<int>(1, lineUnit)) ? 1 : 0;
    }
    return 0;
}

int CRecogRoutines::NTSNumberRecognize(QNRECT* half, short* buffer, short, short lineY, short)
{
    QNRECT R = *half;
    if (Wd(R) <= 0 || Ht(R) <= 0)
        return 0;
    if (Wd(R) >= 1.15 * Ht(R))
        NTSSplashRect(&R, lineY);
    if (Wd(R) <= 1.15 * Ht(R)) {
        const int d = NTSDigitRecognize(&R, buffer, 0, lineY, 0);
        if (d >= 1)
            return d;
    }
    // A 1 and a digit.
    const int W = Wd(R), H = Ht(R);
    const auto vp = ColsProj(crle, R, R.top, R.bottom);
    const Proj VP = P(vp);
    const int t = (W + 1) / 3;
    const int k = tsdigits::FirstMax(VP, 0, t);
    if (VP[k] < (4 * H + 2) / 5)
        return 0;
    const int m = tsdigits::FirstMin(VP, k, k + t);
    if (VP[m] > H / 2)
        return 0;
    QNRECT second{static_cast<short>(R.left + m), R.top, R.right, R.bottom};
    if (Wd(second) <= 0 || Wd(second) >= 1.15 * Ht(second))
        return 0;
    const int d = NTSDigitRecognize(&second, buffer, 0, lineY, 0);
    return d >= 1 ? 10 + d : d;
}

bool CRecogRoutines::NTSGetLevels(QNRECT* block, QNRECT* upper, QNRECT* lower, short lines[5])
{
    StaveVCut a{}, b{};
    if (!StaveCutAt(block->left, &a) || !StaveCutAt(block->right - 1, &b) || a.lineCount < 5 || b.lineCount < 5)
        return false;
    for (int i = 0; i < 5; ++i)
        lines[i] = static_cast<short>((a.lineY[i] + b.lineY[i]) / 2);
    if (lines[4] - lines[0] <= 0)
        return false;
    *upper = QNRECT{block->left, block->top, block->right, static_cast<short>(lines[2] + 1)};
    *lower = QNRECT{block->left, lines[2], block->right, block->bottom};
    for (QNRECT* r : {upper, lower}) {
        if (Wd(*r) <= 0 || Ht(*r) <= 0)
            return false;
        NTSExpandOrShrinkRect(r);
        NTSShrinkRect(r);
    }
    return true;
}

bool CRecogRoutines::NumTSRecognize(QNRECT* block, short* numerator, short* denominator, short* buffer)
{
    *numerator = *denominator = 0;
    QNRECT upper{}, lower{};
    short lines[5] = {};
    if (Wd(*block) <= 0 || Ht(*block) <= 0 || !NTSGetLevels(block, &upper, &lower, lines))
        return false;
    int n = NTSNumberRecognize(&upper, buffer, 0, lines[1], 0);
    int d = NTSNumberRecognize(&lower, buffer, 0, lines[3], 0);
    const bool ok = tsdigits::ValidatePair(&n, &d);
    *numerator = static_cast<short>(n);
    *denominator = static_cast<short>(d);
    return ok;
}

} // namespace qn
