// The window object's relations to the windows around it, showing, enabling,
// focus and activation, and its rectangles and position.
#include "Mac/MacMFC/Window/Wnd.h"

#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>

namespace qn {

// ---------------------------------------------------------------------------
// Relations

CWnd* CWnd::GetTopLevelParent() const
{
    CWnd* top = m_pParentWnd;
    while (top != nullptr && top->m_pParentWnd != nullptr)
        top = top->m_pParentWnd;
    return top;
}

CWnd* CWnd::GetParentFrame() const
{
    if (Widget() == nullptr)
        return nullptr;
    for (CWnd* ancestor = m_pParentWnd; ancestor != nullptr; ancestor = ancestor->m_pParentWnd) {
        if (ancestor->IsFrameWnd())
            return ancestor;
    }
    return nullptr;
}

CWnd* CWnd::GetTopLevelFrame() const
{
    if (Widget() == nullptr)
        return nullptr;
    CWnd* frame = IsFrameWnd() ? const_cast<CWnd*>(this) : GetParentFrame();
    while (frame != nullptr) {
        CWnd* outer = frame->GetParentFrame();
        if (outer == nullptr)
            break;
        frame = outer;
    }
    return frame;
}

CWnd* CWnd::GetTopLevelOwner() const
{
    QWidget* widget = Widget();
    if (widget == nullptr)
        return nullptr;
    while (QWidget* owner = ::qn::GetWindow(widget, GW_OWNER))
        widget = owner;
    return FromHandle(widget);
}

CWnd* CWnd::GetParentOwner() const
{
    QWidget* widget = Widget();
    if (widget == nullptr)
        return nullptr;
    while ((static_cast<unsigned int>(::qn::GetWindowLong(widget, GWL_STYLE)) & WS_CHILD) != 0) {
        QWidget* parent = ::qn::GetParent(widget);
        if (parent == nullptr)
            break;
        widget = parent;
    }
    return FromHandle(widget);
}

CWnd* CWnd::GetOwner() const
{
    if (QWidget* owner = m_pOwnerWidget.data())
        return FromHandle(owner);
    return m_pParentWnd;
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    m_pOwnerWidget = pOwnerWnd != nullptr ? pOwnerWnd->Widget() : nullptr;
}

int CWnd::IsTopParentActive() const
{
    const CWnd* top = m_pParentWnd != nullptr ? GetTopLevelParent() : this;
    CWnd* active = FromHandle(QApplication::activeWindow());
    if (CWnd* popup = top->GetLastActivePopup())
        return active == popup ? 1 : 0;
    return active == nullptr ? 1 : 0;
}

CWnd* CWnd::GetWindow(unsigned int nCmd) const
{
    return FromHandle(::qn::GetWindow(Widget(), nCmd));
}

CWnd* CWnd::GetNextWindow(unsigned int nFlag) const
{
    return FromHandle(::qn::GetNextWindow(Widget(), nFlag));
}

CWnd* CWnd::GetTopWindow() const
{
    if (!IsWindowOrControl())
        return nullptr;
    return FromHandle(::qn::GetTopWindow(Widget()));
}

CWnd* CWnd::GetLastActivePopup() const
{
    QWidget* widget = Widget();
    if (!::qn::IsValidWindowPtr(widget) || widget != QApplication::activeWindow())
        return nullptr;
    return const_cast<CWnd*>(this);
}

// ---------------------------------------------------------------------------
// Showing, enabling, focus and activation

int CWnd::ShowWindow(int nCmdShow)
{
    QWidget* widget = Widget();
    if (widget == nullptr) {
        std::printf("CWnd::ShowWindow() : not a window\n");
        std::fflush(stdout);
        return 0;
    }
    if (IsControl()) {
        switch (nCmdShow) {
        case SW_HIDE:
            ::qn::HideControl(widget);
            return 1;
        case SW_SHOWNORMAL:
        case SW_SHOW:
            ::qn::ShowControl(widget);
            return 1;
        case SW_SHOWNOACTIVATE:
        case SW_SHOWNA:
            ::qn::ShowControl(widget);
            ::qn::DeactivateControl(widget);
            return 1;
        case SW_SHOWMINNOACTIVE:
            ::qn::DeactivateControl(widget);
            return 1;
        case SW_RESTORE:
            ::qn::ActivateControl(widget);
            return 1;
        default:
            return 0;
        }
    }
    switch (nCmdShow) {
    case SW_HIDE:
        ::qn::HideWindow(widget);
        return 1;
    case SW_SHOWNORMAL:
    case SW_SHOW:
        ::qn::ShowWindow(widget);
        return 1;
    case SW_SHOWMINIMIZED:
        ::qn::ShowWindow(widget);
        ::qn::CollapseWindow(widget, true);
        return 1;
    case SW_SHOWMAXIMIZED:
        ::qn::GetWindowRect(widget, &m_rectRestore);
        widget->showMaximized();
        return 1;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        ::qn::ShowWindow(widget);
        ::qn::ActivateWindow(widget, true);
        return 1;
    case SW_MINIMIZE:
        ::qn::CollapseWindow(widget, true);
        return 1;
    case SW_SHOWMINNOACTIVE:
        ::qn::ActivateWindow(widget, true);
        return 1;
    case SW_RESTORE:
        // Leaving the maximised or minimised state first, so that a restored
        // window no longer reports itself maximised.
        widget->setWindowState(widget->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        // Without a remembered rectangle the window keeps its place and size.
        if (!m_rectRestore.IsRectEmpty())
            ::qn::SetWindowRect(widget, &m_rectRestore);
        ::qn::ActivateWindow(widget, true);
        return 1;
    default:
        return 0;
    }
}

int CWnd::IsWindowVisible() const
{
    QWidget* widget = Widget();
    return widget != nullptr && widget->isVisible() ? 1 : 0;
}

int CWnd::EnableWindow(int bEnable)
{
    return ::qn::EnableWindow(Widget(), bEnable);
}

int CWnd::IsWindowEnabled() const
{
    QWidget* widget = Widget();
    return widget != nullptr && widget->isEnabled() ? 1 : 0;
}

int CWnd::IsIconic() const
{
    QWidget* widget = Widget();
    return widget != nullptr && widget->isMinimized() ? 1 : 0;
}

int CWnd::IsZoomed() const
{
    QWidget* widget = Widget();
    return widget != nullptr && widget->isMaximized() ? 1 : 0;
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(QApplication::focusWidget());
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::qn::SetFocus(Widget()));
}

CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(QApplication::activeWindow());
}

