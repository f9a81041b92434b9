// The page-structure localizer: music area, staff-line pieces in the strips
// and the lines built from them.  Staffs are in PageStructLocalizerStaffs.cpp,
// their correction and the page description in PageStructLocalizerDescr.cpp.
#include "Recognition/Staff/PageStructLocalizer.h"

#include "Recognition/Raster/RLE.h"
#include "Recognition/Staff/PageStructLocalizerRects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace qn {

using namespace localizer;

// --- LinesData ----------------------------------------------------------------

void CPageStructLocalizer::LinesData::CalculateAvgY()
{
    if (rects.empty()) {
        avgY = 0;
        return;
    }
    long long sum = 0;
    for (const CRect& r : rects)
        sum += r.top + r.bottom;
    avgY = static_cast<int>(sum / (2 * static_cast<long long>(rects.size())));
}

void CPageStructLocalizer::LinesData::CalculateFullRect()
{
    fullRect = EmptyRect();
    for (const CRect& r : rects)
        fullRect = Union(fullRect, r);
}

const CRect& CPageStructLocalizer::LinesData::FullRect()
{
    if (IsEmpty(fullRect))
        CalculateFullRect();
    return fullRect;
}

void CPageStructLocalizer::LinesData::GetMinNavMaxY(int& minY, int& avg, int& maxY) const
{
    minY = INT_MAX;
    maxY = INT_MIN;
    long long sum = 0;
    for (const CRect& r : rects) {
        minY = std::min(minY, static_cast<int>(r.top));
        maxY = std::max(maxY, static_cast<int>(r.bottom));
        sum += r.top + r.bottom;
    }
    avg = rects.empty() ? 0 : static_cast<int>(sum / (2 * static_cast<long long>(rects.size())));
    if (rects.empty())
        minY = maxY = 0;
}

bool CPageStructLocalizer::LinesData::IsSingle() const
{
    return staff == nullptr || staff->lines.size() == 1;
}

// --- The localizer ------------------------------------------------------------

CPageStructLocalizer::CPageStructLocalizer(CRLE* crle, TiffStruct* tiff) : crle(crle), tiff(tiff) {}

CPageStructLocalizer::~CPageStructLocalizer()
{
    for (StaffData* s : staffs)
        delete s;
    staffs.clear();
    for (LinesData* l : lines)
        delete l;
    lines.clear();
}

short* CPageStructLocalizer::Scratch::Get(int count)
{
    if (count > static_cast<int>(values.size()))
        values.resize(static_cast<size_t>(count));
    return values.data();
}

int CPageStructLocalizer::W() const
{
    return tiff != nullptr ? tiff->width : 0;
}

int CPageStructLocalizer::H() const
{
    return tiff != nullptr ? tiff->height : 0;
}

int CPageStructLocalizer::Projection(CRect& r, Scratch& s, bool rows)
{
    r = Intersect(r, CRect(0, 0, W() - 1, H() - 1));
    const short* table = crle == nullptr ? nullptr : rows ? crle->rowRuns : crle->colRuns;
    if (IsEmpty(r) || table == nullptr)
        return 0;
    const QNRECT q{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), static_cast<int16_t>(r.right + 1),
                   static_cast<int16_t>(r.bottom + 1)};
    short lo = 0, hi = 0, avg = 0;
    const int n = rows ? Height(r) : Width(r);
    if (rows)
        crle->GetHorizontalProjection(&q, &lo, &hi, &avg, s.Get(n), crle->rowRuns);
    else
        crle->GetVerticalProjection(&q, &lo, &hi, &avg, s.Get(n), crle->colRuns, nullptr);
    return n;
}

bool CPageStructLocalizer::Localize()
{
    if (!FindScoreRect())
        return false;
    numParts = 16;
    SearchLinesInVerticalParts();
    MergeParts();
    for (LinesData* line : lines)
        ImproveStafflineRects(line);
    GroupLinesBasedOnBegEndsPositions();
    CalculateAvgY();
    DivideStaffLineGroups();
    if (!RemoveIncorrectStaffs())
        return false;
    RemoveIncorrectStaffs();
    FindMissedLines();
    MergeSplittedStaffs();
    SortStaffs();
    CalculateAvgStaffLineDistance();
    RemoveIncorrectStaffsFinal();
    SetupBrokenSystemInfo();
    ImproveStaffsBeginsEnds();
    return true;
}

