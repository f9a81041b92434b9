#include "Mac/MacMFC/GDI/Bitmap.h"

#include "Mac/MacMFC/GDI/QNQtInMemoryPainter.h"
#include "UIResources/BitmapTable.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace qn {

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

namespace {

using Pixel = std::uint32_t;

constexpr Pixel kOpaque = 0xFF000000u;
constexpr unsigned int kMovableMemory = 2;

Pixel OpaqueGrey(unsigned int grey)
{
    return kOpaque | (grey * 0x010101u);
}

Pixel BlackWithAlpha(unsigned int alpha)
{
    return alpha << 24;
}

unsigned int BlueOf(Pixel p) { return p & 0xFFu; }
unsigned int GreenOf(Pixel p) { return (p >> 8) & 0xFFu; }
unsigned int RedOf(Pixel p) { return (p >> 16) & 0xFFu; }
unsigned int AlphaOf(Pixel p) { return p >> 24; }
unsigned int ColourSum(Pixel p) { return BlueOf(p) + GreenOf(p) + RedOf(p); }

// The pixel of a box of one-bit samples with `set` set and `clear` clear bits.
// Set bits are black ink: opaque output is the grey share of the clear (white)
// bits, transparent output is black whose alpha is the share of set bits;
// inverting exchanges the roles of the two.
// The same from the two shares, each out of 255.
Pixel BlackAndWhitePixelOfShares(unsigned int setShare, unsigned int clearShare, bool bTransparent, bool bInvert)
{
    if (bTransparent)
        return BlackWithAlpha(bInvert ? clearShare : setShare);
    return OpaqueGrey(bInvert ? setShare : clearShare);
}

unsigned int ShareOf(int part, int count)
{
    return static_cast<unsigned int>(part * 255 / count);
}

Pixel BlackAndWhitePixel(int set, int clear, bool bTransparent, bool bInvert)
{
    const int count = set + clear;
    return BlackAndWhitePixelOfShares(ShareOf(set, count), ShareOf(clear, count), bTransparent, bInvert);
}

// The shares of the parts of boxes of a few sizes, each size's worked out
// once (a scaled picture's boxes come in two or three sizes).
class BoxShares
{
public:
    unsigned int Of(int part, int count)
    {
        if (count > kLargestTabled)
            return ShareOf(part, count);
        if (static_cast<size_t>(count) >= m_shares.size())
            m_shares.resize(static_cast<size_t>(count) + 1);
        std::vector<unsigned int>& shares = m_shares[static_cast<size_t>(count)];
        if (shares.empty())
            for (int each = 0; each <= count; ++each)
                shares.push_back(ShareOf(each, count));
        return shares[static_cast<size_t>(part)];
    }

private:
    static constexpr int kLargestTabled = 4096;
    std::vector<std::vector<unsigned int>> m_shares;
};

Pixel GreyPixel(unsigned int mean, bool bTransparent)
{
    return bTransparent ? BlackWithAlpha(255 - mean) : OpaqueGrey(mean);
}

bool BitAt(const unsigned char* row, int x)
{
    return ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0;
}

// The source span (inclusive) that one destination pixel averages.
struct Span
{
    int first;
    int last;
};

// For every destination position, the span of source positions around it:
// the box is (source + dest / 2) / dest wide, centred on the position's
// source coordinate and cut at the edges.
std::vector<Span> SourceSpans(int destination, int source)
{
    const int box = (source + destination / 2) / destination;
    std::vector<Span> spans(static_cast<size_t>(destination));
    for (int i = 0; i < destination; ++i) {
        int first = static_cast<int>(static_cast<long long>(i) * source / destination) - box / 2;
        const int last = std::min(first + box, source - 1);
        first = std::max(first, 0);
        spans[static_cast<size_t>(i)] = {first, last};
    }
    return spans;
}

bool ValidSize(int width, int height)
{
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= INT_MAX / 4;
}

// The rows of a bottom-up DIB, top row first.
const unsigned char* StoredRow(const void* bits, int height, unsigned int rowSize, int y)
{
    return static_cast<const unsigned char*>(bits) + static_cast<size_t>(height - 1 - y) * rowSize;
}

// DIB row writers: one buffer row of `width` pixels into one stored row,
// whose bytes were cleared before.
void WriteRow1(const Pixel* source, unsigned char* row, int width)
{
    for (int x = 0; x < width; ++x) {
        if (ColourSum(source[x]) > 383)
            row[x >> 3] = static_cast<unsigned char>(row[x >> 3] | (0x80 >> (x & 7)));
    }
}

void WriteRow8(const Pixel* source, unsigned char* row, int width)
{
    for (int x = 0; x < width; ++x)
        row[x] = static_cast<unsigned char>(ColourSum(source[x]) / 3);
}

void WriteRow24(const Pixel* source, unsigned char* row, int width)
{
    for (int x = 0; x < width; ++x) {
        row[3 * x] = static_cast<unsigned char>(BlueOf(source[x]));
        row[3 * x + 1] = static_cast<unsigned char>(GreenOf(source[x]));
        row[3 * x + 2] = static_cast<unsigned char>(RedOf(source[x]));
    }
}

using RowWriter = void (*)(const Pixel*, unsigned char*, int);

// Pixels of `stride` per row, `width` x `height` of them written bottom-up.
void WriteRows(const Pixel* pixels, int stride, int width, int height, unsigned char* bits, unsigned int rowSize,
               RowWriter writeRow)
{
    for (int y = 0; y < height; ++y) {
        unsigned char* row = bits + static_cast<size_t>(height - 1 - y) * rowSize;
        std::memset(row, 0, rowSize);
        writeRow(pixels + static_cast<size_t>(y) * static_cast<size_t>(stride), row, width);
    }
}

unsigned int RowSize24(unsigned int width)
{
    return (width * 3 + 3) & ~3u;
}

} // namespace

