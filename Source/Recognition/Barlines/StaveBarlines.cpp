// The barlines of one stave: the vertical traces of the stave are told
// apart into the opening barline, barlines, partial barlines and the rest
// (stems, clef strokes, edges of symbols) by what lies above, below and
// beside each stroke.

#include "Recognition/Barlines/BarlineScans.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

void CRecogRoutines::TraceWindow(int j, int margin, int* left, int* right) const
{
    const int traces = barTraces[0] / 2;
    const int x = barTraces[1 + 2 * j], w = barTraces[2 + 2 * j];
    int l = std::max(0, x - margin / 2);
    if (j > 0)
        l = std::max(l, barTraces[1 + 2 * (j - 1)] + std::max<int>(0, barTraces[2 + 2 * (j - 1)]));
    int r = std::min(W(), x + margin / 2 + w);
    if (j + 1 < traces)
        r = std::min<int>(r, barTraces[1 + 2 * (j + 1)]);
    if (r <= l) {
        const int h = std::max(1, lineUnit / 2);
        const int oldLeft = l;
        l = std::max(0, r - h);
        r = std::min(W(), oldLeft + h);
    }
    *left = l;
    *right = r;
}

bool CRecogRoutines::PreAnalyseRuns(const QNRECT& r, int T1, int T2, const short* P, int* k1, int* k2, int* x) const
{
    const int n = r.right - r.left;
    const int T = T2 - 2 * lineUnit;
    int found = -1;
    for (int k = 0; n / 2 + k < 3 * n / 4 || n / 2 - k >= n / 4; ++k) {
        if (n / 2 + k < 3 * n / 4 && n / 2 + k < n && P[n / 2 + k] >= T) {
            found = n / 2 + k;
            break;
        }
        if (n / 2 - k >= n / 4 && n / 2 - k >= 0 && P[n / 2 - k] >= T) {
            found = n / 2 - k;
            break;
        }
    }
    if (found < 0)
        return false;
    int a = found, b = found;
    while (a > 0 && P[a - 1] >= T)
        --a;
    while (b + 1 < n && P[b + 1] >= T)
        ++b;
    int a2 = found, b2 = found;
    while (a2 > 0 && P[a2 - 1] >= T1)
        --a2;
    while (b2 + 1 < n && P[b2 + 1] >= T1)
        ++b2;
    *k1 = b - a + 1;
    *k2 = b2 - a2 + 1;
    *x = r.left + a;
    return true;
}

int CRecogRoutines::PreAnalyseStaveBarlineTrace(const QNRECT& r, int T1, int T2, int* x, int* w,
                                                const short* P) const
{
    const int u = lineUnit;
    const int wider = u + u / 2;
    int k1, k2;
    if (!PreAnalyseRuns(r, T1, T2, P, &k1, &k2, x) || k2 - k1 >= wider)
        return 0;
    // The window stops where the trace before or after it ends; the ink
    // beside the stroke goes on past that edge when the trace there touches
    // the stroke (the head against a stem whose columns the trace search
    // keeps apart at 200 dpi), and is counted as the window's own would be.
    const int n = r.right - r.left;
    int a2 = *x - r.left, b2 = a2 + k1 - 1;
    while (a2 > 0 && P[a2 - 1] >= T1)
        --a2;
    while (b2 + 1 < n && P[b2 + 1] >= T1)
        ++b2;
    const auto beyond = [&](int from, int step) {
        int count = 0;
        for (int c = from; count < wider && c >= 0 && c < W(); c += step, ++count)
            if (BarProject(crle, c, r.top, c + 1, r.bottom).max < T1)
                break;
        return count;
    };
    if (a2 == 0)
        k2 += beyond(r.left - 1, -1);
    if (b2 == n - 1)
        k2 += beyond(r.right, 1);
    if (k2 - k1 >= wider)
        return 0;
    *w = (k1 + k2) / 2;
    return *w < 2 * u ? 2 : *w < 4 * u ? 4 : 0;
}

