// A Standard MIDI File written from played notes, for tests that open one:
// format 1, 120 ticks a quarter, a tempo track with the time signature and
// one track with the notes (channel 1).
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

// The file of the notes in numerator / 2^denominatorPower time.
inline QByteArray SmfOf(int numerator, int denominatorPower, const std::vector<PlayedNote>& notes)
{
    QByteArray tempo;
    SmfVarLength(tempo, 0);
    tempo.append("\xFF\x58\x04", 3);
    tempo.append(static_cast<char>(numerator)).append(static_cast<char>(denominatorPower)).append("\x18\x08", 2);
    tempo.append("\x00\xFF\x2F\x00", 4);
    std::vector<std::pair<long, QByteArray>> events;
    for (const PlayedNote& n : notes) {
        events.push_back({n.start, QByteArray("\x90", 1).append(static_cast<char>(n.pitch)).append('\x50')});
        events.push_back({n.start + n.length, QByteArray("\x80", 1).append(static_cast<char>(n.pitch)).append('\x40')});
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray track;
    long now = 0;
    for (const auto& [time, bytes] : events) {
        SmfVarLength(track, static_cast<unsigned long>(time - now));
        track.append(bytes);
        now = time;
    }
    track.append("\x00\xFF\x2F\x00", 4);
    const QByteArray header("\x00\x01\x00\x02\x00\x78", 6);
    return SmfChunk("MThd", header) + SmfChunk("MTrk", tempo) + SmfChunk("MTrk", track);
}

} // namespace qn::test
