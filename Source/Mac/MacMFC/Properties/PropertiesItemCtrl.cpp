#include "Mac/MacMFC/Properties/PropertiesItemCtrl.h"

#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/Properties/TypedPropertyItem.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"

#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CPropertiesItemCtrl, CStatic)

int CPropertiesItemCtrl::CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle,
                                       const char* lpszWindowName, void* lpParam)
{
    if (!CStatic::CreateMacView(hOwner, rect, dwStyle, lpszWindowName, lpParam))
        return 0;
    PaintThroughOnDraw(m_pControlWidget.data());
    return 1;
}

void CPropertiesItemCtrl::OnDraw(CDC* pDC)
{
    SetHandlerResult(false);
    if (pDC == nullptr)
        return;
    if (m_colour != -1) {
        DrawSwatch(pDC, static_cast<COLORREF>(m_colour), static_cast<COLORREF>(m_colour));
        return;
    }
    if (m_item == nullptr)
        return;
    if (m_item->GetType() == kPropertyDword) {
        DrawSwatch(pDC, static_cast<CPropertyItem_dword*>(m_item)->GetTempValue(), 0);
        return;
    }
    if (m_item->GetType() == kPropertyFont && GetSafeHwnd() != nullptr)
        DrawFontName(pDC);
}

void CPropertiesItemCtrl::DrawSwatch(CDC* pDC, COLORREF colour, COLORREF outline)
{
    CBrush brush(colour);
    CPen pen(PS_SOLID, 1, outline);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    CRect area;
    GetWindowRect(&area);
    area.OffsetRect(-area.left, -area.top);
    pDC->Rectangle(&area);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void CPropertiesItemCtrl::DrawFontName(CDC* pDC)
{
    CFont font;
    font.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Geneva");
    CFont* oldFont = pDC->SelectObject(&font);
    pDC->SetTextColor(0);
    const tagLOGFONTA shown = static_cast<CPropertyItem_font*>(m_item)->GetTempValue();
    pDC->TextOut(0, 0, CString(shown.lfFaceName, static_cast<int>(strnlen(shown.lfFaceName, LF_FACESIZE))));
    pDC->SelectObject(oldFont);
}

} // namespace qn
