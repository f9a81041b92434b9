// One piece of a trill line: draws the share of the wavy line in its
// measure (the first piece also the trill sign) and answers for its data,
// so that a trill is selected and deleted as a whole.
#pragma once

#include "Score/Spanning/LongChunk.h"

namespace qn {

class CTrillChunkData;

class CTrillChunk : public CWholeLongChunk
{
public:
    static constexpr unsigned kCommandTrill = 16440;
    static constexpr unsigned kCommandSharp = 16416;
    static constexpr unsigned kCommandFlat = 16418;
    static constexpr unsigned kCommandNatural = 16420;

    CTrillChunk(uint32_t id, CTrillChunkData* data);

    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override { return kCommandTrill; }
    // One step above and below the line, over the piece's extent (on the
    // last piece also the end offset).
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    void ChangeAccidental(CScoreOperator* op, int accidental);

    CTrillChunkData* GetTrillData() const;
};

} // namespace qn
