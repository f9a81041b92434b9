#include "Mac/MacOthers/Imaging/Img.h"

#include "Mac/MacOthers/Imaging/ImgDiag.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace qn {

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr int kSetGrowth = 128;

int BitCountOfType(int type)
{
    switch (type) {
    case BINARY: return 1;
    case GRAY: return 8;
    case COLOR24: return 24;
    case COLOR8: return 8;
    case GRAY4: return 4;
    case COLOR32: return 32;
    case GRAY16: return 16;
    default: return 0;
    }
}

int PaletteEntriesOfType(int type)
{
    switch (type) {
    case BINARY: return 2;
    case GRAY:
    case COLOR8:
    case GRAY16: return 256;
    case GRAY4: return 16;
    default: return 0;
    }
}

void FillPalette(PALETTE* palette, int type)
{
    const int entries = PaletteEntriesOfType(type);
    for (int i = 0; i < entries; ++i) {
        int level = i;
        if (type == BINARY)
            level = i == 0 ? 255 : 0;
        else if (type == GRAY4)
            level = 17 * i;
        palette[i] = PALETTE{static_cast<unsigned char>(level), static_cast<unsigned char>(level),
                             static_cast<unsigned char>(level), 0};
    }
}

// The offset of the pixels in a block whose header says so.
long long PixelOffset(const tagBITMAPINFOHEADER& header)
{
    return static_cast<long long>(header.biSize) + 4LL * header.biClrUsed;
}

void PointIntoBlock(IMGSTRUCT* img)
{
    const tagBITMAPINFOHEADER& header = img->dib->bmiHeader;
    img->bits = reinterpret_cast<unsigned char*>(img->dib) + PixelOffset(header);
    img->rowSize = static_cast<std::int32_t>(DibRowSize(header.biWidth, header.biBitCount));
    img->topRow = img->bits + static_cast<long long>(header.biHeight - 1) * img->rowSize;
}

// A new shell holding a copy of the record.
IMGSTRUCT* PutInShell(const IMGSTRUCT* img)
{
    IMGSTRUCT* shell = new (std::nothrow) IMGSTRUCT(*img);
    if (shell == nullptr)
        Error("PutInShell", "Out of memory");
    return shell;
}

bool Grow(tagSETOFIMGSTRUCT* set, int capacity)
{
    void* grown = std::realloc(set->images, sizeof(IMGSTRUCT*) * static_cast<std::size_t>(capacity));
    if (grown == nullptr && capacity > 0) {
        Error("AddImage", "Out of memory");
        return false;
    }
    set->images = static_cast<IMGSTRUCT**>(grown);
    set->capacity = capacity;
    return true;
}

} // namespace

bool ImageSizeAcceptable(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

std::int32_t DpiToPelsPerMeter(int dpi)
{
    return static_cast<std::int32_t>(std::lround(dpi / kMetresPerInch));
}

int PelsPerMeterToDpi(std::int32_t pelsPerMeter)
{
    return static_cast<int>(std::lround(pelsPerMeter * kMetresPerInch));
}

long long DibRowSize(long long width, int bitCount)
{
    if (width <= 0 || bitCount <= 0)
        return 0;
    return ((width * bitCount + 31) / 32) * 4;
}

IMGSTRUCT* CreateImg()
{
    return new (std::nothrow) IMGSTRUCT();
}

int AllocImgstruct(IMGSTRUCT* img, int height, int width, int type)
{
    const int bitCount = BitCountOfType(type);
    if (img == nullptr || bitCount == 0)
        return -4;
    if (width <= 0 || height <= 0)
        return -4;
    if (!ImageSizeAcceptable(width, height))
        return -1;
    const int entries = PaletteEntriesOfType(type);
    const long long rowSize = DibRowSize(width, bitCount);
    const long long size = 40 + 4LL * entries + rowSize * height;
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)));
    if (block == nullptr)
        return -1;
    auto* dib = reinterpret_cast<tagBITMAPINFO*>(block);
    tagBITMAPINFOHEADER& header = dib->bmiHeader;
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<std::uint16_t>(bitCount);
    header.biCompression = 0;
    header.biSizeImage = static_cast<std::uint32_t>(rowSize * height);
    header.biXPelsPerMeter = DpiToPelsPerMeter(200);
    header.biYPelsPerMeter = DpiToPelsPerMeter(200);
    header.biClrUsed = static_cast<std::uint32_t>(entries);
    header.biClrImportant = static_cast<std::uint32_t>(entries);
    FillPalette(reinterpret_cast<PALETTE*>(block + 40), type);
    img->dib = dib;
    PointIntoBlock(img);
    img->userValue = 0;
    img->originX = 0.0;
    img->originY = 0.0;
    img->angle = 0.0;
    return 0;
}

