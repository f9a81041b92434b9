// One piece of a dynamic span: the part of the span in one measure.  It
// answers for its data (selection, voice, height) so that a span acts as a
// whole, and gives the span's hit box in its measure.
#pragma once

#include "Score/Spanning/LongChunk.h"

namespace qn {

class CDynamicCommonChunkData;

class CDynamicCommonChunk : public CWholeLongChunk
{
public:
    static constexpr unsigned kCommandHairpinCrescendo = 16504;
    static constexpr unsigned kCommandHairpinDecrescendo = 16505;
    static constexpr unsigned kCommandCrescendo = 16506;    // the "Crescendo" word tool
    static constexpr unsigned kCommandDecrescendo = 16507;  // "Decrescendo"

    // The piece code comes from the data's chunk types.
    CDynamicCommonChunk(uint32_t id, CDynamicCommonChunkData* data);

    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    // From one step below the height to two steps above it, over the
    // piece's extent (on the last piece also the end offset).
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;

    CDynamicCommonChunkData* GetDynamicData() const;
};

} // namespace qn
