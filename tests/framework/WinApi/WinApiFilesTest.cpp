#include "Mac/MacMFC/WinApi/WinApiFiles.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <sys/stat.h>

namespace qn {
namespace {

using test::Utf8;
using test::WriteBytes;

// The superuser may write every file: read-only answers cannot be seen then.
bool PermissionsApply()
{
    return geteuid() != 0;
}

void MakeReadOnly(const QString& path)
{
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
}

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_previous = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_previous;
};

// Every name a search reports, in order.
std::vector<std::string> SearchAll(const std::string& pattern)
{
    std::vector<std::string> names;
    _WIN32_FIND_DATAA data;
    HANDLE handle = FindFirstFile(pattern.c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE)
        return names;
    do
        names.emplace_back(data.cFileName);
    while (FindNextFile(handle, &data));
    EXPECT_EQ(FindClose(handle), 1);
    return names;
}

// --------------------------------------------------------------------------
// Wildcards

TEST(WinApiFilesMatch, Wildcards)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"recover0001.enf", "recover*.enf", true},
        {"recover.enf", "recover?*.enf", false},
        {"a", "a**", true},
        {"abc", "a?c", true},
        {"abc", "a?", false},
        {"ab", "abc", false},
        {"abc", "", false},
        {"Score.ENF", "*.enf", false},  // case-sensitive
        {"score.enf", "*", true},
        {"mississippi", "m*iss*ppi", true},
        {"mississippi", "*sip*", true},
        {"mississippi", "m*x*", false},
        {"a.b.c", "*.c", true},
        {"a.b.c", "*.b", false},
        {"noext", "*.*", false},
        // A '?' after a star is any byte, as everywhere else.
        {"a.enf", "*?.enf", true},
        {"ab", "*?b", true},
        {".enf", "*?.enf", false},
        // The dot entries are refused, and so is a rest of a name that a star
        // hands on as "." or "..": a final star takes them, a dot after the
        // star does not.
        {".", "*", false},
        {"..", "*", false},
        {"..", "..", false},
        {"a.", "*", true},
        {"x..", "x*", true},
        {"a.", "*.", false},
        {"x..", "x*.", false},
        {"x..", "x*..", false},
        {"a.b.", "*.b.", true},
        {"..a", "*a", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFileMatches(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    EXPECT_FALSE(FindFileMatches(nullptr, "*"));
    EXPECT_FALSE(FindFileMatches("a", nullptr));
}

TEST(WinApiFilesMatch, ManyStarsOnALongNameDoNotExplode)
{
    const std::string name = std::string(250, 'a') + "b";
    EXPECT_FALSE(FindFileMatches(name.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*c"));
    EXPECT_TRUE(FindFileMatches(name.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

// --------------------------------------------------------------------------
// File search

TEST(WinApiFilesSearch, ListsMatchesSortedIgnoringCaseWithoutHiddenEntries)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("b.enf"), "bb");
    WriteBytes(dir.filePath("A.enf"), "a");
    WriteBytes(dir.filePath("c.txt"), "c");
    WriteBytes(dir.filePath(".hidden.enf"), "h");
    WriteBytes(dir.filePath("r.enf"), "rrrr");
    MakeReadOnly(dir.filePath("r.enf"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.enf"));

    const std::string pattern = Utf8(dir.path()) + "/*.enf";
    EXPECT_EQ(SearchAll(pattern), (std::vector<std::string>{"A.enf", "b.enf", "r.enf", "sub.enf"}));

    _WIN32_FIND_DATAA data;
    HANDLE handle = FindFirstFile(pattern.c_str(), &data);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_NE(handle, nullptr);
    const QFileInfo first(dir.filePath("A.enf"));
    EXPECT_STREQ(data.cFileName, "A.enf");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(data.nFileSize, 1u);
    EXPECT_EQ(data.dwReserved, 0u);
    EXPECT_EQ(data.ftLastWriteTime.timeSpec(), Qt::UTC);
    EXPECT_EQ(data.ftLastWriteTime, first.lastModified());
    EXPECT_EQ(data.ftCreationTime, first.metadataChangeTime());
    EXPECT_EQ(data.ftLastAccessTime, first.lastRead());

    ASSERT_TRUE(FindNextFile(handle, &data));
    EXPECT_STREQ(data.cFileName, "b.enf");
    EXPECT_EQ(data.nFileSize, 2u);
    ASSERT_TRUE(FindNextFile(handle, &data));
    EXPECT_STREQ(data.cFileName, "r.enf");
    if (PermissionsApply()) {
        EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY);
    }
    ASSERT_TRUE(FindNextFile(handle, &data));
    EXPECT_STREQ(data.cFileName, "sub.enf");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(FindNextFile(handle, &data));
    EXPECT_FALSE(FindNextFile(handle, &data));
    EXPECT_EQ(FindClose(handle), 1);
}

TEST(WinApiFilesSearch, FailsWithoutFolderPartOrMatch)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("a.enf"), "a");
    _WIN32_FIND_DATAA data;
    const std::string noMatch = Utf8(dir.path()) + "/*.tif";
    const std::string noFolder = Utf8(dir.path()) + "/missing/*";
    for (const char* pattern : {"*.enf", "a.enf", noMatch.c_str(), noFolder.c_str()})
        EXPECT_EQ(FindFirstFile(pattern, &data), INVALID_HANDLE_VALUE) << pattern;
    EXPECT_EQ(FindFirstFile(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFile((Utf8(dir.path()) + "/*").c_str(), nullptr), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindNextFile(nullptr, &data));
    EXPECT_FALSE(FindNextFile(INVALID_HANDLE_VALUE, &data));
    EXPECT_FALSE(FindClose(nullptr));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(WinApiFilesSearch, RelativeFolderAndExactName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("scores"));
    WriteBytes(dir.filePath("scores/one.enf"), "1");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const std::vector<std::string> relative = SearchAll("scores/*");
    const std::vector<std::string> exact = SearchAll("scores/one.enf");
    QDir::setCurrent(previous);
    EXPECT_EQ(relative, std::vector<std::string>{"one.enf"});
    EXPECT_EQ(exact, std::vector<std::string>{"one.enf"});
}

TEST(WinApiFilesSearch, EntriesRemovedDuringTheSearchArePassedOver)
{
    QTemporaryDir dir;
    for (const char* name : {"1.enf", "2.enf", "3.enf", "4.enf"})
        WriteBytes(dir.filePath(name), "x");
    _WIN32_FIND_DATAA data;
    HANDLE handle = FindFirstFile((Utf8(dir.path()) + "/*.enf").c_str(), &data);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "1.enf");
    ASSERT_TRUE(QFile::remove(dir.filePath("2.enf")));
    ASSERT_TRUE(QFile::remove(dir.filePath("3.enf")));
    ASSERT_TRUE(FindNextFile(handle, &data));
    EXPECT_STREQ(data.cFileName, "4.enf");
    EXPECT_FALSE(FindNextFile(handle, &data));
    FindClose(handle);

    // Nothing left at the start: no search.
    handle = FindFirstFile((Utf8(dir.path()) + "/2.enf").c_str(), &data);
    EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
}

TEST(WinApiFilesSearch, FindDataOfOnePath)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath(".settings"), "abc");
    WriteBytes(dir.filePath("abc"), "x");

    _WIN32_FIND_DATAA data;
    ASSERT_TRUE(GetFindDataOfPath(Utf8(dir.filePath(".settings")).c_str(), &data));
    EXPECT_STREQ(data.cFileName, ".settings");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(data.nFileSize, 3u);

    ASSERT_TRUE(GetFindDataOfPath(Utf8(dir.path()).c_str(), &data));
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);

    // Wildcard characters in a path are plain characters here.
    EXPECT_FALSE(GetFindDataOfPath(Utf8(dir.filePath("a?c")).c_str(), &data));
    EXPECT_FALSE(GetFindDataOfPath(Utf8(dir.filePath("missing")).c_str(), &data));
    EXPECT_FALSE(GetFindDataOfPath(nullptr, &data));
}

