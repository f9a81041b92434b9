#include "Mac/MacOthers/Imaging/ImgGeometry.h"

#include "Mac/MacOthers/Imaging/DibOps.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgDiag.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace qn {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kPi = 3.14159265358979323846;

inline bool Bit(const unsigned char* row, long x)
{
    return (row[x >> 3] & (0x80u >> (x & 7))) != 0;
}

inline void SetBit(unsigned char* row, long x)
{
    row[x >> 3] = static_cast<unsigned char>(row[x >> 3] | (0x80u >> (x & 7)));
}

inline void ClearBit(unsigned char* row, long x)
{
    row[x >> 3] = static_cast<unsigned char>(row[x >> 3] & ~(0x80u >> (x & 7)));
}

int AllocLike(IMGSTRUCT* dst, const IMGSTRUCT* src, int type, int width, int height)
{
    const int code = AllocImgstruct(dst, height, width, type);
    if (code != 0)
        return code;
    SetXres(dst, GetXres(src));
    SetYres(dst, GetYres(src));
    return 0;
}

const std::array<unsigned char, 256>& ReversedBytes()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned r = 0;
            for (int k = 0; k < 8; ++k)
                if (i & (1u << k))
                    r |= 0x80u >> k;
            t[i] = static_cast<unsigned char>(r);
        }
        return t;
    }();
    return table;
}

// The quarter and half turns of GRAY and BINARY images.
int RotateRight(IMGSTRUCT* dst, const IMGSTRUCT* src, int quarter)
{
    const int type = GetType(src);
    if (type != GRAY && type != BINARY) {
        Warning("Rotate", 1, "Image type not supported");
        return -4;
    }
    const int w = GetWidth(src);
    const int h = GetHeight(src);
    const bool swapSides = quarter != 2;
    IMGSTRUCT result;
    const int code = AllocLike(&result, src, type, swapSides ? h : w, swapSides ? w : h);
    if (code != 0)
        return code;
    const bool bitonal = type == BINARY;
    if (bitonal)
        std::memset(result.bits, 0, static_cast<std::size_t>(GetImgBitmapSize(&result)));
    if (quarter == 2 && bitonal && w % 8 == 0) {
        const auto& reversed = ReversedBytes();
        const int bytes = w / 8;
        for (int y = 0; y < h; ++y) {
            const unsigned char* in = GetLine(src, y);
            unsigned char* out = GetLine(&result, h - 1 - y);
            for (int b = 0; b < bytes; ++b)
                out[bytes - 1 - b] = reversed[in[b]];
        }
    } else {
        for (int y = 0; y < h; ++y) {
            const unsigned char* in = GetLine(src, y);
            for (int x = 0; x < w; ++x) {
                int tx;
                int ty;
                if (quarter == 1) {        // +90
                    tx = y;
                    ty = w - 1 - x;
                } else if (quarter == 3) { // -90
                    tx = h - 1 - y;
                    ty = x;
                } else {
                    tx = w - 1 - x;
                    ty = h - 1 - y;
                }
                unsigned char* out = GetLine(&result, ty);
                if (bitonal) {
                    if (Bit(in, x))
                        SetBit(out, tx);
                } else {
                    out[tx] = in[x];
                }
            }
        }
    }
    if (bitonal) {
        // The palette of the source is kept.
        std::memcpy(GetImgPalette(&result), GetImgPalette(src), 8);
    }
    if (quarter == 1)
        MultLinear(src, &result, 0, w, kPi / 2);
    else if (quarter == 3)
        MultLinear(src, &result, h, 0, -kPi / 2);
    else
        MultLinear(src, &result, w, h, kPi);
    *dst = result;
    return 0;
}

} // namespace

