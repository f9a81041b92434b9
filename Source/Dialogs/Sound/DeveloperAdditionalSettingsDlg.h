// Chooses the audio driver of synthesizer slot A among those the library
// offers: the "audio.driver" key of the slot's settings (setting 8364),
// which the slot's device takes up when it is next initialised.  The other
// keys of the slot stay.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QTabWidget;
class QVBoxLayout;

namespace Ui {

struct CDeveloperAdditionalSettingsDlg
{
    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* fluidsynthTab = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label = nullptr;
    QComboBox* comboBoxAudioDriver = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CDeveloperAdditionalSettingsDlg : public CDialog
{
    DECLARE_DYNAMIC(CDeveloperAdditionalSettingsDlg)
public:
    explicit CDeveloperAdditionalSettingsDlg(CWnd* parent);

    // Lists the library's audio drivers with slot A's stored one current.
    int OnInitDialog() override;
    // Stores the current driver as slot A's "audio.driver".
    void OnOK() override;

    QComboBox* DriverBox() const;
};

} // namespace qn
