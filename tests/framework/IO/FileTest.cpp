#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/IO/File.h"
#include "Mac/MacMFC/IO/MirrorFile.h"

#include "FileFaults.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QResource>
#include <QtCore/QStorageInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include <sys/resource.h>

namespace qn {
namespace {

// What a file operation threw.
struct FileError
{
    bool thrown = false;
    int cause = 0;
    int osError = 0;
    std::string name;
};

template <typename F>
FileError CatchFileError(F&& operation)
{
    FileError error;
    try {
        operation();
    } catch (CFileException* e) {
        error = {true, e->m_cause, e->m_lOsError, static_cast<const char*>(e->m_strFileName)};
        e->Delete();
    }
    return error;
}

using test::PathOfLength;
using test::Utf8;
using test::WriteBytes;

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// A path of exactly `length` bytes below `base`, its folders created.
// A one-file resource bundle registered for the life of the object, laid
// out as QResource::registerResource takes it: a header, the tree of nodes,
// the file data and the names.
class TestResource
{
public:
    TestResource(const QString& name, const QByteArray& content)
    {
        QByteArray tree;
        Be32(tree, 0);  // root: name, directory flag, one child at node 1
        Be16(tree, 2);
        Be32(tree, 1);
        Be32(tree, 1);
        Be32(tree, 0);  // the file: name, flags, any country, C language, data
        Be16(tree, 0);
        Be16(tree, 0);
        Be16(tree, 1);
        Be32(tree, 0);

        QByteArray data;
        Be32(data, static_cast<quint32>(content.size()));
        data += content;

        QByteArray names;
        Be16(names, static_cast<quint16>(name.size()));
        Be32(names, NameHash(name));
        for (const QChar c : name)
            Be16(names, c.unicode());

        const quint32 header = 20;
        m_bundle = "qres";
        Be32(m_bundle, 1);
        Be32(m_bundle, header);
        Be32(m_bundle, header + static_cast<quint32>(tree.size()));
        Be32(m_bundle, header + static_cast<quint32>(tree.size() + data.size()));
        m_bundle += tree + data + names;
        m_registered = QResource::registerResource(Bytes());
    }

    ~TestResource()
    {
        if (m_registered)
            QResource::unregisterResource(Bytes());
    }

    bool IsRegistered() const { return m_registered; }

private:
    static void Be16(QByteArray& out, quint16 value)
    {
        out.append(static_cast<char>(value >> 8)).append(static_cast<char>(value & 0xFF));
    }

    static void Be32(QByteArray& out, quint32 value)
    {
        Be16(out, static_cast<quint16>(value >> 16));
        Be16(out, static_cast<quint16>(value & 0xFFFF));
    }

    // The hash by which resource lookups find a name.
    static quint32 NameHash(const QString& name)
    {
        quint32 h = 0;
        for (const QChar c : name) {
            h = (h << 4) + c.unicode();
            h ^= (h & 0xF0000000) >> 23;
            h &= 0x0FFFFFFF;
        }
        return h;
    }

    const uchar* Bytes() const { return reinterpret_cast<const uchar*>(m_bundle.constData()); }

