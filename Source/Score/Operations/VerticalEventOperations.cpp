#include "Score/Operations/VerticalEventOperations.h"

#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

namespace qn {

namespace {

CVerticalEventChunk* Event(const CScoreAtomOperation& op)
{
    return dynamic_cast<CVerticalEventChunk*>(op.GetChunkPtr(CScoreAtomOperation::kChunk));
}

} // namespace

// ---------------------------------------------------------------------------
// COpVeGrace

COpVeGrace::COpVeGrace(CVerticalEventChunk* event, int kind) : m_nNewKind(static_cast<unsigned char>(kind))
{
    SetChunkPath(event);
    if (event != nullptr)
        m_nOldKind = static_cast<unsigned char>(event->GetGraceType());
}

COperation* COpVeGrace::CreateInverted()
{
    auto* inverse = new COpVeGrace();
    CopyPathTo(*inverse);
    inverse->m_nNewKind = m_nOldKind;
    inverse->m_nOldKind = m_nNewKind;
    return inverse;
}

bool COpVeGrace::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(Event(*this), m_nNewKind);
}

bool COpVeGrace::DoIt(CVerticalEventChunk* event, int kind)
{
    if (event == nullptr)
        return false;
    event->SetGraceTypeDirect(kind);
    return true;
}

// ---------------------------------------------------------------------------
// COpVeReorderVoices

COpVeReorderVoices::COpVeReorderVoices(CVerticalEventChunk* event, const int* permutation)
{
    SetChunkPath(event);
    if (permutation != nullptr)
        for (std::size_t i = 0; i < m_permutation.size(); ++i)
            m_permutation[i] = permutation[i];
    if (event != nullptr)
        for (int slot = 0; slot < 4; ++slot)
            if (const CDurationChunk* chunk = event->GetVoiceChunk(slot))
                m_oldPriorities[static_cast<std::size_t>(slot)] = chunk->GetDrawPriority();
}

COperation* COpVeReorderVoices::CreateInverted()
{
    auto* inverse = new COpVeReorderVoices();
    CopyPathTo(*inverse);
    // Entry permutation[i] of the inverse is i; a damaged permutation
    // (which the event refuses anyway) inverts to the identity.
    std::array<int, 4> inverted{-1, -1, -1, -1};
    bool valid = true;
    for (int i = 0; i < 4; ++i) {
        const int from = m_permutation[static_cast<std::size_t>(i)];
        if (from < 0 || from >= 4 || inverted[static_cast<std::size_t>(from)] != -1) {
            valid = false;
            break;
        }
        inverted[static_cast<std::size_t>(from)] = i;
    }
    inverse->m_permutation = valid ? inverted : std::array<int, 4>{0, 1, 2, 3};
    inverse->m_oldPriorities = m_oldPriorities;
    inverse->m_bRestorePriorities = valid;
    return inverse;
}

bool COpVeReorderVoices::Execute()
{
    if (!EnsurePointers())
        return false;
    CVerticalEventChunk* event = Event(*this);
    if (!DoIt(event, m_permutation.data()))
        return false;
    if (m_bRestorePriorities)
        for (int slot = 0; slot < 4; ++slot) {
            CDurationChunk* chunk = event->GetVoiceChunk(slot);
            const int priority = m_oldPriorities[static_cast<std::size_t>(slot)];
            if (chunk != nullptr && priority >= 0)
                chunk->SetDrawPriorityDirect(priority);
        }
    return true;
}

bool COpVeReorderVoices::DoIt(CVerticalEventChunk* event, const int* permutation)
{
    return event != nullptr && event->ReorderVoices(permutation);
}

} // namespace qn
