// The wavy arpeggio line in front of a chord.  An arpeggio belongs to one
// vertical event (which owns it) and covers a range of staff pitches there.
// An arpeggio across several staves of a system is a chain, one arpeggio per
// staff, each linked to the one on the staff above (up) and below (down);
// the chain is selected, deleted and drawn as one line.
//
// An arpeggio (qn::CArpeggioChunk, ArpeggioChunk.h) belongs to one vertical
// event, which owns it, and covers a range of staff pitches there (a top of
// 2147483647 and a bottom of 0 set no limit: the drawn line then stands at the
// event's highest and lowest note; every laid-out pitch is held in the int
// range). Arpeggios on several staves of one system form a chain through up
// and down links; the chain is selected, deleted and drawn as one line, by its
// lowest arpeggio, through CScoreDC::DrawArpeggio.
//
// A link only ever points from a staff to one further down in the same system
// (CArpeggioChunk::CanChain), for edits and for files alike, so a chain never
// closes on itself. From a file an arpeggio joins only the event that names it
// and that its own record names, and a link stays only when both records name
// each other and the pair can chain. Its atoms
// (Score/Operations/ArpeggioOperations.h) address it through its event (level
// 4) and its own identifier (level 5); deleting one records its pitch and
// spread snapshots and the unlinking of its partners before each deletion, so
// undo rebuilds the whole chain.
//
// Record payload: the vertical event's id (4), the up and down partners' ids
// (4 each, 0 for none), the type (1), the top and bottom staff pitches (4
// each) and the spread (1).
//
// Loading trusts no identifier: the arpeggio enters only the vertical event
// that its own record names and whose record names it; a link stays only
// when both partners name each other, sit in one system and the lower one
// is on a staff below the upper one (so a chain never closes on itself).
#pragma once

