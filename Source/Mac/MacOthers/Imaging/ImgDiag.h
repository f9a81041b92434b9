// The image library's two message channels and its old scanning entries.
//
// Errors go to the error handler; the default one prints "module: message."
// on standard error and ends the process, so the program installs
// ReturningErrorHandler at start, after which every error comes back to the
// caller as the documented failure code.  Warnings go to the warning
// handler (by default one that drops them) when their level is at most the
// verbosity level: 1 refused requests and failed steps, 2 libtiff's
// warnings and unusual TIFF content, 3 traces of measurements.
//
// The scanning entries only keep what they are given: scanners are reached
// through the scanner device manager.
#pragma once

#include <cstdarg>

class QWidget;

namespace qn {

struct tagSETOFIMGSTRUCT;
struct IMGSTRUCT;

using ImgErrorHandler = void (*)(const char* module, const char* format, std::va_list arguments);
using ImgWarningHandler = void (*)(const char* module, int level, const char* format, std::va_list arguments);

void Error(const char* module, const char* format, ...);
void DefaultErrorHandler(const char* module, const char* format, std::va_list arguments);
// Prints as the default handler does and returns.
void ReturningErrorHandler(const char* module, const char* format, std::va_list arguments);
ImgErrorHandler SetErrorHandler(ImgErrorHandler handler);
ImgErrorHandler OCRSetErrorHandler(ImgErrorHandler handler);

void Warning(const char* module, int level, const char* format, ...);
void VWarning(const char* module, int level, const char* format, std::va_list arguments);
ImgWarningHandler SetWarningHandler(ImgWarningHandler handler);
ImgWarningHandler OCRSetWarningHandler(ImgWarningHandler handler);
void VerboseMode(int level);
int GetVerboseMode();

// libtiff's handlers: its warnings become level-2 warnings, its errors
// level-1 warnings.
void MyTIFFWarning(const char* module, const char* format, std::va_list arguments);
void MyTIFFError(const char* module, const char* format, std::va_list arguments);
// Installs both with libtiff.
void InstallTIFFHandlers();

void ImagingInit();
void ImagingEnd();

// What the scanning entries last stored.
//
// The error and warning channels with the old scanning entries as stubs
// (Mac/MacOthers/Imaging/ImgDiag.h; the program installs a returning error handler at start)
struct ScanSettings
{
    int showui = 1;
    int autobright = 1;
    int scanres = 300;
    int threshold = 128;
    int brightness = 0;
    int forceGray = 0;
    QWidget* window = nullptr;
};
const ScanSettings& GetScanSettings();

void ScanShowUI(int value);
void ScanBrightness(int value);
void ScanAutoBright(int value);
void ScanResolution(int value);
void ScanThreshold(int value);
void ScanInGray();
int ScanInit(QWidget* window, int n);
void ScanSelect(QWidget* window);
int ScanAvailable();
IMGSTRUCT* ScanImg();
int WasScanCancelled();
int ScanAndAddImage(tagSETOFIMGSTRUCT* set);
void ScanEnd();

} // namespace qn
