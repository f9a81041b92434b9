#include "Mac/MacMFC/Core/Geometry.h"

#include <gtest/gtest.h>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>

#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace qn {
namespace {

using Quad = std::array<int, 4>;
using Pair = std::pair<int, int>;
using PackedParam = long long; // a 64-bit message parameter

Quad V(const tagRECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}
Pair V(const tagPOINT& p)
{
    return {p.x, p.y};
}
Pair V(const tagSIZE& s)
{
    return {s.cx, s.cy};
}

// --- Records -------------------------------------------------------------

TEST(Geometry, RecordsArePlainValues)
{
    static_assert(sizeof(tagPOINT) == 8 && sizeof(tagSIZE) == 8 && sizeof(tagRECT) == 16);
    static_assert(sizeof(CPoint) == sizeof(tagPOINT) && sizeof(CSize) == sizeof(tagSIZE)
                  && sizeof(CRect) == sizeof(tagRECT));
    static_assert(std::is_trivially_copyable_v<CPoint> && std::is_trivially_copyable_v<CSize>
                  && std::is_trivially_copyable_v<CRect>);
    static_assert(std::is_trivially_default_constructible_v<CRect>);
    static_assert(std::is_standard_layout_v<CRect> && std::is_standard_layout_v<CPoint>);
    static_assert(std::is_same_v<POINT, tagPOINT> && std::is_same_v<SIZE, tagSIZE> && std::is_same_v<RECT, tagRECT>);
    static_assert(offsetof(tagRECT, left) == 0 && offsetof(tagRECT, top) == 4 && offsetof(tagRECT, right) == 8
                  && offsetof(tagRECT, bottom) == 12);

    // Copying is a bit copy.
    const CRect r(1, -2, 3, -4);
    unsigned char bytes[sizeof r];
    std::memcpy(bytes, &r, sizeof r);
    CRect copy;
    std::memcpy(&copy, bytes, sizeof copy);
    EXPECT_EQ(V(copy), (Quad{1, -2, 3, -4}));
}

// --- CPoint --------------------------------------------------------------

TEST(Geometry, PointConstruction)
{
    EXPECT_EQ(V(CPoint(3, -4)), Pair(3, -4));
    EXPECT_EQ(V(CPoint(tagPOINT{5, 6})), Pair(5, 6));
    EXPECT_EQ(V(CPoint(tagSIZE{7, 8})), Pair(7, 8));
    EXPECT_EQ(V(CPoint(QPoint(-9, 10))), Pair(-9, 10));
    EXPECT_EQ(QPoint(CPoint(11, -12)), QPoint(11, -12));
}

TEST(Geometry, PointFromPackedParameter)
{
    // Low 16 bits 1, next 16 bits all ones.
    EXPECT_EQ(V(CPoint(PackedParam{0xFFFF0001})), Pair(1, -1));
    EXPECT_EQ(V(CPoint(PackedParam{0x00070005})), Pair(5, 7));
    EXPECT_EQ(V(CPoint(PackedParam{0x7FFF8000})), Pair(-32768, 32767));
    // Bits above the low 32 are not part of the point.
    EXPECT_EQ(V(CPoint(PackedParam{0x1234'0002'0003})), Pair(3, 2));
    EXPECT_EQ(V(CPoint(PackedParam{-1})), Pair(-1, -1));
}

TEST(Geometry, PointOffsetAndAssignment)
{
    CPoint p(1, 2);
    p.Offset(10, 20);
    EXPECT_EQ(V(p), Pair(11, 22));
    p.Offset(tagPOINT{-1, -2});
    EXPECT_EQ(V(p), Pair(10, 20));
    p.Offset(tagSIZE{5, 5});
    EXPECT_EQ(V(p), Pair(15, 25));
    p += CSize(1, 1);
    EXPECT_EQ(V(p), Pair(16, 26));
    p -= CSize(6, 6);
    EXPECT_EQ(V(p), Pair(10, 20));
    p += CPoint(2, 3);
    EXPECT_EQ(V(p), Pair(12, 23));
    p -= CPoint(2, 3);
    EXPECT_EQ(V(p), Pair(10, 20));
    p.SetPoint(-7, 8);
    EXPECT_EQ(V(p), Pair(-7, 8));
}

TEST(Geometry, PointOperators)
{
    const CPoint p(10, 20);
    EXPECT_TRUE(p == CPoint(10, 20));
    EXPECT_FALSE(p == CPoint(10, 21));
    EXPECT_TRUE(p != CPoint(11, 20));
    EXPECT_FALSE(p != (tagPOINT{10, 20}));

    EXPECT_EQ(V(p + CSize(1, 2)), Pair(11, 22));
    EXPECT_EQ(V(p - CSize(1, 2)), Pair(9, 18));
    EXPECT_EQ(V(p + CPoint(3, 4)), Pair(13, 24));
    const CSize difference = p - CPoint(3, 4);
    EXPECT_EQ(V(difference), Pair(7, 16));
    EXPECT_EQ(V(-p), Pair(-10, -20));

    const CRect r(1, 2, 3, 4);
    EXPECT_EQ(V(p + &r), (Quad{11, 22, 13, 24}));
    EXPECT_EQ(V(p - &r), (Quad{-9, -18, -7, -16}));
    EXPECT_EQ(V(p + r), (Quad{11, 22, 13, 24})); // a CRect passes as a rectangle pointer
}

// --- CSize ---------------------------------------------------------------

TEST(Geometry, SizeConstruction)
{
    EXPECT_EQ(V(CSize(3, -4)), Pair(3, -4));
    EXPECT_EQ(V(CSize(tagSIZE{5, 6})), Pair(5, 6));
    EXPECT_EQ(V(CSize(tagPOINT{7, 8})), Pair(7, 8));
    EXPECT_EQ(V(CSize(std::uint32_t{0xFFFE0003})), Pair(3, -2));
    EXPECT_EQ(V(CSize(std::uint32_t{0x0001FFFF})), Pair(-1, 1));
    EXPECT_EQ(V(CSize(QSize(9, -1))), Pair(9, -1));
    EXPECT_EQ(QSize(CSize(12, 13)), QSize(12, 13));
}

TEST(Geometry, SizeOperators)
{
    CSize s(10, 20);
    EXPECT_TRUE(s == CSize(10, 20));
    EXPECT_TRUE(s != CSize(10, 0));
    s += CSize(1, 2);
    EXPECT_EQ(V(s), Pair(11, 22));
    s -= CSize(11, 22);
    EXPECT_EQ(V(s), Pair(0, 0));
    s.SetSize(4, 5);
    EXPECT_EQ(V(s + CSize(1, 1)), Pair(5, 6));
    EXPECT_EQ(V(s - CSize(1, 1)), Pair(3, 4));
    EXPECT_EQ(V(-s), Pair(-4, -5));

    const CPoint plus = s + CPoint(1, 2);
    const CPoint minus = s - CPoint(1, 2);
    EXPECT_EQ(V(plus), Pair(5, 7));
    EXPECT_EQ(V(minus), Pair(3, 3));

    const CRect r(0, 0, 10, 10);
    EXPECT_EQ(V(s + &r), (Quad{4, 5, 14, 15}));
    EXPECT_EQ(V(s - &r), (Quad{-4, -5, 6, 5}));
}

// --- CRect: construction and conversion ------------------------------------

TEST(Geometry, RectConstruction)
{
    const tagRECT raw{1, 2, 3, 4};
    EXPECT_EQ(V(CRect(1, 2, 3, 4)), (Quad{1, 2, 3, 4}));
    EXPECT_EQ(V(CRect(raw)), (Quad{1, 2, 3, 4}));
    EXPECT_EQ(V(CRect(&raw)), (Quad{1, 2, 3, 4}));
    EXPECT_EQ(V(CRect(CPoint(5, 6), CSize(10, 20))), (Quad{5, 6, 15, 26}));
    EXPECT_EQ(V(CRect(CPoint(5, 6), CPoint(1, 2))), (Quad{5, 6, 1, 2}));
    EXPECT_EQ(V(CRect::Create(5, 6, 10, -20)), (Quad{5, 6, 15, -14}));
}

TEST(Geometry, RectIsARectanglePointer)
{
    CRect r(1, 2, 3, 4);
    tagRECT* p = r;
    const tagRECT* cp = static_cast<const CRect&>(r);
    EXPECT_EQ(static_cast<void*>(p), static_cast<void*>(&r));
    EXPECT_EQ(static_cast<const void*>(cp), static_cast<const void*>(&r));
    p->left = 0; // changes the rectangle itself
    EXPECT_EQ(r.left, 0);
}

TEST(Geometry, RectFromQtAddsOneToRightAndBottom)
{
    const QRect q(QPoint(1, 2), QPoint(3, 4)); // inclusive right 3, bottom 4
    const CRect r(q);
    EXPECT_EQ(V(r), (Quad{1, 2, 4, 5}));
    EXPECT_EQ(r.Width(), q.width());
    EXPECT_EQ(r.Height(), q.height());
    EXPECT_EQ(QRect(r), q);

    // A rectangle of one pixel.
    EXPECT_EQ(V(CRect(QRect(7, 8, 1, 1))), (Quad{7, 8, 8, 9}));
    // Qt's null rectangle (inclusive right and bottom -1) is the empty one here.
    EXPECT_EQ(V(CRect(QRect())), (Quad{0, 0, 0, 0}));
    EXPECT_EQ(QRect(CRect(0, 0, 0, 0)), QRect());
}

TEST(Geometry, RectToQtSubtractsOneFromRightAndBottom)
{
    const QRect q = CRect(10, 20, 30, 60);
    EXPECT_EQ(q.left(), 10);
    EXPECT_EQ(q.top(), 20);
    EXPECT_EQ(q.right(), 29);
    EXPECT_EQ(q.bottom(), 59);
    EXPECT_EQ(q.width(), 20);
    EXPECT_EQ(q.height(), 40);
    EXPECT_TRUE(q.contains(QPoint(29, 59)));
    EXPECT_FALSE(q.contains(QPoint(30, 59)));

    // Round trips keep every value, also for rectangles that are not normalized.
    for (const Quad& v : {Quad{0, 0, 1, 1}, Quad{-5, -5, 5, 5}, Quad{10, 20, 0, 5}, Quad{3, 3, 3, 3},
                          Quad{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}) {
        const CRect r(v[0], v[1], v[2], v[3]);
        EXPECT_EQ(V(CRect(QRect(r))), v);
    }
}

// --- CRect: queries --------------------------------------------------------

TEST(Geometry, RectQueries)
{
    CRect r(10, 20, 40, 80);
    EXPECT_EQ(r.Width(), 30);
    EXPECT_EQ(r.Height(), 60);
    EXPECT_EQ(V(r.Size()), Pair(30, 60));
    EXPECT_EQ(V(r.TopLeft()), Pair(10, 20));
    EXPECT_EQ(V(r.BottomRight()), Pair(40, 80));
    EXPECT_EQ(V(r.CenterPoint()), Pair(25, 50));

    // Width and height may be negative.
    const CRect flipped(10, 20, 0, 5);
    EXPECT_EQ(flipped.Width(), -10);
    EXPECT_EQ(flipped.Height(), -15);
}

TEST(Geometry, CornersAreReferences)
{
    CRect r(1, 2, 3, 4);
    r.TopLeft() = CPoint(-1, -2);
    r.BottomRight().Offset(10, 10);
    EXPECT_EQ(V(r), (Quad{-1, -2, 13, 14}));
    EXPECT_EQ(&r.TopLeft().x, &r.left);
    EXPECT_EQ(&r.BottomRight().y, &r.bottom);

    const CRect& c = r;
    EXPECT_EQ(&c.TopLeft().y, &r.top);
    EXPECT_EQ(&c.BottomRight().x, &r.right);
}

TEST(Geometry, CenterPointTruncatesTowardZero)
{
    EXPECT_EQ(V(CRect(-3, -3, 0, 0).CenterPoint()), Pair(-1, -1));
    EXPECT_EQ(V(CRect(0, 0, 3, 3).CenterPoint()), Pair(1, 1));
    EXPECT_EQ(V(CRect(-4, -5, 1, 2).CenterPoint()), Pair(-1, -1));
}

TEST(Geometry, EmptyAndNull)
{
    EXPECT_FALSE(CRect(0, 0, 1, 1).IsRectEmpty());
    EXPECT_TRUE(CRect(0, 0, 0, 1).IsRectEmpty());
    EXPECT_TRUE(CRect(0, 0, 1, 0).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 5, 1, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(0, 0, 0, 0).IsRectNull());
    EXPECT_FALSE(CRect(1, 1, 1, 1).IsRectNull());
    EXPECT_TRUE(CRect(1, 1, 1, 1).IsRectEmpty());
}

TEST(Geometry, PtInRectExcludesRightAndBottom)
{
    const CRect r(0, 0, 10, 20);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(9, 19)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));  // (right, y)
    EXPECT_FALSE(r.PtInRect(CPoint(5, 20)));  // (x, bottom)
    EXPECT_FALSE(r.PtInRect(CPoint(-1, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(5, -1)));
    EXPECT_FALSE(CRect(3, 3, 3, 3).PtInRect(CPoint(3, 3)));
    EXPECT_FALSE(CRect(10, 20, 0, 0).PtInRect(CPoint(5, 5))); // not normalized: nothing inside
}

TEST(Geometry, Equality)
{
    const CRect a(1, 2, 3, 4);
    const tagRECT same{1, 2, 3, 4};
    EXPECT_TRUE(a.EqualRect(&same));
    EXPECT_TRUE(a == same);
    EXPECT_FALSE(a != same);
    for (int i = 0; i < 4; ++i) {
        Quad v{1, 2, 3, 4};
        v[i] += 1;
        const CRect other(v[0], v[1], v[2], v[3]);
        EXPECT_FALSE(a.EqualRect(&other)) << i;
        EXPECT_FALSE(a == other) << i;
        EXPECT_TRUE(a != other) << i;
    }
}

TEST(Geometry, RectMulDiv)
{
    EXPECT_EQ(V(CRect(10, 20, 30, 40).MulDiv(96, 72)), (Quad{13, 27, 40, 53}));
    EXPECT_EQ(V(CRect(-5, 5, 4, -4).MulDiv(1, 3)), (Quad{-2, 2, 1, -1}));
    EXPECT_EQ(V(CRect(1, 2, 3, 4).MulDiv(5, 0)), (Quad{-1, -1, -1, -1}));
}

// --- CRect: changes in place -----------------------------------------------

TEST(Geometry, SetAndCopy)
{
    CRect r(9, 9, 9, 9);
    r.SetRect(1, 2, 3, 4);
    EXPECT_EQ(V(r), (Quad{1, 2, 3, 4}));
    r.SetRect(CPoint(-1, -2), CPoint(5, 6));
    EXPECT_EQ(V(r), (Quad{-1, -2, 5, 6}));
    r.SetRectEmpty();
    EXPECT_EQ(V(r), (Quad{0, 0, 0, 0}));
    const tagRECT source{7, 8, 9, 10};
    r.CopyRect(&source);
    EXPECT_EQ(V(r), (Quad{7, 8, 9, 10}));
    r = tagRECT{4, 3, 2, 1};
    EXPECT_EQ(V(r), (Quad{4, 3, 2, 1}));
}

TEST(Geometry, SwapAndNormalize)
{
    CRect r(1, 2, 3, 4);
    r.SwapLeftRight();
    EXPECT_EQ(V(r), (Quad{3, 2, 1, 4}));
    tagRECT raw{5, 6, 7, 8};
    CRect::SwapLeftRight(&raw);
    EXPECT_EQ(V(raw), (Quad{7, 6, 5, 8}));

    CRect n(10, 20, 0, 5);
    n.NormalizeRect();
    EXPECT_EQ(V(n), (Quad{0, 5, 10, 20}));
    CRect onlyX(10, 0, 0, 5);
    onlyX.NormalizeRect();
    EXPECT_EQ(V(onlyX), (Quad{0, 0, 10, 5}));
    CRect normal(1, 2, 3, 4);
    normal.NormalizeRect();
    EXPECT_EQ(V(normal), (Quad{1, 2, 3, 4}));
}

TEST(Geometry, InflateAndDeflate)
{
    CRect r(10, 10, 20, 20);
    r.InflateRect(1, 2);
    EXPECT_EQ(V(r), (Quad{9, 8, 21, 22}));
    r.DeflateRect(1, 2);
    EXPECT_EQ(V(r), (Quad{10, 10, 20, 20}));
    r.InflateRect(CSize(3, 4));
    EXPECT_EQ(V(r), (Quad{7, 6, 23, 24}));
    r.DeflateRect(CSize(3, 4));
    EXPECT_EQ(V(r), (Quad{10, 10, 20, 20}));
    r.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(V(r), (Quad{9, 8, 23, 24}));
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(V(r), (Quad{10, 10, 20, 20}));

    const CRect margins(1, 2, 3, 4);
    r.InflateRect(&margins);
    EXPECT_EQ(V(r), (Quad{9, 8, 23, 24}));
    r.DeflateRect(&margins);
    EXPECT_EQ(V(r), (Quad{10, 10, 20, 20}));
    r += &margins;
    EXPECT_EQ(V(r), (Quad{9, 8, 23, 24}));
    r -= &margins;
    EXPECT_EQ(V(r), (Quad{10, 10, 20, 20}));
    EXPECT_EQ(V(r + &margins), (Quad{9, 8, 23, 24}));
    EXPECT_EQ(V(r - &margins), (Quad{11, 12, 17, 16}));

    // Deflating past the middle leaves an inverted rectangle.
    CRect small(0, 0, 2, 2);
    small.DeflateRect(2, 2);
    EXPECT_EQ(V(small), (Quad{2, 2, 0, 0}));
}

TEST(Geometry, OffsetAndMove)
{
    CRect r(1, 2, 11, 22);
    r.OffsetRect(10, 20);
    EXPECT_EQ(V(r), (Quad{11, 22, 21, 42}));
    r.OffsetRect(CPoint(-10, -20));
    EXPECT_EQ(V(r), (Quad{1, 2, 11, 22}));
    r.OffsetRect(CSize(1, 1));
    EXPECT_EQ(V(r), (Quad{2, 3, 12, 23}));
    r += CPoint(1, 1);
    EXPECT_EQ(V(r), (Quad{3, 4, 13, 24}));
    r -= CPoint(1, 1);
    r -= CSize(1, 1);
    EXPECT_EQ(V(r), (Quad{1, 2, 11, 22}));
    r += CSize(2, 2);
    EXPECT_EQ(V(r), (Quad{3, 4, 13, 24}));

    EXPECT_EQ(V(r + CPoint(1, 2)), (Quad{4, 6, 14, 26}));
    EXPECT_EQ(V(r - CPoint(1, 2)), (Quad{2, 2, 12, 22}));
    EXPECT_EQ(V(r + CSize(1, 2)), (Quad{4, 6, 14, 26}));
    EXPECT_EQ(V(r - CSize(1, 2)), (Quad{2, 2, 12, 22}));

    r.MoveToX(100);
    EXPECT_EQ(V(r), (Quad{100, 4, 110, 24}));
    r.MoveToY(-50);
    EXPECT_EQ(V(r), (Quad{100, -50, 110, -30}));
    r.MoveToXY(0, 0);
    EXPECT_EQ(V(r), (Quad{0, 0, 10, 20}));
    r.MoveToXY(CPoint(5, 6));
    EXPECT_EQ(V(r), (Quad{5, 6, 15, 26}));

    // A rectangle that is not normalized keeps its (negative) width.
    CRect flipped(10, 0, 0, 10);
    flipped.MoveToX(20);
    EXPECT_EQ(V(flipped), (Quad{20, 0, 10, 10}));
}

TEST(Geometry, ArithmeticWrapsWithoutChecks)
{
    CRect r(INT_MAX - 1, 0, INT_MAX, 1);
    r.OffsetRect(2, 0);
    EXPECT_EQ(V(r), (Quad{INT_MIN, 0, INT_MIN + 1, 1}));
    EXPECT_EQ(CRect(INT_MIN, 0, INT_MAX, 0).Width(), -1);
    EXPECT_EQ(V(-CPoint(INT_MIN, 1)), Pair(INT_MIN, -1));
}

// --- CRect: set operations -------------------------------------------------

TEST(Geometry, IntersectRect)
{
    CRect r;
    const CRect a(0, 0, 10, 10);

    EXPECT_TRUE(r.IntersectRect(&a, CRect(5, 5, 15, 15)));
    EXPECT_EQ(V(r), (Quad{5, 5, 10, 10}));
    EXPECT_TRUE(r.IntersectRect(CRect(5, 5, 15, 15), &a));
    EXPECT_EQ(V(r), (Quad{5, 5, 10, 10}));
    EXPECT_TRUE(r.IntersectRect(&a, CRect(2, 3, 4, 5)));
    EXPECT_EQ(V(r), (Quad{2, 3, 4, 5}));

    // Touching edges do not intersect.
    r.SetRect(9, 9, 9, 9);
    EXPECT_FALSE(r.IntersectRect(&a, CRect(10, 0, 20, 10)));
    EXPECT_EQ(V(r), (Quad{0, 0, 0, 0}));
    r.SetRect(9, 9, 9, 9);
    EXPECT_FALSE(r.IntersectRect(&a, CRect(0, 10, 10, 20)));
    EXPECT_EQ(V(r), (Quad{0, 0, 0, 0}));
    // Apart in one direction only is enough to fail.
    EXPECT_FALSE(r.IntersectRect(&a, CRect(20, 0, 30, 10)));

    // An empty rectangle whose start lies inside the other still intersects.
    EXPECT_TRUE(r.IntersectRect(&a, CRect(5, 2, 5, 8)));
    EXPECT_EQ(V(r), (Quad{5, 2, 5, 8}));
    EXPECT_TRUE(r.IntersectRect(CRect(5, 2, 5, 8), &a));
    EXPECT_EQ(V(r), (Quad{5, 2, 5, 8}));
    // But an empty rectangle is inside nothing of its own.
    EXPECT_FALSE(r.IntersectRect(&a, CRect(10, 2, 10, 8)));
}

TEST(Geometry, IntersectWithItselfAndOperators)
{
    CRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.IntersectRect(&r, CRect(4, 4, 20, 20)));
    EXPECT_EQ(V(r), (Quad{4, 4, 10, 10}));
    CRect s(0, 0, 10, 10);
    EXPECT_TRUE(s.IntersectRect(CRect(-4, -4, 6, 6), &s));
    EXPECT_EQ(V(s), (Quad{0, 0, 6, 6}));

