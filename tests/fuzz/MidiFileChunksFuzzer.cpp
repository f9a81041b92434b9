// libFuzzer entry for the chunk layout of MIDI files read at open: every
// position it reports lies within the bytes, and a layout it accepts names a
// known format and at least one track.
#include "MIDI/MidiFileChunks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qn::MidiFileChunks read = qn::ReadMidiFileChunks(data, size);
    if (read.position < 0 || static_cast<std::size_t>(read.position) > size)
        __builtin_trap();
    if (read.error == nullptr && (read.format < 0 || read.format > 2 || read.tracks <= 0 || read.division == 0))
        __builtin_trap();
    return 0;
}
