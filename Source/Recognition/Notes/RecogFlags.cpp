// Flags at the end of a stem without beams: their outline traced from the
// runs right of the stem and counted by the flag network, or dense bands
// beside the stem counted without it.
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Run/RecogRoutines.h"
#include "vireo/SymbolType.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

constexpr unsigned kBeamLikeFlagsSetting = 520;
constexpr int kMaxFlags = 5;
// A flag grows out of its stem's free end: over the rows there, this many
// line spacings from the end, its ink runs on from the stem's right edge ...
constexpr double kFlagJoinWindowSpacings = 1.5;
// ... for at least this many line spacings of rows (an eighth's flag on a
// 300-dpi page joins its stem over 11 to 14 rows of the window's 31, spacing
// 21).  A fingering digit beside the stem's end stands apart from it and
// joins it over none.
constexpr double kFlagJoinSpacings = 0.25;
// The flag network's "no symbol" above a flag by less than this is no answer
// either way: at the end of a slur that touches an eighth's flag it wavers
// between the two by 0.08 to 0.11 on a bilevel scan and by 0.21 on a grey
// copy with impulse noise (and says "one flag" on the clean grey one), and
// so it does by 0.01 to 0.20 for the slashed flags of grace notes.
constexpr float kUndecidedFlagMargin = 0.25f;
// Ink that runs on this many pixels past both edges of a stem crosses it.
constexpr int kCrossingReach = 2;

short ClipShort(int v, int limit)
{
    return static_cast<short>(std::clamp(v, 0, limit));
}

} // namespace

bool CRecogRoutines::UseBeamLikeFlags()
{
    return CGProperties::GetHiddenBool(kBeamLikeFlagsSetting, false);
}

void CRecogRoutines::GetSampleProyectionXConst_xmin(int x, int firstRow, int lastRow, int xmin, short* out) const
{
    if (out == nullptr)
        return;
    for (int y = firstRow; y <= lastRow; ++y) {
        int a, b;
        const bool white = noteimage::HSection(crle, x, y, a, b);
        out[y - firstRow] = static_cast<short>(white ? 0 : std::max(0, b - std::max(a, xmin)));
    }
}

void CRecogRoutines::NormalizeBuffer(short* v, int n, int limit, bool clean) const
{
    if (v == nullptr || n <= 0)
        return;
    if (clean) {
        for (int i = 0; i < n; ++i) {
            if (v[i] > limit)
                v[i] = -1;
            if (i < n - 1 && std::abs(v[i + 1] - v[i]) >= 6) {
                v[i + 1] = -1;
                ++i;
            }
        }
        for (int i = 1; i <= n - 2; ++i)
            if (v[i - 1] == -1 && v[i] != -1 && (v[i + 1] == -1 || 2 * v[i] > 3 * v[i + 1]))
                v[i] = -1;
        for (int i = n - 2; i >= 1; --i)
            if (v[i + 1] == -1 && v[i] != -1 && (v[i - 1] == -1 || 2 * v[i] > 3 * v[i - 1]))
                v[i] = -1;
    }
    for (int i = 0; i < n;) {
        if (v[i] != -1) {
            ++i;
            continue;
        }
        const int first = i;
        int end = i;
        while (end < n && v[end] == -1)
            ++end;
        const int lastIndex = first > 0 ? first - 1 : 0;
        const int last = first > 0 ? v[first - 1] : 0;
        const int nextIndex = end < n ? end : first + 1;
        const int next = end < n ? v[end] : 0;
        for (int k = first; k < end; ++k)
            v[k] = static_cast<short>(last + (next - last) * (k - lastIndex) / (nextIndex - lastIndex));
        i = end;
    }
}

