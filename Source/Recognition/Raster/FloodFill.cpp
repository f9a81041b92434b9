#include "Recognition/Raster/FloodFill.h"

#include "vireo/Image.h"

#include <algorithm>

namespace qn {

namespace {

bool IsBlack(const vireo::Image& image, int x, int y)
{
    return !image.isNull() && image.contains(vireo::Point{x, y}) && image.at(x, y) == 0;
}

const vireo::Point kNoPoint{-1, -1};

} // namespace

FloodFill::FloodFill(const vireo::Image& img) : image(&img), scanlines(static_cast<size_t>(std::max(img.getHeight(), 0)))
{
}

void FloodFill::clear()
{
    for (auto& row : scanlines)
        row.clear();
    queue.clear();
    bounds = vireo::Rect{};
}

unsigned char FloodFill::value(int x, int y) const
{
    return image->at(x, y);
}

std::pair<int, int> FloodFill::extendHorizontally(vireo::Point p) const
{
    const unsigned char v = value(p.x, p.y);
    int first = p.x;
    int last = p.x;
    while (first > bounds.x && value(first - 1, p.y) == v)
        --first;
    while (last < bounds.x + bounds.width - 1 && value(last + 1, p.y) == v)
        ++last;
    return {first, last};
}

void FloodFill::add(const Scanline& s)
{
    scanlines[static_cast<size_t>(s.row)].emplace_back(s.first, s.last);
    queue.push_back(s);
}

void FloodFill::findNew(int n, int a, int b, unsigned char v, std::vector<Scanline>& found) const
{
    found.clear();
    const int right = bounds.x + bounds.width - 1;
    const int from = std::max(a - 1, bounds.x);
    const int to = std::min(b + 1, right);
    const auto& listed = scanlines[static_cast<size_t>(n)];
    for (int x = from; x <= to; ++x) {
        bool struck = false;
        for (const auto& s : listed)
            if (s.first - 1 <= x && x <= s.second + 1) {
                struck = true;
                x = s.second + 1; // the loop's step moves past the struck columns
                break;
            }
        if (struck || value(x, n) != v)
            continue;
        int first = x;
        int last = x;
        while (first > bounds.x && value(first - 1, n) == v)
            --first;
        while (last < right && value(last + 1, n) == v)
            ++last;
        found.push_back(Scanline{n, first, last});
        x = last;
    }
}

vireo::Rect FloodFill::run(vireo::Point seed, const vireo::Rect* limit)
{
    clear();
    const vireo::Rect whole{0, 0, image->getWidth(), image->getHeight()};
    bounds = limit != nullptr ? *limit : whole;
    bounds.reduceTo(whole);
    if (image->isNull() || bounds.width <= 0 || bounds.height <= 0 || seed.x < bounds.x
        || seed.x > bounds.x + bounds.width - 1 || seed.y < bounds.y || seed.y > bounds.y + bounds.height - 1)
        return vireo::Rect{};
    const bool limited = maxSize.cx != 0 || maxSize.cy != 0;
    const unsigned char v = value(seed.x, seed.y);
    const std::pair<int, int> firstLine = extendHorizontally(seed);
    if (limited && (firstLine.second - firstLine.first + 1 > maxSize.cx || maxSize.cy <= 0))
        return vireo::Rect{};
    add(Scanline{seed.y, firstLine.first, firstLine.second});
    int left = firstLine.first;
    int right = firstLine.second;
    int top = seed.y;
    int bottom = seed.y;
    std::vector<Scanline> found;
    for (size_t i = 0; i < queue.size(); ++i) {
        const Scanline entry = queue[i];
        for (int step = -1; step <= 1; step += 2) {
            const int n = entry.row + step;
            if (step < 0 ? entry.row <= bounds.y : entry.row >= bounds.y + bounds.height - 1)
                continue;
            findNew(n, entry.first, entry.last, v, found);
            if (found.empty())
                continue;
            for (const Scanline& s : found) {
                left = std::min(left, s.first);
                right = std::max(right, s.last);
                add(s);
            }
            top = std::min(top, n);
            bottom = std::max(bottom, n);
            if (limited && (right - left + 1 > maxSize.cx || bottom - top + 1 > maxSize.cy))
                return vireo::Rect{};
        }
    }
    return vireo::Rect{left, top, right - left + 1, bottom - top + 1};
}

vireo::Point FloodFill::FindBlackPointFromTop(const vireo::Image& image, const vireo::Rect& r)
{
    for (long long y = r.y; y < static_cast<long long>(r.y) + r.height; ++y)
        for (long long x = r.x; x < static_cast<long long>(r.x) + r.width; ++x)
            if (IsBlack(image, static_cast<int>(x), static_cast<int>(y)))
                return vireo::Point{static_cast<int>(x), static_cast<int>(y)};
    return kNoPoint;
}

vireo::Point FloodFill::FindBlackPointFromBottom(const vireo::Image& image, const vireo::Rect& r)
{
    for (long long y = static_cast<long long>(r.y) + r.height - 1; y >= r.y; --y)
        for (long long x = r.x; x < static_cast<long long>(r.x) + r.width; ++x)
            if (IsBlack(image, static_cast<int>(x), static_cast<int>(y)))
                return vireo::Point{static_cast<int>(x), static_cast<int>(y)};
    return kNoPoint;
}

vireo::Point FloodFill::FindBlackPointFromCenter(const vireo::Image& image, const vireo::Rect& r)
{
    if (r.width <= 0 || r.height <= 0)
        return kNoPoint;
    int x = (2 * r.x + r.width - 1) / 2;
    int y = (2 * r.y + r.height - 1) / 2;
    if (IsBlack(image, x, y))
        return vireo::Point{x, y};
    static const int kSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int leg = 0;; ++leg) {
        const int length = leg / 2 + 1;
        for (int step = 0; step < length; ++step) {
            x += kSteps[leg % 4][0];
            y += kSteps[leg % 4][1];
            if (x < r.x || x > r.x + r.width - 1 || y < r.y || y > r.y + r.height - 1)
                return kNoPoint;
            if (IsBlack(image, x, y))
                return vireo::Point{x, y};
        }
    }
}

} // namespace qn
