// A tempo event (meta type 0x51): the MIDI twin of a tempo mark, tempo
// word or rubato mark, or the model's default tempo.  So far the least of
// it: the tempo in microseconds per quarter note and the score time in its
// measure that the conversion gives it; it plays nothing yet.
#pragma once

#include "MIDI/MidiEvents.h"

namespace qn {

class CMidiTempo : public CMidiMetaEvent
{
public:
    static constexpr int kMetaType = 0x51;
    explicit CMidiTempo(uint32_t id) : CMidiMetaEvent(id, kMetaType) {}
    // The model forgets its default tempo when that one is deleted.
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter) override;

    // Quarter notes per minute; setting one stores 60000000 / bpm.
    long GetBPM() const { return m_nTempo > 0 ? 60000000L / m_nTempo : 0; }
    void SetBPM(long bpm) { m_nTempo = bpm > 0 ? 60000000L / bpm : 0; }
    // Microseconds per quarter note, as a file stores it.
    long GetTempo() const { return m_nTempo; }
    void SetTempo(long microseconds) { m_nTempo = microseconds; }
    unsigned GetTimePos() const { return m_nTimePos; }
    void SetTimePos(unsigned time) { m_nTimePos = time; }

private:
    long m_nTempo = 500000;
    unsigned m_nTimePos = 0;
};

} // namespace qn
