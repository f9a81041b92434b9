#include "App/MidiViews/MidiViewGeometry.h"

#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Score/Drawing/OrlaneFont.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

bool Contains(const CRect& r, int x, int y)
{
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

} // namespace

// ---------------------------------------------------------------------------
// Event rectangles.

CMidiRect::~CMidiRect()
{
    Unlink();
}

void CMidiRect::Unlink()
{
    if (m_pPrev != nullptr && m_pPrev->m_pNext == this)
        m_pPrev->m_pNext = nullptr;
    if (m_pNext != nullptr && m_pNext->m_pPrev == this)
        m_pNext->m_pPrev = nullptr;
    m_pPrev = nullptr;
    m_pNext = nullptr;
}

void CMidiRect::SetSelected(bool on)
{
    auto step = [on](CMidiRect* r) { r->m_nHighlight = std::max(0, r->m_nHighlight + (on ? 1 : -1)); };
    step(this);
    for (CMidiRect* r = m_pPrev; r != nullptr; r = r->m_pPrev)
        step(r);
    for (CMidiRect* r = m_pNext; r != nullptr; r = r->m_pNext)
        step(r);
}

bool CMidiRect::IsHighlighted() const
{
    return m_nHighlight > 0 || (m_pEvent != nullptr && m_pEvent->IsHighlighted());
}

CRect CMidiRect::GetLogicRect() const
{
    CRect r = m_rect;
    if (m_pOwner != nullptr)
        r.OffsetRect(m_pOwner->m_rect.left, m_pOwner->m_rect.top);
    return r;
}

CRect CMidiRect::GetTiedLogicRect() const
{
    CRect all = GetLogicRect();
    for (const CMidiRect* r = m_pPrev; r != nullptr; r = r->m_pPrev) {
        const CRect piece = r->GetLogicRect();
        all.UnionRect(&all, &piece);
    }
    for (const CMidiRect* r = m_pNext; r != nullptr; r = r->m_pNext) {
        const CRect piece = r->GetLogicRect();
        all.UnionRect(&all, &piece);
    }
    return all;
}

CRect CMidiRect::GetZoomedRect(double xZoom, double yZoom) const
{
    return CRect(Zoomed(m_rect.left, xZoom), Zoomed(m_rect.top, yZoom), Zoomed(m_rect.right, xZoom),
                 Zoomed(m_rect.bottom, yZoom));
}

void CMidiRect::Draw(CDC* dc, double xZoom, double yZoom, int outlineAll)
{
    CRect r = GetZoomedRect(xZoom, yZoom);
    if (m_pNext == nullptr)
        r.right -= 1;
    // A piece narrower than a pixel at this zoom leaves nothing to fill.
    if (r.Width() > 0 && r.Height() > 0)
        dc->FillSolidRect(r.left, r.top, r.Width(), r.Height(), IsHighlighted() ? m_highlightColour : m_fillColour);
    const bool selected = m_pEvent != nullptr && m_pEvent->IsSelected();
    if (outlineAll == 0 && !selected)
        return;
    CPen outline(0, 2, m_outlineColour);
    CPen* previous = selected ? dc->SelectObject(&outline) : nullptr;
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
    if (m_pNext == nullptr)
        dc->LineTo(r.right, r.bottom);
    else
        dc->MoveTo(r.right, r.bottom);
    dc->LineTo(r.left, r.bottom);
    if (m_pPrev == nullptr)
        dc->LineTo(r.left, r.top);
    if (selected)
        dc->SelectObject(previous);
}

// ---------------------------------------------------------------------------
// Program-change triangles.

CRect CMidiPChRect::GetZoomedLogicRect(double xZoom, double yZoom) const
{
    const int x = Zoomed(m_rect.left, xZoom);
    const int h = Zoomed(m_rect.bottom - m_rect.top, yZoom) / 2;
    CRect r(x - h, Zoomed(m_rect.top, yZoom), x + h, Zoomed(m_rect.bottom, yZoom));
    if (m_pOwner != nullptr)
        r.OffsetRect(Zoomed(m_pOwner->m_rect.left, xZoom), Zoomed(m_pOwner->m_rect.top, yZoom));
    return r;
}

bool CMidiPChRect::PtInTriangle(int x, int y, double xZoom, double yZoom) const
{
    if (m_pOwner != nullptr) {
        x -= Zoomed(m_pOwner->m_rect.left, xZoom);
        y -= Zoomed(m_pOwner->m_rect.top, yZoom);
    }
    const int c = Zoomed(m_rect.left, xZoom);
    const int h = Zoomed(m_rect.bottom - m_rect.top, yZoom) / 2;
    return y >= Zoomed(m_rect.top, yZoom) && c - h <= x && x <= c + h &&
           y <= Zoomed(m_rect.bottom, yZoom) - 2 * std::abs(c - x);
}

bool CMidiPChRect::PtInTriangle(int x, int y) const
{
    return PtInTriangle(x, y, 1.0, 1.0);
}

void CMidiPChRect::Draw(CDC* dc, double xZoom, double yZoom, int)
{
    const int x = Zoomed(m_rect.left, xZoom);
    const int top = Zoomed(m_rect.top, yZoom);
    const int bottom = Zoomed(m_rect.bottom, yZoom);
    const int h = (bottom - top) / 2;
    const tagPOINT points[3] = {{x - h, top}, {x, bottom}, {x + h, top}};
    CBrush fill(IsHighlighted() ? m_highlightColour : m_fillColour);
    CBrush* previousBrush = dc->SelectObject(&fill);
    const bool selected = m_pEvent != nullptr && m_pEvent->IsSelected();
    CPen outline(0, 2, m_outlineColour);
    CPen* previousPen = selected ? dc->SelectObject(&outline) : nullptr;
    dc->Polygon(points, 3);
    if (selected)
        dc->SelectObject(previousPen);
    dc->SelectObject(previousBrush);
}

