#include "TaskDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

void CTaskDlg::CloseTaskDlg()
{
    RecordStandInCall("CTaskDlg::CloseTaskDlg");
}

} // namespace qn
