// The letters of dynamics marks by their shapes in the run-length image:
// the p with its stem and closed bowl, the m with three legs, the f after
// an m or an s, and the sf's s box.  Every projection is taken into a
// vector of its own size.
#include "Recognition/Symbols/DynamicSymbol.h"

#include "Recognition/Symbols/LocDynamic.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {

namespace {

int At(const std::vector<int>& v, int k)
{
    return k >= 0 && k < static_cast<int>(v.size()) ? v[static_cast<size_t>(k)] : 0;
}

// The top of the ink in column x from row y down: the black run there, or
// the one after the white run there.
int TopOfInk(const CRLE& rle, int x, int y)
{
    const PixelRun run = ColRunAt(rle, x, y);
    return run.black ? run.start : run.end;
}

} // namespace

bool CDynamicSymbol::P(CRect& R, int stave) const
{
    const CRLE* rle = Rle();
    const double D = LineDistance(stave);
    if (rle == nullptr || D <= 0)
        return false;
    int T = static_cast<int>(0.8 * D);
    const std::vector<int> v = ColumnProjection(*rle, CRect(R.left + 2, R.top, R.right, R.bottom));
    if (v.empty())
        return false;
    const int colMax = *std::max_element(v.begin(), v.end());
    for (size_t k = 0; k < v.size(); ++k)
        if (v[k] == 0) {
            R.right = R.left + static_cast<int>(k);
            break;
        }
    const int W = R.Width();
    const int H = R.Height();
    if (W < 5)
        return false;
    int first = -1, last = -1, count = 0;
    const auto peak = [&](int k, bool edge) {
        const int x = At(v, k);
        if (x < At(v, k - 1) || x < At(v, k - 2) || x < T)
            return false;
        return edge || (x >= At(v, k + 1) && x >= At(v, k + 2));
    };
    const auto visit = [&](int k, bool edge) {
        if (first < 0) {
            if (!edge && At(v, k) == colMax && At(v, k) >= T) {
                first = last = k;
                count = 1;
                T = static_cast<int>(0.8 * T);
            }
            return true;
        }
        if (!peak(k, edge) || k - last <= 0.5 * D)
            return true;
        if (count == 2 || At(v, k) > At(v, first))
            return false;
        count = 2;
        last = k;
        return true;
    };
    for (int k = 2; k <= W - 3; ++k)
        if (!visit(k, false))
            return false;
    if (first >= 0)
        for (int k = std::max(W - 2, 2); k <= W - 1; ++k)
            if (!visit(k, true))
                return false;
    if (count < 2)
        return false;
    const int cy = (R.top + R.bottom) / 2;
    const int col = R.left + last;
    PixelRun run = ColRunAt(*rle, col, cy);
    if (!run.black)
        run = ColRunAt(*rle, col, run.start - 1);
    const int yb = run.end;
    if (!run.black || yb > cy + H / 4)
        return false;
    const PixelRun below = ColRunAt(*rle, col, yb);
    if (below.black || below.end < R.bottom - 0.3 * D)
        return false;
    const int y0 = (R.top + yb) / 2;
    const int x0 = R.left + (first + last) / 2;
    PixelRun hole = RowRunAt(*rle, x0, y0);
    if (hole.black) {
        const int m = (hole.start + hole.end) / 2;
        hole = std::abs(m - (R.left + first)) < std::abs(m - (R.left + last)) ? RowRunAt(*rle, hole.end, y0)
                                                                              : RowRunAt(*rle, hole.start - 1, y0);
    }
    if (hole.black || hole.start <= R.left + first || hole.end > R.right || R.top >= yb)
        return false;
    const int xm = (hole.start + hole.end) / 2;
    PixelRun previous = hole;
    int widening = 0, k = 0;
    double mean = 0.0;
    for (int y = yb; y >= R.top + 1; --y) {
        const PixelRun r = RowRunAt(*rle, xm, y);
        if (!r.black) {
            if (r.start < R.left)
                return false;
            if (r.start <= previous.start && r.end >= previous.end && ++widening > 0.6 * D)
                return false;
            const int w = r.Length();
            if (k >= 4 && w > mean + 3.3)
                return false;
            mean = (mean * k + w) / (k + 1);
            ++k;
            if (k > 0.8 * D)
                break;
        } else {
            if (k > 2)
                break;
            mean = 0.0;
            k = 0;
        }
        previous = r;
    }
    if (mean == 0.0 || k < 4)
        return false;
    int rightward = 0;
    int edge = R.left;
    for (int y = cy; y < R.bottom; ++y) {
        const PixelRun r = RowRunAt(*rle, R.left, y);
        const int e = r.black ? R.left : r.end;
        if (e > edge && ++rightward > 0.2 * D)
            return false;
        edge = e;
    }
    return true;
}