    QByteArray m_bundle;
    bool m_registered = false;
};

constexpr const char* kResourcePath = ":/qn-file-test.bin";

// --------------------------------------------------------------------------
// Opening

TEST(FileOpen, ModesByFlags)
{
    struct Case
    {
        const char* what;
        unsigned int flags;
        bool exists;         // the file holds "abc" before the open
        bool opens;
        const char* readsAtStart;
        bool writeFails;     // writing "XY" throws
        const char* after;   // the file's content after closing
    };
    const Case cases[] = {
        {"read", CFile::modeRead, true, true, "abc", true, "abc"},
        {"read ignores sharing bits", CFile::modeRead | CFile::shareDenyWrite, true, true, "abc", true, "abc"},
        {"read of a missing file", CFile::modeRead, false, false, "", false, "<missing>"},
        {"write truncates", CFile::modeWrite, true, true, "", false, "XY"},
        {"write creates", CFile::modeWrite, false, true, "", false, "XY"},
        {"binary write", CFile::modeWrite | CFile::typeBinary, true, true, "", false, "XY"},
        {"read-write", CFile::modeReadWrite, true, true, "abc", false, "abcXY"},
        {"read-write of a missing file", CFile::modeReadWrite, false, false, "", false, "<missing>"},
        {"read-write with create truncates", CFile::modeReadWrite | CFile::modeCreate, true, true, "", false, "XY"},
        {"read-write create without truncating, missing file",
         CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate, false, true, "", false, "XY"},
        {"no access bits", 3, true, false, "", false, "abc"},
        {"no access bits with create", 3 | CFile::modeCreate, true, true, "", false, "XY"},
        {"create truncates", CFile::modeCreate, true, true, "", false, "XY"},
        {"create without truncating",
         CFile::modeCreate | CFile::modeNoTruncate | CFile::typeBinary, true, true, "abc", false, "abcXY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.bin");
        if (c.exists)
            WriteBytes(path, "abc");

        CFile file;
        ASSERT_EQ(file.Open(Utf8(path).c_str(), c.flags) != 0, c.opens);
        if (c.opens) {
            char buffer[8] = {};
            file.Read(buffer, sizeof buffer - 1);
            EXPECT_STREQ(buffer, c.readsAtStart);
            EXPECT_EQ(CatchFileError([&] { file.Write("XY", 2); }).thrown, c.writeFails);
            file.Close();
        }
        EXPECT_EQ(ReadBytes(path), QByteArray(c.after));
    }
}

// --------------------------------------------------------------------------
// Reading and writing the same file

TEST(FileReadWrite, WritesWhereSeekPutIt)
{
    const unsigned int flagSets[] = {
        CFile::modeReadWrite,
        CFile::modeReadWrite | CFile::typeBinary,
        CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate,
        CFile::modeCreate | CFile::modeNoTruncate | CFile::typeBinary,
    };
    for (const unsigned int flags : flagSets) {
        SCOPED_TRACE(flags);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.bin");
        WriteBytes(path, "0123456789");
        CFile file;
        ASSERT_NE(file.Open(Utf8(path).c_str(), flags), 0);
        EXPECT_EQ(file.GetLength(), 10u);  // nothing was cut
        file.Seek(3, CFile::begin);
        file.Write("ab", 2);
        EXPECT_EQ(file.GetPosition(), 5u);
        file.Seek(-1, CFile::end);
        file.Write("Z", 1);
        file.Seek(0, CFile::begin);
        file.Write("<", 1);
        file.Close();
        EXPECT_EQ(ReadBytes(path), QByteArray("<12ab5678Z"));
    }
}

TEST(FileReadWrite, ReadsAndWritesTakeTurnsWithoutSeeking)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    WriteBytes(path, "0123456789");
    CFile file;
    ASSERT_NE(file.Open(Utf8(path).c_str(), CFile::modeReadWrite | CFile::typeBinary), 0);
    char two[3] = {};
    EXPECT_EQ(file.Read(two, 2), 2u);
    EXPECT_STREQ(two, "01");
    file.Write("ab", 2);  // over "23"
    EXPECT_EQ(file.Read(two, 2), 2u);
    EXPECT_STREQ(two, "45");
    file.Write("cd", 2);  // over "67"
    EXPECT_EQ(file.GetPosition(), 8u);
    EXPECT_EQ(file.Read(two, 2), 2u);
    EXPECT_STREQ(two, "89");
    file.Write("!", 1);   // at the end
    file.Close();
    EXPECT_EQ(ReadBytes(path), QByteArray("01ab45cd89!"));
}

TEST(FileOpen, FailureFillsTheCallersException)
{
    QTemporaryDir dir;
    const std::string missing = Utf8(dir.filePath("missing.bin"));
    CFile file;
    CFileException error;
    EXPECT_EQ(file.Open(missing.c_str(), CFile::modeRead, &error), 0);
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, 2);
    EXPECT_STREQ(error.m_strFileName, missing.c_str());
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);

    // Opening or creating without truncating reports the same way.
    const std::string inMissingFolder = Utf8(dir.filePath("missing/new.bin"));
    CFileException noFolder;
    EXPECT_EQ(file.Open(inMissingFolder.c_str(), CFile::modeCreate | CFile::modeNoTruncate, &noFolder), 0);
    EXPECT_EQ(noFolder.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(noFolder.m_lOsError, 2);
    EXPECT_STREQ(noFolder.m_strFileName, inMissingFolder.c_str());

    // An error without a platform code still reads as a failure.
    CFileException folder;
    EXPECT_EQ(file.Open(Utf8(dir.path()).c_str(), CFile::modeWrite, &folder), 0);
    EXPECT_EQ(folder.m_cause, CFileException::genericException);
    EXPECT_NE(folder.m_lOsError, 0);
}

TEST(FileOpen, AFolderDoesNotOpenForReading)
{
    QTemporaryDir dir;
    const std::string folder = Utf8(dir.path());
    const unsigned int modes[] = {CFile::modeRead, CFile::modeRead | CFile::typeBinary};
    for (const unsigned int flags : modes) {
        CFile file;
        CFileException error;
        EXPECT_EQ(file.Open(folder.c_str(), flags, &error), 0) << flags;
        EXPECT_EQ(error.m_cause, CFileException::accessDenied) << flags;
        EXPECT_EQ(error.m_lOsError, 5) << flags;
        EXPECT_STREQ(error.m_strFileName, folder.c_str());
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    }
    const FileError thrown = CatchFileError([&] { CFile file(folder.c_str(), CFile::modeRead); });
    EXPECT_TRUE(thrown.thrown);
    EXPECT_EQ(thrown.cause, CFileException::accessDenied);
}

