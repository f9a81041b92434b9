#include "Mac/MacOthers/Imaging/ImgConvert.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgDiag.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace qn {

namespace {

// Allocates dst like src (size and resolution) with the type.
int AllocLike(IMGSTRUCT* dst, const IMGSTRUCT* src, int type, int width, int height)
{
    const int code = AllocImgstruct(dst, height, width, type);
    if (code != 0)
        return code;
    SetXres(dst, GetXres(src));
    SetYres(dst, GetYres(src));
    return 0;
}

inline bool Bit(const unsigned char* row, int x)
{
    return (row[x >> 3] & (0x80u >> (x & 7))) != 0;
}

// Replaces img's content by the new record's (img's old block freed).
void ReplaceContent(IMGSTRUCT* img, IMGSTRUCT& result)
{
    FreeImgstruct(img);
    *img = result;
}

// For every pair of bytes (upper row, lower row) the four grey levels of
// their four 2 x 2 blocks, packed low byte first.
const std::array<std::uint32_t, 65536>& HalfSizeTable()
{
    static std::array<std::uint32_t, 65536> table;
    static std::once_flag built;
    std::call_once(built, [] {
        for (unsigned upper = 0; upper < 256; ++upper) {
            for (unsigned lower = 0; lower < 256; ++lower) {
                std::uint32_t packed = 0;
                for (int block = 0; block < 4; ++block) {
                    const int shift = 6 - 2 * block;
                    const int black = __builtin_popcount((upper >> shift) & 3u) +
                                      __builtin_popcount((lower >> shift) & 3u);
                    packed |= static_cast<std::uint32_t>(255 * (4 - black) / 4) << (8 * block);
                }
                table[(upper << 8) | lower] = packed;
            }
        }
    });
    return table;
}

} // namespace

int GRAYToBINARY(IMGSTRUCT* dst, const IMGSTRUCT* src, unsigned char threshold)
{
    const int width = GetWidth(src);
    const int height = GetHeight(src);
    const int code = AllocLike(dst, src, BINARY, width, height);
    if (code != 0)
        return code;
    const int fullBytes = width / 8;
    const int rest = width % 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = GetLine(src, y);
        unsigned char* out = GetLine(dst, y);
        for (int b = 0; b < fullBytes; ++b) {
            const unsigned char* p = in + 8 * b;
            unsigned value = 0;
            for (int k = 0; k < 8; ++k)
                value = (value << 1) | (p[k] < threshold ? 1u : 0u);
            out[b] = static_cast<unsigned char>(value);
        }
        if (rest != 0) {
            unsigned value = 0;
            for (int k = 0; k < rest; ++k)
                value |= (in[8 * fullBytes + k] < threshold ? 0x80u : 0u) >> k;
            out[fullBytes] = static_cast<unsigned char>(value);
        }
        // The fill bytes after the last data byte are cleared too, so that
        // every row is defined.
        const int used = fullBytes + (rest != 0 ? 1 : 0);
        std::memset(out + used, 0, static_cast<std::size_t>(dst->rowSize - used));
    }
    return 0;
}

namespace {

// A grey page of the source's size, each pixel the grey level `level`
// gives for the source row and column.
template <typename Level>
int ToGray(IMGSTRUCT* dst, const IMGSTRUCT* src, Level level)
{
    const int width = GetWidth(src);
    const int height = GetHeight(src);
    const int code = AllocLike(dst, src, GRAY, width, height);
    if (code != 0)
        return code;
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = GetLine(src, y);
        unsigned char* out = GetLine(dst, y);
        for (int x = 0; x < width; ++x)
            out[x] = level(in, x);
    }
    return 0;
}

int ColourToGray(IMGSTRUCT* dst, const IMGSTRUCT* src, int bytesPerPixel)
{
    return ToGray(dst, src, [bytesPerPixel](const unsigned char* in, int x) {
        const unsigned char* p = in + bytesPerPixel * x;
        return static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
    });
}

} // namespace

