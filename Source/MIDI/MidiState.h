// The play state of a document's MIDI model: whether it plays or records,
// and the jumps of running playback.  So far the least of it: the two flags
// as they were set, and jumps recorded (qn::RecordStandInCall) until the
// playback engine exists.
#pragma once

namespace qn {

class CMidiState
{
public:
    bool IsPlaying() const { return m_bPlaying; }
    bool IsRecording() const { return m_bRecording; }
    void SetPlaying(bool playing) { m_bPlaying = playing; }
    void SetRecording(bool recording) { m_bRecording = recording; }
    // Moves the running playback by whole measures (negative: back).
    void JumpMeasures(int measures);

private:
    bool m_bPlaying = false;
    bool m_bRecording = false;
};

} // namespace qn
