// The clef shape tests: how much a candidate rectangle of the page looks
// like a bass, treble or C clef.  Each measures its features from row and
// column counts and run queries of the run-length image, grades them
// against its table and returns the weighted mean (FeaturesCalculate).
#include "Recognition/Signs/ClefShapes.h"

#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

using noteimage::HSection;
using noteimage::IsBlack;
using noteimage::RowBlack;

thread_local std::vector<TFeatureRange> g_last[3];

constexpr double kBassTable[][5] = {
    {1, 0, 0.25, 0, 0.125},      {1, 0.33, 1, 0.55, 0.8},   {1, 0.8, 3, 1.2, 2},     {1, 1, 10, 1.45, 6},
    {1, 0.175, 1, 0.38, 0.8},    {1, 0, 0.5, 0.1, 0.3},     {1, 0.8, 4, 1.05, 3},    {1.5, 0.15, 1, 0.4, 1},
    {1.5, 0, 4, 1.75, 2.25},     {1.5, 0.05, 1, 0.2, 1},    {1.5, 0, 2, 0.11, 2},
};
constexpr double kTrebleTable[][5] = {
    {1, -0.5, 0.25, -0.25, 0.05}, {1, 0.85, 1.75, 1, 1.5},  {1, 1.7, 3.66, 2.1, 3}, {1, -0.25, 0.24, -0.125, 0.1},
    {1, 0.01, 0.52, 0.165, 0.27}, {1, 0.22, 0.95, 0.5, 0.8}, {1.25, 0, 0.5, 0.1, 0.33}, {1.5, 0.05, 1.1, 0.25, 0.8},
    {1.5, 0.1, 8, 0.75, 8},
};
constexpr double kCTable[][5] = {
    {1, -0.625, 0.625, -0.375, 0.375}, {1, 0.6, 1.4, 0.75, 1.2}, {1, 1, 2.5, 1.5, 2},  {1.5, 0.8, 1, 0.93, 1},
    {1.5, 0.2, 1, 0.4, 0.8},           {1.25, 0, 1, 0.2, 1},      {1.25, 0, 1, 0.3, 1}, {1.25, 0, 1, 0.2, 1},
    {1.25, 0, 1, 0.3, 1},              {1, 0.25, 0.9, 0.45, 0.7},
};

template <size_t N>
std::vector<TFeatureRange> MakeTable(const double (&rows)[N][5])
{
    std::vector<TFeatureRange> t;
    for (const auto& r : rows)
        t.push_back(TFeatureRange{r[0], r[1], r[2], r[3], r[4], 0.0, 0.0});
    t.push_back(TFeatureRange{0, 0, 0, 0, 0, 0.0, 0.0});
    return t;
}

// A feature that cannot be measured grades 0.
void Unmeasurable(TFeatureRange& f)
{
    f.value = f.min - 1.0;
}

double Ratio(double a, double b, TFeatureRange& f)
{
    if (b == 0.0) {
        Unmeasurable(f);
        return f.value;
    }
    f.value = a / b;
    return f.value;
}

// Rounded mean of v[from..to] (inclusive); -1 for an empty range.
int RoundedMean(const std::vector<int>& v, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, static_cast<int>(v.size()) - 1);
    if (to < from)
        return -1;
    long long s = 0;
    for (int i = from; i <= to; ++i)
        s += std::max(v[static_cast<size_t>(i)], 0);
    const int n = to - from + 1;
    return static_cast<int>((s + n / 2) / n);
}

// Staff-line rows of a row projection (count reaching `level`), each run
// widened by one row below and by one row above unless the row two above
// was itself added below an earlier run.
std::vector<char> LineRows(const std::vector<int>& counts, int level)
{
    const int n = static_cast<int>(counts.size());
    std::vector<char> line(static_cast<size_t>(n), 0), addedBelow(static_cast<size_t>(n), 0);
    std::vector<char> raw(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        raw[static_cast<size_t>(i)] = counts[static_cast<size_t>(i)] >= level ? 1 : 0;
    for (int i = 0; i < n;) {
        if (!raw[static_cast<size_t>(i)]) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < n && raw[static_cast<size_t>(j + 1)])
            ++j;
        for (int r = i; r <= j; ++r)
            line[static_cast<size_t>(r)] = 1;
        if (j + 1 < n) {
            line[static_cast<size_t>(j + 1)] = 1;
            addedBelow[static_cast<size_t>(j + 1)] = 1;
        }
        if (i - 1 >= 0 && !(i - 2 >= 0 && addedBelow[static_cast<size_t>(i - 2)]))
            line[static_cast<size_t>(i - 1)] = 1;
        i = j + 1;
    }
    return line;
}

// Whether the rectangle [l, r) x [t, b) holds a black pixel, from the
// column runs (the runs of a column are [start, end) and ascending).
bool AnyBlack(const CRLE& rle, int l, int t, int r, int b)
{
    const int top = std::max(t, 0), bottom = std::min(b, rle.PageHeight());
    if (bottom <= top)
        return false;
    for (int x = std::max(l, 0); x < std::min(r, rle.PageWidth()); ++x) {
        const short* record = rle.GetColPointer(static_cast<short>(x), rle.colRuns);
        if (record == nullptr)
            continue;
        const int p = FirstPairEndingAfter(record, top);
        if (p < RunPairs(record) && record[kRunRecordHeader + 2 * p] < bottom)
            return true;
    }
    return false;
}

