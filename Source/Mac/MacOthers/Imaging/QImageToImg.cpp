#include "Mac/MacOthers/Imaging/QImageToImg.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/System/MacPlatformGlue.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <poppler/qt5/poppler-qt5.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace qn {

namespace {

int TypeOfDepth(int depth)
{
    switch (depth) {
    case 1: return BINARY;
    case 2: return GRAY;
    case 4: return GRAY4;
    case 8: return COLOR8;
    case 16: return GRAY16;
    case 24: return COLOR24;
    case 32: return COLOR32;
    default: return -1;
    }
}

// The picture in a form the library takes as it should: grey pictures as
// grey levels, colour ones as 32-bit pixels, bitonal ones as they are.
QImage Normalised(const QImage& picture)
{
    if (picture.format() == QImage::Format_Mono)
        return picture;
    if (picture.format() == QImage::Format_MonoLSB)
        return picture.convertToFormat(QImage::Format_Mono);
    if (picture.allGray())
        return picture.convertToFormat(QImage::Format_Grayscale8);
    return picture.convertToFormat(QImage::Format_RGB32);
}

bool AddPage(tagSETOFIMGSTRUCT* set, QImage picture, bool bitonal, int ask, long long& held)
{
    IMGSTRUCT* page = QImageToIMG(picture);
    if (page == nullptr)
        return false;
    if (bitonal) {
        int type = GetType(page);
        if (type != BINARY && ConvertImageToGray(page) != 0) {
            FreeImg(page);
            return false;
        }
        if (GetType(page) == GRAY) {
            int threshold = OptimalThreshold(page);
            if (ask != 0)
                threshold = std::clamp(AskThreshold(threshold), 0, 255);
            if (ReduceToBW(page, static_cast<unsigned char>(threshold)) != 0) {
                FreeImg(page);
                return false;
            }
        }
    }
    held += GetImgBitmapSize(page);
    if (held > kMaxImageSetBytes || AddImage(set, page) != 0) {
        FreeImg(page);
        return false;
    }
    delete page;   // the block belongs to the set now
    return true;
}

} // namespace

int QImageToIMGSTRUCT(QImage& image, IMGSTRUCT* img)
{
    image = image.mirrored(false, true);
    const int width = image.width();
    const int height = image.height();
    const int type = TypeOfDepth(image.depth());
    if (type < 0 || img == nullptr)
        return -1;
    const QVector<QRgb> table = image.colorTable();
    if (AllocImgstruct(img, height, width, type) != 0)
        return -1;
    SetXres_DPM(img, image.dotsPerMeterX());
    SetYres_DPM(img, image.dotsPerMeterY());
    const long long rowSize = img->rowSize;
    const long long qtRow = image.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        // Rows are in the same (bottom-up) order now; Qt rows are padded to
        // 4 bytes as DIB rows are.
        std::memcpy(img->bits + y * rowSize, image.constScanLine(y), static_cast<std::size_t>(std::min(rowSize, qtRow)));
    }
    if (image.depth() != 8 && table.size() >= 2) {
        const int first = qRed(table[0]) + qGreen(table[0]) + qBlue(table[0]);
        const int second = qRed(table[1]) + qGreen(table[1]) + qBlue(table[1]);
        if (first < second)
            Invert(img);
    }
    return 0;
}

IMGSTRUCT* QImageToIMG(QImage& image)
{
    IMGSTRUCT* img = CreateImg();
    if (img == nullptr)
        return nullptr;
    if (QImageToIMGSTRUCT(image, img) != 0) {
        delete img;
        return nullptr;
    }
    return img;
}

