#include "Dialogs/PageSetup/PagePreviewWnd.h"

#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <algorithm>

namespace qn {

namespace {

// The light grey of the shadow and the margin lines.
constexpr int kShadowColourIndex = 16;
constexpr COLORREF kPaperColour = 0xFFFFFF;

} // namespace

IMPLEMENT_DYNAMIC(CPagePreviewWnd, CStatic)

int CPagePreviewWnd::SetMeasure(const tagSIZE* size, const tagRECT* margins, int shadow)
{
    if (size != nullptr)
        m_size = CSize(size->cx, size->cy);
    if (margins != nullptr)
        m_margins = CRect(margins->left, margins->top, margins->right, margins->bottom);
    m_bShadow = shadow;
    if (GetSafeHwnd() != nullptr)
        Invalidate(0);
    return 1;
}

double CPagePreviewWnd::CalcRatio(CRect& page, const CRect& client) const
{
    page = CRect(0, 0, 0, 0);
    if (m_size.cx <= 0 || m_size.cy <= 0 || client.Width() <= 0 || client.Height() <= 0)
        return 0.0;
    const double scale = std::min(static_cast<double>(client.Width()) / m_size.cx,
                                  static_cast<double>(client.Height()) / m_size.cy) *
                         kFill;
    page = CRect(0, 0, static_cast<int>(m_size.cx * scale), static_cast<int>(m_size.cy * scale));
    page.OffsetRect(client.left + ((client.Width() - page.Width()) >> 1),
                    client.top + ((client.Height() - page.Height()) >> 1));
    return scale;
}

CPoint CPagePreviewWnd::WndToImg(CPoint point) const
{
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    CRect page;
    const double scale = CalcRatio(page, client);
    if (scale <= 0.0)
        return CPoint(0, 0);
    return CPoint(static_cast<int>((point.x - page.left) / scale), static_cast<int>((point.y - page.top) / scale));
}

void CPagePreviewWnd::DrawPreview(CDC& dc, const CRect& client) const
{
    CRect page;
    const double scale = CalcRatio(page, client);
    if (scale <= 0.0)
        return;
    CRect shadow = page;
    shadow.OffsetRect(kShadowOffset, kShadowOffset);
    CRect inside(page.left + static_cast<int>(m_margins.left * scale), page.top + static_cast<int>(m_margins.top * scale),
                 page.right - static_cast<int>(m_margins.right * scale),
                 page.bottom - static_cast<int>(m_margins.bottom * scale));
    // Margins beyond the page (a line dragged past its opposite) stay on it.
    inside.left = std::clamp(inside.left, page.left, page.right);
    inside.right = std::clamp(inside.right, page.left, page.right);
    inside.top = std::clamp(inside.top, page.top, page.bottom);
    inside.bottom = std::clamp(inside.bottom, page.top, page.bottom);

    const COLORREF grey = GetSysColor(kShadowColourIndex);
    CPen greyPen(PS_SOLID, 0, grey);
    if (m_bShadow != 0) {
        CBrush shadowBrush(grey);
        CPen* oldPen = dc.SelectObject(&greyPen);
        CBrush* oldBrush = dc.SelectObject(&shadowBrush);
        dc.Rectangle(shadow.left, shadow.top, shadow.right, shadow.bottom);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }
    CBrush paper(kPaperColour);
    CBrush* oldBrush = dc.SelectObject(&paper);
    dc.Rectangle(page.left, page.top, page.right, page.bottom);
    dc.SelectObject(oldBrush);

    CPen* oldPen = dc.SelectObject(&greyPen);
    dc.MoveTo(inside.left, page.top);
    dc.LineTo(inside.left, page.bottom);
    dc.MoveTo(inside.right, page.top);
    dc.LineTo(inside.right, page.bottom);
    dc.MoveTo(page.left, inside.top);
    dc.LineTo(page.right, inside.top);
    dc.MoveTo(page.left, inside.bottom);
    dc.LineTo(page.right, inside.bottom);
    dc.SelectObject(oldPen);
}

void CPagePreviewWnd::OnDraw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    DrawPreview(*pDC, client);
}

} // namespace qn
