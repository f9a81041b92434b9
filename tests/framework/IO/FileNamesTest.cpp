// File names that are not UTF-8 and files replaced beside themselves: every
// framework path function keeps a name's bytes, so that the file it names is
// the file opened, found and replaced.
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/IO/File.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/IO/FileFind.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/WinApi/WinApiFiles.h"
#include "Mac/MacMFC/Window/CommandLineInfo.h"

#include "FileFaults.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qn {
namespace {

// Latin-1 "café" and a byte that is never UTF-8: such names come from old
// archives and other systems.
const std::string kLatin1Name = "caf\xE9-\xFF.enf";

// A folder of the test with names given as bytes.
class ByteFolder : public test::BytesDir
{
public:
    unsigned int Mode(const std::string& name) const
    {
        struct stat status;
        return stat(FilePath(name).c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }
};

TEST(FileNameText, KeepsEveryByteThroughQtText)
{
    const std::string names[] = {
        "/plain/score.enf", "/t\xC3\xA9l\xC3\xA9/\xE2\x99\xAB.enf", "/emoji/\xF0\x9F\x8E\xB5", kLatin1Name,
        "\xC3",                          // a sequence cut short
        "\xE0\x80\x80",                  // an overlong form
        "\xED\xA0\x80",                  // an encoded surrogate
        "\xF4\x90\x80\x80",              // beyond U+10FFFF
        std::string("a\x80z\xC0\xC1\xF5\xFE"),
    };
    for (const std::string& name : names) {
        const QString text = FileNameToQString(name.c_str());
        EXPECT_EQ(FileNameFromQString(text).toStdString(), name) << name;
    }
    // Valid names read as Qt reads them; the others keep their odd bytes as
    // U+DC80..U+DCFF rather than U+FFFD.
    EXPECT_EQ(FileNameToQString("/t\xC3\xA9l\xC3\xA9"), QString::fromUtf8("/t\xC3\xA9l\xC3\xA9"));
    const QString latin = FileNameToQString(kLatin1Name.c_str());
    EXPECT_EQ(latin.at(3).unicode(), 0xDCE9);
    EXPECT_FALSE(latin.contains(QChar(QChar::ReplacementCharacter)));
    EXPECT_EQ(FileNameFromQString(QString::fromUtf8("\xE2\x99\xAB")), QByteArray("\xE2\x99\xAB"));
    EXPECT_TRUE(FileNameToQString(nullptr).isEmpty());
}

TEST(FileNameText, CommandLineNamesKeepTheirBytes)
{
    CCommandLineInfo info;
    const std::string path = "/scores/" + kLatin1Name;
    ParseCommandLineArguments(info, QStringList{FileNameToQString(path.c_str())});
    EXPECT_EQ(info.m_strFileName.ToStdString(), path);
}

TEST(FileNamePaths, FullPathAndTitleKeepTheBytes)
{
    char full[4096];
    const std::string path = "/tmp/./x/../" + kLatin1Name;
    ASSERT_TRUE(AfxFullPath(full, path.c_str()));
    EXPECT_EQ(std::string(full), "/tmp/" + kLatin1Name);

    char title[64];
    AfxGetFileTitle(full, title, sizeof title);
    EXPECT_EQ(std::string(title), "caf\xE9-\xFF");
}

TEST(FileNamePaths, FullPathOfRelativeAndOddForms)
{
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const struct
    {
        std::string path;
        std::string full;
    } cases[] = {
        {"a.enf", std::string(here) + "/a.enf"},
        {"./x/../b/", std::string(here) + "/b/"},
        {"//a///b", "/a/b"},
        {"/a/b/..", "/a"},
        {"/..", "/"},
        {":/icons/x.png", ":/icons/x.png"},
    };
    for (const auto& c : cases) {
        char full[4096];
        ASSERT_TRUE(AfxFullPath(full, c.path.c_str())) << c.path;
        EXPECT_EQ(std::string(full), c.full) << c.path;
    }
}

TEST(FileNamePaths, TwoOddNamesAreTwoFiles)
{
    ByteFolder folder;
    folder.Write("caf\xE9", "e");
    folder.Write("caf\xE8", "e grave");
    EXPECT_FALSE(AfxComparePath(folder.FilePath("caf\xE9").c_str(), folder.FilePath("caf\xE8").c_str()));
    const std::string dotted = folder.Path() + "/./caf\xE9";
    EXPECT_TRUE(AfxComparePath(folder.FilePath("caf\xE9").c_str(), dotted.c_str()));
}

TEST(FileNameFiles, OpenStatusAndTimesReachTheNamedFile)
{
    ByteFolder folder;
    folder.Write(kLatin1Name, "0123456789");
    const std::string path = folder.FilePath(kLatin1Name);

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
    EXPECT_EQ(status.m_size, 10u);
    EXPECT_EQ(std::string(status.m_szFullName), path);

    QDateTime written;
    ASSERT_TRUE(GetFileTime(path.c_str(), nullptr, nullptr, &written));
    EXPECT_TRUE(written.isValid());

    _WIN32_FIND_DATAA data;
    ASSERT_TRUE(GetFindDataOfPath(path.c_str(), &data));
    EXPECT_EQ(std::string(data.cFileName), kLatin1Name);

    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
    EXPECT_EQ(file.GetFilePath().ToStdString(), path);
    CFileStatus open;
    ASSERT_TRUE(file.GetStatus(open));
    EXPECT_EQ(open.m_size, 10u);
    EXPECT_TRUE(open.m_mtime.GetTime() > 0);
    file.Close();

    // Qt-side readers open it too.
    QFile device;
    ASSERT_TRUE(OpenFileForReading(device, path.c_str()));
    EXPECT_EQ(device.readAll(), QByteArray("0123456789"));
    QFile folderDevice;
    EXPECT_FALSE(OpenFileForReading(folderDevice, folder.Path().c_str()));
    QFile missing;
    EXPECT_FALSE(OpenFileForReading(missing, folder.FilePath("missing").c_str()));
    EXPECT_TRUE(FileNameExists(path.c_str()));
    EXPECT_FALSE(FileNameExists(folder.FilePath("missing").c_str()));
}

TEST(FileNameFiles, SearchesFindOddNamesAsTheyAre)
{
    ByteFolder folder;
    folder.Write(kLatin1Name, "x");
    folder.Write("b.enf", "bb");
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((folder.Path() + "/*.enf").c_str()));
    std::vector<std::string> found;
    int more = 1;
    while (more) {
        more = finder.FindNextFile();
        found.push_back(finder.GetFilePath().ToStdString());
    }
    EXPECT_EQ(found, (std::vector<std::string>{folder.FilePath("b.enf"), folder.FilePath(kLatin1Name)}));
}

// --------------------------------------------------------------------------
// Replacing a file beside itself

TEST(FileBesideTest, ReplacesOnlyOnCommitAndLeavesNothingBehind)
{
    ByteFolder folder;
    folder.Write(kLatin1Name, "old");
    {
        CFileBeside file(folder.FilePath(kLatin1Name).c_str());
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.Write("new content", 11));
        EXPECT_EQ(folder.Read(kLatin1Name), "old");
        ASSERT_TRUE(file.Commit());
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(folder.Read(kLatin1Name), "new content");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{kLatin1Name});

