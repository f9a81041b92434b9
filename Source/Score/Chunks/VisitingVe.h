// The stand-in of a vertical event in the staff above or below its own,
// for chords with notes drawn there (cross-staff notes).  It sits in the
// neighbouring measure's chunk list at its owner's position, so that the
// clef and the accidental state of that staff in force at that moment are
// recorded on it; it owns nothing, draws nothing and forwards accidentals,
// ledger lines and MIDI pitches to its owner.  Made on demand and never
// written to score files.
//
// The owner keeps links to its two visiting events and clears a visiting
// event's owner when it is destroyed; such an orphan forwards nothing and
// its measure deletes it before it sets up its events again.
//
// A chord with notes drawn on the staff above or below has a visiting event
// (qn::CVisitingVe, Score/Chunks/VisitingVe.h, type 'vis~') in that staff's
// measure at its own position: the measure's chunk order then says which clef
// and which accidentals of that staff are in force for those notes. Visiting
// events are made on demand (a note asking for the clef or the accidental
// state of a neighbouring band, or the measure preparing its set-up), follow
// their owner's moves (also undone ones), leave with it, are never saved and
// never listed with the score's objects. A measure's set-up
// (CMeasure::SetupClefAndSignaturesinVEs) first lets orphans leave and makes
// the visiting events its events need (CVisitingVe::PrepareFoundWork, when its
// walk meets a chunk that CVisitingVe::NeedsPreparing; the walk then starts
// again), then works on a copy of its list, so that nothing inserted into a
// list is walked across: a measure arranged by time sorts its list again when
// visiting events stand in it. The vertical event's placement (allowed range,
// moves, rectangles, handles, drawing) is in VerticalEventPlacement.cpp, its
// editing operations (deletion, voices between events, splitting, joining,
// paste) in VerticalEventEditing.cpp; its own atoms (qn::COpVeGrace,
// qn::COpVeLyric, qn::COpVeReorderVoices) in
// Score/Operations/VerticalEventOperations.h.
#pragma once

#include "Score/Chunks/VerticalEventChunk.h"

#include <vector>

namespace qn {

class CSystem;
class CSystemManager;

class CVisitingVe : public CVeBaseChunk
{
public:
    static constexpr uint32_t kType = 0x7669737E;  // 'vis~'

    CVisitingVe(uint32_t id, CVerticalEventChunk* owner, int band);
    // Tells the owner that it is gone.
    ~CVisitingVe() override;

    CVerticalEventChunk* GetOwner() const { return m_pOwner; }
    // The owner is going: forget it.
    void ForgetOwner() { m_pOwner = nullptr; }
    int GetBand() const { return m_nBand; }

    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    // Deletes itself from its measure at once; nothing is recorded.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    void CalculateChunkRectangles(CStaffRectPool*, int, int, std::vector<int>&, unsigned) override {}
    // Follows its owner: re-sorts its measure and sets it up again;
    // nothing is recorded.
    void MoveTo(CScoreOperator* op, int position) override;
    using CVeBaseChunk::MoveTo;
    void SetupAccidentalModifiers(CAccidentalModifiers& running) override;
    void DrawLedgerLines(CScoreDC* dc, int bandOffset) override;
    void CreateNoteMidiPitchList(NoteMidiPitchList& list) const override;
    // Never saved, never copied, never listed with the score's objects.
    void Save(CENFSaver&, bool) override {}
    bool IsSelectedForCopy() override { return false; }
    void AddToList(CScoreObjectList& list) override;

    // Whether a chunk of a measure's list asks for the measure's visiting
    // events to be prepared before it sets up its events: a visiting event
    // out of its place, or an event whose visiting events are missing or
    // out of place.  The set-up's walk asks each chunk in turn.
    static bool NeedsPreparing(const CMeasureChunk& chunk);
    // The same with the chunk's type as the measure's block of its chunks
    // gives it (a long measure's walk then reads no chunk's type).
    static bool NeedsPreparing(const CMeasureChunk& chunk, uint32_t type);
    // The preparation, for a measure one of whose chunks needs it: its
    // orphans and the visiting events of a staff no longer next to their
    // owner's leave it, and each of its events with notes drawn in a
    // neighbouring staff gets its visiting event in the measure that is now
    // next to it (measures that lose one are set up again).
    static void PrepareFoundWork(CMeasure& measure);
    // After the staff order of a system changed (a measure created,
    // deleted or swapped, a staff inserted or removed): the measures with
    // cross-staff notes or visiting events are set up again, which moves
    // the visiting events to the staves now next to their owners.
    static void RelinkSystem(CSystem* system);
    static void RelinkSystems(const CSystemManager& manager);
    // After the set-up: the MIDI twins of the measures that own the
    // measure's visiting events are marked for recalculation.
    static void MarkOwnersForRecalculation(const CMeasure& measure);
    // The same over the measure's visiting events, in the list's order.
    static void MarkOwnersForRecalculation(const std::vector<const CVisitingVe*>& visiting);

private:
    CVerticalEventChunk* m_pOwner;  // not owned
    int m_nBand;
};

} // namespace qn
