// The glyph codes of the music font "Orlane12".
//
// The font has one glyph per byte code; a glyph is drawn as the character
// U+F000 plus its byte.  Drawing code addresses glyphs by index into
// aszOrlane (152 codes and a terminating zero); the two metronome notes of a
// tempo mark are drawn by their raw codes.  Each code carries a short name,
// which the font's build script (tools/font/make_orlane.py) reads from this
// file to know what to put at that code, so keep one entry per line in the
// form {0xNN, "name"}.
//
// Anchors (what the point a glyph is drawn at means) are those of the score
// drawing code; the build script places every outline accordingly.  Lengths
// there are in staff spaces; one staff space is 75/440 of the em.
#pragma once

#include <cstddef>

namespace qn {

struct SOrlaneGlyph
{
    unsigned char code;
    const char* name;
};

// Glyph index -> code, in index order.
inline constexpr SOrlaneGlyph kOrlaneGlyphs[] = {
    // 0-9: time-signature digits, bottom on the baseline, two spaces tall.
    {0x30, "digit0"},
    {0x31, "digit1"},
    {0x32, "digit2"},
    {0x33, "digit3"},
    {0x34, "digit4"},
    {0x35, "digit5"},
    {0x36, "digit6"},
    {0x37, "digit7"},
    {0x38, "digit8"},
    {0x39, "digit9"},
    // 10-13: heads, centred half a space above the baseline (the breve
    // three quarters of a space), no side bearings.
    {0x45, "breve"},
    {0x44, "wholeNote"},
    {0x4F, "halfHead"},
    {0x4D, "blackHead"},
    // 14-23: flags; origin at the stem's left edge; stem-up flags hang from
    // three spaces above the baseline, stem-down flags rise from half a space.
    {0x46, "flagUp1"},
    {0x47, "flagUp2"},
    {0x48, "flagUp3"},
    {0x49, "flagUp4"},
    {0x4A, "flagUp5"},
    {0x54, "flagDown1"},
    {0x55, "flagDown2"},
    {0x56, "flagDown3"},
    {0x57, "flagDown4"},
    {0x58, "flagDown5"},
    // 24-30: clefs, baseline on the clef's line, left edge at the origin.
    {0x6F, "trebleClef"},
    {0x70, "bassClef"},
    {0x71, "cClef"},
    {0x6C, "trebleClefSmall"},
    {0x6D, "bassClefSmall"},
    {0x6E, "cClefSmall"},
    {0x43, "tabClef"},
    // 31-40: accidentals, centred on the baseline (the note's pitch).
    {0x72, "sharp"},
    {0xA0, "sharpParen"},
    {0x73, "doubleSharp"},
    {0xA1, "doubleSharpParen"},
    {0x74, "flat"},
    {0xA2, "flatParen"},
    {0x75, "doubleFlat"},
    {0xA3, "doubleFlatParen"},
    {0x76, "natural"},
    {0xA4, "naturalParen"},
    // 41-42: time-signature symbols, centred one space above the baseline.
    {0x6A, "commonTime"},
    {0x6B, "cutTime"},
    // 43-51: rests, breve to 128th.
    {0x62, "restBreve"},
    {0x61, "restWhole"},
    {0x63, "restHalf"},
    {0x64, "restQuarter"},
    {0x65, "rest8th"},
    {0x66, "rest16th"},
    {0x67, "rest32nd"},
    {0x68, "rest64th"},
    {0x69, "rest128th"},
    // 52-58: dot (augmentation dot and staccato, centred a third of a space
    // above the baseline) and marks drawn above or below a chord.
    {0x42, "dot"},
    {0x50, "tenuto"},
    {0x51, "marcatoAbove"},
    {0x52, "marcatoBelow"},
    {0x53, "accent"},
    {0x77, "upperMordent"},
    {0x78, "lowerMordent"},
    // 59-66: further ornaments and marks.
    {0x93, "doubleUpperMordent"},
    {0x94, "upperMordentWithLine"},
    {0x95, "upPrall"},
    {0x96, "downPrall"},
    {0x97, "invertedTurn"},
    {0x98, "staccatissimo"},
    {0x99, "harmonic"},
    {0x9A, "stopped"},
    // 67-73: segno, fermatas and trill signs.
    {0x7E, "segno"},
    {0x7C, "fermataAbove"},
    {0x7A, "fermataBelow"},
    {0x9B, "trill"},
    {0x9C, "trillSharp"},
    {0x9D, "trillFlat"},
    {0x9E, "trillNatural"},
    // 74-78: tremolo strokes across a stem, one to five.
    {0x8F, "tremolo1"},
    {0x90, "tremolo2"},
    {0x91, "tremolo3"},
    {0x92, "tremolo4"},
    {0x26, "tremolo5"},
    // 79-87: small digits 1 to 9 (the "8" of octave clefs).
    {0x27, "smallDigit1"},
    {0x28, "smallDigit2"},
    {0x29, "smallDigit3"},
    {0x2A, "smallDigit4"},
    {0x2B, "smallDigit5"},
    {0x2C, "smallDigit6"},
    {0x2D, "smallDigit7"},
    {0x2E, "smallDigit8"},
    {0x2F, "smallDigit9"},
    // 88-94: grace head and flags, multi-measure rest, bracket ends, trill
    // wave segment.
    {0x5B, "graceHead"},
    {0x3A, "graceSlashFlagUp1"},
    {0x3B, "graceSlashFlagDown1"},
    {0x7B, "multiMeasureRest"},
    {0x24, "bracketTop"},
    {0x25, "bracketBottom"},
    {0x5E, "trillWave"},
    // 95-104: grace-size accidentals (also those of ornaments).
    {0xA5, "graceSharp"},
    {0xA6, "graceDoubleSharp"},
    {0xA7, "graceFlat"},
    {0xA8, "graceDoubleFlat"},
    {0xA9, "graceNatural"},
    {0xAA, "graceSharpParen"},
    {0xAB, "graceDoubleSharpParen"},
    {0xAC, "graceFlatParen"},
    {0xAD, "graceDoubleFlatParen"},
    {0xAE, "graceNaturalParen"},
    // 105-114: rehearsal symbols 0 to 9, boxed.
    {0x81, "rehearsalBox0"},
    {0x82, "rehearsalBox1"},
    {0x83, "rehearsalBox2"},
    {0x84, "rehearsalBox3"},
    {0x85, "rehearsalBox4"},
    {0x86, "rehearsalBox5"},
    {0x87, "rehearsalBox6"},
    {0x88, "rehearsalBox7"},
    {0x89, "rehearsalBox8"},
    {0x8A, "rehearsalBox9"},
    // 115-128: pedal press and release, coda, repeat-last-measure sign,
    // percussion clef, turn, bowings (a small percussion clef is drawn with
    // the up-bow's index), breath mark, grace flags with slash, and the
    // arpeggio segment (2.35 spaces tall, drawn right-aligned).
    {0x4B, "pedalPress"},
    {0x59, "pedalRelease"},
    {0x7D, "coda"},
    {0x8B, "repeatMeasure"},
    {0xB3, "percussionClef"},
    {0x79, "turn"},
    {0xB1, "downBow"},
    {0xB2, "upBow"},
    {0x21, "breathMark"},
    {0xB4, "graceSlashFlagUp2"},
    {0xB5, "graceSlashFlagDown2"},
    {0xB6, "graceSlashFlagUp3"},
    {0xB7, "graceSlashFlagDown3"},
    {0x60, "arpeggio"},
    // 129-138: rehearsal symbols 0 to 9, circled.
    {0xBA, "rehearsalCircle0"},
    {0xBB, "rehearsalCircle1"},
    {0xBC, "rehearsalCircle2"},
    {0xBD, "rehearsalCircle3"},
    {0xBE, "rehearsalCircle4"},
    {0xBF, "rehearsalCircle5"},
    {0xC0, "rehearsalCircle6"},
    {0xC1, "rehearsalCircle7"},
    {0xC2, "rehearsalCircle8"},
    {0xC3, "rehearsalCircle9"},
    // 139-143: note-head shapes 1 to 5.
    {0xC4, "headTriangle"},
    {0xC5, "headTriangleHollow"},
    {0xC6, "headDiamond"},
    {0xC7, "headDiamondHollow"},
    {0xC8, "headCross"},
    // 144-149: grace flags without slash, one to three.
    {0xC9, "graceFlagUp1"},
    {0xCA, "graceFlagDown1"},
    {0xCB, "graceFlagUp2"},
    {0xCC, "graceFlagDown2"},
    {0xCD, "graceFlagUp3"},
    {0xCE, "graceFlagDown3"},
    // 150-151: program-change sign below and above the staff.
    {0xCF, "programChangeBelow"},
    {0xD0, "programChangeAbove"},
};

inline constexpr std::size_t kOrlaneGlyphCount = sizeof(kOrlaneGlyphs) / sizeof(kOrlaneGlyphs[0]);
static_assert(kOrlaneGlyphCount == 152, "the glyph table has 152 indexes");

// The notes of a tempo mark, drawn by raw code: a note with an up stem whose
// advance ends at the stem's left edge, where the flag glyph attaches one
// space higher.
inline constexpr SOrlaneGlyph kOrlaneMetronomeQuarter = {0x3E, "metronomeQuarter"};
inline constexpr SOrlaneGlyph kOrlaneMetronomeHalf = {0x40, "metronomeHalf"};

// Every code drawn in the font: the indexed glyphs, then the metronome notes.
inline constexpr std::size_t kOrlaneCodeCount = kOrlaneGlyphCount + 2;
constexpr SOrlaneGlyph OrlaneGlyphAt(std::size_t i)
{
    return i < kOrlaneGlyphCount        ? kOrlaneGlyphs[i]
           : i == kOrlaneGlyphCount     ? kOrlaneMetronomeQuarter
                                        : kOrlaneMetronomeHalf;
}

// aszOrlane as a zero-terminated byte string: drawing glyph i draws the
// one-byte string that starts at aszOrlane[i].
struct SOrlaneCodeString
{
    char bytes[kOrlaneGlyphCount + 1];
};

constexpr SOrlaneCodeString MakeOrlaneCodeString()
{
    SOrlaneCodeString result{};
    for (std::size_t i = 0; i < kOrlaneGlyphCount; ++i)
        result.bytes[i] = static_cast<char>(kOrlaneGlyphs[i].code);
    result.bytes[kOrlaneGlyphCount] = '\0';
    return result;
}

inline constexpr SOrlaneCodeString kOrlaneCodeString = MakeOrlaneCodeString();
inline constexpr const char* aszOrlane = kOrlaneCodeString.bytes;

// The font's family, and the em of the font in staff spaces: a font made for
// staff space s has the height s * 440 / 75.
inline constexpr const char* kOrlaneFamily = "Orlane12";
inline constexpr int kOrlaneEmPerStaffSpaceNum = 440;
inline constexpr int kOrlaneEmPerStaffSpaceDen = 75;

} // namespace qn
