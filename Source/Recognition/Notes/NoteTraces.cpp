// The note routines' view of a stave's trace lists, the sampled projections
// of the run-length image and three small rectangle helpers; the older
// accidental search over a trace list.
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Notes/Projections.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

constexpr int kFirst = 4;

// The end of a list as it may be read: within the list's capacity and on
// an entry boundary.
int ListEnd(const short* list)
{
    if (list == nullptr)
        return kFirst;
    const int end = std::clamp<int>(list[0], kFirst, CRecogRoutines::kNoteTraceListValues);
    return kFirst + (end - kFirst) / 4 * 4;
}

struct Box
{
    int left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
    bool Meets(const Box& o) const
    {
        return !Empty() && !o.Empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

Box Entry(const short* list, int i)
{
    return Box{list[i], list[i + 1], list[i + 2], list[i + 3]};
}

Box ClipToPage(Box b, int W, int H)
{
    b.left = std::clamp(b.left, 0, W);
    b.right = std::clamp(b.right, 0, W);
    b.top = std::clamp(b.top, 0, H);
    b.bottom = std::clamp(b.bottom, 0, H);
    return b;
}

// The shared walk of the membership tests: true when no entry, shrunk by
// `shrink`, meets r.
bool NoTraceMeets(const Box& r, const short* list, int shrink)
{
    if (list == nullptr || list[0] < 5)
        return true;
    const int end = ListEnd(list);
    for (int i = kFirst; i + 3 < end; i += 4) {
        Box e = Entry(list, i);
        const int left = e.left;
        e.left += shrink;
        e.top += shrink;
        e.right -= shrink;
        e.bottom -= shrink;
        if (e.Meets(r))
            return false;
        if (left > r.right)
            return true;
    }
    return true;
}

bool Marked(const short* list, int i)
{
    return list[i + 1] < 0 || list[i + 3] < 0;
}

} // namespace

bool CRecogRoutines::InThisStaveTrace(const QNRECT* r, const short* list, short d) const
{
    if (r == nullptr)
        return true;
    const Box b = ClipToPage(Box{r->left, r->top, r->right, r->bottom}, W(), H());
    return NoTraceMeets(b, list, (d + 2) / 4);
}

bool CRecogRoutines::NoteNotInATrace(const QNRECT* r, const short* list) const
{
    if (r == nullptr)
        return true;
    const int u = lineUnit;
    const Box b = ClipToPage(Box{r->left + u, r->top - u, r->right - u, r->bottom + u}, W(), H());
    return NoTraceMeets(b, list, 0);
}

bool CRecogRoutines::NotInATrace(const QNRECT* r, const short* list) const
{
    if (r == nullptr)
        return true;
    return NoTraceMeets(Box{r->left, r->top, r->right, r->bottom}, list, 0);
}

bool CRecogRoutines::RemoveTraceFromList(short* list) const
{
    if (list == nullptr)
        return false;
    const int end = ListEnd(list);
    const int c = list[3];
    if (c < kFirst || c + 3 >= end || (c - kFirst) % 4 != 0)
        return false;
    for (int i = c; i + 4 < end; ++i)
        list[i] = list[i + 4];
    list[0] = static_cast<short>(end - 4);
    return true;
}

bool CRecogRoutines::CheckIfFlagStick(const short* list, short h, short d) const
{
    if (list == nullptr)
        return false;
    const int end = ListEnd(list);
    const int c = list[3];
    if (c < kFirst || c + 3 >= end || (c - kFirst) % 4 != 0)
        return false;
    const Box cur = Entry(list, c);
    for (int i = c - 4; i >= kFirst; i -= 4) {
        const Box e = Entry(list, i);
        if (e.Empty() || Marked(list, i))
            continue;
        const int dx = cur.left - e.left;
        if (dx <= d / 2)
            continue;
        if (dx > d + d / 4)
            return false;
        if (e.top <= cur.top && cur.bottom < e.bottom && cur.top < e.bottom && e.top <= cur.bottom)
            return true;
        if (e.top >= cur.top && e.top - cur.top < h && e.bottom > cur.bottom)
            return true;
    }
    return false;
}

bool CRecogRoutines::CorrectTraces(short* list, short d, short x, const short* a, const short* b, bool del) const
{
    if (list == nullptr)
        return true;
    const int end = ListEnd(list);
    int c = list[3];
    if (c >= end)
        c = end - 4;
    c = kFirst + std::max(0, c - kFirst) / 4 * 4;
    auto listed = [](const short* ids, int mark) {
        if (ids == nullptr)
            return false;
        const int n = std::clamp<int>(ids[0], 0, kNoteTraceListValues);
        for (int k = 1; k < n; ++k)
            if ((ids[k] & 0xFF) == mark)
                return true;
        return false;
    };
    for (int i = c; i >= kFirst && i + 3 < end; i -= 4) {
        if (x - list[i] > 16 * d)
            break;
        if (!Marked(list, i))
            continue;
        const int mark = (static_cast<unsigned short>(list[i + 2]) >> 8) & 0xFF;
        if (del && (listed(a, mark) || listed(b, mark))) {
            list[i + 1] = list[i + 3] = 0;
            continue;
        }
        list[i + 1] = static_cast<short>(-list[i + 1]);
        list[i + 3] = static_cast<short>(-list[i + 3]);
        list[i + 2] = static_cast<short>(list[i] + (list[i + 2] & 0xFF));
    }
    return true;
}

void CRecogRoutines::CorrectTrace(QNRECT* r, const short* list) const
{
    if (r == nullptr || list == nullptr || list[0] < 5)
        return;
    const int end = ListEnd(list);
    for (int i = kFirst; i + 3 < end; i += 4) {
        const Box e = Entry(list, i);
        const Box rb{r->left, r->top, r->right, r->bottom};
        if (!e.Meets(rb))
            continue;
        const int top = std::max(e.top, rb.top);
        const int bottom = std::min(e.bottom, rb.bottom);
        if (top == rb.top)
            r->top = static_cast<short>(bottom);
        else if (bottom == rb.bottom)
            r->bottom = static_cast<short>(top);
    }
}

void CRecogRoutines::CorrectBrokenTrace(int mode, QNRECT* r, int, int, short b, short** traceBuffers) const
{
    if (r == nullptr)
        return;
    const int u = lineUnit;
    const int grow = (u + 2) / 4;
    const int left = std::max(0, r->left - grow);
    const int right = std::min(W(), r->right + grow);
    const int width = r->right - r->left;
    // Whether the band of b rows from row `from` is still the stroke.
    auto stroke = [&](int from) {
        if (b <= 0 || from < 0 || from + b > H() || right <= left)
            return false;
        int max = 0;
        for (int x = left; x < right; ++x)
            max = std::max(max, noteimage::ColumnBlack(crle, x, from, from + b));
        if (max <= b / 2)
            return false;
        const int level = max - (max + 2) / 4;
        int wide = 0;
        for (int x = left; x < right; ++x)
            if (noteimage::ColumnBlack(crle, x, from, from + b) > level)
                ++wide;
        return wide <= width + (u + 1) / 2;
    };
    if (mode != 1)
        while (stroke(r->top - b))
            r->top = static_cast<short>(r->top - b);
    if (mode != 2)
        while (stroke(r->bottom))
            r->bottom = static_cast<short>(r->bottom + b);
    if (traceBuffers != nullptr) {
        CorrectTrace(r, traceBuffers[1]);
        CorrectTrace(r, traceBuffers[6]);
    }
}

void CRecogRoutines::GetSampleProjectionYconst(short x0, short x1, short y, short* buffer, short* max,
                                               short* min) const
{
    GetSampleProjectionYconstT(x0, x1, y, buffer, max, min, 0, 0);
}

void CRecogRoutines::GetSampleProjectionYconstT(short x0, short x1, short y, short* buffer, short* max, short* min,
                                                short gap, short reach) const
{
    short hi = 0, lo = 4095;
    for (int x = x0; x < x1; ++x) {
        int a, b;
        const bool white = noteimage::VSection(crle, x, y, a, b);
        int v = white ? 0 : b - a;
        if (reach > 0) {
            int ga, gb;
            if (y - a < reach && !noteimage::VSection(crle, x, a - gap, ga, gb))
                v += gb - ga;
            if (b - y < reach && !noteimage::VSection(crle, x, b + gap, ga, gb))
                v += gb - ga;
        }
        if (buffer != nullptr)
            buffer[x - x0] = static_cast<short>(v);
        hi = static_cast<short>(std::max<int>(hi, v));
        lo = static_cast<short>(std::min<int>(lo, v));
    }
    if (max != nullptr)
        *max = hi;
    if (min != nullptr)
        *min = lo;
}

void CRecogRoutines::GetSkewSampleProjection(QNRECT r, short* buffer, short* max, short* min, short direction) const
{
    short hi = 0, lo = 4095;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    for (int j = 0; j < width; ++j) {
        const int row = direction >= 0 ? r.top + j * height / width : r.top + height - j * height / width;
        int a, b;
        const int v = noteimage::VSection(crle, r.left + j, row, a, b) ? 0 : b - a;
        if (buffer != nullptr)
            buffer[j] = static_cast<short>(v);
        hi = static_cast<short>(std::max<int>(hi, v));
        lo = static_cast<short>(std::min<int>(lo, v));
    }
    if (max != nullptr)
        *max = hi;
    if (min != nullptr)
        *min = lo;
}

short CRecogRoutines::ux_FindVal_max_toleft(const short* profile, short start, short target, short tolerance)
{
    if (start < 0)
        return -1;
    return static_cast<short>(projections::PeakNear(profile, start, -1, start + 1, target, tolerance));
}

int CRecogRoutines::CheckIfRectColission(const QNRECT* r1, const QNRECT* r2)
{
    if (r1 == nullptr || r2 == nullptr)
        return 0;
    auto inside2 = [&](int x, int y) { return r2->left <= x && x <= r2->right && r2->top <= y && y <= r2->bottom; };
    auto cols1 = [&](int x) { return r1->left <= x && x <= r1->right; };
    auto rows1 = [&](int y) { return r1->top <= y && y <= r1->bottom; };
    const bool corner = inside2(r1->left, r1->top) || inside2(r1->right, r1->top) ||
                        inside2(r1->left, r1->bottom) || inside2(r1->right, r1->bottom);
    const bool c1 = !cols1(r2->right) || !rows1(r2->bottom);
    const bool c2 = !rows1(r2->bottom) || !cols1(r2->left);
    const bool c3 = !rows1(r2->top) || (!cols1(r2->left) && !cols1(r2->right));
    if (!corner && c1 && c2 && c3)
        return 0;
    const long long area = static_cast<long long>(r1->bottom - r1->top) * (r1->right - r1->left);
    if (area <= 0)
        return 0;
    const long long w = std::min(r1->right, r2->right) - std::max(r1->left, r2->left);
    const long long h = std::min(r1->bottom, r2->bottom) - std::max(r1->top, r2->top);
    if (w <= 0 || h <= 0)
        return 0;
    return static_cast<int>(w * h * 1000 / area);
}

void CRecogRoutines::RectangleAdd(QNRECT* out, QNRECT a, QNRECT b)
{
    if (out == nullptr)
        return;
    out->left = std::min(a.left, b.left);
    out->top = std::min(a.top, b.top);
    out->right = std::max(a.right, b.right);
    out->bottom = std::max(a.bottom, b.bottom);
}

bool CRecogRoutines::IsPointInsideRect(int x, int y, const QNRECT* r)
{
    return r != nullptr && r->left <= x && x <= r->right && r->top <= y && y <= r->bottom;
}

// --- The older accidental search over a trace list ------------------------------

bool CRecogRoutines::SharpCondition(const QNRECT& r1, const QNRECT& r2, short d, int& flags, QNRECT* out) const
{
    const int u = std::max<int>(lineUnit, 1);
    const int width = r2.right - r1.left, gap = r2.left - r1.right;
    if (width >= d || gap >= d / 2 || (width <= d - d / 4 && (width < d / 2 || gap < (d + 4) / 8)) || gap < u / 2)
        return false;
    if (r1.bottom - r1.top < 2 * d || r2.bottom - r2.top < 2 * d || r2.bottom - r1.top < d + d / 2)
        return false;
    // The left stroke stands lower.
    if (r1.bottom < r2.bottom || r1.top < r2.top)
        return false;
    if ((flags & 1) == 0 && r1.top - r2.top < u / 2 && r1.bottom - r2.bottom < u / 2)
        return false;
    if (out != nullptr)
        *out = QNRECT{r1.left, r1.top, r2.right, r2.bottom};
    flags ^= kTraceSharp;
    return true;
}

bool CRecogRoutines::NaturalCondition(const QNRECT& r1, const QNRECT& r2, short d, int& flags, QNRECT* rect) const
{
    if (rect == nullptr)
        return false;
    const int u = std::max<int>(lineUnit, 1);
    const int stroke = (d + 2) / 4 + (d + 8) / 16;
    if (r2.right - r1.left >= d || r2.left - r1.right > (d + 1) / 2 + (d + 4) / 8 || r1.right - r1.left > stroke ||
        r2.right - r2.left > stroke)
        return false;
    // The left stroke rises high, the right one hangs low, overlapping.
    const int overlap = r1.bottom - r2.top;
    if (overlap < d || overlap > 2 * d + 2 + ((flags & 1) == 0 ? (d + 2) / 4 : 0))
        return false;
    if (r2.top < r1.top + u || r2.bottom < r1.bottom + u)
        return false;
    if (std::abs((r2.top + r1.bottom) - (r1.top + r2.bottom)) >= d / 2 &&
        std::abs((rect->top + rect->bottom) - (r2.top + r1.bottom)) >= d / 2)
        return false;
    *rect = QNRECT{r1.left, r1.top, r2.right, r2.bottom};
    flags += kTraceNatural;
    return true;
}

void CRecogRoutines::CheckEnds(QNRECT* r, short* buffer, const StaveDescr* stave) const
{
    if (r == nullptr || buffer == nullptr || stave == nullptr || stave->lineSpacing <= 0 || r->bottom <= r->top)
        return;
    const int d = stave->lineSpacing, u = std::max<int>(lineUnit, 1);
    const int grow = (d + 2) / 4 + (d + 4) / 8;
    const int left = std::max(r->left - grow, 0), right = std::min(r->right + grow, crle.PageWidth());
    const int top = std::max<int>(r->top, 0), bottom = std::min<int>(r->bottom, crle.PageHeight());
    if (right <= left || bottom <= top)
        return;
    for (int y = top; y < bottom; ++y)
        buffer[y - top] = static_cast<short>(noteimage::RowBlack(crle, y, left, right));
    const int wide = (d + 1) / 2 + (d + 2) / 4;
    auto thin = [&](int y) { return buffer[y - top] > 0 && buffer[y - top] < wide; };
    // From each end, the rows before the stroke's first u thin rows go when
    // they are more than u (and the thin rows met) long.
    int thinRows = 0, lastOther = -1;
    for (int y = bottom - 1; y >= top && thinRows < u; --y) {
        if (thin(y))
            ++thinRows;
        else
            lastOther = y;
    }
    int newBottom = bottom;
    if (lastOther >= 0 && bottom - lastOther > u + thinRows)
        newBottom = lastOther;
    thinRows = 0;
    lastOther = -1;
    for (int y = top; y < bottom && thinRows < u; ++y) {
        if (thin(y))
            ++thinRows;
        else
            lastOther = y;
    }
    int newTop = top;
    if (lastOther >= 0 && lastOther + 1 - top > u + thinRows)
        newTop = lastOther + 1;
    if (newBottom > newTop) {
        r->top = static_cast<short>(newTop);
        r->bottom = static_cast<short>(newBottom);
    }
    // An end on a staff line moves off it.
    StaveVCut cut{};
    cut.x = r->left;
    if (CStaffCuts::GetStaveCutForDescr(&cut, stave) < 0)
        return;
    const int lines = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    for (int k = 0; k < lines; ++k) {
        const int line = cut.lineY[k];
        if (std::abs(r->top - line) <= u)
            r->top = static_cast<short>(line + (u + 1) / 2);
        if (std::abs(r->bottom - line) <= u)
            r->bottom = static_cast<short>(line - (u + 1) / 2);
    }
}

int CRecogRoutines::LookForAccidental(const QNRECT& note, short* list, short d, short* buffer,
                                      const StaveDescr* stave, QNRECT* out, int flags, int mark) const
{
    if (list == nullptr || buffer == nullptr || stave == nullptr || out == nullptr || d <= 0)
        return 0;
    const int u = std::max<int>(lineUnit, 1);
    const int cy = (note.top + note.bottom) / 2;
    // The traces left of the note, nearest first: at least 1.5 d and at
    // most 4 d high through the note's middle row.
    constexpr int kCandidates = 8;
    int index[kCandidates];
    QNRECT stroke[kCandidates];
    int n = 0;
    const int end = ListEnd(list);
    for (int i = end - 4; i >= kFirst && n < kCandidates; i -= 4) {
        if (list[i] < note.left - 2 * d)
            break;
        const Box e = Entry(list, i);
        if (Marked(list, i) || e.Empty() || e.right > note.left + u)
            continue;
        const int h = e.bottom - e.top;
        if (h < d + d / 2 || h > 4 * d || cy < e.top || cy >= e.bottom)
            continue;
        QNRECT q{static_cast<short>(e.left), static_cast<short>(e.top), static_cast<short>(e.right),
                 static_cast<short>(e.bottom)};
        CheckEnds(&q, buffer, stave);
        index[n] = i;
        stroke[n++] = q;
    }
    auto markEntry = [&](int i) {
        const int width = list[i + 2] - list[i];
        list[i + 1] = static_cast<short>(-list[i + 1]);
        list[i + 3] = static_cast<short>(-list[i + 3]);
        list[i + 2] = static_cast<short>((width & 0xFF) | ((mark & 0xFF) << 8));
    };
    // Pairs: the right stroke nearer the note, the left one further left.
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            if (stroke[b].right > stroke[a].left)
                continue;
            int f = flags;
            QNRECT rect = note;
            if (SharpCondition(stroke[b], stroke[a], d, f, &rect) || NaturalCondition(stroke[b], stroke[a], d, f, &rect)) {
                markEntry(index[a]);
                markEntry(index[b]);
                *out = rect;
                return f & (kTraceSharp | kTraceNatural);
            }
        }
    // A flat: the nearest trace with a bowl at its foot, right of it, and
    // nothing beside it above the bowl.
    for (int a = 0; a < n; ++a) {
        const QNRECT& s = stroke[a];
        const int bowlRight = std::min<int>(s.right + d - d / 4, note.left);
        const int bowlTop = s.bottom - d;
        if (bowlRight - s.right < d / 4 || bowlTop <= s.top)
            continue;
        const int bowlArea = (bowlRight - s.right) * d;
        int bowl = 0;
        for (int y = bowlTop; y < s.bottom; ++y)
            bowl += noteimage::RowBlack(crle, y, s.right, bowlRight);
        const int upperBottom = bowlTop - d / 4;
        int upper = 0;
        for (int y = s.top; y < upperBottom; ++y)
            upper += noteimage::RowBlack(crle, y, s.right, bowlRight);
        const int upperArea = std::max(0, upperBottom - s.top) * (bowlRight - s.right);
        if (5 * bowl < bowlArea || 4 * bowl > 3 * bowlArea || 8 * upper > upperArea)
            continue;
        markEntry(index[a]);
        *out = QNRECT{s.left, s.top, static_cast<short>(bowlRight), s.bottom};
        return kTraceFlat;
    }
    return 0;
}

} // namespace qn
