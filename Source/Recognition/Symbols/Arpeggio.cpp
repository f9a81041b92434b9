#include "Recognition/Symbols/Arpeggio.h"

#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/RunProbe.h"
#include "Recognition/Symbols/StaveLines.h"
#include "Score/Chunks/VerticalEventChunk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qn {

void GetArpeggioLine(const CRLE& rle, int& left, int& right, int y)
{
    const int x = left + (right - left) / 4;
    PixelRun run = RowRunAt(rle, x, y);
    if (!run.black && run.end < rle.PageWidth())
        run = RowRunAt(rle, run.end, y);
    if (run.black && run.start >= left && run.end <= right && run.Length() <= right - left) {
        left = run.start;
        right = run.end;
    } else {
        left = right = -1;
    }
}

namespace {

// A wave edge's peaks and valleys: the mean intervals and their counts.
struct Waves
{
    int peakIntervals = 0;
    int valleyIntervals = 0;
    int peakPeriod = 0;
    int valleyPeriod = 0;
};

Waves WalkWaves(const short* e, int n, int d)
{
    std::vector<int> peaks, valleys;
    int i = 1;
    while (i < n) {
        int top = i;
        for (int j = i + 1; j < n; ++j) {
            if (e[j] >= e[top])
                top = j;
            else if (e[j] <= e[top] - d)
                break;
        }
        peaks.push_back(top);
        if (top == n - 1)
            break;
        int low = top + 1;
        for (int j = low + 1; j < n; ++j) {
            if (e[j] <= e[low])
                low = j;
            else if (e[j] >= e[low] + d)
                break;
        }
        valleys.push_back(low);
        i = low + 1;
    }
    Waves w;
    w.peakIntervals = std::max<int>(static_cast<int>(peaks.size()) - 1, 0);
    w.valleyIntervals = std::max<int>(static_cast<int>(valleys.size()) - 1, 0);
    if (w.peakIntervals > 0)
        w.peakPeriod = (peaks.back() - peaks.front()) / w.peakIntervals;
    if (w.valleyIntervals > 0)
        w.valleyPeriod = (valleys.back() - valleys.front()) / w.valleyIntervals;
    return w;
}

} // namespace

bool IsArpeggioInRect(const CRLE& rle, CRect& rect, short* buffer, int cap, int period)
{
    CRect r = rect;
    int w = r.Width(), h = r.Height();
    if (w <= 0 || h < 2 * w || buffer == nullptr)
        return false;
    // Every row of the middle band holds ink.
    const int bandTop = r.top + w / 2, bandBottom = r.bottom - w / 2;
    if (bandBottom - bandTop > cap)
        return false;
    for (int y = bandTop; y < bandBottom; ++y)
        if (RowBlackCount(rle, y, r.left, r.right) == 0)
            return false;
    // The high part of the column profile, widened by half its width.  Rows
    // black across the whole rectangle are staff lines crossing the sign:
    // they count in no column, as they would raise every column alike.
    if (w > cap)
        return false;
    int crossing = 0;
    for (int y = r.top; y < r.bottom; ++y)
        crossing += RowBlackCount(rle, y, r.left, r.right) == w ? 1 : 0;
    for (int k = 0; k < w; ++k)
        buffer[k] = static_cast<short>(ColBlackCount(rle, r.left + k, r.top, r.bottom) - crossing);
    const int high = (h - crossing) / 3;
    const int peak = static_cast<int>(std::max_element(buffer, buffer + w) - buffer);
    int L = peak, R = peak;
    while (L > 0 && buffer[L - 1] > high)
        --L;
    while (R < w - 1 && buffer[R + 1] > high)
        ++R;
    L += r.left;
    R += r.left;
    r.left = L - (R - L) / 2;
    r.right = R + (R - L) / 2 + 1;
    w = r.Width();
    if (h < 3 * w)
        return false;
    // Rows without the line's section at the ends are cut off.
    const auto section = [&](int y, int& a, int& b) {
        a = r.left;
        b = r.right;
        GetArpeggioLine(rle, a, b, y);
        return a > 0 && b > 0;
    };
    int a = 0, b = 0;
    while (r.top < r.bottom && !section(r.top, a, b))
        ++r.top;
    while (r.bottom > r.top && !section(r.bottom - 1, a, b))
        --r.bottom;
    h = r.Height();
    if (w > h || 2 * h > cap || h <= 0)
        return false;
    // Both edges of the line, row by row; rows without a section between
    // the nearest rows with one.
    short* left = buffer;
    short* right = buffer + h;
    for (int i = 0; i < h; ++i) {
        if (section(r.top + i, a, b)) {
            left[i] = static_cast<short>(a);
            right[i] = static_cast<short>(b);
        } else {
            left[i] = right[i] = -1;
        }
    }
    for (int i = 0; i < h; ++i) {
        if (left[i] >= 0)
            continue;
        int above = i - 1, below = i + 1;
        while (below < h && left[below] < 0)
            ++below;
        // The first and last rows hold a section, so both exist.
        for (short* edge : {left, right})
            for (int k = i; k < below; ++k)
                edge[k] = static_cast<short>(edge[above] + (edge[below] - edge[above]) * (k - above) / (below - above));
        i = below - 1;
    }
    // The edges swing alike.
    const int from = h / 10, to = h - h / 10;
    const int n = to - from;
    if (n < 2)
        return false;
    int swing[2];
    for (int k = 0; k < 2; ++k) {
        const short* e = (k == 0 ? left : right) + from;
        swing[k] = *std::max_element(e, e + n) - *std::min_element(e, e + n);
    }
    // The edges swing alike, and together by less than 1.25 periods: a
    // slanted stroke with flags on its side (a thirty-second rest) swings
    // further.
    if (swing[0] > 2 * swing[1] || swing[1] > 2 * swing[0] || 4 * (swing[0] + swing[1]) > 5 * period)
        return false;
    Waves waves[2];
    for (int k = 0; k < 2; ++k) {
        if (swing[k] < 4)
            return false;
        const int d = swing[k] < 8 ? 2 : swing[k] / 4;
        waves[k] = WalkWaves((k == 0 ? left : right) + from, n, d);
        if (waves[k].peakIntervals < 2 || waves[k].valleyIntervals < 2)
            return false;
    }
    const int P0 = waves[0].peakPeriod, V0 = waves[0].valleyPeriod;
    const int P1 = waves[1].peakPeriod, V1 = waves[1].valleyPeriod;
    if (!(2 * P0 >= V1 && 2 * V1 >= P0 && 2 * V0 >= P1 && 2 * P1 >= V0))
        return false;
    for (int p : {P0, V0, P1, V1})
        if (p > 3 * period / 2)
            return false;
    // The waves run the line's length.
    for (const Waves& e : waves)
        if ((e.valleyIntervals + 2) * e.valleyPeriod < 4 * h / 5 || (e.peakIntervals + 2) * e.peakPeriod < 4 * h / 5)
            return false;
    rect = r;
    return true;
}

