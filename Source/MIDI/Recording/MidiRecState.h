// The recording sub-state of a MIDI model's state: the tracks a take goes
// into (each with the highest pitch it takes and its voice or channel), the
// recording type, the record buffer the timer core fills with MIDI input,
// and the notes of a real-time take made from it, plus the recording
// settings (echo 1429, external timer 1430, metronome 1431, synchro start
// 1440, hidden application settings).  GUI thread only.
#pragma once

#include "MIDI/Timer/CircularBuffer16.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace qn {

class CMidi;
class CMidiState;
class CMidiTrack;
class CMidiMeasure;
class CMidiInstrument;
class CScoreOperator;

// Recording: the record sub-state (MIDI/Recording/MidiRecState.h) keeps a take's tracks, their upper
// pitches and voices or channels and the record buffer; a real-time take (CMidi::StartRecording,
// playback started with StartRecord on every input port, the ports offered by CMacMIDIMgr, none so
// far, or the timer core's injected input) turns note-ons and note-offs into notes of the tracks, key
// pressure into events of the key's track, controllers (a fine half joined to its coarse half sent at
// the same time), program changes, bends and channel pressure into events of the first track, all as
// one undoable action "Record midi"; input past the last system makes the part longer (with the
// score's systems) in that action.  A step entry records the same input ports without the timer
// (StartStepInput) and places each key at its cursor.
class CMidiRecState
{
public:
    static constexpr unsigned int kEchoSetting = 1429;
    static constexpr unsigned int kExternalTimerSetting = 1430;
    static constexpr unsigned int kMetronomeSetting = 1431;
    static constexpr unsigned int kMetronomePrimarySetting = 1432;
    static constexpr unsigned int kMetronomeSecondarySetting = 1433;
    static constexpr unsigned int kMetronomePrimaryPitchSetting = 1434;
    static constexpr unsigned int kMetronomeSecondaryPitchSetting = 1435;
    static constexpr unsigned int kMetronomePrimaryVolumeSetting = 1436;
    static constexpr unsigned int kMetronomeSecondaryVolumeSetting = 1437;
    static constexpr unsigned int kMetronomeDeviceSetting = 1438;
    static constexpr unsigned int kMetronomeChannelSetting = 1439;
    static constexpr unsigned int kSynchroStartSetting = 1440;
    static constexpr unsigned int kLeadInSetting = 1441;
    static constexpr int kAllPitches = 128;
    // The caption of a take's action.
    static constexpr unsigned int kCaptionRecordMidi = 44167;  // "Record midi"
    static constexpr unsigned int kCaptionRecordStep = 44169;  // "Record step"
    // The step-entry commands: step lengths 310 to 322, take back 323, one
    // beat back and forward 324 and 325, one measure back and forward 326
    // and 327.
    static constexpr unsigned int kFirstStepCommand = 310;
    static constexpr unsigned int kTakeBackCommand = 323;
    static constexpr unsigned int kLastStepCommand = 327;
    // The window shown during step entry: made and shown by `show`, hidden
    // and destroyed by `hide`; installed by the dialogs (none: no window).
    struct StepWindowHooks
    {
        void* (*show)() = nullptr;
        void (*hide)(void* window) = nullptr;
    };
    static void SetStepWindowHooks(const StepWindowHooks* hooks);
    enum RecordingType : int
    {
        kRealTime = 0,
        kStep = 2,
    };

    explicit CMidiRecState(CMidiState* owner);
    ~CMidiRecState();
    CMidiRecState(const CMidiRecState&) = delete;
    CMidiRecState& operator=(const CMidiRecState&) = delete;

