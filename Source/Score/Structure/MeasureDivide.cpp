// Dividing a measure at a split point, joining two measures into one,
// scaling the logical positions, and handing the signatures that begin in
// a measure to another.  Every change goes through the score operator.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace qn {

namespace {

int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// A double truncated toward zero, kept within the int range (NaN reads 0).
int TruncateToInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Pieces of spanning symbols are rebuilt from their ends: the edits here
// leave them alone.
bool IsPiece(const CMeasureChunk* chunk)
{
    return chunk->IsLongChunk();
}

// The markers of spanning symbols follow their vertical events; pedal steps
// answer the marker test too but move like ordinary chunks.
bool IsPlacedByItsEvent(const CMeasureChunk* chunk)
{
    return chunk->IsLongChunkEnd() && chunk->GetType() != CLongPedalChunkData::kStepType;
}

// Gives the chunk its new position (a marker keeps its own), then lets a
// vertical event place the markers attached to it.
void PlaceChunk(CScoreOperator* op, CMeasureChunk* chunk, int position)
{
    if (!IsPlacedByItsEvent(chunk) && chunk->GetLogicalPos() != position) {
        if (OperatorRecords(op))
            op->ExecuteAtom(new COpMeasureChunkMove(chunk, position));
        else
            COpMeasureChunkMove::DoIt(chunk, position);
    }
    if (chunk->GetType() == CVerticalEventChunk::kType)
        static_cast<CVerticalEventChunk*>(chunk)->SetupLongSymbolsPos(op);
}

void MoveChunkTo(CScoreOperator* op, CMeasureChunk* chunk, CMeasure* target)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpMeasureChunkChangeMeasure(chunk, target));
    else
        COpMeasureChunkChangeMeasure::DoIt(chunk, target);
}

// The chunks of the measure, pieces left out, in list order.
std::vector<CMeasureChunk*> Snapshot(const std::list<CMeasureChunk*>& chunks)
{
    std::vector<CMeasureChunk*> snapshot;
    snapshot.reserve(chunks.size());
    for (CMeasureChunk* chunk : chunks)
        if (!IsPiece(chunk))
            snapshot.push_back(chunk);
    return snapshot;
}

} // namespace

void CMeasure::DivideMeasure(int x, CMeasure* right, CScoreOperator* op)
{
    if (right == nullptr || right == this)
        return;
    CScopedScoreAction action(op);
    // The split within the inside of the current layout, kept strictly
    // inside so that neither part has a width of 0 to divide by.
    const int begin = GetCurrentBeginZoneWidth();
    const int inside = std::max(1, GetCurrentInsideWidth());
    const double fraction = (static_cast<double>(x) - begin) / static_cast<double>(inside);
    const int h = TruncateToInt(fraction * kLogicalWidth);
    const int favourite = m_pSystem != nullptr ? std::max(1, m_pSystem->GetFavouriteWidth()) : 1;
    DivideMeasureAtLogical(h, x, favourite, right, op);
}

void CMeasure::DivideMeasureAtLogical(int logical, int64_t cutOf, int64_t cutPer, CMeasure* right,
                                      CScoreOperator* op)
{
    if (right == nullptr || right == this)
        return;
    CScopedScoreAction action(op);
    const int h = std::clamp(logical, 1, kLogicalWidth - 1);

    const std::vector<CMeasureChunk*> snapshot = Snapshot(m_chunks);
    for (CMeasureChunk* chunk : snapshot)
        if (chunk->GetLogicalPos() >= h)
            MoveChunkTo(op, chunk, right);
    for (CMeasureChunk* chunk : snapshot) {
        const int64_t p = chunk->GetLogicalPos();
        const int64_t position = p < h ? p * kLogicalWidth / h : (p - h) * kLogicalWidth / (kLogicalWidth - h);
        PlaceChunk(op, chunk, ClampToInt(position));
    }

    if (m_recogRect.m_nPage != -1) {
        CRecogRect leftPart = m_recogRect;
        CRecogRect rightPart = m_recogRect;
        const int64_t width = static_cast<int64_t>(m_recogRect.m_rect.right) - m_recogRect.m_rect.left;
        const int cut = ClampToInt(m_recogRect.m_rect.left + width * cutOf / std::max<int64_t>(1, cutPer));
        leftPart.m_rect.right = cut;
        rightPart.m_rect.left = cut;
        SetRecogRect(op, leftPart);
        right->SetRecogRect(op, rightPart);
    }
    if (m_pStaff != nullptr) {
        m_pStaff->CheckLongSymbols();
        m_pStaff->FitSlurEnds(op);
    }
}

