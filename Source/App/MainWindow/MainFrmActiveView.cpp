// The main window: the main window itself and the last active score view.
#include "MainFrm.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Threads/WinApp.h"

namespace qn {

CMainFrame* CMainFrame::Get()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        return frame;
    CWinApp* app = AfxGetApp();
    return app != nullptr ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

} // namespace qn
