// Sharps, naturals and flats told by the projections of their rectangle:
// each test adds points for the strokes, their places and the band between
// them and turns its points into a confidence in per mille.
#include "Recognition/Notes/Projections.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <vector>

namespace qn {

using namespace projections;

namespace {

// The points of one half (upper or lower) shared by the sharp and natural
// tests: the stroke places and the widths of their runs.
struct Strokes
{
    int left = 0, right = 0;      // column of each stroke's maximum
    int leftValue = 0, rightValue = 0;
    int leftFirst = 0, leftLast = -1, rightFirst = 0, rightLast = -1;
};

Strokes FindStrokes(const Profile& p, int c, int threshold, bool needAbove)
{
    Strokes s;
    s.left = FirstMax(p, 0, c);
    s.right = RightMax(p, c, 2 * c);
    s.leftValue = p.at(s.left);
    s.rightValue = p.at(s.right);
    if (!needAbove || s.leftValue > threshold)
        RunAround(p, s.left, 0, c, threshold, true, s.leftFirst, s.leftLast);
    else
        s.leftLast = s.leftFirst - 1;
    RunAround(p, s.right, c, 2 * c, threshold, false, s.rightFirst, s.rightLast);
    return s;
}

int RunWidthPoints(int w, int h, int q)
{
    return (w > 0 && w <= h + 4 ? 1 : 0) + (w > 0 && w <= q + 4 ? 1 : 0);
}

// Two points when one of the rows k-1, k, k+1 of the row profile exceeds its mean.
int RowNear(const Profile& rows, int k)
{
    for (int i = k - 1; i <= k + 1; ++i)
        if (i >= 0 && i < rows.n() && rows.at(i) > rows.mean)
            return 2;
    return 0;
}

} // namespace

int CRecogRoutines::SharpConfidence(int points)
{
    return points >= 34 ? (points * 1000 - 33000) / 27 : 0;
}

int CRecogRoutines::NaturalConfidence(int points)
{
    return points >= 29 ? (points * 1000 - 28000) / 24 : 0;
}

int CRecogRoutines::FlatConfidence(int points)
{
    return points >= 19 ? (points * 1000 - 18000) / 9 : 0;
}

short CRecogRoutines::ux_FindVal_max(const short* profile, short n, short value, short tolerance) const
{
    return static_cast<short>(PeakNear(profile, 0, 1, n, value, tolerance));
}

short CRecogRoutines::ux_Min(const short* profile, short from, short to) const
{
    short m = profile[from];
    for (int i = from; i < to; ++i)
        m = std::min(m, profile[i]);
    return m;
}

bool CRecogRoutines::UX_BadGrow(const short* profile, short n)
{
    int falls = 0;
    bool falling = false;
    for (int i = 1; i < n; ++i) {
        const bool down = profile[i] < profile[i - 1];
        if (down && !falling)
            ++falls;
        if (profile[i] != profile[i - 1])
            falling = down;
    }
    return falls <= 1;
}

bool CRecogRoutines::ux_smalling(const short* profile, short n) const
{
    for (int i = 1; i < n; ++i)
        if (profile[i] > profile[i - 1])
            return false;
    return true;
}

short CRecogRoutines::GetVerticalGap(const QNRECT* r, short* rowProfile) const
{
    const Profile p = Rows(crle, r->left, r->top, r->right, r->bottom);
    short gaps = 0;
    for (int i = 0; i < p.n(); ++i) {
        if (rowProfile != nullptr)
            rowProfile[i] = p.v[static_cast<size_t>(i)];
        gaps = static_cast<short>(gaps + (p.v[static_cast<size_t>(i)] == 0 ? 1 : 0));
    }
    return gaps;
}

short CRecogRoutines::GetHorizontalGap(const QNRECT* r, short* columnProfile) const
{
    const Profile p = Columns(crle, r->left, r->top, r->right, r->bottom);
    short gaps = 0;
    for (int i = 0; i < p.n(); ++i) {
        if (columnProfile != nullptr)
            columnProfile[i] = p.v[static_cast<size_t>(i)];
        gaps = static_cast<short>(gaps + (p.v[static_cast<size_t>(i)] == 0 ? 1 : 0));
    }
    return gaps;
}

namespace {

// Steps 1 to 4 shared by the sharp and natural tests; false when a gate
// fails.  `natural` switches the stroke-length and place rules.
bool StrokePoints(const CRLE& rle, const QNRECT& r, int y, int c, int v, int s, bool natural, int& P)
{
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int Ht = B - T, h = c / 4, q = c / 8;
    if (c <= 0 || Ht <= 0 || R <= L)
        return false;
    const int cols = std::max(2 * c, R - L);
    if (!Columns(rle, L, T, L + cols, T + Ht / 3).Contrasted() ||
        !Columns(rle, L, B - Ht / 3, L + cols, B).Contrasted())
        return false;
    if (!natural) {
        const Profile middle = Rows(rle, L, T + Ht / 4, R, B - Ht / 4);
        for (short x : middle.v)
            if (x == 0)
                return false;
    }
    // Upper part.
    const Profile up = Columns(rle, L, T, L + cols, y);
    if (!up.Contrasted())
        return false;
    const Strokes a = FindStrokes(up, c, (up.mean + up.max) / 2, true);
    const int f = a.leftValue, g = a.rightValue;
    if (natural) {
        P += g < f ? 5 : 0;
        P += a.left <= c - h ? 2 : 0;
        P += a.right >= c + h ? 2 : 0;
    } else {
        P += (g <= 2 * f && f <= g + 2) ? 5 : 0;
        P += (h <= a.left && a.left <= c - h + 1) ? 2 : 0;
        P += (c + h <= a.right && a.right <= 2 * c - h) ? 2 : 0;
    }
    auto runPoints = [&](const Strokes& st) {
        const int wl = st.leftLast - st.leftFirst + 1, wr = st.rightLast - st.rightFirst + 1;
        int points = RunWidthPoints(wl, h, q) + RunWidthPoints(wr, h, q);
        if (natural) {
            points += wl > 0 && st.leftFirst == 0 ? 2 : 0;
            points += wr > 0 && st.rightLast == 2 * c - 1 ? 2 : 0;
        } else {
            points += wl > 0 && st.leftFirst >= q ? 2 : 0;
            points += wr > 0 && st.rightLast <= 2 * c - q ? 2 : 0;
        }
        return points;
    };
    P += runPoints(a);
    // Lower part.
    const Profile low = Columns(rle, L, y, L + cols, B);
    if (!low.Contrasted())
        return false;
    const Strokes b = FindStrokes(low, c, low.mean, true);
    const int C = b.leftValue, D = b.rightValue;
    if (natural) {
        P += C < D ? 5 : 0;
        P += b.left <= c - h ? 2 : 0;
        P += b.right >= c + h ? 2 : 0;
    } else {
        P += (D <= C && C <= 2 * D) ? 5 : 0;
        P += (h <= b.left && b.left <= c - h) ? 2 : 0;
        P += (c + h <= b.right && b.right <= 2 * c - h) ? 2 : 0;
    }
    P += runPoints(b);
    // The band between the strokes.
    const int from = std::max(a.left, b.left), to = std::min(a.right, b.right);
    if (to >= from) {
        const Profile band = Columns(rle, L + from, y - v / 4, L + to + 1, y + v / 4 + 1);
        int below = 0;
        for (short x : band.v)
            below += x < band.mean ? 1 : 0;
        P += band.max > band.min + band.max / 8 ? 2 : 0;
        P += 2 * below >= band.n() ? 2 : 0;
    }
    // Rows v -/+ s/8 of the whole rectangle against its row mean.
    const Profile rows = Rows(rle, L, T, R, B);
    P += RowNear(rows, v - s / 8);
    P += RowNear(rows, v + s / 8);
    return true;
}

} // namespace

int CRecogRoutines::CheckForSharpInRectangle(QNRECT r, QNRECT* out, short y, short c, short v, short s,
                                             short* profile) const
{
    int P = 0;
    if (!StrokePoints(crle, r, y, c, v, s, false, P))
        return 0;
    // The sample profile at y: one stroke, two strokes with a dip, or a blot.
    const int W = r.right - r.left;
    std::vector<short> local;
    short* buf = BufferOr(profile, local, W + 2);
    short Q = 0, mn = 0;
    GetSampleProjectionYconstT(r.left, r.right, y, buf, &Q, &mn, 4, static_cast<short>(s / 8));
    if (Q >= s / 4) {
        if (Q > s / 2 + s / 4 + s / 8) {
            P += 1;
        } else {
            const int V = ux_FindVal_max(buf, static_cast<short>(W), Q, static_cast<short>(Q / 4));
            const int X = ux_FindVal_max_toleft(buf, static_cast<short>(W - 1), Q, static_cast<short>(Q / 4));
            if (V == X) {
                P += 2;
            } else if (V > W / 2) {
                P += 3;
            } else if (X < W / 2) {
                P += 4;
            } else {
                bool dip = false;
                for (int i = std::min(V, X) + 1; i < std::max(V, X); ++i)
                    dip = dip || 4 * buf[i] < 3 * Q;
                P += dip ? 8 : 5;
            }
        }
    }
    const int result = SharpConfidence(P);
    if (result > 0 && out != nullptr)
        *out = r;
    return result;
}

int CRecogRoutines::CheckForNaturalInRectangle(QNRECT r, QNRECT* out, short y, short c, short v, short s,
                                               short* profile) const
{
    (void)profile;
    int P = 0;
    if (!StrokePoints(crle, r, y, c, v, s, true, P))
        return 0;
    const int result = NaturalConfidence(P);
    if (result > 0 && out != nullptr)
        *out = r;
    return result;
}

int CRecogRoutines::CheckForFlatInRectangle(QNRECT r, QNRECT* out, short y, short s, short* profile) const
{
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int width = R - L, height = B - T;
    if (width <= 0 || height <= 0 || s <= 0)
        return 0;
    const Profile upper = Columns(crle, L, T, R, y);
    const Profile lower = Columns(crle, L, y, R, B);
    if (upper.v.empty() || lower.v.empty() || upper.mean == upper.min || upper.mean == upper.max ||
        lower.mean == lower.min || lower.mean == lower.max)
        return 0;
    int P = 0;
    // The stem's top above the rectangle.
    const int bandTop = T - s / 4, bandBottom = T + s / 8;
    const Profile top = Columns(crle, L, bandTop, R - width / 4, bandBottom);
    const int W3 = top.n();
    int stem = 0;
    if (W3 > 0) {
        int j = 0;
        while (j < W3 && top.at(j) <= top.max - 3)
            ++j;
        int k = j;
        while (k + 1 < W3 && top.at(k + 1) > top.max - 3) {
            ++k;
            if (top.at(k) > top.at(j))
                j = k;
        }
        const int edge = W3 - s / 8 - s / 16;
        const bool leftPart = j < edge || j < W3 / 4 || (edge < 5 && j < 5);
        if (leftPart) {
            const int peak = top.at(j);
            if (peak > top.mean + 1 && 3 * peak > bandBottom - bandTop) {
                const int half = (top.max + top.mean) / 2;
                int first = j, last = j;
                while (first - 1 >= 0 && top.at(first - 1) >= half)
                    --first;
                while (last + 1 < W3 && top.at(last + 1) > half)
                    ++last;
                stem = last - first + 1;
                const int faults = (peak < s / 16 ? 1 : 0) + ((8 * stem < W3 || 2 * stem > W3) ? 1 : 0);
                P += 6 - 2 * faults;
            } else {
                P += 2;
            }
        }
    }
    // The whole rectangle: the stem on the left, the belly falling away.
    const Profile all = Columns(crle, L, T, R, B);
    const int N = all.n();
    const int tPrime = FirstMax(all, 0, N);
    int wf = 0, wl = 0;
    RunAround(all, tPrime, 0, N, all.mean, true, wf, wl);
    const int wPrime = wl - wf + 1;
    P += 4 * tPrime <= N ? 3 : 0;
    P += (8 * wPrime >= N && wPrime <= N / 4 + N / 8) ? 2 : 0;
    P += (stem > 0 && stem < 2 * wPrime && 2 * stem >= wPrime) ? 2 : 0;
    {
        const int from = N / 2 + N / 8, count = N / 2 - N / 8;
        const bool falling =
            count < 2 || (from + count <= N && ux_smalling(all.v.data() + from, static_cast<short>(count)));
        P += falling ? 2 : 0;
    }
    // The body.
    const Profile right = Columns(crle, (L + R) / 2, T, R, B);
    P += (right.n() > 0 && (right.mean + right.max) / 4 >= height / 2) ? 1 : 0;
    auto narrow = [&](const Profile& rows) {
        int count = 0;
        for (short x : rows.v)
            count += 2 * x < width ? 1 : 0;
        return count;
    };
    const Profile rowsUp = Rows(crle, L, T, R, y), rowsDown = Rows(crle, L, y, R, B);
    const Profile rowsAbove = Rows(crle, L, T - s / 4, R, T);
    for (const Profile* rows : {&rowsUp, &rowsDown}) {
        const int k = narrow(*rows);
        P += (4 * k >= rows->n() && 4 * k <= 3 * rows->n()) ? 1 : 0;
    }
    if (rowsAbove.n() > 0) {
        P += 2 * narrow(rowsAbove) >= rowsAbove.n() ? 1 : 0;
        P += 2 * rowsAbove.mean < rowsUp.mean + rowsDown.mean ? 2 : 0;
    }
    // The sample profile at y.
    std::vector<short> local;
    short* buf = BufferOr(profile, local, width + 2);
    short Q = 0, mn = 0;
    GetSampleProjectionYconstT(static_cast<short>(L), static_cast<short>(R), y, buf, &Q, &mn, 3,
                               static_cast<short>(s / 4));
    if (Q >= s / 4) {
        if (Q > s / 2 + s / 4) {
            P += 1;
        } else {
            short M = 0, m = 0;
            GetSampleProjectionYconst(static_cast<short>(L), static_cast<short>(R), y, buf, &M, &m);
            bool reaches = false, after = false;
            for (int i = width / 2; i < width; ++i)
                reaches = reaches || buf[i] >= M / 2 + M / 4;
            for (int i = (3 * width) / 4; i < width; ++i)
                after = after || buf[i] > 2 * m + 1;
            P += reaches ? 2 : (after ? 6 : 3);
        }
    }
    const int result = FlatConfidence(P);
    if (result > 0 && out != nullptr)
        *out = r;
    return result;
}

} // namespace qn