bool CRecogRoutines::FinalFlagLookingFor(QNRECT& block, int peak, int v, int w, CLocStaveParams& params,
                                         bool top) const
{
    const int H = params.m_nStaveHeight;
    const int s = params.GetLineSpacing();
    const int L = params.GetLineCount();
    const int T = params.GetLineThickness();
    if (H <= 0 || s <= 0 || L <= 0)
        return false;
    const int X0 = block.left;
    const int stemTop = block.top;
    const int stemBottom = block.top + block.right;
    const int d = top ? 1 : -1;
    const int peakRow = block.top + peak;
    int y = peakRow, x = X0, c = v, centre = X0 + v / 2, drift = 0, length = 1, tolerated = 0, totalTolerated = 0;
    int widest = v;
    bool first = true;
    const int xmin = X0 + w / 2;
    const int rows = crle.PageHeight();
    for (int guard = 0; guard <= rows; ++guard) {
        int order[3];
        if (first) {
            auto extent = [&](int col) {
                int a, b;
                if (noteimage::VSection(crle, col, y, a, b))
                    return 0;
                return d > 0 ? b - 1 - y : y - a;
            };
            const int mid = extent(x + c / 2), far = extent(x + c);
            order[0] = far > mid ? x + c : x + c / 2;
            order[1] = far > mid ? x + c / 2 : x + c;
        } else {
            order[0] = x + c;
            order[1] = x + c / 2;
        }
        order[2] = x;
        const int yy = y + d;
        bool found = false, raised = false;
        int a = 0, b = 0;
        for (int p : order) {
            if (first && p == x)
                continue;
            int ra, rb;
            bool white = noteimage::HSection(crle, p, yy, ra, rb);
            if (white) {
                const int wa = ra, wb = rb;
                if (wa <= x + c && wa - 1 > x)
                    white = noteimage::HSection(crle, wa - 1, yy, ra, rb);
                if (wb >= x && wb + 1 < x + c)
                    white = noteimage::HSection(crle, wb + 1, yy, ra, rb);
            }
            if (white)
                continue;
            raised = ra < xmin;
            if (raised)
                ra = xmin;
            if (rb <= ra)
                continue;
            a = ra;
            b = rb;
            found = true;
            break;
        }
        if (!found)
            break;
        if (raised || b - a > v + 1 || b - a > c + c / 2) {
            ++tolerated;
            const bool ends = totalTolerated + tolerated > T;
            if (tolerated % 3 != 0)
                x += drift > 0 ? 1 : (drift < 0 ? -1 : 0);
            else
                ++c;
            y += d;
            if (ends)
                break;
            continue;
        }
        const int cOld = c;
        const int xNew = (x + 3 * a) / 4;
        c = (c + 3 * (b - a)) / 4;
        const int newCentre = xNew + (cOld + 3 * (b - a)) / 8;
        drift = drift / 2 + newCentre - centre;
        centre = newCentre;
        x = xNew;
        totalTolerated += tolerated;
        widest = std::max(widest, b - X0);
        length += tolerated + 1;
        tolerated = 0;
        y += d;
        first = false;
    }
    const int flagTop = top ? peakRow : peakRow - length;
    const int flagBottom = top ? peakRow + length : peakRow;
    block.left = ClipShort(X0, crle.PageWidth());
    block.right = ClipShort(X0 + widest, crle.PageWidth());
    block.top = ClipShort(flagTop, crle.PageHeight());
    block.bottom = ClipShort(flagBottom, crle.PageHeight());
    const int S = L >= 4 ? H / (L - 1) : s;
    const bool longEnough = L >= 4 ? length > H / L : length > (4 * s) / 5;
    const int minWidth = L >= 4 ? H / (2 * (L - 1)) : s / 2;
    return longEnough && flagTop >= stemTop - S && totalTolerated <= length / 2 && flagBottom <= stemBottom + S &&
           widest >= minWidth;
}

bool CRecogRoutines::LookForNFlag(int& pos, int n, QNRECT& block, const short* profile, CLocStaveParams& params,
                                  int stemWidth, bool top) const
{
    if (profile == nullptr || pos >= n - 1 || n < 2)
        return false;
    if (stemWidth == 0)
        stemWidth = 1;
    int m = pos + 1;
    while (m < n - 1 && profile[m + 1] >= profile[m])
        ++m;
    int best = m, stop = -1;
    for (int j = m + 1; j < n - 1; ++j) {
        if (profile[j] > profile[best])
            best = j;
        if (profile[j + 1] > profile[j] && (profile[j] < 2 || profile[j] <= profile[best] / 3 + 1)) {
            stop = j;
            break;
        }
    }
    if (stop < 0)
        stop = std::max(m + 1, n - 1);
    const int old = pos;
    pos = stop;
    const int dir = top ? -1 : 1;
    const int peakValue = profile[best];
    for (int idx = best, c = peakValue;;) {
        const int next = idx + dir;
        if (next < 1 || next > n - 2)
            break;
        const int e = profile[next];
        if (c - e > std::max(1, c / 2))
            return false;
        if (e <= std::max(1, peakValue / 2) || e > c)
            break;
        c = e;
        idx = next;
    }
    if (stop == old + 1 || best == 0)
        return false;
    return FinalFlagLookingFor(block, best, peakValue, stemWidth, params, top);
}

