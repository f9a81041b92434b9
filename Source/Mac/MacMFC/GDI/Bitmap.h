// Bitmaps: interface images loaded by resource identifier, and page images
// converted between device-independent bitmaps (one-bit or eight-bit, rows
// bottom-up) and displayable 32-bit pixmaps.
//
// A converted bitmap keeps its pixels in a buffer of 32-bit premultiplied
// ARGB pixels (rows top-down, no padding) from which its pixmap is made; a
// loaded bitmap has a pixmap only.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/GdiObject.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <cstdint>

class QPixmap;

namespace qn {

class CDC;

class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)
public:
    // Where LoadBitmapA looks an identifier up.
    enum Type
    {
        kBitmapResource = 0,
        kCursorResource = 1
    };

    CBitmap() = default;
    CBitmap(unsigned int nIDResource, Type type);
    ~CBitmap() override;

    operator CBitmap*() const { return static_cast<CBitmap*>(m_hObject); }
    static CBitmap* FromHandle(CBitmap* hBitmap) { return hBitmap; }

    bool IsValid() const { return m_pPixmap != nullptr; }
    CSize GetSize() const;
    // The pixmap; the reference form needs one (IsValid).
    operator QPixmap&() const { return *m_pPixmap; }
    operator QPixmap*() const { return m_pPixmap; }
    QPixmap* GetPixmap() const { return m_pPixmap; }
    int GetBitmap(tagBITMAP* pBitMap);

    // Loads the image the bitmap or cursor table holds for the identifier.
    // 1 when loaded.  An identifier without an entry logs a warning and
    // leaves the bitmap unchanged; an image that does not load logs a
    // warning and leaves a null pixmap.
    int LoadBitmapA(unsigned int nIDResource, Type type = kBitmapResource);

    int LoadBitmapA(const char*) { return 0; }
    int LoadMappedBitmap(unsigned int, unsigned int = 0, void* = nullptr, int = 0) { return 0; }
    int LoadOEMBitmap(unsigned int) { return 0; }
    int CreateBitmap(int, int, unsigned int, unsigned int, const void*) { return 0; }
    int CreateBitmapIndirect(tagBITMAP*) { return 0; }
    int CreateCompatibleBitmap(CDC*, int, int) { return 0; }
    int CreateDiscardableBitmap(CDC*, int, int) { return 0; }
    unsigned int SetBitmapBits(unsigned int, const void*) { return 0; }
    unsigned int GetBitmapBits(unsigned int, void*) const { return 0; }
    CSize SetBitmapDimension(int, int) { return CSize(0, 0); }
    CSize GetBitmapDimension() const { return CSize(0, 0); }

    // Takes ownership of the pixmap; frees the pixel buffer.  No handle is set.
    void Mac_CreateBitmap(QPixmap* pPixmap);
    // One grey byte per pixel, rows top-down without padding.
    bool Mac_CreateGrayBitmap(int width, int height, const void* grey);
    // A one-bit DIB pixel for pixel: set bits black, clear bits white (or
    // transparent); invert exchanges the two.
    bool Mac_CreateBWBitmapNoScale(int width, int height, const void* bits, bool bTransparent, bool bInvert);
    // A one-bit DIB of the source size, area-averaged to width x height.
    bool Mac_CreateBWBitmap(int width, int height, int sourceWidth, int sourceHeight, const void* bits,
                            bool bTransparent, bool bInvert);
    // An eight-bit DIB of the source size, area-averaged to width x height.
    bool Mac_CreateGrayBitmap(int width, int height, int sourceWidth, int sourceHeight, const void* grey,
                              bool bTransparent);
    // Remakes the pixmap from the pixel buffer.
    void Mac_UpdateBitmap();
    // Grey to black of alpha 255 - grey, and back.
    void Mac_MakeGrayTransparent();
    void Mac_MakeGrayOpaque();

    // The pixel buffer as DIB rows of the header's size (which must fit in
    // the buffer): 24 bits (or 1 bit through Mac_GetDIBits1).
    bool Mac_GetDIBits(tagBITMAPINFO* pInfo, unsigned char* pBits);
    bool Mac_GetDIBits1(tagBITMAPINFO* pInfo, unsigned char* pBits);
    bool Mac_GetDIBits8(tagBITMAPINFO* pInfo, unsigned char* pBits);
    bool Mac_GetDIBits24(tagBITMAPINFO* pInfo, unsigned char* pBits);
    // Bytes of one stored DIB row.
    static unsigned int Mac_GetBitmap1RowSize(unsigned int width);
    static unsigned int Mac_GetBitmap8RowSize(unsigned int width);
    // A packed one-bit or eight-bit DIB of the pixmap in a movable local
    // block that the caller owns; null on failure.
    HLOCAL Mac_ConvertToDIB(const tagBITMAPINFO& info);

    // The pixel buffer and its size (null when there is none).
    std::uint32_t* Mac_GetPixels() const { return m_pPixels; }
    int Mac_GetPixelsWidth() const { return m_nPixelsWidth; }
    int Mac_GetPixelsHeight() const { return m_nPixelsHeight; }
    bool Mac_IsTransparent() const { return m_bTransparent; }

private:
    void ReplacePixmap(QPixmap* pPixmap);
    void FreePixels();
    // A new buffer of the size; false for sizes without pixels.
    bool AllocatePixels(int width, int height);
    // The buffer's rows in DIB order, each converted by the writer.
    template <typename RowWriter>
    bool WriteDIBRows(const tagBITMAPINFO* pInfo, unsigned char* pBits, unsigned int rowSize, RowWriter writeRow) const;

    QPixmap* m_pPixmap = nullptr;
    std::uint32_t* m_pPixels = nullptr;
    int m_nPixelsWidth = 0;
    int m_nPixelsHeight = 0;
    bool m_bTransparent = false;
};

} // namespace qn
