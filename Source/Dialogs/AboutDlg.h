// The about box.  So far the least of it: a dialog without a form of its
// own, answered through the modal seam like every dialog.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CAboutDlg : public CDialog
{
    DECLARE_DYNAMIC(CAboutDlg)
public:
    // mode: 0 from the menu, 1 at start-up.
    CAboutDlg(int mode, CWnd* pParent = nullptr);
    int GetMode() const { return m_nMode; }
    // Records the call with its mode, then runs modally.
    int DoModal() override;

private:
    int m_nMode = 0;
};

} // namespace qn
