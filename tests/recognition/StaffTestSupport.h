// A bitonal page of the tests' own, drawn pixel by pixel, and a recognition
// context holding its header and run tables.
#pragma once

#include "Mac/MacOthers/Imaging/Img.h"
#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogRoutines.h"

#include "LocTestSupport.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace qn::test {

// A white 1-bit page of the image library (its rows are not cleared when
// it is made).
inline IMGSTRUCT* BlankBitonalPage(int height, int width)
{
    IMGSTRUCT* page = NewImgBW(height, width);
    if (page != nullptr)
        for (int y = 0; y < height; ++y)
            std::memset(GetImgLine(page, y), 0, static_cast<size_t>(GetRowSize(page)));
    return page;
}

class TestPage
{
public:
    TestPage(int width, int height) : width(width), height(height), ink(static_cast<size_t>(width) * height, 0) {}

    bool At(int x, int y) const { return ink[static_cast<size_t>(y) * width + x] != 0; }
    void Set(int x, int y, bool black = true)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            ink[static_cast<size_t>(y) * width + x] = black ? 1 : 0;
    }
    void Fill(int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                Set(x, y);
    }
    // A straight line of the given thickness from (x0, y0) to (x1, y1),
    // x0 < x1, y interpolated.
    void Line(int x0, int y0, int x1, int y1, int thickness)
    {
        for (int x = x0; x < x1; ++x) {
            const int y = y0 + static_cast<int>(static_cast<long long>(y1 - y0) * (x - x0) / std::max(1, x1 - x0));
            for (int t = 0; t < thickness; ++t)
                Set(x, y + t);
        }
    }
    // A stave of `lines` lines, the top one at y, `spacing` apart.
    void Stave(int x0, int x1, int y, int spacing, int thickness, int lines = 5, int drift = 0)
    {
        for (int l = 0; l < lines; ++l)
            Line(x0, y + l * spacing, x1, y + l * spacing + drift, thickness);
    }

    // The page as the recognition reads it: rows bottom-up, a 0 bit black
    // (zeroIsBlack = true) or a 1 bit black; the fill bits white.
    std::vector<char> Pixels(const TiffStruct& header) const
    {
        const bool zeroIsBlack = header.zeroIsBlack != 0;
        std::vector<char> bits(header.imageSize, zeroIsBlack ? char(0xFF) : char(0));
        for (int y = 0; y < height; ++y) {
            unsigned char* row =
                reinterpret_cast<unsigned char*>(bits.data()) + static_cast<size_t>(height - 1 - y) * header.bytesPerRow;
            for (int x = 0; x < width; ++x) {
                const bool bit = At(x, y) != zeroIsBlack;
                if (bit)
                    row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
                else
                    row[x >> 3] &= static_cast<unsigned char>(~(0x80 >> (x & 7)));
            }
        }
        return bits;
    }

    int width;
    int height;
    std::vector<uint8_t> ink;
};

// A context over a test page: header, run tables and a page description.
struct PageContext
{
    explicit PageContext(const TestPage& page, int dpi = 300, bool zeroIsBlack = true) : context(nullptr)
    {
        context.pageHeader = MakeTiffStruct(page.width, page.height, zeroIsBlack);
        context.SetResolution(dpi);
        pixels = page.Pixels(context.pageHeader);
        CRLE& rle = context.crle;
        int rowCapacity = static_cast<int>(context.pageHeader.imageSize / 2);
        int colCapacity = rowCapacity;
        RecogBlockObtain(rle.rowRunsHandle, rle.rowRuns, kBlockMovable, static_cast<size_t>(rowCapacity));
        RecogBlockObtain(rle.colRunsHandle, rle.colRuns, kBlockMovable, static_cast<size_t>(colCapacity));
        rowLength = CRLE::ConvertTIFFtoRLEHor(&context.pageHeader, pixels.data(), &rle.rowRunsHandle, &rle.rowRuns,
                                              &rowCapacity);
        colLength = CRLE::ConvertTIFFtoRLEVer(&context.pageHeader, pixels.data(), &rle.colRunsHandle, &rle.colRuns,
                                              &colCapacity);
        RecogBlockObtain(context.pageDescrHandle, context.pageDescr, kBlockZeroFill, sizeof(PageDescr));
    }

    CRLE& rle() { return context.crle; }
    PageDescr& page() { return *context.pageDescr; }

    CRecogRoutines context;
    std::vector<char> pixels;
    int rowLength = 0;
    int colLength = 0;
};

// A 1200 x 900 page with two staves drawn and described (lines 20 apart
// and 2 thick, tops at 300 and 600, from x 100 to 1100) and ink drawn by
// the test.
struct TwoStavePage
{
    template <class Draw>
    explicit TwoStavePage(Draw draw) : page(Drawn(draw)), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 2;
        MakeStaveDescr(pd.staves[0], 100, 1100, 300, 20, 5, 10);
        MakeStaveDescr(pd.staves[1], 100, 1100, 600, 20, 5, 10);
    }
    template <class Draw>
    static TestPage Drawn(Draw draw)
    {
        TestPage p(1200, 900);
        p.Stave(100, 1100, 300, 20, 2);
        p.Stave(100, 1100, 600, 20, 2);
        draw(p);
        return p;
    }
    TestPage page;
    PageContext ctx;
};

} // namespace qn::test