int CRecogRoutines::AnalyseStaveBarlineTrace(const QNRECT& r, int T, int M, int A, int* x, int* w, const short* P,
                                             bool single) const
{
    const int u = lineUnit;
    const int n = r.right - r.left;
    const int height = r.bottom - r.top;
    int found = -1;
    for (int k = 0; n / 2 + k < n || n / 2 - k >= 0; ++k) {
        if (n / 2 + k < n && P[n / 2 + k] >= T) {
            found = n / 2 + k;
            break;
        }
        if (n / 2 - k >= 0 && P[n / 2 - k] >= T) {
            found = n / 2 - k;
            break;
        }
    }
    if (found < 0)
        return single ? 0 : -1;
    int first = found, last = found;
    while (first > 0 && P[first - 1] >= T)
        --first;
    while (last + 1 < n && P[last + 1] >= T)
        ++last;
    const int k0 = first - 1;
    if (M < height / 2 + 4 * u) {
        int c1 = 0, c2 = 0;
        for (int c = 0; c < n; ++c) {
            c1 += P[c] >= A + u;
            c2 += P[c] >= M - u / 2;
        }
        if (c1 - c2 > u / 2) {
            *x = r.left + k0;
            *w = c1;
            return 0;
        }
    }
    const int Tl = resolution >= 193 ? T - T / 16 : (T - T / 16) / 16;
    while (first > 0 && P[first - 1] >= Tl)
        --first;
    while (last + 1 < n && P[last + 1] >= Tl)
        ++last;
    *w = last - first + 1;
    *x = r.left + first;
    if (*w < 2 * u)
        return 2;
    if (*w >= 4 * u)
        return 0;
    int tall = 0;
    for (int c = first; c <= last; ++c)
        tall += P[c] >= height - 3 * u;
    return std::abs(tall - *w) <= u && tall > 2 * u - u / 2 ? 4 : 0;
}

int CRecogRoutines::AnalyseStaveBarTrace(int j, int i, int A4, short* entry, bool endJoinedUp, bool endJoinedDown)
{
    return AnalyseBarTrace(j, i, A4, entry, endJoinedUp, endJoinedDown, false);
}

int CRecogRoutines::AnalyseSingleStaveBarTrace(int j, int i, int A4, short* entry)
{
    return AnalyseBarTrace(j, i, A4, entry, false, false, true);
}

