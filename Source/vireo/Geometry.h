// The recognizer library's integer geometry: points, rectangles, segments,
// the horizontal parallelogram of a beam band and the vertical and
// horizontal pixel runs of the scanners.  Plain values; x grows to the
// right, y downwards.
#pragma once

#include <string>
#include <vector>

namespace vireo {

struct VerLine;

// Neural recognizer library (namespace vireo, see "The recognizer library"): geometry (Geometry.h),
// environment, logger - file and string utilities and exceptions (vireo/Environment.h, vireo/Logger.h,
// vireo/FileUtils.h, Exceptions.h) - annotated pages (vireo/DocData.h: namespace vireo::docdata,
// documents of numbered pages with their symbols merged, subtracted and written as CR LF text beside
// the file and renamed; nothing reads them back), the recognizer image over CImg (Image.h), symbol
// types and result records (vireo/SymbolType.h) - the learned network and the 21 networks with their
// embedded weight tables (vireo/LearnedNet.h, vireo/Nets.h, vireo/NetTables.h), the rectangle each
// network is asked about, once for its callers and its training (vireo/NetRects.h), the recognizer
// (vireo/Vireo.h), the vertical scanner (vireo/VerScanner.h) - the text-symbol recognizer with the
// joining of split characters (vireo/TextSymbolRecognizer.h), the TIFF reader and writer
// (vireo/TiffRW.h)
struct Point
{
    int x = 0;
    int y = 0;

    // "[x y]".
    std::string toString() const;

    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

// A rectangle covers the columns x to x + width - 1 and the rows y to
// y + height - 1; its right and bottom edges are that last column and row.
struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width - 1; }
    int bottom() const { return y + height - 1; }

    void inflate(int dx, int dy);
    int horizontalIntersection(const Rect& o) const;
    int verticalIntersection(const Rect& o) const;
    int intersectionArea(const Rect& o) const;
    // Two rectangles that touch without a gap are 1 apart; overlapping ones 0.
    int horizontalDistance(const Rect& o) const;
    int verticalDistance(const Rect& o) const;
    bool containsVertically(const VerLine& v) const;
    // Clips a segment whose p1 is its left end to the rows of the rectangle;
    // false when both ends lie above or both below them.
    bool cropHorizontally(struct Line& l) const;
    void cutVertically(int cx, Rect& left, Rect& right) const;
    void reduceTo(const Rect& r);
    bool intersectsLine(int ax, int ay, int bx, int by) const;
    std::string toString() const;

    static bool linesIntersection(Point a, Point b, Point c, Point d, bool* parallel, Point* at);
    // The overlap in thousandths of the smaller rectangle's area; both areas
    // must be non-zero.
    static int ratio(const Rect& r1, const Rect& r2);

    bool operator==(const Rect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// The first rectangle with the largest overlap with r; -1 when none overlaps.
int maxIntersectionElementIndex(const std::vector<Rect>& rects, const Rect& r);

struct Line
{
    Point p1;
    Point p2;

    bool isValid() const { return p1.x < p2.x; }
    int topY() const { return p1.y < p2.y ? p1.y : p2.y; }
    int bottomY() const { return p1.y < p2.y ? p2.y : p1.y; }
    bool intersectsHorizontally(Point p) const { return p1.x <= p.x && p.x <= p2.x; }
    bool intersectsVertically(Point p) const { return topY() <= p.y && p.y <= bottomY(); }
    // Clips to the columns left to right.  A vertical segment keeps its y
    // values.
    bool cropVertically(int left, int right, Line& out) const;
};

struct HorParlgrm
{
    Line top;       // the upper edge, left end first
    int height = 0; // the band's thickness in rows

    HorParlgrm() = default;
    HorParlgrm(const Line& upper, int h) : top(upper), height(h) {}
    HorParlgrm(int lx, int ly, int rx, int ry, int h) : top{{lx, ly}, {rx, ry}}, height(h) {}

    Rect toRect() const;
    bool contains(const Point& p) const;
    bool contains(const HorParlgrm& o) const;
    bool intersects(const HorParlgrm& o) const;
};

// A vertical run of pixels in one column, both rows inclusive.
struct VerLine
{
    int top = 0;
    int bottom = -1;
};

// A horizontal run of pixels in one row, both columns inclusive.
struct HorLine
{
    int left = 0;
    int right = -1;
};

} // namespace vireo
