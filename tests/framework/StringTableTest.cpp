#include "UIResources/StringTable.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTextCodec>
#include <QtCore/QTranslator>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

// Answers one fixed text for every string of the table's context.
class FixedTranslator : public QTranslator
{
public:
    explicit FixedTranslator(QString text) : m_text(std::move(text)) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char*, const char*, int) const override
    {
        return QByteArray(context) == "QObject" ? m_text : QString();
    }

private:
    QString m_text;
};

// Answers its own texts for the sources it knows, in the table's context.
class MapTranslator : public QTranslator
{
public:
    explicit MapTranslator(std::map<std::string, QString> texts) : m_texts(std::move(texts)) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) != "QObject")
            return QString();
        const auto found = m_texts.find(source);
        return found == m_texts.end() ? QString() : found->second;
    }

private:
    std::map<std::string, QString> m_texts;
};

// Installs a translator for the life of the object.
class ScopedTranslator
{
public:
    explicit ScopedTranslator(QTranslator* translator) : m_translator(translator)
    {
        QCoreApplication::installTranslator(m_translator);
    }
    ~ScopedTranslator() { QCoreApplication::removeTranslator(m_translator); }

private:
    QTranslator* m_translator;
};

TEST(StringTable, KnownAndUnknownEntries)
{
    EXPECT_EQ(GetMFCString(61699), QStringLiteral("Save changes to %1?"));
    EXPECT_EQ(GetMFCString(24700), QStringLiteral(" A4 (210x297 mm)"));
    EXPECT_TRUE(GetMFCString(61505).isEmpty());
    EXPECT_TRUE(GetMFCString(61872).isEmpty());
}

TEST(StringTable, RowsAreSortedOnceEachAndReadable)
{
    unsigned int previous = 0;
    bool first = true;
    int lowRows = 0;
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    for (const StringTableRow& row : GetStringTableRows()) {
        SCOPED_TRACE(row.id);
        if (!first) {
            EXPECT_LT(previous, row.id) << "sorted, every identifier once";
        }
        first = false;
        previous = row.id;
        EXPECT_LE(row.id, 64778u);
        ASSERT_NE(row.text, nullptr);
        QTextCodec::ConverterState state;
        utf8->toUnicode(row.text, static_cast<int>(std::strlen(row.text)), &state);
        EXPECT_EQ(state.invalidChars, 0) << "UTF-8 text";
        if (row.id <= 1312)
            ++lowRows;
    }
    EXPECT_EQ(lowRows, 226) << "the general rows";
    for (unsigned int id = 1300; id <= 1303; ++id) {
        ASSERT_NE(GetMFCSourceText(id), nullptr) << id;
        EXPECT_STREQ(GetMFCSourceText(id), "") << id;
    }
    EXPECT_EQ(GetMFCSourceText(1304), nullptr);
}

struct LookupCase
{
    unsigned int id;
    bool loaded;
    const char* text;
};

TEST(StringTable, EdgesThroughLoadString)
{
    const LookupCase cases[] = {
        {0, true, "NULL"},
        {1, true, ""},
        {10, true, ""},
        {11, true, "Software\\Tessmor"},
        {128, true, "Quillatone Tarvel Edition"},
        {500, false, "unchanged"},
        {501, true, ""},
        {502, false, "unchanged"},
        {507, false, "unchanged"},
        {20530, true, "C "},
        {24694, true, " Part %d / %d"},
        {24695, true, " Page %d / %d"},
        {63056, true, "Please Wait..."},
        {64752, true, "GeneralUser GS"},
        {64778, true, "MP3 Export"},
        {64779, true, ""},
        {65535, true, ""},
        {0x10000, true, ""},
        {0xFFFFFFFF, true, ""},
        {1300, true, ""},
        {865, true, "\nClose Overlay"},
        {1312, true,
         "Manual not found in # directory.\nReturn to Help > Quillatone Manual (PDF) and select 'Download Using "
         "Quillatone' and follow installation directions."},
    };
    for (const LookupCase& c : cases) {
        CString text("unchanged");
        EXPECT_EQ(text.LoadStringA(c.id), c.loaded) << c.id;
        EXPECT_STREQ(text, c.text) << c.id;
    }
}

TEST(StringTable, LookupsUseTheInstalledTranslationInTheObjectContext)
{
    MapTranslator german({{"File corrupted", QString::fromUtf8("Datei besch\xC3\xA4" "digt")},
                          {"GeneralUser GS", "Allgemein"},
                          {"MP3 Export", "MP3-Ausgabe"}});
    {
        ScopedTranslator installed(&german);
        EXPECT_EQ(GetMFCString(162), QString::fromUtf8("Datei besch\xC3\xA4" "digt"));
        EXPECT_STREQ(CString::LoadString_(162), "Datei besch\xC3\xA4" "digt");
        EXPECT_EQ(GetMFCString(64778), "MP3-Ausgabe");
        EXPECT_EQ(GetMFCString(64752), "GeneralUser GS") << "a sound font's name is never translated";
        EXPECT_EQ(GetMFCString(35), "Incorrect file version") << "no entry: the English text";
    }
    EXPECT_EQ(GetMFCString(162), "File corrupted") << "nothing is cached";
}

