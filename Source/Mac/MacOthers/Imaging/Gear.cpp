#include "Mac/MacOthers/Imaging/Gear.h"

#include "Mac/MacMFC/Core/Unit.h"
#include "Mac/MacMFC/IO/File.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/Wnd.h"
#include "Mac/MacOthers/Imaging/DibOps.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgDiag.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"
#include "Mac/MacOthers/Imaging/ImageDC.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace qn {

tagAT_DRECT CGear::m_atScanRect = {-1.0, -1.0, -1.0, -1.0};
CArray<CGearScanCap> CGear::m_arrScanCap;
int CGear::m_bReportError = 1;

namespace {

bool HasImage(IMGSTRUCT** handle)
{
    return handle != nullptr && *handle != nullptr && (*handle)->dib != nullptr;
}

void WritePaletteEntry(IMGSTRUCT* image, int index, unsigned colour)
{
    auto* entry = reinterpret_cast<unsigned char*>(image->dib) + 40 + 4 * index;
    entry[0] = static_cast<unsigned char>(colour >> 16);
    entry[1] = static_cast<unsigned char>(colour >> 8);
    entry[2] = static_cast<unsigned char>(colour);
}

void CopyTwoPaletteEntries(IMGSTRUCT* to, const IMGSTRUCT* from)
{
    if (GetBitCount(to) <= 8 && GetBitCount(from) <= 8)
        std::memcpy(reinterpret_cast<unsigned char*>(to->dib) + 40, reinterpret_cast<unsigned char*>(from->dib) + 40, 8);
}

std::uint32_t ColourOf(const tagAT_RGB* rgb, std::uint32_t fallback)
{
    if (rgb == nullptr)
        return fallback;
    return (static_cast<std::uint32_t>(rgb->first) << 16) | (static_cast<std::uint32_t>(rgb->second) << 8) |
           rgb->third;
}

void ColourTo(std::uint32_t colour, tagAT_RGB* rgb)
{
    rgb->first = static_cast<unsigned char>(colour >> 16);
    rgb->second = static_cast<unsigned char>(colour >> 8);
    rgb->third = static_cast<unsigned char>(colour);
}

// A path that names something other than a regular file (or one over the
// size cap) is read as no page set, never opened.
bool NamesSomethingElse(const char* path)
{
    struct stat status;
    return ::stat(path, &status) == 0 && (!S_ISREG(status.st_mode) || status.st_size > kMaxImageFileBytes);
}

} // namespace

bool operator>(const TW_FIX32& a, const TW_FIX32& b)
{
    return a.Whole > b.Whole || (a.Whole == b.Whole && a.Frac > b.Frac);
}

void CATRect::OffsetRect(int dx, int dy)
{
    m_rect.left += dx;
    m_rect.right += dx;
    m_rect.top += dy;
    m_rect.bottom += dy;
}

void CATRect::Copy(tagRECT* rect) const
{
    rect->left = m_rect.left;
    rect->top = m_rect.top;
    rect->right = m_rect.right;
    rect->bottom = m_rect.bottom;
}

CGear::CGear()
{
    m_atScanRect = tagAT_DRECT{-1.0, -1.0, -1.0, -1.0};
}

CGear::~CGear()
{
    FreeImages();
}

void CGear::FreeImages()
{
    FreeImg(m_image);
    m_image = nullptr;
    FreeImg(m_display);
    m_display = nullptr;
}

bool CGear::Normalize(IMGSTRUCT* image)
{
    if (image == nullptr || image->dib == nullptr || GetBitCount(image) != 1)
        return false;
    const bool invert = ComputeBackgroundPercent(image) < 0.5;
    if (invert)
        InvertImg(image);
    WritePaletteEntry(image, 0, 0xFFFFFF);
    WritePaletteEntry(image, 1, 0x000000);
    return invert;
}

// --- lifetime ---------------------------------------------------------------------------

int CGear::Copy(IMGSTRUCT** source)
{
    FreeImages();
    if (!HasImage(source))
        return SetStatus(-1);
    IMGSTRUCT* copy = ExtractImgArea(*source, 0, 0, GetWidth(*source), GetHeight(*source));
    if (copy == nullptr)
        return SetStatus(-1);
    CopyTwoPaletteEntries(copy, *source);
    m_image = copy;
    return SetStatus(0);
}

int CGear::Copy(const CGear& other)
{
    const int result = Copy(const_cast<CGear&>(other).m_handle);
    m_zoom = other.m_zoom;
    m_deviceRect = other.m_deviceRect;
    m_imageRect = other.m_imageRect;
    return result;
}

int CGear::DeleteImage()
{
    FreeImages();
    return SetStatus(0);
}

int CGear::CreateEmpty(int width, int height, int bitsPerPixel)
{
    FreeImages();
    if (bitsPerPixel != 1)
        return SetStatus(-1);
    m_image = NewImgBW(height, width);
    if (m_image == nullptr)
        return SetStatus(-1);
    std::memset(m_image->bits, 0xFF, static_cast<std::size_t>(GetImgBitmapSize(m_image)));
    WritePaletteEntry(m_image, 0, 0x000000);
    WritePaletteEntry(m_image, 1, 0xFFFFFF);
    m_imageRect = CRect(0, 0, width, height);
    m_deviceRect = m_imageRect;
    m_zoom = 100;
    return SetStatus(0);
}

