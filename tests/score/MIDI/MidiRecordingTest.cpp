// Recording MIDI input: the timer core's input (injected as a port's
// messages would arrive) becomes notes of the recording tracks at the play
// times they came at, as one undoable action; two tracks split the notes by
// pitch; the take's tracks leave with their track.
#include "ConvertedScore.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "MidiTestSupport.h"
#include "PlaybackRig.h"
#include "../Chunks/ChunkTestSupport.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiEventOperations.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "App/MidiViews/MidiViews.h"
#include "App/Document/Quillatone4Doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// The track's notes as "time+duration:pitch", in order (a note tied over
// a barline once, with its whole length).
std::vector<std::string> NotesOf(const CMidiTrack* track)
{
    std::vector<std::string> notes;
    for (const CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
         measure = measure->GetNextMeasure())
        for (int i = 0; i < measure->GetNumEvents(); ++i)
            if (const auto* note = dynamic_cast<const CMidiNote*>(measure->GetEvent(i));
                note != nullptr && note->GetPrevTiedNote() == nullptr)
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

// The model's record sub-state, its takes made through the document's
// operator.
CMidiRecState* RecordStateOf(MidiDocument& d)
{
    CMidiRecState* record = d.midi->CreateState(true)->GetRecState();
    if (record != nullptr)
        record->SetOperator(&d.op());
    return record;
}

// Starts a real-time take with the rig's clock origin there; true when it
// records.
bool StartTake(PlaybackRig& rig, MidiDocument& d)
{
    rig.startClock = rig.clock;
    d.midi->StartRecording(CMidiRecState::kRealTime);
    return d.midi->IsRecording();
}

// A take without count-in (the lead-in set to 0 measures).
struct NoLeadIn
{
    NoLeadIn()
    {
        owner.InitializeHiddenProperties(false);
        owner.CreateItem_int(CMidiRecState::kLeadInSetting, false, 0);
    }
    IPropertiesOwner owner;
    ScopedGlobalOwner global{&owner};
};

// A converted score of the systems whose first staff's track a piano roll
// of the document shows (ready to be armed for a take).
struct ViewedTrack
{
    explicit ViewedTrack(int systems) : c(systems), midi(c.Link()), track(c.Track(0))
    {
        c.s.doc.AddView(&view);
        if (track != nullptr)
            view.SetDisplayedTrack(track);
    }
    // The view outlives the document (its last view gone would close it).
    CMidiPianoRoll view;
    ConvertedScore c;
    CMidi& midi;
    CMidiTrack* track;
};

// An input message at a time from the start of the take's system.
struct TakeMessage
{
    long time;
    std::uint32_t word;
};

std::uint32_t KeyOn(int pitch)
{
    return 0x500090u | static_cast<std::uint32_t>(pitch) << 8;
}

std::uint32_t KeyOff(int pitch)
{
    return 0x000080u | static_cast<std::uint32_t>(pitch) << 8;
}

// A take into the viewed track from the armed view, with the snap grid of
// the command; stopping it snaps the take and writes it into the staff.
void RecordTake(PlaybackRig& rig, ViewedTrack& v, int systemIndex, unsigned grid,
                const std::vector<TakeMessage>& messages)
{
    CQuillatone4Doc& doc = v.c.s.doc;
    CMidiSystem* system = v.midi.GetPart(0)->GetSystem(systemIndex);
    ASSERT_NE(system, nullptr);
    v.midi.SetNoteSnap(grid);
    doc.SetRecordView(&v.view);
    doc.OnRecord2(v.track, 1, nullptr, 0, 0);
    CMidiState* state = v.midi.GetState();
    CMidiRecState* record = state != nullptr ? state->GetRecState() : nullptr;
    ASSERT_TRUE(record != nullptr && state->IsRecording());
    for (const TakeMessage& message : messages)
        record->ProcessEvent(system->GetStartTime() + message.time, message.word);
    doc.OnStopRecord();
    rig.RunTasks();
    doc.SetRecordView(nullptr);
}

TEST(MidiRecording, InputNotesBecomeOneUndoableTake)
{
    NoLeadIn noLeadIn;
    PlaybackRig rig;
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    PlaybackRig::SetMillisecondTicks(*d.midi);
    CMidiTrack* track = part->GetTrack(1);
    CMidiRecState* record = RecordStateOf(d);
    ASSERT_NE(record, nullptr);
    record->SetRecordingTrack(track);
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] {
        ASSERT_TRUE(StartTake(rig, d));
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

// Playback's assignment when a take starts (here onto the one device the
// rig's mask enables) is part of the take: its undo puts the instruments
// back where they sounded before.
TEST(MidiRecording, TheAssignmentAtATakesStartIsUndoneWithTheTake)
{
    PlaybackRig rig;
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    PlaybackRig::SetMillisecondTicks(*d.midi);
    CMidiTrack* track = part->GetTrack(1);
    CMidiRecState* record = RecordStateOf(d);
    record->SetRecordingTrack(track);
    // A note made outside a take: its instrument on device 0.
    d.op().BeginOperation(0);
    CMidiInstrument* instrument = d.midi->GetInstrumentList()->OpGetInstrument(&d.op(), track, 0, 0, false);
    CMidiNote::OpInsert(&d.op(), track->GetFirstMeasure(), instrument, 10, 100, 60, 90);
    d.op().FinishOperation();
    ASSERT_NE(instrument, nullptr);
    ASSERT_EQ(instrument->GetDevice(), 0);
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] {
        ASSERT_TRUE(StartTake(rig, d));
        EXPECT_EQ(instrument->GetDevice(), 1) << "moved to the enabled device";
        rig.RunUntil(50);
        d.midi->StopPlayback();
        rig.RunTasks();
    });
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(instrument->GetDevice(), 0);
}

