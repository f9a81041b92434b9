// The program's byte string: shared, reference-counted buffers with
// copy-before-write.  The bytes hold UTF-8 by convention; every position and
// length counts bytes.
#pragma once

#include <QtCore/QString>

#include <cstdarg>
#include <cstring>
#include <string>

namespace qn {

// Header of a string buffer.  The characters follow it directly, then one zero
// byte, all in one allocation.
//
// A file name is the bytes the file system keeps, which need not be UTF-8. qn::CString carries them
// unchanged and every file access uses them; where a name must become Qt text (a dialog, a message, a
// path computation) it goes through FileNameToQString and back through FileNameFromQString
// (Mac/MacMFC/IO/FileNames.h), which keep bytes that are not UTF-8. Qt's own file classes
// cannot open such names, so files are read through OpenFileForReading, which opens them by their
// bytes, and whether a name exists is asked of the bytes too (FileNameExists).
struct CStringData
{
    int nRefs;          // sharing strings; -1 while locked and in the shared empty buffer
    int nDataLength;    // bytes of text, without the terminator
    int nAllocLength;   // bytes of text the buffer holds, without the terminator

    char* data() noexcept { return reinterpret_cast<char*>(this + 1); }
};

namespace detail {

// The buffer that every empty string points to.  It is never counted, never
// freed and never written.
struct CStringEmptyBuffer
{
    CStringData header;
    char text[1];
};
extern CStringEmptyBuffer g_stringEmptyBuffer;

} // namespace detail

class CString
{
public:
    constexpr CString() noexcept : m_pchData(detail::g_stringEmptyBuffer.text) {}
    CString(const CString& stringSrc);
    CString(const char* lpsz);
    CString(const char* lpch, int nLength);
    CString(char ch, int nRepeat = 1);
    CString(const wchar_t* lpsz);
    CString(const wchar_t* lpch, int nLength);
    CString(const QString& text);
    CString(const std::string& text);
    ~CString();

    CString& operator=(const CString& stringSrc);
    CString& operator=(const char* lpsz);
    CString& operator=(char ch);

    CString& operator+=(const char* lpsz);
    CString& operator+=(const CString& string);
    CString& operator+=(char ch);
    void ConcatInPlace(int nSrcLen, const char* lpszSrcData);
    void AppendChar(char ch);

    friend CString operator+(const CString& string1, const CString& string2);
    friend CString operator+(const CString& string, const char* lpsz);
    friend CString operator+(const char* lpsz, const CString& string);
    friend CString operator+(const CString& string, char ch);
    friend CString operator+(char ch, const CString& string);

    // Inline accessors.
    int GetLength() const noexcept { return GetData()->nDataLength; }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    int GetAllocLength() const noexcept { return GetData()->nAllocLength; }
    CStringData* GetData() const noexcept { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    char GetAt(int nIndex) const noexcept { return m_pchData[nIndex]; }
    char operator[](int nIndex) const noexcept { return m_pchData[nIndex]; }
    operator const char*() const noexcept { return m_pchData; }
    const char* GetString() const noexcept { return m_pchData; }

    // Byte-wise as strcmp, up to the first zero byte; a null text counts as "".
    int Compare(const char* lpsz) const noexcept { return std::strcmp(m_pchData, lpsz ? lpsz : ""); }
    int CompareNoCase(const char* lpsz) const noexcept;
    static int CompareIgnoringCase(const char* lpsz1, const char* lpsz2) noexcept;

    // Buffer access.
    char* GetBuffer(int nMinBufLength);
    char* GetBuffer();
    void ReleaseBuffer(int nNewLength = -1);
    char* GetBufferSetLength(int nNewLength);
    void SetLength(int nLength);
    void FreeExtra();
    char* LockBuffer();
    void UnlockBuffer();
    void Empty();

    // Search: byte indexes, -1 when not found.
    int Find(char ch) const noexcept;
    int Find(char ch, int nStart) const noexcept;
    int Find(const char* lpszSub, int nStart = 0) const noexcept;
    int ReverseFind(char ch) const noexcept;
    int FindOneOf(const char* lpszCharSet) const noexcept;

    // Extraction.
    CString Mid(int nFirst, int nCount) const;
    CString Mid(int nFirst) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* lpszCharSet) const;
    CString SpanExcluding(const char* lpszCharSet) const;
    CString Tokenize(const char* pszTokens, int& iStart) const;

    // Modification.
    void MakeUpper();
    void MakeLower();
    void SetAt(int nIndex, char ch);
    int Replace(char chOld, char chNew);
    int Replace(const char* lpszOld, const char* lpszNew);
    int Remove(char chRemove);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, const char* pstr);
    int Delete(int nIndex, int nCount = 1);
    void TrimLeft();
    void TrimRight();
    void TrimLeft(char chTarget);
    void TrimRight(char chTarget);

