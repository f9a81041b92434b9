// Scan files made by the scan tests in a temporary folder: TIFF pages
// through libtiff, other formats through QImage and QPdfWriter.
#pragma once

#include "vireo/TiffRW.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qn::test {

// One page: a white page of the size with a black rectangle (left, top,
// width, height; none when empty).
struct ScanPage
{
    int width;
    int height;
    int inkLeft = 0;
    int inkTop = 0;
    int inkWidth = 0;
    int inkHeight = 0;
    float dpi = 300.0f;   // -1: no resolution in the file

    bool IsInk(int x, int y) const
    {
        return x >= inkLeft && x < inkLeft + inkWidth && y >= inkTop && y < inkTop + inkHeight;
    }
};

// A multi-page TIFF of 1-bit pages (black = 1) or 8-bit grey pages (ink at
// grey 30 on 220).  PackBits keeps large white pages small.
inline bool WriteScanTiff(const std::string& path, const std::vector<ScanPage>& pages, bool grey = false)
{
    vireo::TiffRW tiff(path.c_str(), vireo::TiffRW::Write);
    if (!tiff.IsOpen())
        return false;
    for (const ScanPage& page : pages) {
        const std::size_t rowBytes = grey ? static_cast<std::size_t>(page.width)
                                          : static_cast<std::size_t>((page.width + 7) / 8);
        std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(page.height), grey ? 220 : 0);
        for (int y = std::max(page.inkTop, 0); y < std::min(page.inkTop + page.inkHeight, page.height); ++y) {
            for (int x = std::max(page.inkLeft, 0); x < std::min(page.inkLeft + page.inkWidth, page.width); ++x) {
                if (grey)
                    pixels[y * rowBytes + x] = 30;
                else
                    pixels[y * rowBytes + x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
            }
        }
        if (!tiff.WriteImage(pixels.data(), static_cast<unsigned>(page.width), static_cast<unsigned>(page.height),
                             grey ? vireo::TiffRW::Gray8MinIsBlack : vireo::TiffRW::Bilevel1MinIsWhite, 32773,
                             page.dpi, page.dpi))
            return false;
    }
    return true;
}

// A single page through QImage in the format of the name's extension,
// coloured (red ink on light yellow) when asked.
inline bool WriteScanImage(const std::string& path, const ScanPage& page, bool colour = false)
{
    QImage image(page.width, page.height, QImage::Format_RGB32);
    image.fill(colour ? QColor(250, 250, 200) : QColor(Qt::white));
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.IsInk(x, y))
                image.setPixelColor(x, y, colour ? QColor(160, 0, 0) : QColor(Qt::black));
    if (page.dpi > 0.0f) {
        image.setDotsPerMeterX(static_cast<int>(page.dpi / 0.0254f + 0.5f));
        image.setDotsPerMeterY(static_cast<int>(page.dpi / 0.0254f + 0.5f));
    }
    return image.save(QString::fromStdString(path));
}

// A PDF of one page one inch square with a black square in its top left
// quarter.
inline bool WriteScanPdf(const std::string& path)
{
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(72, 72), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    painter.fillRect(QRectF(0, 0, 36, 36), Qt::black);
    return painter.end();
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                                                   static_cast<qint64>(bytes.size());
}

// A temporary folder whose paths the tests build with Path.
class ScanFolder
{
public:
    bool IsValid() const { return m_dir.isValid(); }
    std::string Root() const { return m_dir.path().toStdString(); }
    std::string Path(const std::string& relative) const { return Root() + "/" + relative; }
    bool MakeFolder(const std::string& relative) const { return QDir().mkpath(QString::fromStdString(Path(relative))); }

private:
    QTemporaryDir m_dir;
};

} // namespace qn::test
