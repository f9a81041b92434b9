// Standard MIDI Files made byte by byte for the reader's and writer's tests:
// a header, track chunks of the event bytes given, the end of track.
#pragma once

#include <cstdint>
#include <vector>

namespace qn::test::smf {

using Bytes = std::vector<unsigned char>;

inline void Append(Bytes& to, const Bytes& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

inline Bytes BigEndian(uint32_t value, int size)
{
    Bytes bytes;
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    return bytes;
}

// The header chunk; a longer one is padded with zero bytes.
inline Bytes Header(int format, int tracks, int division, uint32_t length = 6)
{
    Bytes bytes{'M', 'T', 'h', 'd'};
    Append(bytes, BigEndian(length, 4));
    Append(bytes, BigEndian(static_cast<uint32_t>(format), 2));
    Append(bytes, BigEndian(static_cast<uint32_t>(tracks), 2));
    Append(bytes, BigEndian(static_cast<uint32_t>(division), 2));
    for (uint32_t i = 6; i < length && i < 64; ++i)
        bytes.push_back(0);
    return bytes;
}

// A track chunk of the events' bytes as they are given.
inline Bytes Track(const Bytes& events)
{
    Bytes bytes{'M', 'T', 'r', 'k'};
    Append(bytes, BigEndian(static_cast<uint32_t>(events.size()), 4));
    Append(bytes, events);
    return bytes;
}

inline Bytes File(int format, int division, const std::vector<Bytes>& tracks)
{
    Bytes bytes = Header(format, static_cast<int>(tracks.size()), division);
    for (const Bytes& track : tracks)
        Append(bytes, Track(track));
    return bytes;
}

// An end of track at delta 0.
inline const Bytes kEnd{0x00, 0xFF, 0x2F, 0x00};

} // namespace qn::test::smf
