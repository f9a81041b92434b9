// The test MIDI reader on hand-made files: header, tracks, running status,
// velocity-0 offs, skipped meta and system events, and damaged files.
#include "SmfNotes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace qn::test {
namespace {

std::string B(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes += static_cast<char>(v);
    return bytes;
}

std::string Big32(size_t value)
{
    return B({static_cast<int>(value >> 24 & 0xFF), static_cast<int>(value >> 16 & 0xFF),
              static_cast<int>(value >> 8 & 0xFF), static_cast<int>(value & 0xFF)});
}

// "MThd", length 6, format, track count, division.
std::string Header(int format, int tracks, int division)
{
    return "MThd" + Big32(6) + B({0, format, 0, tracks, division >> 8 & 0xFF, division & 0xFF});
}

// "MTrk", length, the events.
std::string Track(const std::string& events)
{
    return "MTrk" + Big32(events.size()) + events;
}

const std::string kEnd = B({0x00, 0xFF, 0x2F, 0x00});  // delta 0, end of track

struct Case
{
    const char* name;
    std::string file;
    int division;
    std::vector<SmfNote> notes;
    bool damaged;
};

TEST(SmfNotes, ReadsTheNotesOfHandMadeFiles)
{
    const std::vector<Case> cases = {
        {"one note, off by 8x", Header(0, 1, 96) + Track(B({0x00, 0x90, 60, 64,  // on C4
                                                            0x60, 0x80, 60, 0})  // delta 96, off
                                                         + kEnd),
         96, {{0, 0, 60, 0, 96}}, false},
        {"running status and velocity-0 offs",
         Header(0, 1, 480) + Track(B({0x00, 0x91, 60, 80,        // on C4, channel 2
                                      0x83, 0x60, 62, 80,        // delta 480, running: on D4
                                      0x00, 60, 0,               // running: C4 off (velocity 0)
                                      0x81, 0x70, 62, 0})        // delta 240, running: D4 off
                                   + kEnd),
         480, {{0, 1, 60, 0, 480}, {0, 1, 62, 480, 240}}, false},
        {"tempo, text, sysex and controllers skipped",
         Header(0, 1, 96) + Track(B({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo
                                     0x00, 0xFF, 0x01, 0x02, 'h', 'i',          // text
                                     0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,        // sysex
                                     0x00, 0xB0, 7, 100,                        // volume
                                     0x00, 0xC0, 5,                             // program: one data byte
                                     0x0C, 0x90, 67, 1,                         // delta 12: on G4
                                     0x18, 0x90, 67, 0})                        // delta 24: off
                                  + kEnd),
         96, {{0, 0, 67, 12, 24}}, false},
        {"two tracks, the second on the drum channel",
         Header(1, 2, 96) + Track(B({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) + kEnd) +
             Track(B({0x30, 0x99, 36, 100, 0x30, 0x89, 36, 0}) + kEnd),
         96, {{1, 9, 36, 48, 48}}, false},
        {"a chord sorted by key, the same key twice oldest first",
         Header(0, 1, 96) + Track(B({0x00, 0x90, 64, 64, 0x00, 0x90, 60, 64,  // E4 and C4 together
                                     0x10, 0x90, 60, 64,                     // delta 16: C4 again
                                     0x10, 0x80, 60, 0,                      // delta 16: the first C4 ends
                                     0x00, 0x80, 64, 0, 0x10, 0x80, 60, 0})  // E4 ends, delta 16: the second C4
                                  + kEnd),
         96, {{0, 0, 60, 0, 32}, {0, 0, 64, 0, 32}, {0, 0, 60, 16, 32}}, false},
        {"a note left sounding ends with its track, an unknown chunk is skipped",
         Header(0, 1, 96) + "XTRA" + Big32(2) + B({1, 2}) +
             Track(B({0x00, 0x90, 72, 64, 0x40, 0xFF, 0x2F, 0x00})),
         96, {{0, 0, 72, 0, 64}}, false},
        {"a track cut inside an event", Header(0, 1, 96) + Track(B({0x00, 0x90, 60, 64, 0x10, 0x80, 60})), 96,
         {}, true},
        {"a data byte before any status", Header(0, 1, 96) + Track(B({0x00, 60, 64}) + kEnd), 96, {}, true},
        {"fewer tracks than declared", Header(1, 2, 96) + Track(kEnd), 96, {}, true},
        {"a track longer than the file", Header(0, 1, 96) + "MTrk" + Big32(1000) + kEnd, 96, {}, true},
        {"a division in frames", Header(0, 1, 0xE728) + Track(kEnd), 0, {}, true},
        {"not a MIDI file", "RIFF0000", 0, {}, true},
        {"a header cut short", "MThd" + Big32(6) + B({0, 0}), 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SmfNotes read = ReadSmfNotes(c.file);
        EXPECT_EQ(read.division, c.division);
        EXPECT_EQ(read.notes, c.notes);
        EXPECT_EQ(!read.error.empty(), c.damaged) << read.error;
    }
}

TEST(SmfNotes, AMissingFileIsAnError)
{
    EXPECT_FALSE(ReadSmfNotesFile("/nonexistent-folder/none.mid").error.empty());
}

} // namespace
} // namespace qn::test