TEST(StringTable, TranslationsAreUsedOnlyWithTheSameConversions)
{
    struct Case
    {
        const char* translation;
        bool used;
    };
    // 61856 + 2: "File was not found" has no conversions.
    const Case cases[] = {{"Datei nicht gefunden", true}, {"Datei %s nicht gefunden", false},
                          {"Datei %n", false}, {"100%% sicher", true}};
    for (const Case& c : cases) {
        FixedTranslator translator(QString::fromUtf8(c.translation));
        ScopedTranslator installed(&translator);
        EXPECT_EQ(GetMFCString(61858), c.used ? QString::fromUtf8(c.translation) : QStringLiteral("File was not found"))
            << c.translation;
    }
}

TEST(StringTable, ConversionComparison)
{
    EXPECT_TRUE(HasSameConversions("%d of %s", "%5d von %-10s"));
    EXPECT_TRUE(HasSameConversions("%ld items", "%ld Stück"));
    EXPECT_FALSE(HasSameConversions("%d of %s", "%s von %d"));
    EXPECT_FALSE(HasSameConversions("%d", "%ld"));
    EXPECT_FALSE(HasSameConversions("%d", "%d%n"));
    EXPECT_TRUE(HasSameConversions("%1 was not found.", "%1 nicht gefunden."));
}

TEST(StringTable, PromptAndToolTipOfCommands)
{
    struct Case
    {
        unsigned int id;
        const char* prompt;
        const char* toolTip;
    };
    const Case cases[] = {
        {32960, "Show/hide rythm errors", "Show/hide rythm errors"},  // no line feed: both
        {865, "Close Overlay", "Close Overlay"},                      // empty prompt takes the tooltip
        {285, "Set Zoom Normal", "Zoom Normal"},
        {1171, "Jump to the beginning", "To beginning"},
        {40270, "", ""},  // a zoom factor has no row
    };
    for (const Case& c : cases) {
        const std::pair<QString, QString> tips = LoadToolTips(c.id);
        EXPECT_EQ(tips.first, QString::fromUtf8(c.toolTip)) << c.id;
        EXPECT_EQ(tips.second, QString::fromUtf8(c.prompt)) << c.id;
    }
}

TEST(StringTable, DocumentTemplateFields)
{
    struct Case
    {
        unsigned int id;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {129, {"", "ENF", "ENF", "ENF Files (*.enf)", ".enf", "enffile", "Enhanced Notation Format"}},
        {130, {"", " Image", "Image", "Image Files", ".tif;.tiff;.bmp;.pdf", "Image.Document", "Image Document"}},
        {271, {"", " Mid", "Mid Document", "MIDI (*.mid;*.rmi)", ".mid;.midi;.rmi", "Mid.Document", "Midi Document"}},
    };
    for (const Case& c : cases) {
        const CString row = CString::LoadString_(c.id);
        for (size_t i = 0; i < c.fields.size(); ++i) {
            CString field;
            EXPECT_TRUE(AfxExtractSubString(field, row, static_cast<int>(i)));
            EXPECT_STREQ(field, c.fields[i]) << c.id << " field " << i;
        }
        CString beyond("x");
        EXPECT_FALSE(AfxExtractSubString(beyond, row, static_cast<int>(c.fields.size()))) << c.id;
    }
}

TEST(StringTable, BufferCutKeepsWholeCharactersAndItsConversions)
{
    struct Case
    {
        const char* what;
        unsigned int id;
        const char* translation;  // of the row's English text
        int length;
        const char* expected;
    };
    // 24695 " Page %d / %d"; 162 "File corrupted".
    const Case cases[] = {
        {"a cut inside a two-byte character drops all of it", 162, "Datei besch\xC3\xA4" "digt", 13,
         "Datei besch"},
        {"a cut after it keeps it", 162, "Datei besch\xC3\xA4" "digt", 14, "Datei besch\xC3\xA4"},
        {"a cut inside a three-byte character", 162, "\xE2\x82\xAC\xE2\x82\xAC", 6, "\xE2\x82\xAC"},
        {"a long format keeps its conversions within 31 bytes", 24695,
         " Seite %d von %d (Partitur)                   ", 32, " Seite %d von %d (Partitur)    "},
        {"a cut that loses a conversion takes the English format", 24695,
         " Seite der Partitur: %d von insgesamt %d", 32, " Page %d / %d"},
        {"a cut inside a conversion takes the English format", 24695,
         " Aktuelle Seite %d von gesamt %d", 32, " Page %d / %d"},
    };
    for (const Case& c : cases) {
        MapTranslator translator({{GetMFCSourceText(c.id), QString::fromUtf8(c.translation)}});
        ScopedTranslator installed(&translator);
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        const int copied = LoadStringA(nullptr, c.id, buffer, c.length);
        EXPECT_STREQ(buffer, c.expected) << c.what;
        EXPECT_EQ(copied, static_cast<int>(std::strlen(c.expected))) << c.what;
        EXPECT_LT(copied, c.length) << c.what;
    }
}

} // namespace
} // namespace qn
