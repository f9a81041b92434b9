#include "Recognition/Notes/LocNote.h"

namespace qn {

CLocNote::CLocNote(const CLocPage* page, const CRect& r, int pitch, unsigned char accidental, int value)
{
    Clear();
    m_pLocPage = page;
    m_rcNoteHead = r;
    m_nEMFPitch = pitch;
    m_dwAccidental = accidental;
    m_nVisiting = value;
}

void CLocNote::Clear()
{
    const CRect empty(0, 0, 0, 0);
    m_rcNoteHead = m_rcAccidental = m_rcDots = empty;
    m_nEMFPitch = 0;
    m_bLeft = m_bRecognized = m_bSolid = 0;
    m_dwAccidental = 0xFFFFFFFFu;
    m_bAccReRecog = 0;
    m_nNumDots = 0;
    m_nVisiting = 0;
}

std::string CLocNote::toString(int indent, bool multiLine) const
{
    std::string s(static_cast<std::size_t>(indent > 0 ? indent : 0), '\t');
    s += "Note pitch " + std::to_string(m_nEMFPitch) + " head (" + std::to_string(m_rcNoteHead.left) + "," +
         std::to_string(m_rcNoteHead.top) + "," + std::to_string(m_rcNoteHead.right) + "," +
         std::to_string(m_rcNoteHead.bottom) + ")";
    if (multiLine)
        s += "\n";
    return s;
}

} // namespace qn