// --- files ---------------------------------------------------------------------------------

int CGear::LoadImage(const char* path, int page, int askThreshold, bool display, DecodedPng* png)
{
    SetStatus(-1);
    if (path == nullptr) {
        RefreshImage(nullptr);
        return -1;
    }
    if (!NamesSomethingElse(path)) {
        CFile file(path, CFile::modeRead);   // throws when it cannot be opened
        if (file.m_hFile == CFile::hFileNull)
            return -1;
    }
    SetStatus(0);
    FreeImages();
    unsigned short code = 0;
    if (NamesSomethingElse(path))
        return SetStatus(-2010);
    if (page < 1)
        return SetStatus(-2006);
    // The page alone is decoded: the other pages of a many-page file are
    // only counted.
    int pageCount = 0;
    m_image = LoadOneImgCompBW(path, page, askThreshold, &code, &pageCount, png);
    if (m_image == nullptr)
        return SetStatus(pageCount == 0 ? -2010 : page > pageCount ? -2006 : -1);
    m_filePageCount = pageCount;
    m_invertedOnLoad = Normalize(m_image);
    CorrectSizes();
    SetStatus(0);
    if (display)
        RefreshImage(nullptr);
    return m_status;
}

int CGear::LoadImage(const char* path)
{
    IMGSTRUCT* loaded = LoadImg(path);
    if (loaded == nullptr)
        return SetStatus(-1);
    FreeImages();
    m_image = loaded;
    return SetStatus(0);
}

int CGear::SaveImage(const char* path, unsigned compression, int append)
{
    SetStatus(-1);
    if (path == nullptr || m_image == nullptr)
        return -1;
    InvertImg(m_image);
    tagSETOFIMGSTRUCT* pages = append > 0 && CanOpenRegularFile(path, kMaxImageFileBytes) ? LoadMultipleImg(path, 0)
                                                                                          : nullptr;
    if (pages != nullptr) {
        // The page joins the file's pages without a copy: the set holds a
        // shell over the facade's block, which only the shells' release
        // gives back (the block stays the facade's).
        if (AddImage(pages, m_image) == 0) {
            if (SaveMultipleImg(path, pages, compression) == 0)
                SetStatus(0);
            IMGSTRUCT* shared = pages->images[pages->count - 1];
            --pages->count;
            delete shared;
        }
        FreeSetofimgstruct(pages);
    } else if (SaveImg(path, m_image, compression) == 0) {
        SetStatus(0);
    }
    InvertImg(m_image);
    return m_status;
}

int CGear::NumberOfPages(const char* path, unsigned* count)
{
    if (count == nullptr)
        return -1;
    *count = 0;
    unsigned short code = 0;
    tagSETOFIMGSTRUCT* set = LoadMultipleImgCompBW(path, 0, &code);
    if (code == 1025)
        return -2040;
    if (set == nullptr)
        return -1;
    *count = static_cast<unsigned>(GetNbImages(set));
    FreeMultipleImg(set);
    return 0;
}

// --- normalisation and geometry -------------------------------------------------------

int CGear::CorrectImage()
{
    Normalize(m_image);
    CorrectSizes();
    return SetStatus(m_image != nullptr ? 0 : -1);
}

void CGear::CorrectSizes()
{
    if (m_image == nullptr)
        return;
    const int width = GetWidth(m_image);
    const int height = GetHeight(m_image);
    m_imageRect.right = m_imageRect.left + width;
    m_imageRect.bottom = m_imageRect.top + height;
    m_deviceRect.right = m_deviceRect.left + static_cast<int>(static_cast<long long>(width) * m_zoom / 100);
    m_deviceRect.bottom = m_deviceRect.top + static_cast<int>(static_cast<long long>(height) * m_zoom / 100);
}

int CGear::GetDeviceRect(tagAT_RECT* rect)
{
    if (rect == nullptr || m_image == nullptr)
        return SetStatus(-1);
    *rect = tagAT_RECT{m_deviceRect.left, m_deviceRect.top, m_deviceRect.right, m_deviceRect.bottom};
    return SetStatus(0);
}

int CGear::GetImageRect(tagAT_RECT* rect)
{
    if (rect == nullptr || m_image == nullptr)
        return SetStatus(-1);
    *rect = tagAT_RECT{m_imageRect.left, m_imageRect.top, m_imageRect.right, m_imageRect.bottom};
    return SetStatus(0);
}

int CGear::SetDeviceRect(tagAT_RECT* rect, CPoint origin)
{
    if (rect == nullptr || rect->left >= rect->right || rect->top >= rect->bottom || m_image == nullptr)
        return SetStatus(-1);
    m_deviceRect = CRect(rect->left + origin.x, rect->top + origin.y, rect->right + origin.x, rect->bottom + origin.y);
    m_zoom = static_cast<int>(static_cast<long long>(m_deviceRect.Width()) * 100 / GetWidth(m_image));
    return SetStatus(0);
}