int CRecogRoutines::AnalyseBarTrace(int j, int i, int A4, short* entry, bool endUp, bool endDown, bool single)
{
    if (pageDescr == nullptr || pageDescr->staveCursor == nullptr)
        return 0;
    const StaveDescr& S = *pageDescr->staveCursor;
    const int u = lineUnit;
    const int LD = S.lineSpacing;
    const int U = S.lineThickness;
    const bool high = resolution >= 193;
    const int traces = barTraces[0] / 2;
    const int x = barTraces[1 + 2 * j], w = barTraces[2 + 2 * j];
    const bool lastTrace = j == traces - 1;
    const int prevEnd = j > 0 ? barTraces[1 + 2 * (j - 1)] + barTraces[2 + 2 * (j - 1)] : -1;
    const int nextX = j + 1 < traces ? barTraces[1 + 2 * (j + 1)] : -1;
    const int startX = S.startX, endX = S.endX;
    BarRow& row = BarTableRow(barlineTable, pageDescr->currentStave);

    // 1. The window.
    const StaveLines lines = BarLinesAt(S, x);
    const int Ty = lines.top, By = lines.bottom;
    int left, right;
    TraceWindow(j, A4, &left, &right);
    const int top = std::max(0, Ty - u), bottom = std::min(H(), By + u);
    if (right <= left || bottom <= top)
        return 0;
    auto put = [&](int l, int t, int r, int b, int k) {
        entry[kBarLeft] = static_cast<short>(l);
        entry[kBarTop] = static_cast<short>(t);
        entry[kBarRight] = static_cast<short>(r);
        entry[kBarBottom] = static_cast<short>(b);
        entry[kBarKind] = static_cast<short>(k);
    };

    // 2. A clean stroke across the stave.
    if (x > startX + 4 * A4) {
        const int G = bottom - top;
        const BarProj stave = BarProject(crle, left, Ty, right, By + 1, nullptr);
        short P[2000];
        const int wt = std::max(0, Ty - A4), wb = std::min(H(), By + A4 + 1);
        const BarProj wide = BarProject(crle, left, wt, right, wb, P);
        if (std::abs(wide.max - G) <= u + u / 2 && std::abs(stave.max - (G - 2 * u)) <= u) {
            const QNRECT r{static_cast<int16_t>(left), static_cast<int16_t>(wt), static_cast<int16_t>(right),
                           static_cast<int16_t>(wb)};
            const int T1 = single ? U + U / 4 : std::max(U + U / 4, wide.avg);
            int xs = x, ws = w;
            const int code = PreAnalyseStaveBarlineTrace(r, T1, wide.max, &xs, &ws, P);
            if (code != 0) {
                put(xs, std::max(0, Ty - u), xs + ws, std::min(H(), By + u), code);
                if (i >= 2 && std::abs(xs - row[i - 1][kBarLeft]) <= u)
                    return 0;
                return code;
            }
        }
    }

    // 3. The stroke in the window.
    if (bottom - top >= 2000)
        return 0;
    short P[2000];
    const BarProj win = BarProject(crle, left, top, right, bottom, P);
    int T = 2 * U - U / 4 + (LD < U ? u / 2 : 0);
    if (high)
        T = std::max(T, 2 * LD);
    const QNRECT r{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                   static_cast<int16_t>(std::min(bottom, H()))};
    int xs = x, ws = w;
    int kind = AnalyseStaveBarlineTrace(r, T, win.max, win.avg, &xs, &ws, P, single);
    if (kind < 0)
        return 0;
    const int M = win.max;
    put(xs, std::max(0, Ty - u), xs + ws, top + M, kind);
    if (single && kind != 0) {
        QNRECT line{static_cast<int16_t>(xs - u), static_cast<int16_t>(Ty - u), static_cast<int16_t>(xs + ws + u),
                    static_cast<int16_t>(By + u)};
        crle.VerifyRectOnPage(line);
        tagQNPOINT a{}, b{};
        crle.FindVerticalLine(&line, static_cast<short>(LD / 2), &a, &b, nullptr);
        // A stem of three and a half spacings whose head sits on an outer
        // line is as long as that; it stops short of the other outer line,
        // where a barline crosses it.
        if (b.y - a.y < 4 * LD - LD / 2 || a.y > Ty + u || b.y < By - u)
            kind = 0;
    }

    // 4. Near the stave start.
    if (!single && xs - 4 * u < startX)
        kind = ws < std::max(2 * u, U / 2) ? 2 : 4;
    else if (single && xs - 2 * u < startX && ws >= 4 * u)
        kind = 4;
    else if (kind == 0)
        return 0;
    if (xs - 2 * u < startX)
        return M < U + 2 * LD ? 1 : kind;

    // 5. Short strokes.
    if (M < U + LD + LD / 2) {
        if (kind != 2)
            return 0;
        kind = 1;
    }
    // 6. Too short, or in the clef and key zone.
    const int Hw = bottom - top;
    if (M < Hw / 2 - Hw / 8 || (xs > startX + LD / 2 && xs < startX + 2 * LD))
        return 0;

    // 7. Free standing above and below.
    const int bandRight = xs + ws + std::max(2, u / 2);
    if (!endUp && !BarHasEmptyRow(crle, xs - u, Ty - 8 * u, bandRight, Ty + u + 1))
        return 0;
    if (!endDown && !BarHasEmptyRow(crle, xs - u, By - u, bandRight, By + 8 * u + 1))
        return 0;
    if (!high)
        return kind;

    // 8. The stroke ends near the outer lines.
    if (single || (!endUp && !endDown)) {
        const BarProj above = BarProject(crle, xs, Ty - LD - u, xs + ws, Ty, nullptr);
        const int aboveRows = Ty - std::max(0, Ty - LD - u);
        const BarProj below = BarProject(crle, xs, By, xs + ws, By + u + LD, nullptr);
        const int belowRows = std::min(H(), By + u + LD) - By;
        if (!(aboveRows - above.max > u) || !(belowRows - below.max > u))
            return 0;
    }

    // 9. The sides.
    int mL, mR, maxL, maxR;
    const bool closeLeft = prevEnd >= 0 && xs - prevEnd <= u + (u + 1) / 2;
    const bool closeRight = nextX >= 0 && nextX - (xs + ws) <= u + (u + 1) / 2;
    if (!single) {
        const int st = Ty - (u + 1) / 2, sb = By + (u + 1) / 2 + 1;
        const BarProj L = BarProject(crle, xs - 2 * u, st, xs, sb, nullptr);
        const BarProj R = BarProject(crle, xs + ws, st, xs + ws + 2 * u, sb, nullptr);
        mL = L.min, mR = R.min, maxL = L.max, maxR = R.max;
        const int T4 = std::max((4 * LD + 3) / 5, (6 * U + 3) / 5);
        const int allowL = closeLeft ? std::max(U, LD) : T4;
        const int allowR = closeRight ? std::max(U, LD) : T4;
        if (mL > allowL || mR > allowR)
            return 0;
    } else {
        const BarProj L = BarProject(crle, xs - 2 * u, Ty + u, xs, By - u + 1, nullptr);
        const BarProj R = BarProject(crle, xs + ws, Ty + u, xs + ws + 2 * u, By - u + 1, nullptr);
        mL = L.min, mR = R.min, maxL = L.max, maxR = R.max;
        if (mL > U + U / 2 || mR > U + U / 2)
            return 0;
    }

    // 10. Both sides light.
    const int D = std::abs(mL - mR);
    const int halfStave = (By - Ty) / 2;
    bool decided = false;
    if (!single) {
        if (closeLeft) {
            if (mL < mR && mR - mL < LD && D >= u)
                return 0;
            decided = true;
        }
        if (closeRight && !lastTrace) {
            if (mL - mR >= u && mL - mR < LD)
                return 0;
            decided = true;
        }
        if (!decided) {
            int Z = (U < 1 || U > (LD + 1) / 2) ? 2 * u : (U + 3) / 5;
            Z = std::max(Z, u + u / 2);
            if (D >= Z && std::abs(endX - xs) > u && std::abs(endX - (xs + ws)) > u)
                return 0;
        }
    }
    if (single || !decided) {
        if (D >= u && std::abs(endX - (xs + ws)) <= 2 * u) {
            const BarProj c = BarProject(crle, xs - u / 2, Ty, xs + ws + u / 2, By + 1, nullptr);
            return c.max > U + U / 2 + LD ? kind : 0;
        }
        if (D > u + u / 2 && U - u - D / 4 < std::max(mL, mR))
            return 0;
        if (D >= u && D <= u + u / 2 && maxL < halfStave && maxR < halfStave)
            kind = 1;
    }

    // 11. Contrast of the halves.
    const int mid = (Ty + By) / 2;
    {
        const BarProj L = BarProject(crle, xs - u, Ty - LD, xs, mid + LD / 2 + 1, nullptr);
        const BarProj R = BarProject(crle, xs + ws, Ty - LD, xs + ws + u, mid + LD / 2 + 1, nullptr);
        if (std::abs(L.min - R.min) > U / 2 && !BarHasEmptyRow(crle, xs - u, Ty - LD / 2, xs + ws + u, Ty + u + 1))
            return 0;
    }
    {
        const int lowTop = single ? mid + LD / 2 : mid - LD / 2;
        const BarProj L = BarProject(crle, xs - u, lowTop, xs, By + LD + 1, nullptr);
        const BarProj R = BarProject(crle, xs + ws, lowTop, xs + ws + u, By + LD + 1, nullptr);
        if (single) {
            if (std::abs(L.min - R.min) > u)
                return 0;
        } else if (std::abs(L.min - R.min) > U / 2 &&
                   !BarHasEmptyRow(crle, xs - u, By - u, xs + ws + u, By + LD / 2 + 1)) {
            return 0;
        }
    }

    // 12. The ends of the stroke.
    const int q = (By - Ty) / 4;
    auto sides = [&](int t, int b, int& minL, int& minR, int& stroke) {
        minL = BarProject(crle, xs - u, t, xs, b + 1, nullptr).min;
        minR = BarProject(crle, xs + ws, t, xs + ws + u, b + 1, nullptr).min;
        stroke = BarProject(crle, xs, t, xs + ws, b + 1, nullptr).max;
    };
    int minL, minR, h;
    const bool straight = !single && lastTrace && std::abs(x + w - endX) <= u;
    sides(mid, By, minL, minR, h);
    if (!straight) {
        int a, b, s;
        sides(Ty, mid, a, b, s);
        if (std::abs(a - b) > u || s < std::max(a, b) + 2 * u)
            return 0;
        if (!(std::abs(minL - minR) <= U / 2 && h - std::max(minL, minR) > U / 2)) {
            if (single)
                return 0;
            int c, d, e;
            sides((mid + By) / 2, By, c, d, e);
            if (std::abs(c - d) > U / 2)
                return 0;
        }
    }
    int contrast = 0;
    for (int quarter = 0; quarter < 2; ++quarter) {
        const int t = quarter == 0 ? By - q : Ty;
        const int b = quarter == 0 ? By : Ty + q;
        const BarProj p = BarProject(crle, xs - u / 2, t, xs + ws + u / 2, b + 1, nullptr);
        if (q - h <= 2 * u) {
            if (p.max - p.min < u)
                return 0;
            contrast += p.max - p.min;
        } else {
            contrast += q;
        }
    }
    return contrast >= u ? kind : 0;
}

