// The whole-note localizer: slices, the fitting of a slice to its blob, the
// chain of measurements and the network's confirmation.
#include "Recognition/Notes/LocWholeNote.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/LocNote.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/Moment.h"
#include "Recognition/Symbols/RunProbe.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qn {

namespace {

using noteimage::HSection;
using noteimage::VSection;

constexpr int kWholeNoteSymbol = 97;
constexpr int kLastStave = 35;

// How far past each side of a whole note's head a ledger line at least
// reaches, in line spacings.  Engraved ledger lines stand out by a quarter
// spacing and more on either side; the horizontal strokes of a letter (the
// bars of a B or an E read as heads over their bowls) end inside.
constexpr double kLedgerOverhangSpaces = 0.1;

// The bands of rows in `window` (consecutive rows) holding a black run that
// reaches from `reach` pixels left of the head to `reach` right of it: the
// ledger lines that stand out on both sides of the head.
int LedgerBandsAcross(const CRLE& rle, const CRect& window, const CRect& head, int reach)
{
    const int cx = (head.left + head.right) / 2;
    int bands = 0;
    bool inBand = false;
    for (int y = window.top; y < window.bottom; ++y) {
        const PixelRun run = RowRunAt(rle, cx, y);
        const bool across = run.black && run.Covers(head.left - reach, head.right + reach);
        if (across && !inBand)
            ++bands;
        inBand = across;
    }
    return bands;
}

StaveDescr FreshStave()
{
    StaveDescr d;
    std::memset(&d, 0, sizeof d);
    for (StaveVCut& c : d.cuts)
        c.lineCount = 5;
    return d;
}

} // namespace

CLocWholeNote::CLocWholeNote(CRLE* rle, CStaffCuts* cuts, const PageDescr* pageDescr, short* buffer, CLocPage* page)
    : m_pRLE(rle), m_pStaffCuts(cuts), m_pPageDescr(pageDescr), m_pProjection(buffer), m_StaveDescr(FreshStave()),
      m_pPage(page)
{
    for (CRect& r : m_rcNotes)
        r = CRect(0, 0, 0, 0);
    std::fill(std::begin(m_nPitches), std::end(m_nPitches), 0);
    std::fill(std::begin(m_nClusters), std::end(m_nClusters), static_cast<int16_t>(0));
}

int CLocWholeNote::Append(const CRect& rect, int pitch, int cluster)
{
    if (m_nCount >= kMaxNotes)
        return -1;
    const int index = m_nCount;
    m_rcNotes[index] = rect;
    m_nPitches[index] = pitch;
    m_nClusters[index] = static_cast<int16_t>(cluster >= 0 && cluster < index ? cluster : index);
    ++m_nCount;
    return index;
}

void CLocWholeNote::InsertExternalNote(const CRect& rect, int pitch) { Append(rect, pitch); }

bool CLocWholeNote::HasPitch(int pitch) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_nPitches[i] == pitch)
            return true;
    return false;
}

bool CLocWholeNote::SelectStave(int stave)
{
    if (stave < 0 || stave > kLastStave || m_pPageDescr == nullptr)
        return false;
    m_StaveDescr = m_pPageDescr->staves[stave];
    return true;
}

bool CLocWholeNote::SameMeans(const CLocWholeNote& other) const
{
    return m_nStatCount == other.m_nStatCount && m_dMeanHeight == other.m_dMeanHeight &&
           m_dMeanWidth == other.m_dMeanWidth;
}

StaveVCut CLocWholeNote::CutAt(int x) const
{
    StaveVCut cut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, &m_StaveDescr);
    return cut;
}

int CLocWholeNote::BlackRunLength(int x, int y) const
{
    int a, b;
    if (VSection(*m_pRLE, x, y, a, b))
        return 0;
    return b - a;
}

