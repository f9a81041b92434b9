// The music-symbol passes of one page, in their fixed order: beginning
// clefs, keys and time signatures; clef and signature changes measure by
// measure; stave rectangles and guitar frames; pedals and dynamics; stems,
// multi-measure rests and jump signs stave by stave; the page-wide passes;
// and the neural pass over what is left, after which the recognition page
// writes everything into the page builder; with the text setting on, the
// page's title and lyrics follow.  Progress takes 15 steps and the
// run's cancel flag is looked at twelve times; a cancelled page writes
// nothing.
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognitionSettings.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Raster/FloodFill.h"
#include "Recognition/Page/LocMgrTrill.h"
#include "Recognition/Page/LocMultimeasureRest.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Symbols/LocOttava.h"
#include "Recognition/Symbols/StaffLinesLocalizer.h"
#include "Recognition/Symbols/VireoRecognizer.h"
#include "Recognition/Text/PageTexts.h"
#include "vireo/Image.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace qn {

namespace {


constexpr unsigned int kMsgSignsMemory = 24657;
constexpr unsigned int kMsgChordsMemory = 24656;
constexpr unsigned int kCaptionError = 24642;

constexpr int kSlotStaves = 100;
// One measure position across every stave: clef, key and time values and
// nine rectangles per stave (clef, seven key accidentals, time).
struct SignatureSlot
{
    short clef[kSlotStaves];
    short key[kSlotStaves];
    short time[kSlotStaves];
    QNRECT rects[kSlotStaves][9];
};

constexpr int kListBytes = 2008;
constexpr int kStaveRecordBytes = 2048;
constexpr int kNext = 0x7fff;

std::mutex g_hookLock;
std::function<void(int)> g_cancelHook;

// The trace buffers of one page: ten blocks and the eleventh pointer.
struct TraceBuffers
{
    HLOCAL handles[10] = {};
    short* data[11] = {};
    size_t sizes[10] = {};

    ~TraceBuffers()
    {
        for (int i = 0; i < 10; ++i)
            RecogBlockRelease(handles[i], data[i]);
    }
    bool Obtain(int longest, int staveCount)
    {
        const size_t perPage = static_cast<size_t>(8) * static_cast<size_t>(std::max(longest, 1));
        const size_t wanted[10] = {kListBytes, kListBytes, kListBytes, kListBytes, perPage, perPage, kListBytes,
                                   kListBytes, 100 * kStaveRecordBytes, 101 * kStaveRecordBytes};
        for (int i = 0; i < 10; ++i) {
            sizes[i] = wanted[i];
            if (!RecogBlockObtain(handles[i], data[i], kBlockZeroFill, wanted[i]))
                return false;
        }
        Clear(6, 0);
        Clear(7, 0);
        for (int k = 0; k < kSlotStaves; ++k)
            data[8][k * kStaveRecordBytes / 2] = k < staveCount ? 4 : 0;
        for (int k = 0; k <= staveCount && k < 101; ++k)
            data[9][k * kStaveRecordBytes / 2] = 4;
        return true;
    }
    // Clears a list with its first two values set to `head`.
    void Clear(int i, short head)
    {
        std::memset(data[i], 0, sizes[i]);
        data[i][0] = head;
        data[i][1] = head;
    }
    void Prepare()
    {
        for (int i = 0; i < 4; ++i)
            Clear(i, 4);
    }
};

short StaveHeight(const StaveDescr& s)
{
    const StaveVCut& c = s.cuts[0];
    if (c.lineCount < 1)
        return 0;
    return static_cast<short>(c.lineY[std::min(c.lineCount, kMaxCutLines) - 1] - c.lineY[0]);
}

int LastLineY(const StaveVCut& c)
{
    return c.lineCount > 0 ? c.lineY[std::min(c.lineCount, kMaxCutLines) - 1] : c.lineY[0];
}

// Entry counts are kept below the row's length so that the entry after the
// last one in use can still be read.
int RowCount(const BarRow& row)
{
    return std::clamp<int>(row[0][kRowCount], 0, kBarlineEntries - 1);
}

bool InRow(int entry)
{
    return entry >= 0 && entry < kBarlineEntries;
}

} // namespace

