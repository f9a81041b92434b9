// Page images as the imaging code passes them around: device-independent
// rows (bottom-up, each padded to 4 bytes) of 1 bit (a set bit is black),
// 8 bits (grey, 0 black) or 32 bits (blue, green, red, unused) per pixel,
// with the horizontal resolution in pixels per metre (0 when unknown).
//
// Multi-page files are read from TIFF (libtiff), PDF (Poppler, pages
// rendered at 300 dots per inch) and any single-page format Qt reads (BMP,
// PNG, ...).  Only regular files of at most kMaxImageFileBytes are read
// (no device, FIFO or folder), and no page of more than kMaxImagePixels
// pixels or a side above kMaxImageSide is decoded.
//
// So far the reading side: no image editing, no scanning.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

constexpr long long kMaxImageFileBytes = 512LL * 1024 * 1024;
constexpr long long kMaxImagePixels = 120LL * 1000 * 1000;
constexpr int kMaxImageSide = 32000;

// What GetImgBitmapInfo answers.
struct tagIMGBITMAPINFO
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;          // 1, 8 or 32
    int xPelsPerMeter = 0;         // 0 when the file gives none
    unsigned int byteSize = 0;     // of the rows
};

class CImg
{
public:
    // A white image of the size and depth; an empty one (no bits) when the
    // size is not positive, the depth is not 1, 8 or 32, or the pixels
    // exceed kMaxImagePixels.
    CImg(int width, int height, int bitsPerPixel, int xPelsPerMeter = 0);

    bool IsEmpty() const { return m_bits.empty(); }
    const tagIMGBITMAPINFO& GetInfo() const { return m_info; }
    unsigned int GetRowSize() const { return m_rowSize; }
    unsigned char* GetBits() { return m_bits.empty() ? nullptr : m_bits.data(); }
    const unsigned char* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
    // Row y counted from the top.
    unsigned char* Row(int y) { return m_bits.data() + static_cast<std::size_t>(m_info.height - 1 - y) * m_rowSize; }
    const unsigned char* Row(int y) const
    {
        return m_bits.data() + static_cast<std::size_t>(m_info.height - 1 - y) * m_rowSize;
    }
    // The pixel's grey level, 0 (black) to 255 (white).
    unsigned int GreyAt(int x, int y) const;

    // Bytes of one row of the width and depth.
    static unsigned int RowSize(int width, int bitsPerPixel);

private:
    tagIMGBITMAPINFO m_info;
    unsigned int m_rowSize = 0;
    std::vector<unsigned char> m_bits;
};

// The pages of one file.  Pages are decoded when first asked for and kept
// until the set is freed.
class CMultipleImg;

void GetImgSize(const CImg* image, int* width, int* height);
// A new image of the area (clipped to the image), of the image's depth and
// resolution; null when nothing is left of it.
CImg* ExtractImgArea(const CImg* image, int x, int y, int width, int height);
// Null for a null image.
const tagIMGBITMAPINFO* GetImgBitmapInfo(const CImg* image);
// The rows; null for a null or empty image.
const unsigned char* GetImgBitmap(const CImg* image);
void FreeImg(CImg* image);

// The pages of the file, or null when it is not a regular file of at most
// kMaxImageFileBytes or not an image file that can be read.  The second
// argument, when given, receives 0.
CMultipleImg* LoadMultipleImgComp(const char* path, unsigned short* flags);
int GetNbImages(const CMultipleImg* set);
// The page, owned by the set; null for an index outside the set or a page
// that cannot be decoded (damaged, or too large).
CImg* GetImage(CMultipleImg* set, int index);
void FreeMultipleImg(CMultipleImg* set);

// The grey level that best separates dark from light pixels of an 8-bit
// image (between-class variance of its histogram): pixels below it are the
// dark ones.  128 for an image that is not 8 bits deep or has one level only.
unsigned int OptimalThreshold(const CImg* image);
// Swaps black and white.
void InvertImg(CImg* image);

// A descriptor of the file, opened for reading, when the path names a
// regular file (a symbolic link to one included) of at most maxBytes; -1
// otherwise (a device, FIFO or folder is never opened in a way that can
// block).  The caller closes it.
int OpenRegularFileForReading(const char* path, long long maxBytes);
// Whether that open succeeds (the descriptor is closed again).
bool CanOpenRegularFile(const char* path, long long maxBytes);

} // namespace qn
