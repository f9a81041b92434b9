// The main window: the last active score view and the voice buttons.
#include "MainFrm.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Threads/WinApp.h"

#include <string>

namespace qn {

CMainFrame* CMainFrame::Get()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        return frame;
    CWinApp* app = AfxGetApp();
    return app != nullptr ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

void CMainFrame::SetVoiceMode(int voice, bool show)
{
    // The tool pages carry no voice buttons yet.
    RecordStandInCall("CMainFrame::SetVoiceMode(" + std::to_string(voice) + ", " + (show ? "true" : "false") +
                      ")");
}

CRect CMainFrame::GetVoiceColorButtonRect() const
{
    // The tool pages carry no voice buttons yet.
    return CRect(0, 0, 0, 0);
}

void CMainFrame::OnToolbarDropDown(int command, CView*)
{
    // No undo and redo lists yet.
    RecordStandInCall("CMainFrame::OnToolbarDropDown(" + std::to_string(command) + ")");
}

} // namespace qn
