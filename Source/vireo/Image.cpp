#include "vireo/Image.h"

#include "vireo/FileUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <stdexcept>
#include <vector>

#include <tiffio.h>
#include <unistd.h>

#define cimg_display 0
#define cimg_verbosity 0
#include <CImg.h>

namespace vireo {

namespace {

using Pixels = cimg_library::CImg<unsigned char>;

unsigned char Red(unsigned colour) { return static_cast<unsigned char>((colour >> 16) & 0xFF); }
unsigned char Green(unsigned colour) { return static_cast<unsigned char>((colour >> 8) & 0xFF); }
unsigned char Blue(unsigned colour) { return static_cast<unsigned char>(colour & 0xFF); }

// A view of an image's samples for CImg's algorithms (no copy).
Pixels View(unsigned char* data, int w, int h, int d, int s)
{
    return Pixels(data, static_cast<unsigned>(w), static_cast<unsigned>(h), static_cast<unsigned>(d),
                  static_cast<unsigned>(s), true);
}

std::unique_ptr<Image> FromPixels(const Pixels& p)
{
    return Image::fromPlanar(p.data(), p.width(), p.height(), p.depth(), p.spectrum());
}

// Writes a TIFF file through a temporary beside it, so that a failed write
// leaves an existing file as it was.  The writer gets the open handle and
// answers whether every row was written.
template <typename Writer>
bool WriteTiffFile(const std::string& name, Writer writer)
{
    const std::string temporary = name + ".part" + std::to_string(::getpid());
    TIFF* tiff = TIFFOpen(temporary.c_str(), "w");
    if (tiff == nullptr)
        return false;
    bool ok = writer(tiff);
    ok = ok && TIFFWriteDirectory(tiff) != 0;
    TIFFClose(tiff);
    if (ok && std::rename(temporary.c_str(), name.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

void SetCommonTags(TIFF* tiff, int width, int height, int compression)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, static_cast<uint16_t>(compression));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_SOFTWARE, "Quillatone");
}

bool SaveContig(const std::string& name, const unsigned char* samples, int width, int height, float xResolution,
                float yResolution, int compression, int channels)
{
    if (samples == nullptr || width <= 0 || height <= 0)
        return false;
    return WriteTiffFile(name, [&](TIFF* tiff) {
        SetCommonTags(tiff, width, height, compression);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
        if (channels == 4) {
            const uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        if (xResolution != 0)
            TIFFSetField(tiff, TIFFTAG_XRESOLUTION, xResolution);
        if (yResolution != 0)
            TIFFSetField(tiff, TIFFTAG_YRESOLUTION, yResolution);
        const size_t stride = static_cast<size_t>(width) * channels;
        for (int y = 0; y < height; ++y) {
            auto* row = const_cast<unsigned char*>(samples + stride * y);
            if (TIFFWriteScanline(tiff, row, static_cast<uint32_t>(y), 0) < 0)
                return false;
        }
        return true;
    });
}

[[noreturn]] void LoadFailure(const char* what, const char* fileName)
{
    throw cimg_library::CImgIOException("%s: %s", what, fileName);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

Image::Image() = default;

Image::Image(int width, int height, Format format)
{
    const int spectrum = formatToSpectrum(format);
    if (width > 0 && height > 0 && spectrum > 0)
        allocate(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, static_cast<unsigned>(spectrum));
}

Image::Image(const unsigned char* samples, int width, int height, Format format)
    : Image(width, height, format)
{
    if (m_data != nullptr && samples != nullptr)
        std::memcpy(m_data, samples, static_cast<size_t>(m_width) * m_height * m_spectrum);
}

Image::Image(const unsigned char* samples, int width, int height, Format format, bool)
    : Image(width, height, format)
{
    if (m_data == nullptr || samples == nullptr)
        return;
    const size_t plane = static_cast<size_t>(m_width) * m_height;
    if (m_spectrum == 1) {
        std::memcpy(m_data, samples, plane);
        return;
    }
    for (size_t i = 0; i < plane; ++i)
        for (unsigned c = 0; c < m_spectrum; ++c)
            m_data[c * plane + i] = samples[m_spectrum * i + c];
}

Image::Image(const char* fileName)
{
    if (fileName == nullptr || !hasTiffExtension(fileName))
        return;
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(fileName, "r");
    if (tiff == nullptr)
        LoadFailure("cannot open TIFF file", fileName);
    struct Closer
    {
        TIFF* t;
        ~Closer() { TIFFClose(t); }
    } closer{tiff};

    int pages = 1;
    while (TIFFReadDirectory(tiff)) {
        if (++pages > kMaxPages)
            LoadFailure("too many pages in TIFF file", fileName);
    }
    if (!TIFFSetDirectory(tiff, 0))
        LoadFailure("cannot read TIFF file", fileName);
    uint32_t w = 0;
    uint32_t h = 0;
    uint16_t samplesPerPixel = 1;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    const unsigned long long pixels = static_cast<unsigned long long>(w) * h;
    if (w == 0 || h == 0 || pixels > kMaxPixelsPerPage)
        LoadFailure("TIFF page size out of range", fileName);
    const unsigned spectrum = samplesPerPixel <= 2 ? 1 : (samplesPerPixel == 3 ? 3 : 4);
    if (pixels * spectrum * static_cast<unsigned long long>(pages) > kMaxSamples)
        LoadFailure("TIFF file too large", fileName);

    Image loaded;
    loaded.allocate(w, h, static_cast<unsigned>(pages), spectrum);
    std::vector<uint32_t> raster(static_cast<size_t>(pixels));
    const size_t plane = static_cast<size_t>(pixels);
    for (int page = 0; page < pages; ++page) {
        uint32_t pw = 0;
        uint32_t ph = 0;
        if (!TIFFSetDirectory(tiff, static_cast<tdir_t>(page)) || !TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &pw)
            || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &ph) || pw != w || ph != h)
            LoadFailure("TIFF pages of different sizes", fileName);
        if (!TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 0))
            LoadFailure("cannot read TIFF page", fileName);
        unsigned char* slice = loaded.m_data + static_cast<size_t>(page) * plane;
        const size_t channelStride = plane * static_cast<size_t>(pages);
        for (size_t i = 0; i < plane; ++i) {
            const uint32_t p = raster[i];
            slice[i] = static_cast<unsigned char>(TIFFGetR(p));
            if (spectrum >= 3) {
                slice[channelStride + i] = static_cast<unsigned char>(TIFFGetG(p));
                slice[2 * channelStride + i] = static_cast<unsigned char>(TIFFGetB(p));
            }
            if (spectrum == 4)
                slice[3 * channelStride + i] = static_cast<unsigned char>(TIFFGetA(p));
        }
    }
    *this = loaded;
}

Image::Image(const Image& other)
{
    *this = other;
}

Image& Image::operator=(const Image& other)
{
    if (this == &other)
        return *this;
    if (other.isNull()) {
        release();
        return *this;
    }
    const size_t size = static_cast<size_t>(other.m_width) * other.m_height * other.m_depth * other.m_spectrum;
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size]);
    std::memcpy(copy.get(), other.m_data, size);
    release();
    m_width = other.m_width;
    m_height = other.m_height;
    m_depth = other.m_depth;
    m_spectrum = other.m_spectrum;
    m_shared = false;
    m_data = copy.release();
    return *this;
}

