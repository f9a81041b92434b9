#include "Mac/MacMFC/Core/String.h"

#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "UIResources/StringTable.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <new>
#include <strings.h>
#include <vector>

namespace qn {

namespace detail {

CStringEmptyBuffer g_stringEmptyBuffer = {{-1, 0, 0}, {'\0'}};

static_assert(offsetof(CStringEmptyBuffer, text) == sizeof(CStringData),
              "the characters of the empty buffer must follow its header directly");

} // namespace detail

namespace {

// The application title never comes from the string table.
constexpr unsigned int kApplicationTitleId = kProductNameId;
constexpr const char* kApplicationTitle = kProductName;

constexpr const char* kWhiteSpace = " \t\n\v\f\r";

const CString g_emptyString;

CStringData* EmptyData() noexcept
{
    return &detail::g_stringEmptyBuffer.header;
}

// A buffer of exactly the capacity asked for, holding the empty text; the
// shared empty buffer for capacity 0.
CStringData* AllocData(int nCapacity)
{
    if (nCapacity <= 0)
        return EmptyData();
    void* block = ::operator new(sizeof(CStringData) + static_cast<size_t>(nCapacity) + 1);
    CStringData* pData = ::new (block) CStringData{1, 0, nCapacity};
    pData->data()[0] = '\0';
    pData->data()[nCapacity] = '\0';
    return pData;
}

bool IsUnavailableStringId(unsigned int nID)
{
    return nID == 500 || (nID >= 502 && nID <= 507);
}

// ---------------------------------------------------------------------------
// Size estimate of a printf format.
//
// The estimate walks the format with its own rules (sizes per conversion, see
// EstimateItem).  Its arguments are read beforehand, in the order and with
// the types the C library's printf uses (FormatArguments), so that a format
// the estimate reads differently from printf (e.g. "%lld", positional "%1$s")
// never makes it dereference something that is not a byte string.

constexpr long long kMaxEstimate = INT_MAX / 2;
constexpr long long kUnreadableTextEstimate = 6;    // as long as "(null)"

// Length modifiers.  F and N (legacy far and near) are size letters for the
// estimate only; printf reads them as conversions.
enum class Length { None, Char, Short, Long, LongLong, LongDouble, IntMax, Size, PtrDiff, Legacy };

bool IsWide(Length length)
{
    return length == Length::Long || length == Length::LongLong;
}

const char* ParseLength(const char* p, Length& length, bool withLegacyLetters)
{
    length = Length::None;
    switch (*p) {
    case 'h':
        length = p[1] == 'h' ? Length::Char : Length::Short;
        return length == Length::Char ? p + 2 : p + 1;
    case 'l':
        length = p[1] == 'l' ? Length::LongLong : Length::Long;
        return length == Length::LongLong ? p + 2 : p + 1;
    case 'q': length = Length::LongLong; return p + 1;
    case 'L': length = Length::LongDouble; return p + 1;
    case 'j': length = Length::IntMax; return p + 1;
    case 'z':
    case 'Z': length = Length::Size; return p + 1;
    case 't': length = Length::PtrDiff; return p + 1;
    case 'F':
    case 'N':
        if (!withLegacyLetters)
            return p;
        length = Length::Legacy;
        return p + 1;
    default: return p;
    }
}

const char* SkipDigits(const char* p)
{
    while (*p >= '0' && *p <= '9')
        ++p;
    return p;
}

const char* ReadNumber(const char* p, long long& value)
{
    value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), INT_MAX);
    return p;
}

// "%1$d" and "%*2$d" number their arguments.
bool IsNumbered(const char* p)
{
    const char* end = SkipDigits(p);
    return end != p && *end == '$';
}

struct VaList
{
    va_list list;
};

struct FormatArgument
{
    enum Kind { Integer, ByteString, Other } kind;
    long long integer;
    const char* text;
};

// The arguments of a format as printf takes them.  A format with numbered
// arguments gives none: their order is not the order of the walk.
class FormatArguments
{
public:
    FormatArguments(const char* format, va_list args)
    {
        VaList copy;
        va_copy(copy.list, args);
        if (!Collect(format, copy))
            m_args.clear();
        va_end(copy.list);
    }

    // The next argument as a width or precision; 0 when it is no integer.
    int NextInteger()
    {
        const FormatArgument* arg = Next();
        if (arg == nullptr || arg->kind != FormatArgument::Integer)
            return 0;
        return static_cast<int>(std::clamp<long long>(arg->integer, INT_MIN, INT_MAX));
    }

