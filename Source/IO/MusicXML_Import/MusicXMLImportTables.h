// The MusicXML importer's fixed tables from file texts to model values:
// note types, steps, accidentals, dynamics, tempo words and bar styles.
// Kept once here and read by the importer and its tests.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <cstddef>

namespace qn {

struct XmlNamedValue
{
    const char* text;
    int value;
};

// "type" and a metronome's "beat-unit" to note values (1 breve .. 9 128th).
// The values beyond the model's (shorter than a 128th, longer than a breve)
// take its nearest one.
inline constexpr XmlNamedValue kXmlNoteTypes[] = {
    {"1024th", 9}, {"512th", 9},   {"256th", 9},  {"128th", 9}, {"64th", 8},   {"32nd", 7},
    {"16th", 6},   {"eighth", 5},  {"quarter", 4}, {"half", 3},  {"whole", 2},  {"breve", 1},
    {"long", 1},   {"maxima", 1},
};

// The "type" texts of those values beyond the model's, with the factor of
// their length to that of the model's value (negative: its inverse; a
// 256th is half a 128th).
inline constexpr XmlNamedValue kXmlNoteTypesBeyondModel[] = {
    {"long", 2}, {"maxima", 4}, {"256th", -2}, {"512th", -4}, {"1024th", -8},
};

// "step" and "display-step" to steps from C.
inline constexpr XmlNamedValue kXmlSteps[] = {{"C", 0}, {"D", 1}, {"E", 2}, {"F", 3},
                                              {"G", 4}, {"A", 5}, {"B", 6}};

// "accidental" to the note's accidental byte.
inline constexpr XmlNamedValue kXmlAccidentals[] = {
    {"sharp", 0x80},   {"natural-sharp", 0x80}, {"flat", 0x20},        {"natural-flat", 0x20},
    {"natural", 0x08}, {"double-sharp", 0xC0},  {"sharp-sharp", 0xC0}, {"flat-flat", 0x30},
};

// The children of "dynamics" to dynamics symbol kinds.
inline constexpr XmlNamedValue kXmlDynamics[] = {
    {"ppp", 3},    {"pp", 4},     {"p", 5},       {"mp", 6},     {"mf", 7},
    {"f", 8},      {"ff", 9},     {"fff", 10},    {"pppp", 13},  {"ppppp", 13},
    {"pppppp", 13}, {"ffff", 14}, {"fffff", 14},  {"ffffff", 14}, {"fp", 15},
    {"sf", 11},    {"sfz", 12},
};

// The dynamics the model has no mark of their own for: each is shown as
// its letters by the kind that plays nearest to it (the loudness the notes
// after it keep: sfp and sfpp play on as fp does, rf and rfz as sf, fz and
// sffz as sfz, pf as f).  Other children ("n", "other-dynamics") make
// nothing.
inline constexpr XmlNamedValue kXmlDynamicsShownAsWritten[] = {
    {"sfp", 15}, {"sfpp", 15}, {"sfzp", 15}, {"rf", 11}, {"rfz", 11},
    {"fz", 12},  {"sffz", 12}, {"pf", 8},
};

// The whole text of "words" to tempo word kinds.
inline constexpr XmlNamedValue kXmlTempoWords[] = {
    {"Lento", 1},      {"Largo", 2},  {"Adagio", 3},      {"Andante", 4},  {"Allegro", 5},
    {"Allegretto", 6}, {"Presto", 7}, {"Prestissimo", 8}, {"a tempo", 9},
};

// "bar-style" to the style numbers the barline reader works with.
inline constexpr XmlNamedValue kXmlBarStyles[] = {
    {"regular", 0},     {"dotted", 1},      {"dashed", 2},      {"heavy", 3}, {"light-light", 4},
    {"light-heavy", 5}, {"heavy-light", 6}, {"heavy-heavy", 7}, {"none", 8},
};

// The value of the row whose text is the whole text (byte for byte), else
// `otherwise`.
template <std::size_t N>
int XmlLookUp(const XmlNamedValue (&table)[N], const CString& text, int otherwise)
{
    for (const XmlNamedValue& row : table) {
        if (text == row.text)
            return row.value;
    }
    return otherwise;
}

} // namespace qn