// The assignment a take keeps is undone on the instrument the staff's voice
// plays when the undo runs: a staff deleted after the take and given back by
// undo may play on an instrument of another identifier than the one the
// take moved (two instruments left by the staff's earlier deletions).
TEST(MidiRecording, TheAssignmentOfATakeIsUndoneOnTheInstrumentTheStaffPlaysThen)
{
    ConvertedScore c(1);
    c.Line(c.s.measure(0), {{60, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    CMidi& midi = c.Link();
    CStaff* staff = c.s.staff(0);
    CMidiInstrument* moved = StaffInstrument(staff, 0);
    ASSERT_NE(moved, nullptr);
    const std::pair<int, int> before{moved->GetDevice(), moved->GetChannel()};
    const std::pair<int, int> after{before.first + 1, 9};
    c.s.op().BeginOperation(0);
    moved->SetDevice(after.first);
    moved->SetChannel(after.second);
    c.s.op().ExecuteAtom(new COpMidiInstrumentPlaceChg(&midi, moved->GetID(), before, after));
    c.s.op().FinishOperation();
    // The voice plays another instrument now, at the same place.
    CMidiInstrument* given = midi.GetInstrumentList()->MakeInstrumentForStaff(0, 0);
    given->SetDevice(after.first);
    given->SetChannel(after.second);
    SetStaffInstrument(staff, 0, given);
    ASSERT_NE(given->GetID(), moved->GetID());
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(StaffInstrument(staff, 0)->GetDevice(), before.first);
    EXPECT_EQ(StaffInstrument(staff, 0)->GetChannel(), before.second);
    ASSERT_TRUE(c.s.undo().Redo());
    EXPECT_EQ(StaffInstrument(staff, 0)->GetDevice(), after.first);
    EXPECT_EQ(StaffInstrument(staff, 0)->GetChannel(), after.second);
}

TEST(MidiRecording, TwoTracksSplitTheNotesByPitch)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 2);
    CMidiTrack* low = part->GetTrack(1);
    CMidiTrack* high = part->GetTrack(2);
    CMidiRecState* record = RecordStateOf(d);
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

// The track's events besides notes as "time kind value", in order.
std::vector<std::string> OthersOf(const CMidiTrack* track)
{
    std::vector<std::string> events;
    for (const CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
         measure = measure->GetNextMeasure())
        for (int i = 0; i < measure->GetNumEvents(); ++i) {
            const CMidiTrackEvent* event = measure->GetEvent(i);
            const std::string at = std::to_string(event->GetAbsTime()) + " ";
            if (const auto* control = dynamic_cast<const CMidiControlEvent*>(event))
                events.push_back(at + "controller " + std::to_string(control->GetControllerNumber()) + "=" +
                                 std::to_string(control->GetValue()));
            else if (const auto* bend = dynamic_cast<const CMidiPitchBend*>(event))
                events.push_back(at + "bend " + std::to_string(bend->GetBend()));
            else if (const auto* key = dynamic_cast<const CMidiKeyPressure*>(event))
                events.push_back(at + "key pressure " + std::to_string(key->GetPitch()) + "=" +
                                 std::to_string(key->GetPressure()));
            else if (const auto* pressure = dynamic_cast<const CMidiChannelPressure*>(event))
                events.push_back(at + "pressure " + std::to_string(pressure->GetPressure()));
            else if (const auto* program = dynamic_cast<const CMidiProgramChange*>(event);
                     program != nullptr && !program->IsDefault())
                events.push_back(at + "program " + std::to_string(program->GetInstrumentType()));
        }
    return events;
}

// The channel's and keys' other messages go into the take as events of
// their kinds; a controller's fine half sent with its coarse half at the
// same time joins it, sent alone (or later) it is an event of its own.
TEST(MidiRecording, OtherInputMessagesBecomeEventsOfTheTake)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 2);
    PlaybackRig::SetMillisecondTicks(*d.midi);
    CMidiTrack* low = part->GetTrack(1);
    CMidiTrack* high = part->GetTrack(2);
    CMidiRecState* record = RecordStateOf(d);
    record->SetRecordingTracks({low, high}, {59, CMidiRecState::kAllPitches});
    const struct
    {
        std::int64_t time;
        std::uint32_t word;
    } input[] = {
        {10, 0x6407B0},   // volume 100, coarse
        {10, 0x0527B0},   // its fine half at the same time
        {20, 0x0927B0},   // a fine half alone
        {30, 0x7F40B0},   // sustain pedal down
        {40, 0x4000E0},   // bend at the middle: none
        {50, 0x7F7FE0},   // bend at the top
        {60, 0x0000E0},   // bend at the bottom
        {70, 0x0033D0},   // channel pressure
        {80, 0x2A3CA0},   // key pressure of 60: the high track
        {90, 0x2A30A0},   // key pressure of 48: the low track
        {100, 0x0018C0},  // program 24
    };
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] {
        record->OnStart(CMidiRecState::kRealTime);
        for (const auto& message : input)
            record->ProcessEvent(message.time, message.word);
        record->OnStop();
    });
    EXPECT_EQ(OthersOf(low), (std::vector<std::string>{"10 controller 7=12805", "20 controller 39=9",
                                                        "30 controller 64=127", "40 bend 0", "50 bend 8191",
                                                        "60 bend -8192", "70 pressure 51", "90 key pressure 48=42",
                                                        "100 program 24"}));
    EXPECT_EQ(OthersOf(high), std::vector<std::string>{"80 key pressure 60=42"});
    EXPECT_EQ(record->GetRecordedNoteCount(), 0);
}

