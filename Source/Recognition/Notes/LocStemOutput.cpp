// What a stem adds around its notes once the heads are known (accidentals
// in front, augmentation dots behind, one dot count for the stem, dots
// that turn out to be another symbol) and how it is written into the page
// score builder.
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/LocStem.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocMordent.h"
#include "Recognition/Page/LocRemover.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

// The width of the strip right of a head where the second search looks for
// its dot: seven quarters of the head, and two line distances at least.  A
// dot after the flag of a stem up stands nearly two spaces from its head;
// at 200 dpi a head measures a pixel or two less than its share of the
// space, and seven quarters of it end on the dot.
int DotStripWidth(int headWidth, int spacing)
{
    return std::max((7 * headWidth + 2) / 4, 2 * spacing);
}

QNRECT ToQN(const CRect& r)
{
    return QNRECT{static_cast<short>(r.left), static_cast<short>(r.top), static_cast<short>(r.right),
                  static_cast<short>(r.bottom)};
}

CRect FromQN(const QNRECT& r)
{
    return CRect(r.left, r.top, r.right, r.bottom);
}

bool Meets(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Meets(const vireo::Rect& a, const vireo::Rect& b)
{
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x <= b.right() && b.x <= a.right() &&
           a.y <= b.bottom() && b.y <= a.bottom();
}

// Whether two note boxes are one head: the middle of each lies inside the
// other.
bool SameHead(const CRect& a, const CRect& b)
{
    const long ax = (a.left + a.right) / 2, ay = (a.top + a.bottom) / 2;
    const long bx = (b.left + b.right) / 2, by = (b.top + b.bottom) / 2;
    return ax >= b.left && ax < b.right && ay >= b.top && ay < b.bottom && bx >= a.left && bx < a.right &&
           by >= a.top && by < a.bottom;
}

// The recognition pitch of the bottom line, and the level the accidental
// search counts (bottom line 127).
constexpr int kBottomLinePitch = 128;
constexpr int kAccidentalLevelOffset = -1;

constexpr unsigned kBowingsSetting = 523;

void Unite(CRect& a, const CRect& b)
{
    if (b.IsRectEmpty())
        return;
    if (a.IsRectEmpty()) {
        a = b;
        return;
    }
    a = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom));
}


} // namespace

int CLocStem::RecognizeNotesAccidentals(CLocStaveParams& params, int reRecognized)
{
    if (m_pLocPage == nullptr || m_pLocPage->GetContext() == nullptr || params.m_pStaveDescr == nullptr)
        return 0;
    RebuildPitchList();
    QNRECT boxes[kMaxNotes];
    int32_t levels[kMaxNotes];
    CLocNote* notes[kMaxNotes];
    int n = 0;
    for (int k = 0; k < kMaxNotes && m_apLocNotesByPitch[k] != nullptr; ++k) {
        CLocNote& note = *m_apLocNotesByPitch[k];
        CRect box = note.m_rcNoteHead;
        if (!note.m_bLeft)
            box.left = m_rcVertStick.left;
        boxes[n] = ToQN(box);
        levels[n] = note.m_nEMFPitch + kAccidentalLevelOffset;
        notes[n] = &note;
        ++n;
    }
    if (n == 0)
        return 0;
    short* buffer = params.GetTrBuf(5, params.m_pTiff != nullptr ? static_cast<int>(params.m_pTiff->width) : 0);
    if (!m_pLocPage->GetContext()->CheckForAccidentals(boxes, levels, n, buffer, params.m_pStaveDescr))
        return 0;
    int set = 0;
    for (int i = 0; i < n; ++i) {
        if (levels[i] == 0)
            continue;
        // A clef's curve and stroke right before a note look like a flat.
        if (m_pLocPage->IsPartOfClef(FromQN(boxes[i])))
            continue;
        notes[i]->SetAccidental(static_cast<unsigned>(levels[i]), boxes[i], reRecognized);
        const CRect acc = FromQN(boxes[i]);
        m_rcFull.left = std::min(m_rcFull.left, acc.left);
        m_rcFull.top = std::min(m_rcFull.top, acc.top);
        m_rcFull.bottom = std::max(m_rcFull.bottom, acc.bottom);
        ++set;
    }
    return set;
}

