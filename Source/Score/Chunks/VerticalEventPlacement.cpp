// Where a vertical event stands in its measure, how far it may be moved,
// what moves along with it, its hit rectangles and edit handles, and its
// drawing.
#include "Score/Chunks/VerticalEventChunk.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/IntRange.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/TempoChunkData.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

// Edit handles of an event: its position, dragged horizontally, shown
// 18 steps above and 10 below the bottom line; the lyric handle.
constexpr int kHandleTopPitchEx = 0x801200;
constexpr int kHandleBottomPitchEx = 0x7FF600;
constexpr int kHandleLyric = 8;
// The event's own rectangle spans the three staff bands.
constexpr int kRectBottomPitchEx = 0x1000000;
constexpr int kRectTopPitchEx = 0x20FFFF00;

} // namespace

int CVerticalEventChunk::CalculateLeftSize() const
{
    return FoldVoices(m_voices, 0, true, [](const CDurationChunk& chunk) { return chunk.CalculateLeftSize(); });
}

int CVerticalEventChunk::CalculateRightSize() const
{
    return FoldVoices(m_voices, 0, true, [](const CDurationChunk& chunk) { return chunk.CalculateRightSize(); });
}

bool CVerticalEventChunk::CanBeMovedTo_NoArpaggioCheck(int position, int* suggested) const
{
    // Positions and sizes come from the file and may be of any size: the
    // sums are worked out in 64 bits and held within the int range.
    CMeasure* measure = GetMeasure();
    const int current = GetLogicalPos();
    const long long width = measure != nullptr ? measure->GetNoteheadWidthInLogicalUnits_Current() : 0;
    const long long gap = std::max(1LL, width + width / 4);
    bool ok = position > 0;
    if (position <= 0)
        position = 1;
    if (suggested != nullptr)
        *suggested = position;
    if (measure == nullptr)
        return ok;

    const CMeasureChunk* previous = measure->GetPrevChunk(this, kType);
    const CMeasureChunk* next = measure->GetNextChunk(this, kType);
    long long leftGap = gap;
    int low = 0;
    if (previous != nullptr) {
        leftGap = gap + CalculateLeftSize() * width / 4;
        low = ClampToInt(previous->GetLogicalPos() + leftGap);
    }
    long long rightGap = gap;
    int high = measure->GetCurrentWidth();
    if (next != nullptr) {
        rightGap = gap + static_cast<const CVerticalEventChunk*>(next)->CalculateLeftSize() * width / 4;
        high = ClampToInt(next->GetLogicalPos() - rightGap);
    }
    if (high < low)
        low = high = current;

    if (position > current) {
        if (next != nullptr && next->GetLogicalPos() - rightGap < position) {
            position = std::max(low, ClampToInt(next->GetLogicalPos() - rightGap));
            if (suggested != nullptr)
                *suggested = position;
            ok = false;
        }
        const CMeasureChunk* clef = measure->GetNextChunk(this, CClefChunk::kType);
        if (clef != nullptr && clef->GetLogicalPos() != 0 && clef->GetLogicalPos() - rightGap < position) {
            position = std::max(current, ClampToInt(clef->GetLogicalPos() - rightGap));
            if (suggested != nullptr)
                *suggested = position;
            ok = false;
        }
    }
    if (position < current) {
        if (previous != nullptr && previous->GetLogicalPos() + leftGap > position) {
            position = std::min(high, ClampToInt(previous->GetLogicalPos() + leftGap));
            if (suggested != nullptr)
                *suggested = position;
            ok = false;
        }
        const CMeasureChunk* clef = measure->GetPrevChunk(this, CClefChunk::kType);
        if (clef != nullptr && clef->GetLogicalPos() != 0 && clef->GetLogicalPos() + leftGap > position) {
            if (suggested != nullptr)
                *suggested = std::min(current, ClampToInt(clef->GetLogicalPos() + leftGap));
            ok = false;
        }
    }
    return ok;
}

bool CVerticalEventChunk::CanBeMovedTo(int position, int* suggested)
{
    // Arpeggios are not built yet: an event has none to ask.
    return CanBeMovedTo_NoArpaggioCheck(position, suggested);
}

void CVerticalEventChunk::MoveTo(CScoreOperator* op, int position)
{
    MoveAllLongSymbolBegsTo(op, position - 1, false, false);
    MoveAllLongSymbolEndsTo(op, position + 1, false, false);
    MoveTo_NoArpeggioMove(op, position);
}

void CVerticalEventChunk::MoveTo_NoArpeggioMove(CScoreOperator* op, int position)
{
    // Past a clef the notes may come to read one that tells their pitch:
    // the pitches their twins play where it tells none are recorded first,
    // so that the move's undo plays them again.
    CClefChunk::RecordUntoldPitchesOfEvent(op, this);
    CVeBaseChunk::MoveTo(op, position);
    // SetLogicalPos keeps them along already (also when the move is undone).
    for (CVisitingVe* visiting : {m_pVisitingDown, m_pVisitingUp})
        if (visiting != nullptr && visiting->GetLogicalPos() != position)
            visiting->MoveTo(op, position);
}

