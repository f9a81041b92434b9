// The New Score dialog, in which the user chooses the template, the page,
// the score's title and the shape of its systems.  So far the least of it:
// it holds the choices with their defaults (the built-in template table, a
// Letter portrait page, one staff) and its answer comes through the modal
// seam like every dialog's; a test may change the choices before it ends.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/NewScoreTemplates.h"

#include <functional>

namespace qn {

class CNewEmfDlg : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CNewEmfDlg)
public:
    explicit CNewEmfDlg(CWnd* pParentWnd = nullptr);
    ~CNewEmfDlg() override;

    // Records the call, lets the choice hook change the choices, then runs
    // modally.
    int DoModal() override;

    // Called with the dialog before it runs (tests choose through it).
    using ChoiceHook = std::function<void(CNewEmfDlg&)>;
    static void SetChoiceHook(ChoiceHook hook);

    CPageInfo m_PageInfo;
    CScoreSetup m_ScoreSetup;
    CSystemSetup m_SystemSetup;
    CPageInfoManager m_PageTemplates;
    CNewScoreTemplates m_Templates;
};

} // namespace qn
