// The page's trill signs: each with its stave and rectangle, written into
// the builder as a trill over the notes below it.
#pragma once

#include "Recognition/Page/LocMgr.h"

namespace qn {

class CLocMgrTrill : public CLocMgr
{
public:
    explicit CLocMgrTrill(CLocPage* page) : CLocMgr(page) {}
    void Add(int stave, const CRect& rect);
    // Whether r overlaps a held trill on both axes, the rectangles taken as
    // the half-open ranges [left, right) and [top, bottom).
    bool IsCollision(const CRect& r) const;
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
};

} // namespace qn
