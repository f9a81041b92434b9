// The finished stave rows: compaction, repeat dots beside close pairs of
// barlines, and the brace and bracket links of the staves.

#include "Recognition/Barlines/BarlineScans.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qn {

int CRecogRoutines::CheckForDots(int stave, int index, int side, int mode)
{
    const StaveDescr& S = pageDescr->staves[stave];
    BarRow& row = BarTableRow(barlineTable, stave);
    short* entry = row[index];
    const int u = lineUnit;
    const int U = S.lineThickness;
    const int x0 = side > 0 ? entry[kBarRight] + std::max(1, u / 2) : entry[kBarLeft] - std::max(1, u / 2);
    StaveVCut cut{};
    cut.x = x0;
    CStaffCuts::GetStaveCutForDescr(&cut, &S);
    if (cut.lineCount < 5)
        return 0;
    const int* line = cut.lineY;   // line k + 1 at line[k]
    const int Ty = line[0], By = line[4];
    const int Hs = By - Ty;

    // The white gap beside the barline.
    const int sl = side > 0 ? x0 + 1 : x0 - 5 * u;
    const int sr = side > 0 ? x0 + 5 * u + 1 : x0;
    short P[2000];
    int gap = 0;
    {
        const int l = std::max(sl, 0), r = std::min(sr, W());
        if (r > l) {
            QNRECT q{static_cast<int16_t>(l), static_cast<int16_t>(Ty), static_cast<int16_t>(r),
                     static_cast<int16_t>(By + 1)};
            short mn, mx, av;
            crle.GetVerticalProjection(&q, &mn, &mx, &av, P, crle.colRuns, nullptr);
            const int n = r - l;
            for (int k = 0; k < n; ++k) {
                const int c = side > 0 ? k : n - 1 - k;
                if (P[c] > av)
                    break;
                ++gap;
            }
        }
    }
    const int h = std::max(2 * u, u + gap);
    const int hl = side > 0 ? x0 : x0 - h, hr = side > 0 ? x0 + h : x0;
    if (BarProject(crle, hl, Ty, hr, By + 1).max > Hs - Hs / 4)
        return 0;
    const int ml = side > 0 ? x0 : x0 - 6 * u, mr = side > 0 ? x0 + h : x0 - 3 * u;
    if (BarProject(crle, ml, line[1], mr, line[3] + 1).max > (line[3] - line[1]) + (u + 2) / 4 - u)
        return 0;

    // The dot field.
    const int partner = side > 0 ? index - 1 : index + 1;
    int partnerGap = 0x7FFF;
    if (partner >= 1 && partner < row[0][kRowCount])
        partnerGap = side > 0 ? entry[kBarLeft] - row[partner][kBarRight] : row[partner][kBarLeft] - entry[kBarRight];
    const int v = partnerGap > 3 * u ? 5 * u : 4 * u;
    const int fl = side > 0 ? x0 : x0 - v, fr = side > 0 ? x0 + v : x0;
    const int Smin = std::max(u, std::min(u + u / 2, U / 2));
    for (int j = 0; j < 4; ++j) {
        int t = line[j] + u + u / 2, b = line[j + 1] - u - u / 2;
        if (b - t < u) {
            t = line[j] + u;
            b = line[j + 1] - u;
        }
        if (b - t < u) {
            t -= (u + 2) / 4;
            b += (u + 2) / 4;
        }
        const BarProj hp = BarProjectRows(crle, fl, t, fr, b + 1);
        const BarProj vp = BarProject(crle, fl, t, fr, b + 1);
        if (j == 0 || j == 3) {
            if (!(hp.max < Smin || vp.max < Smin))
                return 0;
        } else if (!(hp.max >= Smin || vp.max >= Smin)) {
            if (!((hp.max >= u && hp.min <= u / 2) || (vp.max >= u && vp.min <= u / 2)))
                return 0;
        }
    }
    // Right of a thin barline: a note head rather than dots?
    if ((mode & 2) && side > 0) {
        const int a = u < 5 ? -3 : -(u + 1) / 2;
        const int wl = std::max(fl, 0), wr = std::min({fr + 2 * u, W(), wl + 2000});
        int end = wr;
        if (wr - wl > 2) {
            QNRECT q{static_cast<int16_t>(wl), static_cast<int16_t>(line[1]), static_cast<int16_t>(wr),
                     static_cast<int16_t>(line[3] + 1)};
            short mn, mx, av;
            crle.GetVerticalProjection(&q, &mn, &mx, &av, P, crle.colRuns, nullptr);
            const int n = wr - wl;
            auto falls = [&](int c) { return P[c - 2] + P[c - 1] > 2 * P[c]; };
            int c = 2;
            while (c < n && falls(c))
                ++c;
            while (c < n && !falls(c))
                ++c;
            while (c < n && falls(c))
                ++c;
            end = wl + c;
        }
        for (int k = 1; k <= 2; ++k) {
            const BarProj hp = BarProjectRows(crle, fl, line[k], end, line[k + 1] + 1);
            const BarProj vp = BarProject(crle, fl, line[k], end, line[k + 1] + 1);
            if (hp.min > 0 && vp.max > (line[k + 1] - line[k]) + a)
                return 0;
        }
    }
    entry[kBarKind] = static_cast<short>(entry[kBarKind] | kBarDots);
    return 1;
}

