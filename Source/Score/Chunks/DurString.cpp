#include "Score/Chunks/DurString.h"

#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/RestChunk.h"

namespace qn {

void CDurString::Add(const CDurationChunk* chunk)
{
    if (chunk == nullptr)
        return;
    const bool rest = chunk->GetType() == CRestChunk::kType;
    const char letter = static_cast<char>(64 + chunk->GetUsableDuration());
    m_text += rest ? static_cast<char>(letter - 'A' + 'a') : letter;
    m_text += static_cast<char>('0' + chunk->GetUsableDots());
}

} // namespace qn
