// The notes of one stem: the staff and ledger lines beside its stick, the
// candidate head positions on both sides, the heads found there (by the
// projections, the solid-head network and the open-head recognizer), the
// correction of impossible combinations, the stem's direction, its flag,
// its rectangles and the recognition pitch of a row.
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Notes/NoteheadsLocalizer.h"
#include "Recognition/Notes/StemHalfNotesRecognizer.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qn {

namespace {

constexpr int kLineCapacity = 32;
constexpr int kSolidHeadClass = 170;
constexpr int kOpenHeadClass = 169;
// The stem of a flagged note runs on past its heads by two line spacings and
// more (a grace note's by one and a half and more); the body of a quarter or
// an eighth rest, its hook at the top taken for a head and its strokes for
// flags, by about one and a quarter ...
constexpr double kFlaggedStemMinSpacings = 1.4;
// ... and is wider than the stave's stems: five columns where they have three
// on a 300-dpi page.  A stick this many times as wide as the stave's
// stems or wider is no stem of a flagged note where it is that short.
constexpr double kRestBodyWidthRatio = 1.5;
// An unbeamed stem's straight run past its heads, in tenths of a line
// spacing: its shortest at 200 dpi, between slurs or a flag's roots, is
// about half a spacing; a rest's slanting strokes hold a quarter at most.
constexpr int kStraightRunPastHeadsTenths = 4;
// A rest's body taken for a stick runs on past the stroke taken for its
// head by one to one and a half spacings; a note's stem, a grace note's
// on a blurred page too (its flag and slash leave it a third of a spacing
// of straight rows), by seven quarters of a spacing and more.
constexpr int kRestBodyMaxPastQuarters = 7;

int LineCount(const StaveVCut& cut)
{
    return std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
}

// Plain minimum and maximum per side (no empty-rectangle rule).
void Widen(CRect& into, const CRect& r)
{
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

// The union of the Windows kind: an empty rectangle adds nothing.
void Unite(CRect& into, const CRect& r)
{
    CRect u;
    u.UnionRect(&into, &r);
    into = u;
}

int ImageWidth(const CLocStaveParams& params)
{
    return params.m_pTiff != nullptr ? static_cast<int>(params.m_pTiff->width) : 0;
}

int ImageHeight(const CLocStaveParams& params)
{
    return params.m_pTiff != nullptr ? static_cast<int>(params.m_pTiff->height) : 0;
}

} // namespace

// --- Pitch and sizes --------------------------------------------------------------

StaveVCut CLocStem::StaveCutAt(const CLocStaveParams& params, int x)
{
    StaveVCut cut{};
    cut.x = x;
    if (params.m_pStaveDescr != nullptr)
        CStaffCuts::GetStaveCutForDescr(&cut, params.m_pStaveDescr);
    return cut;
}

int CLocStem::CutSpacing(const StaveVCut& cut, const CLocStaveParams& params)
{
    const int n = LineCount(cut);
    if (n < 2)
        return params.GetLineSpacing();
    return (cut.lineY[n - 1] - cut.lineY[0] + 2) / (n - 1);
}

void CLocStem::CalculateNoteHeadSize(const CLocStaveParams& params, const StaveVCut& cut, CSize& size)
{
    size.cx = 9 * params.m_nQuarterNoteWidth / 8;
    size.cy = CutSpacing(cut, params) - 2;
}

int CLocStem::CalculatePitch(const CLocStaveParams& params, const StaveVCut& cut, int y)
{
    const int n = LineCount(cut);
    const float h = static_cast<float>(params.GetLineSpacing()) * 0.5f;
    // Without lines or a spacing there is no pitch (and nothing to divide by).
    if (n < 1 || !(h > 0.0f))
        return 0;
    const int y1 = cut.lineY[0], yn = cut.lineY[n - 1];
    // Above the top line (pitch n + 131) each half space is a step, to the
    // nearest one: a head centred nearer a ledger line than the space below
    // it is on the line.
    if (y < y1 - h)
        return n + 131 + static_cast<int>(std::lround((y1 - y) / h));
    // Exactly half a space outside either edge line is the space there.
    if (y >= yn + h)
        return (132 - n) - static_cast<int>((y - yn - h / 2) / h);
    int p = 132 - n;
    float previous = std::fabs(static_cast<float>(y - yn));
    for (int i = n - 1; i >= 0; --i) {
        const float e = std::fabs(static_cast<float>(y - cut.lineY[i]));
        if (previous < e)
            return p;
        const float d = std::fabs(static_cast<float>(y - cut.lineY[i]) + h);
        if (e < d)
            return p + 1;
        p += 2;
        previous = d;
    }
    return p;
}

int CLocStem::CalculatePitch(const CLocStaveParams& params, const CRect& rect)
{
    const StaveVCut cut = CLocStem::StaveCutAt(params, (rect.left + rect.right) / 2);
    return CalculatePitch(params, cut, (rect.top + rect.bottom) / 2);
}

int CLocStem::GetYForEMFPitch(int pitch, int yTop, int yBottom)
{
    return static_cast<int>(yBottom - (pitch - 128) * (yBottom - yTop) / 8.0 + 0.5);
}

// --- Lines beside the stick ---------------------------------------------------------

int CLocStem::FindLinesForNotes(CRect& window, StaveVCut& cut, int* lines, int& count, int& topPitch,
                                CRect& ledgerBox, int capacity, CRect& beamZone, CLocStaveParams& params,
                                const CRLE& rle)
{
    count = 0;
    topPitch = -1;
    ledgerBox = CRect(window.left, window.bottom, window.right, window.top);
    const int width = window.Width();
    const int n = LineCount(cut);
    if (width < 4 || window.Height() < 4 || n < 1 || lines == nullptr)
        return 0;
    const int S = CutSpacing(cut, params);
    if (S <= 0)
        return 0;
    const int y1 = cut.lineY[0], yn = cut.lineY[n - 1];
    const int pTop = std::max(0, std::min<int>(window.top, yn + S / 4));
    const int pEnd = std::min(rle.PageHeight(), std::max<int>(window.bottom, y1 - S / 4));
    const int rows = pEnd - pTop;
    if (rows <= 0)
        return 0;
    std::vector<int> projection(static_cast<size_t>(rows)), dark(static_cast<size_t>(rows), 0);
    for (int y = pTop; y < pEnd; ++y)
        projection[static_cast<size_t>(y - pTop)] = noteimage::RowBlack(rle, y, window.left, window.right);
    // The thickness of each dark run ended inside the rows.
    for (int i = 0; i < rows;) {
        if (2 * projection[static_cast<size_t>(i)] <= width) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < rows && 2 * projection[static_cast<size_t>(j + 1)] > width)
            ++j;
        if (j + 1 < rows)
            for (int k = i; k <= j; ++k)
                dark[static_cast<size_t>(k)] = j - i + 1;
        i = j + 1;
    }
    // Local maxima only (plateaus at their middle row).
    std::vector<int> peaks(static_cast<size_t>(rows), 0);
    if (rows >= 3) {
        peaks[static_cast<size_t>(rows - 1)] = projection[static_cast<size_t>(rows - 1)];
        for (int i = 1; i < rows - 1;) {
            int j = i;
            while (j + 1 < rows && projection[static_cast<size_t>(j + 1)] == projection[static_cast<size_t>(i)])
                ++j;
            if (j >= rows - 1)
                break;
            const int v = projection[static_cast<size_t>(i)];
            if (projection[static_cast<size_t>(i - 1)] < v && v > projection[static_cast<size_t>(j + 1)])
                peaks[static_cast<size_t>((i + j + 1) / 2)] = v;
            i = j + 1;
        }
    } else {
        peaks = projection;
    }
    // Strong enough for a line (thin runs get a bonus).
    const int thickness = params.GetLineThickness();
    for (int i = 0; i < rows; ++i) {
        const int v = peaks[static_cast<size_t>(i)];
        if (v == 0)
            continue;
        const int bonus = dark[static_cast<size_t>(i)] < (2 * thickness + 6) / 5 ? (width + 3) / 6 : 0;
        if (v + bonus < (5 * width + 3) / 6)
            peaks[static_cast<size_t>(i)] = 0;
    }
    const bool zone = !beamZone.IsRectEmpty() && beamZone.top < beamZone.bottom;
    int ledgers = 0;
    auto strongest = [&](int from, int to) {   // rows from..to inclusive; -1 for none
        int best = -1;
        for (int y = std::max(from, pTop); y <= std::min(to, pEnd - 1); ++y)
            if (peaks[static_cast<size_t>(y - pTop)] > 0 &&
                (best < 0 || peaks[static_cast<size_t>(y - pTop)] > peaks[static_cast<size_t>(best - pTop)]))
                best = y;
        return best;
    };
    auto ledger = [&](int y) {
        if (zone && y >= beamZone.top && y < beamZone.bottom)
            return;
        ++ledgers;
        if (ledgerBox.top > y)
            ledgerBox.top = y;
        if (ledgerBox.bottom < y + 1)
            ledgerBox.bottom = y + 1;
    };
    const int nearStep = (3 * S + 2) / 4 - 1, farStep = 4 * S / 3 + 1;
    // The positions beyond the stave's edge line, one line distance apart
    // (up: direction -1), each the strongest line row near where it is
    // expected, or the expected row itself; those in the window in order of
    // the walk, with their pitches.
    auto beyond = [&](int direction, int edge, int pitch) {
        std::vector<std::pair<int, int>> out;
        for (int pos = edge;; pitch -= 2 * direction) {
            const int expected = pos + direction * S;
            const int from = direction < 0 ? std::max(pos - farStep, pTop) : pos + nearStep;
            const int to = direction < 0 ? std::min(pos - nearStep, pEnd - 1) : std::min(pos + farStep, pEnd - 1);
            if ((direction < 0 ? expected < pTop : expected > pEnd) || to - from + 1 < 2)
                break;
            const int found = strongest(from, to);
            if (found >= 0)
                ledger(found);
            pos = found >= 0 ? found : expected;
            // Above the stave the lines between the window and the stave
            // stay too, as the stave's first line below the window does:
            // the gap below the window's last line is then one spacing.
            if (pos >= window.top && (pos < window.bottom || direction < 0))
                out.emplace_back(pos, pitch);
        }
        return out;
    };
    // Top to bottom: above the stave, its own lines, below it.
    const std::vector<std::pair<int, int>> above = beyond(-1, y1, n + 133);
    std::vector<std::pair<int, int>> recorded(above.rbegin(), above.rend());
    const int limit = std::min<int>(yn + 2, window.bottom - 1);
    for (int i = 0; i < n; ++i) {
        const int y = cut.lineY[i];
        if (y < window.top)
            continue;
        recorded.emplace_back(y, n + 131 - 2 * i);
        if (y > limit)
            break;
    }
    for (const auto& r : beyond(1, yn, 131 - n))
        recorded.push_back(r);
    for (const auto& r : recorded) {
        if (count >= capacity)
            break;
        if (count == 0)
            topPitch = r.second;
        lines[count++] = r.first;
    }
    return ledgers;
}

