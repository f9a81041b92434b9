// The recognizer of the naturals that cancel a key at a key change.  They
// stand where the sharps or flats they cancel stood, so the eight position
// patterns of sharps and flats under the treble, bass, tenor and alto clefs
// are tried on every stave.  A natural is two sticks like a sharp, its left
// stick reaching higher and its right stick lower; the area around them is
// confirmed by the symbol network.  Overlapping candidates of a stave are
// settled among themselves before the manager sees them.
#pragma once

#include "Recognition/Signs/KeySignatureRecognizer.h"

namespace qn {

class NaturalSignatureRecognizer : public KeySignatureRecognizer
{
public:
    static constexpr int kPatterns = 8;
    struct Natural
    {
        vireo::Rect left, right;
    };

    using KeySignatureRecognizer::KeySignatureRecognizer;

    // The levels of the accidentals 1 to 7 of treble sharps, treble flats,
    // bass sharps, bass flats, tenor sharps, tenor flats, alto sharps and
    // alto flats, in the order they are tried.
    static void FillLevels(int out[kPatterns][7]);

    int FindInStave(CLocStave& stave, KeySignature* row, int count) override;
    // The first two naturals of the pattern from x into k; the x after them,
    // -1 for none.
    virtual int FindFirstTwoNaturals(CLocStave& stave, int x, KeySignature& k, const int* levels) const;
    // Naturals 3 to 7 of the pattern, searched one by one from x.
    virtual void FindRemainingNaturals(CLocStave& stave, int x, const int* levels, KeySignature& k) const;
    // The tests of one stick at level L; `up` names the left stick, which
    // may reach higher, `beyond` lets a stick pass over the spaces on its
    // far side.
    static void CreateNaturalBlacknessParams(int level, bool up, bool beyond, BlacknessParams& out);
    Natural FindPotencialNatural(CLocStave& stave, const vireo::Rect& window, const BlacknessParams& left,
                                 const BlacknessParams& right) const;
    // Whether at least three of the four sticks of two naturals stand at
    // their levels rather than a space higher or lower.
    bool PitchTest(CLocStave& stave, const Natural pair[2], const int levels[2]) const;
    // The natural's box when the symbol network calls it a natural; empty
    // otherwise.
    vireo::Rect RecognizeNatural(const Natural& n, int level, const CLocStave& stave) const;
    // Removes the losers among the overlapping candidates from..to - 1 of
    // the row (more naturals win, then steadier widths, then the earlier
    // one); count and the returned end drop with every removal.
    int ResolveConflicts(KeySignature* row, int from, int to, int& count) const;

    // The sum of the differences between the widths of the candidate's
    // naturals and their mean width.
    static int WidthDeviation(const KeySignature& k);
};

} // namespace qn