// A small round blob (a dot) with a pixel in `strip`: its box (right and
// bottom exclusive) when its sides lie in minSize..maxSize, it is round
// (twice its shorter side passes its longer one) and fills at least 60 % of
// its box; it must not reach beyond maxSize around the strip.
bool FindDot(const CRLE& rle, int l, int t, int r, int b, int minSize, int maxSize, QNRECT* out)
{
    if (r <= l || b <= t || maxSize < minSize || maxSize < 1)
        return false;
    const int rl = l - maxSize, rt = t - maxSize, rr = r + maxSize, rb = b + maxSize;
    const int w = rr - rl, h = rb - rt;
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 1 << 20)
        return false;
    // A dot has a pixel in the strip: a white strip (most of those asked
    // for beside a candidate clef) is answered from its columns' runs
    // without reading the reach.
    if (rle.colRuns == nullptr || !AnyBlack(rle, l, t, r, b))
        return false;
    // The blobs are the reach's 4-connected black pixels: its columns' runs
    // (clipped to it) joined where runs of neighbouring columns share a
    // row.  A blob touching the reach's border reaches beyond it.
    struct Segment
    {
        int x, y0, y1;   // rows y0 .. y1 - 1 of column x
    };
    std::vector<Segment> segments;
    std::vector<int> columnStart(static_cast<size_t>(w) + 1, 0);
    const int from = std::max(rt, 0), to = std::min(rb, rle.PageHeight());
    for (int x = rl; x < rr; ++x) {
        columnStart[static_cast<size_t>(x - rl)] = static_cast<int>(segments.size());
        if (x < 0 || x >= rle.PageWidth() || to <= from)
            continue;
        const short* record = rle.GetColPointer(static_cast<short>(x), rle.colRuns);
        if (record == nullptr)
            continue;
        const short* runs = record + kRunRecordHeader;
        const int pairs = RunPairs(record);
        for (int p = FirstPairEndingAfter(record, from); p < pairs && runs[2 * p] < to; ++p) {
            const int y0 = std::max<int>(runs[2 * p], from), y1 = std::min<int>(runs[2 * p + 1], to);
            if (y0 < y1)
                segments.push_back(Segment{x, y0, y1});
        }
    }
    columnStart[static_cast<size_t>(w)] = static_cast<int>(segments.size());
    std::vector<int> parent(segments.size());
    for (size_t i = 0; i < parent.size(); ++i)
        parent[i] = static_cast<int>(i);
    auto root = [&](int i) {
        while (parent[static_cast<size_t>(i)] != i) {
            parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
            i = parent[static_cast<size_t>(i)];
        }
        return i;
    };
    for (int c = 1; c < w; ++c) {
        int i = columnStart[static_cast<size_t>(c - 1)], j = columnStart[static_cast<size_t>(c)];
        const int iEnd = j, jEnd = columnStart[static_cast<size_t>(c + 1)];
        while (i < iEnd && j < jEnd) {
            const Segment& a = segments[static_cast<size_t>(i)];
            const Segment& b = segments[static_cast<size_t>(j)];
            if (std::max(a.y0, b.y0) < std::min(a.y1, b.y1)) {
                const int ra = root(i), rb2 = root(j);
                if (ra != rb2)
                    parent[static_cast<size_t>(std::max(ra, rb2))] = std::min(ra, rb2);
            }
            if (a.y1 <= b.y1)
                ++i;
            else
                ++j;
        }
    }
    struct Blob
    {
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        long long count = 0;
        bool escaped = false, seen = false;
        int firstY = 0, firstX = 0;   // its first pixel in the strip, row by row
        bool inStrip = false;
    };
    std::vector<Blob> blobs(segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& g = segments[i];
        Blob& blob = blobs[static_cast<size_t>(root(static_cast<int>(i)))];
        if (!blob.seen) {
            blob.seen = true;
            blob.minX = blob.maxX = g.x;
            blob.minY = g.y0;
            blob.maxY = g.y1 - 1;
        }
        blob.minX = std::min(blob.minX, g.x);
        blob.maxX = std::max(blob.maxX, g.x);
        blob.minY = std::min(blob.minY, g.y0);
        blob.maxY = std::max(blob.maxY, g.y1 - 1);
        blob.count += g.y1 - g.y0;
        if (g.x == rl || g.x == rr - 1 || g.y0 == rt || g.y1 == rb)
            blob.escaped = true;
        if (g.x >= l && g.x < r && std::max(g.y0, t) < std::min(g.y1, b)) {
            const int y = std::max(g.y0, t);
            if (!blob.inStrip || y < blob.firstY || (y == blob.firstY && g.x < blob.firstX)) {
                blob.inStrip = true;
                blob.firstY = y;
                blob.firstX = g.x;
            }
        }
    }
    // Of the blobs with a pixel in the strip, the first in the strip's row
    // by row order that looks like a dot.
    const Blob* best = nullptr;
    for (const Blob& blob : blobs) {
        if (!blob.inStrip || blob.escaped)
            continue;
        const int bw = blob.maxX - blob.minX + 1, bh = blob.maxY - blob.minY + 1;
        if (bw < minSize || bh < minSize || bw > maxSize || bh > maxSize)
            continue;
        if (2 * std::min(bw, bh) <= std::max(bw, bh) || blob.count * 10 < static_cast<long long>(bw) * bh * 6)
            continue;
        if (best == nullptr || blob.firstY < best->firstY ||
            (blob.firstY == best->firstY && blob.firstX < best->firstX))
            best = &blob;
    }
    if (best == nullptr)
        return false;
    out->left = static_cast<short>(best->minX);
    out->top = static_cast<short>(best->minY);
    out->right = static_cast<short>(best->maxX + 1);
    out->bottom = static_cast<short>(best->maxY + 1);
    return true;
}

// RowBlack of the rows top .. top + n - 1 into out[0 .. n - 1], each row's
// record reached from the one before it rather than from the table's index.
void RowBlacks(const CRLE& rle, int top, int n, int left, int right, int* out)
{
    left = std::max(left, 0);
    right = std::min(right, rle.PageWidth());
    const short* record = nullptr;
    for (int i = 0; i < n; ++i) {
        const int y = top + i;
        if (y < 0 || y >= rle.PageHeight() || right <= left || rle.rowRuns == nullptr) {
            out[i] = 0;
            record = nullptr;
            continue;
        }
        record = record != nullptr && (y & 15) != 0 ? record + RunRecordLength(record)
                                                    : rle.GetRowPointer(static_cast<short>(y), rle.rowRuns);
        out[i] = rle.GetRowColProjection(static_cast<short>(left), static_cast<short>(right), record);
    }
}

// The white or black run of row y containing x, clipped to [lo, hi).
bool SectionAt(const CRLE& rle, int x, int y, int lo, int hi, int& a, int& b)
{
    const bool white = HSection(rle, x, y, a, b);
    a = std::max(a, lo);
    b = std::min(b, hi);
    return white;
}

// The alternating runs of row y over [from, to): (start, end exclusive,
// black).
struct Run
{
    int a, b;
    bool black;
};
std::vector<Run> RowRuns(const CRLE& rle, int y, int from, int to)
{
    std::vector<Run> runs;
    int x = from;
    // Inside the page: HSection's runs read from the row's record, found
    // once, its pairs passed in order (the same answers, past the last
    // black run too).
    if (from >= 0 && to <= rle.PageWidth() && y >= 0 && y < rle.PageHeight() && rle.rowRuns != nullptr) {
        const short* record = rle.GetRowPointer(static_cast<short>(y), rle.rowRuns);
        const short* pair = record + kRunRecordHeader;
        const int pairs = RunPairs(record);
        const int width = rle.GetWidth();
        int p = from < to ? FirstPairEndingAfter(record, from) : 0;
        while (x < to) {
            while (p < pairs && pair[2 * p + 1] <= x)
                ++p;
            const bool white = p < pairs && x < pair[2 * p];
            int b = p >= pairs ? (pairs > 0 ? pair[2 * pairs - 1] : 0) : white ? pair[2 * p] : pair[2 * p + 1];
            b = std::min(b, width);
            b = std::min(std::max(b, x + 1), to);
            runs.push_back(Run{x, b, !white});
            x = b;
        }
        return runs;
    }
    while (x < to) {
        int a, b;
        const bool white = HSection(rle, x, y, a, b);
        b = std::min(std::max(b, x + 1), to);
        runs.push_back(Run{x, b, !white});
        x = b;
    }
    return runs;
}

