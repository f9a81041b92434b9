// A tempo event: the MIDI twin of a tempo mark, tempo word or rubato mark.
// So far the least of it: the tempo in quarter notes per minute and the
// time in its measure that the conversion gives it; it plays nothing yet.
#pragma once

#include "MIDI/MidiModel.h"

namespace qn {

class CMidiTempo : public CMidiTrackEvent
{
public:
    explicit CMidiTempo(uint32_t id) : CMidiTrackEvent(id) {}

    long GetBPM() const { return m_nBPM; }
    void SetBPM(long bpm) { m_nBPM = bpm; }
    // The tempo as the file stores it: microseconds per quarter note.
    void SetTempo(long microseconds) { m_nBPM = microseconds > 0 ? 60000000L / microseconds : 0; }
    unsigned GetTimePos() const { return m_nTimePos; }
    void SetTimePos(unsigned time) { m_nTimePos = time; }

private:
    long m_nBPM = 120;
    unsigned m_nTimePos = 0;
};

} // namespace qn
