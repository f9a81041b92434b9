// The recording sub-state of a MIDI model's state: the tracks a take goes
// into (each with the highest pitch it takes and its voice or channel), the
// recording type, the record buffer the timer core fills with MIDI input,
// and the notes of a real-time take made from it, plus the recording
// settings (echo 1429, external timer 1430, metronome 1431, synchro start
// 1440, hidden application settings).  GUI thread only.
#pragma once

#include "MIDI/Timer/CircularBuffer16.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CMidi;
class CMidiState;
class CMidiTrack;
class CScoreOperator;

class CMidiRecState
{
public:
    static constexpr unsigned int kEchoSetting = 1429;
    static constexpr unsigned int kExternalTimerSetting = 1430;
    static constexpr unsigned int kMetronomeSetting = 1431;
    static constexpr unsigned int kSynchroStartSetting = 1440;
    static constexpr int kAllPitches = 128;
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

    // A track leaves the model: the take forgets it.
    void TrackRemoved(const CMidiTrack* track);

    // The buffer the timer core records input into.
    BufferHandle GetBuffer() const { return m_hBuffer; }
    // The operator the take's notes are made through (the document's);
    // without one the take makes its own.
    void SetOperator(CScoreOperator* op) { m_pGivenOperator = op; }
    // A take begins: one undoable action for a real-time take.
    void OnStart(int type);
    // The take ends: its action is closed, the buffer emptied.
    void OnStop();
    // Takes every record of the buffer (the timer core posted that there
    // are some); a stop record stops playback.
    void OnInputEvent();
    // One input message at the play time: a note-on waits for its note-off,
    // which makes the note in the track its pitch goes to.  Other messages
    // are not recorded yet.
    void ProcessEvent(std::int64_t playTime, std::uint32_t word);
    // Notes made by the takes so far.
    int GetRecordedNoteCount() const { return m_nRecordedNotes; }

private:
    struct Entry
    {
        CMidiTrack* track;
        int upperPitch;
        int voiceOrChannel;
    };
    CMidi* GetMidi() const;

    struct Pending
    {
        std::int64_t start;
        int velocity;
    };
    CScoreOperator* Operator() const;

    CMidiState* m_pOwner;
    int m_nType = kRealTime;
    std::vector<Entry> m_tracks;
    BufferHandle m_hBuffer = 0;
    CScoreOperator* m_pGivenOperator = nullptr;
    std::unique_ptr<CScoreOperator> m_pOwnOperator;
    bool m_bOperationOpen = false;
    // Note-ons waiting for their end, by channel and pitch.
    std::vector<Pending> m_pending[16][128];
    int m_nRecordedNotes = 0;
};

} // namespace qn
