// The rest recognizer: the stave values, whole and half rests, the
// rectangle's refinement, the shared features and the class scores, the
// accidental test and the quarter rest.  Heads and legs are in
// LocRestParts.cpp.
#include "Recognition/Symbols/LocRest.h"

#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

struct Window
{
    double low;
    double high;
    double target;
};

// Window and target per feature of each class, in the records' order.
const Window kQuarterTable[] = {
    {0.79, 1.432, 1.16},   {0.526, 1.006, 0.91}, {0.923, 1.01, 0.999}, {0.69, 1.01, 0.98},
    {0.133, 0.843, 0.429}, {0.699, 1.725, 1.274}, {0.022, 0.615, 0.374}, {0.601, 1.288, 1.001},
    {-0.01, 0.43, 0.24},   {-0.01, 0.724, 0.271}, {0.01, 0.524, 0.313},  {0.305, 1.14, 0.725},
};
const Window kEighthTable[] = {
    {0.84, 1.31, 1.034}, {0.57, 1.01, 0.926}, {0.93, 1.01, 1},      {0.86, 1.01, 1},    {0.19, 1.83, 0.664},
    {0.29, 0.93, 0.586}, {0.7, 1.01, 1},      {0.39, 1.51, 1},      {-0.01, 0.456, 0.242},
};
const Window kSixteenthTable[] = {
    {0.83, 1.245, 1.098}, {0.64, 1.01, 0.882},  {0.99, 1.01, 1},       {0.79, 1.01, 1},
    {0.46, 0.851, 0.625}, {0.39, 0.81, 0.567},  {0.732, 1.01, 0.865},  {0.39, 0.82, 0.631},
    {0.39, 0.973, 0.599}, {0.69, 1.01, 0.836},  {0.89, 1.91, 1.611},   {0.08, 0.41, 0.21},
};
const Window kThirtySecondTable[] = {
    {0.99, 1.31, 1.15},    {0.49, 0.91, 0.882},  {0.99, 1.01, 1},       {0.99, 1.01, 1},      {0.34, 0.76, 0.625},
    {0.434, 0.81, 0.567},  {0.732, 1.01, 0.865}, {0.34, 0.81, 0.625},   {0.434, 0.81, 0.567}, {0.732, 1.01, 0.865},
    {0.34, 0.76, 0.625},   {0.434, 0.81, 0.567}, {0.732, 1.01, 0.865},  {0.79, 1.31, 0.9},    {0.09, 0.41, 0.21},
};

struct Table
{
    const Window* rows;
    size_t count;
};

Table TableOf(int type)
{
    switch (type) {
    case CLocRest::kQuarter: return {kQuarterTable, std::size(kQuarterTable)};
    case CLocRest::kEighth: return {kEighthTable, std::size(kEighthTable)};
    case CLocRest::kSixteenth: return {kSixteenthTable, std::size(kSixteenthTable)};
    default: return {kThirtySecondTable, std::size(kThirtySecondTable)};
    }
}

constexpr int kMaxRestStave = 35;

// A feature's term of its class score: nothing outside the window.
double Term(const Window& w, double v)
{
    return v > w.low && v < w.high ? 1 - std::fabs(v - w.target) : 0.0;
}

} // namespace

CLocRest::CLocRest(CLocPage* page, const CRLE& rle, CStaffCuts* cuts, RECOGNIZED_PAGE_INFO* info,
                   const PageDescr& descr)
    : m_page(page), m_rle(rle), m_cuts(cuts), m_info(info), m_descr(descr)
{
    for (int type = kQuarter; type <= kThirtySecond; ++type)
        m_features[Slot(type)].values.assign(TableOf(type).count, 0.0);
}

CLocRest::CLocRest(CLocPage* page, const CRLE& rle, CStaffCuts* cuts, const PageDescr& descr)
    : CLocRest(page, rle, cuts, nullptr, descr)
{
}

bool CLocRest::Init(int stave, const CRect& rect)
{
    if (stave < 0 || stave > kMaxRestStave || stave >= kMaxStaves || stave >= m_descr.staveCount)
        return false;
    m_stave = m_descr.staves[stave];
    m_d = m_stave.lineSpacing;
    m_t = m_stave.lineThickness / 5;
    m_H = m_stave.lineThickness + 4 * m_d;
    m_h = rect.bottom - rect.top;
    m_w = rect.right - rect.left;
    CutAt((rect.left + rect.right) / 2);
    return m_d > 0;
}

