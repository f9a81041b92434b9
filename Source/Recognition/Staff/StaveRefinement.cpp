// Stave refinement: the cuts re-centred on the real staff lines, the stave
// beginnings and ends moved to where the lines start and stop, and black
// margins at the right end cut off.
#include "Recognition/Run/RecogRoutines.h"

#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogMessages.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

constexpr unsigned int kTextNoMemoryLongRuns = 24649;
constexpr unsigned int kCaptionMessage = 24648;

int Lines(const StaveVCut& cut)
{
    return std::clamp<int>(cut.lineCount, 1, kMaxCutLines);
}

QNRECT Rect16(int left, int top, int right, int bottom)
{
    const auto c = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    return QNRECT{c(left), c(top), c(right), c(bottom)};
}

} // namespace

void CRecogRoutines::ImproveStaffLocaltion(PageDescr* page)
{
    if (page == nullptr)
        return;
    HLOCAL bufferHandle = nullptr;
    short* buffer = nullptr;
    const size_t bytes = 2 * static_cast<size_t>(std::max(4 * static_cast<int>(sixthInch), H()));
    if (!RecogBlockObtain(bufferHandle, buffer, kBlockZeroFill, bytes)) {
        RecogMessageBox(kTextNoMemoryLongRuns, kCaptionMessage, 0);
        return;
    }
    const int count = std::clamp<int>(page->staveCount, 0, kMaxStaves);
    const int lu = lineUnit;
    const int sixth = sixthInch;
    const auto rowsOf = [&](const StaveVCut& cut, int margin, int* top, int* bottom) {
        *top = cut.lineY[0] - margin;
        *bottom = cut.lineY[Lines(cut) - 1] + margin;
    };
    const auto rowProjection = [&](QNRECT& r, short* peak) {
        crle.VerifyRectOnPage(r);
        short lo = 0, avg = 0;
        *peak = 0;
        if (r.right <= r.left || r.bottom <= r.top)
            return false;
        crle.GetHorizontalProjection(&r, &lo, peak, &avg, buffer, crle.rowRuns);
        return true;
    };
    const auto columnProjection = [&](QNRECT& r, short* peak) {
        crle.VerifyRectOnPage(r);
        short lo = 0, avg = 0;
        *peak = 0;
        if (r.right <= r.left || r.bottom <= r.top)
            return false;
        crle.GetVerticalProjection(&r, &lo, peak, &avg, buffer, crle.colRuns, nullptr);
        return true;
    };
    page->currentStave = 0;
    for (int k = 0; k < count; ++k) {
        StaveDescr& S = page->staves[k];
        page->staveCursor = &S;
        const int s = S.lineSpacing;
        const int cuts = std::clamp<int>(S.cutCount, 1, kMaxCuts);
        int top = 0;
        int bottom = 0;
        short peak = 0;
        {
            StaveVCut& cut = S.cuts[0];
            const int x0 = cut.x;
            rowsOf(cut, 4 * lu, &top, &bottom);
            QNRECT r = Rect16(std::max(x0, 0), top, std::min(W(), x0 + 2 * sixth), bottom);
            if (rowProjection(r, &peak))
                ImproveStaveVCut(&r, peak, static_cast<short>(s), &cut, buffer);
            QNRECT b = Rect16(std::max(x0 - 8 * lu, 0), top, std::min(W(), x0 + 2 * sixth), bottom);
            if (columnProjection(b, &peak))
                ImproveStaveBeg(&b, peak, &S, buffer);
        }
        for (int i = 1; i + 1 < cuts; ++i) {
            StaveVCut& cut = S.cuts[i];
            rowsOf(cut, 4 * lu, &top, &bottom);
            QNRECT r = Rect16(std::max(cut.x - sixth, 0), top, std::min(W(), cut.x + sixth), bottom);
            if (rowProjection(r, &peak) && peak > (r.right - r.left) / 2)
                ImproveStaveVCut(&r, peak, static_cast<short>(s), &cut, buffer);
        }
        if (cuts > 1) {
            StaveVCut& cut = S.cuts[cuts - 1];
            const int x = cut.x;
            rowsOf(cut, 4 * lu, &top, &bottom);
            QNRECT r = Rect16(std::max(x, 0) - 2 * sixth, top, std::min(W(), x), bottom);
            if (rowProjection(r, &peak))
                ImproveStaveVCut(&r, peak, static_cast<short>(s), &cut, buffer);
            const int d = lu < 3 ? 2 : (lu + 1) / 2;
            rowsOf(cut, d, &top, &bottom);
            QNRECT e = Rect16(std::max(x, 0) - 2 * sixth, top, std::min(W(), x + 8 * lu), bottom);
            if (columnProjection(e, &peak))
                ImproveStaveEnd(&e, peak, &S, buffer);
        }
        ++page->currentStave;
    }
    page->currentStave = 0;
    int found = 0;
    for (int k = 0; k < count; ++k)
        found += GetRightBlackMargin(&page->staves[k], buffer, 0);
    if (found != 0)
        for (int k = 0; k < count; ++k)
            if (page->staves[k].marginStart == 0)
                GetRightBlackMargin(&page->staves[k], buffer, static_cast<short>(2 * sixth));
    RecogBlockRelease(bufferHandle, buffer);
}

