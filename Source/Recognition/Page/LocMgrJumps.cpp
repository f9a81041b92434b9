#include "Recognition/Page/LocMgrJumps.h"

#include "Recognition/Builder/LocScoreCreator.h"
#include "Score/Chunks/JumpChunk.h"

#include <memory>

namespace qn {

void CLocMgrJumps::Add(int stave, const CRect& rect, char kind)
{
    Append(std::make_unique<TLocMgrJumpsData>(stave, rect, kind));
}

char CLocMgrJumps::GetKind(int i) const
{
    const auto* jump = dynamic_cast<const TLocMgrJumpsData*>(GetSymbol(i));
    return jump != nullptr ? jump->kind : '\0';
}

void CLocMgrJumps::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    const char kind = GetKind(i);
    if (kind != 'S' && kind != 'C')
        return;
    creator.InsertJumpSymbol(slot, GetSymbol(i)->rect, kind == 'S' ? kSegno : kCoda);
}

} // namespace qn
