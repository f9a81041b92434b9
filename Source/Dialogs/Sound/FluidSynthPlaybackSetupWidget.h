// The set-up page of a sound-font synthesizer slot: its volume, bank-select
// mode and chorus (the slot's FluidSynth settings) and its sound font, one
// of the sound-font library's.  It works on the stored settings only; the
// slot's device takes them up when it is next initialised or reset.
#pragma once

#include "MIDI/Audio/FluidSynthManagers.h"
#include "Dialogs/Sound/PlaybackSetupWidget.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"

#include <QtCore/Qt>

#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QFormLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace Ui {

// The synthesizer slots' set-up page, the sound-font library and the audio-driver dialogs
// (Dialogs/Sound/FluidSynthPlaybackSetupWidget.h,
// Dialogs/Sound/FluidSynthSoundfontsLibraryDlg.h,
// Dialogs/Sound/DeveloperAdditionalSettingsDlg.h, over Dialogs/Sound/PlaybackSetupWidget.h's
// qn::IPlaybackSetupWidget) and the default font's instrument names
// (MIDI/Model/GeneralUserInstrumentList.h)
struct CFluidSynthPlaybackSetupWidget
{
    QGridLayout* gridLayout_2 = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* synthTab = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QLabel* label_2 = nullptr;
    QDoubleSpinBox* spinBoxSynthGain = nullptr;
    QLabel* label_3 = nullptr;
    QComboBox* comboBoxMidiBank = nullptr;
    QLabel* label_7 = nullptr;
    QListWidget* listWidgetSoundfonts = nullptr;
    QPushButton* btnSoundfontLibrary = nullptr;
    QWidget* chorusTab = nullptr;
    QFormLayout* formLayout_4 = nullptr;
    QCheckBox* checkChorusEnable = nullptr;
    QLabel* label = nullptr;
    QDoubleSpinBox* spinBoxChorusDepth = nullptr;
    QLabel* label_4 = nullptr;
    QDoubleSpinBox* spinBoxChorusLevel = nullptr;
    QLabel* label_5 = nullptr;
    QSpinBox* spinBoxChorusVoices = nullptr;
    QLabel* label_6 = nullptr;
    QDoubleSpinBox* spinBoxChorusSpeed = nullptr;

    void setupUi(QWidget* widget);
};

} // namespace Ui

namespace qn {

// Fills the list with the fonts of the library (loaded first): each item
// shows the font's file name (a default font its own name) and keeps its
// path as user data; a font that is not a default one shows its path as
// tool tip.  The number of fonts.
unsigned int FillSoundFontList(CFluidSynthSoundfontsManager& manager, QListWidget* list);
// Appends one font's item; a default font's item also keeps the font's
// bare name (kDefaultFontRole), under which the library stores it wherever
// the font file was found.
void AddSoundFontItem(QListWidget* list, const std::string& path, const std::string& defaultName = std::string());
// The text the library stores for an item: a default font's bare name, any
// other font's path.
std::string SoundFontItemEntry(const QListWidgetItem* item);
constexpr int kDefaultFontRole = Qt::UserRole + 1;

class CFluidSynthPlaybackSetupWidget : public QNQtFormWidget, public IPlaybackSetupWidget
{
public:
    explicit CFluidSynthPlaybackSetupWidget(QWidget* parent);

    // Binds the page to a slot's settings and sound fonts (A 8364/8363, B
    // 8380/8379, C 8382/8381, D 8384/8383) and loads it.
    void SetPropertyIds(unsigned int settingsId, unsigned int soundfontId);
    // Shows the slot's stored settings and the library with the slot's font
    // selected (the first font when the slot's is not in the library).
    void Load() override;
    // Stores the seven settings of the page, keeping the slot's other keys,
    // and the selected font as the slot's one font.
    void Save() override;

    void InitializeSettings();
    void SelectSoundfont();
    // Runs the library dialog; after OK the list shows the new library.
    void OnBtnSoundfontsLibrary();

    Ui::CFluidSynthPlaybackSetupWidget& Form();

private:
    CFluidSynthSoundfontsManager m_library{CFluidSynthSoundfontsManager::kLibrary};
    CFluidSynthSettingsManager m_settings{8364};
    CFluidSynthSoundfontsManager m_soundfonts{8363};
};

} // namespace qn
