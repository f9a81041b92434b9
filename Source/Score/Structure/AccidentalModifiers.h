// The accidentals in force on a staff: one alteration per letter of 11
// octaves (+1 sharp, -1 flat, +2 and -2 for the doubles, 0 none), indexed
// [letter / 7 mod 11][letter mod 7].  Copied as a whole.  Every event
// keeps two of these and a long measure's set-up walk writes both for
// every event, so an alteration takes four bits (-8 to +7 hold): a table
// is 40 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qn {

class CAccidentalModifiers
{
public:
    static constexpr int kOctaves = 11;
    static constexpr int kSteps = 7;

    // The alteration at the letter; 0 for a negative letter.
    int Get(int letter) const
    {
        if (letter < 0)
            return 0;
        const std::size_t cell = CellOf(letter);
        const auto bits = static_cast<int>((m_words[cell / kPerWord] >> Shift(cell)) & kMask);
        return (bits ^ 8) - 8;
    }
    // A negative letter has no cell: nothing changes.
    void Set(int letter, int alteration)
    {
        if (letter < 0)
            return;
        const std::size_t cell = CellOf(letter);
        std::uint64_t& word = m_words[cell / kPerWord];
        word = (word & ~(kMask << Shift(cell))) | ((static_cast<std::uint64_t>(alteration) & kMask) << Shift(cell));
    }
    void Clear() { m_words = {}; }

    bool operator==(const CAccidentalModifiers& other) const { return m_words == other.m_words; }
    bool operator!=(const CAccidentalModifiers& other) const { return !(*this == other); }

private:
    static constexpr std::uint64_t kMask = 0xF;
    static constexpr std::size_t kPerWord = 16;
    static constexpr std::size_t kCells = static_cast<std::size_t>(kOctaves * kSteps);

    static std::size_t CellOf(int letter)
    {
        return static_cast<std::size_t>((letter / kSteps) % kOctaves * kSteps + letter % kSteps);
    }
    static unsigned Shift(std::size_t cell) { return static_cast<unsigned>(cell % kPerWord) * 4; }

    std::array<std::uint64_t, (kCells + kPerWord - 1) / kPerWord> m_words{};
};

} // namespace qn
