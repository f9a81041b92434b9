// Standard MIDI Files written from played notes, for tests that open one:
// 120 ticks a quarter unless told, a tempo track with the time signature (and keys),
// and the notes in tracks of their own (SmfOf: one track, channel 1).
#pragma once

#include <QtCore/QByteArray>

#include <algorithm>
#include <utility>
#include <vector>

namespace qn::test {

struct PlayedNote
{
    long start;
    long length;
    int pitch;
};

inline void SmfVarLength(QByteArray& out, unsigned long value)
{
    unsigned char bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1)
        out.append(static_cast<char>(bytes[--n] | 0x80));
    out.append(static_cast<char>(bytes[0]));
}

inline QByteArray SmfChunk(const char* tag, const QByteArray& body)
{
    QByteArray out(tag, 4);
    const auto size = static_cast<unsigned>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((size >> shift) & 0xFF));
    return out + body;
}

// A track of a file: its notes, on one channel (counted from 0; 9 plays
// drums), after a program change at the start when a program is given.
struct SmfTrack
{
    std::vector<PlayedNote> notes;
    int channel = 0;
    int program = -1;
};

// A key signature from a time: sharps (positive) or flats (negative).
struct SmfKey
{
    long time;
    int key;
    bool minor = false;
};

// The file of the tracks in numerator / 2^denominatorPower time, with the
// key signatures in the tempo track: format 1 with a tempo track and one
// track each, or format 0 with everything in one track.  The times count
// `division` ticks a quarter; a tempo (microseconds a quarter) above 0 is
// written at the start.
inline QByteArray SmfFile(int numerator, int denominatorPower, const std::vector<SmfTrack>& tracks,
                          const std::vector<SmfKey>& keys = {}, int format = 1, int division = 120,
                          long tempoMicroseconds = 0)
{
    using Events = std::vector<std::pair<long, QByteArray>>;
    const auto chunk = [](Events events) {
        // Note-offs before note-ons at one time.
        std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            return (a.second[0] & 0xF0) == 0x80 && (b.second[0] & 0xF0) != 0x80;
        });
        QByteArray track;
        long now = 0;
        for (const auto& [time, bytes] : events) {
            SmfVarLength(track, static_cast<unsigned long>(time - now));
            track.append(bytes);
            now = time;
        }
        track.append("\x00\xFF\x2F\x00", 4);
        return SmfChunk("MTrk", track);
    };
    Events tempo;
    tempo.push_back({0, QByteArray("\xFF\x58\x04", 3)
                            .append(static_cast<char>(numerator))
                            .append(static_cast<char>(denominatorPower))
                            .append("\x18\x08", 2)});
    if (tempoMicroseconds > 0)
        tempo.push_back({0, QByteArray("\xFF\x51\x03", 3)
                                .append(static_cast<char>((tempoMicroseconds >> 16) & 0xFF))
                                .append(static_cast<char>((tempoMicroseconds >> 8) & 0xFF))
                                .append(static_cast<char>(tempoMicroseconds & 0xFF))});
    for (const SmfKey& k : keys)
        tempo.push_back({k.time, QByteArray("\xFF\x59\x02", 3)
                                     .append(static_cast<char>(static_cast<signed char>(k.key)))
                                     .append(static_cast<char>(k.minor ? 1 : 0))});
    std::vector<Events> bodies;
    for (const SmfTrack& t : tracks) {
        Events events;
        const char channel = static_cast<char>(t.channel & 0x0F);
        if (t.program >= 0)
            events.push_back({0, QByteArray(1, static_cast<char>(0xC0 | channel)).append(static_cast<char>(t.program & 0x7F))});
        for (const PlayedNote& n : t.notes) {
            events.push_back({n.start, QByteArray(1, static_cast<char>(0x90 | channel)).append(static_cast<char>(n.pitch)).append('\x50')});
            events.push_back({n.start + n.length,
                              QByteArray(1, static_cast<char>(0x80 | channel)).append(static_cast<char>(n.pitch)).append('\x40')});
        }
        bodies.push_back(std::move(events));
    }
    QByteArray out;
    if (format == 0) {
        for (const Events& body : bodies)
            tempo.insert(tempo.end(), body.begin(), body.end());
        out = chunk(tempo);
        return SmfChunk("MThd", QByteArray("\x00\x00\x00\x01", 4)
                                    .append(static_cast<char>((division >> 8) & 0x7F))
                                    .append(static_cast<char>(division & 0xFF))) +
               out;
    }
    out = chunk(tempo);
    for (const Events& body : bodies)
        out += chunk(body);
    QByteArray header("\x00\x01\x00", 3);
    header.append(static_cast<char>(1 + bodies.size()))
        .append(static_cast<char>((division >> 8) & 0x7F))
        .append(static_cast<char>(division & 0xFF));
    return SmfChunk("MThd", header) + out;
}

// The file of the notes in numerator / 2^denominatorPower time.
inline QByteArray SmfOf(int numerator, int denominatorPower, const std::vector<PlayedNote>& notes)
{
    return SmfFile(numerator, denominatorPower, {SmfTrack{notes, 0}});
}

} // namespace qn::test