TEST(FileOpen, PathsAsLongAsTheSystemTakesOpenAndLongerOnesAreRefusedWithoutTouchingTheException)
{
    QTemporaryDir dir;
    const std::string longest = PathOfLength(Utf8(dir.path()), kMaxPathBytes - 1);
    const std::string tooLong = PathOfLength(Utf8(dir.path()), kMaxPathBytes);
    ASSERT_EQ(longest.size(), kMaxPathBytes - 1);
    ASSERT_EQ(tooLong.size(), kMaxPathBytes);

    CFile file;
    // Well past the 260 bytes of other systems, and up to the last byte.
    for (const std::string& path : {PathOfLength(Utf8(dir.path()), 300), longest}) {
        CFileException error;
        ASSERT_NE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &error), 0) << path.size();
        EXPECT_EQ(file.GetFilePath().ToStdString(), path);
        CFileStatus status;
        ASSERT_TRUE(CFile::GetStatus(path.c_str(), status)) << path.size();
        EXPECT_EQ(std::string(status.m_szFullName), path);
        file.Close();
    }

    CFileException untouched(CFileException::badSeek, 1234, "sentinel");
    EXPECT_EQ(file.Open(tooLong.c_str(), CFile::modeCreate | CFile::modeWrite, &untouched), 0);
    EXPECT_EQ(file.Open(tooLong.c_str(), CFile::modeCreate | CFile::modeNoTruncate, &untouched), 0);
    EXPECT_EQ(untouched.m_cause, CFileException::badSeek);
    EXPECT_EQ(untouched.m_lOsError, 1234);
    EXPECT_STREQ(untouched.m_strFileName, "sentinel");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(tooLong)));
}

TEST(FileOpen, StoresTheFullPath)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    CFile file;
    const int opened = file.Open("relative.bin", CFile::modeCreate | CFile::modeWrite);
    QDir::setCurrent(previous);
    ASSERT_NE(opened, 0);
    EXPECT_STREQ(file.GetFilePath(), Utf8(QDir(dir.path()).absoluteFilePath("relative.bin")).c_str());
    EXPECT_STREQ(file.GetFileName(), "");
    EXPECT_STREQ(file.GetFileTitle(), "");
}

TEST(FileOpen, ARelativeNameWhoseFullPathIsTooLongIsRefusedWithTheSystemsError)
{
    // A short name in a folder as deep as the system takes: its full path
    // is longer than a path may be, and the file is opened by its full path.
    QTemporaryDir dir;
    const QString deep = QString::fromStdString(PathOfLength(Utf8(dir.path()), kMaxPathBytes - 3));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(deep));
    CFile file;
    CFileException error;
    const int opened = file.Open("n.bin", CFile::modeCreate | CFile::modeWrite, &error);
    QDir::setCurrent(previous);
    EXPECT_EQ(opened, 0);
    EXPECT_NE(error.m_cause, CFileException::none);
    EXPECT_STREQ(error.m_strFileName, "n.bin");

    // A path assigned by hand is reported as a status holds it.
    file.AssignFilePath(std::string(kMaxPathBytes + 100, 'p').c_str());
    EXPECT_EQ(file.GetFilePath().GetLength(), static_cast<int>(kMaxPathBytes - 1));
}

TEST(FileOpen, ConstructorThrowsWhatOpenReports)
{
    QTemporaryDir dir;
    const std::string missing = Utf8(dir.filePath("missing.bin"));
    const FileError notFound = CatchFileError([&] { CFile file(missing.c_str(), CFile::modeRead); });
    EXPECT_TRUE(notFound.thrown);
    EXPECT_EQ(notFound.cause, CFileException::fileNotFound);
    EXPECT_EQ(notFound.osError, 2);
    EXPECT_EQ(notFound.name, missing);

    // Refused before the file was tried: still a failure, not "no error".
    const std::string tooLong = PathOfLength(Utf8(dir.path()), kMaxPathBytes);
    const FileError refused = CatchFileError([&] { CFile file(tooLong.c_str(), CFile::modeRead); });
    EXPECT_TRUE(refused.thrown);
    EXPECT_EQ(refused.cause, CFileException::genericException);
    EXPECT_EQ(refused.osError, -1);
}

TEST(FileOpen, ReopeningClosesTheOwnedStream)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("a.bin"), "a");
    WriteBytes(dir.filePath("b.bin"), "b");
    const auto openDescriptors = [] { return QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size(); };

    CFile file;
    ASSERT_NE(file.Open(Utf8(dir.filePath("a.bin")).c_str(), CFile::modeRead), 0);
    const int withOne = openDescriptors();
    ASSERT_NE(file.Open(Utf8(dir.filePath("b.bin")).c_str(), CFile::modeRead), 0);
    EXPECT_EQ(openDescriptors(), withOne);
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1), 1u);
    EXPECT_EQ(c, 'b');
}

// --------------------------------------------------------------------------
// Reading, writing, seeking

// "0123456789" as a disk file or as a built-in resource.
class TenBytes
{
public:
    explicit TenBytes(bool resource) : m_resource(kResourcePath + 2, "0123456789")
    {
        WriteBytes(m_dir.filePath("ten.bin"), "0123456789");
        m_path = resource ? kResourcePath : Utf8(m_dir.filePath("ten.bin"));
    }

    const char* Path() const { return m_path.c_str(); }
    bool Usable() const { return m_resource.IsRegistered(); }

private:
    QTemporaryDir m_dir;
    TestResource m_resource;
    std::string m_path;
};