// --------------------------------------------------------------------------
// Files

TEST(WinApiFilesFile, Attributes)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("plain"), "x");
    WriteBytes(dir.filePath("locked"), "x");
    MakeReadOnly(dir.filePath("locked"));
    EXPECT_EQ(GetFileAttributesA(Utf8(dir.filePath("plain")).c_str()), 0u);
    EXPECT_EQ(GetFileAttributesA(Utf8(dir.filePath("missing")).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA(nullptr), INVALID_FILE_ATTRIBUTES);
    if (PermissionsApply()) {
        EXPECT_EQ(GetFileAttributesA(Utf8(dir.filePath("locked")).c_str()), FILE_ATTRIBUTE_READONLY);
    }
}

TEST(WinApiFilesFile, SizeOfAStreamKeepsItsPosition)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("ten"), "0123456789");
    std::FILE* stream = std::fopen(Utf8(dir.filePath("ten")).c_str(), "r+");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::fseek(stream, 3, SEEK_SET), 0);
    unsigned int high = 77;
    EXPECT_EQ(GetFileSize(stream, &high), 10u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(std::ftell(stream), 3);
    // Written but still buffered bytes count.
    ASSERT_EQ(std::fseek(stream, 0, SEEK_END), 0);
    std::fputs("ab", stream);
    EXPECT_EQ(GetFileSize(stream, nullptr), 12u);
    std::fclose(stream);

    high = 77;
    EXPECT_EQ(GetFileSize(nullptr, &high), INVALID_FILE_SIZE);
    EXPECT_EQ(high, 0u);
}

