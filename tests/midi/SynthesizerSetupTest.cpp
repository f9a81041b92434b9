// The synthesizer slots' set-up page, the sound-font library dialog, the
// audio-driver dialog and the default font's instrument names: what each
// shows of the stored settings and what it stores.
#include "Dialogs/Sound/DeveloperAdditionalSettingsDlg.h"
#include "MIDI/Audio/FluidSynthManagers.h"
#include "Dialogs/Sound/FluidSynthPlaybackSetupWidget.h"
#include "Dialogs/Sound/FluidSynthSoundfontsLibraryDlg.h"
#include "MIDI/Model/GeneralUserInstrumentList.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

// The sound settings of a fresh installation in a settings owner that is the
// global one for the life of the object.
class SoundSettings
{
public:
    SoundSettings() : m_saved(CGProperties::getInstance())
    {
        m_owner.InitializeHiddenProperties(false);
        for (unsigned int id : {8364u, 8380u, 8382u, 8384u})
            CFluidSynthSettingsManager::InitializeHiddenProperties(&m_owner, id);
        CFluidSynthSoundfontsManager::InitializeHiddenProperties(&m_owner);
        CGProperties::getInstance() = &m_owner;
    }
    ~SoundSettings() { CGProperties::getInstance() = m_saved; }

    std::string Get(unsigned int id) const
    {
        return std::string(m_owner.GetHiddenPropertyValue_string(id).GetString());
    }
    void Set(unsigned int id, const std::string& text)
    {
        m_owner.SetHiddenPropertyValue_string(id, CString(text.c_str()));
    }

private:
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved;
};

std::vector<std::string> Texts(const QListWidget* list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list->count(); ++row)
        texts.push_back(list->item(row)->text().toStdString());
    return texts;
}

std::vector<std::string> Texts(const QComboBox* box)
{
    std::vector<std::string> texts;
    for (int row = 0; row < box->count(); ++row)
        texts.push_back(box->itemText(row).toStdString());
    return texts;
}

// Answers a dialog's run: `act` works on the shown dialog, then OK or
// Cancel is clicked; file dialogs get `file`, message boxes are counted.
class DialogAnswers
{
public:
    DialogAnswers(std::function<void(CDialog*)> act, bool ok, QString file = QString())
        : m_answerer([this, act, ok, file](const ModalRequest& request) -> QVariant {
              if (request.kind == ModalRequest::Kind::FileDialog)
                  return file;
              if (request.kind != ModalRequest::Kind::Dialog) {
                  messages.push_back(request.text.toStdString());
                  return IDOK;
              }
              return QVariant::fromValue(DialogModalAction([act, ok](CDialog* dialog) {
                  if (act)
                      act(dialog);
                  dialog->GetSafeHwnd()
                      ->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                      ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                      ->click();
              }));
          })
    {
    }

    std::vector<std::string> messages;

private:
    ScopedModalAnswerer m_answerer;
};

template <class T>
T* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<T*>(QString::fromLatin1(name));
}

TEST(FluidSynthPlaybackSetupWidget, EachSlotShowsItsOwnStoredSettings)
{
    SoundSettings settings;
    settings.Set(8380, "synth.chorus.active:0;synth.chorus.depth:4.500000;synth.chorus.level:1.500000;"
                       "synth.chorus.nr:7;synth.chorus.speed:0.500000;synth.gain:0.250000;"
                       "synth.midi-bank-select:xg");
    CFluidSynthPlaybackSetupWidget page(nullptr);
    Ui::CFluidSynthPlaybackSetupWidget& form = page.Form();
    EXPECT_EQ(page.objectName(), QStringLiteral("CFluidSynthPlaybackSetupWidget"));
    EXPECT_EQ(page.windowTitle(), QStringLiteral("FluidSynth Playback Setup"));
    EXPECT_EQ(form.listWidgetSoundfonts->count(), 0) << "nothing is loaded before the page is bound";

    page.SetPropertyIds(8380, 8379);  // slot B
    EXPECT_DOUBLE_EQ(form.spinBoxSynthGain->value(), 0.25);
    EXPECT_EQ(form.comboBoxMidiBank->currentText(), QStringLiteral("xg"));
    EXPECT_FALSE(form.checkChorusEnable->isChecked());
    EXPECT_DOUBLE_EQ(form.spinBoxChorusDepth->value(), 4.5);
    EXPECT_DOUBLE_EQ(form.spinBoxChorusLevel->value(), 1.5);
    EXPECT_EQ(form.spinBoxChorusVoices->value(), 7);
    EXPECT_DOUBLE_EQ(form.spinBoxChorusSpeed->value(), 0.5);

    page.SetPropertyIds(8364, 8363);  // slot A, the defaults
    EXPECT_DOUBLE_EQ(form.spinBoxSynthGain->value(), 1.0);
    EXPECT_EQ(form.comboBoxMidiBank->currentText(), QStringLiteral("gs"));
    EXPECT_TRUE(form.checkChorusEnable->isChecked());
    EXPECT_EQ(form.spinBoxChorusVoices->value(), 3);
    // The library's options, each once, however often the page is bound.
    std::vector<std::string> banks = Texts(form.comboBoxMidiBank);
    std::sort(banks.begin(), banks.end());
    EXPECT_EQ(std::adjacent_find(banks.begin(), banks.end()), banks.end());
    EXPECT_NE(std::find(banks.begin(), banks.end(), "gm"), banks.end());
    // The library's three fonts by file name, the defaults without tool tip.
    EXPECT_EQ(Texts(form.listWidgetSoundfonts).size(), 3u);
    for (int row = 0; row < form.listWidgetSoundfonts->count(); ++row)
        EXPECT_TRUE(form.listWidgetSoundfonts->item(row)->toolTip().isEmpty());
    EXPECT_EQ(form.listWidgetSoundfonts->selectedItems().size(), 1);
}