bool CLocStem::FlagTipBeside(const CRecogRoutines& context, const vireo::Rect& dot, CLocStaveParams& params) const
{
    // The direction is not decided yet: the flags hang from the end of the
    // stick away from the heads.
    const bool flagsAtTop = m_rcNotes.top + m_rcNotes.bottom > m_rcVertStick.top + m_rcVertStick.bottom;
    return context.DotContinuesFlag(dot, VireoUtil::toVireoRect(m_rcVertStick), flagsAtTop, params);
}

void CLocStem::RecognizeNotesDots(CLocStaveParams& params)
{
    if (m_bQuickRecognition)
        return;
    RecognizeNotesDots_old(params);
    RecognizeNotesDots_new(params);
}

void CLocStem::RecognizeNotesDots_old(CLocStaveParams& params)
{
    if (m_pLocPage == nullptr || m_pLocPage->GetContext() == nullptr)
        return;
    const CRecogRoutines& context = *m_pLocPage->GetContext();
    try {
        const int w = m_bSolidNotes ? params.m_nQuarterNoteWidth : params.m_nHalfNoteWidth;
        const int s = params.GetLineSpacing();
        if (w <= 0 || s <= 0)
            return;
        int floor = m_rcNotes.top - s;
        RebuildPitchList();
        std::vector<short> projection, runs;
        for (int k = 0; k < kMaxNotes && m_apLocNotesByPitch[k] != nullptr; ++k) {
            CLocNote& note = *m_apLocNotesByPitch[k];
            const CRect& head = note.m_rcNoteHead;
            const int hh = head.Height();
            const int centre = (head.top + head.bottom) / 2;
            int top = head.top, bottom = head.bottom;
            if ((note.m_nEMFPitch - kBottomLinePitch) % 2 != 0) {   // in a space
                if (note.m_nEMFPitch > 134)
                    top -= hh / 2;
                if (note.m_nEMFPitch <= 127)
                    bottom += hh / 2;
            } else {
                top = std::max(floor, centre - hh);
                bottom = std::max(floor, centre + hh);
            }
            if (bottom <= top)
                continue;
            const short a = static_cast<short>(w / 5), A = static_cast<short>(3 * w / 5 + 1);
            projection.assign(static_cast<size_t>(bottom - top + 2), 0);
            runs.assign(static_cast<size_t>(6 * (bottom - top + 2)), 0);
            int x = m_rcNotes.right + w / 5;
            CRect all;
            int count = 0;
            while (count < 3) {
                const QNRECT area{static_cast<short>(x), static_cast<short>(top), static_cast<short>(x + 3 * w / 2),
                                  static_cast<short>(bottom)};
                QNRECT dot{};
                if (context.IsDotInRect(area, projection.data(), runs.data(), static_cast<int>(runs.size()), a, A, a,
                                        &dot) == 0)
                    break;
                const vireo::Rect box{dot.left, dot.top, dot.right - dot.left + 1, dot.bottom - dot.top};
                if (!context.IsFreeDot(box, params) || FlagTipBeside(context, box, params))
                    break;
                const CRect found(dot.left, dot.top, dot.right + 1, dot.bottom);
                all = count == 0 ? found : CRect(std::min(all.left, found.left), std::min(all.top, found.top),
                                                 std::max(all.right, found.right), std::max(all.bottom, found.bottom));
                ++count;
                x = dot.right + 1;
            }
            if (count > 0) {
                note.SetDots(count, all);
                floor = all.bottom;
            }
        }
    } catch (const CLocExc&) {
        // A dot search that fails leaves the notes as they were.
    }
}

