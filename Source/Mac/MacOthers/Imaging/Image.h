// The owning wrapper of one bitonal page image (a set bit is ink), through
// which the recognition stages and the character recognizer read and write
// pixels.  Coordinates are not checked: callers keep them inside.
#pragma once

#include "Mac/MacMFC/GDI/GdiTypes.h"

#include <string>

namespace qn {

struct IMGSTRUCT;
class CRect;

// The bit of pixel (x, y) in bottom-up rows of rowSize bytes, the first
// pixel of a byte in its high bit: how every pixel read finds it.
inline int InkBit(const unsigned char* bits, long long rowSize, int height, int x, int y)
{
    return (bits[(height - 1 - y) * rowSize + (x >> 3)] >> (7 - (x & 7))) & 1;
}

// Speed (bench/TextEngineBench.cpp, Release, one core, a Letter page; figures in docs/recognition-
// accuracy.md, "Text engines"): an in-house engine made and asked for the octave 8, median 0.4 ms -
// for the music font's rest count 12, 0.9 ms, 1.1 to 1.2 ms with a piece of staff line in the
// rectangle (its rejected digits are looked at again and split, each piece classified anew), so the 2
// ms goal is met. Each node of the character tree decides by its linear weights, summed once when the
// shared tables load - the feature groups read the normalized grid's cells themselves - the window's
// image is read through one view of its bits (CImageInk) per loop. A Tesseract engine likewise: about
// 320 ms on a loaded machine, most of it Init of eng+deu. The whole page: in-house about 0.2 s,
// Tesseract 2.2 to 2.5 s.
class CImage
{
public:
    CImage() = default;
    CImage(CImage&& other) noexcept;
    explicit CImage(IMGSTRUCT* image);
    explicit CImage(tagBITMAPINFO* dib);
    CImage(int width, int height);
    virtual ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    IMGSTRUCT* Get() const { return m_image; }
    IMGSTRUCT* Release();
    void Reset(IMGSTRUCT* image);
    void Swap(CImage& other);

    unsigned char* GetBits() const;
    int GetWidth() const;
    int GetHeight() const;
    int BitsPerPixel() const;
    int BytesPerLine() const;
    void Erase(int value);
    int GetAtXY(int x, int y) const;
    void SetAtXY(int x, int y, int value);
    long long CountBlackPixels() const;
    void Blit(int x, int y, const CImage& source);
    unsigned char* GetRow(int y) const;
    int GetRowOffset() const;
    CImage Copy(const CRect& rect) const;
    void Load(const std::string& path);
    void Load(const std::string& path, int page);
    int Save(const std::string& path) const;
    int Save(const char* path) const;
    bool SaveArea(const std::string& path, const CRect& rect) const;

private:
    IMGSTRUCT* m_image = nullptr;
};

// Reads of an image's pixels as GetAtXY reads them, 0 outside the image or
// without one, with the image's size and bits looked up once: for a run of
// reads while the image is not replaced.
class CImageInk
{
public:
    explicit CImageInk(const CImage* image);

    int At(int x, int y) const
    {
        if (m_bits == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height)
            return 0;
        return InkBit(m_bits, m_rowSize, m_height, x, y);
    }

private:
    const unsigned char* m_bits = nullptr;
    long long m_rowSize = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace qn
