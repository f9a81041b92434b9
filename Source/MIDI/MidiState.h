// The play state of a document's MIDI model: whether it plays, pauses or
// records, the score time playback has reached and the jumps of playback.
// So far the least of it until the playback engine exists: the sub-states
// are flags, and what the engine would do is recorded
// (qn::RecordStandInCall).  A state is started while the playback object
// holds it and runs (tests start one through qn::CMidi::StartPlayback), or
// while a test has set it playing.
#pragma once

namespace qn {

class CMidi;
class CMidiTrack;
class CMidiTrackEvent;

class CMidiState
{
public:
    explicit CMidiState(CMidi* midi = nullptr) : m_pMidi(midi) {}

    CMidi* GetMidi() const { return m_pMidi; }
    // The play sub-state, made when there is none.
    void CreatePlayState() { m_bPlayState = true; }
    bool HasPlayState() const { return m_bPlayState; }
    // The record sub-state is made and ended at once: nothing records.
    void CreateRecState();
    // Ends the state's tie to its model: the model forgets it, and the
    // state is deleted (the playback object lets it go first).
    void Detach(CMidi* midi);
    // An event leaves its measure (recorded).
    void EventRemoved(CMidiTrackEvent* event);
    void TrackInserted(CMidiTrack* track);
    void TrackRemoved(CMidiTrack* track);
    // Back to the start of the play range (recorded).
    void Reset();
    bool IsAtStart() const { return m_bAtStart; }
    void SetShuttle(bool shuttle) { m_bShuttle = shuttle; }
    bool IsShuttle() const { return m_bShuttle; }
    // The playback object tells when it starts and stops this state.
    void OnPlaybackStarted() { m_bAtStart = false; }
    void OnPlaybackStopped() { m_bPlaying = false; }
    bool IsStarted() const;

    bool IsPlaying() const { return IsStarted(); }
    bool IsRecording() const { return m_bRecording; }
    // Stopped away from its start, or set paused.
    bool IsPaused() const { return m_bPaused || (!IsStarted() && !m_bAtStart); }
    void SetPlaying(bool playing) { m_bPlaying = playing; }
    void SetRecording(bool recording) { m_bRecording = recording; }
    void SetPaused(bool paused) { m_bPaused = paused; }
    // Moves the running playback by whole measures (negative: back).
    void JumpMeasures(int measures);

    // The score time playback has reached (the engine sets it).
    long GetCurrentScoreTime() const { return m_nCurrentScoreTime; }
    void SetCurrentScoreTime(long time) { m_nCurrentScoreTime = time; }
    // Moves playback to the score time, never before the start; records
    // "CMidiState::JumpToScoreTime(<time>)".
    void JumpToScoreTime(long time);

private:
    CMidi* m_pMidi;
    bool m_bPlayState = false;
    bool m_bAtStart = true;
    bool m_bShuttle = false;
    bool m_bPlaying = false;
    bool m_bRecording = false;
    bool m_bPaused = false;
    long m_nCurrentScoreTime = 0;
};

} // namespace qn
