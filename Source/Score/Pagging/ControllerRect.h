// The rectangles of the tempo and velocity controller lanes under a
// laid-out staff, kept in the score's pools (CRectManager) and addressed by
// index.  A lane rectangle names its chunk (for the velocity lane a
// vertical event) without telling the chunk.
//
// The controller lanes (ENFStaffLanes.cpp, the editing context's side in
// ScoreContextLanes.cpp): with a context that shows them, the line draws every
// staff's velocity bars (one per chord with notes; chords at the default
// velocity under a hairpin or crescendo word follow the dynamic's course in
// time) and, over its first ordinary staff, the tempo curve of the tempo
// marks, words and rubato marks of all its staves, starting at the level the
// previous line ended at. A stroke in the velocity lane sets the chords it
// crosses (0 to 127): a stroke in the tempo lane leaves one hidden rubato mark
// at each note or rest it crosses; each stroke is one undo step. The velocity
// rectangles go with the symbol rectangles they are made of, and the line's
// tempo rectangles go whenever a symbol lets go of its rectangle, so that no
// lane names a symbol that is gone; both are made again when next drawn.
#pragma once

#include "Score/Pagging/RectManager.h"

#include <algorithm>

namespace qn {

class CChunk;
class CENFStaff;

// What both lane rectangles hold and do; `Derived` is the element type of
// the pool.
template <typename Derived>
class CControllerRectBase
{
public:
    void Initialize(CRectManager<Derived>* pool, int index)
    {
        m_pPool = pool;
        m_nIndex = index;
        m_pStaff = nullptr;
        m_pChunk = nullptr;
        m_pExtra1 = nullptr;
        m_pExtra2 = nullptr;
        m_nLeft = m_nTop = m_nRight = m_nBottom = m_nValue = 0;
    }
    // Lane rectangles name no chunk that keeps them: nothing to forget.
    void LeaveChunk() {}
    // The rectangle from two corners in any order, the value and the chunk.
    void Set(CChunk* chunk, int x1, int y1, int x2, int y2, int value)
    {
        m_nLeft = std::min(x1, x2);
        m_nRight = std::max(x1, x2);
        m_nTop = std::min(y1, y2);
        m_nBottom = std::max(y1, y2);
        m_nValue = value;
        m_pChunk = chunk;
    }
    void SetChunk(CChunk* chunk) { m_pChunk = chunk; }
    void SetStaff(CENFStaff* staff) { m_pStaff = staff; }
    CChunk* GetChunk() const { return m_pChunk; }
    CENFStaff* GetStaff() const { return m_pStaff; }
    int GetIndex() const { return m_nIndex; }
    bool IsInUse() const { return m_pPool != nullptr; }
    // Back on the pool's free stack (once: a free entry has no pool).  The
    // staff forgets the index through its own lane lists.
    void Free()
    {
        if (m_pPool == nullptr)
            return;
        CRectManager<Derived>* pool = m_pPool;
        m_pPool = nullptr;
        m_pStaff = nullptr;
        pool->Release(m_nIndex);
    }

    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    int m_nValue = 0;
    void* m_pExtra1 = nullptr;
    void* m_pExtra2 = nullptr;

private:
    CRectManager<Derived>* m_pPool = nullptr;
    int m_nIndex = -1;
    CENFStaff* m_pStaff = nullptr;
    CChunk* m_pChunk = nullptr;
};

class CTempoControllerRect : public CControllerRectBase<CTempoControllerRect>
{
};

class CVelocityControllerRect : public CControllerRectBase<CVelocityControllerRect>
{
};

using CTempoControllerRectPool = CRectManager<CTempoControllerRect>;
using CVelocityControllerRectPool = CRectManager<CVelocityControllerRect>;

} // namespace qn