int CLocStem::ExcludedDots(const vireo::Rect& area, const CRect& head, vireo::Rect* out, int capacity,
                           const CLocStaveParams& params) const
{
    if (m_pLocPage == nullptr || out == nullptr)
        return 0;
    const CLocStave* stave = m_pLocPage->GetLocStave(params);
    if (stave == nullptr)
        return 0;
    int n = 0;
    auto collect = [&](const CLocStem& stem) {
        for (int i = 0; i < stem.m_nFirstEmptyNote && i < kMaxNotes && n < capacity; ++i) {
            const CLocNote& note = stem.m_LocNotes[i];
            if (note.m_nNumDots <= 0)
                continue;
            // A note of another stem found on the same head (two stems
            // the stem search took for the one head) holds the head's own
            // dot, which this stem's note may take as well.
            if (&stem != this && SameHead(note.m_rcNoteHead, head))
                continue;
            const vireo::Rect box = VireoUtil::toVireoRect(note.m_rcDots);
            if (Meets(box, area))
                out[n++] = box;
        }
    };
    for (int k = 0; k < stave->GetStemCount() && n < capacity; ++k)
        collect(stave->GetLocStem(k));
    return n;
}

CLocNote* CLocStem::FindBestNoteForDot(const vireo::Rect& dot)
{
    const CRect d = VireoUtil::toCRect(dot);
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        if (m_LocNotes[i].m_nNumDots > 0 && Meets(m_LocNotes[i].m_rcNoteHead, d))
            return nullptr;
    const long long cx = 2LL * dot.x + dot.width, cy = 2LL * dot.y + dot.height;
    CLocNote* best = nullptr;
    long long bestDistance = 0;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i) {
        CLocNote& note = m_LocNotes[i];
        if (note.m_nNumDots > 0)
            continue;
        const CRect& h = note.m_rcNoteHead;
        const long long dx = (h.left + h.right) - cx, dy = (h.top + h.bottom) - cy;
        const long long distance = dx * dx + dy * dy;
        if (best == nullptr || distance < bestDistance) {
            best = &note;
            bestDistance = distance;
        }
    }
    return best;
}

void CLocStem::RecognizeNotesDots_new(CLocStaveParams& params)
{
    if (m_pLocPage == nullptr || m_pLocPage->GetContext() == nullptr)
        return;
    const CRecogRoutines& context = *m_pLocPage->GetContext();
    const int w = m_bSolidNotes ? params.m_nQuarterNoteWidth : params.m_nHalfNoteWidth;
    if (w <= 0)
        return;
    const int width = DotStripWidth(w, params.GetLineSpacing());
    const int offset = w / 10 - 1;
    RebuildPitchList();
    CLocNote* order[kMaxNotes];
    int n = 0;
    for (int k = 0; k < kMaxNotes && m_apLocNotesByPitch[k] != nullptr; ++k)
        order[n++] = m_apLocNotesByPitch[k];
    for (int k = 0; k < n; ++k) {
        const CLocNote& note = *order[k];
        const CRect& head = note.m_rcNoteHead;
        const int hh = head.Height();
        vireo::Rect area{head.right + offset, head.top, width, hh};
        if ((note.m_nEMFPitch - kBottomLinePitch) % 2 != 0) {
            if (note.m_nEMFPitch > 134) {
                area.y -= hh / 2;
                area.height += hh / 2;
            }
            if (note.m_nEMFPitch < 128)
                area.height += hh / 2;
        } else {
            area.y = (head.top + head.bottom) / 2 - hh;
            area.height = 2 * hh + 1;
        }
        vireo::Rect excluded[10];
        const int count = ExcludedDots(area, head, excluded, 10, params);
        const vireo::Rect dot = context.IsDotInRect(area, excluded, count, params);
        if (dot.width <= 0 || dot.height <= 0)
            continue;
        if (FlagTipBeside(context, dot, params))
            continue;
        if (CLocNote* owner = FindBestNoteForDot(dot))
            owner->SetDots(1, VireoUtil::toCRect(dot));
    }
}