void CRecogRoutines::SetCancelCheckHook(std::function<void(int)> hook)
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_cancelHook = std::move(hook);
}

std::pair<int, int> CRecogRoutines::StaveNeighbours(const PageDescr& descr, int k)
{
    const int n = std::min<int>(descr.staveCount, kMaxStaves);
    int p = k - 1;
    while (p >= 0 && descr.staves[p].ossia != 0)
        --p;
    if (p >= 0 && (descr.staves[p].brokenFlags & 0x04) != 0 && (descr.staves[p].brokenFlags & 0x01) != 0) {
        int q = k - 2;
        while (q >= 0 && (descr.staves[q].brokenFlags & 0x01) != 0)
            --q;
        p = q;
    }
    int q = k + 1;
    while (q < n && descr.staves[q].ossia != 0)
        ++q;
    if (q >= n)
        q = -1;
    if (q >= 0 && (descr.staves[q].brokenFlags & 0x10) != 0 && (descr.staves[q].brokenFlags & 0x20) != 0) {
        int r = k + 2;
        while (r < n && (descr.staves[r].brokenFlags & 0x10) != 0)
            ++r;
        q = r < n ? r : -1;
    }
    return {p < 0 ? -1 : p, q};
}

std::pair<int, int> CRecogRoutines::SystemNeighbours(const PageDescr& descr, int k)
{
    const int n = std::min<int>(descr.staveCount, kMaxStaves);
    int p = k - 1;
    if (p >= 0 && (descr.staves[p].brokenFlags & 0x01) != 0) {
        p = k - 2;
        while (p >= 0 && (descr.staves[p].brokenFlags & 0x01) != 0)
            --p;
    }
    int q = k + 1 < n ? k + 1 : -1;
    if (q >= 0 && (descr.staves[q].brokenFlags & 0x10) != 0) {
        q = k + 2;
        while (q < n && (descr.staves[q].brokenFlags & 0x10) != 0)
            ++q;
        if (q >= n)
            q = -1;
    }
    return {p < 0 ? -1 : p, q};
}

void CRecogRoutines::SelectStave(PageDescr* descr, int k, StaveDescr* (&triple)[3]) const
{
    const auto [p, q] = StaveNeighbours(*descr, k);
    descr->currentStave = k;
    descr->staveCursor = &descr->staves[k];
    descr->previousStave = p;
    descr->nextStave = q;
    triple[0] = p >= 0 ? &descr->staves[p] : nullptr;
    triple[1] = &descr->staves[k];
    triple[2] = q >= 0 ? &descr->staves[q] : nullptr;
}

std::vector<std::pair<int, int>> CRecogRoutines::BuilderSystems(const PageDescr* descr) const
{
    const int staveCount = std::min<int>(descr->staveCount, kMaxStaves);
    std::vector<std::pair<int, int>> systems;
    if (pageBuilder != nullptr) {
        pageBuilder->CloseCurrentSystem(0);
        int k = 0;
        while (pageBuilder->SetCurrentSystem(0, kNext) && k < staveCount) {
            int n = 0;
            while (pageBuilder->SetCurrentStave(0, kNext))
                ++n;
            n = std::min(n, staveCount - k);
            if (n > 0)
                systems.emplace_back(k, n);
            k += n;
        }
    } else {
        for (int k = 0; k < staveCount;) {
            int n = 1;
            while (k + n < staveCount && SystemContinues(descr->staves[k + n - 1]))
                ++n;
            systems.emplace_back(k, n);
            k += n;
        }
    }
    return systems;
}