TEST(WinApiFilesFile, TimesInUtc)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("f"), "x");
    const QFileInfo info(dir.filePath("f"));
    QDateTime creation;
    QDateTime access;
    QDateTime write;
    EXPECT_TRUE(GetFileTime(Utf8(dir.filePath("f")).c_str(), &creation, &access, &write));
    EXPECT_EQ(write, info.lastModified());
    EXPECT_EQ(write.timeSpec(), Qt::UTC);
    EXPECT_EQ(creation, info.metadataChangeTime());
    EXPECT_EQ(access, info.lastRead());
    EXPECT_TRUE(GetFileTime(Utf8(dir.filePath("f")).c_str(), nullptr, nullptr, &write));

    EXPECT_TRUE(GetFileTime(Utf8(dir.filePath("missing")).c_str(), &creation, &access, &write));
    EXPECT_FALSE(creation.isValid());
    EXPECT_FALSE(access.isValid());
    EXPECT_FALSE(write.isValid());
    EXPECT_FALSE(GetFileTime(nullptr, &creation, nullptr, nullptr));
}

TEST(WinApiFilesFile, CreateAndDelete)
{
    QTemporaryDir dir;
    const std::string folder = Utf8(dir.filePath("new"));
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_TRUE(QFileInfo(dir.filePath("new")).isDir());
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));  // exists
    EXPECT_FALSE(CreateDirectoryA(Utf8(dir.filePath("no/parent")).c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(nullptr, nullptr));
    EXPECT_TRUE(CreateDirectoryW(dir.filePath("wide").toStdWString().c_str(), nullptr));
    EXPECT_TRUE(QFileInfo(dir.filePath("wide")).isDir());

    WriteBytes(dir.filePath("new/file"), "x");
    EXPECT_FALSE(DeleteFileA(folder.c_str()));  // not empty
    EXPECT_TRUE(DeleteFileA(Utf8(dir.filePath("new/file")).c_str()));
    EXPECT_TRUE(DeleteFileA(folder.c_str()));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("new")));
    EXPECT_FALSE(DeleteFileA(folder.c_str()));
    EXPECT_FALSE(DeleteFileA(nullptr));
    EXPECT_TRUE(DeleteFileW(dir.filePath("wide").toStdWString().c_str()));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("wide")));
}