// --- Tries ------------------------------------------------------------------------------

int CLocStem::FindNotesTries(CLocStaveParams& params)
{
    if (m_nNumNotesTries > 0)
        return m_nNumNotesTries;
    if (m_pLocPage == nullptr || m_pLocPage->GetRLE() == nullptr || params.m_pStaveDescr == nullptr)
        return 0;
    const CRLE& rle = *m_pLocPage->GetRLE();
    const int imageW = ImageWidth(params) > 0 ? ImageWidth(params) : rle.PageWidth();
    const int imageH = ImageHeight(params) > 0 ? ImageHeight(params) : rle.PageHeight();
    const CRect& stick = m_rcVertStick;
    const int cx = (stick.left + stick.right + 1) / 2;
    StaveVCut cut = CLocStem::StaveCutAt(params, cx);
    CSize head;
    CalculateNoteHeadSize(params, cut, head);
    const int S = CutSpacing(cut, params);
    const int w = head.cx;
    if (S <= 0 || w <= 0)
        return 0;
    // 2. Vertical limits.
    const int q = (params.m_nStaveHeight + 4) / 8;
    int topLimit = std::max(0, static_cast<int>(stick.top) - q);
    int bottomLimit = std::min(imageH - 1, static_cast<int>(stick.bottom) + q);
    // 3. The beam zone.
    CRect beamZone(stick.left, bottomLimit, stick.right, topLimit);
    for (int side = LEFT; side <= RIGHT; ++side) {
        const TBeamsInfo& up = m_aBeams[UPPER];
        if (up.numBeams[side] > 0) {
            beamZone.top = std::min<int>(beamZone.top, up.yStart);
            beamZone.bottom = std::max<int>(beamZone.bottom, up.yEnd[side]);
        }
        const TBeamsInfo& down = m_aBeams[LOWER];
        if (down.numBeams[side] > 0) {
            beamZone.top = std::min<int>(beamZone.top, down.yEnd[side]);
            beamZone.bottom = std::max<int>(beamZone.bottom, down.yStart);
        }
    }
    // 4, 5. The lines beside the stick, left and right.
    CRect leftWindow(std::max(0, cx - (5 * w + 2) / 4 + 1), topLimit, std::min(imageW - 1, cx + (w + 2) / 4 - 2) + 1,
                     bottomLimit + 1);
    CRect rightWindow(std::max(0, cx - (w + 2) / 4), topLimit, std::min(imageW - 1, cx + (5 * w + 2) / 4) + 1,
                      bottomLimit + 1);
    int leftLines[kLineCapacity], rightLines[kLineCapacity];
    int leftCount = 0, rightCount = 0, leftTop = -1, rightTop = -1;
    CRect leftBox, rightBox;
    const int leftLedgers = FindLinesForNotes(leftWindow, cut, leftLines, leftCount, leftTop, leftBox, kLineCapacity,
                                              beamZone, params, rle);
    const int rightLedgers = FindLinesForNotes(rightWindow, cut, rightLines, rightCount, rightTop, rightBox,
                                               kLineCapacity, beamZone, params, rle);
    const bool useRight = rightLedgers > leftLedgers || (rightLedgers == leftLedgers && rightCount < leftCount);
    const int* lines = useRight ? rightLines : leftLines;
    const int count = useRight ? rightCount : leftCount;
    const int topPitch = useRight ? rightTop : leftTop;
    m_nNumLedgerLines = useRight ? rightLedgers : leftLedgers;
    m_rcLedgerLines = useRight ? rightBox : leftBox;
    if (count == 0)
        return 0;
    // 6. Beams narrow the limits.
    for (int side = LEFT; side <= RIGHT; ++side) {
        if (m_aBeams[UPPER].numBeams[side] > 0)
            topLimit = std::max(topLimit, m_aBeams[UPPER].yEnd[side] + m_aBeams[UPPER].nThickness / 2);
        if (m_aBeams[LOWER].numBeams[side] > 0)
            bottomLimit = std::min(bottomLimit, m_aBeams[LOWER].yEnd[side] + m_aBeams[LOWER].nThickness / 2);
    }
    // Lines carry the pitches of the bottom line's parity (133 - n): even on
    // staves of an odd number of lines, odd on the others.
    const int bottomLinePitch = 133 - LineCount(cut);
    auto isLinePitch = [&](int pitch) { return ((pitch - bottomLinePitch) % 2 + 2) % 2 == 0; };
    // 7. Tries along each side.
    try {
        for (int side = LEFT; side <= RIGHT; ++side) {
            const int x0 = side == LEFT ? std::max(0, static_cast<int>(stick.left) - w) : stick.right;
            const int x1 = side == LEFT ? stick.left : std::min(imageW, static_cast<int>(stick.right) + w);
            int k = 0;
            while (k < count && lines[k] < topLimit)
                ++k;
            if (k >= count)
                continue;
            int pitch = topPitch - 2 * k;
            int hh = head.cy;
            auto add = [&](int centre, int height, int p) {
                AddNoteTry(CRect(x0, centre - height / 2, x1, centre - height / 2 + height), p,
                           static_cast<THorzDirection>(side));
            };
            auto gapBelow = [&](int i) { return i + 1 < count ? lines[i + 1] - lines[i] : S; };
            if (topLimit < lines[k] - 3 * S / 4) {
                const int centre = k > 0 ? (lines[k - 1] + lines[k]) / 2 : lines[k] - S / 2;
                const int height = k > 0 ? lines[k] - lines[k - 1] - 2 : head.cy;
                add(centre, height, pitch + 1);
            }
            int centre;
            bool atLine;
            if (lines[k] > topLimit + S / 4) {
                centre = lines[k];
                atLine = true;
            } else {
                centre = lines[k] + gapBelow(k) / 2;
                if (k + 1 < count)
                    hh = (7 * gapBelow(k) + 4) / 8;
                atLine = false;
                --pitch;
            }
            for (;;) {
                if (centre >= bottomLimit - hh / 4 || centre + hh - hh / 2 >= imageH - 1)
                    break;
                add(centre, hh, pitch);
                --pitch;
                if (!isLinePitch(pitch)) {
                    // The space below the current line.
                    centre = lines[k] + gapBelow(k) / 2;
                    atLine = false;
                } else {
                    if (k + 1 >= count)
                        break;
                    ++k;
                    centre = lines[k];
                    hh = (7 * gapBelow(k) + 4) / 8;
                    atLine = true;
                }
            }
            (void)atLine;
        }
    } catch (const CLocExc_NoEmptyNoteTry&) {
        // The tries found so far stay.
    }
    return m_nNumNotesTries;
}