int Rotate(IMGSTRUCT* dst, const IMGSTRUCT* src, double angle, int whiteFill)
{
    Warning("Rotate", 3, "Rotation d'image d'un angle = %f", angle);
    if (angle > 180.0)
        angle -= 360.0;
    else if (angle <= -180.0)
        angle += 360.0;
    if (angle == 0.0)
        return CopyImgstruct(dst, src);
    if (angle == 90.0)
        return RotateRight(dst, src, 1);
    if (angle == -90.0)
        return RotateRight(dst, src, 3);
    if (angle == 180.0)
        return RotateRight(dst, src, 2);
    const int type = GetType(src);
    if (type != GRAY && type != BINARY) {
        Warning("Rotate", 1, "Image type not supported");
        return -4;
    }
    const double a = angle / kDegreesPerRadian;
    const double s = std::sin(a);
    const double c = std::cos(a);
    const int w = GetWidth(src);
    const int h = GetHeight(src);
    const int nw = static_cast<int>(std::fabs(c) * w + std::fabs(s) * h + 0.5);
    const int nh = static_cast<int>(std::fabs(s) * w + std::fabs(c) * h + 0.5);
    if (type == BINARY && whiteFill != 0) {
        if (nw == w && nh == h)
            return CopyImgstruct(dst, src);
        IMGSTRUCT result;
        const int code = AllocLike(&result, src, BINARY, nw, nh);
        if (code != 0)
            return code;
        std::memset(result.bits, 0, static_cast<std::size_t>(GetImgBitmapSize(&result)));
        const double hw = w * 0.5;
        const double hh = h * 0.5;
        const int bytes = (w + 7) / 8;
        for (int y = 0; y < h; ++y) {
            const unsigned char* in = GetLine(src, y);
            const double dy = y - hh;
            for (int b = 0; b < bytes; ++b) {
                if (in[b] == 0)
                    continue;
                for (int k = 0; k < 8; ++k) {
                    const int x = 8 * b + k;
                    if (x >= w || !(in[b] & (0x80u >> k)))
                        continue;
                    const double dx = x - hw;
                    const double fx = c * dx + s * dy + nw * 0.5;
                    const double fy = c * dy - s * dx + nh * 0.5;
                    const long tx = static_cast<long>(fx);
                    const long ty = static_cast<long>(fy);
                    if (fx < 0.0 || fy < 0.0 || tx >= nw || ty >= nh)
                        continue;
                    SetBit(GetLine(&result, static_cast<int>(ty)), tx);
                }
            }
        }
        MultLinear(src, &result, nw / 2.0 - c * w / 2.0 - s * h / 2.0, s * w / 2.0 + nh / 2.0 - c * h / 2.0, a);
        *dst = result;
        return 0;
    }
    IMGSTRUCT result;
    const int code = AllocLike(&result, src, type, nw, nh);
    if (code != 0)
        return code;
    const bool bitonal = type == BINARY;
    if (bitonal)
        std::memset(result.bits, 0, static_cast<std::size_t>(GetImgBitmapSize(&result)));
    const int hw = w / 2;
    const int hh = h / 2;
    const int hnw = nw / 2;
    const int hnh = nh / 2;
    const unsigned char greyFill = whiteFill != 0 ? 255 : 0;
    for (int i = 0; i < nh; ++i) {
        unsigned char* out = GetLine(&result, i);
        const double f = i - hnh;
        for (int j = 0; j < nw; ++j) {
            const double g = j - hnw;
            const double fx = c * g + s * f + hw + 0.5;
            const double fy = c * f - s * g + hh + 0.5;
            const long x = static_cast<long>(fx);
            const long y = static_cast<long>(fy);
            const bool inside = fx >= 0.0 && fy >= 0.0 && x < w && y < h;
            if (bitonal) {
                if (!inside || Bit(GetLine(src, static_cast<int>(y)), x))
                    SetBit(out, j);
            } else {
                out[j] = inside ? GetLine(src, static_cast<int>(y))[x] : greyFill;
            }
        }
    }
    MultLinear(src, &result, hnw - c * hw - s * hh, s * hw + hnh - c * hh, a);
    *dst = result;
    return 0;
}

int RotateImg(IMGSTRUCT* img, double angle)
{
    IMGSTRUCT result;
    if (Rotate(&result, img, angle, 1) != 0)
        return -1;
    double normal = angle;
    if (normal > 180.0)
        normal -= 360.0;
    else if (normal <= -180.0)
        normal += 360.0;
    if (normal == 90.0 || normal == -90.0) {
        const std::int32_t x = result.dib->bmiHeader.biXPelsPerMeter;
        result.dib->bmiHeader.biXPelsPerMeter = result.dib->bmiHeader.biYPelsPerMeter;
        result.dib->bmiHeader.biYPelsPerMeter = x;
    }
    FreeImgstruct(img);
    *img = result;
    return 0;
}

int RotateImgEx(IMGSTRUCT* img, double angle, int flag)
{
    if (img == nullptr || img->dib == nullptr || img->bits == nullptr)
        return 0;
    return RotateByAngle(&img->dib, angle, flag, img->bits);
}

