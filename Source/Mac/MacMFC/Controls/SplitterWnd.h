// The splitter window: a window in a child frame whose panes are views laid
// out by a Qt splitter.  Panes are addressed by row and column; the pane at
// (r, c) is the child filed under the identifier 0xE900 + 16 r + c.  The
// splitter activates its panes in turn, scrolls the panes of a row or a
// column together and destroys them with itself.
//
// A dynamic splitter is made with both of its rows at once; splitting and
// unsplitting the rows opens and closes the top pane.  The Qt splitter's
// handles do the dragging and draw the bars, so the tracking, drawing and
// layout hooks of the window itself change nothing.
//
// Every pane view is destroyed before the splitter lets go of it: when the
// splitter is destroyed, deleted, or its widget is deleted by Qt.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include <vector>

class QMdiSubWindow;

namespace qn {

class CFrameWnd;
class CScrollBar;
class CView;
class QNQtSplitter;

class CSplitterWnd : public CWnd
{
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    // Identifiers of the panes and of the shared scroll bars (never made).
    static constexpr int kFirstPaneId = 0xE900;
    static constexpr int kFirstHorzScrollId = 0xEA00;
    static constexpr int kFirstVertScrollId = 0xEA10;
    // Rows and columns an identifier can address.
    static constexpr int kMaxPanesPerSide = 16;
    // The style bit of a splitter that the user may split.
    static constexpr unsigned int kDynamicSplitStyle = 0x0001;

    // Hit codes of the split boxes, bars and crossings.
    enum HitCode : int {
        noHit = 0,
        vSplitterBox = 1,
        hSplitterBox = 2,
        bothSplitterBox = 3,
        vSplitterBar1 = 101,
        vSplitterBar15 = 115,
        hSplitterBar1 = 201,
        hSplitterBar15 = 215,
        splitterIntersection1 = 301,
        splitterIntersection225 = 525
    };

    struct CRowColInfo
    {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };

    CSplitterWnd();
    ~CSplitterWnd() override;

    // --- Creation ------------------------------------------------------------

    // A dynamic splitter in an MDI child frame: two rows in one column, each
    // a view of the context's view class, the top one closed.  FALSE, with
    // the splitter destroyed, when a view cannot be made.
    virtual int Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                       unsigned int dwStyle = 0x50000000 | kDynamicSplitStyle, unsigned int nID = kFirstPaneId);
    using CWnd::Create;
    // A splitter of a fixed grid; the caller makes the views.
    virtual int CreateStatic(CWnd* pParentWnd, int nRows, int nCols, unsigned int dwStyle = 0x50000000,
                             unsigned int nID = kFirstPaneId);
    // Makes the pane (row, col) from the class; without a context the new
    // view shares the active pane's document and gets its initial update.
    virtual int CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
    // Takes the horizontal (WS_HSCROLL) and vertical (WS_VSCROLL) flags.
    virtual void SetScrollStyle(unsigned int dwStyle) = 0;
    unsigned int GetScrollStyle() const;

    // --- Panes -----------------------------------------------------------------

    int IdFromRowCol(int row, int col) const;
    CWnd* GetPane(int row, int col) const;
    // TRUE when the window is a pane of this splitter, with its place; -1
    // and -1 otherwise.  Either out pointer may be null.
    int IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetMaxRowCount() const { return m_nMaxRows; }
    int GetMaxColumnCount() const { return m_nMaxCols; }
    // Rows and columns outside the grid read as -1 and write nothing.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    QNQtSplitter* GetSplitter() const;

    virtual void RecalcLayout() {}
    virtual void OnDrawSplitter(CDC*, int, const CRect&) {}
    virtual void OnInvertTracker(const CRect&) {}
    // Shared scroll bars are not made in this framework: FALSE.
    virtual int CreateScrollBarCtrl(unsigned int dwStyle, unsigned int nID);
    virtual void DeleteView(int row, int col);
    virtual int SplitRow(int cyBefore);
    virtual int SplitColumn(int cxBefore);
    virtual void DeleteRow(int rowDelete);
    virtual void DeleteColumn(int colDelete);