CWnd* CWnd::GetForegroundWindow()
{
    return FromHandle(QApplication::activeWindow());
}

int CWnd::BringWindowToTop()
{
    return ::qn::BringWindowToTop(Widget());
}

// ---------------------------------------------------------------------------
// Geometry

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (IsWindowOrControl())
        ::qn::GetWindowRect(Widget(), lpRect);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (lpRect == nullptr)
        return;
    QWidget* widget = Widget();
    *lpRect = widget != nullptr ? tagRECT{0, 0, widget->width(), widget->height()} : tagRECT{0, 0, 0, 0};
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, int)
{
    const tagRECT rect = {x, y, x + nWidth, y + nHeight};
    ::qn::SetWindowRect(Widget(), &rect);
}

void CWnd::MoveWindow(LPCRECT lpRect, int bRepaint)
{
    if (lpRect != nullptr)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

int CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, unsigned int nFlags)
{
    if (IsControl()) {
        QRect geometry = m_pControlWidget != nullptr ? m_pControlWidget->geometry() : Widget()->geometry();
        if (!(nFlags & SWP_NOMOVE))
            geometry.moveTo(x, y);
        if (!(nFlags & SWP_NOSIZE))
            geometry.setSize(QSize(cx, cy));
        (m_pControlWidget != nullptr ? m_pControlWidget.data() : Widget())->setGeometry(geometry);
        return 1;
    }
    QWidget* window = m_pWindowWidget != nullptr ? m_pWindowWidget.data() : Widget();
    if (window == nullptr)
        return 1;
    // The frame in the coordinates the new position is given in: the screen
    // for a top-level window, the parent for a child window (so that a child
    // resized in place stays where it is).
    CRect rect = CRect::Create(window->pos().x(), window->pos().y(), window->frameGeometry().width(),
                               window->frameGeometry().height());
    if (!(nFlags & SWP_NOMOVE)) {
        if (nFlags & SWP_NOSIZE)
            rect.OffsetRect(x - rect.left, y - rect.top);
        rect.left = x;
        rect.top = y;
    }
    if (!(nFlags & SWP_NOSIZE)) {
        rect.right = rect.left + cx;
        rect.bottom = rect.top + cy;
    }
    ::qn::SetWindowRect(window, &rect);
    if (nFlags & SWP_SHOWWINDOW)
        ::qn::ShowWindow(window);
    if (nFlags & SWP_HIDEWINDOW)
        ::qn::HideWindow(window);
    if (pWndInsertAfter == &wndTop && !(nFlags & SWP_NOZORDER))
        window->raise();
    return 1;
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    QWidget* widget = Widget();
    if (widget == nullptr || lpPoint == nullptr)
        return;
    const QPoint global = widget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = tagPOINT{global.x(), global.y()};
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (lpRect == nullptr)
        return;
    tagPOINT topLeft = {lpRect->left, lpRect->top};
    ClientToScreen(&topLeft);
    *lpRect = tagRECT{topLeft.x, topLeft.y, topLeft.x + (lpRect->right - lpRect->left),
                      topLeft.y + (lpRect->bottom - lpRect->top)};
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    QWidget* widget = Widget();
    if (widget == nullptr || lpPoint == nullptr)
        return;
    const QPoint local = widget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = tagPOINT{local.x(), local.y()};
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (lpRect == nullptr)
        return;
    tagPOINT topLeft = {lpRect->left, lpRect->top};
    ScreenToClient(&topLeft);
    *lpRect = tagRECT{topLeft.x, topLeft.y, topLeft.x + (lpRect->right - lpRect->left),
                      topLeft.y + (lpRect->bottom - lpRect->top)};
}

