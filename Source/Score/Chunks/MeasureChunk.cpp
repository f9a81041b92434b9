#include "Score/Chunks/MeasureChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <cmath>

namespace qn {

namespace {

// The spanning pieces that are drawn as dynamic lines.
constexpr uint32_t kDynaCodes[] = {
    ChunkCode("acc~"), ChunkCode("cre~"), ChunkCode("dyn~"), ChunkCode("gli~"), ChunkCode("oss~"),
    ChunkCode("ped~"), ChunkCode("slu~"), ChunkCode("tre~"), ChunkCode("tri~"),
};

} // namespace

std::atomic<unsigned> CMeasureChunk::sPositionChanges{0};

CMeasureChunk::CMeasureChunk(uint32_t id, uint32_t type) : CChunk(type, id) {}

CMeasureChunk::~CMeasureChunk()
{
    if (m_pMeasure != nullptr)
        m_pMeasure->ForgetChunk(this);
}

bool CMeasureChunk::IsDynaChunk() const
{
    return std::find(std::begin(kDynaCodes), std::end(kDynaCodes), GetType()) != std::end(kDynaCodes);
}

bool CMeasureChunk::InsertSelfToMeasure(CMeasure* measure)
{
    if (measure == nullptr || measure == m_pMeasure)
        return false;
    m_pMeasure = measure;
    OnMeasureChanged();
    measure->InsertChunk(this);
    ScoreTwin().ChunkEnteredMeasure(this, measure);
    return true;
}

bool CMeasureChunk::RemoveSelfFromMeasure(CMeasure* measure, bool destroy, CScoreObjectList* removed)
{
    if (measure == nullptr || measure != m_pMeasure)
        return false;
    ScoreTwin().ChunkLeavesMeasure(this, measure, destroy);
    m_pMeasure = nullptr;
    OnMeasureChanged();
    measure->RemoveChunk(this, destroy, removed);
    return true;
}

void CMeasureChunk::MoveTo(CScoreOperator* op, int position)
{
    if (!OperatorRecords(op)) {
        COpMeasureChunkMove::DoIt(this, position);
        return;
    }
    op->ExecuteAtom(new COpMeasureChunkMove(this, position));
}

void CMeasureChunk::MoveTo(CScoreOperator* op, CMeasure* measure, int position)
{
    ChangeMeasure(op, measure);
    MoveTo(op, position);
}

void CMeasureChunk::ChangeMeasure(CScoreOperator* op, CMeasure* measure)
{
    if (measure == nullptr || measure == m_pMeasure)
        return;
    if (!OperatorRecords(op)) {
        COpMeasureChunkChangeMeasure::DoIt(this, measure);
        return;
    }
    op->ExecuteAtom(new COpMeasureChunkChangeMeasure(this, measure));
}

bool CMeasureChunk::LevelWith(CScoreOperator* op, CMeasureChunk* other)
{
    if (other == nullptr)
        return false;
    int position = other->GetLogicalPos();
    int suggested = position;
    if (CanBeMovedTo(position, &suggested)) {
        MoveTo(op, position);
        return true;
    }
    position = suggested;
    int otherSuggested = position;
    if (other->CanBeMovedTo(position, &otherSuggested)) {
        other->MoveTo(op, position);
        MoveTo(op, position);
        return true;
    }
    position = otherSuggested;
    if (CanBeMovedTo(position, nullptr)) {
        MoveTo(op, position);
        other->MoveTo(op, position);
        return true;
    }
    return false;
}

IPropertiesOwner* CMeasureChunk::GetDocProperties() const
{
    return m_pMeasure != nullptr ? m_pMeasure->GetDocProperties() : nullptr;
}

CMeasureChunk* CMeasureChunk::PasteCopyOfSelf(CMeasure*, CScoreOperator*, CPasteAssociationsMap*,
                                              const ClipboardData*, int)
{
    return nullptr;
}

int CMeasureChunk::GetTimePosFromPosition() const
{
    if (m_pMeasure == nullptr)
        return 0;
    int t0 = 0;
    int x0 = 0;
    if (const auto* previous =
            static_cast<const CVerticalEventChunk*>(m_pMeasure->GetPrevChunk(this, CVerticalEventChunk::kType))) {
        t0 = previous->GetTimePos();
        x0 = previous->GetLogicalPos();
    }
    int t1 = m_pMeasure->GetTimeLength();
    int x1 = kLogicalWidth;
    if (const auto* next =
            static_cast<const CVerticalEventChunk*>(m_pMeasure->GetNextChunk(this, CVerticalEventChunk::kType))) {
        t1 = next->GetTimePos();
        x1 = next->GetLogicalPos();
    }
    if (t1 < t0 || x1 - x0 <= 0)
        return 0;
    const long long offset = std::max(m_nLogicalPos, 0) - static_cast<long long>(x0);
    return static_cast<int>(t0 + offset * (t1 - t0) / (x1 - x0));
}

long long CMeasureChunk::GetFullLogicalPos() const
{
    const CSystem* system = m_pMeasure != nullptr ? m_pMeasure->GetSystem() : nullptr;
    const long long index = system != nullptr ? system->GetPosition() : 0;
    return (index << 32) | static_cast<uint32_t>(m_nLogicalPos);
}

int CMeasureChunk::PositionToX(const CMeasure* measure, int position)
{
    if (measure == nullptr)
        return 0;
    return static_cast<int>(measure->GetCurrentBeginZoneWidth() +
                            position / static_cast<double>(kLogicalWidth) * measure->GetCurrentInsideWidth());
}

bool CMeasureChunk::XToPosition(const CMeasure* measure, int x, int& position)
{
    if (measure == nullptr)
        return false;
    const int inside = measure->GetCurrentInsideWidth();
    // A measure without inside width gives no position: nothing moves.
    if (inside <= 0)
        return false;
    const double value = static_cast<double>(x - measure->GetCurrentBeginZoneWidth()) / inside * kLogicalWidth;
    position = static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
    return true;
}

int CMeasureChunk::GetCurrentPos() const
{
    return PositionToX(m_pMeasure, m_nLogicalPos);
}

CStaff* CMeasureChunk::GetStaff() const
{
    return m_pMeasure != nullptr ? m_pMeasure->GetStaff() : nullptr;
}

void CMeasureChunk::SetHidden(CScoreOperator* op, bool hidden)
{
    if (!OperatorRecords(op)) {
        SetHiddenDirect(hidden);
        return;
    }
    op->BeginOperation(kCaptionVisibility);
    op->ExecuteAtom(new COpHideChunk(this, hidden));
    op->FinishOperation();
}

void CMeasureChunk::SetUncommonName(CScoreOperator* op, const CString& name)
{
    if (!OperatorRecords(op)) {
        SetUncommonNameDirect(name);
        return;
    }
    op->ExecuteAtom(new COpMeasureChunkSetUncommonName(this, name));
}

void CMeasureChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op)
{
    if (handle == nullptr || m_pMeasure == nullptr)
        return;
    switch (handle->GetSubIndex()) {
    case kHandleMeasureBase:
        m_pMeasure->SetFavouriteMeasureParam(op, CMeasure::kVerticalBase, y);
        break;
    case kHandlePosition: {
        int position = 0;
        if (!XToPosition(m_pMeasure, x, position))
            return;
        position = std::clamp(position, 0, kLogicalWidth);
        int suggested = position;
        if (!CanBeMovedTo(position, &suggested))
            position = suggested;
        MoveTo(op, position);
        break;
    }
    default:
        break;
    }
}

