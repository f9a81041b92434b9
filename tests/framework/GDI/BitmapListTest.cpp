// The bitmap and cursor table as its readers meet it: the rows of the image
// list with their exceptions, the loaders on those rows, the style sheets
// built from them, and the bundles that hold (or do not yet hold) their
// pictures.
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/GDI/Cursor.h"
#include "Mac/MacMFC/Window/StyleSheets.h"
#include "UIResources/BitmapTable.h"
#include "../LogCapture.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImageReader>

#include <map>
#include <set>
#include <string>

namespace qn {
namespace {

using test::LogCapture;

constexpr const char* kSourceDir = QN_SOURCE_DIR;

// The rows of one map, by identifier.
std::map<int, const CBitmapList::Row*> RowsOf(CBitmapList::Map map)
{
    std::size_t count = 0;
    const CBitmapList::Row* rows = CBitmapList::Rows(&count);
    std::map<int, const CBitmapList::Row*> out;
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i].map == map)
            out.emplace(rows[i].id, &rows[i]);
    return out;
}

// The identifiers of the ledger, with their paths.
std::map<int, QString> Ledger()
{
    QFile file(QString::fromUtf8(kSourceDir) + QStringLiteral("/resources/icons-ledger.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<int, QString> ledger;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int tab = line.indexOf(QLatin1Char('\t'));
        EXPECT_GT(tab, 0) << line.toStdString();
        ledger.emplace(line.left(tab).toInt(), line.mid(tab + 1));
    }
    return ledger;
}

TEST(BitmapList, TheRowsOfTheImageListWithTheirExceptions)
{
    const CBitmapList table;
    struct Case
    {
        CBitmapList::Map map;
        int id;
        const char* path;  // empty: no row
    };
    const Case cases[] = {
        // The two maps are separate name spaces.
        {CBitmapList::kBitmap, 1024, ":/icons/guch/guch_dot_color.svg"},
        {CBitmapList::kCursor, 1024, ":/cursors/palettes/BUT_D.cur"},
        // One file under three cursor identifiers.
        {CBitmapList::kCursor, 16529, ":/cursors/palettes/1EText_ins.cur"},
        {CBitmapList::kCursor, 16577, ":/cursors/palettes/1EText_ins.cur"},
        {CBitmapList::kCursor, 16833, ":/cursors/palettes/1EText_ins.cur"},
        // A tool's insertion cursor at its command, its deletion cursor at + 512.
        {CBitmapList::kCursor, 16400, ":/cursors/palettes/1NN000_ins.cur"},
        {CBitmapList::kCursor, 16912, ":/cursors/palettes/1NN000_del.cur"},
        // Identifiers past 16 bits.
        {CBitmapList::kBitmap, 647957, ":/icons/midiconsole/option_greyDM.svg"},
        {CBitmapList::kBitmap, 647895, ":/icons/toolbars/tools/Show Voices_grey_DM.svg"},
        {CBitmapList::kBitmap, 64795, ""},
        // Shared paths and two identifier sets of one image.
        {CBitmapList::kBitmap, 629, ":/icons/toolbars/tools/Voice 1 Overide_up_over_LM.svg"},
        {CBitmapList::kBitmap, 631, ":/icons/toolbars/tools/Voice 1 Overide_up_over_LM.svg"},
        {CBitmapList::kBitmap, 749, ":/icons/toolbars/tools/Page Setup_white.svg"},
        {CBitmapList::kBitmap, 64221, ":/icons/toolbars/tools/Page Setup_white.svg"},
        {CBitmapList::kBitmap, 750, ":/icons/toolbars/tools/Page Setup_color.svg"},
        {CBitmapList::kBitmap, 64220, ":/icons/toolbars/tools/Page Setup_color.svg"},
        {CBitmapList::kBitmap, 751, ":/icons/toolbars/tools/Page Setup_grey.svg"},
        {CBitmapList::kBitmap, 64222, ":/icons/toolbars/tools/Page Setup_grey.svg"},
        {CBitmapList::kBitmap, 668, ":/icons/miniconsole/faderBar.svg"},
        {CBitmapList::kBitmap, 669, ":/icons/miniconsole/faderBar.svg"},
        // A triple's base + 3 is no row.
        {CBitmapList::kBitmap, 503, ""},
        {CBitmapList::kBitmap, 515, ""},
        {CBitmapList::kBitmap, 567, ""},
        {CBitmapList::kBitmap, 651, ""},
        // The white "Undo" image in another folder than its colour and grey.
        {CBitmapList::kBitmap, 564, ":/icons/toolbars/tools/Undo_white.svg"},
        {CBitmapList::kBitmap, 565, ":/icons/toolbars/note_editor/Undo_color.svg"},
        // The note file names against their identifiers.
        {CBitmapList::kBitmap, 41040, ":/icons/palettes/Notes/nuta13_color.svg"},
        {CBitmapList::kBitmap, 41044, ":/icons/palettes/Notes/nuta12_color.svg"},
        // Letter case and spaces kept.
        {CBitmapList::kBitmap, 175, ":/icons/other/BRIGHTNS.PNG"},
        {CBitmapList::kBitmap, 64249, ":/icons/miniconsole/faderKnob_down.svg"},
        // The rows our own controls add: the combo box list's buttons.
        {CBitmapList::kBitmap, 151, ":/icons/other/PBComUpP.png"},
        {CBitmapList::kBitmap, 156, ":/icons/other/PBComDnX.png"},
        // A row whose path names no file.
        {CBitmapList::kBitmap, 64735, ":/icons/sub_window/minimize_window_grey.svg"},
        // Negative identifiers have no row in either map.
        {CBitmapList::kBitmap, -1, ""},
        {CBitmapList::kCursor, -16400, ""},
        {CBitmapList::kCursor, 17345, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.map) + " " + std::to_string(c.id));
        const unsigned int id = static_cast<unsigned int>(c.id);
        const char* path = c.map == CBitmapList::kBitmap ? table.GetBitmapPath(id) : table.GetCursorPath(id);
        EXPECT_STREQ(path, c.path);
    }
    // Misses add no entry.
    EXPECT_EQ(table.BitmapCount(), 1328u);
    EXPECT_EQ(table.CursorCount(), 425u);
    EXPECT_FALSE(table.HasBitmap(64735));
    EXPECT_EQ(RowsOf(CBitmapList::kBitmap).at(64735)->picture, CBitmapList::kNoImage);
}

