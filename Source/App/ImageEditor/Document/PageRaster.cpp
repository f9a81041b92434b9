#include "PageRaster.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cstring>

namespace qn {

void ImgDeleter::operator()(IMGSTRUCT* img) const
{
    FreeImg(img);
}

ImgPtr CopyPage(const IMGSTRUCT* img)
{
    if (img == nullptr || img->dib == nullptr)
        return nullptr;
    ImgPtr copy(CreateImg());
    if (copy == nullptr || CopyImgstruct(copy.get(), img) != 0)
        return nullptr;
    return copy;
}

ImgPtr BitonalCopy(const IMGSTRUCT* img)
{
    ImgPtr copy = CopyPage(img);
    if (copy == nullptr || GetBitCount(copy.get()) == 1)
        return copy;
    if ((GetBitCount(copy.get()) != 8 && ConvertImageToGray(copy.get()) != 0) ||
        ReduceToBW(copy.get(), OptimalThreshold(copy.get())) != 0)
        return nullptr;
    return copy;
}

bool IsBitonal(const IMGSTRUCT* img)
{
    return img != nullptr && img->dib != nullptr && GetBitCount(img) == 1;
}

QRect PageRect(const IMGSTRUCT* img)
{
    if (img == nullptr || img->dib == nullptr)
        return {};
    return QRect(0, 0, GetWidth(img), GetHeight(img));
}

QImage PageAreaToGrey(const IMGSTRUCT* page, const QRect& area)
{
    const QRect inside = area.intersected(PageRect(page));
    if (inside.isEmpty())
        return {};
    const int bits = GetBitCount(page);
    if (bits != 1 && bits != 8)
        return {};
    QImage grey(inside.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    for (int y = 0; y < inside.height(); ++y) {
        const unsigned char* in = GetLine(page, inside.top() + y);
        unsigned char* out = grey.scanLine(y);
        if (bits == 8) {
            std::memcpy(out, in + inside.left(), static_cast<std::size_t>(inside.width()));
            continue;
        }
        for (int x = 0; x < inside.width(); ++x) {
            const int sx = inside.left() + x;
            const bool ink = ((in[sx >> 3] >> (7 - (sx & 7))) & 1) != 0;
            out[x] = ink ? 0 : 255;
        }
    }
    return grey;
}

void GreyToPage(IMGSTRUCT* page, const QImage& picture, const QPoint& at, bool inkOnly)
{
    if (picture.isNull())
        return;
    const QImage grey = ToGrey(picture);
    const QRect target = QRect(at, grey.size()).intersected(PageRect(page));
    if (target.isEmpty())
        return;
    const int bits = GetBitCount(page);
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const unsigned char* in = grey.constScanLine(y - at.y());
        unsigned char* out = GetLine(page, y);
        for (int x = target.left(); x <= target.right(); ++x) {
            const unsigned char level = in[x - at.x()];
            if (bits == 8) {
                if (!inkOnly)
                    out[x] = level;
                else
                    out[x] = std::min(out[x], level);
                continue;
            }
            const unsigned char mask = static_cast<unsigned char>(0x80 >> (x & 7));
            if (level < 128)
                out[x >> 3] |= mask;
            else if (!inkOnly)
                out[x >> 3] &= static_cast<unsigned char>(~mask);
        }
    }
}

ImgPtr GreyToNewPage(const QImage& picture, bool bitonal, int xPelsPerMeter, int yPelsPerMeter)
{
    if (picture.isNull())
        return nullptr;
    ImgPtr page(CreateImg());
    if (page == nullptr || AllocImgstruct(page.get(), picture.height(), picture.width(), bitonal ? BINARY : GRAY) != 0)
        return nullptr;
    if (bitonal) {
        for (int y = 0; y < picture.height(); ++y)
            std::memset(GetLine(page.get(), y), 0, static_cast<std::size_t>(GetRowSize(page.get())));
    }
    GreyToPage(page.get(), picture, QPoint(0, 0), false);
    SetXres_DPM(page.get(), xPelsPerMeter);
    SetYres_DPM(page.get(), yPelsPerMeter);
    return page;
}

QImage ToGrey(const QImage& picture)
{
    if (picture.format() == QImage::Format_Grayscale8)
        return picture;
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_Grayscale8);
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace qn
