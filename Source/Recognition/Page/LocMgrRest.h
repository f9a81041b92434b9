// The rest manager of a recognition page: the rests the localizers report,
// with a rest reported twice (by the geometric and the neural recognizer,
// or by two overlapping candidates) kept once; writing a rest looks for its
// fermata and augmentation dots first.
#pragma once

#include "Recognition/Page/LocMgr.h"

namespace qn {

// The rest manager (Recognition/Page/LocMgrRest.h: a rest reported twice kept once, rests written with
// their dots and fermata; a dot passes the test of a note's dot, CRecogRoutines::IsFreeDot, and is no
// part of another rest written on the stave, such as the ball of an eighth rest right after a
// sixteenth, nor the staccato mark of a stem of the stave, such as the mark under the beam of the note
// after the rest, IsStaccatoOfAStem)
class CLocMgrRest : public CLocMgr
{
public:
    struct TLocMgrRestData : TLocMgrData
    {
        TLocMgrRestData(int s, const CRect& r, int d, int t) : TLocMgrData(s, r), duration(d), symbolType(t) {}
        int duration;              // 2 whole, 3 half, 4 quarter, 5 eighth ...
        int symbolType;            // the neural class of the rest, 0 for none
        bool joined = false;       // another part or piece of the rest was merged in
        CRect rcFermata{0, 0, 0, 0};
    };

    explicit CLocMgrRest(CLocPage* page) : CLocMgr(page) {}
    // Appends the rest unless it repeats one held (see the .cpp); a stave
    // the page does not know raises CLocExc_BadNumStave.
    void Add(int stave, const CRect& r, int duration, int symbolType);
    const TLocMgrRestData* GetRest(int i) const;
    // Whether a written rest's fermata area, grown by half its size on
    // every side, holds r.
    bool IsFermata(const CRect& r) const;
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
    // The dots found right of a rest box on the stave (0 to 3).  A blob that
    // is part of another rest written on the stave (the ball of an eighth
    // rest right after a sixteenth) is none.
    int CountDots(const CRect& rect, int stave) const;
    // Whether the rest is written into the score (a lone half of an eighth
    // rest is not).
    static bool IsWritten(const TLocMgrRestData& rest);

private:
    // Whether the dot box meets the box of a written rest of the stave other
    // than `own`.
    bool InAnotherRest(const vireo::Rect& dot, const CRect& own, int stave) const;
    // Whether the dot box meets the staccato mark of a stem of the stave (a
    // mark under the beam of the note after a rest stands in the rest's dot
    // window).
    bool IsStaccatoOfAStem(const vireo::Rect& dot, int stave) const;
};

} // namespace qn
