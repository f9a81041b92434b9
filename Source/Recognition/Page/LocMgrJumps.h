// The page's jump marks: a segno ('S') or coda ('C') with its stave and
// rectangle, written into the builder as the sign on the measure's barline.
#pragma once

#include "Recognition/Page/LocMgr.h"

namespace qn {

// The jumps manager (Recognition/Page/LocMgrJumps.h: segno and coda written as the signs of their measure's
// barline) and the page's jump search (Recognition/Page/LocPageJumps.cpp: FindJumps over the band at each
// measure's left edge, ImproveJumps with the larger of two overlapping jumps kept, the classifier a
// seam, a coda confirmed by its central stroke)
class CLocMgrJumps : public CLocMgr
{
public:
    struct TLocMgrJumpsData : TLocMgrData
    {
        TLocMgrJumpsData(int s, const CRect& r, char k) : TLocMgrData(s, r), kind(k) {}
        char kind;
    };

    explicit CLocMgrJumps(CLocPage* page) : CLocMgr(page) {}
    void Add(int stave, const CRect& rect, char kind);
    // The kind of record i ('S', 'C'); '\0' for a plain record.
    char GetKind(int i) const;
    // A segno as the segno sign, a coda as the coda sign; other kinds are
    // not written.
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
};

} // namespace qn
