// Calendar time: seconds since 1970-01-01 00:00:00 UTC, with its calendar
// fields taken in local time, and signed spans of seconds.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <ctime>

class QDateTime;

namespace qn {

struct _SYSTEMTIME;

class CTimeSpan
{
public:
    CTimeSpan() noexcept = default;
    CTimeSpan(long long seconds) noexcept : m_timeSpan(seconds) {}
    CTimeSpan(long long days, int hours, int minutes, int seconds) noexcept
        : m_timeSpan(((days * 24 + hours) * 60 + minutes) * 60 + seconds)
    {
    }

    long long GetTimeSpan() const noexcept { return m_timeSpan; }
    long long GetTotalSeconds() const noexcept { return m_timeSpan; }
    long long GetDays() const noexcept { return m_timeSpan / (24 * 3600); }

    CTimeSpan operator+(CTimeSpan span) const noexcept { return m_timeSpan + span.m_timeSpan; }
    CTimeSpan operator-(CTimeSpan span) const noexcept { return m_timeSpan - span.m_timeSpan; }
    CTimeSpan& operator+=(CTimeSpan span) noexcept { m_timeSpan += span.m_timeSpan; return *this; }
    CTimeSpan& operator-=(CTimeSpan span) noexcept { m_timeSpan -= span.m_timeSpan; return *this; }

    bool operator==(CTimeSpan span) const noexcept { return m_timeSpan == span.m_timeSpan; }
    bool operator!=(CTimeSpan span) const noexcept { return m_timeSpan != span.m_timeSpan; }
    bool operator<(CTimeSpan span) const noexcept { return m_timeSpan < span.m_timeSpan; }
    bool operator>(CTimeSpan span) const noexcept { return m_timeSpan > span.m_timeSpan; }
    bool operator<=(CTimeSpan span) const noexcept { return m_timeSpan <= span.m_timeSpan; }
    bool operator>=(CTimeSpan span) const noexcept { return m_timeSpan >= span.m_timeSpan; }

private:
    long long m_timeSpan = 0;
};

// The daylight-saving flag of the constructors is the C library's: 1 summer
// time, 0 standard time, -1 let the library decide.  Rejected calendar input
// throws the int kInvalidArgumentException.
class CTime
{
public:
    CTime() noexcept = default;
    CTime(long long time) noexcept : m_time(time) {}
    // Local time.  Month 1-12, day 1-31, hour 0-23, minute and second 0-59.
    CTime(int year, int month, int day, int hour, int minute, int second, int nDST = -1);
    // Local time; a year before 1900 gives the time 0.  The day of week and
    // the milliseconds are ignored.
    CTime(const _SYSTEMTIME& systemTime, int nDST = -1);
    // The date-time is taken in local time; an invalid one gives the time 0.
    CTime(const QDateTime& fileTime, int nDST = -1);

    CTime& operator=(long long time) noexcept
    {
        m_time = time;
        return *this;
    }

    static CTime GetCurrentTime();

    long long GetTime() const noexcept { return m_time; }

    // Local calendar fields; 0 (or -1 for hour, minute and second) when the
    // time has no local calendar date.
    int GetYear() const;
    int GetMonth() const;   // 1-12
    int GetDay() const;     // 1-31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday

    // The local broken-down time, copied into ptm and returned; without ptm
    // the calling thread's own record.  Null when there is no local date.
    std::tm* GetLocalTm(std::tm* ptm = nullptr) const;
    std::tm* GetGmtTm(std::tm* ptm = nullptr) const;  // always null
    // Local time, milliseconds 0; false when there is no local date.
    bool GetAsSystemTime(_SYSTEMTIME& systemTime) const;

    // Formatting is not offered: these give the empty string.
    CString Format(const char* pszFormat) const;
    CString Format(unsigned int nFormatID) const;
    CString FormatGmt(const char* pszFormat) const;
    CString FormatGmt(unsigned int nFormatID) const;

    CTimeSpan operator-(CTime time) const noexcept { return m_time - time.m_time; }
    CTime operator-(CTimeSpan span) const noexcept { return m_time - span.GetTimeSpan(); }
    CTime operator+(CTimeSpan span) const noexcept { return m_time + span.GetTimeSpan(); }
    CTime& operator+=(CTimeSpan span) noexcept { m_time += span.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan span) noexcept { m_time -= span.GetTimeSpan(); return *this; }

    bool operator==(CTime time) const noexcept { return m_time == time.m_time; }
    bool operator!=(CTime time) const noexcept { return m_time != time.m_time; }
    bool operator<(CTime time) const noexcept { return m_time < time.m_time; }
    bool operator>(CTime time) const noexcept { return m_time > time.m_time; }
    bool operator<=(CTime time) const noexcept { return m_time <= time.m_time; }
    bool operator>=(CTime time) const noexcept { return m_time >= time.m_time; }

private:
    // The local broken-down time; false when the time has none.
    bool ToLocal(std::tm& local) const;

    long long m_time = 0;
};

} // namespace qn
