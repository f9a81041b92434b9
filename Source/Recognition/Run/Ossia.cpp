// The ossia stage: every measure of every stave is searched for a small
// stave printed above it; each one found becomes a stave of the page
// description (flagged as an ossia) and, at the end, of the page's score.
// The barline rows stay one per stave that existed before the stage.  The
// search: five evenly spaced rows black over most of the area's width.
#include "Recognition/Run/RecogRoutines.h"

#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qn {

namespace {

constexpr unsigned int kMsgMemory = 24643;
constexpr int kNext = 0x7fff;
constexpr int kOssiaLines = 5;

// Whether each gap differs from the one before by at most a fifth of it.
bool EvenGaps(const int (&rows)[kOssiaLines])
{
    for (int i = 2; i < kOssiaLines; ++i) {
        const int before = rows[i - 1] - rows[i - 2];
        const int gap = rows[i] - rows[i - 1];
        if (std::abs(gap - before) > 0.2 * before)
            return false;
    }
    return true;
}

} // namespace

int CRecogRoutines::FindOssias(StaveDescr* (&triple)[3], short** traces, QNRECT* area, short n, short* lastX,
                               PageDescr* page, short insertAt)
{
    if (triple[1] == nullptr || area == nullptr || lastX == nullptr || page == nullptr || crle.rowRuns == nullptr ||
        crle.colRuns == nullptr)
        return 0;
    const int d = triple[1]->lineSpacing;
    if (d <= 0)
        return 0;
    QNRECT a = *area;
    a.bottom = static_cast<short>(a.bottom - d);
    const int left = std::max<int>(a.left, 0), right = std::min<int>(a.right, crle.PageWidth());
    const int top = std::max<int>(a.top, 0), bottom = std::min<int>(a.bottom, crle.PageHeight());
    if (right <= left || bottom <= top)
        return 0;
    // The row profile in trace buffer 4 when the stage gave one (it holds
    // a page's height), else in a list of its own.
    const int height = bottom - top;
    std::vector<short> own;
    short* rows = traces != nullptr ? traces[4] : nullptr;
    if (rows == nullptr) {
        own.resize(static_cast<size_t>(height));
        rows = own.data();
    }
    std::fill(rows, rows + height, short(0));
    crle.GetHorizontalProjection(vireo::Rect{left, top, right - left, height}, rows);
    const int most = *std::max_element(rows, rows + height);
    const int black = static_cast<int>(0.7 * (a.right - a.left));
    if (most < black || black < 5 * d)
        return 0;
    // The line rows: the first black row, then each one more than a quarter
    // of a line distance below the last taken.
    int lines[kOssiaLines] = {};
    int found = 0;
    for (int y = 0; y < height && found < kOssiaLines; ++y)
        if (rows[y] >= black && (found == 0 || y - lines[found - 1] > d / 4))
            lines[found++] = y;
    if (found < kOssiaLines || !EvenGaps(lines))
        return 0;
    // Offsets from the area's top as the search gave it.
    const int origin = top;
    a.top = static_cast<short>(origin + lines[0]);
    a.bottom = static_cast<short>(origin + lines[kOssiaLines - 1]);
    a.left = static_cast<short>(left);
    a.right = static_cast<short>(right);
    crle.ImproveRectHorizontal(&a);
    if (a.right - a.left < 5 * d)
        return 0;
    *lastX = a.right;
    // A full page description has no room for another stave.
    const int count = page->staveCount;
    if (count < 0 || count >= kMaxStaves)
        return 0;
    const bool insert = insertAt != 0 && n >= 0 && n < count;
    const int at = insert ? n : count;
    if (insert)
        std::memmove(&page->staves[at + 1], &page->staves[at], sizeof(StaveDescr) * static_cast<size_t>(count - at));
    page->staveCount = count + 1;
    StaveDescr& ossia = page->staves[at];
    ossia.startX = a.left;
    ossia.endX = a.right;
    ossia.ossia = 1;
    ossia.lineThickness = 2;
    ossia.lineSpacing = lines[4] - lines[3];
    ossia.cutCount = 2;
    for (int c = 0; c < 2; ++c) {
        StaveVCut& cut = ossia.cuts[c];
        cut.x = c == 0 ? a.left : a.right;
        cut.lineCount = kOssiaLines;
        for (int i = 0; i < kOssiaLines; ++i)
            cut.lineY[i] = a.top + (lines[i] - lines[0]);
    }
    if (!insert) {
        ossia.beginFlags |= kBeginJoinPrev;
    } else {
        ossia.beginFlags |= kBeginJoinNext;
        StaveDescr& next = page->staves[at + 1];
        if ((next.beginFlags & kBeginJoinPrev) != 0)
            ossia.beginFlags |= kBeginJoinPrev;
        else
            next.beginFlags |= kBeginJoinPrev;
    }
    return 1;
}

