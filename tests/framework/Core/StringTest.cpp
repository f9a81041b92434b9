#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Core/Utf8Steps.h"

#include "UIResources/StringTable.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

using namespace std::string_literals;

// The whole text, zero bytes included.
std::string Bytes(const CString& s)
{
    return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
}

int Refs(const CString& s)
{
    return s.GetData()->nRefs;
}

bool IsTheSharedEmpty(const CString& s)
{
    return s.GetData() == AfxGetEmptyString().GetData();
}

// An exclusive string holding text in a buffer of the given capacity.
CString WithCapacity(const char* text, int capacity)
{
    CString s;
    std::snprintf(s.GetBuffer(capacity), static_cast<size_t>(capacity) + 1, "%s", text);
    s.ReleaseBuffer();
    return s;
}

// What the C library prints, for comparison with Format.
std::string Printed(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    std::vector<char> out(static_cast<size_t>(std::vsnprintf(nullptr, 0, format, copy)) + 1);
    va_end(copy);
    std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    return out.data();
}

// Formats without the compiler's format check, for formats it would reject.
void FormatUnchecked(CString& s, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    s.FormatV(format, args);
    va_end(args);
}

// ---------------------------------------------------------------------------

TEST(StringEmpty, SharedEmptyBuffer)
{
    const CString& empty = AfxGetEmptyString();
    EXPECT_EQ(Refs(empty), -1);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.GetAllocLength(), 0);
    EXPECT_EQ(empty[0], '\0');
    EXPECT_TRUE(empty.IsEmpty());

    CString s;
    EXPECT_TRUE(IsTheSharedEmpty(s));
    CString copy(s);
    EXPECT_TRUE(IsTheSharedEmpty(copy));
    EXPECT_EQ(Refs(empty), -1) << "the empty buffer is never counted";
}