short CRecogRoutines::RecognizePageNotation(PageDescr* descr, short (*table)[36][150][5], RECOGNIZED_PAGE_INFO* page,
                                            CProgressInterface* progress)
{
    pipelineSteps = 0;
    cancelChecks = 0;
    std::function<void(int)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        hook = g_cancelHook;
    }
    const auto step = [&] {
        ++pipelineSteps;
        if (progress != nullptr)
            progress->Step(1);
    };
    const auto cancelled = [&] {
        ++cancelChecks;
        if (hook)
            hook(cancelChecks);
        return progress != nullptr && progress->WasCancel();
    };

    // Setup: the neural recognizer with the grey page as its source, and the
    // flood fill over a copy of the bitonal page.
    vireo::Vireo vireo;
    std::unique_ptr<vireo::Image> bitonal;
    std::unique_ptr<FloodFill> flood;
    if (images.bitmap != nullptr) {
        bitonal = images.bwToVireoImage();
        if (bitonal != nullptr)
            flood = std::make_unique<FloodFill>(*bitonal);
    }
    std::shared_ptr<vireo::Image> grey;
    if (images.grey != nullptr) {
        grey = std::shared_ptr<vireo::Image>(images.toVireoImage().release());
        if (grey != nullptr) {
            if (grey->determineIfhasBlackBackground())
                grey->invert();
            vireo.setSourceImage(grey);
            vireo.loadNets();
        }
    }
    locPage.m_pVireo = &vireo;
    locPage.m_pFloodFill = flood.get();
    // The bridge classifies what nothing else claimed on the page the
    // networks read (the original, not the cleaned one).
    VireoRecognizer bridge(&vireo);
    StaffLinesLocalizer staffLines(locPage);
    bridge.setSourceImage(grey);
    bridge.setPage(&locPage);
    // However the pass ends (a stage may throw), the page record gets its
    // own bitmap back, with its pixels, while it is certainly there.
    struct GiveBitmapBack
    {
        CLocPage& page;
        ~GiveBitmapBack() { page.ClearStoredBmp(); }
    } giveBack{locPage};

    if (descr == nullptr || table == nullptr || descr->staveCount <= 0) {
        locPage.Clear();
        return static_cast<short>(CleanUpAndReturn(0));
    }
    const int staveCount = std::min<int>(descr->staveCount, kMaxStaves);
    if (progress != nullptr)
        progress->BeginSubproces(15);
    step();

    short result = 0;
    TraceBuffers buffers;
    const auto leave = [&](short r) {
        locPage.Clear();
        if (progress != nullptr)
            progress->EndSubproces();
        return static_cast<short>(CleanUpAndReturn(r));
    };

    // The systems as the page builder holds them: first stave and count.
    const std::vector<std::pair<int, int>> systems = BuilderSystems(descr);
    // Row r of stave k: the staves before k that are not ossia staves.
    std::vector<int> rowOf(static_cast<size_t>(staveCount));
    for (int k = 0, r = 0; k < staveCount; ++k) {
        rowOf[static_cast<size_t>(k)] = std::min(r, kMaxStaves - 1);
        if (descr->staves[k].ossia == 0)
            ++r;
    }
    const auto rowFor = [&](int k) -> BarRow& { return (*table)[rowOf[static_cast<size_t>(k)]]; };

    // Step 1: the blocks.
    int B = 0;
    for (const auto& system : systems)
        B = std::max(B, RowCount(rowFor(system.first)));
    HLOCAL signHandle = nullptr;
    SignatureSlot* signData = nullptr;
    struct SignBlock
    {
        HLOCAL& handle;
        SignatureSlot*& data;
        ~SignBlock() { RecogBlockRelease(handle, data); }
    } signBlock{signHandle, signData};
    const size_t signCountWanted = static_cast<size_t>(B + 3);
    if (!RecogBlockObtain(signHandle, signData, kBlockZeroFill, signCountWanted * sizeof(SignatureSlot))) {
        RecogMessageBox(kMsgSignsMemory, kCaptionError, kRecogBoxError);
        return leave(0);
    }
    if (!buffers.Obtain(std::max<int>(pageHeader.width, pageHeader.height), staveCount)) {
        RecogMessageBox(kMsgChordsMemory, kCaptionError, kRecogBoxError);
        return leave(0);
    }
    short** traces = buffers.data;
    SignatureSlot* signs = signData;
    const int signCount = static_cast<int>(signCountWanted);
    step();

    StaveDescr* triple[3] = {};
    StaveVCut cutA{};
    StaveVCut cutB{};
    StaveVCut* cuts[3] = {&cutA, nullptr, &cutB};
    const auto resetCuts = [&](const StaveDescr* s) {
        for (StaveVCut* c : {&cutA, &cutB}) {
            *c = StaveVCut{};
            c->lineCount = 5;
            c->extra = 0;
            if (s != nullptr)
                c->x = s->startX + lineUnit;
        }
    };
    QNRECT rects[4] = {};
    const auto onlyCurrent = [&](int k) {
        descr->currentStave = k;
        descr->staveCursor = &descr->staves[k];
        triple[0] = nullptr;
        triple[1] = &descr->staves[k];
        triple[2] = nullptr;
    };

    // Step 2: beginning clefs.
    SignatureSlot& first = signs[0];
    for (int k = 0; k < staveCount; ++k) {
        onlyCurrent(k);
        const int c = BegClefRecognize(&first.rects[k][0], traces, &descr->staves[k], k);
        first.clef[k] = static_cast<short>(c);
        if (c != 0) {
            CRect r(first.rects[k][0].left, first.rects[k][0].top, first.rects[k][0].right, first.rects[k][0].bottom);
            locPage.m_mgrClef.Add(k, r, c);
        }
    }
    // Step 3: key signatures.
    for (int k = 0; k < staveCount; ++k) {
        onlyCurrent(k);
        const StaveVCut& c0 = descr->staves[k].cuts[0];
        if (first.clef[k] == 0)
            SetSmallRect(&first.rects[k][0], c0.x, c0.lineY[0], c0.x, LastLineY(c0));
        first.rects[k][1] = first.rects[k][0];
        const int s = FindKeySign(1, first.clef[k], &first.rects[k][1], triple, traces);
        first.key[k] = static_cast<short>(s);
        if (s != 0)
            locPage.m_mgrKeySign.Add(k, (s >> 9) & 1, s & 0xff, &first.rects[k][1]);
    }
    // Step 4: beginning time signatures.
    TimeSign2ENF(triple, traces, first.rects, first.key, first.time, descr);
    step();
    if (cancelled())
        return leave(0);

    // Step 5: the end of the beginning signatures, the same for a system.
    for (const auto& [k0, n] : systems) {
        int e = 0;
        for (int k = k0; k < k0 + n; ++k) {
            const int time = first.rects[k][8].right;
            const int keys = std::min(first.key[k] & 0xff, 7);
            e = std::max(e, time > 0 ? time : static_cast<int>(first.rects[k][keys].right));
        }
        for (int k = k0; k < k0 + n; ++k)
            rowFor(k)[1][kBarRight] = static_cast<short>(e);
    }
    // Step 6: preparation.
    buffers.Clear(6, 4);
    buffers.Prepare();
    for (int r = 0; r < kMaxStaves; ++r)
        (*table)[r][0][3] = static_cast<short>((*table)[r][0][2] + 1);

    // Step 7: measure traces and clef and signature changes.
    for (int k = 0; k < staveCount; ++k) {
        SelectStave(descr, k, triple);
        StaveDescr& stave = descr->staves[k];
        BarRow& row = rowFor(k);
        const short h = StaveHeight(stave);
        traces[10] = buffers.data[8] + static_cast<size_t>(std::min(k, kSlotStaves - 1)) * kStaveRecordBytes / 2;
        buffers.Prepare();
        const int count = RowCount(row);
        const int v3 = row[0][3];
        if (InRow(v3) && row[v3][kBarRight] - stave.startX < (h >> 3))
            row[v3][kBarRight] = std::max({first.rects[k][0].right, first.rects[k][7].right, first.rects[k][8].right});
        for (int m = v3; m <= count && InRow(m); ++m) {
            rects[0] = first.rects[k][8];
            if (SetMeasureRectangles(static_cast<short>(m), rects, row) == 0)
                break;
            for (int i = 1; i <= 3; ++i)
                rects[i].right = static_cast<short>(std::min<int>(rects[1].right, rects[1].left + 2 * h));
            GetTracesInMeasure(traces, rects);
        }
        row[0][3] = static_cast<short>(std::abs(row[1][kBarLeft] - stave.startX) > stave.lineSpacing ? 1 : 2);
        // The walk stops at the signature table's last slot.
        for (int m = 1; m <= count && m < signCount; ++m) {
            SignatureSlot& slot = signs[static_cast<size_t>(m)];
            const SignatureSlot& before = signs[static_cast<size_t>(m - 1)];
            slot.clef[k] = before.clef[k];
            slot.key[k] = before.key[k];
            slot.time[k] = before.time[k];
            std::copy(std::begin(before.rects[k]), std::end(before.rects[k]), std::begin(slot.rects[k]));
            slot.key[k] = 0;
            for (int j = m - 1; j >= 0; --j)
                if (signs[static_cast<size_t>(j)].key[k] != 0) {
                    slot.key[k] = std::max<short>(signs[static_cast<size_t>(j)].key[k], 0);
                    break;
                }
            int x0 = slot.rects[k][8].right;
            if (x0 < -1)
                x0 = -x0;
            int x1 = 0;
            if (m < count) {
                x1 = row[m][kBarRight];
            } else {
                x1 = stave.endX;
                if (stave.endX - row[m][kBarRight] < (h >> 2))
                    break;
            }
            if (x1 - x0 > (h >> 1) + (h >> 2)) {
                QNRECT area{};
                SetSmallRect(&area, x0, rects[2].top, x1, rects[2].bottom);
                if (stave.ossia != 0) {
                    area.left = static_cast<short>(std::max(stave.startX, x0));
                    area.right = static_cast<short>(std::min(stave.endX, x1));
                }
                if (stave.cuts[0].lineCount == 5) {
                    const int c = ClefRecognize(&area, traces, k);
                    if (c != 0)
                        slot.clef[k] = static_cast<short>(c);
                }
            }
            SetSmallRect(&slot.rects[k][0], x1, stave.cuts[0].lineY[0], x1 + lineUnit, LastLineY(stave.cuts[0]));
            if (x1 < x0 || (m >= 2 && GetSgnClfChange(k, x1, slot.clef, slot.key, slot.time, slot.rects, triple,
                                                      traces) == 0)) {
                slot.key[k] = 0;
                slot.time[k] = 0;
            }
        }
    }
    step();
    if (cancelled())
        return leave(0);

    // Step 8: time-signature changes.
    for (int j = 1; j < B && j < signCount; ++j) {
        SignatureSlot& slot = signs[static_cast<size_t>(j)];
        TimeSign2ENF(triple, traces, slot.rects, slot.key, slot.time, descr);
        for (int k = 0; k < staveCount; ++k) {
            const int v = slot.rects[k][8].right;
            BarRow& row = rowFor(k);
            const int e = row[0][2] + j;
            if (v > 0 && InRow(e))
                row[e][kBarRight] = static_cast<short>(std::max<int>(row[e][kBarRight], v));
        }
    }
    step();
    if (cancelled())
        return leave(0);

    // Step 9: stave rectangles and guitar frames, once per system.
    buffers.Clear(6, 104);
    buffers.Clear(7, 4);
    const bool frets = CGProperties::GetHiddenInt(kSettingFretboardStrings, 0) != 0;
    for (const auto& [k0, n] : systems) {
        buffers.Prepare();
        const auto [p, q] = SystemNeighbours(*descr, k0);
        descr->currentStave = k0;
        descr->staveCursor = &descr->staves[k0];
        descr->previousStave = p;
        descr->nextStave = q;
        triple[0] = p >= 0 ? &descr->staves[p] : nullptr;
        triple[1] = &descr->staves[k0];
        triple[2] = q >= 0 ? &descr->staves[q] : nullptr;
        resetCuts(triple[1]);
        SetStaveRectangles(triple, cuts, rects);
        if (frets)
            GetGuitarFretsInStave(0, triple, traces, rects);
        for (int s = 0; s < n && 4 + s < kListBytes / 2; ++s)
            buffers.data[6][4 + s] = buffers.data[6][0];
    }

    // Step 10: pedals and dynamics.
    buffers.Prepare();
    if (cancelled())
        return leave(0);
    step();
    if (CGProperties::GetHiddenBool(kSettingPedals, false))
        LocalizePedalsAndDynamic(page, descr, progress);
    step();
    if (cancelled())
        return leave(0);

    // Step 11: stems, multi-measure rests and jump signs, stave by stave.
    std::vector<int> minLefts(static_cast<size_t>(staveCount), 100000);
    for (int k = 0; k < staveCount; ++k) {
        SelectStave(descr, k, triple);
        StaveDescr& stave = descr->staves[k];
        BarRow& row = rowFor(k);
        const short h = StaveHeight(stave);
        int a = 0;
        int b = 0;
        if (stave.cuts[0].lineCount < 3) {
            const int d = stave.lineSpacing;
            a = d + (d + 1) / 2;
            b = d + (d + 2) / 4;
        } else {
            const int s = (h + 2) >> 2;
            a = s + ((h + 16) >> 5);
            b = s + ((h + 8) >> 4);
        }
        a &= 0xff;
        b &= 0xff;
        buffers.Prepare();
        resetCuts(&stave);
        const int count = RowCount(row);
        const int f = std::abs(row[1][kBarLeft] - stave.startX) > stave.lineSpacing ? 1 : 2;
        row[0][4] = static_cast<short>(count);
        if (count <= 1) {
            std::copy(std::begin(row[1]), std::end(row[1]), std::begin(row[2]));
            row[2][kBarLeft] = static_cast<short>(stave.endX - 2 * lineUnit);
            row[2][kBarRight] = static_cast<short>(stave.endX);
            row[0][4] = static_cast<short>(count + 1);
        }
        const int last = std::min<int>(row[0][4], kBarlineEntries - 1);
        const int base = row[0][2];
        const auto signatureEnd = [&] {
            rects[0] = first.rects[k][8];
            if (InRow(base)) {
                rects[0].left = row[base][kBarLeft];
                rects[0].right = row[base][kBarRight];
            }
        };
        int minLeft = 100000;
        for (int m = f; m <= last; ++m) {
            signatureEnd();
            if (SetMeasureRectangles(static_cast<short>(m), rects, row) == 0)
                break;
            const int v = rects[1].left;
            locPage.FindSteams(triple, traces, rects, static_cast<short>(k));
            minLeft = std::min(minLeft, v);
        }
        minLefts[static_cast<size_t>(k)] = minLeft;
        for (int i = 1; i <= 3; ++i) {
            rects[i].left = static_cast<short>(stave.startX + 5);
            rects[i].right = static_cast<short>(minLeft);
        }
        if (minLeft > stave.startX + 5) {
            StaveVCut cut{};
            cut.x = (stave.startX + 5 + minLeft) / 2;
            CStaffCuts::GetStaveCutForDescr(&cut, &stave);
            rects[1].top = static_cast<short>(cut.lineY[0] - 2 * stave.lineSpacing);
            rects[1].bottom = static_cast<short>(LastLineY(cut) + 2 * stave.lineSpacing);
            rects[2].top = static_cast<short>(rects[1].top - 1);
            rects[2].bottom = rects[1].top;
            rects[3].top = rects[1].bottom;
            rects[3].bottom = static_cast<short>(rects[1].bottom + 1);
            locPage.FindSteams(triple, traces, rects, static_cast<short>(k));
        }
        if (crle.rowRuns != nullptr) {
            CLocMultimeasureRest rests(crle, stave, *this, vireo);
            for (int m = f; m <= last; ++m) {
                signatureEnd();
                if (SetMeasureRectangles(static_cast<short>(m), rects, row) == 0)
                    break;
                if (rests.Recognize(CRect(rects[2].left, rects[2].top, rects[2].right, rects[2].bottom)))
                    locPage.m_mgrMultiMeasureRests.Add(k, rests.GetRect(), rests.GetNumber(), rests.GetNumberRect());
            }
        }
        for (int i = 1; i <= 3; ++i)
            buffers.Clear(i, 4);
        int counter = 0;
        // From the stave's first measure, as the stem search above: a row
        // that begins with the system's start barline has no measure 1.
        for (int m = f; m <= count; ++m) {
            if (SetMeasureRectangles(static_cast<short>(m), rects, row) == 0)
                break;
            QNRECT copy = rects[1];
            locPage.FindJumps(&stave, &copy, traces, &counter, k, images.bitmap);
        }
        buffers.data[2][0] = 4;
        buffers.data[2][1] = 4;
        const int median = CalculateLinesProjectionSumMedian(k, &stave, buffers.data[4]);
        locPage.SetStaveParams(k, &stave, pageHeaderPtr, a, b, median);
        locPage.StoreStemsOnStave(k, traces);
    }

    // Step 12: the page-wide passes.
    locPage.ChooseSticksWidth();
    locPage.CorrectStemsAssignment();
    locPage.m_mgrKeySign.Recognize();
    locPage.m_mgrTimeSign.Recognize();
    locPage.m_mgrTimeSign.RemoveCollidingStems(locPage);
    locPage.RemoveStemsOutsideBorders(minLefts.data(), staveCount);
    locPage.m_mgrKeySign.RemoveKeySignStems();
    locPage.RecognizeFirstBeams();
    locPage.RecognizeNoteheads();
    locPage.RemoveNoteheadsThatLieOnBeams();
    locPage.m_mgrBeam.Manage();
    step();
    if (cancelled())
        return leave(0);
    locPage.JoinBrokenStemsWithNoteheads();
    locPage.DecideIfThinStems();
    locPage.RecognizeStems();
    locPage.ManageStems();
    locPage.m_mgrKeySign.RemoveChangesOtherStavesLack();
    locPage.m_mgrKeySign.RemoveKeySignThatAreAccidentals();
    locPage.m_mgrBarline.Manage();
    locPage.RecognizeGraceNotes();
    step();
    if (cancelled())
        return leave(0);
    locPage.RecognizeTABNumbers(page, descr, table, progress);
    step();
    if (cancelled())
        return leave(0);
    locPage.RecognizeOttavas(descr, progress);
    step();
    if (cancelled())
        return leave(0);
    // The page with everything recognized erased, for measuring what is left.
    std::unique_ptr<vireo::Image> cleaned;
    locPage.RemoveFromImage(page, descr, &cleaned);
    if (cleaned != nullptr && cleaned->determineIfhasBlackBackground())
        cleaned->invert();
    step();
    if (cancelled())
        return leave(0);
    std::vector<vireo::Rect> candidates;
    locPage.RecognizeOtherSymbols(page, descr, &candidates, progress);
    step();
    if (cancelled())
        return leave(0);
    locPage.m_mgrBarline.RemoveArpeggiosBarlines(locPage.m_arpeggio);
    locPage.RecognizeArches(page, descr, traces);
    locPage.RecognizeFingerings();
    locPage.ResolveTABNumbersFingeringsCollisions();
    locPage.ResolveTupletFingeringsCollisions();
    step();
    if (cancelled())
        return leave(0);

    // The neural pass over what is left, then everything into the builder
    // (the cleaned page is the pass's own: it measures on it in place).
    bridge.takeCleanedImage(std::move(cleaned));
    if (crle.colRuns != nullptr) {
        staffLines.set(crle);
        bridge.setStaffLines(&staffLines);
    }
    bridge.run(candidates, nullptr);
    bridge.insertSymbolsToLocPage();
    if (pageBuilder != nullptr) {
        // The title and the lyrics, once the notes they belong to are
        // written; the trills after them, those on no syllable.
        const bool texts = page != nullptr && CGProperties::GetHiddenBool(kSettingText, false);
        if (texts)
            locPage.m_mgrTrill.HoldBack();
        // The fingerings are texts of the page too.
        pageBuilder->SetWritesTexts(texts);
        locPage.InsertToEMF(*pageBuilder, 0);
        if (texts) {
            // Words naming a trill or an octave line these passes found
            // already are not written again.
            PageMarks marks;
            for (int i = 0; i < locPage.m_mgrTrill.GetSymbolCount(); ++i)
                marks.trills.push_back(locPage.m_mgrTrill.GetSymbol(i)->rect);
            for (const CLocOttava::All8& line : locPage.m_ottava.Lines())
                marks.octaves.push_back(line.rect);
            std::vector<CRect> syllables;
            ReadPageTexts(*page, *descr, *pageBuilder, vireo, &syllables, marks);
            locPage.m_mgrTrill.InsertClearOf(syllables, *pageBuilder, 0);
        }
    }
    result = 1;
    step();
    return leave(result);
}

} // namespace qn
