#include "Mac/MacMFC/Core/StringArray.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/GDI/PaintDC.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cstring>

namespace qn {
namespace {

struct PathCase
{
    const char* path;
    const char* folder;      // FileFolder without separator
    const char* folderSep;   // FileFolder with separator
    const char* name;
    const char* stem;
    const char* extension;
};

TEST(Utilities, FileNameParts)
{
    const PathCase cases[] = {
        {"dir/sub/a.enf", "dir/sub", "dir/sub/", "a.enf", "a", ".enf"},
        {"dir/archive.tar.gz", "dir", "dir/", "archive.tar.gz", "archive", ".gz"},
        {"a.enf", "", "", "a.enf", "a", ".enf"},
        {"/a.enf", "", "/", "a.enf", "a", ".enf"},
        {"dir.d/file", "dir.d", "dir.d/", "file", "file", ".d/file"},
        {"..", "", "", "..", "", ""},
        {".", "", "", ".", "", ""},
        {"README", "", "", "README", "README", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(FileFolder(c.path, 0), c.folder);
        EXPECT_STREQ(FileFolder(c.path, 1), c.folderSep);
        EXPECT_STREQ(FileName(c.path), c.name);
        EXPECT_STREQ(Stem(c.path), c.stem);
        EXPECT_STREQ(Extension(c.path), c.extension);
    }
}

TEST(Utilities, PathRemoveFileSpecCutsAtTheLastSlash)
{
    char path[] = "dir/sub/a.enf";
    EXPECT_EQ(PathRemoveFileSpec(path), 7);
    EXPECT_STREQ(path, "dir/sub");
    char bare[] = "a.enf";
    EXPECT_EQ(PathRemoveFileSpec(bare), 0);
    EXPECT_STREQ(bare, "a.enf");
}

TEST(Utilities, StandardFolders)
{
    const CString documents(QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0));
    EXPECT_STREQ(GetDocumentsDir(kDocumentsDir), documents);
    EXPECT_STREQ(GetDocumentsDir(CString("Samples"), kDocumentsDir), documents + "/Samples");
    EXPECT_STREQ(GetDocumentsDir(CString(), kDocumentsDir), documents);
    EXPECT_STREQ(GetDocumentsDir(7), documents);
    const CString music(QStandardPaths::standardLocations(QStandardPaths::MusicLocation).value(0));
    EXPECT_STREQ(GetDocumentsDir(kMusicDir), music);

    const CString data(QStandardPaths::standardLocations(QStandardPaths::AppDataLocation).value(0));
    EXPECT_STREQ(GetDefaultUserDir(CString()), data);
    EXPECT_STREQ(GetDefaultUserDir(CString("x")), data + "/x");

    const CString bin(QCoreApplication::applicationDirPath());
    EXPECT_STREQ(GetInstallationDir(), bin);
    EXPECT_STREQ(GetInstallationDir(CString("a")), bin + "/a");
    // The module path is empty in this framework, so only sub remains.
    EXPECT_STREQ(GetDefaultDir(CString("Help")), "Help");
}

TEST(Utilities, ResourceFolderIsFoundFromTheBuildTree)
{
    const CString resources = GetResourceDir();
    ASSERT_GT(resources.GetLength(), 0);
    EXPECT_EQ(resources[resources.GetLength() - 1], '/');
    // The build tree mirrors the installed layout: bin/ beside Resources/.
    EXPECT_TRUE(QFileInfo(QString(resources)).isDir()) << resources.GetString();
}

TEST(Utilities, TempFilePathIsNewAndEndsInTheExtension)
{
    const CString first = TempFilePath(CString("aiff"));
    const CString second = TempFilePath(CString("aiff"));
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_TRUE(QString(first).endsWith(".aiff"));
    EXPECT_NE(first, second);
    EXPECT_FALSE(QFileInfo::exists(QString(first)));
    EXPECT_TRUE(QFileInfo(QString(FileFolder(first, 0))).isDir());
}

TEST(Utilities, CreateDirectoryRecursivelyMakesEveryLevel)
{
    QTemporaryDir root;
    const QString deep = root.path() + "/a/b/c";
    EXPECT_TRUE(CreateDirectoryRecursively(test::Utf8(deep).c_str()));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // An existing folder is not created again: the last step fails.
    EXPECT_FALSE(CreateDirectoryRecursively(test::Utf8(deep).c_str()));
}

class ListFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath("sub/deeper");
        for (const char* name : {"a.enf", "sub/b.enf", "sub/deeper/c.enf", "sub/README"})
            test::WriteBytes(m_root.path() + "/" + name, "x");
    }

    QStringList List(int recurse)
    {
        CStringArray list;
        list.Add("kept");
        ListFiles(CString(m_root.path()), list, recurse);
        QStringList names;
        for (int i = 0; i < list.GetSize(); ++i)
            names << QString(list[i]).remove(m_root.path() + "/");
        names.sort();
        return names;
    }

    QTemporaryDir m_root;
};

TEST_F(ListFilesTest, ListsFilesOnlyAndAppends)
{
    EXPECT_EQ(List(0), (QStringList{"a.enf", "kept"}));
    // Names without a dot, files and folders alike, are listed and entered.
    EXPECT_EQ(List(1), (QStringList{"a.enf", "kept", "sub/README", "sub/b.enf", "sub/deeper/c.enf"}));
}

TEST_F(ListFilesTest, ALinkBackToAParentEndsTheWalk)
{
    ASSERT_TRUE(QFile::link(m_root.path(), m_root.path() + "/sub/deeper/loop"));
    const QStringList names = List(1);
    EXPECT_EQ(names, (QStringList{"a.enf", "kept", "sub/README", "sub/b.enf", "sub/deeper/c.enf"}));
}