namespace {

std::uint32_t BigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// What a PNG file's chunks give besides its pixels: the resolution of its
// pHYs chunk in dots per metre (0 and 0 without one, or one in another
// unit) and the text of its first text chunk.  False for bytes that are no
// PNG file and for a first text chunk that is compressed or international
// (whose text would have to be decoded).
bool ReadPngChunks(const std::string& bytes, DecodedPng& png)
{
    png.dotsPerMeterX = png.dotsPerMeterY = 0;
    png.text.reset();
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 8 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    bool resolution = false;
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const std::uint32_t length = BigEndian32(data + at);
        if (length > bytes.size() - at - 8)
            break;
        const char* type = reinterpret_cast<const char*>(data + at + 4);
        const char* body = reinterpret_cast<const char*>(data + at + 8);
        if (!resolution && std::memcmp(type, "pHYs", 4) == 0 && length >= 9) {
            resolution = true;
            if (static_cast<unsigned char>(body[8]) == 1) {
                png.dotsPerMeterX = static_cast<int>(std::min<std::uint32_t>(BigEndian32(data + at + 8), 0x7FFFFFFF));
                png.dotsPerMeterY = static_cast<int>(std::min<std::uint32_t>(BigEndian32(data + at + 12), 0x7FFFFFFF));
            }
        } else if (!png.text && std::memcmp(type, "tEXt", 4) == 0) {
            const char* end = body + length;
            const char* keywordEnd = std::find(body, end, '\0');
            png.text = keywordEnd != end ? std::string(keywordEnd + 1, end) : std::string();
        } else if (!png.text && (std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0)) {
            return false;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    return true;
}

} // namespace

tagSETOFIMGSTRUCT* LoadOtherImageSet(const char* path, bool bitonal, int ask, bool* known, DecodedPng* png)
{
    if (known != nullptr)
        *known = true;
    std::string bytes;
    if (!ReadRegularFile(path, kMaxImageFileBytes, bytes) || bytes.empty())
        return nullptr;
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size()));
    if (known != nullptr && !data.startsWith("%PDF")) {
        QBuffer probe;
        probe.setData(data);
        probe.open(QIODevice::ReadOnly);
        *known = !QImageReader::imageFormat(&probe).isEmpty();
    }
    tagSETOFIMGSTRUCT* set = AllocSetofimgstruct();
    if (set == nullptr)
        return nullptr;
    long long held = 0;
    if (data.startsWith("%PDF")) {
        std::unique_ptr<Poppler::Document> pdf(Poppler::Document::loadFromData(data));
        if (!pdf || pdf->isLocked() || pdf->numPages() <= 0) {
            FreeSetofimgstruct(set);
            return nullptr;
        }
        pdf->setPaperColor(Qt::white);
        pdf->setRenderHint(Poppler::Document::Antialiasing);
        for (int i = 0; i < pdf->numPages(); ++i) {
            std::unique_ptr<Poppler::Page> page(pdf->page(i));
            if (!page) {
                FreeSetofimgstruct(set);
                return nullptr;
            }
            const QSizeF points = page->pageSizeF();
            const int width = PdfPointsToPixels300(points.width());
            const int height = PdfPointsToPixels300(points.height());
            QImage grey = ImageSizeAcceptable(width, height) ? RenderPdfPageGrey300(*page, width, height) : QImage();
            if (grey.isNull()) {
                FreeSetofimgstruct(set);
                return nullptr;
            }
            grey.setDotsPerMeterX(DpiToPelsPerMeter(300));
            grey.setDotsPerMeterY(DpiToPelsPerMeter(300));
            if (!AddPage(set, Normalised(grey), bitonal, ask, held)) {
                FreeSetofimgstruct(set);
                return nullptr;
            }
        }
        return set;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A reader that cannot tell the size beforehand decodes nothing: the
    // pixel cap could not be kept.
    if (!size.isValid() || !ImageSizeAcceptable(size.width(), size.height())) {
        FreeSetofimgstruct(set);
        return nullptr;
    }
    const QImage decoded = reader.read();
    if (decoded.isNull() || !ImageSizeAcceptable(decoded.width(), decoded.height()) ||
        !AddPage(set, Normalised(decoded), bitonal, ask, held)) {
        FreeSetofimgstruct(set);
        return nullptr;
    }
    if (png != nullptr && ReadPngChunks(bytes, *png))
        png->image = decoded;
    return set;
}

} // namespace qn
