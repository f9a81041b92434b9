// The recording sub-state of a MIDI model's state: the tracks a take goes
// into (each with the highest pitch it takes and its voice or channel) and
// the recording type, plus the recording settings (echo 1429, external
// timer 1430, metronome 1431, synchro start 1440, hidden application
// settings).  MIDI input is not turned into events yet: a take holds what
// the tracks held when it started.
#pragma once

#include <vector>

namespace qn {

class CMidi;
class CMidiState;
class CMidiTrack;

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

    explicit CMidiRecState(CMidiState* owner) : m_pOwner(owner) {}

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

private:
    struct Entry
    {
        CMidiTrack* track;
        int upperPitch;
        int voiceOrChannel;
    };
    CMidi* GetMidi() const;

    CMidiState* m_pOwner;
    int m_nType = kRealTime;
    std::vector<Entry> m_tracks;
};

} // namespace qn