// A note played past the part's last measure makes the part longer by the
// measures it needs, in the take's action.
TEST(MidiRecording, InputPastTheLastMeasureLengthensThePart)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 1);
    PlaybackRig::SetMillisecondTicks(*d.midi);
    CMidiTrack* track = part->GetTrack(1);
    CMidiRecState* record = RecordStateOf(d);
    record->SetRecordingTrack(track);
    const long measure = 1920;
    ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] {
        record->OnStart(CMidiRecState::kRealTime);
        record->ProcessEvent(measure + 100, 0x503C90);
        record->ProcessEvent(2 * measure + 200, 0x003C80);  // held into a third measure
        record->ProcessEvent(3 * measure + 10, 0x7F40B0);
        record->OnStop();
    });
    EXPECT_EQ(part->GetNumSystems(), 4);
    EXPECT_EQ(NotesOf(track), std::vector<std::string>{std::to_string(measure + 100) + "+" +
                                                       std::to_string(measure + 100) + ":60"});
    EXPECT_EQ(OthersOf(track), std::vector<std::string>{std::to_string(3 * measure + 10) + " controller 64=127"});
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(part->GetNumSystems(), 1);
}

// A recording track removed during a take: the take goes on while it has
// another track, and stops (its action closed, the removal inside it) when
// the last one goes; a track removed after it gained tracks again stops
// nothing.
TEST(MidiRecording, RemovingTheLastRecordingTrackStopsTheTake)
{
    NoLeadIn noLeadIn;
    const struct
    {
        int recorded;  // tracks 1.. recorded
        int removed;   // tracks removed from the last
        bool stops;
    } rows[] = {{2, 1, false}, {1, 1, true}, {2, 2, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.recorded) + " recorded, " + std::to_string(row.removed) + " removed");
        PlaybackRig rig;
        MidiDocument d;
        CMidiPart* part = d.AddPart(2, 2);
        PlaybackRig::SetMillisecondTicks(*d.midi);
        CMidiRecState* record = RecordStateOf(d);
        std::vector<CMidiTrack*> tracks;
        for (int i = 1; i <= row.recorded; ++i)
            tracks.push_back(part->GetTrack(i));
        record->SetRecordingTracks(tracks, std::vector<int>(tracks.size(), CMidiRecState::kAllPitches));
        const int before = part->GetNumTracks();
        ASSERT_TRUE(StartTake(rig, d));
        rig.RunUntil(100);
        for (int i = 0; i < row.removed; ++i) {
            d.op().BeginOperation(0);
            tracks[tracks.size() - 1 - static_cast<std::size_t>(i)]->OpRemove(&d.op());
            d.op().FinishOperation();
        }
        ASSERT_EQ(part->GetNumTracks(), before - row.removed);
        rig.RunTasks();
        rig.RunUntil(200);
        EXPECT_EQ(d.midi->IsRecording(), !row.stops);
        EXPECT_EQ(CMidiPlayback::GetInstance()->IsPlaying(), !row.stops);
        d.midi->StopPlayback();
        rig.RunTasks();
        // One action: the take with the removals made during it.
        ASSERT_TRUE(d.undo().Undo());
        EXPECT_EQ(part->GetNumTracks(), before);
    }
}

// Each input device's channel keeps the instrument its first message in a
// take chose: a device that played before the track's recording channel
// changed goes on in its instrument, a device playing first after the
// change gets the new channel's.
TEST(MidiRecording, AnInputDeviceKeepsItsInstrumentThroughATake)
{
    NoLeadIn noLeadIn;
    PlaybackRig rig;
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    PlaybackRig::SetMillisecondTicks(*d.midi);
    CMidiTrack* track = part->GetTrack(1);
    CMidiRecState* record = RecordStateOf(d);
    record->SetRecordingTrack(track);
    record->SetRecordingVoiceOrChannel(track, 2);
    ASSERT_TRUE(StartTake(rig, d));
    const auto play = [&](std::int64_t at, std::uint32_t device, std::uint32_t pitch) {
        record->ProcessEvent(at, device << 24 | 0x500090u | pitch << 8);
        record->ProcessEvent(at + 50, device << 24 | 0x80u | pitch << 8);
    };
    play(100, 0, 60);
    record->SetRecordingVoiceOrChannel(track, 5);
    play(300, 0, 62);
    play(500, 1, 64);
    play(700, 0, 65);
    d.midi->StopPlayback();
    rig.RunTasks();
    std::vector<std::string> channels;
    for (const CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
         measure = measure->GetNextMeasure())
        for (int i = 0; i < measure->GetNumEvents(); ++i)
            if (const auto* note = dynamic_cast<const CMidiNote*>(measure->GetEvent(i)))
                channels.push_back(std::to_string(note->GetPitch()) + ":" +
                                   std::to_string(note->GetInstrument() != nullptr ? note->GetInstrument()->GetChannel()
                                                                                   : -1));
    EXPECT_EQ(channels, (std::vector<std::string>{"60:2", "62:2", "64:5", "65:2"}));
}

