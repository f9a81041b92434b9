// The barline detection of a page: column weights of the staves, the scans
// of the staves and the finishing steps over the rows.

#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/RecogBlocks.h"
#include "Recognition/RecogMessages.h"
#include "Recognition/RecogRoutines.h"

#include <algorithm>
#include <cstring>

namespace qn {

namespace {

constexpr unsigned int kTextNoMemory = 24646;
constexpr unsigned int kCaptionError = 24642;

int TopLine(const StaveVCut& c)
{
    return c.lineY[0];
}

int BottomLine(const StaveVCut& c)
{
    return c.lineY[std::clamp<int>(c.lineCount, 1, kMaxCutLines) - 1];
}

} // namespace

QNRECT CRecogRoutines::StaveBarRect(const StaveDescr& s) const
{
    const int u = lineUnit;
    const int LD = s.lineSpacing;
    const StaveVCut& a = s.cuts[0];
    const StaveVCut& b = s.cuts[std::clamp<int>(s.cutCount, 1, kMaxCuts) - 1];
    const int ta = TopLine(a) - (a.lineCount < 4 ? LD : 0);
    const int tb = TopLine(b) - (b.lineCount < 4 ? LD : 0);
    const int ba = BottomLine(a) + (a.lineCount < 4 ? LD : 0);
    const int bb = BottomLine(b) + (b.lineCount < 4 ? LD : 0);
    QNRECT r;
    r.left = static_cast<int16_t>(std::max(0, a.x - 4 * LD));
    r.right = static_cast<int16_t>(std::min(W(), s.endX + 2 * LD));
    r.top = static_cast<int16_t>(std::max(0, std::min(ta, tb) - u));
    r.bottom = static_cast<int16_t>(std::min(H(), std::max(ba, bb) + u));
    return r;
}

int CRecogRoutines::ScanBarTraces(const QNRECT& r, int threshold)
{
    barTraces[0] = 0;
    const int n = r.right - r.left;
    if (n <= 0 || r.bottom <= r.top || barColumns == nullptr)
        return 0;
    short mn, mx, av;
    crle.GetVerticalProjection(&r, &mn, &mx, &av, barColumns, crle.colRuns, nullptr);
    int traces = 0;
    for (int c = 0; c < n && traces < 99;) {
        if (barColumns[c] < threshold) {
            ++c;
            continue;
        }
        const int first = c;
        while (c < n && barColumns[c] >= threshold)
            ++c;
        barTraces[1 + 2 * traces] = static_cast<short>(r.left + first);
        barTraces[2 + 2 * traces] = static_cast<short>(c - first);
        ++traces;
        ++c;   // the column after a run is skipped
    }
    barTraces[0] = static_cast<short>(2 * traces);
    return traces;
}

bool CRecogRoutines::GetBarLines()
{
    if (pageDescr == nullptr || barlineTable == nullptr)
        return false;
    const size_t columns = static_cast<size_t>(pageHeader.bytesPerRow) * 8 + 8;
    HLOCAL columnsHandle = nullptr;
    if (!RecogBlockObtain(columnsHandle, barColumns, kBlockZeroFill, columns * sizeof(short))) {
        RecogMessageBox(kTextNoMemory, kCaptionError, kRecogBoxError);
        return false;
    }
    PageDescr& page = *pageDescr;
    const int staves = std::clamp<int>(page.staveCount, 0, kMaxStaves);
    const int u = lineUnit;

    // Column weight of every stave.
    for (int s = 0; s < staves; ++s) {
        StaveDescr& S = page.staves[s];
        page.currentStave = s;
        page.staveCursor = &S;
        int U = u < 4 ? 2 : u / 2;
        QNRECT r = StaveBarRect(S);
        if (r.bottom - r.top < 2000 && r.right > r.left && r.bottom > r.top) {
            short mn, mx, av;
            crle.GetVerticalProjection(&r, &mn, &mx, &av, barColumns, crle.colRuns, nullptr);
            std::fill(std::begin(barHistogram), std::end(barHistogram), short(0));
            const short peak = crle.GetVHistogram(&r, barColumns, barHistogram);
            barHistogram[6] = static_cast<short>(S.lineSpacing);
            barHistogram[7] = peak;
            const int thickness = crle.GetLineThickness(barHistogram);
            if (thickness > 0 && thickness < 4000)
                U = thickness;
        }
        S.lineThickness = U;
    }

    // The gaps between the staves of a system and the system search are
    // not built yet: every stave is scanned on its own.

    int systemFirst = 0;
    int scanned = 0;
    for (int s = 0; s < staves; ++s) {
        StaveDescr& S = page.staves[s];
        page.currentStave = s;
        page.staveCursor = &S;
        if (!(S.beginFlags & kBeginJoinPrev)) {
            systemFirst = s;
            scanned = 0;
        }
        if (!(S.barState & 2)) {
            ScanStaveBarlines(s);
            ++scanned;
        }
        if (!(S.beginFlags & kBeginJoinNext) && scanned > 0) {
            CorrectBarlineRecognition(pageDescr, reinterpret_cast<BarlineTable*>(barlineTable));
            UnifyBarsWidthInSystem(systemFirst, s);
        }
    }

    FindRepeatBarlines();
    FindBracesBrackets();
    RecogBlockRelease(columnsHandle, barColumns);
    return true;
}

void CRecogRoutines::UnifyBarsWidthInSystem(int, int)
{
    // Comes with the system search.
}

} // namespace qn
