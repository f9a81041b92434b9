#include "Mac/MacMFC/Controls/Static.h"

#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtStaticColor.h"

#include <QtWidgets/QLabel>

namespace qn {

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CStaticColor, CStatic)

CStatic::CStatic()
{
    m_nKind = kControlKindStatic;
}

CStatic::~CStatic()
{
    DestroyWindow();
}

int CStatic::Create(const char* lpszText, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

int CStatic::CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                           void*)
{
    auto* label = new QLabel(QString::fromUtf8(lpszWindowName != nullptr ? lpszWindowName : ""), hOwner);
    if ((dwStyle & 0xFu) < 3)
        label->setAlignment(HorizontalAlignmentOfStyle(dwStyle) | Qt::AlignVCenter);
    label->setGeometry(static_cast<QRect>(rect));
    m_pControlWidget = label;
    m_nKind = kControlKindStatic;
    return 1;
}

void CStatic::OnLButtonDown(unsigned int, CPoint)
{
    CWnd* parent = GetParent();
    if ((GetStyle() & SS_NOTIFY) == 0 || parent == nullptr) {
        Default();
        return;
    }
    parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID() & 0xFFFF), 0);
    SetHandlerResult(true);
}

void CStatic::OnDraw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    if ((GetStyle() & 0xFu) != SS_BLACKFRAME) {
        Default();
        return;
    }
    CRect client;
    GetClientRect(&client);
    CBrush black(static_cast<COLORREF>(0));
    pDC->FrameRect(&client, &black);
}

int CStatic::OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<tagDRAWITEMSTRUCT*>(lParam));
    return 1;
}

CStaticColor::CStaticColor()
{
    m_nKind = kControlKindStaticColor;
}

void CStaticColor::SetColor(COLORREF colour)
{
    if (auto* frame = qobject_cast<QFrame*>(GetSafeHwnd()))
        SetFrameColor(frame, colour);
}

} // namespace qn
