// The built-in instrument templates: their two texts and how they read.
#include "Score/Settings/InstrumentTemplates.h"
#include "Score/Settings/Voices.h"

#include <QtCore/QBuffer>
#include <QtCore/QList>

#include <gtest/gtest.h>

#include <cstring>

namespace qn {
namespace {

CVoices Read(QByteArray text)
{
    CVoices voices;
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(voices.LoadFromStream(buffer));
    return voices;
}

// The characters (not bytes) of the quoted fields of a voice line.
QList<int> QuotedFieldWidths(const QByteArray& line)
{
    QList<int> widths;
    const QString text = QString::fromUtf8(line);
    int open = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != '"')
            continue;
        if (open < 0) {
            open = i;
        } else {
            widths.append(i - open - 1);
            open = -1;
        }
    }
    return widths;
}

TEST(InstrumentTemplates, BothTextsReadIntoTheSixtyNineVoicesOfTheTable)
{
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        const CVoices voices = Read(Resources::getInstempDat(german ? QLocale::German : QLocale::English));
        ASSERT_EQ(voices.m_nCount, kBuiltInTemplateCount);
        EXPECT_EQ(voices.m_nInstrSet, 0);
        EXPECT_EQ(voices.m_nDrumSet, 7);
        for (int i = 0; i < kBuiltInTemplateCount; ++i) {
            const InstrumentTemplateRow& row = BuiltInInstrumentTemplates()[static_cast<std::size_t>(i)];
            const tagVoice& voice = voices.m_aVoices[static_cast<std::size_t>(i)];
            SCOPED_TRACE(i);
            EXPECT_STREQ(voice.szName, german ? row.germanName : row.name);
            EXPECT_STREQ(voice.szShortName, german ? row.germanShortName : row.shortName);
            EXPECT_EQ(voice.nProgram, row.program);
            EXPECT_EQ(voice.nTranspose, row.transpose);
            EXPECT_EQ(voice.crColor, row.color);
            EXPECT_EQ(voice.bPercussion, 0);
        }
    }
}

TEST(InstrumentTemplates, TheLanguagesDifferInTheirNames)
{
    const CVoices english = Read(Resources::getInstempDat(QLocale::English));
    const CVoices german = Read(Resources::getInstempDat(QLocale::German));
    EXPECT_STREQ(english.m_aVoices[21].szName, "Flute");
    EXPECT_STREQ(english.m_aVoices[21].szShortName, "Flu");
    EXPECT_STREQ(german.m_aVoices[21].szName, "Fl\xC3\xB6te");
    EXPECT_STREQ(german.m_aVoices[21].szShortName, "Fl");
    for (const CVoices* voices : {&english, &german}) {
        EXPECT_STREQ(voices->m_aVoices[68].szName, "Drum");
        EXPECT_EQ(voices->m_aVoices[68].nProgram, 118);
        for (std::size_t i = 66; i <= 68; ++i)
            EXPECT_EQ(voices->m_aVoices[i].crColor, 0u) << i;
    }
    // Other languages get the English text.
    EXPECT_EQ(Resources::getInstempDat(QLocale::French), Resources::getInstempDat(QLocale::English));
}

TEST(InstrumentTemplates, FieldsAreFilledByCharactersSoTheGermanTextIsSixBytesLonger)
{
    const QByteArray english = Resources::getInstempDat(QLocale::English);
    const QByteArray german = Resources::getInstempDat(QLocale::German);
    // Six two-byte characters: Flöte, Alt-Flöte, Flügelhorn, Flüg, Männerstimmen, Män.
    EXPECT_EQ(german.size() - english.size(), 6);
    EXPECT_TRUE(english.endsWith("0,\n"));

    for (const QByteArray* text : {&english, &german}) {
        const QList<QByteArray> lines = text->split('\n');
        ASSERT_EQ(lines.size(), 1 + kBuiltInTemplateCount + 1); // the last line feed ends the text
        EXPECT_EQ(lines[0], "69, 0, 7,");
        EXPECT_TRUE(lines.last().isEmpty());
        for (int i = 1; i <= kBuiltInTemplateCount; ++i) {
            SCOPED_TRACE(lines[i].constData());
            // Name and short name, then the two unused texts.
            EXPECT_EQ(QuotedFieldWidths(lines[i]), (QList<int>{27, 13, 4, 4}));
        }
    }
    EXPECT_EQ(english.split('\n')[3],
              "          2, \"Electric Piano\\0...........\", \"ElPiano\\0....\",   4,   0, 0, 4210752, "
              "\"\\000\", \"\\000\", 0,");
    const QByteArray flute = german.split('\n')[22];
    EXPECT_TRUE(flute.contains("\"Fl\xC3\xB6te\\0....................\"")) << flute.constData();
}

TEST(InstrumentTemplates, EveryCallGivesItsOwnCopy)
{
    QByteArray first = Resources::getInstempDat(QLocale::English);
    first[0] = 'X';
    EXPECT_EQ(Resources::getInstempDat(QLocale::English)[0], '6');
}

TEST(InstrumentTemplates, WithoutAChosenLanguageTheTemplateIsEnglish)
{
    // The test program has no application profile: no language is chosen.
    EXPECT_EQ(Resources::getInstempDat(), Resources::getInstempDat(QLocale::English));
    CVoices voices;
    ASSERT_TRUE(voices.LoadTemplate());
    EXPECT_EQ(voices.m_nCount, kBuiltInTemplateCount);
    EXPECT_STREQ(voices.m_aVoices[3].szName, "Harpsichord");
}

TEST(InstrumentTemplates, TheInstalledLanguageChoosesTheTemplate)
{
    Resources::SetInterfaceLanguageSource([] { return QLocale::German; });
    const QByteArray german = Resources::getInstempDat();
    Resources::SetInterfaceLanguageSource(nullptr);
    EXPECT_EQ(german, Resources::getInstempDat(QLocale::German));
    EXPECT_EQ(Resources::getInstempDat(), Resources::getInstempDat(QLocale::English));
}

} // namespace
} // namespace qn
