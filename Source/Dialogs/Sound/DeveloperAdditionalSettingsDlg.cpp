#include "Dialogs/Sound/DeveloperAdditionalSettingsDlg.h"

#include "MIDI/Audio/AudioRendering.h"
#include "MIDI/Audio/FluidSynthManagers.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"

#include <fluidsynth.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CDeveloperAdditionalSettingsDlg", text);
}

constexpr unsigned int kSlotASettings = 8364;

} // namespace

void Ui::CDeveloperAdditionalSettingsDlg::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("CDeveloperAdditionalSettingsDlg"));
    dialog->resize(473, 274);
    dialog->setWindowTitle(Tr("Dialog"));
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    fluidsynthTab = new QWidget();
    fluidsynthTab->setObjectName(QStringLiteral("fluidsynthTab"));
    formLayout = new QFormLayout(fluidsynthTab);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    label = new QLabel(Tr("Audio Driver"), fluidsynthTab);
    label->setObjectName(QStringLiteral("label"));
    comboBoxAudioDriver = new QComboBox(fluidsynthTab);
    comboBoxAudioDriver->setObjectName(QStringLiteral("comboBoxAudioDriver"));
    formLayout->setWidget(0, QFormLayout::LabelRole, label);
    formLayout->setWidget(0, QFormLayout::FieldRole, comboBoxAudioDriver);
    tabWidget->addTab(fluidsynthTab, Tr("Fluidsynth"));
    tabWidget->setCurrentIndex(0);
    verticalLayout->addWidget(tabWidget);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    verticalLayout->addWidget(buttonBox);
}

namespace qn {

IMPLEMENT_DYNAMIC(CDeveloperAdditionalSettingsDlg, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CDeveloperAdditionalSettingsDlg>;

} // namespace

CDeveloperAdditionalSettingsDlg::CDeveloperAdditionalSettingsDlg(CWnd* parent)
    : CDialog(static_cast<unsigned int>(-1), parent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* owner = GetParent();
        return new QNQtDialog(new FormImpl, MainWindowIfNull(owner != nullptr ? owner->GetSafeHwnd() : nullptr),
                              this);
    });
}

QComboBox* CDeveloperAdditionalSettingsDlg::DriverBox() const
{
    QNQtDialog* dialog = GetQDialog();
    return dialog != nullptr ? static_cast<FormImpl*>(dialog->GetUI())->GetForm().comboBoxAudioDriver : nullptr;
}

int CDeveloperAdditionalSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    QComboBox* box = DriverBox();
    if (box == nullptr)
        return 1;
    if (fluid_settings_t* settings = new_fluid_settings()) {
        for (const std::string& driver : fluid::GetAvailableSettingsValues(settings, "audio.driver"))
            box->addItem(QString::fromStdString(driver));
        delete_fluid_settings(settings);
    }
    CFluidSynthSettingsManager slotA(kSlotASettings);
    slotA.Load();
    const QString stored = QString::fromStdString(slotA.Get("audio.driver"));
    if (!stored.isEmpty())
        box->setCurrentText(stored);
    return 1;
}

void CDeveloperAdditionalSettingsDlg::OnOK()
{
    if (QComboBox* box = DriverBox()) {
        CFluidSynthSettingsManager slotA(kSlotASettings);
        slotA.Load();
        slotA.Set("audio.driver", box->currentText().toUtf8().constData());
        slotA.Save();
    }
    CDialog::OnOK();
}

} // namespace qn