// A take's metronome: the settings go to the timer core, which clicks the
// first beat of every measure with the first key and velocity and the
// other beats with the second ones, on the set channel, from the start of
// the take; with the metronome off, or both clicks off, a take is silent.
TEST(MidiRecording, TheMetronomeClicksTheMeasuresAndBeatsOfATake)
{
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_bool(CMidiRecState::kMetronomeSetting, false, true);
    owner.CreateItem_bool(CMidiRecState::kMetronomePrimarySetting, false, true);
    owner.CreateItem_bool(CMidiRecState::kMetronomeSecondarySetting, false, true);
    owner.CreateItem_int(CMidiRecState::kMetronomePrimaryPitchSetting, false, 50);
    owner.CreateItem_int(CMidiRecState::kMetronomeSecondaryPitchSetting, false, 51);
    owner.CreateItem_int(CMidiRecState::kMetronomePrimaryVolumeSetting, false, 110);
    owner.CreateItem_int(CMidiRecState::kMetronomeSecondaryVolumeSetting, false, 70);
    owner.CreateItem_int(CMidiRecState::kMetronomeDeviceSetting, false, 0);
    owner.CreateItem_int(CMidiRecState::kMetronomeChannelSetting, false, 5);
    owner.CreateItem_bool(CMidiRecState::kSynchroStartSetting, false, false);
    owner.CreateItem_int(CMidiRecState::kLeadInSetting, false, 1);
    ScopedGlobalOwner global{&owner};
    const struct
    {
        bool metronome, primary, secondary;
        std::vector<std::string> clicks;  // "key:velocity" of each click in the first 2 s
        std::vector<std::int64_t> at;     // their times
    } rows[] = {
        {true, true, true, {"50:110", "51:70", "51:70", "51:70", "50:110"}, {0, 480, 960, 1440, 1920}},
        // Without the first beat's click a measure starts with the other.
        {true, false, true, {"51:70", "51:70", "51:70", "51:70", "51:70"}, {0, 480, 960, 1440, 1920}},
        {true, true, false, {"50:110", "50:110"}, {0, 1920}},
        {true, false, false, {}, {}},
        {false, true, true, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.metronome) + std::to_string(row.primary) + std::to_string(row.secondary));
        CMidiRecState::SetMetronome(row.metronome);
        CMidiRecState::SetMetronomePrimary(row.primary);
        CMidiRecState::SetMetronomeSecondary(row.secondary);
        PlaybackRig rig;
        MidiDocument d;
        CMidiPart* part = d.AddPart(2, 1);
        PlaybackRig::SetMillisecondTicks(*d.midi);
        CMidiRecState* record = RecordStateOf(d);
        record->SetRecordingTrack(part->GetTrack(1));
        ASSERT_TRUE(StartTake(rig, d));
        rig.RunUntil(2000);
        d.midi->StopPlayback();
        rig.RunTasks();
        std::vector<std::string> clicks;
        std::vector<std::int64_t> times;
        for (const Stamped& s : rig.received)
            if ((s.word & 0xFF) == 0x95 && ((s.word >> 16) & 0x7F) != 0) {
                clicks.push_back(std::to_string((s.word >> 8) & 0x7F) + ":" + std::to_string((s.word >> 16) & 0x7F));
                times.push_back(s.ms - rig.startClock);
            }
        EXPECT_EQ(clicks, row.clicks);
        ASSERT_EQ(times.size(), row.at.size());
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], row.at[i], 2) << i;
    }
}

// The count-in before a take: the lead-in measures of the first track's
// part before 0, none for step entry, with synchro start or without tracks.
TEST(MidiRecording, TheLeadInStartsATakeMeasuresBeforeItsStart)
{
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_bool(CMidiRecState::kSynchroStartSetting, false, false);
    owner.CreateItem_int(CMidiRecState::kLeadInSetting, false, 2);
    ScopedGlobalOwner global{&owner};
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    PlaybackRig::SetMillisecondTicks(*d.midi);
    CMidiRecState* record = d.midi->CreateState(true)->GetRecState();
    EXPECT_EQ(record->GetRecordStartTime(CMidiRecState::kRealTime), 0) << "no tracks";
    record->SetRecordingTrack(part->GetTrack(1));
    EXPECT_EQ(record->GetRecordStartTime(CMidiRecState::kRealTime), -2 * 1920);
    EXPECT_EQ(record->GetRecordStartTime(CMidiRecState::kStep), 0);
    CMidiRecState::SetLeadInMeasures(99);
    EXPECT_EQ(CMidiRecState::GetLeadInMeasures(), 2) << "out of range: the default";
    CMidiRecState::SetLeadInMeasures(0);
    EXPECT_EQ(record->GetRecordStartTime(CMidiRecState::kRealTime), 0);
    CMidiRecState::SetLeadInMeasures(1);
    CMidiRecState::SetSynchroStart(true);
    EXPECT_EQ(record->GetRecordStartTime(CMidiRecState::kRealTime), 0);
    CMidiRecState::SetSynchroStart(false);
    EXPECT_EQ(record->GetRecordStartTime(CMidiRecState::kRealTime), -1920);
    EXPECT_EQ(CMidiRecState::MetronomeCommands(CMidiRecState::kRealTime).back(), 0x90000100u);
    EXPECT_EQ(CMidiRecState::MetronomeCommands(CMidiRecState::kStep).back(), 0x90000000u);
}

