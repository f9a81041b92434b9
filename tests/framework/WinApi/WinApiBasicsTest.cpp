#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace qn {
namespace {

TEST(WinApiBasics, MulDivRoundsToNearest)
{
    struct Case
    {
        int a, b, c, expected;
    };
    const Case cases[] = {{2, 1, 1, 2}, {5, 1, 3, 2}, {4, 1, 3, 1}, {7, 1, 0, -1}, {10, 96, 72, 13},
                          {-5, 1, 3, -2}, {5, -1, 3, -2}, {1, 1, 2, 1}, {-1, 1, 2, -1},
                          {0x7FFFFFFF, 2, 2, 0x7FFFFFFF}};
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(WinApiBasics, LastErrorMapsErrno)
{
    struct Case
    {
        int error;
        unsigned int code;
    };
    const Case cases[] = {{EPERM, 5}, {EACCES, 5}, {ENOENT, 2}, {ENFILE, 2}, {EIO, 1117}, {EBADF, 11},
                          {EDEADLK, 33}, {EINVAL, 87}, {EMFILE, 4}, {ENOSPC, 39}, {EEXIST, 0}};
    for (const Case& c : cases) {
        errno = c.error;
        EXPECT_EQ(GetLastError(), c.code) << "errno " << c.error;
    }
    errno = 0;
    EXPECT_EQ(std::fopen("/nonexistent-folder/x", "r"), nullptr);
    EXPECT_EQ(GetLastError(), 2u);
}

TEST(WinApiBasics, LoadStringCopiesCutAndTerminatedWithinTheBuffer)
{
    struct Case
    {
        unsigned int id;
        int length;
        int expected;
        const char* text;  // null: the buffer stays untouched
    };
    // 61856 + 2: "File was not found" (18 bytes)
    const Case cases[] = {
        {61858, 5, 4, "File"},
        {61858, 18, 17, "File was not foun"},
        {61858, 19, 18, "File was not found"},
        {61858, 64, 18, "File was not found"},
        {61858, 1, 0, ""},
        {61858, 0, 0, nullptr},
        {61858, -1, 0, nullptr},
        {61800, 5, 0, nullptr},  // no entry
    };
    for (const Case& c : cases) {
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadStringA(nullptr, c.id, buffer, c.length), c.expected) << c.length;
        if (c.text != nullptr) {
            EXPECT_STREQ(buffer, c.text) << c.length;
        } else {
            EXPECT_EQ(buffer[0], 'x') << c.length;
        }
        // Nothing beyond the given length is written.
        const int guard = std::max(c.length, 0);
        EXPECT_EQ(std::count(buffer + guard, buffer + sizeof buffer, 'x'), static_cast<long>(sizeof buffer) - guard)
            << c.length;
    }
    EXPECT_EQ(LoadStringW(nullptr, 61858, nullptr, 0), 0);
}

TEST(WinApiBasics, LocalMemoryHandles)
{
    HLOCAL handle = QN_LocalAlloc(0x40, 4);
    auto* bytes = static_cast<unsigned char*>(QN_LocalLock(handle));
    EXPECT_EQ(QN_LocalSize(handle), 4u);
    EXPECT_EQ(bytes[3], 0);
    std::memcpy(bytes, "abcd", 4);

    EXPECT_EQ(QN_LocalReAlloc(handle, 8, 0x40), handle);
    bytes = static_cast<unsigned char*>(QN_LocalLock(handle));
    EXPECT_EQ(QN_LocalSize(handle), 8u);
    EXPECT_EQ(std::memcmp(bytes, "abcd\0\0\0\0", 8), 0);

    EXPECT_EQ(QN_LocalReAlloc(handle, 2, 0), handle);
    EXPECT_EQ(std::memcmp(QN_LocalLock(handle), "ab", 2), 0);
    EXPECT_EQ(QN_LocalUnlock(handle), 0);
    EXPECT_EQ(QN_LocalFree(handle), nullptr);
}

TEST(WinApiBasics, InterlockedCountersAreAtomic)
{
    int volatile counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&counter] {
            for (int i = 0; i < 10000; ++i) {
                _InterlockedIncrement(&counter);
                _InterlockedIncrement(&counter);
                _InterlockedDecrement(&counter);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
    EXPECT_EQ(_InterlockedDecrement(&counter), 39999);
}

TEST(WinApiBasics, ClocksStartAndAdvance)
{
    const unsigned int first = GetTickCount();
    EXPECT_LT(first, 60000u); // counts from the first call in the process
    const unsigned int before = timeGetTime();
    Sleep(5);
    EXPECT_GE(timeGetTime() - before, 5u);
    EXPECT_GE(GetTickCount(), first);
}

TEST(WinApiBasics, TimeConversions)
{
    const long long epochDay = 86400 + 3600 + 61; // 1970-01-02 01:01:01 UTC
    std::tm* utc = _gmtime64(&epochDay);
    ASSERT_NE(utc, nullptr);
    EXPECT_EQ(utc->tm_mday, 2);
    EXPECT_EQ(utc->tm_hour, 1);
    EXPECT_EQ(_gmtime64(nullptr), nullptr);
    EXPECT_EQ(_localtime64(nullptr), nullptr);
    EXPECT_EQ(_ctime64(nullptr), nullptr);
    EXPECT_NE(_ctime64(&epochDay), nullptr);

    // Each thread gets its own record.
    std::tm* other = nullptr;
    std::thread([&other] {
        const long long zero = 0;
        other = _gmtime64(&zero);
    }).join();
    EXPECT_NE(other, utc);
    EXPECT_EQ(utc->tm_mday, 2);

    const QDateTime sunday(QDate(2026, 12, 13), QTime(10, 20, 30, 400), Qt::UTC);
    _SYSTEMTIME st{};
    EXPECT_TRUE(FileTimeToSystemTime(&sunday, &st));
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wMonth, 12);
    EXPECT_EQ(st.wDay, 13);
    EXPECT_EQ(st.wDayOfWeek, 0);
    EXPECT_EQ(st.wHour, 10);
    EXPECT_EQ(st.wMilliseconds, 400);
    EXPECT_FALSE(FileTimeToSystemTime(nullptr, &st));

    QDateTime local;
    QDateTime back;
    EXPECT_TRUE(FileTimeToLocalFileTime(&sunday, &local));
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(back, sunday);
    EXPECT_FALSE(LocalFileTimeToFileTime(&local, nullptr));
}

TEST(WinApiBasics, NotImplementedWarningHonoursTheSwitch)
{
    const char* saved = std::getenv("QN_NOT_IMPLEMENTED");
    const std::string keep = saved ? saved : "";
    struct Case
    {
        const char* mode;
        bool prints;
    };
    const Case cases[] = {{"ignore", false}, {"ignore_assert", false}, {"Ignore", true}, {"", true}};
    for (const Case& c : cases) {
        setenv("QN_NOT_IMPLEMENTED", c.mode, 1);
        ::testing::internal::CaptureStderr();
        NotImplementedWarning("file.cpp", 12);
        NotImplementedWarning("file.cpp", 13, "tags: scroll");
        const std::string out = ::testing::internal::GetCapturedStderr();
        if (c.prints)
            EXPECT_EQ(out, "NOT_IMPLEMENTED_WARN: file.cpp:12\nNOT_IMPLEMENTED_WARN: tags: scroll at file.cpp:13\n");
        else
            EXPECT_EQ(out, "");
    }
    if (saved)
        setenv("QN_NOT_IMPLEMENTED", keep.c_str(), 1);
    else
        unsetenv("QN_NOT_IMPLEMENTED");
}

TEST(WinApiBasics, MemoryHelpers)
{
    char block[4] = {1, 2, 3, 4};
    ZeroMemory(block, 2);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[2], 3);
    char copy[4];
    EXPECT_EQ(CopyMemory(copy, block, 4), copy);
    EXPECT_EQ(copy[3], 4);
    void* virtualBlock = VirtualAlloc(nullptr, 16, 0, 0);
    EXPECT_EQ(static_cast<char*>(virtualBlock)[15], 0);
    EXPECT_TRUE(VirtualFree(virtualBlock, 0, 0));
    EXPECT_EQ(GetModuleHandleA(nullptr), nullptr);
}

} // namespace
} // namespace qn