    {
        CFileBeside abandoned(folder.FilePath(kLatin1Name).c_str());
        ASSERT_TRUE(abandoned.Write("lost", 4));
    }
    EXPECT_EQ(folder.Read(kLatin1Name), "new content");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{kLatin1Name});
}

TEST(FileBesideTest, KeepsThePermissionsOfTheReplacedFile)
{
    ByteFolder folder;
    folder.Write("shared.tif", "old");
    ASSERT_EQ(chmod(folder.FilePath("shared.tif").c_str(), 0664), 0);
    CFileBeside file(folder.FilePath("shared.tif").c_str());
    ASSERT_TRUE(file.Write("new", 3));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(folder.Mode("shared.tif"), 0664u);

    // A new file gets the mode any new file gets.
    const mode_t mask = umask(022);
    umask(mask);
    CFileBeside fresh(folder.FilePath("fresh.tif").c_str());
    ASSERT_TRUE(fresh.Commit());
    EXPECT_EQ(folder.Mode("fresh.tif"), 0666u & ~static_cast<unsigned int>(mask));
}

TEST(FileBesideTest, WritesThroughSymbolicLinks)
{
    ByteFolder folder;
    ASSERT_EQ(mkdir(folder.FilePath("real").c_str(), 0755), 0);
    folder.Write("real/page.tif", "old");
    ASSERT_EQ(chmod(folder.FilePath("real/page.tif").c_str(), 0640), 0);
    // A relative link to a link to the file.
    ASSERT_EQ(symlink("real/page.tif", folder.FilePath("inner").c_str()), 0);
    ASSERT_EQ(symlink(folder.FilePath("inner").c_str(), folder.FilePath("outer").c_str()), 0);
    // A dangling link gets its file made.
    ASSERT_EQ(symlink("real/new.tif", folder.FilePath("dangling").c_str()), 0);

    for (const char* link : {"outer", "dangling"}) {
        CFileBeside file(folder.FilePath(link).c_str());
        ASSERT_TRUE(file.IsOpen()) << link;
        ASSERT_TRUE(file.Write("new", 3));
        ASSERT_TRUE(file.Commit());
    }
    struct stat status;
    ASSERT_EQ(lstat(folder.FilePath("outer").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(folder.Read("real/page.tif"), "new");
    EXPECT_EQ(folder.Mode("real/page.tif"), 0640u);
    EXPECT_EQ(folder.Read("real/new.tif"), "new");
    ASSERT_EQ(lstat(folder.FilePath("dangling").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

TEST(FileBesideTest, RefusesWhatCannotBeReplaced)
{
    ByteFolder folder;
    folder.Write("plain", "x");
    ASSERT_EQ(mkdir(folder.FilePath("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("loop", folder.FilePath("loop").c_str()), 0);
    const std::string under = folder.FilePath("plain") + "/inside";
    for (const std::string& target : {under, folder.FilePath("sub"), folder.FilePath("loop"), std::string(":/icons/x")}) {
        CFileBeside file(target.c_str());
        EXPECT_FALSE(file.IsOpen()) << target;
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_FALSE(file.Commit());
    }
    CFileBeside none(nullptr);
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(folder.Read("plain"), "x");
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"loop", "plain", "sub"}));
}

TEST(FileBesideTest, AFailedCommitKeepsTheOldFile)
{
    ByteFolder folder;
    folder.Write("score.enf", "old");
    CFileBeside file(folder.FilePath("score.enf").c_str());
    ASSERT_TRUE(file.Write("new", 3));
    // The new file's name is taken away before the commit.
    ASSERT_EQ(unlink(file.Path().c_str()), 0);
    errno = 0;
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(errno, ENOENT);  // the step that failed tells why
    EXPECT_EQ(folder.Read("score.enf"), "old");
}

// --------------------------------------------------------------------------
// What killed writes left, cleaned up at start

// Sets a file's times `age` seconds into the past (without following links).
bool MakeOld(const std::string& path, long age)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - age;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Only our own pattern, only regular files of the user's, only what no
// write under way holds and what has stood unchanged long enough goes.
TEST(FileBesideTest, TheCleanUpAtStartRemovesOnlyOurOwnStaleNewFiles)
{
    ByteFolder folder;
    const long old = kStaleNewFileSeconds + 60;
    const struct
    {
        std::string name;
        long age;  // seconds since the last change
        bool removed;
    } cases[] = {
        {".qn_song.enf.k3x9a0qz.part", old, true},
        {".qn_" + kLatin1Name + ".00000000.part", old, true},
        {".qn_x.abcdefgh.part", old, true},
        {".qn_song.enf.k3x9a0qz.part.", old, false},
        // Ours, but recent: a write may still be under way.
        {".qn_fresh.enf.k3x9a0qz.part", 0, false},
        {".qn_recent.enf.k3x9a0qz.part", kStaleNewFileSeconds - 120, false},
        // Similar names of others: never ours.
        {".qn_song.enf.part", old, false},
        {".qn_song.enf.K3X9A0QZ.part", old, false},
        {".qn_song.enf.k3x9a0q.part", old, false},
        {".qn_song.enf.k3x9a0qzz.part", old, false},
        {".qn_song.enf.k3x9-0qz.part", old, false},
        {".qn_song.enfk3x9a0qz.part", old, false},
        {".qn_.k3x9a0qz.part", old, false},
        {".qn_song.enf.k3x9a0qz.part~", old, false},
        {".qn_song.enf.k3x9a0qz.partial", old, false},
        {"qn_song.enf.k3x9a0qz.part", old, false},
        {".qnsong.enf.k3x9a0qz.part", old, false},
        {".QN_song.enf.k3x9a0qz.part", old, false},
        {".other_song.enf.k3x9a0qz.part", old, false},
        {".qn_song.enf.k3x9a0qz.tmp", old, false},
        {"song.enf", old, false},
    };
    for (const auto& c : cases) {
        folder.Write(c.name, "left");
        ASSERT_TRUE(MakeOld(folder.FilePath(c.name), c.age)) << c.name;
    }
    // A file of our pattern that a write under way holds: it stays however old.
    const std::string held = ".qn_held.enf.k3x9a0qz.part";
    folder.Write(held, "held");
    const int holder = ::open(folder.FilePath(held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(MakeOld(folder.FilePath(held), old));
    // A link and a folder of our pattern are no files of ours.
    folder.Write("target.enf", "target");
    const std::string link = ".qn_link.enf.k3x9a0qz.part";
    ASSERT_EQ(symlink("target.enf", folder.FilePath(link).c_str()), 0);
    ASSERT_TRUE(MakeOld(folder.FilePath(link), old));
    const std::string sub = ".qn_folder.enf.k3x9a0qz.part";
    ASSERT_EQ(mkdir(folder.FilePath(sub).c_str(), 0755), 0);
    ASSERT_TRUE(MakeOld(folder.FilePath(sub), old));

    int expected = 0;
    std::set<std::string> remaining = {held, "target.enf", link, sub};
    for (const auto& c : cases) {
        if (c.removed)
            ++expected;
        else
            remaining.insert(c.name);
    }
    // The folder as the recent files give it, without its final slash.
    EXPECT_EQ(RemoveStaleNewFilesIn(folder.Path()), expected);
    EXPECT_EQ(folder.Entries(), remaining);
    EXPECT_EQ(folder.Read("target.enf"), "target");
    ::close(holder);
    // Once the write has ended (its process gone), the file goes too.
    EXPECT_EQ(RemoveStaleNewFilesIn(folder.Path() + "/"), 1);
    EXPECT_EQ(folder.Entries().count(held), 0u);
    // A folder that cannot be read removes nothing and fails nothing.
    EXPECT_EQ(RemoveStaleNewFilesIn(folder.FilePath("missing")), 0);
}

// Another user's file of our pattern in a shared folder is never ours to
// remove.  Giving a file away needs the administrator.
TEST(FileBesideTest, TheCleanUpAtStartKeepsAnotherUsersFiles)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    ByteFolder folder;
    const std::string theirs = ".qn_song.enf.k3x9a0qz.part";
    folder.Write(theirs, "theirs");
    ASSERT_EQ(chown(folder.FilePath(theirs).c_str(), 65534, 65534), 0);
    ASSERT_TRUE(MakeOld(folder.FilePath(theirs), kStaleNewFileSeconds + 60));
    EXPECT_EQ(RemoveStaleNewFilesIn(folder.Path()), 0);
    EXPECT_EQ(folder.Read(theirs), "theirs");
}

// Two writes of the same target at once (two running programs saving one
// file): the second one's clean-up leaves the first one's new file, which
// it holds, and the first one still commits.
TEST(FileBesideTest, ASecondWriteLeavesTheNewFileOfAWriteUnderWay)
{
    ByteFolder folder;
    folder.Write("score.enf", "old");
    CFileBeside first(folder.FilePath("score.enf").c_str());
    ASSERT_TRUE(first.IsOpen());
    ASSERT_TRUE(first.Write("first", 5));
    {
        CFileBeside second(folder.FilePath("score.enf").c_str());
        ASSERT_TRUE(second.IsOpen());
        EXPECT_TRUE(QFile::exists(QString::fromStdString(first.Path())));
    }
    ASSERT_TRUE(first.Commit());
    EXPECT_EQ(folder.Read("score.enf"), "first");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.enf"});
}

// A read-only file in a folder the user may write could be renamed over: it
// is refused before anything is written, errno telling why.  Root ignores
// the file's mode, so the replacing is tried by an unprivileged child.
TEST(FileBesideTest, AReadOnlyFileInAWritableFolderIsNotReplaced)
{
    ByteFolder folder;
    folder.Write("locked.enf", "old");
    ASSERT_EQ(chmod(folder.FilePath("locked.enf").c_str(), 0444), 0);
    ASSERT_TRUE(test::OpenToEveryone(QString::fromStdString(folder.Path())));
    const std::string target = folder.FilePath("locked.enf");
    const test::UnprivilegedRun run = test::RunUnprivileged([&target](std::string& report) {
        CFileBeside file(target.c_str());
        const int error = errno;
        if (file.IsOpen()) {
            const bool replaced = file.Write("new", 3) && file.Commit();
            report = replaced ? "replaced" : "opened";
            return 1;
        }
        report = std::to_string(error);
        return 0;
    });
    if (!run.ran)
        GTEST_SKIP() << run.why;
    EXPECT_EQ(run.status, 0) << run.report;
    EXPECT_EQ(run.report, std::to_string(EACCES));
    EXPECT_EQ(folder.Read("locked.enf"), "old");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"locked.enf"});
}

} // namespace
} // namespace qn
