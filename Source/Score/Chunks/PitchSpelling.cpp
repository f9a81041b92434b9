#include "Score/Chunks/PitchSpelling.h"

#include <algorithm>

namespace qn {

namespace {

constexpr unsigned char kSharpKey = 128;
constexpr unsigned char kFlatKey = 32;
constexpr int kMaxKeyAccidentals = 7;
constexpr int kNoAccidental = 2;

// The pitch class of each natural letter, C first.
constexpr int kNaturalPitch[7] = {0, 2, 4, 5, 7, 9, 11};

// Semitones above the tonic: the scale degree (0 = tonic) and its
// alteration in the key's major scale (the five chromatic notes lowered or
// raised from their degree).
struct Degree
{
    int degree;
    int alteration;
};
constexpr Degree kDegrees[12] = {
    {0, 0}, {1, -1}, {1, 0}, {2, -1}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {5, 0}, {6, -1}, {6, 0},
};

constexpr int Modulo(int value, int divisor)
{
    return (value % divisor + divisor) % divisor;
}

constexpr CPitchSpelling::SpellingTable BuildSpellingTable()
{
    CPitchSpelling::SpellingTable table{};
    for (int column = 0; column < CPitchSpelling::kKeyColumns; ++column) {
        const int sharps = column - kMaxKeyAccidentals;  // negative: flats
        // Each sharp moves the tonic a fifth up: 7 semitones, 4 letters.
        const int tonicPitch = Modulo(7 * sharps, 12);
        const int tonicLetter = Modulo(4 * sharps, 7);
        for (int pitch = 0; pitch < CPitchSpelling::kPitchClasses; ++pitch) {
            const Degree degree = kDegrees[Modulo(pitch - tonicPitch, 12)];
            const int letter = Modulo(tonicLetter + degree.degree, 7);
            // Semitones from the natural letter, -2 to 2.
            const int shift = Modulo(pitch - kNaturalPitch[letter] + 6, 12) - 6;
            table[static_cast<std::size_t>(pitch)][static_cast<std::size_t>(column)] = {letter,
                                                                                         shift + kNoAccidental};
        }
    }
    return table;
}

constexpr CPitchSpelling::SpellingTable kSpelling = BuildSpellingTable();

} // namespace

const CPitchSpelling::SpellingTable CPitchSpelling::Midi2MusicNote = kSpelling;

void CPitchSpelling::GetMusicPitch(int midiPitch, unsigned char keyKind, int keyCount, int& octave, int& step,
                                int& accidental)
{
    const int count = std::clamp(keyCount, 0, kMaxKeyAccidentals);
    int column = kMaxKeyAccidentals;
    if (keyKind == kSharpKey)
        column += count;
    else if (keyKind == kFlatKey)
        column -= count;

    const int pitchClass = Modulo(midiPitch, 12);
    // Floor division without the subtraction, which overflows near INT_MIN.
    octave = midiPitch / 12 - (midiPitch < 0 && pitchClass != 0 ? 1 : 0);
    const MusicNote& note = kSpelling[static_cast<std::size_t>(pitchClass)][static_cast<std::size_t>(column)];
    step = note.step;
    accidental = note.accidental >= 0 && note.accidental < static_cast<int>(kAccidentalCodes.size())
                     ? kAccidentalCodes[static_cast<std::size_t>(note.accidental)]
                     : 0;
    if (pitchClass == 0 && step == 6)
        --octave;
    else if (pitchClass == 11 && step == 0)
        ++octave;
}

} // namespace qn
