// The voice table's block inside the score's record.
#include "EnfTestSupport.h"
#include "Score/Settings/InstrumentTemplates.h"
#include "Score/Settings/Voices.h"
#include "FileFaults.h"
#include "TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

std::vector<char> Saved(const CVoices& voices)
{
    CENFSaver saver{CString()};
    voices.Save(saver);
    return WrittenBytes(saver);
}

TEST(Voices, APercussionVoiceAtPosition5IsStoredWithBit15)
{
    CVoices voices{CVoices::Empty{}};
    voices.m_nCount = 6;
    voices.m_nInstrSet = 2;
    for (int i = 0; i < 6; ++i)
        voices.m_aVoices[static_cast<std::size_t>(i)].nIndex = static_cast<int16_t>(i);
    tagVoice& drum = voices.m_aVoices[5];
    std::strcpy(drum.szName, "Drum");
    std::strcpy(drum.szShortName, "Dr");
    drum.nProgram = 118;
    drum.nTranspose = -12;
    drum.crColor = 0x123456;
    drum.bPercussion = 1;
    const std::vector<char> saved = Saved(voices);
    const std::vector<char> lastVoice = Concat({
        U16(0x8005),                                  // position 5, percussion
        U8(3), U16(26), FixedField("Drum", 26),            // the whole name field
        U8(3), U16(12), FixedField("Dr", 12),              // the whole short-name field
        U16(118), U16(0xFFF4), U32(0x123456),         // program, transposition, colour
    });
    ASSERT_GE(saved.size(), lastVoice.size());
    EXPECT_EQ(std::vector<char>(saved.end() - static_cast<long>(lastVoice.size()), saved.end()), lastVoice);
    EXPECT_EQ(std::vector<char>(saved.begin(), saved.begin() + 4), Concat({U16(6), U16(2)}));

    CENFLoader loader(saved, nullptr);
    CVoices read{CVoices::Empty{}};
    read.Load(loader);
    EXPECT_EQ(read, voices);
    EXPECT_EQ(read.m_aVoices[5].nIndex, 5);
    EXPECT_EQ(read.m_aVoices[5].bPercussion, 1);
}

TEST(Voices, FilesOfVersion275HoldFourMoreBytesAfterTheProgram)
{
    struct Case
    {
        unsigned short version;
        std::vector<char> extra;
    };
    for (const Case& c : {Case{275, U32(0xDEADBEEF)}, Case{276, {}}}) {
        const std::vector<char> block = Concat({
            U16(1), U16(0),                           // one voice, instrument set 0
            U16(0),                                   // position 0
            OldStr(std::string("Tuba").append(22, '\0')), OldStr(std::string("Tb").append(10, '\0')),
            U16(58),                                  // program
            c.extra,                                  // four bytes of old files
            U16(0xFFF4), U32(0x9595FF),               // transposition, colour
        });
        CENFLoader loader(block, nullptr);
        loader.m_version = c.version;
        CVoices voices;
        voices.Load(loader);
        EXPECT_TRUE(loader.IsAtEnd()) << c.version;
        EXPECT_STREQ(voices.m_aVoices[0].szName, "Tuba");
        EXPECT_EQ(voices.m_aVoices[0].nTranspose, -12);
        EXPECT_EQ(voices.m_aVoices[0].crColor, 0x9595FFu);
    }
}

TEST(Voices, ACountOutsideTheTableIsDamageAndChangesNothing)
{
    for (unsigned count : {257u, 0xFFFFu}) {
        CENFLoader loader(Concat({U16(count), U16(0)}), nullptr);
        CVoices voices;
        voices.m_nCount = 3;
        EXPECT_TRUE(DamageOf([&] { voices.Load(loader); }).has_value()) << count;
        EXPECT_EQ(voices.m_nCount, 3);
    }
}

TEST(Voices, ANameFillingItsWholeFieldStillEnds)
{
    CENFLoader loader(Concat({U16(1), U16(0), U16(0), Str(std::string(26, 'x')), Str(std::string(12, 'y')),
                              U16(0), U16(0), U32(0)}),
                      nullptr);
    CVoices voices;
    voices.Load(loader);
    EXPECT_EQ(std::strlen(voices.m_aVoices[0].szName), 25u);
    EXPECT_EQ(std::strlen(voices.m_aVoices[0].szShortName), 11u);
}

// A template text with `count` voice lines named Vn / vn, program n.
QByteArray TemplateText(int count, const char* header = nullptr)
{
    QByteArray text = header != nullptr ? QByteArray(header)
                                        : QByteArray(CVoices::FormatTemplateHeader(count, 2, 8).c_str());
    for (int i = 0; i < count; ++i) {
        const std::string name = "V" + std::to_string(i);
        const std::string shortName = "v" + std::to_string(i);
        text += CVoices::FormatTemplateLine(i, name.c_str(), shortName.c_str(), i, -i, 0x10000u + i).c_str();
    }
    return text;
}

