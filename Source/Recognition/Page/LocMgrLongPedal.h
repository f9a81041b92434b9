// The page's long pedal lines: each with the x of its pedal marks (the
// notches of pedal changes), written into the builder as a pedal line
// with a step at each mark.
#pragma once

#include "Recognition/Page/LocMgr.h"

#include <list>

namespace qn {

class CLocMgrLongPedal : public CLocMgr
{
public:
    struct TLocMgrLongPedalData : TLocMgrData
    {
        TLocMgrLongPedalData(int s, const CRect& r, const std::list<int>& m) : TLocMgrData(s, r), marks(m) {}
        std::list<int> marks;
    };

    explicit CLocMgrLongPedal(CLocPage* page) : CLocMgr(page) {}
    void Add(int stave, const CRect& r, const std::list<int>& marks);
    // Adds a line found on the stave; a held line meeting it is taken out
    // and the two come back as one, with both rectangles' union and both
    // lists of marks, each mark once.
    void Merge(int stave, const CRect& r, const std::list<int>& marks);
    // The marks of record i; empty for a record without them.
    std::list<int> GetMarks(int i) const;
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
};

} // namespace qn
