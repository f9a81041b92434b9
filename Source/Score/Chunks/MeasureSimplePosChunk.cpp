#include "Score/Chunks/MeasureSimplePosChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <climits>

namespace qn {

namespace {

constexpr unsigned short kFirstVersionWithHiddenFlag = 582;

} // namespace

// ---------------------------------------------------------------------------
// CMeasureSimplePosChunk

CMeasureSimplePosChunk::CMeasureSimplePosChunk(uint32_t id, uint32_t type, int basePitchEx)
    : CMeasureChunk(id, type), m_nBasePitchEx(basePitchEx)
{
}

void CMeasureSimplePosChunk::SetBasePitchEx(CScoreOperator* op, int pitchEx)
{
    if (!OperatorRecords(op)) {
        COpMeasureChunkSimplePosPitch::DoIt(this, pitchEx);
        return;
    }
    op->ExecuteAtom(new COpMeasureChunkSimplePosPitch(this, pitchEx));
}

void CMeasureSimplePosChunk::Load(CENFLoader& loader)
{
    CMeasureChunk::Load(loader);
    m_nBasePitchEx = GetENFNumber<int32_t>(loader);
    if ((m_nBasePitchEx & kPitchExBandMask) == 0)
        m_nBasePitchEx |= kPitchExOwnStaff;
    if (loader.m_version >= kFirstVersionWithHiddenFlag)
        SetHiddenDirect(GetENFNumber<uint8_t>(loader) != 0);
}

void CMeasureSimplePosChunk::ConnectSelfTo(CScoreObject* object)
{
    CMeasureChunk::ConnectSelfTo(object);
}

void CMeasureSimplePosChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMeasureChunk::SaveContents(saver, copyMode);
    PutENFNumber<int32_t>(saver, m_nBasePitchEx);
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
}

bool CMeasureSimplePosChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    if (!OperatorRecords(op))
        return CMeasureChunk::Remove(op, rect);
    op->BeginOperation(kCaptionVisibility);
    op->ExecuteAtom(new COpMeasureChunkSimplePosPitch(this, m_nBasePitchEx));
    SetHidden(op, false);
    CMeasureChunk::Remove(op, rect);
    op->FinishOperation();
    return true;
}

void CMeasureSimplePosChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr)
        return;
    const int index = pool->TakeFree();
    CEditShapePoint* handle = pool->Get(index);
    handle->m_pStaff = rect->m_pStaff;
    // The handle sits where the symbol is drawn (its staff may have moved
    // it clear of another one); a drag sets the base pitch where it ends.
    const long long drawn = static_cast<long long>(m_nBasePitchEx) + rect->m_nShiftPitchEx;
    handle->Set(rect->m_nAnchorX, static_cast<int>(std::clamp<long long>(drawn, INT_MIN, INT_MAX)), kMoveBoth, this,
                kHandleBasePitch);
    list.push_back(index);
}

void CMeasureSimplePosChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op)
{
    if (handle == nullptr || handle->GetSubIndex() != kHandleBasePitch)
        return;
    CMeasure* measure = GetMeasure();
    int position = 0;
    // A measure without inside width gives no place to move to.
    if (!XToPosition(measure, x, position))
        return;
    SetBasePitchEx(op, y);
    const CENFStaff* line = handle->m_pStaff;
    const bool firstOfLine = line != nullptr && line->GetFirstMeasure() == measure;
    const bool lastOfLine = line != nullptr && line->GetLastMeasure() == measure;
    if (!firstOfLine && position < 0) {
        if (CMeasure* previous = measure->GetPrevMeasure()) {
            ChangeMeasure(op, previous);
            position = (position % kLogicalWidth + kLogicalWidth) % kLogicalWidth;
        } else {
            position = 0;
        }
    }
    if (!lastOfLine && position > kLogicalWidth) {
        if (CMeasure* next = measure->GetNextMeasure()) {
            ChangeMeasure(op, next);
            while (position > kLogicalWidth)
                position -= kLogicalWidth;
        } else {
            position = kLogicalWidth;
        }
    }
    MoveTo(op, position);
}

