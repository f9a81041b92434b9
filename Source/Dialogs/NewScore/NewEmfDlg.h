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

class CScore;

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

    // The dialog in its part form, for a part added to the score: records
    // the call, lets the choice hook change the choices, then asks through
    // the modal seam (a dialog request named "CNewEmfDlg", detail "form"
    // "part" with the staves, systems and measures per system of the score
    // setup; a map answer may give them back with its "result").
    // 1 on OK; without an answer cancelled (2).
    int DoPartModal(CScore* score);

    // Called with the dialog before it runs (tests choose through it).
    using ChoiceHook = std::function<void(CNewEmfDlg&)>;
    static void SetChoiceHook(ChoiceHook hook);

    CPageInfo m_PageInfo;
    CScoreSetup m_ScoreSetup;
    CSystemSetup m_SystemSetup;
    CPageInfoManager m_PageTemplates;
    CNewScoreTemplates m_Templates;

private:
    void RunChoiceHook();
};

} // namespace qn
