// The page's time-signature manager: the time signatures of every system,
// from the projection search (one entry per system gathering the staves'
// occurrences) and the network search over every stave; competitors for
// one place resolved, the stems that were parts of them removed, erased
// from the page image and written into the page score.  Common and cut time
// are numerator 0 over 4 and over 2.
#pragma once

#include "Recognition/Page/LocMgr.h"
#include "vireo/Geometry.h"

#include <list>
#include <utility>
#include <vector>

namespace qn {

class CLocStave;

class CLocMgrTimeSign : public CLocMgr
{
public:
    struct TLocMgrTimeSignData : TLocMgrData
    {
        TLocMgrTimeSignData() { stave = -1; }
        TLocMgrTimeSignData(int s, const CRect& r, int num, int den, bool byNet);
        void AddTime(const std::pair<CRect, bool>& occurrence);
        // Appends every occurrence of other that meets none of ours.
        TLocMgrTimeSignData& operator+=(const TLocMgrTimeSignData& other);
        bool IsFullyRecognizedByVireo() const;
        bool AnySymbolIntersects(const vireo::Rect& r) const;
        int numerator = 0;
        int denominator = 0;
        std::vector<std::pair<CRect, bool>> occurrences;
    };
    using Found = std::list<TLocMgrTimeSignData>;

    explicit CLocMgrTimeSign(CLocPage* page) : CLocMgr(page) {}

    // The projection search's time signature on one stave: a new entry on
    // the first stave of a system (or with none held), else an occurrence
    // of the last entry when it holds the same numbers (dropped otherwise).
    void Add(bool firstStaveOfSystem, int stave, CRect& rect, int numerator, int denominator);
    // A time signature of the network: an occurrence of the first entry of
    // its system overlapping it horizontally (by more than 599 per mille of
    // the narrower, with the same numbers), or a new entry; false when it
    // adds nothing.
    bool Add(vireo::Rect rect, int numerator, int denominator);
    // Records a finding of the stave search in the page's shared list.
    void InsertVireoTimeSign(int numerator, int denominator, vireo::Rect rect, const CLocStave& stave,
                             Found& found) const;
    void Recognize();
    // The network search of one stave into the shared list.
    void RecognizeInStave(CLocStave& stave, Found& found);
    void ResolveConflicts();
    // 0 no conflict, 1 keep a and drop b, -1 keep b and drop a.
    int ResolveConflicts(TLocMgrTimeSignData& a, TLocMgrTimeSignData& b) const;
    void RemoveCollidingStems(CLocPage& page);
    void RemoveFromImage(CLocRemover& remover) override;
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
    bool IsTimeSignatureAtEndOfSystem(const TLocMgrTimeSignData& e) const;
    const TLocMgrTimeSignData* FindExtremeTimeSignatureInSystem(int system, bool leftmost) const;
    bool IsAlreadyRecognized(const vireo::Rect& r) const;

    // Entry i; null for a plain record (added through AddSymbol).
    TLocMgrTimeSignData* GetEntry(int i) { return dynamic_cast<TLocMgrTimeSignData*>(GetSymbol(i)); }
    const TLocMgrTimeSignData* GetEntry(int i) const { return dynamic_cast<const TLocMgrTimeSignData*>(GetSymbol(i)); }

private:
    int SystemOf(int stave) const;
};

} // namespace qn
