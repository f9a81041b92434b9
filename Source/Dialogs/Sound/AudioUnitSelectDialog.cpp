#include "Dialogs/Sound/AudioUnitSelectDialog.h"

#include "MIDI/AudioUnits/MacAudioComponent.h"
#include "Dialogs/Sound/AudioUnitsPlaybackSetupDialog.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CAudioUnitSelectDialog", text);
}

constexpr unsigned int kMusicDeviceName = 50041;

} // namespace

void Ui::CAudioUnitSelectDialog::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("CAudioUnitSelectDialog"));
    dialog->resize(300, 141);
    dialog->setMinimumWidth(300);
    dialog->setWindowTitle(Tr("Select Audio Unit"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(15);
    labelType = new QLabel(Tr("Unit type:"), dialog);
    labelType->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(labelType, 1, 0);
    unitTypeComboBox = new QComboBox(dialog);
    unitTypeComboBox->setObjectName(QStringLiteral("unitTypeComboBox"));
    unitTypeComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    gridLayout->addWidget(unitTypeComboBox, 1, 1);
    labelName = new QLabel(Tr("Unit name:"), dialog);
    labelName->setObjectName(QStringLiteral("label_2"));
    gridLayout->addWidget(labelName, 2, 0);
    unitNameComboBox = new QComboBox(dialog);
    unitNameComboBox->setObjectName(QStringLiteral("unitNameComboBox"));
    unitNameComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    gridLayout->addWidget(unitNameComboBox, 2, 1);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0, 1, 2);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setCenterButtons(true);
    gridLayout->addWidget(buttonBox, 5, 0, 1, 2);
}

namespace qn {

IMPLEMENT_DYNAMIC(CAudioUnitSelectDialog, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CAudioUnitSelectDialog>;

} // namespace

CAudioUnitSelectDialog::CAudioUnitSelectDialog(CAudioUnitsPlaybackSetupDialog* owner)
    : CDialog(kTemplate, owner), m_owner(owner)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* parent = GetParent();
        return new QNQtDialog(new FormImpl, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr),
                              this);
    });
}

QComboBox* CAudioUnitSelectDialog::TypeBox() const
{
    QNQtDialog* dialog = GetQDialog();
    return dialog != nullptr ? static_cast<FormImpl*>(dialog->GetUI())->GetForm().unitTypeComboBox : nullptr;
}

QComboBox* CAudioUnitSelectDialog::NameBox() const
{
    QNQtDialog* dialog = GetQDialog();
    return dialog != nullptr ? static_cast<FormImpl*>(dialog->GetUI())->GetForm().unitNameComboBox : nullptr;
}

int CAudioUnitSelectDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_owner != nullptr && TypeBox() != nullptr)
        m_owner->FillSheetTypes(TypeBox());
    else
        FillUnitTypeCombo();
    if (QComboBox* types = TypeBox()) {
        QObject::connect(types, QOverload<int>::of(&QComboBox::activated), this, [this](int selection) {
            if (selection >= 0)
                OnUnitTypeComboSelEndOk();
        });
    }
    FillUnitNameCombo();
    return 1;
}

void CAudioUnitSelectDialog::FillUnitTypeCombo()
{
    QComboBox* types = TypeBox();
    if (types == nullptr)
        return;
    types->clear();
    types->addItem(QString::fromUtf8(CString::LoadString_(kMusicDeviceName).GetString()));
    types->setCurrentIndex(0);
}

void CAudioUnitSelectDialog::FillUnitNameCombo()
{
    QComboBox* names = NameBox();
    QComboBox* types = TypeBox();
    if (names == nullptr || types == nullptr)
        return;
    names->clear();
    const std::uint32_t type = SelectedType();
    const std::uint32_t count = CMacAudioComponent::Count(type, 0, 0, 0, 0);
    AudioComponentDescription wanted;
    CMacAudioComponent::FillDescription(wanted, type, 0, 0, 0, 0);
    AudioComponent found = nullptr;
    for (std::uint32_t position = 0; position < count; ++position) {
        found = AudioUnitService().FindNext(found, wanted);
        if (found == nullptr)
            break;
        names->addItem(QString::fromStdString(CMacAudioComponent(found).GetName()));
    }
}

void CAudioUnitSelectDialog::OnUnitTypeComboSelEndOk()
{
    FillUnitNameCombo();
    if (m_owner != nullptr) {
        m_owner->OnUnitTypeChanged();
        if (QComboBox* names = NameBox())
            names->update();
    }
}

void CAudioUnitSelectDialog::OnOK()
{
    QComboBox* names = NameBox();
    m_selectedType = SelectedType();
    m_selectedIndex = names != nullptr ? names->currentIndex() : -1;
    CDialog::OnOK();
    if (m_owner != nullptr)
        m_owner->OnSheetOk();
}

void CAudioUnitSelectDialog::OnCancel()
{
    CDialog::OnCancel();
    if (m_owner != nullptr)
        m_owner->OnSheetCancel();
}

std::uint32_t CAudioUnitSelectDialog::SelectedType() const
{
    QComboBox* types = TypeBox();
    const int selection = types != nullptr ? types->currentIndex() : 0;
    if (m_owner != nullptr)
        return m_owner->SheetUnitType(selection);
    return GetUnitType(static_cast<unsigned int>(selection));
}

std::uint32_t CAudioUnitSelectDialog::GetUnitType(unsigned int selection)
{
    return selection == 0 ? kAudioUnitType_MusicDevice : 0;
}

CString CAudioUnitSelectDialog::GetUnitTypeName(std::uint32_t type)
{
    return type == kAudioUnitType_MusicDevice ? CString::LoadString_(kMusicDeviceName) : CString();
}

} // namespace qn
