// The table of accidentals in force: every letter of every octave keeps
// its own alteration, whatever its neighbours hold (the cells are packed
// several to a word), letters wrap every 11 octaves, and a negative letter
// has no cell.
#include "Score/Structure/AccidentalModifiers.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

constexpr int kLetters = CAccidentalModifiers::kOctaves * CAccidentalModifiers::kSteps;

// A different alteration from -2 to +2 for neighbouring letters.
int PatternAt(int letter, int offset)
{
    return (letter * 3 + offset) % 5 - 2;
}

TEST(AccidentalModifiers, EveryLetterKeepsItsAlterationBesideItsNeighbours)
{
    for (int offset = 0; offset < 5; ++offset) {
        SCOPED_TRACE(offset);
        CAccidentalModifiers table;
        for (int letter = 0; letter < kLetters; ++letter)
            table.Set(letter, PatternAt(letter, offset));
        for (int letter = 0; letter < kLetters; ++letter)
            ASSERT_EQ(table.Get(letter), PatternAt(letter, offset)) << "letter " << letter;
    }
}

// Each alteration written over each other one, at the letters either side
// of the packing's word boundaries and at the ends, leaves every other
// letter as it was.
TEST(AccidentalModifiers, ALetterWrittenChangesNoOtherLetter)
{
    const int letters[] = {0, 1, 14, 15, 16, 17, 31, 32, 47, 48, 63, 64, 75, 76};
    for (const int target : letters) {
        for (int before = -2; before <= 2; ++before) {
            for (int after = -2; after <= 2; ++after) {
                CAccidentalModifiers table;
                for (int letter = 0; letter < kLetters; ++letter)
                    table.Set(letter, PatternAt(letter, 1));
                table.Set(target, before);
                table.Set(target, after);
                for (int letter = 0; letter < kLetters; ++letter) {
                    const int expected = letter == target ? after : PatternAt(letter, 1);
                    ASSERT_EQ(table.Get(letter), expected)
                        << "letter " << letter << " after letter " << target << " went " << before << " to " << after;
                }
            }
        }
    }
}

TEST(AccidentalModifiers, LettersWrapEveryElevenOctavesAndNegativeLettersHaveNoCell)
{
    CAccidentalModifiers table;
    table.Set(3, 1);
    EXPECT_EQ(table.Get(3 + kLetters), 1);
    table.Set(5 + 2 * kLetters, -2);
    EXPECT_EQ(table.Get(5), -2);

    CAccidentalModifiers same = table;
    same.Set(-1, 2);
    EXPECT_EQ(same, table);
    EXPECT_EQ(same.Get(-1), 0);
    EXPECT_EQ(same.Get(-7), 0);
}

TEST(AccidentalModifiers, TablesCompareByEveryLetter)
{
    CAccidentalModifiers a;
    CAccidentalModifiers b;
    EXPECT_EQ(a, b);
    b.Set(kLetters - 1, -1);
    EXPECT_NE(a, b);
    b.Set(kLetters - 1, 0);
    EXPECT_EQ(a, b);
    b.Set(40, 2);
    b.Clear();
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace qn
