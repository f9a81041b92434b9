// The image facade: one page image held, loaded, saved, normalised, rotated
// and fitted into a widget, with the display copy scaled to its device
// rectangle.  Most members leave their result in the status field too.
//
// After normalisation a bitonal page keeps its background (the majority
// value) in set bits, with palette entry 0 white and 1 black: the opposite
// of the image library, so the facade inverts the page around the
// library's file writing and rotation.  Positive angles and quarters turn
// the picture clockwise as seen.
//
// The static members act on image handles (an IMGSTRUCT** naming a cell
// that holds one image); a facade hands them its own image field.
#pragma once

#include "Mac/MacMFC/Core/Array.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"

#include <cstdint>

class QWidget;

namespace qn {

struct IMGSTRUCT;
struct DecodedPng;
class CBitmap;
class CBrush;
class CDC;
class CWnd;

// The image facade qn::CGear with its handle operations and qn::CATRect (Mac/MacOthers/Imaging/Gear.h:
// load, save, normalise with the background in set bits, fit into a widget, coordinate conversions,
// rotations, the display copy) and the image drawing context qn::CImageDC
// (Mac/MacOthers/Imaging/ImageDC.h, set-up not built)
struct tagAT_RECT
{
    int left;
    int top;
    int right;
    int bottom;
};

struct tagAT_POINT
{
    int x;
    int y;
};

struct tagAT_DRECT
{
    double left;
    double top;
    double right;
    double bottom;
};

// Colour bytes in palette order: bits 16-23 of a colour go to the first.
struct tagAT_RGB
{
    unsigned char first;
    unsigned char second;
    unsigned char third;
};

using tagAT_DIB = tagBITMAPINFO;

struct TW_FIX32
{
    std::int16_t Whole;
    std::uint16_t Frac;
};

struct TW_FRAME
{
    TW_FIX32 Left;
    TW_FIX32 Top;
    TW_FIX32 Right;
    TW_FIX32 Bottom;
};

struct TW_IMAGELAYOUT
{
    TW_FRAME Frame;
    std::uint32_t DocumentNumber;
    std::uint32_t PageNumber;
    std::uint32_t FrameNumber;
};

bool operator>(const TW_FIX32& a, const TW_FIX32& b);

// A requested scanner capability and its value.
struct CGearScanCap
{
    std::uint16_t capability = 0;
    std::int64_t value = 0;
};

class CATRect
{
public:
    CATRect() = default;
    CATRect(int left, int top, int right, int bottom) : m_rect{left, top, right, bottom} {}
    explicit CATRect(const CRect& rect) : m_rect{rect.left, rect.top, rect.right, rect.bottom} {}

    operator tagAT_RECT*() { return &m_rect; }
    operator const tagAT_RECT*() const { return &m_rect; }
    void OffsetRect(int dx, int dy);
    void SetRectEmpty() { m_rect = tagAT_RECT{0, 0, 0, 0}; }
    void Copy(tagRECT* rect) const;

    tagAT_RECT m_rect;
};

// The image information dialog belongs to the program above this layer:
// the program sets the function that shows it for an image, a path and the
// page number shown; its result is the dialog's.  Without one nothing is
// shown.  Returns the function set before.
using ImageInfoHook = int (*)(const IMGSTRUCT* image, const char* path, int page);
ImageInfoHook SetImageInfoHook(ImageInfoHook hook);

class CGear
{
public:
    CGear();
    virtual ~CGear();
    CGear(const CGear&) = delete;
    CGear& operator=(const CGear&) = delete;

    // --- lifetime and copies
    int Copy(IMGSTRUCT** source);
    int Copy(const CGear& other);
    int DeleteImage();
    int CreateEmpty(int width, int height, int bitsPerPixel);

    // --- files
    // Page `page` (from 1) of a TIFF, BMP or other picture file, bitonal:
    // 0, -2010 no pages, -2006 no such page, -1 no path or a resource
    // path.  A file that cannot be opened throws CFileException.  Without
    // `display` no display copy is made (a page read only to be worked on);
    // `png`, when given, receives what LoadOtherImageSet gives of a PNG file.
    int LoadImage(const char* path, int page, int askThreshold, bool display = true, DecodedPng* png = nullptr);
    int LoadImage(const char* path);
    // Of the last LoadImage(path, page, askThreshold) that succeeded: the
    // count of pages in the file, and whether the page was inverted to make
    // ink its set bits (its rows then differ from those the file gives).
    int GetFilePageCount() const { return m_filePageCount; }
    bool WasInvertedOnLoad() const { return m_invertedOnLoad; }
    // Written inverted (ink in set bits); `append` > 0 adds the page to the
    // file's pages.  The file is replaced only when the new one is complete.
    int SaveImage(const char* path, unsigned compression, int append);
    // -2040 for a BMP with compressed pixels.
    int NumberOfPages(const char* path, unsigned* count);