IMGSTRUCT* NewImgBW(int height, int width)
{
    IMGSTRUCT* img = CreateImg();
    if (img == nullptr)
        return nullptr;
    if (AllocImgstruct(img, height, width, BINARY) != 0) {
        delete img;
        return nullptr;
    }
    return img;
}

void FreeImgstruct(IMGSTRUCT* img)
{
    if (img != nullptr)
        std::free(img->dib);
}

void FreeImg(IMGSTRUCT* img)
{
    if (img == nullptr)
        return;
    FreeImgstruct(img);
    delete img;
}

void FreeShelledImg(IMGSTRUCT* img)
{
    FreeImg(img);
}

int CopyImgstruct(IMGSTRUCT* dst, const IMGSTRUCT* src)
{
    const int type = GetType(src);
    if (type < 0 || dst == nullptr)
        return -4;
    IMGSTRUCT copy;
    const int code = AllocImgstruct(&copy, GetHeight(src), GetWidth(src), type);
    if (code != 0)
        return code;
    std::memcpy(copy.bits, src->bits, static_cast<std::size_t>(src->rowSize) * GetHeight(src));
    // Whole dots per inch, as every resolution of the library is.
    SetXres(&copy, GetXres(src));
    SetYres(&copy, GetYres(src));
    const int bitCount = GetBitCount(src);
    if (bitCount <= 8) {
        std::uint32_t entries = copy.dib->bmiHeader.biClrUsed;
        if (entries == 0)
            entries = 1u << bitCount;
        const std::uint32_t available =
            src->dib->bmiHeader.biClrUsed != 0 ? src->dib->bmiHeader.biClrUsed : (1u << bitCount);
        std::memcpy(GetImgPalette(&copy), GetImgPalette(src), 4u * std::min(entries, available));
    }
    copy.userValue = src->userValue;
    copy.originX = src->originX;
    copy.originY = src->originY;
    copy.angle = src->angle;
    *dst = copy;
    return 0;
}

int ReAllocImgstruct(IMGSTRUCT* img, int newHeight)
{
    if (img == nullptr || img->dib == nullptr || newHeight <= 0)
        return -4;
    const int height = GetHeight(img);
    if (newHeight == height)
        return 0;
    const int bitCount = GetBitCount(img);
    if (bitCount > 8)
        return -4;
    if (!ImageSizeAcceptable(GetWidth(img), newHeight))
        return -1;
    const long long rowSize = img->rowSize;
    const long long offset = PixelOffset(img->dib->bmiHeader);
    const long long size = offset + rowSize * newHeight;
    // Rows are stored bottom first: the top rows are the last ones.
    if (newHeight < height) {
        auto* block = reinterpret_cast<unsigned char*>(img->dib);
        std::memmove(block + offset, block + offset + rowSize * (height - newHeight),
                     static_cast<std::size_t>(rowSize * newHeight));
    }
    void* grown = std::realloc(img->dib, static_cast<std::size_t>(size));
    if (grown == nullptr)
        return -1;
    img->dib = static_cast<tagBITMAPINFO*>(grown);
    auto* block = reinterpret_cast<unsigned char*>(img->dib);
    if (newHeight > height) {
        std::memmove(block + offset + rowSize * (newHeight - height), block + offset,
                     static_cast<std::size_t>(rowSize * height));
    }
    img->dib->bmiHeader.biHeight = newHeight;
    PointIntoBlock(img);
    return 0;
}

