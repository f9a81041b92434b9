// One laid-out line of music on a page: one or more consecutive systems of
// a part side by side, with a laid-out staff for every staff shown in any
// of them.  Pagination creates the line, adds its systems (AddSystemRef)
// and offers it to a page, which fits its width, builds its staves and
// places it (CENFPage::AddSystem).  The line refers to the systems and
// measures without owning them; it owns its laid-out staves.
//
// So far the least of it: widths, staves, heights and the page placement
// that pagination decides by.  The systems are not stretched to the line
// yet (they keep their favourite widths), the zones are not computed yet (they need
// the clef and key sizes of the laid-out staves), nor are drawing, hit
// tests, property markers and the line edits.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CENFPage;
class CENFStaff;
class CMeasure;
class CStaff;
class CStaffPropRect;
class CStaffRect;
class CSystem;
template <typename T>
class CRectManager;

// The layout record of one system of a line: x offsets from the system's
// left edge of its clef, key and time areas, its beginning zone and the
// courtesy signatures at the end of the line.  All 0 until computed.
struct CENFSystemReferenceData
{
    CSystem* m_pSystem = nullptr;
    int m_nClefStart = 0;
    int m_nClefEnd = 0;
    int m_nKeyEnd = 0;
    int m_nTimeEnd = 0;
    int m_nBeginZone = 0;
    int m_nEndTimePart = 0;
    int m_nEndKeyPart = 0;
    int m_nEndWidth = 0;
    int m_nEndWidth2 = 0;
};

class CENFSystem
{
public:
    // An empty line whose property markers come from the pool (the score's).
    explicit CENFSystem(CRectManager<CStaffPropRect>* propRects);
    ~CENFSystem();
    CENFSystem(const CENFSystem&) = delete;
    CENFSystem& operator=(const CENFSystem&) = delete;

    // Appends the system.  The first one gives the line its system
    // distance, indents, staff-name position and top offset; each one adds
    // its favourite width to the summed width and its shown staves to the
    // line's.
    void AddSystemRef(CSystem* system);
    int GetNumOfSystems() const { return static_cast<int>(m_references.size()); }
    // The system at the index, or null.
    CSystem* GetSystem(int index) const;
    CSystem* GetFirstSystem() const;
    CSystem* GetLastSystem() const;
    const std::vector<CENFSystemReferenceData>& GetReferences() const { return m_references; }
    // The first system begins with a page break; false without systems.
    bool BreakPageBefore() const;

    // The sum of the systems' favourite widths (kept within 32 bits).
    int GetSummedWidth() const { return m_nSummedWidth; }
    // Left indent + summed width + right indent, as pagination measures
    // the line (64 bits).
    long long GetFullWidth() const;
    // The width the systems share once the page fitted the line.
    int GetWidth() const { return m_nWidth; }
    int GetLeftIndent() const { return m_nLeftIndent; }
    int GetRightIndent() const { return m_nRightIndent; }
    int GetStaffNamePos() const { return m_nStaffNamePos; }
    int GetSystemDistance() const { return m_nSystemDistance; }
    int GetTopOffset() const { return m_nTopOffset; }

    CENFPage* GetPage() const { return m_pPage; }
    void SetPage(CENFPage* page) { m_pPage = page; }
    CRectManager<CStaffPropRect>* GetPropRectPool() const { return m_pPropRects; }

    // The page's steps when it takes the line.
    // The line's width becomes the inside width less the indents (at least
    // 1).  Not yet: the systems' current widths as their shares of it.
    void CorrectWidth(int insideWidth);
    // Rebuilds the laid-out staves: one for every staff shown in any of the
    // systems (at least the part's first ordinary staff); the measures of a
    // shown staff are marked laid out, the others not.
    void CreateENFStaffs(CRectManager<CStaffRect>* rects);
    // Staff distances and heights, twice the system distance and the top
    // offset; computed again when the cache is 0.
    int GetHeight();
    void UpdateHeight();
    // Compresses the staves' top and bottom distances by the excess; no
    // change when they cannot absorb it.
    void CorrectHeight(int excess);
    // The beginning and end zones of the systems (not computed yet).
    void CalculateBegZones();
    void CalculateEndZones();
    void CreateBegEndZones();

    int GetNumOfStaffs() const { return static_cast<int>(m_staves.size()); }
    CENFStaff* GetStaff(int index) const;
    // The laid-out staff that shows the staff, or null.
    CENFStaff* FindStaff(const CStaff* staff) const;
    bool IsStaffVisible(const CStaff* staff) const { return FindStaff(staff) != nullptr; }
    // The first laid-out staff that holds the measure, or null.
    CENFStaff* FindENFStaffForMeasure(const CMeasure* measure) const;

private:
    std::vector<std::unique_ptr<CENFStaff>> m_staves;
    std::vector<CENFSystemReferenceData> m_references;
    CENFPage* m_pPage = nullptr;
    CRectManager<CStaffPropRect>* m_pPropRects = nullptr;
    std::vector<int> m_propRects;
    int m_nHeight = 0;
    int m_nSummedWidth = 0;
    int m_nWidth = 0;
    int m_nLeftIndent = 0;
    int m_nRightIndent = 0;
    int m_nStaffNamePos = -100;
    int m_nSystemDistance = 0;
    int m_nTopOffset = 0;
    std::vector<bool> m_visibleStaves;
};

} // namespace qn