int BINARYToGRAY(IMGSTRUCT* dst, const IMGSTRUCT* src)
{
    const int width = GetWidth(src);
    const int height = GetHeight(src);
    const int code = AllocLike(dst, src, GRAY, width, height);
    if (code != 0)
        return code;
    // Set bits black, clear ones white; eight pixels at once where a byte's
    // bits are all alike (most of a page, whether its paper is clear bits
    // or set ones).
    const int fullBytes = width / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = GetLine(src, y);
        unsigned char* out = GetLine(dst, y);
        for (int b = 0; b < fullBytes; ++b) {
            if (in[b] == 0 || in[b] == 0xFF) {
                std::memset(out + 8 * b, in[b] == 0 ? 255 : 0, 8);
                continue;
            }
            for (int x = 8 * b; x < 8 * b + 8; ++x)
                out[x] = static_cast<unsigned char>(Bit(in, x) ? 0 : 255);
        }
        for (int x = 8 * fullBytes; x < width; ++x)
            out[x] = static_cast<unsigned char>(Bit(in, x) ? 0 : 255);
    }
    return 0;
}

int COLOR24ToGRAY(IMGSTRUCT* dst, const IMGSTRUCT* src)
{
    return ColourToGray(dst, src, 3);
}

int COLOR32ToGRAY(IMGSTRUCT* dst, const IMGSTRUCT* src)
{
    return ColourToGray(dst, src, 4);
}

int GRAY16ToGRAY(IMGSTRUCT* dst, const IMGSTRUCT* src)
{
    return ToGray(dst, src, [](const unsigned char* in, int x) { return in[2 * x]; });
}

int BWHalfSizeToGrayscale(IMGSTRUCT* dst, const IMGSTRUCT* src)
{
    const int width = GetWidth(src) / 2;
    const int height = GetHeight(src) / 2;
    const int code = AllocLike(dst, src, GRAY, width, height);
    if (code != 0)
        return code;
    const auto& table = HalfSizeTable();
    for (int y = 0; y < height; ++y) {
        const unsigned char* upper = GetLine(src, 2 * y);
        const unsigned char* lower = GetLine(src, 2 * y + 1);
        unsigned char* out = GetLine(dst, y);
        const int fullBytes = width / 4;
        for (int b = 0; b < fullBytes; ++b) {
            if ((upper[b] | lower[b]) == 0) {
                std::memset(out + 4 * b, 255, 4);
                continue;
            }
            const std::uint32_t packed = table[(static_cast<unsigned>(upper[b]) << 8) | lower[b]];
            out[4 * b] = static_cast<unsigned char>(packed);
            out[4 * b + 1] = static_cast<unsigned char>(packed >> 8);
            out[4 * b + 2] = static_cast<unsigned char>(packed >> 16);
            out[4 * b + 3] = static_cast<unsigned char>(packed >> 24);
        }
        if (width % 4 != 0) {
            const std::uint32_t packed = table[(static_cast<unsigned>(upper[fullBytes]) << 8) | lower[fullBytes]];
            for (int k = 0; k < width % 4; ++k)
                out[4 * fullBytes + k] = static_cast<unsigned char>(packed >> (8 * k));
        }
    }
    return 0;
}

