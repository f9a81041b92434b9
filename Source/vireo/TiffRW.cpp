#include "vireo/TiffRW.h"

#include "vireo/Image.h"

#include <algorithm>
#include <vector>

#include <tiffio.h>

namespace vireo {

namespace {

int Photometric(TiffRW::Format format)
{
    switch (format) {
    case TiffRW::Bilevel1MinIsWhite: return PHOTOMETRIC_MINISWHITE;
    case TiffRW::Bilevel1MinIsBlack:
    case TiffRW::Gray8MinIsBlack: return PHOTOMETRIC_MINISBLACK;
    default: return PHOTOMETRIC_RGB;
    }
}

int BitsPerSample(TiffRW::Format format)
{
    return format == TiffRW::Bilevel1MinIsWhite || format == TiffRW::Bilevel1MinIsBlack ? 1 : 8;
}

int SamplesPerPixel(TiffRW::Format format)
{
    switch (format) {
    case TiffRW::Bilevel1MinIsWhite:
    case TiffRW::Bilevel1MinIsBlack:
    case TiffRW::Gray8MinIsBlack: return 1;
    case TiffRW::Rgba32: return 4;
    case TiffRW::Rgb24: return 3;
    default: return 0;
    }
}

} // namespace

TiffRW::TiffRW(const char* fileName, Mode mode)
{
    Open(fileName, mode);
}

TiffRW::~TiffRW()
{
    if (m_tiff != nullptr)
        TIFFClose(m_tiff);
}

bool TiffRW::Open(const char* fileName, Mode mode)
{
    m_mode = mode;
    m_tiff = TIFFOpen(fileName, mode != Read ? "w" : "r");
    return m_tiff != nullptr;
}

bool TiffRW::WriteImage(const unsigned char* pixels, unsigned width, unsigned height, Format format,
                        unsigned short compression, float xResolution, float yResolution)
{
    const Info info(static_cast<int>(width), static_cast<int>(height), format, compression, xResolution,
                    yResolution);
    return WriteImage(pixels, info, 0, false);
}

bool TiffRW::WriteImage(const unsigned char* pixels, const Info& info, int rowPadding, bool bottomUp)
{
    if (m_mode != Write || m_tiff == nullptr || pixels == nullptr || info.width <= 0 || info.height <= 0)
        return false;
    TIFFSetField(m_tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(info.width));
    TIFFSetField(m_tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(info.height));
    TIFFSetField(m_tiff, TIFFTAG_COMPRESSION, static_cast<uint16_t>(info.compression));
    TIFFSetField(m_tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(m_tiff, TIFFTAG_PHOTOMETRIC, Photometric(info.format));
    TIFFSetField(m_tiff, TIFFTAG_BITSPERSAMPLE, BitsPerSample(info.format));
    TIFFSetField(m_tiff, TIFFTAG_SAMPLESPERPIXEL, SamplesPerPixel(info.format));
    TIFFSetField(m_tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(info.height));
    TIFFSetField(m_tiff, TIFFTAG_SOFTWARE, "Quillatone");
    if (info.xResolution != -1.0f)
        TIFFSetField(m_tiff, TIFFTAG_XRESOLUTION, info.xResolution);
    if (info.yResolution != -1.0f)
        TIFFSetField(m_tiff, TIFFTAG_YRESOLUTION, info.yResolution);

    const tmsize_t stride = TIFFScanlineSize(m_tiff) + rowPadding;
    for (int i = 0; i < info.height; ++i) {
        const int row = bottomUp ? info.height - 1 - i : i;
        auto* line = const_cast<unsigned char*>(pixels + static_cast<tmsize_t>(row) * stride);
        if (TIFFWriteScanline(m_tiff, line, static_cast<uint32_t>(i), 0) < 0)
            return false;
    }
    return TIFFWriteDirectory(m_tiff) != 0;
}

int TiffRW::GetNImages() const
{
    if (m_mode != Read || m_tiff == nullptr)
        return -1;
    if (!TIFFSetDirectory(m_tiff, 0))
        return 0;
    int count = 1;
    while (TIFFReadDirectory(m_tiff))
        if (++count > kMaxPages)
            return 0;
    return count;
}

bool TiffRW::selectPage(int page) const
{
    return m_mode == Read && m_tiff != nullptr && page >= 0 && page < kMaxPages
        && TIFFSetDirectory(m_tiff, static_cast<tdir_t>(page));
}

long long TiffRW::checkedScanline() const
{
    uint32_t width = 0;
    uint32_t height = 0;
    if (!TIFFGetField(m_tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &height))
        return -1;
    if (width == 0 || height == 0 || static_cast<unsigned long long>(width) * height > kMaxPixelsPerPage)
        return -1;
    const long long scanline = TIFFScanlineSize64(m_tiff);
    if (scanline <= 0 || scanline > kMaxScanlineSize)
        return -1;
    return scanline;
}

bool TiffRW::GetImageInfo(int page, Info& info) const
{
    if (!selectPage(page) || checkedScanline() < 0)
        return false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t photometric = 0;
    uint16_t bits = 1;
    uint16_t samples = 1;
    TIFFGetField(m_tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(m_tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (planar != PLANARCONFIG_CONTIG || photometric > PHOTOMETRIC_RGB || (bits != 1 && bits != 8))
        return false;
    Format format;
    if (samples == 3)
        format = Rgb24;
    else if (samples == 4)
        format = Rgba32;
    else if (samples == 1 && photometric == PHOTOMETRIC_MINISBLACK)
        format = bits == 8 ? Gray8MinIsBlack : Bilevel1MinIsBlack;
    else if (samples == 1 && photometric == PHOTOMETRIC_MINISWHITE)
        format = bits == 8 ? Gray8MinIsWhite : Bilevel1MinIsWhite;
    else
        return false;
    float xResolution = -1;
    float yResolution = -1;
    if (!TIFFGetField(m_tiff, TIFFTAG_XRESOLUTION, &xResolution))
        xResolution = -1;
    if (!TIFFGetField(m_tiff, TIFFTAG_YRESOLUTION, &yResolution))
        yResolution = -1;
    info = Info(static_cast<int>(width), static_cast<int>(height), format, compression, xResolution, yResolution);
    return true;
}

size_t TiffRW::GetImageByteCount(int page) const
{
    if (!selectPage(page))
        return 0;
    const long long scanline = checkedScanline();
    if (scanline < 0)
        return 0;
    uint32_t height = 0;
    TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &height);
    return static_cast<size_t>(scanline) * height;
}

bool TiffRW::ReadImage(int page, unsigned char* buffer, size_t bufferSize) const
{
    if (buffer == nullptr || !selectPage(page))
        return false;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ORIENTATION, &orientation);
    if (orientation != ORIENTATION_TOPLEFT)
        return false;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_PLANARCONFIG, &planar);
    const long long scanline = checkedScanline();
    if (scanline < 0 || planar != PLANARCONFIG_CONTIG || TIFFIsTiled(m_tiff))
        return false;
    uint32_t height = 0;
    TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &height);
    if (static_cast<unsigned long long>(scanline) * height > bufferSize)
        return false;
    for (uint32_t row = 0; row < height; ++row)
        if (TIFFReadScanline(m_tiff, buffer + static_cast<size_t>(scanline) * row, row, 0) < 0)
            return false;
    return true;
}

