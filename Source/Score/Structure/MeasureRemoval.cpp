// Removal in a measure: chunks by kind or by selection, the emptying of the
// whole measure (as an edit and directly), and the repeat-last flag and
// recognition area that go with it.
#include "Score/Structure/Measure.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

// The chunk list as it is now: the walks below remove chunks, and a removal
// may take others with it.
std::vector<CMeasureChunk*> Snapshot(const std::list<CMeasureChunk*>& chunks)
{
    return std::vector<CMeasureChunk*>(chunks.begin(), chunks.end());
}

bool OfType(const CMeasureChunk* chunk, unsigned type)
{
    return type == 0 || chunk->GetType() == type;
}

// Whether the measure holds its staff's name event.
bool HoldsStaffName(const CMeasure& measure)
{
    return measure.GetFirstMidiChunk(CMetaEvChunk::kType, CMidiChunk::kMetaTrackName) != nullptr;
}

// A staff keeps its name event (a score read from a file is given one
// where it has none): when the removal of a measure's content took it,
// it is made again, with its twin.
void KeepStaffName(const CMeasure& measure, CScoreOperator* op, bool heldName)
{
    if (CStaff* staff = measure.GetStaff(); staff != nullptr && heldName && !HoldsStaffName(measure))
        staff->UpdateNameChunk(OperatorRecords(op) ? op : nullptr);
}

// The chunks of the type whose logical position `at` accepts, each through
// its own removal; without `force` the markers, pedal steps and pieces of
// spanning symbols stay.
template <typename At>
void RemoveWhere(CMeasure& measure, const std::list<CMeasureChunk*>& chunks, CScoreOperator* op, unsigned type,
                 bool force, At at)
{
    const bool heldName = HoldsStaffName(measure);
    for (CMeasureChunk* chunk : Snapshot(chunks)) {
        // A chunk taken with an earlier one is gone: never look at it.
        if (!measure.Contains(chunk) || !OfType(chunk, type) || CMeasure::IsVisitingCopy(chunk))
            continue;
        if (!at(chunk->GetLogicalPos()))
            continue;
        if (!force && (chunk->IsLongChunkEnd() || chunk->IsDynaChunk()))
            continue;
        chunk->Remove(op, nullptr);
    }
    KeepStaffName(measure, op, heldName);
}

} // namespace

void CMeasure::SetRepeatLastMeasureDirect(bool repeat)
{
    m_bRepeatLast = repeat;
    ScoreTwin().SetRepeatLastMeasure(this, repeat);
}

void CMeasure::SetRecogRect(CScoreOperator* op, const CRecogRect& rect)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpMeasureRecogRect(this, rect));
    else
        SetRecogRectDirect(rect);
}

void CMeasure::RemoveChunksAndHide(CScoreOperator* op, bool hide)
{
    const bool heldName = HoldsStaffName(*this);
    // A pedal of another staff of the grand staff still visits the emptied
    // measure, as in the score opened from its file: its copy goes with the
    // content and a recorded check at the end makes it again, so that the
    // copy and its twin stay through undo and redo.
    const bool visited = std::any_of(m_chunks.begin(), m_chunks.end(), [](const CMeasureChunk* chunk) {
        const uint32_t type = chunk->GetType();
        return type == CLongPedalChunkData::kVisitingType || type == CVisitingPedalChunk::kType;
    });
    // Events of the staves above and below with notes drawn here: their
    // copies go with the content (below), and maybe the clef they read.
    const bool drawnOn = std::any_of(m_chunks.begin(), m_chunks.end(), [](const CMeasureChunk* chunk) {
        return chunk->GetType() == CVisitingVe::kType;
    });
    // The notes that read a clef of the measure and tell no pitch (those of
    // other staves drawn here among them) keep the pitches their twins play:
    // recorded before anything goes (the visiting copies go before the
    // clefs), so that the undo gives them back once all is in place.  With
    // no clef here, those of the measure still: its notes and those drawn
    // in it may read another clef on the way (a note drawn here from the
    // staff below once this measure's events went), and each note goes
    // with the pitch its twin plays then.
    if (OperatorRecords(op)) {
        if (std::any_of(m_chunks.begin(), m_chunks.end(),
                        [](const CMeasureChunk* chunk) { return chunk->GetType() == CClefChunk::kType; }))
            CClefChunk::RecordUntoldPitches(op, this);
        else
            CClefChunk::RecordUntoldPitchesIn(op, *this);
    }
    // The clefs go last: the events read their pitches through them, and
    // a note performed again on its way out (its stem's articulation
    // cleared first) must still find its own clef, not the default one.
    // Undo gives the clefs back first.
    const auto firstOf = [this](bool clefs) -> CMeasureChunk* {
        for (CMeasureChunk* chunk : m_chunks)
            if ((chunk->GetType() == CClefChunk::kType) == clefs)
                return chunk;
        return nullptr;
    };
    for (const bool clefs : {false, true}) {
        while (CMeasureChunk* chunk = firstOf(clefs)) {
            // Visiting copies are no content: their owners make them again.
            if (!IsVisitingCopy(chunk))
                chunk->Remove(op, nullptr);
            if (firstOf(clefs) != chunk)
                continue;
            // Still first: its own removal did not take it (a marker whose
            // symbol is gone, a visiting copy).  Recorded through the
            // generic deletion when undo can make its kind again, else
            // taken out directly; either way the loop comes to its end.
            const bool recorded = OperatorRecords(op) && COpMeasureChunkIns::CreatesType(chunk->GetType()) &&
                                  op->ExecuteAtom(new COpMeasureChunkDel(chunk));
            if (!recorded && firstOf(clefs) == chunk)
                RemoveChunk(chunk, true, nullptr);
        }
    }
    if (m_bRepeatLast)
        SetRepeatLastMeasure(op, false);
    ScoreTwin().RemoveMeasureEvents(this, op);
    KeepStaffName(*this, op, heldName);
    if (hide)
        Show(op, false);
    // Those events make their copies here again at once and spell their
    // notes drawn here by the clef and the accidentals now in force: left
    // for a later call for the clef to make (the save of such a note asks
    // for it), the notes stay spelled by the clef that went, and the save
    // writes that spelling before it changes.
    if (drawnOn)
        for (CMeasure* neighbour : {GetUpMeasure(false), GetDownMeasure(false)})
            if (neighbour != nullptr && neighbour != this)
                neighbour->SetupClefAndSignaturesinVEs();
    if (visited && m_pSystem != nullptr) {
        if (OperatorRecords(op))
            op->ExecuteAtom(new COpSystemPedalCheck(m_pSystem));
        else
            COpSystemPedalCheck::DoIt(m_pSystem);
    }
}

