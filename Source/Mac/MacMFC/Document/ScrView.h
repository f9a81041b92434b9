// The scrolling base of the score view and of the MIDI views.
//
// The view lives in a scroll area and keeps its sizes in pixels: the total
// size, the page (the usable client area) and the line step.  The scroll
// bars hold bar units: pixels divided by the axis divisor, which grows above
// 1 when a range would not fit the 32760 a bar can hold.  A top band and a
// left band of the client area (the rulers) do not scroll with the content:
// the usable client area is the client rectangle less the left margin on
// the right and less the top margin at the bottom.
#pragma once

#include "Mac/MacMFC/Document/View.h"

#include <QtCore/QMetaObject>

#include <memory>

namespace qn {

class CScrollBar;

class CScrView : public CView
{
    DECLARE_DYNCREATE(CScrView)
public:
    // Scroll requests (the low byte of OnScroll's code is the horizontal
    // one, the high byte the vertical one; 0xFF asks nothing).
    static constexpr unsigned int kLineUp = 0;
    static constexpr unsigned int kLineDown = 1;
    static constexpr unsigned int kPageUp = 2;
    static constexpr unsigned int kPageDown = 3;
    static constexpr unsigned int kTrack = 5;
    static constexpr unsigned int kTop = 6;
    static constexpr unsigned int kBottom = 7;
    static constexpr unsigned int kNoRequest = 0xFF;
    // The largest value a bar holds; a range above it gets a divisor.
    static constexpr int kMaxBarValue = 32760;
    // Identifiers of the view's own bar controls.
    static constexpr unsigned int kOwnHorzBarId = 59904;
    static constexpr unsigned int kOwnVertBarId = 59920;
    // Wheel flags: control (zoom) and the horizontal wheel.
    static constexpr unsigned int kWheelControl = 0x8;
    static constexpr unsigned int kWheelShift = 0x4;
    static constexpr unsigned int kWheelHorizontal = 0x8000;

    CScrView();
    ~CScrView() override;

    // Sets the total size and the line step (pixels) and recomputes the
    // scroll range, page, divisors and bars; the scroll position is kept
    // where the new range allows it.  Works before the window exists (the
    // bars are then left alone).
    void SetScrollSizes(SIZE sizeTotal, SIZE sizeLine);
    CSize GetTotalSize() const { return m_totalSize; }
    CSize GetPageSize() const { return m_pageSize; }
    CSize GetLineSize() const { return m_lineSize; }
    CSize GetScrollRangeSize() const { return m_scrollRange; }
    CSize GetBarRange() const { return m_barRange; }
    // Pixels per bar unit (0 horizontal, 1 vertical); at least 1.
    int GetDivisor(int nBar) const { return nBar == 0 ? m_nHorzDivisor : m_nVertDivisor; }

    // The bands that do not scroll (rulers); 0 after construction.
    int GetTopMargin() const { return m_nTopMargin; }
    int GetLeftMargin() const { return m_nLeftMargin; }
    void SetMargins(int top, int left);
    // The client rectangle less the margins, at (0, 0).
    CRect GetUsableClientRect() const;
    CPoint GetLastMousePos() const { return m_lastMousePos; }

    // The scroll position in pixels (bar positions times the divisors).
    CPoint GetScrollPosition() const;
    // Tracks both bars to a pixel point.
    void SetScrollPosition(CPoint point);
    // A request with a position in pixels: taken in bar units and scrolled.
    void OnHScroll2(unsigned int nSBCode, int pixels);
    void OnVScroll2(unsigned int nSBCode, int pixels);
    // The axis's bar position in pixels (0 horizontal, 1 vertical); 0
    // without a bar control.
    virtual int GetScrollPos2(int nBar);
    // The axis's farthest position in pixels: the bar's largest position
    // times the divisor, so that a target within it stays within the bar.
    virtual int GetScrollLimit2(int nBar);
    // The bar control's range in pixels; returns the minimum.  An empty
    // range without a bar control.
    virtual int GetScrollRange2(int nBar, int& minimum, int& maximum);
    // Zoom steps of the wheel with the control key; nothing here.
    virtual void ZoomIn() {}
    virtual void ZoomOut() {}

    // Outside a splitter the frame's bar, else (or when the frame has none)
    // the view's own control for that axis; null when there is none.
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    // Makes the view's own control for the axis, on the scroll area's bar.
    CScrollBar* CreateScrollBarCtrl(int nBar);
    // Shows the axis's bar as needed or never.
    void SetVisibleScrollBar(int nBar, bool visible);
    bool IsScrollBarVisible(int nBar) const;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(unsigned int nType, int cx, int cy) override;
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    // Without control: one line step (sideways with the horizontal bit or
    // Shift); with control: one zoom step, none when the horizontal bit is
    // set too.  Whatever the delta, then repaints.
    int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt) override;
    void OnDraw(CDC*) override {}
    // Always 1; with bDoScroll 0 nothing moves.
    int OnScroll(unsigned int nScrollCode, unsigned int nPos, int bDoScroll = 1) override;
    int OnScrollBy(CSize sizeScroll, int bDoScroll = 1) override;
    // The origin is the margins less the scroll position (0, 0 when printing).
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

protected:
    void UpdateBars();

    CSize m_scrollRange{0, 0};
    CSize m_totalSize{0, 0};
    CSize m_pageSize{0, 0};
    CSize m_lineSize{0, 0};
    CSize m_barRange{0, 0};
    CPoint m_lastMousePos{0, 0};
    int m_nTopMargin = 0;
    int m_nLeftMargin = 0;
    int m_nHorzDivisor = 1;
    int m_nVertDivisor = 1;

private:
    bool AxisScrolls(int nBar) const;
    void DisconnectBars();

    std::unique_ptr<CScrollBar> m_ownBars[2];
    QMetaObject::Connection m_barConnections[2];
    bool m_hiddenBars[2] = {false, false};
};

} // namespace qn
