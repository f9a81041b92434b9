// The page's clef manager: every clef found at a stave's start or as a
// change inside a measure, with its kind (the ClefType value, bit 0x80 for
// a change inside a measure), written into the page score and erased from
// the page image.
#pragma once

#include "Recognition/Page/LocMgr.h"

namespace qn {

class CLocMgrClef : public CLocMgr
{
public:
    struct TLocMgrClefData : TLocMgrData
    {
        TLocMgrClefData(int s, const CRect& r, int k) : TLocMgrData(s, r), kind(k) {}
        int kind = 0;
    };

    explicit CLocMgrClef(CLocPage* page) : CLocMgr(page) {}
    void Add(int stave, CRect& rect, int kind);
    // The clefs at stave starts first, then the changes inside measures,
    // each stave's from right to left.
    void InsertToEMF(CLocScoreCreator& creator, int slot) override;
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
    // A treble clef at a stave's start (an octave clef's too) goes with a
    // sixth of its height more above and below, where its loop and tail
    // reach beyond its rectangle.
    void RemoveFromImage(CLocRemover& remover) override;
    // The record of the stave with the smallest left (the earlier on equal
    // lefts); null when the stave has none.
    const TLocMgrClefData* GetLeftMostClef(int stave) const;
    // The kind of record i; 0 for a record added without one.
    int GetKind(int i) const;
};

} // namespace qn
