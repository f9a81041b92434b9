// The finished stave rows: compaction, repeat dots beside close pairs of
// barlines, and the brace and bracket links of the staves.

#include "Recognition/Barlines/BarlineScans.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/RecogRoutines.h"

#include <algorithm>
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

int CRecogRoutines::FindBracesBrackets()
{
    // The brace and bracket search is not built yet: no stave is linked.
    if (pageDescr == nullptr)
        return 1;
    const int staves = std::clamp<int>(pageDescr->staveCount, 0, kMaxStaves);
    for (int s = 0; s < staves; ++s) {
        pageDescr->staves[s].bracketFlags = 0;
        pageDescr->staves[s].braceFlags = 0;
    }
    return 1;
}

} // namespace qn
