// Trimming of spanning symbols at the ends of a run of measures (a copied
// range): markers before the first note of the run are pulled in to it,
// markers after the last note back to it, and a symbol left with nothing to
// span is deleted with its markers and pieces.
#include "Score/Structure/Measure.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

// A chunk that gives the place of a marker moved into a neighbouring
// measure: neither a clef nor a marker or piece of a spanning symbol.
bool IsOrdinaryChunk(const CMeasureChunk* chunk)
{
    return chunk->GetType() != CClefChunk::kType && !chunk->IsLongChunk() && !chunk->IsLongChunkEnd();
}

// Where a marker stands along the staff: the system's place, then the
// logical position (a marker outside a system sorts first).
long long StaffPlace(const CMeasureChunk* chunk)
{
    const CSystem* system = chunk->GetMeasure() != nullptr ? chunk->GetMeasure()->GetSystem() : nullptr;
    const long long index = system != nullptr ? system->GetPosition() : 0;
    return index * (1LL << 32) + chunk->GetLogicalPos();
}

// A moved marker lets its symbol fit its ends to what it now spans (a slur
// puts its end right after its last stem), as part of the same edit.
void MoveMarker(CScoreOperator* op, CLongChunkEnd* marker, int position)
{
    position = std::clamp(position, 0, kLogicalWidth);
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpMeasureChunkMove(marker, position));
    else
        COpMeasureChunkMove::DoIt(marker, position);
    if (CLongChunkData* data = marker->GetOwner())
        data->ValidateEnsPositions(op);
}

// The marker into the neighbouring measure, at the position `place` gives
// for that measure.
template <typename Place>
void MoveMarkerInto(CScoreOperator* op, CLongChunkEnd* marker, CMeasure* target, Place place)
{
    const int position = place(target);
    if (OperatorRecords(op)) {
        if (!op->ExecuteAtom(new COpMeasureChunkChangeMeasure(marker, target)))
            return;
    } else if (!COpMeasureChunkChangeMeasure::DoIt(marker, target)) {
        return;
    }
    MoveMarker(op, marker, position);
}

// Deletes the symbol: its pieces, the data, the marker and the other
// marker go to `removed` in that order; then the two markers and the data
// are deleted.  Recorded, its values go back to their defaults first, so
// that undo brings the symbol back as it was.
void DeleteSymbol(CScoreOperator* op, CLongChunkData* data, CLongChunkEnd* marker, CLongChunkEnd* other,
                  CScoreObjectList* removed)
{
    if (removed != nullptr) {
        data->AddAllTemporaryChunks(removed);
        removed->Add(data);
        removed->Add(marker);
        if (other != nullptr)
            removed->Add(other);
    }
    if (OperatorRecords(op)) {
        data->RecordDefaults(op);
        op->ExecuteAtom(new COpLongChunkEndDel(marker));
        if (other != nullptr)
            op->ExecuteAtom(new COpLongChunkEndDel(other));
        op->ExecuteAtom(new COpLongChunkDel(data));
        return;
    }
    COpLongChunkEndDel::DoIt(marker);
    if (other != nullptr)
        COpLongChunkEndDel::DoIt(other);
    COpLongChunkDel::DoIt(data);
}

// The chunks in the walk's order up to the first vertical event, each
// marker through TrimLongChunkEnd; chunks named in `removed`, or gone with
// an earlier symbol, are passed over.
void TrimMarkersUpToEvent(CMeasure& measure, const std::vector<CMeasureChunk*>& walk, CScoreOperator* op,
                          CScoreObjectList* removed)
{
    for (CMeasureChunk* chunk : walk) {
        if ((removed != nullptr && removed->Contains(chunk)) || !measure.Contains(chunk))
            continue;
        if (chunk->GetType() == CVerticalEventChunk::kType)
            return;
        if (chunk->IsLongChunkEnd())
            measure.TrimLongChunkEnd(op, static_cast<CLongChunkEnd*>(chunk), removed);
    }
}

} // namespace

void CMeasure::LeftTrimLongSymbols(CScoreOperator* op, CScoreObjectList* removed)
{
    TrimMarkersUpToEvent(*this, std::vector<CMeasureChunk*>(m_chunks.begin(), m_chunks.end()), op, removed);
}

void CMeasure::RightTrimLongSymbols(CScoreOperator* op, CScoreObjectList* removed)
{
    TrimMarkersUpToEvent(*this, std::vector<CMeasureChunk*>(m_chunks.rbegin(), m_chunks.rend()), op, removed);
}

void CMeasure::TrimLongChunkEnd(CScoreOperator* op, CLongChunkEnd* marker, CScoreObjectList* removed)
{
    CLongChunkData* data = marker != nullptr ? marker->GetOwner() : nullptr;
    if (data == nullptr)
        return;
    const bool begin = marker == data->GetBeginChunk();
    // Pedal steps belong to a pedal without markers.
    if (!begin && marker != data->GetEndChunk())
        return;
    CLongChunkEnd* other = begin ? data->GetEndChunk() : data->GetBeginChunk();
    CMeasureChunk* event = begin ? GetFirstChunk(CVerticalEventChunk::kType) : GetLastChunk(CVerticalEventChunk::kType);
    if (event != nullptr) {
        // The symbol still spans something when its other end lies beyond
        // the event along the staff (a later or earlier measure counts).
        const bool spans = other != nullptr && (begin ? StaffPlace(event) <= StaffPlace(other)
                                                      : StaffPlace(event) >= StaffPlace(other));
        if (!spans)
            DeleteSymbol(op, data, marker, other, removed);
        else
            MoveMarker(op, marker, event->GetLogicalPos() + (begin ? -1 : 1));
        return;
    }
    if (other == nullptr || other->GetMeasure() == this) {
        DeleteSymbol(op, data, marker, other, removed);
        return;
    }
    // No note here: the marker goes on into the neighbouring measure of the
    // staff, where the walk meets it again.  Without one it stays.
    CMeasure* target = begin ? GetNextMeasure() : GetPrevMeasure();
    if (target == nullptr)
        return;
    if (begin) {
        MoveMarkerInto(op, marker, target, [](const CMeasure* measure) {
            for (const CMeasureChunk* chunk : measure->GetChunks())
                if (IsOrdinaryChunk(chunk))
                    return chunk->GetLogicalPos() - 1;
            return 0;
        });
    } else {
        MoveMarkerInto(op, marker, target, [](const CMeasure* measure) {
            const std::list<CMeasureChunk*>& chunks = measure->GetChunks();
            for (auto it = chunks.rbegin(); it != chunks.rend(); ++it)
                if (IsOrdinaryChunk(*it))
                    return (*it)->GetLogicalPos() + 1;
            return kLogicalWidth;
        });
    }
}

} // namespace qn
