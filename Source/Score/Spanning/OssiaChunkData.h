// An ossia passage: an alternative passage shown on an ossia staff (a staff
// whose kind is ossia above or below), codes 'oss-' (data), 'oss~' (piece,
// COssiaChunk), 'oss[' and 'oss]' (markers).  The pieces draw nothing:
// their extents are the zones where the ossia staff is shown.  A marker at
// position 0 (begin) or 32767 (end) takes the passage to the measure's edge,
// begin and end zones included; a marker moved into the first or last
// twentieth of a measure snaps to its edge.
//
// An ossia passage (qn::COssiaChunkData, 'oss-', pieces qn::COssiaChunk,
// OssiaChunkData.h) lies on an ossia staff (a staff whose kind is ossia above
// or below). Its record is the common spanning record alone; its pieces draw
// nothing, and their extents (hit rectangles one step around the middle line)
// are the zones where the ossia staff is shown.
//
// A begin marker at 0 or an end marker at 32767 takes the passage to the
// measure's edge, begin and end zones included. After a marker moved,
// ValidateEnsPositions snaps markers in the first or last twentieth of a
// measure to its edges (undoable moves) and puts two markers of one measure
// that are out of order back in order, never outside the measure. Deleting any
// piece deletes the ossia; a paste follows the common rule (both markers'
// places decided first, nothing created when one finds no measure).
//
// Record payload: the spanning-symbol data's fields only (staff id, begin
// and end marker ids, hidden); nothing follows them.
#pragma once

#include "Score/Spanning/LongChunkData.h"

#include <cstdint>

namespace qn {

class CMeasure;

class COssiaChunkData : public CLongChunkData
{
public:
    static constexpr uint32_t kType = 0x6F73732D;       // 'oss-'
    static constexpr uint32_t kPieceType = 0x6F73737E;  // 'oss~'
    static constexpr uint32_t kBeginType = 0x6F73735B;  // 'oss['
    static constexpr uint32_t kEndType = 0x6F73735D;    // 'oss]'
    // Drawn and hit at the middle line.
    static constexpr int kBasePitch = 0x08800400;
    // The edge positions of a measure: a begin there starts at the
    // measure's left edge, an end there ends at its right edge.
    static constexpr int kLeftEdge = 0;
    static constexpr int kRightEdge = 0x7FFF;
    // Snapping after a move: a marker below kSnapLow goes to the left edge,
    // one at or above kSnapHigh to the right edge.
    static constexpr int kSnapLow = 1638;
    static constexpr int kSnapHigh = 31131;

    explicit COssiaChunkData(uint32_t id);
    // The kinds table's creator (an ossia has no sub-type).
    static CLongChunkData* Make(uint32_t id, LongChunkSubType subType);

    // Creates an ossia with its markers on the staff of measure1 inside an
    // open operation; null when a step failed (nothing is left).
    static COssiaChunkData* Create(CScoreOperator* op, CMeasure* measure1, int position1, CMeasure* measure2,
                                   int position2);

    bool HasBasePitch() const override { return true; }
    int GetBasePitchEx() const override { return kBasePitch; }
    // Each piece spans its measure; the first from the begin marker unless
    // that is at the left edge, the last to the end marker unless that is
    // at the right edge.
    void RecalculateSelf() override;
    // Snaps the markers to the measure's edges and, when they lie in one
    // measure out of order, exchanges their positions (undoable moves).
    void ValidateEnsPositions(CScoreOperator* op) override;
    // Deleting an ossia is not a step of its own: no caption.
    unsigned GetRemoveCaption() const override { return 0; }
    CLongChunk* CreatePiece(uint32_t id) override;

    bool IsFirst(const CLongChunk* piece) const;
    bool IsLast(const CLongChunk* piece) const;
};

} // namespace qn
