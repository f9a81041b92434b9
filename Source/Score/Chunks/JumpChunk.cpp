#include "Score/Chunks/JumpChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/JumpOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/StaffRect.h"

#include <iterator>

namespace qn {

// The text kinds keep no rectangle at a line start; a segno or coda none at
// a line end.
const JumpKind kJumpKinds[13] = {
    {kRepeatNone, 16467, false, 1, 1, true, true},
    {kDaCapoAlCoda, 16462, true, 9, 1, false, true},
    {kDalSegnoAlCoda, 16464, true, 9, 1, false, true},
    {kDaCapoAlFine, 16463, true, 9, 1, false, true},
    {kDaCapoAlSegno, 16465, true, 9, 1, false, true},
    {kFine, 16466, true, 2, 2, false, true},
    {kSegno, 16467, true, 1, 1, true, false},
    {kDalSegnoAlFine, 16470, true, 9, 1, false, true},
    {kCoda, 16471, true, 1, 1, true, false},
    {kToCoda, 16472, true, 7, 3, false, true},
    {kRepeatLastMeasure, 16473, false, 1, 1, true, true},
    {kDaCapo, 16559, true, 2, 2, false, true},
    {kDalSegno, 16560, true, 2, 2, false, true},
};

const JumpKind& GetJumpKind(int type)
{
    if (type > 0 && type < static_cast<int>(std::size(kJumpKinds)))
        return kJumpKinds[type];
    return kJumpKinds[kRepeatNone];
}

namespace {

// A type outside the table counts as none, except that it keeps its
// rectangle at a line start.
bool KeepsRectAtLineStart(int type)
{
    if (type >= static_cast<int>(std::size(kJumpKinds)))
        return true;
    return type >= 0 && GetJumpKind(type).atLineStart;
}

constexpr std::size_t kBarlineRow = 0;
// The rectangle reaches four steps above the vertical position and one below.
constexpr int kRectAbove = 1024;
constexpr int kRectBelow = 256;

} // namespace

CJumpChunk::CJumpChunk(uint32_t id, int type) : CChunk(kType, id), m_nType(type) {}

CJumpChunk::~CJumpChunk()
{
    if (m_pBarline != nullptr)
        m_pBarline->RemoveJumpSymbol(this);
}

void CJumpChunk::SetPosDirect(int verticalPos, int offset)
{
    m_nVerticalPos = verticalPos;
    m_nOffset = offset;
}

void CJumpChunk::InsertSelfToBarline(CBarlineChunk* barline, int index)
{
    if (barline == nullptr || barline == m_pBarline)
        return;
    if (m_pBarline != nullptr)
        m_pBarline->RemoveJumpSymbol(this);
    m_pBarline = barline;
    barline->InsertJumpSymbol(this, index);
}

void CJumpChunk::RemoveSelf(bool deleteIt)
{
    if (m_pBarline != nullptr)
        m_pBarline->RemoveJumpSymbol(this);
    m_pBarline = nullptr;
    if (deleteIt)
        delete this;
}

void CJumpChunk::SetPos(CScoreOperator* op, int verticalPos, int offset)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpJumpSymbolPos(this, verticalPos, offset));
    else
        COpJumpSymbolPos::DoIt(this, verticalPos, offset);
}

void CJumpChunk::SetHidden(CScoreOperator* op, bool hidden)
{
    if (!OperatorRecords(op)) {
        COpHideJumpSymbol::DoIt(this, hidden);
        return;
    }
    op->BeginOperation(kCaptionVisibility);
    op->ExecuteAtom(new COpHideJumpSymbol(this, hidden));
    op->FinishOperation();
}

bool CJumpChunk::Remove(CScoreOperator* op, CStaffRect*)
{
    if (!OperatorRecords(op))
        return COpJumpSymbolDel::DoIt(this);
    op->BeginOperation(kCaptionDelete);
    SetPos(op, m_nVerticalPos, m_nOffset);
    SetHidden(op, false);
    op->ExecuteAtom(new COpJumpSymbolDel(this));
    op->FinishOperation();
    return true;
}

