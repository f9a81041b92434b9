#include "Recognition/Notes/LocStem.h"

#include "Recognition/Page/LocExc.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

const CRect kEmpty(0, 0, 0, 0);

// The union of the Windows kind: an empty rectangle adds nothing.
void Unite(CRect& into, const CRect& r)
{
    CRect u;
    u.UnionRect(&into, &r);
    into = u;
}

std::string RectText(const CRect& r)
{
    return VireoUtil::toVireoRect(r).toString();
}

const char* DirText(int v)
{
    switch (v) {
    case 0:
        return "LEFT";
    case 1:
        return "RIGHT";
    case -1:
        return "NONE";
    default:
        return "Value is not permitted";
    }
}

} // namespace

CLocStem::CLocStem(const CLocPage* page, bool init) : m_pLocPage(nullptr)
{
    m_nNumNotesTries = 0;
    m_nNumNetNotesTries = 0;
    if (init) {
        SetLocPage(page);
        Clear();
    } else {
        // Built whole but unset until the owner calls SetLocPage and Clear;
        // the fields hold the cleared values so a copy reads defined data.
        Clear();
    }
}

CLocStem::CLocStem(const CLocPage* page, ENF_DURATION duration, TVertDirection dir) : CLocStem(page, true)
{
    m_dirStem = dir;
    switch (duration) {
    case kWhole:
        m_bIsWholeNoteStem = 1;
        [[fallthrough]];
    case kHalf:
        m_bSolidNotes = 0;
        m_nNumFlags = 0;
        break;
    case kQuarter:
        m_bSolidNotes = 1;
        m_nNumFlags = 0;
        break;
    case kEighth:
    case k16th:
    case k32nd:
    case k64th:
    case k128th:
        m_bSolidNotes = 1;
        m_nNumFlags = duration - 4;
        break;
    default:
        break;
    }
}

CLocStem::CLocStem(const CLocStem& other) : m_pLocPage(nullptr)
{
    m_nNumNotesTries = 0;
    m_nNumNetNotesTries = 0;
    Clear();
    CopyFrom(other);
}

