// Recording MIDI input: the timer core's input (injected as a port's
// messages would arrive) becomes notes of the recording tracks at the play
// times they came at, as one undoable action; two tracks split the notes by
// pitch; the take's tracks leave with their track.
#include "MidiTestSupport.h"
#include "PlaybackRig.h"

#include "MIDI/MidiNote.h"
#include "MIDI/MidiRecState.h"
#include "MIDI/MidiState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn::test {
namespace {

// The track's notes as "time+duration:pitch", in order.
std::vector<std::string> NotesOf(const CMidiTrack* track)
{
    std::vector<std::string> notes;
    for (const CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
         measure = measure->GetNextMeasure())
        for (int i = 0; i < measure->GetNumEvents(); ++i)
            if (const auto* note = dynamic_cast<const CMidiNote*>(measure->GetEvent(i)))
                notes.push_back(std::to_string(note->GetAbsTime()) + "+" +
                                std::to_string(note->GetTotalDuration(kMidiPlayTime)) + ":" +
                                std::to_string(note->GetPitch()));
    return notes;
}

// An input message as a port delivers it now (the core's inject command).
void Input(std::uint32_t message)
{
    CMidiTimerDll::MidiMessage(0x9E000000u | (message & 0xFFFFFF), 0);
}

TEST(MidiRecording, InputNotesBecomeOneUndoableTake)
{
    PlaybackRig rig;
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    PlaybackRig::SetMillisecondTicks(*d.midi);
    CMidiTrack* track = part->GetTrack(1);
    CMidiRecState* record = d.midi->CreateState(true)->GetRecState();
    ASSERT_NE(record, nullptr);
    record->SetOperator(&d.op());
    record->SetRecordingTrack(track);
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] {
        rig.startClock = rig.clock;  // the take starts now
        d.midi->StartRecording(CMidiRecState::kRealTime);
        ASSERT_TRUE(d.midi->IsRecording());
        rig.RunUntil(100);
        Input(0x503C90);  // C4 on
        rig.RunUntil(300);
        Input(0x603E90);  // D4 on
        rig.RunUntil(350);
        Input(0x003C80);  // C4 off
        rig.RunUntil(500);
        Input(0x003E90);  // D4 off (a note-on of velocity 0)
        rig.RunUntil(520);
        d.midi->StopPlayback();
        rig.RunTasks();
        EXPECT_FALSE(d.midi->IsRecording());
    });
    const std::vector<std::string> notes = NotesOf(track);
    ASSERT_EQ(notes.size(), 2u) << ::testing::PrintToString(notes);
    // Within a millisecond (a tick) of the input times.
    const auto near = [](const std::string& note, long time, long duration, int pitch) {
        const long t = std::stol(note.substr(0, note.find('+')));
        const long l = std::stol(note.substr(note.find('+') + 1, note.find(':')));
        return std::labs(t - time) <= 1 && std::labs(l - duration) <= 1 &&
               note.substr(note.find(':') + 1) == std::to_string(pitch);
    };
    EXPECT_TRUE(near(notes[0], 100, 250, 60)) << notes[0];
    EXPECT_TRUE(near(notes[1], 300, 200, 62)) << notes[1];
    EXPECT_EQ(record->GetRecordedNoteCount(), 2);
}

TEST(MidiRecording, TwoTracksSplitTheNotesByPitch)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 2);
    CMidiTrack* low = part->GetTrack(1);
    CMidiTrack* high = part->GetTrack(2);
    CMidiRecState* record = d.midi->CreateState(true)->GetRecState();
    record->SetOperator(&d.op());
    record->SetRecordingTracks({low, high}, {60, CMidiRecState::kAllPitches});
    EXPECT_EQ(record->GetRecordingTrackForPitch(60), low);
    EXPECT_EQ(record->GetRecordingTrackForPitch(61), high);
    record->OnStart(CMidiRecState::kRealTime);
    for (const int pitch : {48, 60, 72}) {
        record->ProcessEvent(10, 0x400090u | static_cast<std::uint32_t>(pitch) << 8);
        record->ProcessEvent(70, 0x000080u | static_cast<std::uint32_t>(pitch) << 8);
    }
    record->ProcessEvent(80, 0x004580);  // an end without a start is nothing
    record->OnStop();
    EXPECT_EQ(NotesOf(low), (std::vector<std::string>{"10+60:48", "10+60:60"}));
    EXPECT_EQ(NotesOf(high), std::vector<std::string>{"10+60:72"});
    EXPECT_GE(record->GetRecordingVoiceOrChannel(low), 0);
    EXPECT_EQ(record->GetRecordingVoiceOrChannel(nullptr), -1);

    d.midi->GetState()->TrackRemoved(high);
    EXPECT_EQ(record->GetRecordingTracks(), std::vector<CMidiTrack*>{low});
}

} // namespace
} // namespace qn::test
