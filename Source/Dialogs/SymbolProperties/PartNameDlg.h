// "Part Name": the name of the part that grouped scanned pages become in
// the recognition dialog's input list.  At most 64 characters, and at most
// 64 bytes in UTF-8 (the form a part name is kept in).
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace qn {

// The part name of the recognition dialog's groups is asked by qn::CPartNameDlg
// (Dialogs/SymbolProperties/PartNameDlg.h, preset to the first row without its extension; at
// most 64 characters and 64 UTF-8 bytes), and a PDF is converted and listed (the question with its
// check box, 544 and 545, is asked through the checked message box the application installs).
class CPartNameDlg : public CDialog
{
    DECLARE_DYNAMIC(CPartNameDlg)
public:
    static constexpr unsigned int kTemplateId = 160;
    static constexpr int kName = 1152;
    static constexpr int kLongest = 64;

    explicit CPartNameDlg(CWnd* pParent = nullptr);
    // A longer name keeps the dialog open with the length message.
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strName;
};

} // namespace qn

namespace Ui {

struct CPartNameDlg
{
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
