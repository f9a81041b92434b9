// Lyric syllables: joining, the diagnostic text and the bytes inside a
// vertical event's record.
#include "EnfBytes.h"
#include "EnfDamage.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Chunks/LyricSyllabe.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;

std::vector<char> Saved(const CLyricSyllabe& syllable)
{
    CENFSaver saver{CString()};
    syllable.SaveSelf(saver);
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

CLyricSyllabe Loaded(const std::vector<char>& bytes, CLyricSyllabe syllable = {})
{
    CENFLoader loader(bytes, nullptr);
    syllable.LoadSelf(loader);
    EXPECT_TRUE(loader.IsAtEnd());
    return syllable;
}

TEST(LyricSyllabe, ANewSyllableIsEmpty)
{
    const CLyricSyllabe empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetText(), "");
    EXPECT_EQ(empty.GetSeparator(), ' ');
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetLine(), 0);
    EXPECT_TRUE(CLyricSyllabe("", '-', 3).IsEmpty());
    EXPECT_FALSE(CLyricSyllabe("la", '-', 3).IsEmpty());
}

TEST(LyricSyllabe, JoiningTwoSyllablesMakesOneWord)
{
    CLyricSyllabe lo("lo", '-', 0);
    EXPECT_TRUE(lo.JoinWith(CLyricSyllabe("ve", ' ', 1)));
    EXPECT_EQ(lo.GetText(), "love");
    EXPECT_EQ(lo.GetSeparator(), ' ');
    EXPECT_EQ(lo.GetLine(), 0);
}

TEST(LyricSyllabe, AnEmptySyllableTakesTheOtherWhole)
{
    CLyricSyllabe other("sing", '_', 4);
    other.SetWidth(120);
    CLyricSyllabe empty;
    EXPECT_TRUE(empty.JoinWith(other));
    EXPECT_EQ(empty, other);

    CLyricSyllabe word("word", ' ', 2);
    const CLyricSyllabe before = word;
    EXPECT_TRUE(word.JoinWith(CLyricSyllabe()));
    EXPECT_EQ(word, before);

    CLyricSyllabe nothing;
    EXPECT_FALSE(nothing.JoinWith(CLyricSyllabe()));
    EXPECT_TRUE(nothing.IsEmpty());
}

TEST(LyricSyllabe, DescribesItselfOnOneLine)
{
    EXPECT_STREQ(CLyricSyllabe("Ky", '-', 2).GetDescription().GetString(), "\t2: \"Ky\"\t '-'\r\n");
    EXPECT_STREQ(CLyricSyllabe("", ' ', 5).GetDescription().GetString(), "\t5: ---- empty lyric line\r\n");
}

TEST(LyricSyllabe, AnEmptySyllableIsOneByte)
{
    EXPECT_EQ(Saved(CLyricSyllabe()), Bytes({0x01}));  // empty marker
}

TEST(LyricSyllabe, ASyllableIsItsLineSeparatorAndText)
{
    EXPECT_EQ(Saved(CLyricSyllabe("Glo", '-', 3)), Concat({
                                                       U8(0),      // not empty
                                                       U8(3),      // line
                                                       U8('-'),    // separator
                                                       Str("Glo"), // text, UTF-8
                                                   }));
}

TEST(LyricSyllabe, OnlyTheLowByteOfTheLineIsKept)
{
    const CLyricSyllabe loaded = Loaded(Saved(CLyricSyllabe("ri", ' ', 300)));
    EXPECT_EQ(loaded.GetLine(), 44);
    EXPECT_EQ(loaded.GetText(), "ri");
    EXPECT_FALSE(loaded.IsEmpty());
}

TEST(LyricSyllabe, ReadsTheHandMadeBytes)
{
    const CLyricSyllabe loaded = Loaded(Concat({U8(0), U8(255), U8('_'), Str("a\xC3\xA9")}));
    EXPECT_EQ(loaded.GetLine(), 255);
    EXPECT_EQ(loaded.GetSeparator(), '_');
    EXPECT_EQ(loaded.GetText(), "a\xC3\xA9");
    // Any marker other than 1 is a syllable with text.
    EXPECT_EQ(Loaded(Concat({U8(7), U8(1), U8(' '), Str("x")})).GetText(), "x");
}

TEST(LyricSyllabe, AnEmptyMarkerKeepsTheOtherFields)
{
    const CLyricSyllabe loaded = Loaded(Bytes({0x01}), CLyricSyllabe("old", '-', 9));
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_EQ(loaded.GetText(), "old");
    EXPECT_EQ(loaded.GetLine(), 9);
}

TEST(LyricSyllabe, ATruncatedSyllableIsDamage)
{
    CENFLoader loader(Concat({U8(0), U8(1), U8('-'), U8(3), U16(5), Bytes("ab")}), nullptr);
    CLyricSyllabe syllable;
    EXPECT_EQ(DamageMessageOf([&] { syllable.LoadSelf(loader); }), kStringFileCorrupted);
}

TEST(LyricSyllabe, LinesAreACountAndTheSyllables)
{
    const std::vector<CLyricSyllabe> lines = {CLyricSyllabe("A", '-', 0), CLyricSyllabe(), CLyricSyllabe("men", ' ', 2)};
    CENFSaver saver{CString()};
    CLyricSyllabe::SaveLines(saver, lines);
    const std::vector<char> bytes(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
    EXPECT_EQ(bytes, Concat({U8(3),                                   // count
                             U8(0), U8(0), U8('-'), Str("A"),         // line 0
                             U8(1),                                   // line 1: empty
                             U8(0), U8(2), U8(' '), Str("men")}));   // line 2
    CENFLoader loader(bytes, nullptr);
    std::vector<CLyricSyllabe> loaded;
    CLyricSyllabe::LoadLines(loader, loaded);
    EXPECT_EQ(loaded, lines);
}

TEST(LyricSyllabe, NoMoreLinesAreWrittenThanTheCountByteHolds)
{
    std::vector<CLyricSyllabe> lines(300);
    CENFSaver saver{CString()};
    CLyricSyllabe::SaveLines(saver, lines);
    ASSERT_EQ(saver.GetLength(), 1 + 255);
    EXPECT_EQ(static_cast<unsigned char>(saver.GetBytes()[0]), 255);
    CENFLoader loader(&saver, nullptr);
    std::vector<CLyricSyllabe> loaded;
    CLyricSyllabe::LoadLines(loader, loaded);
    EXPECT_EQ(loaded.size(), 255u);
    EXPECT_TRUE(loader.IsAtEnd());
}

} // namespace
} // namespace qn