void CLocStem::UnifyDots()
{
    int notes[4] = {0, 0, 0, 0};
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        ++notes[std::clamp<int>(m_LocNotes[i].m_nNumDots, 0, 3)];
    int count = notes[1] > notes[0] ? 1 : 0;
    if (notes[2] > notes[count])
        count = 2;
    if (notes[3] > notes[count])
        count = 3;
    m_nNumDots = count;
    if (count == 0)
        return;
    int x = m_rcNotes.right;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        if (m_LocNotes[i].m_nNumDots == count)
            x = std::max(x, static_cast<int>(m_LocNotes[i].m_rcDots.right));
    m_xMaxDots = x;
    m_rcFull.right = std::max(m_rcFull.right, x);
}

bool CLocStem::CorrectDotCollisionWith(const CRect& rect)
{
    if (m_nNumDots <= 0)
        return false;
    bool changed = false;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i) {
        CLocNote& note = m_LocNotes[i];
        if (note.m_nNumDots <= 0 || !Meets(note.m_rcDots, rect))
            continue;
        const CRect& d = note.m_rcDots;
        const CRect overlap(std::max(d.left, rect.left), std::max(d.top, rect.top), std::min(d.right, rect.right),
                            std::min(d.bottom, rect.bottom));
        changed = true;
        if (note.m_nNumDots == 1 || overlap.Width() > (3 * d.Width() + 2) / 4) {
            note.m_nNumDots = 0;
            continue;
        }
        // The box of what lies outside the overlap.
        CRect rest = d;
        if (overlap.top <= d.top && overlap.bottom >= d.bottom) {
            if (overlap.left <= d.left)
                rest.left = overlap.right;
            else if (overlap.right >= d.right)
                rest.right = overlap.left;
        }
        if (overlap.left <= d.left && overlap.right >= d.right) {
            if (overlap.top <= d.top)
                rest.top = overlap.bottom;
            else if (overlap.bottom >= d.bottom)
                rest.bottom = overlap.top;
        }
        const int rw = rest.Width(), rh = rest.Height();
        // Nothing with height left: no dots to count.
        if (rw <= 0 || (rh + 1) / 2 <= 0) {
            note.m_nNumDots = 0;
            continue;
        }
        note.m_rcDots = rest;
        const int count = ((rw + rh / 4) / ((rh + 1) / 2) + 2) / 3;
        if (count < note.m_nNumDots)
            note.m_nNumDots = count;
    }
    if (changed)
        UnifyDots();
    return changed;
}

bool CLocStem::UseBowings()
{
    return CGProperties::GetHiddenBool(kBowingsSetting, false);
}

