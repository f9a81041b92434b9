// Stems against their neighbours: heads claimed by two stems, a stick or a
// head that is part of another stem's accidental or flag, accidentals on
// top of each other, marks that are ledger lines; and each stem's own final
// correction.
#include "Recognition/Notes/LocStem.h"

#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qn {

namespace {

bool Meets(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int OverlapW(const CRect& a, const CRect& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left);
}

int OverlapH(const CRect& a, const CRect& b)
{
    return std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
}

int Space(const CLocStaveParams& params)
{
    return (params.m_nStaveHeight + 2) / 4;
}

} // namespace

bool CLocStem::IsNotesCollision(CLocStem& other, CRect& zone, TCollisions* mine, TCollisions* theirs, int& shared,
                                int& overlaps, int& minPitch, int& maxPitch)
{
    std::fill(*mine, *mine + kMaxNotes, 0);
    std::fill(*theirs, *theirs + kMaxNotes, 0);
    shared = overlaps = 0;
    minPitch = 255;
    maxPitch = 0;
    bool copiedHere = false, copiedThere = false;
    try {
        for (int i = 0; i < m_nFirstEmptyNote; ++i) {
            CLocNote& a = GetLocNote(i);
            if (!Meets(a.m_rcNoteHead, zone))
                continue;
            for (int j = 0; j < other.m_nFirstEmptyNote; ++j) {
                CLocNote& b = other.GetLocNote(j);
                const int w = OverlapW(a.m_rcNoteHead, b.m_rcNoteHead);
                const int h = OverlapH(a.m_rcNoteHead, b.m_rcNoteHead);
                if (w <= 0 || h <= 0 || 5 * w < a.m_rcNoteHead.Width() || 6 * h < a.m_rcNoteHead.Height())
                    continue;
                if (a.m_nEMFPitch == b.m_nEMFPitch) {
                    ++shared;
                    (*mine)[i] = (*theirs)[j] = 1;
                    minPitch = std::min<int>(minPitch, a.m_nEMFPitch);
                    maxPitch = std::max<int>(maxPitch, a.m_nEMFPitch);
                    if (a.HasAccidental() && !b.HasAccidental()) {
                        b.CopyAccidental(a);
                        copiedThere = true;
                    } else if (!a.HasAccidental() && b.HasAccidental()) {
                        a.CopyAccidental(b);
                        copiedHere = true;
                    }
                    break;
                }
                if ((*mine)[i] == 0) {
                    (*mine)[i] = 2;
                    ++overlaps;
                }
                if ((*theirs)[j] == 0)
                    (*theirs)[j] = 2;
            }
        }
    } catch (const CLocExc&) {
        return false;
    }
    if (copiedHere)
        CalcFullRect(1);
    if (copiedThere)
        other.CalcFullRect(1);
    return shared > 0 || overlaps > 0;
}

bool CLocStem::CorrectNotes(TCollisions* table)
{
    const int n = m_nFirstEmptyNote;
    if (n <= 0)
        return false;
    auto normal = [this](const CLocNote& note) { return (note.m_bLeft != 0) == (m_dirStem == UPPER); };
    if (n == 1) {
        if (normal(GetLocNote(0)))
            return false;
        RemoveNote(0, true);
        CalcFullRect(1);
        return true;
    }
    RebuildPitchList();
    // From the notehead end: the lowest pitch first for a stem up.
    int order[kMaxNotes];
    int count = 0;
    for (int k = 0; k < kMaxNotes; ++k) {
        const int i = PitchListIndex(k);
        if (i >= 0)
            order[count++] = i;
    }
    if (m_dirStem == UPPER)
        std::reverse(order, order + count);
    const CLocNote* previous = nullptr;
    for (int k = 0; k < count; ++k) {
        CLocNote& note = GetLocNote(order[k]);
        bool keep;
        if (previous == nullptr)
            keep = normal(note);
        else if (note.m_nEMFPitch == previous->m_nEMFPitch)
            keep = false;
        else if (std::abs(note.m_nEMFPitch - previous->m_nEMFPitch) == 1)
            keep = note.m_bLeft != previous->m_bLeft;
        else
            keep = normal(note);
        if (keep)
            previous = &note;
        else
            note.m_bRecognized = 0;
    }
    if (table != nullptr)
        for (int i = 0; i < n; ++i)
            if ((*table)[i] == 0)
                GetLocNote(i).m_bRecognized = 1;
    bool removed = false;
    for (int i = n - 1; i >= 0; --i)
        if (!GetLocNote(i).m_bRecognized) {
            RemoveNote(i, true);
            removed = true;
        }
    if (removed) {
        CalcFullRect(1);
        DecideStemDir();
    }
    return removed;
}

