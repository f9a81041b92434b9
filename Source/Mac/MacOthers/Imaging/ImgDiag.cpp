#include "Mac/MacOthers/Imaging/ImgDiag.h"

#include <tiffio.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace qn {

namespace {

void DropWarning(const char*, int, const char*, std::va_list) {}

std::atomic<ImgErrorHandler> g_errorHandler{&DefaultErrorHandler};
std::atomic<ImgWarningHandler> g_warnHandler{&DropWarning};
std::atomic<int> g_verbosity{1};
ScanSettings g_scan;

void PrintError(const char* module, const char* format, std::va_list arguments)
{
    if (module != nullptr)
        std::fprintf(stderr, "%s: ", module);
    std::vfprintf(stderr, format, arguments);
    std::fprintf(stderr, ".\n");
}

} // namespace

void Error(const char* module, const char* format, ...)
{
    const ImgErrorHandler handler = g_errorHandler.load();
    if (handler == nullptr)
        return;
    std::va_list arguments;
    va_start(arguments, format);
    handler(module, format, arguments);
    va_end(arguments);
}

void DefaultErrorHandler(const char* module, const char* format, std::va_list arguments)
{
    PrintError(module, format, arguments);
    std::exit(1);
}

void ReturningErrorHandler(const char* module, const char* format, std::va_list arguments)
{
    PrintError(module, format, arguments);
}

ImgErrorHandler SetErrorHandler(ImgErrorHandler handler)
{
    return g_errorHandler.exchange(handler);
}

ImgErrorHandler OCRSetErrorHandler(ImgErrorHandler handler)
{
    return SetErrorHandler(handler);
}

void Warning(const char* module, int level, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    VWarning(module, level, format, arguments);
    va_end(arguments);
}

void VWarning(const char* module, int level, const char* format, std::va_list arguments)
{
    const ImgWarningHandler handler = g_warnHandler.load();
    if (handler != nullptr && level <= g_verbosity.load())
        handler(module, level, format, arguments);
}

ImgWarningHandler SetWarningHandler(ImgWarningHandler handler)
{
    return g_warnHandler.exchange(handler);
}

ImgWarningHandler OCRSetWarningHandler(ImgWarningHandler handler)
{
    return SetWarningHandler(handler);
}

void VerboseMode(int level)
{
    g_verbosity = level;
}

int GetVerboseMode()
{
    return g_verbosity.load();
}

void MyTIFFWarning(const char* module, const char* format, std::va_list arguments)
{
    VWarning(module, 2, format, arguments);
}

void MyTIFFError(const char* module, const char* format, std::va_list arguments)
{
    VWarning(module, 1, format, arguments);
}

void InstallTIFFHandlers()
{
    // The same two every time: set once, so that threads never race on them.
    static std::once_flag installed;
    std::call_once(installed, [] {
        TIFFSetErrorHandler(&MyTIFFError);
        TIFFSetWarningHandler(&MyTIFFWarning);
    });
}

void ImagingInit() {}
void ImagingEnd() {}

const ScanSettings& GetScanSettings()
{
    return g_scan;
}

void ScanShowUI(int value) { g_scan.showui = value; }
void ScanBrightness(int value) { g_scan.brightness = value; }
void ScanAutoBright(int value) { g_scan.autobright = value; }
void ScanResolution(int value) { g_scan.scanres = value; }
void ScanThreshold(int value) { g_scan.threshold = value; }
void ScanInGray() { g_scan.forceGray = 1; }

int ScanInit(QWidget* window, int)
{
    g_scan.window = window;
    return 0;
}

void ScanSelect(QWidget*) {}
int ScanAvailable() { return 0; }
IMGSTRUCT* ScanImg() { return nullptr; }
int WasScanCancelled() { return 0; }
int ScanAndAddImage(tagSETOFIMGSTRUCT*) { return 0; }
void ScanEnd() {}

} // namespace qn
