#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include "Mac/MacMFC/Core/String.h"
#include "UIResources/StringTable.h"

#include <QtCore/QDateTime>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace qn {

namespace {

constexpr unsigned int kZeroInit = 0x40;

// Per-thread records for the C time functions, so that no caller shares the
// C library's static ones.
thread_local std::tm t_time;
thread_local char t_ctimeBuffer[32];

} // namespace

// --- Errors and arithmetic -------------------------------------------------

unsigned int GetLastError()
{
    switch (errno) {
    case EPERM:
    case EACCES:
        return 5;
    case ENOENT:
    case ENFILE:
        return 2;
    case EIO:
        return 1117;
    case EBADF:
        return 11;
    case EDEADLK:
        return 33;
    case EINVAL:
        return 87;
    case EMFILE:
        return 4;
    case ENOSPC:
        return 39;
    default:
        return 0;
    }
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    long long quotient = product / c;
    const long long remainder = product % c;
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<long long>(c)))
        quotient += ((product < 0) == (c < 0)) ? 1 : -1;
    return static_cast<int>(quotient);
}

// --- Modules, resources, COM and text --------------------------------------

int LoadStringA(void*, unsigned int id, char* buffer, int length)
{
    CString text;
    if (!text.LoadStringA(id) || text.IsEmpty() || buffer == nullptr || length <= 0)
        return 0;
    // The terminating zero counts towards the buffer's length.
    const char* chosen = text;
    int n = Utf8PrefixLength(chosen, text.GetLength(), length - 1);
    // Texts serve as printf formats: a cut translation that lost a conversion
    // would no longer match its arguments, so the English text is cut instead.
    if (n < text.GetLength() && !HasSameConversions(QString::fromUtf8(chosen, n), QString(text))) {
        if (const char* english = GetMFCSourceText(id)) {
            chosen = english;
            n = Utf8PrefixLength(english, static_cast<int>(std::strlen(english)), length - 1);
        }
    }
    std::memcpy(buffer, chosen, static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

int LoadStringW(void*, unsigned int, wchar_t*, int)
{
    return 0;
}

unsigned int GetModuleFileName(void*, char* buffer, unsigned int size)
{
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    QN_NOT_IMPLEMENTED();
    return 0;
}

void* GetModuleHandleA(const char*)
{
    return nullptr;
}

void* GetModuleHandleW(const wchar_t*)
{
    return nullptr;
}

void* LoadLibraryA(const char*)
{
    return nullptr;
}

void* LoadLibraryW(const wchar_t*)
{
    return nullptr;
}

void* LockResource(void*)
{
    return nullptr;
}

int UnlockResource(void*)
{
    return 0;
}

void InitCommonControls()
{
}

long CoInitialize(void*)
{
    return 0;
}

void CoUninitialize()
{
}

void CoTaskMemFree(void* block)
{
    std::free(block);
}

int MultiByteToWideChar(unsigned int, unsigned int, const char*, int, wchar_t*, int)
{
    return 0;
}

// --- Memory ----------------------------------------------------------------

void ZeroMemory(void* destination, size_t size)
{
    std::memset(destination, 0, size);
}

void* CopyMemory(void* destination, const void* source, size_t size)
{
    return std::memcpy(destination, source, size);
}

void* VirtualAlloc(void*, size_t size, unsigned int, unsigned int)
{
    return std::calloc(1, size);
}

int VirtualFree(void* block, size_t, unsigned int)
{
    std::free(block);
    return 1;
}

int VirtualProtect(void*, size_t, unsigned int, unsigned int*)
{
    return 1;
}

int _InterlockedIncrement(int volatile* addend)
{
    return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}

int _InterlockedDecrement(int volatile* addend)
{
    return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}

// --- Clocks, timers and sleeping -------------------------------------------

unsigned int GetTickCount()
{
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<unsigned int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

unsigned int timeGetTime()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<unsigned int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Sleep(unsigned int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// --- Time conversions ------------------------------------------------------

long long _time64(long long* timer)
{
    const long long now = static_cast<long long>(std::time(nullptr));
    if (timer != nullptr)
        *timer = now;
    return now;
}

char* _ctime64(const long long* timer)
{
    if (timer == nullptr)
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(*timer);
    return ctime_r(&t, t_ctimeBuffer);
}

std::tm* _gmtime64(const long long* timer)
{
    if (timer == nullptr)
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(*timer);
    return gmtime_r(&t, &t_time);
}

std::tm* _localtime64(const long long* timer)
{
    if (timer == nullptr)
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(*timer);
    return localtime_r(&t, &t_time);
}

long long _mktime64(std::tm* time)
{
    return static_cast<long long>(std::mktime(time));
}

int FileTimeToLocalFileTime(const QDateTime* fileTime, QDateTime* localFileTime)
{
    if (fileTime == nullptr || localFileTime == nullptr)
        return 0;
    *localFileTime = fileTime->toLocalTime();
    return 1;
}

int LocalFileTimeToFileTime(const QDateTime* localFileTime, QDateTime* fileTime)
{
    if (fileTime == nullptr || localFileTime == nullptr)
        return 0;
    *fileTime = localFileTime->toUTC();
    return 1;
}

int FileTimeToSystemTime(const QDateTime* fileTime, _SYSTEMTIME* systemTime)
{
    if (fileTime == nullptr || systemTime == nullptr)
        return 0;
    const QDate date = fileTime->date();
    const QTime time = fileTime->time();
    systemTime->wYear = static_cast<unsigned short>(date.year());
    systemTime->wMonth = static_cast<unsigned short>(date.month());
    systemTime->wDayOfWeek = static_cast<unsigned short>(date.dayOfWeek() % 7);
    systemTime->wDay = static_cast<unsigned short>(date.day());
    systemTime->wHour = static_cast<unsigned short>(time.hour());
    systemTime->wMinute = static_cast<unsigned short>(time.minute());
    systemTime->wSecond = static_cast<unsigned short>(time.second());
    systemTime->wMilliseconds = static_cast<unsigned short>(time.msec());
    return 1;
}

// --- Not-implemented warning -----------------------------------------------

void NotImplementedWarning(const char* file, int line, const char* tags)
{
    const char* mode = std::getenv("QN_NOT_IMPLEMENTED");
    if (mode != nullptr && (std::strcmp(mode, "ignore") == 0 || std::strcmp(mode, "ignore_assert") == 0))
        return;
    if (tags != nullptr)
        std::fprintf(stderr, "NOT_IMPLEMENTED_WARN: %s at %s:%d\n", tags, file, line);
    else
        std::fprintf(stderr, "NOT_IMPLEMENTED_WARN: %s:%d\n", file, line);
}

} // namespace qn

struct QN_LocalHandle
{
    void* block;
    unsigned long long size;
};

extern "C" {

HLOCAL QN_LocalAlloc(unsigned int flags, size_t size)
{
    void* block = (flags & qn::kZeroInit) ? std::calloc(1, size) : std::malloc(size);
    return new QN_LocalHandle{block, size};
}

HLOCAL QN_LocalReAlloc(HLOCAL handle, size_t size, unsigned int flags)
{
    if (handle == nullptr || size == handle->size)
        return handle;
    void* block = std::malloc(size);
    const size_t kept = std::min<size_t>(size, handle->size);
    if (handle->block != nullptr && kept > 0)
        std::memcpy(block, handle->block, kept);
    if ((flags & qn::kZeroInit) && size > kept)
        std::memset(static_cast<char*>(block) + kept, 0, size - kept);
    std::free(handle->block);
    handle->block = block;
    handle->size = size;
    return handle;
}

void* QN_LocalLock(HLOCAL handle)
{
    return handle != nullptr ? handle->block : nullptr;
}

int QN_LocalUnlock(HLOCAL)
{
    return 0;
}

unsigned int QN_LocalSize(HLOCAL handle)
{
    return handle != nullptr ? static_cast<unsigned int>(handle->size) : 0;
}

HLOCAL QN_LocalFree(HLOCAL handle)
{
    if (handle != nullptr) {
        std::free(handle->block);
        delete handle;
    }
    return nullptr;
}

void GlobalPageLock(void*)
{
}

void GlobalPageUnlock(void*)
{
}

} // extern "C"
