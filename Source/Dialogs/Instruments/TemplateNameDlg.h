// The two dialogs that only name a template: pick one to load, or type the
// name to save under (an existing name is replaced without a question).
// They read and write no store: a derived dialog per kind of template
// fills the name list in its OnInitDialog, and the opener reads
// m_strTemplateName after IDOK and loads or saves itself.
#pragma once

#include "Dialogs/Instruments/CustTabTemplates.h"
#include "Dialogs/Instruments/DrumSetTemplates.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

#include <string>
#include <vector>

namespace qn {

// The template name dialogs (Dialogs/Instruments/TemplateNameDlg.h: pick a name to load, type one to save
// under; the tablature and drum-set variants fill their lists)
class CLoadTemplateDlg : public CDialog
{
    DECLARE_DYNAMIC(CLoadTemplateDlg)
public:
    static constexpr unsigned int kTemplateId = 368;
    static constexpr int kNames = 2177;

    explicit CLoadTemplateDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    CComboBox m_combo;
    CString m_strTemplateName;

protected:
    // The list filled with the names, the first selected.
    void FillNames(const std::vector<std::string>& names);
};

class CSaveTemplateDlg : public CDialog
{
    DECLARE_DYNAMIC(CSaveTemplateDlg)
public:
    static constexpr unsigned int kTemplateId = 369;
    static constexpr int kNames = 2176;

    explicit CSaveTemplateDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    // A name of only white space keeps the dialog open; otherwise the name
    // is given back as typed.
    void OnOK() override;

    CString m_strTemplateName;
    CComboBox m_combo;

protected:
    // The list filled with the names, none selected.
    void FillNames(const std::vector<std::string>& names);
};

class CCustTabLoadTemplateDlg : public CLoadTemplateDlg
{
    DECLARE_DYNAMIC(CCustTabLoadTemplateDlg)
public:
    using CLoadTemplateDlg::CLoadTemplateDlg;
    int OnInitDialog() override;
    CCustTabTemplates m_templates;
};

class CCustTabSaveTemplateDlg : public CSaveTemplateDlg
{
    DECLARE_DYNAMIC(CCustTabSaveTemplateDlg)
public:
    using CSaveTemplateDlg::CSaveTemplateDlg;
    int OnInitDialog() override;
};

class CDrumSetLoadTemplateDlg : public CLoadTemplateDlg
{
    DECLARE_DYNAMIC(CDrumSetLoadTemplateDlg)
public:
    using CLoadTemplateDlg::CLoadTemplateDlg;
    int OnInitDialog() override;
    CDrumSetTemplates m_templates;
};

class CDrumSetSaveTemplateDlg : public CSaveTemplateDlg
{
    DECLARE_DYNAMIC(CDrumSetSaveTemplateDlg)
public:
    using CSaveTemplateDlg::CSaveTemplateDlg;
    int OnInitDialog() override;
};

} // namespace qn