CBitmap::CBitmap(unsigned int nIDResource, Type type)
{
    LoadBitmapA(nIDResource, type);
}

CBitmap::~CBitmap()
{
    FreePixels();
    delete m_pPixmap;
    m_pPixmap = nullptr;
}

CSize CBitmap::GetSize() const
{
    if (m_pPixmap == nullptr)
        return CSize(0, 0);
    return CSize(m_pPixmap->width(), m_pPixmap->height());
}

int CBitmap::GetBitmap(tagBITMAP* pBitMap)
{
    if (pBitMap == nullptr || m_pPixmap == nullptr)
        return 0;
    pBitMap->bmType = 0;
    pBitMap->bmWidth = m_pPixmap->width();
    pBitMap->bmHeight = m_pPixmap->height();
    pBitMap->bmWidthBytes = (m_pPixmap->width() * m_pPixmap->depth() + 15) / 16 * 2;
    pBitMap->bmPlanes = 1;
    pBitMap->bmBitsPixel = static_cast<unsigned short>(m_pPixmap->depth());
    pBitMap->bmBits = nullptr;
    return 1;
}

// --- Loading -------------------------------------------------------------------

int CBitmap::LoadBitmapA(unsigned int nIDResource, Type type)
{
    const char* path = "";
    if (type == kBitmapResource)
        path = g_BitmapList.GetBitmapPath(nIDResource);
    else if (type == kCursorResource)
        path = g_BitmapList.GetCursorPath(nIDResource);
    if (path == nullptr || *path == '\0') {
        qWarning("Bitmap resource %u doesn't exist", nIDResource);
        return 0;
    }
    // A loaded bitmap has no pixel buffer.
    FreePixels();
    m_bTransparent = false;
    ReplacePixmap(new QPixmap(QString::fromUtf8(path), nullptr, Qt::AutoColor));
    if (m_pPixmap->isNull()) {
        qWarning("Bitmap %s was not loaded.", path);
        return 0;
    }
    SetCreated();
    return 1;
}

// --- Pixel buffer and pixmap -----------------------------------------------

void CBitmap::ReplacePixmap(QPixmap* pPixmap)
{
    if (pPixmap != m_pPixmap)
        delete m_pPixmap;
    m_pPixmap = pPixmap;
}

