// Icons that read their picture files when first drawn: nothing read before,
// and once read they draw, measure and answer as the icon Qt makes of the
// same files.
#include "UIResources/BitmapTable.h"
#include "UIResources/ButtonIconCache.h"
#include "UIResources/DeferredIcon.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <cstddef>
#include <vector>

namespace qn {
namespace {

// Every picture row of the bitmap table, once per path; those whose file is
// not drawn yet among them.
std::vector<QString> PicturePaths()
{
    std::size_t count = 0;
    const CBitmapList::Row* rows = CBitmapList::Rows(&count);
    std::vector<QString> paths;
    for (std::size_t i = 0; i < count; ++i) {
        const QString path = QString::fromUtf8(rows[i].path);
        if (rows[i].map == CBitmapList::kBitmap && !path.isEmpty() &&
            (paths.empty() || paths.back() != path))
            paths.push_back(path);
    }
    return paths;
}

// A drawing of the table that is there.
QString ADrawing()
{
    for (const QString& path : PicturePaths())
        if (path.endsWith(QLatin1String(".svg")) && QFile::exists(path))
            return path;
    return QString();
}

// The icon painted over a rectangle of the size as a button's style paints
// it, on a canvas a little larger.
QImage Painted(const QIcon& icon, const QSize& size, QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off)
{
    QImage image(size + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
    image.fill(0xff20a0ff);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(3, 3), size), Qt::AlignLeft, mode, state);
    painter.end();
    return image;
}

// The sizes of the program's buttons (small, medium, vertical, horizontal),
// the arrows' and one more.
const QSize kSizes[] = {QSize(30, 30), QSize(44, 44), QSize(30, 45), QSize(68, 30), QSize(8, 6), QSize(16, 16)};

TEST(DeferredIcon, DrawsEveryPictureOfTheTableAsQtsIconOfItsFile)
{
    const std::vector<QString> paths = PicturePaths();
    ASSERT_GT(paths.size(), 300u);
    int compared = 0;
    // Every seventh picture at every size, and each one's null state.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        SCOPED_TRACE(path.toStdString());
        const QIcon deferred = DeferredFileIcon({{path}});
        const QIcon made(path);
        EXPECT_EQ(deferred.isNull(), made.isNull());
        if (i % 7 != 0)
            continue;
        for (const QSize& size : kSizes) {
            EXPECT_EQ(Painted(deferred, size), Painted(made, size)) << size.width() << " x " << size.height();
            EXPECT_EQ(deferred.actualSize(size), made.actualSize(size));
            EXPECT_EQ(deferred.pixmap(size).toImage(), made.pixmap(size).toImage());
            ++compared;
        }
        EXPECT_EQ(deferred.isNull(), made.isNull());
    }
    EXPECT_GT(compared, 250);
}

TEST(DeferredIcon, AnIconOfAStatesFilesAnswersEachModeAndStateAsQtsIcon)
{
    const std::vector<QString> paths = PicturePaths();
    ASSERT_GT(paths.size(), 40u);
    // Files for some of the modes and states only: the missing ones are
    // stood in for as Qt's icon stands in for them.
    const std::vector<std::vector<DeferredIconFile>> cases = {
        {{paths[3], QIcon::Normal, QIcon::Off},
         {paths[11], QIcon::Active, QIcon::Off},
         {paths[17], QIcon::Normal, QIcon::On},
         {paths[23], QIcon::Disabled, QIcon::Off}},
        {{paths[31], QIcon::Normal, QIcon::Off}, {paths[37], QIcon::Disabled, QIcon::Off}},
        {{paths[5], QIcon::Active, QIcon::Off}},
    };
    for (const auto& files : cases) {
        QIcon made;
        for (const DeferredIconFile& file : files)
            made.addFile(file.path, QSize(), file.mode, file.state);
        const QIcon deferred = DeferredFileIcon(files);
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled, QIcon::Selected})
            for (QIcon::State state : {QIcon::Off, QIcon::On}) {
                SCOPED_TRACE(testing::Message() << files.front().path.toStdString() << " mode " << mode << " state " << state);
                EXPECT_EQ(deferred.pixmap(QSize(44, 44), mode, state).toImage(),
                          made.pixmap(QSize(44, 44), mode, state).toImage());
                EXPECT_EQ(Painted(deferred, QSize(30, 45), mode, state), Painted(made, QSize(30, 45), mode, state));
            }
    }
}

