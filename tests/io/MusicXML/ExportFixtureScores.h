// Small real scores that the MusicXML export tests write: built through the
// model's own classes and the score operator, each with its systems laid
// out at their favourite widths.
#pragma once

#include "../../score/Chunks/ChunkTestSupport.h"

namespace qn::test {

// Two measures of a flute in G major and 3/4: a dotted quarter, an eighth
// and a quarter, then a half note, a quarter rest and a final barline.
void BuildSmallScore(ChunkScore& s);

// A piano grand staff in D major, 4/4: chords, a second voice, a dotted
// quarter and a dotted half, rests, and accidentals that carry to later
// notes of their measure (a natural against the key, a sharp on E).
void BuildPianoScore(ChunkScore& s);

// A clarinet in B flat (sounding a tone lower): a grace note, a tie across
// the barline into a change from 4/4 to 3/4, a triplet of eighths, a rest,
// then a change to D major with a sextuplet of sixteenths, a dotted
// sixteenth and a thirty-second.
void BuildClarinetScore(ChunkScore& s);

// A violin and a double bass (sounding an octave lower), each a part of
// its own, in E flat major and 6/8: a dotted eighth and a sixteenth under a
// natural, a sharp tied over the barline, a measure of the bass that holds
// only a whole rest, and a chord of which one note is tied.
void BuildDuoScore(ChunkScore& s);

// A drum staff in 4/4: chords of two drums, quarters and a pair of eighths.
void BuildDrumScore(ChunkScore& s);

// An oboe in E flat major, 4/4: an E flat half, then a B natural half tied
// on over three bar lines (two whole notes) into a half, then a G half.
void BuildTiedScore(ChunkScore& s);

struct ExportFixtureScore
{
    const char* name;  // also the exported file's base name
    int systems;
    void (*build)(ChunkScore&);
};

// The scores above, with the number of systems each is built on.
inline constexpr ExportFixtureScore kExportFixtureScores[] = {
    {"air", 2, BuildSmallScore},
    {"piano", 2, BuildPianoScore},
    {"clarinet", 3, BuildClarinetScore},
    {"duo", 2, BuildDuoScore},
    {"drums", 1, BuildDrumScore},
    {"tied", 4, BuildTiedScore},
};

} // namespace qn::test