void CBitmap::FreePixels()
{
    delete[] m_pPixels;
    m_pPixels = nullptr;
    m_nPixelsWidth = 0;
    m_nPixelsHeight = 0;
}

bool CBitmap::AllocatePixels(int width, int height)
{
    if (!ValidSize(width, height))
        return false;
    FreePixels();
    m_pPixels = new Pixel[static_cast<size_t>(width) * static_cast<size_t>(height)];
    m_nPixelsWidth = width;
    m_nPixelsHeight = height;
    return true;
}

void CBitmap::Mac_CreateBitmap(QPixmap* pPixmap)
{
    ReplacePixmap(pPixmap);
    FreePixels();
    m_bTransparent = false;
}

void CBitmap::Mac_UpdateBitmap()
{
    if (m_pPixels == nullptr)
        return;
    // The pixmap gets its own copy: later changes of the buffer show only
    // after the next update.
    const QImage view(reinterpret_cast<const uchar*>(m_pPixels), m_nPixelsWidth, m_nPixelsHeight,
                      m_nPixelsWidth * 4, QImage::Format_ARGB32_Premultiplied);
    ReplacePixmap(new QPixmap(QPixmap::fromImage(view.copy())));
}

bool CBitmap::Mac_CreateGrayBitmap(int width, int height, const void* grey)
{
    if (grey == nullptr || !AllocatePixels(width, height))
        return false;
    const auto* values = static_cast<const unsigned char*>(grey);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i)
        m_pPixels[i] = OpaqueGrey(values[i]);
    m_bTransparent = false;
    Mac_UpdateBitmap();
    SetCreated();
    return true;
}

bool CBitmap::Mac_CreateBWBitmapNoScale(int width, int height, const void* bits, bool bTransparent, bool bInvert)
{
    if (bits == nullptr || !AllocatePixels(width, height))
        return false;
    const unsigned int rowSize = Mac_GetBitmap1RowSize(static_cast<unsigned int>(width));
    Pixel* out = m_pPixels;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = StoredRow(bits, height, rowSize, y);
        for (int x = 0; x < width; ++x) {
            const bool set = BitAt(row, x);
            *out++ = BlackAndWhitePixel(set ? 1 : 0, set ? 0 : 1, bTransparent, bInvert);
        }
    }
    m_bTransparent = bTransparent;
    Mac_UpdateBitmap();
    SetCreated();
    return true;
}

bool CBitmap::Mac_CreateBWBitmap(int width, int height, int sourceWidth, int sourceHeight, const void* bits,
                                 bool bTransparent, bool bInvert)
{
    if (width == sourceWidth && height == sourceHeight)
        return Mac_CreateBWBitmapNoScale(width, height, bits, bTransparent, bInvert);
    if (bits == nullptr || !ValidSize(sourceWidth, sourceHeight) || !AllocatePixels(width, height))
        return false;
    const unsigned int rowSize = Mac_GetBitmap1RowSize(static_cast<unsigned int>(sourceWidth));
    const std::vector<Span> columns = SourceSpans(width, sourceWidth);
    const std::vector<Span> rows = SourceSpans(height, sourceHeight);
    // Each row of boxes reads its source rows once: the set bits of every
    // source column over the box's rows, then summed from the left, so that
    // a box's count is the difference of two sums.
    const size_t sourceColumns = static_cast<size_t>(sourceWidth);
    std::vector<int> columnSets(sourceColumns);
    std::vector<int> setsBefore(sourceColumns + 1);
    BoxShares shares;
    Pixel* out = m_pPixels;
    for (const Span& rowSpan : rows) {
        std::fill(columnSets.begin(), columnSets.end(), 0);
        for (int sy = rowSpan.first; sy <= rowSpan.last; ++sy) {
            const unsigned char* row = StoredRow(bits, sourceHeight, rowSize, sy);
            // Most of a page is white: a byte without a set bit adds nothing.
            for (size_t sx = 0; sx < sourceColumns; sx += 8) {
                const unsigned int byte = row[sx >> 3];
                if (byte == 0)
                    continue;
                const size_t end = std::min(sx + 8, sourceColumns);
                for (size_t bit = sx; bit < end; ++bit)
                    columnSets[bit] += (byte >> (7 - (bit - sx))) & 1u;
            }
        }
        for (size_t sx = 0; sx < sourceColumns; ++sx)
            setsBefore[sx + 1] = setsBefore[sx] + columnSets[sx];
        const int boxRows = rowSpan.last - rowSpan.first + 1;
        for (const Span& columnSpan : columns) {
            const int set = setsBefore[static_cast<size_t>(columnSpan.last) + 1] -
                            setsBefore[static_cast<size_t>(columnSpan.first)];
            const int count = (columnSpan.last - columnSpan.first + 1) * boxRows;
            *out++ = BlackAndWhitePixelOfShares(shares.Of(set, count), shares.Of(count - set, count), bTransparent,
                                                bInvert);
        }
    }
    m_bTransparent = bTransparent;
    Mac_UpdateBitmap();
    SetCreated();
    return true;
}

