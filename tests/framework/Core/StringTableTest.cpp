#include "UIResources/StringTable.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextCodec>
#include <QtCore/QTranslator>

#include <cstring>
#include <map>
#include <string>
#include <thread>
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
    EXPECT_EQ(lowRows, 227) << "the general rows (169: Cut over two parts refused)";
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
        {304, "Remove Articulations", "(For notation programs)"},
        // Only the first line feed splits: the rest stays in the tooltip.
        {129, "ENF\nENF\nENF Files (*.enf)\n.enf\nenffile\nEnhanced Notation Format",
         "ENF\nENF\nENF Files (*.enf)\n.enf\nenffile\nEnhanced Notation Format"},
        {0, "NULL", "NULL"},
        {128, "Quillatone Tarvel Edition", "Quillatone Tarvel Edition"},  // the title, not a row
        {1, "", ""},
        {1300, "", ""},  // a row with an empty text
        {0xFFFFFFFF, "", ""},
        {500, "", ""},  // refused identifiers give nothing
        {502, "", ""},
        {503, "", ""},
        {504, "", ""},
        {505, "", ""},
        {506, "", ""},
        {507, "", ""},
    };
    for (const Case& c : cases) {
        const std::pair<QString, QString> tips = LoadToolTips(c.id);
        EXPECT_EQ(tips.first, QString::fromUtf8(c.toolTip)) << c.id;
        EXPECT_EQ(tips.second, QString::fromUtf8(c.prompt)) << c.id;
    }
}

// A row split at its line feeds: exactly these fields and no further one.
struct FieldsCase
{
    unsigned int id;
    std::vector<const char*> fields;
};

void ExpectFields(const FieldsCase& c)
{
    const CString row = CString::LoadString_(c.id);
    for (size_t i = 0; i < c.fields.size(); ++i) {
        CString field;
        EXPECT_TRUE(AfxExtractSubString(field, row, static_cast<int>(i)));
        EXPECT_STREQ(field, c.fields[i]) << c.id << " field " << i;
    }
    CString beyond("x");
    EXPECT_FALSE(AfxExtractSubString(beyond, row, static_cast<int>(c.fields.size()))) << c.id;
}

TEST(StringTable, DocumentTemplateFields)
{
    // Window title, document name, new-file name, filter name, extensions,
    // file type identifier, file type name.
    const FieldsCase cases[] = {
        {129, {"", "ENF", "ENF", "ENF Files (*.enf)", ".enf", "enffile", "Enhanced Notation Format"}},
        {130, {"", " Image", "Image", "Image Files", ".tif;.tiff;.bmp;.pdf", "Image.Document", "Image Document"}},
        {271, {"", " Mid", "Mid Document", "MIDI (*.mid;*.rmi)", ".mid;.midi;.rmi", "Mid.Document", "Midi Document"}},
        {20753, {"", " Mid", "Mid Document", "MIDI (*.mid;*.rmi)", ".mid;.midi;.rmi", "Mid.Document", "Midi Document"}},
        {136, {"", " MIDI", "MIDI", "MIDI Files (*.mid)", ".mid", "midfile", "MIDI Music File"}},
        {249, {"", " Image", "Image", "Tiff Files", ".tif;.tiff;", "Image.Document", "Symbol Locator Document"}},
    };
    for (const FieldsCase& c : cases)
        ExpectFields(c);
}

TEST(StringTable, SettingsKeyFields)
{
    // Section, entry and default; a single settings path is one field.
    const FieldsCase cases[] = {
        {296, {"Settings", "ZoomWndFlags", "65796"}},
        {297, {"Settings", "ZoomWndRect", "0"}},
        {23, {"Settings", "AutoSaveFile", "%sAutoSave.ENF"}},
        {93, {"Settings", "DirSaveEMF", ""}},  // an empty default is a field of its own
        {269, {"ControlBars", "OpenAtStartup", "1"}},
        {1019, {"ControlBars", "IsToolBarPrintPreview", "0"}},
        {184, {"ControlBars\\DefaultToolBar"}},
        {11, {"Software\\Tessmor"}},
    };
    for (const FieldsCase& c : cases)
        ExpectFields(c);
}

