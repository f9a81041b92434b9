#include "Mac/MacOthers/Imaging/ImgImpulseNoise.h"

#include "Mac/MacOthers/Imaging/Img.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qn {

namespace {

// How far a pixel lies from the median of its window to be an impulse: half
// the grey range, which the grey edges of ink do not reach.
constexpr int kImpulseContrast = 128;

// How many of a dark pixel's eight neighbours are lighter for it to be an
// impulse: all but one.  A line one pixel thick (staff lines and stems of a
// 200-dpi scan) has two neighbours of its own along it and stays; a noise
// pixel stands alone or beside one other.
constexpr int kDarkImpulseLeastLighter = 7;
// A light pixel is an impulse when its window's median is dark: five of its
// eight neighbours darker.  Filling a hole never takes a stroke away.
constexpr int kLightImpulseLeastDarker = 5;

// The window of a pixel: its row and the rows above and below.
struct Window
{
    const unsigned char* above;
    const unsigned char* row;
    const unsigned char* below;

    // Whether at least `least` of the eight neighbours of x are lighter than
    // the level (darker when `lighter` is false).
    bool NeighboursBeyond(int x, int level, bool lighter, int least) const
    {
        const unsigned char around[8] = {above[x - 1], above[x], above[x + 1], row[x - 1],
                                         row[x + 1],   below[x - 1], below[x], below[x + 1]};
        int beyond = 0;
        for (unsigned char value : around)
            beyond += lighter ? value > level : value < level;
        return beyond >= least;
    }
    bool IsDarkImpulse(int x) const
    {
        const int level = row[x] + kImpulseContrast;
        return level < 255 && NeighboursBeyond(x, level, true, kDarkImpulseLeastLighter);
    }
    bool IsLightImpulse(int x) const
    {
        const int level = row[x] - kImpulseContrast;
        return level > 0 && NeighboursBeyond(x, level, false, kLightImpulseLeastDarker);
    }
    unsigned char Median(int x) const
    {
        std::array<unsigned char, 9> values = {above[x - 1], above[x], above[x + 1], row[x - 1], row[x],
                                               row[x + 1],   below[x - 1], below[x], below[x + 1]};
        std::nth_element(values.begin(), values.begin() + 4, values.end());
        return values[4];
    }
};

bool IsGrey(const IMGSTRUCT* img)
{
    return img != nullptr && img->dib != nullptr && GetBitCount(img) == 8 && GetWidth(img) >= 3 &&
           GetHeight(img) >= 3;
}

} // namespace

double DarkImpulseShare(const IMGSTRUCT* grey)
{
    if (!IsGrey(grey))
        return 0.0;
    const int width = GetWidth(grey);
    const int height = GetHeight(grey);
    long long dark = 0;
    // Eight pixels at once where all of them are light (128 or more, the
    // high bit of each byte set): none of them can be a dark impulse.
    static_assert(255 - kImpulseContrast <= 128, "a pixel of 128 or more is too light to be a dark impulse");
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    for (int y = 1; y + 1 < height; ++y) {
        const Window window{GetLine(grey, y - 1), GetLine(grey, y), GetLine(grey, y + 1)};
        for (int x = 1; x + 1 < width;) {
            if (x + 8 < width) {
                std::uint64_t eight = 0;
                std::memcpy(&eight, window.row + x, sizeof eight);
                if ((eight & kHighBits) == kHighBits) {
                    x += 8;
                    continue;
                }
            }
            dark += window.IsDarkImpulse(x);
            ++x;
        }
    }
    return static_cast<double>(dark) / (static_cast<double>(width) * height);
}

namespace {

// The grey page's rows, one after another.
std::vector<unsigned char> CopyOfPage(IMGSTRUCT* grey)
{
    const std::size_t rowBytes = static_cast<std::size_t>(GetWidth(grey));
    const int height = GetHeight(grey);
    std::vector<unsigned char> source(rowBytes * static_cast<std::size_t>(std::max(height, 0)));
    for (int y = 0; y < height; ++y)
        std::memcpy(source.data() + rowBytes * static_cast<std::size_t>(y), GetLine(grey, y), rowBytes);
    return source;
}

} // namespace

long long RemoveImpulseNoise(IMGSTRUCT* grey)
{
    if (!IsGrey(grey))
        return -4;
    if (DarkImpulseShare(grey) < kImpulseNoiseShare)
        return 0;
    const int width = GetWidth(grey);
    const int height = GetHeight(grey);
    const std::size_t rowBytes = static_cast<std::size_t>(width);
    // The page as it was, which every window reads.
    const std::vector<unsigned char> source = CopyOfPage(grey);
    long long changed = 0;
    for (int y = 1; y + 1 < height; ++y) {
        const unsigned char* row = source.data() + rowBytes * static_cast<std::size_t>(y);
        const Window window{row - rowBytes, row, row + rowBytes};
        unsigned char* target = GetLine(grey, y);
        for (int x = 1; x + 1 < width; ++x) {
            if (window.IsDarkImpulse(x) || window.IsLightImpulse(x)) {
                target[x] = window.Median(x);
                ++changed;
            }
        }
    }
    return changed;
}

long long RemoveThinSpecks(IMGSTRUCT* grey, int threshold)
{
    if (!IsGrey(grey))
        return -4;
    if (GetXres(grey) < kThinSpecksLeastDpi)
        return 0;
    const int width = GetWidth(grey);
    const int height = GetHeight(grey);
    const std::size_t rowBytes = static_cast<std::size_t>(width);
    const std::vector<unsigned char> source = CopyOfPage(grey);
    // A thin speck's pixel: dark, with at most two dark neighbours.
    constexpr int kMostDarkNeighbours = 2;
    long long changed = 0;
    for (int y = 1; y + 1 < height; ++y) {
        const unsigned char* row = source.data() + rowBytes * static_cast<std::size_t>(y);
        const Window window{row - rowBytes, row, row + rowBytes};
        unsigned char* target = GetLine(grey, y);
        for (int x = 1; x + 1 < width; ++x) {
            if (row[x] >= threshold)
                continue;
            if (!window.NeighboursBeyond(x, threshold, false, kMostDarkNeighbours + 1)) {
                target[x] = 255;
                ++changed;
            }
        }
    }
    return changed;
}

} // namespace qn
