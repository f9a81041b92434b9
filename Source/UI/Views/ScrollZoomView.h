// The zooming base of the score view: a zoom value held within fixed bounds
// (a layout length u is u * zoom / 100 pixels), the display calibration
// that turns it into the percentage of the printed size the user sees, and
// zooming around a point, to a rectangle and to fixed percentages (the zoom
// commands 40270 to 40286), and the view origin through which a derived view
// maps between its window and its workspace (a workspace narrower than the
// window may stand in its middle).
//
// It lives beside the score editor rather than in the framework because
// zooming to a rectangle takes the editor's selection rectangle.
#pragma once

#include "Mac/MacMFC/Document/ScrView.h"

namespace qn {

class CCmdUI;
class CSelectionRect;
class QNQtActionManager;

class CScrollZoomView : public CScrView
{
    DECLARE_DYNCREATE(CScrollZoomView)
public:
    // Bounds of the zoom value (6223/28800 and 127/9).
    static constexpr double kMinZoom = 0.2160763888888889;
    static constexpr double kMaxZoom = 14.11111111111111;
    // One wheel step: four steps double or halve the zoom.
    static constexpr double kZoomStep = 1.189207115002721;
    // Settings of the calibration: display units (0 inches, 1 centimetres)
    // and the length the user measured for a line of 440 pixels.
    static constexpr unsigned int kDisplayUnitsSetting = 48;
    static constexpr unsigned int kZoomCalibrationSetting = 49;
    static constexpr double kDefaultCalibration = 4.3;
    // The zoom commands: 40270 to 40283 the percentages of kZoomPercents,
    // then fit page width, fit page height and the largest zoom.
    static constexpr unsigned int kFirstZoomCommand = 40270;
    static constexpr unsigned int kZoom100Command = 40279;
    static constexpr unsigned int kFitWidthCommand = 40284;
    static constexpr unsigned int kFitHeightCommand = 40285;
    static constexpr unsigned int kLargestZoomCommand = 40286;
    static constexpr unsigned int kLastZoomCommand = 40286;
    static constexpr int kZoomPercents[] = {8, 10, 12, 14, 16, 20, 25, 33, 50, 100, 200, 400, 800, 1600};

    CScrollZoomView();
    ~CScrollZoomView() override;

    // The zoom value; 0 until a derived view sets one.
    double GetZoom() const { return m_fZoom; }
    // Effective percent per unit of zoom value; 0 for unknown display units.
    double GetZoomFactor() const;
    // The zoom as a percentage of the printed size.
    double GetEffectiveZoom() const { return m_fZoom * GetZoomFactor(); }

    // The current page's size in layout units; (0, 0) here.
    virtual CSize GetCurrentPageDimension() { return CSize(0, 0); }
    // The current page's origin, in pixels when zoomed, else in layout
    // units; (0, 0) here.
    virtual CPoint GetCurrentPageOrigin(bool) { return CPoint(0, 0); }
    // One ruler unit in zoomed layout units (the rulers read it); 1 here.
    virtual double GetUnitSizeInSsdiu() { return 1.0; }
    // A ruler's marker was dragged to a position (layout units from the
    // current page's origin); nothing here.
    virtual void OnRulerChange(int identifier, int position)
    {
        (void)identifier;
        (void)position;
    }
    // Stores the zoom within the bounds (beyond either bound, or not a
    // number, takes a bound); the view and point are for derived views.
    virtual void Zoom(double zoom, CView* pSender, tagPOINT* point);
    // Zooms and brings a layout-unit point to the centre (mode 0) or its
    // height less half a page to the top (mode 1), within the bars' range.
    // `linked` is for derived views that pass the call to another pane.
    virtual void ZoomScroll(double zoom, CPoint point, int mode, bool linked);
    // Scrolls to a pixel point (mode 2) or centres it (other modes) without
    // changing the zoom.
    virtual void ZoomedScroll(CPoint point, int mode, bool linked);
    // Zooms so that the rectangle fills the usable area; one too small to
    // zoom to (a click) zooms in by the square root of 2 around its middle.
    virtual void ZoomToRect(const CSelectionRect& rect, int mode);
    // Multiplies the zoom by the factor while the layout-unit point keeps
    // its place in the window.  A factor that is not positive does nothing.
    virtual void ZoomToPoint(CPoint point, double factor);
    // One step in or out around the centre of the window.
    void ZoomIn() override;
    void ZoomOut() override;
    // The zoom commands 40270 to 40286; others do nothing.
    virtual void OnRangeZoom(unsigned int nID);
    // Checks the percentage shown (rounded up) when it is a preset; enables
    // the presets reachable within the bounds and always the fit commands.
    virtual void OnUpdateRangeZoom(CCmdUI* pCmdUI);
    // The zoom commands for the active view when it is a zooming view.
    static void RegisterActions(QNQtActionManager& registry);

    // Layout units to pixels at the current zoom, and back; each coordinate
    // through a double, truncated (and held within the int range).
    CPoint ToPixels(CPoint layout) const;
    CPoint ToLayout(CPoint pixels) const;

    // How far the workspace stands right of (and below) the usable area's
    // origin: a workspace narrower than the window stands in its middle, as
    // a page in a reader does.  (0, 0) here.
    virtual CPoint GetContentShift() const { return CPoint(0, 0); }
    // The workspace pixel at the usable area's top left corner: the scroll
    // position less the shift.  Drawing, hit tests and the rulers of a
    // derived view map between the window and the workspace through it.
    CPoint GetViewOrigin() const;
    // The shift (pixels, never negative) that centres pages spanning
    // `left` to `right` of a workspace that begins at 0 (the gap before
    // the first page kept in the sum) in the usable width; 0 when they do
    // not fit.
    static int CentringShift(int usableWidth, int left, int right);

protected:
    // The centre of the client area (full, or less the margins) in layout
    // units.
    CPoint WindowCentre(bool usable) const;
    // The point a zoom keeps in place, in layout units: the centre of the
    // usable area; along an axis where the current page is smaller than
    // that area, the centre of the page's visible part (a page shown whole
    // keeps its middle, wherever it stands in the window).
    CPoint ZoomCentre();

    double m_fZoom = 0.0;

private:
    // The view origin from the bar controls' positions.
    CPoint BarOrigin() const;
    // A pixel target held within 0 and the axis's scroll limit.
    int WithinLimit(long long pixels, int nBar);
};

} // namespace qn
