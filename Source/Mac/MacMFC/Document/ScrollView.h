// A view with a scrollable surface: its widget is a scroll area inside the
// frame, its positions live in the frame's two scroll-bar controls, and the
// scroll position moves the drawing origin.  Sizes are in device units.
#pragma once

#include "Mac/MacMFC/Document/View.h"

#include <QtCore/QMetaObject>

namespace qn {

class CBrush;

// The scroll views (Mac/MacMFC/Document/ScrollView.h: qn::CScrollView; Mac/MacMFC/Document/ScrView.h:
// qn::CScrView, the scrolling base of the score view and the MIDI views: sizes in pixels, bars in bar
// units of an axis divisor that keeps them within 32760, a top and a left band that do not scroll, the
// wheel; Mac/MacMFC/Document/ViewScrollArea.h: their scroll area, painting through OnPrepareDC and
// OnDraw) and the form view (Mac/MacMFC/Document/FormView.h: qn::CFormView, a view laid out by a
// dialog template named by text or by identifier)
class CScrollView : public CView
{
    DECLARE_DYNAMIC(CScrollView)
public:
    // Stands for "no page or line size".
    static const CSize sizeDefault;

    ~CScrollView() override;

    // Mapping mode 1 is one logical unit per pixel.  A zero page is a tenth
    // of the total, a zero line a tenth of the page.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    void SetScaleToFitSize(SIZE sizeTotal);
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    CSize GetTotalSize() const { return m_totalLog; }
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT pt);
    void ScrollToDevicePosition(POINT ptDev);
    void FillOutsideRect(CDC* pDC, CBrush* pBrush);
    void ResizeParentToFit(int bShrinkOnly = 1);
    void CenterOnPoint(CPoint ptCenter);
    void SetCenter(int bCenter) { m_bCenter = bCenter; }

    virtual CSize GetWheelScrollDistance(CSize sizeDistance, int bHorz, int bVert);
    virtual int HandleMButtonDown(unsigned long long, long long) { return 0; }
    void UpdateBars();
    void GetScrollBarSizes(CSize& sizeSb) const;
    int GetTrueClientSize(CSize& size, CSize& sizeSb);
    void GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange, CPoint& ptMove, int bInsideClient);
    void CheckScrollBars(int& bHasHorzBar, int& bHasVertBar) const;

    void SetCursor(void* hCursor) override;
    void CalcWindowRect(LPRECT, unsigned int = 0) override {}
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(unsigned int nType, int cx, int cy) override;
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt) override;
    int DoMouseWheel(unsigned int nFlags, short zDelta, CPoint pt);
    int OnScroll(unsigned int nScrollCode, unsigned int nPos, int bDoScroll = 1) override;
    int OnScrollBy(CSize sizeScroll, int bDoScroll = 1) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

protected:
    CScrollView() = default;

    CWnd* m_pAnchorWindow = nullptr;
    int m_nMapMode = 0;
    CSize m_totalLog{0, 0};
    CSize m_totalDev{0, 0};
    CSize m_pageDev{0, 0};
    CSize m_lineDev{0, 0};
    int m_bCenter = 0;
    int m_bInsideUpdate = 0;

private:
    // Whether an axis scrolls: its bar control exists and is enabled, or,
    // without a control, the window has the axis's scroll style.
    bool AxisScrolls(int nBar, unsigned int styleBit) const;
    void DisconnectBars();

    QMetaObject::Connection m_vertConnection;
    QMetaObject::Connection m_horzConnection;
};

} // namespace qn
