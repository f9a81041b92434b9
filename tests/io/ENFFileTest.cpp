// Score files on disk and among the built-in resources; saving never leaves
// a half-written file over a good one.
#include "EnfTestSupport.h"
#include "TestSupport.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qn {
namespace {

using test::Bytes;
using test::WrittenBytes;

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

CString Utf8Path(const QString& path)
{
    return CString(path.toUtf8().constData());
}

class ENFFileTest : public ::testing::Test
{
protected:
    QString PathOf(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QStringList Entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
};

TEST_F(ENFFileTest, SavedFileReadsBackByteForByte)
{
    const QString path = PathOf("score \xC3\xA9.enf");
    CENFSaver writer(Utf8Path(path));
    writer.StartScore();
    writer.StartObject(0x73636F72, 1);
    std::uint16_t parts = 0;
    writer.AddNumber(reinterpret_cast<char*>(&parts), 2);
    writer.FinishObject();
    ASSERT_TRUE(writer.SaveToDisk());

    CENFLoader reader(Utf8Path(path), nullptr);
    ASSERT_TRUE(reader.LoadFromDisk());
    EXPECT_EQ(std::vector<char>(reader.GetData().begin(), reader.GetData().end()), WrittenBytes(writer));
    EXPECT_EQ(reader.m_length, 18);
    EXPECT_EQ(reader.m_cursor, 0);
    reader.LoadHeader();
    EXPECT_EQ(reader.m_version, 586);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("score \u00E9.enf")});
}

TEST_F(ENFFileTest, SavingReplacesAnOlderFile)
{
    const QString path = PathOf("a.enf");
    WriteFile(path, QByteArray(5000, 'x'));
    CENFSaver writer(Utf8Path(path));
    writer.StartScore();
    ASSERT_TRUE(writer.SaveToDisk());
    EXPECT_EQ(FileBytes(path), QByteArray("ENF \x02\x4A", 6));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("a.enf")});
}

TEST_F(ENFFileTest, FailedWriterLeavesTheGoodFileUntouched)
{
    const QString path = PathOf("good.enf");
    WriteFile(path, QByteArray("good score"));
    CENFSaver writer(Utf8Path(path));
    writer.StartScore();
    writer.AddString(std::string(70000, 'a'), CEncodingConversion::UTF_8);
    ASSERT_TRUE(writer.HasFailed());
    EXPECT_FALSE(writer.SaveToDisk());
    EXPECT_EQ(FileBytes(path), QByteArray("good score"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("good.enf")});
}

TEST_F(ENFFileTest, UnwritablePathsFailTheSave)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
    const QString cases[] = {
        PathOf("missing/folder/a.enf"),
        PathOf("folder"),
        QStringLiteral(":/io-tests/minimal.enf"),
        QString(),
    };
    for (const QString& path : cases) {
        CENFSaver writer(Utf8Path(path));
        writer.StartScore();
        EXPECT_FALSE(writer.SaveToDisk()) << path.toStdString();
    }
    EXPECT_TRUE(QFileInfo(PathOf("folder")).isDir());
    EXPECT_EQ(Entries(), QStringList{});
    EXPECT_EQ(FileBytes(QStringLiteral(":/io-tests/minimal.enf")).size(), 18);
}

TEST_F(ENFFileTest, UnreadablePathsGiveNoData)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
    for (const QString& path : {PathOf("absent.enf"), PathOf("folder"), QStringLiteral(":/io-tests/absent.enf")}) {
        CENFLoader reader(Utf8Path(path), nullptr);
        EXPECT_FALSE(reader.LoadFromDisk()) << path.toStdString();
        EXPECT_EQ(reader.m_length, 0);
        EXPECT_TRUE(reader.GetData().empty());
    }
}

// A name that is not UTF-8 (here Latin-1 "partition é") names one file: the
// saver writes it and the loader finds it, and no second file appears under
// a repaired name.
TEST_F(ENFFileTest, NamesThatAreNotUtf8AreSavedAndLoadedAsTheyAre)
{
    test::BytesDir folder;
    const std::string name = "partition \xE9.enf";
    const CString path(folder.FilePath(name).c_str());
    {
        CENFSaver old(path);
        old.StartScore();
        old.StartObject(0x73636F72, 7);
        old.FinishObject();
        ASSERT_TRUE(old.SaveToDisk());
    }
    CENFSaver writer(path);
    writer.StartScore();
    ASSERT_TRUE(writer.SaveToDisk());
    EXPECT_EQ(folder.Entries(), std::set<std::string>{name});

    CENFLoader reader(path, nullptr);
    ASSERT_TRUE(reader.LoadFromDisk());
    EXPECT_EQ(std::vector<char>(reader.GetData().begin(), reader.GetData().end()), WrittenBytes(writer));
}

