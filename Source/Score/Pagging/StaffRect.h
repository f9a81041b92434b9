// The hit rectangles and edit handles of chunks on a laid-out staff line,
// kept in pools (CRectManager) and addressed by index.
//
// A rectangle's horizontal edges are x positions of the staff's row; its
// vertical edges are extended pitches (staff pitch x 256), so "top" is the
// higher pitch.  A chunk fills its rectangles and registers them itself
// (AddRect); the laid-out staff lists them and hands them back to the pool.
#pragma once

#include "Score/Pagging/RectManager.h"

#include <cstdint>
#include <tuple>
#include <vector>

namespace qn {

class CChunk;
class CENFStaff;
class CClefChunk;
class CRect;
class CScoreDC;
class CScoreOperator;

class CStaffRect
{
public:
    // Kinds of a chunk's hit zones.
    static constexpr unsigned kAccidentalZone = 0x100;
    static constexpr unsigned kTopArticulationZone = 0x200;
    static constexpr unsigned kBottomArticulationZone = 0x400;
    // A vertical event's syllables (on the staff's lyric list): its chunk
    // draws and answers through its other rectangles.
    static constexpr unsigned kLyricRect = 0x10;

    void Initialize(CRectManager<CStaffRect>* pool, int index);
    // The chunk and the two corners (in any order) with the anchor x.
    void Set(CChunk* chunk, int x1, int pitchEx1, int x2, int pitchEx2, int anchorX);
    void SetChunk(CChunk* chunk) { m_pChunk = chunk; }
    CChunk* GetChunk() const { return m_pChunk; }
    // Leaves the chunk, leaves the staff's lists when the staff listed it,
    // and puts the entry back on its pool's free stack (once: a free entry
    // has no pool).
    void Free();
    // The chunk forgets the entry (its pool is going).
    void LeaveChunk();
    // Grows this rectangle to hold the other one too (heights compared
    // with their staff bands, as Contains compares them).
    void UnionRect(const CStaffRect& other);
    // Grows the rectangle by `by` on every side; a height edge that would
    // leave its staff's band (the foot of the staff below, the head of the
    // staff above) stays where it is.
    void Inflate(int by);
    // The line distance of the rectangle's staff line, 0 without one.
    int GetLineDistance() const;

    int GetIndex() const { return m_nIndex; }
    CRectManager<CStaffRect>* GetPool() const { return m_pPool; }

    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    int m_nAnchorX = 0;
    // How far the staff moved the rectangle up (down when negative) to keep
    // its symbol clear of another one (TextStacking.h), in extended-pitch
    // units; the symbol draws itself moved as much.
    int m_nShiftPitchEx = 0;
    unsigned m_nFlags = 0;
    CENFStaff* m_pStaff = nullptr;
    // The clef in effect where a key signature's rectangle stands (it
    // places the accidentals); null for other chunks.
    CClefChunk* m_pClef = nullptr;