TEST(BitmapList, EveryMapHoldsEachIdentifierOnce)
{
    std::size_t count = 0;
    const CBitmapList::Row* rows = CBitmapList::Rows(&count);
    const auto bitmaps = RowsOf(CBitmapList::kBitmap);
    const auto cursors = RowsOf(CBitmapList::kCursor);
    EXPECT_EQ(bitmaps.size(), 1328u);
    EXPECT_EQ(cursors.size(), 425u);
    EXPECT_EQ(count, bitmaps.size() + cursors.size());
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_GT(rows[i].id, 0);
        const char* root = rows[i].map == CBitmapList::kBitmap ? ":/icons/" : ":/cursors/palettes/";
        EXPECT_EQ(QString::fromLatin1(rows[i].path).left(static_cast<int>(qstrlen(root))), QString::fromLatin1(root));
    }
}

TEST(BitmapList, ATestsOwnEntryIsTakenBackToTheBuiltInRow)
{
    CBitmapList table;
    QByteArray path = ":/elsewhere/picture.svg";
    table.SetBitmapPath(1024, path.constData());
    path.fill('x');  // the table keeps its own copy
    EXPECT_STREQ(table.GetBitmapPath(1024), ":/elsewhere/picture.svg");
    table.RemoveBitmapPath(1024);
    EXPECT_STREQ(table.GetBitmapPath(1024), ":/icons/guch/guch_dot_color.svg");
    table.SetCursorPath(40000, ":/mine.cur");
    table.RemoveCursorPath(40000);
    EXPECT_STREQ(table.GetCursorPath(40000), "");
    EXPECT_EQ(table.CursorCount(), 425u);
}

