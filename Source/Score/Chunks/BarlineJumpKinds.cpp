// The kinds of the jump symbols a barline carries.
#include "Score/Chunks/BarlineChunk.h"

#include "Score/Chunks/JumpChunk.h"

#include <algorithm>

namespace qn {

bool CBarlineChunk::HasJumpSymbol(int kind) const
{
    return std::any_of(m_jumps.begin(), m_jumps.end(),
                       [kind](const CJumpChunk* jump) { return jump != nullptr && jump->GetRepeatType() == kind; });
}

void CBarlineChunk::AddJumpSymbolTypes(bool* flags) const
{
    for (const CJumpChunk* jump : m_jumps) {
        const int kind = jump != nullptr ? jump->GetRepeatType() : kRepeatNone;
        if (kind > kRepeatNone && kind <= kDalSegno)
            flags[kind] = true;
    }
}

} // namespace qn
