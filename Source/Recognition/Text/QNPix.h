// The owner of one Leptonica picture, and the cuts, canvases and copies of
// pictures that the Tesseract layer reads.  The recognition run loads each
// page it recognizes into a QNPix and hands the picture to the text engines.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Pix;

namespace vireo {
struct Rect;
}

namespace qn {

class CRect;
struct DecodedPng;

class QNPix
{
public:
    QNPix() = default;
    // Takes ownership; null allowed.
    explicit QNPix(Pix* pix) : m_pix(pix) {}
    QNPix(QNPix&& other) noexcept;
    QNPix& operator=(QNPix&& other) noexcept;
    virtual ~QNPix();
    QNPix(const QNPix&) = delete;
    QNPix& operator=(const QNPix&) = delete;

    void Swap(QNPix& other) noexcept;
    // Still owned by the wrapper; null when empty.
    Pix* Get() const { return m_pix; }
    // Destroys the current picture, then takes the given one.
    void Reset(Pix* pix = nullptr);
    bool IsValid() const { return m_pix != nullptr; }
    int Width() const;
    int Height() const;

    // Reads a picture file (on disk, or a built-in resource whose path
    // begins with ":"); with a page, that TIFF directory (from 0).  The
    // wrapper is empty first and stays so when the file cannot be read,
    // which is logged with the path.
    bool Load(const std::string& path) { return Load(path.c_str(), std::nullopt); }
    bool Load(const std::string& path, std::optional<int> page) { return Load(path.c_str(), page); }
    bool Load(const char* path, std::optional<int> page);
    // The picture Leptonica reads from the PNG file whose decoded picture
    // this is, made from that picture without decoding the file again: for
    // 8-bit grey pictures and 8-bit RGB ones without alpha (the same pixels,
    // depth, resolution and text); false, and the wrapper empty, for other
    // pictures (which Leptonica may read otherwise).  Likewise the picture
    // Leptonica reads from a grey TIFF page in memory, made from the page
    // kept as decoded (the same pixels, resolution and description).
    bool FromDecodedPng(const DecodedPng& png);

private:
    Pix* m_pix = nullptr;
};

namespace qn_pix {

// The part of the picture inside the rectangle; empty when there is none.
QNPix ExtractArea(Pix* pix, const vireo::Rect& rect);
QNPix ExtractArea(Pix* pix, const CRect& rect);
// An uninitialised picture of the size with the depth and resolution of pix.
QNPix Create(Pix* pix, int width, int height);
// Copies source into destination at (x, y).
void CopyImage(Pix* destination, Pix* source, int x, int y);
// Pixel by pixel; positions outside the destination are skipped.
void CopyPixels(Pix* destination, Pix* source, int x, int y);
// A 1-bit picture as the recognition's page bitmap: a 40-byte header, two
// palette entries and the rows bottom row first, each filled to 32 bits
// with white, a clear bit where the picture is black (as the page record's
// bitmap keeps its ink); empty for another depth.
std::vector<unsigned char> ToBitonalDib(Pix* pix);

} // namespace qn_pix

} // namespace qn
