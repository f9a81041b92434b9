// The writer of Standard MIDI Files from a MIDI twin.  So far the least of
// it: the header chunk with the twin's format and one empty track, written
// atomically; no events yet.
#pragma once

namespace qn {

class CMidi;

class CMidiFileWriter
{
public:
    // Ticks per quarter note of the files written.
    static constexpr int kDivision = 480;

    explicit CMidiFileWriter(CMidi* midi) : m_pMidi(midi) {}

    // Writes the twin to the path in its current format; the time type is 0
    // for playback, 1 for notation programs (articulations removed).  True
    // when every byte was written; on failure the file at the path is as it
    // was.
    bool WriteToMIDIFile(int timeType, const char* path);

private:
    CMidi* m_pMidi;
};

} // namespace qn