int TurnGreySmoothly(IMGSTRUCT* img, double degrees, unsigned char fill)
{
    if (img == nullptr || img->dib == nullptr || img->bits == nullptr || GetType(img) != GRAY ||
        GetBitCount(img) != 8)
        return -4;
    const long width = GetWidth(img);
    const long height = GetHeight(img);
    const long rowBytes = img->rowSize;
    if (width <= 0 || height <= 0 || rowBytes < width)
        return -4;
    if (degrees == 0.0)
        return 0;
    std::vector<unsigned char> source;
    try {
        source.assign(img->bits, img->bits + static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // In stored rows about the centre RotateByAngle turns about: a pixel at
    // (u, v) goes to (c u + s v, c v - s u), so each one turned comes from
    // (c u - s v, s u + c v).
    const double theta = degrees / kDegreesPerRadian;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double cx = static_cast<double>(width / 2);
    const double cy = static_cast<double>(height / 2);
    const auto at = [&](long x, long y) -> int {
        return x < 0 || y < 0 || x >= width || y >= height
                   ? fill
                   : source[static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes) + static_cast<std::size_t>(x)];
    };
    for (long i = 0; i < height; ++i) {
        unsigned char* out = img->bits + static_cast<std::size_t>(i) * static_cast<std::size_t>(rowBytes);
        const double v = static_cast<double>(i) - cy;
        double fx = c * -cx - s * v + cx;
        double fy = s * -cx + c * v + cy;
        for (long j = 0; j < width; ++j, fx += c, fy += s) {
            const double flx = std::floor(fx);
            const double fly = std::floor(fy);
            const long x = static_cast<long>(flx);
            const long y = static_cast<long>(fly);
            if (x < -1 || y < -1 || x >= width || y >= height) {
                out[j] = fill;
                continue;
            }
            const double ax = fx - flx;
            const double ay = fy - fly;
            const double top = at(x, y) * (1.0 - ax) + at(x + 1, y) * ax;
            const double bottom = at(x, y + 1) * (1.0 - ax) + at(x + 1, y + 1) * ax;
            out[j] = static_cast<unsigned char>(std::clamp(top * (1.0 - ay) + bottom * ay + 0.5, 0.0, 255.0));
        }
    }
    return 0;
}

int Crop(IMGSTRUCT* dst, const IMGSTRUCT* src, int x, int y, int width, int height)
{
    if (src == nullptr || src->dib == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        static_cast<long long>(x) + width > GetWidth(src) || static_cast<long long>(y) + height > GetHeight(src))
        return -4;
    const int type = GetType(src);
    int bytesPerPixel = 0;
    switch (type) {
    case BINARY: break;
    case GRAY: bytesPerPixel = 1; break;
    case COLOR24: bytesPerPixel = 3; break;
    case COLOR32: bytesPerPixel = 4; break;
    case GRAY16: bytesPerPixel = 2; break;
    default: return -4;
    }
    IMGSTRUCT result;
    const int code = AllocLike(&result, src, type, width, height);
    if (code != 0)
        return code;
    for (int row = 0; row < height; ++row) {
        const unsigned char* in = GetLine(src, y + row);
        unsigned char* out = GetLine(&result, row);
        if (type != BINARY) {
            std::memcpy(out, in + static_cast<long long>(x) * bytesPerPixel,
                        static_cast<std::size_t>(width) * bytesPerPixel);
            continue;
        }
        std::memset(out, 0, static_cast<std::size_t>(result.rowSize));
        const int shift = x & 7;
        const unsigned char* from = in + (x >> 3);
        const int bytes = (width + 7) / 8;
        const int available = (GetWidth(src) + 7) / 8 - (x >> 3);
        for (int b = 0; b < bytes; ++b) {
            unsigned v = static_cast<unsigned>(from[b]) << shift;
            if (shift != 0 && b + 1 < available)
                v |= from[b + 1] >> (8 - shift);
            out[b] = static_cast<unsigned char>(v);
        }
        if (width % 8 != 0)
            out[bytes - 1] = static_cast<unsigned char>(out[bytes - 1] & (0xFF00u >> (width % 8)));
    }
    if (type == BINARY)
        std::memcpy(GetImgPalette(&result), GetImgPalette(src), 8);
    MultLinear(src, &result, -x, -y, 0.0);
    *dst = result;
    return 0;
}

IMGSTRUCT* ExtractImgArea(const IMGSTRUCT* img, int x, int y, int width, int height)
{
    if (img == nullptr || img->dib == nullptr)
        return nullptr;
    if (static_cast<long long>(x) + width >= GetWidth(img))
        width = GetWidth(img) - x;
    if (static_cast<long long>(y) + height >= GetHeight(img))
        height = GetHeight(img) - y;
    IMGSTRUCT* result = CreateImg();
    if (result == nullptr)
        return nullptr;
    if (Crop(result, img, x, y, width, height) != 0) {
        delete result;
        return nullptr;
    }
    return result;
}

int AutoCrop(IMGSTRUCT* dst, const IMGSTRUCT* src)
{
    const int type = GetType(src);
    const int w = GetWidth(src);
    const int h = GetHeight(src);
    if (type == GRAY) {
        int x = -1;
        int endx = -1;
        for (int col = 0; col < w; ++col) {
            for (int row = 0; row < h; ++row) {
                if (GetLine(src, row)[col] != 255) {
                    if (x < 0)
                        x = col;
                    endx = col;
                    break;
                }
            }
        }
        if (x < 0)
            return -4;
        int y = -1;
        int endy = -1;
        for (int row = 0; row < h; ++row) {
            const unsigned char* line = GetLine(src, row);
            for (int col = x; col <= endx; ++col) {
                if (line[col] != 255) {
                    if (y < 0)
                        y = row;
                    endy = row;
                    break;
                }
            }
        }
        Warning("AutoCropGRAY", 3, "x=%d y=%d endx=%d endy=%d imgw=%d imgh=%d", x, y, endx, endy, w, h);
        return Crop(dst, src, x, y, endx - x + 1, endy - y + 1);
    }
    if (type == BINARY) {
        const int bytes = (w + 7) / 8;
        const unsigned lastMask = w % 8 == 0 ? 0xFFu : (0xFF00u >> (w % 8)) & 0xFFu;
        auto hasInk = [&](int row) {
            const unsigned char* line = GetLine(src, row);
            for (int b = 0; b < bytes; ++b) {
                const unsigned v = b == bytes - 1 ? (line[b] & lastMask) : line[b];
                if (v != 0)
                    return true;
            }
            return false;
        };
        int y = -1;
        int end = -1;
        for (int row = 0; row < h; ++row) {
            if (hasInk(row)) {
                if (y < 0)
                    y = row;
                end = row + 1;
            }
        }
        if (y < 0)
            return -4;
        int x = w;
        int endx = -1;
        for (int row = y; row < end; ++row) {
            const unsigned char* line = GetLine(src, row);
            for (int b = 0; b < bytes; ++b) {
                if (line[b] == 0)
                    continue;
                for (int k = 0; k < 8; ++k) {
                    const int col = 8 * b + k;
                    if (col < w && (line[b] & (0x80u >> k))) {
                        x = std::min(x, col);
                        endx = std::max(endx, col);
                    }
                }
            }
        }
        Warning("AutoCropBINARY", 3, "x=%d y=%d endx=%d endy=%d imgw=%d imgh=%d", x, y, endx, end - 1, w, h);
        return Crop(dst, src, x, y, endx - x + 1, end - y);
    }
    Warning("AutoCrop", 1, "Image type not supported");
    return -4;
}

int Despeckle(IMGSTRUCT* dst, const IMGSTRUCT* src)
{
    if (GetType(src) != BINARY) {
        Warning("Despeckle", 1, "Image type not supported");
        return -4;
    }
    const int code = CopyImgstruct(dst, src);
    if (code != 0) {
        Warning("Despeckle", 1, "Pb copy image");
        return code;
    }
    const int w = GetWidth(src);
    const int h = GetHeight(src);
    auto black = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && Bit(GetLine(src, y), x);
    };
    // Whether the black pixel at (x, y) is a speck.
    auto speck = [&](int x, int y) {
        int near = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx != 0 || dy != 0) && black(x + dx, y + dy))
                    ++near;
        if (near == 0)
            return true;
        if (near >= 4)
            return false;
        int total = near;
        for (int dy = -2; dy <= 2 && total <= 3; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (dx > -2 && dx < 2 && dy > -2 && dy < 2)
                    continue;
                if (black(x + dx, y + dy) && ++total > 3)
                    break;
            }
        }
        return total <= 3;
    };
    for (int y = 2; y <= h - 3; ++y) {
        const unsigned char* line = GetLine(src, y);
        unsigned char* out = GetLine(dst, y);
        for (int b = 0; b < (w + 7) / 8; ++b) {
            if (line[b] == 0)
                continue;
            for (int k = 0; k < 8; ++k) {
                const int x = 8 * b + k;
                if (x < 2 || x > w - 3 || !(line[b] & (0x80u >> k)))
                    continue;
                if (speck(x, y))
                    ClearBit(out, x);
            }
        }
    }
    const int cornerRows[4] = {0, 1, h - 2, h - 1};
    const int cornerColumns[4] = {0, 1, w - 2, w - 1};
    for (int ry = 0; ry < 4; ++ry) {
        for (int rx = 0; rx < 4; ++rx) {
            const int x = cornerColumns[rx];
            const int y = cornerRows[ry];
            if (x < 0 || y < 0 || x >= w || y >= h)
                continue;
            // The same pixel may be named twice on a tiny image.
            if ((rx >= 2 && x < 2) || (ry >= 2 && y < 2))
                continue;
            if (black(x, y) && speck(x, y))
                ClearBit(GetLine(dst, y), x);
        }
    }
    return 0;
}

