#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacOthers/Imaging/BmpMgr.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgImpulseNoise.h"
#include "Mac/MacOthers/Imaging/ImgDiag.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"
#include "Mac/MacOthers/Imaging/QImageToImg.h"

#include <tiffio.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qn {

namespace {

constexpr std::int64_t kStreamStep = 65536;
constexpr std::int64_t kMaxStreamBytes = 4LL * 1024 * 1024 * 1024;

std::recursive_mutex& WriteLock()
{
    static std::recursive_mutex lock;
    return lock;
}

char g_software[257] = " TIFFCOMMENT ";
std::atomic<TiffClock> g_clock{nullptr};
std::atomic<AskThresholdHook> g_askThreshold{nullptr};

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// --- the memory stream's procedures -------------------------------------------------

std::int64_t Offset(const tagMEMORYBUFFER* buffer)
{
    return buffer->position - buffer->start;
}

bool IsWriting(const tagMEMORYBUFFER* buffer)
{
    return buffer->mode != nullptr && buffer->mode[0] == 'w';
}

// Grows the block (zero-filled) so that it holds `needed` bytes.
bool Reserve(tagMEMORYBUFFER* buffer, std::int64_t needed)
{
    if (needed <= buffer->capacity)
        return true;
    if (needed > kMaxStreamBytes)
        return false;
    std::int64_t capacity = buffer->capacity;
    while (capacity < needed)
        capacity += kStreamStep;
    const std::int64_t offset = Offset(buffer);
    auto* grown = static_cast<unsigned char*>(std::realloc(buffer->start, static_cast<std::size_t>(capacity)));
    if (grown == nullptr)
        return false;
    std::memset(grown + buffer->capacity, 0, static_cast<std::size_t>(capacity - buffer->capacity));
    buffer->start = grown;
    buffer->capacity = capacity;
    buffer->position = grown + offset;
    return true;
}

tmsize_t StreamRead(thandle_t handle, void* data, tmsize_t size)
{
    auto* buffer = static_cast<tagMEMORYBUFFER*>(handle);
    // A write stream is read back only within what was written.
    const std::int64_t end = IsWriting(buffer) ? buffer->highWater : buffer->capacity;
    const std::int64_t offset = Offset(buffer);
    if (size <= 0 || offset >= end)
        return 0;
    const std::int64_t count = std::min<std::int64_t>(size, end - offset);
    std::memcpy(data, buffer->position, static_cast<std::size_t>(count));
    buffer->position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t StreamWrite(thandle_t handle, void* data, tmsize_t size)
{
    auto* buffer = static_cast<tagMEMORYBUFFER*>(handle);
    if (size <= 0)
        return 0;
    const std::int64_t offset = Offset(buffer);
    if (!IsWriting(buffer) || !Reserve(buffer, offset + size)) {
        TIFFErrorExt(handle, "ReallocBuffer", "Out of Memory");
        return 0;
    }
    std::memcpy(buffer->position, data, static_cast<std::size_t>(size));
    buffer->position += size;
    buffer->highWater = std::max(buffer->highWater, Offset(buffer));
    return size;
}

toff_t StreamSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* buffer = static_cast<tagMEMORYBUFFER*>(handle);
    const auto delta = static_cast<std::int64_t>(offset);
    std::int64_t target = Offset(buffer);
    if (whence == SEEK_SET)
        target = delta;
    else if (whence == SEEK_CUR)
        target = Offset(buffer) + delta;
    else if (whence == SEEK_END)
        target = (IsWriting(buffer) ? buffer->highWater : buffer->capacity) + delta;
    if (target < 0)
        target = 0;
    if (IsWriting(buffer)) {
        // A writer may seek past its data (libtiff aligns directories); the
        // block grows to the new position.
        if (!Reserve(buffer, target))
            target = buffer->capacity;
    } else if (target > buffer->capacity) {
        target = buffer->capacity;
    }
    buffer->position = buffer->start + target;
    return static_cast<toff_t>(target);
}

int StreamClose(thandle_t handle)
{
    auto* buffer = static_cast<tagMEMORYBUFFER*>(handle);
    if (IsWriting(buffer) && buffer->highWater > 0 && buffer->highWater < buffer->capacity) {
        auto* shrunk = static_cast<unsigned char*>(std::realloc(buffer->start, static_cast<std::size_t>(buffer->highWater)));
        if (shrunk == nullptr) {
            TIFFErrorExt(handle, "ReallocBuffer", "Out of Memory");
            return 0;
        }
        buffer->start = shrunk;
        buffer->capacity = buffer->highWater;
        buffer->position = shrunk + buffer->highWater;
    }
    return 0;
}

toff_t StreamSize(thandle_t handle)
{
    auto* buffer = static_cast<tagMEMORYBUFFER*>(handle);
    return static_cast<toff_t>(IsWriting(buffer) ? buffer->highWater : buffer->capacity);
}

int StreamMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void StreamUnmap(thandle_t, void*, toff_t) {}

// A read stream over the caller's bytes, which stay the caller's.
tagMEMORYBUFFER* ReadStreamOver(const void* data, std::int64_t size)
{
    auto* buffer = new (std::nothrow) tagMEMORYBUFFER();
    if (buffer == nullptr)
        return nullptr;
    buffer->start = static_cast<unsigned char*>(const_cast<void*>(data));
    buffer->capacity = std::max<std::int64_t>(size, 0);
    buffer->position = buffer->start;
    return buffer;
}

void FreeStreamRecord(tagMEMORYBUFFER* buffer, bool withBlock)
{
    if (buffer == nullptr)
        return;
    if (withBlock)
        std::free(buffer->start);
    delete buffer;
}

// --- pages ---------------------------------------------------------------------------

double CleanResolution(float value)
{
    return std::isfinite(value) && value > 0.0f && value < 1.0e6f ? value : 0.0;
}

// The grey level of palette entry `index`.
unsigned char PaletteGrey(const uint16_t* red, const uint16_t* green, const uint16_t* blue, int index, bool wide)
{
    const unsigned sum = static_cast<unsigned>(red[index]) + green[index] + blue[index];
    return static_cast<unsigned char>(wide ? sum / (3 * 257) : std::min(sum / 3, 255u));
}

int CompressAndWrite(tagTIFFHANDLER* handler, const IMGSTRUCT* img, unsigned compression)
{
    if (handler == nullptr || handler->tif == nullptr)
        return -1;
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    InstallTIFFHandlers();
    const int code = CompressTIFF(handler->tif, img, compression);
    if (code == 0 && !TIFFWriteDirectory(handler->tif))
        return -1;
    return code;
}

// Writes one page to the file through a new file beside it.
int SaveOnePage(const char* path, const IMGSTRUCT* img, unsigned compression)
{
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    InstallTIFFHandlers();
    if (path == nullptr)
        return -5;
    CFileBeside beside(path);
    if (!beside.IsOpen())
        return -5;
    TIFF* tif = TIFFOpen(beside.Path().c_str(), "w");
    if (tif == nullptr)
        return -5;
    const int code = CompressTIFF(tif, img, compression);
    TIFFClose(tif);
    if (code != 0)
        return code;
    return beside.Commit() ? 0 : -5;
}

IMGSTRUCT* ReadFirstPageBitonal(TIFF* tif)
{
    IMGSTRUCT page;
    if (LoadTiff(tif, &page) != 0)
        return nullptr;
    const int type = GetType(&page);
    IMGSTRUCT* result = CreateImg();
    if (result == nullptr) {
        FreeImgstruct(&page);
        return nullptr;
    }
    if (type == BINARY) {
        *result = page;
    } else if (type == GRAY) {
        const int code = GRAYToBINARY(result, &page, OptimalThreshold(&page));
        FreeImgstruct(&page);
        if (code != 0) {
            delete result;
            return nullptr;
        }
    } else {
        FreeImgstruct(&page);
        delete result;
        return nullptr;
    }
    result->userValue = 0;
    result->originX = result->originY = result->angle = 0.0;
    return result;
}

// Makes the page bitonal in place by its type; false when it cannot be.
bool MakeBitonal(IMGSTRUCT* page, int ask)
{
    int type = GetType(page);
    if (type == BINARY)
        return true;
    if (type == COLOR24 || type == COLOR32 || type == GRAY16) {
        if (ConvertImageToGray(page) != 0)
            return false;
        type = GRAY;
    }
    if (type != GRAY)
        return false;
    // Salt and pepper would be thresholded into specks and holes.
    const long long impulses = RemoveImpulseNoise(page);
    if (impulses < 0)
        return false;
    int threshold = OptimalThreshold(page);
    if (ask != 0)
        threshold = std::clamp(AskThreshold(threshold), 0, 255);
    // And what the median left of it, at the threshold the page is cut at.
    if (impulses > 0 && RemoveThinSpecks(page, threshold) < 0)
        return false;
    return ReduceToBW(page, static_cast<unsigned char>(threshold)) == 0;
}

// The page (from 1) that the last load of this thread could not read whole.
thread_local int t_damagedPage = 0;
// Whether the last load of this thread met bytes that no reader knows.
thread_local bool t_noImage = false;
// What else the last load of this thread met.
thread_local ImageLoadProblem t_problem;

void Refuse(ImageLoadFailure kind, long long width = 0, long long height = 0, int bits = 0, int compression = 0)
{
    t_problem.kind = kind;
    t_problem.width = width;
    t_problem.height = height;
    t_problem.bits = bits;
    t_problem.compression = compression;
}

// Whether every strip (or tile) of the current page lies inside the file:
// a file cut short decodes its last page only in part.
bool StripsInsideFile(TIFF* tif)
{
    const toff_t size = TIFFGetSizeProc(tif)(TIFFClientdata(tif));
    const uint32_t strips = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (uint32_t s = 0; s < strips; ++s) {
        const uint64_t offset = TIFFGetStrileOffset(tif, s);
        const uint64_t count = TIFFGetStrileByteCount(tif, s);
        if (offset > size || count > size - offset)
            return false;
    }
    return true;
}

// Keeps the page just decoded as it stands in the file when it is one grey
// sample of 8 bits from black, without a palette, rows from the top, its
// resolution in inches or none: the page a picture reader would decode from
// the file, with its resolution rounded as that reader rounds it.  Other
// pages are not kept.
void KeepGreyTiffPage(TIFF* tif, const IMGSTRUCT& page, DecodedPng& decoded)
{
    uint16_t bitsPerSample = 1;
    uint16_t samples = 1;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t unit = RESUNIT_INCH;
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    float xRead = 0.0f;
    float yRead = 0.0f;
    const bool xGiven = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xRead) != 0;
    const bool yGiven = TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yRead) != 0;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_MINISBLACK ||
        bitsPerSample != 8 || samples != 1 || orientation != ORIENTATION_TOPLEFT ||
        sampleFormat != SAMPLEFORMAT_UINT || TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) ||
        GetType(&page) != GRAY || xGiven != yGiven || (xGiven && unit != RESUNIT_INCH) ||
        !(xRead >= 0.0f && xRead < 100000.0f && yRead >= 0.0f && yRead < 100000.0f))
        return;
    const int width = GetWidth(&page);
    const int height = GetHeight(&page);
    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull())
        return;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), GetLine(&page, y), static_cast<std::size_t>(width));
    DecodedTiffPage tiff;
    tiff.xDpi = static_cast<int>(static_cast<double>(xRead) + 0.5);
    tiff.yDpi = static_cast<int>(static_cast<double>(yRead) + 0.5);
    char* description = nullptr;
    decoded.text.reset();
    if (TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &description) && description != nullptr)
        decoded.text = std::string(description);
    decoded.image = std::move(image);
    decoded.tiff = tiff;
}