bool CBitmap::Mac_CreateGrayBitmap(int width, int height, int sourceWidth, int sourceHeight, const void* grey,
                                   bool bTransparent)
{
    if (grey == nullptr || !ValidSize(sourceWidth, sourceHeight) || !AllocatePixels(width, height))
        return false;
    const unsigned int rowSize = Mac_GetBitmap8RowSize(static_cast<unsigned int>(sourceWidth));
    const std::vector<Span> columns = SourceSpans(width, sourceWidth);
    const std::vector<Span> rows = SourceSpans(height, sourceHeight);
    Pixel* out = m_pPixels;
    for (const Span& rowSpan : rows) {
        for (const Span& columnSpan : columns) {
            double sum = 0.0;
            for (int sy = rowSpan.first; sy <= rowSpan.last; ++sy) {
                const unsigned char* row = StoredRow(grey, sourceHeight, rowSize, sy);
                for (int sx = columnSpan.first; sx <= columnSpan.last; ++sx)
                    sum += row[sx];
            }
            const double count = static_cast<double>(rowSpan.last - rowSpan.first + 1)
                                 * static_cast<double>(columnSpan.last - columnSpan.first + 1);
            *out++ = GreyPixel(static_cast<unsigned int>(sum / count), bTransparent);
        }
    }
    m_bTransparent = bTransparent;
    Mac_UpdateBitmap();
    SetCreated();
    return true;
}

void CBitmap::Mac_MakeGrayTransparent()
{
    if (m_pPixels == nullptr || m_bTransparent)
        return;
    m_bTransparent = true;
    const size_t count = static_cast<size_t>(m_nPixelsWidth) * static_cast<size_t>(m_nPixelsHeight);
    for (size_t i = 0; i < count; ++i)
        m_pPixels[i] = BlackWithAlpha(255 - BlueOf(m_pPixels[i]));
    Mac_UpdateBitmap();
}

void CBitmap::Mac_MakeGrayOpaque()
{
    if (m_pPixels == nullptr || !m_bTransparent)
        return;
    m_bTransparent = false;
    const size_t count = static_cast<size_t>(m_nPixelsWidth) * static_cast<size_t>(m_nPixelsHeight);
    for (size_t i = 0; i < count; ++i)
        m_pPixels[i] = OpaqueGrey(255 - AlphaOf(m_pPixels[i]));
    Mac_UpdateBitmap();
}

// --- Device-independent bitmaps ----------------------------------------------

unsigned int CBitmap::Mac_GetBitmap1RowSize(unsigned int width)
{
    return ((width + 7) / 8 + 3) & ~3u;
}

unsigned int CBitmap::Mac_GetBitmap8RowSize(unsigned int width)
{
    return (width + 3) & ~3u;
}

template <typename Writer>
bool CBitmap::WriteDIBRows(const tagBITMAPINFO* pInfo, unsigned char* pBits, unsigned int rowSize, Writer writeRow) const
{
    if (m_pPixels == nullptr || pInfo == nullptr || pBits == nullptr)
        return false;
    const int width = pInfo->bmiHeader.biWidth;
    const int height = pInfo->bmiHeader.biHeight;
    // The header's rows are read from the buffer: they must lie inside it.
    if (width <= 0 || height <= 0 || width > m_nPixelsWidth || height > m_nPixelsHeight)
        return false;
    WriteRows(m_pPixels, m_nPixelsWidth, width, height, pBits, rowSize, writeRow);
    return true;
}