bool ReadText(CVoices& voices, QByteArray text)
{
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    return voices.LoadFromStream(buffer);
}

CVoices TableOf(int count)
{
    CVoices voices;
    voices.m_nInstrSet = 5;
    voices.m_nDrumSet = 9;
    for (int i = 0; i < count; ++i) {
        voices.m_nCount = static_cast<int16_t>(i + 1);
        voices.SetDefault(i);
        voices.m_aVoices[static_cast<std::size_t>(i)].crColor = 0xABCDEF;
    }
    return voices;
}

// A new table holds the built-in voices, the same a score's template text
// gives; the empty one holds none.
TEST(VoicesText, ANewTableHoldsTheBuiltInVoices)
{
    const CVoices voices;
    CVoices loaded{CVoices::Empty{}};
    ASSERT_TRUE(loaded.LoadTemplate());
    EXPECT_EQ(voices, loaded);
    EXPECT_EQ(voices.m_nCount, kBuiltInTemplateCount);
    const auto& rows = BuiltInInstrumentTemplates();
    for (int i = 0; i < voices.m_nCount; ++i) {
        SCOPED_TRACE(i);
        const tagVoice& voice = voices.m_aVoices[static_cast<std::size_t>(i)];
        EXPECT_EQ(voice.nIndex, i);
        EXPECT_EQ(voice.nProgram, rows[static_cast<std::size_t>(i)].program);
        EXPECT_EQ(voice.nTranspose, rows[static_cast<std::size_t>(i)].transpose);
    }
    EXPECT_EQ(CVoices(CVoices::Empty{}).m_nCount, 0);
}

TEST(VoicesText, ASetDefaultVoiceIsAPianoThatKeepsItsColour)
{
    CVoices voices = TableOf(1);
    voices.m_aVoices[0].bPercussion = 1;
    voices.m_aVoices[0].nProgram = 40;
    EXPECT_EQ(voices.SetDefault(0), 0);
    EXPECT_STREQ(voices.m_aVoices[0].szName, "Piano");
    EXPECT_STREQ(voices.m_aVoices[0].szShortName, "Piano");
    EXPECT_EQ(voices.m_aVoices[0].nProgram, 0);
    EXPECT_EQ(voices.m_aVoices[0].bPercussion, 0);
    EXPECT_EQ(voices.m_aVoices[0].crColor, 0xABCDEFu);
    EXPECT_EQ(voices.m_nCount, 1);
}

TEST(VoicesText, TheTableTakesTheTextsCountGrowingOrShrinking)
{
    struct Case
    {
        int before;
        int lines;
    };
    for (const Case c : {Case{69, 10}, Case{10, 69}}) {
        SCOPED_TRACE(c.before);
        CVoices voices = TableOf(c.before);
        ASSERT_TRUE(ReadText(voices, TemplateText(c.lines)));
        EXPECT_EQ(voices.m_nCount, c.lines);
        EXPECT_EQ(voices.m_nInstrSet, 2);
        EXPECT_EQ(voices.m_nDrumSet, 8);
        for (int i = 0; i < c.lines; ++i) {
            const tagVoice& voice = voices.m_aVoices[static_cast<std::size_t>(i)];
            EXPECT_EQ(std::string(voice.szName), "V" + std::to_string(i));
            EXPECT_EQ(std::string(voice.szShortName), "v" + std::to_string(i));
            EXPECT_EQ(voice.nProgram, i);
            EXPECT_EQ(voice.nTranspose, -i);
            EXPECT_EQ(voice.crColor, 0x10000u + static_cast<unsigned>(i));
            EXPECT_EQ(voice.nIndex, i);
        }
    }
}

TEST(VoicesText, AVoiceKeepsItsPercussionMarkWhenALineOverwritesIt)
{
    CVoices voices = TableOf(5);
    voices.m_aVoices[3].bPercussion = 1;
    ASSERT_TRUE(ReadText(voices, TemplateText(5)));
    EXPECT_EQ(voices.m_aVoices[3].bPercussion, 1);
    EXPECT_STREQ(voices.m_aVoices[3].szName, "V3");
}

