#include "Score/Spanning/LongChunkEnd.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <cmath>

namespace qn {

namespace {

// Pending rows: the measure (the chunk's), the owner.
enum { kOwnerRow = 1 };

} // namespace

CLongChunkEnd::CLongChunkEnd(uint32_t id, uint32_t type) : CMeasureChunk(id, type) {}

void CLongChunkEnd::OnMeasureChanged()
{
    if (m_pOwner != nullptr)
        m_pOwner->NoteSpanChanged();
}

CLongChunkEnd::~CLongChunkEnd()
{
    if (m_pOwner != nullptr) {
        CLongChunkData* owner = m_pOwner;
        owner->RemoveEnd(this);
        m_pOwner = nullptr;
    }
}

bool CLongChunkEnd::IsLeftEnd() const
{
    return m_pOwner != nullptr && m_pOwner->GetBeginChunk() == this;
}

bool CLongChunkEnd::IsRightEnd() const
{
    return m_pOwner != nullptr && m_pOwner->GetEndChunk() == this;
}

bool CLongChunkEnd::IsBeginCode() const
{
    return LongChunkMark(GetType()) == kLongChunkBeginMark;
}

int CLongChunkEnd::GetVoice() const
{
    return m_pOwner != nullptr ? m_pOwner->GetVoice() : -1;
}

bool CLongChunkEnd::Remove(CScoreOperator* op, CStaffRect*)
{
    return m_pOwner != nullptr && m_pOwner->Remove(op, nullptr);
}

void CLongChunkEnd::ToCopy(bool toCopy)
{
    CMeasureChunk::ToCopy(toCopy);
    if (m_pOwner != nullptr && m_pOwner->IsToCopy() != toCopy)
        m_pOwner->ToCopy(toCopy);
}

void CLongChunkEnd::ToCopyVoices(const int* voices, int count, bool)
{
    if (m_pOwner == nullptr)
        return;
    const int voice = m_pOwner->GetVoice();
    for (int i = 0; voices != nullptr && i < count; ++i)
        if (voice != -1 && voice == voices[i]) {
            ToCopy(true);
            return;
        }
}

// --- Records.

void CLongChunkEnd::PrepareLoadData()
{
    CMeasureChunk::PrepareLoadData();
    PendingIDs()[kOwnerRow].resize(1, 0);
}

void CLongChunkEnd::SetLongChunkDataID(uint32_t id)
{
    if (PendingIDs().size() <= kOwnerRow || PendingIDs()[kOwnerRow].size() != 1)
        PrepareLoadData();
    PendingIDs()[kOwnerRow][0] = id;
}

uint32_t CLongChunkEnd::GetLongChunkDataID_Load() const
{
    return PendingIDs().size() > kOwnerRow && !PendingIDs()[kOwnerRow].empty() ? PendingIDs()[kOwnerRow][0] : 0;
}

void CLongChunkEnd::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMeasureChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint32_t>(saver, m_pOwner != nullptr ? m_pOwner->GetID() : 0);
}

void CLongChunkEnd::Load(CENFLoader& loader)
{
    CMeasureChunk::Load(loader);
    PrepareLoadData();
    PendingIDs()[kOwnerRow][0] = GetENFNumber<uint32_t>(loader);
}

void CLongChunkEnd::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr)
        return;
    const uint32_t owner = GetLongChunkDataID_Load();
    if (owner == 0 || object->GetID() != owner) {
        CMeasureChunk::ConnectSelfTo(object);
        return;
    }
    // Only a data of the own kind that names this marker at this end.
    auto* data = dynamic_cast<CLongChunkData*>(object);
    if (data == nullptr || !IsSameLongChunkKind(data->GetType(), GetType()) || m_pOwner != nullptr ||
        data->GetEndID_Load(IsBeginCode()) != GetID())
        return;
    const CLongChunkEnd* held = IsBeginCode() ? data->GetBeginChunk() : data->GetEndChunk();
    if (held == nullptr)
        data->SetEnd(this);
}

bool CLongChunkEnd::RemoveSelfIfInvalid(CScoreObjectList* removed)
{
    // An owner that is not useful removes itself too (before or after).
    if (m_pOwner != nullptr && m_pOwner->IsUsefull())
        return false;
    if (CMeasure* measure = GetMeasure())
        RemoveSelfFromMeasure(measure, false, nullptr);
    if (removed != nullptr)
        removed->Add(this);
    delete this;
    return true;
}

// --- Moves.

