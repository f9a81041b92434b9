#include "Score/Spanning/BeamQueries.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Spanning/TupletChunkData.h"

namespace qn {

namespace {

CBeamChunkData* BeamOf(const CDurationChunk* chunk)
{
    return chunk != nullptr ? chunk->GetBeam() : nullptr;
}

} // namespace

bool AnyHasBeam(const std::vector<CDurationChunk*>& chunks, int first, int end)
{
    for (int i = first; i < end; ++i)
        if (BeamOf(chunks[static_cast<std::size_t>(i)]) != nullptr)
            return true;
    return false;
}

CBeamChunkData* GetSameBeam(const std::vector<CDurationChunk*>& chunks, int first, int end)
{
    if (end - first < 2)
        return nullptr;
    CBeamChunkData* beam = BeamOf(chunks[static_cast<std::size_t>(first)]);
    for (int i = first + 1; i < end && beam != nullptr; ++i)
        if (BeamOf(chunks[static_cast<std::size_t>(i)]) != beam)
            return nullptr;
    return beam;
}

bool IsSingleBeam(const std::vector<CDurationChunk*>& chunks, int first, int end)
{
    const CBeamChunkData* beam = GetSameBeam(chunks, first, end);
    return beam != nullptr && beam->GetFirstStem() == chunks[static_cast<std::size_t>(first)] &&
           beam->GetLastStem() == chunks[static_cast<std::size_t>(end - 1)];
}

std::vector<CDurationChunk*> GetDurationChunks(const CTupletChunkData* tuplet)
{
    std::vector<CDurationChunk*> chunks;
    if (tuplet == nullptr || tuplet->GetStems().empty())
        return chunks;
    for (CDurationChunk* chunk = tuplet->GetStems().front(); chunk != nullptr; chunk = tuplet->GetNextStem(chunk))
        chunks.push_back(chunk);
    return chunks;
}

} // namespace qn