TEST(FluidSynthPlaybackSetupWidget, SaveStoresTheSevenKeysAndKeepsTheOthers)
{
    SoundSettings settings;
    settings.Set(8364, std::string(CFluidSynthSettingsManager::kDefaultSettings) + ";audio.driver:alsa");
    CFluidSynthPlaybackSetupWidget page(nullptr);
    page.SetPropertyIds(8364, 8363);
    Ui::CFluidSynthPlaybackSetupWidget& form = page.Form();
    form.spinBoxSynthGain->setValue(0.5);
    form.checkChorusEnable->setChecked(false);
    form.spinBoxChorusVoices->setValue(5);
    form.comboBoxMidiBank->setCurrentText(QStringLiteral("mma"));
    page.Save();
    CFluidSynthSettingsManager stored(8364);
    stored.Load();
    EXPECT_EQ(stored.Get("synth.gain"), "0.500000");
    EXPECT_EQ(stored.Get("synth.chorus.active"), "0");
    EXPECT_EQ(stored.Get("synth.chorus.nr"), "5");
    EXPECT_EQ(stored.Get("synth.midi-bank-select"), "mma");
    EXPECT_EQ(stored.Get("synth.chorus.depth"), "8.000000");
    EXPECT_EQ(stored.Get("audio.driver"), "alsa") << "a key the page does not show stays";
    EXPECT_EQ(stored.GetPairs().size(), 8u);
}

TEST(FluidSynthPlaybackSetupWidget, TheSelectedFontBecomesTheSlotsOneFont)
{
    SoundSettings settings;
    settings.Set(8392, "FluidR3_GM.sf2;/fonts/b.sf2;/fonts/c.sf2");
    settings.Set(8379, "/fonts/c.sf2;/fonts/b.sf2");
    CFluidSynthPlaybackSetupWidget page(nullptr);
    page.SetPropertyIds(8380, 8379);
    QListWidget* list = page.Form().listWidgetSoundfonts;
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"FluidR3_GM.sf2", "b.sf2", "c.sf2"}));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("c.sf2")) << "the slot's first font";
    EXPECT_EQ(list->item(1)->toolTip(), QStringLiteral("/fonts/b.sf2"));
    EXPECT_TRUE(list->item(0)->toolTip().isEmpty());

    list->setCurrentRow(1);
    page.Save();
    EXPECT_EQ(settings.Get(8379), "/fonts/b.sf2");
    list->setCurrentRow(0);
    page.Save();
    EXPECT_EQ(settings.Get(8379), "FluidR3_GM.sf2") << "a default font is stored by its bare name";

    // A slot whose font is not in the library shows the first one.
    settings.Set(8379, "/elsewhere/x.sf2");
    page.SetPropertyIds(8380, 8379);
    EXPECT_EQ(list->currentRow(), 0);
    list->clearSelection();
    page.Save();
    EXPECT_EQ(settings.Get(8379), "/elsewhere/x.sf2") << "no selection, the slot's list stays";
}

