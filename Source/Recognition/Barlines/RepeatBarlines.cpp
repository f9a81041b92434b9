// The finished stave rows: compaction, repeat dots beside close pairs of
// barlines, and the brace and bracket links of the staves.

#include "Recognition/Barlines/BarlineScans.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/RecogRoutines.h"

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
    int x = startX;
    while (*index >= 3) {
        while (x >= r.left && P[x - r.left] < threshold)
            --x;
        if (x < r.left) {
            row[--*index] = r.left;
            row[--*index] = r.left;
            break;
        }
        row[--*index] = static_cast<short>(x);
        while (x >= r.left && P[x - r.left] >= threshold)
            --x;
        row[--*index] = static_cast<short>(x + 1);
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
    for (int s = 0; s < staves; ++s) {
        StaveDescr& S = pageDescr->staves[s];
        S.bracketFlags = 0;
        S.braceFlags = 0;
        S.stageValue1 = S.stageValue2 = 0;
        const StaveLines l = BarLinesAt(S, S.cuts[0].x);
        const int x0 = S.cuts[0].x, Hs = l.bottom - l.top;
        if (Hs <= 0)
            continue;
        for (short& v : picks[0][s])
            v = 0;
        QNRECT R1{static_cast<int16_t>(std::max(0, x0 - Hs)), static_cast<int16_t>(l.top),
                  static_cast<int16_t>(std::min(W(), x0 + u)), static_cast<int16_t>(l.bottom)};
        if (R1.right <= R1.left || R1.right - R1.left > 2000)
            continue;
        BarProject(crle, R1.left, R1.top, R1.right, R1.bottom, P);
        short* row = picks[0][s];
        int index = 10;
        FindBraceBracketPick(row, P, &index, R1, R1.right - 1, Hs - (Hs + 4) / 8);
        for (int k = index; k + 1 < 10 && !staveShape[s]; k += 2)
            if (row[k + 1] != R1.left) {
                Profile(crle, R1, row[k], row[k + 1], P, profile);
                staveShape[s] = SetBraceCondition(R1, profile, false) != 0;
            }
        if (!staveShape[s] && index > 2) {
            const int from = index < 10 ? row[index] - 1 : R1.right - 1;
            int index2 = index;
            FindBraceBracketPick(row, P, &index2, R1, from, (Hs + 2) / 4);
            for (int k = index2; k + 1 < index && !staveShape[s]; k += 2)
                if (row[k + 1] > R1.left) {
                    Profile(crle, R1, row[k], index < 10 ? row[index + 1] : R1.right - 1, P, profile);
                    staveShape[s] = SetBraceCondition(R1, profile, false) != 0;
                }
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
                short* g = picks[1][s];
                int gi = 10;
                FindBraceBracketPick(g, P, &gi, R2, R2.right - 1, h - (h + 4) / 8);
                g[0] = static_cast<short>(gi);
                for (int k = gi; k + 1 < 10 && !gapShape[s]; k += 2)
                    if (g[k + 1] != R2.left) {
                        Profile(crle, R2, g[k], g[k + 1], P, profile);
                        gapShape[s] = SetBraceCondition(R2, profile, true) != 0;
                    }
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
