// Integer geometry in the Windows layout: points, sizes and rectangles.
//
// Rectangles are left, top, right, bottom with right and bottom exclusive and
// y growing downwards. Nothing keeps a rectangle normalized: every operation
// works on the values as they are, and widths and heights may be negative.
// Arithmetic is plain 32-bit two's-complement arithmetic that wraps on
// overflow. Qt's QRect has an inclusive right and bottom; the conversions
// below add or subtract the one pixel.
#pragma once

#include <cstdint>

class QPoint;
class QRect;
class QSize;

namespace qn {

// Framework core: run-time classes, strings, exceptions, global functions, command targets, geometry
// (CPoint, CSize, CRect), key-code conversion (CConverter), the program's log
// (Mac/MacMFC/Core/Logging.h) and its command line (Mac/MacMFC/Core/ProgramCommandLine.h)
struct tagPOINT
{
    int x;
    int y;
};

struct tagSIZE
{
    int cx;
    int cy;
};

struct tagRECT
{
    int left;
    int top;
    int right;
    int bottom;
};

using POINT = tagPOINT;
using SIZE = tagSIZE;
using RECT = tagRECT;
using LPPOINT = tagPOINT*;
using LPSIZE = tagSIZE*;
using LPRECT = tagRECT*;
using LPCRECT = const tagRECT*;

namespace geometry_detail {
// 32-bit arithmetic that wraps instead of overflowing.
constexpr int Add(int a, int b) noexcept
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr int Sub(int a, int b) noexcept
{
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr int Neg(int a) noexcept { return Sub(0, a); }
// The low 16 bits of a value, taken as signed.
constexpr int LowWord(std::uint64_t v) noexcept { return static_cast<std::int16_t>(v & 0xFFFFu); }
} // namespace geometry_detail

class CSize;
class CRect;

// CRect::TopLeft and BottomRight hand out two of a rectangle's values as a
// CPoint; may_alias keeps that access safe under type-based alias analysis.
class __attribute__((__may_alias__)) CPoint : public tagPOINT
{
public:
    CPoint() noexcept = default; // leaves x and y unset
    constexpr CPoint(int initX, int initY) noexcept : tagPOINT{initX, initY} {}
    constexpr CPoint(const tagPOINT& p) noexcept : tagPOINT{p.x, p.y} {}
    constexpr CPoint(const tagSIZE& s) noexcept : tagPOINT{s.cx, s.cy} {}
    // A packed 64-bit message parameter: x in the low 16 bits, y in the next 16.
    explicit constexpr CPoint(long long dwPoint) noexcept
        : tagPOINT{geometry_detail::LowWord(static_cast<std::uint64_t>(dwPoint)),
                   geometry_detail::LowWord(static_cast<std::uint64_t>(dwPoint) >> 16)}
    {
    }
    CPoint(const QPoint& p) noexcept;
    operator QPoint() const noexcept;

    void Offset(int dx, int dy) noexcept
    {
        x = geometry_detail::Add(x, dx);
        y = geometry_detail::Add(y, dy);
    }
    void Offset(const tagPOINT& p) noexcept { Offset(p.x, p.y); }
    void Offset(const tagSIZE& s) noexcept { Offset(s.cx, s.cy); }
    void SetPoint(int X, int Y) noexcept
    {
        x = X;
        y = Y;
    }

    constexpr bool operator==(const tagPOINT& p) const noexcept { return x == p.x && y == p.y; }
    constexpr bool operator!=(const tagPOINT& p) const noexcept { return !(*this == p); }

    void operator+=(const tagSIZE& s) noexcept { Offset(s.cx, s.cy); }
    void operator-=(const tagSIZE& s) noexcept { Offset(geometry_detail::Neg(s.cx), geometry_detail::Neg(s.cy)); }
    void operator+=(const tagPOINT& p) noexcept { Offset(p.x, p.y); }
    void operator-=(const tagPOINT& p) noexcept { Offset(geometry_detail::Neg(p.x), geometry_detail::Neg(p.y)); }

    constexpr CPoint operator+(const tagSIZE& s) const noexcept
    {
        return {geometry_detail::Add(x, s.cx), geometry_detail::Add(y, s.cy)};
    }
    constexpr CPoint operator-(const tagSIZE& s) const noexcept
    {
        return {geometry_detail::Sub(x, s.cx), geometry_detail::Sub(y, s.cy)};
    }
    constexpr CPoint operator+(const tagPOINT& p) const noexcept
    {
        return {geometry_detail::Add(x, p.x), geometry_detail::Add(y, p.y)};
    }
    constexpr CPoint operator-() const noexcept { return {geometry_detail::Neg(x), geometry_detail::Neg(y)}; }
    CSize operator-(const tagPOINT& p) const noexcept;

