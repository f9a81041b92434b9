#include "Dialogs/Sound/AudioUnitsPlaybackSetupDialog.h"

#include "Dialogs/Sound/AudioUnitSelectDialog.h"
#include "MIDI/AudioUnits/AudioUnitsDevice.h"
#include "MIDI/AudioUnits/AudioUnitsPluginsModel.h"
#include "MIDI/AudioUnits/MacAudioComponent.h"
#include "MIDI/Audio/AudioUnitsHost.h"
#include "MIDI/NativeSounds/NativeSoundsDevice.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <utility>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CAudioUnitsPlaybackSetupDialog", text);
}

QString Row(unsigned int id)
{
    return QString::fromUtf8(qn::CString::LoadString_(id).GetString());
}

constexpr unsigned int kMusicDeviceName = 50041;
constexpr unsigned int kMusicEffectName = 50042;
constexpr unsigned int kShowEditorName = 50043;
constexpr unsigned int kHideEditorName = 50044;
constexpr unsigned int kFormatConverterName = 50047;
constexpr unsigned int kEffectName = 50048;

} // namespace

void Ui::CAudioUnitsPlaybackSetupDialog::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("CAudioUnitsPlaybackSetupDialog"));
    dialog->resize(719, 519);
    dialog->setWindowTitle(Tr("Audio Units Playback Setup"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setVerticalSpacing(15);
    scrollArea = new QScrollArea(dialog);
    scrollArea->setWidgetResizable(true);
    listWidget = new QListWidget;
    listWidget->setObjectName(QStringLiteral("listWidget"));
    scrollArea->setWidget(listWidget);
    gridLayout->addWidget(scrollArea, 0, 0);
    checkBox = new QCheckBox(Tr("Use Mod Wheel Controller for Velocity"), dialog);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    gridLayout->addWidget(checkBox, 1, 0);
    horizontalButtonBox = new QDialogButtonBox(Qt::Horizontal, dialog);
    horizontalButtonBox->setObjectName(QStringLiteral("horizontalButtonBox"));
    const auto action = [](QDialogButtonBox* box, const QString& text, const char* name) {
        QPushButton* button = box->addButton(text, QDialogButtonBox::ActionRole);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    btnAdd = action(horizontalButtonBox, Tr("Add"), "btnAdd");
    btnChange = action(horizontalButtonBox, Tr("Change"), "btnChange");
    btnMoveUp = action(horizontalButtonBox, Tr("Move Up"), "btnMoveUp");
    btnMoveDown = action(horizontalButtonBox, Tr("Move Down"), "btnMoveDown");
    btnRemove = action(horizontalButtonBox, Tr("Remove"), "btnRemove");
    gridLayout->addWidget(horizontalButtonBox, 2, 0);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                                     Qt::Vertical, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    btnApply = buttonBox->button(QDialogButtonBox::Apply);
    btnDefaults = action(buttonBox, Tr("Default Plugins"), "btnDefaults");
    btnShowEditor = action(buttonBox, Row(kShowEditorName), "btnShowEditor");
    gridLayout->addWidget(buttonBox, 0, 1);
}

namespace qn {

IMPLEMENT_DYNAMIC(CAudioUnitsPlaybackSetupDialog, CDialog)

CAudioUnitsPlaybackSetupDialog* CAudioUnitsPlaybackSetupDialog::sm_instance = nullptr;

namespace {

using Plugin = CAudioUnitsPluginsModel::AUPlugin;

const std::uint32_t kSheetTypes[] = {kAudioUnitType_MusicDevice, FourCC("aumf"), FourCC("aufc"),
                                     kAudioUnitType_Effect};

} // namespace

CAudioUnitsPlaybackSetupDialog::CAudioUnitsPlaybackSetupDialog(CNativeSoundsDevice* device, CWnd* pParent)
    : CDialog(kTemplate, pParent), m_pDevice(device),
      m_pChain(std::make_unique<CAudioUnitsPluginsModel>(CAudioUnitsPluginsModel::kChain))
{
    sm_instance = this;
    CAudioUnitsDevice::SetEditorHiddenListener([this] { OnPluginWindowHidden(); });
    RegisterDialogForm<Ui::CAudioUnitsPlaybackSetupDialog>(
        this, [this](const Ui::CAudioUnitsPlaybackSetupDialog& form, QNQtDialog*) {
            QObject::connect(form.btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
            QObject::connect(form.btnChange, &QPushButton::clicked, this, [this] { OnChange(); });
            QObject::connect(form.btnMoveUp, &QPushButton::clicked, this, [this] { OnMoveUp(); });
            QObject::connect(form.btnMoveDown, &QPushButton::clicked, this, [this] { OnMoveDown(); });
            QObject::connect(form.btnRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
            QObject::connect(form.btnApply, &QPushButton::clicked, this, [this] { OnApply(); });
            QObject::connect(form.btnDefaults, &QPushButton::clicked, this, [this] { OnDefaultPlugins(); });
            QObject::connect(form.btnShowEditor, &QPushButton::clicked, this, [this] { OnShowEditor(); });
            QObject::connect(form.listWidget, &QListWidget::currentRowChanged, this, [this] { EnableControls(); });
        });
}

CAudioUnitsPlaybackSetupDialog::~CAudioUnitsPlaybackSetupDialog()
{
    if (sm_instance == this) {
        sm_instance = nullptr;
        CAudioUnitsDevice::SetEditorHiddenListener({});
    }
}

Ui::CAudioUnitsPlaybackSetupDialog* CAudioUnitsPlaybackSetupDialog::Form() const
{
    return DialogForm<Ui::CAudioUnitsPlaybackSetupDialog>(*this);
}

int CAudioUnitsPlaybackSetupDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pChain->LoadFromProperties();
    m_bModified = false;
    if (Ui::CAudioUnitsPlaybackSetupDialog* form = Form())
        form->checkBox->setChecked(m_nOption == 1);
    FillList(m_pChain->rowCount() > 0 ? 0 : -1);
    return 1;
}

void CAudioUnitsPlaybackSetupDialog::OnOK()
{
    if (m_bModified)
        OnApply();
    if (Ui::CAudioUnitsPlaybackSetupDialog* form = Form())
        m_nOption = form->checkBox->isChecked() ? 1 : 0;
    CDialog::OnOK();
}

int CAudioUnitsPlaybackSetupDialog::Selection() const
{
    Ui::CAudioUnitsPlaybackSetupDialog* form = Form();
    return form != nullptr ? form->listWidget->currentRow() : -1;
}

bool CAudioUnitsPlaybackSetupDialog::ChoosingInstrument() const
{
    return m_pChain->rowCount() == 0 || m_nEditIndex == 0;
}

void CAudioUnitsPlaybackSetupDialog::FillList(int select)
{
    Ui::CAudioUnitsPlaybackSetupDialog* form = Form();
    if (form == nullptr)
        return;
    form->listWidget->clear();
    for (int row = 0; row < m_pChain->rowCount(); ++row)
        form->listWidget->addItem(QString::fromUtf8(m_pChain->At(row)->name.GetString()));
    if (select >= 0 && select < form->listWidget->count())
        form->listWidget->setCurrentRow(select);
    EnableControls();
}

void CAudioUnitsPlaybackSetupDialog::EnableControls()
{
    Ui::CAudioUnitsPlaybackSetupDialog* form = Form();
    if (form == nullptr)
        return;
    const int s = Selection();
    const int n = form->listWidget->count();
    form->btnChange->setEnabled(s != -1);
    form->btnRemove->setEnabled(s >= 0);
    form->btnApply->setEnabled(m_pDevice != nullptr && m_bModified);
    form->btnShowEditor->setEnabled(m_pDevice != nullptr && s != -1 && !m_bModified);
    // The instrument stays first: nothing moves above it.
    form->btnMoveUp->setEnabled(s > 1);
    form->btnMoveDown->setEnabled(s > 0 && s + 1 < n);
    const bool open = m_pDevice != nullptr && s >= 0 && m_pDevice->IsEditorOpen(static_cast<std::uint32_t>(s));
    form->btnShowEditor->setText(Row(open ? kHideEditorName : kShowEditorName));
}

void CAudioUnitsPlaybackSetupDialog::OnAdd()
{
    m_nEditIndex = -1;
    RunSheet();
}

void CAudioUnitsPlaybackSetupDialog::OnChange()
{
    m_nEditIndex = Selection();
    if (m_nEditIndex < 0)
        return;
    RunSheet();
}

void CAudioUnitsPlaybackSetupDialog::RunSheet()
{
    m_pSheet = std::make_unique<CAudioUnitSelectDialog>(this);
    m_pSheet->DoModal();
    m_pSheet.reset();
}

void CAudioUnitsPlaybackSetupDialog::FillSheetTypes(QComboBox* types) const
{
    types->clear();
    if (ChoosingInstrument()) {
        types->addItem(Row(kMusicDeviceName));
    } else {
        for (unsigned int id : {kMusicEffectName, kFormatConverterName, kEffectName})
            types->addItem(Row(id));
    }
    int select = 0;
    // Change starts from the kind of the unit it changes.
    if (m_nEditIndex >= 0 && m_nEditIndex < m_pChain->rowCount()) {
        const auto* plugin = static_cast<const Plugin*>(m_pChain->At(m_nEditIndex));
        for (int i = 0; i < types->count(); ++i)
            if (SheetUnitType(i) == plugin->type)
                select = i;
    }
    types->setCurrentIndex(select);
}

std::uint32_t CAudioUnitsPlaybackSetupDialog::SheetUnitType(int selection) const
{
    const int index = selection + (ChoosingInstrument() ? 0 : 1);
    return index >= 0 && index <= 3 ? kSheetTypes[index] : 0;
}

void CAudioUnitsPlaybackSetupDialog::OnUnitTypeChanged()
{
    EnableControls();
}

void CAudioUnitsPlaybackSetupDialog::OnSheetCancel() {}

void CAudioUnitsPlaybackSetupDialog::OnSheetOk()
{
    if (m_pSheet == nullptr || m_pSheet->GetSelectedUnitIdx() < 0)
        return;
    const std::uint32_t type = m_pSheet->GetSelectedUnitType();
    const CMacAudioComponent component(m_pSheet->GetSelectedUnitIdx(), type, 0, 0, 0, 0);
    if (!component.IsValid())
        return;
    auto plugin = std::make_unique<Plugin>();
    plugin->name = CString(component.GetName().c_str());
    plugin->type = component.GetType();
    plugin->subtype = component.GetSubType();
    plugin->manufacturer = component.GetManufacturer();
    if (plugin->type == kAudioUnitType_MusicDevice)
        plugin->flags = CAudioUnitsPluginsModel::kFlagMain | CAudioUnitsPluginsModel::kFlagInstrument;
    // A unit is in the chain once.
    const int present = m_pChain->Find(plugin->name);
    if (present >= 0 && present != m_nEditIndex)
        return;
    int row = m_nEditIndex;
    if (row >= 0 && row < m_pChain->rowCount()) {
        m_pChain->RemovePlugin(m_pChain->index(row));
    } else {
        row = m_pChain->rowCount();
    }
    m_pChain->InsertPlugin(std::move(plugin), row);
    m_bModified = true;
    FillList(row);
}

void CAudioUnitsPlaybackSetupDialog::Swap(int upper)
{
    if (upper < 1 || upper + 1 >= m_pChain->rowCount())
        return;
    std::unique_ptr<CNativePluginsModel::Plugin> moved = m_pChain->At(upper)->Clone();
    m_pChain->RemovePlugin(m_pChain->index(upper));
    m_pChain->InsertPlugin(std::move(moved), upper + 1);
    // The order is the chain's: a move is a change to apply.
    m_bModified = true;
}

void CAudioUnitsPlaybackSetupDialog::OnMoveUp()
{
    const int s = Selection();
    if (s <= 1)
        return;
    Swap(s - 1);
    FillList(s - 1);
}

void CAudioUnitsPlaybackSetupDialog::OnMoveDown()
{
    const int s = Selection();
    if (s <= 0 || s + 1 >= m_pChain->rowCount())
        return;
    Swap(s);
    FillList(s + 1);
}

void CAudioUnitsPlaybackSetupDialog::OnRemove()
{
    const int s = Selection();
    if (s < 0 || s >= m_pChain->rowCount())
        return;
    m_pChain->RemovePlugin(m_pChain->index(s));
    m_bModified = true;
    FillList(s < m_pChain->rowCount() ? s : m_pChain->rowCount() - 1);
}

void CAudioUnitsPlaybackSetupDialog::OnApply()
{
    m_pChain->SaveToProperties();
    if (m_pDevice != nullptr) {
        m_pDevice->Finalize();
        m_pDevice->Initialize();
    }
    m_bModified = false;
    EnableControls();
}

void CAudioUnitsPlaybackSetupDialog::OnDefaultPlugins()
{
    m_pChain->Clear();
    m_pChain->ParseProperties(CAudioUnitsHost::DefaultPluginsProperties().second.GetString());
    m_bModified = true;
    FillList(m_pChain->rowCount() > 0 ? 0 : -1);
}

void CAudioUnitsPlaybackSetupDialog::OnShowEditor()
{
    const int s = Selection();
    if (m_pDevice == nullptr || s < 0)
        return;
    const auto id = static_cast<std::uint32_t>(s);
    if (m_pDevice->IsEditorOpen(id))
        m_pDevice->CloseEditor(id);
    else
        m_pDevice->OpenEditor(id, nullptr);
    EnableControls();
}

void CAudioUnitsPlaybackSetupDialog::OnPluginWindowHidden()
{
    EnableControls();
}

} // namespace qn
