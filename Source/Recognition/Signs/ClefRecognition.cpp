// The clef search of a stave: the clef at its start and the clef changes
// inside its measures.  Column ranges of clef size are found in the column
// projection of the staff, family by family, and scored by the shape tests
// (ClefShapes.cpp).
#include "Recognition/Signs/ClefRules.h"

#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocMgrClef.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/Arpeggio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qn {

namespace {

// Values of the stave record of trace buffer 10 (2048 bytes).
constexpr int kClefTraceValues = 1024;

// The black pixels of every column from left to right - 1, rows top to
// bottom: noteimage::ColumnBlack's counts, each column record reached from
// the one before it rather than from the table's index.
std::vector<short> ColumnProjection(const CRLE& rle, int left, int right, int top, int bottom)
{
    std::vector<short> p;
    if (right > left)
        p.reserve(static_cast<size_t>(right - left));
    const int from = std::max(top, 0), to = std::min(bottom + 1, rle.PageHeight());
    const short* record = nullptr;
    for (int x = left; x < right; ++x) {
        if (x < 0 || x >= rle.PageWidth() || to <= from || rle.colRuns == nullptr) {
            p.push_back(0);
            record = nullptr;
            continue;
        }
        record = record != nullptr && (x & 15) != 0 ? record + RunRecordLength(record)
                                                    : rle.GetColPointer(static_cast<short>(x), rle.colRuns);
        p.push_back(static_cast<short>(rle.GetRowColProjection(static_cast<short>(from), static_cast<short>(to), record)));
    }
    return p;
}

// The staff's top and bottom along a search: fixed, or interpolated when
// the two edges differ by more than an eighth of the staff height.
struct StaffSpan
{
    int left = 0, width = 1;
    int topL = 0, topR = 0, bottomL = 0, bottomR = 0;
    bool slope = false;
    int Top(int x) const
    {
        return slope ? topL + static_cast<int>(static_cast<long long>(topR - topL) * (x - left) / width) : topL;
    }
    int Bottom(int x) const
    {
        return slope ? bottomL + static_cast<int>(static_cast<long long>(bottomR - bottomL) * (x - left) / width)
                     : bottomL;
    }
};

// Runs of tall columns (above level), carried through weak columns (above
// 5/6 of it) while there are few of them: [start, end) pairs.
std::vector<std::pair<int, int>> TallRuns(const std::vector<short>& p, int level)
{
    std::vector<std::pair<int, int>> runs;
    const int n = static_cast<int>(p.size());
    const int weakLevel = 5 * level / 6;
    int i = 0;
    while (i < n) {
        if (p[static_cast<size_t>(i)] <= level) {
            ++i;
            continue;
        }
        const int s = i;
        int weak = 0, lastTall = i;
        ++i;
        while (i < n && p[static_cast<size_t>(i)] > weakLevel) {
            if (p[static_cast<size_t>(i)] > level) {
                weak /= 4;
                lastTall = i;
            } else if (++weak > level / 4) {
                break;
            }
            ++i;
        }
        runs.emplace_back(s, lastTall + 1);
        i = lastTall + 1;
    }
    return runs;
}

// A run alone and joined with up to three runs before it (within the staff
// height, gaps of at most half of it), within the width limits.  A C clef
// falls into four runs (its two bars and the tips of its two arcs beside
// the middle line, where the arcs' columns are short).
std::vector<std::pair<int, int>> RunCandidates(const std::vector<std::pair<int, int>>& runs, int h)
{
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int e = runs[i].second;
        int s = runs[i].first;
        for (size_t back = 0; back <= 3 && back <= i; ++back) {
            if (back > 0) {
                const auto& before = runs[i - back];
                if (runs[i - back + 1].first - before.second > h / 2 || e - before.first > h)
                    break;
                s = before.first;
            }
            const int w = e - s;
            if (w >= h / 4 && w <= h)
                out.emplace_back(s, e);
        }
    }
    return out;
}

} // namespace

int ChooseBeginClef(double treble, double bass, double c, int cKind)
{
    if (treble <= kBeginTrebleScore && bass <= kBeginBassScore && c <= kBeginCScore)
        return -1;
    if (treble > kBeginTrebleScore && treble >= bass && treble >= c)
        return kClefTreble;
    if (bass > kBeginBassScore && bass >= c)
        return kClefBass;
    if (c > kBeginCScore)
        return cKind;
    return 0;
}