int CGear::SetImageRect(tagAT_RECT* rect)
{
    if (rect == nullptr || rect->left >= rect->right || rect->top >= rect->bottom || m_image == nullptr)
        return SetStatus(-1);
    m_imageRect = CRect(std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, GetWidth(m_image)),
                        std::min(rect->bottom, GetHeight(m_image)));
    return SetStatus(0);
}

int CGear::ZoomDisplay(QWidget*, unsigned zoom)
{
    if (m_image == nullptr)
        return -1;
    if (static_cast<int>(zoom) == m_zoom && m_display != nullptr)
        return 0;
    m_zoom = static_cast<int>(zoom);
    m_deviceRect.right = m_deviceRect.left + static_cast<int>(static_cast<long long>(GetWidth(m_image)) * m_zoom / 100);
    m_deviceRect.bottom =
        m_deviceRect.top + static_cast<int>(static_cast<long long>(GetHeight(m_image)) * m_zoom / 100);
    RefreshImage(nullptr);
    return SetStatus(0);
}

int CGear::FitImageMethod(QWidget* widget, tagAT_RECT* outRect, unsigned* outZoom, unsigned)
{
    SetStatus(-1);
    if (m_image == nullptr)
        return -1;
    CWnd* window = widget != nullptr ? CWnd::FromHandle(widget) : nullptr;
    if (window == nullptr)
        return -1;
    CRect client(0, 0, 0, 0);
    window->GetClientRect(&client);
    const int w = GetWidth(m_image);
    const int h = GetHeight(m_image);
    if (client.Width() <= 0 || client.Height() <= 0 || w <= 0 || h <= 0)
        return -1;
    SetStatus(0);
    const double a = static_cast<double>(w) / h;
    const double c = static_cast<double>(client.Width()) / client.Height();
    double s;
    int dx = 0;
    int dy = 0;
    if (c > a) {
        s = static_cast<double>(client.Height()) / h;
        dx = static_cast<int>(std::trunc(client.Width() - w * s)) / 2;
    } else {
        s = static_cast<double>(client.Width()) / w;
        dy = static_cast<int>(std::trunc(client.Height() - h * s)) / 2;
    }
    m_deviceRect = CRect(dx, dy, dx + static_cast<int>(std::trunc(w * s)), dy + static_cast<int>(std::trunc(h * s)));
    if (outRect != nullptr)
        *outRect = tagAT_RECT{m_deviceRect.left, m_deviceRect.top, m_deviceRect.right, m_deviceRect.bottom};
    int zoom = c > a ? m_deviceRect.Height() * 100 / h : m_deviceRect.Width() * 100 / w;
    if (static_cast<long long>(std::trunc(s * 1000)) % 10 > 5)
        ++zoom;
    m_zoom = zoom;
    if (outZoom != nullptr)
        *outZoom = static_cast<unsigned>(zoom);
    RefreshImage(nullptr);
    return m_status;
}

void CGear::SwapMirrorLines(IMGSTRUCT* image, int first, int last)
{
    // Lines are 1-based from the top; line L and H + 1 - L trade places,
    // both inverted word by word.
    const int height = GetHeight(image);
    const long long words = (static_cast<long long>(GetBitCount(image)) * GetWidth(image) + 31) / 32;
    for (int line = first; line <= last; ++line) {
        auto* a = reinterpret_cast<std::uint32_t*>(GetLine(image, line - 1));
        auto* b = reinterpret_cast<std::uint32_t*>(GetLine(image, height - line));
        if (a == b) {
            for (long long k = 0; k < words; ++k)
                a[k] = ~a[k];
            continue;
        }
        for (long long k = 0; k < words; ++k) {
            const std::uint32_t t = ~a[k];
            a[k] = ~b[k];
            b[k] = t;
        }
    }
}

int CGear::RefreshImage(const tagRECT*)
{
    if (m_image == nullptr)
        return 0;
    FreeImg(m_display);
    m_display = nullptr;
    const int width = m_deviceRect.Width();
    const int height = m_deviceRect.Height();
    if (width <= 0 || height <= 0 || GetType(m_image) != BINARY)
        return 0;
    m_display = ResizeImgWithThreshold(m_image, width, height, 20);
    if (m_display != nullptr && GetHeight(m_display) >= 1 && GetWidth(m_display) >= 1)
        SwapMirrorLines(m_display, 1, (GetHeight(m_display) + 1) / 2);
    return 0;
}

int CGear::GetImageDimensions(int* width, int* height, unsigned* bitsPerPixel) const
{
    if (m_image == nullptr)
        return -1;
    if (width != nullptr)
        *width = GetWidth(m_image);
    if (height != nullptr)
        *height = GetHeight(m_image);
    if (bitsPerPixel != nullptr)
        *bitsPerPixel = static_cast<unsigned>(GetBitCount(m_image));
    return 0;
}

