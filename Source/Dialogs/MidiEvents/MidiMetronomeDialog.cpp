#include "Dialogs/MidiEvents/MidiMetronomeDialog.h"

#include "MIDI/Playback/MidiDev.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Recording/MidiRecState.h"
#include "Dialogs/MidiEvents/MidiDialogLists.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CMidiMetronomeDialog", text);
}

template <class Widget>
Widget* Named(QWidget* parent, const char* name, Widget* widget)
{
    widget->setObjectName(QString::fromLatin1(name));
    (void)parent;
    return widget;
}

QSpinBox* Spin(QWidget* parent, const char* name)
{
    auto* spin = Named(parent, name, new QSpinBox(parent));
    spin->setRange(0, 127);
    return spin;
}

// One click's group: its switch, key list and volume.
QGroupBox* Beat(QWidget* dialog, const char* box, const char* title, QCheckBox*& on, const char* onName,
                QComboBox*& pitch, const char* pitchName, QSpinBox*& volume, const char* volumeName,
                const char* pitchLabel, const char* volumeLabel)
{
    auto* group = Named(dialog, box, new QGroupBox(Tr(title), dialog));
    auto* grid = new QGridLayout(group);
    on = Named(group, onName, new QCheckBox(Tr("On"), group));
    grid->addWidget(on, 0, 0, 1, 2);
    grid->addWidget(Named(group, pitchLabel, new QLabel(Tr("Pitch:"), group)), 1, 0);
    pitch = Named(group, pitchName, new QComboBox(group));
    grid->addWidget(pitch, 1, 1);
    grid->addWidget(Named(group, volumeLabel, new QLabel(Tr("Volume:"), group)), 2, 0);
    volume = Spin(group, volumeName);
    grid->addWidget(volume, 2, 1);
    return group;
}

} // namespace

void Ui::CMidiMetronomeDialog::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("CMidiMetronomeDialog"));
    dialog->resize(434, 395);
    dialog->setWindowTitle(Tr("Metronome Settings"));
    gridLayout = new QGridLayout(dialog);
    checkBoxMetronome = Named(dialog, "checkBoxMetronome", new QCheckBox(Tr("Metronome On"), dialog));
    checkBoxStep = Named(dialog, "checkBoxStep", new QCheckBox(Tr("Step On"), dialog));
    checkBoxSynchro = Named(dialog, "checkBoxSynchro", new QCheckBox(Tr("Synchro On"), dialog));
    gridLayout->addWidget(checkBoxMetronome, 0, 0);
    gridLayout->addWidget(checkBoxStep, 0, 1);
    gridLayout->addWidget(checkBoxSynchro, 1, 0);
    gridLayout->addWidget(Named(dialog, "label_5", new QLabel(Tr("MIDI Port:"), dialog)), 2, 0);
    comboBoxMIDIPort = Named(dialog, "comboBoxMIDIPort", new QComboBox(dialog));
    gridLayout->addWidget(comboBoxMIDIPort, 2, 1);
    gridLayout->addWidget(Named(dialog, "label_6", new QLabel(Tr("MIDI Channel:"), dialog)), 3, 0);
    comboBoxMIDIChannel = Named(dialog, "comboBoxMIDIChannel", new QComboBox(dialog));
    gridLayout->addWidget(comboBoxMIDIChannel, 3, 1);
    gridLayout->addWidget(Named(dialog, "label_7", new QLabel(Tr("Lead-in meas:"), dialog)), 4, 0);
    spinBoxLeadInMeas = Spin(dialog, "spinBoxLeadInMeas");
    gridLayout->addWidget(spinBoxLeadInMeas, 4, 1);
    groupBox = Beat(dialog, "groupBox", "Primary beat", checkBoxPrimaryBeat, "checkBoxPrimaryBeat",
                    comboBoxPrimaryPitch, "comboBoxPrimaryPitch", spinBoxPrimaryVolume, "spinBoxPrimaryVolume",
                    "label", "label_2");
    groupBox_2 = Beat(dialog, "groupBox_2", "Secondary beat", checkBoxSecondaryBeat, "checkBoxSecondaryBeat",
                      comboBoxSecondaryPitch, "comboBoxSecondaryPitch", spinBoxSecondaryVolume,
                      "spinBoxSecondaryVolume", "label_3", "label_4");
    gridLayout->addWidget(groupBox, 5, 0, 1, 2);
    gridLayout->addWidget(groupBox_2, 6, 0, 1, 2);
    buttonBox = Named(dialog, "buttonBox",
                      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog));
    buttonBox->setOrientation(Qt::Vertical);
    gridLayout->addWidget(buttonBox, 0, 2, 5, 1, Qt::AlignTop);
}

