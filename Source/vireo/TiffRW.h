// Multi-page TIFF files through libtiff, one page (directory) at a time.
//
// Files are untrusted: a page is described and read only when its width,
// height and scanline size lie within the limits below, a file of more
// pages than the limit has none, and a read fills only a buffer of the size
// it is given.
#pragma once

#include <cstddef>
#include <memory>

typedef struct tiff TIFF;

namespace vireo {

class Image;

// Vireo::TiffRW: page-by-page TIFF reading and writing; untrusted files: width, height and scanline
// size capped (2^28 pixels a page, 64 MB a scanline), files of more than 10,000 pages have none, raw
// reads take the buffer's size and refuse a page that does not fit.
class TiffRW
{
public:
    enum Mode { Read = 0, Write = 1 };

    enum Format {
        Bilevel1MinIsWhite = 0,
        Bilevel1MinIsBlack = 1,
        Gray8MinIsBlack = 2,
        Gray8MinIsWhite = 3, // reading only
        Rgba32 = 4,
        Rgb24 = 5
    };

    struct Info
    {
        Info(int w = 0, int h = 0, Format f = Gray8MinIsBlack, int c = 1, float xRes = -1, float yRes = -1)
            : width(w), height(h), format(f), compression(c), xResolution(xRes), yResolution(yRes)
        {
        }
        int width;
        int height;
        Format format;
        int compression;   // the TIFF compression code
        float xResolution; // -1: none
        float yResolution;
    };

    static const unsigned long long kMaxPixelsPerPage = 1ULL << 28;
    static const long long kMaxScanlineSize = 1LL << 26;
    static const int kMaxPages = 10000;

    TiffRW() = default;
    TiffRW(const char* fileName, Mode mode);
    ~TiffRW();
    TiffRW(const TiffRW&) = delete;
    TiffRW& operator=(const TiffRW&) = delete;

    // Opens with libtiff, for writing when the mode is non-zero; does not
    // close a file that is already open.
    bool Open(const char* fileName, Mode mode);
    bool IsOpen() const { return m_tiff != nullptr; }

    // Appends one page of top-down rows; true when libtiff wrote it.
    bool WriteImage(const unsigned char* pixels, unsigned width, unsigned height, Format format,
                    unsigned short compression, float xResolution, float yResolution);
    // Rows are libtiff's scanline size plus the padding apart; with bottomUp
    // the buffer holds the picture upside down.
    bool WriteImage(const unsigned char* pixels, const Info& info, int rowPadding, bool bottomUp);

    // The number of pages; -1 when the file is not open for reading; 0 when
    // the first page cannot be selected or there are more than kMaxPages.
    int GetNImages() const;
    // False for pages this reader does not accept.
    bool GetImageInfo(int page, Info& info) const;
    // The bytes a raw read of the page needs (height times the scanline
    // size); 0 for a page that cannot be read.
    size_t GetImageByteCount(int page) const;
    // Reads the page's raw scanlines; false when they would not fit into
    // bufferSize bytes, the orientation is not top-left, or a read fails.
    bool ReadImage(int page, unsigned char* buffer, size_t bufferSize) const;
    // Grey and RGB pages as an image; null otherwise.
    std::shared_ptr<Image> ReadImage(int page) const;

    // Expands a 1-bit picture (rows of (width + 7) / 8 bytes, most
    // significant bit leftmost) into width x height grey bytes.
    static void miniToGrayscale(const unsigned char* bits, unsigned width, unsigned height, Format format,
                                unsigned char* grey);
    // The same into grey, RGB or RGBA pixels; walks backwards, so out may be
    // bits itself when it is large enough.
    static void convert(const unsigned char* bits, unsigned width, unsigned height, Format format, unsigned char* out,
                        Format outFormat);

private:
    bool selectPage(int page) const;
    // The page's scanline size when it is within the limits, else -1.
    long long checkedScanline() const;

    TIFF* m_tiff = nullptr;
    Mode m_mode = Read;
};

} // namespace vireo
