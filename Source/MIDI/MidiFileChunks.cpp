#include "MIDI/MidiFileChunks.h"

#include <cstdint>

namespace qn {

namespace {

constexpr long kChunkHeaderSize = 8;
constexpr uint32_t kHeaderLength = 6;

uint32_t BigEndian(const unsigned char* bytes, long at, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

bool HasTag(const unsigned char* bytes, long at, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        if (bytes[at + i] != static_cast<unsigned char>(tag[i]))
            return false;
    return true;
}

MidiFileChunks Failed(MidiFileChunks read, const char* error, long position)
{
    read.error = error;
    read.position = position;
    return read;
}

} // namespace

MidiFileChunks ReadMidiFileChunks(const unsigned char* bytes, std::size_t length)
{
    MidiFileChunks read;
    const long size = static_cast<long>(length);
    // Too short to say what it is: reading stopped at its end.
    if (size < kChunkHeaderSize + static_cast<long>(kHeaderLength))
        return Failed(read, "", size);
    if (!HasTag(bytes, 0, "MThd"))
        return Failed(read, "Not a MIDI file", 0);
    const uint32_t headerLength = BigEndian(bytes, 4, 4);
    if (headerLength < kHeaderLength || headerLength > static_cast<uint32_t>(size - kChunkHeaderSize))
        return Failed(read, "Bad header chunk", 4);
    read.format = static_cast<int>(BigEndian(bytes, 8, 2));
    read.tracks = static_cast<int>(BigEndian(bytes, 10, 2));
    read.division = static_cast<int>(BigEndian(bytes, 12, 2));
    if (read.format > 2)
        return Failed(read, "Unknown MIDI file format", 8);
    if (read.tracks == 0)
        return Failed(read, "No tracks", 10);
    if (read.division == 0)
        return Failed(read, "Bad division", 12);

    // Every track chunk must lie within the file.
    long at = kChunkHeaderSize + static_cast<long>(headerLength);
    int found = 0;
    while (found < read.tracks) {
        if (size - at < kChunkHeaderSize)
            return Failed(read, "Unexpected end of file", at);
        const uint32_t chunkLength = BigEndian(bytes, at + 4, 4);
        if (chunkLength > static_cast<uint32_t>(size - at - kChunkHeaderSize))
            return Failed(read, "Track chunk runs past the end of the file", at + 4);
        if (HasTag(bytes, at, "MTrk"))
            ++found;
        at += kChunkHeaderSize + static_cast<long>(chunkLength);
    }
    read.position = at;
    return read;
}

} // namespace qn