void CRecogRoutines::ImproveStaveVCut(QNRECT* r, short peak, short spacing, StaveVCut* cut, short* rowProjection)
{
    const int t = peak - 4 * lineUnit;
    const int reach = spacing / 2 - 1;
    const int n = r->bottom - r->top;
    // Rows outside the rectangle never reach the threshold, whatever it is.
    const auto inside = [&](int y) { return y >= r->top && y < r->bottom; };
    const auto reaches = [&](int y) { return inside(y) && rowProjection[y - r->top] >= t; };
    const auto exceeds = [&](int y) { return inside(y) && rowProjection[y - r->top] > t; };
    int y = cut->lineY[0];
    const int lines = std::min(5, Lines(*cut));
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            y = cut->lineY[i - 1] + spacing;
        int f = -1;
        for (int k = 0; k <= reach && f < 0; ++k) {
            if (exceeds(y - k))
                f = y - k;
            else if (k > 0 && exceeds(y + k))
                f = y + k;
        }
        if (f < 0 || n <= 0)
            continue;
        int a = f;
        int b = f;
        while (reaches(a - 1))
            --a;
        while (reaches(b + 1))
            ++b;
        if (b - a + 1 < 2 * lineUnit)
            cut->lineY[i] = (a + b) / 2;
    }
}

void CRecogRoutines::ImproveStaveBeg(QNRECT* r, short peak, StaveDescr* stave, short* columnProjection)
{
    const int t = peak - (lineUnit + 1) / 2;
    const int n = r->right - r->left;
    const short* v = columnProjection;
    int i = 0;
    while (i < n && v[i] < t)
        ++i;
    if (i >= n)
        return;
    while (i < n && !(i + 2 < n && v[i] < t && v[i + 1] < t && v[i + 2] < t))
        ++i;
    while (i < n && v[i] != 0)
        ++i;
    while (i < n && v[i] == 0)
        ++i;
    if (i >= n || r->left + i >= r->right - 1)
        return;
    stave->startX = r->left + i;
    stave->cuts[0].x = r->left + i;
}

void CRecogRoutines::ImproveStaveEnd(QNRECT* r, short peak, StaveDescr* stave, short* columnProjection)
{
    const int n = r->right - r->left;
    if (n <= 0)
        return;
    const short* v = columnProjection;
    const int threshold = peak + (lineUnit + 2) / 4 - lineUnit;
    const auto tall = [&](int i) {
        for (int k = 0; k <= 3; ++k)
            if (i - k >= 0 && v[i - k] >= threshold)
                return true;
        return false;
    };
    const int last = std::clamp<int>(stave->cutCount, 1, kMaxCuts) - 1;
    int end = -1;
    if (tall(n - 1)) {
        int i = n - 1;
        while (i >= 0 && tall(i))
            --i;
        while (i >= 0 && v[i] == 0)
            --i;
        const int minimum = lineUnit == 0 ? 1 : (lineUnit + 1) / 2;
        int sum = 0;
        while (i >= 0) {
            if (v[i] > minimum)
                sum += v[i];
            if (sum > 2 * lineUnit)
                break;
            --i;
        }
        if (i >= 0 && sum > 2 * lineUnit)
            end = r->left + i;
    } else {
        // White space after the last staff line: the lines must not resume
        // in the window (a digit or a note that interrupts some lines is no
        // end).
        const int limit = std::max<int>(lineUnit, (stave->lineSpacing + 2) / 4);
        int quiet = n;
        while (quiet > 0 && v[quiet - 1] <= limit)
            --quiet;
        for (int i = 0; i + 2 < n; ++i)
            if (v[i] > limit && v[i + 1] <= limit && v[i + 2] <= limit) {
                if (i + 1 >= quiet)
                    end = r->left + i + 1;
                break;
            }
    }
    if (end < 0)
        return;
    stave->endX = end;
    stave->cuts[last].x = end;
}

