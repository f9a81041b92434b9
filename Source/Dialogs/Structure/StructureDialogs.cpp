#include "Dialogs/Structure/ENFSpacingDlg.h"
#include "Dialogs/Structure/RelinkDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

IMPLEMENT_DYNAMIC(CRelinkDlg, CDialog)
IMPLEMENT_DYNAMIC(CENFSpacingDlg, CDialog)

int CRelinkDlg::DoModal()
{
    RecordStandInCall("CRelinkDlg::DoModal");
    return CDialog::DoModal();
}

int CENFSpacingDlg::DoModal()
{
    RecordStandInCall("CENFSpacingDlg::DoModal");
    return CDialog::DoModal();
}

} // namespace qn