Image::~Image()
{
    release();
}

std::unique_ptr<Image> Image::fromPlanar(const unsigned char* samples, unsigned width, unsigned height,
                                         unsigned depth, unsigned spectrum)
{
    auto out = std::make_unique<Image>();
    if (samples == nullptr || width == 0 || height == 0 || depth == 0 || spectrum == 0)
        return out;
    out->allocate(width, height, depth, spectrum);
    std::memcpy(out->m_data, samples, static_cast<size_t>(width) * height * depth * spectrum);
    return out;
}

void Image::allocate(unsigned width, unsigned height, unsigned depth, unsigned spectrum)
{
    release();
    const size_t size = static_cast<size_t>(width) * height * depth * spectrum;
    m_data = new unsigned char[size];
    m_width = width;
    m_height = height;
    m_depth = depth;
    m_spectrum = spectrum;
    m_shared = false;
}

void Image::release()
{
    if (!m_shared)
        delete[] m_data;
    m_data = nullptr;
    m_width = m_height = m_depth = m_spectrum = 0;
    m_shared = false;
}

// ---------------------------------------------------------------------------
// Formats and queries

int Image::formatToSpectrum(int format)
{
    switch (format) {
    case Invalid: return 0;
    case Grayscale8: return 1;
    case Rgb24: return 3;
    default: return -1;
    }
}

Image::Format Image::spectrumToFormat(unsigned spectrum)
{
    switch (spectrum) {
    case 1: return Grayscale8;
    case 3: return Rgb24;
    case 4: return Argb32;
    default: return Invalid;
    }
}

int Image::getBitsPerPixel() const
{
    switch (m_spectrum) {
    case 1: return 8;
    case 3: return 24;
    case 4: return 32;
    default: return 0;
    }
}

int Image::getBytesPerPixel() const
{
    return getBitsPerPixel() / 8;
}

int Image::getByteCount() const
{
    return static_cast<int>(m_width * m_height * static_cast<unsigned>(getBytesPerPixel()));
}

