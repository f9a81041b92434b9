#include "Recognition/Page/LocMordent.h"

#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

CLocMordent::CLocMordent(CRLE& rle, CLocStaveParams& params) : m_rle(rle), m_params(params)
{
    const StaveDescr* stave = params.m_pStaveDescr;
    if (stave != nullptr) {
        m_d = stave->lineSpacing;
        const int lines = params.GetLineCount();
        m_thickness = lines > 0 ? stave->lineThickness / lines : 0;
    }
}

int CLocMordent::ImageWidth() const
{
    return m_params.m_pTiff != nullptr ? std::min<int>(m_params.m_pTiff->width, m_rle.PageWidth()) : m_rle.PageWidth();
}

int CLocMordent::ImageHeight() const
{
    return m_params.m_pTiff != nullptr ? std::min<int>(m_params.m_pTiff->height, m_rle.PageHeight())
                                       : m_rle.PageHeight();
}

bool CLocMordent::LookForMordent(const CRect& note, int direction, bool keepChecked)
{
    m_kind = kKindNone;
    const int x = (note.left + note.right) / 2;
    bool found = false;
    if (direction <= 0) {
        m_rect = CRect(x, note.top, x, note.top);
        if (LookForMordent(-1)) {
            m_above = 1;
            found = true;
        }
    }
    if (!found && direction >= 0) {
        m_rect = CRect(x, note.bottom, x, note.bottom);
        if (LookForMordent(1)) {
            m_above = 0;
            found = true;
        }
    }
    if (!keepChecked)
        m_checked.clear();
    return IsValid();
}

bool CLocMordent::LookForMordent(const CRect& note, const CRect& stem, int direction)
{
    if (LookForMordent(note, kDirectionBoth, true)) {
        m_checked.clear();
        return true;
    }
    const CRect corrected = CorrectStemRect(stem, direction);
    if (!(corrected == stem))
        return LookForMordent(corrected, direction, false);
    m_checked.clear();
    return false;
}

CRect CLocMordent::CorrectStemRect(const CRect& stem, int direction) const
{
    CRect r = stem;
    const int m = (stem.top + stem.bottom) / 2;
    if (direction < 0)
        r.top = m;
    else
        r.bottom = m;
    for (int x = stem.left; x < stem.right; ++x) {
        const PixelRun run = ColRunAt(m_rle, x, m);
        if (!run.black)
            continue;
        if (direction < 0 && run.start < r.top)
            r.top = run.start;
        if (direction > 0 && run.end > r.bottom)
            r.bottom = run.end;
    }
    return r;
}

bool CLocMordent::LookForMordent(int step)
{
    if (m_d <= 0)
        return false;
    const int x = m_rect.left;
    const int y0 = m_rect.top;
    const int window = static_cast<int>(2.7 * m_d);
    int y = y0;
    for (;;) {
        const int found = IsAnythingSuspected(x, y, step, y0);
        if (found < 0)
            return false;
        CRect traced;
        if (FindEnclosingRect(x, found, traced) && !WasChecked(traced)) {
            m_checked.push_back(traced);
            const bool stroke = IsInvertedMordentSuspected(traced);
            const double rating = RateExtremes(traced);
            m_lines.clear();
            if (rating >= 0.89) {
                m_kind = stroke ? kKindInverted : kKindMordent;
                m_rect = CRect(traced.left, traced.top, traced.right, traced.bottom + 1);
                return true;
            }
        }
        m_lines.clear();
        if (found < y0 - window || found > y0 + window)
            return false;
        y = found;
    }
}

int CLocMordent::IsAnythingSuspected(int x, int y, int step, int y0) const
{
    const int height = ImageHeight();
    const int window = static_cast<int>(2.7 * m_d);
    int row = y + step;
    if (row < 0 || row >= height || x < 0 || x >= ImageWidth())
        return -1;
    PixelRun run = ColRunAt(m_rle, x, row);
    if (run.black) {
        row = step < 0 ? run.start - 1 : run.end;
        if (row < 0 || row >= height)
            return -1;
        run = ColRunAt(m_rle, x, row);
    }
    if (step < 0) {
        if (run.start <= y0 - window || run.start - 1 < 0)
            return -1;
        return run.start - 1;
    }
    if (run.end > y0 + window || run.end >= height)
        return -1;
    return run.end;
}

bool CLocMordent::WasChecked(const CRect& rect) const
{
    return std::any_of(m_checked.begin(), m_checked.end(), [&](const CRect& r) { return r == rect; });
}

