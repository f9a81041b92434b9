// The piano pedal marks of a recognition page: the pedal-down sign (Ped)
// and the pedal-up sign (a star).  Each manager holds the marks of its
// kind, judges a candidate of the dynamics classifier by the distance of its
// moment invariants to the sign's reference and by tests of its shape, and
// writes its marks into the score builder as pedal marks.
#pragma once

#include "Recognition/Symbols/DynamicSymbol.h"

namespace qn {

class CPedalSymbol : public CSymbol
{
public:
    CPedalSymbol(CLocPage* page, int id, std::initializer_list<int> reference, int limit);

    // Whether a held mark meets rect (touching edges count), on any stave;
    // rect becomes the mark's rectangle.
    bool IsPedalSymbol(CRect& rect) const { return FindMeeting(rect) >= 0; }
    // Pedal down for the Ped manager, up for the star's.
    bool IsDown() const;
    void InsertToEMF(CLocScoreCreator& creator, int slot) override;
    // The candidate's distance to this sign, -1 when it is not one.
    virtual int Recognize(CRect& rect, int stave, CLocDynamic* classifier);

protected:
    // Whether R.bottom at R's centre column lies above the top line of the
    // stave (stave -1: the page's first stave).
    bool AboveTopLine(const CRect& R, int stave) const;
};

class CPedalPed : public CPedalSymbol
{
public:
    static constexpr int kId = 16532;
    explicit CPedalPed(CLocPage* page);
    int Recognize(CRect& rect, int stave, CLocDynamic* classifier) override;
};

class CPedalStar : public CPedalSymbol
{
public:
    static constexpr int kId = 16533;
    explicit CPedalStar(CLocPage* page);
    int Recognize(CRect& rect, int stave, CLocDynamic* classifier) override;
};

} // namespace qn
