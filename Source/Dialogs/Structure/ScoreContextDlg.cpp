#include "Dialogs/Structure/ENFSpacingDlg.h"
#include "Dialogs/Structure/RelinkDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CScoreContextDlg, CDialog)
IMPLEMENT_DYNAMIC(CRelinkDlg, CScoreContextDlg)
IMPLEMENT_DYNAMIC(CENFSpacingDlg, CScoreContextDlg)

int CScoreContextDlg::DoModal()
{
    RecordStandInCall(std::string(GetRuntimeClass()->m_lpszClassName) + "::DoModal");
    return CDialog::DoModal();
}

} // namespace qn