namespace qn {

IMPLEMENT_DYNAMIC(CMidiMetronomeDialog, CDialog)

CMidiMetronomeDialog::CMidiMetronomeDialog(CWnd* pParent) : CDialog(pParent)
{
    m_bMetronome = CMidiRecState::IsMetronome() ? 1 : 0;
    m_bPrimary = CMidiRecState::IsMetronomePrimary() ? 1 : 0;
    m_bSecondary = CMidiRecState::IsMetronomeSecondary() ? 1 : 0;
    m_bSynchro = CMidiRecState::IsSynchroStart() ? 1 : 0;
    m_nLeadIn = CMidiRecState::GetLeadInMeasures(0);
    m_nPrimaryVolume = CMidiRecState::GetMetronomePrimaryVolume();
    m_nSecondaryVolume = CMidiRecState::GetMetronomeSecondaryVolume();
    m_nChannel = CMidiRecState::GetMetronomeChannel();
    m_nPort = CMidiRecState::GetMetronomeDevice();
    m_nPrimaryPitch = CMidiRecState::GetMetronomePrimaryPitch();
    m_nSecondaryPitch = CMidiRecState::GetMetronomeSecondaryPitch();
    RegisterDialogForm<Ui::CMidiMetronomeDialog>(this, [this](const Ui::CMidiMetronomeDialog& form, QNQtDialog*) {
        for (int channel = 1; channel <= 16; ++channel)
            form.comboBoxMIDIChannel->addItem(QString::number(channel));
        SetControlID(form.checkBoxMetronome, kMetronomeCheck, 0);
        SetControlID(form.checkBoxStep, kStepCheck, 0);
        SetControlID(form.checkBoxSynchro, kSynchroCheck, 0);
        SetControlID(form.comboBoxMIDIPort, kPortList, 0);
        SetControlID(form.comboBoxMIDIChannel, kChannelList, 0);
        SetControlID(form.spinBoxLeadInMeas, kLeadInSpin, 0);
        SetControlID(form.checkBoxPrimaryBeat, kPrimaryCheck, 0);
        SetControlID(form.comboBoxPrimaryPitch, kPrimaryPitchList, 0);
        SetControlID(form.spinBoxPrimaryVolume, kPrimaryVolumeSpin, 0);
        SetControlID(form.checkBoxSecondaryBeat, kSecondaryCheck, 0);
        SetControlID(form.comboBoxSecondaryPitch, kSecondaryPitchList, 0);
        SetControlID(form.spinBoxSecondaryVolume, kSecondaryVolumeSpin, 0);
        QObject::connect(form.checkBoxMetronome, &QCheckBox::clicked, this, [this] { OnCheckMetronomeOn(); });
        QObject::connect(form.checkBoxSynchro, &QCheckBox::clicked, this, [this] { OnCheckSynchroOn(); });
        QObject::connect(form.checkBoxStep, &QCheckBox::clicked, this, [this] { OnCheckStepOn(); });
        QObject::connect(form.comboBoxMIDIPort, qOverload<int>(&QComboBox::currentIndexChanged), this,
                         [this] { OnSelchangeComboPort(); });
        QObject::connect(form.comboBoxMIDIChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
                         [this] { OnSelchangeComboChannel(); });
        QObject::connect(form.comboBoxPrimaryPitch, qOverload<int>(&QComboBox::currentIndexChanged), this,
                         [this] { OnSelchangeComboPrimaryPitch(); });
        QObject::connect(form.comboBoxSecondaryPitch, qOverload<int>(&QComboBox::currentIndexChanged), this,
                         [this] { OnSelchangeComboSecondPitch(); });
        QObject::connect(form.spinBoxLeadInMeas, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
            m_nLeadIn = value;
            if (value != 0 && m_bSynchro != 0) {
                m_bSynchro = 0;
                if (Ui::CMidiMetronomeDialog* f = Form())
                    SetCheck(f->checkBoxSynchro, 0);
            }
        });
        QObject::connect(form.spinBoxPrimaryVolume, qOverload<int>(&QSpinBox::valueChanged), this,
                         [this](int value) { m_nPrimaryVolume = value; });
        QObject::connect(form.spinBoxSecondaryVolume, qOverload<int>(&QSpinBox::valueChanged), this,
                         [this](int value) { m_nSecondaryVolume = value; });
    });
}

