// Standard MIDI Files made byte by byte for the reader's and writer's tests:
// a header, track chunks of the event bytes given, the end of track.
#pragma once

#include <algorithm>
#include <cstddef>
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

// One message of a file as the tests' own decoder reads it: the number of
// its track chunk, its absolute time, its status (running status expanded;
// 0xFF a meta event, 0xF0 and 0xF7 system exclusive), a meta event's type,
// and its data bytes (a channel message's, a meta or system-exclusive
// event's after its length).
struct DecodedMessage
{
    int chunk = 0;
    long time = 0;
    unsigned char status = 0;
    unsigned char metaType = 0;
    Bytes data;
};

// Every message of the file's track chunks, in file order.
inline std::vector<DecodedMessage> DecodeMessages(const Bytes& file)
{
    std::vector<DecodedMessage> messages;
    std::size_t at = 14;
    for (int chunk = 0; at + 8 <= file.size(); ++chunk) {
        const std::size_t length = std::size_t(file[at + 4]) << 24 | std::size_t(file[at + 5]) << 16 |
                                   std::size_t(file[at + 6]) << 8 | file[at + 7];
        const std::size_t begin = at + 8, end = std::min(file.size(), begin + length);
        at = end;
        long time = 0;
        unsigned char status = 0;
        for (std::size_t i = begin; i < end;) {
            long delta = 0;
            do
                delta = delta << 7 | (file[i] & 0x7F);
            while (file[i++] & 0x80 && i < end);
            time += delta;
            if (file[i] & 0x80)
                status = file[i++];
            DecodedMessage message;
            message.chunk = chunk;
            message.time = time;
            message.status = status;
            if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                if (status == 0xFF)
                    message.metaType = file[i++];
                long size = 0;
                do
                    size = size << 7 | (file[i] & 0x7F);
                while (file[i++] & 0x80 && i < end);
                message.data.assign(file.begin() + static_cast<std::ptrdiff_t>(std::min(i, end)),
                                    file.begin() + static_cast<std::ptrdiff_t>(std::min(i + size, end)));
                i += static_cast<std::size_t>(size);
                status = 0;
                messages.push_back(message);
                continue;
            }
            const int kind = status & 0xF0;
            const std::size_t data = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            message.data.assign(file.begin() + static_cast<std::ptrdiff_t>(i),
                                file.begin() + static_cast<std::ptrdiff_t>(std::min(i + data, file.size())));
            i += data;
            messages.push_back(message);
        }
    }
    return messages;
}

} // namespace qn::test::smf
