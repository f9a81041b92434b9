#include "Score/Operations/MidiChunkOperations.h"

#include "Score/Structure/ScoreTwinLink.h"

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
    if (m_new.nTimePos != m_old.nTimePos)
        inverse->m_placesAfter = m_placesBefore;
    return inverse;
}

bool COpMidiChunkChg::Execute()
{
    if (!EnsurePointers())
        return false;
    auto* chunk = dynamic_cast<CMidiChunk*>(GetChunkPtr(kChunk));
    if (chunk == nullptr)
        return false;
    m_placesBefore = ScoreTwin().TwinPlaces(chunk);
    if (!DoIt(chunk, m_new))
        return false;
    if (m_placesAfter.has_value())
        ScoreTwin().RestoreTwinPlaces(chunk, *m_placesAfter);
    return true;
}

bool COpMidiChunkChg::DoIt(CMidiChunk* chunk, const CMidiChunkData& data)
{
    if (chunk == nullptr)
        return false;
    chunk->SetData(data);
    return true;
}

} // namespace qn