int CRecogRoutines::CheckForNFlag(CRect& stem, bool top, CRect& flag, CLocStaveParams& params,
                                  const short* profile) const
{
    const int h = stem.bottom - stem.top;
    int pos = 0, count = 0;
    QNRECT all{0, 0, 0, 0};
    while (count <= kMaxFlags) {
        QNRECT block{ClipShort(stem.right, crle.PageWidth()), ClipShort(stem.top, crle.PageHeight()),
                     ClipShort(h, crle.PageHeight()), 0};
        const int before = pos;
        if (LookForNFlag(pos, h, block, profile, params, stem.right - stem.left, top)) {
            if (count == 0)
                all = block;
            else
                RectangleAdd(&all, all, block);
            ++count;
        }
        if (pos >= h - 1 || pos == before)
            break;
    }
    if (count == 0)
        return 0;
    flag = VireoUtil::toCRect(all);
    return count;
}

bool CRecogRoutines::GetFlagProjection(const vireo::Rect& P, const CRect& stem, CLocStaveParams& params) const
{
    if (P.x < 0 || P.y < 0 || P.width <= 0 || P.height <= 0 || P.x + P.width > crle.PageWidth() ||
        P.y + P.height > crle.PageHeight())
        return false;
    const int s = params.GetLineSpacing();
    short* A = params.GetTrBuf(5, P.height);
    short* B = params.GetTrBuf(4, P.height);
    for (int k = 0; k < P.height; ++k) {
        const int y = P.y + k;
        int a, b;
        if (!noteimage::HSection(crle, P.x + (s + 2) / 4, y, a, b)) {
            A[k] = static_cast<short>(a);
            B[k] = static_cast<short>(b);
            continue;
        }
        int ra = 0, rb = 0;
        if (b <= P.x + P.width - 1) {
            if (noteimage::HSection(crle, b, y, ra, rb))
                ra = rb = 0;
        } else if (a - 1 > stem.right + stem.Width() / 2) {
            if (noteimage::HSection(crle, a - 1, y, ra, rb))
                ra = rb = 0;
        }
        A[k] = static_cast<short>(ra);
        B[k] = static_cast<short>(rb);
    }
    return true;
}

bool CRecogRoutines::FindPotentialFlag(const CRect& stem, bool top, CRect& flag, CLocStaveParams& params) const
{
    const int s = params.GetLineSpacing();
    const int h = stem.bottom - stem.top;
    if (s <= 0 || h < 2 * s)
        return false;
    const vireo::Rect P{stem.right, stem.top, (5 * s + 2) / 4, h};
    if (!GetFlagProjection(P, stem, params))
        return false;
    const short* A = params.GetTrBuf(5, h);
    const short* B = params.GetTrBuf(4, h);
    auto thin = [&](int k) { return B[k] - A[k] > 0 && B[k] - A[k] < s; };
    int tries[3];
    if (top) {
        tries[0] = 0;
        tries[1] = std::min(s / 2, h - 2 * s);
        tries[2] = std::min(2 * (s / 2), h - 2 * s);
    } else {
        tries[0] = std::max(0, h - 2 * s);
        tries[1] = std::max(0, h - 2 * s - s / 2);
        tries[2] = std::max(0, h - 2 * s - 2 * (s / 2));
    }
    int offset = -1;
    for (int off : tries) {
        int count = 0;
        for (int k = off; k < off + 2 * s && k < h; ++k)
            if (thin(k))
                ++count;
        if (count >= 2 * s / 3) {
            offset = off;
            break;
        }
    }
    if (offset < 0)
        return false;
    flag = CRect(P.x, P.y + offset, P.x + P.width, P.y + offset + 2 * s);
    int misses = 0;
    if (top) {
        for (int k = offset + 2 * s; k < h && flag.Height() < 3 * s; ++k) {
            if (B[k] - A[k] > 0) {
                ++flag.bottom;
                misses = 0;
            } else if (++misses == 2) {
                break;
            }
        }
    } else {
        for (int k = offset - 1; k >= 0 && flag.Height() < 3 * s; --k) {
            if (B[k] - A[k] > 0) {
                --flag.top;
                misses = 0;
            } else if (++misses == 2) {
                break;
            }
        }
    }
    return true;
}