// The pixels of a stretch of one row, read once from its runs for the
// walks that ask them one by one; outside the stretch read from the image.
class RowPixels
{
public:
    void Read(const CRLE& rle, int y, int from, int to)
    {
        m_from = std::max(from, 0);
        m_black.clear();
        if (y < 0 || y >= rle.PageHeight() || rle.rowRuns == nullptr)
            return;
        to = std::min(to, rle.PageWidth());
        for (const Run& run : RowRuns(rle, y, m_from, to))
            m_black.insert(m_black.end(), static_cast<size_t>(run.b - run.a), run.black ? 1 : 0);
    }
    bool Black(const CRLE& rle, int x, int y) const
    {
        const long i = static_cast<long>(x) - m_from;
        if (i >= 0 && i < static_cast<long>(m_black.size()))
            return m_black[static_cast<size_t>(i)] != 0;
        return IsBlack(rle, x, y);
    }

private:
    int m_from = 0;
    std::vector<unsigned char> m_black;
};

} // namespace

std::vector<TFeatureRange> ClefFeatureTable(ClefShapeTest test)
{
    switch (test) {
    case kClefShapeBass:
        return MakeTable(kBassTable);
    case kClefShapeTreble:
        return MakeTable(kTrebleTable);
    case kClefShapeC:
        return MakeTable(kCTable);
    }
    return {};
}

const std::vector<TFeatureRange>& LastClefFeatures(ClefShapeTest test)
{
    return g_last[test];
}

bool CRecogRoutines::StaveCutAt(int x, StaveVCut* cut) const
{
    if (pageDescr == nullptr || pageDescr->staveCount <= 0)
        return false;
    const int k = std::clamp<int>(pageDescr->currentStave, 0, std::min<int>(pageDescr->staveCount, kMaxStaves) - 1);
    cut->x = x;
    CStaffCuts::GetStaveCutForDescr(cut, &pageDescr->staves[k]);
    return cut->lineCount >= 2;
}

void CRecogRoutines::ClefFillBoundTable(const QNRECT* rect, short (*spaces)[2])
{
    StaveVCut a{}, b{};
    a.lineCount = b.lineCount = 5;
    const bool haveA = StaveCutAt(rect->left, &a);
    const bool haveB = StaveCutAt(rect->right - 1, &b);
    const int u = lineUnit;
    const bool cut = haveA && haveB && a.lineCount >= 5 && b.lineCount >= 5;
    // The mean y of line n at the two places; below the bottom line where
    // the lines would go on at their distance.
    auto line = [&](int n) {
        if (n <= 4)
            return (a.lineY[n] + b.lineY[n]) / 2;
        const int m0 = (a.lineY[0] + b.lineY[0]) / 2, m4 = (a.lineY[4] + b.lineY[4]) / 2;
        return m4 + (n - 4) * (m4 - m0) / 4;
    };
    // A rectangle moved down by whole spaces (a clef standing lower than
    // its kind's usual place) begins at a lower line.
    int first = 0;
    if (cut)
        while (first < 4 && line(first) < rect->top - (line(4) - line(0)) / 8)
            ++first;
    for (int i = 0; i < 4; ++i) {
        if (!cut) {
            // Without a cut: the rectangle in four equal parts.
            const int h = rect->bottom - rect->top;
            spaces[i][0] = static_cast<short>(i * h / 4 + u);
            spaces[i][1] = static_cast<short>((i + 1) * h / 4 - u);
            continue;
        }
        const int m0 = line(first + i), m1 = line(first + i + 1);
        spaces[i][0] = static_cast<short>(std::max<int>(rect->top, m0 + u) - rect->top);
        spaces[i][1] = static_cast<short>(std::min<int>(m1 - u, rect->bottom - 1) - rect->top);
    }
}

// --- Bass clef --------------------------------------------------------------

