// Spelling MIDI pitches in a key: the table and the octave of the written
// letter.
#include "Score/Chunks/PitchSpelling.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace qn {
namespace {

constexpr unsigned char kSharps = 128;
constexpr unsigned char kFlats = 32;
constexpr int kDoubleFlat = 48, kFlat = 32, kNone = 0, kSharp = 128, kDoubleSharp = 192;

struct Spelled
{
    int octave;
    int step;
    int accidental;
    bool operator==(const Spelled& o) const
    {
        return octave == o.octave && step == o.step && accidental == o.accidental;
    }
};

std::ostream& operator<<(std::ostream& out, const Spelled& s)
{
    return out << "octave " << s.octave << " step " << s.step << " accidental " << s.accidental;
}

Spelled Spell(int midi, unsigned char kind, int count)
{
    Spelled s{-100, -100, -100};
    CPitchSpelling::GetMusicPitch(midi, kind, count, s.octave, s.step, s.accidental);
    return s;
}

struct SpellCase
{
    const char* name;
    int midi;
    unsigned char kind;
    int count;
    Spelled expected;
};

class SpellPitch : public ::testing::TestWithParam<SpellCase>
{
};

TEST_P(SpellPitch, SpellsAsTheKeyWants)
{
    const SpellCase& c = GetParam();
    EXPECT_EQ(Spell(c.midi, c.kind, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SpellPitch,
    ::testing::Values(SpellCase{"DFlatWithoutKey", 61, 0, 0, {5, 1, kFlat}},
                      SpellCase{"BSharpInEMajorBelongsToTheOctaveBelow", 60, kSharps, 4, {4, 6, kSharp}},
                      SpellCase{"CFlatInBFlatMajorBelongsToTheOctaveAbove", 71, kFlats, 2, {6, 0, kFlat}},
                      SpellCase{"EDoubleFlatInCFlatMajor", 62, kFlats, 7, {5, 2, kDoubleFlat}},
                      SpellCase{"FSharpWithoutKey", 66, 0, 0, {5, 3, kSharp}},
                      SpellCase{"BFlatWithoutKey", 70, 0, 0, {5, 6, kFlat}},
                      SpellCase{"AFlatInGMajor", 68, kSharps, 1, {5, 5, kFlat}},
                      SpellCase{"FInGMajor", 65, kSharps, 1, {5, 3, kNone}},
                      SpellCase{"FDoubleSharpInBMajor", 67, kSharps, 5, {5, 3, kDoubleSharp}},
                      SpellCase{"DDoubleFlatInCFlatMajor", 60, kFlats, 7, {5, 1, kDoubleFlat}},
                      SpellCase{"BDoubleFlatInCFlatMajor", 69, kFlats, 7, {5, 6, kDoubleFlat}},
                      SpellCase{"FFlatInEFlatMajor", 64, kFlats, 3, {5, 3, kFlat}},
                      SpellCase{"EFlatWithoutKey", 63, 0, 0, {5, 2, kFlat}},
                      SpellCase{"GSharpWithoutKey", 68, 0, 0, {5, 4, kSharp}},
                      SpellCase{"BFlatInGMajor", 70, kSharps, 1, {5, 6, kFlat}},
                      SpellCase{"CSharpInGMajor", 61, kSharps, 1, {5, 0, kSharp}},
                      SpellCase{"DSharpInGMajor", 63, kSharps, 1, {5, 1, kSharp}},
                      SpellCase{"FSharpInGMajorKeepsItsSharp", 66, kSharps, 1, {5, 3, kSharp}},
                      SpellCase{"ESharpInCSharpMajor", 65, kSharps, 7, {5, 2, kSharp}},
                      SpellCase{"BSharpInCSharpMajorBelongsToTheOctaveBelow", 72, kSharps, 7, {5, 6, kSharp}},
                      SpellCase{"BDoubleFlatInAFlatMajor", 69, kFlats, 4, {5, 6, kDoubleFlat}},
                      SpellCase{"ENaturalInAFlatMajor", 64, kFlats, 4, {5, 2, kNone}},
                      SpellCase{"CFlatTonicOfCFlatMajorBelongsToTheOctaveAbove", 59, kFlats, 7, {5, 0, kFlat}},
                      SpellCase{"LowestPitchInDMajor", 0, kSharps, 2, {0, 0, kNone}},
                      SpellCase{"HighestPitchInEFlatMajor", 127, kFlats, 3, {10, 4, kNone}},
                      SpellCase{"AnotherKindCountsAsNoKey", 61, 8, 3, {5, 1, kFlat}},
                      SpellCase{"MoreThanSevenSharpsCountAsSeven", 60, kSharps, 12, {4, 6, kSharp}},
                      SpellCase{"ANegativeCountCountsAsNone", 61, kFlats, -4, {5, 1, kFlat}},
                      SpellCase{"ANegativePitchLiesBelowOctaveZero", -1, 0, 0, {-1, 6, kNone}}),
    qn::test::CaseName<SpellCase>);

// The semitones of a written note: letter, accidental and octave.
int Sounding(const Spelled& s)
{
    static constexpr int kNatural[7] = {0, 2, 4, 5, 7, 9, 11};
    int shift = 0;
    switch (s.accidental) {
    case kDoubleFlat: shift = -2; break;
    case kFlat: shift = -1; break;
    case kSharp: shift = 1; break;
    case kDoubleSharp: shift = 2; break;
    default: break;
    }
    return 12 * s.octave + kNatural[s.step] + shift;
}

TEST(PitchSpelling, EverySpellingSoundsThePitchItSpells)
{
    for (int count = 0; count <= 7; ++count)
        for (unsigned char kind : {kSharps, kFlats})
            for (int midi = -24; midi < 128; ++midi)
                ASSERT_EQ(Sounding(Spell(midi, kind, count)), midi)
                    << "pitch " << midi << " kind " << int(kind) << " count " << count;
}

TEST(PitchSpelling, TheEndsOfTheIntRangeSpellWithoutOverflow)
{
    // INT_MIN is 4 above a multiple of 12 (E), INT_MAX 7 above one (G).
    const Spelled lowest = Spell(std::numeric_limits<int>::min(), kSharps, 0);
    EXPECT_EQ(lowest.octave, -178956971);
    EXPECT_EQ(lowest.step, 2);
    EXPECT_EQ(lowest.accidental, 0);
    const Spelled highest = Spell(std::numeric_limits<int>::max(), kSharps, 1);
    EXPECT_EQ(highest.octave, 178956970);
    EXPECT_EQ(highest.step, 4);
    EXPECT_EQ(highest.accidental, 0);
}

TEST(PitchSpelling, EveryKeySpellsItsScaleWithSevenLettersAndTheKeysAccidentals)
{
    static constexpr int kScale[7] = {0, 2, 4, 5, 7, 9, 11};
    for (int column = 0; column < CPitchSpelling::kKeyColumns; ++column) {
        const int sharps = column - 7;
        const int tonic = ((7 * sharps) % 12 + 12) % 12;
        std::set<int> letters;
        int altered = 0;
        for (int degree : kScale) {
            const CPitchSpelling::MusicNote note = CPitchSpelling::Midi2MusicNote[(tonic + degree) % 12][column];
            letters.insert(note.step);
            EXPECT_NE(note.accidental, 0) << "column " << column;  // no double flat in a major scale
            EXPECT_NE(note.accidental, 4) << "column " << column;  // nor a double sharp
            if (note.accidental != 2)
                ++altered;
        }
        EXPECT_EQ(letters.size(), 7u) << "column " << column;
        EXPECT_EQ(altered, sharps < 0 ? -sharps : sharps) << "column " << column;
    }
}

} // namespace
} // namespace qn
