#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QWidget>

namespace qn {

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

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

} // namespace qn
