// A scoped text font on a drawing context: selects a font made from a
// description's face, weight and italic flag at a given height, with a
// transparent background, a text colour and an alignment, and gives the
// previous font, alignment, colour and background mode back when it ends.
// A font that cannot be made or selected changes nothing and restores
// nothing.
#pragma once

#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/LogFont.h"

namespace qn {

class CDC;

class CEFontStack
{
public:
    CEFontStack(CDC* dc, int height, const tagLOGFONTA& font, int align, COLORREF colour);
    ~CEFontStack();

    CEFontStack(const CEFontStack&) = delete;
    CEFontStack& operator=(const CEFontStack&) = delete;

    // Whether the font was made and selected.
    bool IsSelected() const { return m_pPreviousFont != nullptr; }

private:
    CDC* m_pDC;
    CFont m_font;
    bool m_bCreated = false;
    CFont* m_pPreviousFont = nullptr;
    int m_nPreviousBkMode = 0;
    COLORREF m_previousColour = 0;
    unsigned m_nPreviousAlign = 0;
};

} // namespace qn