    // The next argument as a byte string; null when it is none (or null).
    const char* NextByteString()
    {
        const FormatArgument* arg = Next();
        return arg != nullptr && arg->kind == FormatArgument::ByteString ? arg->text : nullptr;
    }

    void Skip() { Next(); }

private:
    const FormatArgument* Next()
    {
        return m_next < m_args.size() ? &m_args[m_next++] : nullptr;
    }

    bool Collect(const char* p, VaList& args)
    {
        while ((p = std::strchr(p, '%')) != nullptr) {
            ++p;
            if (*p == '%') {
                ++p;
                continue;
            }
            if (IsNumbered(p))
                return false;
            p += std::strspn(p, "-+ #0'I");
            if (!CollectCount(p, args))
                return false;
            if (*p == '.' && !CollectCount(++p, args))
                return false;
            Length length;
            p = ParseLength(p, length, false);
            if (*p == '\0')
                return true;
            CollectConversion(*p++, length, args);
        }
        return true;
    }

    // A width or precision: "*" takes an int, digits take nothing.
    bool CollectCount(const char*& p, VaList& args)
    {
        if (*p != '*') {
            p = SkipDigits(p);
            return true;
        }
        ++p;
        if (IsNumbered(p))
            return false;
        Add(FormatArgument::Integer, va_arg(args.list, int));
        return true;
    }

    void CollectConversion(char conversion, Length length, VaList& args)
    {
        switch (conversion) {
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
            Add(FormatArgument::Integer, ReadInteger(length, args));
            return;
        case 'c':
            Add(FormatArgument::Integer, IsWide(length) ? va_arg(args.list, wint_t) : va_arg(args.list, int));
            return;
        case 'C':
            Add(FormatArgument::Integer, va_arg(args.list, wint_t));
            return;
        case 's':
            if (!IsWide(length)) {
                Add(FormatArgument::ByteString, 0, va_arg(args.list, const char*));
                return;
            }
            [[fallthrough]];
        case 'S':
            static_cast<void>(va_arg(args.list, const wchar_t*));
            Add(FormatArgument::Other);
            return;
        case 'p': case 'n':
            static_cast<void>(va_arg(args.list, void*));
            Add(FormatArgument::Other);
            return;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
            if (length == Length::LongDouble)
                static_cast<void>(va_arg(args.list, long double));
            else
                static_cast<void>(va_arg(args.list, double));
            Add(FormatArgument::Other);
            return;
        default:
            return;     // takes no argument
        }
    }

    static long long ReadInteger(Length length, VaList& args)
    {
        switch (length) {
        case Length::Long: return va_arg(args.list, long);
        case Length::LongLong:
        case Length::LongDouble: return va_arg(args.list, long long);
        case Length::IntMax: return va_arg(args.list, intmax_t);
        case Length::Size: return static_cast<long long>(va_arg(args.list, size_t));
        case Length::PtrDiff: return va_arg(args.list, ptrdiff_t);
        default: return va_arg(args.list, int);
        }
    }

    void Add(FormatArgument::Kind kind, long long integer = 0, const char* text = nullptr)
    {
        m_args.push_back({kind, integer, text});
    }

    std::vector<FormatArgument> m_args;
    size_t m_next = 0;
};

// Characters and byte strings: limited to a non-zero precision, raised to the width.
long long TextItem(long long size, long long width, long long precision)
{
    if (precision != 0)
        size = std::min(size, precision);
    return std::max(size, width);
}

long long ByteStringItem(FormatArguments& args, long long width, long long precision)
{
    const char* text = args.NextByteString();
    if (text == nullptr)
        return TextItem(kUnreadableTextEstimate, width, precision);
    const size_t length = precision > 0 ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
    return TextItem(std::max<long long>(static_cast<long long>(length), 1), width, precision);
}

long long EstimateItem(char conversion, Length length, long long width, long long precision,
                       FormatArguments& args)
{
    switch (conversion) {
    case 'c': case 'C':
        args.Skip();
        return TextItem(2, width, precision);
    case 's': case 'S':
        if (!IsWide(length))
            return ByteStringItem(args, width, precision);
        args.Skip();    // a wide string counts 0
        return 0;
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'p':
        args.Skip();
        return std::max(32LL, width + precision);
    case 'e': case 'f': case 'g': case 'G':
        args.Skip();
        return std::max(128LL, width + precision);
    case 'E': case 'a': case 'A': case 'n':
        args.Skip();    // count 0, but keep the later arguments in step
        return 0;
    default:
        return 0;
    }
}