    // Formatting and the string table.
    void FormatV(const char* lpszFormat, va_list argList) __attribute__((format(printf, 2, 0)));
    void Format(const char* lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    void Format(unsigned int nFormatID, ...);
    void Format(int nFormatID, ...);
    bool LoadStringA(unsigned int nID, unsigned short selector = 0);
    static CString LoadString_(unsigned int nID);

    // Conversion.
    operator QString() const;
    std::string ToStdString() const;
    std::wstring ToStdWString() const;

private:
    bool IsEmptyBuffer() const noexcept { return m_pchData == detail::g_stringEmptyBuffer.text; }
    int RefCount() const noexcept;
    bool NeedsNewBuffer(int nCapacity) const noexcept;
    CStringData* TakeNewBuffer(int nCapacity);
    CStringData* MoveToNewBuffer(int nCapacity);
    void MakeWritable(int nMinCapacity);
    void SetDataLength(int nLength) noexcept;
    void AssignCopy(int nSrcLen, const char* lpszSrcData);
    void AssignUtf8(const QByteArray& utf8);
    void FormatTableText(unsigned int nFormatID, va_list argList);
    bool Overlaps(const char* lpsz) const noexcept;
    int InsertBytes(int nIndex, const char* pch, int nCount);
    void TrimLeadingBytes(const char* lpszSet);
    void TrimTrailingBytes(const char* lpszSet);
    void Release() noexcept;
    static void Release(CStringData* pData) noexcept;
    static CString Concat(const char* lpsz1, int nLen1, const char* lpsz2, int nLen2);

    char* m_pchData;
};

// Comparison operators: byte-wise as strcmp, up to the first zero byte.
inline bool operator==(const CString& s1, const CString& s2) noexcept { return s1.Compare(s2) == 0; }
inline bool operator==(const CString& s1, const char* s2) noexcept { return s1.Compare(s2) == 0; }
inline bool operator==(const char* s1, const CString& s2) noexcept { return s2.Compare(s1) == 0; }
inline bool operator!=(const CString& s1, const CString& s2) noexcept { return s1.Compare(s2) != 0; }
inline bool operator!=(const CString& s1, const char* s2) noexcept { return s1.Compare(s2) != 0; }
inline bool operator!=(const char* s1, const CString& s2) noexcept { return s2.Compare(s1) != 0; }
inline bool operator<(const CString& s1, const CString& s2) noexcept { return s1.Compare(s2) < 0; }
inline bool operator<(const CString& s1, const char* s2) noexcept { return s1.Compare(s2) < 0; }
inline bool operator<(const char* s1, const CString& s2) noexcept { return s2.Compare(s1) > 0; }
inline bool operator>(const CString& s1, const CString& s2) noexcept { return s1.Compare(s2) > 0; }
inline bool operator>(const CString& s1, const char* s2) noexcept { return s1.Compare(s2) > 0; }
inline bool operator>(const char* s1, const CString& s2) noexcept { return s2.Compare(s1) < 0; }
inline bool operator<=(const CString& s1, const CString& s2) noexcept { return s1.Compare(s2) <= 0; }
inline bool operator<=(const CString& s1, const char* s2) noexcept { return s1.Compare(s2) <= 0; }
inline bool operator<=(const char* s1, const CString& s2) noexcept { return s2.Compare(s1) >= 0; }
inline bool operator>=(const CString& s1, const CString& s2) noexcept { return s1.Compare(s2) >= 0; }
inline bool operator>=(const CString& s1, const char* s2) noexcept { return s1.Compare(s2) >= 0; }
inline bool operator>=(const char* s1, const CString& s2) noexcept { return s2.Compare(s1) <= 0; }

// A string that points to the shared empty buffer.
const CString& AfxGetEmptyString() noexcept;

// Wide text (32-bit code points) to and from UTF-8.  A count of -1 means the
// text up to its terminator.
bool WideToUtf8(const wchar_t* text, int count, std::string* out);
std::string WideToUtf8(const std::wstring& text);
bool Utf8ToWide(const char* text, int count, std::wstring* out);
std::wstring Utf8ToWide(const std::string& text);
// The length of the longest start of a UTF-8 text of size bytes that has at
// most limit bytes and does not cut a character in two.
int Utf8PrefixLength(const char* bytes, int size, int limit);

// Element functions for the arrays and maps that hold strings.
void ConstructElements(CString* pElements, int nCount);
void DestructElements(CString* pElements, int nCount);
void CopyElements(CString* pDest, const CString* pSrc, int nCount);
unsigned int HashKey(const char* key) noexcept;
inline unsigned int HashKey(const CString& key) noexcept { return HashKey(key.GetString()); }

} // namespace qn