// --- The localizer's tries ------------------------------------------------------------

void CLocStem::FillWithEnfHeights(NoteheadsLocalizer& localizer) const
{
    std::vector<int> pitches;
    for (int i = 0; i < m_nNumNotesTries; ++i) {
        const TNoteTry& t = m_aNotesTries[i];
        if (std::find(pitches.begin(), pitches.end(), t.nPitch) != pitches.end())
            continue;
        pitches.push_back(t.nPitch);
        if (!localizer.AddPair(t.nPitch, (t.rcNote.top + t.rcNote.bottom) / 2))
            break;
    }
}

void CLocStem::TransferLocalizedNotes(const NoteheadsLocalizer& localizer)
{
    for (int i = 0; i < localizer.GetResultCount() && m_nNumNetNotesTries < kMaxNoteTries; ++i) {
        const CLocNote& n = localizer.GetResult(i);
        AddNetNoteTry(n.m_rcNoteHead, n.m_nEMFPitch, n.m_bLeft ? LEFT : RIGHT);
    }
}

void CLocStem::FindNetNotesTries(CLocStaveParams& params)
{
    RecognizeRestBeamsInDir(UPPER, params);
    RecognizeRestBeamsInDir(LOWER, params);
    FindNotesTries(params);
    if (m_pLocPage == nullptr || !NoteheadsLocalizer::Enabled())
        return;
    NoteheadsLocalizer localizer(VireoUtil::toVireoRect(m_rcVertStick), *m_pLocPage, params);
    FillWithEnfHeights(localizer);
    localizer.run();
    TransferLocalizedNotes(localizer);
}