// One conversion after its "%"; returns the byte after its conversion, or
// null when the format ends inside it.
const char* EstimateConversion(const char* p, FormatArguments& args, long long& total)
{
    long long width = 0;
    bool widthTaken = false;
    for (;; ++p) {
        if (*p == '#') {
            total += 2;
        } else if (*p == '*') {
            width = args.NextInteger();
            widthTaken = true;
        } else if (*p == '\0' || std::strchr(" +-0'I", *p) == nullptr) {
            break;
        }
    }
    if (!widthTaken)
        p = ReadNumber(p, width);
    long long precision = 0;
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            precision = args.NextInteger();
            ++p;
        } else {
            p = ReadNumber(p, precision);
        }
    }
    Length length;
    p = ParseLength(p, length, true);
    if (*p == '\0')
        return nullptr;
    total += EstimateItem(*p, length, width, precision, args);
    return p + 1;
}

int EstimateFormatLength(const char* format, va_list args)
{
    FormatArguments arguments(format, args);
    long long total = 0;
    for (const char* p = format; p != nullptr && *p != '\0' && total < kMaxEstimate;) {
        if (*p != '%') {
            ++total;
            ++p;
        } else if (p[1] == '%') {
            ++total;
            p += 2;
        } else {
            p = EstimateConversion(p + 1, arguments, total);
        }
    }
    return static_cast<int>(std::clamp(total, 0LL, kMaxEstimate));
}

// vsnprintf on a copy of the arguments, which stay usable.
int PrintFormat(char* buffer, size_t size, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int result = std::vsnprintf(buffer, size, format, copy);
    va_end(copy);
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Buffer management

int CString::RefCount() const noexcept
{
    return __atomic_load_n(&GetData()->nRefs, __ATOMIC_ACQUIRE);
}

bool CString::NeedsNewBuffer(int nCapacity) const noexcept
{
    return RefCount() > 1 || GetAllocLength() < nCapacity;
}

// Points the string to a new, empty buffer and returns the old one, which the
// caller releases once nothing reads from it any more.
CStringData* CString::TakeNewBuffer(int nCapacity)
{
    CStringData* pOld = GetData();
    m_pchData = AllocData(nCapacity)->data();
    return pOld;
}

// As TakeNewBuffer, with the text moved over; the capacity holds the text.
CStringData* CString::MoveToNewBuffer(int nCapacity)
{
    CStringData* pOld = TakeNewBuffer(nCapacity);
    const int nLength = pOld->nDataLength;
    if (nLength > 0)
        std::memcpy(m_pchData, pOld->data(), static_cast<size_t>(nLength));
    SetDataLength(nLength);
    return pOld;
}

// Copy-before-write with a minimum capacity: a shared or too small buffer is
// replaced by an exclusive one of capacity max(minimum, length).
void CString::MakeWritable(int nMinCapacity)
{
    if (NeedsNewBuffer(nMinCapacity))
        Release(MoveToNewBuffer(std::max(nMinCapacity, GetLength())));
}

void CString::SetDataLength(int nLength) noexcept
{
    if (IsEmptyBuffer())
        return;
    GetData()->nDataLength = nLength;
    m_pchData[nLength] = '\0';
}

// The source may lie in this string's own buffer: a new buffer is filled
// before the old one is released, and an old one is copied within by memmove.
void CString::AssignCopy(int nSrcLen, const char* lpszSrcData)
{
    CStringData* pOld = NeedsNewBuffer(nSrcLen) ? TakeNewBuffer(nSrcLen) : nullptr;
    if (nSrcLen > 0)
        std::memmove(m_pchData, lpszSrcData, static_cast<size_t>(nSrcLen));
    SetDataLength(nSrcLen);
    Release(pOld);
}

// UTF-8 text up to its first zero byte.
void CString::AssignUtf8(const QByteArray& utf8)
{
    *this = utf8.constData();
}

bool CString::Overlaps(const char* lpsz) const noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t>(lpsz);
    const auto begin = reinterpret_cast<std::uintptr_t>(m_pchData);
    return address >= begin && address <= begin + static_cast<std::uintptr_t>(GetAllocLength());
}