TEST(Utilities, ClipboardTextCountsItsZeroByte)
{
    ASSERT_TRUE(SetClipboardText(CString("abc")));
    const CString text = GetClipboardText();
    EXPECT_EQ(text.GetLength(), 4);
    EXPECT_EQ(std::strncmp(text, "abc", 3), 0);
}

TEST(Utilities, FontFillSortsByBytes)
{
    std::list<CString> fonts{CString("stale")};
    FontFill(fonts);
    EXPECT_TRUE(std::find(fonts.begin(), fonts.end(), CString("stale")) == fonts.end());
    EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end(),
                               [](const CString& a, const CString& b) { return std::strcmp(a, b) < 0; }));

    std::list<CString> names;
    tagLOGFONTA font{};
    std::strcpy(font.lfFaceName, ".Hidden");
    EXPECT_EQ(EnumFontFamExProc(&font, nullptr, 0, reinterpret_cast<long long>(&names)), 1);
    std::strcpy(font.lfFaceName, "Serif");
    EnumFontFamExProc(&font, nullptr, 0, reinterpret_cast<long long>(&names));
    EXPECT_EQ(names, (std::list<CString>{CString("Serif")}));
}

TEST(Utilities, OpenFileHandsOverTheVeryFile)
{
    QList<QUrl> urls;
    SetDesktopOpener([&urls](const QUrl& url, const std::function<void()>&) {
        urls << url;
        return true;
    });
    const QString path = "/tmp/a song #2 100%?.enf";
    EXPECT_TRUE(Mac_OpenFile(CString(path)));
    SetDesktopOpener({});
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.first().toLocalFile(), path);
}

// The desktop's own opener is xdg-open with the very path as its one
// argument, never read as an option; its failure status reaches `failed`.
TEST(Utilities, TheDesktopOpenerIsXdgOpenWithThePathAndItsStatus)
{
    QTemporaryDir bin;
    const QString seen = bin.filePath("seen");
    {
        QFile script(bin.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QString("#!/bin/sh\nprintf '%s' \"$*\" > '%1'\ncase \"$1\" in *fail*) exit 4;; esac\n")
                         .arg(seen)
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    const struct
    {
        QString file;
        QString argument;
        bool fails;
    } cases[] = {
        {"/tmp/a song #2 100%?.enf", "/tmp/a song #2 100%?.enf", false},
        {"/tmp/will fail.pdf", "/tmp/will fail.pdf", true},
        {"-fail.pdf", "./-fail.pdf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QFile::remove(seen);
        bool failed = false;
        EXPECT_TRUE(OpenOnDesktop(QUrl::fromLocalFile(c.file), [&failed] { failed = true; }));
        // The status arrives once the opener has ended: a failure within
        // seconds, none in a while.
        QElapsedTimer clock;
        clock.start();
        while (!failed && clock.elapsed() < (c.fails ? 20000 : 1500))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QFile file(seen);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), c.argument);
        EXPECT_EQ(failed, c.fails);
    }
    QFile::remove(bin.filePath("xdg-open"));
    EXPECT_FALSE(OpenOnDesktop(QUrl::fromLocalFile("/tmp/x.pdf"))) << "no opener on the PATH";
    qputenv("PATH", path);
}

TEST(Utilities, Arithmetic)
{
    EXPECT_EQ(GCD(12, 18), 6);
    EXPECT_EQ(GCD(18, 12), 6);
    EXPECT_EQ(GCD(7, 0), 7);
    EXPECT_EQ(LCM(4, 6), 12);
    EXPECT_EQ(LCM(3, 5), 15);
    EXPECT_STREQ(convUTF8toASCII(CString("Ré")), "Ré");
}

struct SplitCase
{
    const char* text;
    std::vector<std::string> pieces;
    const char* joined;
};

TEST(Utilities, SplitAndJoin)
{
    const SplitCase cases[] = {
        {"a,b,c", {"a", "b", "c"}, "a,b,c"},
        {"a,,b", {"a", "", "b"}, "a,,b"},
        {"a,b,", {"a", "b"}, "a,b"},
        {",a", {"", "a"}, "a"},
        {"", {}, ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitString(c.text, ','), c.pieces);
        EXPECT_EQ(JoinString(c.pieces, ','), c.joined);
    }
}

TEST(PaintContexts, HaveNoPainterAndDrawNothing)
{
    CWnd wnd;
    CPaintDC paint(&wnd);
    EXPECT_EQ(paint.GetWindow(), nullptr);
    EXPECT_EQ(paint.GetSafeHdc(), nullptr);
    EXPECT_TRUE(paint.IsKindOf(RUNTIME_CLASS(CDC)));

    CPreviewDC preview;
    EXPECT_EQ(preview.GetScaleNum(), 1);
    EXPECT_EQ(preview.GetTopLeftOffset(), CSize(8, 8));
    EXPECT_EQ(preview.TextOut(0, 0, "a", 1), 0);
    preview.SetScaleRatio(2, 3);
    EXPECT_EQ(preview.GetScaleDen(), 3);
    EXPECT_EQ(preview.TextOut(0, 0, "a", 1), 0);
    EXPECT_EQ(preview.GrayString(nullptr, nullptr, reinterpret_cast<long long>("a"), 1, 0, 0, 1, 1), 0);
    const COLORREF before = preview.GetTextColor();
    preview.SetTextColor(0x0000FF);
    EXPECT_EQ(preview.GetTextColor(), before);
    EXPECT_STREQ(preview.GetRuntimeClass()->m_lpszClassName, "CPreviewDC");
}

} // namespace
} // namespace qn

