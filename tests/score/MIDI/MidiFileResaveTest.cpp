// Files of other programs, and damaged ones, read and saved again: every
// track chunk written ends in exactly one end of track, a format-2 file
// keeps all its tracks, every controller comes back with its value and
// time.  mido reads every file written.
#include "MidiTestSupport.h"
#include "SmfBytes.h"

#include "../../io/MusicXML/OtherPrograms.h"
#include "../../io/MusicXML/SmfNotes.h"

#include "MIDI/Files/MidiFileReader.h"
#include "MIDI/Files/MidiFileWriter.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace qn::test {
namespace {

using Bytes = std::vector<unsigned char>;
using smf::File;
using smf::kEnd;

// One event of a chunk as a file holds it.
struct SmfEvent
{
    long time = 0;
    int status = 0;  // with its channel; 0xFF for meta events
    int first = 0;   // controller, key, meta type
    int second = 0;  // value, velocity, meta length

    bool operator==(const SmfEvent& o) const
    {
        return std::tie(time, status, first, second) == std::tie(o.time, o.status, o.first, o.second);
    }
    bool operator<(const SmfEvent& o) const
    {
        return std::tie(time, status, first, second) < std::tie(o.time, o.status, o.first, o.second);
    }
};

void PrintTo(const SmfEvent& e, std::ostream* out)
{
    *out << e.time << ":" << std::hex << e.status << std::dec << " " << e.first << " " << e.second;
}

struct SmfChunk
{
    std::vector<SmfEvent> events;
    Bytes bytes;  // the chunk's data
};

// The track chunks of a well-formed file, every event in them (running
// status resolved); an empty list and a failure for anything else.
std::vector<SmfChunk> Chunks(const Bytes& file)
{
    std::vector<SmfChunk> chunks;
    auto big = [&](std::size_t at, int size) {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | file.at(at + static_cast<std::size_t>(i));
        return value;
    };
    if (file.size() < 14 || !std::equal(file.begin(), file.begin() + 4, "MThd")) {
        ADD_FAILURE() << "no header";
        return {};
    }
    std::size_t at = 14;
    const uint32_t declared = big(10, 2);
    while (at + 8 <= file.size()) {
        if (!std::equal(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4, "MTrk")) {
            ADD_FAILURE() << "a chunk that is no track at " << at;
            return {};
        }
        const uint32_t length = big(at + 4, 4);
        const std::size_t begin = at + 8;
        const std::size_t end = begin + length;
        if (end > file.size()) {
            ADD_FAILURE() << "a chunk past the file's end";
            return {};
        }
        SmfChunk chunk;
        chunk.bytes.assign(file.begin() + static_cast<long>(begin), file.begin() + static_cast<long>(end));
        std::size_t p = begin;
        auto number = [&] {
            uint32_t value = 0;
            unsigned char byte = 0;
            do {
                byte = file.at(p++);
                value = value << 7 | (byte & 0x7F);
            } while ((byte & 0x80) != 0);
            return value;
        };
        long time = 0;
        int running = 0;
        while (p < end) {
            time += static_cast<long>(number());
            SmfEvent event;
            event.time = time;
            int status = file.at(p);
            if (status < 0x80)
                status = running;
            else
                ++p;
            event.status = status;
            if (status == 0xFF) {
                event.first = file.at(p++);
                event.second = static_cast<int>(number());
                p += static_cast<std::size_t>(event.second);
            } else if (status == 0xF0 || status == 0xF7) {
                event.first = static_cast<int>(number());
                p += static_cast<std::size_t>(event.first);
            } else {
                running = status;
                event.first = file.at(p++);
                if ((status & 0xF0) != 0xC0 && (status & 0xF0) != 0xD0)
                    event.second = file.at(p++);
            }
            chunk.events.push_back(event);
        }
        if (p != end)
            ADD_FAILURE() << "an event past its chunk's end";
        chunks.push_back(std::move(chunk));
        at = end;
    }
    EXPECT_EQ(chunks.size(), declared) << "the header counts the chunks";
    return chunks;
}

// Every chunk ends in the end of track and holds no other.
void ExpectOneEndOfTrackEach(const Bytes& file)
{
    const std::vector<SmfChunk> chunks = Chunks(file);
    ASSERT_FALSE(chunks.empty());
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        SCOPED_TRACE("chunk " + std::to_string(i));
        const Bytes& bytes = chunks[i].bytes;
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(Bytes(bytes.end() - 3, bytes.end()), (Bytes{0xFF, 0x2F, 0x00}));
        EXPECT_EQ(std::count_if(chunks[i].events.begin(), chunks[i].events.end(),
                                [](const SmfEvent& e) { return e.status == 0xFF && e.first == 0x2F; }),
                  1);
    }
}