void CLocRest::CutAt(int x)
{
    StaveVCut cut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, &m_stave);
    const int lines = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    for (int i = 0; i < 5; ++i)
        m_y[i] = i < lines ? cut.lineY[i] : (lines > 0 ? cut.lineY[lines - 1] + (i - lines + 1) * m_d : i * m_d);
}

bool CLocRest::NearLine(int y, double within) const
{
    for (int line : m_y)
        if (std::abs(y - line) <= within)
            return true;
    return false;
}

bool CLocRest::Recognize(CRect& rect, int stave, int& type, int& confidence)
{
    type = 0;
    confidence = 0;
    // Parts measured for an earlier candidate never bound this one.
    m_leg = m_head = m_middleHead = m_upperHead = CRect(0, 0, 0, 0);
    if (!Init(stave, rect) || rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    if (RecognizeRest1to2(rect)) {
        type = m_hangs ? kWhole : kHalf;
        return true;
    }
    CRect refined = rect;
    ImproveRect(refined);
    ImproveRect(refined);
    CutOffWhiteHorizontal(refined);
    refined.right += 1;
    if (!Init(stave, refined))
        return false;
    if (refined.bottom < m_y[0] - 4 * m_d || refined.top > m_y[4] + 4 * m_d)
        return false;
    if (m_h >= m_H || m_h <= m_d || m_w >= m_H || m_w <= 0.5 * m_d)
        return false;
    struct Attempt
    {
        int type;
        bool (CLocRest::*recognize)(CRect&);
    };
    const Attempt attempts[] = {{kEighth, &CLocRest::RecognizeRest1to8},
                                {kSixteenth, &CLocRest::RecognizeRest1to16},
                                {kThirtySecond, &CLocRest::RecognizeRest1to32},
                                {kQuarter, &CLocRest::RecognizeRest1to4}};
    for (const Attempt& a : attempts) {
        CRect work = refined;
        const bool accepted = (this->*a.recognize)(work);
        confidence = static_cast<int>(m_features[Slot(a.type)].score * 100);
        if (accepted) {
            type = a.type;
            rect = work;
            // Every flagged class failed before the quarter passed: where
            // the network names a flagged rest, that is the rest.
            if (type == kQuarter)
                if (const int flagged = FlaggedRestOfNetwork(work, stave))
                    type = flagged;
            return true;
        }
    }
    return false;
}

// --- Whole and half rests -------------------------------------------------

bool CLocRest::RecognizeRest1to2(CRect rect)
{
    m_hangs = m_sits = false;
    const int h = rect.bottom - rect.top;
    if (h > 5 * m_d || h <= 0 || rect.right <= rect.left)
        return false;
    CutAt((rect.left + rect.right) / 2);
    const int half = static_cast<int>(0.5 * m_d);
    const int mid = (rect.top + rect.bottom) / 2;
    const int a = (-2 - m_t) / 4;
    m_hangs = a < mid - m_y[1] && mid - m_y[1] < half;
    m_sits = a < m_y[2] - mid && m_y[2] - mid < half;
    // The block may reach further right than the candidate.
    for (int guard = 0; guard < m_H; ++guard) {
        const PixelRun run = ColRunAt(m_rle, rect.right, mid);
        if (!run.black || run.Length() <= 0.85 * h)
            break;
        ++rect.right;
    }
    const int w = rect.right - rect.left;
    if (!m_hangs && !m_sits) {
        for (int k = static_cast<int>(-0.2 * m_d); k < 0.2 * m_d; ++k) {
            const PixelRun above = RowRunAt(m_rle, rect.left, rect.top - k);
            if (above.black && above.Length() > w + 0.5 * m_d)
                m_hangs = true;
            const PixelRun below = RowRunAt(m_rle, rect.left, rect.bottom + k);
            if (below.black && below.Length() > w + 0.5 * m_d)
                m_sits = true;
        }
        if (m_hangs && m_sits) {
            m_hangs = m_sits = false;
            return false;
        }
    }
    long black = 0;
    for (int v : RowProjection(m_rle, rect))
        black += v;
    const double hr = static_cast<double>(h) / m_d;
    const double wr = static_cast<double>(w) / m_d;
    const double fill = static_cast<double>(black) / (static_cast<double>(h) * w);
    double score = 0.0;
    if (hr > 0.44 && hr < 0.91)
        score += 1 - std::fabs(hr - 0.65);
    if (wr > 0.923 && wr < 1.96)
        score += 1 - std::fabs(wr - 1.5);
    if (fill > 0.89 && fill < 1.01)
        score += 1 - std::fabs(fill - 1);
    score /= 3;
    return score > 0.85 && (m_hangs || m_sits);
}

// --- Refinement -------------------------------------------------------------

void CLocRest::ImproveRectVertical(CRect& rect, int xa, int xb) const
{
    if (rect.bottom <= rect.top)
        return;
    const double lineBand = 0.3 * m_d;
    const auto freeRow = [&](int y, int a, int b) {
        const PixelRun run = RowRunAt(m_rle, a, y);
        return run.Covers(a, b) && (!run.black || NearLine(y, lineBand));
    };
    // A row that stops a move is passed over when the next row in the
    // move's direction is open there (a staff line cutting the object).
    const auto passes = [&](int stopRow, int next, int a, int b) {
        const PixelRun run = RowRunAt(m_rle, a, next);
        return run.Covers(a, b) && (!run.black || NearLine(stopRow, lineBand));
    };
    const int top = rect.top;
    const int bottom = rect.bottom;
    // (a) The bottom moves up.
    int y = bottom - 1;
    while (y > top) {
        if (freeRow(y, xa, xb)) {
            --y;
            continue;
        }
        if (y - 1 > top && passes(y, y - 1, rect.left, rect.right)) {
            --y;
            continue;
        }
        break;
    }
    const int stop = y;
    // (b) The top moves down.
    int t = top;
    while (t < stop) {
        if (freeRow(t, rect.left, rect.right)) {
            ++t;
            continue;
        }
        if (t + 1 < stop && passes(t, t + 1, xa, xb)) {
            ++t;
            continue;
        }
        break;
    }
    // (c) The bottom follows the object down, (d) the top up.
    int last = stop;
    while (last + 1 < m_rle.PageHeight() && last + 1 < t + m_H && !RowRunAt(m_rle, xa, last + 1).Covers(xa, xb))
        ++last;
    int first = t;
    while (first - 1 >= 0 && first - 1 > last + 1 - m_H && !RowRunAt(m_rle, xa, first - 1).Covers(xa, xb))
        --first;
    rect.top = first;
    rect.bottom = last + 1;
}

void CLocRest::ImproveRectHorizontal(CRect& rect, int ya, int yb) const
{
    if (ya >= yb)
        return;
    const auto white = [&](int x) {
        if (x < 0 || x >= m_rle.PageWidth())
            return true;
        const PixelRun run = ColRunAt(m_rle, x, ya);
        return !run.black && run.end >= yb;
    };
    int right = rect.right;
    while (right < rect.left + m_H && !white(right))
        ++right;
    const int oldLeft = rect.left;
    int left = rect.left;
    while (left > oldLeft - m_H && !white(left))
        --left;
    rect.right = right;
    rect.left = left;
}

void CLocRest::ImproveRect(CRect& rect) const
{
    ImproveRectVertical(rect, rect.left, rect.right);
    const int b = static_cast<int>(0.3 * m_d);
    const bool overlaps = rect.top < m_y[4] + b && rect.bottom > m_y[0] - b;
    if (overlaps) {
        if (rect.top < m_y[0])
            ImproveRectHorizontal(rect, rect.top, m_y[0] - b);
        for (int i = 0; i < 4; ++i)
            ImproveRectHorizontal(rect, std::max(m_y[i] + b, static_cast<int>(rect.top)),
                                  std::min(static_cast<int>(rect.bottom), m_y[i + 1] - b));
        if (rect.bottom > m_y[4])
            ImproveRectHorizontal(rect, m_y[4] + b, rect.bottom);
    } else {
        ImproveRectHorizontal(rect, rect.top, rect.bottom);
    }
    rect.left += 1;
}

void CLocRest::CutOffWhiteHorizontal(CRect& rect) const
{
    const int m = static_cast<int>(0.35 * m_d);
    const bool clear = rect.bottom <= m_y[0] - m || rect.top >= m_y[4] + m;
    const auto whiteSpan = [&](int x, int a, int b) { return a >= b || ColBlackCount(m_rle, x, a, b) == 0; };
    const auto empty = [&](int x) {
        if (clear)
            return whiteSpan(x, rect.top, rect.bottom);
        if (!whiteSpan(x, rect.top, std::min<int>(rect.bottom, m_y[0] - m)))
            return false;
        if (!whiteSpan(x, std::max<int>(rect.top, m_y[4] + m), rect.bottom))
            return false;
        for (int i = 0; i < 4; ++i) {
            const int a = m_y[i] + m;
            const int b = m_y[i + 1] - m;
            if (!whiteSpan(x, std::max<int>(rect.top, a), std::min<int>(rect.bottom, b)))
                return false;
            // A thick run at the line closing a space inside the rectangle
            // is ink on the line.
            if (a >= rect.top && b <= rect.bottom) {
                const PixelRun run = ColRunAt(m_rle, x, m_y[i + 1]);
                if (run.black && run.end - m_y[i + 1] >= 11)
                    return false;
            }
        }
        return true;
    };
    while (rect.left < rect.right && empty(rect.left))
        ++rect.left;
    while (rect.right > rect.left && empty(rect.right - 1))
        --rect.right;
}

// --- Shared features and scores ---------------------------------------------

int CLocRest::FullRowsOffLines(const CRect& rect) const
{
    const int w = rect.right - rect.left;
    int rows = 0;
    const std::vector<int> p = RowProjection(m_rle, rect);
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] >= w && !NearLine(rect.top + static_cast<int>(i), 0.3 * m_d - 1e-9))
            ++rows;
    return rows;
}