TEST(FileTest, SeekReturnsItsOffsetOnBothKindsOfFile)
{
    for (const bool resource : {false, true}) {
        SCOPED_TRACE(resource ? "resource" : "disk file");
        TenBytes ten(resource);
        ASSERT_TRUE(ten.Usable());
        CFile file;
        ASSERT_NE(file.Open(ten.Path(), CFile::modeRead), 0);
        EXPECT_EQ(file.m_hFile == CFile::hFileNull, resource);

        EXPECT_EQ(file.Seek(-4, CFile::end), -4);
        EXPECT_EQ(file.GetPosition(), 6u);
        EXPECT_EQ(file.Seek(-2, CFile::current), -2);
        EXPECT_EQ(file.GetPosition(), 4u);
        EXPECT_EQ(file.Seek(3, CFile::begin), 3);
        EXPECT_EQ(file.GetLength(), 10u);
        EXPECT_EQ(file.GetPosition(), 3u);  // GetLength keeps the position

        char rest[8] = {};
        EXPECT_EQ(file.Read(rest, sizeof rest - 1), 7u);
        EXPECT_STREQ(rest, "3456789");
        EXPECT_EQ(file.Read(rest, 4), 0u);
    }
}

TEST(FileTest, FailedSeekThrowsWithThePath)
{
    TenBytes ten(false);
    CFile file;
    ASSERT_NE(file.Open(ten.Path(), CFile::modeRead), 0);
    const FileError beforeStart = CatchFileError([&] { file.Seek(-20, CFile::begin); });
    EXPECT_TRUE(beforeStart.thrown);
    EXPECT_EQ(beforeStart.name, ten.Path());
    EXPECT_TRUE(CatchFileError([&] { file.Seek(0, 7); }).thrown);
}

TEST(FileTest, ShortWriteThrowsDiskFull)
{
    TenBytes ten(false);
    CFile file;
    ASSERT_NE(file.Open(ten.Path(), CFile::modeRead), 0);
    const FileError error = CatchFileError([&] { file.Write("x", 1); });
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.cause, CFileException::diskFull);
    EXPECT_EQ(error.osError, -1);
    EXPECT_EQ(error.name, ten.Path());
}

TEST(FileTest, FullDeviceFailuresAreReported)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::string block(1 << 20, 'x');

    CFile large;
    ASSERT_NE(large.Open("/dev/full", CFile::modeWrite), 0);
    EXPECT_EQ(CatchFileError([&] { large.Write(block.data(), static_cast<unsigned int>(block.size())); }).cause,
              CFileException::diskFull);
    large.Abort();

    CFile flushed;
    ASSERT_NE(flushed.Open("/dev/full", CFile::modeWrite), 0);
    flushed.Write("abc", 3);  // still buffered
    const FileError flushError = CatchFileError([&] { flushed.Flush(); });
    EXPECT_EQ(flushError.cause, CFileException::diskFull);
    EXPECT_EQ(flushError.osError, 39);
    flushed.Abort();

    CFile closed;
    ASSERT_NE(closed.Open("/dev/full", CFile::modeWrite), 0);
    closed.Write("abc", 3);
    const FileError closeError = CatchFileError([&] { closed.Close(); });
    EXPECT_EQ(closeError.cause, CFileException::diskFull);
    EXPECT_EQ(closeError.name, "/dev/full");
    EXPECT_EQ(closed.m_hFile, CFile::hFileNull);  // closed all the same
    EXPECT_STREQ(closed.GetFilePath(), "");
}