void CRecogRoutines::FindRepeatBarlines()
{
    if (pageDescr == nullptr || barlineTable == nullptr)
        return;
    const int u = lineUnit;
    const int staves = std::clamp<int>(pageDescr->staveCount, 0, kMaxStaves);
    for (int s = 0; s < staves; ++s) {
        BarRow& row = BarTableRow(barlineTable, s);
        if (row[0][kRowCount] < 1)
            continue;
        pageDescr->currentStave = s;
        pageDescr->staveCursor = &pageDescr->staves[s];
        int kept = 1;
        for (int e = 1; e < row[0][kRowCount] && e < kBarlineEntries; ++e)
            if (row[e][kBarKind] != 0) {
                if (kept != e)
                    std::copy(row[e], row[e] + kBarlineValues, row[kept]);
                ++kept;
            }
        row[0][kRowCount] = static_cast<short>(kept);
        const int count = kept;
        for (int k = 2; k < count;) {
            const int b = row[k - 1][kBarLeft], a = row[k][kBarLeft];
            if (a - b >= 8 * u) {
                ++k;
                continue;
            }
            const int d = row[k - 1][kBarKind] & 6, e = row[k][kBarKind] & 6;
            if (d == 2 && e == 2 && a - b < 4 * u + u / 2) {
                CheckForDots(s, k, 1, 2);
                CheckForDots(s, k - 1, -1, 2);
            } else if (d == 2 && e == 4) {
                CheckForDots(s, k - 1, -1, 6);
            } else if (d == 4 && e == 4) {
                CheckForDots(s, k, 1, 4);
                CheckForDots(s, k - 1, -1, 4);
            } else if (d == 4 && e == 2) {
                CheckForDots(s, k, 1, 6);
            }
            const bool thickThenThin =
                k + 1 < count && (row[k][kBarKind] & 6) == 4 && (row[k + 1][kBarKind] & 6) == 2;
            k += (k + 1 < count && !thickThenThin) ? 2 : 1;
        }
    }
}

int CRecogRoutines::FindBraceBracketPick(short* row, const short* P, int* index, const QNRECT& r, int startX,
                                         int threshold) const
{
    const auto at = [&](int c) { return static_cast<int>(P[c - r.left]); };
    // Column c at least the mean of the two columns left of it (rising to
    // the right); below the mean of the two right of it (falling to the
    // left).
    const auto rises = [&](int c) { return 2 * at(c) >= at(c - 2) + at(c - 1); };
    const auto falls = [&](int c) { return 2 * at(c) < at(c + 1) + at(c + 2); };
    const int limit = std::min<int>(startX, r.right - 1);
    int x = startX;
    while (*index >= 3) {
        while (x >= r.left && P[x - r.left] < threshold)
            --x;
        if (x < r.left) {
            row[--*index] = r.left;
            row[--*index] = r.left;
            break;
        }
        // The run's ends take in its flanks: rightwards until the profile
        // rises for three columns, leftwards until it stops falling for
        // three; each end settles on the lower column of the turn.
        int right = x;
        if (x + 4 <= limit) {
            int c = x + 2;
            while (c + 2 <= limit && !(rises(c) && rises(c + 1) && rises(c + 2)))
                ++c;
            right = c + 2 > limit ? limit : at(c - 1) < at(c) ? c - 1 : c;
        }
        row[--*index] = static_cast<short>(right);
        while (x >= r.left && P[x - r.left] >= threshold)
            --x;
        int left = x + 1;
        if (left - 4 >= r.left) {
            int c = left - 2;
            while (c - 2 >= r.left && (falls(c) || falls(c - 1) || falls(c - 2)))
                --c;
            left = c - 2 < r.left ? r.left : at(c) < at(c + 1) ? c : c + 1;
        }
        row[--*index] = static_cast<short>(left);
        x = left - 1;
    }
    if ((10 - *index) % 2 != 0)
        row[--*index] = r.left;
    return 1;
}

