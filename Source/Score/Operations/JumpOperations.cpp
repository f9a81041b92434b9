#include "Score/Operations/JumpOperations.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/JumpChunk.h"

namespace qn {

void CJumpAtomOperation::SetJumpPath(CJumpChunk* jump)
{
    SetBarlinePath(jump != nullptr ? jump->GetBarline() : nullptr);
    m_nIDs[kSubChunk] = jump != nullptr ? jump->GetID() : 0;
}

CJumpChunk* CJumpAtomOperation::FindJump()
{
    CBarlineChunk* barline = FindBarline();
    return barline != nullptr ? barline->GetJumpById(m_nIDs[kSubChunk]) : nullptr;
}

// ---------------------------------------------------------------------------

COpJumpSymbolIns::COpJumpSymbolIns(CBarlineChunk* barline, uint32_t id, int type) : m_nType(type)
{
    SetBarlinePath(barline);
    m_nIDs[kSubChunk] = id;
}

COperation* COpJumpSymbolIns::CreateInverted()
{
    auto* inverse = new COpJumpSymbolDel();
    CopyPathTo(*inverse);
    inverse->m_nType = m_nType;
    inverse->m_nIndex = m_nIndex;
    return inverse;
}

bool COpJumpSymbolIns::Execute()
{
    return DoIt(FindBarline(), m_nIDs[kSubChunk], m_nType, m_nIndex) != nullptr;
}

CJumpChunk* COpJumpSymbolIns::DoIt(CBarlineChunk* barline, uint32_t id, int type, int index)
{
    if (barline == nullptr || barline->GetJumpById(id) != nullptr)
        return nullptr;
    auto* jump = new CJumpChunk(id, type);
    jump->InsertSelfToBarline(barline, index);
    return jump;
}

COpJumpSymbolDel::COpJumpSymbolDel(CJumpChunk* jump)
{
    SetJumpPath(jump);
    if (jump != nullptr) {
        m_nType = jump->GetRepeatType();
        m_nIndex = jump->GetBarline() != nullptr ? jump->GetBarline()->GetJumpIndex(jump) : -1;
    }
}

COperation* COpJumpSymbolDel::CreateInverted()
{
    auto* inverse = new COpJumpSymbolIns();
    CopyPathTo(*inverse);
    inverse->m_nType = m_nType;
    inverse->m_nIndex = m_nIndex;
    return inverse;
}

bool COpJumpSymbolDel::Execute()
{
    CJumpChunk* jump = FindJump();
    // A redo after other changes takes the place the jump has then.
    if (jump != nullptr && jump->GetBarline() != nullptr)
        m_nIndex = jump->GetBarline()->GetJumpIndex(jump);
    return DoIt(jump);
}

bool COpJumpSymbolDel::DoIt(CJumpChunk* jump)
{
    if (jump == nullptr)
        return false;
    jump->RemoveSelf(true);
    return true;
}

COpJumpSymbolPos::COpJumpSymbolPos(CJumpChunk* jump, int verticalPos, int offset)
    : m_nNewPos(verticalPos), m_nNewOffset(offset)
{
    m_nJoinKind = kJoinKind;
    SetJumpPath(jump);
    if (jump != nullptr) {
        m_nOldPos = jump->GetVerticalPos();
        m_nOldOffset = jump->GetOffset();
    }
}

COperation* COpJumpSymbolPos::CreateInverted()
{
    auto* inverse = new COpJumpSymbolPos();
    CopyPathTo(*inverse);
    inverse->m_nOldPos = m_nNewPos;
    inverse->m_nNewPos = m_nOldPos;
    inverse->m_nOldOffset = m_nNewOffset;
    inverse->m_nNewOffset = m_nOldOffset;
    return inverse;
}

bool COpJumpSymbolPos::Execute()
{
    CJumpChunk* jump = FindJump();
    if (jump == nullptr)
        return false;
    DoIt(jump, m_nNewPos, m_nNewOffset);
    return true;
}

bool COpJumpSymbolPos::IsJoinableWith(COperation* newer)
{
    auto* move = dynamic_cast<COpJumpSymbolPos*>(newer);
    return move != nullptr && IsTheSameKind(move) && move->m_nOldPos == m_nNewPos &&
           move->m_nOldOffset == m_nNewOffset;
}

bool COpJumpSymbolPos::JoinWith(COperation* newer)
{
    auto* move = dynamic_cast<COpJumpSymbolPos*>(newer);
    if (move == nullptr)
        return false;
    m_nNewPos = move->m_nNewPos;
    m_nNewOffset = move->m_nNewOffset;
    delete move;
    return true;
}

void COpJumpSymbolPos::DoIt(CJumpChunk* jump, int verticalPos, int offset)
{
    if (jump != nullptr)
        jump->SetPosDirect(verticalPos, offset);
}

COpHideJumpSymbol::COpHideJumpSymbol(CJumpChunk* jump, bool hidden) : m_bNewHidden(hidden)
{
    SetJumpPath(jump);
    if (jump != nullptr)
        m_bOldHidden = jump->IsHidden();
}

COperation* COpHideJumpSymbol::CreateInverted()
{
    auto* inverse = new COpHideJumpSymbol();
    CopyPathTo(*inverse);
    inverse->m_bOldHidden = m_bNewHidden;
    inverse->m_bNewHidden = m_bOldHidden;
    return inverse;
}

bool COpHideJumpSymbol::Execute()
{
    CJumpChunk* jump = FindJump();
    if (jump == nullptr)
        return false;
    DoIt(jump, m_bNewHidden);
    return true;
}

void COpHideJumpSymbol::DoIt(CJumpChunk* jump, bool hidden)
{
    if (jump != nullptr)
        jump->SetHiddenDirect(hidden);
}

} // namespace qn