short CRecogRoutines::GetRightBlackMargin(StaveDescr* stave, short* buffer, short extra)
{
    const int last = std::clamp<int>(stave->cutCount, 1, kMaxCuts) - 1;
    StaveVCut& cut = stave->cuts[last];
    const int s = std::max<int>(stave->lineSpacing, 1);
    const int x = cut.x;
    QNRECT r = Rect16(std::max(x, 0) - 4 * sixthInch, cut.lineY[0] - 2 * s, std::min(W(), x),
                      cut.lineY[Lines(cut) - 1] + 2 * s);
    crle.VerifyRectOnPage(r);
    if (r.right <= r.left || r.bottom <= r.top)
        return 0;
    short lo = 0, hi = 0, avg = 0;
    for (int k = 0; k < 2; ++k) {
        crle.GetHorizontalProjection(&r, &lo, &hi, &avg, buffer, crle.rowRuns);
        if ((r.right - r.left) - hi < (s + 1) / 2 && r.left > 0)
            r.left = static_cast<int16_t>(std::max(r.left - 4 * sixthInch, 0));
        else
            break;
    }
    r.right = static_cast<int16_t>(std::min(W(), x + extra));
    stave->marginReserved1 = stave->marginReserved2 = stave->marginStart = stave->marginEnd = 0;
    // The columns must fit the refinement's buffer (see ImproveStaffLocaltion).
    const int capacity = std::max(4 * static_cast<int>(sixthInch), H());
    r.left = static_cast<int16_t>(std::max<int>(r.left, r.right - capacity));
    if (r.right <= r.left)
        return 0;
    crle.GetVerticalProjection(&r, &lo, &hi, &avg, buffer, crle.colRuns, nullptr);
    const int n = r.right - r.left;
    const int height = r.bottom - r.top;
    const int allowed = std::max(1, std::min(3, (lineUnit + 1) / 2));
    const auto dark = [&](int i) { return buffer[i] * 4 > height * 3; };
    int i = n - 1;
    int misses = 0;
    int leftEdge = n;
    while (i >= 0) {
        if (dark(i)) {
            misses = 0;
            leftEdge = i;
        } else if (++misses >= allowed) {
            break;
        }
        --i;
    }
    const int stretch = n - leftEdge;
    if (leftEdge < n && stretch > 2 * s) {
        int edge = leftEdge;
        while (edge > 0 && edge + 3 < n && buffer[edge - 1] > buffer[edge] && buffer[edge - 1] > buffer[edge + 1] &&
               buffer[edge - 1] > buffer[edge + 2])
            --edge;
        stave->marginStart = r.left + edge;
        stave->marginEnd = stave->endX = cut.x = r.left + edge + 1;
        return 1;
    }
    if (extra != 0) {
        stave->marginStart = r.right;
        stave->marginEnd = stave->endX;
        return 1;
    }
    // A solid block at the right end, wider than a barline.
    int blockStart = n;
    while (blockStart > 0 && dark(blockStart - 1))
        --blockStart;
    const int blockWidth = n - blockStart;
    if (blockWidth <= s + lineUnit)
        return 0;
    QNRECT block{static_cast<int16_t>(r.left + blockStart), r.top, r.right, r.bottom};
    crle.GetHorizontalProjection(&block, &lo, &hi, &avg, buffer, crle.rowRuns);
    int blockHeight = 0;
    for (int y = 0; y < height; ++y)
        if (buffer[y] * 2 >= blockWidth)
            ++blockHeight;
    if (blockHeight < 2 * s && blockWidth < 4 * s)
        return 0;
    stave->marginStart = block.left;
    stave->marginEnd = block.right;
    stave->endX = std::max(stave->startX, std::min(stave->endX, block.left - 2 * s));
    cut.x = stave->endX;
    return 1;
}

} // namespace qn
