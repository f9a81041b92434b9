// The image library's page image: a packed device-independent bitmap (a
// 40-byte header, the palette, the rows bottom row first, each filled to a
// multiple of 4 bytes) owned by an IMGSTRUCT record, with pointers to its
// first stored row and to the top row of the picture and a position record
// that crops and rotations keep.  In 1-bit images a set bit is ink (black);
// in 8-bit grey images the byte is the level, 0 black.
//
// Functions return 0 for success, -1 when memory runs out or a step fails,
// -4 for an unsupported type or bad arguments, -5 when a file or stream
// cannot be opened; functions that make a record return null on failure.
//
// Resolution is kept in the header's pixels-per-metre fields with the exact
// inch (0.0254 m): 300 dpi is stored as 11811, and 11811 reads as 300.
//
// Files are read only when they are regular files of at most
// kMaxImageFileBytes (no device, FIFO or folder), and no image is made with
// more than kMaxImagePixels pixels or a side above kMaxImageSide.
#pragma once

#include "Mac/MacMFC/GDI/GdiTypes.h"

#include <cstdint>
#include <string>

namespace qn {

constexpr long long kMaxImageFileBytes = 512LL * 1024 * 1024;
constexpr long long kMaxImagePixels = 120LL * 1000 * 1000;
constexpr int kMaxImageSide = 32000;

// Whether an image of the size may be made.
bool ImageSizeAcceptable(long long width, long long height);

// Image types.
enum ImageType : int
{
    BINARY = 0,
    GRAY = 1,
    COLOR24 = 2,
    COLOR8 = 3,
    GRAY4 = 4,
    COLOR32 = 6,
    GRAY16 = 7
};

// The raster image library (namespace qn): page images as packed DIBs owned by qn::IMGSTRUCT records,
// page sets qn::tagSETOFIMGSTRUCT and the bitonal wrapper qn::CImage (Mac/MacOthers/Imaging/Img.h,
// Image.h; resolution kept with the exact inch, 300 dpi = 11811 pixels per metre)
struct IMGSTRUCT
{
    tagBITMAPINFO* dib = nullptr;      // owned block: header, palette, rows
    unsigned char* bits = nullptr;     // first stored row (the bottom one)
    std::int32_t rowSize = 0;          // bytes per row
    unsigned char* topRow = nullptr;   // picture row 0
    std::int32_t userValue = 0;
    double originX = 0.0;              // where the source page's origin lies
    double originY = 0.0;
    double angle = 0.0;                // radians turned from the source page
};

// One palette entry: blue, green, red, a spare byte.
struct PALETTE
{
    unsigned char blue;
    unsigned char green;
    unsigned char red;
    unsigned char reserved;
};

// The pages of a multi-page file: `count` records in use among `capacity`
// slots; the set owns the records and their blocks.
struct tagSETOFIMGSTRUCT
{
    std::int32_t count = 0;
    std::int32_t capacity = 0;
    IMGSTRUCT** images = nullptr;
};
using SETOFIMGSTRUCT = tagSETOFIMGSTRUCT;

// Dots per inch to pixels per metre and back, to the nearest whole number.
std::int32_t DpiToPelsPerMeter(int dpi);
int PelsPerMeterToDpi(std::int32_t pelsPerMeter);
// Bytes of one row of the width and bit count.
long long DibRowSize(long long width, int bitCount);

// --- records -----------------------------------------------------------------
IMGSTRUCT* CreateImg();
int AllocImgstruct(IMGSTRUCT* img, int height, int width, int type);
IMGSTRUCT* NewImgBW(int height, int width);
void FreeImgstruct(IMGSTRUCT* img);
void FreeImg(IMGSTRUCT* img);
void FreeShelledImg(IMGSTRUCT* img);
int CopyImgstruct(IMGSTRUCT* dst, const IMGSTRUCT* src);
int ReAllocImgstruct(IMGSTRUCT* img, int newHeight);
IMGSTRUCT* DIBToIMG_NoOwner(tagBITMAPINFO* bmi);
void FreeImg_NoOwner(IMGSTRUCT* img);

// --- inspection --------------------------------------------------------------
int GetWidth(const IMGSTRUCT* img);
int GetHeight(const IMGSTRUCT* img);
int GetBitCount(const IMGSTRUCT* img);
int GetRowSize(const IMGSTRUCT* img);
unsigned char* GetBitmap(const IMGSTRUCT* img);
tagBITMAPINFO* GetBitmapInfo(const IMGSTRUCT* img);
unsigned char* GetLine(const IMGSTRUCT* img, int y);
int GetLineOffset(const IMGSTRUCT* img);
int GetType(const IMGSTRUCT* img);
void GetImgSize(const IMGSTRUCT* img, int* width, int* height);
int GetImgBitCount(const IMGSTRUCT* img);
int ImgBitCount(const IMGSTRUCT* img);
unsigned char* GetImgLine(const IMGSTRUCT* img, int y);
void GetImgRes(const IMGSTRUCT* img, int* x, int* y);
unsigned char* GetImgBitmap(const IMGSTRUCT* img);
tagBITMAPINFO* GetImgBitmapInfo(const IMGSTRUCT* img);
long long GetImgBitmapSize(const IMGSTRUCT* img);
PALETTE* GetImgPalette(const IMGSTRUCT* img);
void SetXres(IMGSTRUCT* img, int dpi);
void SetYres(IMGSTRUCT* img, int dpi);
int GetXres(const IMGSTRUCT* img);
int GetYres(const IMGSTRUCT* img);
void SetXres_DPM(IMGSTRUCT* img, std::int32_t pelsPerMeter);
void SetYres_DPM(IMGSTRUCT* img, std::int32_t pelsPerMeter);
int LowResFax(const IMGSTRUCT* img);
int LowResFaxLandscape(const IMGSTRUCT* img);

// --- palette -----------------------------------------------------------------
void SetRed(PALETTE* palette, int index, int value);
void SetGreen(PALETTE* palette, int index, int value);
void SetBlue(PALETTE* palette, int index, int value);
int GetRed(const PALETTE* palette, int index);
int GetGreen(const PALETTE* palette, int index);
int GetBlue(const PALETTE* palette, int index);
void SetImgColor(PALETTE* palette, int index, int red, int green, int blue);
void GetImgColor(const PALETTE* palette, int index, int* red, int* green, int* blue);
void CopyImgPalette(IMGSTRUCT* img, const PALETTE* palette);
void RGBToBGR(IMGSTRUCT* img);

void MultLinear(const IMGSTRUCT* src, IMGSTRUCT* dst, double tx, double ty, double a);

// --- sets --------------------------------------------------------------------
tagSETOFIMGSTRUCT* AllocSetofimgstruct();
tagSETOFIMGSTRUCT* CreateMultipleImg();
int AddImage(tagSETOFIMGSTRUCT* set, IMGSTRUCT* img);
int InsertImage(tagSETOFIMGSTRUCT* set, int index, IMGSTRUCT* img);
int GetNbImages(const tagSETOFIMGSTRUCT* set);
IMGSTRUCT* GetImage(const tagSETOFIMGSTRUCT* set, int index);
void SwapImages(tagSETOFIMGSTRUCT* set, int i, int j);
int DelImage(tagSETOFIMGSTRUCT* set, int index);
int ReplaceImage(tagSETOFIMGSTRUCT* set, int index, IMGSTRUCT* img);
int MoveImage(tagSETOFIMGSTRUCT* dst, tagSETOFIMGSTRUCT* src, int index);
int MoveImageAt(tagSETOFIMGSTRUCT* dst, int dIndex, tagSETOFIMGSTRUCT* src, int sIndex);
int CopyImageTo(tagSETOFIMGSTRUCT* dst, const tagSETOFIMGSTRUCT* src, int index);
int CopyImageAt(tagSETOFIMGSTRUCT* dst, int dIndex, const tagSETOFIMGSTRUCT* src, int sIndex);
int SetOfImagesNeed(tagSETOFIMGSTRUCT* set, int n);
tagSETOFIMGSTRUCT* CopySetofimgstruct(const tagSETOFIMGSTRUCT* set);
void FreeSetofimgstruct(tagSETOFIMGSTRUCT* set);
void FreeMultipleImg(tagSETOFIMGSTRUCT* set);
void FreeSetofimgstructLinks(tagSETOFIMGSTRUCT* set);

// --- regular files -----------------------------------------------------------
// A descriptor of the file, opened for reading, when the path names a
// regular file (a symbolic link to one included) of at most maxBytes; -1
// otherwise (a device, FIFO or folder is never opened in a way that can
// block).  The caller closes it.
int OpenRegularFileForReading(const char* path, long long maxBytes);
// Whether that open succeeds (the descriptor is closed again).
bool CanOpenRegularFile(const char* path, long long maxBytes);
// The whole regular file (at most maxBytes) into `bytes`; false otherwise.
bool ReadRegularFile(const char* path, long long maxBytes, std::string& bytes);

} // namespace qn
