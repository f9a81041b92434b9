#include "vireo/Geometry.h"

#include <algorithm>
#include <cmath>

namespace vireo {

namespace {

// floor(v + 0.5) of a quotient formed in single precision.
int RoundQuotient(long long numerator, int denominator)
{
    const float v = static_cast<float>(numerator) / static_cast<float>(denominator);
    return static_cast<int>(std::floor(v + 0.5f));
}

int Overlap(int a, int an, int b, int bn)
{
    const int lo = std::max(a, b);
    const int hi = std::min(a + an, b + bn);
    return hi > lo ? hi - lo : 0;
}

int Distance(int a, int an, int b, int bn)
{
    const int aEnd = a + an - 1;
    const int bEnd = b + bn - 1;
    if (bEnd < a)
        return a - bEnd;
    if (aEnd < b)
        return b - aEnd;
    return 0;
}

long long Cross(Point a, Point b, Point c)
{
    return static_cast<long long>(c.x - a.x) * (b.y - a.y) + static_cast<long long>(c.y - a.y) * (a.x - b.x);
}

bool SegmentsMeet(Point a, Point b, Point c, Point d)
{
    const long long g = Cross(a, b, c);
    const long long h = Cross(a, b, d);
    const long long i = Cross(c, d, a);
    const long long j = Cross(c, d, b);
    if (g == 0 && h == 0 && i == 0 && j == 0) {
        const auto inX = [&](int v) { return std::min(a.x, b.x) <= v && v <= std::max(a.x, b.x); };
        const auto inY = [&](int v) { return std::min(a.y, b.y) <= v && v <= std::max(a.y, b.y); };
        return (inX(c.x) || inX(d.x)) && (inY(c.y) || inY(d.y));
    }
    const auto sign = [](long long v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    return sign(g) * sign(h) <= 0 && sign(i) * sign(j) <= 0;
}

} // namespace

std::string Point::toString() const
{
    return "[" + std::to_string(x) + " " + std::to_string(y) + "]";
}

void Rect::inflate(int dx, int dy)
{
    x -= dx;
    y -= dy;
    width += 2 * dx;
    height += 2 * dy;
}

int Rect::horizontalIntersection(const Rect& o) const
{
    return Overlap(x, width, o.x, o.width);
}

int Rect::verticalIntersection(const Rect& o) const
{
    return Overlap(y, height, o.y, o.height);
}

int Rect::intersectionArea(const Rect& o) const
{
    const int h = horizontalIntersection(o);
    const int v = verticalIntersection(o);
    return h > 0 && v > 0 ? h * v : 0;
}

int Rect::horizontalDistance(const Rect& o) const
{
    return Distance(x, width, o.x, o.width);
}

int Rect::verticalDistance(const Rect& o) const
{
    return Distance(y, height, o.y, o.height);
}

bool Rect::containsVertically(const VerLine& v) const
{
    return y <= v.top && v.bottom <= bottom();
}

bool Rect::cropHorizontally(Line& l) const
{
    const int topRow = y;
    const int bottomRow = bottom();
    if ((l.p1.y < topRow && l.p2.y < topRow) || (l.p1.y > bottomRow && l.p2.y > bottomRow))
        return false;
    if (l.p1.y == l.p2.y)
        return true;
    {
        const int dx = l.p2.x - l.p1.x;
        const int dy = l.p2.y - l.p1.y;
        const int X = RoundQuotient(static_cast<long long>(dx) * (topRow - l.p1.y), dy);
        if (0 <= X && l.p1.x + X <= l.p2.x) {
            const Point at{l.p1.x + X, topRow};
            if (l.p2.y < l.p1.y)
                l.p2 = at;
            else
                l.p1 = at;
        }
    }
    if (l.p2.y != l.p1.y) {
        const int dx = l.p2.x - l.p1.x;
        const int dy = l.p2.y - l.p1.y;
        const int X = RoundQuotient(static_cast<long long>(dx) * (bottomRow - l.p1.y), dy);
        if (0 <= X && l.p1.x + X <= l.p2.x) {
            const Point at{l.p1.x + X, bottomRow};
            if (l.p2.y > l.p1.y)
                l.p2 = at;
            else
                l.p1 = at;
        }
    }
    return true;
}

void Rect::cutVertically(int cx, Rect& left, Rect& right) const
{
    if (x < cx && cx < x + width) {
        left = Rect{x, y, cx - x, height};
        right = Rect{cx, y, x + width - cx, height};
    } else if (cx <= x) {
        left = Rect{};
        right = *this;
    } else {
        left = *this;
        right = Rect{};
    }
}

void Rect::reduceTo(const Rect& r)
{
    const int b = std::min(bottom(), r.bottom());
    y = std::max(y, r.y);
    if (b < y) {
        width = 0;
        height = 0;
        return;
    }
    height = b - y + 1;
    const int rt = std::min(right(), r.right());
    x = std::max(x, r.x);
    if (rt < x) {
        width = 0;
        height = 0;
        return;
    }
    width = rt - x + 1;
}

bool Rect::intersectsLine(int ax, int ay, int bx, int by) const
{
    const Point a{ax, ay};
    const Point b{bx, by};
    const int r = right();
    const int btm = bottom();
    return linesIntersection({x, y}, {r, y}, a, b, nullptr, nullptr)
        || linesIntersection({x, btm}, {r, btm}, a, b, nullptr, nullptr)
        || linesIntersection({r, y}, {r, btm}, a, b, nullptr, nullptr)
        || linesIntersection({x, y}, {x, btm}, a, b, nullptr, nullptr);
}

std::string Rect::toString() const
{
    return "[" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " "
        + std::to_string(height) + "]";
}

bool Rect::linesIntersection(Point a, Point b, Point c, Point d, bool* parallel, Point* at)
{
    const Point L1 = b.x < a.x ? b : a;
    const Point R1 = b.x < a.x ? a : b;
    const Point L2 = d.x < c.x ? d : c;
    const Point R2 = d.x < c.x ? c : d;
    if (R1.x < L2.x || L1.x > R2.x)
        return false;
    if (std::max(L1.y, R1.y) < std::min(L2.y, R2.y) || std::min(L1.y, R1.y) > std::max(L2.y, R2.y))
        return false;
    const long long dx1 = R1.x - L1.x;
    const long long dy1 = R1.y - L1.y;
    const long long dx2 = R2.x - L2.x;
    const long long dy2 = R2.y - L2.y;
    if (dx2 * dy1 == dy2 * dx1) {
        if (parallel != nullptr)
            *parallel = true;
        if (dx1 == 0) {
            const int lo = std::min(L2.y, R2.y);
            const int hi = std::max(L2.y, R2.y);
            return (lo <= L1.y && L1.y <= hi) || (lo <= R1.y && R1.y <= hi);
        }
        const long long k1 = (L1.y + R1.y) * dx1 - static_cast<long long>(L1.x + R1.x) * dy1;
        const long long k2 = (L2.y + R2.y) * dx1 - static_cast<long long>(L2.x + R2.x) * dy1;
        if (k1 != k2)
            return false;
        return L1.x >= L2.x || R1.x <= R2.x;
    }
    if (parallel != nullptr)
        *parallel = false;
    if (dx1 == 0) {
        const int px = L1.x;
        const int py = static_cast<int>((L2.y + R2.y + dy2 * (2LL * px - L2.x - R2.x) / dx2) / 2);
        if (std::min(L1.y, R1.y) <= py && py <= std::max(L1.y, R1.y)) {
            if (at != nullptr)
                *at = Point{px, py};
            return true;
        }
        return false;
    }
    if (dx2 == 0) {
        const int px = L2.x;
        const int py = static_cast<int>((L1.y + R1.y + dy1 * (2LL * px - L1.x - R1.x) / dx1) / 2);
        if (std::min(L2.y, R2.y) <= py && py <= std::max(L2.y, R2.y)) {
            if (at != nullptr)
                *at = Point{px, py};
            return true;
        }
        return false;
    }
    const float s1 = static_cast<float>(dy1) / static_cast<float>(dx1);
    const float s2 = static_cast<float>(dy2) / static_cast<float>(dx2);
    const float c1 = (static_cast<float>(L1.y + R1.y) - static_cast<float>(L1.x + R1.x) * s1) * 0.5f;
    const float c2 = (static_cast<float>(L2.y + R2.y) - static_cast<float>(L2.x + R2.x) * s2) * 0.5f;
    const float xf = (c2 - c1) / (s1 - s2);
    if (!(xf > -2147483648.0f && xf < 2147483647.0f))
        return false;
    const int X = static_cast<int>(xf);
    if (L1.x <= X && X <= R1.x && L2.x <= X && X <= R2.x) {
        if (at != nullptr)
            *at = Point{X, static_cast<int>(c1 + s1 * static_cast<float>(X))};
        return true;
    }
    return false;
}

int Rect::ratio(const Rect& r1, const Rect& r2)
{
    const long long a1 = static_cast<long long>(r1.width) * r1.height;
    const long long a2 = static_cast<long long>(r2.width) * r2.height;
    const long long smaller = std::min(a1, a2);
    if (smaller == 0)
        return 0;
    return static_cast<int>(static_cast<long long>(r1.intersectionArea(r2)) * 1000 / smaller);
}

int maxIntersectionElementIndex(const std::vector<Rect>& rects, const Rect& r)
{
    int best = -1;
    int bestArea = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        const int area = rects[i].intersectionArea(r);
        if (area > bestArea) {
            bestArea = area;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool Line::cropVertically(int left, int right, Line& out) const
{
    out.p1.x = std::max(p1.x, left);
    out.p2.x = std::min(p2.x, right);
    if (out.p2.x < out.p1.x)
        return false;
    const int dx = p2.x - p1.x;
    if (dx == 0) {
        out.p1.y = p1.y;
        out.p2.y = p2.y;
        return true;
    }
    const long long dy = p2.y - p1.y;
    out.p1.y = p1.y + RoundQuotient(dy * (out.p1.x - p1.x), dx);
    out.p2.y = p1.y + RoundQuotient(dy * (out.p2.x - p1.x), dx);
    return true;
}

Rect HorParlgrm::toRect() const
{
    const int t = top.topY();
    return Rect{top.p1.x, t, top.p2.x - top.p1.x + 1, top.bottomY() + height - t};
}

namespace {

bool SideTest(const HorParlgrm& p, Point q)
{
    const long long lx = p.top.p1.x;
    const long long ly = p.top.p1.y;
    const long long rx = p.top.p2.x;
    const long long ry = p.top.p2.y;
    const long long A = (q.x - lx) * (ry - ly);
    const long long upper = A + (lx - rx) * (q.y - ly);
    const long long lower = A + (lx - rx) * (q.y - (ly + p.height - 1));
    return (upper > 0 && lower < 0) || (upper < 0 && lower > 0) || upper == 0 || lower == 0;
}

} // namespace

bool HorParlgrm::contains(const Point& p) const
{
    return top.p1.x <= p.x && p.x <= top.p2.x && SideTest(*this, p);
}

bool HorParlgrm::contains(const HorParlgrm& o) const
{
    const int h = o.height - 1;
    return contains(Point{o.top.p1.x, o.top.p1.y}) && contains(Point{o.top.p1.x, o.top.p1.y + h})
        && contains(Point{o.top.p2.x, o.top.p2.y}) && contains(Point{o.top.p2.x, o.top.p2.y + h});
}

bool HorParlgrm::intersects(const HorParlgrm& o) const
{
    const auto sides = [](const HorParlgrm& p, Point (&s)[4][2]) {
        const Point l{p.top.p1.x, p.top.p1.y};
        const Point r{p.top.p2.x, p.top.p2.y};
        const Point lb{l.x, l.y + p.height - 1};
        const Point rb{r.x, r.y + p.height - 1};
        s[0][0] = l;
        s[0][1] = lb;
        s[1][0] = l;
        s[1][1] = r;
        s[2][0] = r;
        s[2][1] = rb;
        s[3][0] = lb;
        s[3][1] = rb;
    };
    Point mine[4][2];
    Point theirs[4][2];
    sides(*this, mine);
    sides(o, theirs);
    for (auto& a : mine)
        for (auto& c : theirs)
            if (SegmentsMeet(a[0], a[1], c[0], c[1]))
                return true;
    return contains(o);
}

} // namespace vireo