int CLocStem::StemQualityInCollision(CLocStaveParams& params, CLocStem& other)
{
    const int H = params.m_nStaveHeight;
    const int space = Space(params);
    int q = m_rcVertStick.Height() > (4 * H + 6) / 7 ? 1 : 0;
    const int above = m_rcNotes.top - m_rcVertStick.top;
    const int below = m_rcVertStick.bottom - m_rcNotes.bottom;
    const int left = GetNumNotes(LEFT), right = GetNumNotes(RIGHT);
    if ((above > space && below < space && left >= right) || (above < space && below > space && right >= left))
        ++q;
    else if (m_dirStem == UPPER && other.m_dirStem == LOWER && other.m_nNumFlags > 0 &&
             Meets(m_rcVertStick, other.m_rcFlag) && below > space)
        ++q;
    return q;
}

void CLocStem::RemoveNotesFromDir(THorzDirection side)
{
    if (side != LEFT && side != RIGHT)
        return;
    const bool left = side == LEFT;
    if (GetNumNotes(side) == 0)
        return;
    // By each note's own side, whatever order the slots are in.
    int kept = 0;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        if ((m_LocNotes[i].m_bLeft != 0) != left)
            m_LocNotes[kept++] = m_LocNotes[i];
    for (int i = kept; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        m_LocNotes[i].Clear();
    m_nFirstEmptyNote = kept;
    m_nNumNotes[side] = 0;
    m_nNumNotes[left ? RIGHT : LEFT] = kept;
    for (int k = 0; k < kMaxNotes; ++k)
        m_apLocNotesByPitch[k] = k < kept ? &m_LocNotes[k] : nullptr;
    CalcFullRect(1);
}

bool CLocStem::CutStem(int top, int bottom)
{
    bool changed = false;
    if (m_rcVertStick.top < top) {
        m_rcVertStick.top = top;
        changed = true;
    }
    if (m_rcVertStick.bottom > bottom) {
        m_rcVertStick.bottom = bottom;
        changed = true;
    }
    if (!changed || m_nFirstEmptyNote <= 0)
        return false;
    bool removed = false;
    for (int i = m_nFirstEmptyNote - 1; i >= 0; --i) {
        const CRect& h = GetLocNote(i).m_rcNoteHead;
        const int allowance = (h.Height() + 3) / 6;
        if (h.top + allowance >= m_rcVertStick.bottom || m_rcVertStick.top >= h.bottom - allowance) {
            RemoveNote(i, true);
            removed = true;
        }
    }
    if (removed && m_nFirstEmptyNote > 0)
        CalcFullRect(1);
    return removed;
}

bool CLocStem::CorrectNoteNoteCollision(CLocStem& other, int& remove, CLocStaveParams& params)
{
    try {
        CRect zone;
        if (!zone.IntersectRect(&m_rcNotes, &other.m_rcNotes))
            return false;
        TCollisions mine, theirs;
        int shared, overlaps, minPitch, maxPitch;
        // Both stems drop what breaks their side rules among the colliding heads.
        auto sideRules = [&](bool withTable, bool& gone) {
            bool any = false;
            gone = false;
            if (CorrectNotes(withTable ? &mine : nullptr)) {
                any = true;
                if (m_nFirstEmptyNote == 0) {
                    remove = 1;
                    gone = true;
                    return true;
                }
            }
            if (other.CorrectNotes(withTable ? &theirs : nullptr)) {
                any = true;
                if (other.m_nFirstEmptyNote == 0) {
                    remove = 0;
                    gone = true;
                    return true;
                }
            }
            return any;
        };
        for (;;) {
            if (!IsNotesCollision(other, zone, &mine, &theirs, shared, overlaps, minPitch, maxPitch))
                return false;
            bool gone;
            const bool changed = sideRules(true, gone);
            if (gone)
                return true;
            if (!changed)
                break;
        }
        const int q = StemQualityInCollision(params, other);
        const int q2 = other.StemQualityInCollision(params, *this);
        if (m_dirStem == other.m_dirStem) {
            bool thisLoses;
            if (q != q2)
                thisLoses = q < q2;
            else if (m_dirStem == UPPER)
                thisLoses = !(other.m_rcVertStick.left < m_rcVertStick.left);   // the left one loses
            else
                thisLoses = !(other.m_rcVertStick.left > m_rcVertStick.left);   // the right one loses
            CLocStem& loser = thisLoses ? *this : other;
            const THorzDirection wrong = loser.m_dirStem == UPPER ? RIGHT : LEFT;
            const int wrongCount = loser.GetNumNotes(wrong);
            if (wrongCount == 0 || wrongCount == loser.m_nFirstEmptyNote) {
                remove = thisLoses ? 1 : 0;
                return true;
            }
            loser.RemoveNotesFromDir(wrong);
            return false;
        }
        if (q != q2) {
            const bool thisLoses = q < q2;
            CLocStem& loser = thisLoses ? *this : other;
            TCollisions& table = thisLoses ? mine : theirs;
            for (int i = loser.m_nFirstEmptyNote - 1; i >= 0; --i)
                if (table[i] != 0)
                    loser.RemoveNote(i, true);
            if (loser.m_nFirstEmptyNote == 0) {
                remove = thisLoses ? 1 : 0;
                return true;
            }
            loser.CalcFullRect(1);
            return false;
        }
        // Opposite directions of equal quality.
        for (int rounds = 0;; ++rounds) {
            if (m_nFirstEmptyNote == 1 && other.m_nFirstEmptyNote == 1) {
                if (shared > 0)
                    return false;
                remove = m_rcVertStick.Height() < other.m_rcVertStick.Height() ? 1 : 0;
                return true;
            }
            if (shared == 0)
                return false;
            CLocStem& U = m_dirStem == UPPER ? *this : other;
            CLocStem& D = m_dirStem == UPPER ? other : *this;
            if (rounds >= 8 || U.m_rcVertStick.bottom <= D.m_rcVertStick.top)
                break;
            const int space = Space(params);
            const int pageH = m_pLocPage != nullptr ? m_pLocPage->GetHeight() : D.m_rcVertStick.bottom;
            int uFirst, uLast, dFirst, dLast;
            const bool uBreak = U.FindBreak(0, U.m_rcVertStick.bottom, std::max(0, D.m_rcVertStick.top - space),
                                            U.m_rcVertStick.left, U.m_rcVertStick.right, uFirst, uLast);
            if (uBreak)
                U.CutStem(U.m_rcVertStick.top, std::min(uFirst, uLast));
            const bool dBreak =
                D.FindBreak(0, D.m_rcVertStick.top, std::min(pageH - 1, U.m_rcVertStick.bottom + space),
                            D.m_rcVertStick.left, D.m_rcVertStick.right, dFirst, dLast);
            if (dBreak)
                D.CutStem(std::max(dFirst, dLast), D.m_rcVertStick.bottom);
            for (CLocStem* s : {&U, &D})
                if (s->m_nFirstEmptyNote == 0) {
                    remove = s == this ? 1 : 0;
                    return true;
                }
            if (!uBreak && !dBreak)
                break;
            if (!IsNotesCollision(other, zone, &mine, &theirs, shared, overlaps, minPitch, maxPitch))
                return false;
            bool gone;
            sideRules(false, gone);
            if (gone)
                return true;
        }
        // The shared head at the junction stays with one stem only.  A stick
        // cut down to a stub too short to stand (the final correction drops
        // it) never keeps it: the head would leave the page with the stub.
        CLocStem* keeper = (other.m_dirStem == LOWER && m_nFirstEmptyNote > 1) || other.m_nFirstEmptyNote == 1
                               ? &other
                               : this;
        const int shortStick = (3 * params.m_nStaveHeight + 4) / 8;
        CLocStem* giver = keeper == this ? &other : this;
        if (keeper->m_rcVertStick.Height() <= shortStick && giver->m_rcVertStick.Height() > shortStick)
            std::swap(keeper, giver);
        CLocStem& A = *keeper;
        CLocStem& B = *giver;
        TCollisions& tableA = &A == this ? mine : theirs;
        TCollisions& tableB = &A == this ? theirs : mine;
        const int junction = A.m_dirStem == LOWER ? maxPitch : minPitch;
        int last = -1;
        for (int i = 0; i < B.m_nFirstEmptyNote; ++i)
            if (tableB[i] != 0 && B.GetLocNote(i).m_nEMFPitch == junction)
                last = i;
        if (last >= 0)
            B.RemoveNote(last, true);
        for (int i = A.m_nFirstEmptyNote - 1; i >= 0; --i)
            if (tableA[i] != 0 && A.GetLocNote(i).m_nEMFPitch != junction)
                A.RemoveNote(i, true);
        if (B.m_nFirstEmptyNote == 0) {
            remove = &B == this ? 1 : 0;
            return true;
        }
        A.CalcFullRect(1);
        B.CalcFullRect(1);
        return false;
    } catch (const CLocExc&) {
        return false;
    }
}

bool CLocStem::CorrectNoteAccCollision(CLocStem& other, int& remove, CLocStaveParams& params)
{
    if (m_rcVertStick.right > other.m_rcVertStick.left && other.m_rcVertStick.right > m_rcVertStick.left)
        return false;
    const bool thisLeft = m_rcVertStick.right < other.m_rcVertStick.left;
    CLocStem& L = thisLeft ? *this : other;
    CLocStem& R = thisLeft ? other : *this;
    remove = thisLeft ? 1 : 0;
    const int H = params.m_nStaveHeight;
    try {
        for (int k = 0; k < R.m_nFirstEmptyNote; ++k) {
            const CLocNote& note = R.GetLocNote(k);
            if (!note.HasAccidental())
                continue;
            const CRect acc = note.m_rcAccidental;
            if (Meets(L.m_rcVertStick, acc)) {
                const bool bottomMoves = L.m_rcVertStick.top < acc.top;
                if (bottomMoves)
                    L.m_rcVertStick.bottom = acc.top;
                else
                    L.m_rcVertStick.top = acc.bottom;
                if (L.m_rcVertStick.Height() < (3 * H + 2) / 4)
                    return true;
                for (int i = L.m_nFirstEmptyNote - 1; i >= 0; --i) {
                    const CRect& h = L.GetLocNote(i).m_rcNoteHead;
                    if (bottomMoves ? h.top > L.m_rcVertStick.bottom : h.bottom < L.m_rcVertStick.top)
                        L.RemoveNote(i, true);
                }
            }
            const int least = (H + 4) / 8;
            for (int i = L.m_nFirstEmptyNote - 1; i >= 0; --i) {
                const CRect& h = L.GetLocNote(i).m_rcNoteHead;
                if (OverlapW(h, acc) >= least && OverlapH(h, acc) >= least && OverlapW(h, acc) > 0 &&
                    OverlapH(h, acc) > 0)
                    L.RemoveNote(i, true);
            }
            if (L.m_nFirstEmptyNote == 0)
                return true;
        }
    } catch (const CLocExc&) {
        return false;
    }
    return false;
}

bool CLocStem::CorrectNoteFlagCollision(CLocStem& other, int& remove, CLocStaveParams& params)
{
    const int H = params.m_nStaveHeight;
    auto check = [H](CLocStem& flagged, CLocStem& heads) {
        if (flagged.m_nNumFlags <= 0 || !Meets(flagged.m_rcVertStick, heads.m_rcNotes))
            return false;
        if (flagged.m_dirStem == heads.m_dirStem && flagged.m_rcVertStick.right < heads.m_rcVertStick.left &&
            heads.m_rcVertStick.left < flagged.m_rcVertStick.right + H / 3 && heads.GetNumNotes(RIGHT) == 0)
            return true;
        for (int i = heads.m_nFirstEmptyNote - 1; i >= 0; --i) {
            const CLocNote& n = heads.GetLocNote(i);
            if (!n.m_bSolid && Meets(n.m_rcNoteHead, flagged.m_rcFlag))
                heads.RemoveNote(i, true);
        }
        return heads.m_nFirstEmptyNote == 0;
    };
    if (check(*this, other)) {
        remove = 0;
        return true;
    }
    if (check(other, *this)) {
        remove = 1;
        return true;
    }
    return false;
}

bool CLocStem::CorrectAccAccCollision(const CLocStem& other, const CLocStaveParams& params)
{
    const int H = params.m_nStaveHeight;
    bool removed = false;
    for (int i = 0; i < m_nFirstEmptyNote; ++i) {
        CLocNote& a = GetLocNote(i);
        if (!a.HasAccidental())
            continue;
        for (int j = 0; j < other.m_nFirstEmptyNote; ++j) {
            const CLocNote& b = other.GetLocNote(j);
            if (!b.HasAccidental())
                continue;
            const int w = OverlapW(a.m_rcAccidental, b.m_rcAccidental);
            const int h = OverlapH(a.m_rcAccidental, b.m_rcAccidental);
            if (w > 0 && h > 0 && w >= H / 8 && h >= H / 4) {
                a.RemoveAccidental();
                removed = true;
                break;
            }
        }
    }
    if (removed)
        CalcFullRect(1);
    return removed;
}

bool CLocStem::CorrectAccKeySignCollision(const CLocMgrKeySign::TLocMgrKeySignData& key, int& removeKey)
{
    bool removed = false, reported = false;
    for (int i = 0; i < m_nFirstEmptyNote; ++i) {
        CLocNote& n = GetLocNote(i);
        if (!n.HasAccidental() || !Meets(n.m_rcAccidental, key.rect))
            continue;
        const CRect& head = n.m_rcNoteHead;
        const bool apart = head.left - n.m_rcAccidental.right >= head.Width();
        // A conditional key of more than two signs keeps its place against
        // a single note.
        const bool keyStays = key.conditional && key.accCount + key.naturalCount > 2 && m_nFirstEmptyNote == 1;
        if (apart || keyStays) {
            n.RemoveAccidental();
            removed = true;
        } else {
            removeKey = 1;
            reported = true;
        }
    }
    if (removed)
        CalcFullRect(1);
    return removed || reported;
}

bool CLocStem::CorrectPortatoLedgerCollision(const CRect& lines, const CLocStaveParams& params)
{
    if (!(m_nArticulation & (ART_PORTATO_UP | ART_PORTATO_DOWN)))
        return false;
    CRect grown = lines;
    grown.InflateRect(0, (params.m_nStaveHeight + 5) / 10);
    bool cleared = false;
    for (int bit : {8, 9})
        if ((m_nArticulation & (1 << bit)) && Meets(m_rcArticulation[bit], grown)) {
            m_nArticulation &= ~(1 << bit);
            cleared = true;
        }
    return cleared;
}

bool CLocStem::Correct(CLocStaveParams& params)
{
    const int H = params.m_nStaveHeight;
    const int space = Space(params);
    DecideStemDir();
    CorrectNotes(nullptr);
    if (m_nFirstEmptyNote == 0)
        return true;
    bool solid = false, open = false;
    for (int i = 0; i < m_nFirstEmptyNote; ++i)
        (GetLocNote(i).m_bSolid ? solid : open) = true;
    if (solid && open)
        RemoveNotesOneKind(1);
    SortNotesByPitch();
    const CLocNote* highest = m_apLocNotesByPitch[0];
    const CLocNote* lowest = m_apLocNotesByPitch[std::max(0, m_nFirstEmptyNote - 1)];
    if (highest != nullptr && lowest != nullptr) {
        const int freeTop = highest->m_rcNoteHead.top - m_rcVertStick.top;
        const int freeBottom = m_rcVertStick.bottom - lowest->m_rcNoteHead.bottom;
        if (m_rcVertStick.Height() < (3 * H + 2) / 4 &&
            (m_dirStem == UPPER ? freeTop < freeBottom : freeBottom < freeTop))
            return true;
        if (m_nFirstEmptyNote == 1) {
            const CRect& h = highest->m_rcNoteHead;
            if (m_dirStem == LOWER ? m_rcVertStick.bottom - space < h.bottom : h.top < m_rcVertStick.top + space)
                return true;
        }
    }
    m_bSolidNotes = solid ? 1 : 0;
    if (m_rcVertStick.Height() <= (3 * H + 4) / 8)
        return true;
    UnifyDots();
    int solids = 0;
    for (int i = 0; i < m_nFirstEmptyNote; ++i)
        solids += GetLocNote(i).m_bSolid != 0;
    if (solids >= 2 && m_nNumFlags > 0) {
        for (int i = m_nFirstEmptyNote - 1; i >= 0 && m_nFirstEmptyNote > 1; --i) {
            const CLocNote& n = GetLocNote(i);
            const CRect& h = n.m_rcNoteHead;
            const int reach = 3 * h.Height() / 2;
            const bool nearEnd =
                m_dirStem == LOWER ? h.bottom >= m_rcVertStick.bottom - reach : h.top <= m_rcVertStick.top + reach;
            if (n.m_bSolid && OverlapW(h, m_rcFlag) > 0 && 2 * OverlapH(h, m_rcFlag) > h.Height() && nearEnd)
                RemoveNote(i, true);
        }
        SortNotesByPitch();
    }
    CalcNotesRect();
    if (m_dirStem == LOWER)
        m_rcVertStick.top = std::max(m_rcVertStick.top, m_rcNotes.top);
    else
        m_rcVertStick.bottom = std::min(m_rcVertStick.bottom, m_rcNotes.bottom);
    CalcFullRect(0);
    RecognizeArticulation(params);
    if ((m_nArticulation & (ART_PORTATO_UP | ART_PORTATO_DOWN)) && m_nNumLedgerLines > 0)
        CorrectPortatoLedgerCollision(m_rcLedgerLines, params);
    return false;
}

void CLocStem::JoinWithDuplication(CLocStaveParams& mine, CLocStem& other, CLocStaveParams& others, int downwards)
{
    m_bDuplicated = 0;
    const int count = std::clamp<int>(m_nFirstEmptyNote, 0, kMaxNotes);
    if (count < 2)
        return;
    RebuildPitchList();
    const auto topAt = [this](const CLocStaveParams& p) {
        const CPoint topLeft = p.GetTopLeft();
        return topLeft.y + static_cast<int>((m_rcVertStick.left - topLeft.x) * p.m_dSlope);
    };
    const int g = topAt(others);
    const int bottom = g + others.m_nStaveHeight;
    const int h = std::max(1, (others.m_nStaveHeight + 4) / 8);
    const int myTop = topAt(mine), myBottom = myTop + mine.m_nStaveHeight;
    // How far a head's centre stands off a stave's lines (0 on them).
    const auto offLines = [](int centre, int top, int bot) {
        return centre < top ? top - centre : (centre > bot ? centre - bot : 0);
    };
    const int otherCount = std::clamp<int>(other.m_nFirstEmptyNote, 0, kMaxNotes);
    int walked = 0;
    for (int i = 0; i < kMaxNotes && m_apLocNotesByPitch[i] != nullptr; ++i)
        ++walked;
    int dropped[kMaxNotes];
    int droppedCount = 0;
    // From the highest note down, or from the lowest up; the last note of
    // the walk stays on this stave.
    for (int k = 0; k + 1 < walked; ++k) {
        CLocNote& note = *m_apLocNotesByPitch[downwards ? k : walked - 1 - k];
        const CRect& head = note.m_rcNoteHead;
        const int centre = (head.top + head.bottom) / 2, half = head.Height() / 2;
        // A head nearer to the other stave's lines than to this one's.
        if (offLines(centre, g, bottom) >= offLines(centre, myTop, myBottom))
            continue;
        int best = -1, bestOverlap = 0;
        for (int j = 0; j < otherCount; ++j) {
            const CRect& o = other.m_LocNotes[j].m_rcNoteHead;
            const int w = std::min(head.right, o.right) - std::max(head.left, o.left);
            const int v = std::min(head.bottom, o.bottom) - std::max(head.top, o.top);
            if (w > 0 && v > 0 && w + v > bestOverlap) {
                bestOverlap = w + v;
                best = j;
            }
        }
        if (best >= 0) {
            // The other copy looked for the head among that stave's lines:
            // its pitch and its box hold there.
            note.m_nVisiting = downwards ? -1 : 1;
            note.m_nEMFPitch = other.m_LocNotes[best].m_nEMFPitch;
            note.m_rcNoteHead = other.m_LocNotes[best].m_rcNoteHead;
            continue;
        }
        // On the other stave's lines, or in the space just beyond its outer
        // line (no ledger line between).
        const int reach = std::max(half, 3 * h / 2);
        if (centre < g - reach || centre > bottom + reach)
            continue;
        // The other copy read that stave's lines and found no head there: a
        // neighbour's head this copy took for its own.
        if (otherCount > 0) {
            dropped[droppedCount++] = static_cast<int>(&note - m_LocNotes);
            continue;
        }
        note.m_nVisiting = downwards ? -1 : 1;
        note.m_nEMFPitch = (bottom + h / 2 - centre) / h + 128;
    }
    std::sort(dropped, dropped + droppedCount);
    for (int k = droppedCount - 1; k >= 0; --k)
        RemoveNote(dropped[k], false);
    CalcFullRect(1);
}

} // namespace qn
