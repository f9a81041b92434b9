#include "Mac/MacMFC/Core/Time.h"

#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <QtCore/QDateTime>

#include <limits>

namespace qn {

namespace {

constexpr int kFirstYear = 1900;  // the C library's year 0
constexpr int kLastSystemYear = std::numeric_limits<unsigned short>::max();

bool InRange(int value, int lowest, int highest)
{
    return value >= lowest && value <= highest;
}

// Seconds since 1970 of a local calendar time.  Fields out of their range
// are refused rather than carried into the next month or day.
long long LocalToTime(int year, int month, int day, int hour, int minute, int second, int nDST)
{
    if (!InRange(month, 1, 12) || !InRange(day, 1, 31) || !InRange(hour, 0, 23)
        || !InRange(minute, 0, 59) || !InRange(second, 0, 59)
        || year < std::numeric_limits<int>::min() + kFirstYear)
        AfxThrowInvalidArgException();
    std::tm local{};
    local.tm_year = year - kFirstYear;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = nDST;
    // Only a successful conversion sets the day of week: -1 can also be a
    // true result, one second before 1970 in UTC.
    local.tm_wday = -1;
    const long long time = _mktime64(&local);
    if (time == -1 && local.tm_wday == -1)
        AfxThrowInvalidArgException();
    return time;
}

long long SystemToTime(const _SYSTEMTIME& systemTime, int nDST)
{
    if (systemTime.wYear < kFirstYear)
        return 0;
    return LocalToTime(systemTime.wYear, systemTime.wMonth, systemTime.wDay, systemTime.wHour,
                       systemTime.wMinute, systemTime.wSecond, nDST);
}

} // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int nDST)
    : m_time(LocalToTime(year, month, day, hour, minute, second, nDST))
{
}

CTime::CTime(const _SYSTEMTIME& systemTime, int nDST) : m_time(SystemToTime(systemTime, nDST))
{
}

CTime::CTime(const QDateTime& fileTime, int nDST)
{
    QDateTime local;
    if (!FileTimeToLocalFileTime(&fileTime, &local))
        AfxThrowInvalidArgException();
    // Invalid date-times and years before 1900 give 0, as for a system time;
    // a year the system time cannot hold has no time here.
    const int year = local.isValid() ? local.date().year() : 0;
    if (year < kFirstYear)
        return;
    _SYSTEMTIME systemTime;
    if (year > kLastSystemYear || !FileTimeToSystemTime(&local, &systemTime))
        AfxThrowInvalidArgException();
    m_time = SystemToTime(systemTime, nDST);
}

CTime CTime::GetCurrentTime()
{
    return CTime(_time64(nullptr));
}

bool CTime::ToLocal(std::tm& local) const
{
    const std::time_t time = static_cast<std::time_t>(m_time);
    return localtime_r(&time, &local) != nullptr;
}

int CTime::GetYear() const
{
    std::tm local;
    return ToLocal(local) ? local.tm_year + kFirstYear : 0;
}

int CTime::GetMonth() const
{
    std::tm local;
    return ToLocal(local) ? local.tm_mon + 1 : 0;
}

int CTime::GetDay() const
{
    std::tm local;
    return ToLocal(local) ? local.tm_mday : 0;
}

int CTime::GetHour() const
{
    std::tm local;
    return ToLocal(local) ? local.tm_hour : -1;
}

int CTime::GetMinute() const
{
    std::tm local;
    return ToLocal(local) ? local.tm_min : -1;
}

int CTime::GetSecond() const
{
    std::tm local;
    return ToLocal(local) ? local.tm_sec : -1;
}

int CTime::GetDayOfWeek() const
{
    std::tm local;
    return ToLocal(local) ? local.tm_wday + 1 : 0;
}

std::tm* CTime::GetLocalTm(std::tm* ptm) const
{
    if (ptm == nullptr)
        return _localtime64(&m_time);
    std::tm local;
    if (!ToLocal(local))
        return nullptr;
    *ptm = local;
    return ptm;
}

std::tm* CTime::GetGmtTm(std::tm*) const
{
    return nullptr;
}

bool CTime::GetAsSystemTime(_SYSTEMTIME& systemTime) const
{
    std::tm local;
    // A year the record cannot hold is refused, not wrapped around.
    if (!ToLocal(local) || !InRange(local.tm_year, -kFirstYear, kLastSystemYear - kFirstYear))
        return false;
    systemTime.wYear = static_cast<unsigned short>(local.tm_year + kFirstYear);
    systemTime.wMonth = static_cast<unsigned short>(local.tm_mon + 1);
    systemTime.wDayOfWeek = static_cast<unsigned short>(local.tm_wday);
    systemTime.wDay = static_cast<unsigned short>(local.tm_mday);
    systemTime.wHour = static_cast<unsigned short>(local.tm_hour);
    systemTime.wMinute = static_cast<unsigned short>(local.tm_min);
    systemTime.wSecond = static_cast<unsigned short>(local.tm_sec);
    systemTime.wMilliseconds = 0;
    return true;
}

CString CTime::Format(const char*) const
{
    return CString();
}

CString CTime::Format(unsigned int) const
{
    return CString();
}

CString CTime::FormatGmt(const char*) const
{
    return CString();
}

CString CTime::FormatGmt(unsigned int) const
{
    return CString();
}

} // namespace qn