TEST(WinApiFilesFile, InertFunctions)
{
    QDateTime time = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(SetFileTime("/tmp", &time, &time, &time), 0);
    char buffer[MAX_PATH] = "unchanged";
    char* filePart = nullptr;
    EXPECT_EQ(GetFullPathNameA("x", MAX_PATH, buffer, &filePart), 0u);
    EXPECT_EQ(ReplaceFileA("a", "b", nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(SHGetSpecialFolderPathA(nullptr, buffer, 0, 1), 0);
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(SHCreateDirectory(nullptr, L"/tmp/x"), 0);
    EXPECT_EQ(SHBrowseForFolderA(nullptr), nullptr);
}

TEST(WinApiFilesFile, PathFromItemList)
{
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA("/music/scores", path));
    EXPECT_STREQ(path, "/music/scores");
    const std::string longPath(400, 'p');
    EXPECT_TRUE(SHGetPathFromIDListA(longPath.c_str(), path));
    EXPECT_EQ(std::strlen(path), MAX_PATH - 1u);
    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
    EXPECT_FALSE(SHGetPathFromIDListA("/x", nullptr));
}

// --------------------------------------------------------------------------
// Temporary folder and names

TEST(WinApiFilesTemp, TempPathIsTheProgramsFolder)
{
    QTemporaryDir root;
    ScopedEnv tmp("TMPDIR", root.path().toUtf8());
    const std::string expected = Utf8(QDir::cleanPath(QDir::tempPath() + "/" + QCoreApplication::applicationName()));
    ASSERT_FALSE(QCoreApplication::applicationName().isEmpty());

    char buffer[MAX_PATH];
    EXPECT_EQ(GetTempPath(sizeof buffer, buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(expected)).isDir());

    // Too small for the whole path: nothing rather than another folder.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetTempPath(static_cast<unsigned int>(expected.size()), buffer), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetTempPath(static_cast<unsigned int>(expected.size() + 1), buffer), expected.size());
    EXPECT_EQ(GetTempPath(0, nullptr), 0u);
}

TEST(WinApiFilesTemp, TempFolderIsPrivateAndNeverSomeoneElses)
{
    QTemporaryDir root;
    ScopedEnv tmp("TMPDIR", root.path().toUtf8());
    const QString folder = QDir::cleanPath(QDir::tempPath() + "/" + QCoreApplication::applicationName());
    const auto mode = [&] {
        struct stat status;
        return lstat(folder.toUtf8().constData(), &status) == 0 ? (status.st_mode & 0777) : 0u;
    };
    char buffer[MAX_PATH];

    // Made private, and a folder of ours that others could enter is closed.
    ASSERT_GT(GetTempPath(sizeof buffer, buffer), 0u);
    EXPECT_EQ(mode(), 0700u);
    ASSERT_EQ(chmod(folder.toUtf8().constData(), 0777), 0);
    ASSERT_GT(GetTempPath(sizeof buffer, buffer), 0u);
    EXPECT_EQ(mode(), 0700u);

    // A link or a file that holds the name is not used.
    QTemporaryDir elsewhere;
    const QByteArray elsewherePath = elsewhere.path().toUtf8();
    ASSERT_EQ(chmod(elsewherePath.constData(), 0755), 0);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetTempPath(sizeof buffer, buffer), 0u);
    EXPECT_STREQ(buffer, "");
    struct stat target;
    ASSERT_EQ(stat(elsewherePath.constData(), &target), 0);
    EXPECT_EQ(target.st_mode & 0777, 0755u);  // the link was not followed
    ASSERT_TRUE(QFile::remove(folder));
    WriteBytes(folder, "squatter");
    EXPECT_EQ(GetTempPath(sizeof buffer, buffer), 0u);
}

struct TempName
{
    std::string folder, prefix, extension;
    int counter = -1;
    int random = -1;
};

TempName ParseTempName(const char* name)
{
    static const QRegularExpression form("^(.*)/([A-Za-z]*)(-?\\d+)_(\\d+)(?:\\.(\\w+))?$");
    const QRegularExpressionMatch match = form.match(QString::fromUtf8(name));
    TempName parsed;
    if (!match.hasMatch())
        return parsed;
    parsed.folder = Utf8(match.captured(1));
    parsed.prefix = Utf8(match.captured(2));
    parsed.counter = match.captured(3).toInt();
    parsed.random = match.captured(4).toInt();
    parsed.extension = Utf8(match.captured(5));
    return parsed;
}

