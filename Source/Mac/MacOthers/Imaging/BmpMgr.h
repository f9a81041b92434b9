// Windows BMP files: read whole into memory, checked, turned into an image
// of the library (optionally bitonal); an image written as an uncompressed
// BMP file.  Only bottom-up, uncompressed files whose headers, palette and
// pixels lie inside the file are read.
#pragma once

#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "vireo/Image.h"

#include <cstdint>

namespace qn {

class CFile;
struct IMGSTRUCT;
struct tagSETOFIMGSTRUCT;

class CBmpMgr
{
public:
    CBmpMgr() = default;
    ~CBmpMgr();
    CBmpMgr(const CBmpMgr&) = delete;
    CBmpMgr& operator=(const CBmpMgr&) = delete;

    IMGSTRUCT* LoadImgStruct(const char* path, unsigned short* compression, int toBitonal);
    tagSETOFIMGSTRUCT* LoadSetOfImgStruct(const char* path, unsigned short* compression, int toBitonal);
    int SaveSetOfImgStruct(const char* path, tagSETOFIMGSTRUCT* set);

    // The whole file into the buffer: 1, or 0 (the buffer freed).
    int LoadBmpFileData(CFile& file);
    int LoadBmpFileData(const char* path);
    // Takes the file's bytes (copied).
    int LoadBmpBytes(const unsigned char* bytes, std::uint64_t size);
    int CheckBmpData();
    IMGSTRUCT* ConvertToImgStruct();
    IMGSTRUCT* ConvertToBW(IMGSTRUCT* image);
    int CreateSaveData(IMGSTRUCT* image);
    int SaveBmpFileData(CFile& file);

    int LoadBitmapA(const char* path);
    // The info header and palette in a new block (freed with std::free).
    tagBITMAPINFO* CreateBitmapInfo();
    int AllocBuffer(unsigned size);
    int LoadBitmapFromResource(const char* name, const char* type);
    void FreeBuffer();

    // 1024, 1025 for compressed pixels, kTruncatedReport for a file that
    // ends before the pixels its headers give, kDamagedHeaderReport for
    // headers that contradict themselves (pixels before the headers' end, a
    // size of no pixels), kTooLargeReport for a picture larger than the
    // library takes and kBitCountReport for a depth it does not read.
    static constexpr unsigned short kTruncatedReport = 1026;
    static constexpr unsigned short kDamagedHeaderReport = 1027;
    static constexpr unsigned short kTooLargeReport = 1028;
    static constexpr unsigned short kBitCountReport = 1029;
    // The picture's size as its header gives it.
    long long GetHeaderWidth() const { return m_info.biWidth; }
    long long GetHeaderHeight() const { return m_info.biHeight; }
    int GetHeaderBitCount() const { return m_info.biBitCount; }
    unsigned short GetCompressionReport() const { return m_compression; }

private:
    unsigned char* m_buffer = nullptr;
    std::uint32_t m_byteCount = 0;
    // The file header's fields.
    std::uint16_t m_type = 0;
    std::uint32_t m_fileSize = 0;
    std::uint32_t m_pixelOffset = 0;
    tagBITMAPINFOHEADER m_info{};
    const unsigned char* m_palette = nullptr;
    const unsigned char* m_pixels = nullptr;
    std::uint32_t m_paletteSize = 0;
    std::uint32_t m_pixelSize = 0;
    unsigned short m_compression = 1024;
    // Writing: the image's block.
    const unsigned char* m_saveHeader = nullptr;
};

tagSETOFIMGSTRUCT* LoadBmpImage(const char* path, unsigned short* compression);
tagSETOFIMGSTRUCT* LoadBmpImageBW(const char* path, unsigned short* compression);
IMGSTRUCT* LoadBmpSingleImage(const char* path, unsigned short* compression);
// 0 when the first image was written, -2 otherwise.
int SaveBmpImage(const char* path, tagSETOFIMGSTRUCT* set);
IMGSTRUCT* DibToImgC(tagBITMAPINFOHEADER* header, tagRGBQUAD* palette, const void* pixels);

// An 8-bit grey page as a new grey recognizer image (the caller owns it);
// null for another bit depth.  The second form converts that image to the
// format (grey or 24-bit RGB; null for any other).
vireo::Image* convertImgToVireoImage(IMGSTRUCT* image);
vireo::Image* convertImgToVireoImage(IMGSTRUCT* image, vireo::Image::Format format);

} // namespace qn