IMGSTRUCT* DIBToIMG_NoOwner(tagBITMAPINFO* bmi)
{
    if (bmi == nullptr)
        return nullptr;
    IMGSTRUCT* img = CreateImg();
    if (img == nullptr)
        return nullptr;
    const tagBITMAPINFOHEADER& header = bmi->bmiHeader;
    img->dib = bmi;
    const long long entries = header.biBitCount <= 8 ? (1LL << header.biBitCount) : 0;
    img->bits = reinterpret_cast<unsigned char*>(bmi) + 40 + 4 * entries;
    img->rowSize = static_cast<std::int32_t>(DibRowSize(header.biWidth, header.biBitCount));
    img->topRow = img->bits + static_cast<long long>(header.biHeight - 1) * img->rowSize;
    return img;
}

void FreeImg_NoOwner(IMGSTRUCT* img)
{
    delete img;
}

int GetWidth(const IMGSTRUCT* img) { return img->dib->bmiHeader.biWidth; }
int GetHeight(const IMGSTRUCT* img) { return img->dib->bmiHeader.biHeight; }
int GetBitCount(const IMGSTRUCT* img) { return img->dib->bmiHeader.biBitCount; }
int GetRowSize(const IMGSTRUCT* img) { return img->rowSize; }
unsigned char* GetBitmap(const IMGSTRUCT* img) { return img->bits; }
tagBITMAPINFO* GetBitmapInfo(const IMGSTRUCT* img) { return img->dib; }
unsigned char* GetLine(const IMGSTRUCT* img, int y) { return img->topRow - static_cast<long long>(y) * img->rowSize; }
int GetLineOffset(const IMGSTRUCT* img) { return -img->rowSize; }

int GetType(const IMGSTRUCT* img)
{
    if (img == nullptr || img->dib == nullptr)
        return -4;
    switch (GetBitCount(img)) {
    case 1: return BINARY;
    case 4: return GRAY4;
    case 8: {
        if (img->dib->bmiHeader.biClrUsed < 256 && img->dib->bmiHeader.biClrUsed != 0)
            return COLOR8;
        const PALETTE* palette = GetImgPalette(img);
        for (int i = 0; i < 256; ++i)
            if (palette[i].blue != i || palette[i].green != i || palette[i].red != i)
                return COLOR8;
        return GRAY;
    }
    case 16: return GRAY16;
    case 24: return COLOR24;
    case 32: return COLOR32;
    default: return -4;
    }
}

void GetImgSize(const IMGSTRUCT* img, int* width, int* height)
{
    if (width != nullptr)
        *width = GetWidth(img);
    if (height != nullptr)
        *height = GetHeight(img);
}

int GetImgBitCount(const IMGSTRUCT* img) { return GetBitCount(img); }
int ImgBitCount(const IMGSTRUCT* img) { return img != nullptr && img->dib != nullptr ? GetBitCount(img) : 0; }
unsigned char* GetImgLine(const IMGSTRUCT* img, int y) { return GetLine(img, y); }

void GetImgRes(const IMGSTRUCT* img, int* x, int* y)
{
    if (x != nullptr)
        *x = GetXres(img);
    if (y != nullptr)
        *y = GetYres(img);
}

unsigned char* GetImgBitmap(const IMGSTRUCT* img) { return img != nullptr ? img->bits : nullptr; }
tagBITMAPINFO* GetImgBitmapInfo(const IMGSTRUCT* img) { return img != nullptr ? img->dib : nullptr; }
long long GetImgBitmapSize(const IMGSTRUCT* img) { return static_cast<long long>(img->rowSize) * GetHeight(img); }

PALETTE* GetImgPalette(const IMGSTRUCT* img)
{
    return reinterpret_cast<PALETTE*>(reinterpret_cast<unsigned char*>(img->dib) + img->dib->bmiHeader.biSize);
}

