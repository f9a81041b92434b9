#include "UI/Views/ScrollZoomView.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Score/Editor/PointEx.h"
#include "Score/Editor/SelectionRect.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace qn {

IMPLEMENT_DYNCREATE(CScrollZoomView, CScrView)

namespace {

// A double truncated toward zero and held within the int range; not a
// number gives 0.
int TruncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Pixels per inch of the calibration line's unit, and per centimetre.
constexpr double kPointsPerInch = 72.0;
constexpr double kPointsPerCentimetre = 28.346456692913385;
// The calibration line is 440 pixels; 0.291 turns the measured length into
// the factor.
constexpr double kCalibrationScale = 0.291;
constexpr double kSquareRootOfTwo = 1.4142135623730951;

} // namespace

CScrollZoomView::CScrollZoomView() = default;

CScrollZoomView::~CScrollZoomView() = default;

// ---------------------------------------------------------------------------
// Zoom value and conversions

double CScrollZoomView::GetZoomFactor() const
{
    const double measured = CGProperties::GetDouble(kZoomCalibrationSetting, kDefaultCalibration);
    switch (CGProperties::GetInt(kDisplayUnitsSetting, 0)) {
    case 1: return measured * kCalibrationScale * kPointsPerCentimetre;
    case 0: return measured * kCalibrationScale * kPointsPerInch;
    default: return 0.0;
    }
}

void CScrollZoomView::Zoom(double zoom, CView*, tagPOINT*)
{
    // An unusable calibration asks for an infinite (or undefined) zoom: it
    // becomes the largest, in double, never through an int.
    m_fZoom = std::isnan(zoom) ? kMaxZoom : std::clamp(zoom, kMinZoom, kMaxZoom);
}

CPoint CScrollZoomView::ToPixels(CPoint layout) const
{
    return CPoint(TruncatedInt(layout.x * m_fZoom / 100.0), TruncatedInt(layout.y * m_fZoom / 100.0));
}

CPoint CScrollZoomView::ToLayout(CPoint pixels) const
{
    // The editor's point conversion (a zoom of 0 keeps the pixels).
    return CPointEx(pixels, m_fZoom).GetLogicalPoint();
}

CPoint CScrollZoomView::GetViewOrigin() const
{
    const CPoint scroll = GetScrollPosition();
    const CPoint shift = GetContentShift();
    return CPoint(TruncatedInt(static_cast<double>(scroll.x) - shift.x),
                  TruncatedInt(static_cast<double>(scroll.y) - shift.y));
}

int CScrollZoomView::CentringShift(int usableWidth, int left, int right)
{
    const long long extent = static_cast<long long>(right) - left;
    if (extent <= 0 || extent >= usableWidth)
        return 0;
    const long long shift = (static_cast<long long>(usableWidth) - extent) / 2 - left;
    return static_cast<int>(std::clamp<long long>(shift, 0, INT_MAX));
}

CPoint CScrollZoomView::BarOrigin() const
{
    // The bars' positions (as the zoom has always read them) less the shift.
    auto* self = const_cast<CScrollZoomView*>(this);
    const CPoint shift = GetContentShift();
    return CPoint(TruncatedInt(static_cast<double>(self->GetScrollPos2(0)) - shift.x),
                  TruncatedInt(static_cast<double>(self->GetScrollPos2(1)) - shift.y));
}

CPoint CScrollZoomView::WindowCentre(bool usable) const
{
    const CPoint scroll = BarOrigin();
    CRect client(0, 0, 0, 0);
    if (usable)
        client = GetUsableClientRect();
    else
        GetClientRect(&client);
    const CPoint topLeft = ToLayout(scroll);
    const CPoint bottomRight = ToLayout(CPoint(TruncatedInt(static_cast<double>(client.right) + scroll.x),
                                               TruncatedInt(static_cast<double>(client.bottom) + scroll.y)));
    return CPoint(TruncatedInt((static_cast<double>(topLeft.x) + bottomRight.x) / 2),
                  TruncatedInt((static_cast<double>(topLeft.y) + bottomRight.y) / 2));
}