CLocStem& CLocStem::operator=(const CLocStem& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CLocStem::CopyFrom(const CLocStem& other)
{
    m_bRecognized = other.m_bRecognized;
    m_bDuplicated = other.m_bDuplicated;
    m_rcVertStick = other.m_rcVertStick;
    m_rcFull = other.m_rcFull;
    m_dirStem = other.m_dirStem;
    m_aBeams[0] = other.m_aBeams[0];
    m_aBeams[1] = other.m_aBeams[1];
    m_FirstBeams[0] = other.m_FirstBeams[0];
    m_FirstBeams[1] = other.m_FirstBeams[1];
    std::copy(std::begin(other.m_aNotesTries), std::end(other.m_aNotesTries), std::begin(m_aNotesTries));
    m_nNumNotesTries = other.m_nNumNotesTries;
    m_nFirstEmptyNote = other.m_nFirstEmptyNote;
    for (int i = 0; i < kMaxNotes; ++i)
        m_LocNotes[i] = other.m_LocNotes[i];
    // Re-aim the pitch list at this stem's own slots.
    for (int k = 0; k < kMaxNotes; ++k) {
        const int i = other.PitchListIndex(k);
        m_apLocNotesByPitch[k] = (i >= 0 && i < m_nFirstEmptyNote) ? &m_LocNotes[i] : nullptr;
    }
    m_rcNotes = other.m_rcNotes;
    m_rcNotesAcc = other.m_rcNotesAcc;
    m_bSolidNotes = other.m_bSolidNotes;
    m_bIsWholeNoteStem = other.m_bIsWholeNoteStem;
    m_nNumNotes[0] = other.m_nNumNotes[0];
    m_nNumNotes[1] = other.m_nNumNotes[1];
    m_nNumLedgerLines = other.m_nNumLedgerLines;
    m_rcLedgerLines = other.m_rcLedgerLines;
    m_nNumDots = other.m_nNumDots;
    m_xMaxDots = other.m_xMaxDots;
    std::copy(std::begin(other.m_rcArticulation), std::end(other.m_rcArticulation), std::begin(m_rcArticulation));
    m_nArticulation = other.m_nArticulation;
    m_bFlagNormal = other.m_bFlagNormal;
    m_nNumFlags = other.m_nNumFlags;
    m_rcFlag = other.m_rcFlag;
    m_bInsertedToEMF = other.m_bInsertedToEMF;
    m_bQuickRecognition = other.m_bQuickRecognition;
    m_pLocPage = other.m_pLocPage;
}

void CLocStem::SetLocPage(const CLocPage* page)
{
    m_pLocPage = page;
    m_FirstBeams[0].SetPage(page);
    m_FirstBeams[1].SetPage(page);
    for (CLocNote& n : m_LocNotes)
        n.SetPage(page);
}

void CLocStem::Clear()
{
    m_bRecognized = m_bDuplicated = m_bInsertedToEMF = 0;
    m_bQuickRecognition = 0;
    m_rcVertStick = m_rcFull = m_rcNotes = m_rcNotesAcc = m_rcLedgerLines = m_rcFlag = kEmpty;
    for (CRect& r : m_rcArticulation)
        r = kEmpty;
    m_dirStem = UPPER;
    m_aBeams[0] = m_aBeams[1] = TBeamsInfo();
    m_FirstBeams[0].Clear();
    m_FirstBeams[1].Clear();
    m_nNumNotesTries = 0;
    for (CLocNote& n : m_LocNotes)
        n.Clear();
    for (CLocNote*& p : m_apLocNotesByPitch)
        p = nullptr;
    m_nFirstEmptyNote = 0;
    m_nNumNotes[0] = m_nNumNotes[1] = 0;
    m_nNumLedgerLines = m_nNumDots = m_xMaxDots = m_nArticulation = m_nNumFlags = 0;
    m_bSolidNotes = m_bFlagNormal = 1;
    m_bIsWholeNoteStem = 0;
}

CLocNote& CLocStem::GetEmptyLocNote()
{
    if (m_nFirstEmptyNote >= kMaxRecognizedNotes)
        throw CLocExc_NoEmptyNote();
    return m_LocNotes[m_nFirstEmptyNote++];
}

int CLocStem::EmptyLocNote()
{
    if (m_nFirstEmptyNote <= 0)
        throw CLocExc_NoTakenNote();
    return --m_nFirstEmptyNote;
}

const CLocNote& CLocStem::GetLocNote(int i) const
{
    if (i < 0 || i >= kMaxNotes)
        throw CLocExc_BadNumNote(i);
    return m_LocNotes[i];
}

CLocNote& CLocStem::GetLocNote(int i)
{
    if (i < 0 || i >= kMaxNotes)
        throw CLocExc_BadNumNote(i);
    return m_LocNotes[i];
}

void CLocStem::InsertNote(const CLocNote& note, bool recalc)
{
    CLocNote& slot = GetEmptyLocNote();
    slot = note;
    slot.SetPage(m_pLocPage);
    if (recalc)
        RecalculateNoteRects();
}

int CLocStem::PitchListIndex(int k) const
{
    if (k < 0 || k >= kMaxNotes || m_apLocNotesByPitch[k] == nullptr)
        return -1;
    const std::ptrdiff_t i = m_apLocNotesByPitch[k] - m_LocNotes;
    return (i >= 0 && i < kMaxNotes) ? static_cast<int>(i) : -1;
}

void CLocStem::RebuildPitchList()
{
    int order[kMaxNotes];
    const int n = std::clamp<int>(m_nFirstEmptyNote, 0, kMaxNotes);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order, order + n,
                     [this](int a, int b) { return m_LocNotes[a].m_nEMFPitch > m_LocNotes[b].m_nEMFPitch; });
    for (int k = 0; k < kMaxNotes; ++k)
        m_apLocNotesByPitch[k] = k < n ? &m_LocNotes[order[k]] : nullptr;
}