int Image::getBytesPerLine() const
{
    if (isNull())
        return 0;
    return getByteCount() / static_cast<int>(m_height);
}

std::unique_ptr<Rect> Image::getRect() const
{
    return std::make_unique<Rect>(Rect{0, 0, getWidth(), getHeight()});
}

bool Image::contains(const Point& p) const
{
    return 0 <= p.x && p.x < getWidth() && 0 <= p.y && p.y < getHeight();
}

bool Image::isNull() const
{
    return m_data == nullptr || m_width == 0 || m_height == 0 || m_depth == 0 || m_spectrum == 0;
}

// ---------------------------------------------------------------------------
// Pixels

unsigned Image::pixel(int x, int y) const
{
    if (isNull() || !contains(Point{x, y}))
        return 0xFF000000u;
    const size_t plane = static_cast<size_t>(m_width) * m_height * m_depth;
    const size_t i = static_cast<size_t>(y) * m_width + static_cast<size_t>(x);
    if (m_spectrum == 3)
        return 0xFF000000u | static_cast<unsigned>(m_data[i]) << 16 | static_cast<unsigned>(m_data[plane + i]) << 8
            | m_data[2 * plane + i];
    if (m_spectrum == 1)
        return 0xFF000000u + m_data[i] * 0x010101u;
    return 0xFF000000u;
}

void Image::setPixel(int x, int y, unsigned colour)
{
    if (isNull() || !contains(Point{x, y}))
        return;
    plot(x, y, colour);
}

// Writes one pixel of the first slice; the caller has checked the position.
void Image::plot(int x, int y, unsigned colour)
{
    const size_t plane = static_cast<size_t>(m_width) * m_height * m_depth;
    const size_t i = static_cast<size_t>(y) * m_width + static_cast<size_t>(x);
    if (m_spectrum == 3) {
        m_data[i] = Red(colour);
        m_data[plane + i] = Green(colour);
        m_data[2 * plane + i] = Blue(colour);
    } else if (m_spectrum == 1) {
        m_data[i] = Blue(colour);
    }
}

void Image::fill(unsigned colour)
{
    if (isNull())
        return;
    for (unsigned y = 0; y < m_height; ++y)
        for (unsigned x = 0; x < m_width; ++x)
            plot(static_cast<int>(x), static_cast<int>(y), colour);
}

void Image::invert()
{
    if (isNull())
        return;
    const size_t plane = static_cast<size_t>(m_width) * m_height;
    for (size_t i = 0; i < plane; ++i)
        m_data[i] = static_cast<unsigned char>(255 - m_data[i]);
}

// ---------------------------------------------------------------------------
// Sub-images and conversions

std::unique_ptr<Image> Image::getSubImage(unsigned x, unsigned y, unsigned w, unsigned h) const
{
    auto out = std::make_unique<Image>();
    if (isNull() || w == 0 || h == 0)
        return out;
    out->allocate(w, h, m_depth, m_spectrum);
    std::memset(out->m_data, 0, static_cast<size_t>(w) * h * m_depth * m_spectrum);
    if (x >= m_width || y >= m_height)
        return out;
    const unsigned cw = std::min<unsigned long long>(w, m_width - x);
    const unsigned ch = std::min<unsigned long long>(h, m_height - y);
    for (unsigned c = 0; c < m_spectrum; ++c)
        for (unsigned z = 0; z < m_depth; ++z) {
            const unsigned char* src = m_data + ((static_cast<size_t>(c) * m_depth + z) * m_height) * m_width;
            unsigned char* dst = out->m_data + ((static_cast<size_t>(c) * m_depth + z) * h) * w;
            for (unsigned row = 0; row < ch; ++row)
                std::memcpy(dst + static_cast<size_t>(row) * w, src + static_cast<size_t>(y + row) * m_width + x, cw);
        }
    return out;
}

std::unique_ptr<Image> Image::getSubImage(const Rect& r) const
{
    return getSubImage(static_cast<unsigned>(r.x), static_cast<unsigned>(r.y), static_cast<unsigned>(r.width),
                       static_cast<unsigned>(r.height));
}

std::unique_ptr<Image> Image::convertToFormat(Format format) const
{
    if (format == Rgb24)
        return convertToRgb24();
    if (format == Grayscale8)
        return convertToGrayscale();
    return nullptr;
}

std::unique_ptr<Image> Image::convertToGrayscale() const
{
    if (isNull())
        return nullptr;
    if (m_spectrum == 1)
        return std::make_unique<Image>(*this);
    if (m_spectrum != 3 && m_spectrum != 4)
        return nullptr;
    auto out = std::make_unique<Image>(getWidth(), getHeight(), Grayscale8);
    const size_t plane = static_cast<size_t>(m_width) * m_height * m_depth;
    const size_t n = static_cast<size_t>(m_width) * m_height;
    for (size_t i = 0; i < n; ++i) {
        const unsigned r = m_data[i];
        const unsigned g = m_data[plane + i];
        const unsigned b = m_data[2 * plane + i];
        out->m_data[i] = static_cast<unsigned char>(r == g && g == b ? r : (11 * r + 16 * g + 5 * b) >> 5);
    }
    return out;
}