const std::vector<int>& CLocWholeNote::ColumnProfile(const CRect& rect)
{
    m_profile.assign(static_cast<size_t>(std::max(0, static_cast<int>(rect.Width()))), 0);
    for (int x = rect.left; x < rect.right; ++x)
        m_profile[static_cast<size_t>(x - rect.left)] = noteimage::ColumnBlack(*m_pRLE, x, rect.top, rect.bottom);
    return m_profile;
}

// --- Recognize --------------------------------------------------------------------------

bool CLocWholeNote::Recognize(CRect& rect, int stave, int& result, int&, CLocStaveParams& params)
{
    result = 0;
    if (m_pRLE == nullptr || !SelectStave(stave))
        return false;
    const int s = Spacing();
    // A stave without a line spacing has no whole notes.
    if (s <= 0)
        return false;
    m_nSlices = static_cast<int16_t>(std::clamp(static_cast<int>(rect.Height() / (0.9 * s)), 0, 1000));
    CRect area(std::max<int>(rect.left, 0), std::max<int>(rect.top, 0), std::min<int>(rect.right, m_pRLE->PageWidth()),
               std::min<int>(rect.bottom, m_pRLE->PageHeight()));
    if (area.Width() <= 0 || area.Height() <= 0)
        return false;
    auto whiteRow = [&](int y) {
        int a, b;
        return HSection(*m_pRLE, area.left, y, a, b) && a <= area.left && b >= area.right;
    };
    while (area.top < area.bottom && whiteRow(area.top))
        ++area.top;
    m_nCount = 0;
    if (m_nSlices > 0 && area.Height() > 0) {
        const int sliceHeight = area.Height() / m_nSlices;
        for (int i = 0; i < m_nSlices && sliceHeight > 0; ++i) {
            const CRect start(area.left, area.top + i * sliceHeight, area.right, area.top + (i + 1) * sliceHeight);
            CRect slice = start;
            bool whole = ImproveRect(slice) && EvaluateRect(slice, params);
            if (!whole && area.Width() >= 3 && slice.Width() > 0 && slice.Height() > 0) {
                // Cut the slice at its thinnest column and try the rest.
                const std::vector<int>& profile = ColumnProfile(slice);
                const auto least = std::min_element(profile.begin(), profile.end());
                slice.left = slice.left + static_cast<int>(least - profile.begin()) + 1;
                whole = slice.left < slice.right && ImproveRect(slice) && EvaluateRect(slice, params);
            }
            if (whole) {
                const int index = Append(slice, m_nPitch);
                RecognizeCluster(slice, params, index);
            }
        }
    }
    VerifyWithNet();
    return m_nCount > 0;
}

int CLocWholeNote::RecognizeAround(const CRect& note, int pitch, int stave, CLocStaveParams& params)
{
    m_nCount = 0;
    if (m_pRLE == nullptr || !SelectStave(stave) || Spacing() <= 0 || note.Width() <= 0 || note.Height() <= 0)
        return 0;
    Append(note, pitch);
    RecognizeCluster(note, params, 0);
    return m_nCount - 1;
}

void CLocWholeNote::RecognizeCluster(const CRect& note, CLocStaveParams& params, int cluster)
{
    const int W = note.Width(), H = note.Height();
    const int shift = static_cast<int>(0.7 * W);
    // Left or right (side -1 or 1), H/2 lower or higher (dy).
    auto tryAt = [&](int side, int dy) {
        const CRect beside = side < 0 ? CRect(note.left - W, note.top + dy, note.left, note.bottom + dy)
                                      : CRect(note.right, note.top + dy, note.right + W, note.bottom + dy);
        const CRect shifted(note.left + side * shift, note.top + dy, note.right + side * shift, note.bottom + dy);
        for (CRect r : {beside, shifted}) {
            if (!ImproveRect(r))
                continue;
            // A neighbour touching the note runs on into its ring; the notes
            // of a cluster are of one size, so its side towards the note is
            // set one note's width (or the page's mean, when wider: a note
            // found by a window of the band search) from its outer side.
            const int width = std::max(W, m_nStatCount > 0 ? static_cast<int>(m_dMeanWidth) : 0);
            if (r.Width() > width + width / 10) {
                if (side < 0)
                    r.right = r.left + width;
                else
                    r.left = r.right - width;
            }
            if (EvaluateRect(r, params)) {
                Append(r, m_nPitch, cluster);
                return true;
            }
        }
        return false;
    };
    // The note a second higher lies on the left of a note moved to the
    // right of its cluster, so the left is tried whatever the right gave.
    tryAt(-1, H / 2);
    tryAt(1, H / 2);
    tryAt(1, -H / 2);
    tryAt(-1, -H / 2);
}