namespace {

// Where measure a lies along the staff against measure b: -1 before, 0 the
// same measure, 1 after; 0 as well when the two are not on one staff.
int CompareAlongStaff(const CMeasure* a, const CMeasure* b)
{
    if (a == b || a == nullptr || b == nullptr || a->GetStaff() == nullptr || a->GetStaff() != b->GetStaff())
        return 0;
    const int ia = a->GetStaff()->FindMeasure(a);
    const int ib = a->GetStaff()->FindMeasure(b);
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

} // namespace

void CLongChunkEnd::Move(CENFStaff* staffLine, int position, CScoreOperator* op)
{
    CMeasure* measure = GetMeasure();
    if (measure == nullptr)
        return;
    const CMeasure* first = staffLine != nullptr ? staffLine->GetFirstMeasure() : nullptr;
    const CMeasure* last = staffLine != nullptr ? staffLine->GetLastMeasure() : nullptr;
    CMeasure* target = measure;
    if (position < 0 && measure != first) {
        CMeasure* previous = measure->GetPrevMeasure();
        if (previous == nullptr) {
            position = 0;
        } else {
            target = previous;
            position = ((position % kLogicalWidth) + kLogicalWidth) % kLogicalWidth;
        }
    } else if (measure != last && position > kLogicalWidth) {
        CMeasure* next = measure->GetNextMeasure();
        if (next != nullptr) {
            target = next;
            position -= kLogicalWidth * ((position - 1) / kLogicalWidth);
        } else {
            position = kLogicalWidth;
        }
    }
    // The begin never passes the end (equal positions are allowed): a move
    // that would put it beyond the other marker, in its measure or in a
    // measure further on, stops one unit short of that marker.
    const CLongChunkEnd* begin = m_pOwner != nullptr ? m_pOwner->GetBeginChunk() : nullptr;
    const CLongChunkEnd* end = m_pOwner != nullptr ? m_pOwner->GetEndChunk() : nullptr;
    if (this == begin && end != nullptr && end->GetMeasure() != nullptr) {
        const int order = CompareAlongStaff(target, end->GetMeasure());
        if (order > 0 || (target == end->GetMeasure() && position > end->GetLogicalPos())) {
            target = end->GetMeasure();
            position = end->GetLogicalPos() - 1;
        }
    } else if (this == end && begin != nullptr && begin->GetMeasure() != nullptr) {
        const int order = CompareAlongStaff(target, begin->GetMeasure());
        if (order < 0 || (target == begin->GetMeasure() && position < begin->GetLogicalPos())) {
            target = begin->GetMeasure();
            position = begin->GetLogicalPos() + 1;
        }
    }
    const bool records = OperatorRecords(op);
    if (target != measure) {
        if (records)
            op->ExecuteAtom(new COpMeasureChunkChangeMeasure(this, target));
        else
            COpMeasureChunkChangeMeasure::DoIt(this, target);
        if (!target->IsVisible()) {
            if (records)
                op->ExecuteAtom(new COpHideMeasure(target, false));
            else
                COpHideMeasure::DoIt(target, false);
        }
    }
    if (records)
        op->ExecuteAtom(new COpMeasureChunkMove(this, position));
    else
        COpMeasureChunkMove::DoIt(this, position);
    if (m_pOwner != nullptr)
        m_pOwner->ValidateEnsPositions(op);
}

void CLongChunkEnd::MoveToScreenPos(int x, CENFStaff* staffLine, CScoreOperator* op)
{
    CMeasure* measure = GetMeasure();
    if (measure == nullptr || staffLine == nullptr)
        return;
    int local = 0;
    if (!staffLine->GetLocalPosInMeasure(measure, x + staffLine->GetOriginX(), &local))
        return;
    // A point past either end of the measure is placed on the scale of the
    // measure of the line it falls in (each has its own zones), counted on
    // from this one in whole measure widths.
    const CMeasure* target = measure;
    double whole = 0.0;
    while (target != staffLine->GetLastMeasure() && local >= target->GetCurrentWidth()) {
        const CMeasure* next = target->GetNextMeasure();
        if (next == nullptr)
            break;
        local -= target->GetCurrentWidth();
        target = next;
        whole += kLogicalWidth;
    }
    while (target != staffLine->GetFirstMeasure() && local < 0) {
        const CMeasure* previous = target->GetPrevMeasure();
        if (previous == nullptr)
            break;
        local += previous->GetCurrentWidth();
        target = previous;
        whole -= kLogicalWidth;
    }
    const int inside = target->GetCurrentInsideWidth();
    if (inside <= 0)
        return;
    const double exact = whole + static_cast<double>(local - target->GetCurrentBeginZoneWidth()) /
                                     static_cast<double>(inside) * 32768.0;
    Move(staffLine, static_cast<int>(std::trunc(exact)), op);
    if (m_pOwner != nullptr) {
        m_pOwner->CheckMeasures();
        m_pOwner->RecalculateSelf();
    }
    // The measure's MIDI twin recalculates once measures have twins.
}

} // namespace qn