// --- Heads ----------------------------------------------------------------------------------

void CLocStem::RecognizeNoteheadsUsingManualMethods(CLocStaveParams& params)
{
    const vireo::Rect stick = VireoUtil::toVireoRect(m_rcVertStick);
    const vireo::Rect none{};
    const bool thin = m_pLocPage != nullptr && m_pLocPage->m_bThinStems;
    for (int i = 0; i < m_nNumNotesTries; ++i) {
        const TNoteTry& t = m_aNotesTries[i];
        CLocNote& note = GetEmptyLocNote();
        note.Clear();
        note.SetPage(m_pLocPage);
        note.m_bNetCheck = m_bQuickRecognition ? 0 : 1;
        note.m_bGraceCheck = m_bQuickRecognition ? 0 : 1;
        const int left = t.dir == LEFT ? 1 : 0;
        bool found = note.Recognize(left, t.nPitch, t.rcNote, stick, none, params);
        if (!found && thin) {
            note.m_bGraceCheck = 0;
            CRect moved = t.rcNote;
            moved.OffsetRect(left ? -3 : 3, 0);
            found = note.Recognize(left, t.nPitch, moved, stick, none, params);
        }
        if (found)
            ++m_nNumNotes[left ? LEFT : RIGHT];
        else
            EmptyLocNote();
    }
}

void CLocStem::RemoveRecognizedNetTries()
{
    int kept = 0;
    for (int i = 0; i < m_nNumNetNotesTries; ++i) {
        const CRect& t = m_aNetNotesTries[i].rcNote;
        bool covered = false;
        for (int k = 0; k < m_nFirstEmptyNote && !covered; ++k) {
            const CRect& h = m_LocNotes[k].m_rcNoteHead;
            const long long w = std::min(t.right, h.right) - std::max(t.left, h.left);
            const long long ht = std::min(t.bottom, h.bottom) - std::max(t.top, h.top);
            const long long smaller =
                std::min(static_cast<long long>(t.Width()) * t.Height(), static_cast<long long>(h.Width()) * h.Height());
            covered = w > 0 && ht > 0 && smaller > 0 && w * ht * 1000 / smaller >= 600;
        }
        if (!covered)
            m_aNetNotesTries[kept++] = m_aNetNotesTries[i];
    }
    m_nNumNetNotesTries = kept;
}

bool CLocStem::RecognizeNotehead(const TNoteTry& attempt, const CLocStaveParams& params, CLocNote& note) const
{
    if (m_pLocPage == nullptr || m_pLocPage->m_pVireo == nullptr)
        return false;
    const int side = 3 * params.GetLineSpacing() + 1;
    const CPoint c = attempt.rcNote.CenterPoint();
    const vireo::Rect square{c.x - side / 2, c.y - side / 2, side, side};
    if (!m_pLocPage->IsWithinPageBoundaries(square))
        return false;
    const int type = static_cast<int>(m_pLocPage->m_pVireo->recognizeSolidNotehead(square).type);
    if (type != kSolidHeadClass && type != kOpenHeadClass)
        return false;
    note.m_bSolidByNet = 1;
    note.m_bRecognized = 1;
    note.m_rcNoteHead = attempt.rcNote;
    note.m_bLeft = attempt.dir == LEFT ? 1 : 0;
    note.m_bSolid = type == kSolidHeadClass ? 1 : 0;
    note.m_nEMFPitch = attempt.nPitch;
    return true;
}