void CMeasure::RemoveChunksAndHideDirect(CScoreObjectList* removed, bool hide)
{
    while (!m_chunks.empty()) {
        CMeasureChunk* chunk = m_chunks.front();
        // The chunk leaves through its own RemoveSelfFromMeasure (or, when
        // it does not name this measure, is dropped from the list).
        RemoveChunk(chunk, true, removed);
        if (!m_chunks.empty() && m_chunks.front() == chunk)
            UnlistChunk(chunk);
    }
    SetRepeatLastMeasureDirect(false);
    if (hide)
        m_bVisible = false;
}

void CMeasure::RemoveDurationChunks(CScoreOperator* op)
{
    for (CMeasureChunk* chunk : Snapshot(m_chunks))
        if (Contains(chunk) && chunk->GetType() == CVerticalEventChunk::kType)
            chunk->Remove(op, nullptr);
}

void CMeasure::RemoveAll(CScoreOperator* op, unsigned type, bool force)
{
    // A chunk placed past either end of the measure (an older file, or a
    // layout taken from a measure of another length) goes too.
    RemoveWhere(*this, m_chunks, op, type, force, [](int) { return true; });
}

void CMeasure::RemoveAllFromRange(CScoreOperator* op, unsigned type, int from, int to, bool force, bool onlyAtStart)
{
    from = std::max(from, 0);
    to = std::min(to, kLogicalWidth);
    RemoveWhere(*this, m_chunks, op, type, force, [&](int position) {
        return (!onlyAtStart || position == 0) && position >= from && position <= to;
    });
}

void CMeasure::RemoveAllDirect(unsigned type)
{
    for (CMeasureChunk* chunk : Snapshot(m_chunks))
        if (Contains(chunk) && OfType(chunk, type))
            RemoveChunk(chunk, true, nullptr);
}

void CMeasure::RemoveChunksExcept(CScoreOperator* op, const std::list<unsigned>& keep)
{
    const bool heldName = HoldsStaffName(*this);
    for (CMeasureChunk* chunk : Snapshot(m_chunks)) {
        if (!Contains(chunk) || IsVisitingCopy(chunk))
            continue;
        if (std::find(keep.begin(), keep.end(), chunk->GetType()) == keep.end())
            chunk->Remove(op, nullptr);
    }
    if (m_bRepeatLast)
        SetRepeatLastMeasure(op, false);
    KeepStaffName(*this, op, heldName);
}

void CMeasure::DeleteSelected(CScoreOperator* op)
{
    if (IsMeasureSelected()) {
        RemoveChunksAndHide(op, true);
        return;
    }
    if (m_pSystem != nullptr)
        if (CTimeSignatureChunk* time = m_pSystem->GetTimeSignature(); time != nullptr && time->IsSelected())
            time->Remove(op, nullptr);
    for (CMeasureChunk* chunk : Snapshot(m_chunks)) {
        if (!Contains(chunk) || IsVisitingCopy(chunk))
            continue;
        if (chunk->GetType() == CVerticalEventChunk::kType)
            static_cast<CVerticalEventChunk*>(chunk)->DeleteSelected(op);
        else if (chunk->IsSelected())
            chunk->Remove(op, nullptr);
    }
}

} // namespace qn
