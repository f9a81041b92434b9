// A small reader of Standard MIDI Files for the tests that compare what
// other programs play from our MusicXML exports: the notes of every track,
// each with its channel, key, start and length in ticks of the header's
// division (ticks per quarter note).  Tempo and every other event are
// skipped; a note on with velocity 0 is a note off.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace qn::test {

struct SmfNote
{
    int track = 0;    // 0-based, in file order
    int channel = 0;  // 0 to 15
    int key = 0;      // MIDI key 0 to 127
    int64_t start = 0;   // ticks from the start of the file
    int64_t length = 0;  // ticks from note on to note off

    bool operator==(const SmfNote& other) const
    {
        return track == other.track && channel == other.channel && key == other.key && start == other.start &&
               length == other.length;
    }
};

// "track 1 channel 0 key 60 at 480 for 240", for test messages.
void PrintTo(const SmfNote& note, std::ostream* out);

struct SmfNotes
{
    int format = 0;
    int division = 0;  // ticks per quarter note
    int tracks = 0;
    std::vector<SmfNote> notes;  // by track, then by start, then by key
    std::string error;           // empty when the file was read whole
};

// The notes of the file's bytes.  A damaged file gives the notes read
// before the damage and an error; a note still sounding at the end of its
// track ends there.
SmfNotes ReadSmfNotes(const std::string& bytes);

// The notes of the file at the path; an error when it cannot be read.
SmfNotes ReadSmfNotesFile(const std::string& path);

} // namespace qn::test
