// The image library's file layer: single TIFF pages in files and in memory
// through libtiff, the page-by-page TIFF handler, the loaders and savers of
// whole page sets (optionally made bitonal on loading), and DIB handles.
// BMP files are the BMP module's (BmpMgr.h); the loaders of page sets try
// them first, then TIFF, then the pictures Qt reads and PDF pages (rendered
// at 300 dots per inch).
//
// Pages are written one strip each, bitonal pages 1 bit min-is-white, grey
// pages 8 bits min-is-black, with Software and DateTime and, when known,
// the resolutions (in inches, the unit tag left out).  Every save goes to a
// new file beside the target that replaces it only when complete.  Writing
// is serialised by one lock, since the Software text and the libtiff
// handlers are process-wide.
#pragma once

#include "Mac/MacMFC/GDI/GdiTypes.h"

#include <cstdint>
#include <ctime>

struct tiff;
struct QN_LocalHandle;

namespace qn {

struct IMGSTRUCT;
struct tagSETOFIMGSTRUCT;
struct DecodedPng;

// The most bytes of pixels one page set may hold.
constexpr long long kMaxImageSetBytes = 1024LL * 1024 * 1024;

// TIFF pages in files and memory through libtiff with the page-by-page handler, page-set loaders and
// savers (Mac/MacOthers/Imaging/ImgFiles.h; every save goes beside the file and replaces it when
// complete, one lock serialises writing, a page that cannot be written fails the save), BMP files by
// our own reader and writer (Mac/MacOthers/Imaging/BmpMgr.h), Qt pictures and PDF pages (Poppler, 300
// dpi) through Mac/MacOthers/Imaging/QImageToImg.h after the BMP and TIFF attempts (a BMP file cut
// short is not handed on)
struct tagMEMORYBUFFER
{
    unsigned char* start = nullptr;
    std::int64_t capacity = 0;
    unsigned char* position = nullptr;
    const char* mode = nullptr;
    std::int64_t highWater = 0;
};

struct tagTIFFHANDLER
{
    tiff* tif = nullptr;
    std::int32_t writing = 0;
    tagMEMORYBUFFER* buffer = nullptr;
};

// TIFF compression codes.
enum : unsigned
{
    kTiffNone = 1,
    kTiffG4 = 4,
    kTiffLZW = 5,
    kTiffPackBits = 32773
};

// Save-format codes of SaveMultipleImg besides the compression codes.
enum : unsigned
{
    kSaveTiffNone = 40,
    kSaveTiffG4 = 262184,
    kSaveTiffLZW = 524328,
    kSaveTiffPackBits = 65576,
    kSaveBmp = 1024
};

// --- one page ------------------------------------------------------------------
int LoadTiff(tiff* tif, IMGSTRUCT* img);
int CompressTIFF(tiff* tif, const IMGSTRUCT* img, unsigned compression);
int LoadTIFF(const char* path, IMGSTRUCT* img);
int LoadTIFFG4(const char* path, IMGSTRUCT* img);
IMGSTRUCT* LoadImg(const char* path);
int SaveTIFFG4(const char* path, const IMGSTRUCT* img);
int SaveTIFFNONE(const char* path, const IMGSTRUCT* img);
int SaveTIFFLZW(const char* path, const IMGSTRUCT* img);
int SaveTIFFPACKBITS(const char* path, const IMGSTRUCT* img);
int SaveImg(const char* path, const IMGSTRUCT* img, unsigned code);
void SetTIFFComment(const char* text);
// The Software text now.
const char* GetTIFFComment();
// The clock of DateTime (null: the local time now); returns the old one.
using TiffClock = std::tm (*)();
TiffClock SetTIFFClock(TiffClock clock);

// --- memory ----------------------------------------------------------------------
int ReadTIFF(const void* data, std::int64_t size, IMGSTRUCT* img);
int ReadTIFFG4(const void* data, std::int64_t size, IMGSTRUCT* img);
unsigned char* WriteTIFFG4(std::int64_t* size, const IMGSTRUCT* img);
unsigned char* WriteTIFFNONE(std::int64_t* size, const IMGSTRUCT* img);
unsigned char* WriteTIFFLZW(std::int64_t* size, const IMGSTRUCT* img);
unsigned char* WriteTIFFPACKBITS(std::int64_t* size, const IMGSTRUCT* img);
unsigned char* WriteTiff(std::int64_t* size, const IMGSTRUCT* img, unsigned compression);
void FreeTIFFBuffer(unsigned char* block);
tagMEMORYBUFFER* AllocBuffer(std::int64_t size);
int ReallocBuffer(tagMEMORYBUFFER* buffer, std::int64_t size);
tiff* TIFFMemOpen(tagMEMORYBUFFER* buffer, const char* mode);

// --- the handler -------------------------------------------------------------------
tagTIFFHANDLER* OpenTIFFFileRead(const char* path);
tagTIFFHANDLER* OpenTIFFFileWrite(const char* path);
tagTIFFHANDLER* OpenTIFFBufferRead(const void* data, std::int64_t size);
tagTIFFHANDLER* OpenTIFFBufferWrite();
int GetTIFF(tagTIFFHANDLER* handler, IMGSTRUCT* img);
int NextTIFFImage(tagTIFFHANDLER* handler);
int SendTIFFG4(tagTIFFHANDLER* handler, const IMGSTRUCT* img);
int SendTIFFNONE(tagTIFFHANDLER* handler, const IMGSTRUCT* img);
int SendTIFFLZW(tagTIFFHANDLER* handler, const IMGSTRUCT* img);
int SendTIFFPACKBITS(tagTIFFHANDLER* handler, const IMGSTRUCT* img);
int TIFFGetCompression(tagTIFFHANDLER* handler, unsigned short* code);
int CloseTIFF(tagTIFFHANDLER* handler);
unsigned char* GetTIFFBuffer(tagTIFFHANDLER* handler, std::int64_t* size);

// --- page sets ---------------------------------------------------------------------
tagSETOFIMGSTRUCT* ReadSetFromTIFF(tagTIFFHANDLER* handler);
tagSETOFIMGSTRUCT* ReadSetFromTIFFBW(tagTIFFHANDLER* handler, int ask);
tagSETOFIMGSTRUCT* LoadSetofimgstruct(const char* path);
tagSETOFIMGSTRUCT* ReadSetofimgstruct(const void* data, std::int64_t size);
tagSETOFIMGSTRUCT* LoadSetofimgstructComp(const char* path, unsigned short* code);
tagSETOFIMGSTRUCT* LoadSetofimgstructBW(const char* path, int ask);
// `png` as LoadOtherImageSet fills it, for a PNG file.
tagSETOFIMGSTRUCT* LoadSetofimgstructCompBW(const char* path, unsigned short* code, int ask,
                                            DecodedPng* png = nullptr);
tagSETOFIMGSTRUCT* ReadSetofimgstructBW(const void* data, std::int64_t size);
tagSETOFIMGSTRUCT* LoadMultipleImg(const char* path, int ask);
tagSETOFIMGSTRUCT* LoadMultipleImgComp(const char* path, unsigned short* code);
// After a file load of this thread that gave no pages: the page (from 1)
// the reader could not read whole (a file cut short), 0 for other failures.
int LastDamagedPage();
// After a file load of this thread that gave no pages: true when the file
// was neither TIFF nor BMP nor a picture or PDF file that Qt reads.
bool LastFileWasNoImage();
// What else a file load of this thread that gave no pages met, with the
// page (from 1) it met it on.
enum class ImageLoadFailure
{
    kNone,
    // The file's header or a page's directory cannot be read.
    kUnreadableHeader,
    // A page without its width or height, or with headers that contradict
    // themselves.
    kDamagedPage,
    // A page larger than the library takes (width and height given).
    kPageTooLarge,
    // A page's pixels do not decode.
    kUndecodablePixels,
    // A page compressed by a scheme the TIFF library here cannot decode.
    kUnsupportedCompression,
    // A page of a depth the library does not read (bits given).
    kUnsupportedDepth,
    // No memory for the page.
    kNoMemory,
};
struct ImageLoadProblem
{
    ImageLoadFailure kind = ImageLoadFailure::kNone;
    int page = 0;
    long long width = 0;
    long long height = 0;
    int compression = 0;
    int bits = 0;
};
ImageLoadProblem LastLoadProblem();
tagSETOFIMGSTRUCT* LoadMultipleImgCompBW(const char* path, int ask, unsigned short* code,
                                         DecodedPng* png = nullptr);
// Page `page` (from 1) of a file as LoadMultipleImgCompBW reads it, without
// decoding the file's other pages; `pageCount` the file's pages (0 when the
// file gave none).  Null when the page cannot be read (LastDamagedPage and
// LastLoadProblem say why) or is past the file's last page.  `png` as
// LoadOtherImageSet fills it for a PNG file; for a TIFF file it keeps the
// page as decoded before it is made bitonal when the page is grey, with its
// resolution and description (QImageToImg.h: DecodedPng).
IMGSTRUCT* LoadOneImgCompBW(const char* path, int page, int ask, unsigned short* code, int* pageCount,
                            DecodedPng* png = nullptr);
int SaveSetofimgstructG4(const char* path, const tagSETOFIMGSTRUCT* set);
int SaveSetofimgstructNONE(const char* path, const tagSETOFIMGSTRUCT* set);
int SaveSetofimgstructLZW(const char* path, const tagSETOFIMGSTRUCT* set);
int SaveSetofimgstructPACKBITS(const char* path, const tagSETOFIMGSTRUCT* set);
int SaveSetofimgstructBMPUNCOMPRESSED(const char* path, tagSETOFIMGSTRUCT* set);
unsigned char* WriteSetofimgstructG4(const tagSETOFIMGSTRUCT* set, std::int64_t* size);
unsigned char* WriteSetofimgstructNONE(const tagSETOFIMGSTRUCT* set, std::int64_t* size);
unsigned char* WriteSetofimgstructLZW(const tagSETOFIMGSTRUCT* set, std::int64_t* size);
unsigned char* WriteSetofimgstructPACKBITS(const tagSETOFIMGSTRUCT* set, std::int64_t* size);
int SaveMultipleImg(const char* path, tagSETOFIMGSTRUCT* set, unsigned code);
int SaveMultipleImgArray(const char* path, IMGSTRUCT* const* images, int n, unsigned code);

// The threshold question of grey pages loaded with `ask` set: the image
// editor installs the dialog; without one the proposed value is kept.
using AskThresholdHook = int (*)(int proposed);
AskThresholdHook SetAskThresholdHook(AskThresholdHook hook);
int AskThreshold(int proposed);

// --- DIB handles ---------------------------------------------------------------------
int DIBToIMGSTRUCT(QN_LocalHandle* handle, IMGSTRUCT* img);
IMGSTRUCT* DIBToIMG(QN_LocalHandle* handle);
int AddDIB(tagSETOFIMGSTRUCT* set, QN_LocalHandle* handle);
IMGSTRUCT* DibToImg(tagBITMAPINFOHEADER* header, tagRGBQUAD* palette, const void* bits);

} // namespace qn