bool CLocStem::RecognizeArticulation(CLocStaveParams& params)
{
    m_nArticulation = 0;
    if (m_pLocPage == nullptr || m_pLocPage->GetContext() == nullptr || params.m_pStaveDescr == nullptr)
        return false;
    const CRecogRoutines& context = *m_pLocPage->GetContext();
    CRect box = m_rcNotes;
    Unite(box, m_rcVertStick);
    const QNRECT q = ToQN(box);
    // The staff lines at the box's middle.
    const CPoint topLeft = params.GetTopLeft();
    const int cx = (box.left + box.right) / 2;
    const int top = topLeft.y + static_cast<int>((cx - topLeft.x) * params.m_dSlope);
    const int bottom = top + params.m_nStaveHeight;
    const int s = params.GetLineThickness();
    const int w = params.m_nQuarterNoteWidth;
    auto found = [&](int bits, const QNRECT& first, const QNRECT& second, int firstBit, int secondBit) {
        if (bits & (1 << firstBit)) {
            m_nArticulation |= 1 << firstBit;
            m_rcArticulation[firstBit] = FromQN(first);
        }
        if (bits & (1 << secondBit)) {
            m_nArticulation |= 1 << secondBit;
            m_rcArticulation[secondBit] = FromQN(second);
        }
    };
    QNRECT a{}, b{};
    found(context.LookForFermata(q, s, w, top, bottom, &a, &b), a, b, 2, 3);
    if (UseBowings()) {
        // The down-bow's rectangle comes first, the up-bow's second.
        found(context.LookForBowing(q, s, w, top, &a, &b), b, a, 0, 1);
    }
    found(context.LookForAccent(q, s, w, top, bottom, &a, &b), a, b, 4, 5);
    found(context.LookForInvAccent(q, s, w, top, bottom, &a, &b), a, b, 6, 7);
    found(context.LookForPortato(q, s, w, &a, &b), a, b, 8, 9);
    if ((m_nArticulation & (ART_FERMATA_UP | ART_FERMATA_DOWN)) == 0)
        found(context.LookForStaccato(q, s, &a, &b), a, b, 10, 11);
    if (m_pLocPage->GetRLE() == nullptr)
        return false;
    CLocMordent mordent(*m_pLocPage->GetRLE(), params);
    bool hasMordent = false;
    if (m_dirStem == UPPER)
        hasMordent = mordent.LookForMordent(box, m_rcVertStick, CLocMordent::kDirectionUp);
    else if (m_dirStem == LOWER)
        hasMordent = mordent.LookForMordent(box, m_rcVertStick, CLocMordent::kDirectionDown);
    else
        hasMordent = mordent.LookForMordent(box, CLocMordent::kDirectionBoth, false);
    if (hasMordent) {
        const int bit = (mordent.GetKind() == 2 ? 14 : 12) + (mordent.IsAbove() ? 0 : 1);
        m_nArticulation |= 1 << bit;
        m_rcArticulation[bit] = mordent.GetRect();
    }
    return hasMordent || m_nArticulation != 0;
}

bool CLocStem::IsFermata(const CRect& rect) const
{
    auto inside = [](const CRect& f, int x, int y) { return f.left <= x && x < f.right && f.top <= y && y < f.bottom; };
    for (int bit : {2, 3}) {
        if ((m_nArticulation & (1 << bit)) == 0)
            continue;
        const CRect& f = m_rcArticulation[bit];
        if (inside(f, rect.left, rect.top) && inside(f, rect.right, rect.bottom))
            return true;
    }
    return false;
}

ENF_DURATION CLocStem::WrittenDuration(TVertDirection beamEnd) const
{
    if (m_bIsWholeNoteStem)
        return kWhole;
    const int end = beamEnd == LOWER ? LOWER : UPPER;
    const int beams = std::max(m_aBeams[end].numBeams[LEFT], m_aBeams[end].numBeams[RIGHT]);
    // An open head on a beamed stem is the head that a half note of the
    // other voice shares with this stem (a half is never beamed): the
    // beam gives this stem's value.
    if (!m_bSolidNotes && beams <= 0)
        return kHalf;
    const int shorter = beams > 0 ? beams : std::max(0, static_cast<int>(m_nNumFlags));
    return static_cast<ENF_DURATION>(std::min(kQuarter + shorter, static_cast<int>(k128th)));
}