TEST(BitmapList, TheLoaderSaysWhichIdentifierOrPathGaveNoPicture)
{
    LogCapture capture;
    LogCapture::Warnings().clear();
    CBitmap missing;
    EXPECT_EQ(missing.LoadBitmapA(503), 0);
    CBitmap unmade;
    EXPECT_EQ(unmade.LoadBitmapA(64735), 0);
    ASSERT_EQ(LogCapture::Warnings().size(), 2);
    EXPECT_EQ(LogCapture::Warnings().value(0), "Bitmap resource 503 doesn't exist");
    EXPECT_EQ(LogCapture::Warnings().value(1), "Bitmap :/icons/sub_window/minimize_window_grey.svg was not loaded.");
}

// The hot spot of a Windows cursor file, from its first image entry.
QPoint HotSpotOf(const QByteArray& bytes)
{
    const auto word = [&](int at) {
        return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    return bytes.size() > 14 ? QPoint(word(10), word(12)) : QPoint(-1, -1);
}

QByteArray ResourceBytes(const char* path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(BitmapList, ATableCursorHasItsFilesHotSpotAndATruncatedFileGivesNone)
{
    CCursor::FreeCursors();
    const QByteArray bytes = ResourceBytes(":/cursors/palettes/1NN000_ins.cur");
    ASSERT_GT(bytes.size(), 70);
    CNamedPixMapCursor* cursor = CNamedPixMapCursor::LoadCursorA(16400);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetQCursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor->GetQCursor().hotSpot(), HotSpotOf(bytes));
    EXPECT_EQ(cursor->GetQCursor().pixmap().size(), QSize(32, 32));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr unsigned int kTruncated = 40001;
    // Cuts that keep the length 2 mod 4 but end inside the header, and cuts
    // that break that rule.
    for (int length : {0, 2, 18, 66, bytes.size() - 1, bytes.size() - 2, bytes.size() - 3}) {
        SCOPED_TRACE(length);
        const QString path = dir.filePath(QString::number(length) + QStringLiteral(".cur"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.left(length));
        file.close();
        const QByteArray name = path.toUtf8();
        g_BitmapList.SetCursorPath(kTruncated, name.constData());
        EXPECT_EQ(CNamedPixMapCursor::LoadCursorA(static_cast<int>(kTruncated)), nullptr);
        g_BitmapList.RemoveCursorPath(kTruncated);
    }
    CCursor::FreeCursors();
}

TEST(BitmapList, TheTaskWindowsCloseButtonSheetTakesItsFourRows)
{
    const auto rule = [](const char* state, const char* file) {
        return QStringLiteral("QToolButton%1 { border: none; image: url(:/icons/task_window/Task_CloseWindow_%2.svg) "
                              "top center no-repeat;}\n")
            .arg(QString::fromLatin1(state), QString::fromLatin1(file));
    };
    // Normal, pressed or on, under the mouse, disabled.
    EXPECT_EQ(QToolButtonStyleSheet(64245, 64246, 64247, 64247),
              rule("", "up") + rule(":hover", "over") + rule(":checked", "down") + rule(":pressed", "down") +
                  rule(":disabled", "over"));
}

// The file under resources/icons/ of a bitmap path, empty for another root.
QString SourceFileOf(const QString& path)
{
    const QString root = QStringLiteral(":/icons/");
    return path.startsWith(root) ? QString::fromUtf8(kSourceDir) + QStringLiteral("/resources/icons/") + path.mid(root.size())
                                 : QString();
}

TEST(BitmapBundles, EveryPictureRowLoadsOrWaitsOnTheLedger)
{
    const std::map<int, QString> ledger = Ledger();
    const auto bitmaps = RowsOf(CBitmapList::kBitmap);
    LogCapture capture;
    int loaded = 0;
    for (const auto& [id, row] : bitmaps) {
        if (row->picture != CBitmapList::kPicture)
            continue;
        const QString path = QString::fromLatin1(row->path);
        const auto waiting = ledger.find(id);
        if (waiting != ledger.end()) {
            // A drawn picture leaves the ledger.
            EXPECT_EQ(waiting->second, path) << id;
            EXPECT_FALSE(QFile::exists(path)) << id << " is drawn: take it off the ledger";
            EXPECT_FALSE(QFile::exists(SourceFileOf(path))) << id << " is drawn: take it off the ledger";
            continue;
        }
        CBitmap bitmap;
        EXPECT_EQ(bitmap.LoadBitmapA(static_cast<unsigned int>(id)), 1) << id << " " << path.toStdString();
        ++loaded;
    }
    // Only picture rows of the bitmap map wait.
    for (const auto& [id, path] : ledger) {
        const auto row = bitmaps.find(id);
        ASSERT_NE(row, bitmaps.end()) << id << " on the ledger is no bitmap row";
        EXPECT_EQ(row->second->picture, CBitmapList::kPicture) << id << " has no picture to wait for";
    }
    EXPECT_GE(loaded, 4);
    for (const auto& [id, row] : RowsOf(CBitmapList::kCursor)) {
        CBitmap picture;
        EXPECT_EQ(picture.LoadBitmapA(static_cast<unsigned int>(id), CBitmap::kCursorResource),
                  row->picture == CBitmapList::kPicture ? 1 : 0)
            << id << " " << row->path;
    }
}

TEST(BitmapBundles, EveryIconFileIsARowsOrOneTheCodeNames)
{
    std::set<QString> named;
    const auto add = [&](const CBitmapList::Row* rows, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (rows[i].map == CBitmapList::kBitmap)
                named.insert(QString::fromLatin1(rows[i].path));
    };
    std::size_t count = 0;
    const CBitmapList::Row* rows = CBitmapList::Rows(&count);
    add(rows, count);
    for (const char* path : {CQNToolBtn::kArrowUp, CQNToolBtn::kArrowDown, CQNToolBtn::kArrowGrey,
                             ":/icons/task_window/TaskWindowTitleBar.svg", ":/icons/task_window/TaskWindowLogo.svg",
                             // The legends of the System Manager's and the relink dialog's rows.
                             ":/icons/other/relinkVisibilityLine.svg", ":/icons/other/systemVisibilityLine.svg"})
        named.insert(QString::fromLatin1(path));
    const QString root = QString::fromUtf8(kSourceDir) + QStringLiteral("/resources/icons");
    int files = 0;
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        const QString path = QStringLiteral(":/icons") + file.mid(root.size());
        ++files;
        EXPECT_EQ(named.count(path), 1u) << path.toStdString() << " is named by nothing";
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString() << " is not in the icons bundle";
    }
    EXPECT_GE(files, 175);
}

TEST(BitmapBundles, EveryCursorFileIsOneCursorOfThirtyTwoPixelsWithItsHotSpotInside)
{
    const QString icotool = QStandardPaths::findExecutable(QStringLiteral("icotool"));
    if (icotool.isEmpty())
        GTEST_SKIP() << "icotool (icoutils) is not installed";
    const QDir folder(QString::fromUtf8(kSourceDir) + QStringLiteral("/resources/palette/cursors"));
    const QStringList files = folder.entryList({QStringLiteral("*.cur")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 420);
    QStringList arguments{QStringLiteral("-l")};
    for (const QString& file : files)
        arguments << folder.filePath(file);
    QProcess tool;
    tool.start(icotool, arguments);
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()), QString());
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per file and image: as many lines as files, each a first image.
    ASSERT_EQ(lines.size(), files.size());
    const QRegularExpression entry(QStringLiteral(
        "^--cursor --index=1 --width=32 --height=32 --bit-depth=\\d+ --palette-size=\\d+ --hotspot-x=(\\d+) --hotspot-y=(\\d+)$"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = entry.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << files[i].toStdString() << ": " << lines[i].toStdString();
        EXPECT_LT(match.captured(1).toInt(), 32) << files[i].toStdString();
        EXPECT_LT(match.captured(2).toInt(), 32) << files[i].toStdString();
    }
}

TEST(BitmapBundles, AMissingSvgReaderIsLoggedOnceAsAnError)
{
    LogCapture capture;
    LogCapture::Errors().clear();
    EXPECT_TRUE(CheckBitmapFormats());
    EXPECT_TRUE(LogCapture::Errors().isEmpty());
    EXPECT_FALSE(CheckBitmapFormats({QByteArrayLiteral("png"), QByteArrayLiteral("cur")}));
    ASSERT_EQ(LogCapture::Errors().size(), 1);
    EXPECT_TRUE(LogCapture::Errors().front().contains(QStringLiteral("SVG"))) << LogCapture::Errors().front().toStdString();
}

} // namespace
} // namespace qn
