// A key signature of a staff, shared by a run of measures.  So far the
// least of it: its number of accidentals and their kind, and the
// accidentals it puts in force at the start of each measure.
#pragma once

#include "Score/Structure/AccidentalModifiers.h"

#include <cstdint>

namespace qn {

class CClefChunk;

class CKeySignatureChunk
{
public:
    static constexpr uint32_t kType = 0x6B797367;  // 'kysg'
    // Kinds of the accidentals.
    static constexpr unsigned char kSharps = 0x80;
    static constexpr unsigned char kFlats = 0x20;

    CKeySignatureChunk(int count, unsigned char kind) : m_nCount(count), m_nKind(kind) {}

    int GetAccidentalCount() const { return m_nCount; }
    unsigned char GetAccidentalKind() const { return m_nKind; }

    // Enters the key's accidentals into a zeroed table: sharps in the order
    // F C G D A E B, flats B E A D G C F, each in every octave.
    void SetupAccidentalModifiers(CAccidentalModifiers& modifiers) const
    {
        static constexpr int kSharpSteps[] = {3, 0, 4, 1, 5, 2, 6};
        static constexpr int kFlatSteps[] = {6, 2, 5, 1, 4, 0, 3};
        const bool sharps = m_nKind == kSharps;
        if (!sharps && m_nKind != kFlats)
            return;
        const int count = m_nCount < 0 ? 0 : (m_nCount > 7 ? 7 : m_nCount);
        for (int i = 0; i < count; ++i) {
            const int step = sharps ? kSharpSteps[i] : kFlatSteps[i];
            for (int octave = 0; octave < CAccidentalModifiers::kOctaves; ++octave)
                modifiers.Set(octave * CAccidentalModifiers::kSteps + step, sharps ? 1 : -1);
        }
    }

private:
    int m_nCount;
    unsigned char m_nKind;
};

} // namespace qn