#include "Score/Chunks/Chunk.h"

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace qn {

class CMeasure;
class CPasteAssociationsMap;
class CVerticalEventChunk;
struct ClipboardData;

enum ArpeggioType : int
{
    kArpeggioPlain = 0,  // notes from the bottom up
    kArpeggioDown = 1,   // arrowhead at the lower end, notes from the top down
};

class CArpeggioChunk : public CChunk
{
public:
    static constexpr uint32_t kType = 0x61727067;  // 'arpg'
    // A top pitch that sets no limit.
    static constexpr int kNoTopLimit = INT_MAX;
    static constexpr int kDefaultSpread = 32;
    // The hidden property of the spread of new arpeggios.
    static constexpr unsigned kSpreadSetting = 1062;
    static constexpr unsigned kCommand = 16556;          // "Arpeggio"
    static constexpr unsigned kCaptionDelete = 44119;    // "Delete arpeggio"

    CArpeggioChunk(uint32_t id, int type = kArpeggioPlain);
    // Unregisters from its vertical event and clears its partners' links
    // back to it.
    ~CArpeggioChunk() override;

    // A new arpeggio of the type on the event (undoable); null when the
    // event already has one or no identifier is left.
    static CArpeggioChunk* InsertArpeggio(CScoreOperator* op, CVerticalEventChunk* ve, int type);
    // Registers with the event as its arpeggio; false when it has another.
    bool InsertSelfToVe(CVerticalEventChunk* ve);
    // Leaves its event; deletes itself with `destroy`.
    void RemoveSelf(bool destroy);

    // The note group that performs the arpeggio (its twin, made with it)
    // takes the MIDI notes of the event's notes in the arpeggio's
    // range (all of them on a side that links to a partner) and its
    // measures are marked; with `recalculate` the event's MIDI measure is
    // recalculated.
    void ReassociateMidi(bool recalculate = true);

    int GetArpeggioType() const { return m_nType; }
    CVerticalEventChunk* GetVe() const { return m_pVe; }
    CArpeggioChunk* GetUp() const { return m_pUp; }
    CArpeggioChunk* GetDown() const { return m_pDown; }
    int GetTopPitch() const { return m_nTop; }
    int GetBottomPitch() const { return m_nBottom; }
    int GetSpread() const { return m_nSpread; }
    // The first and last arpeggio of the chain.
    CArpeggioChunk* GetTopmost();
    CArpeggioChunk* GetLowest();

    // Whether `lower` may hang below `upper`: two arpeggios of vertical
    // events in one system, the lower one on a staff further down.
    static bool CanChain(const CArpeggioChunk* upper, const CArpeggioChunk* lower);

    // Links.  Nothing happens when the link is already that value, or when
    // the pair cannot chain.  With `both` the partner side follows.
    bool ConnectDownToDirect(CArpeggioChunk* other, bool both) { return ConnectDirect(other, both, true); }
    // For importers: the rows a record would fill (the event, and the
    // partner below or above).
    void SetVeID(uint32_t id);
    void SetLinkID(bool down, uint32_t id);
    bool ConnectUpToDirect(CArpeggioChunk* other, bool both) { return ConnectDirect(other, both, false); }
    void ConnectDownTo(CScoreOperator* op, CArpeggioChunk* other);
    // Unlinks a partner; nothing for an arpeggio that is not one.
    void DisconnectFrom(CScoreOperator* op, CArpeggioChunk* other);

    // The links of the chains that reach the arpeggios of the measures, each
    // as its upper and lower end, in the order the measures and their events
    // come; every link once.
    using ChainLinks = std::vector<std::pair<CArpeggioChunk*, CArpeggioChunk*>>;
    static ChainLinks ChainLinksOf(const std::vector<CMeasure*>& measures);
    // Measures that change staves and systems one at a time pass through
    // states where a chain links arpeggios of two systems, or a lower staff
    // to a higher one; a link recorded in such a state cannot be made again
    // by undo.  Such a change takes the chains of its measures apart first
    // (recorded, the links returned) and links again afterwards each pair
    // that still chains (CanChain); a pair that no longer does stays apart.
    static ChainLinks UnlinkChains(CScoreOperator* op, const std::vector<CMeasure*>& measures);
    static void LinkAgain(CScoreOperator* op, const ChainLinks& links);

    // Pitch range (top not below bottom is the caller's).
    void SetPitchesDirect(int top, int bottom);
    void SetPitches(CScoreOperator* op, int top, int bottom);
    // The spread, passed along the chain.
    void SetDurationPropertyDirect(int spread);
    void SetDurationProperty(CScoreOperator* op, int spread);

    // The drawn range: a limit that is not set (top kNoTopLimit, bottom 0)
    // stands at the event's highest (lowest) note, or at the staff's top
    // (bottom) line when the event has none.
    int GetLaidOutTop() const;
    int GetLaidOutBottom() const;
    // The offset from the event's left edge, the largest of the chain.
    int GetLeftOffsetFromVe(bool up, bool down) const;

    void Select() override;
    void Unselect() override;
    void PrepareLoadData() override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    // Drops links that do not chain (other system, order of staves).
    void OnFinishLoading() override;
    // A copy of the arpeggio on the event (undoable), recorded in the map
    // under this arpeggio's identifier and linked to the copies of its
    // partners already pasted, so a chain pasted in any order is linked
    // again.  Null when the event has an arpeggio.
    CArpeggioChunk* PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* ve, CScoreOperator* op,
                                                        CPasteAssociationsMap* map, const ClipboardData* clipboard);
    // Loading: the event takes the arpeggio when its record names the event.
    bool TakeLoadedVe(CVerticalEventChunk* ve);
    void SaveContents(CENFSaver& saver, bool copyMode) override;

    // The hit rectangle in front of the event at x, for a staff step of
    // `unit`.
    virtual void CalculateChunkRectangles(CStaffRectPool* pool, int x, int unit, std::vector<int>& list,
                                          unsigned flags);
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    // Deletes the whole chain as one "Delete arpeggio" step.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override { return kCommand; }

private:
    // Sets the down (up) link; see ConnectDownToDirect.
    bool ConnectDirect(CArpeggioChunk* other, bool both, bool down);
    CArpeggioChunk*& Side(bool down) { return down ? m_pDown : m_pUp; }
    // The partner below (above) forgets its link back to this one.
    void DropBackLink(bool down);
    // Removes the chain on one side, each with its own further side.
    void RemoveChain(CScoreOperator* op, bool up);

    int m_nType = kArpeggioPlain;
    CArpeggioChunk* m_pUp = nullptr;    // not owned
    CArpeggioChunk* m_pDown = nullptr;  // not owned
    CVerticalEventChunk* m_pVe = nullptr;  // owner
    int m_nTop = kNoTopLimit;
    int m_nBottom = 0;
    unsigned char m_nSpread = kDefaultSpread;
    // Set while the arpeggio removes its chain: a chain that comes round to
    // it again removes it once.
    bool m_bRemoving = false;
};

} // namespace qn