bool ShowsOctaveMark(const std::vector<short>& band, const std::vector<short>& beyond, double space)
{
    if (space <= 0 || band.empty() || beyond.size() != band.size())
        return false;
    // Specks of dirt (a scan's noise) about the figure are no part of it: a
    // run of inked columns, gaps of a quarter space joined, that is narrower
    // than a quarter space and weighs less than a fortieth of a space squared
    // is left out, in the band and in the band beyond alike.
    const auto specks = [space](const std::vector<short>& columns) {
        const int n = static_cast<int>(columns.size());
        const int gap = std::max(1, static_cast<int>(space / 4));
        std::vector<bool> out(columns.size(), false);
        for (int x = 0; x < n;) {
            if (columns[static_cast<size_t>(x)] <= 0) {
                ++x;
                continue;
            }
            int end = x, blank = 0, mass = 0;
            for (int c = x; c < n && blank <= gap; ++c) {
                if (columns[static_cast<size_t>(c)] > 0) {
                    end = c;
                    blank = 0;
                    mass += columns[static_cast<size_t>(c)];
                } else {
                    ++blank;
                }
            }
            if (end - x + 1 < space / 4 && mass * 40 < space * space)
                for (int c = x; c <= end; ++c)
                    out[static_cast<size_t>(c)] = true;
            x = end + 1;
        }
        return out;
    };
    const std::vector<bool> dirt = specks(band), dirtBeyond = specks(beyond);
    int first = -1, last = -1, weight = 0, below = 0;
    for (size_t x = 0; x < band.size(); ++x) {
        if (!dirtBeyond[x])
            below += beyond[x];
        if (band[x] <= 0 || dirt[x])
            continue;
        if (first < 0)
            first = static_cast<int>(x);
        last = static_cast<int>(x);
        weight += band[x];
    }
    if (first < 0)
        return false;
    const double width = last - first + 1;
    const double columns = static_cast<double>(band.size());
    const double middle = (first + last + 1) / 2.0;
    // A tenth of a space squared: the figure's strokes, not a speck.
    return width >= kOctaveMarkNarrowest * space && width <= kOctaveMarkWidest * space &&
           weight >= space * space / 10 && below * 8 <= weight && middle >= columns / 5 &&
           middle <= columns * 4 / 5;
}

int OctaveClefKind(int kind, bool below, bool above)
{
    if (kind == kClefTreble && (below || above))
        return below ? kClefTrebleOttavaBassa : kClefTrebleOttavaAlta;
    if (kind == kClefBass && (below || above))
        return below ? kClefBassOttavaBassa : kClefBassOttavaAlta;
    return kind;
}

int CClefKind(int m1, int m2, int staffHeight)
{
    // m1 - m2 is twice the middle's distance below the middle line.
    const int d = std::abs(m2 - m1);
    if (d < (staffHeight + 2) / 4)
        return kClefAlto;
    if (d < (3 * staffHeight + 2) / 4)
        return m1 < m2 ? kClefTenor : kClefMezzoSoprano;
    return m1 < m2 ? kClefBaritoneC : kClefSoprano;
}

int FClefKind(int m1, int staffHeight)
{
    return m1 > staffHeight / 8 ? kClefBaritoneF : kClefBass;
}

int SkipLeadingDarkStretch(const std::vector<short>& projection, int H)
{
    int h = -1, l = -1;
    for (int i = 0; i < static_cast<int>(projection.size()); ++i) {
        const int v = projection[static_cast<size_t>(i)];
        if (v > (H + 4) / 8 && h == -1)
            h = i;
        if (v > 1) {
            l = -1;
        } else if (l == -1) {
            l = i;
        } else if (i < (H + 2) / 3 || i - l >= (H + 8) / 16) {
            h = -1;
        }
    }
    return h > 0 ? h : 0;
}

bool DrumBarsMakeAClef(const DrumBar& a, const DrumBar& b, int staffTop, double space)
{
    if (space < 2 || a.right <= a.left || b.right <= b.left || b.left < a.right)
        return false;
    auto spaces = [&](double v, double low, double high) { return v >= low * space && v <= high * space; };
    const int wa = a.right - a.left, wb = b.right - b.left, gap = b.left - a.right;
    if (!spaces(wa, 0.2, 0.65) || !spaces(wb, 0.2, 0.65) || std::abs(wa - wb) > 0.2 * space + 1)
        return false;
    if (gap < 1 || !spaces(gap, 0.15, 0.75))
        return false;
    if (!spaces(a.bottom - a.top, 1.3, 2.4) || !spaces(b.bottom - b.top, 1.3, 2.4))
        return false;
    const double together = 0.2 * space + 1;
    if (std::abs(a.top - b.top) > together || std::abs(a.bottom - b.bottom) > together)
        return false;
    // Rows [top, bottom): the bars' middle row against the middle line.
    const double middle = (a.top + a.bottom + b.top + b.bottom - 2) / 4.0;
    return std::abs(middle - (staffTop + 2 * space)) <= 0.3 * space;
}

// --- Entering clefs ---------------------------------------------------------

int CRecogRoutines::ClefInsertToStave(int k, short* trace, QNRECT* rect, unsigned char kind)
{
    if (trace != nullptr)
        InsertNewTrace(rect, trace, kClefTraceValues);
    CRect r(rect->left, rect->top, rect->right, rect->bottom);
    locPage.m_mgrClef.Add(k, r, kind);
    return 1;
}