    // The rectangle offset by this point, or by minus this point.
    CRect operator+(LPCRECT lpRect) const noexcept;
    CRect operator-(LPCRECT lpRect) const noexcept;
};

class CSize : public tagSIZE
{
public:
    CSize() noexcept = default; // leaves cx and cy unset
    constexpr CSize(int initCX, int initCY) noexcept : tagSIZE{initCX, initCY} {}
    constexpr CSize(const tagSIZE& s) noexcept : tagSIZE{s.cx, s.cy} {}
    constexpr CSize(const tagPOINT& p) noexcept : tagSIZE{p.x, p.y} {}
    // A packed value: cx in the low 16 bits, cy in the high 16 bits.
    explicit constexpr CSize(std::uint32_t dwSize) noexcept
        : tagSIZE{geometry_detail::LowWord(dwSize), geometry_detail::LowWord(dwSize >> 16)}
    {
    }
    CSize(const QSize& s) noexcept;
    operator QSize() const noexcept;

    constexpr bool operator==(const tagSIZE& s) const noexcept { return cx == s.cx && cy == s.cy; }
    constexpr bool operator!=(const tagSIZE& s) const noexcept { return !(*this == s); }
    void operator+=(const tagSIZE& s) noexcept
    {
        cx = geometry_detail::Add(cx, s.cx);
        cy = geometry_detail::Add(cy, s.cy);
    }
    void operator-=(const tagSIZE& s) noexcept
    {
        cx = geometry_detail::Sub(cx, s.cx);
        cy = geometry_detail::Sub(cy, s.cy);
    }
    void SetSize(int CX, int CY) noexcept
    {
        cx = CX;
        cy = CY;
    }

    constexpr CSize operator+(const tagSIZE& s) const noexcept
    {
        return {geometry_detail::Add(cx, s.cx), geometry_detail::Add(cy, s.cy)};
    }
    constexpr CSize operator-(const tagSIZE& s) const noexcept
    {
        return {geometry_detail::Sub(cx, s.cx), geometry_detail::Sub(cy, s.cy)};
    }
    constexpr CSize operator-() const noexcept { return {geometry_detail::Neg(cx), geometry_detail::Neg(cy)}; }
    // This size plus or minus the point, as a point.
    constexpr CPoint operator+(const tagPOINT& p) const noexcept
    {
        return {geometry_detail::Add(cx, p.x), geometry_detail::Add(cy, p.y)};
    }
    constexpr CPoint operator-(const tagPOINT& p) const noexcept
    {
        return {geometry_detail::Sub(cx, p.x), geometry_detail::Sub(cy, p.y)};
    }
    // The rectangle offset by this size, or by minus this size.
    CRect operator+(LPCRECT lpRect) const noexcept;
    CRect operator-(LPCRECT lpRect) const noexcept;
};

class CRect : public tagRECT
{
public:
    CRect() noexcept = default; // leaves the four values unset
    constexpr CRect(int l, int t, int r, int b) noexcept : tagRECT{l, t, r, b} {}
    constexpr CRect(const tagRECT& r) noexcept : tagRECT{r.left, r.top, r.right, r.bottom} {}
    constexpr CRect(LPCRECT lpRect) noexcept : CRect(*lpRect) {}
    constexpr CRect(const tagPOINT& p, const tagSIZE& s) noexcept
        : tagRECT{p.x, p.y, geometry_detail::Add(p.x, s.cx), geometry_detail::Add(p.y, s.cy)}
    {
    }
    constexpr CRect(const tagPOINT& topLeft, const tagPOINT& bottomRight) noexcept
        : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }
    // Qt's inclusive right and bottom plus 1.
    CRect(const QRect& r) noexcept;
    // The Qt rectangle at (left, top) of size (width, height); its inclusive
    // right and bottom are right - 1 and bottom - 1.
    operator QRect() const noexcept;

    static constexpr CRect Create(int x, int y, int width, int height) noexcept
    {
        return {x, y, geometry_detail::Add(x, width), geometry_detail::Add(y, height)};
    }

    // The rectangle itself, wherever a rectangle pointer is taken.
    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }

    // Queries.
    constexpr int Width() const noexcept { return geometry_detail::Sub(right, left); }
    constexpr int Height() const noexcept { return geometry_detail::Sub(bottom, top); }
    constexpr CSize Size() const noexcept { return {Width(), Height()}; }
    CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
    // Each sum divided by 2 with truncation toward zero.
    constexpr CPoint CenterPoint() const noexcept
    {
        return {geometry_detail::Add(left, right) / 2, geometry_detail::Add(top, bottom) / 2};
    }
    constexpr bool IsRectEmpty() const noexcept { return left >= right || top >= bottom; }
    constexpr bool IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool PtInRect(const tagPOINT& p) const noexcept
    {
        return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
    }
    constexpr bool EqualRect(LPCRECT lpRect) const noexcept { return *this == *lpRect; }
    constexpr bool operator==(const tagRECT& r) const noexcept
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    constexpr bool operator!=(const tagRECT& r) const noexcept { return !(*this == r); }
    // The four values, each through the Win32-named MulDiv.
    CRect MulDiv(int nMultiplier, int nDivisor) const noexcept;

    // Changes in place.
    void SetRect(int l, int t, int r, int b) noexcept
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(const tagPOINT& topLeft, const tagPOINT& bottomRight) noexcept
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT lpSrcRect) noexcept { *this = *lpSrcRect; }
    CRect& operator=(const tagRECT& r) noexcept
    {
        SetRect(r.left, r.top, r.right, r.bottom);
        return *this;
    }

    void SwapLeftRight() noexcept { SwapLeftRight(this); }
    static void SwapLeftRight(LPRECT lpRect) noexcept;
    // Exchanges left and right when right < left, top and bottom when bottom < top.
    void NormalizeRect() noexcept;

    // left -= l, top -= t, right += r, bottom += b.
    void InflateRect(int l, int t, int r, int b) noexcept;
    void InflateRect(int dx, int dy) noexcept { InflateRect(dx, dy, dx, dy); }
    void InflateRect(const tagSIZE& s) noexcept { InflateRect(s.cx, s.cy, s.cx, s.cy); }
    void InflateRect(LPCRECT lpRect) noexcept { InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    // left += l, top += t, right -= r, bottom -= b.
    void DeflateRect(int l, int t, int r, int b) noexcept;
    void DeflateRect(int dx, int dy) noexcept { DeflateRect(dx, dy, dx, dy); }
    void DeflateRect(const tagSIZE& s) noexcept { DeflateRect(s.cx, s.cy, s.cx, s.cy); }
    void DeflateRect(LPCRECT lpRect) noexcept { DeflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

    void OffsetRect(int dx, int dy) noexcept;
    void OffsetRect(const tagPOINT& p) noexcept { OffsetRect(p.x, p.y); }
    void OffsetRect(const tagSIZE& s) noexcept { OffsetRect(s.cx, s.cy); }
    // right += x - left, left = x (and the same vertically).
    void MoveToX(int x) noexcept { OffsetRect(geometry_detail::Sub(x, left), 0); }
    void MoveToY(int y) noexcept { OffsetRect(0, geometry_detail::Sub(y, top)); }
    void MoveToXY(int x, int y) noexcept { OffsetRect(geometry_detail::Sub(x, left), geometry_detail::Sub(y, top)); }
    void MoveToXY(const tagPOINT& p) noexcept { MoveToXY(p.x, p.y); }

    void operator+=(const tagPOINT& p) noexcept { OffsetRect(p.x, p.y); }
    void operator+=(const tagSIZE& s) noexcept { OffsetRect(s.cx, s.cy); }
    void operator+=(LPCRECT lpRect) noexcept { InflateRect(lpRect); }
    void operator-=(const tagPOINT& p) noexcept { OffsetRect(geometry_detail::Neg(p.x), geometry_detail::Neg(p.y)); }
    void operator-=(const tagSIZE& s) noexcept { OffsetRect(geometry_detail::Neg(s.cx), geometry_detail::Neg(s.cy)); }
    void operator-=(LPCRECT lpRect) noexcept { DeflateRect(lpRect); }

    CRect operator+(const tagPOINT& p) const noexcept;
    CRect operator-(const tagPOINT& p) const noexcept;
    CRect operator+(const tagSIZE& s) const noexcept;
    CRect operator-(const tagSIZE& s) const noexcept;
    CRect operator+(LPCRECT lpRect) const noexcept; // inflated copy
    CRect operator-(LPCRECT lpRect) const noexcept; // deflated copy

    // Set operations: the result is stored in this rectangle; either operand
    // may be this rectangle itself.
    bool IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept;
    bool UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept;
    // The bounding rectangle of what remains of rectangle 1 once rectangle 2 is
    // taken away; false, and this rectangle unchanged, when nothing remains.
    bool SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2);

    void operator&=(const tagRECT& r) noexcept { IntersectRect(this, &r); }
    void operator|=(const tagRECT& r) noexcept { UnionRect(this, &r); }
    CRect operator&(const tagRECT& r) const noexcept;
    CRect operator|(const tagRECT& r) const noexcept;
};

} // namespace qn