    // Each reads or writes its setting of the application; without
    // settings a read gives false and a write does nothing.
    static bool IsEcho();
    static void SetEcho(bool echo);
    static bool IsExternalTimer();
    static void SetExternalTimer(bool on);
    static bool IsMetronome();
    static void SetMetronome(bool on);
    static bool IsSynchroStart();
    static void SetSynchroStart(bool on);
    // The clicks: the first beat's (primary) and the others' (secondary),
    // each on or off with its key and velocity, on an output slot and
    // channel.  Without settings, or with a stored value out of range,
    // the reads give the defaults (on, 42, 120 and 90, slot 0, channel 9).
    static bool IsMetronomePrimary();
    static void SetMetronomePrimary(bool on);
    static bool IsMetronomeSecondary();
    static void SetMetronomeSecondary(bool on);
    static int GetMetronomePrimaryPitch();
    static void SetMetronomePrimaryPitch(int pitch);
    static int GetMetronomeSecondaryPitch();
    static void SetMetronomeSecondaryPitch(int pitch);
    static int GetMetronomePrimaryVolume();
    static void SetMetronomePrimaryVolume(int volume);
    static int GetMetronomeSecondaryVolume();
    static void SetMetronomeSecondaryVolume(int volume);
    static int GetMetronomeDevice();
    static void SetMetronomeDevice(int slot);
    static int GetMetronomeChannel();
    static void SetMetronomeChannel(int channel);
    // Measures counted in before a take (0 to 16, default 2).
    static int GetLeadInMeasures();
    static void SetLeadInMeasures(int measures);
    // None for step entry or when the take waits for its first note.
    static int GetLeadInMeasures(int type);
    // The timer core's commands that set the clicks' slot, channel, keys,
    // velocities and lead-in, in the order they are sent.
    static std::vector<std::uint32_t> MetronomeCommands(int type);
    // The timer flags of a take: the first beat's and the other beats'
    // clicks as set, none with the metronome off.
    static std::uint16_t MetronomeTimerFlags();
    // The input ports a take listens to: every port the system offers.
    static std::uint32_t InputPortMask();
    // Where a take of the type starts: the lead-in measures of the first
    // recording track's part before 0 (their first system's measure
    // length each); 0 without lead-in or tracks.
    std::int64_t GetRecordStartTime(int type) const;
    // The count-in before a take of the type that starts at the time: its
    // lead-in measures, each as long as the measure of the first recording
    // track's part there (its last measure's past the part's end); 0
    // without lead-in or tracks.
    std::int64_t GetLeadInTime(int type, std::int64_t start) const;
    // The time the current take started at (the count-in before it
    // records nothing).
    std::int64_t GetTakeStart() const { return m_nTakeStart; }

    // The tracks of the take: as many as the shorter list gives, each with
    // its upper pitch; each records into its voice (a track of a staff) or
    // channel (any other).
    void SetRecordingTracks(const std::vector<CMidiTrack*>& tracks, const std::vector<int>& upperPitches);
    void SetRecordingTrack(CMidiTrack* track) { SetRecordingTracks({track}, {kAllPitches}); }
    std::vector<CMidiTrack*> GetRecordingTracks() const;
    // The track a note of the pitch goes to: the first whose upper pitch is
    // not below it, else the last; null without tracks.
    CMidiTrack* GetRecordingTrackForPitch(int pitch) const;
    // -1 for a track the take does not record into.
    int GetRecordingVoiceOrChannel(const CMidiTrack* track) const;
    void SetRecordingVoiceOrChannel(const CMidiTrack* track, int value);
    // A staff's first voice (0 to 3) whose instrument has no notes yet, 0
    // when all have or without a staff.
    static int GetRecordingVoiceForTrack(const CMidiTrack* track);
    // 0 for a model of a score; else the first channel (9 left out) that no
    // instrument uses, 0 when all are used.
    int GetRecordingChannel() const;
    int GetRecordingType() const { return m_nType; }
    void SetRecordingType(int type) { m_nType = type; }

    // A track leaves the model: the take forgets it; a take left without
    // tracks is stopped once the edit that removed the last is over.
    void TrackRemoved(const CMidiTrack* track);

    // The buffer the timer core records input into.
    BufferHandle GetBuffer() const { return m_hBuffer; }
    // The operator the take's notes are made through (the document's);
    // without one the take makes its own.
    void SetOperator(CScoreOperator* op) { m_pGivenOperator = op; }
    // A take begins at the owner's play time: one undoable action for a
    // real-time take.
    void OnStart(int type);
    // The take ends: a take that ran tells its model's document first
    // (which finishes it, inside the take's action, however it stopped),
    // then its action is closed and the buffer emptied.
    void OnStop();
    // A step entry listens to every input port without the timer running:
    // the keys played come into the record buffer and, through the timer
    // core's input task, to ProcessEvent.  OnStop closes the ports.  False
    // when the core records nothing.
    bool StartStepInput();
    // The timer runs the take (set once its start succeeded).
    void SetRunning(bool running) { m_bRunning = running; }
    bool IsRunning() const { return m_bRunning; }
    // Takes every record of the buffer (the timer core posted that there
    // are some); a stop record stops playback; input during the count-in,
    // before the take's start, is left out.
    void OnInputEvent();
    // One input message at the play time: a note-on waits for its note-off,
    // which makes the note in the track its pitch goes to; key pressure goes
    // there too, controllers, program changes, pitch bends and channel
    // pressure into the first track.  Input past the part's end makes the
    // part longer.
    void ProcessEvent(std::int64_t playTime, std::uint32_t word);
    // Each instrument's identifier, device and channel.
    using InstrumentPlaces = std::vector<std::tuple<std::uint32_t, int, int>>;
    InstrumentPlaces GetInstrumentPlaces() const;
    // Playback's assignment moved instruments when the take started: the
    // moves join the take's action, so that its undo puts them back.
    void KeepAssignmentInTake(const InstrumentPlaces& before);
    // Notes made by the takes so far.
    int GetRecordedNoteCount() const { return m_nRecordedNotes; }