    // Hit tests, drawing and edits (StaffRect.cpp).
    // Whether the state flags a chunk is drawn with: 1 selected, 2
    // highlighted, 16 hidden.
    static constexpr unsigned kDrawSelected = 0x1;
    static constexpr unsigned kDrawHighlighted = 0x2;
    static constexpr unsigned kDrawHidden = 0x10;
    // Draws the chunk unless the rectangle lies horizontally outside the
    // clip (CScoreDC::CheckLeftRight) or the chunk is a tempo mark that is
    // not shown; the chunk's own state joins the flags.
    void Draw(CScoreDC* dc, unsigned flags, const CRect* clip, bool print);
    // A vertical event's syllables between its neighbours; 0 otherwise.
    int DrawLyric(CScoreDC* dc, CStaffRect* previous, CStaffRect* next);
    void DrawAll(CScoreDC* dc, CENFStaff* staff, unsigned flags, bool print);
    void Highlight();
    void Unhighlight();
    // The chunk's voice, -1 without a chunk.
    int GetVoice() const;
    bool IsOperationRealizable(unsigned mode, unsigned command, unsigned flags);
    // Whether the other rectangle's centre lies within this rectangle
    // grown by the other's half sizes (edges included): the two overlap.
    bool ClippingRects(const CRect& other) const;
    bool ClippingRects(int left, int top, int right, int bottom) const;
    // Whether (x, pitchEx) lies inside, edges included.  A height without
    // a staff band (as a click gives it) is one of the own staff; heights
    // compare with their bands, so an edge on the staff below or above
    // bounds the rectangle beyond every height of the own staff.
    bool Contains(int x, long long pitchEx) const;
    // How far the height lies over or under the rectangle's heights (0
    // between them), heights compared as Contains compares them.
    long long HeightAwayFrom(long long pitchEx) const;
    // Above the middle of the two vertical edges, heights compared as
    // Contains compares them.
    bool IsInUpperPart(int pitchEx) const;
    // The chunk's handles for this rectangle (none without a staff, none
    // for a barline on an ossia staff); their indexes go to the list.
    void CalculateEditShapePoints(CRectManager<class CEditShapePoint>* pool, std::vector<int>& list);
    void SetStaff(CENFStaff* staff) { m_pStaff = staff; }
    // The area, each side capped at 65535 (the staff sorts by it).
    long long GetCappedArea() const;
    // A value its user keeps with the rectangle, cleared by Initialize.
    void* m_pValue = nullptr;
    // Set by the staff that lists the index (its Free tells the staff).
    bool m_bListed = false;

private:
    CRectManager<CStaffRect>* m_pPool = nullptr;
    int m_nIndex = -1;
    CChunk* m_pChunk = nullptr;
};

// Whether the rectangle is a hit zone of one of the kinds (false for none).
inline bool IsRectInZone(const CStaffRect* rect, unsigned kinds)
{
    return rect != nullptr && (rect->m_nFlags & kinds) != 0;
}

// How a dragged handle moves.
enum ESMoveType : int
{
    kMoveNone = 0,
    kMoveVertical = 1,
    kMoveHorizontal = 2,
    kMoveBoth = 3
};

// What identifies a handle again after the handles are rebuilt: the
// chunk's important identifier, the move type and the sub-index.
using EditShapeKey = std::tuple<uint32_t, int, int>;

class CEditShapePoint
{
public:
    void Initialize(CRectManager<CEditShapePoint>* pool, int index);
    // Places the handle and registers it with the chunk (AddEditShapePoint).
    void Set(int x, int pitchEx, ESMoveType moveType, CChunk* chunk, int subIndex);
    // Leaves the chunk, leaves the staff's list when the staff listed it,
    // unpairs its partner and puts the entry back on the free stack (once).
    void Free();
    // The chunk forgets the handle (its pool is going).
    void LeaveChunk();

    CChunk* GetChunk() const { return m_pChunk; }
    void SetChunk(CChunk* chunk) { m_pChunk = chunk; }
    int GetSubIndex() const { return m_nSubIndex; }
    int GetIndex() const { return m_nIndex; }

    int m_nX = 0;
    int m_nPitchEx = 0;
    int m_nWidth = 0;  // the extent a wide handle answers to, when not 0
    ESMoveType m_nMoveType = kMoveNone;
    CENFStaff* m_pStaff = nullptr;
    // Taken off the dragged x before it is applied (spanning-symbol ends).
    int m_nXOffset = 0;
    // kRelativeX: the dragged x comes relative to the staff line's origin.
    unsigned m_nFlags = 0;
    static constexpr unsigned kRelativeX = 2;

    // Pairing, keys and dragging (StaffRect.cpp).
    // The paired handle, or null.
    CEditShapePoint* GetPair() const;
    int GetPairIndex() const { return m_nPair; }
    // Pairs the two handles; their earlier partners become unpaired.  An
    // index outside the pool (or its own) changes nothing.
    void ConnectWith(int index);
    EditShapeKey GetKey() const;
    // The device position the drawing context wrote when it drew the
    // handle last.
    int m_nDeviceX = 0;
    int m_nDeviceY = 0;
    // Set by the staff that lists the index (its Free tells the staff).
    bool m_bListed = false;
    void BeginDraging();
    // The chunk exists and is selected.
    bool ReadyForMultiMove() const;
    // A selected chunk moves the staff's whole selection of such handles;
    // any other handle moves alone.
    void MovePointTo(int x, int pitchEx, CScoreOperator* op);
    void MovePointBy(int dx, int dy, CScoreOperator* op);
    void RealizeMovePointTo(int x, int pitchEx, CScoreOperator* op);

private:
    CRectManager<CEditShapePoint>* m_pPool = nullptr;
    int m_nIndex = -1;
    CChunk* m_pChunk = nullptr;
    int m_nSubIndex = 0;
    int m_nPair = -1;
};

using CStaffRectPool = CRectManager<CStaffRect>;
using CEditShapePointPool = CRectManager<CEditShapePoint>;

} // namespace qn
