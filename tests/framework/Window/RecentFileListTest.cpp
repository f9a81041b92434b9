#include "Mac/MacMFC/Window/RecentFileList.h"

#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacOthers/System/MacPreferences.h"
#include "../TestApp.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <string>

namespace qn {
namespace {

using test::App;

QStringList Names(const CRecentFileList& list)
{
    QStringList out;
    for (int i = 0; i < list.GetSize(); ++i)
        out << QString(list[i]);
    return out;
}

TEST(RecentFileListEntries, RemoveClosesTheGapAndEmptiesTheLast)
{
    CRecentFileList list(0, "Recent File List", "File%d", 4, 30);
    for (const char* path : {"/D", "/C", "/B", "/A"})
        list.Add(path);
    list.Remove(1);
    EXPECT_EQ(Names(list), (QStringList{"/A", "/C", "/D", ""}));
    list.Remove(3);  // the last, already empty
    EXPECT_EQ(Names(list), (QStringList{"/A", "/C", "/D", ""}));
    list.Remove(0);
    EXPECT_EQ(Names(list), (QStringList{"/C", "/D", "", ""}));
    CString name;
    EXPECT_FALSE(list.GetDisplayName(name, 2, nullptr, 0));
}

TEST(RecentFileListEntries, TooLongPathThrowsAndChangesNothing)
{
    CRecentFileList list(0, "Recent File List", "File%d", 4, 30);
    list.Add("/kept");
    for (size_t length : {kMaxPathBytes, kMaxPathBytes + 400}) {
        const std::string path = "/" + std::string(length - 1, 'x');
        try {
            list.Add(path.c_str());
            FAIL() << "no exception for " << length;
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, CFileException::badPath);
            EXPECT_EQ(e->m_lOsError, -1);
            e->Delete();
        }
    }
    EXPECT_EQ(Names(list), (QStringList{"/kept", "", "", ""}));
    // Paths as long as the system takes fit, far beyond other systems' 260 bytes.
    list.Add(("/" + std::string(299, 'y')).c_str());
    EXPECT_EQ(list[0].GetLength(), 300);
    list.Add(("/" + std::string(kMaxPathBytes - 2, 'z')).c_str());
    EXPECT_EQ(list[0].GetLength(), static_cast<int>(kMaxPathBytes - 1));
}

TEST(RecentFileListEntries, RelativePathsAreStoredInFull)
{
    CRecentFileList list(0, "Recent File List", "File%d", 2, 30);
    list.Add("relative.enf");
    CString name;
    ASSERT_TRUE(list.GetDisplayName(name, 0, nullptr, 0));
    EXPECT_TRUE(QString(name).startsWith('/'));
    EXPECT_TRUE(QString(name).endsWith("/relative.enf"));
}

TEST(RecentFileListEntries, FourEntriesPersistThroughFreshSettings)
{
    App()->WriteProfileString("Recent File List", nullptr, nullptr);
    App()->LoadStdProfileSettings(4);
    CRecentFileList* list = App()->GetRecentFileList();
    ASSERT_NE(list, nullptr);
    for (const char* path : {"/s/1.enf", "/s/2.enf", "/s/3.enf", "/s/4.enf", "/s/5.enf"})
        list->Add(path);
    App()->SaveStdProfileSettings();

    CMacPreferences fresh(App()->GetRegistryKey(), App()->GetProfileName());
    const char* expected[] = {"/s/5.enf", "/s/4.enf", "/s/3.enf", "/s/2.enf"};
    for (int i = 0; i < 4; ++i) {
        const std::string key = "File" + std::to_string(i + 1);
        EXPECT_STREQ(fresh.GetString("Recent File List", key.c_str(), ""), expected[i]);
    }
    EXPECT_STREQ(fresh.GetString("Recent File List", "File5", "none"), "none");

    CRecentFileList read(0, "Recent File List", "File%d", 4, 30);
    read.ReadList();
    EXPECT_EQ(Names(read), (QStringList{"/s/5.enf", "/s/4.enf", "/s/3.enf", "/s/2.enf"}));

    App()->WriteProfileString("Recent File List", nullptr, nullptr);
    CRecentFileList empty(0, "Recent File List", "File%d", 4, 30);
    empty.ReadList();
    EXPECT_EQ(Names(empty), (QStringList{"", "", "", ""}));
    App()->LoadStdProfileSettings(4);
}

// A recent file whose name is not UTF-8 comes back from the settings with
// the same bytes, so that it opens the same file.
TEST(RecentFileListEntries, NamesThatAreNotUtf8PersistByteForByte)
{
    App()->WriteProfileString("Recent File List", nullptr, nullptr);
    const std::string name = "/s/caf\xE9-\xFF.enf";
    {
        CRecentFileList list(0, "Recent File List", "File%d", 4, 30);
        list.Add(name.c_str());
        list.WriteList();
    }
    CRecentFileList read(0, "Recent File List", "File%d", 4, 30);
    read.ReadList();
    EXPECT_EQ(read[0].ToStdString(), name);
    App()->WriteProfileString("Recent File List", nullptr, nullptr);
    App()->LoadStdProfileSettings(4);
}

} // namespace
} // namespace qn