TEST(FileTest, ZeroCountsAndClosedFiles)
{
    CFile closed;
    EXPECT_FALSE(CatchFileError([&] { closed.Write("abc", 0); }).thrown);
    char c = 'x';
    EXPECT_EQ(closed.Read(&c, 1), 0u);
    EXPECT_TRUE(CatchFileError([&] { closed.Write("abc", 3); }).thrown);
    EXPECT_TRUE(CatchFileError([&] { closed.Seek(0, CFile::begin); }).thrown);
    EXPECT_TRUE(CatchFileError([&] { closed.GetLength(); }).thrown);
    EXPECT_FALSE(CatchFileError([&] { closed.Flush(); }).thrown);

    TenBytes ten(false);
    CFile file;
    ASSERT_NE(file.Open(ten.Path(), CFile::modeRead), 0);
    EXPECT_EQ(file.Read(&c, 0), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
}

TEST(FileTest, CloseThrowsWithoutAStreamAbortNever)
{
    CFile never;
    EXPECT_TRUE(CatchFileError([&] { never.Close(); }).thrown);
    EXPECT_FALSE(CatchFileError([&] { never.Abort(); }).thrown);

    TenBytes ten(false);
    CFile file;
    ASSERT_NE(file.Open(ten.Path(), CFile::modeRead), 0);
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_STREQ(file.GetFilePath(), "");
    EXPECT_TRUE(CatchFileError([&] { file.Close(); }).thrown);

    ASSERT_NE(file.Open(ten.Path(), CFile::modeRead), 0);
    file.Abort();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_STREQ(file.GetFilePath(), "");
}

TEST(FileTest, DestructorClosesOnlyStreamsItOpened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("owned.bin");
    {
        CFile file;
        ASSERT_NE(file.Open(Utf8(path).c_str(), CFile::modeCreate | CFile::modeWrite), 0);
        file.Write("kept", 4);
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("kept"));

    std::FILE* stream = std::fopen(Utf8(dir.filePath("foreign.bin")).c_str(), "w");
    ASSERT_NE(stream, nullptr);
    {
        CFile file(stream);
        file.Write("a", 1);
    }
    EXPECT_EQ(std::fputc('b', stream), 'b');  // still open
    EXPECT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(ReadBytes(dir.filePath("foreign.bin")), QByteArray("ab"));
}

TEST(FileTest, DuplicateSharesTheStreamButLeavesClosingToTheOriginal)
{
    TenBytes ten(false);
    CFile file;
    ASSERT_NE(file.Open(ten.Path(), CFile::modeRead), 0);
    std::unique_ptr<CFile> duplicate(file.Duplicate());
    EXPECT_EQ(duplicate->m_hFile, file.m_hFile);
    EXPECT_STREQ(duplicate->GetFilePath(), "");
    char c = 0;
    EXPECT_EQ(duplicate->Read(&c, 1), 1u);
    EXPECT_EQ(file.GetPosition(), 1u);  // one stream, one position
    duplicate.reset();
    EXPECT_EQ(file.Read(&c, 1), 1u);
    EXPECT_EQ(c, '1');
    EXPECT_FALSE(CatchFileError([&] { file.Close(); }).thrown);
}

TEST(FileTest, ReversedReadsAndWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bytes.bin");
    WriteBytes(path, QByteArray("\x01\x02\x03\x04", 4));
    CFile file;
    ASSERT_NE(file.Open(Utf8(path).c_str(), CFile::modeRead), 0);
    unsigned char bytes[4] = {};
    EXPECT_EQ(file.ReverseRead(bytes, 4), 4u);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(bytes), 4), QByteArray("\x04\x03\x02\x01", 4));

    file.Seek(2, CFile::begin);
    EXPECT_EQ(file.ReverseRead(bytes, 4), 2u);  // the reversal spans the whole count
    EXPECT_EQ(bytes[2], 0x04);
    EXPECT_EQ(bytes[3], 0x03);
    file.Close();

    ASSERT_NE(file.Open(Utf8(path).c_str(), CFile::modeCreate | CFile::modeWrite), 0);
    file.ReverseWrite("\x01\x02\x03\x04", 4);
    file.Close();
    EXPECT_EQ(ReadBytes(path), QByteArray("\x04\x03\x02\x01", 4));
}

TEST(FileTest, RenameAndRemove)
{
    QTemporaryDir dir;
    const std::string from = Utf8(dir.filePath("from.bin"));
    const std::string to = Utf8(dir.filePath("to.bin"));
    WriteBytes(dir.filePath("from.bin"), "x");

    CFile::Rename(from.c_str(), to.c_str());
    EXPECT_EQ(ReadBytes(dir.filePath("to.bin")), QByteArray("x"));

    const FileError renameMissing = CatchFileError([&] { CFile::Rename(from.c_str(), to.c_str()); });
    EXPECT_EQ(renameMissing.cause, CFileException::fileNotFound);
    EXPECT_EQ(renameMissing.name, from);

    CFile::Remove(to.c_str());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("to.bin")));
    const FileError removeMissing = CatchFileError([&] { CFile::Remove(to.c_str()); });
    EXPECT_EQ(removeMissing.cause, CFileException::fileNotFound);
    EXPECT_EQ(removeMissing.name, to);

    // An error the platform layer has no code for still throws.
    const std::string folder = Utf8(dir.filePath("folder"));
    QDir().mkpath(dir.filePath("folder/inside"));
    EXPECT_TRUE(CatchFileError([&] { CFile::Remove(folder.c_str()); }).thrown);
}

TEST(FileTest, OffersNoDirectBuffer)
{
    CFile file;
    for (unsigned int command : {CFile::bufferRead, CFile::bufferWrite, CFile::bufferCommit, CFile::bufferCheck})
        EXPECT_EQ(file.GetBufferPtr(command), 0u);
}

// --------------------------------------------------------------------------
// Status

long long SecondsOf(const QDateTime& time)
{
    return time.toSecsSinceEpoch();
}

TEST(FileStatus, OfAnOpenFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("status.bin");
    WriteBytes(path, "0123456789");
    CFile file;
    ASSERT_NE(file.Open(Utf8(path).c_str(), CFile::modeReadWrite), 0);
    file.Seek(4, CFile::begin);
    file.Seek(0, CFile::end);
    file.Write("ab", 2);  // still buffered

    CFileStatus status;
    status.m_size = 999;
    ASSERT_EQ(file.GetStatus(status), 1);
    EXPECT_STREQ(status.m_szFullName, Utf8(path).c_str());
    EXPECT_EQ(status.m_size, 12u);
    EXPECT_EQ(status.m_attribute, 0);
    const QFileInfo info(path);
    EXPECT_EQ(status.m_mtime.GetTime(), SecondsOf(info.lastModified()));
    EXPECT_EQ(status.m_ctime.GetTime(), SecondsOf(info.metadataChangeTime()));
    EXPECT_NE(status.m_atime.GetTime(), 0);
    EXPECT_EQ(file.GetPosition(), 12u);  // the position is kept
}