int CGear::ImageDimensions(tagSIZE* size)
{
    if (m_image == nullptr) {
        SetStatus(-1);
        if (size != nullptr)
            *size = tagSIZE{0, 0};
        return 0;
    }
    SetStatus(0);
    if (size != nullptr)
        *size = tagSIZE{GetWidth(m_image), GetHeight(m_image)};
    return GetBitCount(m_image);
}

CSize CGear::GetImageSize() const
{
    if (m_image == nullptr || m_image->bits == nullptr)
        return CSize(0, 0);
    return CSize(GetWidth(m_image), GetHeight(m_image));
}

tagBITMAPINFO* CGear::GetDIBPtr() const
{
    return m_image != nullptr ? m_image->dib : nullptr;
}

unsigned char* CGear::GetDIBBitmapPtr() const
{
    return m_image != nullptr ? m_image->bits : nullptr;
}

double CGear::GetImageResolution() const
{
    if (m_image == nullptr || m_image->bits == nullptr)
        return 0.0;
    return std::trunc(CUnit::Convert(m_image->dib->bmiHeader.biXPelsPerMeter, CUnit::Inch, CUnit::Meter, 0) + 0.5);
}

int CGear::ConvertPPMtoDPI(int ppm) const
{
    return static_cast<int>(CUnit::Convert(ppm, CUnit::Inch, CUnit::Meter, 0) + 0.5);
}

// --- display -----------------------------------------------------------------------------

int CGear::IG10DsplDeviceToImage(QWidget* widget, tagAT_POINT* point)
{
    // Zoom 0 (a device rectangle under 1/100 of the image) maps nothing.
    if (point == nullptr || m_zoom == 0)
        return SetStatus(-1);
    const int sx = widget != nullptr ? GetScrollPos(widget, 0) : 0;
    const int sy = widget != nullptr ? GetScrollPos(widget, 1) : 0;
    point->x = static_cast<int>((static_cast<long long>(sx) + point->x - m_deviceRect.left) * 100 / m_zoom);
    point->y = static_cast<int>((static_cast<long long>(sy) + point->y - m_deviceRect.top) * 100 / m_zoom);
    return SetStatus(0);
}

int CGear::IG10DsplDeviceToImage(QWidget* widget, tagAT_RECT* rect)
{
    if (rect == nullptr)
        return SetStatus(-1);
    tagAT_POINT a{rect->left, rect->top};
    tagAT_POINT b{rect->right, rect->bottom};
    if (IG10DsplDeviceToImage(widget, &a) != 0 || IG10DsplDeviceToImage(widget, &b) != 0)
        return -1;
    *rect = tagAT_RECT{a.x, a.y, b.x, b.y};
    return SetStatus(0);
}

int CGear::IG10DsplImageToDevice(QWidget* widget, tagAT_POINT* point)
{
    if (point == nullptr)
        return SetStatus(-1);
    const int sx = widget != nullptr ? GetScrollPos(widget, 0) : 0;
    const int sy = widget != nullptr ? GetScrollPos(widget, 1) : 0;
    point->x = static_cast<int>(static_cast<long long>(m_zoom) * point->x / 100 + m_deviceRect.left - sx);
    point->y = static_cast<int>(static_cast<long long>(m_zoom) * point->y / 100 + m_deviceRect.top - sy);
    return SetStatus(0);
}

int CGear::IG10DsplImageToDevice(QWidget* widget, tagAT_RECT* rect)
{
    if (rect == nullptr)
        return SetStatus(-1);
    tagAT_POINT a{rect->left, rect->top};
    tagAT_POINT b{rect->right, rect->bottom};
    IG10DsplImageToDevice(widget, &a);
    IG10DsplImageToDevice(widget, &b);
    *rect = tagAT_RECT{a.x, a.y, b.x, b.y};
    return SetStatus(0);
}

int CGear::DisplayROPSet(unsigned rop)
{
    m_rop = rop;
    return 0;
}

int CGear::DisplayCentered(QWidget*, int flag)
{
    m_centred = flag;
    return SetStatus(0);
}

// --- rotation and editing ------------------------------------------------------------

int CGear::RotateAnyAngle(double degrees, unsigned mode)
{
    if (m_image == nullptr)
        return -1;
    unsigned char palette[8] = {};
    const bool paletted = GetBitCount(m_image) <= 8;
    if (paletted)
        std::memcpy(palette, reinterpret_cast<unsigned char*>(m_image->dib) + 40, 8);
    const int result = RotateAnyAngle(m_handle, degrees, mode);
    if (result == 0) {
        if (paletted && GetBitCount(m_image) <= 8)
            std::memcpy(reinterpret_cast<unsigned char*>(m_image->dib) + 40, palette, 8);
        CorrectSizes();
        RefreshImage(nullptr);
    }
    return result;
}