void CLocRest::SharedFeatures(const CRect& rect, int type, int k)
{
    const int h = rect.bottom - rect.top;
    const int w = rect.right - rect.left;
    std::vector<double>& f = m_features[Slot(type)].values;
    if (h <= 0 || w <= 0) {
        std::fill(f.begin(), f.begin() + 4, 0.0);
        return;
    }
    CutAt((rect.left + rect.right) / 2);
    const double f1 = h / (k * 0.85 * m_d);
    double f2 = w / static_cast<double>(m_d) / 1.12;
    if (f2 > 1)
        f2 = 1 / f2;
    int full = 0;
    for (int v : ColumnProjection(m_rle, rect))
        if (v >= h)
            ++full;
    const double f3 = 1 - static_cast<double>(full) / w;
    const double f4 = 1 - static_cast<double>(FullRowsOffLines(rect)) / h;
    if (type == kQuarter) {
        f[0] = f1;
        f[1] = f2;
        f[2] = f4;
        f[3] = f3;
    } else {
        f[0] = f1;
        f[1] = f2;
        f[2] = f3;
        f[3] = f4;
    }
}

double CLocRest::Score(int type, bool straightEdgeTerm)
{
    Features& rec = m_features[Slot(type)];
    const Table table = TableOf(type);
    double sum = 0.0;
    for (size_t i = 0; i < table.count; ++i)
        sum += Term(table.rows[i], rec.values[i]);
    size_t terms = table.count;
    if (straightEdgeTerm) {
        sum += 1 - std::fabs(m_straightEdge - 0.2);
        ++terms;
    }
    rec.score = sum / static_cast<double>(terms);
    return rec.score;
}

