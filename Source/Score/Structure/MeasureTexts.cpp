// The measure's lyric lines: the question whether a line is empty, and the
// removal and opening of a line in every vertical event.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/MeasureChunkLists.h"

namespace qn {

bool CMeasure::IsLyricLineEmpty(int line) const
{
    for (const CMeasureChunk* chunk : m_chunks)
        if (chunk->GetType() == CVerticalEventChunk::kType &&
            !static_cast<const CVerticalEventChunk*>(chunk)->GetLyric(line).IsEmpty())
            return false;
    return true;
}

void CMeasure::RemoveLyricLine(CScoreOperator* op, int line)
{
    for (CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*this))
        if (Contains(event))
            event->RemoveLyricLine(op, line);
}

void CMeasure::InsertLyricLine(CScoreOperator* op, int line)
{
    for (CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*this))
        if (Contains(event))
            event->InsertLyricLine(op, line);
}

} // namespace qn