int ShrinkBWToGrayscale(IMGSTRUCT* dst, const IMGSTRUCT* src, int newWidth, int newHeight)
{
    const int width = GetWidth(src);
    const int height = GetHeight(src);
    if (newWidth == width / 2 && newHeight == height / 2 && newWidth > 0 && newHeight > 0)
        return BWHalfSizeToGrayscale(dst, src);
    if (newWidth <= 0 || newHeight <= 0)
        return -4;
    std::vector<int> columns;
    try {
        columns.resize(static_cast<std::size_t>(newWidth) + 1);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const int code = AllocLike(dst, src, GRAY, newWidth, newHeight);
    if (code != 0)
        return code;
    for (int i = 0; i < newWidth; ++i)
        columns[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<long long>(i) * width / newWidth);
    columns[static_cast<std::size_t>(newWidth)] = width;
    std::vector<int> counts(static_cast<std::size_t>(newWidth));
    int rowStart = 0;
    for (int j = 0; j < newHeight; ++j) {
        int rowEnd = static_cast<int>(std::min<long long>(height, static_cast<long long>(height) * (j + 1) / newHeight));
        if (rowEnd <= rowStart)
            rowEnd = std::min(rowStart + 1, height);
        const int first = std::min(rowStart, height - 1);
        const int rows = std::max(rowEnd - first, 1);
        std::fill(counts.begin(), counts.end(), 0);
        for (int y = first; y < first + rows; ++y) {
            const unsigned char* in = GetLine(src, y);
            for (int i = 0; i < newWidth; ++i) {
                const int c0 = columns[static_cast<std::size_t>(i)];
                int c1 = columns[static_cast<std::size_t>(i) + 1];
                if (c1 <= c0)
                    c1 = c0 + 1;
                int x = c0;
                while (x < c1) {
                    // A whole white byte is skipped at once.
                    if ((x & 7) == 0 && x + 8 <= c1 && in[x >> 3] == 0) {
                        x += 8;
                        continue;
                    }
                    counts[static_cast<std::size_t>(i)] += Bit(in, x) ? 1 : 0;
                    ++x;
                }
            }
        }
        unsigned char* out = GetLine(dst, j);
        for (int i = 0; i < newWidth; ++i) {
            const int c0 = columns[static_cast<std::size_t>(i)];
            const int c1 = std::max(columns[static_cast<std::size_t>(i) + 1], c0 + 1);
            const long long box = static_cast<long long>(c1 - c0) * rows;
            out[i] = static_cast<unsigned char>(255 - 255LL * counts[static_cast<std::size_t>(i)] / box);
        }
        rowStart = std::max(rowEnd, rowStart + 1);
    }
    return 0;
}

int ReduceToBW(IMGSTRUCT* img, unsigned char threshold)
{
    if (img == nullptr)
        return -1;
    const int type = GetType(img);
    if (type == BINARY)
        return 0;
    IMGSTRUCT grey;
    const IMGSTRUCT* source = img;
    bool ownGrey = false;
    if (type == COLOR24 || type == COLOR32 || type == GRAY16) {
        const int code = type == COLOR24   ? COLOR24ToGRAY(&grey, img)
                         : type == COLOR32 ? COLOR32ToGRAY(&grey, img)
                                           : GRAY16ToGRAY(&grey, img);
        if (code != 0)
            return -1;
        source = &grey;
        ownGrey = true;
    } else if (type != GRAY) {
        return -1;
    }
    IMGSTRUCT result;
    const int code = GRAYToBINARY(&result, source, threshold);
    if (ownGrey)
        FreeImgstruct(&grey);
    if (code != 0)
        return -1;
    ReplaceContent(img, result);
    return 0;
}

int ConvertImageToGray(IMGSTRUCT* img)
{
    if (img == nullptr)
        return -1;
    IMGSTRUCT result;
    int code = 0;
    switch (GetType(img)) {
    case GRAY: return 0;
    case BINARY: code = BINARYToGRAY(&result, img); break;
    case COLOR24: code = COLOR24ToGRAY(&result, img); break;
    case COLOR32: code = COLOR32ToGRAY(&result, img); break;
    case GRAY16: code = GRAY16ToGRAY(&result, img); break;
    default: return -1;
    }
    if (code != 0)
        return -1;
    ReplaceContent(img, result);
    return 0;
}

int Invert(IMGSTRUCT* img)
{
    const int type = GetType(img);
    if (type == GRAY) {
        const int width = GetWidth(img);
        for (int y = 0; y < GetHeight(img); ++y) {
            unsigned char* row = GetLine(img, y);
            for (int x = 0; x < width; ++x)
                row[x] = static_cast<unsigned char>(255 - row[x]);
        }
        return 0;
    }
    if (type == BINARY) {
        const long long size = GetImgBitmapSize(img);
        unsigned char* bits = img->bits;
        for (long long i = 0; i < size; ++i)
            bits[i] = static_cast<unsigned char>(~bits[i]);
        return 0;
    }
    Warning("Invert", 1, "Image type not handled");
    return -4;
}

int InvertImg(IMGSTRUCT* img)
{
    Invert(img);
    return 0;
}

IMGSTRUCT* Color24ToGray(IMGSTRUCT* img)
{
    IMGSTRUCT* result = CreateImg();
    if (result != nullptr && (GetType(img) != COLOR24 || COLOR24ToGRAY(result, img) != 0)) {
        delete result;
        result = nullptr;
    }
    FreeImg(img);
    return result;
}

IMGSTRUCT* ShrinkImg(const IMGSTRUCT* img, int width, int height)
{
    if (GetType(img) != BINARY)
        return nullptr;
    IMGSTRUCT* result = CreateImg();
    if (result != nullptr && ShrinkBWToGrayscale(result, img, width, height) != 0) {
        delete result;
        return nullptr;
    }
    return result;
}

IMGSTRUCT* ResizeImgWithThreshold(const IMGSTRUCT* img, int width, int height, unsigned char threshold)
{
    IMGSTRUCT* grey = ShrinkImg(img, width, height);
    if (grey == nullptr)
        return nullptr;
    IMGSTRUCT* result = CreateImg();
    if (result != nullptr && GRAYToBINARY(result, grey, threshold) != 0) {
        delete result;
        result = nullptr;
    }
    FreeImg(grey);
    return result;
}

IMGSTRUCT* ResizeImg(const IMGSTRUCT* img, int width, int height)
{
    if (img == nullptr || img->dib == nullptr)
        return nullptr;
    const int bitCount = GetBitCount(img);
    if (bitCount == 8) {
        IMGSTRUCT bitonal;
        if (GRAYToBINARY(&bitonal, img, OptimalThreshold(img)) != 0)
            return nullptr;
        IMGSTRUCT* result = ShrinkImg(&bitonal, width, height);
        FreeImgstruct(&bitonal);
        return result;
    }
    if (bitCount == 1) {
        IMGSTRUCT* grey = ShrinkImg(img, width, height);
        if (grey == nullptr)
            return nullptr;
        IMGSTRUCT* result = CreateImg();
        if (result != nullptr && GRAYToBINARY(result, grey, OptimalThreshold(grey)) != 0) {
            delete result;
            result = nullptr;
        }
        FreeImg(grey);
        return result;
    }
    return nullptr;
}

IMGSTRUCT* HalfSizeImg(const IMGSTRUCT* img)
{
    if (GetType(img) != BINARY)
        return nullptr;
    IMGSTRUCT* result = CreateImg();
    if (result == nullptr)
        return nullptr;
    if (BWHalfSizeToGrayscale(result, img) != 0) {
        delete result;
        return nullptr;
    }
    result->dib->bmiHeader.biXPelsPerMeter = DpiToPelsPerMeter(GetXres(img) / 2);
    result->dib->bmiHeader.biYPelsPerMeter = DpiToPelsPerMeter(GetYres(img) / 2);
    return result;
}

unsigned char OptimalThreshold(const IMGSTRUCT* img)
{
    const int width = GetWidth(img);
    const int height = GetHeight(img);
    // Four counts of each value, one for each of four neighbouring pixels:
    // a page is mostly of one value, whose single count would have each
    // pixel wait for the one before.
    std::array<std::array<long long, 256>, 4> partCounts{};
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetLine(img, y);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            ++partCounts[0][row[x]];
            ++partCounts[1][row[x + 1]];
            ++partCounts[2][row[x + 2]];
            ++partCounts[3][row[x + 3]];
        }
        for (; x < width; ++x)
            ++partCounts[0][row[x]];
    }
    std::array<long long, 256> counts{};
    for (std::size_t g = 0; g < counts.size(); ++g)
        counts[g] = partCounts[0][g] + partCounts[1][g] + partCounts[2][g] + partCounts[3][g];
    const double total = static_cast<double>(width) * height;
    std::array<double, 256> p{};
    double m = 0.0;
    double second = 0.0;
    for (int g = 0; g < 256; ++g) {
        p[static_cast<std::size_t>(g)] = total > 0.0 ? counts[static_cast<std::size_t>(g)] / total : 0.0;
        m += g * p[static_cast<std::size_t>(g)];
        second += static_cast<double>(g) * g * p[static_cast<std::size_t>(g)];
    }
    const double v = second - m * m;
    // Running sums of the lower class.
    double lowerP = 0.0;
    double lowerGP = 0.0;
    long long lowerCount = 0;
    const long long allCount = static_cast<long long>(width) * height;
    int best = 0;
    double bestScore = 0.0;
    for (int t = 0; t < 256; ++t) {
        lowerP += p[static_cast<std::size_t>(t)];
        lowerGP += t * p[static_cast<std::size_t>(t)];
        lowerCount += counts[static_cast<std::size_t>(t)];
        const double upperP = lowerCount < allCount ? 1.0 - lowerP : 0.0;
        const double upperGP = m - lowerGP;
        const double m0 = lowerCount > 0 ? lowerGP / lowerP : 0.0;
        const double m1 = lowerCount < allCount ? upperGP / upperP : 255.0;
        const double e1 = lowerP * m0 + upperP * m1;
        const double e2 = lowerP * m0 * m0 + upperP * m1 * m1;
        const double e3 = m0 * lowerGP + m1 * upperGP;
        const double d = (e2 - e1 * e1) * v;
        const double score = d > 0.0 ? (e3 - e1 * m) / std::sqrt(d) : 0.0;
        if (t == 0 || score > bestScore) {
            bestScore = score;
            best = t;
        }
    }
    // The split above is taken 20 levels lighter, so that a pixel a sharp
    // edge covers by a good third is ink (on a page of black ink on white
    // paper the split falls near the middle and the threshold near 160).
    // On a blurred page the edges are wide grey ramps and the split itself
    // moves towards the paper; the offset on top of it would thicken every
    // stroke by a pixel or more a side and fill the hollows of heads and
    // clefs.  The threshold therefore stays within 64 % of the way from the
    // ink's level to the paper's, the same share of ink as on a sharp page.
    // The paper's level is the most common value above the split; the ink's
    // is the level of the darkest twentieth below it (the most common value
    // there is a blurred staff line's middle, lighter than the solid ink of
    // heads and beams).
    int threshold = std::min(best, 234) + 20;
    long long inkCount = 0;
    for (int g = 0; g <= best; ++g)
        inkCount += counts[static_cast<std::size_t>(g)];
    int inkLevel = -1;
    int paperLevel = -1;
    long long darker = 0;
    for (int g = 0; g < 256; ++g) {
        const long long c = counts[static_cast<std::size_t>(g)];
        if (c == 0)
            continue;
        if (g <= best) {
            darker += c;
            if (inkLevel < 0 && darker * 20 >= inkCount)
                inkLevel = g;
        } else if (paperLevel < 0 || c > counts[static_cast<std::size_t>(paperLevel)]) {
            paperLevel = g;
        }
    }
    // A sharp page's threshold, turned or resampled ones' included, lies
    // within a few levels of that share and is kept as it is: only a
    // threshold farther out than a 25th of the way is brought back.
    if (inkLevel >= 0 && paperLevel > inkLevel) {
        const int range = paperLevel - inkLevel;
        const int cap = inkLevel + range * 16 / 25;
        if (threshold > cap + range / 25)
            threshold = std::max(20, cap);
    }
    return static_cast<unsigned char>(threshold);
}

double ComputeBackgroundPercent(const IMGSTRUCT* img)
{
    const int width = std::max(GetWidth(img), 8);
    const int height = GetHeight(img);
    const int bytes = width / 8;
    long long set = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetLine(img, y);
        for (int b = 0; b < bytes; ++b)
            set += __builtin_popcount(row[b]);
    }
    return static_cast<double>(set) / (static_cast<double>(height) * bytes * 8);
}

} // namespace qn
