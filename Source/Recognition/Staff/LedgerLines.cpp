// The ledger lines a note outside the stave stands on or between: the line
// levels of the stave, walked outward from it and corrected where a ledger
// line is seen.
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

constexpr int kLevels = 25;
constexpr int kFirstStaffLevel = 10;
constexpr int kLastStaffLevel = 14;

QNRECT Rect(int left, int top, int right, int bottom)
{
    return QNRECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                  static_cast<int16_t>(bottom)};
}

} // namespace

short CRecogRoutines::GetLdgrLnRc(QNRECT* window, QNRECT* area, short* projection, short* levels, short level,
                                  short spacing)
{
    if (window == nullptr || area == nullptr || projection == nullptr || levels == nullptr || level < 0 ||
        level >= kLevels || crle.colRuns == nullptr || crle.rowRuns == nullptr)
        return 0;
    const int q = spacing;
    const int e = levels[level];
    const int c = (q + 2) / 4;
    const int d = (q + 1) / 2;
    int top = e - d;
    int bottom = e + d;
    if (level <= 9)
        top = std::max(top, 0);
    else if (level >= 15)
        bottom = std::min(e + c + (q + 4) / 8, H());
    const int x = (area->left + area->right) / 2;
    const int b = q + q / 2 + c;
    int left = x - b < 1 ? 0 : x - b;
    int right = std::min(x + b, W());
    if (top < 0 || bottom > H() || bottom <= top || right <= left || x < left || x >= right)
        return 0;
    QNRECT r = Rect(left, top, right, bottom);
    short lo = 0;
    short hi = 0;
    short mean = 0;
    if (crle.GetVerticalProjection(&r, &lo, &hi, &mean, projection, crle.colRuns, nullptr) == 0 && hi == 0)
        return 0;
    const auto column = [&](int at) { return projection[at - left]; };
    for (int at = x; at < right; ++at)
        if (column(at) == 0) {
            right = at;
            break;
        }
    if (column(x) == 0 || x - 1 < left || column(x - 1) == 0)
        return 0;
    for (int at = x - 2; at >= left; --at)
        if (column(at) == 0) {
            left = at + 1;
            break;
        }
    *window = Rect(left, top, right, bottom);
    if (crle.GetHorizontalProjection(window, &lo, &hi, &mean, projection, crle.rowRuns) == 0 && hi == 0)
        return 0;
    return hi - mean > d ? static_cast<short>(-hi - c) : hi;
}