int CopyImgTo(IMGSTRUCT* dst, const IMGSTRUCT* src, int x, int y, int combine)
{
    if (GetType(dst) != BINARY || GetType(src) != BINARY)
        return -1;
    x &= ~7;
    const int w = GetWidth(src);
    const int h = GetHeight(src);
    // The source must lie inside the destination; what would not is left out.
    const int rows = std::min(h, GetHeight(dst) - y);
    const int columns = std::min(w, GetWidth(dst) - x);
    if (x < 0 || y < 0 || rows <= 0 || columns <= 0)
        return 0;
    const int byteStart = x / 8;
    for (int row = 0; row < rows; ++row) {
        const unsigned char* in = GetLine(src, row);
        unsigned char* out = GetLine(dst, y + row) + byteStart;
        const int bytes = columns / 8;
        for (int b = 0; b < bytes; ++b)
            out[b] = static_cast<unsigned char>(combine != 0 ? (out[b] & in[b]) : in[b]);
        for (int col = 8 * bytes; col < columns; ++col) {
            const bool set = Bit(in, col);
            if (combine != 0) {
                if (!set)
                    ClearBit(out, col);
            } else if (set) {
                SetBit(out, col);
            } else {
                ClearBit(out, col);
            }
        }
    }
    return 0;
}