void CRecogRoutines::ScanStaveBarlines(int s)
{
    StaveDescr& S = pageDescr->staves[s];
    const int u = lineUnit;
    const int LD = S.lineSpacing;
    const int U = S.lineThickness;
    const int A4 = static_cast<int>(static_cast<unsigned>(U) >> 3) + LD;
    int threshold = 2 * U - static_cast<int>(static_cast<unsigned>(U) >> 3);
    if (resolution >= 193)
        threshold = std::max(threshold, 2 * LD);
    const QNRECT r = StaveBarRect(S);
    const int traces = ScanBarTraces(r, threshold);
    if (traces == 0)
        return;
    BarRow& row = BarTableRow(barlineTable, s);
    const bool multi = (S.beginFlags & (kBeginJoinNext | kBeginJoinPrev)) != 0;
    int i = 1;
    int j = 0;
    auto tx = [&](int k) { return static_cast<int>(barTraces[1 + 2 * k]); };
    auto tw = [&](int k) { return static_cast<int>(barTraces[2 + 2 * k]); };
    for (; j < traces && i < kBarlineEntries && tx(j) <= S.startX - 2 * u - (u + 2) / 4; ++j) {
        short* e = row[i];
        if (tw(j) < 1000) {
            const StaveLines l = BarLinesAt(S, tx(j));
            e[kBarLeft] = static_cast<short>(tx(j));
            e[kBarTop] = static_cast<short>(std::max(0, l.top - u));
            e[kBarRight] = static_cast<short>(tx(j) + tw(j));
            e[kBarBottom] = static_cast<short>(std::min(H(), l.bottom + u));
        }
        e[kBarKind] = 0;
        ++i;
    }
    for (; j < traces && i < kBarlineEntries && tx(j) < S.startX + u + u / 2 && tw(j) < 4 * u; ++j) {
        short* e = row[i];
        int kind = AnalyseStaveBarTrace(j, i, A4, e, false, false);
        if (kind != 0 && kind != 1)
            kind = 8;
        if (tw(j) > 2 * u) {
            e[kBarLeft] = static_cast<short>(S.startX);
            e[kBarRight] = static_cast<short>(S.startX + u);
        }
        e[kBarKind] = static_cast<short>(kind);
        if (kind != 0)
            ++i;
    }
    for (; j < traces && i < kBarlineEntries; ++j) {
        if (tw(j) >= 4 * u)
            continue;
        short* e = row[i];
        int kind;
        if (multi) {
            const bool lastOne = j == traces - 1;
            kind = AnalyseStaveBarTrace(j, i, A4, e, lastOne && (S.endFlags & kEndBarline),
                                        lastOne && (S.endFlags & kEndJoinNext));
        } else {
            kind = AnalyseSingleStaveBarTrace(j, i, A4, e);
        }
        e[kBarKind] = static_cast<short>(kind);
        if (kind != 0)
            ++i;
    }
    row[0][kRowCount] = static_cast<short>(i);
}

} // namespace qn
