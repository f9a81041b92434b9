// The user's library of page layouts and its file "Pages/pages.qnp".
#include "TestSupport.h"

#include "Dialogs/PageSetup/DialogDocumentPageSetup.h"
#include "Mac/MacMFC/Core/Utilities.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <cmath>
#include <string>

namespace qn {
namespace {

using namespace test;

QString PagesFolder()
{
    return QString::fromUtf8(GetDefaultUserDir(CString("Pages")).GetString());
}

QString PagesFile()
{
    return PagesFolder() + "/pages.qnp";
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Be32(int value)
{
    const auto v = static_cast<uint32_t>(value);
    QByteArray bytes;
    for (int shift : {24, 16, 8, 0})
        bytes += static_cast<char>((v >> shift) & 0xFF);
    return bytes;
}

QByteArray EnfString(const QByteArray& text)
{
    QByteArray bytes;
    bytes += char(3);
    bytes += static_cast<char>((text.size() >> 8) & 0xFF);
    bytes += static_cast<char>(text.size() & 0xFF);
    return bytes + text;
}

// A page record as the file holds it.
QByteArray Record(const CPageInfo& page)
{
    QByteArray bytes;
    for (int value : {page.m_nWidth, page.m_nHeight, page.m_nTop, page.m_nBottom, page.m_nLeft, page.m_nRight})
        bytes += Be32(value);
    bytes += static_cast<char>(page.m_nPaper);
    bytes += static_cast<char>(page.m_nOrientation);
    bytes += EnfString(QByteArray::fromStdString(page.m_name));
    bytes += static_cast<char>(page.m_nPagePosition);
    for (int value : {page.m_nTopDelta, page.m_nBottomDelta, page.m_nLeftDelta, page.m_nRightDelta})
        bytes += Be32(value);
    return bytes;
}

QByteArray LayoutsFile(const QByteArray& version, const std::vector<CPageInfo>& pages)
{
    QByteArray bytes = EnfString(version) + static_cast<char>(pages.size());
    for (const CPageInfo& page : pages)
        bytes += Record(page);
    return bytes;
}

CPageInfo Custom(const std::string& name)
{
    CPageInfo page;
    page.m_nWidth = 70000;
    page.m_nHeight = 90000;
    page.m_nTop = 1000;
    page.m_nBottom = 2000;
    page.m_nLeft = 3000;
    page.m_nRight = 4000;
    page.m_nPaper = 3;
    page.m_nOrientation = 0;
    page.m_name = name;
    return page;
}

class PageLayoutsFileTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(PagesFolder()).removeRecursively(); }
    void TearDown() override { QDir(PagesFolder()).removeRecursively(); }

    CDialogDocumentPageSetup dialog;
};

TEST_F(PageLayoutsFileTest, WithoutAFileTheDefaultsAreReadAndSaveWritesThem)
{
    ASSERT_FALSE(QFileInfo::exists(PagesFolder()));
    EXPECT_EQ(dialog.CreateFullFileName(false), CString(Utf8(PagesFile()).c_str()));
    EXPECT_FALSE(QFileInfo::exists(PagesFolder()));
    dialog.Load();
    // Reading makes the folder, even when there is nothing to read.
    EXPECT_TRUE(QFileInfo(PagesFolder()).isDir());
    ASSERT_EQ(dialog.m_PageLayouts.size(), 24u);
    const char* names[] = {"Default Header Page", "Default Centered", "Default Left", "Default Right"};
    const int papers[] = {1, 0, 2};
    for (int row = 0; row < 24; ++row) {
        const CPageInfo& page = dialog.m_PageLayouts[static_cast<std::size_t>(row)];
        EXPECT_EQ(page.m_name, names[row % 4]) << row;
        EXPECT_EQ(page.m_nPaper, papers[(row / 4) % 3]) << row;
        EXPECT_EQ(page.m_nOrientation, row / 12) << row;
        EXPECT_EQ(page.m_nPagePosition, 5) << row;
        EXPECT_EQ(page.m_nTopDelta, 0) << row;
    }
    dialog.Save();
    const QByteArray bytes = Read(PagesFile());
    EXPECT_EQ(bytes, LayoutsFile("VER 008", dialog.m_PageLayouts));
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x03\x00\x07VER 008\x18", 11)));
    long long size = 11;
    for (const CPageInfo& page : dialog.m_PageLayouts)
        size += 46 + static_cast<long long>(page.m_name.size());
    EXPECT_EQ(bytes.size(), size);
    EXPECT_FALSE(QFileInfo::exists(PagesFile() + ".bak"));
}

TEST_F(PageLayoutsFileTest, AnAddedLayoutWithANonAsciiDescriptionComesBackAtTheEnd)
{
    dialog.Load();
    dialog.m_PageLayouts.push_back(Custom("Hochformat für Noten – ♪"));
    dialog.Save();
    CDialogDocumentPageSetup again;
    again.OnInitDialog();
    ASSERT_EQ(again.m_PageLayouts.size(), 25u);
    EXPECT_TRUE(again.m_PageLayouts.back() == Custom("Hochformat für Noten – ♪"));
    EXPECT_EQ(again.m_PageLayouts.back().m_name, "Hochformat für Noten – ♪");
    EXPECT_TRUE(again.m_PageLayouts.front() == dialog.m_PageLayouts.front());
}

TEST_F(PageLayoutsFileTest, AtMost255LayoutsAreWrittenAndAnnounced)
{
    for (int i = 0; i < 300; ++i)
        dialog.m_PageLayouts.push_back(Custom("layout " + std::to_string(i)));
    EXPECT_FALSE(dialog.CanAddPageLayout());
    dialog.Save();
    CDialogDocumentPageSetup again;
    again.Load();
    ASSERT_EQ(again.m_PageLayouts.size(), 255u);
    EXPECT_EQ(again.m_PageLayouts.back().m_name, "layout 254");
    again.m_PageLayouts.pop_back();
    EXPECT_TRUE(again.CanAddPageLayout());
}

TEST_F(PageLayoutsFileTest, FilesThatDoNotReadGiveTheDefaultsAndAreKeptBeforeTheNextSave)
{
    const QByteArray good = LayoutsFile("VER 008", {Custom("one"), Custom("two")});
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    std::vector<Case> cases = {
        {"another version", LayoutsFile("VER 009", {Custom("one")})},
        {"lower case", LayoutsFile("ver 008", {Custom("one")})},
        {"empty", ""},
        {"count past the data", good.left(10) + char(200) + good.mid(11)},
        {"a record cut short", good.left(good.size() - 1)},
        {"a description longer than its record", good.left(11 + 26) + "\x03\x7f\xff" + good.mid(11 + 29)},
        {"too large", good + QByteArray(1024 * 1024, '\0')},
    };
    // Every cut of a good file.
    for (int length = 1; length < good.size(); ++length)
        cases.push_back({"cut", good.left(length)});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes.size()));
        QDir().mkpath(PagesFolder());
        QFile::remove(PagesFile() + ".bak");
        WriteBytes(PagesFile(), c.bytes);
        CDialogDocumentPageSetup reader;
        reader.Load();
        ASSERT_EQ(reader.m_PageLayouts.size(), 24u);
        reader.Save();
        EXPECT_EQ(Read(PagesFile() + ".bak"), c.bytes);
        CDialogDocumentPageSetup again;
        again.Load();
        EXPECT_EQ(again.m_PageLayouts.size(), 24u);
    }
    // The good file itself reads whole.
    WriteBytes(PagesFile(), good);
    dialog.Load();
    ASSERT_EQ(dialog.m_PageLayouts.size(), 2u);
    EXPECT_EQ(dialog.m_PageLayouts[1].m_name, "two");
}

