// Guitar chord frames: the string lines of fret diagrams searched in the
// band above a stave, split into single thin lines, and the spacing of the
// lines found.
//
// Trace lists here: value 0 the end index, value 1 the first record of the
// current search, records of four values (x, width, top y, height) from
// index 4.  A record that is still a bare column run holds its highest
// column count in place of the top y.

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Run/RecognitionSettings.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qn {

namespace {

constexpr int kListEnd = 0;
constexpr int kListStart = 1;
constexpr int kListFirst = 4;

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
        // The projection covers the band only.
        const int x = list[i], w = std::min<int>(list[i + 1], band->right - x);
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

// --- Frames: chains of string lines and their analysis ------------------------

namespace {

// A line of a frame: first and last row (or column), both included.
struct FrameLine
{
    int first = 0, last = 0;
    int Centre2() const { return first + last + 1; }  // twice the centre
};

// Runs of indices whose value passes `keep`, offset by `origin`.
template <class Keep>
std::vector<FrameLine> RunsWhere(const std::vector<int>& values, int origin, Keep keep)
{
    std::vector<FrameLine> out;
    for (size_t i = 0; i < values.size();) {
        if (!keep(values[i])) {
            ++i;
            continue;
        }
        const size_t j0 = i;
        while (i < values.size() && keep(values[i]))
            ++i;
        out.push_back(FrameLine{origin + static_cast<int>(j0), origin + static_cast<int>(i) - 1});
    }
    return out;
}

void ToList(const std::vector<FrameLine>& lines, CRecogRoutines::GuitarLines& list)
{
    const int n = std::min<int>(static_cast<int>(lines.size()), CRecogRoutines::kGuitarLines);
    list[0][0] = static_cast<short>(n + 1);
    list[0][1] = 0;
    for (int i = 0; i < n; ++i) {
        list[i + 1][0] = static_cast<short>(lines[static_cast<size_t>(i)].first);
        list[i + 1][1] = static_cast<short>(lines[static_cast<size_t>(i)].last);
    }
}

std::vector<FrameLine> FromList(const CRecogRoutines::GuitarLines& list)
{
    std::vector<FrameLine> out;
    for (int i = 1; i < std::clamp<int>(list[0][0], 1, CRecogRoutines::kGuitarLines + 1); ++i)
        out.push_back(FrameLine{list[i][0], list[i][1]});
    return out;
}

bool GoodStaveCut(const StaveVCut& cut, int lines)
{
    return cut.lineCount >= lines && cut.lineCount <= kMaxCutLines;
}

} // namespace

void CRecogRoutines::CheckGuitarTrace(GuitarLines& list, int g) const
{
    const int u = std::max<int>(lineUnit, 1);
    std::vector<FrameLine> lines = FromList(list);
    if (lines.size() < 2)
        return;
    // The most frequent gap between centres (twice the centre kept).
    struct Cluster
    {
        int gap2 = 0, count = 0;
    };
    std::vector<Cluster> clusters;
    const auto add = [&](int gap2) {
        for (Cluster& c : clusters)
            if (std::abs(c.gap2 - gap2) <= 2 * u) {
                ++c.count;
                return;
            }
        clusters.push_back(Cluster{gap2, 1});
    };
    for (size_t i = 1; i < lines.size(); ++i) {
        add(lines[i].Centre2() - lines[i - 1].Centre2());
        if (i >= 2 && lines[i].Centre2() - lines[i - 2].Centre2() < 3 * g)
            add(lines[i].Centre2() - lines[i - 2].Centre2());
    }
    Cluster best = clusters.front();
    for (const Cluster& c : clusters)
        if (c.count > best.count || (c.count == best.count && c.gap2 > best.gap2))
            best = c;
    const int b = best.gap2 / 2;
    if (b <= 0)
        return;
    const auto gap = [&](size_t i) { return (lines[i].Centre2() - lines[i - 1].Centre2()) / 2; };
    // Three lines crowded at the start: the first two go.
    if (lines.size() >= 3 && (lines[2].Centre2() - lines[0].Centre2()) / 2 <= 3 * b / 4 && gap(1) <= b / 2 &&
        gap(2) <= b / 2)
        lines.erase(lines.begin(), lines.begin() + 2);
    // A line between two short gaps whose sum makes one gap goes.
    for (size_t i = 1; i + 1 < lines.size();) {
        const int before = gap(i), after = gap(i + 1), sum = before + after;
        const bool both = before < b && after < b;
        const bool matches = std::abs(sum - b) < std::abs(before - b) && std::abs(sum - b) < std::abs(after - b);
        if (both && (matches || (before < b - u && after < b - u && std::abs(sum - b) <= u)))
            lines.erase(lines.begin() + static_cast<long>(i));
        else
            ++i;
    }
    // A line missing where a gap is about twice the usual one.
    for (size_t i = 1; i < lines.size() && static_cast<int>(lines.size()) < kGuitarLines; ++i)
        if (std::abs(gap(i) - 2 * b) < std::min(2 * u, (b + 1) / 2)) {
            const FrameLine mid{(lines[i - 1].first + lines[i].first) / 2, (lines[i - 1].last + lines[i].last) / 2};
            lines.insert(lines.begin() + static_cast<long>(i), mid);
            ++i;
        }
    ToList(lines, list);
}

int CRecogRoutines::FindOpenCircle(const QNRECT* area, short a, short (&v)[4], short (&h)[4]) const
{
    for (int i = 0; i < 4; ++i)
        v[i] = h[i] = 0;
    // The lower arc: the longest line in the area's lowest rows.
    const int u = std::max<int>(lineUnit, 1);
    QNRECT r = *area;
    r.top = static_cast<int16_t>(std::max<int>(area->top, area->bottom - std::max(1, (u + 1) / 2)));
    tagQNPOINT s{}, e{};
    crle.FindHorizontalLine(&r, 0, &s, &e, nullptr);
    const int arc = e.x - s.x;
    if (arc <= 0 || arc >= a || a <= 0)
        return 0;
    int outerL = s.x, outerR = e.x - 1, innerL = outerR, innerR = outerL;
    int innerBottom = s.y, innerTop = 0, outerTop = 0;
    const int wide = 3 * a / 2;
    int y = s.y, phase = 0;
    const int lowest = std::max<int>(area->top, s.y - 2 * a);
    for (; y >= lowest; --y) {
        const int mid = (outerL + outerR) / 2;
        const PixelRun run = RowRunAt(crle, mid, y);
        if (phase == 0) {
            // The solid lower part of the ring.
            if (run.black && run.Length() <= wide) {
                outerL = std::min(outerL, run.start);
                outerR = std::max(outerR, run.end - 1);
                innerBottom = y;
                continue;
            }
            if (run.black || run.start <= outerL || run.end - 1 >= outerR)
                break;
            phase = 1;
        }
        if (phase == 1) {
            // Through the hole: the black runs beside the white one.
            if (!run.black) {
                const PixelRun l = RowRunAt(crle, run.start - 1, y), rr = RowRunAt(crle, run.end, y);
                if (!l.black || !rr.black)
                    break;
                if (rr.end - l.start > a && (l.start < outerL || rr.end - 1 > outerR))
                    break;
                outerL = std::min(outerL, l.start);
                outerR = std::max(outerR, rr.end - 1);
                innerL = std::min(innerL, run.start);
                innerR = std::max(innerR, run.end - 1);
                continue;
            }
            if (run.start < outerL || run.end - 1 > outerR)
                break;
            innerTop = y + 1;
            phase = 2;
        }
        // The solid upper part.
        if (!run.black || run.Length() > wide || run.start < outerL || run.end - 1 > outerR)
            break;
        outerTop = y;
    }
    v[1] = static_cast<short>(innerTop);
    v[2] = static_cast<short>(innerBottom - 1);
    v[3] = static_cast<short>(area->bottom - 1);
    h[0] = static_cast<short>(outerL);
    h[1] = static_cast<short>(innerL);
    h[2] = static_cast<short>(innerR);
    h[3] = static_cast<short>(outerR);
    // The top only when the climb ended within its rows.
    if (phase == 2 && y >= lowest)
        v[0] = static_cast<short>(outerTop);
    return 0;
}

int CRecogRoutines::GetGuitarArc(short, QNRECT* area, short minLength) const
{
    const int u = std::max<int>(lineUnit, 1);
    QNRECT r = *area;
    tagQNPOINT s{}, e{};
    crle.FindHorizontalLine(&r, 0, &s, &e, nullptr);
    if (e.x - s.x < minLength - minLength / 8 || e.x <= s.x)
        return -1;
    const int mx = (s.x + e.x - 1) / 2;
    const int from = std::clamp<int>((s.y + e.y) / 2, area->top, area->bottom - 1);
    PixelRun top{0, 0, false};
    for (int y = from; y >= area->top && !top.black; --y)
        if (IsBlackPixel(crle, mx, y))
            top = ColRunAt(crle, mx, y);
    for (int y = from + 1; y < area->bottom && !top.black; ++y)
        if (IsBlackPixel(crle, mx, y))
            top = ColRunAt(crle, mx, y);
    if (!top.black || top.Length() > 2 * u)
        return -1;
    // Each end lies no higher than the row below the arch's top run and
    // goes on downwards for some rows without widening much.
    int leftLowest = 0;
    for (const tagQNPOINT& end : {tagQNPOINT{s.x, s.y}, tagQNPOINT{static_cast<int16_t>(e.x - 1), e.y}}) {
        if (end.y < top.end - 1 || !IsBlackPixel(crle, end.x, end.y))
            return -1;
        int x = end.x, y = end.y, width = RowRunAt(crle, x, y).Length();
        for (int k = 1; k <= (u + 1) / 2; ++k) {
            PixelRun next{0, 0, false};
            for (const int cx : {x, x - 1, x + 1})
                if (IsBlackPixel(crle, cx, y + 1)) {
                    next = RowRunAt(crle, cx, y + 1);
                    x = cx;
                    break;
                }
            if (!next.black || next.Length() > 2 * width)
                return -1;
            width = next.Length();
            ++y;
        }
        if (end.x == s.x)
            leftLowest = y;
    }
    *area = QNRECT{s.x, static_cast<int16_t>(top.start), e.x, static_cast<int16_t>(leftLowest + 1)};
    return 1;
}

int CRecogRoutines::GetGuitarTrace(short, QNRECT* candidate, short cIn, short** traces)
{
    if (candidate == nullptr || pageDescr == nullptr || pageDescr->staveCount <= 0)
        return 0;
    const int u = std::max<int>(lineUnit, 1);
    const int c = std::max<int>(cIn, 1);
    const int k = std::clamp(pageDescr->currentStave, 0, pageDescr->staveCount - 1);
    const StaveVCut& cut = pageDescr->staves[k].cuts[0];
    if (!GoodStaveCut(cut, 2))
        return 0;
    const int staveHeight = cut.lineY[cut.lineCount - 1] - cut.lineY[0];
    const int q = (staveHeight + 2) / 4;
    CRect r(candidate->left, candidate->top, candidate->right, candidate->bottom);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, crle.PageWidth());
    r.bottom = std::min(r.bottom, crle.PageHeight());
    if (r.right - r.left < 2 || r.bottom - r.top < 2)
        return 0;

    // Fret lines: rows dark over most of the width.
    const std::vector<int> rows = RowProjection(crle, r);
    const int width = r.right - r.left;
    long total = 0;
    int most = 0;
    for (const int v : rows) {
        total += v;
        most = std::max(most, v);
    }
    const int mean = static_cast<int>(total / static_cast<long>(rows.size()));
    const int rowThreshold = std::max(mean + (most - mean) / 4, width - width / 4 - width / 8);
    std::vector<FrameLine> frets;
    for (FrameLine run : RunsWhere(rows, r.top, [&](int v) { return v >= rowThreshold; })) {
        if (run.last - run.first + 1 > std::max(2 * u, q / 2)) {
            int peak = run.first;
            for (int y = run.first; y <= run.last; ++y)
                if (rows[static_cast<size_t>(y - r.top)] > rows[static_cast<size_t>(peak - r.top)])
                    peak = y;
            const int v = rows[static_cast<size_t>(peak - r.top)];
            int last = peak;
            while (last < run.last && v - rows[static_cast<size_t>(last + 1 - r.top)] < (v + 4) / 8)
                ++last;
            run = FrameLine{peak, last};
        }
        if (run.last - run.first + 1 < std::min(3 * u, 5 * q / 8) && static_cast<int>(frets.size()) < kGuitarLines)
            frets.push_back(run);
    }
    if (frets.size() < 4)
        return 0;
    r.top = frets.front().first;
    r.bottom = frets.back().last + 1;

    // String lines: columns dark over most of the height.
    const std::vector<int> cols = ColumnProjection(crle, r);
    const int height = r.bottom - r.top;
    std::vector<FrameLine> strings =
        RunsWhere(cols, r.left, [&](int v) { return v > height - height / 4 - height / 8; });
    if (static_cast<int>(strings.size()) > kGuitarLines)
        strings.resize(kGuitarLines);
    if (strings.size() < 4)
        return 0;
    r.left = strings.front().first;
    r.right = strings.back().last + 1;

    // Where the frame may stand: above the stave's second line, below the
    // previous stave's fourth.
    if (frets.back().last > cut.lineY[1])
        return 0;
    if (k > 0) {
        const StaveVCut& prev = pageDescr->staves[k - 1].cuts[0];
        if (GoodStaveCut(prev, 4) && frets.front().first < prev.lineY[3])
            return 0;
    }
    const int n = static_cast<int>(strings.size());
    if (n == 4) {
        const int gap12 = strings[1].first - strings[0].last - 1, gap23 = strings[2].first - strings[1].last - 1;
        if (gap23 - gap12 >= c / 2)
            return 0;
    }
    if (n >= 7 && r.right - r.left >= 2 * staveHeight)
        return 0;

    // Strings running on below the last fret line: a fret line not drawn.
    {
        const int count = static_cast<int>(frets.size());
        const int m = ((frets.back().last - frets.front().last + count / 2) / (count - 1)) / 2;
        const int centre = (frets.back().first + frets.back().last + 1) / 2;
        int over = 0, sum = 0;
        for (const FrameLine& string : strings) {
            QNRECT sr{static_cast<int16_t>(string.first), static_cast<int16_t>(r.top),
                      static_cast<int16_t>(string.last + 1),
                      static_cast<int16_t>(std::max<int>(r.bottom, cut.lineY[0] - u))};
            tagQNPOINT a{}, z{};
            crle.FindVerticalLine(&sr, static_cast<short>(u), &a, &z, nullptr);
            if (m > 0 && z.y - centre >= m) {
                ++over;
                sum += z.y - centre;
            }
        }
        if (over > 0 && over >= (n + 1) - (n + 2) / 4 && count < kGuitarLines) {
            const int shift = sum / over;
            frets.push_back(FrameLine{frets.back().first + shift, frets.back().last + shift});
            r.bottom += shift;
        }
    }
    GuitarLines list{};
    ToList(strings, list);
    CheckGuitarTrace(list, q);
    strings = FromList(list);
    ToList(frets, list);
    CheckGuitarTrace(list, q);
    frets = FromList(list);
    if (strings.size() < 4 || frets.size() < 4)
        return 0;
    const int ns = static_cast<int>(strings.size());

    // Dots in the fret spaces.
    int widths = 0;
    for (const FrameLine& string : strings)
        widths += string.last - string.first + 1;
    const int wMean = (widths + (ns + 2) / 2) / ns;
    const int dMean = (strings.back().last + 1 - strings.front().first + (ns + 2) / 2) / (ns - 1);
    struct Segment
    {
        int length = 0, from = 0, to = 0;
    };
    std::vector<std::vector<Segment>> segments(static_cast<size_t>(ns), std::vector<Segment>(frets.size()));
    for (int i = 0; i < ns; ++i)
        for (size_t f = 1; f < frets.size(); ++f) {
            const int spaceTop = frets[f - 1].last + 1, spaceBottom = frets[f].first;
            const int space = spaceBottom - spaceTop;
            int top = 0, bottom = 0;
            if (space > 2 * u) {
                const int inset = std::max((space + 2) / 4, (u + 1) / 2);
                top = spaceTop + inset;
                bottom = spaceBottom - inset;
            } else if (space > u || frets[f].first - frets[f - 1].first > 2 * u) {
                const int outer = frets[f].last + 1 - frets[f - 1].first;
                const int inset = std::max((outer + 2) / 4, u);
                top = frets[f - 1].first + inset;
                bottom = frets[f].last + 1 - inset;
            }
            if (bottom <= top)
                continue;
            const FrameLine& string = strings[static_cast<size_t>(i)];
            QNRECT sr{static_cast<int16_t>(string.first), static_cast<int16_t>(top),
                      static_cast<int16_t>(string.last + 1), static_cast<int16_t>(bottom)};
            tagQNPOINT a{}, z{};
            crle.FindHorizontalLine(&sr, 0, &a, &z, nullptr);
            segments[static_cast<size_t>(i)][f] = Segment{std::max(0, z.x - a.x), a.x, z.x};
        }
    int longSum = 0, longCount = 0;
    for (const auto& perString : segments)
        for (const Segment& seg : perString)
            if (seg.length < dMean && seg.length >= wMean + (wMean + 1) / 2) {
                longSum += seg.length;
                ++longCount;
            }
    const int dotThreshold =
        longCount >= 2 ? std::max(((2 * longSum + 3 * longCount + 1) / 2) / (3 * longCount), wMean) : wMean;
    CGuitarChunkData chord{};
    std::vector<bool> marked(static_cast<size_t>(ns), false);
    for (int i = 0; i < ns; ++i) {
        const FrameLine& string = strings[static_cast<size_t>(i)];
        int best = 0, bestLength = 0;
        for (size_t f = 1; f < frets.size(); ++f) {
            const Segment& seg = segments[static_cast<size_t>(i)][f];
            const bool dot = seg.length > (dotThreshold + 1) + (dotThreshold + 1) / 2 &&
                             string.first - seg.from < 0.75 * dMean && seg.to - (string.last + 1) < 0.75 * dMean;
            if (dot && seg.length > bestLength) {
                best = static_cast<int>(f);
                bestLength = seg.length;
            }
        }
        if (best > 0 && i < CGuitarChunkData::kMaxStrings) {
            chord.shapes[i] = static_cast<uint16_t>(CGuitarChunkData::kSounds | best);
            marked[static_cast<size_t>(i)] = true;
        }
    }

    // Open strings: rings above the top fret line.
    int frameTop = frets.front().first;
    const int W = crle.PageWidth();
    for (int i = 0; i < ns && i < CGuitarChunkData::kMaxStrings; ++i) {
        if (marked[static_cast<size_t>(i)])
            continue;
        const FrameLine& string = strings[static_cast<size_t>(i)];
        const CRect area(std::max(0, string.first - u), std::max(0, frets.front().first - (c + u)),
                         std::min(W, string.last + 1 + u), frets.front().first);
        if (area.bottom - area.top < 2)
            continue;
        const std::vector<int> proj = RowProjection(crle, area);
        int ink = 0;
        for (int y = static_cast<int>(proj.size()) - 1; y >= 0 && proj[static_cast<size_t>(y)] > 0; --y)
            ++ink;
        if (ink > u) {
            chord.shapes[i] = CGuitarChunkData::kSounds;
            continue;
        }
        int y = static_cast<int>(proj.size()) - 1 - ink;
        while (y >= 0 && proj[static_cast<size_t>(y)] == 0)
            --y;
        if (y < static_cast<int>(proj.size()) / 4)
            continue;
        const QNRECT ringArea{static_cast<int16_t>(area.left), static_cast<int16_t>(area.top),
                              static_cast<int16_t>(area.right), static_cast<int16_t>(area.top + y + 1)};
        short v[4], h[4];
        FindOpenCircle(&ringArea, static_cast<short>(c), v, h);
        const bool inner = i > 0 && i < ns - 1;
        const bool ring = v[0] != 0 && h[3] - h[0] + 1 < 3 * c / 2 && v[3] - v[0] + 1 < 3 * c / 2 && h[0] < h[1] &&
                          h[1] <= h[2] && h[2] < h[3] && v[0] < v[1] && v[1] <= v[2] && v[2] < v[3] &&
                          v[3] != frets.front().first && string.first <= h[3] && string.last >= h[0] &&
                          (!inner || (string.first >= h[0] && string.last <= h[3]));
        if (ring) {
            chord.shapes[i] = CGuitarChunkData::kSounds;
            frameTop = std::min<int>(frameTop, v[0]);
        }
    }

    // A barre arch over the strings.
    QNRECT arch{static_cast<int16_t>(strings.front().first), 0, static_cast<int16_t>(strings.back().last + 1), 0};
    arch.bottom = static_cast<int16_t>(std::max(0, frets.front().first - u));
    arch.top = static_cast<int16_t>(std::max(0, arch.bottom - (c + c / 2)));
    const int result = arch.bottom > arch.top ? GetGuitarArc(0, &arch, static_cast<short>(c)) : -1;
    if (result == 1) {
        int from = 0, to = ns - 1;
        for (int i = 0; i < ns; ++i) {
            if (std::abs(strings[static_cast<size_t>(i)].last - arch.left) <
                std::abs(strings[static_cast<size_t>(from)].last - arch.left))
                from = i;
            if (std::abs(strings[static_cast<size_t>(i)].first - arch.right) <
                std::abs(strings[static_cast<size_t>(to)].first - arch.right))
                to = i;
        }
        if (from < CGuitarChunkData::kMaxStrings)
            chord.shapes[from] = static_cast<uint16_t>((chord.shapes[from] & 0x00FF & ~0x0F00) |
                                                       CGuitarChunkData::kBarreBegins | ((to & 0x0F) << 12));
    }
    chord.stringsAndFrets =
        static_cast<unsigned char>((std::min(ns, 15) << 4) | std::min<int>(static_cast<int>(frets.size()), 15));
    const CRect frame(strings.front().first, frameTop, strings.back().last + 1, frets.back().last + 1);
    locPage.m_mgrGuitarChord.Add(k, frame, chord);
    *candidate = QNRECT{static_cast<int16_t>(frame.left), static_cast<int16_t>(frame.top),
                        static_cast<int16_t>(frame.right), static_cast<int16_t>(frame.bottom)};
    (void)traces;
    return result;
}

int CRecogRoutines::FindGuitarTraces(short slot, QNRECT*, short spacing, short** traces)
{
    if (traces == nullptr || traces[0] == nullptr || traces[6] == nullptr || pageDescr == nullptr ||
        pageDescr->staveCount <= 0)
        return 1;
    const int u = std::max<int>(lineUnit, 1);
    const int a = spacing;
    short* list = traces[0];
    short* frames = traces[6];
    const int end = list[kListEnd];
    const int wanted = FretboardStringsNumber();
    const StaveDescr& S = pageDescr->staves[std::clamp(pageDescr->currentStave, 0, pageDescr->staveCount - 1)];
    const auto centre = [&](int i) { return list[i] + (list[i + 1] + 1) / 2; };
    const auto blank = [&](int i) { return list[i + 1] <= 0; };
    const auto fit = [](int d, int c) { return std::abs(d - c); };
    for (int start = std::max<int>(list[kListStart], kListFirst); start + 4 <= end;) {
        if (blank(start)) {
            start += 4;
            continue;
        }
        const int measured = GetLineDistance(list, static_cast<short>(a), static_cast<short>(start));
        const int c = measured > 0 && measured < a + a / 2 + a / 4 ? measured : a;
        std::vector<int> chain{start};
        int gaps = 0;
        for (int j = start + 4; j + 4 <= end && gaps != wanted;) {
            if (blank(j)) {
                j += 4;
                continue;
            }
            const int last = chain.back();
            const int d = centre(j) - centre(last);
            const bool overlaps = list[j + 2] < list[last + 2] + list[last + 3] && list[last + 2] < list[j + 2] + list[j + 3];
            if (d < c && fit(d, c) > std::max(u, c / 2) && !overlaps) {
                list[j + 1] = list[j + 3] = 0;  // noise between strings
                j += 4;
                continue;
            }
            int next = j;
            // The record after it may fit the spacing better.
            if (j + 8 <= end && !blank(j + 4)) {
                const int d2 = centre(j + 4) - centre(last);
                if (fit(d2, c) < fit(d, c) && fit(d2, c) <= std::min(2 * u, c / 2))
                    next = j + 4;
            }
            if (chain.size() >= 2 && list[next + 2] + list[next + 3] < list[last + 2] - u && next + 8 <= end)
                next += 4;
            const int dn = centre(next) - centre(last);
            if (fit(dn, c) <= u)
                gaps += 1;
            else if (gaps <= 3 && fit(dn, 2 * c) <= u)
                gaps += 2;
            else
                break;
            chain.push_back(next);
            j = next + 4;
        }
        if (gaps == 0 || (wanted >= 0 && gaps != wanted)) {
            start += 4;
            continue;
        }
        QNRECT rect{list[chain.front()], SHRT_MAX, static_cast<int16_t>(list[chain.back()] + list[chain.back() + 1]), 0};
        for (const int i : chain) {
            rect.top = std::min<int16_t>(rect.top, list[i + 2]);
            rect.bottom = std::max<int16_t>(rect.bottom, static_cast<int16_t>(list[i + 2] + list[i + 3]));
        }
        StaveVCut at{};
        at.x = rect.left;
        CStaffCuts::GetStaveCutForDescr(&at, &S);
        if (GoodStaveCut(at, 1))
            rect.bottom = std::min<int16_t>(rect.bottom, static_cast<int16_t>(at.lineY[0] - (u + u / 2)));
        if (rect.bottom > rect.top && GetGuitarTrace(slot, &rect, static_cast<short>(c), traces) != 0) {
            const int f = frames[0];
            if (f >= kListFirst && f + 4 <= kGuitarListValues) {
                frames[f] = rect.left;
                frames[f + 1] = rect.top;
                frames[f + 2] = rect.right;
                frames[f + 3] = rect.bottom;
                frames[0] = static_cast<short>(f + 4);
            }
            start = chain.back() + 4;
        } else {
            start += 4;
        }
    }
    return 1;
}

} // namespace qn