double CRecogRoutines::ClefBass(QNRECT* rect, short*, int begin)
{
    std::vector<TFeatureRange>& log = g_last[kClefShapeBass];
    log.clear();
    if (pageDescr == nullptr || pageDescr->staveCount <= 0)
        return 0.0;
    const int k = std::clamp<int>(pageDescr->currentStave, 0, std::min<int>(pageDescr->staveCount, kMaxStaves) - 1);
    if (pageDescr->staves[k].cuts[0].lineCount != 5)
        return 0.0;
    const int left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
    const int H = bottom - top, W = right - left;
    if (H < 8 || W < 1)
        return 0.0;   // a degenerate staff finds nothing
    std::vector<int> p(static_cast<size_t>(H + 1));
    RowBlacks(crle, top, H + 1, left, right, p.data());
    auto P = [&](int i) { return i < 0 || i > H ? 0 : p[static_cast<size_t>(i)]; };
    auto bodyLike = [&](int i) { return i >= 0 && i <= H && P(i) >= 2 && P(i) <= W - 3; };
    short spaces[4][2];
    ClefFillBoundTable(rect, spaces);

    // Body top.
    int topRow = 0;
    for (int i = 0; i < H / 2; ++i)
        if ((i == 0 || bodyLike(i - 1)) && bodyLike(i) && bodyLike(i + 1)) {
            topRow = i;
            int reached = i + 2;
            if (P(i + 2) <= 1) {
                int j = i + 3;
                while (j <= H && P(j) < 2)
                    ++j;
                topRow = reached = j;
            }
            if (reached > (3 * H + 4) / 8)
                topRow = 0;
            break;
        }
    const int d = top + topRow;
    // Body bottom.
    const int Y = begin ? H - H / 8 : H - H / 4;
    int g = bottom - H / 8 + 1;
    bool hit = false;
    for (int r = Y - 2; r > H / 2; --r)
        if (bodyLike(r - 1) && bodyLike(r) && bodyLike(r + 1)) {
            hit = true;
            if (r != Y - 2)
                g = top + r;
            break;
        }
    if (!hit)
        g = top + H / 2;
    for (int r = H / 2 + 1; r <= g - top - 2; ++r)
        if (P(r) <= 1) {
            g = top + r - 2;
            break;
        }
    if (g - d < H / 4 || W < H / 4 || W > 2 * H)
        return 0.0;

    // The staff lines out of the projection.
    std::vector<int> q = p;
    auto clampRow = [&](int r) { return std::clamp(r, 0, H); };
    for (int i = 0; i < clampRow(spaces[0][0]); ++i)
        q[static_cast<size_t>(i)] = std::min(q[static_cast<size_t>(i)], P(clampRow(spaces[0][0])));
    for (int s = 0; s < 3; ++s)
        for (int i = clampRow(spaces[s][1] + 1); i < clampRow(spaces[s + 1][0]); ++i)
            q[static_cast<size_t>(i)] = std::min(q[static_cast<size_t>(i)], P(clampRow(spaces[s + 1][0])));
    for (int i = clampRow(spaces[3][1] + 1); i <= H; ++i)
        q[static_cast<size_t>(i)] = std::min(q[static_cast<size_t>(i)], P(clampRow(spaces[3][1])));

    std::vector<TFeatureRange> f = ClefFeatureTable(kClefShapeBass);
    const int dd = d - top, gg = g - top, m = (dd + gg) / 2, qq = (gg - dd + 2) / 4;
    f[0].value = static_cast<double>(dd) / H;
    f[1].value = static_cast<double>(g - d) / H;
    Ratio(g - d, W, f[2]);
    {
        const int a = RoundedMean(q, dd, m - 1), b = RoundedMean(q, m, gg - 1);
        if (a < 0 || b <= 0)
            Unmeasurable(f[3]);
        else
            f[3].value = static_cast<double>(a) / b;
    }
    f[4].value = std::max(RoundedMean(q, dd, dd + qq), 0) / static_cast<double>(W);
    f[5].value = std::max(RoundedMean(q, gg - qq, gg - 1), 0) / static_cast<double>(W);
    {
        const int a = RoundedMean(q, m - qq, m), b = RoundedMean(q, m, m + qq);
        if (a < 0 || b <= 0)
            Unmeasurable(f[6]);
        else
            f[6].value = static_cast<double>(a) / b;
    }

    // Feature 7: the tail, walking up the lower half.
    {
        const int Pc = right - (W + 4) / 8 - 1;
        RowPixels row;
        int toRight = 0, toLeft = 0, bad = 0, prevL = -1, prevF = -1;
        bool first = true;
        for (int r = gg - 4; r >= m + 2; --r) {
            if (P(r) >= (5 * W + 3) / 6)
                continue;
            const int y = top + r;
            row.Read(crle, y, left, right);
            auto black = [&](int x) { return row.Black(crle, x, y); };
            int L = left;
            while (L < right && !black(L))
                ++L;
            int F = Pc;
            if (!black(Pc)) {
                int x = Pc;
                while (x - 1 >= left) {
                    if (!black(x - 1))
                        --x;
                    else if (x - 2 >= left && !black(x - 2))
                        x -= 2;   // a single black pixel is bridged
                    else
                        break;
                }
                F = x;
            }
            if (!first) {
                toRight += (L > prevL) + (F > prevF);
                toLeft += (L < prevL) + (F < prevF);
            }
            first = false;
            prevL = L;
            prevF = F;
            if (L > left) {
                const bool dark = black(std::max(L + 1, (L + F) / 2 - 2));
                if ((dark && F - L >= W / 2) || (!dark && L < Pc && F < Pc))
                    ++bad;
            }
        }
        const int span = gg - m - 5;
        if (span <= 0)
            Unmeasurable(f[7]);
        else
            f[7].value = std::min(1.0, static_cast<double>(toRight - toLeft - 2 * bad) / span);
    }

    // Feature 8: the two dots, else bumps on the right side.
    const int E = H + 2;
    int dotRight = right;
    int dotLeft = right;   // the leftmost dot's left edge
    int bodyRight = right;
    {
        int dots = 0, penalty = 0, firstBandTop = -1;
        bool had[4] = {false, false, false, false};
        for (int b = 0; b < 4; ++b) {
            const int bt = top + 3 + b * E / 4, bb = top + E / 4 - 3 + b * E / 4;
            if (!(bt < g && bb > d) || bb <= bt)
                continue;
            QNRECT dot{};
            const bool found = FindDot(crle, right - 2, bt, right - 2 + E / 8, bb, 3, E / 8, &dot) ||
                               FindDot(crle, right + 1, bt, right + 1 + E / 8, bb, 3, E / 8, &dot) ||
                               (FindDot(crle, right + 1, bt, right + 1 + E / 4, bb, 3, E / 4, &dot) &&
                                dot.right - 1 <= right + 1 + E / 4 + E / 64);
            if (!found)
                continue;
            had[b] = true;
            ++dots;
            if (dots == 1)
                firstBandTop = bt;
            if (dots == 2) {
                if (b == 0 || !had[b - 1])
                    ++penalty;
                if (firstBandTop >= d + (g - d + 2) / 3)
                    ++penalty;
            }
            dotRight = std::max<int>(dotRight, dot.right);
            dotLeft = std::min<int>(dotLeft, dot.left);
        }
        f[8].value = std::min(dots - 0.55 * penalty, 2.0);
        if (dots == 0) {
            const int xs = right - (W + 2) / 4, xe = right - 2;
            const int sw = xe - xs + 1;
            const int I = (spaces[0][1] - spaces[0][0] + 1 + 1) / 2;
            std::vector<int> s;
            for (int y = d; y <= g; ++y) {
                int c = RowBlack(crle, y, xs, xe + 1);
                for (int kk = 0; kk <= 4; ++kk)
                    if (c >= sw - 1 && std::abs(y - (top + I + kk * E / 4)) <= I + 1)
                        c = 0;
                s.push_back(c);
            }
            const int level = std::max(sw / 2, RoundedMean(s, 0, static_cast<int>(s.size()) - 1));
            bool bandHas[8] = {};
            const int band = std::max(E / 4, 1);
            for (int i = 0; i < static_cast<int>(s.size());) {
                if (s[static_cast<size_t>(i)] < level || level <= 0) {
                    ++i;
                    continue;
                }
                int j = i;
                while (j + 1 < static_cast<int>(s.size()) && s[static_cast<size_t>(j + 1)] >= level)
                    ++j;
                const int len = j - i + 1;
                if (len >= 3 && len <= H / 6)
                    bandHas[std::clamp((d + (i + j) / 2 - top) / band, 0, 7)] = true;
                i = j + 1;
            }
            const int mBands = static_cast<int>(std::count(std::begin(bandHas), std::end(bandHas), true));
            f[8].value = 0.5 * (mBands < 3 ? mBands : 4 - mBands);
            if (f[8].value > 0)
                bodyRight = xs;
        }
    }

    // Feature 9: the right part's curvature.
    {
        const int R = bodyRight;
        const int I = (left + R + 1) / 2;
        const int quarter = ((g - d) / 2 + 1) / 2;
        int good = 0, badRows = 0, empty = 0;
        double prev = -1.0;
        for (int y = d; y < g; ++y) {
            if (RowBlack(crle, y, left, R) == 0) {
                ++empty;
                continue;
            }
            const int from = std::max(I, y - d <= quarter ? I + 4 : I - 2);
            long long sum = 0, n = 0;
            for (const Run& run : RowRuns(crle, y, from, R))
                if (run.black) {
                    sum += static_cast<long long>(run.a + run.b - 1) * (run.b - run.a);
                    n += 2 * (run.b - run.a);
                }
            if (n == 0)
                continue;
            const double c = static_cast<double>(sum) / n;
            if (prev >= 0.0) {
                const bool upper = y - d <= quarter;
                if (c > prev)
                    upper ? ++good : ++badRows;
                else if (c < prev)
                    upper ? ++badRows : ++good;
            }
            prev = c;
        }
        if (g - d <= 0)
            Unmeasurable(f[9]);
        else
            f[9].value = (good - badRows - 1.5 * empty) / (g - d);
    }

    // Feature 10: the arch over the head, measured on the body alone: a
    // candidate that takes in the dots ends left of them (the dots would
    // widen W and push the gap's middle out of its place).
    {
        const int bodyH = g - d;
        const int reach = (bodyH + 3) / 5;
        const int bodyEnd = std::max(left + 1, std::min(right, dotLeft));
        const int bodyW = bodyEnd - left;
        bool measured = false;
        if (bodyH > 3) {
            for (int y = d; y <= d + (bodyH + 2) / 4 && !measured; ++y) {
                const std::vector<Run> runs = RowRuns(crle, y, left, bodyEnd);
                for (size_t i = 0; i + 2 < runs.size(); ++i) {
                    if (!runs[i].black || runs[i + 1].black || !runs[i + 2].black)
                        continue;
                    const int gapA = runs[i + 1].a, gapB = runs[i + 1].b;
                    const int V = (gapA + gapB) / 2;
                    if (gapB - gapA <= (bodyW + 8) / 16 || V <= runs[i].a + (bodyW + 2) / 4 || V > bodyEnd - bodyW / 3)
                        continue;
                    // The arch closes over the gap somewhere from two rows
                    // above the body's top down to this row.
                    bool closed = false;
                    for (int yy = d - 2; yy <= y && !closed; ++yy)
                        closed = IsBlack(crle, V, yy);
                    if (!closed)
                        continue;
                    if (IsBlack(crle, V, y + 1))
                        continue;
                    // Follow the gap down.
                    int Q = 0, Rl = 0, v = V, prevEnd = -1, prevBlackEnd = -1;
                    for (int yy = y + 1; yy <= std::min(y + reach, (d + g) / 2); ++yy) {
                        int a, b;
                        if (!SectionAt(crle, v, yy, left, bodyEnd + bodyW, a, b))
                            break;
                        int ba = b, bb = b;
                        if (b < bodyEnd)
                            SectionAt(crle, b, yy, left, bodyEnd, ba, bb);
                        if (prevEnd >= 0) {
                            if (b > prevEnd)
                                ++Q;
                            else if (b < prevEnd)
                                ++Rl;
                            if (b < bodyEnd && prevBlackEnd >= 0 && bb > prevBlackEnd && bb < bodyEnd)
                                ++Q;
                        }
                        prevEnd = b;
                        prevBlackEnd = b < bodyEnd ? bb : -1;
                        v = (a + b) / 2;
                    }
                    if (Q >= bodyH / 20 && Q > 0) {
                        f[10].value = static_cast<double>(Q - Rl) / std::max(reach, 1);
                        measured = true;
                    }
                    break;
                }
            }
        }
        if (!measured)
            Unmeasurable(f[10]);
    }

    const double score = FeaturesCalculate(f.data(), static_cast<int>(f.size()));
    log = f;
    rect->top = static_cast<short>(d);
    rect->bottom = static_cast<short>(g);
    rect->right = static_cast<short>(std::max(right, dotRight));
    return score;
}