TEST(StringTable, ExactTextsOfRowsInUse)
{
    struct Case
    {
        unsigned int id;
        const char* text;
    };
    // Escapes of the source lists: line feed, carriage return, tab and one
    // backslash; leading and trailing blanks belong to the text.
    const Case cases[] = {
        {11, "Software\\Tessmor"},
        {24, "\tApplication version:\t%s\r\n\tInstance version:\t%d\r\n\tTotal running time:\t%d:%02d:%02d\r\n"
             "\tRecognitions cnt:\t%d\r\n\tMIDI Convs cnt:\t%d\r\n\tCompilation date:\t%s"},
        {26, "Document %1 has been modified since last saving.\nReload ?"},
        {30, "Do not display this dialog box in the future"},
        {35, "Incorrect file version"},
        {93, "Settings\nDirSaveEMF\n"},
        {162, "File corrupted"},
        {303, "Articulations such as slurs, staccatos and legatos will result in a MIDI file that will not import "
              "properly into a notation program.\n Choose whether you want your MIDI file for importing into a "
              "notation program or for playback only."},
        {304, "Remove Articulations\n(For notation programs)"},
        {305, "Leave Articulations\n(For playback)"},
        {313, "Error while opening MIDI file"},
        {314, "MIDI file"},
        {315, " at position %X"},
        {1158, "Item is derived from '%s'.\r\n"},
        {54016, "Document Preferences"},
        {54017, "Program Preferences"},
        {57349, "%1!\nCongratulations!"},
        {63527, "Unnamed.enf"},
        {63539, "Quillatone Sample Files"},
        {64752, "GeneralUser GS"},
    };
    for (const Case& c : cases) {
        CString text("unchanged");
        EXPECT_TRUE(text.LoadStringA(c.id)) << c.id;
        EXPECT_STREQ(text, c.text) << c.id;
    }
}

TEST(StringTable, PositionalArgumentsOfRows)
{
    struct Case
    {
        unsigned int id;
        std::vector<const char*> args;
        const char* expected;
    };
    const Case cases[] = {
        {26, {"song.enf"}, "Document song.enf has been modified since last saving.\nReload ?"},
        {118, {"2", "Violin"}, "Error at part 2 (Violin)"},
        {118, {"2"}, "Error at part 2 (?)"},  // a marker beyond the arguments
        {57349, {"Done"}, "Done!\nCongratulations!"},
        {1002, {"/tmp/a b.enf"}, "Error during loading file: /tmp/a b.enf"},
        {39, {"%s"}, "%s not implemented."},  // an argument is not read as a format
    };
    for (const Case& c : cases) {
        CString result;
        AfxFormatStrings(result, c.id, c.args.data(), static_cast<int>(c.args.size()));
        EXPECT_STREQ(result, c.expected) << c.id;
    }
    CString two;
    AfxFormatString2(two, 118, "1", "Flute");
    EXPECT_STREQ(two, "Error at part 1 (Flute)");
}

TEST(StringTable, PrintfConversionsOfRows)
{
    CString text;
    text.Format(315u, 0x1A2B);
    EXPECT_STREQ(text, " at position 1A2B");
    text.Format(24695u, 3, 12);
    EXPECT_STREQ(text, " Page 3 / 12");
    text.Format(24694u, 1, 4);
    EXPECT_STREQ(text, " Part 1 / 4");
    text.Format(262u, "/tmp/song.enf");
    EXPECT_STREQ(text, "Loading file\n/tmp/song.enf\nplease wait...");
    text.Format(381u, 150, 300);
    EXPECT_STREQ(text, "This image was scanned at original 150 dpi and will be rescaled to new 300 dpi.");
}

