#include "Mac/MacMFC/Document/ChildFrame.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"

namespace qn {

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

int CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return CMDIChildWnd::PreCreateWindow(cs) ? 1 : 0;
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CMDIChildWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CChildFrame::OnUpdateFrameTitle(int bAddToTitle)
{
    if (CMDIFrameWnd* mainFrame = GetMDIFrame())
        mainFrame->OnUpdateFrameTitle(bAddToTitle);
    if (!bAddToTitle)
        return;
    CString text = ComposeChildTitle();
    text += m_strTitleSuffix;
    if (QWidget* widget = GetSafeHwnd())
        AfxSetWindowText(widget, text);
}

} // namespace qn