void CString::Release(CStringData* pData) noexcept
{
    if (pData == nullptr || pData == EmptyData())
        return;
    if (_InterlockedDecrement(&pData->nRefs) <= 0)
        ::operator delete(pData);
}

void CString::Release() noexcept
{
    CStringData* pData = GetData();
    m_pchData = detail::g_stringEmptyBuffer.text;
    Release(pData);
}

// ---------------------------------------------------------------------------
// Construction and assignment

CString::CString(const CString& stringSrc) : CString()
{
    *this = stringSrc;
}

CString::CString(const char* lpsz) : CString()
{
    if (lpsz != nullptr)
        AssignCopy(static_cast<int>(std::strlen(lpsz)), lpsz);
}

CString::CString(const char* lpch, int nLength) : CString()
{
    if (lpch != nullptr && nLength > 0)
        AssignCopy(nLength, lpch);
}

CString::CString(char ch, int nRepeat) : CString()
{
    if (nRepeat <= 0)
        return;
    m_pchData = AllocData(nRepeat)->data();
    std::memset(m_pchData, ch, static_cast<size_t>(nRepeat));
    SetDataLength(nRepeat);
}

CString::CString(const wchar_t* lpsz) : CString()
{
    if (lpsz != nullptr)
        AssignUtf8(QString::fromWCharArray(lpsz).toUtf8());
}

CString::CString(const wchar_t* lpch, int nLength) : CString()
{
    if (lpch != nullptr && nLength != 0)
        AssignUtf8(QString::fromWCharArray(lpch, nLength).toUtf8());
}

CString::CString(const QString& text) : CString()
{
    AssignUtf8(text.toUtf8());
}

CString::CString(const std::string& text) : CString(text.c_str())
{
}

CString::~CString()
{
    Release();
}

// Unlocked strings share the buffer; a locked source or target copies the text.
CString& CString::operator=(const CString& stringSrc)
{
    if (m_pchData == stringSrc.m_pchData)
        return *this;
    const bool bTargetLocked = RefCount() < 0 && !IsEmptyBuffer();
    if (stringSrc.RefCount() < 0 || bTargetLocked) {
        AssignCopy(stringSrc.GetLength(), stringSrc.m_pchData);
        return *this;
    }
    _InterlockedIncrement(&stringSrc.GetData()->nRefs);
    Release();
    m_pchData = stringSrc.m_pchData;
    return *this;
}

CString& CString::operator=(const char* lpsz)
{
    AssignCopy(lpsz != nullptr ? static_cast<int>(std::strlen(lpsz)) : 0, lpsz);
    return *this;
}

CString& CString::operator=(char ch)
{
    AssignCopy(1, &ch);
    return *this;
}

const CString& AfxGetEmptyString() noexcept
{
    return g_emptyString;
}

// ---------------------------------------------------------------------------
// Concatenation

CString CString::Concat(const char* lpsz1, int nLen1, const char* lpsz2, int nLen2)
{
    CString result;
    const int nTotal = nLen1 + nLen2;
    if (nTotal <= 0)
        return result;
    result.m_pchData = AllocData(nTotal)->data();
    if (nLen1 > 0)
        std::memcpy(result.m_pchData, lpsz1, static_cast<size_t>(nLen1));
    if (nLen2 > 0)
        std::memcpy(result.m_pchData + nLen1, lpsz2, static_cast<size_t>(nLen2));
    result.SetDataLength(nTotal);
    return result;
}

CString operator+(const CString& string1, const CString& string2)
{
    return CString::Concat(string1, string1.GetLength(), string2, string2.GetLength());
}

CString operator+(const CString& string, const char* lpsz)
{
    const int nLength = lpsz != nullptr ? static_cast<int>(std::strlen(lpsz)) : 0;
    return CString::Concat(string, string.GetLength(), lpsz, nLength);
}

CString operator+(const char* lpsz, const CString& string)
{
    const int nLength = lpsz != nullptr ? static_cast<int>(std::strlen(lpsz)) : 0;
    return CString::Concat(lpsz, nLength, string, string.GetLength());
}

CString operator+(const CString& string, char ch)
{
    return CString::Concat(string, string.GetLength(), &ch, 1);
}

CString operator+(char ch, const CString& string)
{
    return CString::Concat(&ch, 1, string, string.GetLength());
}

