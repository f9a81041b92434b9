// The scrolling and zooming bases of the score editor's views.
//
// qn::CScrView adds to the framework's scroll view a ruler band left of and
// above the page area, scroll units (pixels per scroll step), the last mouse
// position and its own wheel handling.  qn::CScrollZoomView adds the zoom:
// a raw zoom value (a layout length u is u * zoom / 100 pixels) and the
// display calibration that turns it into the percentage the user sees.
//
// So far the least of both: the zoom presets and steps, the clamped zoom and
// the scroll requests in pixels are whole; keeping a point in place while
// zooming (ZoomScroll) and scrolling to an unzoomed point (ZoomedScroll) are
// recorded stand-ins.
#pragma once

#include "Mac/MacMFC/Document/ScrollView.h"

namespace qn {

class CScrView : public CScrollView
{
    DECLARE_DYNAMIC(CScrView)
public:
    static constexpr int kRulerBand = 20;

    ~CScrView() override;

    int GetRulerTop() const { return m_nRulerTop; }
    int GetRulerLeft() const { return m_nRulerLeft; }
    // Pixels per scroll step; 0 until the first sizes are set.
    int GetScrollUnitX() const { return m_nScrollUnitX; }
    int GetScrollUnitY() const { return m_nScrollUnitY; }
    CPoint GetLastMousePos() const { return m_lastMousePos; }

    // Total size in pixels; the line size is also the scroll unit.
    void SetScrollSizes(SIZE sizeTotal, SIZE sizeLine);
    using CScrollView::SetScrollSizes;
    // A scroll request with a position in pixels: the position is taken in
    // whole scroll units (a zero unit counts as one pixel).
    void OnHScroll2(unsigned int nSBCode, int pixels);
    void OnVScroll2(unsigned int nSBCode, int pixels);
    // Shows or hides the frame's scroll bar (0 horizontal, 1 vertical).
    void SetVisibleScrollBar(int nBar, bool visible);
    bool IsScrollBarVisible(int nBar) const;

    // With the control flag (8) the wheel zooms: in for a positive delta,
    // out otherwise; without it the view scrolls one line up for a positive
    // delta and one line down otherwise, or with the Shift flag (4, also set
    // for a sideways wheel) one line left or right.  Then the view is
    // invalidated.
    static constexpr unsigned int kWheelSideways = 0x4;
    int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    virtual void ZoomIn() {}
    virtual void ZoomOut() {}

protected:
    CScrView() = default;

    int m_nRulerTop = kRulerBand;
    int m_nRulerLeft = kRulerBand;
    int m_nScrollUnitX = 0;
    int m_nScrollUnitY = 0;
    CPoint m_lastMousePos{0, 0};
    bool m_hiddenBars[2] = {false, false};
};

class CScrollZoomView : public CScrView
{
    DECLARE_DYNAMIC(CScrollZoomView)
public:
    // Bounds of the zoom value.
    static constexpr double kMinZoom = 0.2160763888888889;
    static constexpr double kMaxZoom = 14.11111111111111;
    // The zoom presets: 40270 fit page, 40271 fit width, the others
    // percentages of the effective zoom (40279 is 100 percent).
    static constexpr unsigned int kFirstZoomCommand = 40270;
    static constexpr unsigned int kLastZoomCommand = 40286;
    static constexpr unsigned int kZoom100Command = 40279;
    static constexpr int kFitPage = -1;
    static constexpr int kFitWidth = -2;
    static constexpr int kZoomPresets[kLastZoomCommand - kFirstZoomCommand + 1] = {
        kFitPage, kFitWidth, 25, 33, 50, 66, 75, 85, 90, 100, 110, 125, 150, 200, 300, 400, 800};

    ~CScrollZoomView() override;

    // The raw zoom value; 0 before the first zoom.
    double GetZoom() const { return m_fZoom; }
    // The display calibration: effective percent per unit of zoom value.
    double GetZoomFactor() const;
    double GetEffectiveZoom() const { return m_fZoom * GetZoomFactor(); }

    // Stores the zoom value, held within the bounds.
    virtual void Zoom(double zoom, CView* pSender, tagPOINT* point);
    // Zooms keeping a point in place (mode as the caller's).
    virtual void ZoomScroll(double zoom, CPoint point, int mode, bool passOn);
    // Scrolls to a point in unzoomed units.
    virtual void ZoomedScroll(CPoint point, int mode, bool passOn);
    // To the next preset percentage above (below) the effective zoom, or the
    // bound when there is none.
    void ZoomIn() override;
    void ZoomOut() override;
    // Commands 40270 to 40286; others are ignored.
    void OnRangeZoom(unsigned int nID);

    // The current page's size and origin in layout units (zoomed when asked);
    // the fit presets use them.
    virtual CSize GetCurrentPageDimension() { return CSize(0, 0); }
    virtual CPoint GetCurrentPageOrigin(bool) { return CPoint(0, 0); }
    // One ruler unit in zoomed layout units.
    virtual double GetUnitSizeInSsdiu() { return 1.0; }

protected:
    CScrollZoomView() = default;

    double m_fZoom = 0.0;
};

} // namespace qn
