// The ossia stage: every measure of every stave is searched for a small
// stave printed above it; each one found becomes a stave of the page
// description (flagged as an ossia) and, at the end, of the page's score.
// The barline rows stay one per stave that existed before the stage.
#include "Recognition/RecogRoutines.h"

#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/RecogBlocks.h"
#include "Recognition/RecogMessages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qn {

namespace {

constexpr unsigned int kMsgMemory = 24643;
constexpr int kNext = 0x7fff;

} // namespace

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