// --- Treble clef ------------------------------------------------------------

namespace {

// The lower loop's measure: its points (those for less those against, up
// to four a row of its hole) per half of the clef's width, or per two of
// the rows the hole shows where they are fewer than a quarter of that
// width.  The main stroke runs down into the loop, and on a small clef at
// a low resolution the strokes keep their thickness while the hole shrinks
// to a row or two under its widest one.
double LowerLoopMeasure(int points, int rows, int width)
{
    return points / std::min(width / 2.0, 2.0 * (rows + 1));
}

} // namespace

double CRecogRoutines::ClefViolin(QNRECT* rect, short*, int begin)
{
    std::vector<TFeatureRange>& log = g_last[kClefShapeTreble];
    log.clear();
    const int left = rect->left, right = rect->right, staffTop = rect->top, staffBottom = rect->bottom;
    const int H = staffBottom - staffTop, W = right - left;
    if (H < 8 || W < 2)
        return 0.0;
    const int T0 = staffTop - H / 4, B0 = staffBottom + H / 4;
    const int n = B0 - T0 + 1;
    const int mid = (left + right) / 2;
    std::vector<int> pl(static_cast<size_t>(n)), pr(static_cast<size_t>(n)), sum(static_cast<size_t>(n));
    RowBlacks(crle, T0, n, left, mid, pl.data());
    RowBlacks(crle, T0, n, mid, right, pr.data());
    for (int i = 0; i < n; ++i)
        sum[static_cast<size_t>(i)] = pl[static_cast<size_t>(i)] + pr[static_cast<size_t>(i)];
    const std::vector<char> line = LineRows(sum, (5 * W + 3) / 6);
    auto isLine = [&](int i) { return i >= 0 && i < n && line[static_cast<size_t>(i)] != 0; };
    auto count = [&](int i) { return i < 0 || i >= n ? 0 : sum[static_cast<size_t>(i)]; };
    const int topLineRow = staffTop - T0, bottomLineRow = staffBottom - T0;

    // Vertical extent from the middle.
    const int c0 = n / 2;
    // From the middle row up (dir -1) or down (+1): the last row with ink
    // before two empty rows, or before a line row beyond the staff's outer
    // line standing a sixth of the staff height away from it.
    auto extent = [&](int dir) {
        int lastInk = c0, emptyRun = 0;
        for (int i = c0; i >= 0 && i < n; i += dir) {
            if (isLine(i)) {
                const bool outside = dir < 0 ? i < topLineRow : i > bottomLineRow;
                if (outside && std::abs(lastInk - i) >= (H + 3) / 6)
                    break;
                emptyRun = 0;
                continue;
            }
            if (count(i) == 0) {
                if (++emptyRun == 2)
                    break;
                continue;
            }
            emptyRun = 0;
            lastInk = i;
        }
        return lastInk;
    };
    int ctop = extent(-1), cbot = extent(1);
    int clefH = cbot - ctop;
    if (clefH < H / 4 || W < H / 4 || W > 2 * H)
        return 0.0;

    // Barlines at the sides.
    int nl = left, nr = right;
    {
        const int cm = (ctop + cbot) / 2;
        const int u = (7 * clefH) / 8 + 1, v = (u + 1) / 2, w = (15 * v + 8) / 16;
        for (int j = 0; j <= (W + 3) / 6 && j < W; ++j) {
            const int x = left + j;
            const int up = noteimage::ColumnBlack(crle, x, T0 + ctop, T0 + cm);
            const int lo = noteimage::ColumnBlack(crle, x, T0 + cm, T0 + cbot + 1);
            if (up > v || lo > v || up + lo >= u)
                nl = left + j + 2;
            const int xr = right - 1 - j;
            const int upR = noteimage::ColumnBlack(crle, xr, T0 + ctop, T0 + cm);
            const int loR = noteimage::ColumnBlack(crle, xr, T0 + cm, T0 + cbot + 1);
            if (upR >= w || loR > v || upR + loR >= u)
                nr = right - 3 - j;
        }
    }
    const int W2 = nr - nl;
    if (W2 < 2)
        return 0.0;
    const int mid2 = (nl + nr) / 2;
    RowBlacks(crle, T0, n, nl, mid2, pl.data());
    RowBlacks(crle, T0, n, mid2, nr, pr.data());
    for (int i = 0; i < n; ++i)
        sum[static_cast<size_t>(i)] = pl[static_cast<size_t>(i)] + pr[static_cast<size_t>(i)];
    {
        const int cm = (ctop + cbot) / 2;
        while (ctop < cm && count(ctop) == 0)
            ++ctop;
        while (cbot > cm && count(cbot) == 0)
            --cbot;
    }
    clefH = cbot - ctop;
    if (clefH < 1)
        return 0.0;

    std::vector<TFeatureRange> f = ClefFeatureTable(kClefShapeTreble);
    if (begin) {
        f[0].min = -0.4;
        f[0].max = 0.05;
        f[0].fullMin = -0.4;
        f[0].fullMax = -0.2;
    }
    f[0].value = static_cast<double>(ctop - topLineRow) / H;
    f[1].value = static_cast<double>(clefH) / H;
    f[2].value = static_cast<double>(clefH) / W2;
    {
        int lm[4], rm[4];
        for (int s = 0; s < 4; ++s) {
            long long ls = 0, rs = 0, cnt = 0;
            for (int r = topLineRow + s * H / 4; r <= topLineRow + s * H / 4 + H / 4 - 1; ++r) {
                if (r < ctop || r > cbot || isLine(r))
                    continue;
                ls += pl[static_cast<size_t>(r)];
                rs += pr[static_cast<size_t>(r)];
                ++cnt;
            }
            lm[s] = cnt > 0 ? static_cast<int>((ls + cnt / 2) / cnt) : 0;
            rm[s] = cnt > 0 ? static_cast<int>((rs + cnt / 2) / cnt) : 0;
        }
        const int la = (lm[0] + lm[1] + lm[2] + lm[3] + 2) / 4, ra = (rm[0] + rm[1] + rm[2] + rm[3] + 2) / 4;
        f[3].value = static_cast<double>(la - ra) / W2;
        f[4].value = static_cast<double>(lm[0] + rm[0]) / W2;
        f[5].value = static_cast<double>(lm[2] + rm[2]) / W2;
    }

    // Feature 6: the upper loop.
    {
        int start = -1, u = 0;
        bool prevWhite = false;
        for (int r = ctop; r <= ctop + (clefH + 2) / 4 && start < 0; ++r) {
            const int y = T0 + r;
            const std::vector<Run> runs = RowRuns(crle, y, left + 1, nr);
            const bool allWhite = std::none_of(runs.begin(), runs.end(), [](const Run& x) { return x.black; });
            if (!allWhite && !prevWhite) {
                int whites = (runs.empty() || runs[0].black) ? 1 : 0;   // a row starting black: an empty first white
                for (size_t i = 0; i < runs.size(); ++i) {
                    if (runs[i].black)
                        continue;
                    ++whites;
                    if (whites != 2)
                        continue;
                    const bool blackAfter = i + 1 < runs.size();
                    if (runs[i].b - runs[i].a <= (W2 + 2) / 3 && blackAfter) {
                        start = r;
                        u = (runs[i].a + runs[i].b - 1) / 2;
                        break;
                    }
                    whites = 1;   // a wide gap: it counts as the first
                }
            }
            prevWhite = allWhite;
        }
        if (start >= 0 && u > (nl + nr) / 2) {
            int cont = 0, misses = 0, missRun = 0;
            for (int r = start + 1; r <= cbot && missRun < 3; ++r) {
                if (isLine(r))
                    continue;
                const int y = T0 + r;
                int a, b;
                const bool white = HSection(crle, u, y, a, b);
                if (white && a > left && b < right) {
                    ++cont;
                    u = (a + b - 1) / 2;
                    missRun = 0;
                } else {
                    if (!white && isLine(r - 1) && a >= u - 2) {
                        int wa, wb;
                        if (a - 1 > left && HSection(crle, a - 1, y, wa, wb) && (wa + wb - 1) / 2 > left)
                            u = (wa + wb - 1) / 2;
                    }
                    ++misses;
                    ++missRun;
                }
            }
            f[6].value = (1.0 + cont - (misses - 3)) / clefH;
        } else {
            f[6].value = 1.0 / clefH;
        }
    }

    // Feature 7: the main stroke's slope.
    {
        const int from = std::max(ctop + (clefH + 3) / 6 + 1, topLineRow + H / 8 - 1);
        const int to = ctop + 2 * clefH / 3;
        int pos = -1, forMoves = 0, against = 0, leftMoves = 0, last = from;
        for (int r = from; r <= to; ++r) {
            if (isLine(r))
                continue;
            const int y = T0 + r;
            if (pos < 0) {
                // The first position: the black run nearest the middle;
                // of two as near, the wider, as the main stroke is the
                // clef's thickest (on a small clef at a low resolution the
                // upper loop's thin left side stands as near the middle).
                int best = -1, bestDist = 1 << 30, bestWidth = 0;
                for (const Run& run : RowRuns(crle, y, nl, nr))
                    if (run.black && run.b - run.a <= (W2 + 1) / 2 + 2) {
                        const int c = (run.a + run.b - 1) / 2;
                        const int d = std::abs(c - mid2);
                        if (d < bestDist || (d == bestDist && run.b - run.a > bestWidth)) {
                            bestDist = d;
                            best = c;
                            bestWidth = run.b - run.a;
                        }
                    }
                pos = best;
                last = r;
                continue;
            }
            int a, b;
            const int rows = r - last;
            last = r;
            if (HSection(crle, pos, y, a, b)) {
                // The stroke moves on under a staff line unseen, about a
                // column a row: after the rows since the last one read, it
                // may stand that many columns further left, which on a
                // small clef at a low resolution leaves its old place.
                int la, lb;
                if (a - 1 > nl && pos - (a - 1) <= rows && !HSection(crle, a - 1, y, la, lb) &&
                    lb - la <= (W2 + 1) / 2 + 2) {
                    ++forMoves;
                    ++leftMoves;
                    pos = (la + lb - 1) / 2;
                    continue;
                }
                ++against;
                continue;
            }
            if (b - a > (W2 + 1) / 2 + 2) {
                ++against;
                continue;
            }
            const int c = (a + b - 1) / 2;
            if (c < pos) {
                ++forMoves;
                ++leftMoves;
            } else if (c > pos) {
                ++against;
            }
            pos = c;
        }
        if (against <= 1 && leftMoves >= (W2 >= 49 ? W2 / 7 : 7))
            forMoves += (W2 + 10) / 10;
        f[7].value = static_cast<double>(forMoves - against) / W2;
    }

    // Feature 8: the lower loop.
    {
        bool measured = false;
        const int cm = ctop + clefH / 2;
        int c = -1, xl = 0, xr = 0, sl = 0, sr = 0;
        for (int r = cm; r <= cbot; ++r) {
            if (isLine(r))
                continue;
            const std::vector<Run> runs = RowRuns(crle, T0 + r, nl, nr);
            size_t i = 0;
            while (i < runs.size() && !runs[i].black)
                ++i;
            if (i + 2 >= runs.size())
                continue;
            const int a = runs[i + 1].a, b = runs[i + 1].b;
            if (c < 0 || b - a > xr - xl) {
                c = r;
                xl = a;
                xr = b;
                sl = (runs[i].a + runs[i].b - 1) / 2;
                sr = (runs[i + 2].a + runs[i + 2].b - 1) / 2;
            }
        }
        const int Z = (W2 + 2) / 4;
        if (c >= 0 && W2 > 4 && xr - xl >= (W2 + 2) / 4 && std::abs((xl - sl) - (sr - xr + 1)) < Z) {
            const double x0 = (xl + xr - 1) / 2.0, r = (xr - xl + 1) / 2.0, R = (sr - sl + 1) / 2.0;
            const double Z2 = static_cast<double>(Z) * Z;
            int forPts = 0, against = 0, rows = 0;
            for (int dir : {-1, 1}) {
                int pl0 = xl, pr0 = xr;
                for (int rr = c + dir; rr >= ctop && rr <= cbot; rr += dir) {
                    if (isLine(rr))
                        continue;
                    int a, b;
                    if (!HSection(crle, static_cast<int>(x0), T0 + rr, a, b) || a <= nl || b >= nr)
                        break;
                    ++rows;
                    const double dy = rr - c;
                    const double dl = std::abs((a - x0) * (a - x0) + dy * dy - r * r);
                    if (dl <= Z2)
                        ++forPts;
                    else if (dl >= 1.5 * Z2)
                        ++against;
                    const double drIn = std::abs((b - 1 - x0) * (b - 1 - x0) + dy * dy - r * r);
                    const double drOut = std::abs((b - 1 - x0) * (b - 1 - x0) + dy * dy - R * R);
                    if (drIn <= Z2 || drOut <= 1.5 * Z2)
                        ++forPts;
                    else if (drIn >= 2.5 * Z2 && drOut >= 2.5 * Z2)
                        ++against;
                    // Away from the centre row the loop narrows.
                    (a >= pl0 ? forPts : against) += 1;
                    (b <= pr0 ? forPts : against) += 1;
                    pl0 = a;
                    pr0 = b;
                }
            }
            // The loop's rows, its widest one among them, are at least a
            // quarter of its width: the main stroke runs down into the lower
            // loop, so that above the widest row the middle column meets
            // it at once, and on a page turned back below the widest row as
            // few as two rows of the hole may be left.
            if (rows + 1 >= (xr - xl) / 4) {
                f[8].value = LowerLoopMeasure(forPts - against, rows, W2);
                measured = true;
            }
        }
        if (!measured)
            Unmeasurable(f[8]);
    }

    const double score = FeaturesCalculate(f.data(), static_cast<int>(f.size()));
    log = f;
    rect->left = static_cast<short>(nl);
    rect->right = static_cast<short>(nr);
    rect->top = static_cast<short>(T0 + ctop);
    rect->bottom = static_cast<short>(T0 + cbot);
    return score;
}