std::shared_ptr<Image> TiffRW::ReadImage(int page) const
{
    Info info;
    if (!GetImageInfo(page, info) || (info.format != Gray8MinIsBlack && info.format != Rgb24))
        return nullptr;
    const int channels = info.format == Rgb24 ? 3 : 1;
    uint16_t bits = 0;
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    const size_t bytes = static_cast<size_t>(info.width) * info.height * channels;
    if (bits != 8 || GetImageByteCount(page) != bytes)
        return nullptr;
    if (channels == 1) {
        auto image = std::make_shared<Image>(info.width, info.height, Image::Grayscale8);
        if (image->isNull() || !ReadImage(page, image->bits(), bytes))
            return nullptr;
        return image;
    }
    std::vector<unsigned char> interleaved(bytes);
    if (!ReadImage(page, interleaved.data(), bytes))
        return nullptr;
    auto image = std::make_shared<Image>(interleaved.data(), info.width, info.height, Image::Rgb24, true);
    return image->isNull() ? nullptr : image;
}

namespace {

unsigned char BitValue(const unsigned char* bits, size_t rowBytes, unsigned x, unsigned y, TiffRW::Format format)
{
    const bool set = (bits[rowBytes * y + x / 8] >> (7 - x % 8)) & 1;
    if (format == TiffRW::Bilevel1MinIsWhite)
        return set ? 0 : 255;
    return set ? 255 : 0;
}

} // namespace

void TiffRW::miniToGrayscale(const unsigned char* bits, unsigned width, unsigned height, Format format,
                             unsigned char* grey)
{
    convert(bits, width, height, format, grey, Gray8MinIsBlack);
}

void TiffRW::convert(const unsigned char* bits, unsigned width, unsigned height, Format format, unsigned char* out,
                     Format outFormat)
{
    if (bits == nullptr || out == nullptr || width == 0 || height == 0)
        return;
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    const int size = outFormat == Gray8MinIsBlack ? 1 : outFormat == Rgb24 ? 3 : outFormat == Rgba32 ? 4 : 0;
    if (size == 0)
        return;
    for (size_t y = height; y-- > 0;)
        for (size_t x = width; x-- > 0;) {
            const unsigned char v = BitValue(bits, rowBytes, static_cast<unsigned>(x), static_cast<unsigned>(y), format);
            unsigned char* p = out + (y * width + x) * size;
            for (int c = 0; c < std::min(size, 3); ++c)
                p[c] = v;
            if (size == 4)
                p[3] = 255;
        }
}

} // namespace vireo