TEST(FileStatus, OfAClosedFileHoldsOnlyTheName)
{
    CFile never;
    CFileStatus status;
    status.m_size = 999;
    status.m_mtime = 5LL;
    ASSERT_EQ(never.GetStatus(status), 1);
    EXPECT_STREQ(status.m_szFullName, "");
    EXPECT_EQ(status.m_size, 0u);
    EXPECT_EQ(status.m_mtime.GetTime(), 0);
}

TEST(FileStatus, OfABuiltInResource)
{
    TestResource resource(kResourcePath + 2, "0123456789");
    ASSERT_TRUE(resource.IsRegistered());
    CFile file;
    ASSERT_NE(file.Open(kResourcePath, CFile::modeRead), 0);
    CFileStatus status;
    ASSERT_EQ(file.GetStatus(status), 1);
    EXPECT_STREQ(status.m_szFullName, kResourcePath);
    EXPECT_EQ(status.m_size, 10u);
    EXPECT_EQ(status.m_attribute, 0);
    EXPECT_EQ(status.m_ctime, status.m_mtime);  // no times of their own
    EXPECT_EQ(status.m_atime, status.m_mtime);
}

TEST(FileStatus, OfAPath)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("abc"), "12345");
    WriteBytes(dir.filePath(".hidden"), "1");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    CFileStatus status;
    ASSERT_EQ(CFile::GetStatus(Utf8(dir.filePath("abc")).c_str(), status), 1);
    EXPECT_STREQ(status.m_szFullName, Utf8(dir.filePath("abc")).c_str());
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(status.m_attribute, 0);  // "normal" (0x80) is masked off
    EXPECT_EQ(status.m_mtime.GetTime(), SecondsOf(QFileInfo(dir.filePath("abc")).lastModified()));
    EXPECT_NE(status.m_ctime.GetTime(), 0);
    EXPECT_NE(status.m_atime.GetTime(), 0);

    ASSERT_EQ(CFile::GetStatus(Utf8(dir.filePath(".hidden")).c_str(), status), 1);
    EXPECT_EQ(status.m_attribute, 0x02);
    ASSERT_EQ(CFile::GetStatus(Utf8(dir.filePath("folder")).c_str(), status), 1);
    EXPECT_EQ(status.m_attribute, 0x10);

    // A name with wildcard characters names that one file, not a pattern.
    EXPECT_EQ(CFile::GetStatus(Utf8(dir.filePath("a?c")).c_str(), status), 0);
    EXPECT_EQ(CFile::GetStatus(Utf8(dir.filePath("a*")).c_str(), status), 0);

    const std::string missing = Utf8(dir.filePath("missing"));
    EXPECT_EQ(CFile::GetStatus(missing.c_str(), status), 0);
    EXPECT_STREQ(status.m_szFullName, missing.c_str());
}

TEST(FileStatus, OfARelativeOrRefusedPath)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("rel.bin"), "x");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    CFileStatus status;
    const int found = CFile::GetStatus("rel.bin", status);
    QDir::setCurrent(previous);
    EXPECT_EQ(found, 1);
    EXPECT_STREQ(status.m_szFullName, Utf8(QDir(dir.path()).absoluteFilePath("rel.bin")).c_str());

    EXPECT_EQ(CFile::GetStatus(nullptr, status), 0);
    const std::string tooLong = PathOfLength(Utf8(dir.path()), kMaxPathBytes);
    EXPECT_EQ(CFile::GetStatus(tooLong.c_str(), status), 0);
}

// --------------------------------------------------------------------------
// Built-in resources

TEST(FileResource, OpensReadOnlyWithoutAStream)
{
    TestResource resource(kResourcePath + 2, "0123456789");
    ASSERT_TRUE(resource.IsRegistered());
    CFile file;
    ASSERT_NE(file.Open(kResourcePath, CFile::modeRead), 0);
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    char bytes[11] = {};
    EXPECT_EQ(file.Read(bytes, 10), 10u);
    EXPECT_STREQ(bytes, "0123456789");

    // Resources cannot be written: the write is refused, not lost quietly.
    const FileError error = CatchFileError([&] { file.Write("x", 1); });
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.cause, CFileException::accessDenied);

    const CString path = file.GetFilePath();
    file.Close();
    EXPECT_STREQ(file.GetFilePath(), path);
    EXPECT_EQ(file.Read(bytes, 1), 0u);  // the closed device reads nothing
}

