#include "Dialogs/NewScore/NewEmfDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <mutex>

namespace qn {

namespace {

std::mutex g_hookMutex;
CNewEmfDlg::ChoiceHook g_choiceHook;

} // namespace

IMPLEMENT_DYNAMIC(CNewEmfDlg, CDialog)

CNewEmfDlg::CNewEmfDlg(CWnd* pParentWnd) : CDialog(pParentWnd)
{
    m_PageInfo.SetValues(0, 0);
}

CNewEmfDlg::~CNewEmfDlg() = default;

void CNewEmfDlg::SetChoiceHook(ChoiceHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_choiceHook = std::move(hook);
}

int CNewEmfDlg::DoModal()
{
    RecordStandInCall("CNewEmfDlg::DoModal");
    ChoiceHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_choiceHook;
    }
    if (hook)
        hook(*this);
    return CDialog::DoModal();
}

} // namespace qn