void CRecogRoutines::ClefCheckToInsert(int k, short* trace, QNRECT* candidate, double score, QNRECT* best,
                                       double* bestScore, unsigned char kind, unsigned char* bestKind)
{
    if (*bestScore > 0) {
        if (IntersectQNRectX(best, candidate)) {
            if (score < *bestScore)
                return;
        } else {
            ClefInsertToStave(k, trace, best, *bestKind);
        }
    }
    *best = *candidate;
    *bestScore = score;
    *bestKind = kind;
}

int CRecogRoutines::ClefMakeMeasRect(QNRECT* measure, QNRECT* left, QNRECT* right)
{
    const int l = std::max<int>(measure->left, 0), r = std::min<int>(measure->right, W());
    StaveVCut a{}, b{};
    a.lineCount = b.lineCount = 5;
    if (!StaveCutAt(l, &a) || !StaveCutAt(r, &b))
        return 0;
    auto fill = [&](QNRECT* out, const StaveVCut& c, int x) {
        out->left = out->right = static_cast<short>(x);
        out->top = static_cast<short>(std::clamp(c.lineY[0], 0, H() - 1));
        out->bottom = static_cast<short>(std::clamp(c.lineY[std::clamp(c.lineCount, 1, kMaxCutLines) - 1], 0, H() - 1));
    };
    fill(left, a, l);
    fill(right, b, r);
    return (left->bottom + right->bottom + lineUnit - left->top - right->top + 1) / 2;
}

// --- The families' candidate searches ---------------------------------------

namespace {

StaffSpan SpanOf(CRecogRoutines& r, const QNRECT& area)
{
    StaffSpan s;
    s.left = area.left;
    s.width = std::max(1, area.right - area.left);
    s.topL = s.topR = area.top;
    s.bottomL = s.bottomR = area.bottom;
    StaveVCut a{}, b{};
    a.lineCount = b.lineCount = 5;
    if (r.StaveCutAt(area.left, &a) && r.StaveCutAt(area.right, &b) && a.lineCount >= 2 && b.lineCount >= 2) {
        const int h = area.bottom - area.top;
        const int ta = a.lineY[0], tb = b.lineY[0];
        if (std::abs(ta - tb) > h / 8) {
            s.slope = true;
            s.topL = ta;
            s.topR = tb;
            s.bottomL = a.lineY[a.lineCount - 1];
            s.bottomR = b.lineY[b.lineCount - 1];
        }
    }
    return s;
}

// The shape searches cut a clef where their smoothed projection starts to
// rise, a few columns into its ink (the bass clef's head): the box grows left
// over the columns that hold more than the staff lines, measured on the bare
// lines between the staff's start and the clef, at most an eighth of the
// staff's height.  Ink left outside the box would be read as a symbol of its
// own once the clef is erased.
void GrowClefLeftOverItsInk(const std::vector<short>& p, int areaLeft, int staffStart, int H, QNRECT* out)
{
    const int n = static_cast<int>(p.size());
    auto at = [&](int x) { return p[static_cast<size_t>(x - areaLeft)]; };
    const int from = std::max(areaLeft, staffStart), to = std::min<int>(out->left, areaLeft + n);
    if (to - from < 2)
        return;
    int lines = at(from);
    for (int x = from; x < to; ++x)
        lines = std::min<int>(lines, at(x));
    const int limit = std::max(from, out->left - H / 8);
    while (out->left > limit && out->left - 1 < areaLeft + n && at(out->left - 1) > lines + 2)
        --out->left;
}

// An arpeggio beside a chord inside a measure: its tall wavy line and the
// heads right of it make a column range of clef size whose shape scores like
// a treble clef.  A clef's ink at its left side is a curve, never a narrow
// line waving at the staff's line distance: the ink the candidate opens with
// (its first columns up to where the projection falls back to the bare staff
// lines, at most a line distance in), with an eighth of the staff height of
// margin, is put to the wavy-line test over the rows it reaches.
bool OpensWithWavyLine(const CRLE& rle, const QNRECT& candidate)
{
    const int h = candidate.bottom - candidate.top;
    const int g = h / 4;
    if (g < 2)
        return false;
    const int from = std::max(0, candidate.left - h / 8);
    const int to = std::min(candidate.left + g + h / 8, rle.PageWidth());
    if (to - from < 2)
        return false;
    const std::vector<short> p = ColumnProjection(rle, from, to, candidate.top, candidate.bottom);
    const int lines = *std::min_element(p.begin(), p.end());
    int right = candidate.left + 1;
    while (right < to && p[static_cast<size_t>(right - from)] > lines + 1)
        ++right;
    // Rows from a quarter of the staff above to a quarter below, without
    // those at either end that are blank or a staff line across.
    CRect window(from, std::max(0, candidate.top - h / 4), right, std::min(rle.PageHeight(), candidate.bottom + h / 4));
    const auto bare = [&](int y) {
        const int ink = noteimage::RowBlack(rle, y, window.left, window.right);
        return ink == 0 || ink == window.Width();
    };
    while (window.top < window.bottom && bare(window.top))
        ++window.top;
    while (window.bottom > window.top && bare(window.bottom - 1))
        --window.bottom;
    std::vector<short> scratch(static_cast<size_t>(2 * (window.Width() + window.Height()) + 16));
    return IsArpeggioInRect(rle, window, scratch.data(), static_cast<int>(scratch.size()), g);
}

} // namespace

