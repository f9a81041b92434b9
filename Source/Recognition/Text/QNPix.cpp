#include "Recognition/Text/QNPix.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacOthers/Imaging/QImageToImg.h"
#include "vireo/Geometry.h"

#include <QtCore/QFile>

#include <leptonica/allheaders.h>

#include <cstring>
#include <utility>

namespace qn {

QNPix::QNPix(QNPix&& other) noexcept : m_pix(std::exchange(other.m_pix, nullptr)) {}

QNPix& QNPix::operator=(QNPix&& other) noexcept
{
    if (this != &other)
        Reset(std::exchange(other.m_pix, nullptr));
    return *this;
}

QNPix::~QNPix() { Reset(nullptr); }

void QNPix::Swap(QNPix& other) noexcept { std::swap(m_pix, other.m_pix); }

void QNPix::Reset(Pix* pix)
{
    if (m_pix != nullptr && m_pix != pix)
        pixDestroy(&m_pix);
    m_pix = pix;
}

int QNPix::Width() const { return m_pix != nullptr ? pixGetWidth(m_pix) : 0; }
int QNPix::Height() const { return m_pix != nullptr ? pixGetHeight(m_pix) : 0; }

bool QNPix::Load(const char* path, std::optional<int> page)
{
    Reset(nullptr);
    if (path == nullptr)
        return false;
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) {
        QN_LOG(Warning) << "cannot open the picture " << path;
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const auto* data = reinterpret_cast<const l_uint8*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    Pix* pix = nullptr;
    if (page.has_value()) {
        if (*page >= 0)
            pix = pixReadMemTiff(data, size, *page);
    } else {
        pix = pixReadMem(data, size);
    }
    if (pix == nullptr) {
        QN_LOG(Warning) << "cannot read the picture " << path
                        << (page.has_value() ? " page " + std::to_string(*page) : std::string());
        return false;
    }
    m_pix = pix;
    return true;
}

bool QNPix::FromDecodedPng(const DecodedPng& png)
{
    Reset(nullptr);
    const QImage& image = png.image;
    const bool grey = image.format() == QImage::Format_Grayscale8;
    if (image.isNull() || (!grey && image.format() != QImage::Format_RGB32) || (png.tiff && !grey))
        return false;
    Pix* pix = pixCreateNoInit(image.width(), image.height(), grey ? 8 : 32);
    if (pix == nullptr)
        return false;
    l_uint32* data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    const std::size_t width = static_cast<std::size_t>(image.width());
    for (int y = 0; y < image.height(); ++y) {
        l_uint32* row = data + static_cast<std::size_t>(y) * wpl;
        if (grey) {
            // Leptonica keeps a row's bytes in 32-bit words, the first byte
            // the word's most significant: the rows copied as they are,
            // then each word put in that order (below).
            const std::size_t rowBytes = static_cast<std::size_t>(wpl) * 4;
            auto* bytes = reinterpret_cast<unsigned char*>(row);
            std::memcpy(bytes, image.constScanLine(y), width);
            std::memset(bytes + width, 0, rowBytes - width);
        } else {
            // Red, green and blue from the most significant byte down, the
            // last byte (alpha) clear, as Leptonica reads three samples.
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (std::size_t x = 0; x < width; ++x)
                row[x] = (static_cast<l_uint32>(line[x]) & 0xFFFFFFu) << 8;
        }
    }
    if (grey)
        pixEndianByteSwap(pix);
    if (png.tiff) {
        pixSetXRes(pix, png.tiff->xDpi);
        pixSetYRes(pix, png.tiff->yDpi);
        // As Leptonica's reader of TIFF pages in memory marks them,
        // whatever their compression.
        pixSetInputFormat(pix, IFF_TIFF);
    } else {
        // As Leptonica's PNG reader turns dots per metre into dots per inch.
        pixSetXRes(pix, static_cast<l_int32>(static_cast<l_float32>(png.dotsPerMeterX) / 39.37 + 0.5));
        pixSetYRes(pix, static_cast<l_int32>(static_cast<l_float32>(png.dotsPerMeterY) / 39.37 + 0.5));
        pixSetInputFormat(pix, IFF_PNG);
    }
    if (png.text)
        pixSetText(pix, png.text->c_str());
    m_pix = pix;
    return true;
}

namespace qn_pix {

QNPix ExtractArea(Pix* pix, const vireo::Rect& rect)
{
    if (pix == nullptr || rect.width <= 0 || rect.height <= 0)
        return QNPix();
    Box* box = boxCreate(rect.x, rect.y, rect.width, rect.height);
    if (box == nullptr)
        return QNPix();
    Pix* area = pixClipRectangle(pix, box, nullptr);
    boxDestroy(&box);
    return QNPix(area);
}

QNPix ExtractArea(Pix* pix, const CRect& rect)
{
    return ExtractArea(pix, vireo::Rect{rect.left, rect.top, rect.Width(), rect.Height()});
}

QNPix Create(Pix* pix, int width, int height)
{
    if (pix == nullptr || width <= 0 || height <= 0)
        return QNPix();
    Pix* created = pixCreateNoInit(width, height, pixGetDepth(pix));
    if (created != nullptr)
        pixCopyResolution(created, pix);
    return QNPix(created);
}

void CopyPixels(Pix* destination, Pix* source, int x, int y)
{
    if (destination == nullptr || source == nullptr)
        return;
    const int w = pixGetWidth(source);
    const int h = pixGetHeight(source);
    const int dw = pixGetWidth(destination);
    const int dh = pixGetHeight(destination);
    for (int r = 0; r < h; ++r) {
        const int ty = y + r;
        if (ty < 0 || ty >= dh)
            continue;
        for (int c = 0; c < w; ++c) {
            const int tx = x + c;
            if (tx < 0 || tx >= dw)
                continue;
            l_uint32 value = 0;
            pixGetPixel(source, c, r, &value);
            pixSetPixel(destination, tx, ty, value);
        }
    }
}

void CopyImage(Pix* destination, Pix* source, int x, int y)
{
    if (destination == nullptr || source == nullptr)
        return;
    if (pixGetDepth(source) == 1)
        CopyPixels(destination, source, x, y);
    else if (pixGetDepth(destination) == 8)
        pixBlendGray(destination, destination, source, x, y, 1.0f, L_BLEND_GRAY, 0, 0);
    else if (pixGetDepth(destination) == 1)
        pixBlendMask(destination, destination, source, x, y, 1.0f, L_BLEND_WITH_INVERSE);
    else
        pixBlendColor(destination, destination, source, x, y, 1.0f, 0, 0);
}

std::vector<unsigned char> ToBitonalDib(Pix* pix)
{
    if (pix == nullptr || pixGetDepth(pix) != 1)
        return {};
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    const size_t stride = static_cast<size_t>((width + 31) / 32) * 4;
    std::vector<unsigned char> dib(40 + 8 + stride * height, 0);
    auto* header = reinterpret_cast<tagBITMAPINFOHEADER*>(dib.data());
    header->biSize = 40;
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 1;
    unsigned char* rows = dib.data() + 48;
    // Leptonica's rows are 32-bit words, most significant bit first.
    const l_uint32* data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int y = 0; y < height; ++y) {
        const l_uint32* line = data + static_cast<size_t>(y) * wpl;
        unsigned char* row = rows + static_cast<size_t>(height - 1 - y) * stride;
        // The picture's black as clear bits, the bits that fill a row white.
        for (size_t b = 0; b < stride; ++b)
            row[b] = static_cast<unsigned char>(~(line[b / 4] >> (24 - 8 * (b % 4))));
        const int tail = width % 8;
        if (tail != 0)
            row[(width - 1) / 8] |= static_cast<unsigned char>(0xFF >> tail);
        for (size_t b = (width + 7) / 8; b < stride; ++b)
            row[b] = 0xFF;
    }
    return dib;
}

} // namespace qn_pix

} // namespace qn
