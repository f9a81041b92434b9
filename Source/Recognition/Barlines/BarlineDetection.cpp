// The barline detection of a page: column weights of the staves, the scans
// of the staves and the finishing steps over the rows.

#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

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

    // Traces across the gaps of the systems, their merge, the system search.
    for (int s = 1; s < staves; ++s) {
        page.currentStave = s;
        page.staveCursor = &page.staves[s];
        if (page.staves[s].endFlags & kEndJoinPrev)
            ScanGapBarlines(s);
    }
    MergeSpaceBarTraces();
    FindSystemBarLinesOnPage();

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

void CRecogRoutines::UnifyBarsWidthInSystem(int first, int end)
{
    const int u = lineUnit;
    const int n = end - first;
    if (n <= 0)
        return;
    struct Cluster
    {
        int mean;
        int count;
    };
    std::vector<Cluster> clusters;
    const int h = u <= 4 ? (u + 1) / 2 : 2;
    for (int g = first; g < end; ++g) {
        const BarRow& row = BarTableRow(barlineTable, g);
        for (int e = 1; e < row[0][kRowCount] && e < kBarlineEntries; ++e) {
            if (row[e][kBarKind] == 0)
                continue;
            const int width = row[e][kBarRight] - row[e][kBarLeft];
            bool joined = false;
            for (Cluster& c : clusters)
                if (std::abs(c.mean - width) < h) {
                    c.mean = (width + c.mean * c.count + (c.count + 1) / 2) / (c.count + 1);
                    ++c.count;
                    joined = true;
                    break;
                }
            if (joined)
                continue;
            if (clusters.size() == 10) {
                size_t drop = 0;
                for (size_t k = 1; k < 9; ++k)
                    if (clusters[k].count <= clusters[drop].count)
                        drop = k;
                if (clusters[9].count <= clusters[drop].count)
                    drop = 9;
                clusters.erase(clusters.begin() + static_cast<long>(drop));
            }
            clusters.push_back(Cluster{width, 1});
        }
    }
    const int f = std::clamp(u - (u + 2) / 4, 2, 3);
    auto largest = [&](size_t skip) {
        size_t best = clusters.size();
        for (size_t k = 0; k < clusters.size(); ++k)
            if (k != skip && (best == clusters.size() || clusters[k].count > clusters[best].count))
                best = k;
        return best;
    };
    for (bool absorbed = true; absorbed && clusters.size() > 1;) {
        absorbed = false;
        const size_t g = largest(clusters.size());
        const size_t o = largest(g);
        for (size_t which : {g, o}) {
            if (which >= clusters.size())
                break;
            const int mean = clusters[which].mean;
            for (size_t k = 0; k < clusters.size();) {
                if (k != which && std::abs(clusters[k].mean - mean) <= f) {
                    clusters[which].count += clusters[k].count;
                    clusters.erase(clusters.begin() + static_cast<long>(k));
                    absorbed = true;
                    if (k < which)
                        break;   // indices moved: start over
                } else {
                    ++k;
                }
            }
            if (absorbed)
                break;
        }
    }
    const size_t g = largest(clusters.size());
    const size_t o = g < clusters.size() ? largest(g) : clusters.size();
    auto rejectedEverywhere = [&](int l) {
        for (int s = first; s < end; ++s) {
            const BarRow& row = BarTableRow(barlineTable, s);
            if (l < row[0][kRowCount] && row[l][kBarKind] != 0)
                return false;
        }
        return true;
    };
    bool oneClass = o >= clusters.size();
    int p = 0, r = 0;
    if (!oneClass) {
        p = clusters[g].mean;
        r = clusters[o].mean;
        const int lo = std::min(p, r);
        const int limit = 3 * lo <= 11 ? 3 : 3 * lo / 4;
        oneClass = std::abs(p - r) < limit;
    }
    if (oneClass) {
        const int count = BarTableRow(barlineTable, first)[0][kRowCount];
        for (int l = 1; l < count && l < kBarlineEntries; ++l) {
            if (rejectedEverywhere(l))
                continue;
            for (int s = first; s < end; ++s) {
                short* e = BarTableRow(barlineTable, s)[l];
                e[kBarKind] = static_cast<short>((e[kBarKind] & ~0x3F) | kBarThin);
            }
        }
        return;
    }
    int count = 1;
    for (int s = first; s < end; ++s)
        count = std::max<int>(count, BarTableRow(barlineTable, s)[0][kRowCount]);
    for (int l = 1; l < count && l < kBarlineEntries; ++l) {
        if (rejectedEverywhere(l))
            continue;
        int wide = 0;
        for (int s = first; s < end; ++s) {
            const short* e = BarTableRow(barlineTable, s)[l];
            wide += e[kBarRight] - e[kBarLeft] > (p + r + 1) / 2;
        }
        const bool thick = wide > n / 2;
        for (int s = first; s < end; ++s) {
            short* e = BarTableRow(barlineTable, s)[l];
            e[kBarKind] = static_cast<short>(thick || (e[kBarKind] & ~0x3F) ? kBarThick : kBarThin);
        }
    }
}

} // namespace qn