bool CLocRest::CanReach(int type, size_t known, double pass) const
{
    const Features& rec = m_features[Slot(type)];
    const Table table = TableOf(type);
    double best = 0.0;
    for (size_t i = 0; i < table.count; ++i)
        best += i < known ? Term(table.rows[i], rec.values[i]) : 1.0;
    return best / static_cast<double>(table.count) >= pass;
}

bool CLocRest::IsAccidental(const CRect& rect) const
{
    if (rect.right - rect.left < 2)
        return false;
    const std::vector<int> p = ColumnProjection(m_rle, rect);
    const int jump = m_d < 20 ? m_d : static_cast<int>(0.75 * m_d);
    const int step = static_cast<int>(0.3 * m_d);
    // A rise or a fall is a climb over neighbouring columns, not one
    // column's step: on a coarser or smoother page the same edge spreads
    // over two or three columns.
    int rises = 0;
    bool open = false;
    int climb = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        const int delta = p[i] - p[i - 1];
        if (std::abs(delta) > jump)
            return true;
        if (delta != 0 && climb != 0 && (delta > 0) != (climb > 0))
            climb = 0;
        climb += delta;
        if (climb > step && !open) {
            open = true;
            ++rises;
        } else if (climb < -step) {
            open = false;
        }
    }
    return rises > 1;
}

} // namespace qn

