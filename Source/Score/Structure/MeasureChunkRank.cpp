// The order of the chunks that share one logical position.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/MeasureChunk.h"

#include <algorithm>

namespace qn {

bool CMeasure::SetRank(CMeasureChunk* chunk, int rank)
{
    if (!Contains(chunk))
        return false;
    UnlistChunk(chunk);
    const int position = chunk->GetLogicalPos();
    auto at = m_chunks.begin();
    while (at != m_chunks.end() && (*at)->GetLogicalPos() < position)
        ++at;
    for (int passed = 0; at != m_chunks.end() && (*at)->GetLogicalPos() == position && (rank < 0 || passed < rank);
         ++passed)
        ++at;
    ListChunkAt(at, chunk);
    return true;
}

} // namespace qn