TEST(VoicesText, BadTextsFailAtTheStatedPoint)
{
    // A count of 0 (or less) changes nothing.
    for (const char* header : {"0, 0, 7,\n", "-3, 0, 7,\n", ""}) {
        CVoices voices = TableOf(4);
        const CVoices before = voices;
        EXPECT_FALSE(ReadText(voices, TemplateText(2, header))) << header;
        EXPECT_TRUE(voices == before) << header;
    }

    // The line for voice 2 beginning with 5: voices 0 and 1 are read, the
    // count does not shrink and the sets are not taken.
    CVoices voices = TableOf(6);
    QByteArray text = TemplateText(4);
    const int third = text.indexOf("  2,");
    ASSERT_GT(third, 0);
    text[third + 2] = '5';
    EXPECT_FALSE(ReadText(voices, text));
    EXPECT_STREQ(voices.m_aVoices[0].szName, "V0");
    EXPECT_STREQ(voices.m_aVoices[1].szName, "V1");
    EXPECT_STREQ(voices.m_aVoices[2].szName, "Piano");
    EXPECT_EQ(voices.m_nCount, 6);
    EXPECT_EQ(voices.m_nInstrSet, 5);
    EXPECT_EQ(voices.m_nDrumSet, 9);

    // A text promising more than the table holds stops at the 257th voice.
    CVoices full = TableOf(1);
    EXPECT_FALSE(ReadText(full, TemplateText(257)));
    EXPECT_EQ(full.m_nCount, CVoices::kMaxVoices);

    // A missing last line reads as an empty line numbered 0.
    CVoices shortText = TableOf(1);
    QByteArray twoOfThree = TemplateText(2);
    twoOfThree.replace(0, 1, "3");
    EXPECT_FALSE(ReadText(shortText, twoOfThree));
    EXPECT_STREQ(shortText.m_aVoices[1].szName, "V1");
}

TEST(VoicesText, CarriageReturnsReadAsLineFeeds)
{
    const QByteArray text = TemplateText(3);
    CVoices expected = TableOf(1);
    ASSERT_TRUE(ReadText(expected, text));
    for (const char* ending : {"\r\n", "\r"}) {
        QByteArray other = text;
        other.replace("\n", ending);
        CVoices voices = TableOf(1);
        ASSERT_TRUE(ReadText(voices, other));
        EXPECT_TRUE(voices == expected);
    }
}

TEST(VoicesText, NamesEndAtTheirLastBackslashAndAreCutAtAWholeCharacter)
{
    // A name may hold commas, quotes and backslashes.
    CVoices voices = TableOf(1);
    ASSERT_TRUE(ReadText(voices, "1, 0, 7,\n  0, \"A, \"b\\c\\0.................\", \"x\\0..........\", 7, 0, 0, 0, \"\\000\", \"\\000\", 0,\n"));
    EXPECT_STREQ(voices.m_aVoices[0].szName, "A, \"b\\c");
    EXPECT_STREQ(voices.m_aVoices[0].szShortName, "x");
    EXPECT_EQ(voices.m_aVoices[0].nProgram, 7);

    // Twenty-four bytes, then a two-byte character: the name stops before it.
    const std::string longName = std::string(24, 'a') + "\xC3\xB6";
    const std::string line = CVoices::FormatTemplateLine(0, longName.c_str(), "s", 1, 0, 0);
    EXPECT_NE(line.find("\"" + std::string(24, 'a') + "\\0.\""), std::string::npos) << line;
}

TEST(VoicesText, WrittenLinesPadNamesWithFullStops)
{
    CVoices voices = TableOf(2);
    std::strcpy(voices.m_aVoices[0].szName, "Flute");
    std::strcpy(voices.m_aVoices[1].szName, std::string(25, 'n').c_str());
    const QString path = SandboxDir() + "/voices-written.def";
    ASSERT_TRUE(voices.SaveToFile(CString(Utf8(path).c_str())));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "2, 5, 9,");
    EXPECT_EQ(lines[1], "          0, \"Flute\\0....................\", \"Piano\\0......\",   0,   0, 0, 11259375, "
                        "\"\\000\", \"\\000\", 0,");
    EXPECT_TRUE(lines[2].contains("\"" + QByteArray(25, 'n') + "\\0\""));

    CVoices again = TableOf(1);
    ASSERT_TRUE(again.LoadFromFile(CString(Utf8(path).c_str())));
    EXPECT_TRUE(again == voices);
}

TEST(VoicesText, AFailedWriteLeavesTheOldFile)
{
    const QString path = SandboxDir() + "/voices-kept.def";
    WriteBytes(path, "old");
    CVoices voices = TableOf(200);
    {
        ScopedFileSizeLimit limit(64);
        ASSERT_TRUE(limit.IsActive());
        EXPECT_FALSE(voices.SaveToFile(CString(Utf8(path).c_str())));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    // A path under a regular file cannot be written, nor read.
    EXPECT_FALSE(voices.SaveToFile(CString(Utf8(path + "/x.def").c_str())));
    EXPECT_FALSE(voices.LoadFromFile(CString(Utf8(path + "/x.def").c_str())));
}

} // namespace
} // namespace qn