namespace qn {

// --- Quarter rests ----------------------------------------------------------

namespace {

// The first black run of row y starting at or right of x, before `limit`;
// a white run when there is none.
PixelRun FirstBlackFrom(const CRLE& rle, int x, int y, int limit)
{
    while (x < limit) {
        const PixelRun run = RowRunAt(rle, x, y);
        if (run.black)
            return run;
        x = std::max(run.end, x + 1);
    }
    return PixelRun{limit, limit, false};
}

} // namespace

double CLocRest::QuarterEdge(const CRect& rect) const
{
    const int tol = std::max(1, static_cast<int>(0.05 * m_d));
    const int half = rect.top + (rect.bottom - rect.top) / 2;
    PixelRun cur = FirstBlackFrom(m_rle, rect.left, rect.top, rect.right);
    bool open = cur.black && cur.Length() <= 0.3 * m_d;
    PixelRun anchor = cur;
    int startRow = rect.top;
    int longest = 0;
    int last = 0;
    const auto close = [&](int endRow) {
        const int length = endRow - startRow;
        last = length;
        if (endRow > half)
            longest = std::max(longest, length);
    };
    for (int y = rect.top + 1; y < rect.bottom; ++y) {
        const int m = (cur.start + cur.end) / 2;
        PixelRun r = RowRunAt(m_rle, m, y);
        if (!r.black)
            r = RowRunAt(m_rle, rect.left, y);
        if (!r.black)
            r = FirstBlackFrom(m_rle, m, y, rect.right);
        if (!r.black || r.start < rect.left || r.end > rect.right)
            continue;
        cur = r;
        if (!open) {
            if (r.Length() <= 0.3 * m_d) {
                open = true;
                anchor = r;
                startRow = y;
            }
            continue;
        }
        if (std::abs(r.start - anchor.start) <= tol || std::abs(r.end - anchor.end) <= tol)
            continue;
        close(y);
        open = r.Length() <= 0.3 * m_d;
        anchor = r;
        startRow = y;
    }
    if (open)
        close(rect.bottom);
    return std::max(longest, last) / static_cast<double>(m_d);
}

void CLocRest::QuarterPeaks(const CRect& rect, int type)
{
    std::vector<double>& f = m_features[Slot(type)].values;
    std::fill(f.begin() + 6, f.begin() + 12, 0.0);
    const int from = rect.top + static_cast<int>(1.5 * m_d);
    if (from >= rect.bottom)
        return;
    const int mx = (rect.left + rect.right) / 2;
    int bestRow = -1;
    int best = -1;
    for (int y = rect.bottom - 1; y >= from; --y) {
        const PixelRun run = RowRunAt(m_rle, mx, y);
        if (run.black && run.Length() >= 1.3 * m_d)
            continue;
        const int count = RowBlackCount(m_rle, y, rect.left, rect.right);
        if (count > best) {
            best = count;
            bestRow = y;
        }
    }
    if (bestRow < 0)
        return;
    f[6] = (rect.bottom - 1 - bestRow) / (2.0 * m_d);
    f[7] = best / static_cast<double>(m_d);
    // The waist above the lower peak.
    const int bandTop = std::max<int>(rect.top, bestRow - m_d);
    int waistIndex = 0;
    int waist = -1;
    for (int y = bandTop; y < bestRow; ++y) {
        const int count = RowBlackCount(m_rle, y, rect.left, rect.right);
        if (waist < 0 || count < waist) {
            waist = count;
            waistIndex = y - bandTop;
        }
    }
    if (waist < 0)
        return;
    f[8] = waistIndex / (2.0 * m_d);
    f[9] = waist / static_cast<double>(m_d);
    // The upper peak above the waist.
    const int upperFrom = rect.top + static_cast<int>(0.3 * m_d);
    int upperRow = -1;
    int upper = -1;
    for (int y = bandTop - 1; y >= upperFrom; --y) {
        const PixelRun run = FirstBlackFrom(m_rle, rect.left, y, rect.right);
        if (run.black && run.Length() >= 1.3 * m_d)
            continue;
        const int count = RowBlackCount(m_rle, y, rect.left, rect.right);
        // Of equal rows the highest is the peak.
        if (count >= upper) {
            upper = count;
            upperRow = y;
        }
    }
    if (upperRow < 0)
        return;
    f[10] = (bandTop - 1 - upperRow) / (2.0 * m_d);
    f[11] = upper / static_cast<double>(m_d);
}

void CLocRest::QuarterMainColumn(const CRect& rect, int type)
{
    std::vector<double>& f = m_features[Slot(type)].values;
    const std::vector<int> p = ColumnProjection(m_rle, rect);
    if (p.empty()) {
        f[4] = f[5] = 0.0;
        return;
    }
    const int most = *std::max_element(p.begin(), p.end());
    size_t last = 0;
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] >= most)
            last = i;
    f[4] = static_cast<double>(last) / m_d;
    f[5] = most / (2.0 * m_d);
}

