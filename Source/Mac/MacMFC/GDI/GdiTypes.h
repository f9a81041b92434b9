// Drawing records and constants in their Windows shapes: pen, brush and
// bitmap descriptions, device-independent bitmap headers, text metrics, and
// the style, stock-object, alignment, text-format and region numbers the
// drawing classes understand.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/Colors.h"

#include <cstdint>

namespace qn {

// --- Pens, brushes and stock objects ---------------------------------------

enum : int
{
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6
};

enum : unsigned int
{
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HOLLOW = BS_NULL,
    BS_HATCHED = 2,
    BS_PATTERN = 3
};

enum : int
{
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    OEM_FIXED_FONT = 10,
    ANSI_FIXED_FONT = 11,
    ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17
};

struct tagLOGPEN
{
    unsigned int lopnStyle;
    tagPOINT lopnWidth;
    COLORREF lopnColor;
};
using LOGPEN = tagLOGPEN;

struct tagLOGBRUSH
{
    unsigned int lbStyle;
    COLORREF lbColor;
    std::uintptr_t lbHatch;
};
static_assert(sizeof(tagLOGBRUSH) == 16, "the brush record is 16 bytes");
using LOGBRUSH = tagLOGBRUSH;

struct tagEXTLOGPEN;

// --- Fonts and text ----------------------------------------------------------

enum : int
{
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_BOLD = 700,
    FW_HEAVY = 900
};

enum : unsigned char
{
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2
};

// Text alignment (TextOut).
enum : unsigned int
{
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24
};

// DrawText formats.
enum : unsigned int
{
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000
};

// ExtTextOut options.
enum : unsigned int
{
    ETO_OPAQUE = 0x2,
    ETO_CLIPPED = 0x4
};

// Background modes.
enum : int
{
    TRANSPARENT = 1,
    OPAQUE = 2
};

struct tagTEXTMETRICA
{
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
    char tmFirstChar;
    char tmLastChar;
    char tmDefaultChar;
    char tmBreakChar;
    unsigned char tmItalic;
    unsigned char tmUnderlined;
    unsigned char tmStruckOut;
    unsigned char tmPitchAndFamily;
    unsigned char tmCharSet;
};
using TEXTMETRIC = tagTEXTMETRICA;

struct _ABC
{
    int abcA;
    unsigned int abcB;
    int abcC;
};
using ABC = _ABC;

struct _ABCFLOAT
{
    float abcfA;
    float abcfB;
    float abcfC;
};

struct tagDRAWTEXTPARAMS
{
    unsigned int cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    unsigned int uiLengthDrawn;
};

// --- Raster operations, regions, device capabilities ---------------------

enum : int
{
    R2_BLACK = 1,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTXORPEN = 10,
    R2_COPYPEN = 13,
    R2_WHITE = 16
};

enum : unsigned int
{
    SRCCOPY = 0x00CC0020,
    PATCOPY = 0x00F00021,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009
};

// Region combination modes and region kinds.
enum : int
{
    RGN_AND = 1,
    RGN_OR = 2,
    RGN_XOR = 3,
    RGN_DIFF = 4,
    RGN_COPY = 5
};
enum : int
{
    RGN_ERROR = 0,
    NULLREGION = 1,
    SIMPLEREGION = 2,
    COMPLEXREGION = 3
};

enum : int
{
    LOGPIXELSX = 88,
    LOGPIXELSY = 90
};

// --- Bitmaps -----------------------------------------------------------------

struct tagBITMAP
{
    int bmType;
    int bmWidth;
    int bmHeight;
    int bmWidthBytes;
    unsigned short bmPlanes;
    unsigned short bmBitsPixel;
    void* bmBits;
};
using BITMAP = tagBITMAP;

// The header of a device-independent bitmap (40 bytes).
struct tagBITMAPINFOHEADER
{
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
static_assert(sizeof(tagBITMAPINFOHEADER) == 40, "the bitmap header is 40 bytes");
using BITMAPINFOHEADER = tagBITMAPINFOHEADER;

struct tagRGBQUAD
{
    unsigned char rgbBlue;
    unsigned char rgbGreen;
    unsigned char rgbRed;
    unsigned char rgbReserved;
};
using RGBQUAD = tagRGBQUAD;

// A header and the first palette entry; callers allocate the rest of the
// palette behind it.
struct tagBITMAPINFO
{
    tagBITMAPINFOHEADER bmiHeader;
    tagRGBQUAD bmiColors[1];
};
using BITMAPINFO = tagBITMAPINFO;

} // namespace qn
