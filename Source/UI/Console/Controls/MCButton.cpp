#include "UI/Console/Controls/MCButton.h"

#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/StyleSheets.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace qn {

IMPLEMENT_DYNAMIC(CMCButton, CButton)

CMCButton::CMCButton() = default;

CMCButton::CMCButton(const char* text, const RECT& rect, CWnd* parent, unsigned int id, unsigned int normal0,
                     unsigned int pressed0, unsigned int normal1, unsigned int pressed1, unsigned int normal2,
                     unsigned int pressed2)
{
    if (Create(text, WS_CHILD, rect, parent, id))
        SetBitmaps(normal0, pressed0, normal1, pressed1, normal2, pressed2);
}

CMCButton::~CMCButton() = default;

int CMCButton::Create(const char* lpszCaption, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                      unsigned int nID)
{
    // The owner-draw kind would leave the framework without a widget to
    // make: the button is made as asked and marked owner-drawn after.
    if (!CButton::Create(lpszCaption, dwStyle, rect, pParentWnd, nID))
        return 0;
    MarkOwnerDraw();
    return 1;
}

void CMCButton::MarkOwnerDraw()
{
    SetButtonStyle(GetButtonStyle() | BS_OWNERDRAW, 0);
}

void CMCButton::InstallHandlers()
{
    CButton::InstallHandlers();
    // Moves without a button reach the filter only with tracking on.
    if (QWidget* widget = GetSafeHwnd())
        widget->setMouseTracking(true);
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                         QEvent::MouseMove, QEvent::Leave});
}

int CMCButton::SubclassDlgItem(unsigned int nID, CWnd* pParent)
{
    if (!CWnd::SubclassDlgItem(nID, pParent))
        return 0;
    MarkOwnerDraw();
    InstallHandlers();
    return 1;
}

void CMCButton::SetStyleSheet(int set)
{
    if (set < 0 || set >= kSetCount || m_normal[set] == 0 || GetSafeHwnd() == nullptr)
        return;
    GetSafeHwnd()->setStyleSheet(QToolButtonStyleSheet(m_normal[set], m_pressed[set], m_hover[set], m_disabled[set]));
}

int CMCButton::SetBitmaps(unsigned int normal0, unsigned int pressed0, unsigned int normal1, unsigned int pressed1,
                          unsigned int normal2, unsigned int pressed2)
{
    m_normal[0] = normal0;
    m_pressed[0] = pressed0;
    m_normal[1] = normal1;
    m_pressed[1] = pressed1;
    m_normal[2] = normal2;
    m_pressed[2] = pressed2;
    SetStyleSheet(m_nCurrentSet);
    return 1;
}

int CMCButton::SetSetIds(unsigned int (&ids)[kSetCount], unsigned int id0, unsigned int id1, unsigned int id2)
{
    ids[0] = id0;
    ids[1] = id1;
    ids[2] = id2;
    SetStyleSheet(m_nCurrentSet);
    return 1;
}

int CMCButton::SetDisableBitmaps(unsigned int d0, unsigned int d1, unsigned int d2)
{
    return SetSetIds(m_disabled, d0, d1, d2);
}

int CMCButton::SetOverBitmaps(unsigned int h0, unsigned int h1, unsigned int h2)
{
    return SetSetIds(m_hover, h0, h1, h2);
}

void CMCButton::UseBitmap(int set)
{
    if (set < 0 || set >= kSetCount || set == m_nCurrentSet)
        return;
    m_nCurrentSet = set;
    SetStyleSheet(set);
}

void CMCButton::Init()
{
    m_nCurrentSet = 0;
    m_bHover = 0;
    std::fill(std::begin(m_normal), std::end(m_normal), 0u);
    std::fill(std::begin(m_pressed), std::end(m_pressed), 0u);
    std::fill(std::begin(m_disabled), std::end(m_disabled), 0u);
    std::fill(std::begin(m_hover), std::end(m_hover), 0u);
}

CSize CMCButton::GetMaxBitmapSize() const
{
    CSize result(0, 0);
    const auto take = [&result](const unsigned int* ids, const CSize* sizes) {
        for (int i = 0; i < kSetCount; ++i) {
            if (ids[i] == 0)
                continue;
            result.cx = std::max(result.cx, sizes[i].cx);
            result.cy = std::max(result.cy, sizes[i].cy);
        }
    };
    take(m_normal, m_normalSize);
    take(m_pressed, m_pressedSize);
    take(m_disabled, m_disabledSize);
    take(m_hover, m_hoverSize);
    return result;
}

void CMCButton::OnLButtonDblClk(unsigned int nFlags, CPoint point)
{
    // A second press, handled here.
    OnLButtonDown(nFlags, point);
    SetHandlerResult(true);
}

void CMCButton::OnMouseMove(unsigned int nFlags, CPoint point)
{
    if (m_bHover == 0) {
        m_bHover = 1;
        // The Leave event of the widget reports the mouse leaving.
        Invalidate();
    }
    CButton::OnMouseMove(nFlags, point);
}

void CMCButton::OnMouseLeave()
{
    m_bHover = 0;
    Invalidate();
    CButton::OnMouseLeave();
}

} // namespace qn
