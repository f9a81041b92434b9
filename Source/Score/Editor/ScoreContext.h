// The editing context of a score view: which page, line and staff are
// current and which editor modes are on.  So far the least of it: the
// flags and the current staff that drawing asks for, set by hand, and the
// highlighting of staff rectangles, which it records (rectangle, on,
// redraw) in the order asked, for the view to show once it exists.
#pragma once

#include <vector>

namespace qn {

class CENFPage;
class CENFStaff;
class CENFSystem;
class CScore;
class CStaffRect;

class CScoreContext
{
public:
    struct HilightCall
    {
        const CStaffRect* rect;
        bool on;
        bool redraw;
    };

    virtual ~CScoreContext() = default;

    bool IsPrinting() const { return m_bPrinting; }
    bool IsInPrintPreview() const { return m_bPrintPreview; }
    // Edit handles shown and movable.
    bool IsInNudgeMode() const { return m_bNudgeMode; }
    bool IsInHiddenSymbolsMode() const { return m_bHiddenSymbolsMode; }
    // Staff-property markers shown.
    bool IsInPropertiesMode() const { return m_bPropertiesMode; }
    CENFStaff* GetCurrentStaff() const { return m_pCurrentStaff; }
    // The current staff is drawn in the active colour (no staff: all).
    bool DrawStaffAsActive(const CENFStaff* staff) const
    {
        return m_pCurrentStaff == nullptr || m_pCurrentStaff == staff;
    }

    // Highlights (on) or clears the highlight of a rectangle in the view.
    virtual void Hilight(const CStaffRect* rect, bool on, bool redraw) { m_hilights.push_back({rect, on, redraw}); }
    const std::vector<HilightCall>& GetHilights() const { return m_hilights; }

    bool m_bPrinting = false;
    bool m_bPrintPreview = false;
    bool m_bNudgeMode = false;
    bool m_bHiddenSymbolsMode = false;
    bool m_bPropertiesMode = false;
    CENFStaff* m_pCurrentStaff = nullptr;

    // Pages and lines: the current page and line, the layout generation
    // they were derived under, and the line's editing aids.
    CENFPage* GetCurrentPage() const { return m_pCurrentPage; }
    CENFSystem* GetCurrentSystem() const { return m_pCurrentSystem; }
    // The score's layout generation when the current page, line and staff
    // were derived.
    unsigned int GetLayoutGeneration() const { return m_nLayoutGeneration; }
    // Derives them again after a pagination: the least context forgets
    // them (no pointer into an older layout is kept) and takes the score's
    // generation.
    void Validate_Correct();
    bool ShowsSystemHighlight() const { return m_bShowHighlight; }
    bool ShowsSpacing() const { return m_bShowSpacing; }

    CScore* m_pScore = nullptr;
    CENFPage* m_pCurrentPage = nullptr;
    CENFSystem* m_pCurrentSystem = nullptr;
    unsigned int m_nLayoutGeneration = 0;
    bool m_bShowHighlight = false;
    bool m_bShowSpacing = false;

private:
    std::vector<HilightCall> m_hilights;
};

} // namespace qn
