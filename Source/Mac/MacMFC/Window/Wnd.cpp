#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QWidget>

namespace qn {

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd* CWnd::sm_mouseCapturer = nullptr;

namespace {

// The window-order handle values -2 to 1 are never real widgets.
bool IsRealWidget(QWidget* widget)
{
    const auto value = reinterpret_cast<std::intptr_t>(widget);
    return value < -2 || value > 1;
}

} // namespace

CWnd::CWnd(QWidget* widget) : m_hWnd(widget)
{
    if (IsRealWidget(widget))
        RememberPtrToProperty();
}

CWnd::~CWnd() = default;

int CWnd::RememberPtrToProperty()
{
    if (m_hWnd == nullptr)
        return 0;
    m_hWnd->setProperty(kControlPropertyCWndPtr, QVariant::fromValue(static_cast<void*>(this)));
    return 1;
}

void CWnd::RemovePtrFromProperty()
{
    if (m_hWnd != nullptr)
        m_hWnd->setProperty(kControlPropertyCWndPtr, QVariant());
}

CWnd* CWnd::FromHandle(QWidget* widget)
{
    if (!IsRealWidget(widget))
        return nullptr;
    return static_cast<CWnd*>(widget->property(kControlPropertyCWndPtr).value<void*>());
}

CWnd* CWnd::FromHandlePermanent(QWidget* widget)
{
    return FromHandle(widget);
}

CWnd* CWnd::GetTopLevelParent() const
{
    CWnd* top = m_pParentWnd;
    while (top != nullptr && top->m_pParentWnd != nullptr)
        top = top->m_pParentWnd;
    return top;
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

LRESULT CWnd::WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

int CWnd::OnWndMsg(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The messages the window treats before its maps (activation, cursor,
    // notifications, commands) join here with the rest of the window dispatch.
    const AFX_MSGMAP_ENTRY* entry = AfxFindWndMsgEntry(GetMessageMap(), message);
    if (entry == nullptr)
        return 0;
    return AfxDispatchMsgBySignature(this, *entry, wParam, lParam, pResult);
}

LRESULT CWnd::DefWindowProc(unsigned int, WPARAM, LPARAM)
{
    return 0;
}

int CWnd::PreTranslateMessage(tagMSG*)
{
    return 0;
}

int CWnd::WalkPreTranslateTree(QWidget* hWndStop, tagMSG* pMsg)
{
    if (pMsg == nullptr)
        return 0;
    for (QWidget* widget = pMsg->hwnd; IsRealWidget(widget); widget = widget->parentWidget()) {
        CWnd* wnd = FromHandlePermanent(widget);
        if (wnd != nullptr && wnd->PreTranslateMessage(pMsg))
            return 1;
        if (widget == hWndStop)
            break;
    }
    return 0;
}

int CWnd::OnSetCursor(CWnd*, unsigned int, unsigned int)
{
    return 0;
}

} // namespace qn
