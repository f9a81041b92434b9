// The barlines of a recognition page: records from the converted barline
// table (some only to be erased from the image) and barlines resolved from
// the note-less sticks of the stem passes, one per system a stick group
// crosses from top line to bottom line.
#pragma once

#include "Recognition/Page/LocMgr.h"

#include <vector>

namespace qn {

class CArpeggio;
class CLocStave;
class CLocStaveParams;

class CLocMgrBarline : public CLocMgr
{
public:
    static constexpr int kMaxSticks = 100;
    static constexpr int kNoStave = 9999;

    struct TLocMgrBarlineData : TLocMgrData
    {
        TLocMgrBarlineData(int s, const CRect& r, bool image, int t) : TLocMgrData(s, r), type(t), imageOnly(image) {}
        int type;
        bool imageOnly;
    };

    struct Range
    {
        int first;
        int last;
        bool operator==(const Range& o) const { return first == o.first && last == o.last; }
    };

    struct Barline
    {
        vireo::Rect sticks[kMaxSticks];
        int stickCount = 0;
        int type = 1;
        int firstStave = kNoStave;
        vireo::Rect bounds;
        void insertStick(const vireo::Rect& stick, int stave);
    };

    explicit CLocMgrBarline(CLocPage* page) : CLocMgr(page) {}

    void Add(int stave, const CRect& rect, bool imageOnly, int type);
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
    void Clear() override;
    void Manage() override;
    void InsertToEMF(CLocScoreCreator& creator, int slot) override;
    void RemoveFromImage(CLocRemover& remover) override;
    int MaxIntersectionArea(const vireo::Rect& r) const override;

    void ResolveBarlines();
    void RetrieveEnfSystemsRanges(const int* staves, int count, std::vector<Range>& out) const;
    // The parts of range that the sticks leave uncovered (at most 100).
    static int Difference(const Range& range, const vireo::Rect* sticks, int count, Range* gaps);
    bool TryFindStickInGap(int x, const Range& range, const Range* gaps, int count, CLocStaveParams& params) const;
    Range GetStavesRange(int x, int firstStave, int lastStave) const;
    // Whether the sticks of b that cross the system's rows span reach more
    // than margin rows beyond both its top and its bottom line: the spine
    // of a clef the clef search missed, which no barline does.
    static bool StandsOutOfSystem(const Barline& b, const Range& span, int margin);
    // Whether the ink in columns left..right - 1 (and one more either side)
    // leaves rows of a stave's rows white, more than a quarter spacing on
    // end: a barline crosses its stave unbroken; a stem that stops at its
    // beam, with a tuplet's digit under it, does not.
    bool BrokenAcross(int left, int right, const Range& rows, int spacing) const;
    // Where each stave has a sixth line the stave search left out (a
    // tablature's): 1 below its fifth, -1 above its first, 0 none.
    std::vector<int> SixthLines() const;
    // The rows of a system from top line to bottom line, span, reaching
    // the sixth line of a tablature stave at its top or bottom.
    Range WithSixthLines(Range span, const Range& system, const std::vector<int>& sixth) const;
    static bool IsFullyCoveredWithRects(const Range& range, const vireo::Rect* rects, int count);
    bool OverlapsWholeStaves(const vireo::Rect& r, const Range& staves) const;
    bool HasSomeNotes(const vireo::Rect& r, CLocStave& stave) const;
    Barline* IntersectsHorizontallyWithBarline(const vireo::Rect& r);
    void SortBarlines();
    // Right and bottom of the arpeggio rectangles are inclusive.
    void RemoveArpeggiosBarlines(const std::vector<CRect>& arpeggios);
    void RemoveArpeggiosBarlines(const CArpeggio& arpeggios);

    std::vector<vireo::Rect> sticks;
    std::vector<Barline> barlines;
};

// Whether a stick at x of width w lies over a barline starting at bx of
// width bw, with 2 pixels of tolerance.
bool MatchesBarlineHorizontally(int x, int w, int bx, int bw);

} // namespace qn