void CRecogRoutines::ClefBassInMeasure(const QNRECT& area, const short* projection, bool begin, int k, short* trace,
                                       double* best, QNRECT* bestRect)
{
    const int n = area.right - area.left;
    const int h = area.bottom - area.top;
    if (n < 3 || h < 8 || projection == nullptr)
        return;
    const StaffSpan span = SpanOf(*this, area);
    std::vector<int> sm(projection, projection + n);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> t = sm;
        for (int i = 1; i + 1 < n; ++i)
            t[static_cast<size_t>(i)] = (sm[static_cast<size_t>(i - 1)] + 2 * sm[static_cast<size_t>(i)] +
                                         sm[static_cast<size_t>(i + 1)] + 2) / 4;
        sm = t;
    }
    auto S = [&](int i) { return sm[static_cast<size_t>(std::clamp(i, 0, n - 1))]; };
    QNRECT keep{};
    double keepScore = 0;
    unsigned char keepKind = 0;
    auto score = [&](int s, int e) {
        if (e <= s)
            return;
        const int x = area.left + s;
        const int top = span.Top(x), bottom = span.Bottom(x);
        QNRECT r{static_cast<short>(x), static_cast<short>(top), static_cast<short>(area.left + e),
                 static_cast<short>(bottom)};
        double v = ClefBass(&r, nullptr, begin ? 1 : 0);
        // A body beginning a space low: the F clef on the middle line, the
        // bass clef's shape a space lower, scored as well on the staff moved
        // down by that space.
        if (v > 0 && FClefKind(r.top - top, bottom - top) == kClefBaritoneF) {
            const int space = (bottom - top) / 4;
            QNRECT low{static_cast<short>(x), static_cast<short>(top + space), static_cast<short>(area.left + e),
                       static_cast<short>(bottom + space)};
            const double lowScore = ClefBass(&low, nullptr, begin ? 1 : 0);
            if (lowScore > v && FClefKind(low.top - top, bottom - top) == kClefBaritoneF) {
                v = lowScore;
                r = low;
            }
        }
        if (begin) {
            if (v > *best) {
                *best = v;
                *bestRect = r;
            }
        } else if (v > kMeasureClefScore) {
            const int kind = FClefKind(r.top - top, bottom - top);
            ClefCheckToInsert(k, trace, &r, v, &keep, &keepScore, static_cast<unsigned char>(kind | kClefInMeasure),
                              &keepKind);
        }
    };
    int o = 0;
    if (begin)
        while (o < n && o < h / 3 && S(o) <= (h + 2) / 4)
            ++o;
    int scanBegin = o + 2;
    std::vector<std::pair<int, int>> found;
    while (scanBegin < n) {
        enum { kNothing, kRisen, kFallen } state = kNothing;
        int s = scanBegin, flatStart = -1, e = n;
        for (int i = scanBegin; i < n; ++i) {
            const bool rises = S(i) >= S(i - 2) + 3 || (i >= 3 && S(i) >= S(i - 3) + 3);
            const bool falls = S(i) <= S(i - 2) - 3 || (i >= 3 && S(i) <= S(i - 3) - 3);
            if (!rises && !falls) {
                if (flatStart < 0)
                    flatStart = i;
                const bool counts = s > scanBegin + 2 || S(i) < S(o) + 3;
                if (!counts)
                    continue;
                if (state == kNothing) {
                    s = i;
                } else if (state == kFallen && i >= flatStart + 3) {
                    e = i - 2;
                    break;
                } else if (state == kRisen && i >= flatStart + 3 && std::abs(S(i) - S(s)) * 3 < i - flatStart) {
                    s = i;
                    state = kNothing;
                }
                continue;
            }
            if (rises && state == kFallen) {
                e = i;
                break;
            }
            state = rises ? kRisen : kFallen;
            flatStart = -1;
        }
        if (e >= s + h / 8 - 1 && e > s) {
            score(s, e);
            if (!found.empty() && s <= scanBegin + h / 8 + 1)
                score(found.back().first, e);
            found.emplace_back(s, e);
            o = s;
            if (e - 1 <= scanBegin)
                ++scanBegin;
            else
                scanBegin = e - 1;
        } else {
            scanBegin = std::max(e, scanBegin + 1);
        }
    }
    // The candidates found last, when they follow each other closely, as one.
    if (found.size() >= 2) {
        size_t first = found.size() - 1;
        while (first > 0 && found[first].first - found[first - 1].second <= (h + 8) / 16)
            --first;
        if (first + 1 < found.size())
            score(found[first].first, found.back().second);
    }
    if (!begin && keepScore > 0)
        ClefInsertToStave(k, trace, &keep, keepKind);
}