// The controllers of the file, each with its track's time.
std::vector<SmfEvent> Controllers(const Bytes& file)
{
    std::vector<SmfEvent> controllers;
    for (const SmfChunk& chunk : Chunks(file))
        for (const SmfEvent& e : chunk.events)
            if ((e.status & 0xF0) == 0xB0)
                controllers.push_back(e);
    std::sort(controllers.begin(), controllers.end());
    return controllers;
}

// The file's bytes read into a model, written again in the format.
Bytes Resave(const Bytes& file, bool format1)
{
    MidiDocument d;
    CMidiFileReader reader(CString(""));
    EXPECT_TRUE(reader.ReadFromMemory(d.midi, file.data(), static_cast<int64_t>(file.size())))
        << reader.GetErrorText().GetString();
    d.midi->m_bFormat1 = format1;
    return CMidiFileWriter(d.midi).WriteToMemory(0);
}

SmfNotes NotesOf(const Bytes& file)
{
    return ReadSmfNotes(std::string(file.begin(), file.end()));
}

// mido reads each file without an error (skipped where it is missing).
void ExpectMidoReads(const std::vector<Bytes>& files)
{
    QTemporaryDir folder;
    const QString python = FindPythonWithMido(folder.path());
    if (python.isEmpty())
        return;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString path = folder.filePath(QStringLiteral("written%1.mid").arg(i));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(files[i].data()), static_cast<qint64>(files[i].size()));
        out.close();
        const ProgramRun run = RunProgram(
            python, {QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-dump"), path}, folder.path(), 120);
        EXPECT_TRUE(run.ok) << "file " << i << ": " << run.failure << run.output;
    }
}

Bytes With(Bytes events, const Bytes& more)
{
    events.insert(events.end(), more.begin(), more.end());
    return events;
}

// Track chunks without their end of track, as damaged files have them.
TEST(MidiFileResave, EveryChunkWrittenEndsInOneEndOfTrack)
{
    const Bytes note{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40};
    const Bytes sounding{0x00, 0x90, 0x40, 0x50, 0x30, 0x91, 0x43, 0x50};  // never ended
    const Bytes text{0x00, 0xFF, 0x01, 0x02, 'h', 'i'};
    const struct
    {
        const char* name;
        std::size_t notes;  // the notes of the file, those never ended among them
        Bytes file;
    } cases[] = {
        {"format 1, no chunk ends", 3, File(1, 96, {text, note, sounding})},
        {"format 1, one chunk ends", 1, File(1, 96, {With(text, kEnd), note})},
        {"format 0 without end", 3, File(0, 96, {With(note, sounding)})},
        {"an empty chunk", 0, File(1, 96, {With(text, kEnd), {}})},
        {"only a text", 0, File(1, 96, {text})},
        {"a chunk whose length runs past the file", 1,
         [&] {
             Bytes file = File(1, 96, {note});
             file[21] = 0x40;  // the length's low byte: 64 where 8 bytes follow
             return file;
         }()},
        {"format 2 without ends", 3, File(2, 96, {note, sounding, text})},
    };
    std::vector<Bytes> written;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool format1 : {true, false}) {
            SCOPED_TRACE(format1 ? "saved as format 1" : "saved as format 0");
            const Bytes file = Resave(c.file, format1);
            ExpectOneEndOfTrackEach(file);
            // The notes of the damaged file are all there again.
            const SmfNotes after = NotesOf(file);
            EXPECT_EQ(after.error, "");
            EXPECT_EQ(after.notes.size(), c.notes);
            // Saved once more, the file stays as it is.
            EXPECT_EQ(Resave(file, format1), file);
            written.push_back(file);
        }
    }
    ExpectMidoReads(written);
}

