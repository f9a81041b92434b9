#include "UI/ScrollZoomView.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/StandInCalls.h"

#include <algorithm>
#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CScrView, CScrollView)
IMPLEMENT_DYNAMIC(CScrollZoomView, CScrView)

namespace {

// A scroll position in pixels taken in whole units of `unit` pixels; a
// unit of 0 (no sizes set yet) counts as one pixel.
int WholeUnits(int pixels, int unit)
{
    const int step = unit > 0 ? unit : 1;
    return (pixels / step) * step;
}

} // namespace

CScrView::~CScrView() = default;

void CScrView::SetScrollSizes(SIZE sizeTotal, SIZE sizeLine)
{
    m_nScrollUnitX = sizeLine.cx;
    m_nScrollUnitY = sizeLine.cy;
    CScrollView::SetScrollSizes(1, sizeTotal, sizeDefault, sizeLine);
}

void CScrView::OnHScroll2(unsigned int nSBCode, int pixels)
{
    OnHScroll(nSBCode, static_cast<unsigned int>(std::max(0, WholeUnits(pixels, m_nScrollUnitX))),
              GetScrollBarCtrl(0));
}

void CScrView::OnVScroll2(unsigned int nSBCode, int pixels)
{
    OnVScroll(nSBCode, static_cast<unsigned int>(std::max(0, WholeUnits(pixels, m_nScrollUnitY))),
              GetScrollBarCtrl(1));
}

void CScrView::SetVisibleScrollBar(int nBar, bool visible)
{
    if (nBar < 0 || nBar > 1)
        return;
    m_hiddenBars[nBar] = !visible;
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        bar->ShowWindow(visible ? 5 : 0);
}

bool CScrView::IsScrollBarVisible(int nBar) const
{
    return nBar >= 0 && nBar <= 1 && !m_hiddenBars[nBar];
}

int CScrView::OnMouseWheel(unsigned int nFlags, short zDelta, CPoint)
{
    if (nFlags & 0x8) {
        if (zDelta > 0)
            ZoomIn();
        else
            ZoomOut();
    } else {
        // The view's own line scroll: not a request a derived view passes
        // on to other panes.  With Shift (or a sideways wheel) it goes
        // left for a positive delta, right otherwise.
        if (nFlags & kWheelSideways)
            CScrollView::OnHScroll(zDelta > 0 ? 0 : 1, 0, GetScrollBarCtrl(0));
        else
            CScrollView::OnVScroll(zDelta > 0 ? 0 : 1, 0, GetScrollBarCtrl(1));
    }
    Invalidate(1);
    return 1;
}

void CScrView::OnMouseMove(unsigned int nFlags, CPoint point)
{
    m_lastMousePos = point;
    CScrollView::OnMouseMove(nFlags, point);
}

CScrollZoomView::~CScrollZoomView() = default;

double CScrollZoomView::GetZoomFactor() const
{
    // A zoom value of 1 shows a centimetre (3600 layout units) as 36 pixels:
    // about the size of print on a common screen; shown as 100 percent.
    return 100.0;
}

void CScrollZoomView::Zoom(double zoom, CView*, tagPOINT*)
{
    m_fZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
}

void CScrollZoomView::ZoomScroll(double zoom, CPoint point, int mode, bool)
{
    RecordStandInCall("CScrollZoomView::ZoomScroll(" + std::to_string(point.x) + ", " + std::to_string(point.y) +
                      ", " + std::to_string(mode) + ")");
    Zoom(zoom, nullptr, nullptr);
}

void CScrollZoomView::ZoomedScroll(CPoint point, int mode, bool)
{
    RecordStandInCall("CScrollZoomView::ZoomedScroll(" + std::to_string(point.x) + ", " + std::to_string(point.y) +
                      ", " + std::to_string(mode) + ")");
}

void CScrollZoomView::ZoomIn()
{
    const double current = GetEffectiveZoom();
    for (int percent : kZoomPresets)
        if (percent > 0 && percent > current + 1e-9) {
            Zoom(percent / GetZoomFactor(), nullptr, nullptr);
            return;
        }
    Zoom(kMaxZoom, nullptr, nullptr);
}

void CScrollZoomView::ZoomOut()
{
    const double current = GetEffectiveZoom();
    for (auto it = std::rbegin(kZoomPresets); it != std::rend(kZoomPresets); ++it)
        if (*it > 0 && *it < current - 1e-9) {
            Zoom(*it / GetZoomFactor(), nullptr, nullptr);
            return;
        }
    Zoom(kMinZoom, nullptr, nullptr);
}

void CScrollZoomView::OnRangeZoom(unsigned int nID)
{
    if (nID < kFirstZoomCommand || nID > kLastZoomCommand)
        return;
    const int preset = kZoomPresets[nID - kFirstZoomCommand];
    if (preset > 0) {
        Zoom(preset / GetZoomFactor(), nullptr, nullptr);
        return;
    }
    // Fit the current page (its width) into the area right of and below the
    // ruler band; nothing without a page.
    const CSize page = GetCurrentPageDimension();
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    const int width = client.Width() - m_nRulerLeft;
    const int height = client.Height() - m_nRulerTop;
    if (page.cx <= 0 || page.cy <= 0 || width <= 0 || height <= 0)
        return;
    double zoom = 100.0 * width / page.cx;
    if (preset == kFitPage)
        zoom = std::min(zoom, 100.0 * height / page.cy);
    Zoom(zoom, nullptr, nullptr);
}

} // namespace qn
