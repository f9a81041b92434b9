#include "UI/Views/QNRuler.h"

#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "UI/Views/ScrollZoomView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qn {

namespace {

// System colours of the band: face, highlight and shadow.
constexpr int kFaceColour = 15;
constexpr int kShadowColour = 16;
constexpr int kLightColour = 22;
constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr unsigned char kSwissFamily = 0x20;
constexpr int kLabelHeight = 10;
constexpr int kVerticalEscapement = 900;

// The page band and the pointers across the band.
constexpr int kPageTop = 3;
constexpr int kPageBottom = 17;

// A double held within the int range (truncated toward 0).
int ToInt(double value)
{
    if (!(value == value))
        return 0;
    value = std::max(value, static_cast<double>(std::numeric_limits<int>::min()));
    value = std::min(value, static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(value);
}

// Lines given as (along, across) points, exchanged on the vertical ruler.
struct Axis
{
    bool vertical;
    tagPOINT At(int along, int across) const
    {
        return vertical ? tagPOINT{across, along} : tagPOINT{along, across};
    }
    void Move(CDC* dc, int along, int across) const
    {
        const tagPOINT p = At(along, across);
        dc->MoveTo(p.x, p.y);
    }
    void Line(CDC* dc, int along, int across) const
    {
        const tagPOINT p = At(along, across);
        dc->LineTo(p.x, p.y);
    }
};

// The first step of start + k * step (k >= 0) that is not wholly before the
// visible part (-step), so that a page scrolled far away costs no steps.
double FirstVisible(double start, double step)
{
    if (start >= -step)
        return start;
    return start + std::floor((-step - start) / step) * step;
}

} // namespace

void CQNRuler::AddPosition(int position, int identifier, bool side, bool tab)
{
    AddRulerMarker(m_positions, position, identifier, side, tab);
}

void CQNRuler::AddPosition(int position, int identifier, bool side, bool tab, uint32_t fill, uint32_t dark,
                           uint32_t light)
{
    AddRulerMarker(m_positions, position, identifier, side, tab, fill, dark, light);
}

void CQNRuler::Draw(CDC* dc)
{
    if (dc == nullptr || m_pView == nullptr)
        return;
    CRect client;
    m_pView->GetClientRect(&client);
    const COLORREF face = GetSysColor(kFaceColour);
    const COLORREF light = GetSysColor(kLightColour);
    const COLORREF shadow = GetSysColor(kShadowColour);
    const Axis axis{m_bVertical};
    const int extent = m_bVertical ? client.Height() : client.Width();

    CPen facePen(PS_SOLID, 1, face);
    CBrush faceBrush(face);
    CPen lightPen(PS_SOLID, 1, light);
    CPen shadowPen(PS_SOLID, 1, shadow);
    CPen blackPen(PS_SOLID, 1, kBlack);
    CBrush whiteBrush(kWhite);

    CPen* oldPen = dc->SelectObject(&facePen);
    CBrush* oldBrush = dc->SelectObject(&faceBrush);
    if (m_bVertical)
        dc->Rectangle(0, 0, kBand, client.Height());
    else
        dc->Rectangle(0, 0, client.Width(), kBand);
    dc->SelectObject(&lightPen);
    axis.Move(dc, 0, 0);
    axis.Line(dc, extent, 0);
    dc->SelectObject(&shadowPen);
    axis.Move(dc, 0, kBand - 1);
    axis.Line(dc, extent, kBand - 1);

    // The ruler's 0 is the edge of the scrolled area.
    if (m_bVertical)
        dc->SetViewportOrg(0, kBand);
    else
        dc->SetViewportOrg(kBand, 0);
    const CSize page = m_pView->GetCurrentPageDimension();
    const double zoom = m_pView->GetZoom();
    const int o = PageOffset();

    // The page.
    dc->SelectObject(&blackPen);
    dc->SelectObject(&whiteBrush);
    const int pageEnd = ToInt(static_cast<double>(o) + ToInt((m_bVertical ? page.cy : page.cx) * zoom / 100.0));
    if (m_bVertical)
        dc->Rectangle(kPageTop, o, kPageBottom, pageEnd);
    else
        dc->Rectangle(o, kPageTop, pageEnd, kPageBottom);

    DrawScale(dc, extent);
    for (const CRulerMarker& marker : m_positions)
        DrawMarker(dc, marker, ToInt(marker.position * zoom / 100.0 + o), face);

    // The corner box where the two rulers meet.
    dc->SetViewportOrg(0, 0);
    dc->SelectObject(&lightPen);
    dc->SelectObject(&faceBrush);
    dc->Rectangle(0, 0, kBand, kBand);
    dc->SelectObject(&shadowPen);
    dc->MoveTo(kBand - 2, 0);
    dc->LineTo(kBand - 2, kBand - 2);
    dc->LineTo(0, kBand - 2);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CQNRuler::DrawScale(CDC* dc, int extent)
{
    const double u = m_pView->GetUnitSizeInSsdiu();
    // No scale without a positive unit (a view not zoomed yet).
    if (!(u > 0.0) || !std::isfinite(u))
        return;
    CFont font;
    const int escapement = m_bVertical ? kVerticalEscapement : 0;
    font.CreateFont(kLabelHeight, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                    kSwissFamily, "Arial");
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetTextAlign(TA_CENTER | TA_BASELINE);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kBlack);

    // Labels stand at the page's origin plus whole units, at least
    // kMinLabelSpacing pixels apart.
    const double perLabel = u >= kMinLabelSpacing ? 1.0 : std::ceil(kMinLabelSpacing / u);
    const double s = perLabel * u;
    const CPoint pageOrigin = m_pView->GetCurrentPageOrigin(true);
    const CPoint scroll = m_pView->GetViewOrigin();
    const double origin = m_bVertical ? pageOrigin.y : pageOrigin.x;
    const double unitsBefore = std::trunc(origin / u);
    const int first = ToInt(origin - unitsBefore * u - (m_bVertical ? scroll.y : scroll.x));
    const double start = FirstVisible(first, s);
    // The count of units of the first label shown (negative before the
    // origin; shown as its absolute value).
    double units = -unitsBefore + std::round((start - first) / s) * perLabel;
    char text[32];
    for (double position = start; position < extent + s / 2; position += s, units += perLabel) {
        std::snprintf(text, sizeof text, "%i", std::abs(ToInt(units)));
        const int p = ToInt(position);
        if (m_bVertical)
            dc->TextOut(kLabelBaseline, p, text, static_cast<int>(std::strlen(text)));
        else
            dc->TextOut(p, kLabelBaseline, text, static_cast<int>(std::strlen(text)));
    }
    dc->SelectObject(oldFont);

    // Ticks at the halves and quarters only when one unit has room for them.
    if (perLabel != 1.0)
        return;
    const Axis axis{m_bVertical};
    const auto ticks = [&](double from, int low, int high) {
        for (double position = FirstVisible(from, s); position < extent; position += s) {
            axis.Move(dc, ToInt(position), low);
            axis.Line(dc, ToInt(position), high);
        }
    };
    ticks(first - s / 2, 8, 12);
    ticks(first - s / 4, 9, 11);
    ticks(first + s / 4, 9, 11);
}

void CQNRuler::DrawMarker(CDC* dc, const CRulerMarker& marker, int m, uint32_t face)
{
    const Axis axis{m_bVertical};
    CPen outline(PS_SOLID, 1, kBlack);
    if (m_bVertical && marker.tab) {
        CBrush faceBrush(face);
        CPen* oldPen = dc->SelectObject(&outline);
        CBrush* oldBrush = dc->SelectObject(&faceBrush);
        if (marker.side) {
            dc->Rectangle(2, m - 5, 4, m + 5);
            dc->Rectangle(2, m - 1, 7, m + 1);
        } else {
            dc->Rectangle(18, m - 5, 16, m + 5);
            dc->Rectangle(18, m - 1, 13, m + 1);
        }
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
        return;
    }
    CBrush fill(marker.fill);
    CPen lightPen(PS_SOLID, 1, marker.light);
    CPen darkPen(PS_SOLID, 1, marker.dark);
    CPen* oldPen = dc->SelectObject(&outline);
    CBrush* oldBrush = dc->SelectObject(&fill);
    if (marker.side) {
        const tagPOINT shape[] = {axis.At(m, 9), axis.At(m - 5, 4), axis.At(m - 5, 2), axis.At(m + 5, 2),
                                  axis.At(m + 5, 4)};
        dc->Polygon(shape, 5);
        dc->SelectObject(&lightPen);
        axis.Move(dc, m - 4, 4);
        axis.Line(dc, m - 4, 3);
        axis.Line(dc, m + 4, 3);
        dc->SelectObject(&darkPen);
        axis.Line(dc, m + 4, 4);
        axis.Line(dc, m, 8);
        axis.Line(dc, m - 4, 4);
    } else {
        const tagPOINT shape[] = {axis.At(m, 10), axis.At(m - 5, 15), axis.At(m - 5, 17), axis.At(m + 5, 17),
                                  axis.At(m + 5, 15)};
        dc->Polygon(shape, 5);
        dc->SelectObject(&lightPen);
        axis.Move(dc, m, 11);
        axis.Line(dc, m - 4, 15);
        dc->SelectObject(&darkPen);
        axis.Line(dc, m - 4, 16);
        axis.Line(dc, m + 4, 16);
        axis.Line(dc, m + 4, 15);
        axis.Line(dc, m, 11);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

int CQNRuler::PageOffset() const
{
    const CPoint pageOrigin = m_pView->GetCurrentPageOrigin(true);
    const CPoint scroll = m_pView->GetViewOrigin();
    return ToInt(m_bVertical ? static_cast<double>(pageOrigin.y) - scroll.y
                             : static_cast<double>(pageOrigin.x) - scroll.x);
}

int CQNRuler::ClientCoordinateOf(const CRulerMarker& marker) const
{
    if (m_pView == nullptr)
        return kBand;
    return kBand + ToInt(marker.position * m_pView->GetZoom() / 100.0 + PageOffset());
}

double CQNRuler::LayoutAt(int coordinate, int hundredths) const
{
    const CPoint scroll = m_pView->GetViewOrigin();
    const CPoint origin = m_pView->GetCurrentPageOrigin(true);
    const double along = m_bVertical ? static_cast<double>(coordinate) + scroll.y - origin.y
                                     : static_cast<double>(coordinate) + scroll.x - origin.x;
    return (along * 100.0 - hundredths) / m_pView->GetZoom();
}

void CQNRuler::OnLMouseButton(int x, int y)
{
    m_nDragged = 0;
    if (m_pView == nullptr || !(m_pView->GetZoom() > 0.0))
        return;
    const int p = m_bVertical ? y : x;
    const int c = m_bVertical ? x : y;
    // The other ruler's band (20 pixels) lies before the scrolled area; the
    // tolerance is 5 pixels in layout units.
    const int at = ToInt(LayoutAt(p, kBand * 100));
    const int tolerance = ToInt(LayoutAt(p, (kBand - 5) * 100)) - at;
    const bool side = c < kBand / 2;
    for (const CRulerMarker& marker : m_positions)
        if (marker.side == side && std::llabs(static_cast<long long>(marker.position) - at) < tolerance)
            m_nDragged = marker.identifier;
}

void CQNRuler::MouseMove(int coordinate)
{
    if (m_nDragged == 0 || m_pView == nullptr || !(m_pView->GetZoom() > 0.0))
        return;
    const int position = std::max(ToInt(LayoutAt(coordinate, kBand * 100)), 0);
    for (CRulerMarker& marker : m_positions)
        if (marker.identifier == m_nDragged)
            marker.position = position;
}

void CQNRuler::OnLButtonUp()
{
    const int32_t dragged = m_nDragged;
    m_nDragged = 0;
    if (dragged == 0 || m_pView == nullptr)
        return;
    const CRulerMarker* last = nullptr;
    for (const CRulerMarker& marker : m_positions)
        if (marker.identifier == dragged)
            last = &marker;
    // The view rebuilds the markers while it handles the change.
    if (last != nullptr) {
        const int position = last->position;
        m_pView->OnRulerChange(dragged, position);
    }
}

} // namespace qn