bool CLocMordent::FindEnclosingRect(int x, int y, CRect& rect)
{
    m_lines.clear();
    const PixelRun run = ColRunAt(m_rle, x, y);
    if (!run.black)
        return false;
    m_lines.push_back(VerticalLine{static_cast<int16_t>(run.start), static_cast<int16_t>(run.end - 1)});
    rect = CRect(x, run.start, x, run.end - 1);
    int left = x;
    int right = x;
    if (!AddVerticalLines(left, -1, rect) || !AddVerticalLines(right, 1, rect))
        return false;
    if (rect.right - rect.left + 1 < m_d)
        return false;
    rect.right += 1;
    return true;
}

bool CLocMordent::AddVerticalLines(int& edge, int step, CRect& rect)
{
    const int widthLimit = static_cast<int>(2.5 * m_d);
    const int heightLimit = static_cast<int>(2.1 * m_d);
    const int staffRun = static_cast<int>(0.05 * m_d) + m_thickness;
    for (;;) {
        const int c = edge + step;
        if (c < 0 || c >= ImageWidth())
            return true;
        const VerticalLine prev = step < 0 ? m_lines.front() : m_lines.back();
        const int mid = (prev.top + prev.bottom) / 2;
        PixelRun run = ColRunAt(m_rle, c, mid);
        if (!run.black) {
            if (run.start > prev.top && run.start <= prev.bottom)
                run = ColRunAt(m_rle, c, run.start - 1);
            else if (run.end >= prev.top && run.end < prev.bottom)
                run = ColRunAt(m_rle, c, run.end);
            else
                return true;
            if (!run.black)
                return true;
        }
        if (run.Length() <= staffRun && IsStaffLine(c, run.start, run.end - 1))
            return true;
        const VerticalLine line{static_cast<int16_t>(run.start), static_cast<int16_t>(run.end - 1)};
        if (step < 0) {
            m_lines.insert(m_lines.begin(), line);
            rect.left = c;
        } else {
            m_lines.push_back(line);
            rect.right = c;
        }
        rect.top = std::min<int>(rect.top, line.top);
        rect.bottom = std::max<int>(rect.bottom, line.bottom);
        edge = c;
        if (rect.right - rect.left + 1 > widthLimit || rect.bottom - rect.top + 1 > heightLimit)
            return false;
    }
}

bool CLocMordent::IsStaffLine(int x, int top, int bottom) const
{
    if (m_params.m_pStaveDescr == nullptr)
        return false;
    StaveVCut cut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, m_params.m_pStaveDescr);
    const int lines = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    for (int l = 0; l < lines; ++l) {
        const int y = cut.lineY[l];
        if (top <= y + std::max(0, m_thickness - 1) && y <= bottom)
            return true;
    }
    return false;
}

bool CLocMordent::IsInvertedMordentSuspected(const CRect& rect)
{
    const int n = static_cast<int>(m_lines.size());
    const int top = rect.top;
    const int bottom = rect.bottom;
    const int d = static_cast<int>(0.05 * (bottom - top + 1));
    const auto touchesTop = [&](int k) { return m_lines[k].top == top; };
    const auto touchesBottom = [&](int k) { return m_lines[k].bottom == bottom; };
    int s = -1;
    for (int k = static_cast<int>(0.35 * n); k < static_cast<int>(0.6 * n) && k < n; ++k) {
        const VerticalLine& l = m_lines[k];
        if ((l.top == top && l.bottom >= bottom - d) || (l.top <= top + d && l.bottom == bottom)) {
            s = k;
            break;
        }
    }
    if (s < 0)
        return false;
    int left = s;
    while (left > 0 && (touchesTop(left - 1) || touchesBottom(left - 1) || m_lines[left - 1].top >= m_lines[left].top))
        --left;
    while (left < s && m_lines[left + 1].top == m_lines[left].top && !touchesTop(left + 1) && !touchesBottom(left + 1))
        ++left;
    int right = n - 1;
    for (int k = s + 1; k < n; ++k)
        if (!touchesTop(k) && !touchesBottom(k) && m_lines[k].bottom > m_lines[k - 1].bottom) {
            right = k - 1;
            break;
        }
    while (right > s && m_lines[right - 1].bottom == m_lines[right].bottom && !touchesTop(right - 1) &&
           !touchesBottom(right))
        --right;
    const VerticalLine fill{static_cast<int16_t>((m_lines[left].top + m_lines[right].top) / 2),
                            static_cast<int16_t>((m_lines[left].bottom + m_lines[right].bottom) / 2)};
    for (int k = left + 1; k < right; ++k)
        m_lines[k] = fill;
    return true;
}

std::vector<int> CLocMordent::Contour(bool tops) const
{
    std::vector<int> v;
    v.reserve(m_lines.size());
    for (const VerticalLine& l : m_lines)
        v.push_back(tops ? l.top : l.bottom);
    return v;
}

