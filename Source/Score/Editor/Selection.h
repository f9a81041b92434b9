// What the editor has selected: the hit rectangles found under the
// selection rectangle, the chunks gathered from the measures and the list
// of measures selected as a whole, with the rubber band that produced it.
// So far the least of it: the lists, filled by the measures, systems and
// laid-out staves in the order they came.  The selection owns nothing it
// lists.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/Editor/SelectionRect.h"

#include <algorithm>
#include <vector>

namespace qn {

class CChunk;
class CMeasure;
class CStaffRect;

class CSelection
{
public:
    void AddChunk(CChunk* chunk)
    {
        if (chunk != nullptr)
            m_chunks.push_back(chunk);
    }
    // Appends the measure to the measures selected as a whole.
    void AddMeasure(CMeasure* measure)
    {
        if (measure != nullptr)
            m_measures.push_back(measure);
    }
    const std::vector<CChunk*>& GetChunkList() const { return m_chunks; }
    const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
    void Clear()
    {
        m_chunks.clear();
        m_measures.clear();
    }

    // Hit rectangles under the selection rectangle (laid-out staves'
    // FindActiveRects).
    // Appends the rectangle (null is ignored).
    void AddStaffRect(CStaffRect* rect)
    {
        if (rect != nullptr)
            m_staffRects.push_back(rect);
    }
    // Takes the rectangle out of the list wherever it stands.
    void RemoveStaffRect(CStaffRect* rect)
    {
        m_staffRects.erase(std::remove(m_staffRects.begin(), m_staffRects.end(), rect), m_staffRects.end());
    }
    const std::vector<CStaffRect*>& GetStaffRects() const { return m_staffRects; }
    bool IsInSelection(const CStaffRect* rect) const
    {
        return std::find(m_staffRects.begin(), m_staffRects.end(), rect) != m_staffRects.end();
    }
    bool IsInSelection(const CMeasure* measure) const
    {
        return std::find(m_measures.begin(), m_measures.end(), measure) != m_measures.end();
    }
    bool IsEmpty() const { return m_staffRects.empty() && m_chunks.empty() && m_measures.empty(); }
    // Marks the listed chunks as selected.
    void Select()
    {
        for (CChunk* chunk : m_chunks)
            MarkSelected(chunk);
    }
    // The rubber band (not owned; null for none); the bitmap rectangle
    // becomes its device corners as they stand, not normalised.
    void SetSelectionRect(CSelectionRect* rect)
    {
        m_pSelectionRect = rect;
        if (rect != nullptr)
            m_bitmapRect = CRect(rect->GetSelBegin().m_device.x, rect->GetSelBegin().m_device.y,
                                 rect->GetSelEnd().m_device.x, rect->GetSelEnd().m_device.y);
    }
    CSelectionRect* GetSelectionRect() const { return m_pSelectionRect; }
    const CRect& GetBitmapRect() const { return m_bitmapRect; }

    // --- Used by the editing context; to be merged with the selection's
    // own members of the same names.
    void SetBitmapRect(const CRect& rect) { m_bitmapRect = rect; }
    // Empties the list of hit rectangles.
    void ClearStaffRects() { m_staffRects.clear(); }
    // --- end of the editing context's block

private:
    static void MarkSelected(CChunk* chunk);

    std::vector<CChunk*> m_chunks;      // not owned
    std::vector<CMeasure*> m_measures;  // not owned
    std::vector<CStaffRect*> m_staffRects;  // not owned
    CSelectionRect* m_pSelectionRect = nullptr;  // not owned
    CRect m_bitmapRect{0, 0, 0, 0};
};

} // namespace qn
