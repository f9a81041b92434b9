// Undoable changes of a vertical event itself: its grace kind and the order
// of its voice slots (the syllable of a lyric line: COpVeLyric, with the
// duration-symbol atoms).  Each atom
// addresses the event by its chunk path; the inverse is built from that
// path and the stored values.
#pragma once

#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Operations/ScoreAtomOperation.h"

#include <array>

namespace qn {

class CVerticalEventChunk;

// The grace kind (0 none, 1 acciaccatura, 2 appoggiatura).
class COpVeGrace : public CScoreAtomOperation
{
public:
    COpVeGrace(CVerticalEventChunk* event, int kind);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CVerticalEventChunk* event, int kind);

private:
    COpVeGrace() = default;

    unsigned char m_nNewKind = 0;
    unsigned char m_nOldKind = 0;
};

// New slot i takes the chunk of old slot permutation[i]; the inverse
// applies the inverse permutation.  A chunk of draw priority 0 placed into a
// slot takes one (its voice + 1), so the inverse also gives every chunk back
// the priority it had before.
class COpVeReorderVoices : public CScoreAtomOperation
{
public:
    COpVeReorderVoices(CVerticalEventChunk* event, const int* permutation);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CVerticalEventChunk* event, const int* permutation);
    const std::array<int, 4>& GetPermutation() const { return m_permutation; }

private:
    COpVeReorderVoices() = default;

    std::array<int, 4> m_permutation{0, 1, 2, 3};
    // The draw priorities of the chunks in the slots before the reorder
    // (-1: an empty slot), given back by the inverse.
    std::array<int, 4> m_oldPriorities{-1, -1, -1, -1};
    bool m_bRestorePriorities = false;
};

} // namespace qn
