// The part-linking dialog: which parts of a score form its super system.
// So far the least of it: a dialog without a form, answered through the
// modal seam; it records its run.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CScoreContext;

class CRelinkDlg : public CDialog
{
    DECLARE_DYNAMIC(CRelinkDlg)
public:
    explicit CRelinkDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    // The editing context whose score the dialog changes itself.
    void SetContext(CScoreContext* context) { m_pContext = context; }
    CScoreContext* GetContext() const { return m_pContext; }
    // Records "CRelinkDlg::DoModal", then runs modally.
    int DoModal() override;

private:
    CScoreContext* m_pContext = nullptr;
};

} // namespace qn