TEST_F(ENFFileTest, SavingKeepsPermissionsAndWritesThroughLinks)
{
    const QString real = PathOf("real.enf");
    WriteFile(real, "old");
    const QFileDevice::Permissions shared =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    const QFileDevice::Permissions ownerGroupOther = QFileDevice::Permissions(0x7077);
    ASSERT_TRUE(QFile::setPermissions(real, shared));
    ASSERT_TRUE(QFile::link(real, PathOf("link.enf")));
    CENFSaver writer(Utf8Path(PathOf("link.enf")));
    writer.StartScore();
    ASSERT_TRUE(writer.SaveToDisk());
    EXPECT_TRUE(QFileInfo(PathOf("link.enf")).isSymLink());
    EXPECT_EQ(FileBytes(real), QByteArray("ENF \x02\x4A", 6));
    EXPECT_EQ(QFile::permissions(real) & ownerGroupOther, shared);
    EXPECT_EQ(Entries().size(), 2);
}

TEST_F(ENFFileTest, EmptyFileLoadsAndThenIsDamaged)
{
    const QString path = PathOf("empty.enf");
    WriteFile(path, QByteArray());
    CENFLoader reader(Utf8Path(path), nullptr);
    ASSERT_TRUE(reader.LoadFromDisk());
    EXPECT_TRUE(test::DamageOf([&] { reader.LoadHeader(); }).has_value());
}

TEST_F(ENFFileTest, BuiltInResourcesAreReadThroughTheResourceSystemOnly)
{
    CENFLoader reader(CString(":/io-tests/minimal.enf"), nullptr);
    ASSERT_TRUE(reader.LoadFromDisk());
    reader.LoadHeader();
    EXPECT_EQ(reader.m_magic, kENFMagic);
    EXPECT_EQ(reader.m_version, 586);
    const CENFRecordHeader record = reader.BeginRecord();
    EXPECT_EQ(record.type, 0x73636F72u);
    EXPECT_EQ(record.length, 12u);

    // A file-system folder named ":" beside the working directory is never
    // consulted for such paths.
    const QString fake = m_dir.path() + QStringLiteral("/:/io-tests");
    ASSERT_TRUE(QDir().mkpath(fake));
    WriteFile(fake + QStringLiteral("/absent.enf"), QByteArray("ENF \x02\x4A", 6));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    CENFLoader absent(CString(":/io-tests/absent.enf"), nullptr);
    const bool loaded = absent.LoadFromDisk();
    QDir::setCurrent(previous);
    EXPECT_FALSE(loaded);
}

#if defined(__GLIBC__)
// Whether the C library's allocator takes a block of this size from a
// mapping of its own (it does above its mapping threshold).
bool TakenFromAMapping(std::size_t bytes)
{
    const std::size_t before = mallinfo2().hblks;
    void* block = std::malloc(bytes);
    // Touched, so that no optimizer leaves the block out.
    if (block != nullptr)
        *static_cast<volatile char*>(block) = 1;
    const bool mapped = mallinfo2().hblks > before;
    std::free(block);
    return mapped;
}

// A file's bytes, read and let go of, leave the allocator mapping blocks as
// large as before (the C library's dynamic mapping threshold): had they come from its heap, their release would have
// raised its mapping threshold to their size, and the blocks an open takes
// after them would lie in its arenas, resident after their release.
TEST_F(ENFFileTest, TheBytesOfALargeFileLetGoOfLeaveTheAllocatorsThresholdAlone)
{
    // Each probe's release raises the threshold to its own size (earlier
    // work of the process may have raised it, up to the allocator's cap of
    // 32 MB): the second probe is larger than the first and smaller than
    // the file, which is below the cap.
    constexpr std::size_t kFirstProbe = 20 * 1024 * 1024;
    constexpr std::size_t kSecondProbe = 26 * 1024 * 1024;
    constexpr int kFileBytes = 31 * 1024 * 1024;
    if (!TakenFromAMapping(kFirstProbe))
        GTEST_SKIP() << "the allocator's threshold is already above the probe";
    // Written in pieces below the probes: a buffer of the whole file would
    // raise the threshold itself.
    const QString path = PathOf("large.enf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray piece(1024 * 1024, 'x');
        for (int written = 0; written < kFileBytes; written += piece.size())
            ASSERT_EQ(file.write(piece), piece.size());
    }
    {
        CENFLoader reader(Utf8Path(path), nullptr);
        ASSERT_TRUE(reader.LoadFromDisk());
        EXPECT_EQ(reader.m_length, kFileBytes);
        reader.ReleaseData();
        EXPECT_TRUE(reader.GetData().empty());
        EXPECT_TRUE(reader.IsAtEnd());
    }
    EXPECT_TRUE(TakenFromAMapping(kSecondProbe));
}
#endif

} // namespace
} // namespace qn
