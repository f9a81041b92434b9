#include "Score/Pagging/PagesStorageType.h"

#include "Score/Pagging/ENFPage.h"

namespace qn {

void PagesStorageType::RemoveAllRectsForChunk(CChunk* chunk)
{
    for (CENFPage* page : *this)
        page->RemoveAllRectsForChunk(chunk);
}

} // namespace qn