namespace {

// A head box grown by a quarter of its height at top and bottom and pulled
// back onto a staff line lying just inside either edge.
CRect ErasedHeadBox(CRect head, const CLocStaveParams& params, int s)
{
    const int grow = head.Height() / 4;
    head.top -= grow;
    head.bottom += grow;
    if (params.m_pStaveDescr != nullptr) {
        const StaveVCut cut = CLocStem::StaveCutAt(params, (head.left + head.right) / 2);
        const int lines = std::min(5, std::clamp<int>(cut.lineCount, 0, kMaxCutLines));
        for (int l = 0; l < lines; ++l)
            if (head.bottom - s / 4 < cut.lineY[l] && cut.lineY[l] < head.bottom) {
                head.bottom = cut.lineY[l];
                break;
            }
        for (int l = 0; l < lines; ++l)
            if (head.top < cut.lineY[l] && cut.lineY[l] < head.top + s / 4) {
                head.top = cut.lineY[l];
                break;
            }
    }
    return head;
}

// The stick widened by its width (at least 2) and by a quarter spacing.
CRect ErasedStickBox(const CRect& stick, int s)
{
    const int widen = std::max(2, static_cast<int>(stick.Width()));
    return CRect(stick.left - widen, stick.top - s / 4, stick.right + widen, stick.bottom + s / 4);
}

} // namespace

void CLocStem::RemoveFromImage(CLocRemover& remover, int reRecognizedOnly, const CLocStaveParams& params) const
{
    const int count = std::clamp<int>(m_nFirstEmptyNote, 0, kMaxNotes);
    if (reRecognizedOnly) {
        for (int i = 0; i < count; ++i)
            if (m_LocNotes[i].HasAccidental() && m_LocNotes[i].m_bAccReRecog)
                remover.RemoveRect(m_LocNotes[i].m_rcAccidental);
        return;
    }
    const int s = params.GetLineSpacing();
    remover.RemoveRect(ErasedStickBox(m_rcVertStick, s));
    if (m_nNumFlags > 0)
        remover.RemoveRect(m_rcFlag);
    for (int i = 0; i < count; ++i) {
        remover.RemoveRect(ErasedHeadBox(m_LocNotes[i].m_rcNoteHead, params, s));
        if (m_LocNotes[i].HasAccidental())
            remover.RemoveRect(m_LocNotes[i].m_rcAccidental);
    }
}

void CLocStem::RedrawLedgerLines(CLocRemover& remover, const tagBITMAPINFO* stored,
                                 const CLocStaveParams& params) const
{
    if (m_nFirstEmptyNote > kMaxNotes)
        throw CLocExc_BadNumNote(m_nFirstEmptyNote);
    if (stored == nullptr || params.m_pStaveDescr == nullptr)
        return;
    const int s = params.GetLineSpacing();
    // The staff lines themselves stay as they are: only rows a quarter
    // spacing beyond the outer lines are copied.
    auto redraw = [&](CRect box) {
        const StaveVCut cut = StaveCutAt(params, (box.left + box.right) / 2);
        const int lines = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
        if (lines <= 0)
            return;
        const int top = cut.lineY[0] - s / 4;
        const int bottom = cut.lineY[lines - 1] + s / 4 + 1;
        if (m_pLocPage != nullptr)
            m_pLocPage->FitToBoundaries(box);
        CRect above(box.left, box.top, box.right, std::min<int>(box.bottom, top));
        CRect below(box.left, std::max<int>(box.top, bottom), box.right, box.bottom);
        for (const CRect& part : {above, below})
            if (part.right > part.left && part.bottom > part.top)
                remover.CopyRect(part, stored);
    };
    redraw(ErasedStickBox(m_rcVertStick, s));
    for (int i = 0; i < m_nFirstEmptyNote; ++i)
        redraw(ErasedHeadBox(m_LocNotes[i].m_rcNoteHead, params, s));
}