    const CRect a(0, 0, 10, 10);
    EXPECT_EQ(V(a & CRect(5, -5, 15, 5)), (Quad{5, 0, 10, 5}));
    EXPECT_EQ(V(a & CRect(10, 0, 20, 10)), (Quad{0, 0, 0, 0}));
    CRect b(a);
    b &= CRect(2, 2, 3, 3);
    EXPECT_EQ(V(b), (Quad{2, 2, 3, 3}));
}

TEST(Geometry, UnionRect)
{
    CRect r(9, 9, 9, 9);
    EXPECT_TRUE(r.UnionRect(CRect(0, 0, 0, 0), CRect(1, 1, 2, 2)));
    EXPECT_EQ(V(r), (Quad{1, 1, 2, 2}));
    EXPECT_TRUE(r.UnionRect(CRect(1, 1, 2, 2), CRect(5, 5, 5, 9)));
    EXPECT_EQ(V(r), (Quad{1, 1, 2, 2}));
    EXPECT_FALSE(r.UnionRect(CRect(0, 0, 0, 0), CRect(5, 5, 1, 1)));
    EXPECT_EQ(V(r), (Quad{0, 0, 0, 0}));
    EXPECT_TRUE(r.UnionRect(CRect(0, 0, 10, 10), CRect(20, -5, 30, 5)));
    EXPECT_EQ(V(r), (Quad{0, -5, 30, 10}));

    CRect self(0, 0, 1, 1);
    EXPECT_TRUE(self.UnionRect(&self, CRect(4, 4, 5, 5)));
    EXPECT_EQ(V(self), (Quad{0, 0, 5, 5}));

    const CRect a(0, 0, 1, 1);
    EXPECT_EQ(V(a | CRect(3, 3, 4, 4)), (Quad{0, 0, 4, 4}));
    CRect b(0, 0, 0, 0);
    b |= CRect(3, 3, 4, 4);
    EXPECT_EQ(V(b), (Quad{3, 3, 4, 4}));
}