void CLocStem::RecognizeSolidNoteheadsUsingNetwork(CLocStaveParams& params)
{
    if (m_nNumNetNotesTries == 0)
        return;
    RemoveRecognizedNetTries();
    for (int i = 0; i < m_nNumNetNotesTries; ++i) {
        CLocNote& note = GetEmptyLocNote();
        note.Clear();
        note.SetPage(m_pLocPage);
        if (RecognizeNotehead(m_aNetNotesTries[i], params, note))
            ++m_nNumNotes[note.m_bLeft ? LEFT : RIGHT];
        else
            EmptyLocNote();
    }
}

void CLocStem::RecognizeOpenNoteheadsUsingNetwork(CLocStaveParams& params)
{
    if (m_bQuickRecognition || !StemHalfNotesRecognizer::Enabled())
        return;
    StemHalfNotesRecognizer recognizer(*this, m_aNotesTries, m_aNotesTries + m_nNumNotesTries, params);
    Array<TNoteTry, 16> results;
    recognizer.Recognize(results);
    for (const TNoteTry& t : results) {
        CLocNote& note = GetEmptyLocNote();
        note.Clear();
        note.SetPage(m_pLocPage);
        note.m_bRecognized = 1;
        note.m_rcNoteHead = t.rcNote;
        note.m_bLeft = t.dir == LEFT ? 1 : 0;
        note.m_bSolid = 0;
        note.m_nEMFPitch = t.nPitch;
        ++m_nNumNotes[note.m_bLeft ? LEFT : RIGHT];
    }
}

// --- Direction and correction ----------------------------------------------------------------

void CLocStem::DecideStemDir()
{
    const TBeamsInfo& up = m_aBeams[UPPER];
    const TBeamsInfo& down = m_aBeams[LOWER];
    int left = 0, right = 0;
    CRect notes(m_rcVertStick.left, m_rcVertStick.bottom, m_rcVertStick.right, m_rcVertStick.top);
    bool any = false;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i) {
        (m_LocNotes[i].m_bLeft ? left : right)++;
        const CRect& h = m_LocNotes[i].m_rcNoteHead;
        if (!any)
            notes = h;
        else
            Widen(notes, h);
        any = true;
    }
    if (up.numBeams[LEFT] > 0 || up.numBeams[RIGHT] > 0)
        m_dirStem = UPPER;
    else if (down.numBeams[LEFT] > 0 || down.numBeams[RIGHT] > 0)
        m_dirStem = LOWER;
    else if (left == 0)
        m_dirStem = LOWER;
    else if (right == 0)
        m_dirStem = UPPER;
    else
        m_dirStem = (notes.top - m_rcVertStick.top) > (m_rcVertStick.bottom - notes.bottom) ? UPPER : LOWER;
}

void CLocStem::CorrectRecognizedNotesHeads(CLocStaveParams& params)
{
    if (m_nFirstEmptyNote <= 0)
        return;
    DecideStemDir();
    for (int i = 0; i < m_nFirstEmptyNote; ++i)
        m_LocNotes[i].m_bRecognized = 0;
    RebuildPitchList();
    // 2. The same pitch twice.
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < m_nFirstEmptyNote && !again; ++i)
            for (int j = i + 1; j < m_nFirstEmptyNote && !again; ++j) {
                const CLocNote& a = m_LocNotes[i];
                const CLocNote& b = m_LocNotes[j];
                if (a.m_nEMFPitch != b.m_nEMFPitch)
                    continue;
                if (a.m_bSolid == b.m_bSolid && m_nFirstEmptyNote != 2)
                    continue;
                const int c = (a.m_rcNoteHead.top + a.m_rcNoteHead.bottom) / 2;
                const int t = a.m_rcNoteHead.Height();
                int remove = -1;
                if (c < m_rcVertStick.top + t)
                    remove = a.m_bLeft ? i : j;
                else if (c > m_rcVertStick.bottom - t)
                    remove = a.m_bLeft ? j : i;
                if (remove >= 0) {
                    RemoveNote(remove, true);
                    again = true;
                }
            }
    }
    // 3. A false solid head inside an open cluster.
    {
        int solid = 0;
        for (int i = 0; i < m_nFirstEmptyNote; ++i)
            solid += m_LocNotes[i].m_bSolid ? 1 : 0;
        if (m_nFirstEmptyNote >= 3 && solid <= m_nFirstEmptyNote - solid) {
            bool cluster = false;
            for (int i = 0; i + 2 < m_nFirstEmptyNote && !cluster; ++i) {
                const CLocNote& a = m_LocNotes[i];
                const CLocNote& b = m_LocNotes[i + 1];
                const CLocNote& c = m_LocNotes[i + 2];
                cluster = a.m_bLeft == b.m_bLeft && b.m_bLeft == c.m_bLeft && !a.m_bSolid && b.m_bSolid &&
                          !c.m_bSolid && std::abs(a.m_nEMFPitch - b.m_nEMFPitch) == 1 &&
                          std::abs(b.m_nEMFPitch - c.m_nEMFPitch) == 1;
            }
            if (cluster)
                RemoveNotesOneKind(false);
        }
    }
    // 4. Greedy acceptance by sureness.
    const int n = m_nFirstEmptyNote;
    int solidCount = 0;
    for (int i = 0; i < n; ++i)
        solidCount += m_LocNotes[i].m_bSolid ? 1 : 0;
    const int openCount = n - solidCount;
    std::vector<bool> examined(static_cast<size_t>(n), false);
    std::vector<int> accepted;
    const int stickHeight = m_rcVertStick.Height();
    for (int round = 0; round < n; ++round) {
        int best = -1;
        for (int i = 0; i < n; ++i) {
            if (examined[static_cast<size_t>(i)])
                continue;
            if (best < 0) {
                best = i;
                continue;
            }
            const CLocNote& a = m_LocNotes[i];
            const CLocNote& b = m_LocNotes[best];
            if (std::fabs(a.m_dSureness - b.m_dSureness) > 0.001) {
                if (a.m_dSureness > b.m_dSureness)
                    best = i;
                continue;
            }
            if ((a.m_bSolid != 0) != (b.m_bSolid != 0)) {
                const bool solidWins = solidCount >= openCount;
                if ((a.m_bSolid != 0) == solidWins)
                    best = i;
            } else if (a.m_bSolid) {
                if (m_dirStem == UPPER ? a.m_nEMFPitch > b.m_nEMFPitch : a.m_nEMFPitch < b.m_nEMFPitch)
                    best = i;
            }
        }
        if (best < 0)
            break;
        examined[static_cast<size_t>(best)] = true;
        const CLocNote& note = m_LocNotes[best];
        bool ok = true;
        for (int k : accepted) {
            const CLocNote& other = m_LocNotes[k];
            if (other.m_bLeft == note.m_bLeft && std::abs(other.m_nEMFPitch - note.m_nEMFPitch) < 2)
                ok = false;
            if (other.m_bLeft != note.m_bLeft && other.m_nEMFPitch == note.m_nEMFPitch &&
                stickHeight < (7 * params.m_nStaveHeight + 2) / 4)
                ok = false;
        }
        if (ok) {
            accepted.push_back(best);
            m_LocNotes[best].m_bRecognized = 1;
        }
    }
    // 5. The others go.
    for (int i = m_nFirstEmptyNote - 1; i >= 0; --i)
        if (!m_LocNotes[i].m_bRecognized)
            RemoveNote(i, true);
    // 6. Solid notes, and an open note hanging below solid ones on the right.
    m_bSolidNotes = 0;
    for (int i = 0; i < m_nFirstEmptyNote; ++i)
        m_bSolidNotes |= m_LocNotes[i].m_bSolid ? 1 : 0;
    if (m_nFirstEmptyNote >= 2) {
        int hi = 0, lo = 0;
        bool mixed = false;
        for (int i = 0; i < m_nFirstEmptyNote; ++i) {
            if (m_LocNotes[i].m_nEMFPitch > m_LocNotes[hi].m_nEMFPitch)
                hi = i;
            if (m_LocNotes[i].m_nEMFPitch < m_LocNotes[lo].m_nEMFPitch)
                lo = i;
            mixed = mixed || (m_LocNotes[i].m_bSolid != m_LocNotes[0].m_bSolid);
        }
        const CLocNote& high = m_LocNotes[hi];
        const CLocNote& low = m_LocNotes[lo];
        if (mixed && high.m_bSolid && !low.m_bSolid && !high.m_bLeft && !low.m_bLeft &&
            m_rcVertStick.bottom - low.m_rcNoteHead.bottom <
                std::min(2 * low.m_rcNoteHead.Height(), stickHeight / 2))
            RemoveNote(lo, true);
    }
    SortNotesByPitch();
}