void CVerticalEventChunk::SetLogicalPos(int position)
{
    CVeBaseChunk::SetLogicalPos(position);
    for (CVisitingVe* visiting : {m_pVisitingDown, m_pVisitingUp})
        if (visiting != nullptr && visiting->GetLogicalPos() != position)
            visiting->MoveTo(nullptr, position);
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->OnPositionChange();
}

void CVerticalEventChunk::SetupLongSymbolsPos(CScoreOperator* op)
{
    MoveAllLongSymbolBegsTo(op, GetLogicalPos() - 1, false, false);
    MoveAllLongSymbolEndsTo(op, GetLogicalPos() + 1, false, false);
}

void CVerticalEventChunk::MoveAllLongSymbolBegsTo(CScoreOperator* op, int position, bool anyMeasure, bool force)
{
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->MoveAllLongSymbolBegsTo(op, position, anyMeasure, force);
    MoveTempoLineMarkersTo(op, position, anyMeasure, force, false);
}

void CVerticalEventChunk::MoveAllLongSymbolEndsTo(CScoreOperator* op, int position, bool anyMeasure, bool force)
{
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->MoveAllLongSymbolEndsTo(op, position, anyMeasure, force);
    MoveTempoLineMarkersTo(op, position, anyMeasure, force, true);
}

void CVerticalEventChunk::MoveTempoLineMarkersTo(CScoreOperator* op, int position, bool anyMeasure, bool force,
                                                 bool ends)
{
    // The tempo lines the event starts (or ends), as the voices' symbols:
    // a begin marker past the event (an end marker before it) comes back
    // to its side, one on its side of a line over more events follows it
    // unless forced to stay.
    CMeasure* measure = GetMeasure();
    if (measure == nullptr)
        return;
    for (CTempoChunkData* line : m_tempoLines.ToVector()) {
        if (line == nullptr || (ends ? line->GetLastVerticalEvent() : line->GetFirstVerticalEvent()) != this)
            continue;
        CLongChunkEnd* marker = ends ? line->GetEndChunk() : line->GetBeginChunk();
        if (marker == nullptr || marker->GetMeasure() == nullptr)
            continue;
        if (marker->GetMeasure() != measure) {
            if (!anyMeasure)
                continue;
        } else {
            const bool onItsSide = ends ? marker->GetLogicalPos() >= position : marker->GetLogicalPos() <= position;
            if (onItsSide && (force || line->GetVerticalEvents().size() < 2))
                continue;
        }
        if (marker->GetMeasure() == measure && marker->GetLogicalPos() == position)
            continue;
        marker->MoveTo(op, measure, position);
    }
}

void CVerticalEventChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int lineDistance,
                                                   std::vector<int>& list, unsigned)
{
    if (pool == nullptr)
        return;
    const int x = ClampToInt(static_cast<long long>(xOffset) + GetCurrentPos());
    const int index = pool->TakeFree();
    pool->Get(index)->Set(this, x, kRectBottomPitchEx, ClampToInt(x + 1LL), kRectTopPitchEx, x);
    AddRect(pool, index);
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && !chunk->IsHidden())
            chunk->CalculateChunkRectangles(pool, index, lineDistance, xOffset, list);
    // The pool may have grown: the event's entry is looked up again.  Its
    // voices' notes may stand at any pitch a damaged file gives: the edges
    // stay within the int range.
    CStaffRect* rect = pool->Get(index);
    rect->Inflate(1);
    const long long least = GetGraceType() != kGraceNone ? lineDistance * 9LL / 16 : lineDistance * 9LL / 8;
    if (static_cast<long long>(rect->m_nRight) - rect->m_nLeft < least)
        rect->m_nRight = ClampToInt(rect->m_nLeft + least);
    list.push_back(index);
}

void CVerticalEventChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr)
        return;
    for (const int pitchEx : {kHandleTopPitchEx, kHandleBottomPitchEx}) {
        const int index = pool->TakeFree();
        CEditShapePoint* handle = pool->Get(index);
        handle->m_pStaff = rect->m_pStaff;
        handle->Set(rect->m_nAnchorX, pitchEx, kMoveHorizontal, this, kHandlePosition);
        list.push_back(index);
    }
}

void CVerticalEventChunk::CreateLyricEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list,
                                                     CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr || rect->m_pStaff == nullptr || !rect->m_pStaff->HasLyric())
        return;
    const int index = pool->TakeFree();
    CEditShapePoint* handle = pool->Get(index);
    handle->m_pStaff = rect->m_pStaff;
    handle->Set(0, rect->m_pStaff->GetLyricBasePos(), kMoveVertical, this, kHandleLyric);
    list.push_back(index);
}

void CVerticalEventChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool draw)
{
    if (!draw || dc == nullptr)
        return;
    const unsigned voiceFlags = (flags & 0x2) != 0 ? flags | 0x4 : flags;
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->Draw(dc, nullptr, voiceFlags, true);
}

} // namespace qn
