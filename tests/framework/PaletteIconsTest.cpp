// The symbol palette's button images: every button of the selector's pages
// shows an image of its own size, and every bundled image is a valid drawing
// with ink that the bitmap table registers under its command.
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Controls/QNQtPageWidget.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "UIResources/BitmapTable.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QGridLayout>

namespace qn {
namespace {

// Pixels of the image that are not transparent.
int InkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return inked;
}

QImage Rendered(QSvgRenderer& renderer, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

TEST(PaletteIcons, EveryButtonOfTheSelectorShowsAnImageOfItsSize)
{
    CPaletteSelectorDlg selector;
    ASSERT_EQ(selector.Create(static_cast<const char*>(nullptr)), 1);
    int buttons = 0;
    for (int page = 0; page < CPaletteSelectorDlg::kPageCount; ++page) {
        const QGridLayout* grid = selector.GetPageWidget(page)->GetButtonGrid();
        for (int i = 0; i < grid->count(); ++i) {
            const auto* button = qobject_cast<const CQNToolBtn*>(grid->itemAt(i)->widget());
            ASSERT_NE(button, nullptr);
            const unsigned int nID = button->GetCommandID();
            SCOPED_TRACE(testing::Message() << "page " << page << ", command " << nID);
            const unsigned int image =
                CTheme::Get()->GetButtonIconId(static_cast<int>(nID), CTheme::kNormal, CTheme::kPaletteButton, false);
            const QString path = QString::fromUtf8(g_BitmapList.GetBitmapPath(image));
            ASSERT_FALSE(path.isEmpty());
            QSvgRenderer renderer(path);
            ASSERT_TRUE(renderer.isValid());
            EXPECT_EQ(renderer.defaultSize(), button->size());
            // The button shows the image, not its tool tip as a stand-in.
            EXPECT_FALSE(button->icon().isNull());
            EXPECT_TRUE(button->text().isEmpty());
            EXPECT_GT(InkedPixels(button->icon().pixmap(button->size()).toImage()), 0);
            ++buttons;
        }
    }
    EXPECT_GT(buttons, 0);
    selector.DestroyWindow();
}

TEST(PaletteIcons, EveryBundledImageIsRegisteredAndHasInkInsideIt)
{
    const QStringList files = QDir(QStringLiteral(":/icons/interim/palette")).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        bool isNumber = false;
        const unsigned int command = QFileInfo(file).completeBaseName().toUInt(&isNumber);
        ASSERT_TRUE(isNumber);
        const QString path = QStringLiteral(":/icons/interim/palette/") + file;
        EXPECT_EQ(QString::fromUtf8(g_BitmapList.GetBitmapPath(command)), path);

        QSvgRenderer renderer(path);
        ASSERT_TRUE(renderer.isValid());
        const QSize size = renderer.defaultSize();
        EXPECT_TRUE(size == QSize(31, 31) || size == QSize(31, 46) || size == QSize(69, 31));
        const QImage image = Rendered(renderer, size);
        EXPECT_GT(InkedPixels(image), 10);
        // Nothing is cut at the edges: the outermost rows and columns stay clear.
        const QImage inside = image.copy(1, 1, size.width() - 2, size.height() - 2);
        EXPECT_EQ(InkedPixels(image), InkedPixels(inside));
    }
}

} // namespace
} // namespace qn
