#include "Mac/MacMFC/Core/Time.h"
#include "Mac/MacMFC/IO/FileFind.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <string>
#include <vector>

namespace qn {
namespace {

using test::Utf8;
using test::WriteBytes;

// A folder with two scores, a text file and a subfolder.
class ScoreFolder
{
public:
    ScoreFolder()
    {
        WriteBytes(m_dir.filePath("one.enf"), "1");
        WriteBytes(m_dir.filePath("Two.enf"), "22");
        WriteBytes(m_dir.filePath("notes.txt"), "n");
        QDir(m_dir.path()).mkdir("drafts.enf");
    }

    std::string Path() const { return Utf8(m_dir.path()); }
    QString FilePath(const char* name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

TEST(FileFindTest, WalksTheMatchesInOrder)
{
    ScoreFolder folder;
    CFileFind finder;
    ASSERT_NE(finder.FindFile((folder.Path() + "/*.enf").c_str()), 0);
    EXPECT_STREQ(finder.GetRoot(), folder.Path().c_str());
    EXPECT_STREQ(finder.GetFileName(), "");  // nothing current before the first step

    std::vector<std::string> names;
    std::vector<std::string> paths;
    std::vector<bool> folders;
    bool more = true;
    while (more) {
        more = finder.FindNextFile() != 0;
        names.emplace_back(finder.GetFileName());
        paths.emplace_back(finder.GetFilePath());
        folders.push_back(finder.IsDirectory() != 0);
        EXPECT_FALSE(finder.IsDots());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"drafts.enf", "one.enf", "Two.enf"}));
    EXPECT_EQ(paths, (std::vector<std::string>{folder.Path() + "/drafts.enf", folder.Path() + "/one.enf",
                                               folder.Path() + "/Two.enf"}));
    EXPECT_EQ(folders, (std::vector<bool>{true, false, false}));
    EXPECT_STREQ(finder.GetFileURL(), ("file://" + folder.Path() + "/Two.enf").c_str());
    EXPECT_STREQ(finder.GetFileTitle(), "");
    EXPECT_EQ(finder.GetLength(), 0u);
}

TEST(FileFindTest, AttributesAndTimesOfTheCurrentEntry)
{
    ScoreFolder folder;
    CFileFind finder;
    ASSERT_NE(finder.FindFile((folder.Path() + "/one.enf").c_str()), 0);
    EXPECT_EQ(finder.FindNextFile(), 0);  // the only match
    EXPECT_STREQ(finder.GetFileName(), "one.enf");
    EXPECT_NE(finder.MatchesMask(0x80), 0);
    EXPECT_EQ(finder.MatchesMask(0x10 | 0x02), 0);

    const QFileInfo info(folder.FilePath("one.enf"));
    QDateTime written;
    ASSERT_EQ(finder.GetLastWriteTime(&written), 1);
    EXPECT_EQ(written, info.lastModified());
    QDateTime changed;
    ASSERT_EQ(finder.GetCreationTime(&changed), 1);
    EXPECT_EQ(changed, info.metadataChangeTime());
    QDateTime read;
    ASSERT_EQ(finder.GetLastAccessTime(&read), 1);
    EXPECT_EQ(read, info.lastRead());
    EXPECT_EQ(finder.GetLastWriteTime(static_cast<QDateTime*>(nullptr)), 0);

    CTime writeTime;
    ASSERT_EQ(finder.GetLastWriteTime(writeTime), 1);
    EXPECT_EQ(writeTime.GetTime(), info.lastModified().toSecsSinceEpoch());
    CTime creationTime;
    ASSERT_EQ(finder.GetCreationTime(creationTime), 1);
    EXPECT_EQ(creationTime.GetTime(), info.metadataChangeTime().toSecsSinceEpoch());
    CTime accessTime;
    EXPECT_EQ(finder.GetLastAccessTime(accessTime), 1);
}

TEST(FileFindTest, NothingCurrentWithoutASearch)
{
    CFileFind finder;
    EXPECT_EQ(finder.FindNextFile(), 0);
    EXPECT_STREQ(finder.GetFileName(), "");
    EXPECT_EQ(finder.MatchesMask(0xFFFFFFFF), 0);
    EXPECT_EQ(finder.IsDirectory(), 0);
    EXPECT_EQ(finder.IsDots(), 0);
    QDateTime time = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(finder.GetLastWriteTime(&time), 0);
    EXPECT_TRUE(time.isValid());  // left alone
    CTime t(7LL);
    EXPECT_EQ(finder.GetCreationTime(t), 0);
    EXPECT_EQ(t.GetTime(), 7);
}

TEST(FileFindTest, SearchesThatCannotStartLeaveTheFinderIdle)
{
    ScoreFolder folder;
    const std::string tooLong = folder.Path() + "/" + std::string(300, 'x');
    const std::string noMatch = folder.Path() + "/*.tif";
    CFileFind finder;
    ASSERT_NE(finder.FindFile((folder.Path() + "/*").c_str()), 0);
    ASSERT_NE(finder.FindNextFile(), 0);

    for (const char* pattern : {static_cast<const char*>(nullptr), "*.enf", tooLong.c_str(), noMatch.c_str()}) {
        SCOPED_TRACE(pattern != nullptr ? pattern : "null");
        EXPECT_EQ(finder.FindFile(pattern), 0);
        EXPECT_EQ(finder.FindNextFile(), 0);
        EXPECT_STREQ(finder.GetFileName(), "");
    }
}

TEST(FileFindTest, PathJoinsRootAndNameWithOneSeparator)
{
    ScoreFolder folder;
    struct Case
    {
        std::string pattern;
        std::string root;
        std::string path;
    };
    const Case cases[] = {
        {folder.Path() + "/one.enf", folder.Path(), folder.Path() + "/one.enf"},
        {folder.Path() + "//one.enf", folder.Path() + "/", folder.Path() + "/one.enf"},
        {folder.Path() + "/./one.enf", folder.Path() + "/.", folder.Path() + "/./one.enf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        CFileFind finder;
        ASSERT_NE(finder.FindFile(c.pattern.c_str()), 0);
        finder.FindNextFile();
        EXPECT_STREQ(finder.GetRoot(), c.root.c_str());
        EXPECT_STREQ(finder.GetFilePath(), c.path.c_str());
    }
}

TEST(FileFindTest, ANewSearchReplacesTheRunningOne)
{
    ScoreFolder folder;
    CFileFind finder;
    ASSERT_NE(finder.FindFile((folder.Path() + "/*.enf").c_str()), 0);
    ASSERT_NE(finder.FindNextFile(), 0);
    ASSERT_NE(finder.FindFile((folder.Path() + "/*.txt").c_str()), 0);
    EXPECT_EQ(finder.FindNextFile(), 0);
    EXPECT_STREQ(finder.GetFileName(), "notes.txt");
    finder.Close();
    EXPECT_STREQ(finder.GetFileName(), "");
    EXPECT_EQ(finder.FindNextFile(), 0);
}

} // namespace
} // namespace qn
