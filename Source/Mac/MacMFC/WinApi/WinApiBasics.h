// The most basic Win32-named functions: errors, arithmetic, modules, memory,
// atomic counters, clocks and time conversions, and the warning printed by
// operations without a counterpart here.
#pragma once

#include <cstddef>
#include <ctime>

class QDateTime;

namespace qn {

// --- Errors and arithmetic -------------------------------------------------

// The Win32 error code for the C library's current errno.
unsigned int GetLastError();

// a * b / c in 64 bits, rounded to nearest (halves away from zero); -1 when c is 0.
int MulDiv(int a, int b, int c);

// --- Modules, resources, COM and text --------------------------------------

// Copies the string-table text of id, cut to whole UTF-8 characters within
// length - 1 bytes, and terminates it, so that nothing is written past length
// bytes; a translation whose cut would lose a printf conversion gives way to
// the English text.  Returns the bytes copied (0, buffer untouched, when
// there is no text).
int LoadStringA(void* instance, unsigned int id, char* buffer, int length);
int LoadStringW(void* instance, unsigned int id, wchar_t* buffer, int length);
// Writes an empty text and warns: there is no module file name on this platform.
unsigned int GetModuleFileName(void* module, char* buffer, unsigned int size);
void* GetModuleHandleA(const char* name);
void* GetModuleHandleW(const wchar_t* name);
void* LoadLibraryA(const char* name);
void* LoadLibraryW(const wchar_t* name);
void* LockResource(void* resource);
int UnlockResource(void* resource);
void InitCommonControls();
long CoInitialize(void* reserved);
void CoUninitialize();
void CoTaskMemFree(void* block);
int MultiByteToWideChar(unsigned int codePage, unsigned int flags, const char* text, int bytes,
                        wchar_t* wide, int wideCount);

// --- Memory ----------------------------------------------------------------

void ZeroMemory(void* destination, size_t size);
void* CopyMemory(void* destination, const void* source, size_t size);
void* VirtualAlloc(void* address, size_t size, unsigned int type, unsigned int protect);
int VirtualFree(void* block, size_t size, unsigned int type);
int VirtualProtect(void* block, size_t size, unsigned int protect, unsigned int* oldProtect);

// Atomic in-place increment and decrement; return the new value.
int _InterlockedIncrement(int volatile* addend);
int _InterlockedDecrement(int volatile* addend);

// --- Clocks, timers and sleeping -------------------------------------------

// Milliseconds since the first call in the process (which returns 0).
unsigned int GetTickCount();
// The steady clock in milliseconds, truncated to 32 bits.
unsigned int timeGetTime();
void Sleep(unsigned int milliseconds);

// --- Time conversions (seconds since 1970) ---------------------------------

struct _SYSTEMTIME
{
    unsigned short wYear;
    unsigned short wMonth;
    unsigned short wDayOfWeek;   // 0 Sunday .. 6 Saturday
    unsigned short wDay;
    unsigned short wHour;
    unsigned short wMinute;
    unsigned short wSecond;
    unsigned short wMilliseconds;
};
using SYSTEMTIME = _SYSTEMTIME;

long long _time64(long long* timer);
// These return a record of the calling thread's own; null for a null argument.
char* _ctime64(const long long* timer);
std::tm* _gmtime64(const long long* timer);
std::tm* _localtime64(const long long* timer);
long long _mktime64(std::tm* time);
int FileTimeToLocalFileTime(const QDateTime* fileTime, QDateTime* localFileTime);
int LocalFileTimeToFileTime(const QDateTime* localFileTime, QDateTime* fileTime);
int FileTimeToSystemTime(const QDateTime* fileTime, _SYSTEMTIME* systemTime);

// --- Not-implemented warning -----------------------------------------------

// Prints "NOT_IMPLEMENTED_WARN: <file>:<line>" (or with a tag text) on standard
// error unless QN_NOT_IMPLEMENTED is "ignore" or "ignore_assert".
void NotImplementedWarning(const char* file, int line, const char* tags = nullptr);

} // namespace qn

// Local-memory handles: a heap record of the block's address and size.
struct QN_LocalHandle;
using HLOCAL = QN_LocalHandle*;

extern "C" {
HLOCAL QN_LocalAlloc(unsigned int flags, size_t size);
HLOCAL QN_LocalReAlloc(HLOCAL handle, size_t size, unsigned int flags);
void* QN_LocalLock(HLOCAL handle);
int QN_LocalUnlock(HLOCAL handle);
unsigned int QN_LocalSize(HLOCAL handle);
HLOCAL QN_LocalFree(HLOCAL handle);
void GlobalPageLock(void* block);
void GlobalPageUnlock(void* block);
}

#define QN_NOT_IMPLEMENTED() ::qn::NotImplementedWarning(__FILE__, __LINE__)
#define QN_NOT_IMPLEMENTED_TAGS(tags) ::qn::NotImplementedWarning(__FILE__, __LINE__, tags)