Ui::CMidiMetronomeDialog* CMidiMetronomeDialog::Form() const
{
    return DialogForm<Ui::CMidiMetronomeDialog>(*this);
}

void CMidiMetronomeDialog::SetCheck(QCheckBox* box, int checked)
{
    if (box == nullptr)
        return;
    QNQtSignalBlock block{box};
    box->setChecked(checked != 0);
}

void CMidiMetronomeDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPrimaryPitchList, m_comboPrimaryPitch);
    DDX_Control(pDX, kSecondaryPitchList, m_comboSecondaryPitch);
    DDX_Check(pDX, kMetronomeCheck, m_bMetronome);
    DDX_Check(pDX, kPrimaryCheck, m_bPrimary);
    DDX_Check(pDX, kSecondaryCheck, m_bSecondary);
    DDX_Check(pDX, kSynchroCheck, m_bSynchro);
    DDX_Check(pDX, kStepCheck, m_bStep);
    DDX_CBIndex(pDX, kChannelList, m_nChannel);
    // The spin boxes hold 0 to 127 themselves; their values are exchanged
    // directly.
    if (Ui::CMidiMetronomeDialog* form = Form()) {
        const std::pair<QSpinBox*, int*> spins[] = {{form->spinBoxLeadInMeas, &m_nLeadIn},
                                                    {form->spinBoxPrimaryVolume, &m_nPrimaryVolume},
                                                    {form->spinBoxSecondaryVolume, &m_nSecondaryVolume}};
        for (const auto& [spin, value] : spins) {
            if (pDX->m_bSaveAndValidate) {
                *value = spin->value();
            } else {
                QNQtSignalBlock block{spin};
                spin->setValue(*value);
            }
        }
    }
}

int CMidiMetronomeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    Ui::CMidiMetronomeDialog* form = Form();
    if (form == nullptr)
        return 1;
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    const unsigned int mask = manager != nullptr ? static_cast<unsigned int>(manager->GetOutputDeviceMask()) : 0;
    FillOutputDeviceCombo(manager, mask, form->comboBoxMIDIPort, 1, false, false);
    {
        QNQtSignalBlock block{form->comboBoxMIDIPort};
        const int listed = form->comboBoxMIDIPort->findData(m_nPort);
        if (listed >= 0)
            form->comboBoxMIDIPort->setCurrentIndex(listed);
        // A stored port that is not listed becomes the first listed one;
        // without any port the stored one stays.
        if (form->comboBoxMIDIPort->currentIndex() >= 0)
            m_nPort = form->comboBoxMIDIPort->currentData().toInt();
    }
    FillPitchLists();
    return 1;
}

void CMidiMetronomeDialog::FillPitchLists()
{
    Ui::CMidiMetronomeDialog* form = Form();
    if (form == nullptr)
        return;
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    const CMidiOutDev* device = manager != nullptr && form->comboBoxMIDIPort->count() > 0
                                    ? manager->GetDeviceRecord(m_nPort)
                                    : nullptr;
    const bool drums = device != nullptr && device->IsPercussionChannel(m_nChannel);
    const std::pair<CComboBox*, int> lists[] = {{&m_comboPrimaryPitch, m_nPrimaryPitch},
                                                {&m_comboSecondaryPitch, m_nSecondaryPitch}};
    for (const auto& [list, pitch] : lists) {
        QNQtSignalBlock block{list->GetSafeHwnd()};
        list->ResetContent();
        CMidiInstruments::CreatePitchCombo(list, drums, kDrumGeneralMidi);
        list->SetCurSel(127 - std::clamp(pitch, 0, 127));
    }
}