    // --- normalisation and geometry
    int CorrectImage();
    void CorrectSizes();
    int GetDeviceRect(tagAT_RECT* rect);
    int GetImageRect(tagAT_RECT* rect);
    int SetDeviceRect(tagAT_RECT* rect, CPoint origin);
    int SetImageRect(tagAT_RECT* rect);
    int ZoomDisplay(QWidget* widget, unsigned zoom);
    int FitImageMethod(QWidget* widget, tagAT_RECT* outRect, unsigned* outZoom, unsigned unused);
    int RefreshImage(const tagRECT* rect);
    int GetImageDimensions(int* width, int* height, unsigned* bitsPerPixel) const;
    int ImageDimensions(tagSIZE* size);
    CSize GetImageSize() const;
    tagBITMAPINFO* GetDIBPtr() const;
    unsigned char* GetDIBBitmapPtr() const;
    double GetImageResolution() const;
    int ConvertPPMtoDPI(int ppm) const;

    // --- display
    int IG10DsplDeviceToImage(QWidget* widget, tagAT_POINT* point);
    int IG10DsplDeviceToImage(QWidget* widget, tagAT_RECT* rect);
    int IG10DsplImageToDevice(QWidget* widget, tagAT_POINT* point);
    int IG10DsplImageToDevice(QWidget* widget, tagAT_RECT* rect);
    int DisplayROPSet(unsigned rop);
    int DisplayCentered(QWidget* widget, int flag);

    // --- rotation and editing
    int RotateAnyAngle(double degrees, unsigned mode);
    int RotateMultiple90(unsigned quarter);
    int EraseRectWith(CATRect& rect, int value);
    int MergeImage(CGear& source, tagPOINT at, unsigned rop);
    int PaletteEntrySet(int index, unsigned colour);
    void Mac_SwapLines(int a, int b);
    void Mac_SwapLinesRestore();
    // Shows the image information dialog for the held image: 0 without an
    // image (or with no dialog set by the program), else 1 after it closed.
    int ImageInfo(const char* path, int page);

    // --- desktop
    int DeskTopPattern(CBitmap* bitmap, tagAT_RGB* colour1, tagAT_RGB* colour2, int pattern);
    int DeskTopPattern(CBitmap** bitmap, tagAT_RGB* colour1, tagAT_RGB* colour2, int* pattern);
    int SetDesktopPattern(int pattern, unsigned colourA, unsigned colourB, CBitmap* bitmap);

    // --- placeholders
    int PrintImage(void* printer, int flag);
    int ScrollImage(QWidget* widget, unsigned a, unsigned b, unsigned c);
    int ScrollAreaSet(QWidget* widget);
    int Resize(QWidget* widget, tagAT_RECT* rect, unsigned* zoom);
    int SaveImage(int a, unsigned b, unsigned c, unsigned d);
    int IG10DsplScrollGet(QWidget* widget, void* out);
    int IG10DsplScrollTo(QWidget* widget, int x, int y);
    int IG10DsplZoomToRect(QWidget* widget, tagRECT* rect);
    int IG10DsplImageDraw(QWidget* widget, void* dc);
    int AdjustAspect(tagAT_RECT* rect, unsigned flag);
    int IG10DsplScrollSet(QWidget* widget, unsigned flag);
    int DisplayImage(void* dc, int flag, bool erase);
    int FillOutsideRect(CDC* dc, CBrush* brush, CWnd* window);
    int IG10DsplImagePrint(void* dc, CRect rect);
    int ConvertRunsToDIB();
    int ConvertDIBToRuns();
    int PagePrint(CDC* dc, tagRECT* rect);
    void GetErrorDescription(int code, int* a, char* text, int size, int* b, int* c, int* d);
    bool GearError(int code, int flag);
    int ImageFileInfo(const char* path, int page, unsigned flags, unsigned* a, unsigned* b, tagAT_DIB* dib);

    // --- state
    int GetStatus() const { return m_status; }
    unsigned GetZoom() const { return static_cast<unsigned>(m_zoom); }
    IMGSTRUCT* GetImage() const { return m_image; }
    IMGSTRUCT** GetImageHandle() { return m_handle; }
    const IMGSTRUCT* GetDisplayCopy() const { return m_display; }
    std::uint32_t GetDesktopColour1() const { return m_desktop1; }
    std::uint32_t GetDesktopColour2() const { return m_desktop2; }
    int GetDesktopPattern() const { return m_pattern; }
    unsigned GetDisplayROP() const { return m_rop; }

