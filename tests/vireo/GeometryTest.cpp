#include "vireo/Geometry.h"

#include <gtest/gtest.h>

using namespace vireo;

TEST(VireoGeometry, DistancesAndOverlaps)
{
    const Rect a{0, 0, 10, 10};
    EXPECT_EQ(a.horizontalDistance(Rect{10, 0, 5, 5}), 1);
    EXPECT_EQ((Rect{10, 0, 5, 5}).horizontalDistance(a), 1);
    EXPECT_EQ(a.horizontalDistance(Rect{5, 0, 10, 5}), 0);
    EXPECT_EQ(a.verticalDistance(Rect{0, 13, 5, 5}), 4);
    EXPECT_EQ(a.intersectionArea(Rect{10, 0, 5, 5}), 0);
    EXPECT_EQ(a.intersectionArea(Rect{5, 5, 10, 10}), 25);
    EXPECT_EQ(a.horizontalIntersection(Rect{-3, 50, 5, 1}), 2);
    EXPECT_EQ(Rect::ratio(a, Rect{5, 5, 10, 10}), 250);
    EXPECT_EQ(Rect::ratio(Rect{0, 0, 3, 1}, Rect{0, 0, 1, 1}), 1000);
}

TEST(VireoGeometry, CutReduceInflate)
{
    const Rect r{10, 20, 8, 4};
    Rect left{1, 1, 1, 1};
    Rect right{1, 1, 1, 1};
    r.cutVertically(10, left, right);
    EXPECT_EQ(left, Rect{});
    EXPECT_EQ(right, r);
    r.cutVertically(14, left, right);
    EXPECT_EQ(left, (Rect{10, 20, 4, 4}));
    EXPECT_EQ(right, (Rect{14, 20, 4, 4}));
    r.cutVertically(18, left, right);
    EXPECT_EQ(left, r);
    EXPECT_EQ(right, Rect{});

    Rect s{0, 0, 10, 10};
    s.reduceTo(Rect{5, 3, 20, 4});
    EXPECT_EQ(s, (Rect{5, 3, 5, 4}));
    Rect apart{0, 0, 10, 10};
    apart.reduceTo(Rect{20, 2, 5, 5});
    EXPECT_EQ(apart.width, 0);
    EXPECT_EQ(apart.height, 0);

    Rect g{5, 5, 2, 2};
    g.inflate(1, 2);
    EXPECT_EQ(g, (Rect{4, 3, 4, 6}));
    EXPECT_TRUE((Rect{0, 2, 5, 5}).containsVertically(VerLine{2, 6}));
    EXPECT_FALSE((Rect{0, 2, 5, 5}).containsVertically(VerLine{2, 7}));
}

TEST(VireoGeometry, MaxIntersectionIndex)
{
    EXPECT_EQ(maxIntersectionElementIndex({}, Rect{0, 0, 5, 5}), -1);
    EXPECT_EQ(maxIntersectionElementIndex({Rect{10, 10, 2, 2}, Rect{20, 0, 1, 1}}, Rect{0, 0, 5, 5}), -1);
    EXPECT_EQ(maxIntersectionElementIndex({Rect{9, 9, 1, 1}, Rect{0, 0, 2, 2}, Rect{3, 3, 2, 2}}, Rect{0, 0, 5, 5}), 1);
}

TEST(VireoGeometry, Strings)
{
    EXPECT_EQ((Rect{1, 2, 3, 4}).toString(), "[1 2 3 4]");
    EXPECT_EQ((Point{5, 6}).toString(), "[5 6]");
    EXPECT_EQ((Point{12, -3}).toString(), "[12 -3]");
}