namespace {

// The profile of the columns [x0, x1] of a rectangle: per row offset, the
// columns whose projection reaches it; a zero ends it.
int Profile(const CRLE& rle, QNRECT& r, int x0, int x1, const short* P, short* profile)
{
    const int rows = std::min(r.bottom - r.top, 1998);
    rle.GetVSimpleHist(&r, static_cast<short>(x0), static_cast<short>(x1 + 1), const_cast<short*>(P), profile);
    profile[rows] = 0;
    return rows;
}

} // namespace

int CRecogRoutines::SetBraceCondition(const QNRECT& r, short* profile, bool space) const
{
    const int n = r.bottom - r.top;
    float a = 0, b = 0, e = 0;
    const int points = crle.GetLineAppr(profile, static_cast<short>(n), &a, &b, &e);
    const float aLow = space ? -0.5f : -0.55f;
    if (points > n / 4 && a > aLow && a < -0.1f) {
        const float d = std::fabs(b - profile[1]);
        if ((d < 4 && e < 4) || e + d < 8)
            return 1;
    }
    float p = 0, q = 0, c = 0, e2 = 0;
    const int points2 = crle.GetSquareAppr(profile, static_cast<short>(n), &p, &q, &c, &e2);
    const float qLow = -1.2f, qHigh = space ? -0.12f : -0.2f, cHigh = space ? 40.0f : 30.0f;
    return points2 > n / 4 && e > e2 && p > 0 && p < 0.05f && q > qLow && q < qHigh && c > 10 && c < cHigh ? 1 : 0;
}

