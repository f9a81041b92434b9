// The editing context of a score view: which page, line and staff are
// current and which editor modes are on.  So far the least of it: the
// flags and the current staff that drawing asks for, set by hand, and the
// highlighting of staff rectangles, which it records (rectangle, on,
// redraw) in the order asked, for the view to show once it exists.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

#include <memory>
#include <vector>

namespace qn {

class CDC;
class CETextStyleMgr;
class CENFPage;
class CPart;
class CQNRuler;
class CQuillatone4View;
class CRect;
class CScoreDC;
class CScoreOperator;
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

    CScoreContext();
    virtual ~CScoreContext();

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
    // Derives them again after a pagination: the current page is the page
    // of the current index (held within the part's pages), the line and
    // staff are forgotten (no pointer into an older layout is kept), and
    // the score's generation is taken.
    void Validate_Correct();
    bool ShowsSystemHighlight() const { return m_bShowHighlight; }
    bool ShowsSpacing() const { return m_bShowSpacing; }

    CScore* m_pScore = nullptr;
    CENFPage* m_pCurrentPage = nullptr;
    CENFSystem* m_pCurrentSystem = nullptr;
    unsigned int m_nLayoutGeneration = 0;
    bool m_bShowHighlight = false;
    bool m_bShowSpacing = false;

    // --- The view's pages: drawing, page queries and page steps -------------
    // The editing context of a score view: the first part and its first
    // page are current.  The view is kept, not called.
    CScoreContext(CScore* score, CScoreOperator* scoreOperator, CQuillatone4View* view);
    CScoreOperator* GetScoreOperator() const { return m_pOperator; }
    CQuillatone4View* GetView() const { return m_pView; }
    // The zoom value the pages are drawn at (a layout length u is
    // u * zoom / 100 pixels).
    void SetZoom(double zoom);
    double GetZoom() const { return m_fZoom; }
    // Validate_Correct when the score's layout generation is not the one
    // last seen; false only when there is nothing to derive from (no
    // score).
    bool ValidateIfNeeded();
    // Paints the current part's laid-out pages at the zoom through the page
    // drawing, each page that meets `rect` (workspace pixels; null: all),
    // on `dc` whose origin is the workspace's top left.
    void DrawScore(CDC* dc, const CRect* rect);
    // The scanned page images in place of the pages.
    void DrawImages(CDC* dc, const CRect* rect);
    // The pages of the current part as the drawing places them: their
    // rectangles at the current zoom.  Laid out again when the layout, the
    // zoom or the part changed.
    CScoreDC& GetPagesDC();
    // The workspace: all pages with their gaps, in zoomed pixels.
    void GetWorkspaceDimension(int& width, int& height);
    CPart* GetCurrentPart() const;
    int GetCurrentPartIndexInScore() const { return m_nCurrentPart; }
    int GetNumberOfPartsInScore() const;
    int GetCurrentPageIndexInPart() const { return m_nCurrentPageIndex; }
    int GetNumberOfPagesInPart() const;
    // Makes a page of the current part current (held within its pages).
    void SetCurrentPageIndex(int index);
    // Steps one page forward (not past the last) or back (not below 0).
    void NextPage();
    void PrevPage();
    bool IsCurrentPageLast() const;
    // The current page's size in layout units; (0, 0) without a page.
    CSize GetCurrentPageDimension() const;
    // The current page's top left in the workspace, zoomed or in layout
    // units; (0, 0) without a page.
    CPoint GetCurrentPageOrigin(bool zoomed);
    CPoint GetCurrentPagePos();
    // The paper size of the current page's template ("" without a page).
    CString GetCurrentPageTemplateSizeDescription() const;

    // Editing services the view calls that are not built yet: each records
    // its call (qn::RecordStandInCall).
    void UpdateRulers(CQNRuler* vertical, CQNRuler* horizontal);
    void Timer(unsigned int id);
    void HilightCurrent();
    void ActivateSelectionRect(bool on);
    void DrawSelectionRectangle();
    void UpdateSelectionFromChunks();
    void EraseAndDrawShadowNote(const CPoint& point);
    void MarkShadowNoteOffScreen();
    void RecreateZoomedImages();
    void RecreateSystemRectanglesForTempoController();
    void FinishTextEditing(bool commit);
    void RecreateAllRectangles();
    void ShowStaffRect(const CStaffRect* rect, bool, const CRect& client, bool);
    void MakeCurrent(const CStaffRect* rect);
    // The text editor and the tablature number in entry (none yet).
    void* GetActiveTextEditor() const { return nullptr; }
    void* GetTabNoteInEntry() const { return nullptr; }
    int GetCurrentVoice() const { return m_nCurrentVoice; }

private:
    CScoreOperator* m_pOperator = nullptr;
    CQuillatone4View* m_pView = nullptr;
    double m_fZoom = 0.0;
    int m_nCurrentPart = 0;
    int m_nCurrentPageIndex = 0;
    int m_nCurrentVoice = 1;
    // The pages' drawing context and what it was calculated for.
    std::unique_ptr<CETextStyleMgr> m_pPagesStyles;
    std::unique_ptr<CScoreDC> m_pPagesDC;
    const CPart* m_pCalculatedPart = nullptr;
    unsigned int m_nCalculatedGeneration = 0;
    double m_fCalculatedZoom = -1.0;
    int m_nCalculatedPages = -1;

private:
    std::vector<HilightCall> m_hilights;
};

} // namespace qn
