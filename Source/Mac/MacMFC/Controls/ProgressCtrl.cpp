#include "Mac/MacMFC/Controls/ProgressCtrl.h"

#include "Mac/MacMFC/Controls/ControlCreation.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtWidgets/QProgressBar>

namespace qn {

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

CProgressCtrl::CProgressCtrl()
{
    m_nKind = kControlKindProgressBar;
}

CProgressCtrl::~CProgressCtrl()
{
    DestroyWindow();
}

QProgressBar* CProgressCtrl::Bar() const
{
    return qobject_cast<QProgressBar*>(GetSafeHwnd());
}

int CProgressCtrl::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("msctls_progress", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CProgressCtrl::CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                            unsigned int nID)
{
    return CreateWithExStyle(this, dwExStyle, Create(dwStyle, rect, pParentWnd, nID));
}

int CProgressCtrl::SetPos(int nPos)
{
    if (QProgressBar* bar = Bar())
        bar->setValue(nPos);
    return 1;
}

int CProgressCtrl::GetPos() const
{
    const QProgressBar* bar = Bar();
    return bar != nullptr ? bar->value() : 0;
}

void CProgressCtrl::SetRange(short nLower, short nUpper)
{
    SetRange32(nLower, nUpper);
}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    if (QProgressBar* bar = Bar()) {
        bar->setMinimum(nLower);
        bar->setMaximum(nUpper);
    }
}

} // namespace qn
