#include "Dialogs/Structure/ENFSpacingDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CScoreContextDlg, CDialog)
IMPLEMENT_DYNAMIC(CENFSpacingDlg, CScoreContextDlg)

int CScoreContextDlg::DoModal()
{
    RecordStandInCall(std::string(GetRuntimeClass()->m_lpszClassName) + "::DoModal");
    return CDialog::DoModal();
}

} // namespace qn