// --- Rectangles and order ----------------------------------------------------------------

void CLocStem::CalcNotesRect()
{
    const CRect swapped(m_rcVertStick.right, m_rcVertStick.bottom, m_rcVertStick.left, m_rcVertStick.top);
    m_rcNotes = swapped;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        Unite(m_rcNotes, m_LocNotes[i].m_rcNoteHead);
    if (m_nFirstEmptyNote <= 0) {
        // Without notes the full box stays the stick's own.
        m_rcNotesAcc = CRect(0, 0, 0, 0);
        return;
    }
    m_rcNotesAcc = swapped;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        if (m_LocNotes[i].HasAccidental())
            Unite(m_rcNotesAcc, m_LocNotes[i].m_rcAccidental);
    Unite(m_rcNotesAcc, m_rcNotes);
    Widen(m_rcFull, m_rcNotesAcc);
}

void CLocStem::AddRectToFull(const CRect& r)
{
    Widen(m_rcFull, r);
}

void CLocStem::CalcFullRect(int withNotes)
{
    if (withNotes && m_nFirstEmptyNote > 0)
        CalcNotesRect();
    m_rcFull = m_rcVertStick;
    if (m_nFirstEmptyNote > 0)
        Unite(m_rcFull, m_rcNotesAcc);
    if (m_nNumDots > 0)
        m_rcFull.right = std::max<decltype(m_rcFull.right)>(m_rcFull.right, m_xMaxDots);
    if (m_nArticulation != -1)
        for (int k = 0; k < kMaxArticulations; ++k)
            if (m_nArticulation & (1 << k))
                Unite(m_rcFull, m_rcArticulation[k]);
    if (m_nNumFlags > 0)
        Unite(m_rcFull, m_rcFlag);
}

void CLocStem::SortNotesByPitch()
{
    m_nNumNotes[LEFT] = m_nNumNotes[RIGHT] = 0;
    std::vector<CLocNote*> left, right;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i) {
        CLocNote* n = &m_LocNotes[i];
        (n->m_bLeft ? left : right).push_back(n);
        ++m_nNumNotes[n->m_bLeft ? LEFT : RIGHT];
    }
    auto byPitch = [](const CLocNote* a, const CLocNote* b) { return a->m_nEMFPitch > b->m_nEMFPitch; };
    std::stable_sort(left.begin(), left.end(), byPitch);
    std::stable_sort(right.begin(), right.end(), byPitch);
    size_t a = 0, b = 0;
    int k = 0;
    while (a < left.size() || b < right.size()) {
        if (b >= right.size() || (a < left.size() && left[a]->m_nEMFPitch > right[b]->m_nEMFPitch))
            m_apLocNotesByPitch[k++] = left[a++];
        else
            m_apLocNotesByPitch[k++] = right[b++];
    }
    for (; k < kMaxNotes; ++k)
        m_apLocNotesByPitch[k] = nullptr;
}

