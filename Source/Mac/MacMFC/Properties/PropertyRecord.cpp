#include "Mac/MacMFC/Properties/PropertyRecord.h"

#include "Mac/MacMFC/Properties/PropertyItem.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace qn {

namespace {

// What a record that cannot be read as its item's type is reported as.
constexpr CENFException::Cause kBadRecordCause = CENFException::badArgument;

bool IsTextLetter(int letter)
{
    return letter == kPropertyString || letter == kPropertyFilePath;
}

} // namespace

bool IsRecordLetter(int letter)
{
    switch (letter) {
    case kPropertyDword:
    case kPropertyBool:
    case kPropertyDouble:
    case kPropertyFont:
    case kPropertyInt:
    case kPropertyFilePath:
    case kPropertyString:
        return true;
    default:
        return false;
    }
}

void ReadRecordLetter(CENFByteReader& loader, int expected)
{
    const long long start = loader.m_cursor;
    const int letter = ReadBlockNumber<unsigned char>(loader);
    if (letter == expected || (IsTextLetter(letter) && IsTextLetter(expected)))
        return;
    loader.m_cursor = start;
    throw new CENFException(kBadRecordCause, start);
}

int DoubleToHundredths(double value)
{
    if (std::isnan(value))
        return 0;
    double scaled = value * 100.0;
    const double nearest = std::round(scaled);
    if (std::fabs(scaled - nearest) <= 1e-9 * std::max(1.0, std::fabs(nearest)))
        scaled = nearest;
    scaled = std::trunc(scaled);
    if (scaled >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (scaled <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(scaled);
}

} // namespace qn
