// Metronome Settings: what it opens with from the stored settings, the
// exclusive switches, the lead-in against synchro start, the pitch lists'
// drum or note names, what OK stores and that Cancel stores nothing.
#include "../AppTestSupport.h"
#include "../score/Chunks/ChunkTestSupport.h"
#include "../DialogScript.h"
#include "MIDI/Playback/MidiDev.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "Dialogs/MidiEvents/MidiMetronomeDialog.h"
#include "MIDI/Recording/MidiRecState.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSpinBox>

#include <array>

namespace qn::test {
namespace {

class MidiMetronomeDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->InitializeHiddenProperties();
        m_manager = CMidiInstrumentManager::GetInstance();
        m_devices = m_manager->GetDevices();
        m_mask = m_manager->GetOutputDeviceMask();
        std::vector<CMidiOutDev> devices;
        for (int id = -1; id < 3; ++id)
            devices.emplace_back(id);
        m_manager->SetDevices(devices);
        m_manager->SetOutputDeviceMask(0b0110);
        m_saved = Stored();
        Store({1, 1, 1, 0, 2, 120, 90, 42, 42, 9, 0});
    }
    void TearDown() override
    {
        Store(m_saved);
        m_manager->SetDevices(m_devices);
        // The list taken at the start was the counted one: later tests
        // whose timer core counts more devices must find them listed.
        m_manager->FollowCountedDevices();
        m_manager->SetOutputDeviceMask(m_mask);
    }

    // The eleven settings in the order OK stores them.
    using Settings = std::array<int, 11>;
    static Settings Stored()
    {
        return {CMidiRecState::IsMetronome(), CMidiRecState::IsMetronomePrimary(),
                CMidiRecState::IsMetronomeSecondary(), CMidiRecState::IsSynchroStart(),
                CMidiRecState::GetLeadInMeasures(), CMidiRecState::GetMetronomePrimaryVolume(),
                CMidiRecState::GetMetronomeSecondaryVolume(), CMidiRecState::GetMetronomePrimaryPitch(),
                CMidiRecState::GetMetronomeSecondaryPitch(), CMidiRecState::GetMetronomeChannel(),
                CMidiRecState::GetMetronomeDevice()};
    }
    static void Store(const Settings& s)
    {
        CMidiRecState::SetMetronome(s[0] != 0);
        CMidiRecState::SetMetronomePrimary(s[1] != 0);
        CMidiRecState::SetMetronomeSecondary(s[2] != 0);
        CMidiRecState::SetSynchroStart(s[3] != 0);
        CMidiRecState::SetLeadInMeasures(s[4]);
        CMidiRecState::SetMetronomePrimaryVolume(s[5]);
        CMidiRecState::SetMetronomeSecondaryVolume(s[6]);
        CMidiRecState::SetMetronomePrimaryPitch(s[7]);
        CMidiRecState::SetMetronomeSecondaryPitch(s[8]);
        CMidiRecState::SetMetronomeChannel(s[9]);
        CMidiRecState::SetMetronomeDevice(s[10]);
    }

    ScopedGlobalOwner m_global{App()};
    CMidiInstrumentManager* m_manager = nullptr;
    std::vector<CMidiOutDev> m_devices;
    int m_mask = 0;
    Settings m_saved{};
};