// The pages of a TIFF file; with `only` (from 1) that page alone, the others
// passed over without being decoded, and `pageCount` the number of pages the
// file's directories name (the pages after `only` are counted, not read).
// `decoded`, when given with `only`, keeps that page as decoded when it is
// grey (KeepGreyTiffPage).
tagSETOFIMGSTRUCT* ReadSet(tagTIFFHANDLER* handler, bool bitonal, int ask, int only = 0, int* pageCount = nullptr,
                           DecodedPng* decoded = nullptr)
{
    if (handler == nullptr)
        return nullptr;
    tagSETOFIMGSTRUCT* set = AllocSetofimgstruct();
    if (set == nullptr)
        return nullptr;
    long long held = 0;
    for (int number = 1;; ++number) {
        if (only > 0 && number != only) {
            const bool last = TIFFLastDirectory(handler->tif) != 0;
            if (last || NextTIFFImage(handler) != 1) {
                if (number < only && !last) {
                    // A next page named but not readable before the page
                    // asked for: the file was cut short.
                    t_damagedPage = number + 1;
                    FreeSetofimgstruct(set);
                    return nullptr;
                }
                // Past the last page (the page asked for may not be there:
                // the set is then empty).
                if (pageCount != nullptr)
                    *pageCount = number;
                return set;
            }
            continue;
        }
        IMGSTRUCT page;
        if (!StripsInsideFile(handler->tif)) {
            t_damagedPage = number;
            FreeSetofimgstruct(set);
            return nullptr;
        }
        if (GetTIFF(handler, &page) != 0) {
            t_problem.page = number;
            FreeSetofimgstruct(set);
            return nullptr;
        }
        if (decoded != nullptr && only > 0)
            KeepGreyTiffPage(handler->tif, page, *decoded);
        if (bitonal && !MakeBitonal(&page, ask)) {
            FreeImgstruct(&page);
            FreeSetofimgstruct(set);
            return nullptr;
        }
        held += GetImgBitmapSize(&page);
        if (held > kMaxImageSetBytes || AddImage(set, &page) != 0) {
            FreeImgstruct(&page);
            FreeSetofimgstruct(set);
            return nullptr;
        }
        // A next page named but not readable: the file was cut short.
        const bool last = TIFFLastDirectory(handler->tif) != 0;
        if (NextTIFFImage(handler) != 1) {
            if (only > 0) {
                // The page asked for is whole; what follows it is not read.
                if (pageCount != nullptr)
                    *pageCount = number;
                return set;
            }
            if (!last) {
                t_damagedPage = number + 1;
                FreeSetofimgstruct(set);
                return nullptr;
            }
            return set;
        }
    }
}