short CRecogRoutines::SetLedgerLine(short* levels, short level, short length, short lineDistance, short* projection,
                                    QNRECT* window)
{
    if (levels == nullptr || projection == nullptr || window == nullptr || level < 0 || level >= kLevels ||
        window->bottom <= window->top || crle.colRuns == nullptr || crle.rowRuns == nullptr)
        return -1;
    const int top = window->top;
    const int bottom = window->bottom;  // exclusive
    const int last = bottom - 1;
    const int n = length;
    const int u = std::max<int>(lineUnit, 1);
    const auto count = [&](int row) { return projection[row - top]; };

    // 1. The marking row: a row of exactly the line's length nearest to the
    // window's middle.
    const int p0 = (top + bottom) / 2;
    const int g = (bottom - top + 3) / 8;
    int p = p0;
    for (int i = 0; p0 - 1 - i >= top + g; ++i) {
        if (count(p0 - 1 - i) == n) {
            p = p0 - 1 - i;
            break;
        }
        if (p0 + i <= last && count(p0 + i) == n) {
            p = p0 + i;
            break;
        }
    }

    // 2. The line's rows around the nearest row almost as long.
    const int t = n - (u + 1) / 2;
    int y = 0;
    int status = 0;
    bool found = false;
    for (int j = 0; !found && (p - 1 - j >= top || p + j <= last); ++j) {
        const int a = p - 1 - j;
        const int b = p + j;
        if (a >= top && count(a) >= n - 2) {
            found = true;
            if (count(a) < t || a == top)
                return -1;
            int A = top;
            for (int row = a - 1; row >= top; --row)
                if (count(row) < t) {
                    A = row;
                    break;
                }
            int B = last;
            for (int row = a + 1; row <= last; ++row)
                if (count(row) < t) {
                    B = row;
                    break;
                }
            if (B - A > 2 * u)
                return -1;
            y = (A + B + 1) / 2;
            status = B - A;
        } else if (b <= last && count(b) >= n - 2) {
            found = true;
            if (count(b) < t) {
                y = b;
                status = 1;
            } else {
                int B = last;
                for (int row = b + 1; row <= last; ++row)
                    if (count(row) < t) {
                        B = row;
                        break;
                    }
                if (B - b >= (u + 1) / 2 + u)
                    return -1;
                y = (b + B + 1) / 2;
                status = std::max(B - b, 1);
            }
        }
    }
    if (!found || status <= 0)
        return -1;

    // 3. Off its level, the line must leave a gap toward the stave.
    const int h = levels[kLastStaffLevel] - levels[kFirstStaffLevel] + 2;
    const int v = h / 4;
    if (std::abs(levels[level] - y) > (v + 2) / 4 && (level <= 9 || level >= 15)) {
        const int x0 = std::clamp((window->left + window->right) / 2, 0, W() - 1);
        const int from = level <= 9 ? y : levels[level - 1];
        const int to = level <= 9 ? levels[level + 1] : y;
        QNRECT strip = Rect(std::max(x0 - h / 8, 0), std::max(from, 0), std::min(x0 + h / 8 + 1, W()),
                            std::min(to + 1, H()));
        std::vector<short> columns(static_cast<size_t>(std::max(strip.right - strip.left, 1)));
        short lo = 0;
        short hi = 0;
        short mean = 0;
        if (strip.bottom > strip.top && strip.right > strip.left) {
            crle.GetVerticalProjection(&strip, &lo, &hi, &mean, columns.data(), crle.colRuns, nullptr);
            if (mean > strip.bottom - strip.top - 2)
                return -1;
        }
    }

    // 4. The line itself, around its row.
    {
        QNRECT band = Rect(window->left, std::max(y - u, 0), window->right, std::min(y + u + 1, H()));
        std::vector<short> rows(static_cast<size_t>(std::max(band.bottom - band.top, 1)));
        short lo = 0;
        short hi = 0;
        short mean = 0;
        crle.GetHorizontalProjection(&band, &lo, &hi, &mean, rows.data(), crle.rowRuns);
        if (hi <= lineDistance)
            return -1;
    }

    // 5. The levels beyond the line follow it.
    if (level <= kFirstStaffLevel) {
        const int D = levels[level + 2] - levels[level + 1];
        if (levels[level + 1] - y <= D + D / 2)
            levels[level] = static_cast<short>(y);
        for (int k = level - 1; k >= 0; --k) {
            levels[k] = static_cast<short>(levels[k + 1] - v);
            if (levels[k] < 0)
                break;
        }
        for (int k = 0; k < kLevels; ++k)
            if (levels[k] >= 0)
                return static_cast<short>(k);
        return static_cast<short>(kLevels - 1);
    }
    if (level < kLastStaffLevel)
        return static_cast<short>(status);
    const int D = levels[level - 1] - levels[level - 2];
    if (y - levels[level - 1] <= D + D / 2)
        levels[level] = static_cast<short>(y);
    for (int k = level + 1; k < kLevels; ++k) {
        levels[k] = static_cast<short>(levels[k - 1] + v);
        if (levels[k] >= H())
            break;
    }
    for (int k = kLevels - 1; k >= 0; --k)
        if (levels[k] < H())
            return static_cast<short>(k);
    return 0;
}

