// A small reader of the notes of a partwise MusicXML file, kept apart from
// the program's import: it measures what another program wrote (MuseScore's
// own writing of a file it read) in the terms of ScoreNotes, so that one
// comparison serves both readings.
//
// Parts in file order, their staves numbered across parts from the top;
// measures counted in file order per part; onsets in quarter notes from the
// measure's start, built from divisions, duration, chord, backup and
// forward; the written pitch as a MIDI key number from step, alter and
// octave (display-step and display-octave of unpitched notes); grace flag
// and tie start.  Rests are not notes.
#pragma once

#include "ScoreNotes.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <string>
#include <vector>

namespace qn {
namespace test {

struct MusicXmlReading
{
    std::vector<ScoreNote> notes;  // sorted by (staff, measure, onset, pitch)
    // Per note: the number, counted through the file, of the "note" that
    // began its chord (a note without "chord"), so that the order of grace
    // notes written at one onset is kept.
    std::vector<int> chords;
    int staves = 0;                // staves of all parts
    int measures = 0;              // the most measures of one part
};

// False with the reason in `error` when the bytes are not a well-formed
// partwise MusicXML document.
bool ReadMusicXmlNotes(const QByteArray& xml, MusicXmlReading& reading, std::string& error);
bool ReadMusicXmlNotesFromFile(const QString& path, MusicXmlReading& reading, std::string& error);

} // namespace test
} // namespace qn
