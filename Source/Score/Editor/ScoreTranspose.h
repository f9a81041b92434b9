// Carries out a transposition (what the "Transpose" dialog chooses), over a range of
// measures of one part, as one undoable step ("Transpose"):
// - by pitch: every note moves by the half steps;
// - by key: the key signatures of the range take the key reached by the
//   interval from the starting key to the chosen one, and the notes move by
//   that interval in the direction chosen (with no direction they keep
//   their places under the new key);
// - by clef: the range is written under the chosen clef (a clef where the
//   range starts, the old clef back after it), the notes keep their sound,
//   moved by the octaves chosen.
// Notes keep their sound relations: each note is given the MIDI pitch it
// had plus the interval, spelled in the key in force.  Percussion and
// tablature staves are left alone.  The chord symbols of the range follow
// the notes by the same interval (an octave leaves them as they are), each
// through the mover the caller gives, spelled for the key in force after.
#pragma once

#include <functional>

namespace qn {

class CGuitarChordChunk;
class CScoreOperator;
class CSystemManager;

enum EnumTransposeType : int { kTransposeClef = 0, kTransposeKey = 1, kTransposePitch = 2 };
enum EnumTransposeDirection : int { kDirectionDown = -1, kDirectionNone = 0, kDirectionUp = 1, kDirectionClosest = 2 };

struct TransposeChoice
{
    int type = 1;          // 0 clef, 1 key, 2 pitch
    int direction = 1;     // 0 none, 1 up, 2 closest, -1 down
    int halfSteps = 0;     // -12 to 12
    int octaves = 0;       // -2 to 2
    int startingKey = 0;   // sharps positive, flats negative
    int key = 0;           // the key chosen
    int clef = 1;          // ClefType 1 to 9
    int firstMeasure = 0;  // measure numbers, both included
    int lastMeasure = 0;
    int staff = -1;        // index of the staff in the part; -1 all
    int voice = -1;        // 0 to 3; -1 all
    bool adjustStems = true;  // stems turn where their notes cross the middle line
};

// Semitones the notes move.
int TransposeSemitones(const TransposeChoice& choice);

// The key `key` moved by the interval from `from` to `to`, kept in -7 to 7.
int TransposedKey(int key, int from, int to);

// Moves one chord symbol by `semitones`, spelled with flats when
// `direction` is negative, sharps otherwise; false when nothing changed.
using ChordSymbolMover = std::function<bool(CScoreOperator* op, CGuitarChordChunk* chord, int semitones, int direction)>;

// Carries the transposition out; false when the range holds nothing to
// change (nothing is recorded then).  Without a mover the chord symbols
// stay as they are.
bool TransposeMeasures(CScoreOperator* op, CSystemManager& manager, const TransposeChoice& choice,
                       const ChordSymbolMover& chordSymbols = {});

} // namespace qn
