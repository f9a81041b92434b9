// The page's time-signature manager: the time signatures of every system,
// from the projection search (one entry per system gathering the staves'
// occurrences) and the network search over every stave; competitors for
// one place resolved, the stems that were parts of them removed, erased
// from the page image and written into the page score.  Common and cut time
// are numerator 0 over 4 and over 2.
#pragma once

#include "Mac/MacMFC/Core/Array.h"
#include "Recognition/Page/LocMgr.h"
#include "vireo/Geometry.h"

#include <list>
#include <utility>
#include <vector>

namespace qn {

class CLocStave;
class CLocStaveParams;
class ColumnBits;
class CRLE;
struct StaveVCut;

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
    // Whether an entry of the stave search stands on enough of its system's
    // staves to be taken: a C or cut C on at least half of them.
    bool IsReadOnEnoughStaves(const TLocMgrTimeSignData& e) const;
    // The network search of one stave into the shared list: blocks where
    // every space is dark read as two numbers, and C-shaped marks (the two
    // middle spaces dark, the outer ones light) classified as common or cut
    // time.  A stave without a description, line distance or length finds
    // nothing.
    void RecognizeInStave(CLocStave& stave, Found& found);

    // --- The measures of the stave search (TimeSignatureStaveSearch.cpp) ----
    static constexpr int kMaxSemicircles = 1000;
    using Semicircles = Array<vireo::Rect, kMaxSemicircles>;
    // Whether the space at the odd level is dark in the columns x, x + 1
    // (and x + 2 when wide) from line to line.
    bool IsSpaceFilled(const CLocStave& stave, const StaveVCut& cut, int x, int level, bool wide) const;
    // Whether IsSpaceFilled holds at one of the columns x - 2 .. x + 2.
    bool AnySpaceFilled(const CLocStave& stave, const StaveVCut& cut, int x, int level, bool wide) const;
    // The darkness a narrow probe must pass, per mille, for a staff-line
    // ratio (line thickness in thousandths of the line distance).
    static int NarrowSpaceThreshold(int staffLinesRatio);
    bool IsPotentialTimeSig(int x, const CLocStave& stave) const;
    vireo::Rect FindPotentialSemicircle(int x, const CLocStave& stave) const;
    vireo::Rect FindFullSemicircle(int x, const CLocStave& stave) const;
    // Where the C of a candidate left at x ends, from the black sums of the
    // two-column samples right of it (every second column from start);
    // the index of the sample past which the ink drops, -1 for none.
    static int SemicircleEndSample(const std::vector<int>& sums, int x, int start, int end, int d);
    bool AntiStemTest3(const CLocStave& stave, const vireo::Rect& r) const;
    vireo::Rect ExpandAndMakeTests(int x, const CLocStave& stave) const;
    void ExtendHorizontally(const CLocStave& stave, int x, int& left, int& right) const;
    vireo::Rect ExpandTopAndBottomPart(const vireo::Rect& r, const CLocStaveParams& params) const;
    bool EnoughBlacknessTest(const CLocStave& stave, const vireo::Rect& r) const;
    bool OutsideStaffSticksTest(const CLocStave& stave, const vireo::Rect& r) const;
    // The time-signature symbol type the number network reads in the two
    // halves; 0 for none or a pair that is no time signature.
    int RecognizeTimeSignature(const vireo::Rect& upper, const vireo::Rect& lower) const;
    // One candidate per run of overlapping candidates: the one whose right
    // edge most later members share within 2 pixels (the earliest on ties).
    static void ChooseBestSemicircles(const Semicircles& candidates, Semicircles& chosen);
    void RemoveOnClefs(Semicircles& list) const;
    void RemoveOnKeySignatures(Semicircles& list) const;
    // The square the semicircle network reads for candidate b on a stave
    // from top to bottom (inclusive), before clipping to the page.
    static vireo::Rect SemicircleSquare(const vireo::Rect& b, int top, int bottom);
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
    // Black pixels of column x, rows top to bottom - 1, through the page's
    // unpacked columns while Recognize runs.
    int ColumnBlack(const CRLE& rle, int x, int top, int bottom) const;

    const ColumnBits* m_columns = nullptr;   // during Recognize
};

} // namespace qn