// The count-in of a take: the timer starts the lead-in measures before the
// take's start (from the beginning or from a later time) with the
// metronome clicking them; what is already there plays from the start on,
// input during the count-in is left out and input after it lands at its
// time from the start.
TEST(MidiRecording, ATakeCountsInItsLeadInMeasuresBeforeItsStart)
{
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_bool(CMidiRecState::kMetronomeSetting, false, true);
    owner.CreateItem_bool(CMidiRecState::kMetronomePrimarySetting, false, true);
    owner.CreateItem_bool(CMidiRecState::kMetronomeSecondarySetting, false, true);
    owner.CreateItem_bool(CMidiRecState::kSynchroStartSetting, false, false);
    owner.CreateItem_int(CMidiRecState::kLeadInSetting, false, 2);
    ScopedGlobalOwner global{&owner};
    constexpr std::int64_t kMeasure = 1920;
    const struct
    {
        int leadIn;
        std::int64_t start;  // the take's start
    } rows[] = {{1, 0}, {2, 0}, {0, 0}, {0, 240}, {1, 240}, {2, 240}};
    for (const auto& row : rows) {
        SCOPED_TRACE("lead-in " + std::to_string(row.leadIn) + " from " + std::to_string(row.start));
        CMidiRecState::SetLeadInMeasures(row.leadIn);
        const std::int64_t countIn = row.leadIn * kMeasure;
        PlaybackRig rig;
        MidiDocument d;
        CMidiPart* part = d.AddPart(2, 2);
        PlaybackRig::SetMillisecondTicks(*d.midi);
        // A note already there at the take's start, in the other track.
        CMidiTrack* other = part->GetTrack(2);
        d.op().BeginOperation(0);
        CMidiInstrument* instrument = d.midi->GetInstrumentList()->OpGetInstrument(&d.op(), other, 0, 0, false);
        CMidiMeasure* there = other->GetMeasureForTime(static_cast<long>(row.start), false);
        ASSERT_NE(there, nullptr);
        CMidiNote::OpInsert(&d.op(), there, instrument, static_cast<long>(row.start) - there->GetSystem()->GetStartTime(),
                            200, 72, 90);
        d.op().FinishOperation();
        CMidiRecState* record = RecordStateOf(d);
        CMidiState* state = d.midi->GetState();
        record->SetRecordingTrack(part->GetTrack(1));
        EXPECT_EQ(record->GetLeadInTime(CMidiRecState::kRealTime, row.start), countIn);
        state->JumpToPlayTime(row.start);
        ASSERT_TRUE(StartTake(rig, d));
        if (countIn > 0) {
            rig.RunUntil(countIn - 400);
            Input(0x503090);  // played during the count-in: left out
            rig.RunUntil(countIn - 200);
            Input(0x003080);
        }
        rig.RunUntil(countIn + 100);
        Input(0x503C90);
        rig.RunUntil(countIn + 350);
        Input(0x003C80);
        rig.RunUntil(countIn + 400);
        d.midi->StopPlayback();
        rig.RunTasks();
        // Within a tick of the input's time from the start.
        const std::vector<std::string> notes = NotesOf(part->GetTrack(1));
        ASSERT_EQ(notes.size(), 1u) << ::testing::PrintToString(notes);
        EXPECT_NEAR(std::stol(notes[0].substr(0, notes[0].find('+'))), row.start + 100, 1) << notes[0];
        EXPECT_EQ(notes[0].substr(notes[0].find('+')), "+250:60");
        EXPECT_EQ(record->GetTakeStart(), row.start);
        // The metronome's clicks (channel 10) over the count-in: every beat
        // of its measures from the timer's start; the note already there
        // sounds when the count-in is over.
        int clicksBefore = 0;
        std::int64_t firstClick = -1;
        std::int64_t noteOn = -1;
        for (const Stamped& s : rig.received) {
            const bool on = (s.word & 0xF0) == 0x90 && ((s.word >> 16) & 0x7F) != 0;
            if (on && (s.word & 0x0F) == 9) {
                if (firstClick < 0)
                    firstClick = s.ms - rig.startClock;
                if (s.ms - rig.startClock < countIn)
                    ++clicksBefore;
            } else if (on && ((s.word >> 8) & 0x7F) == 72 && noteOn < 0) {
                noteOn = s.ms - rig.startClock;
            }
        }
        EXPECT_EQ(clicksBefore, row.leadIn * 4);
        EXPECT_NEAR(firstClick, 0, 2);
        ASSERT_GE(noteOn, 0) << "the note there never sounded";
        EXPECT_NEAR(noteOn, countIn, 2);
    }
}

