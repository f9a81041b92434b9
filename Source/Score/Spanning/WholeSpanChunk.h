// A piece of a line-like spanning symbol (dynamic spans, tempo lines) that
// is selected with its whole symbol: selection goes to the data.  Its hit
// box runs from one step below the symbol's height to two steps above it,
// over the piece's extent (on the last piece also the data's end offset).
#pragma once

#include "Score/Spanning/LongChunk.h"

namespace qn {

class CWholeSpanChunk : public CLongChunk
{
public:
    using CLongChunk::CLongChunk;

    bool IsSelected() const override;
    void Select() override;
    void Unselect() override;
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
};

} // namespace qn
