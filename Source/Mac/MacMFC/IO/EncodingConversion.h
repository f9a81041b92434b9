// Conversion of stored text between the encodings a score file may use.
// Inside the program all text is UTF-8; the ENF reader converts a stored
// string when its encoding differs from the one its caller asks for, and the
// ENF writer turns text into UTF-8 before storing it.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <string>

namespace qn {

// Text encodings of stored strings (Mac/MacMFC/IO/EncodingConversion.h)
class CEncodingConversion
{
public:
    // The code stored in front of every string of a score file.  Any other
    // code is treated like UTF_8.
    enum Encoding : unsigned char
    {
        ISO_8859_1 = 1,     // the implied encoding of files older than 583
        JAPANESE_AUTO = 2,  // Japanese, variant detected from the bytes
        UTF_8 = 3           // the only code the writer stores
    };

    // Each input is read up to its first zero byte; the output replaces the
    // content of `out`.  Bytes a codec cannot convert are replaced by the
    // codec's substitutes; a missing codec gives an empty output.
    static void ConvertToUtf8(const CString& text, Encoding from, CString& out);
    static void ConvertToUtf8(const std::string& text, Encoding from, std::string& out);
    static void ConvertFromUtf8(const CString& text, Encoding to, CString& out);
    static void ConvertFromUtf8(const std::string& text, Encoding to, std::string& out);
    // Between any two codes.  3 to 3 still passes through the codec, so
    // malformed UTF-8 comes out well formed.
    static void Convert(const CString& text, Encoding from, CString& out, Encoding to);
    static void Convert(const std::string& text, Encoding from, std::string& out, Encoding to);

    // The code a stored encoding byte stands for: unknown bytes become UTF_8.
    static Encoding FromStoredCode(unsigned char code);

    // Japanese text whose variant is unknown: the name of the codec among
    // "Shift-JIS", "EUC-JP" and "ISO-2022-JP" that reads the bytes best.
    // Used where the platform's Qt has no "x-JISAutoDetect" codec.
    static const char* DetectJapaneseCodec(const char* bytes, int size);

private:
    static std::string ToUtf8(const char* bytes, Encoding from);
    static std::string FromUtf8(const char* bytes, Encoding to);
};

} // namespace qn