TEST(StringTable, NoRowNamesAnOutsideAddress)
{
    // Web addresses and e-mail addresses in the table are our own.
    const QRegularExpression address(QStringLiteral("(\\w+://[^\\s/]+|www\\.[^\\s/]+|[\\w.-]+@[\\w-]+(\\.[\\w-]+)+)"));
    int found = 0;
    for (const StringTableRow& row : GetStringTableRows()) {
        QRegularExpressionMatchIterator it = address.globalMatch(QString::fromUtf8(row.text));
        while (it.hasNext()) {
            const QString match = it.next().captured(0);
            ++found;
            EXPECT_TRUE(match.endsWith(QStringLiteral("quillatone.example"))) << row.id << ": " << match.toStdString();
        }
    }
    EXPECT_GE(found, 3) << "rows 1176, 1178 and 1188 hold addresses";
}

TEST(StringTable, LookupsFromSeveralThreadsAgree)
{
    // Recognition workers look texts up while the GUI thread does.
    std::vector<QString> expected;
    for (const StringTableRow& row : GetStringTableRows())
        expected.push_back(GetMFCString(row.id));
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> workers;
    for (size_t t = 0; t < mismatches.size(); ++t) {
        workers.emplace_back([&expected, &mismatches, t] {
            for (int round = 0; round < 5; ++round) {
                size_t i = 0;
                for (const StringTableRow& row : GetStringTableRows()) {
                    if (CString::LoadString_(row.id) != CString(expected[i++]))
                        ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (size_t t = 0; t < mismatches.size(); ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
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

// The number of rows from `first` to `last`, both included.
int RowsBetween(unsigned int first, unsigned int last)
{
    int rows = 0;
    for (const StringTableRow& row : GetStringTableRows())
        if (row.id >= first && row.id <= last)
            ++rows;
    return rows;
}

TEST(StringTable, RowCountsOfTheToolCommandAndPreferenceGroups)
{
    struct Group
    {
        unsigned int first;
        unsigned int last;
        int rows;
    };
    const Group groups[] = {
        {12000, 12010, 11},   // recognition and instrument captions
        {16364, 16390, 27},   // palette names
        {16400, 16577, 172},  // tools
        {12000, 16577, 210},
        {32771, 34111, 294},  // commands and the controller list
        {33001, 33129, 129},
        {41745, 44201, 203},  // names of edits
        {45000, 46036, 38},
        {50000, 55025, 251},  // preferences
        {41745, 55025, 493},
    };
    for (const Group& g : groups) {
        EXPECT_EQ(RowsBetween(g.first, g.last), g.rows) << g.first << " to " << g.last;
    }
    EXPECT_EQ(GetMFCSourceText(16568), nullptr) << "16568 to 16573 have no rows";
    EXPECT_EQ(GetMFCSourceText(16391), nullptr);
    EXPECT_EQ(GetMFCSourceText(33130), nullptr);
    EXPECT_EQ(GetMFCSourceText(54040), nullptr) << "54040 to 54048 have no rows";
}

TEST(StringTable, ExactTextsOfToolCommandAndPreferenceRows)
{
    struct Case
    {
        unsigned int id;
        const char* text;
    };
    // Typos, blanks and line feeds are part of the texts.
    const Case cases[] = {
        {12000, "Recognition"},
        {12010, "4 parts / system"},
        {16364, "Pedals"},
        {16369, "Tempo"},
        {16384, "Notes & Rests"},
        {16390, "Text and Tools"},
        {16400, "Note 2/1\nNote 2/1 (9)"},
        {16413, "Grace Note\nGrace Note"},
        {16418, "Flat\nFlat (Cmd+2)"},
        {16468, "Start of alternative repetition\nStart alt rep"},
        {16474, "Time Signature\nTime Signature"},
        {16481, "Time Signature\nTime Signature"},
        {16536, "Rehearsal mark\nRehearsal"},
        {16567, "Tremolo\nTremolo"},
        {16577, "Rehearsal marks\nRehearsal marks"},
        {32771, "Invert image\nInvert"},
        {32826, "Insert part system current\nInsert system"},
        {32931, "Set backgroung color for image pane\nImage color"},
        {32957, "Edit the shape or position of notation object\nNudge mode"},
        {32960, "Show/hide rythm errors"},
        {33003, " 3"},
        {33064, " 64 - Damper pedal"},
        {33099, " 99"},
        {33100, "100"},
        {33128, "VELOCITY"},
        {33129, "TEMPO"},
        {33140, "Normalize velocity Graphical Controllers by 20%\nNormalize velocity by 20%"},
        {33198, "IDM_EMFPAGE"},
        {33207, "Hand tool\n Hand tool"},
        {33208, " Composer"},
        {33219, "\nShow only score (ENF)"},
        {34001, "All texts associated with '%s' style will be associated with default style.\n"},
        {34104, "QNCD.dll is missing.\nPlease install Quillatone CD writer."},
        {34111, "More redo actions\nRedo List"},
        {41745, "Align symbols"},
        {44060, "Insert descelerando"},
        {44074, "Insert ottava baso"},
        {44178, "Failed to load midi library (%s). Playback and recording will not be possible."},
        {44201, "Change file settings"},
        {45000, "Let's make music!"},
        {46035, "\n Image not found.\n\n File: %s\n page: %i"},
        {46036, "----- Custom Layouts -----"},
        {50036, "This is a retrieved file.\nYou should probably save it with a new name and compare it to the "
                "original source ENF file.\nGo ahead and Save?"},
        {50069, "<default>"},
        {51006, "Channel %2u"},
        {52050, "Click to select a part in the list that will be adjacent to the\nnewly-added system. Choose Insert "
                "Above or Insert Below.\nClick on OK to apply and close the window."},
        {53019, "On the Beat (Accaciatura)"},
        {54049, "Dotted"},
        {54055, "Removing a barline at the end of a system will cause notes to scroll to next system.\n\nNOTE:\n"
                "If a change-of-key or time signature was missed at the end of a system,\nfirst insert the "
                "signature at the end of the system. Then delete the last barline."},
        {55025, "Set beginning page number:"},
    };
    for (const Case& c : cases) {
        CString text("unchanged");
        EXPECT_TRUE(text.LoadStringA(c.id)) << c.id;
        EXPECT_STREQ(text, c.text) << c.id;
    }
}

TEST(StringTable, ControllerListRowsShowTheirNumbers)
{
    // Controller n is row 33000 + n: its number, two digits behind a blank.
    for (unsigned int n = 1; n <= 127; ++n) {
        const QString text = GetMFCString(33000 + n);
        const QString number = (n < 100 ? QStringLiteral(" ") : QString()) + QString::number(n);
        EXPECT_TRUE(text == number || text.startsWith(number + QStringLiteral(" - "))) << n << ": "
                                                                                         << text.toStdString();
    }
}

TEST(StringTable, PromptAndToolTipOfToolsAndViewCommands)
{
    struct Case
    {
        unsigned int id;
        const char* prompt;
        const char* toolTip;
    };
    const Case cases[] = {
        {16418, "Flat", "Flat (Cmd+2)"},
        {16403, "Note 1/4", "Note 1/4 (3)"},
        {32957, "Edit the shape or position of notation object", "Nudge mode"},
        {33207, "Hand tool", " Hand tool"},
        {33219, "Show only score (ENF)", "Show only score (ENF)"},  // empty prompt
        {32925, "Save as MusicXML", "Export to MusicXML file"},
        {22464, "Change instrument by inserting 'Program Change' event at current place", "Program Change"},
    };
    for (const Case& c : cases) {
        const std::pair<QString, QString> tips = LoadToolTips(c.id);
        EXPECT_EQ(tips.first, QString::fromUtf8(c.toolTip)) << c.id;
        EXPECT_EQ(tips.second, QString::fromUtf8(c.prompt)) << c.id;
    }
}

// The rows of messages, labels and MIDI parameter names, and those of the
// standard commands, prompts and further messages: each range holds the
// rows it is given, plus the framework's two failure messages (61700,
// 61702) that its save and print roads show.
TEST(StringTable, MessageAndCommandRangesHoldTheirRows)
{
    struct Range
    {
        unsigned int first, last;
        int rows;
    };
    const Range ranges[] = {{24576, 24765, 170}, {25005, 25131, 54}, {57349, 57393, 42},
                            {57600, 59393, 36},  {61443, 61870, 78 + 2}, {63003, 64778, 185}};
    for (const Range& range : ranges) {
        EXPECT_EQ(RowsBetween(range.first, range.last), range.rows) << range.first << " to " << range.last;
    }
    EXPECT_STREQ(GetMFCSourceText(61700), "Failed to save document.");
    EXPECT_STREQ(GetMFCSourceText(61702), "Failed to start printing.");
}

// The MIDI vocabulary: event, meta-event, key and controller names, the
// event list's columns, the MIDI views' templates, the instrument and drum
// names and the MIDI views' commands.
TEST(StringTable, MidiVocabularyRows)
{
    struct Range
    {
        unsigned int first, last;
        int rows;
    };
    const Range ranges[] = {{20481, 20505, 24},  {20506, 20542, 36},  {20580, 20707, 128}, {20708, 20718, 11},
                            {20752, 20767, 14},  {20481, 20767, 213}, {22001, 22128, 128}, {22129, 22256, 128},
                            {22301, 22347, 47},  {22400, 22507, 47},  {22001, 22507, 350}};
    for (const Range& range : ranges) {
        EXPECT_EQ(RowsBetween(range.first, range.last), range.rows) << range.first << " to " << range.last;
    }
    const struct
    {
        unsigned int id;
        const char* text;
    } cases[] = {
        {20484, "Note On"},
        {20489, "Channel Presure"},
        {20523, "7 b"},
        {20580, "@ Bank"},
        {20753, "\n Mid\nMid Document\nMIDI (*.mid;*.rmi)\n.mid;.midi;.rmi\nMid.Document\nMidi Document"},
        {22001, "Grand Piano"},
        {22128, "Gun Shot"},
        {22301, "Acou Bass Drum"},
        {22347, "Open Triangle"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetMFCSourceText(c.id), c.text) << c.id;
}

TEST(StringTable, MessageRowsAsWritten)
{
    const std::pair<unsigned int, const char*> cases[] = {
        {24598, "Abort"},
        {24599, "Retry"},
        {24600, "Ignore"},
        {24601, "Yes"},
        {24602, "No"},
        {24603, "Cancel"},
        {24604, "OK"},
        {24610, "Error: CreateView - pane already exists for row %d, col %d.\n"},
        {25100, "It appears you are adding %s to groups of %i symbols containing %s.\n\nDo you want to apply this "
                "tuplet to similar beamed groupings?"},
        {25101, "double"},
        {25109, "128th"},
        {25114, "dotted"},
        {25122, "9-tuplets"},
        {25129, "and"},
        {25131, "Stop attempting to find and replace tuplets in this document."},
        {61856, "No error"},
        {61858, "File was not found"},
        {61870, "The end of file occured"},
        {63020, "Reduce tempo for the duration of this note\u2019s value."},
        {64215, "Quillatone_Quick_Reference_Guide.pdf"},
        {64752, "GeneralUser GS"},
        {64778, "MP3 Export"},
    };
    for (const auto& c : cases) {
        CString text("unchanged");
        EXPECT_TRUE(text.LoadStringA(c.first)) << c.first;
        EXPECT_STREQ(text, c.second) << c.first;
    }
    // The file-error texts follow the cause code.
    for (unsigned int cause = 0; cause <= 14; ++cause)
        EXPECT_NE(GetMFCSourceText(61856 + cause), nullptr) << cause;
    EXPECT_EQ(GetMFCSourceText(61856 + 15), nullptr);
}

TEST(StringTable, OurOwnWebAddressesAreHttps)
{
    for (unsigned int id : {63027u, 63042u, 64216u}) {
        const QString address = GetMFCString(id);
        EXPECT_TRUE(address.startsWith("https://quillatone.example/")) << id << " " << address.toStdString();
    }
    EXPECT_EQ(GetMFCString(63027), GetMFCString(64216));
    EXPECT_FALSE(GetMFCString(64189).contains("microsoft")) << "no outside host";
}

} // namespace
} // namespace qn