CStemArticulation CLocStem::ArticulationRecord() const
{
    CStemArticulation a;
    const int bits = m_nArticulation;
    auto place = [&](CStemArticulation::Field field, int up, int down) {
        if (bits & up)
            a.SetByte(field, -1);
        else if (bits & down)
            a.SetByte(field, 1);
    };
    if (bits & ART_BOWING_1)
        a.SetByte(CStemArticulation::kBowing, -2);
    else if (bits & ART_BOWING_2)
        a.SetByte(CStemArticulation::kBowing, -1);
    place(CStemArticulation::kAccent, ART_ACCENT_UP, ART_ACCENT_DOWN);
    place(CStemArticulation::kSoftAccent, ART_INVACCENT_UP, ART_INVACCENT_DOWN);
    place(CStemArticulation::kTenuto, ART_PORTATO_UP, ART_PORTATO_DOWN);
    if (bits & ART_STACCATO_DOWN)
        a.SetByte(CStemArticulation::kStaccato, 1);
    else if (bits & ART_STACCATO_UP)
        a.SetByte(CStemArticulation::kStaccato, -1);
    place(CStemArticulation::kMordent, ART_MORDENT_UP, ART_MORDENT_DOWN);
    place(CStemArticulation::kInvertedMordent, ART_MORDENT2_UP, ART_MORDENT2_DOWN);
    return a;
}

void CLocStem::InsertToEMF(CLocScoreCreator& creator, int slot, CLocStaveParams&, int visiting, int, TVertDirection,
                           TVertDirection beamEnd, CLocBeam* beam, int grace)
{
    if (m_bInsertedToEMF)
        return;
    RebuildPitchList();
    if (m_apLocNotesByPitch[0] == nullptr)
        return;   // a stick without notes is no chord
    const ENF_DURATION value = WrittenDuration(beamEnd);
    int x = m_rcVertStick.left - 1;
    for (int k = 0; k < kMaxNotes && m_apLocNotesByPitch[k] != nullptr; ++k)
        x = std::min(x, static_cast<int>(m_apLocNotesByPitch[k]->m_rcNoteHead.left));
    const bool up = m_dirStem == UPPER;
    CStemChunk* stem = creator.InsertStemWithVEToCurrentStaff(slot, x, value, m_nNumDots, up,
                                                              beam != nullptr ? beam->m_pBeamData : nullptr, grace);
    if (stem == nullptr)
        return;
    const int end = beamEnd == LOWER ? LOWER : UPPER;
    if (m_aBeams[end].numBeams[LEFT] > m_aBeams[end].numBeams[RIGHT])
        stem->SetParamDirect(kStemParamPartialBeam, 0);
    else if (m_aBeams[end].numBeams[RIGHT] > m_aBeams[end].numBeams[LEFT])
        stem->SetParamDirect(kStemParamPartialBeam, 1);
    stem->SetArticulationDirect(ArticulationRecord());
    if (m_nArticulation & ART_FERMATA_UP)
        stem->SetFermataDirect(-1);
    else if (m_nArticulation & ART_FERMATA_DOWN)
        stem->SetFermataDirect(1);
    for (int k = 0; k < kMaxNotes && m_apLocNotesByPitch[k] != nullptr; ++k) {
        const CLocNote& note = *m_apLocNotesByPitch[k];
        CRect r = note.m_rcNoteHead;
        r.left = std::min(r.left, m_rcVertStick.left);
        r.right = std::max(r.right, m_rcVertStick.right);
        const unsigned char accidental = static_cast<unsigned char>(note.m_dwAccidental & 0xFF);
        creator.InsertNoteToCurrentStem(note.m_nEMFPitch, accidental, visiting != 0 ? visiting : note.m_nVisiting,
                                        r);
    }
    // The stem's drawn part ends at the note nearest its tip.
    CRect height = m_rcVertStick;
    for (int k = 0; k < kMaxNotes && m_apLocNotesByPitch[k] != nullptr; ++k) {
        const CRect& h = m_apLocNotesByPitch[k]->m_rcNoteHead;
        const int centre = (h.top + h.bottom) / 2;
        if (up && centre < height.bottom)
            height.bottom = centre;
        if (!up && centre > height.top)
            height.top = centre;
    }
    creator.SetupStemHeight(slot, stem, up, height);
    m_bInsertedToEMF = 1;
}

} // namespace qn