void CLocStem::SortWholeNotesByPitch()
{
    int k = 0;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        m_apLocNotesByPitch[k++] = &m_LocNotes[i];
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j)
            if (m_apLocNotesByPitch[j]->m_nEMFPitch < m_apLocNotesByPitch[i]->m_nEMFPitch)
                std::swap(m_apLocNotesByPitch[i], m_apLocNotesByPitch[j]);
    for (; k < kMaxNotes; ++k)
        m_apLocNotesByPitch[k] = nullptr;
}

// --- The passes ---------------------------------------------------------------------------

int CLocStem::RecognizeNotesHeads(CLocStaveParams& params)
{
    m_nFirstEmptyNote = 0;
    m_nNumNotes[LEFT] = m_nNumNotes[RIGHT] = 0;
    if (FindNotesTries(params) == 0) {
        SortNotesByPitch();
        return 0;
    }
    try {
        RecognizeNoteheadsUsingManualMethods(params);
        RecognizeSolidNoteheadsUsingNetwork(params);
        RecognizeOpenNoteheadsUsingNetwork(params);
        if (m_nFirstEmptyNote > 0) {
            CorrectRecognizedNotesHeads(params);
            CalcNotesRect();
        }
    } catch (const CLocExc&) {
        // The notes found so far stay.
    }
    SortNotesByPitch();
    if (!m_bQuickRecognition && m_rcVertStick.Height() >= (3 * params.m_nStaveHeight + 2) / 4)
        for (int i = 0; i < m_nFirstEmptyNote; ++i) {
            const int width = m_LocNotes[i].m_rcNoteHead.Width();
            if (m_LocNotes[i].m_bSolid)
                params.AddQuarterNoteWidth(width);
            else
                params.AddHalfNoteWidth(width);
        }
    return m_nFirstEmptyNote;
}

int CLocStem::RecognizeNotes(CLocStaveParams& params)
{
    if (RecognizeNotesHeads(params) == 0)
        return 0;
    RecognizeNotesAccidentals(params, 0);
    if (!m_bQuickRecognition)
        RecognizeNotesDots(params);
    return m_nFirstEmptyNote;
}