using SendPage = int (*)(tagTIFFHANDLER*, const IMGSTRUCT*);

int SendAll(tagTIFFHANDLER* handler, const tagSETOFIMGSTRUCT* set, SendPage send)
{
    int result = 0;
    for (int i = 0; i < set->count; ++i) {
        const int code = send(handler, set->images[i]);
        // A page that cannot be written fails the whole save.
        if (code != 0 && result == 0)
            result = code == -4 ? -4 : -1;
    }
    return result;
}

int SaveSet(const char* path, const tagSETOFIMGSTRUCT* set, SendPage send, int cannotCreate)
{
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    InstallTIFFHandlers();
    if (path == nullptr || set == nullptr)
        return -4;
    CFileBeside beside(path);
    if (!beside.IsOpen())
        return cannotCreate;
    tagTIFFHANDLER* handler = OpenTIFFFileWrite(beside.Path().c_str());
    if (handler == nullptr)
        return cannotCreate;
    const int code = SendAll(handler, set, send);
    CloseTIFF(handler);
    if (code != 0)
        return code;
    return beside.Commit() ? 0 : cannotCreate;
}

unsigned char* WriteSet(const tagSETOFIMGSTRUCT* set, std::int64_t* size, SendPage send)
{
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    InstallTIFFHandlers();
    if (size != nullptr)
        *size = 0;
    if (set == nullptr)
        return nullptr;
    tagTIFFHANDLER* handler = OpenTIFFBufferWrite();
    if (handler == nullptr)
        return nullptr;
    const int code = SendAll(handler, set, send);
    CloseTIFF(handler);
    std::int64_t length = 0;
    unsigned char* block = GetTIFFBuffer(handler, &length);
    if (code != 0) {
        FreeTIFFBuffer(block);
        return nullptr;
    }
    if (size != nullptr)
        *size = length;
    return block;
}

bool LooksLikeTiff(const std::string& head)
{
    return head.size() >= 4 &&
           (head.compare(0, 4, std::string("II*\0", 4)) == 0 || head.compare(0, 4, std::string("MM\0*", 4)) == 0 ||
            head.compare(0, 4, std::string("II+\0", 4)) == 0 || head.compare(0, 4, std::string("MM\0+", 4)) == 0);
}

std::string FileHead(const char* path)
{
    const int fd = OpenRegularFileForReading(path, kMaxImageFileBytes);
    if (fd < 0)
        return {};
    char head[4] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    return std::string(head, got > 0 ? static_cast<std::size_t>(got) : 0);
}

