// Spelling a MIDI pitch in a key: the written letter, its octave and the
// accidental, as the score writes a note given by its sounding pitch.
#pragma once

#include <array>

namespace qn {

struct CPitchSpelling
{
    // A spelled pitch class: the letter step (0 = C ... 6 = B) and the
    // accidental index (0 double flat, 1 flat, 2 none, 3 sharp, 4 double
    // sharp).
    struct MusicNote
    {
        int step;
        int accidental;
    };
    static constexpr int kPitchClasses = 12;
    static constexpr int kKeyColumns = 15;  // 7 flats (column 0) to 7 sharps (column 14)
    using SpellingTable = std::array<std::array<MusicNote, kKeyColumns>, kPitchClasses>;

    // The accidental codes of the indexes: double flat, flat, none, sharp,
    // double sharp.
    static constexpr std::array<int, 5> kAccidentalCodes{48, 32, 0, 128, 192};

    // Row = pitch class, column = 7 + sharps or 7 - flats.  In every key the
    // seven notes of its major scale are spelled as in that scale, and the
    // other five as the lowered second, the lowered third, the raised
    // fourth, the raised fifth and the lowered seventh degree.
    static const SpellingTable Midi2MusicNote;

    // Spells the MIDI pitch in the key (kind 128 sharps, 32 flats, anything
    // else none; count 0 to 7, a count outside is taken as the nearest end).
    // The octave is the written letter's: B sharp belongs to the octave
    // below its pitch, C flat to the octave above.  Negative pitches count
    // octaves below 0.
    static void GetMusicPitch(int midiPitch, unsigned char keyKind, int keyCount, int& octave, int& step,
                              int& accidental);
};

} // namespace qn
