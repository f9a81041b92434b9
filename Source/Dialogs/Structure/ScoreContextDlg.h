// A dialog that works on the current system of a score view's editing
// context and applies its changes itself.  So far the least of such
// dialogs: no form, answered through the modal seam; each run is recorded
// as "<class>::DoModal".
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CScoreContext;

class CScoreContextDlg : public CDialog
{
    DECLARE_DYNAMIC(CScoreContextDlg)
public:
    explicit CScoreContextDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    void SetContext(CScoreContext* context) { m_pContext = context; }
    CScoreContext* GetContext() const { return m_pContext; }
    // Records the run under the dialog's class name, then runs modally.
    int DoModal() override;

private:
    CScoreContext* m_pContext = nullptr;
};

} // namespace qn