tagSETOFIMGSTRUCT* LoadAnySet(const char* path, unsigned short* code, bool bitonal, int ask, DecodedPng* png = nullptr,
                              int only = 0, int* pageCount = nullptr)
{
    t_damagedPage = 0;
    t_noImage = false;
    t_problem = ImageLoadProblem{};
    unsigned short bmpCode = 1024;
    CBmpMgr bmp;
    tagSETOFIMGSTRUCT* set = bmp.LoadSetOfImgStruct(path, &bmpCode, bitonal ? 1 : 0);
    // A BMP file whose headers refuse it is no picture for another reader.
    if (set == nullptr && (bmpCode == CBmpMgr::kDamagedHeaderReport || bmpCode == CBmpMgr::kTooLargeReport ||
                           bmpCode == CBmpMgr::kBitCountReport)) {
        Refuse(bmpCode == CBmpMgr::kDamagedHeaderReport ? ImageLoadFailure::kDamagedPage
               : bmpCode == CBmpMgr::kTooLargeReport    ? ImageLoadFailure::kPageTooLarge
                                                        : ImageLoadFailure::kUnsupportedDepth,
               bmp.GetHeaderWidth(), bmp.GetHeaderHeight(), bmp.GetHeaderBitCount());
        t_problem.page = 1;
        if (code != nullptr)
            *code = bmpCode;
        return nullptr;
    }
    // A BMP file cut short is no picture for another reader to fill in.
    if (set == nullptr && bmpCode == CBmpMgr::kTruncatedReport) {
        t_damagedPage = 1;
        if (code != nullptr)
            *code = bmpCode;
        return nullptr;
    }
    if (set != nullptr || bmpCode == 1025) {
        if (code != nullptr)
            *code = bmpCode;
        return set;
    }
    const std::string head = FileHead(path);
    if (LooksLikeTiff(head)) {
        tagTIFFHANDLER* handler = OpenTIFFFileRead(path);
        if (handler == nullptr) {
            Refuse(ImageLoadFailure::kUnreadableHeader);
            t_problem.page = 1;
            return nullptr;
        }
        if (code != nullptr) {
            unsigned short compression = 1;
            TIFFGetCompression(handler, &compression);
            *code = compression;
        }
        set = ReadSet(handler, bitonal, ask, only, pageCount, png);
        CloseTIFF(handler);
        return set;
    }
    if (head.empty())
        return nullptr;
    if (code != nullptr)
        *code = 0;
    bool known = true;
    set = LoadOtherImageSet(path, bitonal, ask, &known, png);
    t_noImage = set == nullptr && !known;
    if (set == nullptr && known) {
        // A kind of picture Qt knows whose pixels it could not decode.
        Refuse(ImageLoadFailure::kUndecodablePixels);
        t_problem.page = 1;
    }
    return set;
}

} // namespace

// --- one page ------------------------------------------------------------------------

int LoadTiff(TIFF* tif, IMGSTRUCT* img)
{
    img->dib = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) {
        Refuse(ImageLoadFailure::kDamagedPage);
        return -4;
    }
    // Refused before anything is allocated: a few bytes of G4 can claim a
    // page of any size.
    if (!ImageSizeAcceptable(width, height)) {
        Refuse(ImageLoadFailure::kPageTooLarge, width, height);
        return -4;
    }
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFIsCODECConfigured(compression)) {
        Refuse(ImageLoadFailure::kUnsupportedCompression, width, height, 0, compression);
        return -4;
    }
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    uint16_t bitsPerSample = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    uint16_t samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    // One sample of one bit per pixel, in one plane, is all a bitonal page
    // can be; anything else would overrun its rows.
    if ((bitsPerSample != 1 && bitsPerSample != 8) || samples == 0 || samples > 4 ||
        (bitsPerSample == 1 && (samples != 1 || planar != PLANARCONFIG_CONTIG))) {
        Refuse(ImageLoadFailure::kUnsupportedDepth, width, height, bitsPerSample * samples);
        return -4;
    }
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);

    float xRead = 0.0f;
    float yRead = 0.0f;
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xRead);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yRead);
    double xRes = CleanResolution(xRead);
    double yRes = CleanResolution(yRead);
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_CENTIMETER) {
        xRes *= 2.54;
        yRes *= 2.54;
    } else if (unit == RESUNIT_NONE) {
        const double y = static_cast<double>(width / 4);
        xRes = yRes > 0.0 ? xRes * y / yRes : y;
        yRes = y;
    }
    int xDpi = static_cast<int>(std::min(xRes, 100000.0));
    int yDpi = static_cast<int>(std::min(yRes, 100000.0));
    if (xDpi == 0)
        xDpi = 200;
    if (yDpi == 0)
        yDpi = 200;

    int type = BINARY;
    if (bitsPerSample == 8)
        type = samples == 1 ? GRAY : samples == 2 ? GRAY16 : samples == 3 ? COLOR24 : COLOR32;
    const long long pixelBytes = bitsPerSample == 1 ? (static_cast<long long>(width) + 7) / 8
                                                    : static_cast<long long>(width) * samples;
    const long long lineBytes = planar == PLANARCONFIG_SEPARATE ? width : pixelBytes;
    const tmsize_t scanline = TIFFScanlineSize(tif);
    if (scanline <= 0 || scanline != lineBytes) {
        Refuse(ImageLoadFailure::kDamagedPage, width, height);
        return -4;
    }
    if (AllocImgstruct(img, static_cast<int>(height), static_cast<int>(width), type) != 0) {
        img->dib = nullptr;
        Refuse(ImageLoadFailure::kNoMemory, width, height);
        return -1;
    }
    SetXres(img, xDpi);
    SetYres(img, yDpi);
    if (orientation != ORIENTATION_TOPLEFT && orientation != ORIENTATION_BOTLEFT)
        Warning("LoadTiff", 2, "Orientation non geree: %d", orientation);
    const bool reversed = orientation == ORIENTATION_BOTLEFT;
    auto pictureRow = [&](uint32_t t) { return GetLine(img, static_cast<int>(reversed ? height - 1 - t : t)); };
    bool ok = true;
    if (planar == PLANARCONFIG_SEPARATE) {
        unsigned char* buffer = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(width)));
        ok = buffer != nullptr;
        for (uint16_t s = 0; ok && s < samples; ++s) {
            for (uint32_t t = 0; ok && t < height; ++t) {
                if (TIFFReadScanline(tif, buffer, t, s) < 0) {
                    ok = false;
                    break;
                }
                unsigned char* row = pictureRow(t);
                for (uint32_t x = 0; x < width; ++x)
                    row[static_cast<std::size_t>(x) * samples + s] = buffer[x];
            }
        }
        std::free(buffer);
    } else {
        for (uint32_t t = 0; t < height; ++t) {
            unsigned char* row = pictureRow(t);
            if (TIFFReadScanline(tif, row, t, 0) < 0) {
                ok = false;
                break;
            }
            // Clear the row's fill bytes.
            std::memset(row + lineBytes, 0, static_cast<std::size_t>(img->rowSize - lineBytes));
        }
    }
    if (!ok) {
        FreeImgstruct(img);
        img->dib = nullptr;
        Refuse(ImageLoadFailure::kUndecodablePixels, width, height, 0, compression);
        return -1;
    }
    if (photometric == PHOTOMETRIC_PALETTE && samples == 1) {
        uint16_t* red = nullptr;
        uint16_t* green = nullptr;
        uint16_t* blue = nullptr;
        if (TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue) {
            const int entries = 1 << bitsPerSample;
            bool wide = false;
            for (int i = 0; i < entries; ++i)
                wide = wide || red[i] > 255 || green[i] > 255 || blue[i] > 255;
            if (bitsPerSample == 8) {
                unsigned char grey[256];
                for (int i = 0; i < 256; ++i)
                    grey[i] = PaletteGrey(red, green, blue, i, wide);
                for (uint32_t y = 0; y < height; ++y) {
                    unsigned char* row = GetLine(img, static_cast<int>(y));
                    for (uint32_t x = 0; x < width; ++x)
                        row[x] = grey[row[x]];
                }
            } else if (PaletteGrey(red, green, blue, 0, wide) < PaletteGrey(red, green, blue, 1, wide)) {
                // Index 0 is the darker colour: it is the ink.
                Invert(img);
            }
        }
    } else if (bitsPerSample == 1 && photometric == PHOTOMETRIC_MINISBLACK) {
        Invert(img);
    } else if (bitsPerSample == 8 && samples == 1 && photometric == PHOTOMETRIC_MINISWHITE) {
        // Grey levels counted from white: the library's grey is from black.
        Invert(img);
    }
    return 0;
}