TEST(Geometry, SubtractRect)
{
    const CRect a(0, 0, 10, 10);
    CRect r;

    EXPECT_TRUE(r.SubtractRect(&a, CRect(5, 0, 10, 10)));
    EXPECT_EQ(V(r), (Quad{0, 0, 5, 10}));
    EXPECT_TRUE(r.SubtractRect(&a, CRect(5, -5, 12, 15)));
    EXPECT_EQ(V(r), (Quad{0, 0, 5, 10}));
    EXPECT_TRUE(r.SubtractRect(&a, CRect(0, 0, 10, 4)));
    EXPECT_EQ(V(r), (Quad{0, 4, 10, 10}));
    // A hole inside, or a corner, leaves the bounding box of the rest: a itself.
    EXPECT_TRUE(r.SubtractRect(&a, CRect(2, 2, 4, 4)));
    EXPECT_EQ(V(r), (Quad{0, 0, 10, 10}));
    EXPECT_TRUE(r.SubtractRect(&a, CRect(5, 5, 10, 10)));
    EXPECT_EQ(V(r), (Quad{0, 0, 10, 10}));
    // Nothing in common.
    EXPECT_TRUE(r.SubtractRect(&a, CRect(20, 20, 30, 30)));
    EXPECT_EQ(V(r), (Quad{0, 0, 10, 10}));

    // Nothing left: false, and the rectangle as it was.
    r.SetRect(1, 2, 3, 4);
    EXPECT_FALSE(r.SubtractRect(&a, CRect(0, 0, 10, 10)));
    EXPECT_EQ(V(r), (Quad{1, 2, 3, 4}));
    EXPECT_FALSE(r.SubtractRect(&a, CRect(-1, -1, 11, 11)));
    EXPECT_EQ(V(r), (Quad{1, 2, 3, 4}));

    // The rectangle itself as the first operand.
    CRect self(0, 0, 10, 10);
    EXPECT_TRUE(self.SubtractRect(&self, CRect(0, 6, 10, 10)));
    EXPECT_EQ(V(self), (Quad{0, 0, 10, 6}));
}

} // namespace
} // namespace qn
