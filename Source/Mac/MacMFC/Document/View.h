// The window that shows a document inside a frame: draws it in OnDraw,
// refreshes in OnUpdate, becomes the frame's active view when clicked and
// routes commands it does not handle to its document.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

class CDocument;
class CFrameWnd;
class CPrintInfo;
class CSplitterWnd;
struct CPrintPreviewState;

class ViewScrollArea;

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)
public:
    // Commands of the view are routed to the active view.
    static constexpr int kActionTargetKind = 0;

    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The frame the view lives in, or null.
    CFrameWnd* GetParentFrame() const;
    bool IsView() const override { return true; }

    // Printing hooks; printing itself is Qt's.
    virtual void Mac_SetupPrintPage(CPrintInfo*) {}
    virtual int IsPrintingToPdf() { return 0; }
    virtual CString Mac_CreatePrintToPDFFilePath() { return CString(); }
    virtual int IsSelected(const CObject*) const { return 0; }
    virtual int OnScroll(unsigned int, unsigned int, int = 1) { return 0; }
    virtual int OnScrollBy(CSize, int = 1) { return 0; }
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnInitialUpdate();
    virtual void OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(unsigned int, CFrameWnd*) {}
    // Invalidates the whole view.
    virtual void OnUpdate(CView* pSender, long long lHint, CObject* pHint);
    virtual int OnPreparePrinting(CPrintInfo*) { return 1; }
    virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
    virtual void OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
    virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
    virtual void OnEndPrintPreview(CDC*, CPrintInfo*, POINT, CView*) {}
    virtual void OnUpdateSplitCmd(CCmdUI*) {}
    virtual int OnSplitCmd(unsigned int) { return 0; }
    virtual void OnUpdateNextPaneMenu(CCmdUI*) {}
    virtual int OnNextPaneCmd(unsigned int) { return 0; }
    // Prints the pages the view prepares, from the info's from page to its to
    // page, stopping early when the view says it has no more.
    virtual void OnFilePrint();
    // Print preview is not offered from the view: shows the failure message.
    virtual void OnFilePrintPreview();
    // How the last OnFilePrint ended: nothing printed (not prepared or
    // cancelled), every page it meant to print sent to the printer, or a
    // failure to start or to begin a new sheet.
    enum class PrintOutcome { None, Printed, Failed };
    PrintOutcome GetLastPrintOutcome() const { return m_lastPrintOutcome; }
    int DoPrintPreview(unsigned int, CView*, CRuntimeClass*, CPrintPreviewState*) { return 0; }
    // Shows the print dialog, or with IsPrintingToPdf sends the printer's
    // output to the view's PDF path; 1 to go on printing, 0 when the dialog
    // was cancelled or there is no path.  A preview asks nothing.
    int DoPreparePrinting(CPrintInfo* pInfo);

    // Reports the current event as not handled: the base draws nothing.
    void OnDraw(CDC* pDC) override;

    int PreCreateWindow(CREATESTRUCT& cs) override;
    // Binds the view to its frame; the base makes no widget (scroll views
    // make theirs in OnCreate).
    int Create(const char* lpszClassName, const char* lpszWindowName, unsigned int dwStyle, const RECT& rect,
               CWnd* pParentWnd, unsigned int nID, CCreateContext* pContext = nullptr) override;
    using CWnd::CreateEx;
    int CreateEx(unsigned int, const char*, const char*, unsigned int, const RECT&, CWnd*, unsigned int,
                 void* = nullptr) override
    {
        return 1;
    }
    // Tears the view down and deletes it, whether or not Qt deleted its
    // widget already.
    int DestroyWindow() override;
    void CalcWindowRect(LPRECT, unsigned int = 0) override {}
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    int OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    int OnMouseActivate(CWnd* pDesktopWnd, unsigned int nHitTest, unsigned int message) override;
    void PostNcDestroy() override;

    static CSplitterWnd* GetParentSplitter(const CWnd* pWnd, int bAnyState);

protected:
    CView() = default;
    // Makes the view's widget a scroll area in the frame's container (else
    // the creation's parent) whose viewport the view paints in OnDraw, and
    // binds it; the area is returned unshown.
    ViewScrollArea* CreateScrollAreaWidget(LPCREATESTRUCT lpCreateStruct);

    CDocument* m_pDocument = nullptr;

private:
    friend class CDocument;
    bool m_bDestroying = false;
    PrintOutcome m_lastPrintOutcome = PrintOutcome::None;
};

// Makes a view the thread's routing view for a scope.
class CPushRoutingView
{
public:
    explicit CPushRoutingView(CView* pNewRoutingView);
    ~CPushRoutingView();
    CPushRoutingView(const CPushRoutingView&) = delete;
    CPushRoutingView& operator=(const CPushRoutingView&) = delete;
    // Restores the former routing view at once; the guard that was below.
    CPushRoutingView* Pop();

private:
    CView* m_pOldRoutingView;
    struct AFX_THREAD_STATE* m_pThreadState;
    CPushRoutingView* m_pOldPushRoutingView;
};

} // namespace qn
