#include "Score/Operations/MidiChunkOperations.h"

namespace qn {

COpMidiChunkChg::COpMidiChunkChg(CMidiChunk* chunk, const CMidiChunkData& data) : m_new(data)
{
    SetChunkPath(chunk);
    if (chunk != nullptr)
        m_old = chunk->GetData();
}

COperation* COpMidiChunkChg::CreateInverted()
{
    auto* inverse = new COpMidiChunkChg();
    CopyPathTo(*inverse);
    inverse->m_old = m_new;
    inverse->m_new = m_old;
    return inverse;
}

bool COpMidiChunkChg::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(dynamic_cast<CMidiChunk*>(GetChunkPtr(kChunk)), m_new);
}

bool COpMidiChunkChg::DoIt(CMidiChunk* chunk, const CMidiChunkData& data)
{
    if (chunk == nullptr)
        return false;
    chunk->SetData(data);
    return true;
}

} // namespace qn
