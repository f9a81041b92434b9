// Small builders and readers of page images for the imaging tests.
#pragma once

#include "Mac/MacOthers/Imaging/Img.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {

struct ImgDeleter
{
    void operator()(IMGSTRUCT* img) const { FreeImg(img); }
};
using ImgPtr = std::unique_ptr<IMGSTRUCT, ImgDeleter>;

// A bitonal image from rows of '#' (set) and '.' (clear), top row first.
inline ImgPtr MakeBits(const std::vector<std::string>& rows)
{
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    ImgPtr img(NewImgBW(height, width));
    std::memset(img->bits, 0, static_cast<std::size_t>(GetImgBitmapSize(img.get())));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#')
                GetLine(img.get(), y)[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
    return img;
}

inline ImgPtr MakeBlank(int width, int height, bool set = false)
{
    ImgPtr img(NewImgBW(height, width));
    std::memset(img->bits, set ? 0xFF : 0, static_cast<std::size_t>(GetImgBitmapSize(img.get())));
    return img;
}

inline bool BitAt(const IMGSTRUCT* img, int x, int y)
{
    return (GetLine(img, y)[x >> 3] & (0x80u >> (x & 7))) != 0;
}

inline void SetBitAt(IMGSTRUCT* img, int x, int y)
{
    GetLine(img, y)[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
}

// The rows as '#' and '.', top row first.
inline std::vector<std::string> RowsOf(const IMGSTRUCT* img)
{
    std::vector<std::string> rows;
    for (int y = 0; y < GetHeight(img); ++y) {
        std::string row;
        for (int x = 0; x < GetWidth(img); ++x)
            row += BitAt(img, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A grey image whose levels come from the function of (x, y).
template <class F>
ImgPtr MakeGrey(int width, int height, F level)
{
    ImgPtr img(CreateImg());
    EXPECT_EQ(AllocImgstruct(img.get(), height, width, GRAY), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            GetLine(img.get(), y)[x] = static_cast<unsigned char>(level(x, y));
    return img;
}

// Whether the two images hold the same pixels (whole bits of each row).
inline bool SamePixels(const IMGSTRUCT* a, const IMGSTRUCT* b)
{
    if (GetWidth(a) != GetWidth(b) || GetHeight(a) != GetHeight(b) || GetBitCount(a) != GetBitCount(b))
        return false;
    const long long bits = static_cast<long long>(GetWidth(a)) * GetBitCount(a);
    for (int y = 0; y < GetHeight(a); ++y) {
        const unsigned char* ra = GetLine(a, y);
        const unsigned char* rb = GetLine(b, y);
        if (std::memcmp(ra, rb, static_cast<std::size_t>(bits / 8)) != 0)
            return false;
        if (bits % 8 != 0) {
            const unsigned mask = (0xFF00u >> (bits % 8)) & 0xFFu;
            if ((ra[bits / 8] & mask) != (rb[bits / 8] & mask))
                return false;
        }
    }
    return true;
}

// A page-like bitonal image: staves of five lines with note-like blobs,
// deterministic from the seed.
inline ImgPtr MakeMusicPage(int width, int height)
{
    ImgPtr img = MakeBlank(width, height);
    const int spacing = height / 60;
    for (int stave = 0; stave < 10; ++stave) {
        const int top = height / 14 + stave * (height / 11);
        for (int line = 0; line < 5; ++line) {
            const int y = top + line * spacing;
            for (int t = 0; t < 3; ++t)
                for (int x = width / 12; x < width - width / 12; ++x)
                    SetBitAt(img.get(), x, y + t);
        }
        for (int note = 0; note < 16; ++note) {
            const int cx = width / 8 + note * (width * 3 / 4) / 16;
            const int cy = top + ((note * 7 + stave * 3) % 9) * spacing / 2;
            for (int dy = -spacing / 2; dy <= spacing / 2; ++dy)
                for (int dx = -spacing * 2 / 3; dx <= spacing * 2 / 3; ++dx)
                    if (cy + dy >= 0 && cy + dy < height)
                        SetBitAt(img.get(), cx + dx, cy + dy);
        }
    }
    return img;
}

} // namespace qn::test