// A take that stops on its own (a stop message among the input, the end of
// the play range, playback stopped from elsewhere) is finished by its
// document as its stop command would: the take written into the staff in
// the take's own action, and recording disarmed.
TEST(MidiRecording, ATakeThatStopsOnItsOwnIsFinishedByItsDocument)
{
    NoLeadIn noLeadIn;
    enum Way
    {
        kStopMessage,
        kRangeEnd,
        kStoppedElsewhere,
    };
    const struct
    {
        Way way;
        const char* name;
    } rows[] = {{kStopMessage, "a stop message"}, {kRangeEnd, "the play range's end"},
                {kStoppedElsewhere, "playback stopped elsewhere"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlaybackRig rig;
        ViewedTrack viewed(2);
        ConvertedScore& c = viewed.c;
        CMidi& midi = viewed.midi;
        CQuillatone4Doc& doc = c.s.doc;
        CMidiTrack* track = viewed.track;
        ASSERT_NE(track, nullptr);
        CMidiPianoRoll& view = viewed.view;
        doc.SetRecordView(&view);
        if (row.way == kRangeEnd) {
            // The first measure only: the take ends with it.
            midi.m_bWholePiece = false;
            midi.m_nPlayRangeFirst = 0;
            midi.m_nPlayRangeLast = 0;
            midi.CreateState(false)->Reset();
        }
        const std::int64_t measure = midi.GetPart(0)->GetFirstSystem()->GetMeasureDuration();
        const double msPerTick = midi.GetMSTime(measure) / static_cast<double>(measure);
        const auto at = [&](std::int64_t ticks) { return static_cast<std::int64_t>(ticks * msPerTick); };
        ExpectUndoRedoWithMidi(c, [&] {
            rig.startClock = rig.clock;
            doc.OnRecord2(track, 0, nullptr, 0, 0);
            ASSERT_TRUE(midi.IsRecording());
            rig.RunUntil(at(measure / 8));
            Input(0x503C90);
            rig.RunUntil(at(measure / 2));
            Input(0x003C80);
            rig.RunUntil(at(measure * 3 / 4));
            switch (row.way) {
            case kStopMessage:
                Input(0xFC);
                rig.RunUntil(at(measure * 3 / 4) + 5);
                break;
            case kRangeEnd:
                rig.RunUntil(at(measure * 3 / 2));
                break;
            case kStoppedElsewhere:
                CMidiPlayback::GetInstance()->Stop();
                break;
            }
            rig.RunTasks();
            EXPECT_FALSE(midi.IsRecording());
            EXPECT_FALSE(CMidiPlayback::GetInstance()->IsPlaying());
        });
        EXPECT_EQ(doc.GetRecordView(), nullptr) << "recording is still armed";
        // The take's note stands in the staff.
        const CMidiNote* recorded = nullptr;
        for (const CMidiTrackEvent* event : track->GetFirstMeasure()->GetEvents())
            if (const auto* note = dynamic_cast<const CMidiNote*>(event); note != nullptr && note->GetPitch() == 60)
                recorded = note;
        ASSERT_NE(recorded, nullptr) << "the take's note is missing";
        EXPECT_NE(recorded->GetCorrespondingScoreNote(), nullptr) << "the take was not written into the staff";
    }
}

// A take writes its whole track into the staff again; making a measure's
// MIDI events again from its notation empties it first, and an emptying that
// takes a second instrument's automatic program change along (its last
// note or controller gone) must still empty the measure.  Here the first
// measure holds such an instrument (voice 1, with a pedal) when a later
// take's undo makes it again: no event of the old twins may be left over.
TEST(MidiRecording, ATakeInALaterMeasureUndoesAndRedoesToTheSavedFiles)
{
    PlaybackRig rig;
    ViewedTrack v(3);
    ASSERT_NE(v.track, nullptr);
    const std::uint32_t pedalDown = 0x7F40B0u;
    const std::uint32_t pedalUp = 0x0040B0u;
    RecordTake(rig, v, 0, 22404, {{65, KeyOn(84)}, {65, KeyOn(74)}, {241, KeyOn(84)}, {250, KeyOff(84)}, {250, KeyOff(74)}, {362, KeyOn(60)},
                            {602, KeyOff(84)}, {604, KeyOff(60)}});
    RecordTake(rig, v, 0, 22406, {{15, pedalDown}, {15, pedalDown}, {120, KeyOn(60)}, {240, KeyOff(60)}, {300, KeyOn(83)},
                            {330, KeyOff(83)}, {362, KeyOn(71)}, {449, KeyOn(60)}, {598, KeyOff(60)}, {604, KeyOff(71)}});
    ExpectUndoRedoWithMidi(v.c, [&] {
        RecordTake(rig, v, 2, 22407, {{28, KeyOn(62)}, {56, KeyOff(62)}, {120, KeyOn(83)}, {177, KeyOn(83)}, {225, pedalUp},
                                {234, KeyOff(83)}, {240, KeyOff(83)}, {362, KeyOn(73)}, {604, KeyOff(73)}});
    });
}

// A take whose note falls in the third bar of a four-bar multi-measure rest
// (the rest's twin is one measure four bars long): the notation of a rest
// is one bar, so the bars the note reaches become single measures first,
// the others stay rests, and the part keeps its length.  Written into the
// rest's one measure instead, the note and the rests after it piled up at
// the measure's end.  The take's undo and redo give back the saved files,
// and the twin plays as a fresh conversion of the score does.
TEST(MidiRecording, ATakeIntoAMultiMeasureRestWritesItsBarsAsSingleMeasures)
{
    PlaybackRig rig;
    ViewedTrack v(3);
    ASSERT_NE(v.track, nullptr);
    v.c.s.part().UpdateStaffNameChunks();
    CMidiPart* part = v.midi.GetPart(0);
    v.c.s.op().BeginOperation(44088);
    v.c.s.system(1)->SetMultiRest(&v.c.s.op(), 4);
    v.c.s.op().FinishOperation();
    ASSERT_EQ(part->GetSystem(1)->GetMultiRest(), 4);
    const long bar = part->GetSystem(1)->GetMeasureBaseDuration();
    const long beat = part->GetSystem(1)->GetBeatDuration();
    const long restStart = part->GetSystem(1)->GetStartTime();
    const long end = part->GetLastSystem()->GetEndTime();
    ExpectUndoRedoWithMidi(v.c, [&] {
        RecordTake(rig, v, 1, 22404, {{2 * bar + beat, KeyOn(67)}, {2 * bar + 2 * beat, KeyOff(67)}});
    });
    const auto systems = static_cast<int>(v.c.s.manager().GetNumOfSystems());
    for (int i = 0; i < systems; ++i) {
        CMeasure* measure = v.c.s.measure(i);
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetType() == CVerticalEventChunk::kType)
                EXPECT_LT(static_cast<CVerticalEventChunk*>(chunk)->GetTimePos(), measure->GetTimeLength())
                    << "system " << i << ": an event at the measure's end or past it";
    }
    // Two bars of rest, the bar of the note, the last bar of rest.
    ASSERT_EQ(systems, 5);
    EXPECT_EQ(v.c.s.system(1)->GetMultiRest(), 2);
    EXPECT_EQ(v.c.s.system(2)->GetMultiRest(), 0);
    EXPECT_EQ(v.c.s.system(3)->GetMultiRest(), 1);
    EXPECT_EQ(part->GetLastSystem()->GetEndTime(), end);
    EXPECT_EQ(NotesOf(v.track), (std::vector<std::string>{std::to_string(restStart + 2 * bar + beat) + "+" +
                                                          std::to_string(beat) + ":67"}));
    ExpectLikeAFreshConversion(v.c, "after the take");
}