void CRecogRoutines::ClefViolinInMeasure(const QNRECT& area, const short* projection, bool begin, int k,
                                         short* trace, double* best, QNRECT* bestRect)
{
    const int n = area.right - area.left;
    const int h = area.bottom - area.top;
    if (n < 3 || h < 8 || projection == nullptr)
        return;
    const StaffSpan span = SpanOf(*this, area);
    QNRECT keep{};
    double keepScore = 0;
    unsigned char keepKind = 0;
    std::vector<QNRECT> accepted;   // of the first pass, at most 40
    auto levelOf = [&](const std::vector<short>& p) {
        int L0 = (5 * h + 8) / 16 + (h < 30 ? 1 : 0);
        const int b = p.empty() ? 0 : *std::min_element(p.begin(), p.end());
        if (b < 3)
            return std::pair{L0, b};
        return std::pair{std::min(b + (h - b) / 6 + (h - b) / 12, std::min(std::max(L0, (h + 4) / 7 + b), (5 * b + 1) / 2 - 1)),
                         b};
    };
    std::vector<short> p(projection, projection + n);
    auto [L, b] = levelOf(p);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            const int from = area.top + (5 * (area.bottom - area.top) + 4) / 8;
            p = ColumnProjection(crle, area.left, area.right, from, area.bottom);
            const int b2 = p.empty() ? 0 : *std::min_element(p.begin(), p.end());
            L = std::max(b2 + 1, std::max((L - 1) / 2 - 2, (h + 5) / 10 + 1));
        }
        for (const auto& [s, e] : RunCandidates(TallRuns(p, L), h)) {
            const int x = area.left + s;
            QNRECT r{static_cast<short>(x), static_cast<short>(span.Top(x)), static_cast<short>(area.left + e),
                     static_cast<short>(span.Bottom(x))};
            const QNRECT original = r;
            const double v = ClefViolin(&r, nullptr, begin ? 1 : 0);
            if (begin) {
                if (v > *best) {
                    *best = v;
                    *bestRect = r;
                }
                continue;
            }
            if (v <= kMeasureClefScore || OpensWithWavyLine(crle, original))
                continue;
            if (pass == 1 && std::any_of(accepted.begin(), accepted.end(),
                                         [&](const QNRECT& a) { return IntersectQNRectX(&a, &original); }))
                continue;
            if (pass == 0 && accepted.size() < 40)
                accepted.push_back(original);
            ClefCheckToInsert(k, trace, &r, v, &keep, &keepScore, kClefTreble | kClefInMeasure, &keepKind);
        }
    }
    (void)b;
    if (!begin && keepScore > 0)
        ClefInsertToStave(k, trace, &keep, keepKind);
}

void CRecogRoutines::ClefVoiceInMeasure(const QNRECT& area, const short*, bool begin, int k, short* trace,
                                        double* best, QNRECT* bestRect, int* kind)
{
    const int n = area.right - area.left;
    const int h = area.bottom - area.top;
    if (n < 3 || h < 8)
        return;
    const StaffSpan span = SpanOf(*this, area);
    const std::vector<short> middle =
        ColumnProjection(crle, area.left, area.right, area.top + (h + 2) / 4, area.bottom - (h + 2) / 4);
    QNRECT keep{};
    double keepScore = 0;
    unsigned char keepKind = 0;
    // The window over the middle of the staff finds the clefs on the three
    // inner lines; moved by two spaces up and down, those on the top and the
    // bottom line, each scored as if its own line were the middle one.
    const int outer = kCClefOuterLineShift * h / 4;
    for (const int shift : {0, outer, -outer}) {
        const std::vector<short> p = shift == 0 ? middle
                                                : ColumnProjection(crle, area.left, area.right,
                                                                   area.top + shift + (h + 2) / 4,
                                                                   area.bottom + shift - (h + 2) / 4);
        for (const auto& [s, e] : RunCandidates(TallRuns(p, (5 * h + 8) / 16), h)) {
            const int x = area.left + s;
            const int top = span.Top(x), bottom = span.Bottom(x);
            QNRECT r{static_cast<short>(x), static_cast<short>(top + shift), static_cast<short>(area.left + e),
                     static_cast<short>(bottom + shift)};
            const double v = ClefVoice(&r, nullptr);
            const int c = CClefKind(r.top - top, bottom - r.bottom, bottom - top);
            // A window off the middle keeps only the clefs of its outer line:
            // the inner ones are the middle window's.
            if (shift != 0 && c != (shift > 0 ? kClefSoprano : kClefBaritoneC))
                continue;
            if (begin) {
                if (v > *best) {
                    *best = v;
                    *bestRect = r;
                    *kind = c;
                }
            } else if (v > kMeasureClefScore) {
                ClefCheckToInsert(k, trace, &r, v, &keep, &keepScore, static_cast<unsigned char>(c | kClefInMeasure),
                                  &keepKind);
            }
        }
    }
    if (!begin && keepScore > 0)
        ClefInsertToStave(k, trace, &keep, keepKind);
}

