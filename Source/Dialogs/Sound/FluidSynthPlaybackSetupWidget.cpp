#include "Dialogs/Sound/FluidSynthPlaybackSetupWidget.h"

#include "MIDI/Audio/AudioRendering.h"
#include "Dialogs/Sound/FluidSynthSoundfontsLibraryDlg.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <fluidsynth.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>

#include <cstdio>
#include <cstdlib>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CFluidSynthPlaybackSetupWidget", text);
}

} // namespace

void Ui::CFluidSynthPlaybackSetupWidget::setupUi(QWidget* widget)
{
    widget->setObjectName(QStringLiteral("CFluidSynthPlaybackSetupWidget"));
    widget->resize(411, 425);
    widget->setWindowTitle(Tr("FluidSynth Playback Setup"));
    gridLayout_2 = new QGridLayout(widget);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    tabWidget = new QTabWidget(widget);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    synthTab = new QWidget();
    synthTab->setObjectName(QStringLiteral("synthTab"));
    gridLayout_3 = new QGridLayout(synthTab);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    label_2 = new QLabel(Tr("Volume"), synthTab);
    label_2->setObjectName(QStringLiteral("label_2"));
    gridLayout_3->addWidget(label_2, 0, 0);
    spinBoxSynthGain = new QDoubleSpinBox(synthTab);
    spinBoxSynthGain->setObjectName(QStringLiteral("spinBoxSynthGain"));
    gridLayout_3->addWidget(spinBoxSynthGain, 0, 2);
    label_3 = new QLabel(Tr("Midi bank select"), synthTab);
    label_3->setObjectName(QStringLiteral("label_3"));
    gridLayout_3->addWidget(label_3, 2, 0, 1, 2);
    comboBoxMidiBank = new QComboBox(synthTab);
    comboBoxMidiBank->setObjectName(QStringLiteral("comboBoxMidiBank"));
    gridLayout_3->addWidget(comboBoxMidiBank, 2, 2);
    label_7 = new QLabel(Tr("Soundfont"), synthTab);
    label_7->setObjectName(QStringLiteral("label_7"));
    gridLayout_3->addWidget(label_7, 3, 0);
    listWidgetSoundfonts = new QListWidget(synthTab);
    listWidgetSoundfonts->setObjectName(QStringLiteral("listWidgetSoundfonts"));
    gridLayout_3->addWidget(listWidgetSoundfonts, 4, 0, 1, 3);
    gridLayout_3->addItem(new QSpacerItem(103, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 5, 1);
    btnSoundfontLibrary = new QPushButton(Tr("Open Soundfonts Library"), synthTab);
    btnSoundfontLibrary->setObjectName(QStringLiteral("btnSoundfontLibrary"));
    gridLayout_3->addWidget(btnSoundfontLibrary, 5, 2);
    tabWidget->addTab(synthTab, Tr("Synth settings"));

    chorusTab = new QWidget();
    chorusTab->setObjectName(QStringLiteral("chorusTab"));
    formLayout_4 = new QFormLayout(chorusTab);
    formLayout_4->setObjectName(QStringLiteral("formLayout_4"));
    checkChorusEnable = new QCheckBox(Tr("Enable"), chorusTab);
    checkChorusEnable->setObjectName(QStringLiteral("checkChorusEnable"));
    formLayout_4->setWidget(0, QFormLayout::LabelRole, checkChorusEnable);
    auto addRow = [&](int row, QLabel*& label, const char* labelName, const char* text, QWidget* field,
                      const char* fieldName) {
        label = new QLabel(Tr(text), chorusTab);
        label->setObjectName(QString::fromLatin1(labelName));
        field->setObjectName(QString::fromLatin1(fieldName));
        formLayout_4->setWidget(row, QFormLayout::LabelRole, label);
        formLayout_4->setWidget(row, QFormLayout::FieldRole, field);
    };
    spinBoxChorusDepth = new QDoubleSpinBox(chorusTab);
    addRow(1, label, "label", "Depth", spinBoxChorusDepth, "spinBoxChorusDepth");
    spinBoxChorusLevel = new QDoubleSpinBox(chorusTab);
    addRow(2, label_4, "label_4", "Level", spinBoxChorusLevel, "spinBoxChorusLevel");
    spinBoxChorusVoices = new QSpinBox(chorusTab);
    addRow(3, label_5, "label_5", "Voices", spinBoxChorusVoices, "spinBoxChorusVoices");
    spinBoxChorusSpeed = new QDoubleSpinBox(chorusTab);
    addRow(4, label_6, "label_6", "Speed", spinBoxChorusSpeed, "spinBoxChorusSpeed");
    formLayout_4->setItem(5, QFormLayout::FieldRole,
                          new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    tabWidget->addTab(chorusTab, Tr("Chorus"));

    gridLayout_2->addWidget(tabWidget, 0, 0);
    tabWidget->setCurrentIndex(0);
}

namespace qn {

namespace {

using FormImpl = QNQtUIImpl<Ui::CFluidSynthPlaybackSetupWidget>;

// The range the library gives a number setting, or 0 to 1.
void SetNumberRange(fluid_settings_t* settings, const char* key, QDoubleSpinBox* box)
{
    double minimum = 0.0;
    double maximum = 1.0;
    if (fluid_settings_getnum_range(settings, key, &minimum, &maximum) != FLUID_OK) {
        minimum = 0.0;
        maximum = 1.0;
    }
    box->setRange(minimum, maximum);
}

bool Known(fluid_settings_t* settings, const char* key)
{
    return fluid_settings_get_type(settings, key) != FLUID_NO_TYPE;
}

} // namespace

void AddSoundFontItem(QListWidget* list, const std::string& path, const std::string& defaultName)
{
    const QString full = QString::fromStdString(path);
    // A default font shows its own name wherever its file was found.
    const QString text = defaultName.empty() ? QString::fromUtf8(FileName(CString(path.c_str())).GetString())
                                             : QString::fromStdString(defaultName);
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, full);
    if (defaultName.empty())
        item->setToolTip(full);
    else
        item->setData(kDefaultFontRole, QString::fromStdString(defaultName));
}

std::string SoundFontItemEntry(const QListWidgetItem* item)
{
    if (item == nullptr)
        return std::string();
    const QString name = item->data(kDefaultFontRole).toString();
    return (name.isEmpty() ? item->data(Qt::UserRole).toString() : name).toStdString();
}

unsigned int FillSoundFontList(CFluidSynthSoundfontsManager& manager, QListWidget* list)
{
    manager.Load();
    list->clear();
    const unsigned int count = manager.Count();
    for (unsigned int index = 0; index < count; ++index)
        AddSoundFontItem(list, manager.GetSoundfont(index), manager.IsDefault(index) ? manager.GetEntry(index) : "");
    return count;
}

CFluidSynthPlaybackSetupWidget::CFluidSynthPlaybackSetupWidget(QWidget* parent)
    : QNQtFormWidget(new FormImpl, parent)
{
    QObject::connect(Form().btnSoundfontLibrary, &QPushButton::clicked, this, [this] { OnBtnSoundfontsLibrary(); });
}

Ui::CFluidSynthPlaybackSetupWidget& CFluidSynthPlaybackSetupWidget::Form()
{
    return static_cast<FormImpl*>(GetUI())->GetForm();
}

void CFluidSynthPlaybackSetupWidget::SetPropertyIds(unsigned int settingsId, unsigned int soundfontId)
{
    m_settings = CFluidSynthSettingsManager(settingsId);
    m_soundfonts = CFluidSynthSoundfontsManager(soundfontId);
    Load();
}

void CFluidSynthPlaybackSetupWidget::Load()
{
    InitializeSettings();
    FillSoundFontList(m_library, Form().listWidgetSoundfonts);
    SelectSoundfont();
}

void CFluidSynthPlaybackSetupWidget::InitializeSettings()
{
    Ui::CFluidSynthPlaybackSetupWidget& form = Form();
    fluid_settings_t* settings = new_fluid_settings();
    if (settings != nullptr) {
        SetNumberRange(settings, "synth.gain", form.spinBoxSynthGain);
        SetNumberRange(settings, "synth.chorus.depth", form.spinBoxChorusDepth);
        SetNumberRange(settings, "synth.chorus.level", form.spinBoxChorusLevel);
        SetNumberRange(settings, "synth.chorus.speed", form.spinBoxChorusSpeed);
        int minimum = 0;
        int maximum = 1;
        if (fluid_settings_getint_range(settings, "synth.chorus.nr", &minimum, &maximum) != FLUID_OK) {
            minimum = 0;
            maximum = 1;
        }
        form.spinBoxChorusVoices->setRange(minimum, maximum);
        form.spinBoxChorusDepth->setEnabled(Known(settings, "synth.chorus.depth"));
        form.spinBoxChorusLevel->setEnabled(Known(settings, "synth.chorus.level"));
        form.spinBoxChorusSpeed->setEnabled(Known(settings, "synth.chorus.speed"));
        form.spinBoxChorusVoices->setEnabled(Known(settings, "synth.chorus.nr"));
        form.comboBoxMidiBank->clear();
        for (const std::string& option : fluid::GetAvailableSettingsValues(settings, "synth.midi-bank-select"))
            form.comboBoxMidiBank->addItem(QString::fromStdString(option));
        delete_fluid_settings(settings);
    }
    m_settings.Load();
    auto number = [this](const char* key) { return std::atof(m_settings.Get(key).c_str()); };
    form.spinBoxSynthGain->setValue(number("synth.gain"));
    const QString bank = QString::fromStdString(m_settings.Get("synth.midi-bank-select"));
    if (!bank.isEmpty())
        form.comboBoxMidiBank->setCurrentText(bank);
    form.checkChorusEnable->setChecked(std::atoi(m_settings.Get("synth.chorus.active").c_str()) > 0);
    form.spinBoxChorusDepth->setValue(number("synth.chorus.depth"));
    form.spinBoxChorusLevel->setValue(number("synth.chorus.level"));
    form.spinBoxChorusVoices->setValue(std::atoi(m_settings.Get("synth.chorus.nr").c_str()));
    form.spinBoxChorusSpeed->setValue(number("synth.chorus.speed"));
}

void CFluidSynthPlaybackSetupWidget::SelectSoundfont()
{
    QListWidget* list = Form().listWidgetSoundfonts;
    m_soundfonts.Load();
    const QString wanted = QString::fromStdString(m_soundfonts.GetSoundfont(0));
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toString() == wanted) {
            list->setCurrentRow(row);
            return;
        }
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
}

void CFluidSynthPlaybackSetupWidget::Save()
{
    Ui::CFluidSynthPlaybackSetupWidget& form = Form();
    m_settings.Set("synth.gain", static_cast<float>(form.spinBoxSynthGain->value()));
    m_settings.Set("synth.midi-bank-select", form.comboBoxMidiBank->currentText().toUtf8().constData());
    m_settings.Set("synth.chorus.active", form.checkChorusEnable->isChecked() ? 1 : 0);
    m_settings.Set("synth.chorus.depth", static_cast<float>(form.spinBoxChorusDepth->value()));
    m_settings.Set("synth.chorus.level", static_cast<float>(form.spinBoxChorusLevel->value()));
    m_settings.Set("synth.chorus.nr", form.spinBoxChorusVoices->value());
    m_settings.Set("synth.chorus.speed", static_cast<float>(form.spinBoxChorusSpeed->value()));
    m_settings.Save();
    const QList<QListWidgetItem*> selected = form.listWidgetSoundfonts->selectedItems();
    if (selected.isEmpty())
        return;
    m_soundfonts.Clear();
    m_soundfonts.Add(SoundFontItemEntry(selected.front()).c_str());
    m_soundfonts.Save();
}

void CFluidSynthPlaybackSetupWidget::OnBtnSoundfontsLibrary()
{
    CFluidSynthSoundfontsLibraryDlg dialog(nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    FillSoundFontList(m_library, Form().listWidgetSoundfonts);
    SelectSoundfont();
}

} // namespace qn
