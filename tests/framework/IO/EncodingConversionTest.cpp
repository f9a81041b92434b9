// Conversions between UTF-8, ISO 8859-1 and the Japanese encodings.
#include "Mac/MacMFC/IO/EncodingConversion.h"

#include <gtest/gtest.h>

#include <string>

namespace qn {
namespace {

using Enc = CEncodingConversion;

// "Nihongo no gakufu" (Japanese score) and a few kana, in each encoding.
const std::string kUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\xA5\xBD\xE8\xAD\x9C";
const std::string kShiftJis = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x8A\x79\x95\x88";
const std::string kEucJp = "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xB3\xDA\xC9\xE8";
const std::string kIso2022Jp = "\x1B$BF|K\\8l$N3ZIh\x1B(B";

TEST(EncodingConversion, Latin1ToUtf8AndBack)
{
    struct Case { std::string latin1; std::string utf8; };
    const Case cases[] = {
        {"\xE9", "\xC3\xA9"},
        {"Caf\xE9 cr\xE8me \xA9 \xFF", "Caf\xC3\xA9 cr\xC3\xA8me \xC2\xA9 \xC3\xBF"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        Enc::ConvertToUtf8(c.latin1, Enc::ISO_8859_1, out);
        EXPECT_EQ(out, c.utf8);
        Enc::ConvertFromUtf8(c.utf8, Enc::ISO_8859_1, out);
        EXPECT_EQ(out, c.latin1);

        CString mfc;
        Enc::ConvertToUtf8(CString(c.latin1), Enc::ISO_8859_1, mfc);
        EXPECT_EQ(std::string(mfc.GetString()), c.utf8);
        Enc::Convert(CString(c.utf8), Enc::UTF_8, mfc, Enc::ISO_8859_1);
        EXPECT_EQ(std::string(mfc.GetString()), c.latin1);
    }
}

TEST(EncodingConversion, ShiftJisToUtf8AndBack)
{
    std::string out;
    Enc::ConvertToUtf8(kShiftJis, Enc::JAPANESE_AUTO, out);
    EXPECT_EQ(out, kUtf8);
    Enc::ConvertFromUtf8(kUtf8, Enc::JAPANESE_AUTO, out);
    EXPECT_EQ(out, kShiftJis);
}

// Japanese text is never empty: whichever variant the bytes are in, the
// detector picks the codec that reads them.
TEST(EncodingConversion, JapaneseVariantIsDetectedFromTheBytes)
{
    struct Case { const char* name; std::string bytes; const char* codec; };
    const Case cases[] = {
        {"Shift-JIS", kShiftJis, "Shift-JIS"},
        {"EUC-JP", kEucJp, "EUC-JP"},
        {"ISO-2022-JP", kIso2022Jp, "ISO-2022-JP"},
        {"Shift-JIS kana", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", "Shift-JIS"},
        {"EUC-JP kana", "\xA4\xB3\xA4\xF3\xA4\xCB\xA4\xC1\xA4\xCF", "EUC-JP"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Enc::DetectJapaneseCodec(c.bytes.data(), static_cast<int>(c.bytes.size())), c.codec) << c.name;
        std::string out;
        Enc::ConvertToUtf8(c.bytes, Enc::JAPANESE_AUTO, out);
        EXPECT_FALSE(out.empty()) << c.name;
    }
    std::string out;
    Enc::ConvertToUtf8(kEucJp, Enc::JAPANESE_AUTO, out);
    EXPECT_EQ(out, kUtf8);
    Enc::ConvertToUtf8(kIso2022Jp, Enc::JAPANESE_AUTO, out);
    EXPECT_EQ(out, kUtf8);
}

TEST(EncodingConversion, PlainAsciiPassesThroughTheJapaneseCodecUnchanged)
{
    std::string out;
    Enc::ConvertToUtf8(std::string("Allegro \\ ~ 120"), Enc::JAPANESE_AUTO, out);
    EXPECT_EQ(out, "Allegro \\ ~ 120");
}

TEST(EncodingConversion, Utf8ToUtf8RepairsMalformedBytesOnly)
{
    std::string out;
    Enc::Convert(kUtf8, Enc::UTF_8, out, Enc::UTF_8);
    EXPECT_EQ(out, kUtf8);
    Enc::Convert(std::string("a\xFF" "b"), Enc::UTF_8, out, Enc::UTF_8);
    EXPECT_EQ(out, "a\xEF\xBF\xBD" "b");
}

TEST(EncodingConversion, TextEndsAtItsFirstZeroByte)
{
    std::string out;
    Enc::ConvertToUtf8(std::string("ab\0\xE9", 4), Enc::ISO_8859_1, out);
    EXPECT_EQ(out, "ab");
    Enc::Convert(std::string("\xC3\xA9\0z", 4), Enc::UTF_8, out, Enc::ISO_8859_1);
    EXPECT_EQ(out, "\xE9");
}

TEST(EncodingConversion, UnknownCodeBehavesLikeUtf8)
{
    const auto unknown = static_cast<Enc::Encoding>(0x42);
    EXPECT_EQ(Enc::FromStoredCode(0x42), Enc::UTF_8);
    EXPECT_EQ(Enc::FromStoredCode(0), Enc::UTF_8);
    std::string out;
    Enc::Convert(std::string("\xC3\xA9"), unknown, out, Enc::ISO_8859_1);
    EXPECT_EQ(out, "\xE9");
    Enc::Convert(std::string("\xE9"), Enc::ISO_8859_1, out, unknown);
    EXPECT_EQ(out, "\xC3\xA9");
}

TEST(EncodingConversion, BetweenTwoNonUtf8EncodingsThroughUtf8)
{
    std::string out;
    Enc::Convert(kShiftJis, Enc::JAPANESE_AUTO, out, Enc::ISO_8859_1);
    EXPECT_EQ(out, std::string(6, '?'));  // the Latin-1 codec's substitute
    Enc::Convert(std::string("A\xE9"), Enc::ISO_8859_1, out, Enc::JAPANESE_AUTO);
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(out[0], 'A');
}

} // namespace
} // namespace qn