short CRecogRoutines::RecognizeOssia(PageDescr* descr, short (*table)[36][150][5], RECOGNIZED_PAGE_INFO*,
                                     CProgressInterface*)
{
    if (descr == nullptr || table == nullptr || pageBuilder == nullptr)
        return 0;
    pageBuilder->CloseCurrentSystem(0);
    const size_t perPage =
        static_cast<size_t>(8) * static_cast<size_t>(std::max<int>(std::max(pageHeader.width, pageHeader.height), 1));
    const size_t sizes[10] = {2008, 2008, 2008, 2008, perPage, perPage, 2008, 2008, 4, 4};
    HLOCAL handles[10] = {};
    short* buffers[11] = {};
    const auto release = [&] {
        for (int i = 0; i < 10; ++i)
            RecogBlockRelease(handles[i], buffers[i]);
    };
    for (int i = 0; i < 10; ++i)
        if (!RecogBlockObtain(handles[i], buffers[i], kBlockZeroFill, sizes[i])) {
            release();
            RecogMessageBox(kMsgMemory, 0, kRecogBoxError);
            return 0;
        }

    StaveDescr* triple[3] = {};
    QNRECT rects[4] = {};
    int k = 0;
    int r = 0;
    while (pageBuilder->SetCurrentSystem(0, kNext)) {
        while (pageBuilder->SetCurrentStave(0, kNext)) {
            if (k >= descr->staveCount || k >= kMaxStaves || r >= kMaxStaves)
                break;
            SelectStave(descr, k, triple);
            BarRow& row = (*table)[r];
            short savedHeader[kBarlineValues];
            short savedEntry[kBarlineValues];
            std::memcpy(savedHeader, row[0], sizeof savedHeader);
            std::memcpy(savedEntry, row[2], sizeof savedEntry);
            const StaveDescr* stave = &descr->staves[k];
            const int count = std::clamp<int>(row[0][kRowCount], 0, kBarlineEntries - 1);
            row[0][4] = static_cast<short>(count);
            if (count <= 1) {
                std::memcpy(row[2], row[1], sizeof row[2]);
                row[2][kBarLeft] = static_cast<short>(stave->endX - 2 * lineUnit);
                row[2][kBarRight] = static_cast<short>(stave->endX);
                row[0][4] = static_cast<short>(count + 1);
            }
            const int f = std::abs(row[1][kBarLeft] - stave->startX) > stave->lineSpacing ? 1 : 2;
            short marker = 0;
            const int last = std::min<int>(row[0][4], kBarlineEntries - 1);
            const int base = std::clamp<int>(row[0][2], 0, kBarlineEntries - 1);
            for (int m = f; m <= last; ++m) {
                rects[0].left = row[base][kBarLeft];
                rects[0].right = row[base][kBarRight];
                if (SetMeasureRectangles(static_cast<short>(m), rects, row) == 0)
                    break;
                QNRECT search = rects[1];
                search.left = static_cast<short>(std::max<int>(search.left, marker + 1));
                const int before = descr->staveCount;
                FindOssias(triple, buffers, &search, static_cast<short>(k), &marker, descr, 1);
                if (descr->staveCount > before && descr->staves[k].ossia != 0) {
                    // The stave worked on moved down one.
                    ++k;
                    descr->currentStave = k;
                    descr->staveCursor = &descr->staves[k];
                    triple[1] = &descr->staves[k];
                    const int next = k + 1 < descr->staveCount ? k + 1 : -1;
                    descr->nextStave = next;
                    triple[2] = next >= 0 ? &descr->staves[next] : nullptr;
                }
            }
            std::memcpy(row[0], savedHeader, sizeof savedHeader);
            std::memcpy(row[2], savedEntry, sizeof savedEntry);
            ++k;
            ++r;
            descr->currentStave = k;
        }
    }
    pageBuilder->CreateOssias(descr);
    release();
    return 0;
}

} // namespace qn
