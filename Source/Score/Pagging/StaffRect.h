// The hit rectangles and edit handles of chunks on a laid-out staff line,
// kept in pools (CRectManager) and addressed by index.  So far the least of
// them: the values the chunks set and read.
//
// A rectangle's horizontal edges are page x positions; its vertical edges
// are extended pitches (staff pitch x 256), so "top" is the higher pitch.
#pragma once

#include "Score/Pagging/RectManager.h"

namespace qn {

class CChunk;
class CENFStaff;
class CScoreDC;

class CStaffRect
{
public:
    // Kinds of a chunk's hit zones.
    static constexpr unsigned kAccidentalZone = 0x100;
    static constexpr unsigned kTopArticulationZone = 0x200;
    static constexpr unsigned kBottomArticulationZone = 0x400;

    void Initialize(CRectManager<CStaffRect>* pool, int index);
    // The chunk and the two corners (in any order) with the anchor x.
    void Set(CChunk* chunk, int x1, int pitchEx1, int x2, int pitchEx2, int anchorX);
    void SetChunk(CChunk* chunk) { m_pChunk = chunk; }
    CChunk* GetChunk() const { return m_pChunk; }
    // Leaves the chunk and puts the entry back on its pool's free stack.
    void Free();
    // The chunk forgets the entry (its pool is going).
    void LeaveChunk();
    // Lets the chunk draw itself for this rectangle.
    void Draw(CScoreDC* dc, unsigned flags, CStaffRect* rect, bool drawAll);
    // Grows this rectangle to hold the other one too.
    void UnionRect(const CStaffRect& other);
    // The line distance of the rectangle's staff line, 0 without one.
    int GetLineDistance() const;

    int GetIndex() const { return m_nIndex; }
    CRectManager<CStaffRect>* GetPool() const { return m_pPool; }

    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    int m_nAnchorX = 0;
    unsigned m_nFlags = 0;
    CENFStaff* m_pStaff = nullptr;

private:
    CRectManager<CStaffRect>* m_pPool = nullptr;
    int m_nIndex = -1;
    CChunk* m_pChunk = nullptr;
};

// How a dragged handle moves.
enum ESMoveType : int
{
    kMoveNone = 0,
    kMoveVertical = 1,
    kMoveHorizontal = 2,
    kMoveBoth = 3
};

class CEditShapePoint
{
public:
    void Initialize(CRectManager<CEditShapePoint>* pool, int index);
    // Places the handle and registers it with the chunk (AddEditShapePoint).
    void Set(int x, int pitchEx, ESMoveType moveType, CChunk* chunk, int subIndex);
    // Puts the entry back on its pool's free stack.
    void Free();
    // The chunk forgets the handle (its pool is going).
    void LeaveChunk();

    CChunk* GetChunk() const { return m_pChunk; }
    void SetChunk(CChunk* chunk) { m_pChunk = chunk; }
    int GetSubIndex() const { return m_nSubIndex; }
    int GetIndex() const { return m_nIndex; }

    int m_nX = 0;
    int m_nPitchEx = 0;
    ESMoveType m_nMoveType = kMoveNone;
    CENFStaff* m_pStaff = nullptr;
    // Taken off the dragged x before it is applied (spanning-symbol ends).
    int m_nXOffset = 0;
    // kRelativeX: the dragged x comes relative to the staff line's origin.
    unsigned m_nFlags = 0;
    static constexpr unsigned kRelativeX = 2;

private:
    CRectManager<CEditShapePoint>* m_pPool = nullptr;
    int m_nIndex = -1;
    CChunk* m_pChunk = nullptr;
    int m_nSubIndex = 0;
};

using CStaffRectPool = CRectManager<CStaffRect>;
using CEditShapePointPool = CRectManager<CEditShapePoint>;

} // namespace qn
