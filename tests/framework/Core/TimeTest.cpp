#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/Time.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

namespace qn {
namespace {

// Runs a test in a fixed time zone and restores the process's own after.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* previous = std::getenv("TZ");
        m_hadZone = previous != nullptr;
        if (m_hadZone)
            m_previous = previous;
        setenv("TZ", zone, 1);
        tzset();
    }

    ~ScopedTimeZone()
    {
        if (m_hadZone)
            setenv("TZ", m_previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadZone = false;
    std::string m_previous;
};

// New York's rules, written out so that no zone database is needed.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

// Whether constructing threw the invalid-argument value.
template <typename F>
bool ThrowsInvalidArgument(F&& construct)
{
    try {
        construct();
    } catch (int value) {
        return value == kInvalidArgumentException;
    }
    return false;
}

_SYSTEMTIME SystemTime(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                       unsigned short minute, unsigned short second)
{
    _SYSTEMTIME st{};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    return st;
}

// --------------------------------------------------------------------------
// Construction

TEST(TimeConstruction, LocalFieldsGiveSecondsSince1970)
{
    struct Case
    {
        const char* zone;
        int year, month, day, hour, minute, second, dst;
        long long expected;
    };
    const Case cases[] = {
        {"UTC0", 1970, 1, 1, 0, 0, 0, -1, 0},
        {"UTC0", 2024, 2, 29, 12, 34, 56, 0, 1709210096},
        {"UTC0", 2038, 1, 19, 3, 14, 8, -1, 2147483648LL},  // past 32 bits
        {"UTC0", 1950, 6, 15, 5, 6, 7, -1, -616877633},
        {kNewYork, 2024, 7, 1, 12, 0, 0, -1, 1719849600},   // summer time: UTC-4
        {kNewYork, 2024, 1, 15, 12, 0, 0, -1, 1705338000},  // winter time: UTC-5
        // One second before 1970 is a true time, not the failure value.
        {"UTC0", 1969, 12, 31, 23, 59, 59, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year));
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(CTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.dst).GetTime(), c.expected);
    }
}

TEST(TimeConstruction, RejectsFieldsOutOfRange)
{
    ScopedTimeZone zone("UTC0");
    struct Case
    {
        int year, month, day, hour, minute, second;
    };
    const Case cases[] = {
        {2024, 0, 1, 0, 0, 0},  {2024, 13, 1, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},  {2024, 1, 32, 0, 0, 0},
        {2024, 1, 1, -1, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},
        {2024, 1, 1, 0, 0, -1},
        {INT_MIN, 1, 1, 0, 0, 0},  // no year the C library can count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day) + " "
                     + std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" + std::to_string(c.second));
        EXPECT_TRUE(ThrowsInvalidArgument([&] { CTime(c.year, c.month, c.day, c.hour, c.minute, c.second); }));
    }
}

TEST(TimeConstruction, FromSystemTime)
{
    ScopedTimeZone zone(kNewYork);
    _SYSTEMTIME st = SystemTime(2024, 7, 1, 12, 0, 0);
    st.wDayOfWeek = 6;  // wrong on purpose: ignored
    st.wMilliseconds = 999;
    EXPECT_EQ(CTime(st).GetTime(), 1719849600);

    // Before 1900: 0, even with fields that would be refused otherwise.
    EXPECT_EQ(CTime(SystemTime(1899, 12, 31, 23, 59, 59)).GetTime(), 0);
    EXPECT_EQ(CTime(SystemTime(1899, 13, 40, 99, 99, 99)).GetTime(), 0);
    EXPECT_TRUE(ThrowsInvalidArgument([] { CTime(SystemTime(2024, 13, 1, 0, 0, 0)); }));
}

TEST(TimeConstruction, FromDateTimeKeepsTheInstant)
{
    ScopedTimeZone zone(kNewYork);
    for (const long long seconds : {0LL, 1705338000LL, 1719849600LL, 2147483648LL, -616877633LL}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(CTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)).GetTime(), seconds);
        EXPECT_EQ(CTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime)).GetTime(), seconds);
    }
    // Milliseconds are dropped.
    EXPECT_EQ(CTime(QDateTime::fromMSecsSinceEpoch(1719849600999LL, Qt::UTC)).GetTime(), 1719849600);
}

TEST(TimeConstruction, DateTimesWithoutACalendarTimeGiveZero)
{
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(CTime(QDateTime()).GetTime(), 0);
    EXPECT_EQ(CTime(QDateTime(QDate(1850, 3, 1), QTime(12, 0), Qt::UTC)).GetTime(), 0);
    EXPECT_EQ(CTime(QDateTime(QDate(-44, 3, 15), QTime(12, 0), Qt::UTC)).GetTime(), 0);
    // A year no system time can hold is refused rather than wrapped.
    EXPECT_TRUE(ThrowsInvalidArgument([] { CTime(QDateTime(QDate(70000, 1, 1), QTime(0, 0), Qt::UTC)); }));
}