void CLocWholeNote::VerifyWithNet()
{
    // The network judges one note in its square; a note of a cluster of
    // seconds shares its square with the neighbours touching it, which the
    // network was not shown, so a cluster stays when one of its notes is
    // confirmed.
    const int s = Spacing();
    bool confirmed[kMaxNotes] = {};
    for (int i = 0; i < m_nCount; ++i) {
        const vireo::Rect square = CLocNote::CreateRectForNet(VireoUtil::toVireoRect(m_rcNotes[i]), s);
        bool keep = true;
        if (m_pPage == nullptr || m_pPage->IsWithinPageBoundaries(square)) {
            const vireo::Vireo* net = m_pNet != nullptr ? m_pNet : m_pPage != nullptr ? m_pPage->m_pVireo : nullptr;
            keep = net != nullptr && static_cast<int>(net->recognizeWholeNote(square).type) == kWholeNoteSymbol;
        }
        if (keep)
            confirmed[std::clamp<int>(m_nClusters[i], 0, i)] = true;
    }
    int kept = 0;
    int moved[kMaxNotes] = {};   // the new index of each kept entry
    for (int i = 0; i < m_nCount; ++i) {
        const int cluster = std::clamp<int>(m_nClusters[i], 0, i);
        if (!confirmed[cluster])
            continue;
        moved[i] = kept;
        m_rcNotes[kept] = m_rcNotes[i];
        m_nPitches[kept] = m_nPitches[i];
        // The cluster's first note stays with it and moves first.
        m_nClusters[kept] = static_cast<int16_t>(moved[cluster]);
        ++kept;
    }
    m_nCount = static_cast<int16_t>(kept);
}

// --- The chain of measurements ------------------------------------------------------------

