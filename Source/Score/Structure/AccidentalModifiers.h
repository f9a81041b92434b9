// The accidentals in force on a staff: one alteration per letter of 11
// octaves (+1 sharp, -1 flat, +2 and -2 for the doubles, 0 none), indexed
// [letter / 7 mod 11][letter mod 7].  Copied as a whole.  Every event
// keeps two of these, so an alteration takes one byte: a long measure's
// set-up walks write them for every event.
#pragma once

#include <array>
#include <cstdint>

namespace qn {

class CAccidentalModifiers
{
public:
    static constexpr int kOctaves = 11;
    static constexpr int kSteps = 7;

    // The cell of a letter pitch (7 per octave, 0 = C of octave 0); a
    // negative letter has no cell (null).
    std::int8_t* Cell(int letter)
    {
        if (letter < 0)
            return nullptr;
        return &m_values[static_cast<std::size_t>((letter / kSteps) % kOctaves)][static_cast<std::size_t>(letter % kSteps)];
    }
    // The alteration at the letter; 0 for a negative letter.
    int Get(int letter) const
    {
        if (letter < 0)
            return 0;
        return m_values[static_cast<std::size_t>((letter / kSteps) % kOctaves)][static_cast<std::size_t>(letter % kSteps)];
    }
    void Set(int letter, int alteration)
    {
        if (std::int8_t* cell = Cell(letter))
            *cell = static_cast<std::int8_t>(alteration);
    }
    void Clear() { m_values = {}; }

    bool operator==(const CAccidentalModifiers& other) const { return m_values == other.m_values; }
    bool operator!=(const CAccidentalModifiers& other) const { return !(*this == other); }

    std::array<std::array<std::int8_t, kSteps>, kOctaves> m_values{};
};

} // namespace qn
