// Standard MIDI Files made at random, of every event kind the format has
// (the seven channel messages with and without running status, meta events
// of every type the model keeps, system-exclusive messages and escapes), in
// formats 0 and 1: each is read, written, read and written again.  The
// events the files hold are decoded with a reader of the test's own; mido
// reads every file written, message for message.
#include "MidiTestSupport.h"
#include "SmfBytes.h"

#include "../../io/MusicXML/OtherPrograms.h"

#include "MIDI/Files/MidiFileReader.h"
#include "MIDI/Files/MidiFileWriter.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {
namespace {

using RoundTripBytes = std::vector<unsigned char>;

constexpr int kRoundTripFiles = 200;

void RoundTripVariable(RoundTripBytes& to, uint32_t value)
{
    RoundTripBytes groups;
    do {
        groups.insert(groups.begin(), static_cast<unsigned char>((value & 0x7F) | (groups.empty() ? 0 : 0x80)));
        value >>= 7;
    } while (value != 0);
    smf::Append(to, groups);
}

// One event of a generated track: its absolute time and its bytes with the
// status byte; `voice` when running status may leave the status out.
struct RoundTripEvent
{
    long time = 0;
    RoundTripBytes bytes;
    bool voice = false;
};

// A random file of the format: a tempo map in the first track (tempi, time
// and key signatures at its start), then channel messages, meta events and
// system-exclusive messages at random times.
RoundTripBytes RoundTripFile(std::mt19937& random, int format)
{
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int division = pick(0, 2) == 0 ? 96 : (pick(0, 1) == 0 ? 480 : 960);
    const int trackCount = format == 0 ? 1 : pick(2, 5);
    std::vector<smf::Bytes> chunks;
    for (int t = 0; t < trackCount; ++t) {
        std::vector<RoundTripEvent> events;
        const auto add = [&events](long time, RoundTripBytes bytes, bool voice = false) {
            events.push_back({time, std::move(bytes), voice});
        };
        const auto text = [&](int length) {
            RoundTripBytes letters;
            for (int i = 0; i < length; ++i)
                letters.push_back(static_cast<unsigned char>('a' + pick(0, 25)));
            return letters;
        };
        const auto meta = [&](long time, int type, const RoundTripBytes& data) {
            RoundTripBytes bytes{0xFF, static_cast<unsigned char>(type)};
            RoundTripVariable(bytes, static_cast<uint32_t>(data.size()));
            smf::Append(bytes, data);
            add(time, bytes);
        };
        if (t == 0) {
            meta(0, 0x51, {0x07, 0xA1, 0x20});
            meta(0, 0x58, {static_cast<unsigned char>(pick(2, 7)), 2, 24, 8});
            meta(0, 0x59, {static_cast<unsigned char>(pick(-7, 7)), static_cast<unsigned char>(pick(0, 1))});
            meta(division * pick(1, 8), 0x51, {0x0F, 0x42, 0x40});
        }
        const long span = static_cast<long>(division) * pick(4, 32);
        const int count = pick(5, 60);
        for (int i = 0; i < count; ++i) {
            const long time = pick(0, 3) == 0 ? (i == 0 ? 0 : events.back().time) : pick(0, static_cast<int>(span));
            const auto channel = static_cast<unsigned char>(format == 0 ? pick(0, 15) : (t + pick(0, 1)) % 16);
            const auto data = [&] { return static_cast<unsigned char>(pick(0, 127)); };
            switch (pick(0, 13)) {
            case 0:
            case 1:
            case 2: {  // a note, ended by a note-off or a note-on of velocity 0
                // Few keys: notes of one key overlap, in one track and across tracks.
                const auto pitch = static_cast<unsigned char>(pick(60, 66));
                add(time, {static_cast<unsigned char>(0x90 | channel), pitch, static_cast<unsigned char>(pick(1, 127))}, true);
                const long off = time + pick(1, division * 2);
                if (pick(0, 1) == 0)
                    add(off, {static_cast<unsigned char>(0x80 | channel), pitch, data()}, true);
                else
                    add(off, {static_cast<unsigned char>(0x90 | channel), pitch, 0}, true);
                break;
            }
            case 3:
                add(time, {static_cast<unsigned char>(0xA0 | channel), data(), data()}, true);
                break;
            case 4: {
                // Coarse controllers, and now and then a fine half at the same time.
                const auto number = static_cast<unsigned char>(pick(0, 31));
                add(time, {static_cast<unsigned char>(0xB0 | channel), number, data()}, true);
                if (pick(0, 2) == 0)
                    add(time, {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(number + 32), data()},
                        true);
                break;
            }
            case 5:
                add(time, {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(pick(64, 119)), data()},
                    true);
                break;
            case 6:
                add(time, {static_cast<unsigned char>(0xC0 | channel), data()}, true);
                break;
            case 7:
                add(time, {static_cast<unsigned char>(0xD0 | channel), data()}, true);
                break;
            case 8:
                add(time, {static_cast<unsigned char>(0xE0 | channel), data(), data()}, true);
                break;
            case 9: {  // texts: text, copyright, track name, instrument, lyric, marker, cue point
                const int type = pick(1, 7);
                // An instrument's name follows the prefix of its channel.
                if (type == 4)
                    meta(time, 0x20, {channel});
                meta(time, type, text(pick(0, 12)));
                break;
            }
            case 10:
                meta(time, 0x20, {static_cast<unsigned char>(pick(0, 15))});
                break;
            case 11:
                meta(time, 0x7F, {0x00, 0x00, 0x41, data()});
                break;
            case 12: {
                RoundTripBytes bytes{0xF0};
                RoundTripBytes body{0x7E, 0x7F, 0x09, 0x01, 0xF7};
                RoundTripVariable(bytes, static_cast<uint32_t>(body.size()));
                smf::Append(bytes, body);
                add(time, bytes);
                break;
            }
            default: {
                // A packet that goes on with a system-exclusive message.
                RoundTripBytes bytes{0xF7};
                RoundTripBytes body{0x43, 0x12, data(), 0xF7};
                RoundTripVariable(bytes, static_cast<uint32_t>(body.size()));
                smf::Append(bytes, body);
                add(time, bytes);
                break;
            }
            }
        }
        std::stable_sort(events.begin(), events.end(),
                         [](const RoundTripEvent& a, const RoundTripEvent& b) { return a.time < b.time; });
        smf::Bytes track;
        long last = 0;
        unsigned char running = 0;
        for (const RoundTripEvent& event : events) {
            RoundTripVariable(track, static_cast<uint32_t>(event.time - last));
            last = event.time;
            const bool omit = event.voice && event.bytes[0] == running && pick(0, 3) != 0;
            track.insert(track.end(), event.bytes.begin() + (omit ? 1 : 0), event.bytes.end());
            // Meta events and system-exclusive messages end the running status.
            running = event.voice ? event.bytes[0] : 0;
        }
        smf::Append(track, smf::kEnd);
        chunks.push_back(track);
    }
    return smf::File(format, division, chunks);
}

// The messages of a file as smf-messages prints them from mido's reading,
// decoded by the test's own reader.
std::string RoundTripMessages(const RoundTripBytes& file, const std::string& name)
{
    std::string out = "file " + name + "\n";
    int chunk = -1;
    char hex[4];
    // Every track chunk is named, an empty one too.
    const auto nameTracks = [&](int upTo) {
        while (chunk < upTo)
            out += "track " + std::to_string(++chunk) + "\n";
    };
    for (const smf::DecodedMessage& message : smf::DecodeMessages(file)) {
        nameTracks(message.chunk);
        out += std::to_string(message.time) + " ";
        if (message.status == 0xFF) {
            out += "meta " + std::to_string(message.metaType) + "\n";
            continue;
        }
        if (message.status == 0xF0 || message.status == 0xF7) {
            out += "sysex\n";
            continue;
        }
        std::snprintf(hex, sizeof hex, "%02x", message.status);
        out += hex;
        for (const unsigned char byte : message.data) {
            std::snprintf(hex, sizeof hex, " %02x", byte);
            out += hex;
        }
        out += "\n";
    }
    return out;
}

// The channel messages of a file's decoded messages, all tracks together,
// sorted: a note-on of velocity 0 is the note-off it means, and a
// note-off's velocity is left out (a note-on of velocity 0 has none).
std::vector<std::string> RoundTripChannelMessages(const std::string& messages)
{
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < messages.size()) {
        const std::size_t end = messages.find('\n', at);
        const std::string line = messages.substr(at, end - at);
        at = end == std::string::npos ? messages.size() : end + 1;
        const std::size_t space = line.find(' ');
        if (space == std::string::npos || line.compare(0, 5, "track") == 0 || line.compare(0, 4, "file") == 0)
            continue;
        const std::string time = line.substr(0, space);
        const std::string message = line.substr(space + 1);
        if (message.compare(0, 4, "meta") == 0 || message == "sysex")
            continue;
        const char kind = message[0];
        const bool off = kind == '8' || (kind == '9' && message.size() >= 8 && message.compare(6, 2, "00") == 0);
        found.push_back(time + " " + (off ? "off " + message.substr(1, 1) + " " + message.substr(3, 2) : message));
    }
    std::sort(found.begin(), found.end());
    return found;
}