bool CDynamicSymbol::FirstP(const CRect& R, int stave) const
{
    const CRLE* rle = Rle();
    if (rle == nullptr)
        return false;
    const int cx = (R.left + R.right) / 2;
    const int cy = (R.top + R.bottom) / 2;
    CRect copy = R;
    const std::vector<int> v = ColumnProjection(*rle, CRect(cx, R.top, (cx + R.right) / 2, (cy + R.bottom) / 2));
    if (!v.empty())
        copy.right = cx + static_cast<int>(std::min_element(v.begin(), v.end()) - v.begin());
    return P(copy, stave);
}

bool CDynamicSymbol::SecondP(const CRect& R, int stave) const
{
    CRect copy = R;
    copy.left = (R.left + R.right) / 2;
    return P(copy, stave);
}

bool CDynamicSymbol::FirstM(const CRect& R, int stave) const
{
    const CRLE* rle = Rle();
    const double D = LineDistance(stave);
    if (rle == nullptr || D <= 0)
        return false;
    const int cx = (R.left + R.right) / 2;
    const std::vector<int> v = ColumnProjection(*rle, CRect(R.left, R.top, cx + 1, R.bottom));
    const int W = R.Width();
    if (W < 6)
        return false;
    const int T = static_cast<int>(0.8 * D);
    int legs = 0, lastLeg = 0, firstTop = 0;
    for (int k = 2; k < W / 2; ++k) {
        const int x = At(v, k);
        if ((legs == 1 || legs == 2) && x == 0)
            return false;
        const bool leg = x >= At(v, k - 2) && x >= At(v, k - 1) && x >= At(v, k + 1) && x >= At(v, k + 2) && x >= T &&
                         (legs == 0 || k - lastLeg > 0.3 * D);
        if (!leg)
            continue;
        if (++legs == 4)
            return false;
        if (legs == 1) {
            firstTop = TopOfInk(*rle, R.left + k, R.top);
        } else {
            const int top = TopOfInk(*rle, R.left + (lastLeg + k) / 2, firstTop);
            if (std::abs(top - firstTop) > 0.3 * D)
                return false;
        }
        lastLeg = k;
    }
    return legs == 3;
}

bool CDynamicSymbol::SecondF(const CRect& R, int stave) const
{
    const CRLE* rle = Rle();
    const double D = LineDistance(stave);
    if (rle == nullptr || D <= 0)
        return false;
    const int cx = (R.left + R.right) / 2;
    const std::vector<int> rows = RowProjection(*rle, CRect((R.left + cx) / 2, R.top, R.right, R.bottom));
    if (rows.empty() || *std::min_element(rows.begin(), rows.end()) == 0)
        return false;
    int bad = 0;
    for (int y = R.top; y < R.top + 0.5 * D && y < R.bottom; ++y) {
        const PixelRun lead = RowRunAt(*rle, R.left, y);
        if (!lead.black && lead.end > cx)
            continue;
        const PixelRun black = lead.black ? lead : RowRunAt(*rle, lead.end, y);
        bool isBad = black.Length() >= 0.3 * D;
        if (!isBad) {
            const PixelRun after = RowRunAt(*rle, black.end, y);
            isBad = after.end <= cx || (!lead.black && after.end >= R.right - 0.5 * D);
        }
        if (isBad && ++bad > 0.3 * D)
            return false;
    }
    if (*std::min_element(rows.begin(), rows.end()) >= 0.3 * D)
        return true;
    PixelRun run = RowRunAt(*rle, R.right - 1, R.top);
    if (!run.black)
        run = RowRunAt(*rle, run.start - 1, R.top);
    if (!run.black)
        return false;
    int n = 0, sum = 0, widest = 0;
    for (int y = R.top; y <= R.top + R.Height() && y < rle->PageHeight(); ++y) {
        if (y > R.top) {
            PixelRun next = RowRunAt(*rle, run.start, y);
            if (!next.black)
                next = RowRunAt(*rle, (run.start + run.end) / 2, y);
            if (!next.black)
                break;
            run = next;
        }
        sum += run.Length();
        widest = std::max(widest, run.Length());
        ++n;
    }
    return n > 0 && sum / n >= static_cast<int>(0.3 * D) && widest >= static_cast<int>(0.4 * D);
}

