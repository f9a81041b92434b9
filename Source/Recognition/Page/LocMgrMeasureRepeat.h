// The page's measure-repeat signs: each with its weak flag, handed on to
// the builder, which marks the measure of a weak sign only when that
// measure holds nothing else.
#pragma once

#include "Recognition/Page/LocMgr.h"

namespace qn {

class CLocMgrMeasureRepeat : public CLocMgr
{
public:
    struct TLocMgrMeasureRepeatData : TLocMgrData
    {
        TLocMgrMeasureRepeatData(int s, const CRect& r, bool weak) : TLocMgrData(s, r), checkEmpty(weak) {}
        bool checkEmpty;
    };

    explicit CLocMgrMeasureRepeat(CLocPage* page) : CLocMgr(page) {}
    // Appends a sign; no duplicate test.
    void Add(int stave, const CRect& r, bool checkEmpty);
    // The signs keep the order they were found in.
    void Manage() override {}
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
};

} // namespace qn