std::unique_ptr<Image> Image::convertToRgb24() const
{
    if (isNull())
        return nullptr;
    if (m_spectrum == 3)
        return std::make_unique<Image>(*this);
    if (m_spectrum != 1)
        return nullptr;
    auto out = std::make_unique<Image>(getWidth(), getHeight(), Rgb24);
    const size_t n = static_cast<size_t>(m_width) * m_height;
    for (int c = 0; c < 3; ++c)
        std::memcpy(out->m_data + c * n, m_data, n);
    return out;
}

void Image::convertToGrayscaleInPlace(unsigned char* buffer, int width, int height, Format format)
{
    if (buffer == nullptr || width <= 0 || height <= 0)
        return;
    const size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* p = buffer + 4 * i;
        const unsigned r = format == Argb32 ? p[0] : p[2];
        const unsigned g = p[1];
        const unsigned b = format == Argb32 ? p[2] : p[0];
        buffer[i] = static_cast<unsigned char>((11 * r + 16 * g + 5 * b) >> 5);
    }
}

std::unique_ptr<Image> Image::rotate(int boundaryConditions, int interpolation, float angle) const
{
    if (isNull())
        return std::make_unique<Image>();
    Pixels view = View(m_data, getWidth(), getHeight(), getDepth(), getSpectrum());
    const Pixels turned = view.get_rotate(angle, static_cast<unsigned>(std::clamp(interpolation, 0, 2)),
                                          static_cast<unsigned>(std::clamp(boundaryConditions, 0, 2)));
    return FromPixels(turned);
}

namespace {

template <typename Source>
std::unique_ptr<Image> Turn(const Image& in, unsigned char* src, bool swapSides, Source source)
{
    const int w = swapSides ? in.getHeight() : in.getWidth();
    const int h = swapSides ? in.getWidth() : in.getHeight();
    auto out = std::make_unique<Image>();
    if (in.isNull())
        return out;
    std::vector<unsigned char> planes(static_cast<size_t>(w) * h * in.getDepth() * in.getSpectrum());
    const size_t inPlane = static_cast<size_t>(in.getWidth()) * in.getHeight();
    const size_t outPlane = static_cast<size_t>(w) * h;
    for (size_t p = 0; p < static_cast<size_t>(in.getDepth()) * in.getSpectrum(); ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = 0;
                int sy = 0;
                source(x, y, sx, sy);
                planes[p * outPlane + static_cast<size_t>(y) * w + x] =
                    src[p * inPlane + static_cast<size_t>(sy) * in.getWidth() + sx];
            }
    return Image::fromPlanar(planes.data(), w, h, in.getDepth(), in.getSpectrum());
}

} // namespace

std::unique_ptr<Image> Image::rotate90() const
{
    const int h = getHeight();
    return Turn(*this, m_data, true, [h](int x, int y, int& sx, int& sy) {
        sx = y;
        sy = h - 1 - x;
    });
}

std::unique_ptr<Image> Image::rotate180() const
{
    const int w = getWidth();
    const int h = getHeight();
    return Turn(*this, m_data, false, [w, h](int x, int y, int& sx, int& sy) {
        sx = w - 1 - x;
        sy = h - 1 - y;
    });
}

std::unique_ptr<Image> Image::rotate270() const
{
    const int w = getWidth();
    return Turn(*this, m_data, true, [w](int x, int y, int& sx, int& sy) {
        sx = w - 1 - y;
        sy = x;
    });
}

