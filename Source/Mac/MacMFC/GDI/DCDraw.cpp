// The drawing context's lines, shapes, filled rectangles and bitmaps.
//
// Outlines go through pixel centres (a device coordinate v is drawn at
// v + 0.5); fills cover exactly the pixels of their rectangles.
#include "Mac/MacMFC/GDI/DC.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/Pen.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtGui/QPolygon>

#include <algorithm>
#include <utility>

namespace qn {

namespace {

// The centre of a device pixel, in single precision.
QPointF PixelCentre(const CPoint& point)
{
    return QPointF(static_cast<float>(point.x) + 0.5f, static_cast<float>(point.y) + 0.5f);
}

// The outline through the centres of a rectangle's outermost pixels.
QRectF OutlineRect(const CRect& rect)
{
    return QRectF(static_cast<float>(rect.left) + 0.5f, static_cast<float>(rect.top) + 0.5f,
                  static_cast<float>(rect.Width() - 1), static_cast<float>(rect.Height() - 1));
}

// A vertex on the top-left corner of the pixel it names.
int CornerCoordinate(int origin, int value)
{
    return origin + value;
}

} // namespace

CPoint CDC::ToDevice(int x, int y) const
{
    return CPoint(x, y) + m_ptViewportOrg;
}

CRect CDC::NormalizedDeviceRect(int x1, int y1, int x2, int y2) const
{
    CRect rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    rect.OffsetRect(m_ptViewportOrg);
    return rect;
}

void CDC::FillDevicePixels(int left, int top, int width, int height, bool bNegativeExtends)
{
    if (m_hDC == nullptr)
        return;
    if ((width < 0 || height < 0) && !bNegativeExtends)
        return;
    if (width < 0) {
        left += width;
        width = -width;
    }
    if (height < 0) {
        top += height;
        height = -height;
    }
    if (width == 0 || height == 0)
        return;
    m_hDC->fillRect(QRect(left, top, width, height), m_hDC->brush());
}

// --- Lines ---------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y)
{
    return std::exchange(m_ptCurrent, ToDevice(x, y));
}

int CDC::LineTo(int x, int y)
{
    const CPoint to = ToDevice(x, y);
    if (m_hDC != nullptr) {
        ApplyPen(m_hDC, m_pCurrentPen);
        m_hDC->drawLine(PixelCentre(m_ptCurrent), PixelCentre(to));
    }
    m_ptCurrent = to;
    return 1;
}

// --- Closed shapes -----------------------------------------------------------

int CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (m_hDC == nullptr)
        return 1;
    const CRect rect = NormalizedDeviceRect(x1, y1, x2, y2);
    ApplyBrush(m_hDC, m_pCurrentBrush);
    CPen temporaryPen;
    const CPen* pen = m_pCurrentPen;
    if (pen == nullptr) {
        temporaryPen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        pen = &temporaryPen;
    }
    ApplyPen(m_hDC, pen);
    // The inside: what a null pen leaves, one pixel short of the right and bottom edges.
    FillDevicePixels(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1, false);
    if (pen->GetStyle() != PS_NULL)
        m_hDC->drawRect(OutlineRect(rect));
    return 1;
}

int CDC::Rectangle(const tagRECT* lpRect)
{
    if (lpRect == nullptr)
        return 0;
    return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    if (m_hDC == nullptr)
        return 1;
    const CRect rect = NormalizedDeviceRect(x1, y1, x2, y2);
    ApplyBrush(m_hDC, m_pCurrentBrush);
    ApplyPen(m_hDC, m_pCurrentPen);
    m_hDC->drawEllipse(OutlineRect(rect));
    return 1;
}

int CDC::Ellipse(const tagRECT* lpRect)
{
    if (lpRect == nullptr)
        return 0;
    return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::Polygon(const tagPOINT* lpPoints, int nCount)
{
    if (m_hDC == nullptr || lpPoints == nullptr || nCount <= 0)
        return 1;
    ApplyPen(m_hDC, m_pCurrentPen);
    ApplyBrush(m_hDC, m_pCurrentBrush);
    QPolygon polygon(nCount);
    for (int i = 0; i < nCount; ++i)
        polygon.setPoint(i, CornerCoordinate(m_ptViewportOrg.x, lpPoints[i].x),
                         CornerCoordinate(m_ptViewportOrg.y, lpPoints[i].y));
    m_hDC->drawPolygon(polygon, Qt::OddEvenFill);
    return 1;
}

int CDC::PolyBezier(const tagPOINT* lpPoints, int nCount)
{
    constexpr int kSegmentPoints = 4;
    if (lpPoints == nullptr || nCount < kSegmentPoints)
        return 0;
    if (m_hDC == nullptr)
        return 1;
    ApplyPen(m_hDC, m_pCurrentPen);
    const auto corner = [this](const tagPOINT& p) {
        return QPointF(CornerCoordinate(m_ptViewportOrg.x, p.x), CornerCoordinate(m_ptViewportOrg.y, p.y));
    };
    QPainterPath path(QPointF(lpPoints[0].x + 0.5 + m_ptViewportOrg.x, lpPoints[0].y + 0.5 + m_ptViewportOrg.y));
    path.cubicTo(corner(lpPoints[1]), corner(lpPoints[2]), corner(lpPoints[3]));
    m_hDC->save();
    m_hDC->setBrush(Qt::NoBrush);
    m_hDC->drawPath(path);
    m_hDC->restore();
    return 1;
}

// --- Filled rectangles ---------------------------------------------------------

void CDC::FillRect(const tagRECT* lpRect, CBrush* pBrush)
{
    if (lpRect == nullptr || m_hDC == nullptr)
        return;
    ApplyBrush(m_hDC, pBrush);
    const CPoint corner = ToDevice(lpRect->left, lpRect->top);
    FillDevicePixels(corner.x, corner.y, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, false);
}

int CDC::PatBlt(int x, int y, int nWidth, int nHeight, unsigned int dwRop)
{
    if (m_hDC == nullptr)
        return 1;
    ApplyBrush(m_hDC, m_pCurrentBrush);
    const CPoint corner = ToDevice(x, y);
    // The brush inverts what it covers where its bits are set; other
    // operations copy the brush.
    if (dwRop == PATINVERT) {
        const QPainter::CompositionMode mode = m_hDC->compositionMode();
        m_hDC->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        FillDevicePixels(corner.x, corner.y, nWidth, nHeight, false);
        m_hDC->setCompositionMode(mode);
        return 1;
    }
    FillDevicePixels(corner.x, corner.y, nWidth, nHeight, false);
    return 1;
}

void CDC::FillSolidRect(const tagRECT* lpRect, COLORREF crColor)
{
    if (lpRect == nullptr)
        return;
    FillSolidRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, crColor);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor)
{
    if (m_hDC == nullptr)
        return;
    m_hDC->setBrush(QBrush(ToQColor(crColor)));
    const CPoint corner = ToDevice(x, y);
    FillDevicePixels(corner.x, corner.y, cx, cy, true);
}

