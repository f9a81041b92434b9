// The staff positions of the sharps (F C G D A E B) and flats (B E A D G C
// F) of a key signature under the treble, bass and C clefs and the F clef
// on the middle line, as the projection search of keys walks them: each a
// code 0x80 + p with p the half spacings up from the bottom line (0 the
// bottom line, 8 the top line).
#pragma once

namespace qn {

using KeyOrder = unsigned char[7];

extern const KeyOrder treble_sharps, treble_flats;
extern const KeyOrder altoA_sharps, altoA_flats;   // C clef on the second line
extern const KeyOrder altoC_sharps, altoC_flats;   // on the third line
extern const KeyOrder altoE_sharps, altoE_flats;   // on the fourth line
extern const KeyOrder bass_sharps, bass_flats;
extern const KeyOrder soprano_sharps, soprano_flats;     // C clef on the bottom line
extern const KeyOrder baritone_sharps, baritone_flats;   // F clef on the middle line, C clef on the top line

// The position p of a code.
constexpr int KeyCodePosition(unsigned char code)
{
    return static_cast<int>(code) - 0x80;
}

// The sharps (flats) of a clef code of the score, null for a clef that
// gets no key search (none, percussion, tablature).  An octave clef's key
// stands where its plain clef's does.
const unsigned char* KeyOrderOf(int clef, bool flats);

// The key search's choice between the sharps it found (how many, the first
// one's left edge) and the flats: when both found some, the one beginning
// further left (the flats by at least u); the key as count | 0x100 for
// sharps, count | 0x200 for flats, 0 when the counts are equal.
int ChooseSharpsOrFlats(int sharps, int sharpLeft, int flats, int flatLeft, int u);

} // namespace qn
