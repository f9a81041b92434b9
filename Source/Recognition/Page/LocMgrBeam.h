// The beam manager of a recognition page: collects the beams the page's
// stems recognized at their ends into beam groups, finds the further stems
// each beam connects, joins, shortens and prunes the groups, unifies the
// beam thickness, sets the beams in the stems and writes the groups into
// the page score builder.  The page tells it of every stem it inserts,
// removes or renumbers, so that the groups keep naming the right stems.
//
// The groups are kept in ascending order of their beam's left x (equal keys
// keep their order), so that scans over later groups stop at the first one
// that begins too far right.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Notes/LocBeamPage.h"
#include "Recognition/Page/LocMgr.h"
#include "vireo/Geometry.h"

#include <utility>
#include <vector>

namespace qn {

class CLocStave;
class CLocStaveParams;

class CLocMgrBeam : public CLocMgr
{
public:
    using TVertDirection = CLocStem::TVertDirection;

    // One column of noteheads of a stave and the group entries holding them.
    struct CommonNoteheads
    {
        struct Holder
        {
            int group;
            int entry;
            bool flag;
        };
        int stave = -1;
        std::vector<int> noteheads;
        std::vector<Holder> holders;
        // By the top row of the stave's notehead rectangles.
        void sortNoteheads(const CLocStave& stave);
    };

    explicit CLocMgrBeam(CLocPage* page);

    void Clear() override;
    void Manage() override;
    // Groups whose stave the builder cannot select are passed over; the
    // later ones are still written.
    void InsertToEMF(CLocScoreCreator& creator, int slot) override;
    void RemoveFromImage(CLocRemover& remover) override;
    // Releases the groups and their storage.
    void ClearBeamPages();

    // Stem renumbering.
    void RemoveStem(int stave, int stem);
    void UpdateStemIds(int stave, int from, int delta);
    // A stem inserted at `at`; with divided the stem at `at` was divided and
    // hands its lower-end beams to the new stem behind it.
    void CorrectAfterStemInsert(int stave, int at, int divided);
    void CorrectFlippedStemsWithBeams();

    int GetSize() const { return static_cast<int>(m_aBeams.size()); }
    // 0 and the point, or -1 (p unchanged) for a bad index.
    int GetBeamStart(int n, CPoint& p) const;
    int GetBeamEnd(int n, CPoint& p) const;
    // Group n; others raise CLocExc_BadNum.
    CLocBeamPage& GetGroup(int n);
    const CLocBeamPage& GetGroup(int n) const;

    // The steps of the pass.
    void AddBeam(CLocStem& stem, CLocStaveParams& params, int stave, int stemNo);
    void FindStemsForBeams();
    void ExtendNoNotesBeamsStems();
    void JoinBeams();
    void CorrectBeamsLength();
    void RemoveBadBeams();
    // Two heads a second apart, the lower one's stem going down and the
    // upper one's going up, join the top of the one stick to the foot of
    // the other like a knee beam: a group of two stems whose beam is at the
    // foot of one and the top of the other, short (three line spacings at
    // most), goes where one of its sticks holds another, longer group's beam
    // at its other end (a stick has a beam at one end only; two heads side
    // by side read as a group no longer than the pair).
    void RemoveHeadPairsReadAsBeams();
    void UnifyBeamsThickness();
    void CorrectNumBeams();
    void SetBeamsInStems();

    bool AreOneBeamTwoParts(const CLocBeamPage& g, const CLocBeamPage& h) const;
    // Whether h's beam lies a level beyond g's (a thickness and a gap), on
    // the side away from the notes, where the two overlap.
    bool IsOuterLevel(const CLocBeamPage& h, const CLocBeamPage& g) const;
    // Whether the two groups share stems; when the inner one holds stems the
    // outer lacks, the outer takes them.  inner: 1 when g is the inner one.
    int TheSameStemsInBeams(CLocBeamPage& g, CLocBeamPage& h, int& inner);
    bool HasNoteFromGoodSide(TVertDirection d, const CLocStem& copy, int stave) const;
    // The continuation of the stem away from its beam (toward `away`) down
    // to its farthest solid head; empty for none.
    CRect FindExtendedStem(int stave, int stem, TVertDirection away);
    // Gives the stem r, removing the stave's stems r swallows; 1 when any
    // was removed.
    int CorrectStemAndRemoveOther(int stave, int stem, vireo::Rect& r, TVertDirection d);
    // The stave's stems in the column of r (at most 15), in stem order.
    std::vector<int> FindColumnStems(int stave, const CRect& r) const;

    // Auxiliary operations.
    void InsertBeam(const CLocBeam& beam, int stave, int stem, TVertDirection dir);
    CLocStave* GetLocStave(int stave);
    CLocStem& GetLocStem(int stave, int stem);
    const CLocStem& GetLocStem(int stave, int stem) const;
    // A bad group index means group 0; a bad entry raises CLocExc_BadNumStem.
    const CLocStem& GetLocStemByNo(int group, int entry) const;
    CLocStaveParams& GetLocStaveParams(int group);
    int GetStemNumber(int group) const;
    int GetBeamStave(int group) const;
    int GetBeamDir(int group, TVertDirection& dir) const;
    // Two and a half line distances.
    static int GetBeamMinimalLength(const CLocStave& stave);
    void ResolveOverlappingStems();
    int RemoveIntersectedStem(int stave1, int stem1, int stave2, int stem2, int groupStave);
    void FindBrokenStemsForBeams();
    int ExtendBrokenStem(int stave, int stem, int group, bool& removed);
    void ShortenStemToFarthestNotehead(int group, int entry);
    void DistributeCommonNoteheads();
    // The column records the last DistributeCommonNoteheads made.
    const std::vector<CommonNoteheads>& GetCommonNoteheads() const { return m_aCommon; }

    std::vector<int> m_aWork;   // the work buffer, released after a data copy

private:
    void SortBeam(int n);
    void InsertInOrder(const CLocBeamPage& group);
    void DeleteGroup(int n);
    int LeftX(int n) const { return m_aBeams[static_cast<size_t>(n)].m_Beam.m_ptStart.x; }
    int RightX(int n) const { return m_aBeams[static_cast<size_t>(n)].m_Beam.m_ptEnd.x; }
    CLocStaveParams& StaveParams(int stave);
    void CorrectBeamEndings(CLocBeamPage& g) const;
    bool IsOnOrNearBeam(const CRect& head, int minWidth) const;
    // Whether the group is a run of grace notes: every stem of cue size, or
    // every head of cue size and one stem a short grace stem.
    bool IsCueSizedGroup(const CLocBeamPage& g, const CLocStaveParams& params) const;
    static long long Area(const CRect& r);
    static long long OverlapArea(const CRect& a, const CRect& b);

    std::vector<CLocBeamPage> m_aBeams;
    // The group a pass step is working on, kept right when stem removals
    // through the page delete groups; once it is gone, the place of the
    // group that followed it.
    int m_nTracked = -1;
    bool m_bTrackedGone = false;
    std::vector<CommonNoteheads> m_aCommon;
};

} // namespace qn
