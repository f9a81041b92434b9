// Multi-page TIFF files through libtiff, one page (directory) at a time.
// So far the writing side and the page count.
#pragma once

typedef struct tiff TIFF;

namespace vireo {

class TiffRW
{
public:
    enum Mode { Read = 0, Write = 1 };

    enum Format {
        Bilevel1MinIsWhite = 0,
        Bilevel1MinIsBlack = 1,
        Gray8MinIsBlack = 2,
        Gray8MinIsWhite = 3,  // reading only
        Rgba32 = 4,
        Rgb24 = 5
    };

    struct Info
    {
        Info(int w, int h, Format f, int c, float xRes, float yRes)
            : width(w), height(h), format(f), compression(c), xResolution(xRes), yResolution(yRes)
        {
        }
        int width;
        int height;
        Format format;
        int compression;     // the TIFF compression code
        float xResolution;   // -1: none
        float yResolution;
    };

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

    // The number of pages; -1 when the file is not open for reading.
    int GetNImages() const;

private:
    TIFF* m_tiff = nullptr;
    Mode m_mode = Read;
};

} // namespace vireo
