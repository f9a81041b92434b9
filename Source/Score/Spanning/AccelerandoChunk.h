// One piece of an accelerando or ritardando line (selected with its whole
// line, with the line's hit box): it draws the abbreviation (or the user's text)
// on the piece where the line starts, with the dashed extension when the
// drawing flags ask for it (0x1000, 0x2000).
#pragma once

#include "Score/Spanning/WholeSpanChunk.h"

namespace qn {

class CAccelerandoChunkData;

class CAccelerandoChunk : public CWholeSpanChunk
{
public:
    CAccelerandoChunk(uint32_t id, CAccelerandoChunkData* data);

    // The line has no voice.
    int GetVoice() const override { return -1; }
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    // The tool of the sub-type (0 for a sub-type without one).
    unsigned GetMainCommand(CStaffRect* rect) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;

    CAccelerandoChunkData* GetAccelerandoData() const;
};

} // namespace qn
