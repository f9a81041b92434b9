#include "vireo/TiffRW.h"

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
        ++count;
    return count;
}

} // namespace vireo
