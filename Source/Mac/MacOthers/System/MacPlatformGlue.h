// The program's direct contact with the desktop platform: the caps-lock
// state, the dark-appearance test, window tabbing and the rendering of PDF
// pages into grey TIFF pages.  Everything else reaches the platform through Qt.
#pragma once

#include "Mac/MacOthers/System/ProgressSink.h"

#include <QtCore/QString>

#include <string>

class QImage;
namespace Poppler {
class Page;
}

namespace qn {

// 0x400 while Caps Lock is engaged, else 0.  Asks the X server when the
// program runs on one; 0 on every other platform (e.g. offscreen).
unsigned int IsCapslockOn();
// The same for the named X display (the default display for null); 0 when
// it cannot be opened.
unsigned int CapsLockOnDisplay(const char* displayName);

// Whether the desktop asks for a dark appearance, found once per run: the
// environment variable QN_THEME ("dark" or "light") first, then the
// desktop's colour-scheme setting (the freedesktop settings portal on the
// session bus, skipped without a bus or when it states no preference),
// then the application's palette (its window background darker than its
// window text); false without a GUI application.
bool IsInDarkMode();
// The portal's colour scheme: 1 prefers dark, 2 prefers light, 0 no
// preference or no answer (no session bus, no portal, 300 ms passed).
int DesktopColorScheme();
// The decision above from its three sources: the QN_THEME value (null when
// unset), the portal's colour scheme, and whether the palette is dark.
bool DarkModeFrom(const char* themeVariable, int colorScheme, bool darkPalette);
// The palette rule alone, asked anew on each call.
bool IsPaletteDark();

// Qt windows here never group into tabs on their own: nothing to switch off.
void DisableAutomaticWindowTabbing();

// Pixels of a page side of the given length in points at 300 dots per inch,
// scaled by 300/72 in single precision and truncated (612 points give 2549).
int PdfPointsToPixels300(double points);
// The page drawn over white at 300 dots per inch into an 8-bit grey image of
// width x height pixels (its size through PdfPointsToPixels300); a null
// image when it cannot be rendered.
QImage RenderPdfPageGrey300(const Poppler::Page& page, int width, int height);

struct PdfToTiffResult
{
    bool ok = false;
    int pages = 0;   // pages written
    QString error;   // why it failed, empty on success
    bool cancelled = false;  // the progress object asked to stop
};

// What a PDF file asks of a conversion, read before anything is rendered:
// its pages and the bytes of their grey images at 300 dots per inch.  Not
// ok (with the reason) when the file cannot be read, is locked, or has a
// page too large to render.
struct PdfPagesMeasure
{
    bool ok = false;
    int pages = 0;
    long long greyBytes = 0;
    QString error;
};
PdfPagesMeasure MeasurePdfPages(const std::string& pdfPath);

// Renders every page of the PDF, white-backed, into 8-bit grey pages of a
// multi-page TIFF file (LZW, 300 x 300 dots per inch), in page order.  A PDF
// that cannot be read, is locked, or has a page too large to render fails
// without touching the TIFF path; the TIFF file is written beside the target
// and renamed over it only when every page was written.  With a progress
// object: one sub-process of as many steps as pages, one step per page; a
// progress object that asks to stop ends the conversion before the next
// page, as a failure that leaves the TIFF path as it was.
PdfToTiffResult ConvertPdfToTiff(const std::string& pdfPath, const std::string& tiffPath,
                                 const ProgressSink& progress = {});

// The same with only the success flag; the reason of a failure is logged.
bool ConvertPdf2TiffMac(const std::string& pdfPath, const std::string& tiffPath, ProgressSink progress = {});

} // namespace qn