bool CMeasureChunk::Remove(CScoreOperator* op, CStaffRect*)
{
    if (!OperatorRecords(op)) {
        COpMeasureChunkDel::DoIt(this);
        return true;
    }
    // One action whether or not the caller opened one: first a visible
    // chunk, so that undoing the deletion brings back a visible chunk.
    op->BeginOperation(kCaptionVisibility);
    op->ExecuteAtom(new COpHideChunk(this, false));
    op->ExecuteAtom(new COpMeasureChunkDel(this));
    op->FinishOperation();
    return true;
}

void CMeasureChunk::PrepareLoadData()
{
    CChunk::PrepareLoadData();
    PendingIDs()[0].resize(1, 0);
}

void CMeasureChunk::SetParentID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[0][0] = id;
}

uint32_t CMeasureChunk::GetParentID_Load() const
{
    return !PendingIDs().empty() && !PendingIDs()[0].empty() ? PendingIDs()[0][0] : 0;
}

void CMeasureChunk::Load(CENFLoader& loader)
{
    CChunk::Load(loader);
    PrepareLoadData();
    PendingIDs()[0][0] = GetENFNumber<uint32_t>(loader);
    CMeasureChunk::SetLogicalPos(GetENFNumber<int32_t>(loader));
}

void CMeasureChunk::SetLogicalPos(int position)
{
    // A chunk of a measure that moves may leave the measure's list out of
    // order (a chunk not yet in a measure is placed when it is filed).
    if (m_pMeasure == nullptr || position == m_nLogicalPos) {
        m_nLogicalPos = position;
        return;
    }
    const unsigned before = sPositionChanges.fetch_add(1, std::memory_order_relaxed);
    m_nLogicalPos = position;
    m_pMeasure->OnChunkMoved(this, before);
}

void CMeasureChunk::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || object->GetType() != CMeasure::kType || object->GetID() != GetParentID_Load())
        return;
    // Only the measure that lists the chunk is its parent: the measure
    // files its chunks itself (and sets this link when it does).
    auto* measure = static_cast<CMeasure*>(object);
    if (measure->Contains(this)) {
        m_pMeasure = measure;
        OnMeasureChanged();
    }
}

void CMeasureChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint32_t>(saver, m_pMeasure != nullptr ? m_pMeasure->GetID() : 0);
    PutENFNumber<int32_t>(saver, m_nLogicalPos);
}

} // namespace qn
