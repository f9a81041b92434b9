// Helpers of the laid-out staff tests: a chunk that records how it is
// drawn and moved.
#pragma once

#include "Score/Chunks/Chunk.h"
#include "Score/Pagging/StaffRect.h"

#include <vector>

namespace qn::test {

// A chunk that records how it is drawn and moved and makes one handle per
// rectangle.
class ProbeChunk : public CChunk
{
public:
    explicit ProbeChunk(uint32_t id = 1, uint32_t type = ChunkCode("prob")) : CChunk(type, id) {}
    void Draw(CScoreDC*, CStaffRect*, unsigned flags, bool) override { drawn.push_back(flags); }
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    bool IsOperationRealizable(CStaffRect*, unsigned mode, unsigned, unsigned) override { return mode == accepts; }
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator*) override
    {
        moves.push_back({handle->GetSubIndex(), x, y});
    }
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override
    {
        const int index = pool->TakeFree();
        pool->Get(index)->Set(rect->m_nLeft, rect->m_nTop, kMoveBoth, this, 4);
        list.push_back(index);
    }

    std::vector<unsigned> drawn;
    std::vector<std::vector<int>> moves;
    unsigned accepts = 0x10;
};

} // namespace qn::test
