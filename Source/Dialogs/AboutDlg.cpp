#include "AboutDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CAboutDlg, CDialog)

CAboutDlg::CAboutDlg(int mode, CWnd* pParent) : CDialog(pParent), m_nMode(mode) {}

int CAboutDlg::DoModal()
{
    RecordStandInCall("CAboutDlg::DoModal(" + std::to_string(m_nMode) + ")");
    return CDialog::DoModal();
}

} // namespace qn
