// The chunk layout of a Standard MIDI File: the header chunk and the framing
// of every track chunk, checked over the file's bytes.  No allocation, no
// other reading: the MIDI file reader builds on it.
#pragma once

#include <cstddef>

namespace qn {

struct MidiFileChunks
{
    // Empty when the layout holds; otherwise why reading stopped (possibly
    // empty: a file too short to say what it is).
    const char* error = nullptr;
    // Where reading stopped, or after the last track chunk read.
    long position = 0;
    int format = 0;
    int tracks = 0;
    int division = 0;
};

// Reads the header and walks the chunks until `tracks` track chunks were
// seen; every chunk must lie within the bytes.
MidiFileChunks ReadMidiFileChunks(const unsigned char* bytes, std::size_t size);

} // namespace qn