// --- Music area -------------------------------------------------------------------

bool CPageStructLocalizer::FindScoreRect()
{
    scoreRect = EmptyRect();
    const int width = W();
    const int height = H();
    if (width <= 0 || height <= 0)
        return false;
    Scratch& s = m_scoreProj;
    s.Get(std::max(width, height));
    // Rows and columns more than half black along the edges are scanner
    // borders.
    // The first and last of n values that pass; false when none does.
    const auto span = [&](int n, auto passes, int& first, int& last) {
        first = last = -1;
        for (int i = 0; i < n; ++i)
            if (passes(s.values[static_cast<size_t>(i)])) {
                if (first < 0)
                    first = i;
                last = i;
            }
        return first >= 0;
    };
    CRect r = EmptyRect();
    int first = 0, last = 0;
    CRect page(0, 0, width - 1, height - 1);
    if (!span(RowProjection(page, s), [&](short v) { return v < width / 2; }, first, last))
        return false;
    r.top = first;
    r.bottom = last;
    page = CRect(0, 0, width - 1, height - 1);
    if (!span(ColumnProjection(page, s), [&](short v) { return v < height / 2; }, first, last))
        return false;
    r.left = first;
    r.right = last;

    // The rows (then the columns) holding more than a few black pixels.
    const auto trim = [&](bool rows) -> bool {
        CRect probe = r;
        const int count = rows ? RowProjection(probe, s) : ColumnProjection(probe, s);
        const int d = count < 1500 ? 3 : count / 500;
        if (!span(count, [&](short v) { return v > d; }, first, last))
            return false;
        if (rows) {
            r.bottom = probe.top + last;
            r.top = probe.top + first;
        } else {
            r.right = probe.left + last;
            r.left = probe.left + first;
        }
        return true;
    };
    if (!trim(true) || !trim(false))
        return false;
    scoreRect = r;
    return true;
}

// --- Strips, bands, segments, pieces -------------------------------------------

void CPageStructLocalizer::SearchLinesInVerticalParts()
{
    if (numParts <= 0 || IsEmpty(scoreRect))
        return;
    const int w = Width(scoreRect);
    const int s = w / numParts;
    for (int i = 0; i < numParts; ++i) {
        CRect strip(scoreRect.left + i * w / numParts, scoreRect.top, scoreRect.left + (i + 1) * w / numParts - 1,
                    scoreRect.bottom);
        if (i > 0)
            strip.left -= s / 4;
        if (i + 1 < numParts)
            strip.right += s / 4;
        SearchLinesInVerticalPart(i, strip);
    }
}