CPoint CScrollZoomView::ZoomCentre()
{
    CPoint centre = WindowCentre(true);
    const CSize page = GetCurrentPageDimension();
    if (page.cx <= 0 || page.cy <= 0)
        return centre;
    const CPoint origin = GetCurrentPageOrigin(false);
    const CRect usable = GetUsableClientRect();
    const CPoint scroll = BarOrigin();
    const CPoint seenFrom = ToLayout(scroll);
    const CPoint seenTo = ToLayout(CPoint(TruncatedInt(static_cast<double>(usable.right) + scroll.x),
                                          TruncatedInt(static_cast<double>(usable.bottom) + scroll.y)));
    const CPoint pagePixels = ToPixels(CPoint(page.cx, page.cy));
    // Along one axis: the middle of the page's stretch that is seen, when
    // the page is the smaller and some of it is seen.
    const auto along = [](int kept, int pageFrom, int pageExtent, int pixels, int usableExtent, int from, int to) {
        if (pixels > usableExtent)
            return kept;
        const long long first = std::max<long long>(pageFrom, from);
        const long long last = std::min<long long>(static_cast<long long>(pageFrom) + pageExtent, to);
        return first < last ? TruncatedInt((static_cast<double>(first) + static_cast<double>(last)) / 2) : kept;
    };
    centre.x = along(centre.x, origin.x, page.cx, pagePixels.x, usable.Width(), seenFrom.x, seenTo.x);
    centre.y = along(centre.y, origin.y, page.cy, pagePixels.y, usable.Height(), seenFrom.y, seenTo.y);
    return centre;
}

int CScrollZoomView::WithinLimit(long long pixels, int nBar)
{
    const long long limit = GetScrollLimit2(nBar);
    return static_cast<int>(std::clamp<long long>(pixels, 0, std::max<long long>(limit, 0)));
}

// ---------------------------------------------------------------------------
// Zooming and scrolling

void CScrollZoomView::ZoomScroll(double zoom, CPoint point, int mode, bool)
{
    // The point belongs to the page: a new zoom may lay the pages out at
    // other places of the workspace (a page narrower than the window stands
    // in its middle), and the point goes with its page.
    const CPoint originBefore = GetCurrentPageOrigin(false);
    Zoom(zoom, nullptr, nullptr);
    const CRect usable = GetUsableClientRect();
    OnUpdate(nullptr, 0, nullptr);
    const CPoint originAfter = GetCurrentPageOrigin(false);
    point.x = TruncatedInt(static_cast<double>(point.x) + originAfter.x - originBefore.x);
    point.y = TruncatedInt(static_cast<double>(point.y) + originAfter.y - originBefore.y);
    const CPoint target = ToPixels(point);
    const CPoint page = ToPixels(CPoint(GetCurrentPageDimension().cx, GetCurrentPageDimension().cy));
    // Centred in the part of the window that scrolls (the rulers' bands
    // stay where they are).
    const int height = mode == 1 ? page.y : usable.Height();
    const int x = WithinLimit(static_cast<long long>(target.x) - usable.Width() / 2, 0);
    const int y = WithinLimit(static_cast<long long>(target.y) - height / 2, 1);
    OnHScroll2(kTrack, x);
    OnVScroll2(kTrack, y);
}

void CScrollZoomView::ZoomedScroll(CPoint point, int mode, bool)
{
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    long long x = point.x;
    long long y = point.y;
    if (mode != 2) {
        x -= client.Width() / 2;
        y -= client.Height() / 2;
    }
    OnHScroll2(kTrack, WithinLimit(x, 0));
    OnVScroll2(kTrack, WithinLimit(y, 1));
}

void CScrollZoomView::ZoomToRect(const CSelectionRect& rect, int mode)
{
    const CPoint begin = rect.GetSelBegin().GetLogicalPoint();
    const CPoint end = rect.GetSelEnd().GetLogicalPoint();
    if (!rect.IsBigEnoughToZoom()) {
        const CPoint middle(TruncatedInt((static_cast<double>(begin.x) + end.x) / 2),
                            TruncatedInt((static_cast<double>(begin.y) + end.y) / 2));
        ZoomToPoint(middle, kSquareRootOfTwo);
        return;
    }
    const CRect usable = GetUsableClientRect();
    const double width = std::fabs(static_cast<double>(end.x) - begin.x);
    const double height = std::fabs(static_cast<double>(end.y) - begin.y);
    // A rectangle of no width is limited by its height alone (an infinite
    // ratio is held by the zoom's bounds).
    double scale = width > 0 ? usable.Width() / width : HUGE_VAL;
    if (height != 0)
        scale = std::min(scale, usable.Height() / height);
    const int x = TruncatedInt((static_cast<double>(begin.x) + end.x) * 0.5);
    const int y = mode == 1 ? begin.y : TruncatedInt((static_cast<double>(begin.y) + end.y) * 0.5);
    ZoomScroll(scale * 100.0, CPoint(x, y), mode, true);
}

