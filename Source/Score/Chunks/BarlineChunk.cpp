#include "Score/Chunks/BarlineChunk.h"

#include "IO/ScoreObjectList.h"
#include "Score/Structure/System.h"

namespace qn {

CBarlineChunk::CBarlineChunk(uint32_t id, CPart* part, int type) : CChunk(kType, id), m_pPart(part), m_nType(type) {}

void CBarlineChunk::InsertSelfToSystem(CSystem* system, bool asBegin)
{
    if (system == nullptr)
        return;
    system->ChangeBarline(asBegin, this, nullptr);
    if (asBegin)
        m_pSystemAfter = system;
    else
        m_pSystemBefore = system;
}

void CBarlineChunk::RemoveSelfFromSystem(CSystem* system, CScoreObjectList* removed)
{
    if (system == nullptr)
        return;
    if (m_pSystemBefore == system)
        m_pSystemBefore = nullptr;
    if (m_pSystemAfter == system)
        m_pSystemAfter = nullptr;
    if (m_pSystemBefore != nullptr || m_pSystemAfter != nullptr)
        return;
    if (removed != nullptr)
        removed->Add(this);
    delete this;
}

} // namespace qn