TEST(FileResource, FailuresLeaveTheExceptionUntouched)
{
    TestResource resource(kResourcePath + 2, "0123456789");
    ASSERT_TRUE(resource.IsRegistered());
    CFileException untouched(CFileException::badSeek, 1234, "sentinel");
    CFile file;
    EXPECT_EQ(file.Open(":/qn-no-such-resource.bin", CFile::modeRead, &untouched), 0);
    EXPECT_EQ(file.Open(kResourcePath, CFile::modeWrite, &untouched), 0);
    EXPECT_EQ(file.Open(kResourcePath, 3, &untouched), 0);
    EXPECT_EQ(untouched.m_cause, CFileException::badSeek);
    EXPECT_EQ(untouched.m_lOsError, 1234);
}

// --------------------------------------------------------------------------
// Mirror files

QStringList FolderEntries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

constexpr unsigned int kReplace = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;

TEST(MirrorFileTest, ReplacesThroughATwinSwappedInOnClose)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("score.enf");
    WriteBytes(target, "old content");

    CMirrorFile file;
    ASSERT_NE(file.Open(Utf8(target).c_str(), kReplace), 0);
    const QString twin = QString::fromUtf8(file.GetMirrorPath());
    ASSERT_FALSE(twin.isEmpty());
    EXPECT_EQ(QFileInfo(twin).absolutePath(), QFileInfo(target).absolutePath());
    EXPECT_TRUE(QFileInfo(twin).fileName().startsWith("MFC"));
    EXPECT_STREQ(file.GetFilePath(), Utf8(target).c_str());

    file.Write("new", 3);
    EXPECT_EQ(ReadBytes(target), QByteArray("old content"));  // untouched while writing
    file.Close();

    EXPECT_EQ(ReadBytes(target), QByteArray("new"));
    EXPECT_EQ(FolderEntries(dir), QStringList{"score.enf"});
    EXPECT_TRUE(file.GetMirrorPath().IsEmpty());
}

TEST(MirrorFileTest, AFileDeepInFoldersStillGetsItsTwin)
{
    // A short name in a folder of 253 bytes: the path has 259 bytes, and
    // the short twin names would not fit beside it.
    QTemporaryDir dir;
    const std::string folder = PathOfLength(Utf8(dir.path()), 253);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string target = folder + "/s.enf";
    ASSERT_EQ(target.size(), 259u);
    WriteBytes(QString::fromStdString(target), "old content");

    CMirrorFile file;
    ASSERT_NE(file.Open(target.c_str(), kReplace), 0);
    const QString twin = QString::fromUtf8(file.GetMirrorPath());
    ASSERT_FALSE(twin.isEmpty());
    EXPECT_EQ(QFileInfo(twin).absolutePath(), QFileInfo(QString::fromStdString(target)).absolutePath());
    EXPECT_TRUE(QFileInfo(twin).fileName().startsWith("MFC"));
    file.Write("new", 3);
    EXPECT_EQ(ReadBytes(QString::fromStdString(target)), QByteArray("old content"));
    file.Close();
    EXPECT_EQ(ReadBytes(QString::fromStdString(target)), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(twin));
}

TEST(MirrorFileTest, AbortAndDestructionKeepTheOriginal)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("score.enf");
    WriteBytes(target, "old content");
    {
        CMirrorFile file;
        ASSERT_NE(file.Open(Utf8(target).c_str(), kReplace), 0);
        file.Write("half", 4);
        file.Abort();
    }
    EXPECT_EQ(ReadBytes(target), QByteArray("old content"));
    EXPECT_EQ(FolderEntries(dir), QStringList{"score.enf"});
    {
        CMirrorFile file;
        ASSERT_NE(file.Open(Utf8(target).c_str(), kReplace), 0);
        file.Write("half", 4);
    }  // never closed
    EXPECT_EQ(ReadBytes(target), QByteArray("old content"));
    EXPECT_EQ(FolderEntries(dir), QStringList{"score.enf"});
}

TEST(MirrorFileTest, WritesInPlaceWhenNothingIsReplaced)
{
    struct Case
    {
        const char* what;
        bool exists;
        unsigned int flags;
        const char* after;
    };
    const Case cases[] = {
        {"new file", false, kReplace, "new"},
        {"no create bit", true, CFile::modeWrite, "new"},
        // The caller keeps the existing content (an empty twin would lose
        // it) and writes from the start.
        {"create without truncating", true, kReplace | CFile::modeNoTruncate, "new content"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString target = dir.filePath("score.enf");
        if (c.exists)
            WriteBytes(target, "old content");
        CMirrorFile file;
        ASSERT_NE(file.Open(Utf8(target).c_str(), c.flags), 0);
        EXPECT_TRUE(file.GetMirrorPath().IsEmpty());
        file.Write("new", 3);
        file.Close();
        EXPECT_EQ(ReadBytes(target), QByteArray(c.after));
        EXPECT_EQ(FolderEntries(dir), QStringList{"score.enf"});
    }

    // A device is written where it is: it has no folder to hold a twin.
    CMirrorFile device;
    ASSERT_NE(device.Open("/dev/null", kReplace), 0);
    EXPECT_TRUE(device.GetMirrorPath().IsEmpty());
    device.Write("new", 3);
    device.Close();
}

TEST(MirrorFileTest, ANameThatIsNotUtf8IsReplacedThroughATwinToo)
{
    // Latin-1 "café": a name Qt's own text cannot name.
    test::BytesDir folder;
    const std::string name = "caf\xE9.enf";
    const std::string target = folder.FilePath(name);
    folder.Write(name, "old content");
    {
        CMirrorFile file;
        ASSERT_NE(file.Open(target.c_str(), kReplace), 0);
        EXPECT_FALSE(file.GetMirrorPath().IsEmpty());
        file.Write("half", 4);
        file.Abort();
    }
    EXPECT_EQ(folder.Read(name), "old content");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{name});

    CMirrorFile file;
    ASSERT_NE(file.Open(target.c_str(), kReplace), 0);
    const std::string twin = file.GetMirrorPath().ToStdString();
    EXPECT_EQ(twin.substr(0, folder.Path().size() + 1), folder.Path() + "/");
    EXPECT_STREQ(file.GetFilePath(), target.c_str());
    file.Write("new", 3);
    EXPECT_EQ(folder.Read(name), "old content");
    file.Close();
    EXPECT_EQ(folder.Read(name), "new");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{name});
}

