// The task window.  So far only what the application calls of it.
#pragma once

namespace qn {

class CTaskDlg
{
public:
    // Closes the task window if it is open (none is opened yet; records the call).
    static void CloseTaskDlg();
};

} // namespace qn