namespace qn {
namespace {

void Name(tagVoice& voice, const char* name, int program)
{
    std::memset(voice.szName, 0, sizeof voice.szName);
    std::strncpy(voice.szName, name, sizeof voice.szName - 1);
    voice.nProgram = static_cast<int16_t>(program);
}

TEST(VoicesEdits, AddRemoveAndSwap)
{
    CVoices voices = TableOf(2);
    voices.m_aVoices[0].crColor = 0x112233;
    Name(voices.m_aVoices[0], "Flute", 73);
    Name(voices.m_aVoices[1], "Oboe", 68);
    voices.m_aVoices[1].bPercussion = 1;
    voices.SwapVoices(0, 1);
    EXPECT_STREQ(voices.m_aVoices[0].szName, "Oboe");
    EXPECT_EQ(voices.m_aVoices[0].nProgram, 68);
    EXPECT_EQ(voices.m_aVoices[0].bPercussion, 1);
    EXPECT_STREQ(voices.m_aVoices[1].szName, "Flute");
    EXPECT_EQ(voices.m_aVoices[1].crColor, 0x112233u);
    EXPECT_EQ(voices.m_aVoices[0].nIndex, 0);
    EXPECT_EQ(voices.m_aVoices[1].nIndex, 1);

    EXPECT_EQ(voices.AddVoice(), 2);
    EXPECT_EQ(voices.m_nCount, 3);
    EXPECT_STREQ(voices.m_aVoices[2].szName, "Piano");
    EXPECT_EQ(voices.m_aVoices[2].nIndex, 2);

    CVoices full = TableOf(CVoices::kMaxVoices);
    const CVoices before = full;
    EXPECT_EQ(full.AddVoice(), -1);
    EXPECT_EQ(full.AddVoiceExt(voices, 0), -1);
    EXPECT_TRUE(full == before);

    voices.RemoveAllVoices();
    EXPECT_EQ(voices.m_nCount, 0);
    EXPECT_EQ(voices.AddVoice(), 0);
}

TEST(VoicesEdits, AddVoiceExtTakesAnEqualVoiceOrAppendsACopy)
{
    CVoices other = TableOf(3);
    CVoices voices = TableOf(2);
    // Voice 1 of the other table is voice 0 here, but for its position.
    voices.m_aVoices[0] = other.m_aVoices[1];
    voices.m_aVoices[0].nIndex = 0;
    EXPECT_EQ(voices.AddVoiceExt(other, 1), 0);
    EXPECT_EQ(voices.m_nCount, 2);
    Name(other.m_aVoices[2], "Harp", 46);
    EXPECT_EQ(voices.AddVoiceExt(other, 2), 2);
    EXPECT_EQ(voices.m_nCount, 3);
    EXPECT_STREQ(voices.m_aVoices[2].szName, "Harp");
    EXPECT_EQ(voices.m_aVoices[2].nIndex, 2);
    EXPECT_EQ(voices.AddVoiceExt(other, 2), 2);
    EXPECT_EQ(voices.AddVoiceExt(other, -1), -1);
    EXPECT_EQ(voices.AddVoiceExt(other, CVoices::kMaxVoices), -1);
}

TEST(VoicesEdits, FindsByProgramNameOrBoth)
{
    CVoices voices = TableOf(4);
    Name(voices.m_aVoices[0], "Violin I", 40);
    Name(voices.m_aVoices[1], "Violin II", 40);
    Name(voices.m_aVoices[2], "Viola", 41);
    Name(voices.m_aVoices[3], "Violin II", 41);
    struct Case
    {
        const char* name;
        int program;
        int byProgram;
        int byName;
        int byBoth;
    };
    for (const Case& c : {Case{"Violin II", 41, 2, 1, 3}, Case{"Violin I", 40, 0, 0, 0},
                          Case{"violin i", 42, -1, -1, -1}, Case{"Viol", 41, 2, -1, -1},
                          Case{"Violin II", 40, 0, 1, 1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(voices.FindWithInstrIdx(c.program), c.byProgram);
        EXPECT_EQ(voices.FindByName(CString(c.name)), c.byName);
        EXPECT_EQ(voices.FindByNameAndInstrIndex(CString(c.name), c.program), c.byBoth);
    }
    // Voices past the count are not searched.
    voices.m_nCount = 2;
    EXPECT_EQ(voices.FindWithInstrIdx(41), -1);
    EXPECT_EQ(voices.FindByName(CString("Viola")), -1);
}

} // namespace
} // namespace qn