int CGear::RotateMultiple90(unsigned quarter)
{
    if (m_image == nullptr)
        return -1;
    unsigned char palette[8] = {};
    const bool paletted = GetBitCount(m_image) <= 8;
    if (paletted)
        std::memcpy(palette, reinterpret_cast<unsigned char*>(m_image->dib) + 40, 8);
    const int result = RotateMultiple90(m_handle, quarter);
    if (result == 0) {
        if (paletted && GetBitCount(m_image) <= 8)
            std::memcpy(reinterpret_cast<unsigned char*>(m_image->dib) + 40, palette, 8);
        CorrectSizes();
        RefreshImage(nullptr);
    }
    return result;
}

int CGear::EraseRectWith(CATRect& rect, int value)
{
    if (m_image == nullptr)
        return -1;
    const tagAT_RECT& r = rect.m_rect;
    return qn::EraseRectWith(m_image, r.left, r.top, r.right - r.left, r.bottom - r.top, value);
}

int CGear::MergeImage(CGear& source, tagPOINT at, unsigned rop)
{
    if (m_image == nullptr || source.m_image == nullptr)
        return -1;
    CImageDC context(this, nullptr);
    context.DeleteImageDC();
    return CopyImgTo(m_image, source.m_image, at.x, at.y, rop == 10 ? 0 : 1) == 0 ? 0 : -1;
}

int CGear::PaletteEntrySet(int index, unsigned colour)
{
    return PaletteEntrySet(m_handle, index, colour);
}

void CGear::Mac_SwapLines(int a, int b)
{
    if (m_image == nullptr)
        return;
    m_swapFirst = a;
    m_swapLast = b;
    const int height = GetHeight(m_image);
    const int first = std::max(std::min(a, b), 1);
    const int last = std::min(std::max(a, b), height);
    if (last < first)
        return;
    const int middle = (height + 1) / 2;
    int from;
    int to;
    if (first < middle && middle < last) {
        from = std::min(first, height + 1 - last);
        to = middle;
    } else if (middle < first) {
        from = height + 1 - last;
        to = height + 1 - first;
    } else {
        from = first;
        to = last;
    }
    SwapMirrorLines(m_image, from, to);
}

void CGear::Mac_SwapLinesRestore()
{
    Mac_SwapLines(m_swapFirst, m_swapLast);
}

namespace {

std::atomic<ImageInfoHook> g_imageInfo{nullptr};

} // namespace

ImageInfoHook SetImageInfoHook(ImageInfoHook hook)
{
    return g_imageInfo.exchange(hook);
}

int CGear::ImageInfo(const char* path, int page)
{
    const ImageInfoHook hook = g_imageInfo.load();
    if (m_image == nullptr || hook == nullptr)
        return 0;
    hook(m_image, path, page);
    return 1;
}

// --- desktop ---------------------------------------------------------------------------

int CGear::DeskTopPattern(CBitmap*, tagAT_RGB* colour1, tagAT_RGB* colour2, int pattern)
{
    if (m_image == nullptr)
        return -1;
    m_desktop1 = ColourOf(colour1, 0x000000);
    m_desktop2 = ColourOf(colour2, 0xFFFFFF);
    m_pattern = pattern;
    return SetStatus(0);
}

int CGear::DeskTopPattern(CBitmap** bitmap, tagAT_RGB* colour1, tagAT_RGB* colour2, int* pattern)
{
    if (m_image == nullptr)
        return -1;
    if (bitmap != nullptr)
        *bitmap = nullptr;
    if (colour1 != nullptr)
        ColourTo(m_desktop1, colour1);
    if (colour2 != nullptr)
        ColourTo(m_desktop2, colour2);
    if (pattern != nullptr)
        *pattern = m_pattern;
    return SetStatus(0);
}

int CGear::SetDesktopPattern(int pattern, unsigned colourA, unsigned colourB, CBitmap*)
{
    if (m_image == nullptr)
        return -1;
    m_desktop2 = (colourA == 0xFFFFFFFFu ? 0xFFFFFFu : colourA) & 0xFFFFFFu;
    m_desktop1 = (colourB == 0xFFFFFFFFu ? 0x000000u : colourB) & 0xFFFFFFu;
    m_pattern = pattern;
    return SetStatus(0);
}

// --- placeholders ----------------------------------------------------------------------

int CGear::PrintImage(void*, int) { return SetStatus(-1); }
int CGear::ScrollImage(QWidget*, unsigned, unsigned, unsigned) { return SetStatus(-1); }
int CGear::ScrollAreaSet(QWidget*) { return SetStatus(-1); }
int CGear::Resize(QWidget*, tagAT_RECT*, unsigned*) { return SetStatus(-1); }
int CGear::SaveImage(int, unsigned, unsigned, unsigned) { return SetStatus(-1); }
int CGear::IG10DsplScrollGet(QWidget*, void*) { return SetStatus(-1); }
int CGear::IG10DsplScrollTo(QWidget*, int, int) { return SetStatus(-1); }
int CGear::IG10DsplZoomToRect(QWidget*, tagRECT*) { return SetStatus(-1); }

int CGear::IG10DsplImageDraw(QWidget*, void*)
{
    SetStatus(-1);
    return 0;
}

