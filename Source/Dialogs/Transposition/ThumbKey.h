// The key picture of the transposition dialog: a small staff with the
// clef and key chosen (the one being changed in black, the other grey),
// drawn with the music font; and the drawing functions it uses.
#pragma once

#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CDC;
class CTransposeDlg;

// Fills the rectangle white and draws five lines 10 apart across it,
// centred; the rectangle then runs from the first line to 10 below the
// last.
void DrawStaff(CDC& dc, CRect& rect);
// The clef glyph (clef 0 to 9) at the staff's top-left point.
void DrawClef(CDC& dc, tagPOINT point, int clef, int active);
// The sharps (key above 0) or flats of the key where the clef places them.
void DrawKey(CDC& dc, tagPOINT point, int clef, int key, int active);

class CThumbKey : public CStatic
{
public:
    explicit CThumbKey(CTransposeDlg* dialog = nullptr) : m_pDialog(dialog) {}
    void SetDialog(CTransposeDlg* dialog) { m_pDialog = dialog; }
    void OnDraw(CDC* pDC) override;

private:
    CTransposeDlg* m_pDialog;
};

} // namespace qn