void CLocStem::RemoveNote(int n, bool fromPitchList)
{
    if (n < 0 || n >= m_nFirstEmptyNote || n >= kMaxNotes)
        throw CLocExc_BadNumNote(n);
    const int count = m_nFirstEmptyNote;
    if (m_LocNotes[n].m_bLeft)
        --m_nNumNotes[LEFT];
    else
        --m_nNumNotes[RIGHT];
    int list[kMaxNotes];
    for (int k = 0; k < kMaxNotes; ++k)
        list[k] = PitchListIndex(k);
    for (int i = n; i + 1 < count; ++i)
        m_LocNotes[i] = m_LocNotes[i + 1];
    m_LocNotes[count - 1].Clear();
    m_nFirstEmptyNote = count - 1;
    if (!fromPitchList) {
        RebuildPitchList();
        return;
    }
    // The entry of note n leaves the list; the others follow their notes.
    int out = 0;
    for (int k = 0; k < kMaxNotes; ++k) {
        if (list[k] < 0 || list[k] == n)
            continue;
        const int slot = list[k] > n ? list[k] - 1 : list[k];
        m_apLocNotesByPitch[out++] = &m_LocNotes[slot];
    }
    while (out < kMaxNotes)
        m_apLocNotesByPitch[out++] = nullptr;
}

void CLocStem::RemoveNotesOneKind(int keepSolid)
{
    bool removed = false;
    for (int i = m_nFirstEmptyNote - 1; i >= 0; --i) {
        const bool solid = m_LocNotes[i].m_bSolid != 0;
        if (keepSolid ? !solid : solid) {
            RemoveNote(i, true);
            removed = true;
        }
    }
    if (removed) {
        m_rcFull = m_rcVertStick;
        RecalculateNoteRects();
    }
}

int CLocStem::GetNumNotes(THorzDirection side) const
{
    int n = 0;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        if ((m_LocNotes[i].m_bLeft != 0) == (side == LEFT))
            ++n;
    return n;
}

int CLocStem::GetNumNotesRecognizedBySolidVireoNet() const
{
    int n = 0;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        if (m_LocNotes[i].m_bSolidByNet)
            ++n;
    return n;
}

bool CLocStem::HasLeftSolidNote() const
{
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        if (m_LocNotes[i].m_bLeft && m_LocNotes[i].m_bSolid)
            return true;
    return false;
}

bool CLocStem::HasRightSolidNote() const
{
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        if (!m_LocNotes[i].m_bLeft && m_LocNotes[i].m_bSolid)
            return true;
    return false;
}

bool CLocStem::HasNote(int pitch) const
{
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        if (m_LocNotes[i].m_nEMFPitch == pitch)
            return true;
    return false;
}

int CLocStem::GetNearestNote(int pitch) const
{
    int best = -1, bestDistance = 0;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i) {
        const int d = std::abs(m_LocNotes[i].m_nEMFPitch - pitch);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void CLocStem::InsertWholeNoteHead(int pitch, const CRect& rc)
{
    // The caller keeps a cluster to 16 heads; a 17th changes nothing.
    if (m_nFirstEmptyNote >= kMaxNotes)
        throw CLocExc_NoEmptyNote();
    const bool first = m_nFirstEmptyNote == 0;
    m_LocNotes[m_nFirstEmptyNote++].SetWholeNoteHead(pitch, rc);
    m_bIsWholeNoteStem = 1;
    if (first)
        m_rcFull = rc;
    else
        Unite(m_rcFull, rc);
    m_rcNotes = m_rcFull;
    m_rcVertStick = m_rcFull;
    m_bRecognized = 1;
}

void CLocStem::AddNoteTry(const CRect& rc, int pitch, THorzDirection side)
{
    if (m_nNumNotesTries >= kMaxNoteTries)
        throw CLocExc_NoEmptyNoteTry();
    TNoteTry& t = m_aNotesTries[m_nNumNotesTries++];
    t.rcNote = rc;
    t.nPitch = pitch;
    t.dir = side;
}

void CLocStem::AddNetNoteTry(const CRect& rc, int pitch, THorzDirection side)
{
    if (m_nNumNetNotesTries >= kMaxNoteTries)
        throw CLocExc_NoEmptyNoteTry();
    TNoteTry& t = m_aNetNotesTries[m_nNumNetNotesTries++];
    t.rcNote = rc;
    t.nPitch = pitch;
    t.dir = side;
}

bool CLocStem::IsInMeasure(const QNRECT* rc) const
{
    return rc != nullptr && m_rcVertStick.left >= rc->left && m_rcVertStick.right <= rc->right;
}

void CLocStem::RecalculateNoteRects()
{
    m_rcNotes = m_rcNotesAcc = kEmpty;
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i) {
        Unite(m_rcNotes, m_LocNotes[i].m_rcNoteHead);
        Unite(m_rcNotesAcc, m_LocNotes[i].m_rcNoteHead);
        if (m_LocNotes[i].HasAccidental())
            Unite(m_rcNotesAcc, m_LocNotes[i].m_rcAccidental);
    }
    Unite(m_rcFull, m_rcVertStick);
    Unite(m_rcFull, m_rcNotes);
}