void CWnd::RepositionBars(unsigned int, unsigned int, unsigned int, unsigned int nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, int bStretch)
{
    CRect client(0, 0, 0, 0);
    if (lpRectClient != nullptr)
        client = *lpRectClient;
    else
        GetClientRect(&client);
    // Only a query (flag 1, with or without 0x8000) answers.
    if ((nFlag & ~0x8000u) != 1 || lpRectParam == nullptr)
        return;
    *lpRectParam = bStretch ? static_cast<tagRECT>(client) : tagRECT{0, 0, 0, 0};
}

std::vector<unsigned char> CWnd::GetGeometry() const
{
    QWidget* widget = Widget();
    if (widget == nullptr)
        return {};
    const QByteArray saved = widget->saveGeometry();
    return std::vector<unsigned char>(saved.begin(), saved.end());
}

int CWnd::SetGeometry(const std::vector<unsigned char>& geometry)
{
    QWidget* widget = Widget();
    if (widget == nullptr)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(geometry.data()), static_cast<int>(geometry.size()));
    return widget->restoreGeometry(bytes) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Repainting, modal state, capture

void CWnd::Update()
{
    // A scroll area's picture is its viewport's.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Widget()))
        area->viewport()->update();
    else if (QWidget* widget = Widget())
        widget->update();
}

void CWnd::Update(const CRect& rect)
{
    if (QWidget* widget = Widget())
        widget->update(static_cast<QRect>(rect));
}

int CWnd::ContinueModal()
{
    return (m_nFlags & kModalLoopFlag) != 0 ? 1 : 0;
}

void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (!(m_nFlags & kModalLoopFlag))
        return;
    m_nFlags &= ~kModalLoopFlag;
    PostMessageA(WM_COMMAND, 0, 0);
}

CWnd* CWnd::SetCapture()
{
    CWnd* previous = sm_mouseCapturer;
    sm_mouseCapturer = this;
    return previous;
}

CWnd* CWnd::GetCapture()
{
    return sm_mouseCapturer;
}

int CWnd::ReleaseCapture()
{
    sm_mouseCapturer = nullptr;
    return 1;
}

} // namespace qn
