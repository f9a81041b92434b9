#include "Mac/MacOthers/Imaging/BmpMgr.h"

#include "Mac/MacMFC/IO/File.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qn {

namespace {

constexpr std::uint32_t kHeadersBytes = 54;
// Rows of a grey image copied at a time where idle helpers take part.
constexpr int kCopiedBand = 64;

std::uint16_t Read16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Read32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Put16(std::vector<unsigned char>& out, std::uint32_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<unsigned char>(value >> (8 * k)));
}

int TypeOfBitCount(int bitCount)
{
    switch (bitCount) {
    case 1: return BINARY;
    case 4: return GRAY4;
    case 8: return COLOR8;
    case 16: return GRAY16;
    case 24: return COLOR24;
    case 32: return COLOR32;
    default: return -1;
    }
}

} // namespace

CBmpMgr::~CBmpMgr()
{
    FreeBuffer();
}

void CBmpMgr::FreeBuffer()
{
    std::free(m_buffer);
    m_buffer = nullptr;
    m_byteCount = 0;
    m_palette = nullptr;
    m_pixels = nullptr;
}

int CBmpMgr::AllocBuffer(unsigned size)
{
    FreeBuffer();
    m_buffer = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
    return m_buffer != nullptr ? 1 : 0;
}

int CBmpMgr::LoadBmpBytes(const unsigned char* bytes, std::uint64_t size)
{
    FreeBuffer();
    if (bytes == nullptr || size > static_cast<std::uint64_t>(kMaxImageFileBytes) || AllocBuffer(static_cast<unsigned>(size)) == 0)
        return 0;
    std::memcpy(m_buffer, bytes, static_cast<std::size_t>(size));
    m_byteCount = static_cast<std::uint32_t>(size);
    if (m_byteCount >= 14) {
        m_type = Read16(m_buffer);
        m_fileSize = Read32(m_buffer + 2);
        m_pixelOffset = Read32(m_buffer + 10);
    }
    if (m_byteCount >= kHeadersBytes) {
        const unsigned char* info = m_buffer + 14;
        m_info.biSize = Read32(info);
        m_info.biWidth = static_cast<std::int32_t>(Read32(info + 4));
        m_info.biHeight = static_cast<std::int32_t>(Read32(info + 8));
        m_info.biPlanes = Read16(info + 12);
        m_info.biBitCount = Read16(info + 14);
        m_info.biCompression = Read32(info + 16);
        m_info.biSizeImage = Read32(info + 20);
        m_info.biXPelsPerMeter = static_cast<std::int32_t>(Read32(info + 24));
        m_info.biYPelsPerMeter = static_cast<std::int32_t>(Read32(info + 28));
        m_info.biClrUsed = Read32(info + 32);
        m_info.biClrImportant = Read32(info + 36);
    }
    return 1;
}