double CRecogRoutines::ClefDrumInMeasure(const QNRECT& area, QNRECT* out)
{
    const double s = (area.bottom - area.top) / 4.0;
    if (s < 2)
        return 0.0;
    const int si = static_cast<int>(s);
    double score = 0;
    int h = -si;
    const int top = area.top;
    auto barRun = [&](int x) {
        int a, b;
        if (noteimage::VSection(crle, x, top + si, a, b))
            return false;
        const int last = b - 1;
        return a > (top + s) - 0.5 * s && a < (top + s) + 0.2 * s && last > (top + 3 * s) - 0.2 * s &&
               last < (top + 3 * s) + 0.5 * s;
    };
    for (int i = 0; i < area.right - area.left; ++i) {
        const int x = area.left + i;
        // The bars stand between the second and the fourth line: the outer
        // lines do not count.
        const int c = noteimage::ColumnBlack(crle, x, area.top + si / 2, area.bottom - si / 2 + 1);
        if (!(c > static_cast<int>(1.8 * s) && c < static_cast<int>(2.2 * s)))
            continue;
        const int dist = std::abs(i - h);
        if (dist <= static_cast<int>(0.4 * s) || dist >= si) {
            h = i;
            continue;
        }
        if (barRun(x))
            score = 0.5;
        if (barRun(area.left + h))
            score += 0.5;
        out->left = static_cast<short>(area.left + h);
        out->top = static_cast<short>(top + si);
        out->right = static_cast<short>(area.left + i);
        out->bottom = static_cast<short>(top + 3 * si);
        if (score > 0)
            h = i;
    }
    // The box runs from the last column of the first bar to the first of
    // the second: it grows over both bars, or erasing the clef would leave
    // them on the page.
    if (score > 0) {
        auto barColumn = [&](int x) {
            const int c = noteimage::ColumnBlack(crle, x, area.top + si / 2, area.bottom - si / 2 + 1);
            return x >= area.left && x < area.right && c > static_cast<int>(1.8 * s) && c < static_cast<int>(2.2 * s);
        };
        while (out->left > area.left && barColumn(out->left - 1))
            --out->left;
        while (barColumn(out->right))
            ++out->right;
    }
    return score;
}