CLocMordent::Extremes CLocMordent::FindExtremes(const std::vector<int>& values, int left, bool neighboursLarger)
{
    Extremes out;
    const int n = static_cast<int>(values.size());
    for (int a = 0; a < n;) {
        int b = a;
        while (b + 1 < n && values[b + 1] == values[a])
            ++b;
        const auto fits = [&](int k) {
            if (k < 0 || k >= n)
                return true;
            return neighboursLarger ? values[k] > values[a] : values[k] < values[a];
        };
        if (fits(a - 1) && fits(b + 1))
            out.push_back(Extreme{static_cast<int16_t>(left + a), static_cast<int16_t>(left + b), values[a]});
        a = b + 1;
    }
    return out;
}

void CLocMordent::GetTopExtremes(Extremes& peaks, Extremes& valleys, const CRect& rect) const
{
    const std::vector<int> tops = Contour(true);
    peaks = FindExtremes(tops, rect.left, true);
    valleys = FindExtremes(tops, rect.left, false);
}

void CLocMordent::GetBottomExtremes(Extremes& peaks, Extremes& valleys, const CRect& rect) const
{
    const std::vector<int> bottoms = Contour(false);
    peaks = FindExtremes(bottoms, rect.left, true);
    valleys = FindExtremes(bottoms, rect.left, false);
}

const CLocMordent::Extreme* CLocMordent::GetPrevExtreme(const Extremes& b, const Extreme& e)
{
    const Extreme* found = nullptr;
    for (const Extreme& x : b)
        if (x.to <= e.from)
            found = &x;
    return found;
}

const CLocMordent::Extreme* CLocMordent::GetNextExtreme(const Extremes& b, const Extreme& e)
{
    for (const Extreme& x : b)
        if (x.from >= e.to)
            return &x;
    return nullptr;
}

void CLocMordent::RemoveExtreme(Extremes& a, Extremes& b, size_t n, const CRect& rect) const
{
    // At the shape's ends the partner of the other list goes instead.
    if (n == 0 && !b.empty() && a[0].from == rect.left + 1 && b[0].to + 1 == a[0].from) {
        RemoveExtreme(b, a, 0, CRect(rect.left - 1, rect.top, rect.right, rect.bottom));
        return;
    }
    if (n + 1 == a.size() && !b.empty() && a[n].to == rect.right - 2 && b.back().from == a[n].to + 1) {
        RemoveExtreme(b, a, b.size() - 1, CRect(rect.left, rect.top, rect.right + 1, rect.bottom));
        return;
    }
    const Extreme e = a[n];
    const Extreme* prev = GetPrevExtreme(b, e);
    const Extreme* next = GetNextExtreme(b, e);
    if (prev != nullptr && next != nullptr && prev != next) {
        const bool keepPrev = std::abs(prev->y - e.y) > std::abs(next->y - e.y);
        const size_t keep = static_cast<size_t>((keepPrev ? prev : next) - b.data());
        const size_t drop = static_cast<size_t>((keepPrev ? next : prev) - b.data());
        b[keep].from = std::min({b[keep].from, b[drop].from, e.from});
        b[keep].to = std::max({b[keep].to, b[drop].to, e.to});
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(drop));
    } else if (prev != nullptr || next != nullptr) {
        Extreme& only = b[static_cast<size_t>((prev != nullptr ? prev : next) - b.data())];
        only.from = std::min(only.from, e.from);
        only.to = std::max(only.to, e.to);
    }
    a.erase(a.begin() + static_cast<std::ptrdiff_t>(n));
}

void CLocMordent::CorrectExtremesHorizontal(Extremes& a, Extremes& b, const CRect& rect) const
{
    CorrectExtremesNear(a, b, rect, false);
}

void CLocMordent::CorrectExtremesVertical(Extremes& a, Extremes& b, const CRect& rect) const
{
    CorrectExtremesNear(a, b, rect, true);
}

void CLocMordent::CorrectExtremesNear(Extremes& a, Extremes& b, const CRect& rect, bool heights) const
{
    // Columns are near within at least one column; heights may need equality.
    const int t = heights ? static_cast<int>(0.05 * m_d) : std::max(1, static_cast<int>(0.05 * m_d));
    const auto nearPrev = [&](const Extreme& e, const Extreme& p) {
        return heights ? std::abs(e.y - p.y) <= t : e.from - p.to <= t;
    };
    const auto nearNext = [&](const Extreme& e, const Extreme& n) {
        return heights ? std::abs(n.y - e.y) <= t : n.from - e.to <= t;
    };
    bool again = true;
    while (again && a.size() >= 2) {
        again = false;
        for (size_t i = 0; i < a.size(); ++i) {
            const Extreme& e = a[i];
            if (e.to - e.from > 0)
                continue;
            const Extreme* prev = GetPrevExtreme(b, e);
            const Extreme* next = GetNextExtreme(b, e);
            if ((prev != nullptr && nearPrev(e, *prev)) || (next != nullptr && nearNext(e, *next))) {
                RemoveExtreme(a, b, i, rect);
                again = true;
                break;
            }
        }
    }
}