void CJumpChunk::PasteCopyOfSelfToBarlineChunk(CBarlineChunk* target, CScoreOperator* op, CPasteAssociationsMap*,
                                               const ClipboardData*)
{
    if (target == nullptr || op == nullptr)
        return;
    op->BeginOperation(kCaptionInsert);
    const uint32_t id = op->GetNewID();
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpJumpSymbolIns(target, id, m_nType));
    else
        COpJumpSymbolIns::DoIt(target, id, m_nType);
    if (CJumpChunk* copy = target->GetJumpById(id))
        copy->SetHidden(op, IsHidden());
    op->FinishOperation();
}

void CJumpChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr)
        return;
    const int index = pool->TakeFree();
    CEditShapePoint* handle = pool->Get(index);
    handle->m_pStaff = rect->m_pStaff;
    handle->Set(rect->m_nAnchorX, m_nVerticalPos, kMoveBoth, this, kHandle);
    list.push_back(index);
}

void CJumpChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op)
{
    if (handle == nullptr || handle->GetSubIndex() != kHandle)
        return;
    SetPos(op, y, m_nOffset + x - handle->m_nX);
}

void CJumpChunk::CalculateRectangles(CStaffRectPool* pool, int x, std::vector<int>& list, int unit, bool atLineStart,
                                     bool atLineEnd)
{
    if (pool == nullptr)
        return;
    if (atLineStart && !KeepsRectAtLineStart(m_nType))
        return;
    const JumpKind& kind = GetJumpKind(m_nType);
    if (atLineEnd && !kind.atLineEnd)
        return;
    const int anchor = x + m_nOffset;
    const int index = pool->TakeFree();
    pool->Get(index)->Set(this, anchor - kind.unitsLeft * unit, m_nVerticalPos + kRectAbove,
                          anchor + kind.unitsRight * unit, m_nVerticalPos - kRectBelow, anchor);
    AddRect(pool, index);
    list.push_back(index);
}

void CJumpChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    if (dc == nullptr || !GetJumpKind(m_nType).drawn)
        return;
    if (rect == nullptr)
        rect = GetSingleStaffRect();
    if (rect == nullptr)
        return;
    dc->SetDefaultColor(flags | (IsHidden() ? CScoreDC::kStateHidden : 0), -1, 0);
    dc->DrawJumpSymbol(rect->m_nAnchorX, m_nVerticalPos, m_nType);
    dc->RestoreColor(1);
}

bool CJumpChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & kOptionAny) != 0)
        return true;
    if ((mode & kModeDelete) != 0) {
        const bool jumpCommand =
            (command >= 16462 && command <= 16472 && command != 16468 && command != 16469) || command == 16559 ||
            command == 16560;
        if (command == 0 || jumpCommand)
            return true;
    }
    return (mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

void CJumpChunk::PrepareLoadData()
{
    CChunk::PrepareLoadData();
    PendingIDs()[kBarlineRow].assign(1, 0);
}

void CJumpChunk::SetParentID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kBarlineRow][0] = id;
}

uint32_t CJumpChunk::GetParentID_Load() const
{
    if (PendingIDs().size() <= kBarlineRow || PendingIDs()[kBarlineRow].empty())
        return 0;
    return PendingIDs()[kBarlineRow][0];
}

void CJumpChunk::Load(CENFLoader& loader)
{
    CChunk::Load(loader);
    m_nType = GetENFNumber<uint8_t>(loader);
    SetParentID(GetENFNumber<uint32_t>(loader));
    m_nOffset = GetENFNumber<int32_t>(loader);
    m_nVerticalPos = GetENFNumber<int32_t>(loader);
    SetHiddenDirect(GetENFNumber<uint8_t>(loader) != 0);
}

void CJumpChunk::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || object->GetType() != CBarlineChunk::kType)
        return;
    static_cast<CBarlineChunk*>(object)->ConnectJump(this);
}

void CJumpChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nType));
    PutENFNumber<uint32_t>(saver, m_pBarline != nullptr ? m_pBarline->GetID() : 0);
    PutENFNumber<int32_t>(saver, m_nOffset);
    PutENFNumber<int32_t>(saver, m_nVerticalPos);
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
}

} // namespace qn
