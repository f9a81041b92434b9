#include "Mac/MacMFC/Controls/HeaderCtrl.h"

#include "Mac/MacMFC/Controls/ControlCreation.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"

namespace qn {

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

CHeaderCtrl::~CHeaderCtrl()
{
    DestroyWindow();
}

int CHeaderCtrl::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("SysHeader32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CHeaderCtrl::CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                          unsigned int nID)
{
    return CreateWithExStyle(this, dwExStyle, Create(dwStyle, rect, pParentWnd, nID));
}

int CHeaderCtrl::OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<tagDRAWITEMSTRUCT*>(lParam));
    return 1;
}

} // namespace qn