bool CBitmap::Mac_GetDIBits(tagBITMAPINFO* pInfo, unsigned char* pBits)
{
    if (m_pPixels == nullptr || pInfo == nullptr)
        return false;
    switch (pInfo->bmiHeader.biBitCount) {
    case 24:
        return Mac_GetDIBits24(pInfo, pBits);
    case 1:
        return Mac_GetDIBits1(pInfo, pBits);
    default:
        return false;
    }
}

bool CBitmap::Mac_GetDIBits1(tagBITMAPINFO* pInfo, unsigned char* pBits)
{
    const unsigned int width = pInfo != nullptr ? static_cast<unsigned int>(pInfo->bmiHeader.biWidth) : 0;
    return WriteDIBRows(pInfo, pBits, Mac_GetBitmap1RowSize(width), WriteRow1);
}

bool CBitmap::Mac_GetDIBits8(tagBITMAPINFO* pInfo, unsigned char* pBits)
{
    const unsigned int width = pInfo != nullptr ? static_cast<unsigned int>(pInfo->bmiHeader.biWidth) : 0;
    return WriteDIBRows(pInfo, pBits, Mac_GetBitmap8RowSize(width), WriteRow8);
}

bool CBitmap::Mac_GetDIBits24(tagBITMAPINFO* pInfo, unsigned char* pBits)
{
    const unsigned int width = pInfo != nullptr ? static_cast<unsigned int>(pInfo->bmiHeader.biWidth) : 0;
    return WriteDIBRows(pInfo, pBits, RowSize24(width), WriteRow24);
}

HLOCAL CBitmap::Mac_ConvertToDIB(const tagBITMAPINFO& info)
{
    if (m_pPixmap == nullptr)
        return nullptr;
    const tagBITMAPINFOHEADER& header = info.bmiHeader;
    const int bitCount = header.biBitCount;
    if (bitCount != 1 && bitCount != 8)
        return nullptr;
    const unsigned int maxColours = 1u << bitCount;
    const unsigned int colours = header.biClrUsed != 0 ? header.biClrUsed : maxColours;
    if (header.biSize < sizeof(tagBITMAPINFOHEADER) || colours > maxColours)
        return nullptr;
    const int width = m_pPixmap->width();
    const int height = m_pPixmap->height();
    if (!ValidSize(width, height))
        return nullptr;

    // The pixmap composed over white.
    std::vector<Pixel> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
    {
        QNQtInMemoryPainter painter(reinterpret_cast<unsigned char*>(pixels.data()), width, height);
        painter.drawPixmap(0, 0, *m_pPixmap);
    }

    const unsigned int rowSize = bitCount == 1 ? Mac_GetBitmap1RowSize(static_cast<unsigned int>(width))
                                               : Mac_GetBitmap8RowSize(static_cast<unsigned int>(width));
    const size_t prefix = header.biSize + static_cast<size_t>(colours) * sizeof(tagRGBQUAD);
    const size_t imageSize = static_cast<size_t>(rowSize) * static_cast<size_t>(height);
    HLOCAL block = QN_LocalAlloc(kMovableMemory, prefix + imageSize);
    if (block == nullptr)
        return nullptr;
    auto* memory = static_cast<unsigned char*>(QN_LocalLock(block));
    if (memory == nullptr) {
        QN_LocalFree(block);
        return nullptr;
    }

    std::memcpy(memory, &info, prefix);
    tagBITMAPINFOHEADER written = header;
    written.biWidth = width;
    written.biHeight = height;
    written.biSizeImage = static_cast<std::uint32_t>(imageSize);
    std::memcpy(memory, &written, sizeof written);
    WriteRows(pixels.data(), width, width, height, memory + prefix, rowSize, bitCount == 1 ? WriteRow1 : WriteRow8);

    QN_LocalUnlock(block);
    return block;
}

} // namespace qn