// --- CArpeggio ---------------------------------------------------------------------

CArpeggio::CArpeggio(CLocPage* page) : m_page(page) {}

bool CArpeggio::CheckRectForArpeggio(const CRect& r)
{
    const CRLE* rle = m_page != nullptr ? m_page->GetRLE() : nullptr;
    if (rle == nullptr)
        return false;
    CRect copy = r;
    return IsArpeggioInRect(*rle, copy, m_buffer, kOwnBuffer, r.Height() / 5);
}

bool CArpeggio::AddArpeggio(const CRect& piece, int stave)
{
    const int n = m_count;
    m_tolerance = (n * m_tolerance + 2.0 * piece.Width()) / (n + 1);
    const double m = m_tolerance;
    for (int i = 0; i < m_count; ++i) {
        Item& a = m_items[i];
        const bool sameColumn = std::abs(a.rect.left - piece.left) < m;
        if (std::abs(a.rect.top - piece.bottom) < m && sameColumn) {
            a.rect.top = piece.top;
        } else if (std::abs(a.rect.bottom - piece.top) < m && sameColumn) {
            a.rect.bottom = piece.bottom;
        } else {
            continue;
        }
        ImproveArpeggioLength(stave, i);
        return true;
    }
    if (m_count >= kMax)
        return false;
    Item& a = m_items[m_count];
    a.rect = piece;
    a.inserted = false;
    a.chunk = nullptr;
    ImproveArpeggioLength(stave, m_count);
    ++m_count;
    return true;
}

bool CArpeggio::StaveLine(int stave, int x, bool bottom, int& y) const
{
    if (m_page == nullptr || stave < 0 || stave >= m_page->GetStaveCount())
        return false;
    const CLocStave* s = m_page->FindLocStave(stave);
    if (s == nullptr || s->GetParams().m_pStaveDescr == nullptr)
        return false;
    y = StaveLineAt(*s->GetParams().m_pStaveDescr, x, bottom);
    return true;
}

int CArpeggio::ImproveArpeggioLength(int stave, int i)
{
    Item& a = m_items[i];
    int y = 0;
    a.first = static_cast<short>(stave > 0 && StaveLine(stave - 1, a.rect.left, true, y) && y > a.rect.top ? stave - 1
                                                                                                          : stave);
    a.last = static_cast<short>(StaveLine(stave + 1, a.rect.left, false, y) && y < a.rect.bottom ? stave + 1 : stave);
    return 1;
}

bool CArpeggio::InsertToENF(CLocScoreCreator& creator, int slot)
{
    if (creator.GetNumberOfSystemsOnPage(slot) <= 0)
        return false;
    const double m = m_tolerance;
    int j = 0;
    creator.CloseCurrentSystem(slot);
    while (creator.SetCurrentSystem(slot, CLocScoreCreator::kNext)) {
        if (creator.GetNumberOfStavesInSystem(slot) <= 0)
            return false;
        creator.CloseCurrentStave(slot);
        while (creator.SetCurrentStave(slot, CLocScoreCreator::kNext)) {
            for (CVerticalEventChunk* event : creator.GetVesFromCurrentStaff(slot)) {
                const int left = event->GetRecogPosLeft(), right = event->GetRecogPosRight();
                const int top = event->GetRecogPosTop(), bottom = event->GetRecogPosBottom();
                for (int i = 0; i < m_count; ++i) {
                    Item& a = m_items[i];
                    // Every stave the sign reaches, the middle ones of a
                    // sign over three staves included: the chain of chunks
                    // is the one arpeggio that is played.
                    if (a.inserted || j < a.first || j > a.last || a.rect.right >= right ||
                        std::abs(left - a.rect.right) >= 1.5 * m || a.rect.bottom < top || bottom < a.rect.top)
                        continue;
                    a.chunk = creator.InsertArpeggio(slot, event, a.rect, a.chunk);
                    a.inserted = true;
                    break;
                }
            }
            for (int i = 0; i < m_count; ++i)
                m_items[i].inserted = false;
            ++j;
        }
    }
    m_count = 0;
    return true;
}

} // namespace qn
