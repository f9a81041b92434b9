// The laid-out pages of a part, in page order.  The list owns its pages
// (and through them their lines); pagination empties and refills it.
#pragma once

#include "Score/Pagging/LayoutStorage.h"

namespace qn {

class CChunk;
class CENFPage;

class PagesStorageType : public CLayoutStorage<CENFPage>
{
public:
    // Every line of every page frees the hit rectangles of the chunk.
    void RemoveAllRectsForChunk(CChunk* chunk);
};

} // namespace qn