TEST(FluidSynthSoundfontsLibraryDlg, OkStoresTheListCancelKeepsTheLibrary)
{
    SoundSettings settings;
    const std::string library = settings.Get(8392);
    EXPECT_EQ(library, "FluidR3_GM.sf2;SGM-v2.01-YamahaGrand-Guit-Bass-v2.7.sf2;GeneralUser_GS_v1.442.sf2");
    struct Case
    {
        const char* name;
        bool ok;
        std::string stored;
    };
    for (const Case& c : {Case{"cancel", false, library}, Case{"ok", true, library + ";/fonts/new.sf2"}}) {
        SCOPED_TRACE(c.name);
        settings.Set(8392, library);
        DialogAnswers answers(
            [](CDialog* dialog) { Child<QPushButton>(dialog, "btnAddSoundfont")->click(); }, c.ok,
            QStringLiteral("/fonts/new.sf2"));
        CFluidSynthSoundfontsLibraryDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), c.ok ? IDOK : IDCANCEL);
        EXPECT_EQ(settings.Get(8392), c.stored);
    }
    // The page shows the new font with its path as tool tip after OK.
    settings.Set(8392, library);
    CFluidSynthPlaybackSetupWidget page(nullptr);
    page.SetPropertyIds(8364, 8363);
    DialogAnswers answers([](CDialog* dialog) { Child<QPushButton>(dialog, "btnAddSoundfont")->click(); }, true,
                          QStringLiteral("/fonts/new.sf2"));
    page.Form().btnSoundfontLibrary->click();
    QListWidget* list = page.Form().listWidgetSoundfonts;
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("new.sf2"));
    EXPECT_EQ(list->item(3)->toolTip(), QStringLiteral("/fonts/new.sf2"));
}

TEST(FluidSynthSoundfontsLibraryDlg, RemoveResetAndARefusedPath)
{
    SoundSettings settings;
    const std::string defaults = settings.Get(8392);
    settings.Set(8392, "/fonts/a.sf2;/fonts/b.sf2");
    {
        // Remove, then OK: the rest is stored.
        DialogAnswers answers(
            [](CDialog* dialog) {
                auto* list = Child<QListWidget>(dialog, "listWidgetSoundfonts");
                list->setCurrentRow(0);
                Child<QPushButton>(dialog, "btnRemoveSoundfont")->click();
            },
            true);
        CFluidSynthSoundfontsLibraryDlg dialog(nullptr);
        dialog.DoModal();
        EXPECT_EQ(settings.Get(8392), "/fonts/b.sf2");
    }
    {
        // Reset is stored at once: Cancel does not bring the old list back.
        DialogAnswers answers([](CDialog* dialog) { Child<QPushButton>(dialog, "btnDefault")->click(); }, false);
        CFluidSynthSoundfontsLibraryDlg dialog(nullptr);
        dialog.DoModal();
        EXPECT_EQ(settings.Get(8392), defaults);
    }
    {
        // A path with ";" cannot be kept in the list: refused with a message.
        std::vector<std::string> shown;
        DialogAnswers answers(
            [&shown](CDialog* dialog) {
                Child<QPushButton>(dialog, "btnAddSoundfont")->click();
                shown = Texts(Child<QListWidget>(dialog, "listWidgetSoundfonts"));
            },
            true, QStringLiteral("/fonts/a;b.sf2"));
        CFluidSynthSoundfontsLibraryDlg dialog(nullptr);
        dialog.DoModal();
        EXPECT_EQ(shown.size(), 3u);
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_NE(answers.messages[0].find("/fonts/a;b.sf2"), std::string::npos);
        EXPECT_EQ(settings.Get(8392), defaults);
    }
}

TEST(DeveloperAdditionalSettingsDlg, OkChangesOnlyTheDriverOfSlotA)
{
    SoundSettings settings;
    const std::string before = std::string(CFluidSynthSettingsManager::kDefaultSettings) + ";audio.driver:file";
    struct Case
    {
        const char* name;
        bool ok;
        std::string stored;
    };
    for (const Case& c : {Case{"cancel", false, before},
                          Case{"ok", true, "audio.driver:alsa;" + std::string(CFluidSynthSettingsManager::kDefaultSettings)}}) {
        SCOPED_TRACE(c.name);
        settings.Set(8364, before);
        std::string shown;
        std::vector<std::string> drivers;
        DialogAnswers answers(
            [&](CDialog* dialog) {
                auto* box = Child<QComboBox>(dialog, "comboBoxAudioDriver");
                shown = box->currentText().toStdString();
                drivers = Texts(box);
                box->setCurrentText(QStringLiteral("alsa"));
            },
            c.ok);
        CDeveloperAdditionalSettingsDlg dialog(nullptr);
        dialog.DoModal();
        EXPECT_EQ(shown, "file") << "the stored driver is current";
        EXPECT_NE(std::find(drivers.begin(), drivers.end(), "alsa"), drivers.end());
        EXPECT_EQ(settings.Get(8364), c.stored);
    }
}

TEST(GeneralUserInstrumentList, NamesByProgramNumber)
{
    const std::vector<QString>& names = GetGeneralUserInstrumentList();
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names[0], QStringLiteral("Stereo Grand"));
    EXPECT_EQ(names[5], QStringLiteral("FM Electric  Piano"));
    EXPECT_EQ(names[21], QStringLiteral("Accordian"));
    EXPECT_EQ(names[87], QStringLiteral("Bass & Lead"));
    EXPECT_EQ(names[127], QStringLiteral("Gun Shot"));
    EXPECT_EQ(&GetGeneralUserInstrumentList(), &names) << "built once";
}

} // namespace
} // namespace qn