int CGear::AdjustAspect(tagAT_RECT*, unsigned) { return SetStatus(0); }
int CGear::IG10DsplScrollSet(QWidget*, unsigned) { return SetStatus(0); }
int CGear::DisplayImage(void*, int, bool) { return 0; }
int CGear::FillOutsideRect(CDC*, CBrush*, CWnd*) { return 0; }
int CGear::IG10DsplImagePrint(void*, CRect) { return SetStatus(m_image != nullptr ? 0 : -1); }
int CGear::ConvertRunsToDIB() { return 1; }

int CGear::ConvertDIBToRuns()
{
    if (m_image == nullptr) {
        SetStatus(-1);
        return 0;
    }
    if (GetBitCount(m_image) == 1 && m_image->dib->bmiHeader.biCompression == 0) {
        SetStatus(0);
        return 1;
    }
    return 0;
}

int CGear::PagePrint(CDC*, tagRECT*)
{
    if (m_image != nullptr && GetWidth(m_image) > 0)
        m_zoom = static_cast<int>(static_cast<long long>(m_deviceRect.Width()) * 100 / GetWidth(m_image));
    return 0;
}

void CGear::GetErrorDescription(int, int* a, char*, int, int* b, int* c, int* d)
{
    if (a != nullptr)
        *a = -1;
    if (b != nullptr)
        *b = 0;
    if (c != nullptr)
        *c = 0;
    if (d != nullptr)
        *d = 0;
}

bool CGear::GearError(int code, int)
{
    return code != 0;
}

int CGear::ImageFileInfo(const char*, int, unsigned, unsigned* a, unsigned* b, tagAT_DIB*)
{
    if (a != nullptr)
        *a = 0;
    if (b != nullptr)
        *b = 0;
    return 0;
}

// --- handle operations ---------------------------------------------------------------

int CGear::CorrectImage(IMGSTRUCT** image, IMGSTRUCT** reference)
{
    if (!HasImage(image))
        return -1;
    if (HasImage(reference))
        CopyTwoPaletteEntries(*image, *reference);
    else
        Normalize(*image);
    return 0;
}

int CGear::ReduceToBitonal(IMGSTRUCT** handle, unsigned threshold)
{
    if (!HasImage(handle))
        return -1;
    const bool wasBitonal = GetBitCount(*handle) == 1;
    if (ReduceToBW(*handle, static_cast<unsigned char>(threshold)) != 0)
        return -1;
    if (!wasBitonal && GetBitCount(*handle) == 1)
        Normalize(*handle);
    return 0;
}

int CGear::ConvertToGray(IMGSTRUCT** handle)
{
    if (!HasImage(handle))
        return -1;
    return ConvertImageToGray(*handle) == 0 ? 0 : -1;
}

int CGear::ContrastInvert(IMGSTRUCT** handle)
{
    if (!HasImage(handle))
        return -1;
    InvertImg(*handle);
    return 0;
}

int CGear::Crop(IMGSTRUCT** handle, tagAT_RECT* rect)
{
    if (!HasImage(handle) || rect == nullptr)
        return -1;
    IMGSTRUCT* image = *handle;
    const int left = std::max(rect->left, 0);
    const int top = std::max(rect->top, 0);
    const int right = std::min(rect->right, GetWidth(image));
    const int bottom = std::min(rect->bottom, GetHeight(image));
    IMGSTRUCT* copy = ExtractImgArea(image, left, top, right - left, bottom - top);
    if (copy == nullptr)
        return -1;
    CopyTwoPaletteEntries(copy, image);
    FreeImg(image);
    *handle = copy;
    return 0;
}

int CGear::RotateAnyAngle(IMGSTRUCT** handle, double degrees, unsigned mode)
{
    if (!HasImage(handle))
        return -1;
    IMGSTRUCT* image = *handle;
    if (mode == 0) {
        RotateAngle(&image->dib, degrees, 1, image->bits);
        return 0;
    }
    InvertImg(image);
    const int code = RotateImg(image, 360 - std::trunc(degrees));
    InvertImg(image);
    return code == 0 ? 0 : -1;
}

int CGear::RotateMultiple90(IMGSTRUCT** handle, unsigned quarter)
{
    if (!HasImage(handle) || quarter > 3)
        return -1;
    static const double angles[4] = {360, 270, 180, 90};
    IMGSTRUCT* image = *handle;
    InvertImg(image);
    const int code = RotateImg(image, angles[quarter]);
    InvertImg(image);
    return code == 0 ? 0 : -1;
}

int CGear::RotateAngle(tagBITMAPINFO** dib, double degrees, int rotate, unsigned char* bits)
{
    return RotateByAngle(dib, degrees, rotate, bits);
}

tagBITMAPINFO* CGear::GetDIBPtr(IMGSTRUCT** handle)
{
    return HasImage(handle) ? (*handle)->dib : nullptr;
}

unsigned char* CGear::GetDIBBitmapPtr(IMGSTRUCT** handle)
{
    return HasImage(handle) ? (*handle)->bits : nullptr;
}