bool CLocWholeNote::EvaluateRect(CRect& rect, CLocStaveParams& params)
{
    const int s = Spacing();
    if (s <= 0 || rect.Width() <= 0 || rect.Height() <= 0)
        return false;
    m_bOnLine = IsOnLine(rect);
    for (int y = rect.top + 1; y <= rect.bottom - 2; ++y)
        if (noteimage::RowBlack(*m_pRLE, y, rect.left, rect.right) == 0)
            return false;
    m_nHoleWidth = -1;
    HoleRecognize(rect);
    m_nPitch = CalculatePitch(rect);
    if (HasPitch(m_nPitch))
        return false;
    m_nWidth = static_cast<int16_t>(rect.Width());
    m_nHeight = static_cast<int16_t>(rect.Height());
    m_bAccepted = 0;
    m_nVertLines = CalculateVerticalLines(rect);
    m_dHuX = m_dHuY = 0.0;
    if (m_nVertLines > 2 || m_nPitch < 117 || m_nPitch > 145)
        return false;
    const double ds = s;
    const double holeHeight = m_nHoleHeight / ds;
    if (!(holeHeight > 0.49 && holeHeight < 1.01))
        return false;
    if (!(m_bOnLine || m_nMeanHoleWidth > 3) || !(m_dHoleIrregularity < 0.4))
        return false;
    const double holeWidth = m_nHoleWidth / ds;
    if (!(holeWidth > 0.24 && holeWidth < 0.91))
        return false;
    const double w = m_nWidth / ds, h = m_nHeight / ds;
    if (!(w > (m_bOnLine ? 1.29 : 1.32) && w < 2.51))
        return false;
    if (!(h > 0.49 && h < 1.51))
        return false;
    CMoment moment(m_pRLE);
    moment.ImportPicture(rect);
    m_dHuX = moment.HuX();
    m_dHuY = moment.HuY();
    if (m_bOnLine) {
        if (!(m_dHuX > 0.24 && m_dHuX < 0.37))
            return false;
        const bool y = (m_dHuY > 0.06 && m_dHuY < 0.205) || (m_nCount > 0 && m_dHuY >= 0.205 && m_dHuY < 0.23);
        if (!y)
            return false;
    } else if (!(m_dHuX > 0.31 && m_dHuX < 0.422) || !(m_dHuY > 0.02 && m_dHuY < 0.236)) {
        return false;
    }
    m_nExpectedLines = -1;
    m_nAddedLines = static_cast<int16_t>(CalculateAddedLinesNumber(rect, params));
    if (m_nAddedLines == 0 && (m_nPitch < 127 || m_nPitch > 137))
        return false;
    if (m_nPitch <= 126)
        m_nExpectedLines = static_cast<int16_t>((128 - m_nPitch) / 2);
    else if (m_nPitch >= 138)
        m_nExpectedLines = static_cast<int16_t>((m_nPitch - 136) / 2);
    if (m_nExpectedLines >= 0 && m_nAddedLines != m_nExpectedLines)
        return false;
    m_bAccepted = 1;
    const double n = m_nStatCount;
    m_dMeanHeight = m_dMeanHeight * n / (n + 1) + m_nHeight / (n + 1);
    m_dMeanWidth = m_dMeanWidth * n / (n + 1) + m_nWidth / (n + 1);
    if (m_nStatCount < INT16_MAX)
        ++m_nStatCount;
    return true;
}

// --- Fitting a candidate to its blob ---------------------------------------------------------

bool CLocWholeNote::ImproveRect(CRect& rect)
{
    const int s = Spacing();
    if (s <= 0)
        return false;
    if (rect.Width() < 1.3 * s)
        rect.right = m_nStatCount > 0 ? rect.left + static_cast<int>(m_dMeanWidth)
                                      : static_cast<int>(rect.left + 2.0 * s);
    RemoveArches(rect);
    ImproveRectHorizontal(rect);
    RemoveArches(rect);
    ImproveRectVertical(rect);
    ImproveRectHorizontal(rect);
    return rect.Height() > 0.5 * s && rect.Width() > 0.5 * s;
}

void CLocWholeNote::RemoveArches(CRect& rect) const
{
    const int W = rect.Width(), H = rect.Height();
    if (H < 2 || W <= 0)
        return;
    // Rows counted from the top (from the bottom when down) whose white run
    // from one side reaches more than half the width into the rectangle; the
    // index of the last such row, -1 for none.
    auto lastArchRow = [&](bool down) {
        for (bool fromLeft : {true, false}) {
            int last = -1;
            for (int k = 0; k < H / 2; ++k) {
                const int y = down ? rect.bottom - 1 - k : rect.top + k;
                const int x = fromLeft ? rect.left : rect.right - 1;
                int a, b;
                if (!HSection(*m_pRLE, x, y, a, b))
                    continue;
                const int reach = fromLeft ? b - rect.left : rect.right - a;
                if (2 * reach > W)
                    last = k;
            }
            if (last >= 0)
                return last;
        }
        return -1;
    };
    const int top = lastArchRow(false);
    if (top >= 0)
        rect.top += top + 1;
    if (rect.Height() < 2)
        return;
    const int bottom = lastArchRow(true);
    if (bottom >= 0 && rect.bottom - (bottom + 1) > rect.top)
        rect.bottom -= bottom + 1;
}