void CScrollZoomView::ZoomToPoint(CPoint point, double factor)
{
    if (!(factor > 0.0) || !std::isfinite(factor))
        return;
    const CPoint centre = WindowCentre(true);
    const double k = 1.0 / factor;
    const CPoint newCentre(TruncatedInt(centre.x * k + point.x * (1.0 - k)),
                           TruncatedInt(centre.y * k + point.y * (1.0 - k)));
    ZoomScroll(factor * m_fZoom, newCentre, 0, true);
}

void CScrollZoomView::ZoomIn()
{
    ZoomScroll(m_fZoom * kZoomStep, ZoomCentre(), 0, true);
}

void CScrollZoomView::ZoomOut()
{
    ZoomScroll(m_fZoom / kZoomStep, ZoomCentre(), 0, true);
}

// ---------------------------------------------------------------------------
// Commands

void CScrollZoomView::OnRangeZoom(unsigned int nID)
{
    if (nID < kFirstZoomCommand || nID > kLastZoomCommand)
        return;
    const CPoint centre = ZoomCentre();
    const CPoint origin = GetCurrentPageOrigin(false);
    const CSize page = GetCurrentPageDimension();
    const unsigned int index = nID - kFirstZoomCommand;
    if (index < std::size(kZoomPercents)) {
        // A calibration factor of 0 asks for an infinite zoom: the bounds
        // hold it.
        ZoomScroll(kZoomPercents[index] / GetZoomFactor(), centre, 0, true);
        return;
    }
    const auto corner = [this](long long x, long long y) {
        const CPoint layout(static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX)),
                            static_cast<int>(std::clamp<long long>(y, INT_MIN, INT_MAX)));
        return CPointEx(ToPixels(layout), layout);
    };
    CSelectionRect rect;
    switch (nID) {
    case kFitWidthCommand: {
        const long long y0 = static_cast<long long>(origin.y) + page.cy / 2;
        rect.SetSelBegin(corner(origin.x, y0));
        rect.SetSelEnd(corner(static_cast<long long>(origin.x) + page.cx, y0));
        ZoomToRect(rect, 1);
        break;
    }
    case kFitHeightCommand: {
        const long long x0 = static_cast<long long>(origin.x) + page.cx / 2;
        rect.SetSelBegin(corner(x0, origin.y));
        rect.SetSelEnd(corner(x0, static_cast<long long>(origin.y) + page.cy));
        ZoomToRect(rect, 0);
        break;
    }
    default:
        ZoomScroll(100.0, centre, 0, true);
        break;
    }
}

void CScrollZoomView::OnUpdateRangeZoom(CCmdUI* pCmdUI)
{
    if (pCmdUI == nullptr)
        return;
    const unsigned int nID = pCmdUI->m_nID;
    const double factor = GetZoomFactor();
    // Rounded up in double and held within the int range before it is
    // compared: a huge calibration cannot overflow it.
    const int percent = TruncatedInt(std::ceil(GetEffectiveZoom()));
    const int* preset = std::find(std::begin(kZoomPercents), std::end(kZoomPercents), percent);
    if (preset != std::end(kZoomPercents))
        pCmdUI->SetCheck(nID == kFirstZoomCommand + static_cast<unsigned int>(preset - kZoomPercents) ? 1 : 0);

    if (nID >= kFitWidthCommand) {
        pCmdUI->Enable(1);
        return;
    }
    // Presets below the smallest reachable percentage, and above the
    // largest, are disabled; 100 percent never by this rule.
    const double smallest = factor * kMinZoom;
    const double largest = factor * kMaxZoom;
    unsigned int below = 0;
    unsigned int above = 0;
    for (int p : kZoomPercents) {
        if (p < 100 && p < smallest)
            ++below;
        if (p > 100 && p > largest)
            ++above;
    }
    const unsigned int lastPreset = kFirstZoomCommand + static_cast<unsigned int>(std::size(kZoomPercents)) - 1;
    pCmdUI->Enable(nID >= kFirstZoomCommand + below && nID <= lastPreset - above ? 1 : 0);
}

void CScrollZoomView::RegisterActions(QNQtActionManager& registry)
{
    for (unsigned int id = kFirstZoomCommand; id <= kLastZoomCommand; ++id)
        registry.RegisterAction<CScrollZoomView>(
            id, [id](CScrollZoomView* view) { view->OnRangeZoom(id); }, &CScrollZoomView::OnUpdateRangeZoom);
}

} // namespace qn