int CBmpMgr::LoadBmpFileData(const char* path)
{
    std::string bytes;
    if (!ReadRegularFile(path, kMaxImageFileBytes, bytes))
        return 0;
    return LoadBmpBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

int CBmpMgr::LoadBmpFileData(CFile& file)
{
    const unsigned long long length = file.GetLength();
    if (length > static_cast<unsigned long long>(kMaxImageFileBytes))
        return 0;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    const unsigned read = length > 0 ? file.Read(bytes.data(), static_cast<unsigned>(length)) : 0;
    if (read != length)
        return 0;
    return LoadBmpBytes(bytes.data(), bytes.size());
}

int CBmpMgr::CheckBmpData()
{
    if (m_buffer == nullptr || m_byteCount < 8)
        return 0;
    if (m_type != 0x4D42)
        return 0;
    // Both headers complete, the stated file size within the bytes read.
    if (m_byteCount < kHeadersBytes || m_info.biSize < 40)
        return 0;
    if (m_fileSize > m_byteCount) {
        m_compression = kTruncatedReport;
        return 0;
    }
    const std::uint64_t paletteStart = 14ULL + m_info.biSize;
    if (m_pixelOffset < paletteStart) {
        m_compression = kDamagedHeaderReport;
        return 0;
    }
    if (m_pixelOffset > m_byteCount) {
        m_compression = kTruncatedReport;
        return 0;
    }
    m_paletteSize = static_cast<std::uint32_t>(m_pixelOffset - paletteStart);
    m_pixelSize = m_byteCount - m_pixelOffset;
    if (m_pixelSize == 0) {
        m_compression = kTruncatedReport;
        return 0;
    }
    if (m_info.biCompression != 0) {
        m_compression = 1025;
        return 0;
    }
    // Bottom-up pictures of a size the library takes, whose pixels are all
    // in the file.
    // A top-down picture (a negative height) is left to the other readers.
    if (m_info.biHeight < 0)
        return 0;
    if (m_info.biWidth <= 0 || m_info.biHeight == 0) {
        m_compression = kDamagedHeaderReport;
        return 0;
    }
    if (!ImageSizeAcceptable(m_info.biWidth, m_info.biHeight)) {
        m_compression = kTooLargeReport;
        return 0;
    }
    if (TypeOfBitCount(m_info.biBitCount) < 0) {
        m_compression = kBitCountReport;
        return 0;
    }
    if (static_cast<std::uint64_t>(DibRowSize(m_info.biWidth, m_info.biBitCount)) * m_info.biHeight > m_pixelSize) {
        m_compression = kTruncatedReport;
        return 0;
    }
    m_palette = m_buffer + paletteStart;
    m_pixels = m_buffer + m_pixelOffset;
    return 1;
}

IMGSTRUCT* CBmpMgr::ConvertToImgStruct()
{
    if (m_pixels == nullptr)
        return nullptr;
    tagBITMAPINFOHEADER header = m_info;
    header.biSize = 40;
    std::vector<tagRGBQUAD> palette(m_paletteSize / 4);
    if (!palette.empty())
        std::memcpy(palette.data(), m_palette, palette.size() * 4);
    IMGSTRUCT* image = DibToImgC(&header, palette.size() >= 2 ? palette.data() : nullptr, m_pixels);
    if (image != nullptr && m_info.biBitCount > 1)
        Invert(image);
    return image;
}

IMGSTRUCT* CBmpMgr::ConvertToBW(IMGSTRUCT* image)
{
    if (image == nullptr)
        return nullptr;
    const int type = GetType(image);
    if (type == BINARY)
        return image;
    if (type != GRAY) {
        FreeImg(image);
        return nullptr;
    }
    const unsigned char threshold = OptimalThreshold(image);
    IMGSTRUCT* result = CreateImg();
    if (result != nullptr && GRAYToBINARY(result, image, threshold) != 0) {
        delete result;
        result = nullptr;
    }
    FreeImg(image);
    return result;
}

IMGSTRUCT* CBmpMgr::LoadImgStruct(const char* path, unsigned short* compression, int toBitonal)
{
    if (LoadBmpFileData(path) == 0)
        return nullptr;
    const int passed = CheckBmpData();
    if (compression != nullptr)
        *compression = m_compression;
    if (passed == 0)
        return nullptr;
    IMGSTRUCT* image = ConvertToImgStruct();
    return toBitonal != 0 ? ConvertToBW(image) : image;
}

tagSETOFIMGSTRUCT* CBmpMgr::LoadSetOfImgStruct(const char* path, unsigned short* compression, int toBitonal)
{
    IMGSTRUCT* image = LoadImgStruct(path, compression, toBitonal);
    if (image == nullptr)
        return nullptr;
    tagSETOFIMGSTRUCT* set = AllocSetofimgstruct();
    if (set == nullptr || AddImage(set, image) != 0) {
        FreeSetofimgstruct(set);
        FreeImg(image);
        return nullptr;
    }
    delete image;   // its block now belongs to the set
    return set;
}

int CBmpMgr::CreateSaveData(IMGSTRUCT* image)
{
    if (image == nullptr || image->dib == nullptr || image->bits == nullptr)
        return 0;
    const tagBITMAPINFOHEADER& header = image->dib->bmiHeader;
    m_info = header;
    m_saveHeader = reinterpret_cast<const unsigned char*>(image->dib);
    m_palette = m_saveHeader + 40;
    m_pixels = image->bits;
    m_paletteSize = header.biBitCount > 8 ? 0 : (8u << (header.biBitCount - 1));
    m_pixelSize = static_cast<std::uint32_t>(DibRowSize(header.biWidth, header.biBitCount) * header.biHeight);
    m_type = 0x4D42;
    m_fileSize = m_pixelSize + m_paletteSize + kHeadersBytes;
    m_pixelOffset = m_paletteSize + kHeadersBytes;
    return 1;
}

namespace {

std::vector<unsigned char> FileBytes(std::uint16_t type, std::uint32_t fileSize, std::uint32_t pixelOffset,
                                     const tagBITMAPINFOHEADER& info, const unsigned char* palette,
                                     std::uint32_t paletteSize, const unsigned char* pixels, std::uint32_t pixelSize)
{
    std::vector<unsigned char> out;
    out.reserve(fileSize);
    Put16(out, type);
    Put32(out, fileSize);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, pixelOffset);
    Put32(out, info.biSize);
    Put32(out, static_cast<std::uint32_t>(info.biWidth));
    Put32(out, static_cast<std::uint32_t>(info.biHeight));
    Put16(out, info.biPlanes);
    Put16(out, info.biBitCount);
    Put32(out, info.biCompression);
    Put32(out, info.biSizeImage);
    Put32(out, static_cast<std::uint32_t>(info.biXPelsPerMeter));
    Put32(out, static_cast<std::uint32_t>(info.biYPelsPerMeter));
    Put32(out, info.biClrUsed);
    Put32(out, info.biClrImportant);
    out.insert(out.end(), palette, palette + paletteSize);
    out.insert(out.end(), pixels, pixels + pixelSize);
    return out;
}

} // namespace