// ---------------------------------------------------------------------------
// Measure rectangles.

CMidiMeasureRect::~CMidiMeasureRect()
{
    Clear();
}

CMidiMeasureRect::CMidiMeasureRect(CMidiMeasureRect&& other) noexcept
    : m_rect(other.m_rect), m_pMeasure(other.m_pMeasure), m_pViewKey(other.m_pViewKey),
      m_pSystem(other.m_pSystem), m_nOutlineAll(other.m_nOutlineAll), m_source(std::move(other.m_source)),
      m_rects(std::move(other.m_rects))
{
    for (auto& rect : m_rects)
        rect->m_pOwner = this;
}

void CMidiMeasureRect::Add(CMidiRect* rect)
{
    Insert(m_rects.end(), rect);
}

void CMidiMeasureRect::Insert(List::iterator position, CMidiRect* rect)
{
    rect->m_pOwner = this;
    if (rect->m_pEvent != nullptr)
        rect->m_pEvent->SetViewRect(m_pViewKey, rect);
    m_rects.emplace(position, rect);
}

void CMidiMeasureRect::Forget(CMidiRect* rect)
{
    if (rect->m_pEvent != nullptr)
        rect->m_pEvent->RemoveViewRect(m_pViewKey, rect);
}

void CMidiMeasureRect::Remove(List::iterator position)
{
    Forget(position->get());
    m_rects.erase(position);
}

void CMidiMeasureRect::Clear()
{
    for (auto& rect : m_rects)
        Forget(rect.get());
    m_rects.clear();
    m_source = Source{};
}

void CMidiMeasureRect::TakeRects(CMidiMeasureRect& other, bool record)
{
    Clear();
    m_rects.swap(other.m_rects);
    m_source = std::move(other.m_source);
    other.m_source = Source{};
    for (auto& rect : m_rects) {
        rect->m_pOwner = this;
        rect->m_nHighlight = 0;
        if (record && rect->m_pEvent != nullptr)
            rect->m_pEvent->SetViewRect(m_pViewKey, rect.get());
    }
}

CMidiMeasureRect::List::iterator CMidiMeasureRect::Find(const CMidiRect* rect)
{
    return std::find_if(m_rects.begin(), m_rects.end(), [rect](const auto& r) { return r.get() == rect; });
}

void CMidiMeasureRect::Sort()
{
    m_rects.sort([](const auto& a, const auto& b) { return a->m_rect.left < b->m_rect.left; });
}

CRect CMidiMeasureRect::GetZoomedRect(double xZoom, double yZoom) const
{
    return CRect(Zoomed(m_rect.left, xZoom), Zoomed(m_rect.top, yZoom), Zoomed(m_rect.right, xZoom),
                 Zoomed(m_rect.bottom, yZoom));
}

void CMidiMeasureRect::Draw(CDC* dc, double xZoom, double yZoom)
{
    CPen white(0, 0, 0xFFFFFF);
    CPen* previous = dc->SelectObject(&white);
    if (m_pMeasure != nullptr && m_pMeasure->IsRepeatLast()) {
        DrawRepeatLastMeasure(dc, xZoom, yZoom);
    } else {
        const CPoint origin = dc->GetViewportOrg();
        dc->SetViewportOrg(origin.x + Zoomed(m_rect.left, xZoom), origin.y + Zoomed(m_rect.top, yZoom));
        for (auto& rect : m_rects)
            rect->Draw(dc, xZoom, yZoom, m_nOutlineAll);
        dc->SetViewportOrg(origin.x, origin.y);
    }
    dc->SelectObject(previous);
}

void CMidiMeasureRect::DrawRepeatLastMeasure(CDC* dc, double xZoom, double yZoom)
{
    const CRect r = GetZoomedRect(xZoom, yZoom);
    const int h = r.Height() / 16;
    if (h <= 0)
        return;
    COrlaneFont font;
    font.Use(dc, h, h, 100.0);
    const CPoint centre = r.CenterPoint();
    font.DrawRepeatLastMeasureSymbol(centre.x, centre.y);
}

CMidiRect* CMidiMeasureRect::FindRect(int x, int y) const
{
    for (const auto& rect : m_rects)
        if (rect->m_bHitTestable && Contains(rect->m_rect, x - m_rect.left, y - m_rect.top))
            return rect.get();
    return nullptr;
}

CMidiRect* CMidiMeasureRect::FindRect(int x, int y, double xZoom, double yZoom) const
{
    const int dx = x - Zoomed(m_rect.left, xZoom);
    const int dy = y - Zoomed(m_rect.top, yZoom);
    for (const auto& rect : m_rects)
        if (Contains(rect->GetZoomedRect(xZoom, yZoom), dx, dy))
            return rect.get();
    return nullptr;
}

CMidiRect* CMidiMeasureRect::FindRect(const CMidiTrackEvent* event) const
{
    for (const auto& rect : m_rects)
        if (rect->m_pEvent == event)
            return rect.get();
    return nullptr;
}

} // namespace qn