std::unique_ptr<Image> Image::scale(int width, int height, AspectRatioMode mode, InterpolationType) const
{
    if (m_spectrum != 1)
        throw std::runtime_error("only scaling grayscale images supported");
    const int W = getWidth();
    const int H = getHeight();
    int tw = width;
    int th = height;
    if (mode == KeepAspectRatio) {
        if (static_cast<long long>(W) * th < static_cast<long long>(H) * tw)
            tw = static_cast<int>(static_cast<float>(th) / static_cast<float>(H) * static_cast<float>(W) + 0.5f);
        else
            th = static_cast<int>(static_cast<float>(tw) / static_cast<float>(W) * static_cast<float>(H) + 0.5f);
    }
    if (tw <= 0)
        tw = 1;
    if (th <= 0)
        th = 1;
    if (tw > W) {
        Pixels view = View(m_data, W, H, 1, 1);
        return FromPixels(view.get_resize(tw, th, 1, 1, 3, 0));
    }
    auto out = std::make_unique<Image>(tw, th, Grayscale8);
    const double xs = static_cast<double>(W) / tw;
    const double ys = static_cast<double>(H) / th;
    std::vector<int> xa(static_cast<size_t>(tw));
    std::vector<int> xb(static_cast<size_t>(tw));
    double x0 = 0;
    for (int i = 0; i < tw; ++i) {
        const double x1 = x0 + xs;
        int a = static_cast<int>(x0 + 0.5);
        int b = static_cast<int>(x1 + 0.5);
        if (a == W)
            --a;
        if (b == W)
            --b;
        if (a == b)
            b = a + 1;
        xa[i] = a;
        xb[i] = b;
        x0 += xs;
    }
    double y0 = 0;
    for (int j = 0; j < th; ++j) {
        const double y1 = y0 + ys;
        int a = static_cast<int>(y0 + 0.5);
        int b = static_cast<int>(y1 + 0.5);
        if (a == H)
            --a;
        if (b == H)
            --b;
        if (a == b)
            b = a + 1;
        for (int i = 0; i < tw; ++i) {
            unsigned sum = 0;
            for (int yy = a; yy < b; ++yy) {
                const unsigned char* row = m_data + static_cast<size_t>(yy) * m_width;
                for (int xx = xa[i]; xx < xb[i]; ++xx)
                    sum += row[xx];
            }
            const unsigned count = static_cast<unsigned>((b - a) * (xb[i] - xa[i]));
            out->m_data[static_cast<size_t>(j) * tw + i] = static_cast<unsigned char>(sum / count);
        }
        y0 += ys;
    }
    return out;
}

std::unique_ptr<Image> Image::scaleToHeight(int height, InterpolationType) const
{
    if (isNull() || height <= 0)
        return std::make_unique<Image>();
    int w = static_cast<int>(static_cast<float>(getWidth()) * (static_cast<float>(height) / getHeight()) + 0.5f);
    if (w <= 0)
        w = 1;
    Pixels view = View(m_data, getWidth(), getHeight(), getDepth(), getSpectrum());
    return FromPixels(view.get_resize(w, height, -100, -100, 3, 0));
}

std::unique_ptr<Image> Image::scaleAndCenter(int width, int height, InterpolationType interpolation) const
{
    std::unique_ptr<Image> scaled = scale(width, height, KeepAspectRatio, interpolation);
    auto out = std::make_unique<Image>(width, height, Grayscale8);
    if (out->isNull())
        return out;
    std::memset(out->m_data, 255, static_cast<size_t>(width) * height);
    const int ox = (width - scaled->getWidth()) / 2;
    const int oy = (height - scaled->getHeight()) / 2;
    for (int y = 0; y < scaled->getHeight(); ++y) {
        const int ty = oy + y;
        if (ty < 0 || ty >= height)
            continue;
        for (int x = 0; x < scaled->getWidth(); ++x) {
            const int tx = ox + x;
            if (tx >= 0 && tx < width)
                out->m_data[static_cast<size_t>(ty) * width + tx] = scaled->at(x, y);
        }
    }
    return out;
}

std::unique_ptr<Image> Image::threshold(unsigned char t) const
{
    auto out = std::make_unique<Image>(getWidth(), getHeight(), Grayscale8);
    if (out->isNull())
        return out;
    const size_t n = static_cast<size_t>(m_width) * m_height;
    for (size_t i = 0; i < n; ++i)
        out->m_data[i] = m_data[i] >= t ? 255 : 0;
    return out;
}

// ---------------------------------------------------------------------------
// Thresholds

void Image::makeHistogram(const Rect& r, int* histogram) const
{
    if (isNull())
        return;
    const int x0 = std::max(r.x, 0);
    const int y0 = std::max(r.y, 0);
    const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(r.x) + r.width, getWidth()));
    const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(r.y) + r.height, getHeight()));
    for (int y = y0; y < y1; ++y) {
        const unsigned char* row = m_data + static_cast<size_t>(y) * m_width;
        for (int x = x0; x < x1; ++x)
            ++histogram[row[x]];
    }
}

int Image::otsuThreshold(const Rect& r) const
{
    int histogram[256] = {};
    makeHistogram(r, histogram);
    const long long N = static_cast<long long>(r.width) * r.height;
    float total = 0;
    for (int i = 0; i < 256; ++i)
        total += static_cast<float>(i) * static_cast<float>(histogram[i]);
    long long wB = 0;
    float sB = 0;
    float best = 0;
    int result = 0;
    for (int i = 0; i < 256; ++i) {
        wB += histogram[i];
        if (wB == 0)
            continue;
        if (wB == N)
            break;
        sB += static_cast<float>(i) * static_cast<float>(histogram[i]);
        const float wF = static_cast<float>(N - wB);
        const float mB = sB / static_cast<float>(wB);
        const float mF = (total - sB) / wF;
        const float between = static_cast<float>(wB) * wF * (mB - mF) * (mB - mF);
        if (between > best) {
            best = between;
            result = i;
        }
    }
    return result;
}

