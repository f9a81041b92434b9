#include "Score/Settings/InstrumentTemplateText.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>

namespace qn {

namespace {

constexpr int kNameBytes = 25;
constexpr int kShortNameBytes = 11;
// The bytes of a line's name and short name fields that may hold the name:
// its places, the backslash and the 0.
constexpr int kNameFieldBytes = kNameBytes + 2;
constexpr int kShortNameFieldBytes = kShortNameBytes + 2;
// Lines are read as a C reader with a 1024-byte buffer reads them.
constexpr std::size_t kLineBytes = 1023;

// A decimal number after optional blanks and a sign; reading stops at the
// first other character and no digits give 0.  Kept within 64 bits.
long long ReadInteger(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), INT_MAX * 4LL);
    return negative ? -value : value;
}

// After the next `c` at or after p; the end when there is none.
const char* After(const char* p, const char* end, char c)
{
    const char* found = std::find(p, end, c);
    return found == end ? end : found + 1;
}

// A name field starting at p: of its first `fieldBytes` bytes, those before
// the last backslash among them.  Returns where reading goes on (after that
// backslash); without a backslash the name ends at a double quote.
const char* ReadName(const char* p, const char* end, int fieldBytes, std::string* name)
{
    const char* fieldEnd = p + std::min<std::ptrdiff_t>(fieldBytes, end - p);
    const char* slash = fieldEnd;
    for (const char* q = fieldEnd; q > p; --q)
        if (q[-1] == '\\') {
            slash = q - 1;
            break;
        }
    if (slash == fieldEnd) {
        name->assign(p, std::find(p, fieldEnd, '"'));
        return fieldEnd;
    }
    name->assign(p, slash);
    return slash + 1;
}

struct TemplateLine : InstrumentTemplateLine
{
    long long number = 0;
};

TemplateLine ParseTemplateLine(const std::string& line)
{
    TemplateLine parsed;
    const char* p = line.data();
    const char* end = p + line.size();
    parsed.number = ReadInteger(p, end);
    p = ReadName(After(p, end, '"'), end, kNameFieldBytes, &parsed.name);
    p = After(After(p, end, ','), end, '"');
    p = ReadName(p, end, kShortNameFieldBytes, &parsed.shortName);
    p = After(p, end, ',');
    parsed.program = ReadInteger(p, end);
    p = After(p, end, ',');
    parsed.transpose = ReadInteger(p, end);
    p = After(After(p, end, ','), end, ',');
    parsed.color = ReadInteger(p, end);
    return parsed;
}

// The next line of the text from `at` (without its line feed), at most
// kLineBytes long; a missing line is empty.
std::string NextLine(const std::string& text, std::size_t* at)
{
    if (*at >= text.size())
        return std::string();
    const std::size_t start = *at;
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos)
        stop = text.size();
    if (stop - start > kLineBytes) {
        *at = start + kLineBytes;
        return text.substr(start, kLineBytes);
    }
    *at = stop + 1;
    return text.substr(start, stop - start);
}

} // namespace

InstrumentTemplateText ReadInstrumentTemplateText(const QByteArray& raw, int limit)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(raw.size()));
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\r') {
            text += raw[i];
            continue;
        }
        text += '\n';
        if (i + 1 < raw.size() && raw[i + 1] == '\n')
            ++i;
    }

    InstrumentTemplateText read;
    std::size_t at = 0;
    const std::string header = NextLine(text, &at);
    const char* p = header.data();
    const char* end = p + header.size();
    read.count = ReadInteger(p, end);
    const char* second = After(p, end, ',');
    read.instrumentSet = ReadInteger(second, end);
    const char* rest = After(second, end, ',');
    read.drumSet = ReadInteger(rest, end == rest ? end : end - 1);
    if (read.count <= 0)
        return read;
    for (long long i = 0; i < read.count; ++i) {
        if (i >= limit)
            return read;
        TemplateLine line = ParseTemplateLine(NextLine(text, &at));
        if (line.number != i)
            return read;
        read.lines.push_back(std::move(line));
    }
    read.complete = true;
    return read;
}

} // namespace qn