int CRecogRoutines::CheckForFlag(CRect& stem, bool top, CRect& flag, CLocStaveParams& params) const
{
    const int H = params.m_nStaveHeight;
    const int s = params.GetLineSpacing();
    const int h = stem.bottom - stem.top;
    if (H <= 0 || s <= 0 || h <= 1 || stem.IsRectEmpty())
        return 0;
    short* profile = params.GetTrBuf(4, h + 1);
    GetSampleProyectionXConst_xmin(stem.right - 1, stem.top, stem.bottom, stem.right - 1, profile);
    const int limit = params.GetLineCount() == 5 ? H / 5 : (4 * s) / 5;
    MaskLinesAcrossStem(stem, profile, limit);
    NormalizeBuffer(profile, h, limit, true);
    // Counted now: the stroke search below reuses the profile's buffer.
    const int bumps = CountProfileFlags(profile, h, top, s);
    if (CheckForNFlag(stem, top, flag, params, profile) == 0 && !FindPotentialFlag(stem, top, flag, params))
        return 0;
    // Flags hang from the stem's end: the square the network sees is
    // centred on them from there, however far from it the outline began.
    if (top)
        flag.top = std::min(flag.top, stem.top);
    else
        flag.bottom = std::max(flag.bottom, stem.bottom);
    const CPoint sc = stem.CenterPoint();
    const CPoint fc = flag.CenterPoint();
    const vireo::Rect square{sc.x - H / 2, fc.y - H / 2, H, H};
    if (!locPage.IsWithinPageBoundaries(square) || locPage.m_pVireo == nullptr)
        return 0;
    const vireo::SymbolData answer = locPage.m_pVireo->recognizeFlag(square);
    int net = FlagsOfNetAnswer(static_cast<int>(answer.type));
    // A network that wavers between no flag and a flag leaves it to the
    // image: a bump of the profile where ink joins the stem's end.
    if (net == 0 && answer.type == vireo::NoSymbol && answer.confidence < kUndecidedFlagMargin && bumps > 0 &&
        FlagsOfNetAnswer(static_cast<int>(answer.runnerUp)) > 0 && FlagJoinsStemEnd(stem, top, limit, s))
        net = FlagsOfNetAnswer(static_cast<int>(answer.runnerUp));
    if (net == 0)
        return 0;
    // The network tells a flag from other ink; the bumps of the profile
    // count the flags (the network's count of flags hanging from a stem's
    // bottom is often one or three too many).  Without a bump the network
    // alone says there is a flag, and it answers so for a fingering digit
    // beside the stem's end as well: only where ink joins that end.
    if (bumps == 0 && !FlagJoinsStemEnd(stem, top, limit, s))
        return 0;
    return bumps > 0 ? bumps : net;
}

void CRecogRoutines::MaskLinesAcrossStem(const CRect& stem, short* profile, int limit) const
{
    if (profile == nullptr)
        return;
    for (int y = stem.top; y <= stem.bottom; ++y) {
        int a = 0, b = 0;
        if (noteimage::HSection(crle, stem.right - 1, y, a, b))
            continue;
        // Ink on both sides of the stem: a line through it, drawn for a head
        // the stem passes (the ledger line of a chord's note on the other
        // stave) or for another stave (the lines a stem reaching into that
        // stave runs through); a flag leaves the stem on one side.
        if (a < stem.left - kCrossingReach && b > stem.right + kCrossingReach)
            profile[y - stem.top] = static_cast<short>(limit + 1);
    }
}

bool CRecogRoutines::FlagJoinsStemEnd(const CRect& stem, bool top, int limit, int spacing) const
{
    const int needed = std::max(1, static_cast<int>(kFlagJoinSpacings * spacing + 0.5));
    const int rows = std::min<int>(static_cast<int>(kFlagJoinWindowSpacings * spacing), stem.bottom - stem.top);
    int joined = 0;
    for (int k = 0; k < rows; ++k) {
        const int y = top ? stem.top + k : stem.bottom - 1 - k;
        int a, b;
        if (noteimage::HSection(crle, stem.right - 1, y, a, b))
            continue;
        // Two columns of ink or more right of the stem, not as far as a
        // staff line's run.
        const int run = b - (stem.right - 1);
        if (run >= 3 && run <= limit && ++joined >= needed)
            return true;
    }
    return false;
}