void CMidiMetronomeDialog::OnSelchangeComboChannel()
{
    if (Ui::CMidiMetronomeDialog* form = Form())
        m_nChannel = std::max(0, form->comboBoxMIDIChannel->currentIndex());
    FillPitchLists();
}

void CMidiMetronomeDialog::OnSelchangeComboPort()
{
    if (Ui::CMidiMetronomeDialog* form = Form(); form != nullptr && form->comboBoxMIDIPort->currentIndex() >= 0)
        m_nPort = form->comboBoxMIDIPort->currentData().toInt();
    FillPitchLists();
}

void CMidiMetronomeDialog::OnSelchangeComboPrimaryPitch()
{
    const int row = m_comboPrimaryPitch.GetCurSel();
    if (row >= 0)
        m_nPrimaryPitch = static_cast<int>(m_comboPrimaryPitch.GetItemData(row));
}

void CMidiMetronomeDialog::OnSelchangeComboSecondPitch()
{
    const int row = m_comboSecondaryPitch.GetCurSel();
    if (row >= 0)
        m_nSecondaryPitch = static_cast<int>(m_comboSecondaryPitch.GetItemData(row));
}

void CMidiMetronomeDialog::OnCheckMetronomeOn()
{
    Ui::CMidiMetronomeDialog* form = Form();
    m_bMetronome = m_bMetronome != 0 ? 0 : 1;
    if (form == nullptr)
        return;
    SetCheck(form->checkBoxMetronome, m_bMetronome);
    if (m_bMetronome != 0) {
        m_bStep = 0;
        SetCheck(form->checkBoxStep, 0);
    }
}

void CMidiMetronomeDialog::OnCheckStepOn()
{
    Ui::CMidiMetronomeDialog* form = Form();
    m_bStep = m_bStep != 0 ? 0 : 1;
    if (form == nullptr)
        return;
    SetCheck(form->checkBoxStep, m_bStep);
    if (m_bStep != 0) {
        m_bMetronome = 0;
        SetCheck(form->checkBoxMetronome, 0);
    }
}

void CMidiMetronomeDialog::OnCheckSynchroOn()
{
    m_bSynchro = m_bSynchro != 0 ? 0 : 1;
    if (Ui::CMidiMetronomeDialog* form = Form())
        SetCheck(form->checkBoxSynchro, m_bSynchro);
}

void CMidiMetronomeDialog::OnOK()
{
    if (!UpdateData(1))
        return;
    if (Ui::CMidiMetronomeDialog* form = Form(); form != nullptr && form->comboBoxMIDIPort->currentIndex() >= 0)
        m_nPort = form->comboBoxMIDIPort->currentData().toInt();
    OnSelchangeComboPrimaryPitch();
    OnSelchangeComboSecondPitch();
    CMidiRecState::SetMetronome(m_bMetronome != 0);
    CMidiRecState::SetMetronomePrimary(m_bPrimary != 0);
    CMidiRecState::SetMetronomeSecondary(m_bSecondary != 0);
    CMidiRecState::SetSynchroStart(m_bSynchro != 0);
    CMidiRecState::SetLeadInMeasures(m_nLeadIn);
    CMidiRecState::SetMetronomePrimaryVolume(m_nPrimaryVolume);
    CMidiRecState::SetMetronomeSecondaryVolume(m_nSecondaryVolume);
    CMidiRecState::SetMetronomePrimaryPitch(m_nPrimaryPitch);
    CMidiRecState::SetMetronomeSecondaryPitch(m_nSecondaryPitch);
    CMidiRecState::SetMetronomeChannel(m_nChannel);
    CMidiRecState::SetMetronomeDevice(m_nPort);
    CDialog::OnOK();
}

} // namespace qn
