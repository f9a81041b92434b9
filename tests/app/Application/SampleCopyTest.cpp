// The sample scans copied into the user's sample folder: a missing one is
// restored, nothing the user has under a sample's name is touched (a link
// included), and a source that cannot be read leaves no file behind.
#include "App/Application/Quillatone4App.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace qn {
namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SampleCopy, EachSampleByItsOwnCase)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString source = root.filePath("Resources/Samples");
    const QString target = root.filePath("Documents/Quillatone Sample Files");
    QDir().mkpath(source);
    QDir().mkpath(target);
    const QString elsewhere = root.filePath("elsewhere.txt");
    test::WriteBytes(elsewhere, "the user's own file");

    const char* const* names = CQuillatone4App::kSampleFiles;
    // Chorale: missing at the user's, so it is copied.
    test::WriteBytes(source + "/" + names[0], QByteArray("II*\0chorale", 11));
    // Fandango: the user's own file under the name stays.
    test::WriteBytes(source + "/" + names[1], "II*\0fandango");
    test::WriteBytes(target + "/" + names[1], "edited by the user");
    // The third: a link at the user's is neither followed nor replaced.
    test::WriteBytes(source + "/" + names[2], "II*\0third");
    ASSERT_TRUE(QFile::link(elsewhere, target + "/" + names[2]));
    // Guitar: the source is empty.
    test::WriteBytes(source + "/" + names[3], "");
    // Songbook: the source is a folder, which cannot be read.
    QDir().mkpath(source + "/" + names[4]);

    CQuillatone4App::CopySampleTiffFiles(CString(target), CString(source));

    EXPECT_EQ(Read(target + "/" + names[0]), QByteArray("II*\0chorale", 11));
    EXPECT_EQ(Read(target + "/" + names[1]), "edited by the user");
    EXPECT_TRUE(QFileInfo(target + "/" + names[2]).isSymLink());
    EXPECT_EQ(Read(elsewhere), "the user's own file");
    EXPECT_FALSE(QFileInfo::exists(target + "/" + names[3]));
    EXPECT_FALSE(QFileInfo::exists(target + "/" + names[4]));

    // A sample the user deleted comes back at the next start; the others stay.
    QFile::remove(target + "/" + names[0]);
    CQuillatone4App::CopySampleTiffFiles(CString(target), CString(source));
    EXPECT_EQ(Read(target + "/" + names[0]), QByteArray("II*\0chorale", 11));
    EXPECT_EQ(Read(target + "/" + names[1]), "edited by the user");
}

TEST(SampleCopy, MissingSourceFolderAndNewTargetFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString target = root.filePath("new/Quillatone Sample Files");
    CQuillatone4App::CopySampleTiffFiles(CString(target), CString(root.filePath("no-such-folder")));
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(SampleCopy, ATargetFolderUnderARegularFileCopiesNothing)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString source = root.filePath("Samples");
    QDir().mkpath(source);
    test::WriteBytes(source + "/" + CQuillatone4App::kSampleFiles[0], "II*\0x");
    const QString file = root.filePath("plain");
    test::WriteBytes(file, "x");
    CQuillatone4App::CopySampleTiffFiles(CString(file + "/Samples"), CString(source));
    EXPECT_EQ(Read(file), "x");
}

} // namespace
} // namespace qn
