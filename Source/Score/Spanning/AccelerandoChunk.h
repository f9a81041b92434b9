// One piece of an accelerando or ritardando line: it answers for its data
// (selection, height) so that the line acts as a whole, gives the line's
// hit box in its measure and draws the abbreviation (or the user's text)
// on the piece where the line starts, with the dashed extension when the
// drawing flags ask for it (0x1000, 0x2000).
#pragma once

#include "Score/Spanning/LongChunk.h"

namespace qn {

class CAccelerandoChunkData;

class CAccelerandoChunk : public CLongChunk
{
public:
    static constexpr unsigned kDrawExtension = 0x3000;

    CAccelerandoChunk(uint32_t id, CAccelerandoChunkData* data);

    bool IsSelected() const override;
    void Select() override;
    void Unselect() override;
    // The line has no voice.
    int GetVoice() const override { return -1; }
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    // The tool of the sub-type (0 for a sub-type without one).
    unsigned GetMainCommand(CStaffRect* rect) override;
    // From one step below the height to two steps above it, over the
    // piece's extent (on the last piece also the end offset).
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;

    CAccelerandoChunkData* GetAccelerandoData() const;
};

} // namespace qn