TEST(WinApiFilesTemp, NamesCountUpEachWithItsOwnCounter)
{
    QTemporaryDir dir;
    const std::string folder = Utf8(dir.path());
    char first[MAX_PATH];
    char second[MAX_PATH];
    char third[MAX_PATH];
    ASSERT_EQ(GetTempFileNameA(folder.c_str(), "tmp", 0, first), 1u);
    ASSERT_EQ(GetTempFileNameA(folder.c_str(), "tmp", 0, second), 1u);
    const TempName a = ParseTempName(first);
    const TempName b = ParseTempName(second);
    EXPECT_EQ(a.folder, folder);
    EXPECT_EQ(a.prefix, "tmp");
    EXPECT_GE(a.counter, 1);
    EXPECT_EQ(b.counter, a.counter + 1);
    EXPECT_GE(a.random, 0);
    EXPECT_FALSE(QFileInfo::exists(first));  // names only: nothing is created

    ASSERT_EQ(GetTempFileNameExt(folder.c_str(), "wav", 0, "aiff", first), 1u);
    ASSERT_EQ(GetTempFileNameExt(folder.c_str(), "wav", 0, "aiff", second), 1u);
    ASSERT_EQ(GetTempFileNameA(folder.c_str(), "tmp", 0, third), 1u);
    const TempName c = ParseTempName(first);
    const TempName d = ParseTempName(second);
    EXPECT_EQ(c.prefix, "wav");
    EXPECT_EQ(c.extension, "aiff");
    EXPECT_EQ(d.counter, c.counter + 1);
    EXPECT_EQ(ParseTempName(third).counter, b.counter + 1);  // untouched by the other counter
}

TEST(WinApiFilesTemp, SeededNamesRepeatTheRandomPartAndSkipTakenNames)
{
    QTemporaryDir dir;
    const std::string folder = Utf8(dir.path());
    char name[MAX_PATH];
    ASSERT_EQ(GetTempFileNameA(folder.c_str(), "MFC", 1234, name), 1u);
    const TempName first = ParseTempName(name);

    // The next two names are taken, one of them by a dangling link.
    const auto nameWith = [&](int counter) {
        return QString::fromStdString(folder + "/MFC" + std::to_string(counter) + "_" + std::to_string(first.random));
    };
    WriteBytes(nameWith(first.counter + 1), "taken");
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), nameWith(first.counter + 2)));

    ASSERT_EQ(GetTempFileNameA(folder.c_str(), "MFC", 1234, name), 1u);
    const TempName next = ParseTempName(name);
    EXPECT_EQ(next.random, first.random);
    EXPECT_EQ(next.counter, first.counter + 3);
}

TEST(WinApiFilesTemp, NamesLeaveTheProcessRandomGeneratorAlone)
{
    QTemporaryDir dir;
    const std::string folder = Utf8(dir.path());
    char name[MAX_PATH];
    for (unsigned int seed : {0u, 1234u}) {
        std::srand(77);
        const int expected = std::rand();
        std::srand(77);
        ASSERT_EQ(GetTempFileNameA(folder.c_str(), "MFC", seed, name), 1u);
        ASSERT_EQ(GetTempFileNameExt(folder.c_str(), "MFC", seed, "enf", name), 1u);
        EXPECT_EQ(std::rand(), expected) << seed;
    }
    // Without a seed each name draws a fresh random part.
    std::set<int> randoms;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(GetTempFileNameA(folder.c_str(), "MFC", 0, name), 1u);
        randoms.insert(ParseTempName(name).random);
    }
    EXPECT_GT(randoms.size(), 1u);
}

TEST(WinApiFilesTemp, RefusesNamesThatDoNotFit)
{
    const std::string longFolder = "/" + std::string(MAX_PATH - 8, 'f');
    char name[MAX_PATH];
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(GetTempFileNameA(longFolder.c_str(), "MFC", 0, name), 0u);
    EXPECT_STREQ(name, "");
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(GetTempFileNameExt(longFolder.c_str(), "", 0, "enf", name), 0u);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(GetTempFileNameA(nullptr, "MFC", 0, name), 0u);
    EXPECT_EQ(GetTempFileNameA("/tmp", nullptr, 0, name), 0u);
    EXPECT_EQ(GetTempFileNameA("/tmp", "MFC", 0, nullptr), 0u);
    EXPECT_EQ(GetTempFileNameExt("/tmp", "MFC", 0, nullptr, name), 0u);
}

} // namespace
} // namespace qn
