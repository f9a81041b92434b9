// One note of a recognition stem: its notehead, pitch position, side,
// accidental and dots.  So far the record only; its recognition comes with
// the note recognizers.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <cstdint>
#include <string>

namespace qn {

class CLocPage;

class CLocNote
{
public:
    CLocNote() { Clear(); }
    CLocNote(const CLocPage* page, const CRect& r, int pitch, unsigned char accidental, int value);

    void Clear();
    std::string toString(int indent, bool multiLine) const;

    const CLocPage* m_pLocPage = nullptr;
    CRect m_rcNoteHead;
    int32_t m_nEMFPitch;
    int32_t m_bLeft;
    int32_t m_bRecognized;
    int32_t m_bSolid;
    uint32_t m_dwAccidental;   // all bits set: none
    CRect m_rcAccidental;
    int32_t m_bAccReRecog;
    int32_t m_nNumDots;
    CRect m_rcDots;
    int32_t m_nVisiting;
};

} // namespace qn
