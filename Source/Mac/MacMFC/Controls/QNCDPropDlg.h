// The properties of an audio CD: nine text fields on two tab pages.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/TabCtrl.h"
#include "Mac/MacMFC/Core/String.h"

#include <array>

class QDialogButtonBox;
class QFormLayout;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;

namespace qn {

class CQNCDPropDlg : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CQNCDPropDlg)
public:
    static constexpr unsigned int kTemplateId = 64204;
    static constexpr int kFieldCount = 9;
    enum ControlId : int
    {
        kFirstPageId = 100,
        kSecondPageId = 101,
        kFirstFieldId = 1088,
        kTabId = 1119
    };
    // The tab control's selection change (-551 in 16 bits).
    static constexpr unsigned int kSelChangeCode = 0xFDD9;

    explicit CQNCDPropDlg(CWnd* pParent = nullptr);
    ~CQNCDPropDlg() override;

    // Shows the page of the current tab.
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // First tab: control 100 shown and 101 hidden; second tab the other way
    // round; other tabs change nothing.
    void OnTcnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);

    // The fields 0 to 8 (controls 1088 to 1096).
    const CString& GetField(int index) const { return m_strFields.at(static_cast<std::size_t>(index)); }
    void SetField(int index, const CString& text) { m_strFields.at(static_cast<std::size_t>(index)) = text; }

    DECLARE_MESSAGE_MAP()

protected:
    std::array<CString, kFieldCount> m_strFields;
    CTabCtrl m_tabCtrl;
};

} // namespace qn

namespace Ui {

// The form of the CD properties: two pages of labelled edits.
class CQNCDPropDlg
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tabDisc = nullptr;
    QWidget* tabDetails = nullptr;
    QWidget* pageDisc = nullptr;
    QWidget* pageDetails = nullptr;
    QFormLayout* formDisc = nullptr;
    QFormLayout* formDetails = nullptr;
    std::array<QLineEdit*, qn::CQNCDPropDlg::kFieldCount> edits{};
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