void CMeasure::ScaleChunksPositions(int from, int to, CScoreOperator* op)
{
    CScopedScoreAction action(op);
    const double factor = (static_cast<double>(to) - from) / kLogicalWidth;
    for (CMeasureChunk* chunk : Snapshot(m_chunks)) {
        // A pedal mark's copy on the other staff of its grand staff, and an
        // event's visiting copy on the staff its notes are drawn in, stand
        // where their originals stand: placing the original puts them there
        // (scaled here as well, a copy whose original was scaled first, or
        // that moved here with it, moved twice).
        if (chunk->GetType() == CVisitingPedalChunk::kType || chunk->GetType() == CVisitingVe::kType)
            continue;
        const int64_t position = static_cast<int64_t>(TruncateToInt(chunk->GetLogicalPos() * factor)) + from;
        PlaceChunk(op, chunk, ClampToInt(position));
    }
}

void CMeasure::JoinMeasureWith(CMeasure* other, CScoreOperator* op, bool keepPositions)
{
    if (other == nullptr || other == this)
        return;
    CScopedScoreAction action(op);
    const std::vector<CMeasureChunk*> snapshot = Snapshot(other->m_chunks);
    if (!keepPositions) {
        const CSystem* otherSystem = other->GetSystem();
        const int64_t a = m_pSystem != nullptr ? std::max(1, m_pSystem->GetFavouriteWidth()) : 1;
        const int64_t b = otherSystem != nullptr ? std::max(1, otherSystem->GetFavouriteWidth()) : 1;
        const int split = TruncateToInt(static_cast<double>(a) / static_cast<double>(a + b) * kLogicalWidth);
        ScaleChunksPositions(0, split, op);
        other->ScaleChunksPositions(split, kLogicalWidth, op);
    }
    SetRepeatLastMeasure(op, m_bRepeatLast && other->IsRepeatLast());
    for (CMeasureChunk* chunk : snapshot)
        if (other->Contains(chunk))
            MoveChunkTo(op, chunk, this);

    CRecogRect joined;
    const CRecogRect& theirs = other->GetRecogRect();
    if (m_recogRect.m_nPage != -1 && m_recogRect.m_nPage == theirs.m_nPage) {
        joined = m_recogRect;
        joined.m_rect.left = std::min(m_recogRect.m_rect.left, theirs.m_rect.left);
        joined.m_rect.top = std::min(m_recogRect.m_rect.top, theirs.m_rect.top);
        joined.m_rect.right = std::max(m_recogRect.m_rect.right, theirs.m_rect.right);
        joined.m_rect.bottom = std::max(m_recogRect.m_rect.bottom, theirs.m_rect.bottom);
    }
    SetRecogRect(op, joined);
    if (m_pStaff != nullptr) {
        // The pieces left behind draw symbols that now lie here.  They are
        // laid out again at once, even while the staff's checks wait for a
        // batch: removing the emptied measure would otherwise take their
        // symbols with it (deleting a piece deletes its symbol).
        std::vector<CLongChunkData*> left;
        for (CMeasureChunk* chunk : other->m_chunks)
            if (IsPiece(chunk))
                if (const auto* piece = dynamic_cast<const CLongChunk*>(chunk))
                    if (CLongChunkData* data = piece->GetData();
                        data != nullptr && std::find(left.begin(), left.end(), data) == left.end())
                        left.push_back(data);
        for (CLongChunkData* data : left)
            m_pStaff->CheckLongSymbolsFor(data);
        m_pStaff->CheckLongSymbols();
        m_pStaff->FitSlurEnds(op);
    }
}

void CMeasure::MoveSignaturesTo(CScoreOperator* op, CMeasure* target)
{
    if (target == nullptr || target == this)
        return;
    CScopedScoreAction action(op);
    CSystemManager* manager = GetSystemManager();
    CScoreIdGenerator* generator = manager != nullptr ? &manager->GetIDGenerator() : nullptr;
    const CKeySignatureChunk* own = target->GetKeySignature();
    if (m_pKeySignature != nullptr && m_pKeySignature->IsFirst(this) && (own == nullptr || !own->IsFirst(target))) {
        const int count = m_pKeySignature->GetAccidentalCount();
        const unsigned char kind = m_pKeySignature->GetAccidentalKind();
        const bool showChange = m_pKeySignature->GetShowChange();
        m_pKeySignature->Remove(op, nullptr);
        const uint32_t id = NewScoreID(op, generator);
        if (CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(op, id, target))
            if (key->GetID() == id)
                key->Set(op, count, kind, showChange);
    }
    CClefChunk* clef = m_pBeginingClef;
    const CClefChunk* theirs = target->GetBeginingClef();
    const bool targetHasOwn = theirs != nullptr && target->Contains(theirs) && theirs->GetLogicalPos() == 0;
    if (clef != nullptr && Contains(clef) && clef->GetLogicalPos() == 0 && !targetHasOwn) {
        const ClefType type = clef->GetClefType();
        const bool hidden = clef->IsHidden();
        clef->Remove(op, nullptr);
        if (CClefChunk* moved = CClefChunk::InsertClef(op, target, 0, NewScoreID(op, generator))) {
            moved->SetHidden(op, hidden);
            moved->SetClefType(op, type);
        }
    }
}

} // namespace qn