void CLocWholeNote::ImproveRectHorizontal(CRect& rect) const
{
    const int s = Spacing();
    if (rect.Width() <= 0 || rect.Height() <= 0 || s <= 0)
        return;
    const int cy = rect.CenterPoint().y;
    const int width = m_pRLE->PageWidth();
    const int thin = static_cast<int>(std::ceil(0.4 * s));
    const int grow = std::max(2, static_cast<int>(0.1 * s));
    const int limit = 3 * s;   // no fit moves a side further than this

    // 1. The left side outwards over the ring.
    int previous = rect.Width();
    for (int moved = 0; rect.left > 0 && moved < limit; ++moved) {
        const int length = BlackRunLength(rect.left, cy);
        if (length == 0 || length > previous)
            break;
        if (length == previous && BlackRunLength(rect.left - 1, cy) >= length)
            break;
        previous = length;
        --rect.left;
    }
    // 2. Inwards over white columns.
    while (rect.left < rect.right - 1 && BlackRunLength(rect.left, cy) == 0)
        ++rect.left;
    // 3. Past a thin part unless the ring's flank rises steeply next.
    while (rect.left < rect.right - 1 && BlackRunLength(rect.left, cy) <= thin) {
        const int a = BlackRunLength(rect.left, cy), b = BlackRunLength(rect.left + 1, cy),
                  c = BlackRunLength(rect.left + 2, cy);
        if (b - a > grow && c - b > grow)
            break;
        ++rect.left;
    }
    // 4. The right side outwards; the column at the old right side stays.
    auto clipped = [&](int x) {
        int a, b;
        if (VSection(*m_pRLE, x, cy, a, b))
            return 0;
        return std::max(0, std::min<int>(b, rect.bottom) - std::max<int>(a, rect.top));
    };
    int last = rect.right - 1;
    previous = rect.Height();
    int ties = 0;
    for (int c = last + 1; c < width && c - rect.right < limit; c = last + 1) {
        const int length = clipped(c);
        if (length == 0 || length > previous)
            break;
        if (length < previous || 2 * length >= s) {
            last = c;
            previous = length;
            ties = 0;
            continue;
        }
        const int after = clipped(c + 1);
        if (after > length)
            break;
        if (ties >= 3) {
            last -= ties;
            break;
        }
        last = c;
        previous = after;
        ++ties;
    }
    rect.right = std::max<int>(rect.left + 1, last + 1);
    // 5. Inwards over white columns.
    while (rect.right > rect.left + 1 && BlackRunLength(rect.right - 1, cy) == 0)
        --rect.right;
    // 6. Past a thin part.
    while (rect.right > rect.left + 1 && 5 * BlackRunLength(rect.right - 1, cy) < 2 * s) {
        const int a = BlackRunLength(rect.right - 1, cy), b = BlackRunLength(rect.right - 2, cy),
                  c = BlackRunLength(rect.right - 3, cy);
        if (b - a > grow && c - b > grow)
            break;
        --rect.right;
    }
}