TEST(DeferredIcon, ReadsItsFilesOnceWhenFirstDrawnAndNotBefore)
{
    const QString drawing = ADrawing();
    ASSERT_FALSE(drawing.isEmpty());
    const int before = DeferredIconsRead();
    const QIcon icon = DeferredFileIcon({{drawing}});
    QIcon copy = icon;
    EXPECT_FALSE(icon.isNull());
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(DeferredIconsRead(), before);
    EXPECT_FALSE(Painted(icon, QSize(44, 44)).isNull());
    EXPECT_EQ(DeferredIconsRead(), before + 1);
    // A copy shares what was read; drawing again reads nothing.
    EXPECT_FALSE(copy.pixmap(QSize(30, 30)).isNull());
    Painted(icon, QSize(30, 30));
    EXPECT_EQ(DeferredIconsRead(), before + 1);
}

TEST(DeferredIcon, APictureAddedToACopyJoinsThatCopyAsInQtsIcon)
{
    std::vector<QString> drawings;
    for (const QString& path : PicturePaths())
        if (path.endsWith(QLatin1String(".svg")) && QFile::exists(path) && drawings.size() < 2)
            drawings.push_back(path);
    ASSERT_EQ(drawings.size(), 2u);
    for (const bool drawnFirst : {false, true}) {
        SCOPED_TRACE(drawnFirst);
        const QIcon deferred = DeferredFileIcon({{drawings[0]}});
        const QIcon made(drawings[0]);
        if (drawnFirst)
            deferred.pixmap(QSize(30, 30));
        QIcon deferredCopy = deferred;
        QIcon madeCopy = made;
        deferredCopy.addFile(drawings[1], QSize(), QIcon::Disabled, QIcon::Off);
        madeCopy.addFile(drawings[1], QSize(), QIcon::Disabled, QIcon::Off);
        QPixmap red(QSize(44, 44));
        red.fill(Qt::red);
        deferredCopy.addPixmap(red, QIcon::Active, QIcon::On);
        madeCopy.addPixmap(red, QIcon::Active, QIcon::On);
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
            for (QIcon::State state : {QIcon::Off, QIcon::On}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " state " << state);
                EXPECT_EQ(deferred.pixmap(QSize(44, 44), mode, state).toImage(),
                          made.pixmap(QSize(44, 44), mode, state).toImage());
                EXPECT_EQ(deferredCopy.pixmap(QSize(44, 44), mode, state).toImage(),
                          madeCopy.pixmap(QSize(44, 44), mode, state).toImage());
            }
    }
}

TEST(DeferredIcon, HoldsAPictureWhereQtsIconOfTheFilesDoes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&folder](const char* name, const char* content) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    };
    const QString text = write("notes.txt", "not a picture");
    const QString drawing = write("box.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                                             "<rect width=\"8\" height=\"8\"/></svg>");
    const QString missingDrawing = folder.filePath(QStringLiteral("missing.svg"));
    const QString missingPicture = folder.filePath(QStringLiteral("missing.png"));
    struct Case
    {
        const char* name;
        std::vector<DeferredIconFile> files;
    };
    const Case cases[] = {
        {"no file", {}},
        {"an empty name", {{QString()}}},
        {"a drawing", {{drawing}}},
        {"a drawing that is not there", {{missingDrawing}}},
        {"a picture that is not there", {{missingPicture}}},
        {"a file of no picture format", {{text}}},
        {"a missing drawing, then one that is there",
         {{missingDrawing, QIcon::Normal, QIcon::Off}, {drawing, QIcon::Disabled, QIcon::Off}}},
        {"a missing picture, then a missing drawing",
         {{missingPicture, QIcon::Normal, QIcon::Off}, {missingDrawing, QIcon::Active, QIcon::Off}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QIcon made;
        for (const DeferredIconFile& file : c.files)
            made.addFile(file.path, QSize(), file.mode, file.state);
        const QIcon deferred = DeferredFileIcon(c.files);
        EXPECT_EQ(IconHoldsFiles(c.files), !made.isNull());
        EXPECT_EQ(deferred.isNull(), made.isNull());
        deferred.pixmap(QSize(16, 16));
        EXPECT_EQ(deferred.isNull(), made.isNull());
    }
}

TEST(DeferredIcon, AButtonPictureIsReadWhenFirstDrawn)
{
    // The table's last picture, which no other test of this program draws.
    std::size_t count = 0;
    const CBitmapList::Row* rows = CBitmapList::Rows(&count);
    int id = 0;
    for (std::size_t i = count; i-- > 0;)
        if (rows[i].map == CBitmapList::kBitmap && g_BitmapList.HasBitmap(static_cast<unsigned int>(rows[i].id))) {
            id = rows[i].id;
            break;
        }
    ASSERT_NE(id, 0);
    const int before = DeferredIconsRead();
    EXPECT_FALSE(ButtonIcon(id).isNull());
    EXPECT_EQ(DeferredIconsRead(), before);
    Painted(ButtonIcon(id), QSize(44, 44));
    EXPECT_EQ(DeferredIconsRead(), before + 1);
}

} // namespace
} // namespace qn