int CGear::ImageDIBPntrGet(IMGSTRUCT** handle, tagAT_DIB** out)
{
    if (!HasImage(handle))
        return -1;
    if (out != nullptr)
        *out = (*handle)->dib;
    return 0;
}

int CGear::ImageDIBBitmpatPntrGet(IMGSTRUCT** handle, unsigned char** out)
{
    if (!HasImage(handle))
        return -1;
    if (out != nullptr)
        *out = (*handle)->bits;
    return 0;
}

int CGear::GetImageDimensions(IMGSTRUCT** handle, int* width, int* height, unsigned* bitsPerPixel)
{
    if (!HasImage(handle))
        return -1;
    if (width != nullptr)
        *width = GetWidth(*handle);
    if (height != nullptr)
        *height = GetHeight(*handle);
    if (bitsPerPixel != nullptr)
        *bitsPerPixel = static_cast<unsigned>(GetBitCount(*handle));
    return 0;
}

bool CGear::ImageIsValid(IMGSTRUCT** handle)
{
    return handle != nullptr && *handle != nullptr;
}

bool CGear::ImageIsBlank(IMGSTRUCT** handle)
{
    return HasImage(handle) && IsImgErased(*handle) == 1;
}

int CGear::ImageResolutionGet(IMGSTRUCT** handle, unsigned* xNumerator, unsigned* xDenominator,
                              unsigned* yNumerator, unsigned* yDenominator, unsigned* unit)
{
    if (!HasImage(handle))
        return -1;
    const tagBITMAPINFOHEADER& header = (*handle)->dib->bmiHeader;
    if (xNumerator != nullptr)
        *xNumerator = static_cast<unsigned>(header.biXPelsPerMeter * 0.0254 + 0.5);
    if (yNumerator != nullptr)
        *yNumerator = static_cast<unsigned>(header.biYPelsPerMeter * 0.0254 + 0.5);
    if (xDenominator != nullptr)
        *xDenominator = 1;
    if (yDenominator != nullptr)
        *yDenominator = 1;
    if (unit != nullptr)
        *unit = 3;
    return 0;
}

int CGear::ImageResolutionSet(IMGSTRUCT** handle, unsigned xNumerator, unsigned xDenominator, unsigned yNumerator,
                              unsigned yDenominator, unsigned unit)
{
    if (!HasImage(handle) || xDenominator == 0 || yDenominator == 0)
        return -1;
    tagBITMAPINFOHEADER& header = (*handle)->dib->bmiHeader;
    const unsigned x = xNumerator / xDenominator;
    const unsigned y = yNumerator / yDenominator;
    if (unit == 2) {
        header.biXPelsPerMeter = static_cast<std::int32_t>(x);
        header.biYPelsPerMeter = static_cast<std::int32_t>(y);
    } else if (unit == 3) {
        header.biXPelsPerMeter = ConvertDPItoPPM(static_cast<int>(x));
        header.biYPelsPerMeter = ConvertDPItoPPM(static_cast<int>(y));
    }
    return 0;
}

int CGear::ConvertDPItoPPM(int dpi)
{
    return static_cast<int>(CUnit::Convert(dpi, CUnit::Meter, CUnit::Inch, 0));
}

int CGear::PaletteEntrySet(IMGSTRUCT** handle, int index, unsigned colour)
{
    if (!HasImage(handle) || (*handle)->bits == nullptr || GetBitCount(*handle) > 8)
        return -1;
    WritePaletteEntry(*handle, index, colour);
    return 0;
}

int CGear::ImageLoad(const char* path, int page, IMGSTRUCT*** out)
{
    if (out == nullptr)
        return -1;
    *out = new IMGSTRUCT*(nullptr);
    if (path == nullptr)
        return 0;
    if (!NamesSomethingElse(path)) {
        CFile file(path, CFile::modeRead);   // throws when it cannot be opened
        if (file.m_hFile == CFile::hFileNull)
            return -1;
    }
    tagSETOFIMGSTRUCT* set = NamesSomethingElse(path) ? nullptr : LoadMultipleImg(path, 0);
    if (set == nullptr)
        return -2010;
    int result = 0;
    if (page < 1 || page > GetNbImages(set)) {
        result = -2006;
    } else {
        IMGSTRUCT* chosen = qn::GetImage(set, page - 1);
        **out = ExtractImgArea(chosen, 0, 0, GetWidth(chosen), GetHeight(chosen));
        if (**out == nullptr)
            result = -1;
        else
            Normalize(**out);
    }
    FreeMultipleImg(set);
    return result;
}