void CLocWholeNote::ImproveRectVertical(CRect& rect) const
{
    const int s = Spacing();
    if (s <= 0 || rect.Height() / s != 0 || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const int height = m_pRLE->PageHeight();
    int x = rect.CenterPoint().x;
    int a, b;
    bool moved = false;
    for (int steps = 0; rect.bottom < height && steps < 2 * s; ++steps) {
        if (!HSection(*m_pRLE, x, rect.bottom - 1, a, b) || a <= rect.left || b >= rect.right)
            break;
        ++rect.bottom;
        x = (a + b) / 2;
        moved = true;
    }
    if (moved)
        for (int steps = 0; rect.bottom < height && steps < s; ++steps) {
            if (HSection(*m_pRLE, x, rect.bottom, a, b) || a <= rect.left || b >= rect.right)
                break;
            ++rect.bottom;
        }
    if (rect.Height() / s != 0)
        return;
    x = rect.CenterPoint().x;
    for (int steps = 0; rect.top > 0 && steps < 2 * s; ++steps) {
        if (!HSection(*m_pRLE, x, rect.top, a, b) || a <= rect.left || b >= rect.right)
            break;
        --rect.top;
    }
}

// --- The hole ---------------------------------------------------------------------------------

bool CLocWholeNote::HalfHole(const CRect& rect, int x, bool upper, int lineTop, int lineBottom, int& top,
                             int& bottom) const
{
    const int y = upper ? lineTop - 1 : lineBottom;
    if (!VSection(*m_pRLE, x, y, top, bottom))
        return false;
    return top > rect.top && bottom < rect.bottom && bottom > top;
}

void CLocWholeNote::HoleRecognize(CRect& rect)
{
    m_nHoleWidth = 0;
    m_nHoleHeight = 0;
    m_dHoleIrregularity = 0.0;
    const int s = Spacing();
    if (!m_bOnLine) {
        m_nHoleWidth = static_cast<int16_t>(HoleWidth(rect));
        double irregularity = 0.0;
        m_nHoleHeight = static_cast<int16_t>(HoleHeight(rect, irregularity));
        m_dHoleIrregularity = irregularity;
        const int cx = rect.CenterPoint().x;
        for (int y : {rect.top + 1, rect.bottom - 2}) {
            int a, b;
            if (HSection(*m_pRLE, cx, y, a, b) && a > rect.left && b < rect.right && b - a > 0.4 * rect.Width()) {
                m_nHoleWidth = -1;
                break;
            }
        }
        return;
    }
    const int lim = std::max(m_StaveDescr.lineThickness / 5 + 2, 9);
    const int cx = rect.CenterPoint().x;
    bool found[2] = {false, false};   // upper, lower
    int edge[2] = {0, 0};             // the upper half's bottom, the lower half's top
    double irregular[2] = {0.0, 0.0};
    int height = 0;
    for (int step = 0; !(found[0] && found[1]); ++step) {
        const int x = step % 2 == 0 ? cx + step / 2 : cx - 1 - step / 2;
        if (step % 2 == 0 && x >= rect.right)
            break;
        if (x < rect.left || x >= rect.right)
            continue;
        int a, b;
        if (VSection(*m_pRLE, x, m_nLineRow, a, b)) {
            // White at the line's row: the black run just below.
            if (b >= m_pRLE->PageHeight() || VSection(*m_pRLE, x, b, a, b))
                continue;
        }
        if (b - a > lim || a <= rect.top || b >= rect.bottom)
            continue;
        for (int half = 0; half < 2; ++half) {
            int top, bottom;
            if (found[half] || !HalfHole(rect, x, half == 0, a, b, top, bottom))
                continue;
            // The rectangle symmetric about this column.
            const int reach = std::min(x - rect.left, rect.right - 1 - x);
            rect.left = x - reach;
            rect.right = x + reach + 1;
            const CRect part(rect.left, top, rect.right, bottom);
            m_nHoleWidth = static_cast<int16_t>(std::max<int>(m_nHoleWidth, HoleWidth(part)));
            double irregularity = 0.0;
            const int h = HoleHeight(part, irregularity);
            if (h == 0 || h > 0.8 * s) {
                m_nHoleHeight = 0;
                return;
            }
            if (h < 0.3 * s)
                irregularity = 0.0;
            height += h;
            irregular[half] = irregularity;
            edge[half] = half == 0 ? bottom : top;
            found[half] = true;
        }
    }
    if (found[0] && found[1])
        height += edge[1] - edge[0];
    m_nHoleHeight = static_cast<int16_t>(std::min(height, 32767));
    m_dHoleIrregularity = std::max(irregular[0], irregular[1]);
}

int CLocWholeNote::HoleWidth(const CRect& rect)
{
    const int cx = rect.CenterPoint().x, cy = rect.CenterPoint().y;
    int from = 0, to = 0;
    bool any = false;
    for (int x = cx; x < rect.right; ++x) {
        int a, b;
        if (VSection(*m_pRLE, x, cy, a, b))
            continue;
        int ca = std::max<int>(a, rect.top + 1), cb = std::min<int>(b, rect.bottom - 1);
        if (cb <= ca) {
            ca = std::max<int>(a, rect.top);
            cb = std::min<int>(b, rect.bottom);
        }
        if (any && ca > from && cb < to)
            break;
        from = any ? std::min(from, ca) : ca;
        to = any ? std::max(to, cb) : cb;
        any = true;
    }
    m_nMeanHoleWidth = 0;
    if (!any || to <= from)
        return 0;
    int best = 0, sum = 0, thin = 0;
    for (int y = from; y < to; ++y) {
        int a, b;
        if (!HSection(*m_pRLE, cx, y, a, b))
            continue;
        best = std::max(best, b - a);
        sum += b - a;
        int la, lb;
        if (a > 0 && !HSection(*m_pRLE, a - 1, y, la, lb) && lb - la <= 4 && ++thin >= 6) {
            best = 0;
            break;
        }
    }
    m_nMeanHoleWidth = sum / (to - from);
    return best;
}

int CLocWholeNote::HoleHeight(const CRect& rect, double& irregularity) const
{
    const int cx = rect.CenterPoint().x;
    int row = -1, a = 0, b = 0;
    for (int y = rect.CenterPoint().y; y < rect.bottom; ++y)
        if (HSection(*m_pRLE, cx, y, a, b)) {
            row = y;
            break;
        }
    if (row < 0)
        return 0;
    a = std::max<int>(a, rect.left);
    b = std::min<int>(b, rect.right);
    int best = 0, count = 0, previousTop = rect.top;
    for (int x = a; x < b; ++x) {
        int top, bottom;
        if (!VSection(*m_pRLE, x, row, top, bottom))
            continue;
        top = std::max<int>(top, rect.top);
        bottom = std::min<int>(bottom, rect.bottom);
        best = std::max(best, bottom - top);
        if (top < previousTop)
            ++count;
        previousTop = top;
    }
    if (b > a)
        irregularity = static_cast<double>(count) / (b - a);
    return best;
}

bool CLocWholeNote::IsOnLine(const CRect& rect)
{
    m_nLineRow = 0;
    const int H = rect.Height();
    if (H < 4)
        return false;
    const int cy = rect.CenterPoint().y;
    auto across = [&](int y) {
        int a, b;
        return y >= 0 && !HSection(*m_pRLE, rect.left, y, a, b) && a <= rect.left && b >= rect.right;
    };
    for (int i = 0; i < H / 4; ++i)
        for (int direction : {-1, 1}) {
            const int y = cy + direction * i;
            if (!across(y))
                continue;
            int count = 0;
            while (count < H && across(y + direction * (count + 1)))
                ++count;
            const int line = y + direction * (count / 2);
            const int nearer = std::min(line - static_cast<int>(rect.top), static_cast<int>(rect.bottom) - line);
            if (std::abs(line - cy) <= nearer) {
                m_nLineRow = line;
                return true;
            }
            return false;
        }
    return false;
}

int CLocWholeNote::CalculatePitch(const CRect& rect) const
{
    const StaveVCut cut = CutAt(rect.CenterPoint().x);
    const int n = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    const double half = 0.5 * Spacing();
    if (n < 1 || !(half > 0))
        return 0;
    const int cy = rect.CenterPoint().y;
    const int bottom = cut.lineY[n - 1], top = cut.lineY[0];
    const double e = (bottom - cy) / half;
    int f = static_cast<int>(e);
    if (e - f > 0.5)
        ++f;
    const bool even = f % 2 == 0;
    if (even == m_bOnLine)
        return 128 + f;
    if (cy < bottom + half && cy > top - half) {
        if (m_bOnLine) {
            for (int i = 0; i < n; ++i)
                if (std::abs(cy - cut.lineY[i]) < half)
                    return 128 + 2 * (n - 1 - i);
        } else {
            for (int i = 0; i + 1 < n; ++i)
                if (cy > cut.lineY[i] && cy < cut.lineY[i + 1])
                    return 127 + 2 * (n - 1 - i);
        }
    }
    return 128 + f - 1;
}

int CLocWholeNote::CalculateVerticalLines(const CRect& rect) const
{
    const int s = Spacing();
    const int cx = rect.CenterPoint().x, cy = rect.CenterPoint().y;
    int best = 0;
    for (int y : {(rect.top + cy) / 2, (cy + rect.bottom) / 2, cy}) {
        int count = 0;
        for (int x = rect.left; x < rect.right;) {
            int a, b;
            const bool white = HSection(*m_pRLE, x, y, a, b);
            a = std::max<int>(a, rect.left);
            b = std::min<int>(b, rect.right);
            if (b <= x)
                break;
            x = b;
            if (white)
                continue;
            const int run = BlackRunLength((a + b) / 2, y);
            // A white pixel of noise does not split a stroke in two.
            for (int wa, wb, na, nb; b < rect.right;) {
                if (!HSection(*m_pRLE, b, y, wa, wb) || wb - wa != 1 || wb >= rect.right ||
                    HSection(*m_pRLE, wb, y, na, nb))
                    break;
                b = std::min<int>(nb, rect.right);
            }
            x = b;
            if (y != cy) {
                if (b - a >= 3 || run > 0.2 * s)
                    ++count;
                continue;
            }
            if (b - a <= 2 || (m_bOnLine && !(run > 0.2 * s)))
                continue;
            const int edge = a > cx ? b : a;
            const int side = std::min(std::abs(edge - static_cast<int>(rect.left)), std::abs(static_cast<int>(rect.right) - edge));
            if (std::abs(edge - cx) < side) {
                count = 9;
                break;
            }
            ++count;
        }
        best = std::max(best, count);
        if (count > 2)
            break;
    }
    return best;
}

int CLocWholeNote::CountLedgerLines(int pitch, const CRect& rect, const StaveDescr& stave, CLocStaveParams& params,
                                    const CRLE& rle)
{
    if (pitch >= 128 && pitch <= 136)
        return 0;
    const int s = stave.lineSpacing;
    if (s <= 0)
        return 0;
    const int a = pitch < 128 ? 128 - pitch : pitch - 136;
    StaveVCut cut{};
    cut.x = rect.CenterPoint().x;
    CStaffCuts::GetStaveCutForDescr(&cut, &stave);
    const int n = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    if (n < 1)
        return 0;
    const int widen = static_cast<int>(0.1 * rect.Width());
    CRect window(rect.left - widen, 0, rect.right + widen, 0);
    if (pitch > 136) {
        window.top = rect.top + static_cast<int>(0.3 * s);
        window.bottom = cut.lineY[0] - static_cast<int>(0.5 * s);
    } else {
        window.top = cut.lineY[n - 1] + static_cast<int>(0.5 * s);
        window.bottom = rect.bottom - static_cast<int>(0.3 * s);
    }
    int lines[20];
    int count = 0, topPitch = -1;
    CRect ledgerBox, beamZone(0, 0, 0, 0);
    const int capacity = std::min(a / 2 + 2, 20);
    const int found = CLocStem::FindLinesForNotes(window, cut, lines, count, topPitch, ledgerBox, capacity,
                                                  beamZone, params, rle);
    if (found <= 0)
        return found;
    const int reach = std::max(1, static_cast<int>(kLedgerOverhangSpaces * s + 0.5));
    CRect rows = window;
    rows.top = std::max<int>(0, rows.top);
    rows.bottom = std::min<int>(rle.PageHeight(), rows.bottom);
    return std::min(found, LedgerBandsAcross(rle, rows, rect, reach));
}

int CLocWholeNote::CalculateAddedLinesNumber(const CRect& rect, CLocStaveParams& params) const
{
    return CountLedgerLines(m_nPitch, rect, m_StaveDescr, params, *m_pRLE);
}

} // namespace qn