    // --- handle operations (static)
    static int CorrectImage(IMGSTRUCT** image, IMGSTRUCT** reference);
    static int ReduceToBitonal(IMGSTRUCT** handle, unsigned threshold);
    static int ConvertToGray(IMGSTRUCT** handle);
    static int ContrastInvert(IMGSTRUCT** handle);
    static int Crop(IMGSTRUCT** handle, tagAT_RECT* rect);
    static int RotateAnyAngle(IMGSTRUCT** handle, double degrees, unsigned mode);
    static int RotateMultiple90(IMGSTRUCT** handle, unsigned quarter);
    static int RotateAngle(tagBITMAPINFO** dib, double degrees, int rotate, unsigned char* bits);
    static tagBITMAPINFO* GetDIBPtr(IMGSTRUCT** handle);
    static unsigned char* GetDIBBitmapPtr(IMGSTRUCT** handle);
    static int ImageDIBPntrGet(IMGSTRUCT** handle, tagAT_DIB** out);
    static int ImageDIBBitmpatPntrGet(IMGSTRUCT** handle, unsigned char** out);
    static int GetImageDimensions(IMGSTRUCT** handle, int* width, int* height, unsigned* bitsPerPixel);
    static bool ImageIsValid(IMGSTRUCT** handle);
    static bool ImageIsBlank(IMGSTRUCT** handle);
    static int ImageResolutionGet(IMGSTRUCT** handle, unsigned* xNumerator, unsigned* xDenominator,
                                  unsigned* yNumerator, unsigned* yDenominator, unsigned* unit);
    // A zero denominator changes nothing and gives -1.
    static int ImageResolutionSet(IMGSTRUCT** handle, unsigned xNumerator, unsigned xDenominator,
                                  unsigned yNumerator, unsigned yDenominator, unsigned unit);
    static int ConvertDPItoPPM(int dpi);
    static int PaletteEntrySet(IMGSTRUCT** handle, int index, unsigned colour);
    static int ImageLoad(const char* path, int page, IMGSTRUCT*** out);
    static int ImageCreateDIB(int rows, int columns, int unused, tagAT_DIB* dib, IMGSTRUCT*** out);
    static int ImageDelete(IMGSTRUCT**& handle);
    static int DIBRasterSet(IMGSTRUCT** handle, int row, unsigned char* data);
    static int DIBRasterSet(IMGSTRUCT** handle, int x, int row, int bitCount, unsigned char* data);
    static int ClearRectangle(IMGSTRUCT** handle, tagAT_RECT* rect, unsigned char* value);
    static int ClipboardCut(IMGSTRUCT** handle, tagAT_RECT* rect, unsigned char* value);
    static int ClipboardCopy(IMGSTRUCT** handle, tagAT_RECT* rect);
    static int ClipboardPaste(IMGSTRUCT*** handle);
    static int ClipboardPasteAvailable();
    static int ImageRectGet(IMGSTRUCT** handle, tagAT_RECT* rect);
    static int ImageDimensionsGet(IMGSTRUCT** handle, int* width, int* height, unsigned* bitsPerPixel);
    static int DeviceRectGet(IMGSTRUCT** handle, tagAT_RECT* rect);
    static int DIBPixelSet(IMGSTRUCT** handle, int x, int y, unsigned char* value);
    static int DIBPixelGet(IMGSTRUCT** handle, int x, int y, unsigned char* out);
    static int ScrollBarSet(IMGSTRUCT** handle, int flag);
    static int AliasSet(IMGSTRUCT** handle, unsigned a, unsigned b, int c);
    static int ScanCapSetInt(unsigned which, int value);
    static int ScanSetScanRect(tagAT_DRECT rect);
    static int ScanNegotiateFrame(const tagAT_DRECT& wanted, tagAT_DRECT& got);
    static void ScanCorrectLayoutFrameWithPhysicalDimensions(TW_IMAGELAYOUT& layout);
    static int ScanAcquire(QWidget* widget, int a, IMGSTRUCT*** out, int b, int c);
    static int ScanDriverInfoGet(int* a, int* b);
    static int ScanPages(QWidget* widget, const char* path, int a, int b);
    static int ScanSourceSelect(QWidget* widget);

    static tagAT_DRECT m_atScanRect;
    static CArray<CGearScanCap> m_arrScanCap;
    static int m_bReportError;

private:
    // Normalises a bitonal image: set bits the majority, palette white then
    // black; whether the bits were inverted.
    static bool Normalize(IMGSTRUCT* image);
    static void SwapMirrorLines(IMGSTRUCT* image, int first, int last);
    void FreeImages();
    int SetStatus(int status) { return m_status = status; }

    int m_status = 0;
    int m_filePageCount = 0;
    bool m_invertedOnLoad = false;
    int m_swapFirst = 0;
    int m_swapLast = 0;
    int m_zoom = 100;
    IMGSTRUCT* m_image = nullptr;
    IMGSTRUCT* m_display = nullptr;
    IMGSTRUCT** m_handle = &m_image;
    std::uint32_t m_desktop1 = 0x000000;
    std::uint32_t m_desktop2 = 0xFFFFFF;
    int m_pattern = 0;
    CRect m_deviceRect{0, 0, 0, 0};
    CRect m_imageRect{0, 0, 0, 0};
    int m_centred = 0;
    unsigned m_rop = 0xCC0020;
};

} // namespace qn
