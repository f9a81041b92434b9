// The main window's part in start-up: loading and the prompts the
// application posts once start-up has returned.
#include "MainFrm.h"

#include "IO/AutoSave.h"
#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

int CMainFrame::LoadFrame(unsigned int, unsigned int, CWnd*, CCreateContext*)
{
    if (!LoadFrame())
        return 0;
    StartStateReportIfAsked();
    return 1;
}

void CMainFrame::OnRetrieveAutoSaved()
{
    RecordStandInCall("CMainFrame::OnRetrieveAutoSaved");
    CAutoSave::Retrieve();
}

void CMainFrame::OnShowTaskWindow()
{
    RecordStandInCall("CMainFrame::OnShowTaskWindow");
}

void CMainFrame::OnAskForShowingQuickRefGuide()
{
    RecordStandInCall("CMainFrame::OnAskForShowingQuickRefGuide");
}

void CMainFrame::OnAskForShowingQuickKeysMap()
{
    RecordStandInCall("CMainFrame::OnAskForShowingQuickKeysMap");
}

void CMainFrame::ForceCloseShownQuickRefGuideInquiry()
{
    RecordStandInCall("CMainFrame::ForceCloseShownQuickRefGuideInquiry");
}

} // namespace qn
