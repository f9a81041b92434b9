// The values that notes, stems and rests carry: note values, accidentals
// and grace kinds.
#pragma once

namespace qn {

// Note values: the plain length of value v is 344064 >> (v - 1) time units
// (172032 to the whole note); value v has v - 4 flags or beam lines.
enum ENF_DURATION : int
{
    kBreve = 1,
    kWhole = 2,
    kHalf = 3,
    kQuarter = 4,
    kEighth = 5,
    k16th = 6,
    k32nd = 7,
    k64th = 8,
    k128th = 9
};

// Accidentals: one byte; bit 0x04 added shows the accidental in
// parentheses (a courtesy accidental).
enum ENF_ACCIDENTAL : unsigned char
{
    kAccidentalNone = 0x00,
    kAccidentalNatural = 0x08,
    kAccidentalFlat = 0x20,
    kAccidentalDoubleFlat = 0x30,
    kAccidentalSharp = 0x80,
    kAccidentalDoubleSharp = 0xC0
};
constexpr unsigned char kAccidentalParenthesis = 0x04;

// The grace kind of a vertical event (and of its stems).
enum GraceType : unsigned char
{
    kGraceNone = 0,
    kGraceAcciaccatura = 1,
    kGraceAppoggiatura = 2
};

} // namespace qn