// The source may be this string's own text: a new buffer is filled before the
// old one is released.
void CString::ConcatInPlace(int nSrcLen, const char* lpszSrcData)
{
    if (nSrcLen <= 0)
        return;
    const int nLength = GetLength();
    const int nTotal = nLength + nSrcLen;
    CStringData* pOld = NeedsNewBuffer(nTotal) ? MoveToNewBuffer(nTotal) : nullptr;
    std::memmove(m_pchData + nLength, lpszSrcData, static_cast<size_t>(nSrcLen));
    SetDataLength(nTotal);
    Release(pOld);
}

CString& CString::operator+=(const char* lpsz)
{
    ConcatInPlace(lpsz != nullptr ? static_cast<int>(std::strlen(lpsz)) : 0, lpsz);
    return *this;
}

CString& CString::operator+=(const CString& string)
{
    ConcatInPlace(string.GetLength(), string.m_pchData);
    return *this;
}

CString& CString::operator+=(char ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

void CString::AppendChar(char ch)
{
    ConcatInPlace(1, &ch);
}

// ---------------------------------------------------------------------------
// Buffer access

char* CString::GetBuffer(int nMinBufLength)
{
    MakeWritable(nMinBufLength);
    return m_pchData;
}

char* CString::GetBuffer()
{
    return GetBuffer(GetLength());
}

// A length below 0 measures the text up to its first zero byte; a length
// beyond the capacity is cut to it.
void CString::ReleaseBuffer(int nNewLength)
{
    MakeWritable(0);
    const int nCapacity = GetAllocLength();
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(nCapacity)));
    SetDataLength(std::min(nNewLength, nCapacity));
}

char* CString::GetBufferSetLength(int nNewLength)
{
    nNewLength = std::max(nNewLength, 0);
    GetBuffer(nNewLength);
    SetDataLength(nNewLength);
    return m_pchData;
}

// Meant for a buffer the caller owns after GetBuffer; a shared one is copied
// rather than written.
void CString::SetLength(int nLength)
{
    if (nLength < 0 || nLength > GetAllocLength())
        AfxThrowInvalidArgException();
    MakeWritable(nLength);
    SetDataLength(nLength);
}

void CString::FreeExtra()
{
    if (GetAllocLength() != GetLength())
        Release(MoveToNewBuffer(GetLength()));
}

// The buffer is exclusive here, so its count goes from 1 to -1 unseen by others.
char* CString::LockBuffer()
{
    MakeWritable(0);
    if (RefCount() == 1) {
        _InterlockedDecrement(&GetData()->nRefs);
        _InterlockedDecrement(&GetData()->nRefs);
    }
    return m_pchData;
}

// Only a locked buffer is unlocked: the count of a shared one stays as it is.
void CString::UnlockBuffer()
{
    if (IsEmptyBuffer() || RefCount() != -1)
        return;
    _InterlockedIncrement(&GetData()->nRefs);
    _InterlockedIncrement(&GetData()->nRefs);
}

void CString::Empty()
{
    if (RefCount() < 0 && !IsEmptyBuffer()) {
        SetDataLength(0);
        return;
    }
    Release();
}

// ---------------------------------------------------------------------------
// Search

namespace {

int IndexIn(const char* text, const char* found) noexcept
{
    return found != nullptr ? static_cast<int>(found - text) : -1;
}

} // namespace

int CString::Find(char ch) const noexcept
{
    return IndexIn(m_pchData, std::strchr(m_pchData, ch));
}

int CString::Find(char ch, int nStart) const noexcept
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    return IndexIn(m_pchData, std::strchr(m_pchData + nStart, ch));
}

int CString::Find(const char* lpszSub, int nStart) const noexcept
{
    if (lpszSub == nullptr || nStart < 0 || nStart > GetLength())
        return -1;
    return IndexIn(m_pchData, std::strstr(m_pchData + nStart, lpszSub));
}

int CString::ReverseFind(char ch) const noexcept
{
    return IndexIn(m_pchData, std::strrchr(m_pchData, ch));
}

int CString::FindOneOf(const char* lpszCharSet) const noexcept
{
    if (lpszCharSet == nullptr)
        return -1;
    return IndexIn(m_pchData, std::strpbrk(m_pchData, lpszCharSet));
}

// ---------------------------------------------------------------------------
// Extraction