TEST(StringConstruction, TextAndExactCapacity)
{
    const wchar_t wideWithZero[] = {L'a', L'\0', L'b'};
    struct Case
    {
        const char* what;
        std::function<CString()> make;
        std::string bytes;
    };
    const Case cases[] = {
        {"null C string", [] { return CString(static_cast<const char*>(nullptr)); }, ""},
        {"empty C string", [] { return CString(""); }, ""},
        {"C string", [] { return CString("abc"); }, "abc"},
        {"pointer and zero count", [] { return CString("abc", 0); }, ""},
        {"pointer and count keep zero bytes", [] { return CString("ab\0cd", 5); }, "ab\0cd"s},
        {"repeated byte", [] { return CString('x', 3); }, "xxx"},
        {"zero repeats", [] { return CString('x', 0); }, ""},
        {"negative repeats", [] { return CString('x', -2); }, ""},
        {"std::string stops at zero", [] { return CString("ab\0cd"s); }, "ab"},
        {"QString as UTF-8", [] { return CString(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e")); }, "Gr\xC3\xBC\xC3\x9F" "e"},
        {"QString stops at zero", [] { return CString(QString::fromUtf8("a\0b", 3)); }, "a"},
        {"empty QString", [] { return CString(QString()); }, ""},
        {"wide text", [] { return CString(L"\u00e9\U0001D11E"); }, "\xC3\xA9\xF0\x9D\x84\x9E"},
        {"wide text with count", [] { return CString(L"abc", 2); }, "ab"},
        {"wide count past a zero", [&] { return CString(wideWithZero, 3); }, "a"},
        {"null wide text", [] { return CString(static_cast<const wchar_t*>(nullptr)); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString s = c.make();
        EXPECT_EQ(Bytes(s), c.bytes);
        EXPECT_EQ(s.GetAllocLength(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(s[s.GetLength()], '\0');
        EXPECT_EQ(IsTheSharedEmpty(s), c.bytes.empty());
    }
}

TEST(StringConstruction, CopySharesTheBuffer)
{
    CString original("shared");
    {
        CString copy(original);
        EXPECT_EQ(copy.GetData(), original.GetData());
        EXPECT_EQ(Refs(original), 2);
    }
    EXPECT_EQ(Refs(original), 1);
}

TEST(StringConstruction, CopyOfALockedStringGetsItsOwnBuffer)
{
    CString locked("locked");
    locked.LockBuffer();
    CString copy(locked);
    EXPECT_NE(copy.GetData(), locked.GetData());
    EXPECT_STREQ(copy, "locked");
    EXPECT_EQ(Refs(copy), 1);
    EXPECT_EQ(Refs(locked), -1);
}

// ---------------------------------------------------------------------------

TEST(StringAssignment, EmptyTextKeepsAnExclusiveBuffer)
{
    CString s = WithCapacity("0123456789", 10);
    CStringData* buffer = s.GetData();
    s = "";
    EXPECT_EQ(s.GetData(), buffer);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetAllocLength(), 10);

    s = "abc";
    EXPECT_EQ(s.GetData(), buffer) << "a large enough exclusive buffer is reused";
    EXPECT_STREQ(s, "abc");

    s = CString();
    EXPECT_EQ(s.GetData(), buffer) << "the empty source is copied, not shared";
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(StringAssignment, CStringTextOnASharedBufferTakesANewOne)
{
    CString a("first");
    CString b(a);
    b = "other";
    EXPECT_STREQ(a, "first");
    EXPECT_STREQ(b, "other");
    EXPECT_EQ(Refs(a), 1);
    EXPECT_EQ(b.GetAllocLength(), 5);

    b = "much longer text";
    EXPECT_EQ(b.GetAllocLength(), 16) << "exactly the length, no slack";
}

TEST(StringAssignment, SharingBetweenStrings)
{
    CString a("text");
    CString b("other");
    b = a;
    EXPECT_EQ(b.GetData(), a.GetData());
    EXPECT_EQ(Refs(a), 2);

    const CString& alias = b;
    b = alias;
    EXPECT_EQ(Refs(a), 2) << "self-assignment changes nothing";

    CString locked("locked target, long enough");
    CStringData* buffer = locked.GetData();
    locked.LockBuffer();
    locked = a;
    EXPECT_EQ(locked.GetData(), buffer) << "a locked target copies into its own buffer";
    EXPECT_EQ(Refs(locked), -1);
    EXPECT_STREQ(locked, "text");
    EXPECT_EQ(Refs(a), 2);
}

TEST(StringAssignment, OneByte)
{
    CString s;
    s = 'x';
    EXPECT_EQ(Bytes(s), "x");
    EXPECT_EQ(s.GetAllocLength(), 1);

    s = '\0';
    EXPECT_EQ(s.GetLength(), 1) << "the zero byte is a one-byte string";
    EXPECT_EQ(s[0], '\0');
}

TEST(StringAssignment, TextFromTheStringsOwnBuffer)
{
    CString s("abcdef");
    s = static_cast<const char*>(s) + 2;
    EXPECT_STREQ(s, "cdef");

    CString shared("abcdef");
    CString other(shared);
    shared = static_cast<const char*>(shared) + 3;
    EXPECT_STREQ(shared, "def");
    EXPECT_STREQ(other, "abcdef");
}

// ---------------------------------------------------------------------------

TEST(StringConcatenation, OperatorPlusGivesExactCapacity)
{
    const CString ab("ab");
    const CString empty;
    struct Case
    {
        const char* what;
        CString result;
        std::string bytes;
    };
    const Case cases[] = {
        {"string + string", ab + CString("cd"), "abcd"},
        {"string + C string", ab + "xyz", "abxyz"},
        {"C string + string", "xyz" + ab, "xyzab"},
        {"string + null", ab + static_cast<const char*>(nullptr), "ab"},
        {"null + string", static_cast<const char*>(nullptr) + ab, "ab"},
        {"string + byte", ab + 'c', "abc"},
        {"byte + string", 'c' + ab, "cab"},
        {"string + zero byte", ab + '\0', "ab\0"s},
        {"empty + empty", empty + "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Bytes(c.result), c.bytes);
        EXPECT_EQ(c.result.GetAllocLength(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(IsTheSharedEmpty(c.result), c.bytes.empty());
    }
    EXPECT_EQ(Refs(ab), 1);
}

TEST(StringConcatenation, AppendsInPlaceWhenTheBufferHoldsTheSum)
{
    CString s = WithCapacity("ab", 8);
    CStringData* buffer = s.GetData();
    s += "cd";
    s += CString("ef");
    s += 'g';
    s.AppendChar('h');
    EXPECT_EQ(s.GetData(), buffer);
    EXPECT_STREQ(s, "abcdefgh");
    EXPECT_EQ(s.GetAllocLength(), 8);

    s += 'i';
    EXPECT_NE(s.GetData(), buffer);
    EXPECT_STREQ(s, "abcdefghi");
    EXPECT_EQ(s.GetAllocLength(), 9) << "a full buffer grows to exactly the sum";
}

TEST(StringConcatenation, ASharedBufferIsLeftAlone)
{
    CString a("abc");
    CString b(a);
    b += "de";
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "abcde");
    EXPECT_EQ(b.GetAllocLength(), 5);
    EXPECT_EQ(Refs(a), 1);

    CString c(a);
    c.AppendChar('!');
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(c, "abc!");
    EXPECT_EQ(c.GetAllocLength(), 4);
}

TEST(StringConcatenation, AppendingTheStringToItself)
{
    CString s("ab");
    s += s;
    EXPECT_STREQ(s, "abab");
    s += static_cast<const char*>(s) + 1;
    EXPECT_STREQ(s, "ababbab");

    CString roomy = WithCapacity("xy", 10);
    roomy += roomy;
    EXPECT_STREQ(roomy, "xyxy");
}

TEST(StringConcatenation, NothingToAppend)
{
    CString s;
    s += "";
    s += static_cast<const char*>(nullptr);
    s += CString();
    EXPECT_TRUE(IsTheSharedEmpty(s));
}

// ---------------------------------------------------------------------------

TEST(StringBuffer, GetBufferOfASharedString)
{
    CString a("abc");
    CString b(a);
    char* p = b.GetBuffer(10);
    EXPECT_NE(b.GetData(), a.GetData());
    EXPECT_EQ(b.GetAllocLength(), 10);
    EXPECT_EQ(Refs(b), 1) << "handed out, exclusive but not locked";
    EXPECT_STREQ(p, "abc");
    std::strcpy(p, "changed");
    b.ReleaseBuffer();
    EXPECT_STREQ(b, "changed");
    EXPECT_EQ(b.GetLength(), 7);
    EXPECT_STREQ(a, "abc");
}

TEST(StringBuffer, GetBufferKeepsALargeEnoughExclusiveBuffer)
{
    CString s("abcde");
    CStringData* buffer = s.GetData();
    s.GetBuffer(2);
    EXPECT_EQ(s.GetData(), buffer);
    EXPECT_EQ(s.GetAllocLength(), 5);

    CString shared(s);
    s.GetBuffer(2);
    EXPECT_EQ(s.GetAllocLength(), 5) << "capacity max(minimum, length)";
    EXPECT_EQ(Refs(shared), 1);
}

TEST(StringBuffer, ReleaseBufferLengths)
{
    CString s;
    char* p = s.GetBuffer(10);
    std::memcpy(p, "ab\0cd", 6);
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 2) << "-1 measures up to the first zero byte";

    s.GetBuffer(10);
    std::memcpy(s.GetBuffer(10), "ab\0cd", 5);
    s.ReleaseBuffer(5);
    EXPECT_EQ(Bytes(s), "ab\0cd"s);

    s.ReleaseBuffer(50);
    EXPECT_EQ(s.GetLength(), 10) << "a length beyond the capacity stops at it";
}

TEST(StringBuffer, GetBufferSetLength)
{
    CString s("abc");
    char* p = s.GetBufferSetLength(6);
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(s.GetAllocLength(), 6);
    EXPECT_EQ(p[6], '\0');
    EXPECT_EQ(std::string(p, 3), "abc");

    s.GetBufferSetLength(1);
    EXPECT_STREQ(s, "a");
    EXPECT_EQ(s.GetAllocLength(), 6);
}

TEST(StringBuffer, SetLengthThrowsTheInvalidArgumentCode)
{
    CString s = WithCapacity("abc", 5);
    for (int bad : {-1, 6}) {
        SCOPED_TRACE(bad);
        try {
            s.SetLength(bad);
            ADD_FAILURE() << "no exception";
        } catch (int code) {
            EXPECT_EQ(static_cast<unsigned int>(code), 0x80000003u);
        }
        EXPECT_STREQ(s, "abc");
    }
    s.SetLength(5);
    EXPECT_EQ(s.GetLength(), 5);
    s.SetLength(1);
    EXPECT_STREQ(s, "a");
}

TEST(StringBuffer, FreeExtra)
{
    CString s = WithCapacity("abc", 20);
    s.FreeExtra();
    EXPECT_EQ(s.GetAllocLength(), 3);
    EXPECT_STREQ(s, "abc");

    CString blank = WithCapacity("", 20);
    EXPECT_EQ(blank.GetAllocLength(), 20);
    blank.FreeExtra();
    EXPECT_TRUE(IsTheSharedEmpty(blank));
}

TEST(StringBuffer, LockAndUnlock)
{
    CString a("abc");
    CString b(a);
    char* p = b.LockBuffer();
    EXPECT_NE(b.GetData(), a.GetData()) << "locking a shared string copies it first";
    EXPECT_EQ(Refs(b), -1);
    EXPECT_EQ(Refs(a), 1);
    p[0] = 'X';
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "Xbc");

    b.UnlockBuffer();
    EXPECT_EQ(Refs(b), 1);

    CString empty;
    empty.LockBuffer();
    empty.UnlockBuffer();
    EXPECT_TRUE(IsTheSharedEmpty(empty));
    EXPECT_EQ(Refs(empty), -1);
}

TEST(StringBuffer, UnlockingAnUnlockedSharedStringKeepsItsCount)
{
    CString a("abc");
    CString b(a);
    b.UnlockBuffer();
    EXPECT_EQ(Refs(a), 2);
}

TEST(StringBuffer, Empty)
{
    CString a("abc");
    CString b(a);
    b.Empty();
    EXPECT_TRUE(IsTheSharedEmpty(b));
    EXPECT_EQ(Refs(a), 1);

    CString locked("locked");
    CStringData* buffer = locked.GetData();
    locked.LockBuffer();
    locked.Empty();
    EXPECT_EQ(locked.GetData(), buffer);
    EXPECT_EQ(locked.GetLength(), 0);
    EXPECT_EQ(Refs(locked), -1);
}

// ---------------------------------------------------------------------------

TEST(StringSearch, Indexes)
{
    const CString s("abcabc");
    const CString withZero("ab\0cd", 5);
    struct Case
    {
        const char* what;
        int got;
        int expected;
    };
    const Case cases[] = {
        {"Find byte", s.Find('c'), 2},
        {"Find missing byte", s.Find('z'), -1},
        {"Find byte from start", s.Find('a', 1), 3},
        {"Find byte at the last index", s.Find('c', 5), 5},
        {"Find byte from the length", s.Find('x', 6), -1},
        {"Find byte from the length, present", s.Find('a', 6), -1},
        {"Find byte from -1", s.Find('a', -1), -1},
        {"Find text", s.Find("bc"), 1},
        {"Find text from start", s.Find("bc", 2), 4},
        {"Find text from the length", s.Find("", 6), 6},
        {"Find text past the length", s.Find("bc", 7), -1},
        {"Find missing text", s.Find("cb"), -1},
        {"ReverseFind", s.ReverseFind('b'), 4},
        {"ReverseFind missing", s.ReverseFind('z'), -1},
        {"FindOneOf", s.FindOneOf("xc"), 2},
        {"FindOneOf none", s.FindOneOf("xyz"), -1},
        {"Find stops at a zero byte", withZero.Find('c'), -1},
        {"Find text stops at a zero byte", withZero.Find("cd"), -1},
        {"ReverseFind stops at a zero byte", withZero.ReverseFind('d'), -1},
        {"FindOneOf stops at a zero byte", withZero.FindOneOf("d"), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// ---------------------------------------------------------------------------

TEST(StringExtraction, ClampedRanges)
{
    const CString six("abcdef");
    struct Case
    {
        const char* what;
        CString result;
        const char* expected;
    };
    const Case cases[] = {
        {"Mid(5, 3)", six.Mid(5, 3), "f"},
        {"Mid(7, 1)", six.Mid(7, 1), ""},
        {"Mid(6, 1)", six.Mid(6, 1), ""},
        {"Mid(-2, 3)", six.Mid(-2, 3), "abc"},
        {"Mid(2, -1)", six.Mid(2, -1), ""},
        {"Mid(1, 2)", six.Mid(1, 2), "bc"},
        {"Mid(2)", six.Mid(2), "cdef"},
        {"Mid(-3)", six.Mid(-3), "abcdef"},
        {"Mid(9)", six.Mid(9), ""},
        {"Left(-1)", six.Left(-1), ""},
        {"Left(3)", six.Left(3), "abc"},
        {"Left(10)", six.Left(10), "abcdef"},
        {"Right(0)", six.Right(0), ""},
        {"Right(-1)", six.Right(-1), ""},
        {"Right(2)", six.Right(2), "ef"},
        {"Right(10)", six.Right(10), "abcdef"},
        {"SpanIncluding", six.SpanIncluding("bax"), "ab"},
        {"SpanIncluding none", six.SpanIncluding("xyz"), ""},
        {"SpanExcluding", six.SpanExcluding("dc"), "ab"},
        {"SpanExcluding none present", six.SpanExcluding("xyz"), "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(c.result, c.expected);
        const int length = static_cast<int>(std::strlen(c.expected));
        EXPECT_EQ(c.result.GetLength(), length);
        EXPECT_EQ(c.result.GetAllocLength(), length);
        if (length == 0) {
            EXPECT_TRUE(IsTheSharedEmpty(c.result));
        } else {
            EXPECT_NE(c.result.GetData(), six.GetData()) << "each result has a buffer of its own";
        }
    }
    EXPECT_EQ(Refs(six), 1);
}

TEST(StringExtraction, ExtractionKeepsZeroBytes)
{
    const CString s("ab\0cd", 5);
    EXPECT_EQ(Bytes(s.Mid(1, 3)), "b\0c"s);
    EXPECT_EQ(Bytes(s.Right(3)), "\0cd"s);
}

TEST(StringTokenize, PositionsAndEnd)
{
    const CString s(",a,,b");
    int position = 0;
    EXPECT_STREQ(s.Tokenize(",", position), "a");
    EXPECT_EQ(position, 3);
    EXPECT_STREQ(s.Tokenize(",", position), "b");
    EXPECT_EQ(position, 6);
    const CString last = s.Tokenize(",", position);
    EXPECT_TRUE(last.IsEmpty());
    EXPECT_EQ(position, -1);
}

TEST(StringTokenize, SpecialCases)
{
    struct Case
    {
        const char* what;
        const char* text;
        const char* delimiters;
        int start;
        const char* token;
        int position;
    };
    const Case cases[] = {
        {"several delimiters", "a; b;c", "; ", 1, "b", 5},
        {"no delimiter in the text", "abc", ",", 0, "abc", 4},
        {"only delimiters", ",,,", ",", 0, "", -1},
        {"position at the length", "abc", ",", 3, "", -1},
        {"empty string", "", ",", 0, "", -1},
        {"negative position", "abc", ",", -1, "", -1},
        {"null delimiters give the whole string", "a,b", nullptr, 2, "a,b", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int position = c.start;
        EXPECT_STREQ(CString(c.text).Tokenize(c.delimiters, position), c.token);
        EXPECT_EQ(position, c.position);
    }
}

TEST(StringTokenize, LoopOverAllTokens)
{
    const CString path("/usr//local/lib/");
    std::vector<std::string> tokens;
    int position = 0;
    for (CString token = path.Tokenize("/", position); position != -1; token = path.Tokenize("/", position))
        tokens.push_back(token.ToStdString());
    EXPECT_EQ(tokens, (std::vector<std::string>{"usr", "local", "lib"}));
}

// ---------------------------------------------------------------------------

TEST(StringModification, CaseMappingChangesOnlyAsciiLetters)
{
    const CString original("aZ\xC3\xA9\xE4 1!");
    CString upper(original);
    upper.MakeUpper();
    EXPECT_STREQ(upper, "AZ\xC3\xA9\xE4 1!");
    CString lower(original);
    lower.MakeLower();
    EXPECT_STREQ(lower, "az\xC3\xA9\xE4 1!");
    EXPECT_STREQ(original, "aZ\xC3\xA9\xE4 1!") << "copies are written, never the shared buffer";
    EXPECT_EQ(Refs(original), 1);
}

TEST(StringModification, SetAt)
{
    const CString original("abc");
    CString s(original);
    s.SetAt(1, 'X');
    EXPECT_STREQ(s, "aXc");
    EXPECT_STREQ(original, "abc");

    s.SetAt(3, 'Y');
    s.SetAt(-1, 'Y');
    EXPECT_STREQ(s, "aXc") << "indexes outside the text write nothing";
}

TEST(StringModification, ReplaceBytes)
{
    CString s("a\0a-a", 5);
    EXPECT_EQ(s.Replace('a', 'b'), 3) << "zero bytes within the length are passed";
    EXPECT_EQ(Bytes(s), "b\0b-b"s);

    EXPECT_EQ(s.Replace('\0', '+'), 1);
    EXPECT_EQ(Bytes(s), "b+b-b");

    CString copy(s);
    EXPECT_EQ(copy.Replace('b', 'b'), 0);
    EXPECT_EQ(copy.GetData(), s.GetData()) << "equal bytes copy nothing";

    CString empty;
    EXPECT_EQ(empty.Replace('a', 'b'), 0);
    EXPECT_TRUE(IsTheSharedEmpty(empty));
}

TEST(StringModification, ReplaceText)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* from;
        const char* to;
        int count;
        std::string result;
    };
    const Case cases[] = {
        {"growing", "abab", "ab", "xyz", 2, "xyzxyz"},
        {"shrinking", "xyzaxyz", "xyz", "b", 2, "bab"},
        {"null new text deletes", "abcab", "ab", nullptr, 2, "c"},
        {"not overlapping, left to right", "aaaa", "aa", "b", 2, "bb"},
        {"new text holds the old one", "aXa", "a", "aa", 2, "aaXaa"},
        {"no occurrence", "abc", "x", "y", 0, "abc"},
        {"empty old text", "abc", "", "y", 0, "abc"},
        {"null old text", "abc", nullptr, "y", 0, "abc"},
        {"empty string", "", "a", "b", 0, ""},
        {"every zero-terminated segment", "ab\0ab"s, "ab", "xyz", 2, "xyz\0xyz"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString s(c.text.data(), static_cast<int>(c.text.size()));
        EXPECT_EQ(s.Replace(c.from, c.to), c.count);
        EXPECT_EQ(Bytes(s), c.result);
    }
}

TEST(StringModification, ReplaceTextBuffers)
{
    CString grown("abab");
    grown.Replace("ab", "xyz");
    EXPECT_EQ(grown.GetLength(), 6);
    EXPECT_EQ(grown.GetAllocLength(), 6) << "exactly the new length";

    CString roomy = WithCapacity("abab", 10);
    CStringData* buffer = roomy.GetData();
    roomy.Replace("ab", "xyz");
    EXPECT_EQ(roomy.GetData(), buffer);
    EXPECT_STREQ(roomy, "xyzxyz");

    const CString original("abab");
    CString shared(original);
    EXPECT_EQ(shared.Replace("x", "y"), 0);
    EXPECT_EQ(shared.GetData(), original.GetData()) << "no occurrence, nothing changes";
    EXPECT_EQ(shared.Replace("b", "c"), 2);
    EXPECT_STREQ(shared, "acac");
    EXPECT_STREQ(original, "abab");
}

TEST(StringModification, ReplaceWithTheStringsOwnText)
{
    CString s("abab");
    EXPECT_EQ(s.Replace(static_cast<const char*>(s) + 2, "Q"), 2);
    EXPECT_STREQ(s, "QQ");

    CString t = WithCapacity("xy", 10);
    EXPECT_EQ(t.Replace("x", t), 1);
    EXPECT_STREQ(t, "xyy");
}

TEST(StringModification, Remove)
{
    CString s("hello world");
    EXPECT_EQ(s.Remove('l'), 3);
    EXPECT_STREQ(s, "heo word");
    EXPECT_EQ(s.GetLength(), 8);
    EXPECT_EQ(s.Remove('z'), 0);
    EXPECT_STREQ(s, "heo word");
}

TEST(StringModification, InsertByte)
{
    struct Case
    {
        int index;
        const char* result;
    };
    const Case cases[] = {{0, "xabc"}, {1, "axbc"}, {3, "abcx"}, {-5, "xabc"}, {100, "abcx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CString s("abc");
        EXPECT_EQ(s.Insert(c.index, 'x'), 4);
        EXPECT_STREQ(s, c.result);
        EXPECT_EQ(s.GetAllocLength(), 4);
    }

    CString roomy = WithCapacity("abc", 8);
    CStringData* buffer = roomy.GetData();
    roomy.Insert(1, 'x');
    EXPECT_EQ(roomy.GetData(), buffer);
    EXPECT_STREQ(roomy, "axbc");
}

TEST(StringModification, InsertText)
{
    CString s("abc");
    EXPECT_EQ(s.Insert(1, "XY"), 5);
    EXPECT_STREQ(s, "aXYbc");
    EXPECT_EQ(s.GetAllocLength(), 5);
    EXPECT_EQ(s.Insert(-3, "<"), 6);
    EXPECT_EQ(s.Insert(99, ">"), 7);
    EXPECT_STREQ(s, "<aXYbc>");

    const CString original(s);
    EXPECT_EQ(s.Insert(2, ""), 7);
    EXPECT_EQ(s.Insert(2, nullptr), 7);
    EXPECT_EQ(s.GetData(), original.GetData()) << "an empty text changes nothing";

    CString self("ab");
    self.Insert(1, self);
    EXPECT_STREQ(self, "aabb");
}

TEST(StringModification, Delete)
{
    struct Case
    {
        int index;
        int count;
        const char* result;
    };
    const Case cases[] = {
        {2, 100, "ab"}, {0, 2, "cdef"}, {-1, 2, "cdef"}, {2, 2, "abef"},
        {6, 1, "abcdef"}, {1, 0, "abcdef"}, {1, -1, "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "," + std::to_string(c.count));
        CString s("abcdef");
        EXPECT_EQ(s.Delete(c.index, c.count), 6) << "the length before the call";
        EXPECT_STREQ(s, c.result);
    }
}

TEST(StringModification, Trim)
{
    struct Case
    {
        const char* what;
        std::function<void(CString&)> trim;
        std::string text;
        std::string result;
    };
    const Case cases[] = {
        {"TrimLeft white space", [](CString& s) { s.TrimLeft(); }, " \t\n\v\f\rab c ", "ab c "},
        {"TrimRight white space", [](CString& s) { s.TrimRight(); }, " ab c \r\n\t\v\f", " ab c"},
        {"TrimLeft all white", [](CString& s) { s.TrimLeft(); }, "  ", ""},
        {"TrimRight all white", [](CString& s) { s.TrimRight(); }, "  ", ""},
        {"TrimLeft byte", [](CString& s) { s.TrimLeft('x'); }, "xxabxx", "abxx"},
        {"TrimRight byte", [](CString& s) { s.TrimRight('x'); }, "xxabxx", "xxab"},
        {"TrimRight up to the first zero byte", [](CString& s) { s.TrimRight(); }, "ab \0cd "s, "ab"},
        {"TrimRight without trailing run keeps zero bytes", [](CString& s) { s.TrimRight(); }, "ab\0cd "s, "ab\0cd "s},
        {"TrimLeft keeps later zero bytes", [](CString& s) { s.TrimLeft(); }, " a\0b"s, "a\0b"s},
        {"nothing to trim", [](CString& s) { s.TrimLeft(); s.TrimRight(); }, "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString s(c.text.data(), static_cast<int>(c.text.size()));
        c.trim(s);
        EXPECT_EQ(Bytes(s), c.result);
    }
}

TEST(StringModification, WritesNeverReachASharedBuffer)
{
    const CString original("  Hello, World  ");
    const std::vector<std::function<void(CString&)>> edits = {
        [](CString& s) { s.MakeUpper(); },
        [](CString& s) { s.MakeLower(); },
        [](CString& s) { s.SetAt(2, '#'); },
        [](CString& s) { s.Replace('l', 'L'); },
        [](CString& s) { s.Replace("World", "There"); },
        [](CString& s) { s.Remove('o'); },
        [](CString& s) { s.Insert(0, '>'); },
        [](CString& s) { s.Insert(0, ">>"); },
        [](CString& s) { s.Delete(0, 3); },
        [](CString& s) { s.TrimLeft(); },
        [](CString& s) { s.TrimRight(); },
        [](CString& s) { s.TrimLeft(' '); },
        [](CString& s) { s.TrimRight(' '); },
        [](CString& s) { s.ReleaseBuffer(3); },
        [](CString& s) { s.GetBuffer()[0] = '#'; },
        [](CString& s) { s.LockBuffer()[0] = '#'; },
        [](CString& s) { s.Format("%d", 42); },
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE(i);
        CString copy(original);
        edits[i](copy);
        EXPECT_STREQ(original, "  Hello, World  ");
        EXPECT_NE(copy.GetData(), original.GetData());
        EXPECT_EQ(Refs(original), 1);
    }
}

// ---------------------------------------------------------------------------

TEST(StringFormat, CarriageReturnsBecomeLineFeeds)
{
    CString s;
    s.Format("%d\r\n", 5);
    EXPECT_EQ(Bytes(s), "5\n\n");
    s.Format("%s|%c", "a\rb", '\r');
    EXPECT_EQ(Bytes(s), "a\nb|\n");
}

// Starting from the empty string, the capacity is the estimate, or the length
// of the output when that is larger.
TEST(StringFormat, CapacityFollowsTheEstimate)
{
    struct Case
    {
        const char* what;
        std::function<void(CString&)> format;
        const char* text;
        int capacity;
    };
    const Case cases[] = {
        {"plain bytes and %%", [](CString& s) { s.Format("ab%%c"); }, "ab%c", 4},
        {"integer", [](CString& s) { s.Format("%d", 5); }, "5", 32},
        {"integer with width and precision", [](CString& s) { s.Format("%30.5d", 5); }, nullptr, 35},
        {"integer with flags", [](CString& s) { FormatUnchecked(s, "%-+ 05d|", 5); }, "+5   |", 33},
        {"alternate form adds 2", [](CString& s) { s.Format("%#x", 255); }, "0xff", 34},
        {"width from an argument", [](CString& s) { s.Format("%*d", 40, 7); }, nullptr, 40},
        {"pointer", [](CString& s) { s.Format("%p", static_cast<void*>(nullptr)); }, nullptr, 32},
        {"byte string", [](CString& s) { s.Format("<%s>", "hello"); }, "<hello>", 7},
        {"empty byte string counts 1", [](CString& s) { s.Format("%s", ""); }, "", 1},
        {"byte string raised to the width", [](CString& s) { s.Format("%10s", "hi"); }, "        hi", 10},
        {"byte string limited to the precision", [](CString& s) { s.Format("%.2s", "hello"); }, "he", 2},
        {"precision from an argument", [](CString& s) { s.Format("%.*s", 3, "abcdef"); }, "abc", 3},
        {"byte string with h", [](CString& s) { FormatUnchecked(s, "%hs", "abc"); }, "abc", 3},
        {"character", [](CString& s) { s.Format("%c", 'x'); }, "x", 2},
        {"character with width", [](CString& s) { s.Format("%5c", 'x'); }, "    x", 5},
        {"floating point", [](CString& s) { s.Format("%5.2f", 1.5); }, " 1.50", 128},
        {"e and g", [](CString& s) { s.Format("%e%g", 1.0, 2.0); }, "1.000000e+002", 256},
        {"n stores, counts 0", [](CString& s) { int n = 0; s.Format("ab%n", &n); }, "ab", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString s;
        c.format(s);
        if (c.text != nullptr) {
            EXPECT_STREQ(s, c.text);
        }
        EXPECT_EQ(s.GetAllocLength(), c.capacity);
        EXPECT_GE(s.GetAllocLength(), s.GetLength());
    }
}

TEST(StringFormat, OutputLongerThanTheEstimateFits)
{
    CString big;
    big.Format("%f", 1e300);
    EXPECT_EQ(big.ToStdString(), Printed("%f", 1e300));
    EXPECT_GT(big.GetLength(), 128);
    EXPECT_EQ(big.GetAllocLength(), big.GetLength());

    CString upper;
    upper.Format("%E", 12345.678);
    EXPECT_EQ(upper.ToStdString(), Printed("%E", 12345.678));

    CString wide;
    wide.Format("%ls", L"wide text");
    EXPECT_STREQ(wide, "wide text");

    CString roomy = WithCapacity("", 40);
    roomy.Format("%0100d", 7);
    EXPECT_EQ(roomy.GetLength(), 100);
    EXPECT_EQ(roomy.ToStdString(), Printed("%0100d", 7));
}

TEST(StringFormat, ArgumentsThatTheEstimateCannotReadAreSafe)
{
    struct Case
    {
        const char* what;
        std::function<void(CString&)> format;
        std::string expected;
    };
    const Case cases[] = {
        {"null byte string", [](CString& s) { FormatUnchecked(s, "%s|%d", static_cast<const char*>(nullptr), 7); },
         Printed("%s|%d", static_cast<const char*>(nullptr), 7)},
        {"long long before a string", [](CString& s) { s.Format("%lld %s", 5LL, "x"); }, "5 x"},
        {"size_t before a string", [](CString& s) { s.Format("%zu %s", static_cast<size_t>(3), "y"); }, "3 y"},
        {"wide string before a string", [](CString& s) { s.Format("%ls %s", L"w", "z"); }, "w z"},
        {"E before a string", [](CString& s) { s.Format("%E %s", 1.0, "s"); }, "1.000000E+00 s"},
        {"long double before a string", [](CString& s) { s.Format("%.1Lf %s", 2.5L, "t"); }, "2.5 t"},
        {"numbered arguments", [](CString& s) { s.Format("%2$s %1$s", "a", "b"); }, "b a"},
        {"format ends inside a conversion (rejected by printf)", [](CString& s) { FormatUnchecked(s, "ab%"); }, ""},
        {"unknown conversion", [](CString& s) { FormatUnchecked(s, "a%yb%s", "c"); }, Printed("a%yb%s", "c")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString s;
        c.format(s);
        EXPECT_EQ(s.ToStdString(), c.expected);
        EXPECT_GE(s.GetAllocLength(), s.GetLength());
    }
}

TEST(StringFormat, BufferReuseAndSharing)
{
    CString roomy = WithCapacity("old", 100);
    CStringData* buffer = roomy.GetData();
    roomy.Format("%d", 1);
    EXPECT_EQ(roomy.GetData(), buffer) << "a large enough exclusive buffer is written in place";
    EXPECT_EQ(roomy.GetAllocLength(), 100);
    EXPECT_STREQ(roomy, "1");

    CString small = WithCapacity("0123456789abc", 13);
    small.Format("%d", 1);
    EXPECT_EQ(small.GetAllocLength(), 32);

    const CString original("keep");
    CString copy(original);
    copy.Format("%s!", "new");
    EXPECT_STREQ(original, "keep");
    EXPECT_STREQ(copy, "new!");
}

TEST(StringFormat, ArgumentsFromTheStringsOwnBuffer)
{
    CString s("abc");
    s.Format("%s-%s", static_cast<const char*>(s), static_cast<const char*>(s));
    EXPECT_STREQ(s, "abc-abc");

    CString roomy = WithCapacity("xyz", 100);
    roomy.Format("[%s]", static_cast<const char*>(roomy));
    EXPECT_STREQ(roomy, "[xyz]");
}

TEST(StringFormat, ZeroByteInTheOutputEndsTheText)
{
    CString s;
    s.Format("a%cb", '\0');
    EXPECT_EQ(s.GetLength(), 1);
    EXPECT_STREQ(s, "a");
}

TEST(StringFormat, FormatFromTheStringTable)
{
    CString s("before");
    s.Format(61443u);
    EXPECT_EQ(s.ToStdString(), GetMFCString(61443).toStdString());
    s.Format(128);
    EXPECT_STREQ(s, "Quillatone Tarvel Edition");
    s.Format(503u, 1, 2);
    EXPECT_TRUE(s.IsEmpty()) << "an unavailable identifier formats nothing";
}

// ---------------------------------------------------------------------------

TEST(StringTable, FixedIdentifiers)
{
    CString s("unchanged");
    EXPECT_TRUE(s.LoadStringA(128, 0));
    EXPECT_STREQ(s, "Quillatone Tarvel Edition");
    EXPECT_TRUE(s.LoadStringA(128, 0xFFFF)) << "the selector is ignored";

    for (unsigned int id : {500u, 502u, 503u, 504u, 505u, 506u, 507u}) {
        SCOPED_TRACE(id);
        CString kept("unchanged");
        EXPECT_FALSE(kept.LoadStringA(id, 0));
        EXPECT_STREQ(kept, "unchanged");
    }
}

TEST(StringTable, TableTexts)
{
    CString s("unchanged");
    EXPECT_TRUE(s.LoadStringA(61443));
    EXPECT_FALSE(s.IsEmpty());
    EXPECT_EQ(s.ToStdString(), GetMFCString(61443).toStdString());

    EXPECT_TRUE(s.LoadStringA(501)) << "only 500 and 502 to 507 are refused";
    EXPECT_TRUE(s.LoadStringA(61505));
    EXPECT_TRUE(s.IsEmpty()) << "an identifier without text gives the empty string";

    EXPECT_STREQ(CString::LoadString_(128), "Quillatone Tarvel Edition");
    EXPECT_TRUE(CString::LoadString_(503).IsEmpty());
}

// ---------------------------------------------------------------------------

TEST(StringConversion, QtAndStandardStrings)
{
    const CString utf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
    EXPECT_EQ(QString(utf8), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"));
    EXPECT_EQ(CString(QString(utf8)), utf8);
    EXPECT_EQ(utf8.ToStdWString(), L"Gr\u00fc\u00dfe \u20ac");

    const CString withZero("a\0b", 3);
    EXPECT_EQ(QString(withZero).size(), 3) << "the whole length, zero bytes included";
    EXPECT_EQ(withZero.ToStdWString().size(), 3u);
    EXPECT_EQ(withZero.ToStdString(), "a") << "up to the first zero byte";
}

TEST(StringConversion, WideAndUtf8)
{
    const std::wstring wide = L"\u00e9\U0001D11Ex";
    const std::string utf8 = "\xC3\xA9\xF0\x9D\x84\x9Ex";
    EXPECT_EQ(WideToUtf8(wide), utf8);
    EXPECT_EQ(Utf8ToWide(utf8), wide);
    EXPECT_EQ(wide.size(), 3u) << "one wide character per code point";

    std::string out;
    EXPECT_TRUE(WideToUtf8(wide.c_str(), 1, &out));
    EXPECT_EQ(out, "\xC3\xA9");

    std::wstring wout;
    EXPECT_TRUE(Utf8ToWide(utf8.c_str(), -1, &wout));
    EXPECT_EQ(wout, wide);
    EXPECT_TRUE(Utf8ToWide(utf8.c_str(), 2, &wout));
    EXPECT_EQ(wout, L"\u00e9");
}

TEST(StringConversion, Utf8CharacterSteps)
{
    // "a", "\u00e9", "\u4e2d", U+1F600, then a stray continuation byte that
    // belongs to the character before it, as Utf8PrefixLength counts.
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xA9";
    const int size = static_cast<int>(text.size());
    std::vector<int> forward{0};
    while (forward.back() < size)
        forward.push_back(Utf8NextCharacter(text.data(), size, forward.back()));
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 3, 6, 11}));
    std::vector<int> backward{size};
    while (backward.back() > 0)
        backward.push_back(Utf8PreviousCharacter(text.data(), size, backward.back()));
    EXPECT_EQ(backward, (std::vector<int>{11, 6, 3, 1, 0}));
    // From inside a character: to the next start, back to its own start.
    EXPECT_EQ(Utf8NextCharacter(text.data(), size, 4), 6);
    EXPECT_EQ(Utf8PreviousCharacter(text.data(), size, 5), 3);
    // Outside the text.
    EXPECT_EQ(Utf8NextCharacter(text.data(), size, -3), 0);
    EXPECT_EQ(Utf8NextCharacter(text.data(), size, 40), size);
    EXPECT_EQ(Utf8PreviousCharacter(text.data(), size, 0), 0);
    EXPECT_EQ(Utf8PreviousCharacter(text.data(), size, 40), 6);
    EXPECT_EQ(Utf8NextCharacter("", 0, 0), 0);
    for (int position : forward)
        EXPECT_EQ(Utf8PrefixLength(text.data(), size, position), position) << "the same boundaries";
}

TEST(StringCompare, ByteWiseUpToTheFirstZero)
{
    const CString abc("abc");
    const CString withZero("ab\0x", 4);
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc == CString("abc"));
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE(abc < "abd");
    EXPECT_TRUE("abd" > abc);
    EXPECT_TRUE(abc <= CString("abc"));
    EXPECT_TRUE(abc >= "ab");
    EXPECT_TRUE(withZero == "ab");
    EXPECT_TRUE(CString("\xC3\xA9") > "z") << "bytes compare unsigned, as strcmp";
    EXPECT_LT(abc.Compare("b"), 0);
    EXPECT_GT(abc.Compare("ABC"), 0);
    EXPECT_EQ(abc.Compare("abc"), 0);
}

TEST(StringCompare, IgnoringCase)
{
    EXPECT_EQ(CString("Hello").CompareNoCase("hELLO"), 0);
    EXPECT_LT(CString("a").CompareNoCase("B"), 0);
    EXPECT_EQ(CString::CompareIgnoringCase("Path/File.ENF", "path/file.enf"), 0);
    EXPECT_GT(CString::CompareIgnoringCase("b", "A"), 0);
}

// ---------------------------------------------------------------------------

TEST(StringElements, HashKey)
{
    EXPECT_EQ(HashKey(""), 0u);
    EXPECT_EQ(HashKey("a"), 97u);
    EXPECT_EQ(HashKey("ab"), 97u * 33u + 98u);
    EXPECT_EQ(HashKey("\xFF"), 0xFFFFFFFFu) << "a byte above 127 adds a negative value";
    EXPECT_EQ(HashKey("a\x80"), 97u * 33u - 128u);
    EXPECT_EQ(HashKey("ab\0cd"), HashKey("ab"));
}

TEST(StringElements, ConstructCopyAndDestruct)
{
    alignas(CString) unsigned char storage[3 * sizeof(CString)];
    CString* elements = reinterpret_cast<CString*>(storage);
    ConstructElements(elements, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(IsTheSharedEmpty(elements[i]));

    const CString source[3] = {CString("a"), CString("b"), CString("c")};
    CopyElements(elements, source, 3);
    EXPECT_EQ(elements[1].GetData(), source[1].GetData());
    EXPECT_EQ(Refs(source[1]), 2);

    elements[2].LockBuffer();
    DestructElements(elements, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(IsTheSharedEmpty(elements[i]));
        EXPECT_EQ(Refs(source[i]), 1);
    }
}

// Copies of one string made and dropped on several threads at once leave the
// count where it was.
TEST(StringThreads, CountsChangeAtomically)
{
    const CString shared("shared between threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                CString copy(shared);
                CString another;
                another = copy;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(Refs(shared), 1);
    EXPECT_STREQ(shared, "shared between threads");
}

} // namespace
} // namespace qn