std::string CLocStem::toString(int indent, bool oneLine) const
{
    const std::string tabs(static_cast<std::size_t>(std::max(indent, 0)), '\t');
    const std::string sep = oneLine ? " " : "\n";
    std::string s;
    auto line = [&](const std::string& name, const std::string& value) {
        s += (oneLine ? std::string() : tabs) + name + ": " + value + sep;
    };
    line("m_bRecognized", std::to_string(m_bRecognized));
    line("m_bDuplicated", std::to_string(m_bDuplicated));
    line("m_rcVertStick", RectText(m_rcVertStick));
    line("m_rcFull", RectText(m_rcFull));
    line("m_dirStem", DirText(m_dirStem));
    for (int e = 0; e < 2; ++e) {
        const TBeamsInfo& b = m_aBeams[e];
        line(std::string("m_aBeams[") + (e == 0 ? "UPPER" : "LOWER") + "]",
             std::to_string(b.numBeams[0]) + "/" + std::to_string(b.numBeams[1]) + " y " +
                 std::to_string(b.yStart) + " " + std::to_string(b.yEnd[0]) + "/" + std::to_string(b.yEnd[1]) +
                 " t " + std::to_string(b.nThickness));
        line(std::string("m_FirstBeams[") + (e == 0 ? "UPPER" : "LOWER") + "]",
             m_FirstBeams[e].toString(0).substr(0, m_FirstBeams[e].toString(0).find('\n')));
    }
    line("m_aNotesTries", "OMITTED...");
    line("m_aNetNotesTries", "OMITTED...");
    line("m_nFirstEmptyNote", std::to_string(m_nFirstEmptyNote));
    line("m_rcNotes", RectText(m_rcNotes));
    line("m_rcNotesAcc", RectText(m_rcNotesAcc));
    line("m_bSolidNotes", std::to_string(m_bSolidNotes));
    line("m_bIsWholeNoteStem", std::to_string(m_bIsWholeNoteStem));
    line("m_nNumNotes", std::to_string(m_nNumNotes[0]) + "/" + std::to_string(m_nNumNotes[1]));
    line("m_nNumLedgerLines", std::to_string(m_nNumLedgerLines));
    line("m_rcLedgerLines", RectText(m_rcLedgerLines));
    line("m_nNumDots", std::to_string(m_nNumDots));
    line("m_xMaxDots", std::to_string(m_xMaxDots));
    line("m_rcArticulation", "OMITTED...");
    line("m_nArticulation", std::to_string(m_nArticulation));
    line("m_bFlagNormal", std::to_string(m_bFlagNormal));
    line("m_nNumFlags", std::to_string(m_nNumFlags));
    line("m_rcFlag", RectText(m_rcFlag));
    line("m_bInsertedToEMF", std::to_string(m_bInsertedToEMF));
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        s += m_LocNotes[i].toString(oneLine ? 0 : indent + 1, !oneLine) + sep;
    return s;
}

} // namespace qn
