#include "Mac/MacOthers/Imaging/Img.h"

#include "Mac/MacOthers/System/MacPlatformGlue.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <poppler/qt5/poppler-qt5.h>
#include <tiffio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

namespace qn {

namespace {

constexpr double kMetresPerInch = 0.0254;

bool SizeAcceptable(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

int PelsPerMeter(double perUnit, double metresPerUnit)
{
    if (!std::isfinite(perUnit) || perUnit <= 0.0)
        return 0;
    const double perMetre = perUnit / metresPerUnit;
    return perMetre < 1.0e9 ? static_cast<int>(std::lround(perMetre)) : 0;
}

// The image of the given depth from an 8-bit grey or 32-bit QImage; a
// 1-bit image takes the pixels darker than 128 as black.
CImg* FromQImage(const QImage& source, int depth, int xPelsPerMeter)
{
    const int width = source.width();
    const int height = source.height();
    auto image = std::make_unique<CImg>(width, height, depth, xPelsPerMeter);
    if (image->IsEmpty())
        return nullptr;
    if (depth == 32) {
        const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
        if (rgb.isNull())
            return nullptr;
        for (int y = 0; y < height; ++y)
            std::memcpy(image->Row(y), rgb.constScanLine(y), static_cast<std::size_t>(width) * 4);
        return image.release();
    }
    const QImage grey = source.format() == QImage::Format_Grayscale8 ? source
                                                                     : source.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const uchar* in = grey.constScanLine(y);
        unsigned char* out = image->Row(y);
        if (depth == 8) {
            std::memcpy(out, in, static_cast<std::size_t>(width));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if (in[x] < 128)
                out[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
        }
    }
    return image.release();
}

enum class FileKind { Tiff, Pdf, Other };

FileKind KindOf(const QByteArray& head)
{
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)) ||
        head.startsWith(QByteArray("II+\0", 4)) || head.startsWith(QByteArray("MM\0+", 4)))
        return FileKind::Tiff;
    if (head.startsWith("%PDF"))
        return FileKind::Pdf;
    return FileKind::Other;
}