int EraseRectWith(IMGSTRUCT* img, int x, int y, int width, int height, int value)
{
    if (GetType(img) != BINARY)
        return -1;
    // Held to the image, so that a rectangle reaching out writes nothing outside.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = static_cast<int>(std::min<long long>(static_cast<long long>(x) + width, GetWidth(img)));
    const int bottom = static_cast<int>(std::min<long long>(static_cast<long long>(y) + height, GetHeight(img)));
    for (int row = top; row < bottom; ++row) {
        unsigned char* line = GetLine(img, row);
        int col = left;
        while (col < right) {
            if ((col & 7) == 0 && col + 8 <= right) {
                line[col >> 3] = value != 0 ? 0xFF : 0x00;
                col += 8;
                continue;
            }
            if (value != 0)
                SetBit(line, col);
            else
                ClearBit(line, col);
            ++col;
        }
    }
    return 0;
}

int IsImgErased(const IMGSTRUCT* img)
{
    if (img == nullptr || img->dib == nullptr)
        return 0;
    const int bpp = GetBitCount(img);
    const int w = GetWidth(img);
    const int h = GetHeight(img);
    if (bpp == 1 || bpp == 4) {
        auto pixel = [&](const unsigned char* row, int x) {
            if (bpp == 1)
                return (row[x >> 3] >> (7 - (x & 7))) & 1;
            return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
        };
        const int first = pixel(GetLine(img, 0), 0);
        const unsigned char full = bpp == 1 ? (first ? 0xFF : 0x00) : static_cast<unsigned char>(first * 0x11);
        const int wholeBytes = w * bpp / 8;
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = GetLine(img, y);
            for (int b = 0; b < wholeBytes; ++b)
                if (row[b] != full)
                    return 0;
            for (int x = wholeBytes * 8 / bpp; x < w; ++x)
                if (pixel(row, x) != first)
                    return 0;
        }
        return 1;
    }
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return 0;
    const int size = bpp / 8;
    const unsigned char* first = GetLine(img, 0);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = GetLine(img, y);
        for (int x = 0; x < w; ++x)
            if (std::memcmp(row + static_cast<long long>(x) * size, first, static_cast<std::size_t>(size)) != 0)
                return 0;
    }
    return 1;
}

} // namespace qn