int CDynamicSF::Recognize(CRect& R, int stave, CLocDynamic* c)
{
    const double D = LineDistance(stave);
    const CRLE* rle = Rle();
    const int W = R.Width(), H = R.Height();
    if (c == nullptr || rle == nullptr || D <= 0 || W < 2 * D || H < 2 * D)
        return -1;
    const int d = Accept(Distance(c->Invariants()));
    if (d < 0)
        return -1;
    const int cx = (R.left + R.right) / 2;
    const int middle = (R.left + cx) / 2;
    const std::vector<int> half = RowProjection(*rle, CRect(R.left, R.top, cx + 1, R.bottom));
    int t = H;
    for (int i = 0; i < H; ++i) {
        if (At(half, i) <= 0.2 * D)
            continue;
        const PixelRun run = RowRunAt(*rle, R.left, R.top + i);
        if (!run.black && run.end > middle)
            continue;
        t = i;
        break;
    }
    int bottom = R.bottom;
    int remembered = R.top, furthest = -1;
    for (int i = t + static_cast<int>(0.5 * D); i < H; ++i) {
        const int y = R.top + i;
        const PixelRun run = RowRunAt(*rle, R.left, y);
        if (!run.black && run.end > middle) {
            bottom = y;
            break;
        }
        if (!run.black && run.end > furthest) {
            furthest = run.end;
            remembered = y;
        }
        if (H - i < 0.2 * D) {
            bottom = remembered;
            break;
        }
    }
    const int top = R.top + t;
    if (top >= bottom)
        return -1;
    const int from = cx - static_cast<int>(0.3 * D);
    const std::vector<int> edge = ColumnProjection(*rle, CRect(from, top, cx, bottom));
    int right = cx;
    if (!edge.empty()) {
        const int least = *std::min_element(edge.begin(), edge.end());
        int k = static_cast<int>(edge.size()) - 1;
        while (k >= 0 && edge[static_cast<size_t>(k)] != least)
            --k;
        while (k > 0 && edge[static_cast<size_t>(k - 1)] == least)
            --k;
        right = from + std::max(k, 0);
    }
    const int boxHeight = bottom - top;
    const int inner = (right + R.left) / 2;
    const std::vector<int> cols = ColumnProjection(*rle, CRect(inner, top, right + 1, bottom));
    if (std::find(cols.begin(), cols.end(), 0) != cols.end()) {
        for (size_t k = 0; k < cols.size(); ++k) {
            if (cols[k] == 0) {
                right = inner + static_cast<int>(k);
                break;
            }
            if (cols[k] >= boxHeight)
                return -1;
        }
    }
    int left = R.left;
    while (right - left <= 2 * D && ColBlackCount(*rle, left - 1, top, bottom) > 0)
        --left;
    PixelRun run = RowRunAt(*rle, left, top);
    if (!run.black)
        run = RowRunAt(*rle, run.end, top);
    int a = -1, b = -1, cMax = -1;
    bool early = false;
    for (int y = top; y < bottom; ++y) {
        if (y > top) {
            PixelRun next = RowRunAt(*rle, run.start, y);
            if (!next.black)
                next = RowRunAt(*rle, next.end, y);
            if (next.end > right + 0.2 * D) {
                early = true;
                break;
            }
            run = next;
        }
        const int w = run.Length();
        if (y - top < 0.3 * D) {
            a = std::max(a, w);
        } else if (bottom - 1 - y < 0.3 * D) {
            b = std::max(b, w);
        } else if (w > cMax) {
            cMax = w;
            if (cMax >= a)
                return -1;
        }
    }
    if (cMax >= b || (early && b < 0) || !SecondF(R, stave))
        return -1;
    const int bw = right - left;
    if (bw > 1.4 * D || boxHeight > 1.5 * D || bw < 0.8 * D || boxHeight < 0.8 * D)
        return -1;
    return d;
}

} // namespace qn
