// The small stores behind the staff and text dialogs: the tablature
// templates ("tab_templates.dat", built in and the user's), the expression
// dictionary (":/expressions.mdt") and the user's text-style library
// ("Quillato.tsl").
#include "TestSupport.h"

#include "Dialogs/Instruments/CustTabTemplates.h"
#include "Dialogs/SymbolProperties/ETextStyleLib.h"
#include "Dialogs/SymbolProperties/ExpressionList.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Core/Utilities.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qn {
namespace style_libraries_test {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class TabTemplatesTest : public ::testing::Test
{
protected:
    static QString UserFile() { return QString::fromStdString(CCustTabTemplates::UserFilePath()); }
    void SetUp() override { TearDown(); }
    void TearDown() override
    {
        QFile::remove(UserFile());
        QFile::remove(UserFile() + ".bak");
    }
};

TEST_F(TabTemplatesTest, WithoutAUserFileTheSixteenBuiltInTuningsInNameOrder)
{
    CCustTabTemplates templates;
    templates.Load();
    const auto& all = templates.GetTemplates();
    ASSERT_EQ(all.size(), 16u);
    std::vector<std::string> names;
    for (const auto& [name, entry] : all) {
        names.push_back(name);
        EXPECT_TRUE(entry.builtIn) << name;
        EXPECT_EQ(entry.count, static_cast<int>(entry.pitches.size())) << name;
    }
    EXPECT_EQ(names.front(), "C6 6-string lap");
    EXPECT_EQ(names.back(), "Wahine \"F\" 6-string");
    // The pedal steel E9 keeps its pitches as listed, 80 third.
    EXPECT_EQ(all.at("Pedal Steel E9").pitches, (std::vector<int>{78, 75, 80, 76, 71, 68, 66, 64, 62, 59}));
    EXPECT_EQ(all.at("Drop \"D\" 6-string").token, "Drop_\"D\"_6-string");
    // A fresh tuning is the standard one.
    EXPECT_EQ(templates.FindByTuning(CCustTabDlgData()), "Standard 6-string");
}

TEST_F(TabTemplatesTest, UserEntriesReplaceBuiltInOnesAndAloneAreWritten)
{
    Write(UserFile(), "Standard_6-string 6 64 59 55 50 45 40\tA_B\r\n2   60 64");
    CCustTabTemplates templates;
    templates.Load();
    const auto& all = templates.GetTemplates();
    EXPECT_EQ(all.size(), 17u);
    EXPECT_FALSE(all.at("Standard 6-string").builtIn);
    EXPECT_EQ(all.at("Standard 6-string").pitches.front(), 64);
    EXPECT_EQ(all.at("A B").pitches, (std::vector<int>{60, 64}));
    templates.Save();
    EXPECT_EQ(Read(UserFile()), QByteArray("A_B 2 60 64\nStandard_6-string 6 64 59 55 50 45 40\n"));

    CCustTabTemplates builtInOnly;
    builtInOnly.LoadFromFile(CCustTabTemplates::kBuiltInPath, true);
    builtInOnly.Save();
    EXPECT_EQ(Read(UserFile()), QByteArray()) << "built-in entries are never written";
}

TEST_F(TabTemplatesTest, TuningsNoTablatureHasAreSkippedAndReadingIsBounded)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::vector<std::string> names;
        bool whole;
    };
    const Case cases[] = {
        {"a count of 0", "Empty 0 Good 1 40", {"Good"}, true},
        {"a count of 21", "Wide 21 1 2 3 Good 1 40", {}, false},
        {"a count of 2^31", "Huge 2147483648 1 Good 1 40", {}, false},
        {"a pitch of 128", "High 2 60 128 Good 1 40", {"Good"}, true},
        {"a negative pitch", "Low 1 -1 Good 1 40", {"Good"}, true},
        {"a zero byte in the middle", QByteArray("Good 1 40 Cut 1 45\0 2 50 51", 27), {"Good", "Cut"}, true},
        {"a pitch that is not a number", "Good 1 40 Bad 2 x 5", {"Good"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCustTabTemplates templates;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(templates.Parse(c.bytes, false), c.whole);
        EXPECT_LT(clock.elapsed(), 1000);
        std::vector<std::string> names;
        for (const auto& entry : templates.GetTemplates())
            names.push_back(entry.first);
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = c.names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
}

TEST_F(TabTemplatesTest, AUserFileThatDoesNotReadIsKeptBeforeItIsRewritten)
{
    Write(UserFile(), "Good 1 40 Bad 2 x 5");
    CCustTabTemplates templates;
    templates.Load();
    templates.Save();
    EXPECT_EQ(Read(UserFile() + ".bak"), QByteArray("Good 1 40 Bad 2 x 5"));
    EXPECT_EQ(Read(UserFile()), QByteArray("Good 1 40\n"));
}

TEST(ExpressionListTest, TheDictionaryByLanguageAndItsMeanings)
{
    CExpressionList list;
    ASSERT_EQ(list.Load(CString(CExpressionList::kDictionaryPath)), 1);
    int counts[4] = {};
    for (const auto& entry : list.GetEntries())
        ++counts[entry.language];
    EXPECT_GT(counts[CExpressionList::kItalian], 100);
    EXPECT_GT(counts[CExpressionList::kGerman], 30);
    EXPECT_GT(counts[CExpressionList::kFrench], 20);
    EXPECT_GT(counts[CExpressionList::kEnglish], 30);
    struct Case
    {
        const char* term;
        const char* description;
        int language;
    };
    const Case cases[] = {
        {"bewegt", "agitated", CExpressionList::kGerman},
        {"DOUX", "soft, light", CExpressionList::kFrench},
        {"ausdrucksvoll", "with expression", CExpressionList::kGerman},
        {"a capella", "for choral music without accompaniment", CExpressionList::kItalian},
        {"with expression", "", CExpressionList::kEnglish},
        {"no such term", "", CExpressionList::kItalian},
        // Letters beyond ASCII come from ISO 8859-1 as UTF-8.
        {"mäßig", "moderate", CExpressionList::kGerman},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        EXPECT_STREQ(list.FindDescription(CString(c.term)).GetString(), c.description);
        EXPECT_EQ(list.FindLanguage(CString(c.term)), c.language);
    }
}

TEST(ExpressionListTest, LinesAreTrimmedShortOnesSkippedAndSectionsSwitched)
{
    CExpressionList list;
    list.Parse(QByteArray("  dolce|sweetly  \nab\n@GERMAN\nno bar here\n@unknown\nzart|tender\r\n"
                          "@English\nslowly|\n"));
    ASSERT_EQ(list.GetEntries().size(), 4u);
    EXPECT_STREQ(list.GetEntries()[0].term.GetString(), "dolce");
    EXPECT_STREQ(list.GetEntries()[0].description.GetString(), "sweetly");
    EXPECT_STREQ(list.GetEntries()[1].term.GetString(), "") << "a line without a bar is all description";
    EXPECT_STREQ(list.GetEntries()[1].description.GetString(), "no bar here");
    EXPECT_EQ(list.GetEntries()[2].language, CExpressionList::kGerman) << "an unknown section changes nothing";
    EXPECT_EQ(list.GetEntries()[3].language, CExpressionList::kEnglish);
}

// A text style record with the name.
tagETextStyle Style(const char* name)
{
    tagETextStyle style = CETextStyleMgr().GetAt(0);
    std::memset(style.name, 0, sizeof style.name);
    std::strncpy(style.name, name, sizeof style.name - 1);
    return style;
}

QByteArray LibraryBytes(const std::vector<const char*>& names, int extra = 0)
{
    QByteArray bytes("STSL\0\0\0\1", 8);
    for (const char* name : names) {
        const tagETextStyle style = Style(name);
        bytes.append(reinterpret_cast<const char*>(&style), sizeof style);
    }
    bytes.append(QByteArray(extra, 'x'));
    return bytes;
}

class TextStyleLibTest : public ::testing::Test
{
protected:
    static QString Library() { return QString::fromStdString(CETextStyleLib::GetLibraryPath()); }
    void SetUp() override
    {
        TearDown();
        // The library lies beside the user directory, which an earlier test
        // of the run may have moved to a folder that is not there yet.
        QDir().mkpath(QFileInfo(Library()).absolutePath());
    }
    void TearDown() override
    {
        QFile::remove(Library());
        QFile::remove(Library() + ".bak");
    }
};

TEST_F(TextStyleLibTest, TheFileBesideTheUserDirectoryAndItsRecords)
{
    const std::string path = CETextStyleLib::GetLibraryPath();
    const std::string folder = GetDefaultUserDir(CString("")).GetString();
    EXPECT_EQ(path, folder + "Quillato.tsl") << "beside the user directory, no separator";
    EXPECT_NE(CETextStyleLib::GetLibraryPathOld(), "Quillato.tsl") << "never the current directory";
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int styles;
        bool load;
    };
    const Case cases[] = {
        {"two whole records", LibraryBytes({"One", "Two"}), 2, true},
        {"100 bytes more", LibraryBytes({"One", "Two"}, 100), 2, false},
        {"another version", QByteArray("STSL\1\0\0\0", 8) + LibraryBytes({"One"}).mid(8), 0, false},
        {"a short header", QByteArray("STS"), 0, false},
        {"the header alone", LibraryBytes({}), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(Library(), c.bytes);
        {
            CETextStyleLib library;
            EXPECT_EQ(library.GetSize(), c.styles);
            EXPECT_EQ(library.Load(), c.load);
        }
        // The destructor wrote the library back whole.
        const QByteArray written = Read(Library());
        EXPECT_EQ(written.size(), 8 + 356 * c.styles);
        if (c.load)
            EXPECT_EQ(written, c.bytes) << "an unchanged library is written with the same bytes";
        else
            EXPECT_EQ(Read(Library() + ".bak"), c.bytes) << "a file that did not read is kept";
        QFile::remove(Library() + ".bak");
    }
}

TEST_F(TextStyleLibTest, WithoutAFileTheLibraryIsEmptyAndItsDestructorWritesTheHeader)
{
    {
        CETextStyleLib library;
        EXPECT_EQ(library.GetSize(), 0) << "the six standard styles are not in a library";
        EXPECT_EQ(library.FindName("Default"), -1);
    }
    EXPECT_EQ(Read(Library()), QByteArray("STSL\0\0\0\1", 8));
}

TEST_F(TextStyleLibTest, AHundredMegabyteFileIsRefusedQuickly)
{
    {
        QFile file(Library());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(LibraryBytes({"One"}));
        ASSERT_TRUE(file.resize(100LL * 1024 * 1024));
    }
    QElapsedTimer clock;
    clock.start();
    {
        CETextStyleLib library;
        EXPECT_EQ(library.GetSize(), 0);
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(library.FindName("One"), -1);
    }
    // Kept aside as it was (a sparse file), then replaced by an empty library.
    EXPECT_EQ(QFileInfo(Library() + ".bak").size(), 100LL * 1024 * 1024);
    EXPECT_EQ(QFileInfo(Library()).size(), 8);
}

} // namespace style_libraries_test
} // namespace qn