// The default layouts' paper sizes are those the system's paper list gives
// (paperconf, in points: a point is 127 page units).
TEST(PageLayoutsOutside, DefaultPaperSizesAreThoseOfPaperconf)
{
    CDialogDocumentPageSetup dialog;
    dialog.CreateDefaultPageLayouts();
    struct Paper
    {
        const char* name;
        int paper;
    };
    for (const Paper& p : {Paper{"a4", 1}, Paper{"letter", 0}, Paper{"legal", 2}}) {
        QProcess process;
        process.start("paperconf", {"-p", p.name, "-s"});
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            GTEST_SKIP() << "paperconf (libpaper-utils) is not installed";
        const QStringList points = QString::fromLatin1(process.readAllStandardOutput()).split(' ');
        ASSERT_EQ(points.size(), 2) << p.name;
        const long width = std::lround(points[0].toDouble() * 127);
        const long height = std::lround(points[1].toDouble() * 127);
        for (const CPageInfo& page : dialog.m_PageLayouts) {
            if (page.m_nPaper != p.paper)
                continue;
            EXPECT_EQ(page.m_nOrientation == 0 ? page.m_nWidth : page.m_nHeight, width) << p.name;
            EXPECT_EQ(page.m_nOrientation == 0 ? page.m_nHeight : page.m_nWidth, height) << p.name;
        }
    }
}

// Another reader, Python's struct module, reads the file as we wrote it.
TEST_F(PageLayoutsFileTest, PythonReadsTheFileAsWritten)
{
    dialog.CreateDefaultPageLayouts();
    dialog.m_PageLayouts.push_back(Custom("Querformat – ♪"));
    dialog.m_PageLayouts.back().m_nLeftDelta = -77;
    dialog.Save();
    QProcess python;
    python.start("python3", {QString(QN_SOURCE_DIR) + "/tests/app/scripts/read_data_files.py", "pages", PagesFile()});
    if (!python.waitForStarted(30000))
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(read["version"].toString(), "VER 008");
    const QJsonArray records = read["records"].toArray();
    ASSERT_EQ(records.size(), 25);
    for (int i = 0; i < 25; ++i) {
        const CPageInfo& page = dialog.m_PageLayouts[static_cast<std::size_t>(i)];
        const QJsonObject record = records[i].toObject();
        EXPECT_EQ(record["width"].toInt(), page.m_nWidth) << i;
        EXPECT_EQ(record["height"].toInt(), page.m_nHeight) << i;
        EXPECT_EQ(record["top"].toInt(), page.m_nTop) << i;
        EXPECT_EQ(record["right"].toInt(), page.m_nRight) << i;
        EXPECT_EQ(record["paper"].toInt(), page.m_nPaper) << i;
        EXPECT_EQ(record["orientation"].toInt(), page.m_nOrientation) << i;
        EXPECT_EQ(record["description"].toString().toStdString(), page.m_name) << i;
        EXPECT_EQ(record["kind"].toInt(), 5) << i;
        EXPECT_EQ(record["deltas"].toArray()[2].toInt(), page.m_nLeftDelta) << i;
    }
}

} // namespace
} // namespace qn
