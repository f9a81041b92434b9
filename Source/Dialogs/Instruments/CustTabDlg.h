// The custom tablature dialog: the number of strings (1 to 20) and the
// pitch of each, the tuning named when a tablature template holds it, and
// templates loaded and saved.  The opener copies its tuning into m_data and
// takes it back after IDOK.
#pragma once

#include "Dialogs/Instruments/CustTabTemplates.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Mac/MacMFC/Controls/Static.h"

namespace qn {

class CCustTabDlg : public CDialog
{
    DECLARE_DYNAMIC(CCustTabDlg)
public:
    static constexpr unsigned int kTemplateId = 366;
    static constexpr int kNumStrings = 2172;
    static constexpr int kSpin = 2173;
    static constexpr int kName = 1172;
    static constexpr int kLoad = 2178;
    static constexpr int kSave = 2174;
    static constexpr int kFirstString = 12101;
    static constexpr int kFirstLabel = 12201;
    // A pitch choice names the tuning after the choices have settled.
    static constexpr unsigned int kNameTimer = 1;
    static constexpr unsigned int kNameDelayMs = 200;

    explicit CCustTabDlg(CWnd* pParent = nullptr);

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(unsigned int nIDEvent) override;

    virtual void OnEnChangeNumStrings();
    virtual void OnBnClickedLoadTemplate();
    virtual void OnBnClickedSaveAsTemplate();
    virtual void OnCbnSelchangeCmbString1();

    // The template name shown ("" when none holds the tuning).
    CString GetShownName() const;

    CCustTabDlgData m_data;
    CCustTabTemplates m_templates;

private:
    void UpdateVisibility();
    void UpdateName();

    CComboBox m_strings[CCustTabDlgData::kMaxStrings];
    CStatic m_labels[CCustTabDlgData::kMaxStrings];
    CSpinButtonCtrl m_spin;
    CStatic m_name;
    bool m_bInitialized = false;
};

} // namespace qn