TEST_F(MidiMetronomeDialogTest, OpensWithTheDefaultsAndStoresWhatOkLeaves)
{
    struct Shown
    {
        bool metronome, step, synchro, primary, secondary;
        int leadIn, primaryVolume, secondaryVolume;
        QString channel, port, primaryPitch, secondaryPitch;
        int ports;
    } shown{};
    QString pitchAfterChannel;
    bool stepClearsMetronome = false, metronomeClearsStep = false, leadInClearsSynchro = false;
    int leadInAfterSynchro = -1;
    CMidiMetronomeDialog dialog(nullptr);
    const int result = RunScriptedDialog(dialog, [&](CDialog* d) {
        auto check = [d](const char* name) { return FormChild<QCheckBox>(d, name); };
        auto combo = [d](const char* name) { return FormChild<QComboBox>(d, name); };
        auto spin = [d](const char* name) { return FormChild<QSpinBox>(d, name); };
        shown = {check("checkBoxMetronome")->isChecked(), check("checkBoxStep")->isChecked(),
                 check("checkBoxSynchro")->isChecked(), check("checkBoxPrimaryBeat")->isChecked(),
                 check("checkBoxSecondaryBeat")->isChecked(), spin("spinBoxLeadInMeas")->value(),
                 spin("spinBoxPrimaryVolume")->value(), spin("spinBoxSecondaryVolume")->value(),
                 combo("comboBoxMIDIChannel")->currentText(), combo("comboBoxMIDIPort")->currentText(),
                 combo("comboBoxPrimaryPitch")->currentText(), combo("comboBoxSecondaryPitch")->currentText(),
                 combo("comboBoxMIDIPort")->count()};
        check("checkBoxStep")->click();
        stepClearsMetronome = check("checkBoxStep")->isChecked() && !check("checkBoxMetronome")->isChecked();
        check("checkBoxMetronome")->click();
        metronomeClearsStep = check("checkBoxMetronome")->isChecked() && !check("checkBoxStep")->isChecked();
        check("checkBoxSynchro")->click();
        leadInAfterSynchro = spin("spinBoxLeadInMeas")->value();
        spin("spinBoxLeadInMeas")->setValue(3);
        leadInClearsSynchro = !check("checkBoxSynchro")->isChecked();
        combo("comboBoxMIDIChannel")->setCurrentIndex(0);
        pitchAfterChannel = combo("comboBoxPrimaryPitch")->currentText();
        spin("spinBoxSecondaryVolume")->setValue(64);
        combo("comboBoxSecondaryPitch")->setCurrentIndex(127 - 37);
        PressButton(d, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(shown.metronome);
    EXPECT_FALSE(shown.step) << "Step is off at every opening";
    EXPECT_FALSE(shown.synchro);
    EXPECT_TRUE(shown.primary);
    EXPECT_TRUE(shown.secondary);
    EXPECT_EQ(shown.leadIn, 2);
    EXPECT_EQ(shown.primaryVolume, 120);
    EXPECT_EQ(shown.secondaryVolume, 90);
    EXPECT_EQ(shown.channel, QString("10"));
    EXPECT_EQ(shown.ports, 2) << "only the devices of the mask, never the placeholder";
    EXPECT_EQ(shown.port, QString("A"));
    EXPECT_EQ(shown.primaryPitch, QString("Closed Hi Hat")) << "channel 10 plays drums";
    EXPECT_EQ(shown.secondaryPitch, QString("Closed Hi Hat"));
    EXPECT_EQ(pitchAfterChannel, QString("F#-3")) << "channel 1 names notes, the key stays";
    EXPECT_TRUE(stepClearsMetronome);
    EXPECT_TRUE(metronomeClearsStep);
    EXPECT_EQ(leadInAfterSynchro, 2) << "checking Synchro On leaves the lead-in";
    EXPECT_TRUE(leadInClearsSynchro);
    const Settings stored = Stored();
    EXPECT_EQ(stored, (Settings{1, 1, 1, 0, 3, 120, 64, 42, 37, 0, 1}))
        << "the stored port 0 is never listed: the first listed port is stored";
}

TEST_F(MidiMetronomeDialogTest, SynchroStartOpensWithNoLeadInAndCancelStoresNothing)
{
    CMidiRecState::SetSynchroStart(true);
    const Settings before = Stored();
    int leadIn = -1;
    CMidiMetronomeDialog dialog(nullptr);
    const int result = RunScriptedDialog(dialog, [&](CDialog* d) {
        leadIn = FormChild<QSpinBox>(d, "spinBoxLeadInMeas")->value();
        FormChild<QCheckBox>(d, "checkBoxMetronome")->click();
        FormChild<QSpinBox>(d, "spinBoxPrimaryVolume")->setValue(5);
        FormChild<QComboBox>(d, "comboBoxMIDIChannel")->setCurrentIndex(3);
        PressButton(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(leadIn, 0);
    EXPECT_EQ(Stored(), before);
}

} // namespace
} // namespace qn::test