int Image::velkoThreshold(const Rect& r) const
{
    int H[256] = {};
    makeHistogram(r, H);
    long long N = 0;
    for (int v : H)
        N += v;
    if (H[0] + H[255] > N / 2)
        return otsuThreshold(r);
    int lo = 0;
    if (H[0] == 0)
        for (int i = 1; i < 256; ++i)
            if (H[i] > 0) {
                lo = i;
                break;
            }
    int hi = 1;
    if (H[255] > 0)
        hi = 256;
    else
        for (int i = 254; i >= 0; --i)
            if (H[i] > 0) {
                hi = i + 1;
                break;
            }
    const int mid = (lo + hi) / 2;
    int P = mid;
    if (hi - mid >= 2)
        for (int i = mid; i < hi; ++i)
            if (H[i] > H[P])
                P = i;
    int k = 0;
    long long cumulative = 0;
    for (; k < 256; ++k) {
        cumulative += H[k];
        if (cumulative >= N / 50)
            break;
    }
    if (k > 255)
        k = 255;
    const int q = (H[P] + 2) / 4;
    int foot = -1;
    int run = 0;
    int runTop = 0;
    for (int b = P - 1; b >= 0; --b) {
        if (H[b] <= q) {
            if (run == 0)
                runTop = b;
            if (++run == 5) {
                foot = runTop;
                break;
            }
        } else {
            run = 0;
        }
    }
    if (foot < 0) {
        const int b = P > 4 ? P - 5 : 0;
        return b < k ? b : (k + 2 * b) / 3;
    }
    int c = P;
    int n = c;
    for (;;) {
        n = c;
        for (int i = c; i < 256; ++i)
            if (std::abs(H[i] - q) < std::abs(H[n] - q))
                n = i;
        int m = n;
        for (int i = n; i < 256; ++i)
            if (H[i] > H[m])
                m = i;
        if (H[m] > H[n])
            c = m;
        else
            break;
    }
    int v = n;
    for (int i = n; i < 256; ++i)
        if (H[i] < H[v])
            v = i;
    int t = foot - (v - n);
    if (t < 0)
        t = 0;
    return t < k ? t : (k + 2 * t) / 3;
}

void Image::applyThresholds(Rect* rects, int* thresholds)
{
    if (isNull())
        return;
    const int W = getWidth();
    const int H = getHeight();
    const Rect& tile = rects[0];
    Rect areas[4] = {
        tile,
        Rect{tile.x + tile.width, tile.y, W - (tile.x + tile.width), rects[1].height},
        Rect{tile.x, tile.y + tile.height, rects[2].width, H - (tile.y + tile.height)},
        Rect{tile.x + tile.width, tile.y + tile.height, W - (tile.x + tile.width), H - (tile.y + tile.height)},
    };
    for (int i = 0; i < 4; ++i) {
        if (rects[i].width == 0 || rects[i].height == 0)
            continue;
        const int x0 = std::max(areas[i].x, 0);
        const int y0 = std::max(areas[i].y, 0);
        const int x1 = std::min(areas[i].x + areas[i].width, W);
        const int y1 = std::min(areas[i].y + areas[i].height, H);
        const int t = thresholds[i];
        for (int y = y0; y < y1; ++y) {
            unsigned char* row = m_data + static_cast<size_t>(y) * m_width;
            for (int x = x0; x < x1; ++x)
                row[x] = row[x] >= t ? 255 : 0;
        }
    }
}

void Image::frameThreshold(int a)
{
    if (isNull() || a < 1)
        return;
    const int W = getWidth();
    const int H = getHeight();
    if (W < a || H < a || W / a == 0)
        return;
    const int columns = W / a;
    const int rows = H / a;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            Rect rects[4] = {Rect{i * a, j * a, a, a}, Rect{}, Rect{}, Rect{}};
            const bool rightMargin = i == columns - 1 && W % a != 0;
            const bool bottomMargin = j == rows - 1 && H % a != 0;
            if (rightMargin)
                rects[1] = Rect{W - a, j * a, a, a};
            if (bottomMargin)
                rects[2] = Rect{i * a, H - a, a, a};
            if (rightMargin && bottomMargin)
                rects[3] = Rect{W - a, H - a, a, a};
            int thresholds[4] = {};
            for (int k = 0; k < 4; ++k)
                if (rects[k].width != 0 || rects[k].height != 0)
                    thresholds[k] = velkoThreshold(rects[k]);
            applyThresholds(rects, thresholds);
        }
}

