#include "Mac/MacMFC/IO/EncodingConversion.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTextCodec>

#include <cstring>

namespace qn {

namespace {

constexpr const char* kLatin1Codec = "ISO 8859-1";
constexpr const char* kUtf8Codec = "UTF-8";
constexpr const char* kShiftJisCodec = "Shift-JIS";
constexpr const char* kEucJpCodec = "EUC-JP";
constexpr const char* kIso2022JpCodec = "ISO-2022-JP";

// Japanese text is written back as Shift-JIS, the variant Japanese systems
// of the time stored.
constexpr const char* kJapaneseOutputCodec = kShiftJisCodec;

bool HasEscape(const char* bytes, int size)
{
    return std::memchr(bytes, 0x1B, static_cast<std::size_t>(size)) != nullptr;
}

bool IsPlainAscii(const char* bytes, int size)
{
    for (int i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80 || bytes[i] == 0x1B)
            return false;
    }
    return true;
}

// How unlikely a decoded text is to be the right reading: replacement
// characters weigh most, then control characters (the marks of a wrong
// multi-byte reading), private-use characters, and half-width katakana,
// which a wrong Shift-JIS reading of EUC-JP text produces in numbers.
long long Implausibility(const QString& text, int invalidChars)
{
    long long score = 1000LL * invalidChars;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == 0xFFFD)
            score += 1000;
        else if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || (u >= 0x7F && u < 0xA0))
            score += 100;
        else if (u >= 0xE000 && u < 0xF900)
            score += 10;
        else if (u >= 0xFF61 && u <= 0xFF9F)
            score += 1;
    }
    return score;
}

long long DecodingScore(const char* codecName, const char* bytes, int size)
{
    QTextCodec* codec = QTextCodec::codecForName(codecName);
    if (codec == nullptr)
        return -1;
    QTextCodec::ConverterState state;
    const QString text = codec->toUnicode(bytes, size, &state);
    return Implausibility(text, state.invalidChars);
}

QTextCodec* DecoderFor(CEncodingConversion::Encoding from, const char* bytes, int size)
{
    switch (from) {
    case CEncodingConversion::ISO_8859_1:
        return QTextCodec::codecForName(kLatin1Codec);
    case CEncodingConversion::JAPANESE_AUTO:
        return QTextCodec::codecForName(CEncodingConversion::DetectJapaneseCodec(bytes, size));
    default:
        return QTextCodec::codecForName(kUtf8Codec);
    }
}

QTextCodec* EncoderFor(CEncodingConversion::Encoding to)
{
    switch (to) {
    case CEncodingConversion::ISO_8859_1:
        return QTextCodec::codecForName(kLatin1Codec);
    case CEncodingConversion::JAPANESE_AUTO:
        return QTextCodec::codecForName(kJapaneseOutputCodec);
    default:
        return QTextCodec::codecForName(kUtf8Codec);
    }
}

std::string ToStd(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

CEncodingConversion::Encoding CEncodingConversion::FromStoredCode(unsigned char code)
{
    if (code == ISO_8859_1 || code == JAPANESE_AUTO)
        return static_cast<Encoding>(code);
    return UTF_8;
}

// Qt 5 has no detecting Japanese codec of its own (where the name
// "x-JISAutoDetect" is known at all, it is an alias of Shift-JIS), so the
// variant is chosen here: the candidate whose reading of the bytes looks
// most like real text.  Ties go to Shift-JIS.
const char* CEncodingConversion::DetectJapaneseCodec(const char* bytes, int size)
{
    if (size <= 0 || IsPlainAscii(bytes, size))
        return kShiftJisCodec;
    const char* candidates[] = {kShiftJisCodec, kEucJpCodec, kIso2022JpCodec};
    const char* best = kShiftJisCodec;
    long long bestScore = -1;
    for (const char* name : candidates) {
        if (name == kIso2022JpCodec && !HasEscape(bytes, size))
            continue;
        const long long score = DecodingScore(name, bytes, size);
        if (score < 0)
            continue;
        if (bestScore < 0 || score < bestScore) {
            best = name;
            bestScore = score;
        }
    }
    return best;
}

std::string CEncodingConversion::ToUtf8(const char* bytes, Encoding from)
{
    const int size = static_cast<int>(std::strlen(bytes));
    QTextCodec* codec = DecoderFor(FromStoredCode(from), bytes, size);
    if (codec == nullptr)
        return std::string();
    return ToStd(codec->toUnicode(bytes, size).toUtf8());
}

std::string CEncodingConversion::FromUtf8(const char* bytes, Encoding to)
{
    QTextCodec* codec = EncoderFor(FromStoredCode(to));
    if (codec == nullptr)
        return std::string();
    const QByteArray encoded = codec->fromUnicode(QString::fromUtf8(bytes));
    return std::string(encoded.constData(), qstrnlen(encoded.constData(), static_cast<uint>(encoded.size())));
}

void CEncodingConversion::ConvertToUtf8(const CString& text, Encoding from, CString& out)
{
    out = CString(ToUtf8(text.GetString(), from));
}

void CEncodingConversion::ConvertToUtf8(const std::string& text, Encoding from, std::string& out)
{
    out = ToUtf8(text.c_str(), from);
}

void CEncodingConversion::ConvertFromUtf8(const CString& text, Encoding to, CString& out)
{
    out = CString(FromUtf8(text.GetString(), to));
}

void CEncodingConversion::ConvertFromUtf8(const std::string& text, Encoding to, std::string& out)
{
    out = FromUtf8(text.c_str(), to);
}

void CEncodingConversion::Convert(const CString& text, Encoding from, CString& out, Encoding to)
{
    std::string converted;
    Convert(text.ToStdString(), from, converted, to);
    out = CString(converted);
}

void CEncodingConversion::Convert(const std::string& text, Encoding from, std::string& out, Encoding to)
{
    from = FromStoredCode(from);
    to = FromStoredCode(to);
    if (from == UTF_8) {
        out = FromUtf8(text.c_str(), to);
        return;
    }
    if (to == UTF_8) {
        out = ToUtf8(text.c_str(), from);
        return;
    }
    out = FromUtf8(ToUtf8(text.c_str(), from).c_str(), to);
}

} // namespace qn
