// The play state of a document's MIDI model: whether it plays, pauses or
// records, the score time playback has reached and the jumps of playback.
// So far the least of it: the flags and the time as they were set, and
// jumps recorded (qn::RecordStandInCall) until the playback engine exists.
#pragma once

namespace qn {

class CMidiState
{
public:
    bool IsPlaying() const { return m_bPlaying; }
    bool IsRecording() const { return m_bRecording; }
    bool IsPaused() const { return m_bPaused; }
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
    bool m_bPlaying = false;
    bool m_bRecording = false;
    bool m_bPaused = false;
    long m_nCurrentScoreTime = 0;
};

} // namespace qn