void CPageStructLocalizer::SearchLinesInVerticalPart(int part, const CRect& strip)
{
    CRect r = strip;
    const int n = RowProjection(r, m_stripRowProj);
    if (n <= 0)
        return;
    // Copied: the segments below reuse the row buffers.
    const std::vector<short> rows(m_stripRowProj.values.begin(), m_stripRowProj.values.begin() + n);
    int m = rows[0];
    long long total = 0;
    for (short v : rows) {
        m = std::min(m, static_cast<int>(v));
        total += v;
    }
    const int a = static_cast<int>((total + n / 2) / n);
    const int t = a - m > 23 ? m + (a - m) / 4 : m + 5;
    int y = 0;
    while (y < n) {
        if (rows[static_cast<size_t>(y)] <= t) {
            ++y;
            continue;
        }
        const int first = y;
        while (y < n && rows[static_cast<size_t>(y)] > t)
            ++y;
        CRect band(r.left - 2, r.top + first - 2, r.right + 2, r.top + y - 1 + 2);
        band = Intersect(band, CRect(0, 0, W() - 1, H() - 1));
        const int c = ColumnProjection(band, m_stripColProj);
        const std::vector<short> cols(m_stripColProj.values.begin(), m_stripColProj.values.begin() + c);
        int x = 0;
        while (x < c) {
            if (cols[static_cast<size_t>(x)] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            int last = x;
            int empty = 0;
            for (++x; x < c; ++x) {
                if (cols[static_cast<size_t>(x)] == 0) {
                    if (++empty >= 5)
                        break;
                } else {
                    empty = 0;
                    last = x;
                }
            }
            SearchLinesInRect(part, CRect(band.left + start, band.top, band.left + last, band.bottom));
            x = last + 1;
        }
    }
}

void CPageStructLocalizer::SearchLinesInRect(int part, const CRect& segment)
{
    (void)part;
    CRect r = segment;
    const int n = RowProjection(r, m_bandRowProj);
    if (n <= 0)
        return;
    const std::vector<short> rows(m_bandRowProj.values.begin(), m_bandRowProj.values.begin() + n);
    int M = 0;
    long long total = 0;
    for (short v : rows) {
        M = std::max(M, static_cast<int>(v));
        total += v;
    }
    const int a = static_cast<int>((total + n / 2) / n);
    // A row without black is never a candidate.
    const int b = std::max(1, (M + 2 * a) / 3);
    const int segmentWidth = Width(r);
    int y = 0;
    while (y < n) {
        if (rows[static_cast<size_t>(y)] < b) {
            ++y;
            continue;
        }
        const int first = y;
        while (y < n && rows[static_cast<size_t>(y)] >= b)
            ++y;
        const CRect band(r.left, r.top + first, r.right, r.top + y - 1);
        const int bandHeight = Height(band);
        if (bandHeight >= segmentWidth || !CanBePartOfHorizontalLine(band))
            continue;
        CRect wide(band.left, band.top - 3, band.right, band.bottom + 3);
        const int c = ColumnProjection(wide, m_rectColProj);
        const std::vector<short> P(m_rectColProj.values.begin(), m_rectColProj.values.begin() + c);
        const auto differ = [&](int u, int v) {
            const int pu = P[static_cast<size_t>(u)];
            const int pv = P[static_cast<size_t>(v)];
            return std::abs(pu - pv) > 2 && (pu >= 2 * pv || pv >= 2 * pu);
        };
        const auto keepPiece = [&](int from, int to) {
            CRect piece(wide.left + from, band.top, wide.left + to, band.bottom);
            CRect probe = piece;
            const int h = RowProjection(probe, m_rectRowProj);
            int top = -1, bottom = -1;
            for (int i = 0; i < h; ++i)
                if (m_rectRowProj.values[static_cast<size_t>(i)] > 0) {
                    if (top < 0)
                        top = i;
                    bottom = i;
                }
            if (top < 0)
                return;
            piece.top = probe.top + top;
            piece.bottom = probe.top + bottom;
            partRects.push_back(piece);
        };
        int x = 0;
        while (x < c) {
            if (P[static_cast<size_t>(x)] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            int cx = x + 1;
            for (; cx < c; ++cx) {
                if (cx == c - 1 || P[static_cast<size_t>(cx)] == 0)
                    break;
                if (cx - 2 >= start && differ(cx, cx - 2))
                    break;
                if (cx - 1 > start && differ(cx, cx - 1))
                    break;
                if (cx - start > 5 && P[static_cast<size_t>(cx)] < bandHeight / 2)
                    break;
            }
            keepPiece(start, std::min(cx, c) - 1);
            // The column that ended the piece may start the next one; the
            // last column never does.
            x = cx >= c - 1 ? c : cx;
        }
    }
}

bool CPageStructLocalizer::CanBePartOfHorizontalLine(const CRect& band)
{
    const int h = Height(band);
    const int wd = Width(band);
    CRect window(std::max(static_cast<int>(band.left), 0), std::max(static_cast<int>(band.top) - 2 * h - 5, 0),
                 std::min(static_cast<int>(band.right), W() - 1),
                 std::min(static_cast<int>(band.bottom) + 2 * h + 5, H() - 1));
    const int n = ColumnProjection(window, m_lineTestProj);
    int full = 0;
    for (int i = 0; i < n; ++i)
        if (m_lineTestProj.values[static_cast<size_t>(i)] > 3 * h)
            ++full;
    return full < std::min(9 * wd / 10, wd - 1);
}

// --- Pieces into lines ---------------------------------------------------------

void CPageStructLocalizer::MergeParts()
{
    JoinRects();
    CalculateAvgRectHeight();
    DivideToHightRectangles();
    MergePartLines();
    const int minWidth = W() / 10;
    for (LinesData*& line : lines)
        if (line != nullptr && Width(line->FullRect()) < minWidth)
            DeleteLine(line);
    RemoveNullLines();
}

void CPageStructLocalizer::JoinRects()
{
    std::stable_sort(partRects.begin(), partRects.end(), SortRectsByLeft);
    for (size_t i = 0; i < partRects.size(); ++i) {
        CRect& a = partRects[i];
        if (a.left < 0)
            continue;
        for (size_t j = i + 1; j < partRects.size(); ++j) {
            CRect& b = partRects[j];
            if (b.left < 0 || a.top != b.top || a.bottom != b.bottom || a.right < b.left)
                continue;
            a.right = std::max(a.right, b.right);
            b.left = -1;
        }
    }
    // LeftIsEqualMinus1
    partRects.erase(std::remove_if(partRects.begin(), partRects.end(), [](const CRect& r) { return r.left == -1; }),
                    partRects.end());
}

void CPageStructLocalizer::CalculateAvgRectHeight()
{
    long long area = 0;
    long long widths = 0;
    for (const CRect& r : partRects) {
        area += static_cast<long long>(Width(r)) * Height(r);
        widths += Width(r);
    }
    if (widths > 0)
        avgRectHeight = static_cast<double>(area) / static_cast<double>(widths);
}

void CPageStructLocalizer::DivideToHightRectangles()
{
    if (avgRectHeight <= 0)
        return;
    const int step = 2 * static_cast<int>(std::ceil(avgRectHeight));
    const size_t count = partRects.size();
    for (size_t i = 0; i < count; ++i) {
        const CRect r = partRects[i];
        const int h = Height(r);
        if (h <= 4 * avgRectHeight)
            continue;
        const int k = h / step;
        if (k <= 0)
            continue;
        for (int s = 0; s < k; ++s) {
            const CRect slice(r.left, r.top + s * h / k, r.right, r.top + (s + 1) * h / k - 1);
            if (s == 0)
                partRects[i] = slice;
            else
                partRects.push_back(slice);
        }
    }
    std::stable_sort(partRects.begin(), partRects.end(), SortRectsByLeft);
}

void CPageStructLocalizer::MergePartLines()
{
    for (const CRect& q : partRects) {
        LinesData* best = nullptr;
        double bestScore = 2147483647.0;
        int bestHeightDiff = 2147483647;
        const int hq = Height(q);
        const double cq = (q.top + q.bottom) / 2.0;
        for (LinesData* line : lines) {
            if (line == nullptr)
                continue;
            for (auto it = line->rects.rbegin(); it != line->rects.rend(); ++it) {
                const CRect& p = *it;
                const int hp = Height(p);
                const int f = std::abs(q.top - p.top) <= 1 && std::abs(q.bottom - p.bottom) <= 1 ? 20 : 8;
                if (q.top - p.bottom > 1 || p.top - q.bottom > 1 || p.left > q.left)
                    continue;
                const int hmin = std::max(std::min(hp, hq), 2);
                if (!(q.left - p.right < f * hmin || p.right >= q.right))
                    continue;
                const double edge = std::min(std::min(std::abs(q.top - p.top), std::abs(q.bottom - p.bottom)),
                                             2 * std::min(std::abs(p.bottom - q.top), std::abs(p.top - q.bottom)));
                const double cp = (p.top + p.bottom) / 2.0;
                const double score = (edge + std::fabs(cp - cq)) / 2.0;
                if (score > std::min(hp, hq) + 1)
                    continue;
                const int heightDiff = std::abs(hp - hq);
                if (score < bestScore || (score == bestScore && heightDiff < bestHeightDiff)) {
                    best = line;
                    bestScore = score;
                    bestHeightDiff = heightDiff;
                }
            }
        }
        if (best != nullptr) {
            best->rects.push_back(q);
            best->fullRect = IsEmpty(best->fullRect) ? q : Union(best->fullRect, q);
            continue;
        }
        const int maxHeight = 2 * static_cast<int>(avgRectHeight + 0.5) + 1;
        if (hq > maxHeight || Width(q) <= 4 * hq)
            continue;
        auto* line = new LinesData;
        line->rects.push_back(q);
        line->fullRect = q;
        lines.push_back(line);
    }
    partRects.clear();
}

void CPageStructLocalizer::ImproveStafflineRects(LinesData* line)
{
    if (line == nullptr)
        return;
    std::vector<CRect> r = line->rects;
    std::stable_sort(r.begin(), r.end(), SortRectsByLeft);
    RemoveOverlayedRects(r);
    std::vector<CRect> out;
    out.reserve(r.size() * 2);
    for (size_t i = 0; i < r.size(); ++i) {
        CRect c = r[i];
        if (i + 1 < r.size() && c.right >= r[i + 1].left) {
            // Overlapping neighbours give their common stretch to a joining
            // piece of their mean height.
            CRect& n = r[i + 1];
            const int oldRight = c.right;
            const int oldLeft = n.left;
            const CRect join(oldLeft, (c.top + n.top) / 2, oldRight, (c.bottom + n.bottom) / 2);
            c.right = oldLeft - 1;
            n.left = oldRight + 1;
            if (!IsEmpty(c))
                out.push_back(c);
            // No piece covers its successor after RemoveOverlayedRects, so
            // both keep a stretch of their own.
            out.push_back(join);
            continue;
        }
        if (!IsEmpty(c))
            out.push_back(c);
    }
    line->rects = std::move(out);
    line->CalculateFullRect();
}

void CPageStructLocalizer::RemoveOverlayedRects(std::vector<CRect>& rects)
{
    const auto covers = [](const CRect& a, const CRect& b) { return a.left <= b.left && a.right >= b.right; };
    while (rects.size() >= 2) {
        const CRect c = rects[0];
        const CRect n = rects[1];
        if (c.left == n.left && c.right == n.right) {
            rects.erase(rects.begin() + (Height(n) < Height(c) ? 0 : 1));
            continue;
        }
        if (covers(n, c)) {
            rects.erase(rects.begin());
            continue;
        }
        if (covers(c, n)) {
            rects.erase(rects.begin() + 1);
            continue;
        }
        std::vector<CRect> kept;
        kept.reserve(rects.size());
        for (const CRect& r : rects)
            if (kept.empty() || !covers(kept.back(), r))
                kept.push_back(r);
        rects = std::move(kept);
        break;
    }
}

void CPageStructLocalizer::MergeLines(LinesData* target, LinesData* source)
{
    if (target == nullptr || source == nullptr)
        return;
    const int end = target->FullRect().right;
    bool taking = false;
    for (const CRect& r : source->rects) {
        taking = taking || r.right >= end;
        if (taking)
            target->rects.push_back(r);
    }
    ImproveStafflineRects(target);
    target->CalculateAvgY();
}

void CPageStructLocalizer::DeleteLine(LinesData* line)
{
    if (line == nullptr)
        return;
    if (line->staff != nullptr)
        line->staff->RemoveLine(line);
    for (LinesData*& l : lines)
        if (l == line)
            l = nullptr;
    delete line;
}

void CPageStructLocalizer::RemoveNullLines()
{
    // RemoveNullLinesPred
    lines.erase(std::remove(lines.begin(), lines.end(), nullptr), lines.end());
}

void CPageStructLocalizer::CalculateAvgY()
{
    for (LinesData* line : lines)
        if (line != nullptr)
            line->CalculateAvgY();
}

} // namespace qn