CString CString::Mid(int nFirst, int nCount) const
{
    const int nLength = GetLength();
    nFirst = std::max(nFirst, 0);
    if (nFirst > nLength)
        return CString();
    nCount = std::clamp(nCount, 0, nLength - nFirst);
    return CString(m_pchData + nFirst, nCount);
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength() - std::max(nFirst, 0));
}

CString CString::Left(int nCount) const
{
    return CString(m_pchData, std::clamp(nCount, 0, GetLength()));
}

CString CString::Right(int nCount) const
{
    nCount = std::clamp(nCount, 0, GetLength());
    return CString(m_pchData + GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(const char* lpszCharSet) const
{
    return Left(lpszCharSet != nullptr ? static_cast<int>(std::strspn(m_pchData, lpszCharSet)) : 0);
}

CString CString::SpanExcluding(const char* lpszCharSet) const
{
    return Left(static_cast<int>(std::strcspn(m_pchData, lpszCharSet != nullptr ? lpszCharSet : "")));
}

// A negative position, like one at or past the end, gives the empty string
// and the position -1.
CString CString::Tokenize(const char* pszTokens, int& iStart) const
{
    if (pszTokens == nullptr)
        return *this;
    const int nLength = GetLength();
    if (iStart >= 0 && iStart < nLength) {
        const int nTokenStart = iStart + static_cast<int>(std::strspn(m_pchData + iStart, pszTokens));
        if (nTokenStart < nLength) {
            const int nTokenLength = static_cast<int>(std::strcspn(m_pchData + nTokenStart, pszTokens));
            iStart = nTokenStart + nTokenLength + 1;
            return Mid(nTokenStart, nTokenLength);
        }
    }
    iStart = -1;
    return CString();
}

// ---------------------------------------------------------------------------
// Modification

// The classic "C" locale's mappings: only the ASCII letters change.
void CString::MakeUpper()
{
    MakeWritable(0);
    for (char* p = m_pchData, *end = m_pchData + GetLength(); p < end; ++p) {
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    }
}

void CString::MakeLower()
{
    MakeWritable(0);
    for (char* p = m_pchData, *end = m_pchData + GetLength(); p < end; ++p) {
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    }
}

// An index outside the text writes nothing.
void CString::SetAt(int nIndex, char ch)
{
    if (nIndex < 0 || nIndex >= GetLength())
        return;
    MakeWritable(0);
    m_pchData[nIndex] = ch;
}

int CString::Replace(char chOld, char chNew)
{
    if (chOld == chNew || IsEmpty())
        return 0;
    MakeWritable(0);
    int nCount = 0;
    for (char* p = m_pchData, *end = m_pchData + GetLength(); p < end; ++p) {
        if (*p == chOld) {
            *p = chNew;
            ++nCount;
        }
    }
    return nCount;
}

// Occurrences are counted, and then replaced, in every zero-terminated segment
// within the length; texts that lie in this string's own buffer are copied
// first, since the buffer changes under them.
int CString::Replace(const char* lpszOld, const char* lpszNew)
{
    const int nOldLen = lpszOld != nullptr ? static_cast<int>(std::strlen(lpszOld)) : 0;
    if (nOldLen == 0 || IsEmpty())
        return 0;
    std::string oldCopy;
    std::string newCopy;
    if (Overlaps(lpszOld))
        lpszOld = (oldCopy = lpszOld).c_str();
    if (lpszNew == nullptr)
        lpszNew = "";
    else if (Overlaps(lpszNew))
        lpszNew = (newCopy = lpszNew).c_str();
    const int nNewLen = static_cast<int>(std::strlen(lpszNew));

    int nCount = 0;
    for (const char* start = m_pchData, *end = m_pchData + GetLength(); start < end; start += std::strlen(start) + 1) {
        for (const char* hit; (hit = std::strstr(start, lpszOld)) != nullptr; start = hit + nOldLen)
            ++nCount;
    }
    if (nCount == 0)
        return 0;

    int nLength = GetLength();
    MakeWritable(nLength + nCount * (nNewLen - nOldLen));
    for (char* start = m_pchData; start < m_pchData + nLength; start += std::strlen(start) + 1) {
        for (char* hit; (hit = std::strstr(start, lpszOld)) != nullptr; start = hit + nNewLen) {
            const int nTail = nLength - static_cast<int>(hit - m_pchData) - nOldLen;
            std::memmove(hit + nNewLen, hit + nOldLen, static_cast<size_t>(nTail));
            std::memcpy(hit, lpszNew, static_cast<size_t>(nNewLen));
            nLength += nNewLen - nOldLen;
            m_pchData[nLength] = '\0';
        }
    }
    SetDataLength(nLength);
    return nCount;
}

int CString::Remove(char chRemove)
{
    MakeWritable(0);
    char* dest = m_pchData;
    const char* end = m_pchData + GetLength();
    for (const char* src = m_pchData; src < end; ++src) {
        if (*src != chRemove)
            *dest++ = *src;
    }
    const int nRemoved = static_cast<int>(end - dest);
    SetDataLength(static_cast<int>(dest - m_pchData));
    return nRemoved;
}

int CString::InsertBytes(int nIndex, const char* pch, int nCount)
{
    const int nLength = GetLength();
    nIndex = std::clamp(nIndex, 0, nLength);
    const int nNewLength = nLength + nCount;
    MakeWritable(nNewLength);
    std::memmove(m_pchData + nIndex + nCount, m_pchData + nIndex, static_cast<size_t>(nLength - nIndex));
    std::memcpy(m_pchData + nIndex, pch, static_cast<size_t>(nCount));
    SetDataLength(nNewLength);
    return nNewLength;
}

int CString::Insert(int nIndex, char ch)
{
    return InsertBytes(nIndex, &ch, 1);
}

// A text that lies in this string's own buffer is copied first.
int CString::Insert(int nIndex, const char* pstr)
{
    if (pstr == nullptr || *pstr == '\0')
        return GetLength();
    std::string copy;
    if (Overlaps(pstr))
        pstr = (copy = pstr).c_str();
    return InsertBytes(nIndex, pstr, static_cast<int>(std::strlen(pstr)));
}

int CString::Delete(int nIndex, int nCount)
{
    const int nLength = GetLength();
    nIndex = std::max(nIndex, 0);
    if (nCount <= 0 || nIndex >= nLength)
        return nLength;
    nCount = std::min(nCount, nLength - nIndex);
    MakeWritable(0);
    std::memmove(m_pchData + nIndex, m_pchData + nIndex + nCount,
                 static_cast<size_t>(nLength - nIndex - nCount));
    SetDataLength(nLength - nCount);
    return nLength;
}

void CString::TrimLeadingBytes(const char* lpszSet)
{
    MakeWritable(0);
    const int nSkip = static_cast<int>(std::strspn(m_pchData, lpszSet));
    if (nSkip == 0)
        return;
    const int nNewLength = GetLength() - nSkip;
    std::memmove(m_pchData, m_pchData + nSkip, static_cast<size_t>(nNewLength));
    SetDataLength(nNewLength);
}

// Scans up to the first zero byte; a trailing run before it ends the text.
void CString::TrimTrailingBytes(const char* lpszSet)
{
    MakeWritable(0);
    const int nEnd = static_cast<int>(std::strlen(m_pchData));
    int nKeep = nEnd;
    while (nKeep > 0 && std::strchr(lpszSet, m_pchData[nKeep - 1]) != nullptr)
        --nKeep;
    if (nKeep != nEnd)
        SetDataLength(nKeep);
}

void CString::TrimLeft()
{
    TrimLeadingBytes(kWhiteSpace);
}

void CString::TrimRight()
{
    TrimTrailingBytes(kWhiteSpace);
}

void CString::TrimLeft(char chTarget)
{
    const char set[2] = {chTarget, '\0'};
    TrimLeadingBytes(set);
}

void CString::TrimRight(char chTarget)
{
    const char set[2] = {chTarget, '\0'};
    TrimTrailingBytes(set);
}

// ---------------------------------------------------------------------------
// Formatting and the string table

// The capacity is at least the estimate and always holds the whole output.
// The arguments may point into this string's own buffer: the old buffer lives
// until the output is written, and output into the same buffer goes through a
// separate block first.
void CString::FormatV(const char* lpszFormat, va_list argList)
{
    if (lpszFormat == nullptr)
        lpszFormat = "";
    const int nEstimate = EstimateFormatLength(lpszFormat, argList);
    const int nNeeded = PrintFormat(nullptr, 0, lpszFormat, argList);
    const int nCapacity = std::max(nEstimate, nNeeded);
    CStringData* pOld = NeedsNewBuffer(nCapacity) ? TakeNewBuffer(std::max(nCapacity, GetLength())) : nullptr;
    if (nNeeded <= 0) {
        SetDataLength(0);
        Release(pOld);
        return;
    }
    const size_t size = static_cast<size_t>(nNeeded) + 1;
    if (pOld != nullptr) {
        PrintFormat(m_pchData, size, lpszFormat, argList);
    } else {
        std::vector<char> output(size);
        PrintFormat(output.data(), size, lpszFormat, argList);
        std::memcpy(m_pchData, output.data(), size);
    }
    SetDataLength(static_cast<int>(strnlen(m_pchData, static_cast<size_t>(nNeeded))));
    Release(pOld);
}

void CString::Format(const char* lpszFormat, ...)
{
    va_list argList;
    va_start(argList, lpszFormat);
    FormatV(lpszFormat, argList);
    va_end(argList);
    Replace('\r', '\n');
}

void CString::FormatTableText(unsigned int nFormatID, va_list argList)
{
    CString format;
    format.LoadStringA(nFormatID, 0);
    FormatV(format, argList);
    Replace('\r', '\n');
}

void CString::Format(unsigned int nFormatID, ...)
{
    va_list argList;
    va_start(argList, nFormatID);
    FormatTableText(nFormatID, argList);
    va_end(argList);
}

void CString::Format(int nFormatID, ...)
{
    va_list argList;
    va_start(argList, nFormatID);
    FormatTableText(static_cast<unsigned int>(nFormatID), argList);
    va_end(argList);
}

bool CString::LoadStringA(unsigned int nID, unsigned short)
{
    if (nID == kApplicationTitleId) {
        *this = kApplicationTitle;
        return true;
    }
    if (IsUnavailableStringId(nID))
        return false;
    AssignUtf8(GetMFCString(nID).toUtf8());
    return true;
}

CString CString::LoadString_(unsigned int nID)
{
    CString text;
    text.LoadStringA(nID, 0);
    return text;
}

// ---------------------------------------------------------------------------
// Conversion and comparison

CString::operator QString() const
{
    return QString::fromUtf8(m_pchData, GetLength());
}

std::string CString::ToStdString() const
{
    return std::string(m_pchData);
}

std::wstring CString::ToStdWString() const
{
    return QString::fromUtf8(m_pchData, GetLength()).toStdWString();
}

int CString::CompareNoCase(const char* lpsz) const noexcept
{
    return CompareIgnoringCase(m_pchData, lpsz);
}

int CString::CompareIgnoringCase(const char* lpsz1, const char* lpsz2) noexcept
{
    return strcasecmp(lpsz1 != nullptr ? lpsz1 : "", lpsz2 != nullptr ? lpsz2 : "");
}

bool WideToUtf8(const wchar_t* text, int count, std::string* out)
{
    if (out == nullptr)
        return false;
    *out = text != nullptr ? QString::fromWCharArray(text, count).toUtf8().toStdString() : std::string();
    return true;
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    WideToUtf8(text.data(), static_cast<int>(text.size()), &out);
    return out;
}

bool Utf8ToWide(const char* text, int count, std::wstring* out)
{
    if (out == nullptr)
        return false;
    if (text == nullptr) {
        out->clear();
        return true;
    }
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    *out = QString::fromUtf8(text, count).toStdWString();
    return true;
}

std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring out;
    Utf8ToWide(text.data(), static_cast<int>(text.size()), &out);
    return out;
}

int Utf8PrefixLength(const char* bytes, int size, int limit)
{
    if (size <= limit)
        return size;
    int length = limit;
    while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

// ---------------------------------------------------------------------------
// Element functions

void ConstructElements(CString* pElements, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        ::new (static_cast<void*>(pElements + i)) CString;
}

// Every string lets go of its buffer, a locked one too, and stays a valid
// empty string.
void DestructElements(CString* pElements, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        pElements[i].~CString();
        ::new (static_cast<void*>(pElements + i)) CString;
    }
}

void CopyElements(CString* pDest, const CString* pSrc, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pDest[i] = pSrc[i];
}

// hash * 33 + each byte taken as signed, in unsigned 32-bit arithmetic.
unsigned int HashKey(const char* key) noexcept
{
    unsigned int nHash = 0;
    for (; key != nullptr && *key != '\0'; ++key)
        nHash = nHash * 33u + static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(*key)));
    return nHash;
}

} // namespace qn
