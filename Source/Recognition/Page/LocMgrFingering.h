// The page's fingerings: single digits over or under the notes, each with
// its finger number.  A page keeps them only when enough of them were found
// (Manage); each is handed to the builder as a text, which the builder does
// not write into the score.
#pragma once

#include "Recognition/Page/LocMgr.h"

namespace qn {

class CLocMgrFingering : public CLocMgr
{
public:
    struct TLocMgrFingeringData : TLocMgrData
    {
        TLocMgrFingeringData(int s, const CRect& r, int d) : TLocMgrData(s, r), digit(d) {}
        int digit;
    };

    explicit CLocMgrFingering(CLocPage* page) : CLocMgr(page) {}
    void Add(int stave, const CRect& rect, int digit);
    // The finger number of record i; -1 for a record added without one.
    int GetDigit(int i) const;
    // All fingerings go unless at least three of the fingers 1 to 5 occur
    // more than twice on the page.
    void Manage() override;
    // Whether r covers at least 60 % of a held fingering's area.
    bool IsOverlapping(const CRect& r) const;
    // The average height of the stave's fingerings; 0 when it has none.
    int ComputeAverageHeightForStave(int stave) const;
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
};

} // namespace qn