int CompressTIFF(TIFF* tif, const IMGSTRUCT* img, unsigned compression)
{
    const int type = GetType(img);
    if (type != BINARY && type != GRAY) {
        Warning("CompressTIFF", 1, "Ne gere pas ce type d'image");
        return -4;
    }
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    const uint32_t width = static_cast<uint32_t>(GetWidth(img));
    const uint32_t height = static_cast<uint32_t>(GetHeight(img));
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    if (!TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(compression)))
        return -4;
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<uint16_t>(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(1));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(type == BINARY ? 1 : 8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(type));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    const TiffClock clock = g_clock.load();
    const std::tm when = clock != nullptr ? clock() : LocalNow();
    char date[64];
    std::snprintf(date, sizeof date, "%04d:%02d:%02d %02d:%02d:%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    TIFFSetField(tif, TIFFTAG_DATETIME, date);
    TIFFSetField(tif, TIFFTAG_SOFTWARE, g_software);
    const int xRes = GetXres(img);
    const int yRes = GetYres(img);
    if (xRes != 0 && yRes != 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(xRes));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(yRes));
    }
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFWriteScanline(tif, GetLine(img, static_cast<int>(y)), y, 0) < 0)
            return -1;
    }
    return 0;
}

int LoadTIFF(const char* path, IMGSTRUCT* img)
{
    tagTIFFHANDLER* handler = OpenTIFFFileRead(path);
    if (handler == nullptr)
        return -5;
    const int code = LoadTiff(handler->tif, img);
    CloseTIFF(handler);
    return code;
}

int LoadTIFFG4(const char* path, IMGSTRUCT* img)
{
    InstallTIFFHandlers();
    return LoadTIFF(path, img);
}

IMGSTRUCT* LoadImg(const char* path)
{
    InstallTIFFHandlers();
    tagTIFFHANDLER* handler = OpenTIFFFileRead(path);
    if (handler == nullptr)
        return nullptr;
    IMGSTRUCT* result = ReadFirstPageBitonal(handler->tif);
    CloseTIFF(handler);
    return result;
}

int SaveTIFFG4(const char* path, const IMGSTRUCT* img) { return SaveOnePage(path, img, kTiffG4); }
int SaveTIFFNONE(const char* path, const IMGSTRUCT* img) { return SaveOnePage(path, img, kTiffNone); }
int SaveTIFFLZW(const char* path, const IMGSTRUCT* img) { return SaveOnePage(path, img, kTiffLZW); }
int SaveTIFFPACKBITS(const char* path, const IMGSTRUCT* img) { return SaveOnePage(path, img, kTiffPackBits); }

int SaveImg(const char* path, const IMGSTRUCT* img, unsigned code)
{
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    SetTIFFComment("HALVO");
    return code == kSaveTiffNone ? SaveTIFFNONE(path, img) : SaveTIFFG4(path, img);
}

void SetTIFFComment(const char* text)
{
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    std::strncpy(g_software, text != nullptr ? text : "", 256);
    g_software[256] = '\0';
}

const char* GetTIFFComment()
{
    return g_software;
}

TiffClock SetTIFFClock(TiffClock clock)
{
    return g_clock.exchange(clock);
}

// --- memory ----------------------------------------------------------------------------

int ReadTIFF(const void* data, std::int64_t size, IMGSTRUCT* img)
{
    tagTIFFHANDLER* handler = OpenTIFFBufferRead(data, size);
    if (handler == nullptr)
        return -5;
    const int code = LoadTiff(handler->tif, img);
    CloseTIFF(handler);
    return code;
}

int ReadTIFFG4(const void* data, std::int64_t size, IMGSTRUCT* img)
{
    return ReadTIFF(data, size, img);
}

unsigned char* WriteTIFFG4(std::int64_t* size, const IMGSTRUCT* img) { return WriteTiff(size, img, kTiffG4); }
unsigned char* WriteTIFFNONE(std::int64_t* size, const IMGSTRUCT* img) { return WriteTiff(size, img, kTiffNone); }
unsigned char* WriteTIFFLZW(std::int64_t* size, const IMGSTRUCT* img) { return WriteTiff(size, img, kTiffLZW); }
unsigned char* WriteTIFFPACKBITS(std::int64_t* size, const IMGSTRUCT* img)
{
    return WriteTiff(size, img, kTiffPackBits);
}

