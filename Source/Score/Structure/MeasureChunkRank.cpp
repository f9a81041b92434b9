// The order of the chunks that share one logical position.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/MeasureChunk.h"

#include <algorithm>

namespace qn {

bool CMeasure::SetRank(CMeasureChunk* chunk, int rank)
{
    const auto listed = std::find(m_chunks.begin(), m_chunks.end(), chunk);
    if (listed == m_chunks.end())
        return false;
    m_chunks.erase(listed);
    const int position = chunk->GetLogicalPos();
    auto at = m_chunks.begin();
    while (at != m_chunks.end() && (*at)->GetLogicalPos() < position)
        ++at;
    for (int passed = 0; at != m_chunks.end() && (*at)->GetLogicalPos() == position && (rank < 0 || passed < rank);
         ++passed)
        ++at;
    m_chunks.insert(at, chunk);
    return true;
}

} // namespace qn
