// The dynamics classifier: a candidate rectangle fitted to its ink, its
// six moment invariants, and every mark manager of the page asked for its
// distance; the nearest within the acceptance limit keeps the mark.  A p
// right after a letter of its size is looked at as pp, mp or fp first.
// Under hidden setting 522 the pedal managers are asked too, and a pedal
// sign must be confirmed by the neural recognizer's pedal network.
#pragma once

#include "Recognition/Symbols/DynamicSymbol.h"
#include "Recognition/Symbols/PedalSymbol.h"

namespace qn {

class CLocPage;
class CRLE;
class CStaffCuts;
struct PageDescr;

class CLocDynamic
{
public:
    CLocDynamic(const CRLE& rle, CStaffCuts* cuts, const PageDescr* descr, CLocPage* page);
    ~CLocDynamic();
    CLocDynamic(const CLocDynamic&) = delete;
    CLocDynamic& operator=(const CLocDynamic&) = delete;

    // True when the candidate was taken as a mark (stored now or held
    // already); rect is left as it was.
    bool Recognize(CRect& rect, int stave);
    // Whether a held mark meets rect; rect becomes its rectangle.
    bool IsDynamicSymbol(CRect& rect) const;
    // Fits the rectangle to the candidate's ink; false when it is not
    // acceptable (too large, on the stave's bottom line, too low).
    bool ImproveRect(CRect& rect, int stave) const;
    void CalculateMoments(const CRect& rect);
    // The current candidate's invariants and black count as measured
    // elsewhere (the managers' tests set them directly).
    void SetMoments(const int invariants[6], int black);
    // Whether the page's neural recognizer names the square around R the
    // pedal sign asked for (down or up); false without a recognizer.
    bool ConfirmPedal(const CRect& R, bool down) const;

    const int* Invariants() const { return m_invariants; }
    int BlackCount() const { return m_black; }
    int Calls() const { return m_calls; }
    int InsideSeen() const { return m_insideSeen; }

private:
    // The thirteen marks in the order they are asked.
    CDynamicSymbol* Mark(int i) const { return m_marks[i]; }

    const CRLE& m_rle;
    CStaffCuts* m_cuts;
    const PageDescr* m_descr;
    CLocPage* m_page;
    CSymbol m_seen;
    CDynamicSymbol* m_marks[13];
    CPedalSymbol* m_pedals[2];   // down, up
    int m_invariants[6] = {0, 0, 0, 0, 0, 0};
    int m_black = 0;
    int m_limit = 80;
    int m_calls = 0;
    int m_insideSeen = 0;
};

} // namespace qn