unsigned char* WriteTiff(std::int64_t* size, const IMGSTRUCT* img, unsigned compression)
{
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    InstallTIFFHandlers();
    if (size != nullptr)
        *size = 0;
    tagMEMORYBUFFER* buffer = AllocBuffer(kStreamStep);
    if (buffer == nullptr) {
        Warning("WriteTiff", 1, "Plus assez de memoire...");
        return nullptr;
    }
    TIFF* tif = TIFFMemOpen(buffer, "w");
    if (tif == nullptr) {
        FreeStreamRecord(buffer, true);
        return nullptr;
    }
    const int code = CompressTIFF(tif, img, compression);
    TIFFClose(tif);
    if (code != 0) {
        FreeStreamRecord(buffer, true);
        return nullptr;
    }
    if (size != nullptr)
        *size = buffer->highWater;
    unsigned char* block = buffer->start;
    FreeStreamRecord(buffer, false);
    return block;
}

void FreeTIFFBuffer(unsigned char* block)
{
    std::free(block);
}

tagMEMORYBUFFER* AllocBuffer(std::int64_t size)
{
    if (size <= 0 || size > kMaxStreamBytes)
        return nullptr;
    auto* buffer = new (std::nothrow) tagMEMORYBUFFER();
    if (buffer == nullptr)
        return nullptr;
    buffer->start = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(size), 1));
    if (buffer->start == nullptr) {
        delete buffer;
        return nullptr;
    }
    buffer->capacity = size;
    buffer->position = buffer->start;
    return buffer;
}

int ReallocBuffer(tagMEMORYBUFFER* buffer, std::int64_t size)
{
    if (buffer == nullptr || size <= 0 || size > kMaxStreamBytes)
        return -4;
    const std::int64_t offset = std::min(Offset(buffer), size);
    auto* grown = static_cast<unsigned char*>(std::realloc(buffer->start, static_cast<std::size_t>(size)));
    if (grown == nullptr)
        return -1;
    buffer->start = grown;
    buffer->capacity = size;
    buffer->position = grown + offset;
    buffer->highWater = std::min(buffer->highWater, size);
    return 0;
}

TIFF* TIFFMemOpen(tagMEMORYBUFFER* buffer, const char* mode)
{
    buffer->mode = mode;
    buffer->highWater = 0;
    buffer->position = buffer->start;
    // "m": never mapped.
    const char* libMode = IsWriting(buffer) ? "wm" : "rm";
    return TIFFClientOpen("Memory Buffer", libMode, buffer, StreamRead, StreamWrite, StreamSeek, StreamClose,
                          StreamSize, StreamMap, StreamUnmap);
}

// --- the handler ---------------------------------------------------------------------

tagTIFFHANDLER* OpenTIFFFileRead(const char* path)
{
    InstallTIFFHandlers();
    const int fd = OpenRegularFileForReading(path, kMaxImageFileBytes);
    if (fd < 0)
        return nullptr;
    // "m": read, not mapped, so that a file cut short meanwhile is a read
    // error rather than a fault.
    TIFF* tif = TIFFFdOpen(fd, path, "rm");
    if (tif == nullptr) {
        ::close(fd);
        return nullptr;
    }
    auto* handler = new (std::nothrow) tagTIFFHANDLER();
    if (handler == nullptr) {
        TIFFClose(tif);
        return nullptr;
    }
    handler->tif = tif;
    return handler;
}

tagTIFFHANDLER* OpenTIFFFileWrite(const char* path)
{
    InstallTIFFHandlers();
    if (path == nullptr)
        return nullptr;
    TIFF* tif = TIFFOpen(path, "w");
    if (tif == nullptr)
        return nullptr;
    auto* handler = new (std::nothrow) tagTIFFHANDLER();
    if (handler == nullptr) {
        TIFFClose(tif);
        return nullptr;
    }
    handler->tif = tif;
    handler->writing = 1;
    return handler;
}

// A page handler over a memory stream, read or written; the stream (with its
// block when written) goes when the handler cannot be made.
static tagTIFFHANDLER* HandlerOverStream(tagMEMORYBUFFER* buffer, bool writing)
{
    TIFF* tif = TIFFMemOpen(buffer, writing ? "w" : "r");
    auto* handler = tif != nullptr ? new (std::nothrow) tagTIFFHANDLER() : nullptr;
    if (handler == nullptr) {
        if (tif != nullptr)
            TIFFClose(tif);
        FreeStreamRecord(buffer, writing);
        return nullptr;
    }
    handler->tif = tif;
    handler->writing = writing ? 1 : 0;
    handler->buffer = buffer;
    return handler;
}

tagTIFFHANDLER* OpenTIFFBufferRead(const void* data, std::int64_t size)
{
    InstallTIFFHandlers();
    if (data == nullptr || size <= 0)
        return nullptr;
    tagMEMORYBUFFER* buffer = ReadStreamOver(data, size);
    if (buffer == nullptr)
        return nullptr;
    return HandlerOverStream(buffer, false);
}

tagTIFFHANDLER* OpenTIFFBufferWrite()
{
    InstallTIFFHandlers();
    tagMEMORYBUFFER* buffer = AllocBuffer(kStreamStep);
    if (buffer == nullptr)
        return nullptr;
    return HandlerOverStream(buffer, true);
}

int GetTIFF(tagTIFFHANDLER* handler, IMGSTRUCT* img)
{
    if (handler == nullptr || handler->tif == nullptr)
        return -4;
    InstallTIFFHandlers();
    return LoadTiff(handler->tif, img);
}

int NextTIFFImage(tagTIFFHANDLER* handler)
{
    if (handler->writing != 0) {
        Warning("NextTIFFImage", 1, "fichier TIFF pas en lecture");
        return -4;
    }
    InstallTIFFHandlers();
    return TIFFReadDirectory(handler->tif) ? 1 : 0;
}

