// The order of the chunks that share one logical position.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/MeasureChunk.h"

#include <algorithm>

namespace qn {

// Codes ending in '~' are the copies: they come and go outside the history,
// so ranks count only the other chunks, and a chunk put back by undo lands
// among them where it was whatever copies stand there now.
bool CMeasure::IsCopyOfAnother(const CMeasureChunk* chunk)
{
    return (chunk->GetType() & 0xFF) == '~';
}

std::vector<CMeasureChunk*> CMeasure::GetChunksInFileOrder() const
{
    std::vector<CMeasureChunk*> chunks(m_chunks.begin(), m_chunks.end());
    for (auto first = chunks.begin(); first != chunks.end();) {
        const int position = (*first)->GetLogicalPos();
        auto end = std::find_if(first, chunks.end(),
                                [position](const CMeasureChunk* chunk) { return chunk->GetLogicalPos() != position; });
        std::stable_partition(first, end, [](const CMeasureChunk* chunk) { return !IsCopyOfAnother(chunk); });
        first = end;
    }
    return chunks;
}

bool CMeasure::TrailsCopies(const CMeasureChunk* chunk) const
{
    if (IsCopyOfAnother(chunk))
        return false;
    ChunkIterator at;
    if (FindIndexed(chunk, at))
        return at != m_chunks.begin() && (*std::prev(at))->GetLogicalPos() == chunk->GetLogicalPos() &&
               IsCopyOfAnother(*std::prev(at));
    const CMeasureChunk* previous = nullptr;
    for (const CMeasureChunk* present : m_chunks) {
        if (present == chunk)
            return previous != nullptr && previous->GetLogicalPos() == chunk->GetLogicalPos() &&
                   IsCopyOfAnother(previous);
        previous = present;
    }
    return false;
}

int CMeasure::GetRank(const CMeasureChunk* chunk) const
{
    // In a list in order the chunks at the position stand right before it.
    ChunkIterator at;
    if (chunk != nullptr && ChunksKnownInOrder() && FindIndexed(chunk, at)) {
        int before = 0;
        while (at != m_chunks.begin() && (*std::prev(at))->GetLogicalPos() == chunk->GetLogicalPos()) {
            --at;
            if (!IsCopyOfAnother(*at))
                ++before;
        }
        return before;
    }
    int rank = 0;
    for (const CMeasureChunk* present : m_chunks) {
        if (present == chunk)
            return rank;
        if (present->GetLogicalPos() == chunk->GetLogicalPos() && !IsCopyOfAnother(present))
            ++rank;
    }
    return kLastRank;
}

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
         ++at)
        if (!IsCopyOfAnother(*at))
            ++passed;
    // A chunk of the file stands before the copies that trail the file's
    // chunks at its position, as in a reopened measure: a clef filed last
    // goes before an event's visiting copy there, which then reads it.
    if (!IsCopyOfAnother(chunk))
        while (at != m_chunks.begin() && (*std::prev(at))->GetLogicalPos() == position && IsCopyOfAnother(*std::prev(at)))
            --at;
    ListChunkAt(at, chunk);
    return true;
}

} // namespace qn