int CBmpMgr::SaveBmpFileData(CFile& file)
{
    if (m_pixels == nullptr)
        return 0;
    const std::vector<unsigned char> bytes =
        FileBytes(m_type, m_fileSize, m_pixelOffset, m_info, m_palette, m_paletteSize, m_pixels, m_pixelSize);
    try {
        file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    } catch (...) {
        return 0;
    }
    return 1;
}

int CBmpMgr::SaveSetOfImgStruct(const char* path, tagSETOFIMGSTRUCT* set)
{
    if (path == nullptr || set == nullptr || set->count < 1 || CreateSaveData(set->images[0]) == 0)
        return 0;
    const std::vector<unsigned char> bytes =
        FileBytes(m_type, m_fileSize, m_pixelOffset, m_info, m_palette, m_paletteSize, m_pixels, m_pixelSize);
    // Written beside the file and put in its place only when complete.
    CFileBeside beside(path);
    if (!beside.IsOpen() || !beside.Write(bytes.data(), static_cast<long long>(bytes.size())))
        return 0;
    return beside.Commit() ? 1 : 0;
}

int CBmpMgr::LoadBitmapA(const char* path)
{
    FreeBuffer();
    return LoadBmpFileData(path) != 0 && CheckBmpData() != 0 ? 1 : 0;
}

tagBITMAPINFO* CBmpMgr::CreateBitmapInfo()
{
    if (m_pixels == nullptr)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(40 + static_cast<std::size_t>(m_paletteSize)));
    if (block == nullptr)
        return nullptr;
    tagBITMAPINFOHEADER header = m_info;
    header.biSize = 40;
    std::memcpy(block, &header, 40);
    std::memcpy(block + 40, m_palette, m_paletteSize);
    return reinterpret_cast<tagBITMAPINFO*>(block);
}

int CBmpMgr::LoadBitmapFromResource(const char*, const char*)
{
    return 0;
}

tagSETOFIMGSTRUCT* LoadBmpImage(const char* path, unsigned short* compression)
{
    CBmpMgr manager;
    return manager.LoadSetOfImgStruct(path, compression, 0);
}

tagSETOFIMGSTRUCT* LoadBmpImageBW(const char* path, unsigned short* compression)
{
    CBmpMgr manager;
    return manager.LoadSetOfImgStruct(path, compression, 1);
}

IMGSTRUCT* LoadBmpSingleImage(const char* path, unsigned short* compression)
{
    CBmpMgr manager;
    return manager.LoadImgStruct(path, compression, 0);
}

int SaveBmpImage(const char* path, tagSETOFIMGSTRUCT* set)
{
    CBmpMgr manager;
    return manager.SaveSetOfImgStruct(path, set) != 0 ? 0 : -2;
}

IMGSTRUCT* DibToImgC(tagBITMAPINFOHEADER* header, tagRGBQUAD* palette, const void* pixels)
{
    if (header == nullptr || pixels == nullptr)
        return nullptr;
    const int type = TypeOfBitCount(header->biBitCount);
    if (type < 0)
        return nullptr;
    IMGSTRUCT* image = CreateImg();
    if (image == nullptr)
        return nullptr;
    if (AllocImgstruct(image, header->biHeight, header->biWidth, type) != 0) {
        delete image;
        return nullptr;
    }
    SetXres_DPM(image, header->biXPelsPerMeter);
    SetYres_DPM(image, header->biYPelsPerMeter);
    std::memcpy(image->bits, pixels, static_cast<std::size_t>(GetImgBitmapSize(image)));
    if (palette != nullptr) {
        const int first = palette[0].rgbBlue + palette[0].rgbGreen + palette[0].rgbRed;
        const int second = palette[1].rgbBlue + palette[1].rgbGreen + palette[1].rgbRed;
        if (first < second)
            Invert(image);
    }
    return image;
}

vireo::Image* convertImgToVireoImage(IMGSTRUCT* image)
{
    if (image == nullptr || ImgBitCount(image) != 8)
        return nullptr;
    int width = 0;
    int height = 0;
    GetImgSize(image, &width, &height);
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* converted = new vireo::Image(width, height, vireo::Image::Grayscale8);
    // Each band of rows writes its own rows of the samples.
    SpreadRows(height, kCopiedBand, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            std::memcpy(converted->bits() + static_cast<size_t>(y) * width, GetImgLine(image, y),
                        static_cast<size_t>(width));
    });
    return converted;
}

vireo::Image* convertImgToVireoImage(IMGSTRUCT* image, vireo::Image::Format format)
{
    if (format != vireo::Image::Grayscale8 && format != vireo::Image::Rgb24)
        return nullptr;
    std::unique_ptr<vireo::Image> grey(convertImgToVireoImage(image));
    if (!grey)
        return nullptr;
    return grey->convertToFormat(format).release();
}

} // namespace qn