int CRecogRoutines::FindBracesBrackets()
{
    if (pageDescr == nullptr)
        return 1;
    const int u = lineUnit;
    const int staves = std::clamp<int>(pageDescr->staveCount, 0, kMaxStaves);
    short picks[2][kMaxStaves][10] = {};
    bool staveShape[kMaxStaves] = {}, gapShape[kMaxStaves] = {};
    short P[2000];
    short profile[2000];
    // The brace's shape left of a stave (or of the gap above it): the runs of
    // columns reaching `high` taken from the rectangle's right edge
    // leftwards, each tested; when none has the shape, the runs reaching
    // `low` left of them, and the columns from the nearest of these to the
    // first pick's leftmost run tested as one.  The row keeps the pairs
    // (left, right) from value 9 down, value 0 the index after the first
    // pick, value 1 the index after the second.
    const auto shapeLeftOf = [&](QNRECT& R, short* row, int high, int low, bool space, int startX) -> bool {
        for (int k = 0; k < 10; ++k)
            row[k] = 0;
        int index = 10;
        FindBraceBracketPick(row, P, &index, R, R.right - 1, high);
        // A pair that ran out of the rectangle is no run.
        if (index < 10 && row[index + 1] == R.left) {
            row[index] = row[index + 1] = 0;
            index += 2;
        }
        row[0] = static_cast<short>(index < 10 ? index : 0);
        for (int k = index; k + 1 < 10; k += 2) {
            Profile(crle, R, row[k], row[k + 1], P, profile);
            if (SetBraceCondition(R, profile, space) != 0) {
                if (space) {
                    // The brace's own run is no bracket.
                    row[k] = row[k + 1] = 0;
                    row[0] = static_cast<short>(k + 2);
                }
                return true;
            }
        }
        if (index <= 2 || (index < 10 && row[index] <= R.left + 3))
            return false;
        int t = index;
        FindBraceBracketPick(row, P, &t, R, index < 10 ? row[index] - 1 : R.right - 1, low);
        if (t < index && row[t + 1] <= R.left) {
            row[t] = row[t + 1] = 0;
            t += 2;
        }
        int o = row[0];
        if (o != 0 && t >= o)
            return false;
        row[1] = static_cast<short>(t);
        if (o == 0) {
            // Two runs of the second pick, the nearer one at the stave's
            // start: the system's opening line, the brace left of it.
            o = t <= 7 && row[8] >= startX - 2 * u ? 8 : 10;
            row[0] = static_cast<short>(o);
        }
        const int from = row[o - 2];
        const int to = o < 10 ? row[o] : R.right - 1;
        if (o - 2 < t || from <= R.left || to < from)
            return false;
        Profile(crle, R, from, to, P, profile);
        return SetBraceCondition(R, profile, space) != 0;
    };
    for (int s = 0; s < staves; ++s) {
        StaveDescr& S = pageDescr->staves[s];
        S.bracketFlags = 0;
        S.braceFlags = 0;
        S.stageValue1 = S.stageValue2 = 0;
        const StaveLines l = BarLinesAt(S, S.cuts[0].x);
        const int x0 = S.cuts[0].x, Hs = l.bottom - l.top;
        if (Hs <= 0)
            continue;
        QNRECT R1{static_cast<int16_t>(std::max(0, x0 - Hs)), static_cast<int16_t>(l.top),
                  static_cast<int16_t>(std::min(W(), x0 + u)), static_cast<int16_t>(l.bottom)};
        if (R1.right > R1.left && R1.right - R1.left <= 2000) {
            BarProject(crle, R1.left, R1.top, R1.right, R1.bottom, P);
            staveShape[s] = shapeLeftOf(R1, picks[0][s], Hs - (Hs + 4) / 8, (Hs + 2) / 4, false, S.startX);
        }
        // The gap above, within the system.
        if (s >= 1 && (S.beginFlags & kBeginJoinPrev)) {
            const StaveDescr& A = pageDescr->staves[s - 1];
            const StaveLines la = BarLinesAt(A, A.cuts[0].x);
            const int xm = std::max(A.cuts[0].x, x0);
            const int Hm = std::max(Hs, la.bottom - la.top);
            QNRECT R2{static_cast<int16_t>(std::max(0, xm - Hm)), static_cast<int16_t>(la.bottom + u),
                      static_cast<int16_t>(std::min(W(), xm + u)), static_cast<int16_t>(l.top - u)};
            const int h = R2.bottom - R2.top;
            if (h > 0 && R2.right > R2.left && R2.right - R2.left <= 2000) {
                BarProject(crle, R2.left, R2.top, R2.right, R2.bottom, P);
                gapShape[s] = shapeLeftOf(R2, picks[1][s], h - (h + 4) / 8, (h + 2) / 4, true, S.startX);
            }
        }
    }
    // Brackets: a straight stroke across the gap left of the system's line.
    for (int s = 1; s < staves; ++s) {
        StaveDescr& S = pageDescr->staves[s];
        StaveDescr& A = pageDescr->staves[s - 1];
        const short* g = picks[1][s];
        const int index = g[0];
        if (!(S.beginFlags & kBeginJoinPrev) || index < 1 || index > 8)
            continue;
        const int c = A.startX, gx = S.startX;
        const int d = g[8], f = g[9];
        const bool nearestIsLine = std::abs(d - c) <= u || std::abs(d - gx) <= u || std::abs(f - c) <= u ||
                                   std::abs(f - gx) <= u;
        const int v = (std::max(BarLinesAt(A, c).bottom - BarLinesAt(A, c).top,
                                BarLinesAt(S, gx).bottom - BarLinesAt(S, gx).top) +
                       2) /
                      4;
        bool bracket = false;
        if (!nearestIsLine) {
            bracket = f < c && f < gx && f - d > 0 && f - d <= v;
        } else if (index <= 6) {
            const int nd = g[6], nf = g[7];
            bracket = d - nf <= v && nf - nd > 0 && nf - nd <= v;
        }
        if (bracket) {
            A.bracketFlags |= 4;
            S.bracketFlags |= 8;
        }
    }
    // Braces: both staves and the gap between them have the brace's shape.
    for (int s = 1; s < staves; ++s)
        if (staveShape[s - 1] && staveShape[s] && gapShape[s]) {
            pageDescr->staves[s - 1].braceFlags |= 4;
            pageDescr->staves[s].braceFlags |= 8;
        }
    return 1;
}

} // namespace qn