TEST(MirrorFileTest, KeepsPermissionsAndSymbolicLinks)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.enf");
    const QString link = dir.filePath("link.enf");
    WriteBytes(real, "old");
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(real, permissions));
    ASSERT_TRUE(QFile::link(real, link));

    CMirrorFile file;
    ASSERT_NE(file.Open(Utf8(link).c_str(), kReplace), 0);
    EXPECT_FALSE(file.GetMirrorPath().IsEmpty());
    file.Write("new", 3);
    file.Close();

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(real), QByteArray("new"));
    const int ownerGroupOther = 0x7077;  // without the bits that describe the current user
    EXPECT_EQ(QFile::permissions(real) & ownerGroupOther, permissions & ownerGroupOther);
}

TEST(MirrorFileTest, FailedSwapThrowsAndRemovesTheTwin)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("score.enf");
    WriteBytes(target, "old");
    CMirrorFile file;
    ASSERT_NE(file.Open(Utf8(target).c_str(), kReplace), 0);
    file.Write("new", 3);

    // The target turns into a folder that a file cannot replace.
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QDir().mkpath(target + "/inside"));

    EXPECT_TRUE(CatchFileError([&] { file.Close(); }).thrown);
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(FolderEntries(dir), QStringList{});
}

// A file that looks as large as the free space of its volume, so that a
// second copy of it could never fit, while it takes no room itself: its
// tail is a hole.  Its first bytes are `head`.
void MakeHugeSparseFile(const QString& path, const QByteArray& head)
{
    WriteBytes(path, head);
    const qint64 free = QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable();
    ASSERT_GT(free, 0);
    ASSERT_TRUE(QFile::resize(path, std::max<qint64>(free, head.size() + 1)));
}

TEST(MirrorFileTest, ANearlyFullDiskStillGoesThroughATwinAndAFailedWriteKeepsTheOriginal)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("score.enf");
    MakeHugeSparseFile(target, "old content");
    const qint64 size = QFileInfo(target).size();

    CMirrorFile file;
    ASSERT_NE(file.Open(Utf8(target).c_str(), kReplace), 0);
    EXPECT_FALSE(file.GetMirrorPath().IsEmpty());
    FileError error;
    {
        // The disk fills up while the new content is written.
        const std::string block(256 * 1024, 'n');
        test::ScopedFileSizeLimit full(64 * 1024);
        ASSERT_TRUE(full.IsActive());
        error = CatchFileError([&] {
            file.Write(block.data(), static_cast<unsigned int>(block.size()));
            file.Close();
        });
    }
    EXPECT_TRUE(error.thrown);
    if (error.thrown)
        file.Abort();  // as a document releases a file that failed

    QFile original(target);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.size(), size);
    EXPECT_EQ(original.read(11), QByteArray("old content"));
    EXPECT_EQ(FolderEntries(dir), QStringList{"score.enf"});
}

TEST(MirrorFileTest, WhenNoTwinCanBeMadeTheOpenFailsAndTheFileStays)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("score.enf");
    WriteBytes(target, "old content");
    CFileException error;
    CMirrorFile file;
    {
        // No descriptor is left for the twin: the limit binds root as well.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
        rlimit none = saved;
        none.rlim_cur = 0;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
        const int opened = file.Open(Utf8(target).c_str(), kReplace, &error);
        setrlimit(RLIMIT_NOFILE, &saved);
        EXPECT_EQ(opened, 0);
    }
    EXPECT_EQ(error.m_cause, CFileException::tooManyOpenFiles);
    EXPECT_STREQ(error.m_strFileName, Utf8(target).c_str());
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_TRUE(file.GetMirrorPath().IsEmpty());
    EXPECT_EQ(ReadBytes(target), QByteArray("old content"));
    EXPECT_EQ(FolderEntries(dir), QStringList{"score.enf"});
}

} // namespace
} // namespace qn