int CGear::ImageCreateDIB(int rows, int columns, int, tagAT_DIB* dib, IMGSTRUCT*** out)
{
    if (out == nullptr)
        return -1;
    *out = new IMGSTRUCT*(nullptr);
    IMGSTRUCT* image = nullptr;
    if (dib != nullptr) {
        const tagBITMAPINFOHEADER& header = dib->bmiHeader;
        const long long bytes = ((static_cast<long long>(header.biBitCount) * header.biWidth + 31) / 32 *
                                     std::max(header.biHeight, 0) +
                                 DibNumColors(&header)) *
                                    4 +
                                header.biSize;
        if (bytes > 0 && bytes <= kMaxImageFileBytes) {
            HLOCAL block = QN_LocalAlloc(2, static_cast<std::size_t>(bytes));
            std::memcpy(QN_LocalLock(block), dib, static_cast<std::size_t>(bytes));
            QN_LocalUnlock(block);
            image = DIBToIMG(block);
            QN_LocalFree(block);
        }
    } else {
        image = NewImgBW(rows, columns);
    }
    if (image == nullptr)
        return -1;
    Normalize(image);
    **out = image;
    return 0;
}

int CGear::ImageDelete(IMGSTRUCT**& handle)
{
    if (!ImageIsValid(handle))
        return -1;
    FreeImg(*handle);
    delete handle;
    handle = nullptr;
    return 0;
}

int CGear::DIBRasterSet(IMGSTRUCT** handle, int row, unsigned char* data)
{
    if (!HasImage(handle) || data == nullptr)
        return -1;
    IMGSTRUCT* image = *handle;
    const long long bits = static_cast<long long>(GetBitCount(image)) * GetWidth(image);
    const long long bytes = (bits + 31) / 32 * 4;
    if (row < 0 || row >= GetHeight(image))
        return -1;
    if (bits >= 8)
        for (long long k = 0; k < bytes; ++k)
            data[k] = static_cast<unsigned char>(~data[k]);
    std::memcpy(image->bits + static_cast<long long>(GetHeight(image) - 1 - row) * image->rowSize, data,
                static_cast<std::size_t>(bytes));
    return 0;
}

int CGear::DIBRasterSet(IMGSTRUCT** handle, int x, int row, int bitCount, unsigned char* data)
{
    if (!HasImage(handle) || data == nullptr || x < 0 || bitCount < 0)
        return -1;
    IMGSTRUCT* image = *handle;
    const int bytes = bitCount / 8;
    if (row < 0 || row >= GetHeight(image) || x / 8 + bytes > image->rowSize)
        return -1;
    if (bitCount >= 8)
        for (int k = 0; k < bytes; ++k)
            data[k] = static_cast<unsigned char>(~data[k]);
    std::memcpy(image->bits + static_cast<long long>(GetHeight(image) - 1 - row) * image->rowSize + x / 8, data,
                static_cast<std::size_t>(bytes));
    return 0;
}

int CGear::ClearRectangle(IMGSTRUCT** handle, tagAT_RECT* rect, unsigned char* value)
{
    if (!HasImage(handle) || rect == nullptr || value == nullptr)
        return -1;
    qn::EraseRectWith(*handle, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, *value);
    return 0;
}

int CGear::ClipboardCut(IMGSTRUCT** handle, tagAT_RECT* rect, unsigned char* value)
{
    return ClearRectangle(handle, rect, value);
}

int CGear::ClipboardCopy(IMGSTRUCT**, tagAT_RECT*) { return 0; }
int CGear::ClipboardPaste(IMGSTRUCT***) { return 0; }
int CGear::ClipboardPasteAvailable() { return 0; }
int CGear::ImageRectGet(IMGSTRUCT**, tagAT_RECT*) { return -1; }
int CGear::ImageDimensionsGet(IMGSTRUCT**, int*, int*, unsigned*) { return -1; }
int CGear::DeviceRectGet(IMGSTRUCT**, tagAT_RECT*) { return -1; }
int CGear::DIBPixelSet(IMGSTRUCT**, int, int, unsigned char*) { return -1; }

int CGear::DIBPixelGet(IMGSTRUCT**, int, int, unsigned char* out)
{
    if (out != nullptr)
        *out = 0;
    return 0;
}

int CGear::ScrollBarSet(IMGSTRUCT**, int) { return 0; }
int CGear::AliasSet(IMGSTRUCT**, unsigned, unsigned, int) { return 0; }

int CGear::ScanCapSetInt(unsigned which, int value)
{
    static const std::uint16_t capabilities[] = {0x1103, 0x1101, 0x1118, 0x1119, 0x112B};
    if (which >= 3 && which <= 7)
        m_arrScanCap.Add(CGearScanCap{capabilities[which - 3], value});
    return 0;
}

int CGear::ScanSetScanRect(tagAT_DRECT rect)
{
    m_atScanRect = rect;
    m_arrScanCap.Add(CGearScanCap{0, 0});
    return 0;
}

int CGear::ScanNegotiateFrame(const tagAT_DRECT&, tagAT_DRECT&) { return 0; }
void CGear::ScanCorrectLayoutFrameWithPhysicalDimensions(TW_IMAGELAYOUT&) {}
int CGear::ScanAcquire(QWidget*, int, IMGSTRUCT***, int, int) { return -1; }
int CGear::ScanDriverInfoGet(int*, int*) { return -1; }
int CGear::ScanPages(QWidget*, const char*, int, int) { return -1; }

int CGear::ScanSourceSelect(QWidget* widget)
{
    ScanSelect(widget);
    return 0;
}

} // namespace qn
