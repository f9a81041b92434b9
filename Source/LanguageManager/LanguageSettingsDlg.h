// Asks for the user-interface language when none is stored: a list of the
// offered languages by name and an OK button.  Closing the window also
// stores the language shown.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QVBoxLayout;

namespace qn {

class CLanguageManager;

class CLanguageSettingsDlg : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CLanguageSettingsDlg)
public:
    CLanguageSettingsDlg(CLanguageManager* pManager, CWnd* pParentWnd = nullptr);
    ~CLanguageSettingsDlg() override;

    // Stores the language the combo box shows.
    void SetLanguage();
    void OnOK() override;
    void OnClose() override;

private:
    CLanguageManager* m_pManager = nullptr;
};

} // namespace qn

namespace Ui {

class CLanguageSettingsDlg
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QComboBox* comboBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