TEST(TimeConstruction, CurrentTimeIsNow)
{
    const long long before = std::time(nullptr);
    const long long now = CTime::GetCurrentTime().GetTime();
    const long long after = std::time(nullptr);
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

// --------------------------------------------------------------------------
// Calendar fields

TEST(TimeFields, LocalCalendarFields)
{
    struct Case
    {
        const char* zone;
        long long time;
        int year, month, day, hour, minute, second, dayOfWeek;
    };
    const Case cases[] = {
        {"UTC0", 0, 1970, 1, 1, 0, 0, 0, 5},  // a Thursday
        {"EST5", 0, 1969, 12, 31, 19, 0, 0, 4},
        {"UTC0", 1709210096, 2024, 2, 29, 12, 34, 56, 5},
        {kNewYork, 1719849600, 2024, 7, 1, 12, 0, 0, 2},
        {"UTC0", -616877633, 1950, 6, 15, 5, 6, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.time));
        ScopedTimeZone zone(c.zone);
        const CTime t(c.time);
        EXPECT_EQ(t.GetYear(), c.year);
        EXPECT_EQ(t.GetMonth(), c.month);
        EXPECT_EQ(t.GetDay(), c.day);
        EXPECT_EQ(t.GetHour(), c.hour);
        EXPECT_EQ(t.GetMinute(), c.minute);
        EXPECT_EQ(t.GetSecond(), c.second);
        EXPECT_EQ(t.GetDayOfWeek(), c.dayOfWeek);

        _SYSTEMTIME st;
        ASSERT_TRUE(t.GetAsSystemTime(st));
        EXPECT_EQ(st.wYear, c.year);
        EXPECT_EQ(st.wMonth, c.month);
        EXPECT_EQ(st.wDay, c.day);
        EXPECT_EQ(st.wHour, c.hour);
        EXPECT_EQ(st.wMinute, c.minute);
        EXPECT_EQ(st.wSecond, c.second);
        EXPECT_EQ(st.wDayOfWeek, c.dayOfWeek - 1);
        EXPECT_EQ(st.wMilliseconds, 0);
    }
}

TEST(TimeFields, TimeWithoutALocalDate)
{
    const CTime t(LLONG_MAX);
    EXPECT_EQ(t.GetYear(), 0);
    EXPECT_EQ(t.GetMonth(), 0);
    EXPECT_EQ(t.GetDay(), 0);
    EXPECT_EQ(t.GetHour(), -1);
    EXPECT_EQ(t.GetMinute(), -1);
    EXPECT_EQ(t.GetSecond(), -1);
    EXPECT_EQ(t.GetDayOfWeek(), 0);

    _SYSTEMTIME st = SystemTime(1, 2, 3, 4, 5, 6);
    EXPECT_FALSE(t.GetAsSystemTime(st));
    EXPECT_EQ(st.wYear, 1);

    std::tm record{};
    record.tm_year = 77;
    EXPECT_EQ(t.GetLocalTm(&record), nullptr);
    EXPECT_EQ(record.tm_year, 77);
    EXPECT_EQ(t.GetLocalTm(), nullptr);
}

TEST(TimeFields, SystemTimeRefusesYearsItCannotHold)
{
    ScopedTimeZone zone("UTC0");
    // About the year 70000.
    const CTime t(2146830000000LL);
    ASSERT_GT(t.GetYear(), 65535);
    _SYSTEMTIME st{};
    EXPECT_FALSE(t.GetAsSystemTime(st));
}

TEST(TimeFields, LocalRecordIsCopiedOrTheThreadsOwn)
{
    ScopedTimeZone zone("UTC0");
    const CTime t(1709210096);
    std::tm record{};
    EXPECT_EQ(t.GetLocalTm(&record), &record);
    EXPECT_EQ(record.tm_year, 124);
    EXPECT_EQ(record.tm_mon, 1);
    EXPECT_EQ(record.tm_mday, 29);
    EXPECT_EQ(record.tm_hour, 12);

    std::tm* own = t.GetLocalTm();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->tm_mday, 29);

    // Not the C library's shared record, and another thread has its own.
    const std::time_t other = 0;
    EXPECT_NE(own, std::localtime(&other));
    std::tm* fromThread = nullptr;
    std::thread([&] { fromThread = CTime(0).GetLocalTm(); }).join();
    EXPECT_NE(fromThread, own);
    EXPECT_EQ(own->tm_mday, 29);
}

TEST(TimeFields, InertMembers)
{
    const CTime t(1709210096);
    std::tm record{};
    EXPECT_EQ(t.GetGmtTm(&record), nullptr);
    EXPECT_EQ(t.GetGmtTm(), nullptr);
    EXPECT_STREQ(t.Format("%Y-%m-%d"), "");
    EXPECT_STREQ(t.Format(128u), "");
    EXPECT_STREQ(t.FormatGmt("%Y"), "");
    EXPECT_STREQ(t.FormatGmt(128u), "");
}

// --------------------------------------------------------------------------
// Arithmetic

TEST(TimeArithmetic, SpansAndComparisons)
{
    const CTime start(1000);
    const CTimeSpan hourAndSome(0, 1, 2, 3);
    EXPECT_EQ(hourAndSome.GetTotalSeconds(), 3723);
    EXPECT_EQ(CTimeSpan(2, 0, 0, 5).GetDays(), 2);

    CTime t = start + hourAndSome;
    EXPECT_EQ(t.GetTime(), 4723);
    EXPECT_EQ((t - start).GetTimeSpan(), 3723);
    EXPECT_EQ((start - t).GetTimeSpan(), -3723);
    EXPECT_EQ((t - hourAndSome).GetTime(), 1000);
    t -= CTimeSpan(4723);
    EXPECT_EQ(t.GetTime(), 0);
    t += CTimeSpan(-5);
    EXPECT_EQ(t.GetTime(), -5);
    t = 42LL;
    EXPECT_EQ(t.GetTime(), 42);

    const CTime earlier(1);
    const CTime later(2);
    EXPECT_TRUE(earlier < later && earlier <= later && later > earlier && later >= earlier);
    EXPECT_TRUE(earlier != later && earlier == CTime(1));
    EXPECT_FALSE(earlier > later || earlier >= later || later < earlier || later <= earlier);
    EXPECT_TRUE(CTimeSpan(-1) < CTimeSpan(0) && CTimeSpan(3) == CTimeSpan(1) + CTimeSpan(2));
}

} // namespace
} // namespace qn