RoundTripBytes RoundTripReadWrite(const RoundTripBytes& file, bool format1, std::string& error)
{
    MidiDocument d;
    CMidiFileReader reader(CString(""));
    if (!reader.ReadFromMemory(d.midi, file.data(), static_cast<int64_t>(file.size()))) {
        error = reader.GetErrorText().GetString();
        return {};
    }
    d.midi->m_bFormat1 = format1;
    return CMidiFileWriter(d.midi).WriteToMemory(0);
}

TEST(MidiFileRoundTrip, RandomFilesReadWriteAndReadAgainWithEqualEvents)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList written;
    std::string ours;
    for (int n = 0; n < kRoundTripFiles; ++n) {
        std::mt19937 random(static_cast<unsigned>(n));
        const int format = n % 2;
        SCOPED_TRACE("file " + std::to_string(n) + " of format " + std::to_string(format));
        const RoundTripBytes generated = RoundTripFile(random, format);
        std::string error;
        const RoundTripBytes first = RoundTripReadWrite(generated, format == 1, error);
        ASSERT_FALSE(first.empty()) << error;
        const RoundTripBytes second = RoundTripReadWrite(first, format == 1, error);
        ASSERT_FALSE(second.empty()) << error;
        // The channel messages of the file, as the writer gives them.
        EXPECT_EQ(RoundTripChannelMessages(RoundTripMessages(first, "")),
                  RoundTripChannelMessages(RoundTripMessages(generated, "")));
        // Read again, every message comes back in its place.
        EXPECT_EQ(RoundTripMessages(second, ""), RoundTripMessages(first, ""))
            << RoundTripMessages(generated, "generated");
        const QString path = folder.filePath(QStringLiteral("written-%1.mid").arg(n));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(first.data()), static_cast<qint64>(first.size()));
        file.close();
        written << path;
        ours += RoundTripMessages(first, path.toStdString());
    }
    const QString python = FindPythonWithMido(folder.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido): the files are not read by mido";
    const ProgramRun run = RunProgram(
        python, QStringList{QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-messages")} + written,
        folder.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure << run.output.substr(0, 2000);
    EXPECT_EQ(run.output, ours);
}

} // namespace
} // namespace qn::test