// The file's bytes through the descriptor (at most its size, which the
// open has capped); the descriptor is closed.
bool ReadAll(int fd, QByteArray& bytes)
{
    struct stat status;
    if (fstat(fd, &status) != 0) {
        ::close(fd);
        return false;
    }
    try {
        bytes.resize(static_cast<int>(status.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return false;
    }
    long long done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    ::close(fd);
    bytes.resize(static_cast<int>(done));
    return true;
}

} // namespace

class CMultipleImg
{
public:
    ~CMultipleImg()
    {
        if (m_tiff != nullptr)
            TIFFClose(m_tiff);
    }

    bool OpenTiff(int fd, const char* name)
    {
        // "m": read, not mapped, so that a file cut short meanwhile is a
        // read error rather than a fault.
        m_tiff = TIFFFdOpen(fd, name, "rm");
        if (m_tiff == nullptr) {
            ::close(fd);
            return false;
        }
        m_count = static_cast<int>(std::min<tdir_t>(TIFFNumberOfDirectories(m_tiff), 100000));
        m_pages.resize(static_cast<std::size_t>(m_count));
        return m_count > 0;
    }

    bool OpenPdf(const QByteArray& bytes)
    {
        m_pdf.reset(Poppler::Document::loadFromData(bytes));
        if (!m_pdf || m_pdf->isLocked())
            return false;
        m_pdf->setPaperColor(Qt::white);
        m_pdf->setRenderHint(Poppler::Document::Antialiasing);
        m_count = m_pdf->numPages();
        m_pages.resize(static_cast<std::size_t>(std::max(m_count, 0)));
        return m_count > 0;
    }

    bool OpenOther(const QByteArray& bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        // A reader that cannot tell the size beforehand decodes nothing:
        // the pixel cap could not be kept.
        if (!size.isValid() || !SizeAcceptable(size.width(), size.height()))
            return false;
        const QImage decoded = reader.read();
        if (decoded.isNull() || !SizeAcceptable(decoded.width(), decoded.height()))
            return false;
        const int depth = decoded.depth() == 1 ? 1 : decoded.allGray() ? 8 : 32;
        m_count = 1;
        m_pages.resize(1);
        m_pages[0].reset(FromQImage(decoded, depth, decoded.dotsPerMeterX()));
        return true;
    }

    int GetCount() const { return m_count; }

    CImg* GetPage(int index)
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        std::unique_ptr<CImg>& page = m_pages[static_cast<std::size_t>(index)];
        if (!page) {
            if (m_tiff != nullptr)
                page.reset(DecodeTiffPage(index));
            else if (m_pdf)
                page.reset(RenderPdfPage(index));
        }
        return page.get();
    }

private:
    CImg* DecodeTiffPage(int index)
    {
        if (!TIFFSetDirectory(m_tiff, static_cast<tdir_t>(index)))
            return nullptr;
        uint32_t width = 0;
        uint32_t height = 0;
        if (!TIFFGetField(m_tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &height) ||
            !SizeAcceptable(width, height))
            return nullptr;
        uint16_t bitsPerSample = 1;
        uint16_t samplesPerPixel = 1;
        uint16_t unit = RESUNIT_INCH;
        float xResolution = 0.0f;
        TIFFGetFieldDefaulted(m_tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
        TIFFGetFieldDefaulted(m_tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
        TIFFGetFieldDefaulted(m_tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
        int pelsPerMeter = 0;
        if (TIFFGetField(m_tiff, TIFFTAG_XRESOLUTION, &xResolution)) {
            if (unit == RESUNIT_CENTIMETER)
                pelsPerMeter = PelsPerMeter(xResolution, 0.01);
            else if (unit == RESUNIT_INCH)
                pelsPerMeter = PelsPerMeter(xResolution, kMetresPerInch);
        }
        std::vector<uint32_t> pixels;
        try {
            pixels.resize(static_cast<std::size_t>(width) * height);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (!TIFFReadRGBAImageOriented(m_tiff, width, height, pixels.data(), ORIENTATION_TOPLEFT, 0))
            return nullptr;
        // libtiff's packing puts red, green, blue and alpha in byte order.
        const QImage rgba(reinterpret_cast<const uchar*>(pixels.data()), static_cast<int>(width),
                          static_cast<int>(height), static_cast<int>(width) * 4, QImage::Format_RGBA8888);
        const int depth = samplesPerPixel == 1 ? (bitsPerSample == 1 ? 1 : 8) : 32;
        return FromQImage(rgba, depth, pelsPerMeter);
    }

    CImg* RenderPdfPage(int index)
    {
        std::unique_ptr<Poppler::Page> page(m_pdf->page(index));
        if (!page)
            return nullptr;
        const QSizeF points = page->pageSizeF();
        const int width = PdfPointsToPixels300(points.width());
        const int height = PdfPointsToPixels300(points.height());
        if (!SizeAcceptable(width, height))
            return nullptr;
        const QImage grey = RenderPdfPageGrey300(*page, width, height);
        if (grey.isNull())
            return nullptr;
        return FromQImage(grey, 8, PelsPerMeter(300.0, kMetresPerInch));
    }

    TIFF* m_tiff = nullptr;
    std::unique_ptr<Poppler::Document> m_pdf;
    int m_count = 0;
    std::vector<std::unique_ptr<CImg>> m_pages;
};

CImg::CImg(int width, int height, int bitsPerPixel, int xPelsPerMeter)
{
    if (!SizeAcceptable(width, height) || (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 32))
        return;
    m_rowSize = RowSize(width, bitsPerPixel);
    try {
        m_bits.assign(static_cast<std::size_t>(m_rowSize) * static_cast<std::size_t>(height),
                      bitsPerPixel == 1 ? 0 : 0xFF);
    } catch (const std::bad_alloc&) {
        m_rowSize = 0;
        return;
    }
    m_info.width = width;
    m_info.height = height;
    m_info.bitsPerPixel = bitsPerPixel;
    m_info.xPelsPerMeter = xPelsPerMeter;
    m_info.byteSize = static_cast<unsigned int>(m_bits.size());
}

unsigned int CImg::RowSize(int width, int bitsPerPixel)
{
    const unsigned long long bits = static_cast<unsigned long long>(std::max(width, 0)) * bitsPerPixel;
    return static_cast<unsigned int>(((bits + 31) / 32) * 4);
}

unsigned int CImg::GreyAt(int x, int y) const
{
    const unsigned char* row = Row(y);
    switch (m_info.bitsPerPixel) {
    case 1: return (row[x >> 3] & (0x80u >> (x & 7))) != 0 ? 0 : 255;
    case 8: return row[x];
    default: {
        const unsigned char* pixel = row + 4 * x;
        return (pixel[2] * 11u + pixel[1] * 16u + pixel[0] * 5u) / 32u;
    }
    }
}

void GetImgSize(const CImg* image, int* width, int* height)
{
    if (width != nullptr)
        *width = image != nullptr ? image->GetInfo().width : 0;
    if (height != nullptr)
        *height = image != nullptr ? image->GetInfo().height : 0;
}

CImg* ExtractImgArea(const CImg* image, int x, int y, int width, int height)
{
    if (image == nullptr || image->IsEmpty())
        return nullptr;
    const tagIMGBITMAPINFO& info = image->GetInfo();
    const long long left = std::max(x, 0);
    const long long top = std::max(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, info.width);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, info.height);
    if (right <= left || bottom <= top)
        return nullptr;
    const int w = static_cast<int>(right - left);
    const int h = static_cast<int>(bottom - top);
    auto area = std::make_unique<CImg>(w, h, info.bitsPerPixel, info.xPelsPerMeter);
    if (area->IsEmpty())
        return nullptr;
    for (int row = 0; row < h; ++row) {
        const unsigned char* in = image->Row(static_cast<int>(top) + row);
        unsigned char* out = area->Row(row);
        if (info.bitsPerPixel != 1) {
            const int bytes = info.bitsPerPixel / 8;
            std::memcpy(out, in + left * bytes, static_cast<std::size_t>(w) * bytes);
            continue;
        }
        for (int column = 0; column < w; ++column) {
            const long long sx = left + column;
            if (in[sx >> 3] & (0x80u >> (sx & 7)))
                out[column >> 3] |= static_cast<unsigned char>(0x80u >> (column & 7));
        }
    }
    return area.release();
}

const tagIMGBITMAPINFO* GetImgBitmapInfo(const CImg* image)
{
    return image != nullptr ? &image->GetInfo() : nullptr;
}

const unsigned char* GetImgBitmap(const CImg* image)
{
    return image != nullptr ? image->GetBits() : nullptr;
}

void FreeImg(CImg* image)
{
    delete image;
}

CMultipleImg* LoadMultipleImgComp(const char* path, unsigned short* flags)
{
    if (flags != nullptr)
        *flags = 0;
    const int fd = OpenRegularFileForReading(path, kMaxImageFileBytes);
    if (fd < 0)
        return nullptr;
    char head[4] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    const FileKind kind = KindOf(QByteArray(head, got > 0 ? static_cast<int>(got) : 0));
    auto set = std::make_unique<CMultipleImg>();
    if (kind == FileKind::Tiff)
        return set->OpenTiff(fd, path) ? set.release() : nullptr;
    QByteArray bytes;
    if (!ReadAll(fd, bytes))
        return nullptr;
    const bool opened = kind == FileKind::Pdf ? set->OpenPdf(bytes) : set->OpenOther(bytes);
    return opened ? set.release() : nullptr;
}

int GetNbImages(const CMultipleImg* set)
{
    return set != nullptr ? set->GetCount() : 0;
}

CImg* GetImage(CMultipleImg* set, int index)
{
    return set != nullptr ? set->GetPage(index) : nullptr;
}

void FreeMultipleImg(CMultipleImg* set)
{
    delete set;
}

unsigned int OptimalThreshold(const CImg* image)
{
    if (image == nullptr || image->IsEmpty() || image->GetInfo().bitsPerPixel != 8)
        return 128;
    const tagIMGBITMAPINFO& info = image->GetInfo();
    double histogram[256] = {};
    for (int y = 0; y < info.height; ++y) {
        const unsigned char* row = image->Row(y);
        for (int x = 0; x < info.width; ++x)
            histogram[row[x]] += 1.0;
    }
    double total = 0.0;
    double sum = 0.0;
    for (int level = 0; level < 256; ++level) {
        total += histogram[level];
        sum += level * histogram[level];
    }
    double darkCount = 0.0;
    double darkSum = 0.0;
    double best = -1.0;
    unsigned int threshold = 128;
    // Threshold t splits the levels into [0, t) and [t, 255].
    for (int t = 1; t < 256; ++t) {
        darkCount += histogram[t - 1];
        darkSum += (t - 1) * histogram[t - 1];
        const double lightCount = total - darkCount;
        if (darkCount == 0.0 || lightCount == 0.0)
            continue;
        const double difference = darkSum / darkCount - (sum - darkSum) / lightCount;
        const double variance = darkCount * lightCount * difference * difference;
        if (variance > best) {
            best = variance;
            threshold = static_cast<unsigned int>(t);
        }
    }
    return threshold;
}

void InvertImg(CImg* image)
{
    if (image == nullptr || image->IsEmpty())
        return;
    unsigned char* bits = image->GetBits();
    const std::size_t size = image->GetInfo().byteSize;
    for (std::size_t i = 0; i < size; ++i)
        bits[i] = static_cast<unsigned char>(~bits[i]);
}

int OpenRegularFileForReading(const char* path, long long maxBytes)
{
    if (path == nullptr || path[0] == '\0')
        return -1;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes) {
        ::close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool CanOpenRegularFile(const char* path, long long maxBytes)
{
    const int fd = OpenRegularFileForReading(path, maxBytes);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace qn
