// Print preview: a scroll view that shows one or two pages of another view,
// drawn through that view's printing hooks, zoomed out to fit, at a middle
// size or at full size.
#pragma once

#include "Mac/MacMFC/Document/ScrollView.h"
#include "Mac/MacMFC/GDI/DC.h"

namespace qn {

class CFrameWnd;
class CPreviewDC;
class CPrintInfo;

// Called by a preview's frame before it closes: asks the preview view (the
// frame's first pane) to close.  Returns 0.
int _AfxPreviewCloseProc(CFrameWnd* pFrameWnd);

struct CPrintPreviewState
{
    unsigned int nIDMainPane = 0xE900;
    void* hMenu = nullptr;
    // The status bar stays visible.
    unsigned int dwStates = 2;
    CView* pViewActiveOld = nullptr;
    int (*lpfnCloseProc)(CFrameWnd*) = _AfxPreviewCloseProc;
    void* hAccelTable = nullptr;
};

class CPreviewView : public CScrollView
{
    DECLARE_DYNCREATE(CPreviewView)
public:
    enum ZoomState { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

    // One shown page: its rectangle on screen, its size on the printer and
    // the ratios that scale one to the other.
    struct PAGE_INFO
    {
        CRect rectScreen{0, 0, 0, 0};
        CSize sizeUnscaled{0, 0};
        CSize sizeScaleRatio{0, 0};     // numerator, denominator; cx 0 until computed
        CSize sizeZoomOutRatio{0, 0};
    };

    CPreviewView();
    ~CPreviewView() override;

    // Prepares the preview of a view: its print info (pages, printer) comes
    // from the view's OnPreparePrinting, without a print dialog.  1 on
    // success, 0 when the view declines.
    int SetPrintView(CView* pPrintView);
    CView* GetPrintView() const { return m_pPrintView; }
    // The view the preview was made for (the creation context's last view).
    CView* GetOrigView() const { return m_pOrigView; }
    CPrintInfo* GetPreviewInfo() const { return m_pPreviewInfo; }

    virtual CSize CalcScaleRatio(CSize screenSize, CSize actualSize);
    virtual void PositionPage(unsigned int) {}
    virtual void OnDisplayPageNumber(unsigned int, unsigned int) {}
    virtual void OnPreviewClose() {}
    virtual void OnNumPageChange();
    virtual void OnNextPage();
    virtual void OnPrevPage();
    virtual void OnPreviewPrint() {}
    virtual void OnZoomIn();
    virtual void OnZoomOut();
    virtual void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    virtual void OnUpdateNextPage(CCmdUI* pCmdUI);
    virtual void OnUpdatePrevPage(CCmdUI* pCmdUI);
    virtual void OnUpdateZoomIn(CCmdUI* pCmdUI);
    virtual void OnUpdateZoomOut(CCmdUI* pCmdUI);

    CSize CalcPageDisplaySize();
    void SetScaledSize(unsigned int nPage);
    void SetCurrentPage(unsigned int nPage, int bClearRatios);
    void SetZoomState(unsigned int nNewState, unsigned int nPage, CPoint point);
    void DoZoom(unsigned int nPage, CPoint point);
    int FindPageRect(CPoint& point, unsigned int& nPage);

    unsigned int GetZoomState() const { return m_nZoomState; }
    unsigned int GetCurrentPage() const { return m_nCurrentPage; }
    unsigned int GetPagesShown() const { return m_nPages; }
    const PAGE_INFO& GetPageInfo(unsigned int nPage) const { return m_pPageInfo[nPage]; }

    // Draws the shown pages: each a white sheet on which the previewed view
    // prints the page.
    void OnDraw(CDC* pDC) override;
    int OnEraseBkgnd(CDC*) override { return 0; }
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnSize(unsigned int nType, int cx, int cy) override;
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message) override;

protected:
    CView* m_pOrigView = nullptr;
    CView* m_pPrintView = nullptr;
    CPreviewDC* m_pPreviewDC = nullptr;
    CDC m_dcPrint;
    PAGE_INFO* m_pPageInfo = m_pageInfoArray;
    PAGE_INFO m_pageInfoArray[2];
    CWnd* m_pToolBar = nullptr;
    unsigned int m_nZoomState = ZOOM_OUT;
    unsigned int m_nMaxPages = 2;
    unsigned int m_nCurrentPage = 1;
    unsigned int m_nPages = 1;
    unsigned int m_nZoomOutPages = 1;
    int m_nSecondPageOffset = 0;
    void* m_hMagnifyCursor = nullptr;
    CPrintInfo* m_pPreviewInfo = nullptr;

private:
    // The current page moved by a number of pages, kept inside the range.
    unsigned int PageMovedBy(long long nDelta) const;
    // The printer's page in pixels of the preview's printer.
    CSize PrinterPageSize() const;
    void DrawPage(CDC* pDC, unsigned int nShown);

    CSize m_sizeDisplay{0, 0};
};

} // namespace qn