// A note of at most half a grid step is snapped to nothing at the end of
// its take and removed within the take's action, so that the take's undo
// and redo give back the saved files.
TEST(MidiRecording, ANoteATakeSnapsToNothingGoesWithinTheTakesStep)
{
    PlaybackRig rig;
    ViewedTrack v(2);
    ASSERT_NE(v.track, nullptr);
    ExpectUndoRedoWithMidi(v.c, [&] {
        RecordTake(rig, v, 0, 22406, {{0, KeyOn(60)}, {120, KeyOff(60)}, {240, KeyOn(64)}, {300, KeyOff(64)}, {600, KeyOn(67)},
                                {640, KeyOff(67)}});
    });
    EXPECT_EQ(NotesOf(v.track), (std::vector<std::string>{"0+120:60"}));
    EXPECT_EQ(MidiModelFaults(v.midi), "");
}

// A take into the tracks of two staves split by pitch: each track is
// snapped and written into its staff, the second after the first's
// reconversion recalculated the part, and one undo takes back both.
TEST(MidiRecording, ATakeSplitOverTwoStavesWritesBothInOneStep)
{
    PlaybackRig rig;
    CMidiPianoRoll view;
    ConvertedScore c(2);
    c.s.AddStaff();
    CMidi& midi = c.Link();
    c.s.doc.AddView(&view);
    CMidiTrack* upper = c.Track(0);
    CMidiTrack* lower = c.Track(1);
    ASSERT_TRUE(upper != nullptr && lower != nullptr);
    view.SetDisplayedTrack(lower);
    ExpectUndoRedoWithMidi(c, [&] {
        midi.SetNoteSnap(22406);
        c.s.doc.SetRecordView(&view);
        c.s.doc.OnRecord2(lower, 1, upper, 1, 60);
        CMidiState* state = midi.GetState();
        CMidiRecState* record = state != nullptr ? state->GetRecState() : nullptr;
        ASSERT_TRUE(record != nullptr && state->IsRecording());
        for (const TakeMessage& message : std::vector<TakeMessage>{{3, KeyOn(72)}, {5, KeyOn(48)}, {133, KeyOff(72)},
                                                                   {250, KeyOff(48)}, {490, KeyOn(74)},
                                                                   {720, KeyOff(74)}})
            record->ProcessEvent(message.time, message.word);
        c.s.doc.OnStopRecord();
        rig.RunTasks();
        c.s.doc.SetRecordView(nullptr);
    });
    EXPECT_EQ(NotesOf(upper), (std::vector<std::string>{"0+120:72", "480+240:74"}));
    EXPECT_EQ(NotesOf(lower), (std::vector<std::string>{"0+240:48"}));
    for (const CMidiTrack* track : {upper, lower})
        for (const CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            for (const CMidiTrackEvent* event : m->GetEvents())
                if (const auto* note = dynamic_cast<const CMidiNote*>(event)) {
                    EXPECT_NE(note->GetCorrespondingScoreNote(), nullptr) << note->GetPitch() << " is not in the staff";
                }
}

// While a take counts in, what is shown is where it will record: the play
// time its start (never a time before it, nor below 0), with the count-in
// still to come going down to 0; after it the time runs on from the start.
TEST(MidiRecording, TheCountInShowsTheTakesStartAndWhatIsLeftOfIt)
{
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_bool(CMidiRecState::kSynchroStartSetting, false, false);
    owner.CreateItem_int(CMidiRecState::kLeadInSetting, false, 1);
    ScopedGlobalOwner global{&owner};
    constexpr std::int64_t kMeasure = 1920;
    for (const std::int64_t start : {std::int64_t(0), std::int64_t(240)}) {
        SCOPED_TRACE("from " + std::to_string(start));
        PlaybackRig rig;
        MidiDocument d;
        CMidiPart* part = d.AddPart(2, 1);
        PlaybackRig::SetMillisecondTicks(*d.midi);
        CMidiRecState* record = RecordStateOf(d);
        record->SetRecordingTrack(part->GetTrack(1));
        CMidiState* state = d.midi->GetState();
        state->JumpToPlayTime(start);
        ASSERT_TRUE(StartTake(rig, d));
        rig.RunUntil(kMeasure / 2);
        EXPECT_EQ(state->GetShownPlayTime(), start);
        EXPECT_NEAR(static_cast<double>(state->GetCountInLeft()), kMeasure / 2, 2.0);
        rig.RunUntil(kMeasure + 300);
        EXPECT_EQ(state->GetCountInLeft(), 0);
        EXPECT_NEAR(static_cast<double>(state->GetShownPlayTime()), start + 300, 2.0);
        d.midi->StopPlayback();
        rig.RunTasks();
        ASSERT_EQ(rig.playTimes.size(), rig.countIns.size());
        ASSERT_FALSE(rig.playTimes.empty());
        bool counted = false;
        std::int64_t lastCountIn = kMeasure + 1;
        std::int64_t lastTime = start;
        for (std::size_t i = 0; i < rig.playTimes.size(); ++i) {
            const std::int64_t time = rig.playTimes[i];
            const std::int64_t countIn = rig.countIns[i];
            EXPECT_GE(time, start) << "hint " << i;
            if (countIn > 0) {
                counted = true;
                EXPECT_EQ(time, start) << "hint " << i << " during the count-in";
                EXPECT_LE(countIn, lastCountIn) << "hint " << i;
                EXPECT_LE(countIn, kMeasure) << "hint " << i;
                lastCountIn = countIn;
            } else {
                EXPECT_GE(time, lastTime) << "hint " << i;
                lastTime = time;
            }
        }
        EXPECT_TRUE(counted) << "no hint during the count-in";
    }
}

// A recorded note held over a barline is written as two notes tied over
// it.  An octave line over the first system's part of it makes the two
// notes sound an octave apart: the tie no longer joins them, and the twin
// plays them as a fresh conversion of the score does, before and after the
// line's undo and redo.
TEST(MidiRecording, AnOctaveLineOverHalfARecordedTiedNotePlaysLikeAFreshConversion)
{
    for (const LongChunkSubType kind : {CAll8ChunkData::kAlta, CAll8ChunkData::kBassa}) {
        SCOPED_TRACE(kind);
        PlaybackRig rig;
        ViewedTrack v(3);
        ASSERT_NE(v.track, nullptr);
        v.c.s.part().UpdateStaffNameChunks();
        RecordTake(rig, v, 1, 22404, {{362, KeyOn(79)}, {604, KeyOff(79)}});
        ExpectLikeAFreshConversion(v.c, "after the take");
        ExpectUndoRedoWithMidi(v.c, [&] {
            v.c.s.op().BeginOperation(44072);
            ASSERT_NE(CAll8ChunkData::Create(&v.c.s.op(), v.c.s.measure(1), 0, v.c.s.measure(1), 27306, kind),
                      nullptr);
            v.c.s.op().FinishOperation();
            ExpectLikeAFreshConversion(v.c, "after the octave line");
        });
        ExpectLikeAFreshConversion(v.c, "after undo and redo");
    }
}

// A twin may hold a system past its score's last one, made for what sounded
// past the score's end (a conversion of an overfull last measure makes
// one).  A take held past the last measure lengthens the score all the
// same, so that the take's note is written into it, and the take's undo
// leaves the twin playing as a fresh conversion of the saved score does,
// without the system past the end.
TEST(MidiRecording, ATakePastASystemBeyondTheScoreLengthensTheScore)
{
    PlaybackRig rig;
    ViewedTrack v(2);
    ASSERT_NE(v.track, nullptr);
    v.c.s.part().UpdateStaffNameChunks();
    CMidiPart* part = v.midi.GetPart(0);
    const long bar = part->GetSystem(1)->GetMeasureBaseDuration();
    ASSERT_NE(part->GetOrCreateSystemForTime(part->GetLastSystem()->GetEndTime() + bar / 2, false), nullptr);
    ASSERT_EQ(part->GetNumSystems(), 3);
    const std::vector<char> before = SaveBytes(v.c.s.score());
    RecordTake(rig, v, 1, 22404, {{bar / 2, KeyOn(52)}, {bar + bar / 2, KeyOff(52)}});
    EXPECT_EQ(v.c.s.manager().GetNumOfSystems(), 3u) << "the take did not lengthen the score";
    ExpectLikeAFreshConversion(v.c, "after the take");
    ASSERT_TRUE(v.c.s.undo().Undo());
    EXPECT_TRUE(SaveBytes(v.c.s.score()) == before) << "undo: score file differs";
    ExpectLikeAFreshConversion(v.c, "after its undo");
    EXPECT_EQ(MidiModelFaults(v.midi), "");
}

} // namespace
} // namespace qn::test
