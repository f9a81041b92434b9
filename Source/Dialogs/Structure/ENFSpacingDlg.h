// The line and staff spacing dialog of the current system.  So far the
// least of it: a dialog without a form, answered through the modal seam;
// it records its run.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CScoreContext;

class CENFSpacingDlg : public CDialog
{
    DECLARE_DYNAMIC(CENFSpacingDlg)
public:
    explicit CENFSpacingDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    // The editing context whose score the dialog changes itself.
    void SetContext(CScoreContext* context) { m_pContext = context; }
    CScoreContext* GetContext() const { return m_pContext; }
    // Records "CENFSpacingDlg::DoModal", then runs modally.
    int DoModal() override;

private:
    CScoreContext* m_pContext = nullptr;
};

} // namespace qn