int SendTIFFG4(tagTIFFHANDLER* handler, const IMGSTRUCT* img) { return CompressAndWrite(handler, img, kTiffG4); }
int SendTIFFNONE(tagTIFFHANDLER* handler, const IMGSTRUCT* img) { return CompressAndWrite(handler, img, kTiffNone); }
int SendTIFFLZW(tagTIFFHANDLER* handler, const IMGSTRUCT* img) { return CompressAndWrite(handler, img, kTiffLZW); }
int SendTIFFPACKBITS(tagTIFFHANDLER* handler, const IMGSTRUCT* img)
{
    return CompressAndWrite(handler, img, kTiffPackBits);
}

int TIFFGetCompression(tagTIFFHANDLER* handler, unsigned short* code)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(handler->tif, TIFFTAG_COMPRESSION, &compression);
    *code = compression;
    return 0;
}

int CloseTIFF(tagTIFFHANDLER* handler)
{
    if (handler == nullptr)
        return 0;
    if (handler->tif != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(WriteLock());
        TIFFClose(handler->tif);
        handler->tif = nullptr;
    }
    if (handler->writing != 0 && handler->buffer != nullptr)
        return 0;   // kept for GetTIFFBuffer
    FreeStreamRecord(handler->buffer, false);
    delete handler;
    return 0;
}

unsigned char* GetTIFFBuffer(tagTIFFHANDLER* handler, std::int64_t* size)
{
    if (handler->writing == 0 || handler->buffer == nullptr) {
        Warning("GetTIFFBuffer", 1, "buffer pas en ecriture");
        return nullptr;
    }
    unsigned char* block = handler->buffer->start;
    if (size != nullptr)
        *size = handler->buffer->highWater;
    FreeStreamRecord(handler->buffer, false);
    delete handler;
    return block;
}

// --- page sets -----------------------------------------------------------------------

tagSETOFIMGSTRUCT* ReadSetFromTIFF(tagTIFFHANDLER* handler) { return ReadSet(handler, false, 0); }
tagSETOFIMGSTRUCT* ReadSetFromTIFFBW(tagTIFFHANDLER* handler, int ask) { return ReadSet(handler, true, ask); }

tagSETOFIMGSTRUCT* LoadSetofimgstruct(const char* path)
{
    tagTIFFHANDLER* handler = OpenTIFFFileRead(path);
    tagSETOFIMGSTRUCT* set = ReadSet(handler, false, 0);
    CloseTIFF(handler);
    return set;
}

tagSETOFIMGSTRUCT* ReadSetofimgstruct(const void* data, std::int64_t size)
{
    tagTIFFHANDLER* handler = OpenTIFFBufferRead(data, size);
    tagSETOFIMGSTRUCT* set = ReadSet(handler, false, 0);
    CloseTIFF(handler);
    return set;
}

tagSETOFIMGSTRUCT* LoadSetofimgstructComp(const char* path, unsigned short* code)
{
    return LoadAnySet(path, code, false, 0);
}

tagSETOFIMGSTRUCT* LoadSetofimgstructBW(const char* path, int ask)
{
    tagTIFFHANDLER* handler = OpenTIFFFileRead(path);
    tagSETOFIMGSTRUCT* set = ReadSet(handler, true, ask);
    CloseTIFF(handler);
    return set;
}

tagSETOFIMGSTRUCT* LoadSetofimgstructCompBW(const char* path, unsigned short* code, int ask, DecodedPng* png)
{
    return LoadAnySet(path, code, true, ask, png);
}

tagSETOFIMGSTRUCT* ReadSetofimgstructBW(const void* data, std::int64_t size)
{
    tagTIFFHANDLER* handler = OpenTIFFBufferRead(data, size);
    tagSETOFIMGSTRUCT* set = ReadSet(handler, true, 0);
    CloseTIFF(handler);
    return set;
}

tagSETOFIMGSTRUCT* LoadMultipleImg(const char* path, int ask) { return LoadSetofimgstructBW(path, ask); }
int LastDamagedPage()
{
    return t_damagedPage;
}

bool LastFileWasNoImage()
{
    return t_noImage;
}

ImageLoadProblem LastLoadProblem()
{
    return t_problem;
}

tagSETOFIMGSTRUCT* LoadMultipleImgComp(const char* path, unsigned short* code)
{
    return LoadSetofimgstructComp(path, code);
}
tagSETOFIMGSTRUCT* LoadMultipleImgCompBW(const char* path, int ask, unsigned short* code, DecodedPng* png)
{
    return LoadSetofimgstructCompBW(path, code, ask, png);
}

IMGSTRUCT* LoadOneImgCompBW(const char* path, int page, int ask, unsigned short* code, int* pageCount,
                            DecodedPng* png)
{
    if (pageCount != nullptr)
        *pageCount = 0;
    if (page < 1)
        return nullptr;
    int count = 0;
    tagSETOFIMGSTRUCT* set = LoadAnySet(path, code, true, ask, png, page, &count);
    if (set == nullptr)
        return nullptr;
    // A TIFF file gave the page alone (or nothing, past its last page);
    // another kind of file gave all its pages (one, as a rule).
    const bool alone = count > 0;
    if (!alone)
        count = GetNbImages(set);
    const int index = alone ? 0 : page - 1;
    IMGSTRUCT* image = nullptr;
    if (page <= count && index < GetNbImages(set)) {
        IMGSTRUCT* chosen = GetImage(set, index);
        image = ExtractImgArea(chosen, 0, 0, GetWidth(chosen), GetHeight(chosen));
    }
    FreeMultipleImg(set);
    if (pageCount != nullptr)
        *pageCount = count;
    return image;
}

int SaveSetofimgstructG4(const char* path, const tagSETOFIMGSTRUCT* set) { return SaveSet(path, set, SendTIFFG4, -1); }
int SaveSetofimgstructNONE(const char* path, const tagSETOFIMGSTRUCT* set)
{
    return SaveSet(path, set, SendTIFFNONE, -5);
}
int SaveSetofimgstructLZW(const char* path, const tagSETOFIMGSTRUCT* set) { return SaveSet(path, set, SendTIFFLZW, -5); }
int SaveSetofimgstructPACKBITS(const char* path, const tagSETOFIMGSTRUCT* set)
{
    return SaveSet(path, set, SendTIFFPACKBITS, -5);
}

