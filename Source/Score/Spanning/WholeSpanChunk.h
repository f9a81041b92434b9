// A piece of a line-like spanning symbol (dynamic spans, tempo lines) that
// is selected with its whole symbol: selection goes to the data.  Its hit
// box runs from one step below the symbol's height to two steps above it,
// over the piece's extent (on the last piece also the data's end offset).
#pragma once

#include "Score/Spanning/LongChunk.h"

namespace qn {

class CWholeSpanChunk : public CWholeLongChunk
{
public:
    using CWholeLongChunk::CWholeLongChunk;

    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;

    // Either drawing flag asks for the dashed extension of a worded line.
    static constexpr unsigned kDrawExtension = 0x3000;

    // Where a worded line (crescendo, accelerando) is drawn in the piece's
    // rectangle: the piece's left and right, the line's start (left minus
    // the length before) and end (right plus the length after, and the end
    // offset when not last), and whether the dashes are wanted.
    struct TextLine
    {
        int left;
        int right;
        int start;
        int end;
        bool dashes;
    };
    TextLine GetTextLine(const CStaffRect& rect, unsigned flags) const;
};

} // namespace qn
