// The pitch arithmetic of transposition: keyboard pitches of written
// notes, key spellings, the intervals by key, semitones and clef, the
// re-spelling of moved notes against the measure's accidentals, and the
// chord-symbol roots.
#include "Dialogs/Transposition/TransposeGuch.h"
#include "Score/Editor/TransposeNote.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

constexpr int kPosC = 126;  // middle C, treble clef
constexpr int kPosD = 127;
constexpr int kPosE = 128;
constexpr int kPosF = 129;
constexpr int kPosG = 130;
constexpr int kPosA = 131;

int WrittenPitch(int position, int code)
{
    return (code << 8) | position;
}

TEST(TransposeNote, KeyboardPitchesOfWrittenNotes)
{
    struct Case
    {
        const char* name;
        int clef;
        int key;
        int pitch;
        int keyboard;
    };
    const Case cases[] = {
        {"middle C", 1, 0, kPosC, 0},
        {"middle C double flat", 1, 0, WrittenPitch(kPosC, 0x30), -2},
        {"F in G major", 1, 1, kPosF, 6},
        {"F natural in G major", 1, 1, WrittenPitch(kPosF, 0x08), 5},
        {"B in F major", 1, -1, kPosC + 6, 10},
        {"B in C# major", 1, 7, kPosC + 6, 12},
        {"C in Cb major", 1, -7, kPosC, -1},
        {"C an octave down", 1, 0, kPosC - 7, -12},
        {"bass clef middle C", 2, 0, kPosC + 12, 0},
        {"clef index out of the table", 42, 0, kPosC, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTransposeNote note(c.clef, c.key);
        EXPECT_EQ(note.QNToKeyb(c.pitch), c.keyboard);
    }
}

TEST(TransposeNote, KeySpellingsClampTheKeyAndFlagIt)
{
    CTransposeNote note(1, 9);
    EXPECT_EQ(note.KeybToQN(1), kPosC);  // C# in C# major: the key gives it
    EXPECT_EQ(note.m_nKey, 7);
    EXPECT_EQ(note.m_bKeyClamped, 1);
    CTransposeNote plain(1, 0);
    EXPECT_EQ(plain.KeybToQN(1), WrittenPitch(kPosC, 0x80));
    EXPECT_EQ(plain.KeybToQN(-1), kPosC - 1);  // B below middle C
    EXPECT_EQ(plain.m_bKeyClamped, 0);
    CTransposeNote flat(1, -2);
    EXPECT_EQ(flat.KeybToQN(10), kPosC + 6);  // B flat, given by the key
    EXPECT_EQ(flat.KeybToQN(11), WrittenPitch(kPosC + 6, 0x08));
}

TEST(TransposeNote, IntervalsByKeyFollowTheDirection)
{
    struct Case
    {
        const char* name;
        int from;
        int to;
        int direction;
        int semitones;
        int steps;
    };
    const Case cases[] = {
        {"C to C# up", 0, 7, 1, 13, 7},
        {"C to C# down", 0, 7, -1, -11, -7},
        {"C to C# closest", 0, 7, 2, 1, 0},
        {"C to D up", 0, 2, 1, 2, 1},
        {"C to G closest", 0, 1, 2, -5, -3},
        {"C to F down", 0, -1, -1, -7, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTransposeNote source(1, c.from);
        CTransposeNote note(1, c.from);
        note.m_nSourceKey = c.from;
        note.m_nDestinationKey = c.to;
        note.SetSteps(&source, c.direction, 0);
        EXPECT_EQ(note.m_nSemitones, c.semitones);
        EXPECT_EQ(note.m_nSteps, c.steps);
    }
}

TEST(TransposeNote, SemitoneIntervalsTakeTheirDiatonicSteps)
{
    const int steps[] = {0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6, 7};
    for (int a = -12; a <= 12; ++a) {
        SCOPED_TRACE(a);
        CTransposeNote note;
        note.m_nMode = CTransposeNote::kModeSemitones;
        note.SetSteps(nullptr, 1, a);
        EXPECT_EQ(note.m_nSemitones, a);
        EXPECT_EQ(note.m_nSteps, a < 0 ? -steps[-a] : steps[a]);
    }
    CTransposeNote octaves;
    octaves.m_nMode = CTransposeNote::kModeOctaves;
    octaves.SetSteps(nullptr, -1, 0);
    EXPECT_EQ(octaves.m_nSemitones, -12);
    EXPECT_EQ(octaves.m_nSteps, -7);
    // Treble to bass: 12 steps higher on the staff.
    CTransposeNote treble(1, 0);
    CTransposeNote bass(2, 0);
    bass.SetSteps(&treble, 1, 0);
    EXPECT_EQ(bass.m_nSemitones, -20);
    EXPECT_EQ(bass.m_nSteps, 12);
}

TEST(TransposeNote, KeysNormaliseAndAccidentalCodesConvert)
{
    EXPECT_EQ(CTransposeNote::NormalizeKey(8), -4);
    EXPECT_EQ(CTransposeNote::NormalizeKey(-8), -8);
    EXPECT_EQ(CTransposeNote::NormalizeKey(7), 7);
    const int codes[] = {0x30, 0x20, 0x08, 0x80, 0xC0};
    for (int a = -2; a <= 2; ++a) {
        EXPECT_EQ(CTransposeNote::AccNumToSym_WH(a), codes[a + 2]);
        EXPECT_EQ(CTransposeNote::AccSymToNum_WH(codes[a + 2]), a);
    }
    EXPECT_EQ(CTransposeNote::AccNumToSym_WH(5), 0xC0);
    EXPECT_EQ(CTransposeNote::AccSymToNum_WH(0x44), 0);
    EXPECT_EQ(CTransposeNote::ClefPitchDiff(2, 1), 12);
}

// A transposition from C major into the key, both records filled.
struct KeyTransposition
{
    CTransposeNote source{1, 0};
    CTransposeNote target;
    KeyTransposition(int key, int semitones, int steps) : target(1, key)
    {
        source.SetMeasureAcc_WH(0);
        target.SetMeasureAcc_WH(key);
        target.m_nDestinationKey = key;
        target.m_nSemitones = semitones;
        target.m_nSteps = steps;
    }
};

TEST(TransposeNote, MovedNotesAreSpelledAgainstTheMeasure)
{
    struct Case
    {
        const char* name;
        int key;
        int semitones;
        int steps;
        int pitch;
        int simplify;
        int result;
        int recordStep;
        int record;
    };
    const Case cases[] = {
        {"C to D in D major", 2, 2, 1, kPosC, 0, kPosD, -1, 0},
        {"C# to D# in D major", 2, 2, 1, WrittenPitch(kPosC, 0x80), 0, WrittenPitch(kPosD, 0x80), 36, 1},
        {"Gb to Ab in D major", 2, 2, 1, WrittenPitch(kPosG, 0x20), 0, WrittenPitch(kPosA, 0x20), 40, -1},
        {"C up a semitone into F major", -1, 1, 0, kPosC, 0, WrittenPitch(kPosC, 0x80), 35, 1},
        {"the same, simplified", -1, 1, 0, kPosC, 1, WrittenPitch(kPosD, 0x20), 36, -1},
        {"E up a semitone in C major", 0, 1, 0, kPosE, 0, WrittenPitch(kPosE, 0x80), 37, 1},
        {"the same, simplified", 0, 1, 0, kPosE, 1, kPosF, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyTransposition t(c.key, c.semitones, c.steps);
        EXPECT_EQ(t.target.Transpose_WH(c.pitch, &t.source, c.simplify), c.result);
        if (c.recordStep >= 0)
            EXPECT_EQ(t.target.m_aAccidentals[static_cast<std::size_t>(c.recordStep)], c.record);
    }
}

TEST(TransposeNote, StepsOutsideTheRecordAreClampedAndNothingIndexesPastIt)
{
    KeyTransposition t(0, 2, 1);
    for (int position : {0, 1, 20, 240, 255}) {
        SCOPED_TRACE(position);
        const int index = t.target.PitchToAbsPitch_WH(position);
        EXPECT_TRUE(index < 0 || index >= CTransposeNote::kSteps);
        t.target.Transpose_WH(WrittenPitch(position, 0x80), &t.source, 1);
        t.target.Transpose_WH(position, &t.source, 0);
    }
    for (std::size_t i = CTransposeNote::kSteps; i < t.target.m_aAccidentals.size(); ++i)
        EXPECT_EQ(t.target.m_aAccidentals[i], 0) << i;
}

TEST(TransposeNote, TargetsAreSpelledForTheNoteThatStoodThere)
{
    CTransposeNote note(1, 0);
    note.m_nSemitones = 3;
    EXPECT_EQ(note.KeybToQN(3, kPosC), WrittenPitch(kPosE, 0x20));
    CTransposeNote flats(1, -3);
    flats.m_nSemitones = 3;
    flats.m_nSourceKey = 0;
    flats.m_nDestinationKey = -3;
    EXPECT_EQ(flats.KeybToQN(3, kPosC), kPosE);
}

TEST(TransposeGuch, RootsComeOutInTheSharpOrFlatSpelling)
{
    constexpr unsigned char kCRoot = 1;
    constexpr unsigned char kERoot = 3;
    constexpr unsigned char kGRoot = 5;
    constexpr unsigned char kBRoot = 7;
    EXPECT_EQ(CTransposeGuch::RootToKeyb(kCRoot | 0x80), -1);
    EXPECT_EQ(CTransposeGuch::KeybToRoot(-1, -1), kBRoot);
    EXPECT_EQ(CTransposeGuch::RootToQN(kCRoot), kPosC);
    EXPECT_EQ(CTransposeGuch::RootToQN(kCRoot | 0x40), WrittenPitch(kPosC, 0x80));
    const CTransposeGuch up3(3, 0, 0);
    EXPECT_EQ(up3.TransposeRoot(kERoot | 0x80, -1), kGRoot | 0x80);
    EXPECT_EQ(up3.TransposeRoot(kERoot | 0x80, 1), 4 | 0x40);  // F#
    const CTransposeGuch third(2, 1, 0);
    EXPECT_EQ(third.TransposeRoot(kCRoot, 1), kERoot);
}

} // namespace
} // namespace qn
