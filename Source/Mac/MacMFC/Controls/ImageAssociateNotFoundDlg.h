// The question asked when the page images linked to a score are not where
// they were: search for them, open the dialog that links images to the
// score, or open the score without its images.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

class QButtonGroup;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace qn {

class CImageAssociateNotFoundDlg : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CImageAssociateNotFoundDlg)
public:
    enum Option : int { kSearchImages = 0, kAssociateImages = 1, kIgnoreImages = 2 };

    explicit CImageAssociateNotFoundDlg(CWnd* pParentWnd = nullptr);
    ~CImageAssociateNotFoundDlg() override;

    // Takes the option of the checked radio button, then ends with IDOK.
    void OnOK() override;
    int GetSelectedOption() const { return m_nSelectedOption; }

private:
    int m_nSelectedOption = kIgnoreImages;
};

} // namespace qn

namespace Ui {

class CImageAssociateNotFoundDlg
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QRadioButton* radioButtonSearch = nullptr;
    QRadioButton* radioButtonOpen = nullptr;
    QRadioButton* radioButtonIgnore = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
