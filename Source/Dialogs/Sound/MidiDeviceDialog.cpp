#include "Dialogs/Sound/MidiDeviceDialog.h"

#include "Dialogs/Sound/AudioUnitsPluginsManagerWidget.h"
#include "Dialogs/Sound/FluidSynthPlaybackSetupWidget.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "Dialogs/Sound/PlaybackSetupWidget.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QWidget>

#include <cstring>
#include <string>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CMidiDeviceDialog", text);
}

// The two settings of each sound-font slot: its synthesizer settings and
// its sound-font list.
constexpr unsigned int kSlotProperties[4][2] = {{8364, 8363}, {8380, 8379}, {8382, 8381}, {8384, 8383}};
constexpr int kMaxRows = 31;

} // namespace

void Ui::CMidiDeviceDlg::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("CMidiDeviceDlg"));
    dialog->resize(651, 473);
    dialog->setMinimumWidth(352);
    dialog->setWindowTitle(Tr("Playback Setup"));
    gridLayout = new QGridLayout(dialog);
    btnRefresh = new QPushButton(Tr("Refresh Midi Devices"), dialog);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    gridLayout->addWidget(btnRefresh, 0, 0);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    gridLayout->addWidget(buttonBox, 0, 2);
    widget = new QWidget(dialog);
    widget->setObjectName(QStringLiteral("widget"));
    auto* inner = new QGridLayout(widget);
    inner->setContentsMargins(0, 0, 0, 0);
    checkBox = new QCheckBox(widget);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    QSizePolicy keep = checkBox->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    checkBox->setSizePolicy(keep);
    checkBox->hide();
    inner->addWidget(checkBox, 0, 0);
    labelPort = new QLabel(Tr("MIDI Port"), widget);
    labelPort->setObjectName(QStringLiteral("labelPort"));
    inner->addWidget(labelPort, 0, 1);
    inner->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
    labelName = new QLabel(Tr("Sound Source"), widget);
    labelName->setObjectName(QStringLiteral("labelName"));
    inner->addWidget(labelName, 0, 3);
    labelSettings = new QLabel(Tr("Settings:"), widget);
    labelSettings->setObjectName(QStringLiteral("labelSettings"));
    labelSettings->setStyleSheet(QStringLiteral("QLabel { background-color : rgb(0,0,168); color: rgb(255,255,255); "
                                                "padding-top: 8px; padding-bottom: 8px; padding-left: 9px;}"));
    inner->addWidget(labelSettings, 0, 5);
    listOutput = new QListWidget(widget);
    listOutput->setObjectName(QStringLiteral("listOutput"));
    listOutput->setSelectionMode(QAbstractItemView::SingleSelection);
    listOutput->setSortingEnabled(false);
    inner->addWidget(listOutput, 1, 0, 1, 5);
    settingsWidget = new QStackedWidget(widget);
    settingsWidget->setObjectName(QStringLiteral("settingsWidget"));
    inner->addWidget(settingsWidget, 1, 5);
    inner->setColumnStretch(5, 1);
    gridLayout->addWidget(widget, 1, 0, 1, 3);
}

namespace qn {

IMPLEMENT_DYNAMIC(CMidiDeviceDialog, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CMidiDeviceDlg>;

IPlaybackSetupWidget* SetupPage(QWidget* page)
{
    return dynamic_cast<IPlaybackSetupWidget*>(page);
}

CString HiddenString(unsigned int id)
{
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner != nullptr ? owner->GetHiddenPropertyValue_string(id) : CString();
}

} // namespace

CMidiDeviceDialog::CMidiDeviceDialog(CWnd* pParent) : CDialog(kFormId, pParent)
{
    EnumerateDevices();
    // Cancel puts back what the slot pages stored on a row change.
    for (const auto& slot : kSlotProperties)
        for (unsigned int id : slot)
            m_savedSlots.push_back({id, HiddenString(id)});
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* owner = GetParent();
        auto* impl = new FormImpl;
        auto* dialog =
            new QNQtDialog(impl, MainWindowIfNull(owner != nullptr ? owner->GetSafeHwnd() : nullptr), this);
        Ui::CMidiDeviceDlg& form = impl->GetForm();
        SetControlID(form.listOutput, static_cast<int>(kListId), 0);
        form.settingsWidget->addWidget(new CFluidSynthPlaybackSetupWidget(form.settingsWidget));
        form.settingsWidget->addWidget(new CAudioUnitsPluginsManagerWidget(form.settingsWidget));
        form.settingsWidget->addWidget(new QWidget(form.settingsWidget));
        QObject::connect(form.btnRefresh, &QPushButton::clicked, this, [this] { OnRefreshMidiDevices(); });
        QObject::connect(form.listOutput, &QListWidget::itemSelectionChanged, this,
                         [this] { OnSelchangeListOutput(); });
        if (QPushButton* apply = form.buttonBox->button(QDialogButtonBox::Apply))
            QObject::connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
        return dialog;
    });
}

Ui::CMidiDeviceDlg* CMidiDeviceDialog::Form() const
{
    QNQtDialog* dialog = GetQDialog();
    return dialog != nullptr ? &static_cast<FormImpl*>(dialog->GetUI())->GetForm() : nullptr;
}

CString CMidiDeviceDialog::RowText(int id, const char* name)
{
    const char letter = static_cast<char>('A' + (id < 25 ? id : 25));
    const char* shown = std::strstr(name, "Soundfont") != nullptr ? "Soundfont" : name;
    return CString((std::string(1, letter) + "\t" + shown).c_str());
}

void CMidiDeviceDialog::EnumerateDevices()
{
    m_nOutputMask = GetInternalOutputDeviceMaskFromSettings();
    m_devices = ListDevices();
}

int CMidiDeviceDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    Ui::CMidiDeviceDlg* form = Form();
    if (form == nullptr)
        return 1;
    for (int i = 0; i < form->settingsWidget->count(); ++i)
        if (IPlaybackSetupWidget* page = SetupPage(form->settingsWidget->widget(i)))
            page->Load();
    UpdateDeviceLists();
    return 1;
}

void CMidiDeviceDialog::UpdateDeviceLists()
{
    Ui::CMidiDeviceDlg* form = Form();
    if (form == nullptr)
        return;
    const QSignalBlocker blocker(form->listOutput);
    form->listOutput->clear();
    const int end = std::min<int>(static_cast<int>(m_devices.size()), kMaxRows + 1);
    for (int position = 1; position < end; ++position) {
        const CMidiOutDev& device = m_devices[position];
        auto* item = new QListWidgetItem(
            QString::fromUtf8(static_cast<const char*>(RowText(device.GetID(), device.GetCaps().szPname))));
        item->setData(Qt::UserRole, device.GetID());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(device.IsInInternalDeviceMask(m_nOutputMask) ? Qt::Checked : Qt::Unchecked);
        form->listOutput->addItem(item);
    }
    if (form->listOutput->count() > 0)
        form->listOutput->setCurrentRow(0);
    SetCurrentSettingsWidget();
}

void CMidiDeviceDialog::SetCurrentSettingsWidget()
{
    Ui::CMidiDeviceDlg* form = Form();
    if (form == nullptr)
        return;
    const QList<QListWidgetItem*> selected = form->listOutput->selectedItems();
    const int id = selected.isEmpty() ? -1 : selected.front()->data(Qt::UserRole).toInt();
    if (id >= 0 && id < 4) {
        form->settingsWidget->setCurrentIndex(kSoundfontPage);
        auto* page = static_cast<CFluidSynthPlaybackSetupWidget*>(form->settingsWidget->widget(kSoundfontPage));
        if (m_nBoundSlot >= 0)
            page->Save();
        page->SetPropertyIds(kSlotProperties[id][0], kSlotProperties[id][1]);
        m_nBoundSlot = id;
    } else {
        form->settingsWidget->setCurrentIndex(id == kPluginHostId ? kPluginPage : kEmptyPage);
    }
    if (selected.isEmpty()) {
        form->labelSettings->hide();
        return;
    }
    const QStringList pieces = selected.front()->text().split(QLatin1Char('\t'));
    form->labelSettings->setText(pieces.size() < 2 ? QString()
                                                   : pieces[1] + QStringLiteral(" (Port ") + pieces[0] +
                                                         QStringLiteral(")"));
    form->labelSettings->show();
}

void CMidiDeviceDialog::OnSelchangeListOutput()
{
    SetCurrentSettingsWidget();
}

void CMidiDeviceDialog::OnRefreshMidiDevices()
{
    EnumerateDevices();
    UpdateDeviceLists();
}

void CMidiDeviceDialog::OnApply()
{
    Ui::CMidiDeviceDlg* form = Form();
    if (form == nullptr)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = 0; i < form->settingsWidget->count(); ++i)
        if (IPlaybackSetupWidget* page = SetupPage(form->settingsWidget->widget(i)))
            page->Save();
    // The pages' values are the user's now: Cancel keeps them.
    for (SlotSettings& slot : m_savedSlots)
        slot.text = HiddenString(slot.id);
    m_nOutputMask = 0;
    bool any = false;
    for (int row = 0; row < form->listOutput->count(); ++row)
        any = any || form->listOutput->item(row)->checkState() == Qt::Checked;
    if (!any && form->listOutput->count() > 0)
        form->listOutput->item(0)->setCheckState(Qt::Checked);
    std::string names;
    for (int row = 0; row < form->listOutput->count(); ++row) {
        if (form->listOutput->item(row)->checkState() != Qt::Checked ||
            row + 1 >= static_cast<int>(m_devices.size()))
            continue;
        const CMidiOutDev& device = m_devices[row + 1];
        m_nOutputMask |= device.GetInternalDeviceMask();
        names += std::string(device.GetCaps().szPname) + "\n";
    }
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kSection, kEntry, names.c_str());
    const bool managerExisted = CMidiInstrumentManager::m_pInstance != nullptr;
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    bool opened = true;
    if (!managerExisted)
        manager->SetOutputDeviceMask(static_cast<int>(m_nOutputMask));
    else
        opened = manager->OpenDevices(m_devices, m_nOutputMask);
    // The open documents take their instruments from the new devices.
    if (opened)
        if (CWinApp* app = AfxGetApp())
            app->OnDevSetChanged();
    // The console that came back over the new devices stays behind the
    // dialog, which is still the user's.
    if (QWidget* window = GetSafeHwnd(); window != nullptr && window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
    QGuiApplication::restoreOverrideCursor();
    const QList<QListWidgetItem*> selected = form->listOutput->selectedItems();
    if (!opened && !selected.isEmpty() && selected.front()->data(Qt::UserRole).toInt() == kPluginHostId)
        AfxMessageBox(Tr("The plug-in you selected didn\u2019t work for some reason. Pleased try another plug-in. "
                         "There are lots of them out there.")
                          .toUtf8()
                          .constData(),
                      0);
}

void CMidiDeviceDialog::OnOK()
{
    OnApply();
    CDialog::OnOK();
}

void CMidiDeviceDialog::OnCancel()
{
    IPropertiesOwner* owner = CGProperties::getInstance();
    for (const SlotSettings& slot : m_savedSlots)
        if (owner != nullptr && HiddenString(slot.id) != slot.text)
            owner->SetHiddenPropertyValue_string(slot.id, slot.text);
    CDialog::OnCancel();
}

} // namespace qn