namespace {

template <typename T>
T MedianOf(std::vector<T> v)
{
    if (v.empty())
        return T{};
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Percussion clef changes in a measure of stave k (area from the staff's
// top to its bottom line), at the smaller size of a change: entered with
// the in-measure bit unless a clef entered since firstEntry (the other
// families' finds in this measure) covers the same columns; how many.
int ClefDrumChangesInMeasure(CRecogRoutines& routines, const QNRECT& area, int k, short* trace, int firstEntry)
{
    const CRLE& crle = routines.crle;
    CLocMgrClef& clefs = routines.locPage.m_mgrClef;
    const int n = area.right - area.left;
    if (n < 3 || area.bottom - area.top < 8)
        return 0;
    const StaffSpan span = SpanOf(routines, area);
    auto spaceAt = [&](int x) { return (span.Bottom(x) - span.Top(x)) / 4.0; };
    // A bar column: between the outer spaces' middles it holds the bar and
    // the lines it crosses, no more (a stem or a barline runs on); the runs
    // through the middles of the second and third spaces give its top and
    // its bottom, so that a white speck inside does not cut it.
    struct BarColumn
    {
        bool bar = false;
        int top = 0, bottom = 0;
    };
    auto column = [&](int x) {
        BarColumn c;
        const int top = span.Top(x);
        const double s = spaceAt(x);
        if (s < 2)
            return c;
        const int count = noteimage::ColumnBlack(crle, x, top + static_cast<int>(0.6 * s),
                                                 top + static_cast<int>(3.4 * s) + 1);
        if (count < 1.45 * s || count > 2.35 * s)
            return c;
        int a2 = 0, b2 = 0, a3 = 0, b3 = 0;
        if (noteimage::VSection(crle, x, top + static_cast<int>(std::lround(1.5 * s)), a2, b2) ||
            noteimage::VSection(crle, x, top + static_cast<int>(std::lround(2.5 * s)), a3, b3))
            return c;
        c.bar = true;
        c.top = a2;
        c.bottom = b3;
        return c;
    };
    // Bars: runs of bar columns, one column missing at a time.
    std::vector<DrumBar> bars;
    std::vector<int> tops, bottoms;
    int start = -1, last = -1;
    auto close = [&]() {
        if (start >= 0)
            bars.push_back(DrumBar{start, last + 1, MedianOf(tops), MedianOf(bottoms)});
        start = last = -1;
        tops.clear();
        bottoms.clear();
    };
    for (int x = area.left; x < area.right; ++x) {
        const BarColumn c = column(x);
        if (!c.bar) {
            if (start >= 0 && x - last > 1)
                close();
            continue;
        }
        if (start < 0)
            start = x;
        last = x;
        tops.push_back(c.top);
        bottoms.push_back(c.bottom);
    }
    close();
    // Beside and between the bars the middles of the second and third
    // spaces stay white (a speck or two allowed): the strokes of a sharp or
    // natural, or two stems beside their heads, are joined there.
    auto whiteBeside = [&](const DrumBar& a, const DrumBar& b, int margin) {
        // Each stretch on its own: left of the bars, between, right of them.
        auto white = [&](int from, int to) {
            int cells = 0, black = 0;
            for (int x = from; x < to; ++x) {
                const int top = span.Top(x);
                const double s = spaceAt(x);
                for (double at : {1.5, 2.5}) {
                    ++cells;
                    black += noteimage::IsBlack(crle, x, top + static_cast<int>(std::lround(at * s))) ? 1 : 0;
                }
            }
            return black <= std::max(1, cells / 8);
        };
        return white(a.left - margin, a.left) && white(a.right, b.left) && white(b.right, b.right + margin);
    };
    int entered = 0;
    for (size_t i = 0; i + 1 < bars.size(); ++i) {
        const DrumBar& a = bars[i];
        const DrumBar& b = bars[i + 1];
        const double s = spaceAt(a.left);
        if (!DrumBarsMakeAClef(a, b, span.Top(a.left), s) ||
            !whiteBeside(a, b, std::max(2, static_cast<int>(std::lround(0.3 * s)))))
            continue;
        QNRECT r{static_cast<short>(a.left), static_cast<short>(std::min(a.top, b.top)), static_cast<short>(b.right),
                 static_cast<short>(std::max(a.bottom, b.bottom))};
        bool taken = false;
        for (int j = firstEntry; j < clefs.GetSymbolCount() && !taken; ++j) {
            const CRect& got = clefs.GetSymbol(j)->rect;
            taken = got.left < r.right && r.left < got.right;
        }
        if (!taken) {
            routines.ClefInsertToStave(k, trace, &r, static_cast<unsigned char>(kClefPercussion | kClefInMeasure));
            ++entered;
        }
        ++i;
    }
    return entered;
}

} // namespace

// --- A stave's start and its measures ---------------------------------------

int CRecogRoutines::BegClefRecognize(QNRECT* rect, short**, StaveDescr* stave, int k)
{
    if (stave == nullptr || rect == nullptr || W() <= 0 || crle.rowRuns == nullptr || crle.colRuns == nullptr)
        return 0;
    const StaveVCut& c0 = stave->cuts[0];
    if (c0.lineCount < 2 || c0.lineCount > kMaxCutLines)
        return 0;
    const int top = c0.lineY[0], bottom = c0.lineY[c0.lineCount - 1];
    const int H = bottom - top;
    if (H < 8 || top < 0 || bottom >= this->H())
        return 0;   // a degenerate staff finds nothing
    QNRECT area{static_cast<short>(std::max(0, stave->startX - (H + 2) / 4)), static_cast<short>(top),
                static_cast<short>(std::min(W() - 1, stave->startX + 9 * H / 8)), static_cast<short>(bottom)};
    if (area.right - area.left < H / 4)
        return 0;
    std::vector<short> p = ColumnProjection(crle, area.left, area.right, top, bottom);
    const int skip = SkipLeadingDarkStretch(p, H);
    if (skip > 0) {
        area.left = static_cast<short>(area.left + skip);
        p = ColumnProjection(crle, area.left, area.right, top, bottom);
    }
    double T = -1, B = -1, C = -1;
    QNRECT tr{}, br{}, cr{};
    int cKind = 0;
    ClefBassInMeasure(area, p.data(), true, k, nullptr, &B, &br);
    ClefViolinInMeasure(area, p.data(), true, k, nullptr, &T, &tr);
    ClefVoiceInMeasure(area, p.data(), true, k, nullptr, &C, &cr, &cKind);
    int kind = ChooseBeginClef(T, B, C, cKind);
    QNRECT out{};
    if (kind < 0) {
        kind = ClefDrumInMeasure(area, &out) > 0 ? kClefPercussion : 0;
    } else if (kind == kClefTreble || kind == kClefBass) {
        out = kind == kClefTreble ? tr : br;
        // The octave clef's small 8 hangs under the clef or stands over it.
        const OctaveMarkBand& mark = kind == kClefTreble ? kTrebleOctaveMark : kBassOctaveMark;
        const double space = H / 4.0;
        const int left = out.left + 1, right = out.right + 1;
        // Rows [from, to] of the band, [beyondFrom, beyondTo] of the one
        // further out (cut at the page's edge).
        const auto shows = [&](int from, int to, int beyondFrom, int beyondTo) {
            if (from < 0 || to >= this->H())
                return false;
            return ShowsOctaveMark(ColumnProjection(crle, left, right, from, to),
                                   ColumnProjection(crle, left, right, std::max(beyondFrom, 0),
                                                    std::min(beyondTo, this->H() - 1)),
                                   space);
        };
        const auto at = [&](double spaces) { return static_cast<int>(spaces * space); };
        const bool below = shows(bottom + at(mark.from), bottom + at(mark.to), bottom + at(mark.to) + 1,
                                 bottom + at(mark.beyond));
        const bool above = !below && shows(top - at(mark.to), top - at(mark.from), top - at(mark.beyond),
                                           top - at(mark.to) - 1);
        kind = OctaveClefKind(kind, below, above);
        // The mark is the clef's: erased with it, never read as a sign of
        // its own.
        if (below)
            out.bottom = static_cast<short>(std::max<int>(out.bottom, bottom + at(mark.to) + 1));
        if (above)
            out.top = static_cast<short>(std::min<int>(out.top, top - at(mark.to)));
        // A bass clef without its 8 may be the F clef on the middle line.
        if (kind == kClefBass)
            kind = FClefKind(br.top - top, H);
    } else if (kind != 0) {
        out = cr;
    }
    if (kind == 0)
        return 0;
    GrowClefLeftOverItsInk(p, area.left, stave->startX, H, &out);
    if (out.left < stave->startX)
        out.left = static_cast<short>(std::min<int>(stave->startX, out.right));
    *rect = out;
    return kind;
}

int CRecogRoutines::ClefRecognize(QNRECT* measure, short** traces, int k)
{
    if (measure == nullptr || W() <= 0 || crle.rowRuns == nullptr || crle.colRuns == nullptr)
        return 0;
    QNRECT m = *measure;
    m.left = static_cast<short>(std::max<int>(m.left, 0));
    m.right = static_cast<short>(std::min<int>(m.right, W()));
    QNRECT le{}, ri{};
    const int g = ClefMakeMeasRect(&m, &le, &ri);
    if (g < 8 || m.right - m.left < g / 4)
        return 0;
    QNRECT area{m.left, static_cast<short>((le.top + ri.top) / 2), m.right, static_cast<short>((le.bottom + ri.bottom) / 2)};
    // The right edge: the last column above a small level near the end.
    const int x1 = std::min(W() - 1, m.right + 3 * g / 8);
    const int x0 = std::max<int>(m.left, x1 - g);
    const std::vector<short> tail = ColumnProjection(crle, x0, x1 + 1, area.top, area.bottom);
    int last = -1;
    for (int i = static_cast<int>(tail.size()) - 1; i >= 0; --i)
        if (tail[static_cast<size_t>(i)] > (g + 10) / 20) {
            last = i;
            break;
        }
    if (last < 0)
        return 0;
    area.right = static_cast<short>(x0 + last + 1);
    if (area.right - area.left < g / 4)
        return 0;
    short* trace = traces != nullptr ? traces[10] : nullptr;
    const int firstEntry = locPage.m_mgrClef.GetSymbolCount();
    double unused = -1;
    QNRECT unusedRect{};
    int unusedKind = 0;
    std::vector<short> p = ColumnProjection(crle, area.left, area.right, area.top, area.bottom);
    ClefBassInMeasure(area, p.data(), false, k, trace, &unused, &unusedRect);
    p = ColumnProjection(crle, area.left, area.right, area.top, area.bottom);
    ClefViolinInMeasure(area, p.data(), false, k, trace, &unused, &unusedRect);
    ClefVoiceInMeasure(area, p.data(), false, k, trace, &unused, &unusedRect, &unusedKind);
    ClefDrumChangesInMeasure(*this, area, k, trace, firstEntry);
    // The clef in force at the measure's end: the right-most one found in
    // it.  The signs after the barline are read in that clef.
    const CLocMgrClef& clefs = locPage.m_mgrClef;
    int kind = 0, right = -1;
    for (int i = firstEntry; i < clefs.GetSymbolCount(); ++i) {
        const CLocMgr::TLocMgrData* entry = clefs.GetSymbol(i);
        if (entry != nullptr && entry->stave == k && entry->rect.left > right) {
            right = entry->rect.left;
            kind = clefs.GetKind(i) & ~kClefInMeasure;
        }
    }
    return kind;
}

} // namespace qn
