// The chunks of one class in a measure, in list order, taken before a walk
// that may change the list.
#pragma once

#include "Score/Structure/Measure.h"

#include <vector>

namespace qn {

template <typename Chunk>
std::vector<Chunk*> ChunksOfClass(const CMeasure& measure)
{
    std::vector<Chunk*> chunks;
    for (CMeasureChunk* chunk : measure.GetChunks())
        if (chunk->GetType() == Chunk::kType)
            chunks.push_back(static_cast<Chunk*>(chunk));
    return chunks;
}

} // namespace qn
