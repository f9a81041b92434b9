#include "Recognition/Notes/LocStem.h"

#include "Recognition/Page/LocExc.h"

namespace qn {

CLocStem::CLocStem(const CLocPage* page, bool /*clear*/) : m_pLocPage(page)
{
    Clear();
}

void CLocStem::Clear()
{
    const CRect empty(0, 0, 0, 0);
    m_bDuplicated = 0;
    m_rcVertStick = m_rcFull = m_rcNotes = m_rcLedgerLines = m_rcFlag = empty;
    m_nFirstEmptyNote = 0;
    for (CLocNote& n : m_LocNotes)
        n.Clear();
    m_nNumLedgerLines = 0;
    m_nArticulation = 0;
    for (CRect& r : m_rcArticulation)
        r = empty;
    m_bFlagNormal = 0;
    m_nNumFlags = 0;
    m_bInsertedToEMF = 0;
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

bool CLocStem::HasNote(int pitch) const
{
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i)
        if (m_LocNotes[i].m_nEMFPitch == pitch)
            return true;
    return false;
}

std::string CLocStem::toString(int indent, bool multiLine) const
{
    const std::string tabs(static_cast<std::size_t>(indent > 0 ? indent : 0), '\t');
    std::string s = tabs + "Stick (" + std::to_string(m_rcVertStick.left) + "," + std::to_string(m_rcVertStick.top) +
                    "," + std::to_string(m_rcVertStick.right) + "," + std::to_string(m_rcVertStick.bottom) +
                    ") notes " + std::to_string(m_nFirstEmptyNote);
    if (multiLine)
        s += "\n";
    for (int i = 0; i < m_nFirstEmptyNote && i < kMaxNotes; ++i) {
        if (!multiLine)
            s += " ";
        s += m_LocNotes[i].toString(multiLine ? indent + 1 : 0, multiLine);
    }
    return s;
}

} // namespace qn