int CMeasureSimplePosChunk::GetDrawnPitchEx() const
{
    const CStaffRect* single = GetSingleStaffRect();
    const long long drawn = static_cast<long long>(m_nBasePitchEx) + (single != nullptr ? single->m_nShiftPitchEx : 0);
    return static_cast<int>(std::clamp<long long>(drawn, INT_MIN, INT_MAX));
}

void CMeasureSimplePosChunk::DrawAtSingleRect(CScoreDC* dc, unsigned flags,
                                              const std::function<void(int x)>& draw) const
{
    const CStaffRect* single = GetSingleStaffRect();
    if (dc == nullptr || single == nullptr)
        return;
    dc->SetDefaultColor(flags | (IsSelected() ? CScoreDC::kStateSelected : 0), GetVoice(), 0);
    draw(single->m_nAnchorX);
    dc->RestoreColor(1);
}

// ---------------------------------------------------------------------------
// CSimpleMeasureChunk

CSimpleMeasureChunk::CSimpleMeasureChunk(uint32_t id, uint32_t type, int basePitchEx)
    : CMeasureSimplePosChunk(id, type, basePitchEx)
{
}

void CSimpleMeasureChunk::Load(CENFLoader& loader)
{
    CMeasureSimplePosChunk::Load(loader);
    m_nKind = GetENFNumber<uint16_t>(loader);
}

void CSimpleMeasureChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMeasureSimplePosChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_nKind));
}

void CSimpleMeasureChunk::OnFinishLoading()
{
    CMeasureSimplePosChunk::OnFinishLoading();
    CheckLen();
}

bool CSimpleMeasureChunk::Remove(CScoreOperator* op, CStaffRect*)
{
    if (!OperatorRecords(op)) {
        CStaff* staff = GetStaff();
        CMeasure* measure = GetMeasure();
        COpMeasureChunkDel::DoIt(this);
        if (staff != nullptr)
            staff->RecalculateDynamicsInfoFrom(measure);
        return true;
    }
    // The height and a hidden state are recorded first: the symbol that
    // undo makes again from its kind takes them back.
    op->BeginOperation(kCaptionDeleteSymbol);
    op->ExecuteAtom(new COpMeasureChunkSimplePosPitch(this, GetBasePitchEx()));
    SetHidden(op, false);
    op->ExecuteAtom(new COpSimpleMeasureChunkDel(this));
    op->FinishOperation();
    return true;
}

void CSimpleMeasureChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width,
                                                   std::vector<int>& list, unsigned)
{
    if (pool == nullptr)
        return;
    const int x = xOffset + GetCurrentPos();
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, x - width / 2, GetBasePitchEx() + GetHeightAbove() * 256, x + width * m_nWidth,
              GetBasePitchEx() - GetHeightBelow() * 256, x);
    AddRect(pool, index);
    list.push_back(index);
}

CMeasureChunk* CSimpleMeasureChunk::PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op,
                                                    CPasteAssociationsMap* associations, const ClipboardData*,
                                                    int offset)
{
    CSimpleMeasureChunk* copy = Create(op, measure, GetType(), m_nKind, offset + GetLogicalPos());
    if (copy == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), copy});
    copy->SetBasePitchEx(op, GetBasePitchEx());
    return copy;
}

CSimpleMeasureChunk* CSimpleMeasureChunk::Create(CScoreOperator* op, CMeasure* measure, uint32_t type, int kind,
                                                 int position)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    const uint32_t id = op->GetNewID();
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpSimpleMeasureChunkIns(measure, type, kind, id, position));
    else
        COpSimpleMeasureChunkIns::DoIt(measure, type, kind, id, position);
    return dynamic_cast<CSimpleMeasureChunk*>(measure->FindChunkByID(id));
}

} // namespace qn