void CLocMordent::CorrectExtremes(Extremes& topPeaks, Extremes& topValleys, Extremes& bottomPeaks,
                                  Extremes& bottomValleys, const CRect& rect) const
{
    CorrectExtremesHorizontal(topPeaks, topValleys, rect);
    CorrectExtremesHorizontal(topValleys, topPeaks, rect);
    CorrectExtremesVertical(topPeaks, topValleys, rect);
    CorrectExtremesVertical(topValleys, topPeaks, rect);
    CorrectExtremesHorizontal(bottomPeaks, bottomValleys, rect);
    CorrectExtremesHorizontal(bottomValleys, bottomPeaks, rect);
    CorrectExtremesVertical(bottomPeaks, bottomValleys, rect);
    CorrectExtremesVertical(bottomValleys, bottomPeaks, rect);
}

namespace {

double CountScore(size_t n)
{
    if (n == 3)
        return 1.0;
    if (n == 2 || n == 4)
        return 0.5;
    return 0.0;
}

double Mid(const CLocMordent::Extreme& e)
{
    return (e.from + e.to) / 2;
}

// One extreme left of another by their middles, or overlapping it.
double LeftOrOverlap(const CLocMordent::Extreme& a, const CLocMordent::Extreme& b)
{
    if (Mid(a) < Mid(b))
        return 0.1;
    const auto inside = [](int v, const CLocMordent::Extreme& e) { return e.from <= v && v <= e.to; };
    if (inside(a.from, b) || inside(a.to, b) || inside(b.from, a) || inside(b.to, a))
        return 0.05;
    return 0.0;
}

} // namespace

double CLocMordent::RateExtremesCounts(const Extremes& topPeaks, const Extremes& topValleys,
                                       const Extremes& bottomPeaks, const Extremes& bottomValleys)
{
    const double s[4] = {CountScore(topPeaks.size()), CountScore(topValleys.size()), CountScore(bottomPeaks.size()),
                         CountScore(bottomValleys.size())};
    if (*std::min_element(s, s + 4) < 0.5)
        return 0.0;
    const double mean = (s[0] + s[1] + s[2] + s[3]) / 4;
    return mean < 0.5 ? 0.0 : mean;
}

double CLocMordent::RateExtremesPositions(const Extremes& tp, const Extremes& tv, const Extremes& bp,
                                          const Extremes& bv)
{
    enum { kTP, kTV, kBP, kBV };
    const Extremes* lists[] = {&tp, &tv, &bp, &bv};
    // Extreme i of one list left of extreme j of another, by their middles.
    struct Rule
    {
        int a;
        size_t i;
        int b;
        size_t j;
        double points;
    };
    static const Rule rules[] = {
        {kTV, 0, kTP, 0, 0.05}, {kBV, 0, kBP, 0, 0.1}, {kBP, 0, kTP, 0, 0.1}, {kBV, 1, kTV, 1, 0.1},
        {kTV, 1, kBP, 1, 0.1},  {kBP, 1, kTP, 1, 0.1}, {kBV, 2, kTV, 2, 0.1}, {kBV, 2, kBP, 2, 0.1},
        {kTV, 2, kTP, 2, 0.05},
    };
    double score = 0.0;
    for (const Rule& r : rules) {
        const Extremes& a = *lists[r.a];
        const Extremes& b = *lists[r.b];
        if (a.size() > r.i && b.size() > r.j && Mid(a[r.i]) < Mid(b[r.j]))
            score += r.points;
    }
    // Each top peak against the bottom valley after it.
    for (size_t k = 0; k < 2; ++k)
        if (tp.size() > k && bv.size() > k + 1)
            score += LeftOrOverlap(tp[k], bv[k + 1]);
    return score < 0.5 ? 0.0 : score;
}

double CLocMordent::RateExtremes(const CRect& rect)
{
    Extremes tp, tv, bp, bv;
    GetTopExtremes(tp, tv, rect);
    GetBottomExtremes(bp, bv, rect);
    CorrectExtremes(tp, tv, bp, bv, rect);
    const double counts = RateExtremesCounts(tp, tv, bp, bv);
    if (counts == 0.0)
        return 0.0;
    const double positions = RateExtremesPositions(tp, tv, bp, bv);
    if (positions == 0.0)
        return 0.0;
    return 0.5 * positions + 0.5 * counts;
}

} // namespace qn