void Image::frameThreshold()
{
    const int side = std::max(getWidth(), getHeight());
    frameThreshold((side * 200 + 1280) / 2560);
}

bool Image::isBlackAndWhite() const
{
    if (isNull())
        return true;
    const size_t n = static_cast<size_t>(m_width) * m_height;
    for (size_t i = 0; i < n; ++i)
        if (m_data[i] != 0 && m_data[i] != 255)
            return false;
    return true;
}

bool Image::determineIfhasBlackBackground() const
{
    if (isNull())
        return false;
    const size_t n = static_cast<size_t>(m_width) * m_height;
    size_t dark = 0;
    for (size_t i = 0; i < n; ++i)
        dark += m_data[i] < 128;
    return dark > n - dark;
}

// ---------------------------------------------------------------------------
// Drawing

void Image::fillRect(int x, int y, int w, int h, unsigned colour)
{
    if (isNull())
        return;
    const long long x0 = std::max<long long>(x, 0);
    const long long y0 = std::max<long long>(y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(x) + w, getWidth());
    const long long y1 = std::min<long long>(static_cast<long long>(y) + h, getHeight());
    if (x0 >= x1 || y0 >= y1)
        return;
    const size_t slice = static_cast<size_t>(m_width) * m_height;
    const size_t plane = slice * m_depth;
    for (unsigned z = 0; z < m_depth; ++z)
        for (long long yy = y0; yy < y1; ++yy)
            for (long long xx = x0; xx < x1; ++xx) {
                const size_t i = z * slice + static_cast<size_t>(yy) * m_width + static_cast<size_t>(xx);
                if (m_spectrum == 3) {
                    m_data[i] = Red(colour);
                    m_data[plane + i] = Green(colour);
                    m_data[2 * plane + i] = Blue(colour);
                } else if (m_spectrum == 1) {
                    m_data[i] = Blue(colour);
                }
            }
}

void Image::drawRect(int x, int y, int w, int h, unsigned colour, PenStyle style, int thickness)
{
    if (isNull())
        return;
    if (style == SolidLine)
        drawSolidLineRect(x, y, w, h, colour, thickness);
    else if (style == DashLine)
        drawDashLineRect(x, y, w, h, colour);
}

void Image::drawSolidLineRect(int x, int y, int w, int h, unsigned colour, int t)
{
    if (t <= 0)
        return;
    // In 64 bits, clipped to the image: the bands of a rectangle far off the
    // image do not wrap around onto it.
    const long long g = (t - 1LL) / 2;
    const auto band = [&](long long bx, long long by, long long bw, long long bh) {
        const long long x0 = std::max<long long>(bx, 0);
        const long long y0 = std::max<long long>(by, 0);
        const long long x1 = std::min<long long>(bx + bw, getWidth());
        const long long y1 = std::min<long long>(by + bh, getHeight());
        if (x0 < x1 && y0 < y1)
            fillRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0),
                     colour);
    };
    const long long X = x;
    const long long Y = y;
    band(X, Y - g, w, t);
    band(X + w - 1 - g, Y, t, h);
    band(X, Y + h - 1 - g, w, t);
    band(X - g, Y, t, h);
}