short CRecogRoutines::FindLedgerLines(StaveDescr** (*staves)[3], QNRECT* area, short* projection, short* levels)
{
    if (area == nullptr || projection == nullptr || levels == nullptr || pageDescr == nullptr)
        return 0;
    QNRECT clipped{};
    if (!IntersectImageQNRect(&clipped, area) || IsQNRectEmpty(&clipped))
        return 0;
    *area = clipped;
    const StaveDescr* current = staves != nullptr && (*staves)[1] != nullptr ? *(*staves)[1] : nullptr;
    const int LD = current != nullptr ? current->lineSpacing
                                      : (pageDescr->currentStave >= 0 && pageDescr->currentStave < kMaxStaves
                                             ? pageDescr->staves[pageDescr->currentStave].lineSpacing
                                             : 0);

    // The stave's lines at the area's left edge, and the levels beyond them.
    StaveVCut cut{};
    cut.x = area->left;
    cut.lineCount = 5;
    staffCuts.GetStaveCut(&cut);
    for (int i = 0; i < 5; ++i)
        levels[kFirstStaffLevel + i] = static_cast<short>(cut.lineY[i]);
    const int q = (cut.lineY[4] - cut.lineY[0] + 2) / 4;
    for (int k = kFirstStaffLevel - 1; k >= 0; --k)
        levels[k] = static_cast<short>(levels[k + 1] - q);
    for (int k = kLastStaffLevel + 1; k < kLevels; ++k)
        levels[k] = static_cast<short>(levels[k - 1] + q);

    // The levels from just above the area to its bottom.
    int k = -1;
    for (int i = 0; i < kLevels; ++i)
        if (levels[i] >= area->top) {
            k = i;
            break;
        }
    if (k < 0)
        return 0;
    int first = std::max(k - 1, 0);
    if (levels[first] < 0)
        ++first;
    int last = kLevels - 1;
    for (int i = std::max(k - 1, 0); i < kLevels; ++i)
        if (levels[i] >= area->bottom) {
            last = levels[i] >= H() ? i - 1 : i;
            break;
        }

    enum class Seen { NoLine, Rejected, Placed };
    int placedAt = 0;
    const auto probe = [&](int level) {
        QNRECT window{};
        const short m = GetLdgrLnRc(&window, area, projection, levels, static_cast<short>(level),
                                    static_cast<short>(q));
        if (std::abs(m) < LD + LD / 4 || m == 0)
            return Seen::NoLine;
        const int length = m > 0 ? m : -m - (q + 2) / 4;
        const short s = SetLedgerLine(levels, static_cast<short>(level), static_cast<short>(length),
                                      static_cast<short>(LD), projection, &window);
        if (s < 0)
            return Seen::Rejected;
        placedAt = s;
        return Seen::Placed;
    };

    if (last <= 9) {
        // Above the stave: the ledger lines from level 9 up.
        if (first > 9)
            return 0;
        for (int L = 9; L >= first; --L) {
            const Seen seen = probe(L);
            if (seen == Seen::NoLine) {
                first = L + 1;
                break;
            }
            if (seen == Seen::Rejected) {
                if (L == 9 || L > last)
                    return 0;
                first = L + 1;
                last = std::max(last, L + 1);
                break;
            }
            first = std::max(first, placedAt);
        }
    } else if (first >= 15) {
        // Below the stave: from level 15 down.
        for (int L = 15; L <= last; ++L) {
            const Seen seen = probe(L);
            if (seen == Seen::NoLine) {
                last = L - 1;
                break;
            }
            if (seen == Seen::Rejected) {
                if (L == 15 || L < first)
                    return 0;
                last = L - 1;
                first = std::min(first, L - 1);
                break;
            }
            last = std::min(last, placedAt);
        }
    } else {
        // Over the stave: the walks above and below it.
        if (first <= 9)
            for (int L = 9; L >= first; --L) {
                if (probe(L) != Seen::Placed) {
                    first = L + 1;
                    break;
                }
                const int m = std::max(first, placedAt);
                first = probe(m) == Seen::Placed ? m : m + 1;
            }
        if (last >= 15)
            for (int L = 15; L <= last; ++L) {
                if (probe(L) != Seen::Placed) {
                    last = L - 1;
                    break;
                }
                const int m = std::min(last, placedAt);
                last = probe(m) == Seen::Placed ? m : m - 1;
            }
    }

    if (first > last)
        return 0;
    levels[0] = static_cast<short>(first);
    levels[kLevels - 1] = static_cast<short>(last);
    for (int i = last + 1; i < kLevels - 1; ++i)
        levels[i] = static_cast<short>(levels[i - 1] + q);
    for (int i = first - 1; i >= 1; --i)
        levels[i] = static_cast<short>(levels[i + 1] - q);
    return 1;
}

} // namespace qn