namespace {

// Flags stacked along the stem's far end can pass for heads; once the flags
// are found, a head whose middle lies among them goes, the head at the
// stem's head end always kept.  Flags grow to the right of the stem, up or
// down: a head left of it is no flag, however far the flag's curl reaches
// down beside it (the top head of a chord on a short flagged stem).
void DropHeadsAmongFlags(CLocStem& stem)
{
    const bool up = stem.m_dirStem == CLocStem::UPPER;
    const CRect& flag = stem.m_rcFlag;
    const auto among = [&](int i) {
        const CLocNote& note = stem.GetLocNote(i);
        if (note.m_bLeft != 0)
            return false;
        const CRect& head = note.m_rcNoteHead;
        const int y = (head.top + head.bottom) / 2;
        return up ? y < flag.bottom : y > flag.top;
    };
    int kept = 0;
    for (int i = 0; i < stem.m_nFirstEmptyNote; ++i)
        kept += among(i) ? 0 : 1;
    if (kept == 0 || kept == stem.m_nFirstEmptyNote)
        return;
    for (int i = stem.m_nFirstEmptyNote - 1; i >= 0; --i)
        if (among(i))
            stem.RemoveNote(i, false);
    stem.SortNotesByPitch();
    stem.CalcNotesRect();
}

// A stick that runs on from its head into a beam beyond it (the blur of a
// copy closes the gap between a flagged note's head and the beam of the notes
// about it) reads as a stem of that beam, its heads on the wrong side for it
// and the flag's curl on the right side answered as an open head.  Beamed
// notes have solid heads: where every solid head stands on the side that the
// beam's direction forbids and the other side holds open heads only, the beam
// is not this stem's.  The open heads go, the stick ends at the heads, and
// the stem takes its direction and flags from them.
void ReleaseForeignBeam(CLocStem& stem)
{
    const auto beamed = [&](int end) {
        return stem.m_aBeams[end].numBeams[CLocStem::LEFT] > 0 || stem.m_aBeams[end].numBeams[CLocStem::RIGHT] > 0;
    };
    const bool lower = beamed(CLocStem::LOWER);
    if (lower == beamed(CLocStem::UPPER) || stem.m_nFirstEmptyNote < 2)
        return;
    // Heads of a stem down stand right of it, of a stem up left of it.
    const bool normalLeft = !lower;
    int wrongSolid = 0;
    for (int i = 0; i < stem.m_nFirstEmptyNote; ++i) {
        const CLocNote& note = stem.GetLocNote(i);
        const bool normal = (note.m_bLeft != 0) == normalLeft;
        if (note.m_bSolid && normal)
            return;
        if (!note.m_bSolid && !normal)
            return;
        wrongSolid += note.m_bSolid ? 1 : 0;
    }
    if (wrongSolid == 0 || wrongSolid == stem.m_nFirstEmptyNote)
        return;
    stem.RemoveNotesOneKind(1);
    CRect heads = stem.GetLocNote(0).m_rcNoteHead;
    for (int i = 1; i < stem.m_nFirstEmptyNote; ++i)
        Widen(heads, stem.GetLocNote(i).m_rcNoteHead);
    CRect& stick = stem.m_rcVertStick;
    if (lower)
        stick.bottom = std::min<int>(stick.bottom, heads.bottom);
    else
        stick.top = std::max<int>(stick.top, heads.top);
    stem.m_aBeams[lower ? CLocStem::LOWER : CLocStem::UPPER] = CLocStem::TBeamsInfo{};
    stem.m_bSolidNotes = 1;
    stem.CalcNotesRect();
}

// A flagged stick that runs on past its heads by less than a flagged
// note's stem does and is wider than the stave's stems is a rest's body.
bool IsRestBody(const CLocStem& stem, const CLocStaveParams& params)
{
    const int s = params.GetLineSpacing();
    const CRect& stick = stem.m_rcVertStick;
    if (s <= 0 || params.m_nStemWidth <= 0 || stem.m_nFirstEmptyNote == 0)
        return false;
    if (stick.Width() < kRestBodyWidthRatio * params.m_nStemWidth)
        return false;
    const CRect& heads = stem.m_rcNotes;
    const int past = stem.m_dirStem == CLocStem::UPPER ? heads.top - stick.top : stick.bottom - heads.bottom;
    return past < kFlaggedStemMinSpacings * s;
}

// Whether an unbeamed stick runs straight past its heads: a stem is drawn
// with a ruler, so that a part past the heads a line spacing long or more,
// shorter than a note's stem, holds kStraightRunPastHeadsTenths of a
// spacing of rows whose black run through the stick's darkest column keeps
// both its ends within a pixel.
// The zigzag of a quarter rest or the hooks of a rest's flags slant: at
// 200 dpi or under impulse noise such a body passes for a stick, one of
// its strokes for a head and the others for flags.
bool HasStraightRunPastHeads(const CLocStem& stem, const CLocStaveParams& params)
{
    const int s = params.GetLineSpacing();
    if (s <= 0 || stem.GetPage() == nullptr || stem.GetPage()->GetRLE() == nullptr)
        return true;
    const CRLE& rle = *stem.GetPage()->GetRLE();
    const CRect& stick = stem.m_rcVertStick;
    const CRect& heads = stem.m_rcNotes;
    const bool up = stem.m_dirStem == CLocStem::UPPER;
    const int top = up ? stick.top : heads.bottom;
    const int bottom = up ? heads.top : stick.bottom;
    if (bottom - top < s || 4 * (bottom - top) >= kRestBodyMaxPastQuarters * s)
        return true;
    const int column = noteimage::DarkestColumn(rle, stick.left, top, stick.right, bottom);
    if (column < 0)
        return false;
    const int run = noteimage::LongestStraightRun(rle, column, top, bottom, std::max(s / 3, params.m_nStemWidth + 1), 2 * s);
    return 10 * run >= kStraightRunPastHeadsTenths * s;
}

int RunPass(CLocStem& stem, CLocStaveParams& params)
{
    const CRect& stick = stem.m_rcVertStick;
    if (stick.IsRectEmpty())
        throw CLocExc_BadRect(stick.left, stick.top, stick.right, stick.bottom);
    stem.m_bRecognized = 0;
    stem.RecognizeRestBeamsInDir(CLocStem::UPPER, params);
    stem.RecognizeRestBeamsInDir(CLocStem::LOWER, params);
    if (stem.RecognizeNotes(params) == 0 || stem.m_nFirstEmptyNote == 0)
        return 0;
    ReleaseForeignBeam(stem);
    stem.DecideStemDir();
    const CRect& notes = stem.m_rcNotes;
    if ((stem.m_dirStem == CLocStem::UPPER && notes.bottom < stick.bottom && notes.top <= stick.top) ||
        (stem.m_dirStem == CLocStem::LOWER && notes.bottom >= stick.bottom && notes.top > stick.top)) {
        stem.m_nFirstEmptyNote = 0;
        stem.SortNotesByPitch();
        return 0;
    }
    const bool beams = stem.m_aBeams[0].numBeams[0] > 0 || stem.m_aBeams[0].numBeams[1] > 0 ||
                       stem.m_aBeams[1].numBeams[0] > 0 || stem.m_aBeams[1].numBeams[1] > 0;
    if (!beams && stem.m_bSolidNotes && stem.GetPage() != nullptr && stem.GetPage()->GetContext() != nullptr) {
        stem.m_rcFlag = CRect(0, 0, 0, 0);
        CRect stickCopy = stick;
        const bool up = stem.m_dirStem == CLocStem::UPPER;
        const CRecogRoutines& context = *stem.GetPage()->GetContext();
        stem.m_nNumFlags = CRecogRoutines::UseBeamLikeFlags()
                               ? context.CheckForFlagBeamLike(stickCopy, up, stem.m_rcFlag, params)
                               : context.CheckForFlag(stickCopy, up, stem.m_rcFlag, params);
        if (stem.m_nNumFlags > 0) {
            stem.m_bFlagNormal = 1;
            if (up)
                stem.m_rcFlag.top = stick.top;
            else
                stem.m_rcFlag.bottom = stick.bottom;
            DropHeadsAmongFlags(stem);
            if (IsRestBody(stem, params)) {
                stem.m_nNumFlags = 0;
                stem.m_rcFlag = CRect(0, 0, 0, 0);
                stem.m_nFirstEmptyNote = 0;
                stem.SortNotesByPitch();
                return 0;
            }
        }
    }
    if (!beams && !HasStraightRunPastHeads(stem, params)) {
        stem.m_nNumFlags = 0;
        stem.m_rcFlag = CRect(0, 0, 0, 0);
        stem.m_nFirstEmptyNote = 0;
        stem.SortNotesByPitch();
        return 0;
    }
    stem.CalcFullRect(1);
    stem.m_bRecognized = 1;
    return 1;
}

} // namespace

int CLocStem::Recognize(CLocStaveParams& params)
{
    m_bQuickRecognition = 0;
    return RunPass(*this, params);
}

int CLocStem::RecognizeQuick(CLocStaveParams& params)
{
    m_bQuickRecognition = 1;
    return RunPass(*this, params);
}

} // namespace qn
