// A page record's 1-bit bitmap (header, two colour entries, rows bottom up,
// a set bit white) made from a test page's pixels, for the passes that erase
// from the page bitmap and put it back.
#pragma once

#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecognizedPageInfo.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace qn::test {

struct PageBitmap
{
    // rows: bytesPerRow x height bytes as the header describes them.
    PageBitmap(const TiffStruct& header, const std::vector<char>& rows)
        : width(header.width), height(header.height), stride(header.bytesPerRow)
    {
        bytes.assign(sizeof(tagBITMAPINFOHEADER) + 8, 0);
        tagBITMAPINFOHEADER h{};
        h.biSize = sizeof(tagBITMAPINFOHEADER);
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = 1;
        std::memcpy(bytes.data(), &h, sizeof h);
        bytes.insert(bytes.end(), rows.begin(), rows.end());
        std::memset(&info, 0, sizeof info);
        info.bitonalDib = dib();
    }
    tagBITMAPINFO* dib() { return reinterpret_cast<tagBITMAPINFO*>(bytes.data()); }
    uint8_t* row(int y) { return bytes.data() + sizeof(tagBITMAPINFOHEADER) + 8 + (height - 1 - y) * stride; }
    bool black(int x, int y) { return (row(y)[x >> 3] & (0x80 >> (x & 7))) == 0; }
    void Whiten(int left, int top, int right, int bottom) { Paint(left, top, right, bottom, true); }
    void Blacken(int left, int top, int right, int bottom) { Paint(left, top, right, bottom, false); }
    void Paint(int left, int top, int right, int bottom, bool white)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
                row(y)[x >> 3] = static_cast<uint8_t>(white ? row(y)[x >> 3] | bit : row(y)[x >> 3] & ~bit);
            }
    }
    // A copy of the whole block, as the page stores one.
    std::unique_ptr<uint8_t[]> Copy() const
    {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        return copy;
    }

    int width, height, stride;
    std::vector<uint8_t> bytes;
    RECOGNIZED_PAGE_INFO info;
};

} // namespace qn::test