void SetXres(IMGSTRUCT* img, int dpi) { img->dib->bmiHeader.biXPelsPerMeter = DpiToPelsPerMeter(dpi); }
void SetYres(IMGSTRUCT* img, int dpi) { img->dib->bmiHeader.biYPelsPerMeter = DpiToPelsPerMeter(dpi); }
int GetXres(const IMGSTRUCT* img) { return PelsPerMeterToDpi(img->dib->bmiHeader.biXPelsPerMeter); }
int GetYres(const IMGSTRUCT* img) { return PelsPerMeterToDpi(img->dib->bmiHeader.biYPelsPerMeter); }
void SetXres_DPM(IMGSTRUCT* img, std::int32_t pelsPerMeter) { img->dib->bmiHeader.biXPelsPerMeter = pelsPerMeter; }
void SetYres_DPM(IMGSTRUCT* img, std::int32_t pelsPerMeter) { img->dib->bmiHeader.biYPelsPerMeter = pelsPerMeter; }
int LowResFax(const IMGSTRUCT* img) { return GetYres(img) == 100 && GetXres(img) == 200; }
int LowResFaxLandscape(const IMGSTRUCT* img) { return GetYres(img) == 200 && GetXres(img) == 100; }

void SetRed(PALETTE* palette, int index, int value) { palette[index].red = static_cast<unsigned char>(value); }
void SetGreen(PALETTE* palette, int index, int value) { palette[index].green = static_cast<unsigned char>(value); }
void SetBlue(PALETTE* palette, int index, int value) { palette[index].blue = static_cast<unsigned char>(value); }
int GetRed(const PALETTE* palette, int index) { return palette[index].red; }
int GetGreen(const PALETTE* palette, int index) { return palette[index].green; }
int GetBlue(const PALETTE* palette, int index) { return palette[index].blue; }

void SetImgColor(PALETTE* palette, int index, int red, int green, int blue)
{
    SetRed(palette, index, red);
    SetGreen(palette, index, green);
    SetBlue(palette, index, blue);
}

void GetImgColor(const PALETTE* palette, int index, int* red, int* green, int* blue)
{
    *red = GetRed(palette, index);
    *green = GetGreen(palette, index);
    *blue = GetBlue(palette, index);
}

void CopyImgPalette(IMGSTRUCT* img, const PALETTE* palette)
{
    const int bitCount = GetBitCount(img);
    if (bitCount > 8)
        return;
    std::uint32_t entries = img->dib->bmiHeader.biClrUsed;
    if (entries == 0)
        entries = 1u << bitCount;
    std::memcpy(GetImgPalette(img), palette, 4u * entries);
}

void RGBToBGR(IMGSTRUCT* img)
{
    const int width = GetWidth(img);
    for (int y = 0; y < GetHeight(img); ++y) {
        unsigned char* row = GetLine(img, y);
        for (int x = 0; x < width; ++x)
            std::swap(row[3 * x], row[3 * x + 2]);
    }
}

void MultLinear(const IMGSTRUCT* src, IMGSTRUCT* dst, double tx, double ty, double a)
{
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double x = src->originX;
    const double y = src->originY;
    const double angle = src->angle;
    const std::int32_t user = src->userValue;
    dst->originX = c * x + s * y + tx;
    dst->originY = -s * x + c * y + ty;
    dst->angle = angle + a;
    dst->userValue = user;
}

tagSETOFIMGSTRUCT* AllocSetofimgstruct()
{
    return new (std::nothrow) tagSETOFIMGSTRUCT();
}

tagSETOFIMGSTRUCT* CreateMultipleImg()
{
    return AllocSetofimgstruct();
}

int InsertImage(tagSETOFIMGSTRUCT* set, int index, IMGSTRUCT* img)
{
    if (set->count == set->capacity && !Grow(set, set->capacity + kSetGrowth))
        return -1;
    IMGSTRUCT* shell = PutInShell(img);
    if (shell == nullptr)
        return -1;
    std::memmove(set->images + index + 1, set->images + index,
                 sizeof(IMGSTRUCT*) * static_cast<std::size_t>(set->count - index));
    set->images[index] = shell;
    ++set->count;
    return 0;
}

int AddImage(tagSETOFIMGSTRUCT* set, IMGSTRUCT* img)
{
    return InsertImage(set, set->count, img);
}

int GetNbImages(const tagSETOFIMGSTRUCT* set) { return set->count; }
IMGSTRUCT* GetImage(const tagSETOFIMGSTRUCT* set, int index) { return set->images[index]; }

void SwapImages(tagSETOFIMGSTRUCT* set, int i, int j)
{
    std::swap(set->images[i], set->images[j]);
}