namespace {

// Visits the integer Bresenham line from (x0, y0) to (x1, y1), both ends
// included.
template <typename Visit>
void Bresenham(int x0, int y0, int x1, int y1, Visit visit)
{
    const long long dx = std::llabs(static_cast<long long>(x1) - x0);
    const long long dy = std::llabs(static_cast<long long>(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    long long err = dx - dy;
    for (;;) {
        visit(x0, y0);
        if (x0 == x1 && y0 == y1)
            break;
        const long long e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x0 += sx;
        }
        if (e2 < dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace

void Image::drawDashLineRect(int x, int y, int w, int h, unsigned colour)
{
    if (isNull() || w <= 0 || h <= 0)
        return;
    // The walk round the perimeter, numbered from 0; only the positions that
    // fall inside the image are visited.
    const long long W = getWidth();
    const long long H = getHeight();
    const long long r = static_cast<long long>(x) + w - 1;
    const long long b = static_cast<long long>(y) + h - 1;
    const auto put = [&](long long px, long long py, long long k) {
        if (k % 3 != 2 && 0 <= px && px < W && 0 <= py && py < H)
            plot(static_cast<int>(px), static_cast<int>(py), colour);
    };
    const auto clampX = [&](long long v) { return std::clamp<long long>(v, -1, W); };
    const auto clampY = [&](long long v) { return std::clamp<long long>(v, -1, H); };
    if (0 <= y && y < H)
        for (long long i = clampX(x); i <= clampX(r); ++i)
            put(i, y, i - x);
    if (h < 2)
        return;
    if (0 <= r && r < W)
        for (long long j = clampY(y + 1LL); j <= clampY(b); ++j)
            put(r, j, w + (j - (y + 1LL)));
    if (0 <= b && b < H)
        for (long long i = clampX(x); i <= clampX(r - 1); ++i)
            put(i, b, w + (h - 1LL) + (r - 1 - i));
    if (0 <= x && x < W)
        for (long long j = clampY(y + 1LL); j <= clampY(b - 1); ++j)
            put(x, j, w + (h - 1LL) + (w - 1LL) + (b - 1 - j));
}

void Image::draw(const HorParlgrm& p, unsigned colour, PenStyle, int)
{
    if (isNull())
        return;
    const int lx = p.top.p1.x;
    const int ly = p.top.p1.y;
    const int rx = p.top.p2.x;
    const int ry = p.top.p2.y;
    const int h = p.height;
    long long position = 0;
    const auto put = [&](int px, int py) {
        if (position++ % 3 != 2)
            setPixel(px, py, colour);
    };
    const auto saturate = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    };
    Bresenham(lx, ly, rx, ry, put);
    for (long long y = ry + 1LL; y <= ry + h - 2LL; ++y)
        put(rx, static_cast<int>(y));
    Bresenham(rx, saturate(ry + h - 1LL), lx, saturate(ly + h - 1LL), put);
    if (h > 1)
        for (long long y = ly + h - 2LL; y >= ly; --y)
            put(lx, static_cast<int>(y));
}

void Image::drawLine(int fromX, int fromY, int toX, int toY, unsigned colour, PenStyle style)
{
    if (isNull())
        return;
    if (style == DashLine) {
        long long position = 0;
        Bresenham(fromX, fromY, toX, toY, [&](int px, int py) {
            if (position++ % 3 != 2)
                setPixel(px, py, colour);
        });
        setPixel(toX, toY, colour);
        return;
    }
    const unsigned char rgb[3] = {Red(colour), Green(colour), Blue(colour)};
    Pixels view = View(m_data, getWidth(), getHeight(), getDepth(), getSpectrum());
    view.draw_line(fromX, fromY, toX, toY, rgb);
}

void Image::drawLine(const Line& line, unsigned colour, PenStyle)
{
    drawLine(line.p1.x, line.p1.y, line.p2.x, line.p2.y, colour, SolidLine);
}

// ---------------------------------------------------------------------------
// Saving

bool Image::hasTiffExtension(const std::string& name)
{
    static const std::regex pattern(".*(\\.tiff|\\.TIFF|\\.tif|\\.TIF|\\.Tiff|\\.Tif)");
    return std::regex_match(name, pattern);
}

bool Image::save(const std::string& name) const
{
    return hasTiffExtension(name) && saveAsTiff(name);
}

bool Image::save(const std::wstring& name) const
{
    std::string narrow;
    StringUtils::wideToMultiByte(narrow, name);
    return save(narrow);
}

bool Image::saveAsTiff(const std::wstring& name) const
{
    std::string narrow;
    StringUtils::wideToMultiByte(narrow, name);
    return saveAsTiff(narrow);
}

bool Image::saveAsTiff(const std::string& name) const
{
    if (isNull() || (m_spectrum != 1 && m_spectrum != 3))
        return false;
    return WriteTiffFile(name, [this](TIFF* tiff) {
        SetCommonTags(tiff, getWidth(), getHeight(), COMPRESSION_LZW);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, m_spectrum == 1 ? PLANARCONFIG_CONTIG : PLANARCONFIG_SEPARATE);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, m_spectrum == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, m_spectrum);
        const size_t plane = static_cast<size_t>(m_width) * m_height * m_depth;
        for (unsigned c = 0; c < m_spectrum; ++c)
            for (unsigned y = 0; y < m_height; ++y)
                if (TIFFWriteScanline(tiff, m_data + c * plane + static_cast<size_t>(y) * m_width, y,
                                      static_cast<uint16_t>(c))
                    < 0)
                    return false;
        return true;
    });
}

bool Image::saveContigRgbAsTiff(const std::string& name, const unsigned char* samples, int width, int height,
                                float xResolution, float yResolution, int compression)
{
    return SaveContig(name, samples, width, height, xResolution, yResolution, compression, 3);
}

bool Image::saveContigArgbAsTiff(const std::string& name, const unsigned char* samples, int width, int height,
                                 float xResolution, float yResolution, int compression)
{
    return SaveContig(name, samples, width, height, xResolution, yResolution, compression, 4);
}

} // namespace vireo