// A format-2 file: three tracks of their own, fourteen notes; saved as
// format 1 (or merged into format 0) every note is kept.
TEST(MidiFileResave, AFormat2FileKeepsEveryTrack)
{
    auto notes = [](int channel, int key, int count) {
        Bytes events{0x00, 0xFF, 0x03, 0x01, static_cast<unsigned char>('A' + channel)};
        for (int i = 0; i < count; ++i) {
            const unsigned char k = static_cast<unsigned char>(key + i);
            events.insert(events.end(), {0x00, static_cast<unsigned char>(0x90 | channel), k, 0x50, 0x30,
                                         static_cast<unsigned char>(0x80 | channel), k, 0x00});
        }
        return With(events, kEnd);
    };
    const Bytes file = File(2, 48, {notes(0, 60, 4), notes(1, 48, 5), notes(2, 72, 5)});
    const SmfNotes before = NotesOf(file);
    ASSERT_EQ(before.error, "");
    ASSERT_EQ(before.notes.size(), 14u);

    const Bytes format1 = Resave(file, true);
    const SmfNotes after = NotesOf(format1);
    EXPECT_EQ(after.format, 1);
    EXPECT_EQ(after.tracks, 3);
    EXPECT_EQ(after.notes, before.notes) << "each track's notes in a chunk of their own";
    ExpectOneEndOfTrackEach(format1);
    EXPECT_EQ(Resave(format1, true), format1);

    const Bytes format0 = Resave(file, false);
    const SmfNotes merged = NotesOf(format0);
    EXPECT_EQ(merged.tracks, 1);
    ASSERT_EQ(merged.notes.size(), 14u);
    std::vector<SmfNote> expected = before.notes;
    for (SmfNote& n : expected)
        n.track = 0;
    std::vector<SmfNote> got = merged.notes;
    const auto order = [](const SmfNote& a, const SmfNote& b) {
        return std::tie(a.start, a.channel, a.key) < std::tie(b.start, b.channel, b.key);
    };
    std::sort(expected.begin(), expected.end(), order);
    std::sort(got.begin(), got.end(), order);
    EXPECT_EQ(got, expected);
    ExpectMidoReads({format1, format0});
}

// Coarse and fine halves at one time, halves alone, controllers without a
// fine partner: each comes back with its value and time.
TEST(MidiFileResave, EveryControllerReadIsWrittenBack)
{
    const struct
    {
        const char* name;
        Bytes events;
    } cases[] = {
        {"fine pan after its coarse half", {0x00, 0xB0, 10, 64, 0x00, 0xB0, 42, 33}},
        {"fine pan alone", {0x00, 0xB0, 42, 7}},
        {"fine pan before its coarse half", {0x00, 0xB0, 42, 9, 0x00, 0xB0, 10, 20}},
        {"fine volume of value 0", {0x00, 0xB3, 7, 100, 0x00, 0xB3, 39, 0}},
        {"fine half at another time", {0x00, 0xB0, 1, 5, 0x10, 0xB0, 33, 6}},
        {"a table of controllers",
         {0x00, 0xB0, 10, 64, 0x00, 42, 33, 0x00, 7, 100, 0x00, 39, 5, 0x08, 1, 3, 0x08, 64, 127, 0x08, 42, 1,
          0x08, 39, 2, 0x08, 64, 0}},
        {"under running status between notes",
         {0x00, 0x90, 60, 64, 0x00, 0xB0, 10, 1, 0x00, 42, 2, 0x18, 0x80, 60, 0, 0x00, 0xB0, 64, 127}},
    };
    std::vector<Bytes> written;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = File(1, 96, {kEnd, With(c.events, kEnd)});
        const std::vector<SmfEvent> before = Controllers(file);
        ASSERT_FALSE(before.empty());
        for (const bool format1 : {true, false}) {
            SCOPED_TRACE(format1 ? "format 1" : "format 0");
            const Bytes again = Resave(file, format1);
            EXPECT_EQ(Controllers(again), before);
            EXPECT_EQ(Resave(again, format1), again);
            written.push_back(again);
        }
    }
    ExpectMidoReads(written);
}

} // namespace
} // namespace qn::test