int CRecogRoutines::CountProfileFlags(const short* profile, int n, bool top, int spacing)
{
    if (profile == nullptr || spacing <= 0 || n <= spacing)
        return 0;
    const int first = top ? 0 : spacing;
    const int end = top ? n - spacing : n;
    // A bump rises by `rise` over the lowest value since the last one and
    // ends when it falls back to half its peak for two rows (a single row
    // is a gap in the ink); one `width` rows or fewer from the start of its
    // rise is a speck.
    const int rise = std::max(3, spacing / 4);
    const int width = std::max(3, spacing / 4);
    // Flags lie close one below the other at the stem's free end: a bump
    // more than a line spacing away from the last one (a ledger line of a
    // chord, a slur crossing the stem) begins another group, and only the
    // group at the free end counts.
    int count = 0;
    int lastEnd = -1;                          // where the last counted bump ended
    bool done = false;
    const auto bump = [&](int from, int to) {
        if (to - from <= width)
            return;
        if (lastEnd >= 0 && from - lastEnd > spacing) {
            if (top) {
                done = true;
                return;
            }
            count = 0;
        }
        ++count;
        lastEnd = to;
    };
    int low = profile[first], lowAt = first;   // the valley before the next bump
    int peak = 0;                              // the bump's peak, 0 outside one
    for (int i = first; i < end && !done; ++i) {
        const int v = profile[i];
        if (peak == 0) {
            if (v <= low) {
                low = v;
                lowAt = i;
            } else if (v - low >= rise) {
                peak = v;
            }
        } else if (v > peak) {
            peak = v;
        } else if (2 * v <= peak && i + 1 < end && 2 * profile[i + 1] <= peak) {
            bump(lowAt, i);
            peak = 0;
            low = v;
            lowAt = i;
        }
    }
    if (peak > 0 && !done)
        bump(lowAt, end);
    return std::min(count, kMaxFlags);
}

int CRecogRoutines::FlagsOfNetAnswer(int type)
{
    // "No flag", an unloaded network's 0 and any other answer count none.
    if (type >= vireo::Flag1 && type <= vireo::Flag5)
        return type - (vireo::Flag1 - 1);
    return 0;
}

int CRecogRoutines::CheckForFlagBeamLike(CRect& stem, bool top, CRect& flag, CLocStaveParams& params) const
{
    const int H = params.m_nStaveHeight;
    const int Q = H / 4;
    const int E = H / 8;
    const int W = params.m_nQuarterNoteWidth;
    if (Q <= 0 || W <= 0)
        return 0;
    const int from = top ? stem.top : stem.top + Q;
    const int to = top ? stem.bottom - Q : stem.bottom;
    const int n = to - from;
    if (n <= 0)
        return 0;
    short* rows = params.GetTrBuf(4, n);
    for (int k = 0; k < n; ++k)
        rows[k] = static_cast<short>(noteimage::RowBlack(crle, from + k, stem.right, stem.right + W));
    int result = 0;
    bool any = false;
    for (int i = 0; i < n;) {
        if (rows[i] * 3 <= W) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && rows[j] * 3 >= W)
            ++j;
        const int length = j - i;
        if (length > E) {
            long long total = 0;
            for (int k = i; k < j; ++k)
                total += rows[k];
            if (total <= (3LL * W * length) / 4) {
                const CRect band(stem.right, from + i, stem.right + W, from + j);
                if (!any)
                    flag = band;
                else
                    flag.UnionRect(&flag, &band);
                any = true;
                result += (length + E) / Q;
            }
        }
        i = j + 1;
    }
    return std::min(result, kMaxFlags);
}

int CRecogRoutines::GetNextLocalMax(const short* values, int from, int end, int tolerance)
{
    if (values == nullptr || from + 1 >= end)
        return -1;
    int best = from + 1;
    for (int i = from + 1; i < end; ++i) {
        if (values[i] >= values[best])
            best = i;
        else if (values[best] - values[i] >= tolerance)
            break;
    }
    return best;
}

int CRecogRoutines::GetNextLocalMin(const short* values, int from, int end, int tolerance)
{
    if (values == nullptr || from + 1 >= end)
        return -1;
    int best = from + 1;
    for (int i = from + 1; i < end; ++i) {
        if (values[i] <= values[best])
            best = i;
        else if (values[i] - values[best] >= tolerance)
            break;
    }
    return best;
}

int CRecogRoutines::CalculateDelta(const short* values, int first, int end)
{
    if (values == nullptr || first >= end)
        return -2147483647;
    const auto mm = std::minmax_element(values + first, values + end);
    return *mm.second - *mm.first;
}

int CRecogRoutines::GetValPos(const short* values, int n, int v)
{
    for (int i = 0; values != nullptr && i < n; ++i)
        if (values[i] == v)
            return i;
    return -1;
}

int CRecogRoutines::GetValLen(const short* values, int n)
{
    if (values == nullptr || n <= 0)
        return 0;
    int k = 0;
    while (k + 1 < n && values[k + 1] == values[0])
        ++k;
    return k;
}

} // namespace qn
