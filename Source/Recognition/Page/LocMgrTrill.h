// The page's trill signs: each with its stave and rectangle, written into
// the builder as a trill over the notes below it.
#pragma once

#include "Recognition/Page/LocMgr.h"

#include <vector>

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
    // While held back, InsertToEMF writes nothing: the page's text is read
    // first, and InsertClearOf then writes the trills that stand on no word
    // of it (a lyric's letters can look like the sign).
    void InsertToEMF(CLocScoreCreator& creator, int slot) override;
    void HoldBack() { m_heldBack = true; }
    void InsertClearOf(const std::vector<CRect>& words, CLocScoreCreator& creator, int slot);

private:
    bool m_heldBack = false;
};

} // namespace qn
