// Guitar chord frames: the string lines of fret diagrams searched in the
// band above a stave, split into single thin lines, and the spacing of the
// lines found.
//
// Trace lists here: value 0 the end index, value 1 the first record of the
// current search, records of four values (x, width, top y, height) from
// index 4.  A record that is still a bare column run holds its highest
// column count in place of the top y.

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/RecogRoutines.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cstring>

namespace qn {

namespace {

constexpr int kListEnd = 0;
constexpr int kListStart = 1;
constexpr int kListFirst = 4;
constexpr unsigned int kSettingFretboardStrings = 513;

// The count of projection column c, never read left of the band.
int CountAt(const short* projection, int bandLeft, int c)
{
    return projection[std::max(c, bandLeft) - bandLeft];
}

// One thin line found in a record: its first column and width.
struct StringLine
{
    int start = 0, width = 0;
};

// The first line from column `from` of a record ending before `end`:
// false when no column rises steeply enough to start one.
bool NextStringLine(const short* projection, int bandLeft, int from, int end, int a, int u, StringLine& line)
{
    const int e = 2 * a / 3;
    const auto at = [&](int c) { return CountAt(projection, bandLeft, c); };
    int start = -1;
    for (int c = from; c < end && start < 0; ++c)
        if (at(c) - at(c - 2) > e)
            start = at(c - 1) - at(c - 2) >= at(c) - at(c - 1) ? std::max(c - 1, from) : c;
    if (start < 0)
        return false;
    int last = end - 1;
    for (int c = start + 1; c < end; ++c)
        if (at(c - 2) - at(c) > e) {
            last = at(c - 2) - at(c - 1) < at(c - 1) - at(c) ? c - 1 : c - 2;
            while (last + 1 < end && at(last + 1) < at(last) - e)
                ++last;
            break;
        }
    last = std::max(last, start - 1);
    int width = last - start + 1;
    if (width > std::max(a / 3, u)) {
        // Too thick for one string: narrowed to its peak.
        int peak = start;
        for (int c = start; c <= last; ++c)
            if (at(c) > at(peak))
                peak = c;
        const int v = at(peak), near = (v + 4) / 8;
        int l = peak, r = peak;
        while (l > start && v - at(l - 1) < near)
            --l;
        while (r < last && v - at(r + 1) < near)
            ++r;
        l = std::max(l - 1, start);
        r = std::min(r + 1, end - 1);
        const int least = u < 3 ? 2 : (u + 1) / 2;
        while (r - l + 1 < least && (l > start || r < end - 1)) {
            if (l > start)
                --l;
            if (r - l + 1 < least && r < end - 1)
                ++r;
        }
        start = l;
        width = r - l + 1;
    }
    line = StringLine{start, width};
    return true;
}

} // namespace

int CRecogRoutines::FretboardStringsNumber()
{
    return CGProperties::GetHiddenInt(kSettingFretboardStrings, 0) - 1;
}

int CRecogRoutines::GetGuitarLines(short spacing, short first, const QNRECT* band, short*, short* list,
                                   const short* projection, int capacity) const
{
    const int u = std::max<int>(lineUnit, 1);
    const int b = band->left;
    int i = std::max<int>(first, kListFirst);
    while (i + 4 <= list[kListEnd]) {
        const int x = list[i], w = list[i + 1];
        StringLine line;
        if (w <= 0 || x < b || !NextStringLine(projection, b, x, x + w, spacing, u, line) || line.width <= 0) {
            std::memmove(list + i, list + i + 4, sizeof(short) * static_cast<size_t>(list[kListEnd] - i - 4));
            list[kListEnd] = static_cast<short>(list[kListEnd] - 4);
            continue;
        }
        const int lineEnd = line.start + line.width;
        if (lineEnd >= x + w || list[kListEnd] + 4 > capacity) {
            // The line ends the record; on a full list a remainder is
            // given up rather than written past the list.
            list[i] = static_cast<short>(line.start);
            list[i + 1] = static_cast<short>(line.width);
            i += 4;
            continue;
        }
        std::memmove(list + i + 4, list + i, sizeof(short) * static_cast<size_t>(list[kListEnd] - i));
        list[kListEnd] = static_cast<short>(list[kListEnd] + 4);
        list[i] = static_cast<short>(line.start);
        list[i + 1] = static_cast<short>(line.width);
        list[i + 4] = static_cast<short>(lineEnd);
        list[i + 5] = static_cast<short>(x + w - lineEnd);
        i += 4;
    }
    return 1;
}

int CRecogRoutines::GetGuitarFretsInStave(short, StaveDescr* (&triple)[3], short** traces, QNRECT* rects)
{
    if (triple[1] == nullptr || traces == nullptr || traces[0] == nullptr || traces[4] == nullptr ||
        traces[5] == nullptr || rects == nullptr)
        return 1;
    ++guitarSearches;
    const StaveDescr& S = *triple[1];
    const int u = std::max<int>(lineUnit, 1);
    const int s = static_cast<short>(S.lineSpacing);
    const int width = crle.PageWidth(), height = crle.PageHeight();
    StaveVCut atLeft{}, atRight{};
    atLeft.x = S.startX;
    atRight.x = std::min(width, S.endX + s);
    CStaffCuts::GetStaveCutForDescr(&atLeft, &S);
    CStaffCuts::GetStaveCutForDescr(&atRight, &S);
    if (atLeft.lineCount < 1 || atLeft.lineCount > kMaxCutLines || atRight.lineCount < 1 ||
        atRight.lineCount > kMaxCutLines || s <= 0)
        return 1;
    QNRECT band{};
    band.left = static_cast<short>(std::max(S.startX, 0));
    band.right = static_cast<short>(atRight.x);
    int bottom = (atLeft.lineY[0] + atRight.lineY[0]) / 2 - u;
    int top = std::min<int>(rects[1].top, bottom - 2 * (atLeft.lineY[atLeft.lineCount - 1] - atLeft.lineY[0]));
    if (triple[0] != nullptr) {
        const StaveDescr& P = *triple[0];
        const StaveVCut& f = P.cuts[0];
        const StaveVCut& l = P.cuts[std::clamp(P.cutCount - 1, 0, kMaxCuts - 1)];
        if (f.lineCount >= 1 && f.lineCount <= kMaxCutLines && l.lineCount >= 1 && l.lineCount <= kMaxCutLines)
            top = std::max({top, f.lineY[f.lineCount - 1], l.lineY[l.lineCount - 1]});
    }
    top = std::max(top, 0);
    band.top = static_cast<short>(top);
    band.bottom = static_cast<short>(std::min(bottom, height));
    if (band.right <= band.left || band.bottom <= band.top)
        return 1;

    short* list = traces[0];
    short* P4 = traces[4];
    for (int x = band.left; x < band.right; ++x)
        P4[x - band.left] = static_cast<short>(ColBlackCount(crle, x, band.top, band.bottom));
    GetVertTraces(static_cast<short>(s / 4 + 2 * s), &band, P4, list);
    GetGuitarLines(static_cast<short>(s), list[kListStart], &band, nullptr, list, P4);

    const int newBottom = std::min(bottom, std::min(atLeft.lineY[0], atRight.lineY[0]) - u);
    short* P5 = traces[5];
    for (int i = std::max<int>(list[kListStart], kListFirst); i + 4 <= list[kListEnd]; i += 4) {
        QNRECT r{list[i], band.top, static_cast<short>(list[i] + list[i + 1]), static_cast<short>(newBottom)};
        tagQNPOINT a{}, z{};
        crle.FindVerticalLine(&r, static_cast<short>(u), &a, &z, nullptr);
        list[i + 2] = a.y;
        list[i + 3] = static_cast<short>(z.y - a.y);
        const int wl = std::max(0, list[i] - 4 * u), wr = std::min(width, list[i] + list[i + 1] + 4 * u);
        const int wt = std::max(0, list[i + 2] - u / 2), wb = std::min(height, list[i + 2] + list[i + 3] + u / 2);
        if (wr <= wl || wb <= wt)
            continue;
        int M = 0;
        for (int x = wl; x < wr; ++x) {
            P5[x - wl] = static_cast<short>(ColBlackCount(crle, x, wt, wb));
            M = std::max<int>(M, P5[x - wl]);
        }
        const int limit = M - (M + 8) / 16;
        while (list[i] - 1 >= wl && P5[list[i] - 1 - wl] > limit) {
            --list[i];
            ++list[i + 1];
        }
        while (list[i] + list[i + 1] < wr && P5[list[i] + list[i + 1] - wl] > limit)
            ++list[i + 1];
    }
    return 1;
}

int CRecogRoutines::GetLineDistance(const short* list, short expected, short first) const
{
    const int u = std::max<int>(lineUnit, 1);
    const int a = expected;
    struct Cluster
    {
        int mean = 0, count = 0;
    };
    Cluster clusters[20];
    int used = 0, skips = 0;
    const auto add = [&](int d) {
        for (int k = 0; k < used; ++k)
            if (std::abs(d - clusters[k].mean) <= (u + 1) / 2) {
                Cluster& c = clusters[k];
                c.mean = (d + c.mean * c.count + (c.count + 1) / 2) / (c.count + 1);
                ++c.count;
                return;
            }
        if (used < 20)
            clusters[used++] = Cluster{d, 1};
    };
    const auto centre = [&](int i) { return list[i] + (list[i + 1] + 1) / 2; };
    const int end = list[kListEnd];
    const int from = std::max<int>(first, kListFirst);
    for (int k = from + 4; k + 4 <= end && used < 20; k += 4) {
        if (k + 8 <= end) {
            const int skip = centre(k + 4) - centre(k - 4);
            if (skip > 0 && 2 * skip < 3 * a) {
                add(skip);
                ++skips;
            }
        }
        const int d = centre(k) - centre(k - 4);
        if (d > 2 * a)
            break;
        if (d > 0)
            add(d);
    }
    if (used == 0)
        return 0;
    int best = 0;
    for (int k = 1; k < used; ++k) {
        const Cluster& c = clusters[k];
        const Cluster& b = clusters[best];
        if ((c.count > b.count && c.mean > 2 * u) || (c.count == b.count && skips < c.count && c.mean > b.mean) ||
            (c.count >= b.count - 1 && c.mean > 2 * u && b.mean < 2 * u))
            best = k;
    }
    return clusters[best].count > 1 && clusters[best].mean >= 2 * u ? clusters[best].mean : 0;
}

} // namespace qn
