#include "SmfNotes.h"

#include <QtCore/QFile>

#include <algorithm>
#include <deque>
#include <ostream>
#include <map>
#include <tuple>
#include <utility>

namespace qn::test {
namespace {

// A bounded cursor over the bytes of one chunk; every read past the end
// sets the flag and gives 0.
class Cursor
{
public:
    Cursor(const std::string& bytes, size_t begin, size_t end) : m_bytes(bytes), m_at(begin), m_end(end) {}

    bool AtEnd() const { return m_at >= m_end; }
    bool Overrun() const { return m_overrun; }
    size_t Position() const { return m_at; }

    int Byte()
    {
        if (m_at >= m_end) {
            m_overrun = true;
            return 0;
        }
        return static_cast<unsigned char>(m_bytes[m_at++]);
    }
    uint32_t Big(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | static_cast<uint32_t>(Byte());
        return value;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    uint32_t Variable()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int b = Byte();
            value = (value << 7) | static_cast<uint32_t>(b & 0x7F);
            if ((b & 0x80) == 0)
                return value;
        }
        m_overrun = true;  // a fifth continuation byte: not a valid quantity
        return value;
    }
    void Skip(uint32_t count)
    {
        if (count > m_end - m_at) {
            m_overrun = true;
            m_at = m_end;
        } else {
            m_at += count;
        }
    }

private:
    const std::string& m_bytes;
    size_t m_at;
    size_t m_end;
    bool m_overrun = false;
};

// The number of data bytes of a channel message of the status.
int DataBytes(int status)
{
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Reads one track's events into notes; false with the error on damage.
bool ReadTrack(Cursor& in, int track, std::vector<SmfNote>& notes, std::string& error)
{
    std::map<std::pair<int, int>, std::deque<int64_t>> sounding;  // (channel, key) -> starts, oldest first
    int64_t time = 0;
    auto noteOff = [&](int channel, int key) {
        auto found = sounding.find({channel, key});
        if (found == sounding.end() || found->second.empty())
            return;  // an off without an on: nothing sounded
        const int64_t start = found->second.front();
        found->second.pop_front();
        notes.push_back(SmfNote{track, channel, key, start, time - start});
    };
    int running = 0;
    bool ended = false;
    while (!in.AtEnd() && !ended && !in.Overrun()) {
        time += in.Variable();
        int first = in.Byte();
        int status = first;
        if (first < 0x80) {
            if (running == 0) {
                error = "a data byte without a running status in track " + std::to_string(track);
                return false;
            }
            status = running;  // the byte read is the message's first data byte
        } else if (status == 0xFF) {
            const int type = in.Byte();
            in.Skip(in.Variable());
            ended = type == 0x2F;
            continue;
        } else if (status == 0xF0 || status == 0xF7) {
            in.Skip(in.Variable());
            running = 0;
            continue;
        } else if (status > 0xF0) {
            error = "an unknown system message in track " + std::to_string(track);
            return false;
        } else {
            running = status;
            first = in.Byte();
        }
        const int second = DataBytes(status) == 2 ? in.Byte() : 0;
        if (in.Overrun())
            break;  // a message cut short does nothing
        const int channel = status & 0x0F;
        if ((status & 0xF0) == 0x90 && second != 0)
            sounding[{channel, first}].push_back(time);
        else if ((status & 0xF0) == 0x80 || (status & 0xF0) == 0x90)
            noteOff(channel, first);
    }
    if (in.Overrun()) {
        error = "track " + std::to_string(track) + " ends inside an event";
        return false;
    }
    // Notes still sounding end with their track.
    for (auto& [where, starts] : sounding)
        while (!starts.empty())
            noteOff(where.first, where.second);
    return true;
}

} // namespace

SmfNotes ReadSmfNotes(const std::string& bytes)
{
    SmfNotes file;
    Cursor header(bytes, 0, bytes.size());
    if (bytes.compare(0, 4, "MThd") != 0) {
        file.error = "not a MIDI file";
        return file;
    }
    header.Skip(4);
    const uint32_t headerLength = header.Big(4);
    file.format = static_cast<int>(header.Big(2));
    const int declared = static_cast<int>(header.Big(2));
    const uint32_t division = header.Big(2);
    if (header.Overrun() || headerLength < 6) {
        file.error = "a short header";
        return file;
    }
    if ((division & 0x8000) != 0 || division == 0) {
        file.error = "a division in frames or of 0 ticks";
        return file;
    }
    file.division = static_cast<int>(division);
    header.Skip(headerLength - 6);
    while (!header.AtEnd() && file.tracks < declared) {
        const size_t tag = header.Position();
        header.Skip(4);
        const uint32_t length = header.Big(4);
        if (header.Overrun() || length > bytes.size() - header.Position()) {
            file.error = "a chunk runs past the end of the file";
            break;
        }
        const size_t begin = header.Position();
        header.Skip(length);
        if (bytes.compare(tag, 4, "MTrk") != 0)
            continue;  // chunks of other kinds are skipped
        Cursor track(bytes, begin, begin + length);
        if (!ReadTrack(track, file.tracks++, file.notes, file.error))
            break;
    }
    if (file.error.empty() && file.tracks < declared)
        file.error = "fewer tracks than the header declares";
    std::stable_sort(file.notes.begin(), file.notes.end(), [](const SmfNote& a, const SmfNote& b) {
        return std::tie(a.track, a.start, a.key) < std::tie(b.track, b.start, b.key);
    });
    return file;
}

void PrintTo(const SmfNote& note, std::ostream* out)
{
    *out << "track " << note.track << " channel " << note.channel << " key " << note.key << " at " << note.start
         << " for " << note.length;
}

SmfNotes ReadSmfNotesFile(const std::string& path)
{
    QFile in(QString::fromStdString(path));
    if (!in.open(QIODevice::ReadOnly)) {
        SmfNotes none;
        none.error = "cannot read " + path;
        return none;
    }
    const QByteArray bytes = in.readAll();
    return ReadSmfNotes(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace qn::test