namespace {

// Takes the record at index out of the set without freeing it.
IMGSTRUCT* TakeOut(tagSETOFIMGSTRUCT* set, int index)
{
    IMGSTRUCT* img = set->images[index];
    std::memmove(set->images + index, set->images + index + 1,
                 sizeof(IMGSTRUCT*) * static_cast<std::size_t>(set->count - index - 1));
    --set->count;
    return img;
}

} // namespace

int DelImage(tagSETOFIMGSTRUCT* set, int index)
{
    FreeImg(TakeOut(set, index));
    return set->count;
}

int ReplaceImage(tagSETOFIMGSTRUCT* set, int index, IMGSTRUCT* img)
{
    FreeImg(set->images[index]);
    set->images[index] = img;
    return 0;
}

int MoveImage(tagSETOFIMGSTRUCT* dst, tagSETOFIMGSTRUCT* src, int index)
{
    return MoveImageAt(dst, dst->count, src, index);
}

int MoveImageAt(tagSETOFIMGSTRUCT* dst, int dIndex, tagSETOFIMGSTRUCT* src, int sIndex)
{
    if (InsertImage(dst, dIndex, src->images[sIndex]) != 0)
        return -1;
    delete TakeOut(src, sIndex);
    return 0;
}

int CopyImageTo(tagSETOFIMGSTRUCT* dst, const tagSETOFIMGSTRUCT* src, int index)
{
    return CopyImageAt(dst, dst->count, src, index);
}

int CopyImageAt(tagSETOFIMGSTRUCT* dst, int dIndex, const tagSETOFIMGSTRUCT* src, int sIndex)
{
    IMGSTRUCT copy;
    if (CopyImgstruct(&copy, src->images[sIndex]) != 0)
        return -1;
    if (InsertImage(dst, dIndex, &copy) != 0) {
        FreeImgstruct(&copy);
        return -1;
    }
    return 0;
}

int SetOfImagesNeed(tagSETOFIMGSTRUCT* set, int n)
{
    if (n < set->count)
        n = set->count;
    return Grow(set, n) ? 0 : -1;
}

tagSETOFIMGSTRUCT* CopySetofimgstruct(const tagSETOFIMGSTRUCT* set)
{
    tagSETOFIMGSTRUCT* copy = AllocSetofimgstruct();
    if (copy == nullptr || !Grow(copy, set->count + kSetGrowth)) {
        if (copy == nullptr)
            Error("AddImage", "Out of memory");
        delete copy;
        return nullptr;
    }
    for (int i = 0; i < set->count; ++i) {
        if (CopyImageTo(copy, set, i) != 0) {
            Error("AddImage", "Out of memory");
            FreeSetofimgstruct(copy);
            return nullptr;
        }
    }
    return copy;
}

void FreeSetofimgstruct(tagSETOFIMGSTRUCT* set)
{
    if (set == nullptr)
        return;
    for (int i = 0; i < set->count; ++i)
        FreeImg(set->images[i]);
    std::free(set->images);
    delete set;
}

void FreeMultipleImg(tagSETOFIMGSTRUCT* set)
{
    FreeSetofimgstruct(set);
}

void FreeSetofimgstructLinks(tagSETOFIMGSTRUCT* set)
{
    if (set == nullptr)
        return;
    for (int i = 0; i < set->count; ++i)
        delete set->images[i];
    std::free(set->images);
    delete set;
}

int OpenRegularFileForReading(const char* path, long long maxBytes)
{
    if (path == nullptr || path[0] == '\0')
        return -1;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes) {
        ::close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool CanOpenRegularFile(const char* path, long long maxBytes)
{
    const int fd = OpenRegularFileForReading(path, maxBytes);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool ReadRegularFile(const char* path, long long maxBytes, std::string& bytes)
{
    bytes.clear();
    const int fd = OpenRegularFileForReading(path, maxBytes);
    if (fd < 0)
        return false;
    struct stat status;
    bool ok = fstat(fd, &status) == 0;
    if (ok) {
        try {
            bytes.resize(static_cast<std::size_t>(status.st_size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t got = ::read(fd, &bytes[done], bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    return ok;
}

} // namespace qn