    // --- Activation ------------------------------------------------------------

    // The frame's active view, or the focus window, when it is a pane.
    virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
    virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
    virtual int CanActivateNext(int bPrev = 0);
    virtual void ActivateNext(int bPrev = 0);

    // --- Scrolling together ------------------------------------------------------

    virtual int DoScroll(CView* pViewFrom, unsigned int nScrollCode, int bDoScroll = 1);
    virtual int DoScrollBy(CView* pViewFrom, CSize sizeScroll, int bDoScroll = 1);

    // --- Drawing and tracking hooks: the Qt splitter draws and drags -------------

    virtual void GetInsideRect(CRect&) const {}
    virtual void DrawAllSplitBars(CDC*, int, int) {}
    virtual void SetSplitCursor(int) {}
    virtual void StopTracking(int) {}
    virtual void OnSysCommand(WPARAM, LPARAM) {}
    LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam) override;

    // --- The top pane of a dynamic splitter ----------------------------------------

    virtual void CloseTopView();
    // Opens the top pane to y pixels, at most 95 % of the height.
    virtual void ReopenTopView(int y);
    int GetTopViewHeight() const;

    // Destroys every pane, column by column and row by row within a column.
    void MacDestroy();

    // --- Window ------------------------------------------------------------------------

    // Destroys the panes first, then the splitter's widget.
    int DestroyWindow() override;
    void OnDestroy() override;
    int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message) override;
    void OnPaint() override;
    void OnSize(unsigned int nType, int cx, int cy) override;
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    int OnNcCreate(LPCREATESTRUCT lpCreateStruct) override;
    int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt) override;
    int OnCommand(WPARAM wParam, LPARAM lParam) override;
    int OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    DECLARE_MESSAGE_MAP()

protected:
    CRuntimeClass* m_pDynamicViewClass = nullptr;
    int m_nMaxRows = 0;
    int m_nMaxCols = 0;
    int m_cxSplitter = 7;
    int m_cySplitter = 7;
    int m_cxBorderShare = 0;
    int m_cyBorderShare = 0;
    int m_cxSplitterGap = 7;
    int m_cySplitterGap = 7;
    int m_cxBorder = 2;
    int m_cyBorder = 2;
    int m_nRows = 0;
    int m_nCols = 0;
    int m_bHasHScroll = 0;
    int m_bHasVScroll = 0;
    std::vector<CRowColInfo> m_pColInfo;
    std::vector<CRowColInfo> m_pRowInfo;
    int m_bTracking = 0;
    int m_bTracking2 = 0;
    CPoint m_ptTrackOffset{0, 0};
    CRect m_rectLimit{0, 0, 0, 0};
    CRect m_rectTracker{0, 0, 0, 0};
    CRect m_rectTracker2{0, 0, 0, 0};
    int m_htTrack = noHit;

    // Files the pane under another identifier (and tags its widget so).
    void RenumberPane(CWnd* pPane, int nID);

private:
    // The part of creation both kinds share.
    int CreateCommon(CWnd* pParentWnd, SIZE sizeMin, unsigned int dwStyle, unsigned int nID);
    // The pane filed under the identifier, found even after Qt deleted the
    // splitter's widget.
    CWnd* PaneById(int nID) const;
    // Destroys one pane: a view's DestroyWindow is its whole teardown.
    void DestroyPane(CWnd* pPane);
    // The nearest frame among the parents, or null.
    CFrameWnd* ParentFrame() const;
    int ClientHeight() const;
    // Qt deleted the splitter's widget: the panes go with it.
    void OnSplitterWidgetGone();

    unsigned int m_dwSplitterStyle = 0;
    QPointer<QMdiSubWindow> m_pSubWindow;
    QMetaObject::Connection m_widgetGone;
};

} // namespace qn