// --- C clef -----------------------------------------------------------------

double CRecogRoutines::ClefVoice(QNRECT* rect, short*)
{
    std::vector<TFeatureRange>& log = g_last[kClefShapeC];
    log.clear();
    const int left = rect->left, right = rect->right, staffTop = rect->top, staffBottom = rect->bottom;
    const int H = staffBottom - staffTop, W = right - left;
    std::vector<TFeatureRange> f = ClefFeatureTable(kClefShapeC);
    if (H < 1) {
        f[0].value = -1.625;
        f[1].value = -0.4;
        log = f;
        return 0.0;
    }
    if (H < 8 || W < 2)
        return 0.0;
    const int T0 = staffTop - H / 3, B0 = staffBottom + H / 3;
    const int n = B0 - T0 + 1;
    std::vector<int> p(static_cast<size_t>(n));
    RowBlacks(crle, T0, n, left, right, p.data());
    const std::vector<char> line = LineRows(p, (7 * W + 4) / 8 + 1);
    auto isLine = [&](int i) { return i >= 0 && i < n && line[static_cast<size_t>(i)] != 0; };
    auto count = [&](int i) { return i < 0 || i >= n ? 0 : p[static_cast<size_t>(i)]; };
    const int topLineRow = staffTop - T0, bottomLineRow = staffBottom - T0;
    const int c0 = n / 2;
    int top = c0, bottom = c0;
    {
        int last = c0;
        for (int i = c0; i >= 0; --i) {
            if (isLine(i)) {
                if (i < topLineRow && last - i > (H + 4) / 8)
                    break;
                continue;
            }
            if (count(i) == 0)
                break;
            last = i;
        }
        top = last;
        last = c0;
        int i = c0;
        for (; i < n; ++i) {
            if (isLine(i)) {
                if (i > bottomLineRow && i - last > (H + 4) / 8)
                    break;
                continue;
            }
            if (count(i) == 0)
                break;
            last = i;
        }
        bottom = (i < n && i == last + 1 && count(i) == 0) ? i : last;
    }
    const int h = bottom - top;
    f[0].value = static_cast<double>(top - topLineRow) / H;
    f[1].value = static_cast<double>(h) / H;
    if (static_cast<double>(h) / H < 0.575)
        return 0.0;
    f[2].value = W >= 1 ? static_cast<double>(h) / W : 0.0;
    if (W <= H / 2 && f[2].value >= 2.75)
        return 0.0;
    const int yTop = T0 + top, yBottom = T0 + bottom, ym = (yTop + yBottom) / 2;

    // Features 3 and 4: the thick bar and the width of the bars.
    {
        int longest = 0, barRun = 0, barBest = 0, barStart = -1;
        for (int j = 0; j <= W / 3; ++j) {
            const int x = left + j;
            int a, b;
            int run = 0;
            if (!noteimage::VSection(crle, x, ym, a, b))
                run = std::min(b, yBottom + 1) - std::max(a, yTop);
            if (j < (W + 3) / 6)
                longest = std::max(longest, run);
            if (run > (3 * h + 2) / 4) {
                if (barRun == 0)
                    barStart = j;
                ++barRun;
                if (barStart < (W + 3) / 6)
                    barBest = std::max(barBest, barRun);
            } else {
                barRun = 0;
            }
        }
        if (H <= 1 || h <= 0)
            Unmeasurable(f[3]);
        else
            f[3].value = static_cast<double>(longest) / h;
        const int base = std::min(h, H);
        if (base <= 3)
            Unmeasurable(f[4]);
        else
            f[4].value = static_cast<double>(barBest - 1) / (base / 4);
    }

    // Features 5 to 8: the arcs right of the bars.
    for (int half = 0; half < 2; ++half) {
        const int hTop = half == 0 ? yTop : ym, hBottom = half == 0 ? ym : yBottom;
        const int hMid = (hTop + hBottom) / 2;
        TFeatureRange& fs = f[5 + 2 * half];
        TFeatureRange& fe = f[6 + 2 * half];
        // A start row.
        auto arcRun = [&](int y, int& s, int& e) {
            int x = right + 2;
            while (x > left && !IsBlack(crle, x, y))
                --x;
            if (x <= left)
                return false;
            int a, b;
            noteimage::HSection(crle, x, y, a, b);
            s = a;
            e = b - 1;
            return s > (left + right) / 2 && e < right + W / 4 && e - s + 1 >= (W + 8) / 16;
        };
        int startRow = -1, s0 = 0, e0 = 0;
        for (int o = 0; o <= (hBottom - hTop) / 2 + 1 && startRow < 0; ++o)
            for (int y : {hMid - o, hMid + o})
                if (y >= hTop && y <= hBottom && !isLine(y - T0) && arcRun(y, s0, e0)) {
                    startRow = y;
                    break;
                }
        if (startRow < 0 || h <= 1) {
            Unmeasurable(fs);
            Unmeasurable(fe);
            continue;
        }
        int leftS = 0, rightS = 0, leftE = 0, rightE = 0, whiteHits = 0, sideHits = 0;
        int firstRow = startRow, lastRow = startRow;
        bool reachedUp = false, reachedDown = false;
        for (int dir : {-1, 1}) {
            int ps = std::max(s0, right - W / 3), pe = std::min(e0, right + 2);
            int centre = (s0 + e0) / 2;
            for (int y = startRow + dir; y >= hTop && y <= hBottom; y += dir) {
                if (isLine(y - T0))
                    continue;
                int a, b;
                if (noteimage::HSection(crle, centre, y, a, b)) {
                    ++whiteHits;
                    // The run to its left.
                    int x = a - 1;
                    if (x <= left || noteimage::HSection(crle, x, y, a, b))
                        break;
                }
                const int s = a, e = b - 1;
                if (s < right - W / 3)
                    break;
                // The gap left of the run and the run before it.
                int ga, gb;
                if (s - 1 > left && noteimage::HSection(crle, s - 1, y, ga, gb)) {
                    const int gap = s - ga;
                    int ba = ga, bb = ga;
                    if (ga - 1 >= left)
                        noteimage::HSection(crle, ga - 1, y, ba, bb);
                    if ((gap < (W + 4) / 8 && bb - ba > 2) || (gap >= (W + 4) / 8 && ga < left + W / 4))
                        ++sideHits;
                }
                const int cs = std::max(s, right - W / 3), ce = std::min(e, right + 2);
                leftS += cs < ps;
                rightS += cs > ps;
                leftE += ce < pe;
                rightE += ce > pe;
                ps = cs;
                pe = ce;
                centre = (s + e) / 2;
                (dir < 0 ? reachedUp : reachedDown) = true;
                firstRow = std::min(firstRow, y);
                lastRow = std::max(lastRow, y);
            }
        }
        if (leftS > rightS && leftE > rightE && reachedUp && reachedDown) {
            leftS += (lastRow - firstRow + 3) / 6;
            leftE += (lastRow - firstRow + 3) / 6;
        }
        const double halfH = h / 2.0;
        fs.value = (leftS - rightS - (whiteHits + sideHits - 1)) / halfH;
        fe.value = (leftE - rightE - (whiteHits - 1)) / halfH;
    }

    // Feature 9: the density of the middle third.
    {
        const int a = left + W / 3, b = right - W / 3;
        if (b <= a) {
            Unmeasurable(f[9]);
        } else {
            long long s = 0;
            for (int y = yTop; y <= yBottom; ++y)
                s += RowBlack(crle, y, a, b);
            const int rows = yBottom - yTop + 1;
            f[9].value = static_cast<double>((s + rows / 2) / rows) / (b - a);
        }
    }
    rect->top = static_cast<short>(yTop);
    rect->bottom = static_cast<short>(yBottom);
    const double score = FeaturesCalculate(f.data(), static_cast<int>(f.size()));
    log = f;
    return score;
}

} // namespace qn
