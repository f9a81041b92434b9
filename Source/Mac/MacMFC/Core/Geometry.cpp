#include "Mac/MacMFC/Core/Geometry.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QRegion>

#include <algorithm>
#include <utility>

namespace qn {

using geometry_detail::Add;
using geometry_detail::Neg;
using geometry_detail::Sub;

// CPoint

CPoint::CPoint(const QPoint& p) noexcept : tagPOINT{p.x(), p.y()} {}

CPoint::operator QPoint() const noexcept
{
    return QPoint(x, y);
}

CSize CPoint::operator-(const tagPOINT& p) const noexcept
{
    return {Sub(x, p.x), Sub(y, p.y)};
}

CRect CPoint::operator+(LPCRECT lpRect) const noexcept
{
    return CRect(lpRect) + *this;
}

CRect CPoint::operator-(LPCRECT lpRect) const noexcept
{
    return CRect(lpRect) - *this;
}

// CSize

CSize::CSize(const QSize& s) noexcept : tagSIZE{s.width(), s.height()} {}

CSize::operator QSize() const noexcept
{
    return QSize(cx, cy);
}

CRect CSize::operator+(LPCRECT lpRect) const noexcept
{
    return CRect(lpRect) + *this;
}

CRect CSize::operator-(LPCRECT lpRect) const noexcept
{
    return CRect(lpRect) - *this;
}

// CRect: Qt conversions

CRect::CRect(const QRect& r) noexcept : tagRECT{r.left(), r.top(), Add(r.right(), 1), Add(r.bottom(), 1)} {}

CRect::operator QRect() const noexcept
{
    // Built from the two corners so that no width is formed that could overflow.
    return QRect(QPoint(left, top), QPoint(Sub(right, 1), Sub(bottom, 1)));
}

// CRect: changes in place

CRect CRect::MulDiv(int nMultiplier, int nDivisor) const noexcept
{
    return {qn::MulDiv(left, nMultiplier, nDivisor), qn::MulDiv(top, nMultiplier, nDivisor),
            qn::MulDiv(right, nMultiplier, nDivisor), qn::MulDiv(bottom, nMultiplier, nDivisor)};
}

void CRect::SwapLeftRight(LPRECT lpRect) noexcept
{
    std::swap(lpRect->left, lpRect->right);
}

void CRect::NormalizeRect() noexcept
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

void CRect::InflateRect(int l, int t, int r, int b) noexcept
{
    left = Sub(left, l);
    top = Sub(top, t);
    right = Add(right, r);
    bottom = Add(bottom, b);
}

void CRect::DeflateRect(int l, int t, int r, int b) noexcept
{
    left = Add(left, l);
    top = Add(top, t);
    right = Sub(right, r);
    bottom = Sub(bottom, b);
}

void CRect::OffsetRect(int dx, int dy) noexcept
{
    left = Add(left, dx);
    top = Add(top, dy);
    right = Add(right, dx);
    bottom = Add(bottom, dy);
}

// CRect: copies

CRect CRect::operator+(const tagPOINT& p) const noexcept
{
    CRect r(*this);
    r.OffsetRect(p.x, p.y);
    return r;
}

CRect CRect::operator-(const tagPOINT& p) const noexcept
{
    CRect r(*this);
    r.OffsetRect(Neg(p.x), Neg(p.y));
    return r;
}

CRect CRect::operator+(const tagSIZE& s) const noexcept
{
    CRect r(*this);
    r.OffsetRect(s.cx, s.cy);
    return r;
}

CRect CRect::operator-(const tagSIZE& s) const noexcept
{
    CRect r(*this);
    r.OffsetRect(Neg(s.cx), Neg(s.cy));
    return r;
}

CRect CRect::operator+(LPCRECT lpRect) const noexcept
{
    CRect r(*this);
    r.InflateRect(lpRect);
    return r;
}

CRect CRect::operator-(LPCRECT lpRect) const noexcept
{
    CRect r(*this);
    r.DeflateRect(lpRect);
    return r;
}

CRect CRect::operator&(const tagRECT& other) const noexcept
{
    CRect r;
    r.IntersectRect(this, &other);
    return r;
}

CRect CRect::operator|(const tagRECT& other) const noexcept
{
    CRect r;
    r.UnionRect(this, &other);
    return r;
}

// CRect: set operations

namespace {

// One direction of an intersection: the start of the common span, or false
// when there is none. The second rectangle's start is tried first, and an
// empty span still counts when its start lies inside the other.
bool IntersectSpan(int aStart, int aEnd, int bStart, int bEnd, int& start, int& end)
{
    if (aStart <= bStart && bStart < aEnd)
        start = bStart;
    else if (bStart <= aStart && aStart < bEnd)
        start = aStart;
    else
        return false;
    end = std::min(aEnd, bEnd);
    return true;
}

} // namespace

bool CRect::IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept
{
    const tagRECT a = *lpRect1;
    const tagRECT b = *lpRect2;
    tagRECT result;
    if (!IntersectSpan(a.left, a.right, b.left, b.right, result.left, result.right)
        || !IntersectSpan(a.top, a.bottom, b.top, b.bottom, result.top, result.bottom)) {
        SetRectEmpty();
        return false;
    }
    *this = result;
    return true;
}

bool CRect::UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept
{
    const CRect a(lpRect1);
    const CRect b(lpRect2);
    const bool aEmpty = a.IsRectEmpty();
    const bool bEmpty = b.IsRectEmpty();
    if (aEmpty && bEmpty) {
        SetRectEmpty();
        return false;
    }
    if (aEmpty)
        *this = b;
    else if (bEmpty)
        *this = a;
    else
        SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
    return true;
}

bool CRect::SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2)
{
    const QRegion rest = QRegion(QRect(CRect(lpRectSrc1))).subtracted(QRegion(QRect(CRect(lpRectSrc2))));
    if (rest.isEmpty())
        return false;
    *this = CRect(rest.boundingRect());
    return true;
}

} // namespace qn
