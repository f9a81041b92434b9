// One piece of a crescendo text line: on the piece where the line starts it
// writes the word (or the user's text); with the extension bits of the
// drawing flags (0x1000, 0x2000) it draws the dashes up to the line's end,
// clipped to itself.
#pragma once

#include "Score/Spanning/DynamicCommonChunk.h"

namespace qn {

class CCrescendoChunkData;

class CCrescendoChunk : public CDynamicCommonChunk
{
public:
    CCrescendoChunk(uint32_t id, CCrescendoChunkData* data);

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;

    CCrescendoChunkData* GetCrescendoData() const;
};

} // namespace qn