int SaveSetofimgstructBMPUNCOMPRESSED(const char* path, tagSETOFIMGSTRUCT* set)
{
    return SaveBmpImage(path, set);
}

unsigned char* WriteSetofimgstructG4(const tagSETOFIMGSTRUCT* set, std::int64_t* size)
{
    return WriteSet(set, size, SendTIFFG4);
}
unsigned char* WriteSetofimgstructNONE(const tagSETOFIMGSTRUCT* set, std::int64_t* size)
{
    return WriteSet(set, size, SendTIFFNONE);
}
unsigned char* WriteSetofimgstructLZW(const tagSETOFIMGSTRUCT* set, std::int64_t* size)
{
    return WriteSet(set, size, SendTIFFLZW);
}
unsigned char* WriteSetofimgstructPACKBITS(const tagSETOFIMGSTRUCT* set, std::int64_t* size)
{
    return WriteSet(set, size, SendTIFFPACKBITS);
}

int SaveMultipleImg(const char* path, tagSETOFIMGSTRUCT* set, unsigned code)
{
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    SetTIFFComment("HALVO");
    switch (code) {
    case kTiffNone:
    case kSaveTiffNone: return SaveSetofimgstructNONE(path, set);
    case kTiffG4:
    case kSaveTiffG4: return SaveSetofimgstructG4(path, set);
    case kTiffLZW:
    case kSaveTiffLZW: return SaveSetofimgstructLZW(path, set);
    case kTiffPackBits:
    case kSaveTiffPackBits: return SaveSetofimgstructPACKBITS(path, set);
    case kSaveBmp: return SaveSetofimgstructBMPUNCOMPRESSED(path, set);
    default: return -4;
    }
}

int SaveMultipleImgArray(const char* path, IMGSTRUCT* const* images, int n, unsigned code)
{
    if (path == nullptr || images == nullptr)
        return -4;
    tagSETOFIMGSTRUCT* set = AllocSetofimgstruct();
    if (set == nullptr)
        return -1;
    for (int i = 0; i < n; ++i) {
        IMGSTRUCT copy;
        const int copied = CopyImgstruct(&copy, images[i]);
        if (copied != 0) {
            FreeSetofimgstruct(set);
            return copied;
        }
        if (AddImage(set, &copy) != 0) {
            FreeImgstruct(&copy);
            FreeSetofimgstruct(set);
            return -1;
        }
    }
    const int result = SaveMultipleImg(path, set, code);
    FreeSetofimgstruct(set);
    return result;
}

AskThresholdHook SetAskThresholdHook(AskThresholdHook hook)
{
    return g_askThreshold.exchange(hook);
}

int AskThreshold(int proposed)
{
    const AskThresholdHook hook = g_askThreshold.load();
    return hook != nullptr ? hook(proposed) : proposed;
}

// --- DIB handles -----------------------------------------------------------------------

int DIBToIMGSTRUCT(QN_LocalHandle* handle, IMGSTRUCT* img)
{
    if (handle == nullptr || img == nullptr)
        return -1;
    const unsigned size = QN_LocalSize(handle);
    auto* block = static_cast<unsigned char*>(QN_LocalLock(handle));
    if (block == nullptr || size < 40) {
        QN_LocalUnlock(handle);
        return -1;
    }
    tagBITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    const int bitCount = header.biBitCount;
    int type = -1;
    switch (bitCount) {
    case 1: type = BINARY; break;
    case 4: type = GRAY4; break;
    case 8: type = COLOR8; break;
    case 24:
    case 32: type = bitCount == 24 ? COLOR24 : COLOR32; break;
    default: break;
    }
    // Top-down DIBs and sizes beyond the block are refused.
    long long entries = header.biClrUsed != 0 ? header.biClrUsed : (bitCount <= 8 ? 1LL << bitCount : 0);
    if (bitCount > 8)
        entries = header.biClrUsed;
    const long long offset = static_cast<long long>(header.biSize) + 4 * entries;
    const long long rowSize = DibRowSize(header.biWidth, bitCount);
    if (type < 0 || header.biSize < 40 || header.biHeight <= 0 || header.biWidth <= 0 ||
        offset + rowSize * header.biHeight > size ||
        AllocImgstruct(img, header.biHeight, header.biWidth, type) != 0) {
        QN_LocalUnlock(handle);
        return -1;
    }
    SetXres(img, static_cast<int>(header.biXPelsPerMeter / 39.37007874015748 + 0.5));
    SetYres(img, static_cast<int>(header.biYPelsPerMeter / 39.37007874015748 + 0.5));
    std::memcpy(img->bits, block + offset, static_cast<std::size_t>(rowSize * header.biHeight));
    bool invert = false;
    if (bitCount != 8 && bitCount <= 8 && entries >= 2) {
        const unsigned char* palette = block + header.biSize;
        invert = palette[0] + palette[1] + palette[2] < palette[4] + palette[5] + palette[6];
    }
    QN_LocalUnlock(handle);
    if (invert)
        Invert(img);
    return 0;
}

IMGSTRUCT* DIBToIMG(QN_LocalHandle* handle)
{
    IMGSTRUCT* img = CreateImg();
    if (img != nullptr && DIBToIMGSTRUCT(handle, img) != 0) {
        delete img;
        return nullptr;
    }
    return img;
}

int AddDIB(tagSETOFIMGSTRUCT* set, QN_LocalHandle* handle)
{
    IMGSTRUCT img;
    if (DIBToIMGSTRUCT(handle, &img) != 0)
        return -1;
    if (AddImage(set, &img) != 0) {
        FreeImgstruct(&img);
        return -1;
    }
    return 0;
}

IMGSTRUCT* DibToImg(tagBITMAPINFOHEADER* header, tagRGBQUAD* palette, const void* bits)
{
    return DibToImgC(header, palette, bits);
}

} // namespace qn
