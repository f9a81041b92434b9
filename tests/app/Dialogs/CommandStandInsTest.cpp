// The least playback, jukebox and dialog services the commands call: what
// they keep, what they record, and that they need no MIDI service.
#include "../AppTestSupport.h"
#include "../score/Chunks/ChunkTestSupport.h"

#include "Dialogs/Base/DialogUndoRedo.h"
#include "Dialogs/Sound/AudioUnitsPlaybackSetupDialog.h"
#include "MIDI/Playback/Jukebox.h"
#include "Dialogs/MidiEvents/JukeboxDialogs.h"
#include "Dialogs/Sound/MidiDeviceDialog.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/GProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn::test {
namespace {

TEST(CommandStandIns, TheRecordingSettingsLiveInTheApplicationsHiddenSet)
{
    App()->InitializeHiddenProperties();
    ScopedGlobalOwner global{App()};
    struct Case
    {
        unsigned int id;
        bool (*get)();
        void (*set)(bool);
    };
    for (const Case& c : {Case{1429, &CMidiRecState::IsEcho, &CMidiRecState::SetEcho},
                          Case{1430, &CMidiRecState::IsExternalTimer, &CMidiRecState::SetExternalTimer},
                          Case{1431, &CMidiRecState::IsMetronome, &CMidiRecState::SetMetronome},
                          Case{1440, &CMidiRecState::IsSynchroStart, &CMidiRecState::SetSynchroStart}}) {
        SCOPED_TRACE(c.id);
        const bool before = c.get();
        c.set(!before);
        EXPECT_EQ(App()->GetHiddenPropertyValue_bool(c.id), !before);
        EXPECT_EQ(c.get(), !before);
        c.set(before);
    }
}

TEST(CommandStandIns, WithoutSettingsTheRecordingStateReadsOffAndWritesNothing)
{
    ScopedGlobalOwner none{nullptr};
    CMidiRecState::SetEcho(true);
    EXPECT_FALSE(CMidiRecState::IsEcho());
}

TEST(CommandStandIns, EchoAndPanicNeedNoMidiService)
{
    CMidiPlayback::DeleteInstance();
    TakeStandInCalls();
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    EXPECT_FALSE(playback->IsDLLLoaded());
    playback->StartEcho();
    EXPECT_TRUE(playback->IsEchoing());
    playback->StopEcho();
    EXPECT_FALSE(playback->IsEchoing());
    playback->Stop();
    EXPECT_FALSE(playback->IsPlaying());
    CMidiTimerDll::AllNotesOff(); // whether or not the timer core is loaded
}

TEST(CommandStandIns, TheFloatingJukeboxIsMadeOnlyWhenAsked)
{
    CJukeboxFloating::DeleteInstance();
    TakeStandInCalls();
    EXPECT_FALSE(CJukebox::IsPlaying());
    EXPECT_EQ(CJukeboxFloating::GetInstance(false, nullptr), nullptr);
    CJukeboxFloating* made = CJukeboxFloating::GetInstance(true, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CJukeboxFloating::GetInstance(true, nullptr), made);
    EXPECT_EQ(CJukeboxFloating::GetInstance(false, nullptr), made);
    made->Raise();
    CJukeboxFloating::DeleteInstance();
    EXPECT_EQ(CJukeboxFloating::GetInstance(false, nullptr), nullptr) << "deleting it clears the instance";
}

TEST(CommandStandIns, TheDialogsAnswerThroughTheModalSeam)
{
    TakeStandInCalls();
    RecordingAnswerer answers(IDCANCEL);
    EXPECT_EQ(CMidiDeviceDialog(nullptr).DoModal(), IDCANCEL);
    EXPECT_EQ(CJukeboxDialog(nullptr).DoModal(), IDCANCEL);
    CAudioUnitsPlaybackSetupDialog setup(nullptr, nullptr);
    setup.m_nOption = 1;
    EXPECT_EQ(setup.DoModal(), IDCANCEL);
    CDialogUndoRedo history(nullptr);
    history.m_nID = CDialogUndoRedo::kRedoHistory;
    EXPECT_EQ(history.DoModal(), IDCANCEL);
    EXPECT_EQ(answers.calls, (std::vector<std::string>{"dialog:CMidiDeviceDialog", "dialog:CJukeboxDialog",
                                                       "dialog:CAudioUnitsPlaybackSetupDialog",
                                                       "dialog:CDialogUndoRedo"}));
    EXPECT_EQ(setup.m_nOption, 1) << "a cancelled chain editor leaves its option";
}

TEST(CommandStandIns, TheHistoryDropDownHangsUnderItsButton)
{
    CDialogUndoRedo history(nullptr);
    const int row = history.GetItemHeight();
    ASSERT_GT(row, 0);
    struct Case
    {
        int length, rows;
    };
    for (const Case& c : {Case{40, 31}, Case{3, 4}, Case{30, 31}, Case{0, 1}}) {
        SCOPED_TRACE(c.length);
        CRect button(100, 20, 124, 44);
        history.SizeOnListLength(&button, c.length);
        const CRect placed = history.GetPlacement();
        EXPECT_EQ(placed.left, 100);
        EXPECT_EQ(placed.top, 44);
        EXPECT_EQ(placed.Width(), 200);
        EXPECT_EQ(placed.Height(), c.rows * row + 19);
    }
}

} // namespace
} // namespace qn::test