bool CLocRest::QuarterPass(CRect& rect)
{
    SharedFeatures(rect, kQuarter, 3);
    m_straightEdge = QuarterEdge(rect);
    if (m_straightEdge > 1) {
        m_features[Slot(kQuarter)].score = 0.0;
        return false;
    }
    QuarterPeaks(rect, kQuarter);
    QuarterMainColumn(rect, kQuarter);
    Score(kQuarter, true);
    return true;
}

bool CLocRest::RecognizeRest1to4(CRect& rect)
{
    const CRect received = rect;
    CRect r = rect;
    m_features[Slot(kQuarter)].score = 0.0;
    // 1. Rows crossed by a line wider than the rectangle come off the top.
    const auto crossed = [&](int y) {
        const PixelRun run = RowRunAt(m_rle, r.left, y);
        return run.black && run.start <= r.left && run.end > r.right;
    };
    while (r.top < r.bottom && (crossed(r.top) || crossed(r.top + 1) || crossed(r.top + 2)))
        ++r.top;
    if (r.bottom - r.top < 2 || IsAccidental(r))
        return false;
    // 3. Empty rows.
    std::vector<int> p = RowProjection(m_rle, r);
    int h = r.bottom - r.top;
    int emptyRows = 0;
    for (int j = h - 1; j >= 1; --j)
        if (p[static_cast<size_t>(j)] == 0)
            ++emptyRows;
    if (static_cast<double>(emptyRows) / h > 0.05)
        return false;
    // 4. Full rows come off the bottom.
    const int w = r.right - r.left;
    for (int j = h - 1; j >= 1 && p[static_cast<size_t>(j)] >= 0.5 * w; --j)
        --r.bottom;
    // 5. Widening along the stroke.
    h = r.bottom - r.top;
    PixelRun below = FirstBlackFrom(m_rle, r.left, r.bottom - 1, r.right);
    for (int i = 1; i < h; ++i) {
        const int y = r.bottom - 1 - i;
        const int m = std::clamp<int>((below.start + below.end) / 2, r.left, r.right - 1);
        const PixelRun here = RowRunAt(m_rle, m, y);
        if (below.black && below.Length() < 2 * m_d && here.black && here.Length() < 2 * m_d) {
            r.left = std::min<int>(r.left, below.start);
            r.right = std::max<int>(r.right, below.end);
        }
        below = here;
    }
    if (!QuarterPass(r))
        return false;
    double score = m_features[Slot(kQuarter)].score;
    CRect accepted = r;
    if (score <= 0.835) {
        if (score < 0.7)
            return false;
        CRect again = received;
        if (!QuarterPass(again))
            return false;
        score = m_features[Slot(kQuarter)].score;
        if (score <= 0.835)
            return false;
        accepted = again;
    }
    // 8. Off the stave, the rest has no empty row.
    if (accepted.top >= m_y[4] || accepted.bottom <= m_y[0]) {
        const int cut = static_cast<int>(0.1 * m_d);
        const std::vector<int> q =
            RowProjection(m_rle, CRect(accepted.left, accepted.top + cut, accepted.right, accepted.bottom - cut));
        if (std::find(q.begin(), q.end(), 0) != q.end())
            return false;
    }
    rect = accepted;
    return true;
}

} // namespace qn
