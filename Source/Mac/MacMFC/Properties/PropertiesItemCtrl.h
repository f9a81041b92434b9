// The static control of generated property pages: a plain text, a fixed
// colour swatch, or the live view of a colour or font item's dialog copy.
#pragma once

#include "Mac/MacMFC/Controls/Static.h"

namespace qn {

class CPropertyItem;

class CPropertiesItemCtrl : public CStatic
{
    DECLARE_DYNAMIC(CPropertiesItemCtrl)
public:
    CPropertiesItemCtrl() = default;

    // The colour or font item shown; null for plain texts (not owned).
    void SetItem(CPropertyItem* item) { m_item = item; }
    CPropertyItem* GetItem() const { return m_item; }
    // A fixed swatch colour (0x00BBGGRR); -1 for none.
    void SetColor(int colour) { m_colour = colour; }
    int GetColor() const { return m_colour; }

    // The label of CStatic, whose every paint goes through OnDraw first.
    int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                      void* lpParam) override;
    // Lets the label paint as well, under the swatch or after the font name.
    void OnDraw(CDC* pDC) override;

private:
    void DrawSwatch(CDC* pDC, COLORREF colour, COLORREF outline);
    void DrawFontName(CDC* pDC);

    CPropertyItem* m_item = nullptr;
    int m_colour = -1;
};

} // namespace qn
