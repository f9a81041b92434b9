// The property marker of one staff on a laid-out line: the handle that the
// properties mode draws beside every staff (also beside a staff hidden in
// that line) and hit-tests.  Markers live in the score's pool
// (CRectManager) and are addressed by index.
#pragma once

#include "Score/Pagging/RectManager.h"

namespace qn {

class CENFStaff;
class CENFSystem;
class CStaff;

class CStaffPropRect
{
public:
    void Initialize(CRectManager<CStaffPropRect>* pool, int index)
    {
        m_pPool = pool;
        m_nIndex = index;
        m_pStaff = nullptr;
        m_pENFStaff = nullptr;
        m_pSystem = nullptr;
        m_nX = m_nY = 0;
        m_nLeft = m_nTop = m_nRight = m_nBottom = 0;
    }
    // A marker refers to no chunk: nothing to forget when the pool goes.
    void LeaveChunk() {}
    // Puts the entry back on its pool's free stack.
    void Free()
    {
        if (m_pPool != nullptr)
            m_pPool->Release(m_nIndex);
        m_pPool = nullptr;
    }

    int GetIndex() const { return m_nIndex; }
    // Places the marker of the staff (shown by `enfStaff`, null when
    // hidden) on the line.
    void Set(int x, int y, CStaff* staff, CENFSystem* line, CENFStaff* enfStaff)
    {
        m_nX = x;
        m_nY = y;
        m_pStaff = staff;
        m_pSystem = line;
        m_pENFStaff = enfStaff;
    }
    // Whether the entry is in use (a free one has no pool).
    bool IsInUse() const { return m_pPool != nullptr; }

    // The score staff, the laid-out staff that shows it (null when it is
    // hidden in the line) and the line.
    CStaff* m_pStaff = nullptr;
    CENFStaff* m_pENFStaff = nullptr;
    CENFSystem* m_pSystem = nullptr;
    // Relative to the top line of the line's first staff.
    int m_nX = 0;
    int m_nY = 0;
    // The marker's box, filled by its user.
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;

private:
    CRectManager<CStaffPropRect>* m_pPool = nullptr;
    int m_nIndex = -1;
};

using CStaffPropRectPool = CRectManager<CStaffPropRect>;

} // namespace qn