    // Step entry.  A key pressed and released makes a note of the step
    // length at the cursor; once no key is held the cursor moves past it.
    // Commands (310 to 327) choose the step length, take the last step back
    // (or the one being entered) and move the cursor by beats or measures;
    // other commands, and commands outside step entry, change nothing.
    void OnStepRecordingCmd(unsigned int command);
    // The step length as a fraction of a quarter note.
    std::pair<int, int> GetStepLength() const { return {m_nStepNumerator, m_nStepDenominator}; }
    // The step length in ticks of the model.
    std::int64_t GetStepTicks() const;
    std::int64_t GetStepCursor() const { return m_nStepCursor; }
    // The window of the step entry running, or null.
    void* GetStepWindow() const { return m_pStepWindow; }

private:
    struct Entry
    {
        CMidiTrack* track;
        int upperPitch;
        int voiceOrChannel;
    };
    CMidi* GetMidi() const;
    void ClearInput();
    // The track's measure at the score time, the part grown to hold it
    // (and the end time); null when it cannot.
    CMidiMeasure* MeasureForTake(CMidiTrack* track, std::int64_t scoreTime, std::int64_t endTime);
    // The instrument of the take's input of the device and channel in the
    // track: the one chosen first in this take (while it exists), else the
    // track's voice's or channel's, made when missing.
    CMidiInstrument* InstrumentForInput(CMidiTrack* track, int channel, int device);
    void RecordController(CMidiTrack* track, CMidiMeasure* measure, CMidiInstrument* instrument, std::int64_t time,
                          long offset, int channel, int controller, int value);

    struct Pending
    {
        std::int64_t start;
        int velocity;
    };
    CScoreOperator* Operator() const;
    // Step entry: a note-on or note-off of the key.
    void ProcessStepKey(CMidiTrack* track, int channel, int pitch, int velocity, int device, bool down);
    // Moves the cursor (not before 0) and the owner's position there.
    void MoveStepCursor(std::int64_t time);
    // The measure's length at the time in the first recording track's part.
    std::int64_t MeasureLengthAt(std::int64_t time) const;
    std::int64_t BeatLengthAt(std::int64_t time) const;
    void ShowStepWindow();
    void HideStepWindow();

    CMidiState* m_pOwner;
    int m_nType = kRealTime;
    std::int64_t m_nTakeStart = 0;
    std::vector<Entry> m_tracks;
    BufferHandle m_hBuffer = 0;
    CScoreOperator* m_pGivenOperator = nullptr;
    std::unique_ptr<CScoreOperator> m_pOwnOperator;
    bool m_bOperationOpen = false;
    bool m_bRunning = false;
    // Note-ons waiting for their end, by channel and pitch.
    std::vector<Pending> m_pending[16][128];
    int m_nRecordedNotes = 0;
    // The last controller event of each channel and controller number, to
    // join a fine half sent after its coarse half.
    struct LastControl
    {
        const CMidiTrack* track = nullptr;
        std::int64_t time = -1;
        std::uint32_t id = 0;
    };
    LastControl m_lastControl[16][128];
    // The instrument (its identifier) each input device's channel plays
    // into a track during a take, chosen by its first message there.
    std::map<std::tuple<const CMidiTrack*, int, int>, std::uint32_t> m_instruments;
    // Step entry: the length, the cursor, the notes each step made (their
    // track and identifier) so that the last can be taken back, and where
    // the cursor stood when the keys held now went down.
    int m_nStepNumerator = 1;
    int m_nStepDenominator = 1;
    std::int64_t m_nStepCursor = 0;
    struct StepNotes
    {
        std::int64_t start;
        std::vector<std::pair<CMidiTrack*, std::uint32_t>> notes;
    };
    std::vector<StepNotes> m_steps;
    bool m_bStepMoved = false;
    // The timer core records the input ports for a step entry.
    bool m_bStepInput = false;
    void* m_pStepWindow = nullptr;
    // Held while this sub-state lives: a posted task checks it first.
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};

} // namespace qn
