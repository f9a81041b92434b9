#include "Score/Spanning/TupletChunkData.h"

#include "Score/Chunks/DurationChunk.h"

#include <algorithm>

namespace qn {

CTupletChunkData::~CTupletChunkData()
{
    const std::vector<CDurationChunk*> stems = m_stems;
    m_stems.clear();
    for (CDurationChunk* stem : stems)
        stem->DeassociateTuplet(this);
}

CDurationChunk* CTupletChunkData::GetNextStem(const CDurationChunk* chunk) const
{
    const auto found = std::find(m_stems.begin(), m_stems.end(), chunk);
    if (found == m_stems.end() || std::next(found) == m_stems.end())
        return nullptr;
    return *std::next(found);
}

void CTupletChunkData::AssociateStem(CDurationChunk* chunk)
{
    if (chunk != nullptr && std::find(m_stems.begin(), m_stems.end(), chunk) == m_stems.end())
        m_stems.push_back(chunk);
}

void CTupletChunkData::DeassociateStem(const CDurationChunk* chunk)
{
    m_stems.erase(std::remove(m_stems.begin(), m_stems.end(), chunk), m_stems.end());
}

bool CTupletChunkData::IsFirst(const CVerticalEventChunk* event) const
{
    return !m_stems.empty() && event != nullptr && m_stems.front()->GetVe() == event;
}

bool CTupletChunkData::IsLast(const CVerticalEventChunk* event) const
{
    return !m_stems.empty() && event != nullptr && m_stems.back()->GetVe() == event;
}

int CTupletChunkData::GetVoice(const CDurationChunk*) const
{
    return m_stems.empty() ? -1 : m_stems.front()->GetVoice();
}

} // namespace qn
