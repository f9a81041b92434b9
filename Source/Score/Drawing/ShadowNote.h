// The note cursor: the grey note head, with the ledger lines it would
// need, that follows the mouse over a staff while a note tool is active,
// so that the user sees where a click would put the note.  The editing
// context owns one, writes its positions, visibility and skip counts, and
// has it drawn on the laid-out staff under the mouse.  It is drawn with the
// XOR pen, so drawing it again at the same place takes it away.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CDC;
class CENFStaff;
class CScoreDC;

class CShadowNote
{
public:
    explicit CShadowNote(CScoreDC* dc = nullptr) : m_pDC(dc) { Init(); }

    // Nothing drawn yet: the first erase is skipped; hidden.
    void Init()
    {
        m_nEraseSkip = 1;
        m_nDrawSkip = 0;
        m_bVisible = false;
    }

    // Draws the cursor at the last position (Erase) or at the current one
    // (Draw); `left` is the staff's left edge in layout units.
    void Erase(int left, CENFStaff* staff, bool tablature);
    void Draw(int left, CENFStaff* staff, bool tablature);
    // The same, bracketed by painting on the device.
    void EraseFromLastPos(CDC* dc, int left, CENFStaff* staff, bool tablature);
    void DrawOnCurrPos(CDC* dc, int left, CENFStaff* staff, bool tablature);
    void EraseAndDraw(CDC* dc, int left, CENFStaff* staff, bool tablature);

    // The cursor's pitch number where it was drawn last (with the own-staff
    // selector).
    int m_nLastPitch = 0;
    // Last and current position: device point and layout point.
    CPoint m_lastDevice{0, 0};
    CPoint m_lastLogical{0, 0};
    CPoint m_curDevice{0, 0};
    CPoint m_curLogical{0, 0};
    CScoreDC* m_pDC = nullptr;  // not owned
    int m_nEraseSkip = 1;
    int m_nDrawSkip = 0;
    bool m_bVisible = false;

    // Pitches this far beyond the staff's range still show the cursor.
    static constexpr int kPitchMargin = 11;
    static constexpr unsigned kColour = 0x808080;
    static constexpr int kXorPen = 7;

private:
    void Paint(const CPoint& device, const CPoint& logical, int left, CENFStaff* staff, bool tablature, int& skip,
               bool storePitch);
};

} // namespace qn