void CDC::FrameRect(const tagRECT* lpRect, CBrush* pBrush)
{
    if (lpRect == nullptr || pBrush == nullptr || m_hDC == nullptr)
        return;
    const CRect rect = NormalizedDeviceRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    m_hDC->save();
    m_hDC->setPen(QPen(pBrush->GetQBrush(), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_hDC->setBrush(Qt::NoBrush);
    m_hDC->drawRect(OutlineRect(rect));
    m_hDC->restore();
}

void CDC::Draw3dRect(const tagRECT* lpRect, COLORREF crTopLeft, COLORREF crBottomRight)
{
    if (lpRect == nullptr)
        return;
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, crTopLeft,
               crBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF crTopLeft, COLORREF crBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, crTopLeft);
    FillSolidRect(x, y, 1, cy - 1, crTopLeft);
    FillSolidRect(x + cx, y, -1, cy, crBottomRight);
    FillSolidRect(x, y + cy, cx, -1, crBottomRight);
}

void CDC::Mac_DragRect(const CRect* pRect)
{
    if (pRect == nullptr || m_hDC == nullptr)
        return;
    const QColor fill(127, 127, 255, 51);
    const QColor border(127, 127, 255, 229);
    const CPoint corner = ToDevice(pRect->left, pRect->top);
    m_hDC->setBrush(QBrush(fill));
    FillDevicePixels(corner.x, corner.y, pRect->Width(), pRect->Height(), true);
    m_hDC->setPen(QPen(border, 2));
    m_hDC->setBrush(Qt::NoBrush);
    m_hDC->drawRect(QRectF(corner.x + 0.5, corner.y + 0.5, pRect->Width() - 1, pRect->Height() - 1));
}

void CDC::DrawDragRect(const tagRECT* lpRect, tagSIZE size, const tagRECT* lpRectLast, tagSIZE sizeLast,
                       CBrush* pBrush, CBrush* pBrushLast)
{
    CBrush* selected = m_pCurrentBrush;
    // The frame of a rectangle is the rectangle less its inside; regions
    // combine by union only, so the frame stays empty and nothing is drawn.
    const auto invertFrame = [this, selected](const tagRECT* lpFrame, tagSIZE width, CBrush* brush) {
        if (lpFrame == nullptr)
            return;
        CRgn frame;
        frame.CreateRectRgn(0, 0, 0, 0);
        CRgn outside;
        outside.CreateRectRgnIndirect(lpFrame);
        CRect inner(*lpFrame);
        inner.InflateRect(-width.cx, -width.cy);
        CRgn inside;
        inside.CreateRectRgnIndirect(&inner);
        frame.CombineRgn(&outside, &inside, RGN_XOR);
        SelectClipRgn(&frame);
        CRect box;
        frame.GetRgnBox(&box);
        SelectObject(brush);
        PatBlt(box.left, box.top, box.Width(), box.Height(), PATINVERT);
        SelectObject(selected);
    };
    invertFrame(lpRectLast, sizeLast, pBrushLast != nullptr ? pBrushLast : pBrush);
    invertFrame(lpRect, size, pBrush);
    SelectClipRgn(nullptr);
}

// --- Bitmaps -------------------------------------------------------------------

void CDC::DrawBitmap(const CRect& destination, const CBitmap& bitmap, const CRect& source)
{
    const QPixmap* pixmap = bitmap.GetPixmap();
    if (m_hDC == nullptr || pixmap == nullptr)
        return;
    const CRect from = source.IsRectNull() ? CRect(0, 0, pixmap->width(), pixmap->height()) : source;
    m_hDC->drawPixmap(QRectF(destination.left, destination.top, destination.Width(), destination.Height()), *pixmap,
                      QRectF(from.left, from.top, from.Width(), from.Height()));
}

} // namespace qn
