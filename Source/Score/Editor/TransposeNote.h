// The pitch arithmetic of transposition: written staff pitches (a staff
// position in the low byte, the written accidental code in the high byte)
// against keyboard pitches (semitones from middle C) in a clef and a key;
// the interval of a transposition by key, clef, semitones or octaves; and
// the re-spelling of moved notes against the accidentals already written
// in the measure.  Clef indexes outside 0 to 9 count as treble, keys
// outside -7 to 7 are read at the nearest end, and staff steps outside the
// 70 of the accidental record are read and written at its nearest end.
#pragma once

#include <array>
#include <cstdint>

namespace qn {

class CTransposeNote
{
public:
    // Steps covered by the accidental record (ten octaves).
    static constexpr int kSteps = 70;
    // Written accidental codes.
    static constexpr int kNatural = 0x08;
    static constexpr int kFlat = 0x20;
    static constexpr int kDoubleFlat = 0x30;
    static constexpr int kSharp = 0x80;
    static constexpr int kDoubleSharp = 0xC0;
    // Interval modes.
    static constexpr int kModeClef = 0;
    static constexpr int kModeSemitones = 2;
    static constexpr int kModeOctaves = 1;

    CTransposeNote();
    CTransposeNote(int clef, int key);
    void ZeroInit();

    int QNToKeyb(int pitch) const;
    // The key's spelling of a keyboard pitch (the key clamped first).
    int KeybToQN(int keyboard);
    // A spelling of the keyboard pitch for a note that stood at `position`.
    int KeybToQN(int keyboard, int position);
    int TransposeEnharmonic(int pitch) const;
    int Transpose(int pitch) const { return pitch + m_nSemitones; }
    // The interval fields from the other note, a direction (1 up, -1 down,
    // 2 closest, 0 none) and a count.
    void SetSteps(CTransposeNote* other, int direction, int count);
    int PitchShift() const;
    void SetMeasureAcc_WH(int key);
    int PitchToAbsPitch_WH(int pitch) const;
    int PitchToMidi_WH(int pitch) const;
    // A pitch written in the source note's clef, moved into this note's
    // clef and interval; both accidental records are kept up to date.
    // simplify 1 avoids double accidentals and accidentals against the key.
    int Transpose_WH(int pitch, CTransposeNote* source, int simplify);

    static int NormalizeKey(int key);
    static int ClefPitchDiff(int clef1, int clef2);
    static int AccSymToNum_WH(int code);
    static int AccNumToSym_WH(int alteration);

    int m_nClef = 1;
    int m_nKey = 0;
    int m_nSemitones = 0;
    int m_nSteps = 0;
    int m_nSourceKey = 0;
    int m_nDestinationKey = 0;
    int m_nMode = kModeClef;
    std::array<signed char, 80> m_aAccidentals{};
    int m_bKeyClamped = 0;

private:
    int RecordIndex(int position) const;
    int NaturalPitch(int position) const;
    int ClampedKey();
};

} // namespace qn
