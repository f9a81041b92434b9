#include "Dialogs/DownloadManualDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

IMPLEMENT_DYNAMIC(CDownloadManualDlg, CDialog)

CDownloadManualDlg::CDownloadManualDlg(CWnd* pParent) : CDialog(pParent) {}

int CDownloadManualDlg::DoModal()
{
    RecordStandInCall("CDownloadManualDlg::DoModal");
    return CDialog::DoModal();
}

} // namespace qn