TEST(VireoGeometry, LinesIntersection)
{
    bool parallel = false;
    Point at{};
    // Collinear horizontal segments: the first covers the second and goes
    // past both its ends.
    EXPECT_FALSE(Rect::linesIntersection({0, 5}, {20, 5}, {5, 5}, {10, 5}, &parallel, &at));
    EXPECT_TRUE(parallel);
    EXPECT_TRUE(Rect::linesIntersection({5, 5}, {10, 5}, {0, 5}, {20, 5}, &parallel, &at));
    // The diagonals of a square cross in its middle.
    EXPECT_TRUE(Rect::linesIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, &parallel, &at));
    EXPECT_FALSE(parallel);
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 5);
    // A vertical segment against a sloped one.
    EXPECT_TRUE(Rect::linesIntersection({4, 0}, {4, 10}, {0, 0}, {8, 8}, &parallel, &at));
    EXPECT_EQ(at.x, 4);
    EXPECT_EQ(at.y, 4);
    EXPECT_FALSE(Rect::linesIntersection({0, 0}, {1, 1}, {5, 0}, {6, 1}, nullptr, nullptr));

    const Rect r{10, 10, 10, 10};
    EXPECT_TRUE(r.intersectsLine(0, 15, 30, 15));
    EXPECT_FALSE(r.intersectsLine(12, 12, 15, 15)); // wholly inside
    EXPECT_FALSE(r.intersectsLine(0, 0, 5, 30));
}

TEST(VireoGeometry, LineCrops)
{
    const Line l{{0, 0}, {10, 10}};
    Line out;
    ASSERT_TRUE(l.cropVertically(2, 6, out));
    EXPECT_EQ(out.p1.x, 2);
    EXPECT_EQ(out.p1.y, 2);
    EXPECT_EQ(out.p2.x, 6);
    EXPECT_EQ(out.p2.y, 6);
    EXPECT_FALSE(l.cropVertically(20, 30, out));
    EXPECT_EQ(out.p1.x, 20);
    // A vertical segment keeps its y values.
    const Line vertical{{5, 1}, {5, 9}};
    ASSERT_TRUE(vertical.cropVertically(0, 10, out));
    EXPECT_EQ(out.p1.y, 1);
    EXPECT_EQ(out.p2.y, 9);

    const Rect band{0, 3, 20, 4}; // rows 3 to 6
    Line down{{0, 0}, {10, 10}};
    ASSERT_TRUE(band.cropHorizontally(down));
    EXPECT_EQ(down.p1.x, 3);
    EXPECT_EQ(down.p1.y, 3);
    EXPECT_EQ(down.p2.x, 6);
    EXPECT_EQ(down.p2.y, 6);
    Line above{{0, 0}, {10, 2}};
    EXPECT_FALSE(band.cropHorizontally(above));
    Line flat{{0, 4}, {10, 4}};
    ASSERT_TRUE(band.cropHorizontally(flat));
    EXPECT_EQ(flat.p2.x, 10);
    // A segment that touches the top row only at its end does not divide
    // by zero when it is clipped to the bottom row.
    Line touching{{0, 0}, {4, 3}};
    EXPECT_TRUE(band.cropHorizontally(touching));
}

TEST(VireoGeometry, Parallelogram)
{
    const HorParlgrm p(0, 0, 10, 5, 4);
    EXPECT_EQ(p.toRect(), (Rect{0, 0, 11, 9}));
    EXPECT_TRUE(p.contains(Point{0, 0}));
    EXPECT_TRUE(p.contains(Point{10, 8}));
    EXPECT_FALSE(p.contains(Point{10, 9}));
    EXPECT_FALSE(p.contains(Point{5, 0}));
    // Left of the left side, though between the extended long edges.
    EXPECT_FALSE(p.contains(Point{-2, -1}));
    EXPECT_TRUE(p.contains(HorParlgrm(3, 3, 7, 5, 2)));
    EXPECT_FALSE(p.contains(HorParlgrm(2, 1, 12, 6, 2)));
    EXPECT_TRUE(p.intersects(HorParlgrm(8, 0, 20, 0, 10)));
    EXPECT_TRUE(p.intersects(HorParlgrm(3, 3, 7, 5, 2))); // inside
    EXPECT_TRUE(p.intersects(HorParlgrm(2, 1, 8, 4, 2))); // on the upper edge
    EXPECT_FALSE(p.intersects(HorParlgrm(20, 0, 30, 0, 3)));
    EXPECT_FALSE(HorParlgrm(3, 3, 7, 5, 2).intersects(p)); // the reverse is not tested
    EXPECT_TRUE((Line{{0, 0}, {3, 1}}).isValid());
    EXPECT_FALSE((Line{{3, 0}, {3, 1}}).isValid());
}
