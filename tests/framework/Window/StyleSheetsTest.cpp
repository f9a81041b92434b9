#include "Mac/MacMFC/Window/StyleSheets.h"
#include "UIResources/BitmapTable.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

namespace qn {
namespace {

constexpr unsigned kA = 62001;
constexpr unsigned kB = 62002;
constexpr unsigned kC = 62003;
constexpr unsigned kD = 62004;
constexpr unsigned kHandle = 62005;   // a 12 x 40 image
constexpr unsigned kUnknown = 62099;  // not in the table

// Table entries with made-up paths, and one real image for handle sizes.
class StyleSheets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_handlePath = m_dir.filePath("handle.png").toUtf8();
        QImage image(12, 40, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(QString::fromUtf8(m_handlePath)));
        g_BitmapList.SetBitmapPath(kA, ":/a.png");
        g_BitmapList.SetBitmapPath(kB, ":/b.png");
        g_BitmapList.SetBitmapPath(kC, ":/c.png");
        g_BitmapList.SetBitmapPath(kD, ":/d.png");
        g_BitmapList.SetBitmapPath(kHandle, m_handlePath.constData());
    }

    void TearDown() override
    {
        for (unsigned id : {kA, kB, kC, kD, kHandle})
            g_BitmapList.RemoveBitmapPath(id);
    }

    QString HandlePath() const { return QString::fromUtf8(m_handlePath); }

    QTemporaryDir m_dir;
    QByteArray m_handlePath;
};

QString ToolButton(const char* suffix, const char* path)
{
    return QString("QToolButton%1 { border: none; image: url(%2) top center no-repeat;}\n").arg(suffix, path);
}

TEST_F(StyleSheets, ToolButtonEntriesFollowTheGivenImages)
{
    struct Case
    {
        unsigned normal, checked, hover, disabled;
        QString expected;
    };
    const Case cases[] = {
        {kA, 0, 0, 0, ToolButton("", ":/a.png")},
        {kA, kB, 0, 0, ToolButton("", ":/a.png") + ToolButton(":checked", ":/b.png") + ToolButton(":pressed", ":/b.png")},
        {kA, 0, kC, 0, ToolButton("", ":/a.png") + ToolButton(":hover", ":/c.png")},
        {kA, kB, kC, kD,
         ToolButton("", ":/a.png") + ToolButton(":hover", ":/c.png") + ToolButton(":checked", ":/b.png")
             + ToolButton(":pressed", ":/b.png") + ToolButton(":disabled", ":/d.png")},
        // The first entry is written also without an image.
        {0, 0, 0, 0, ToolButton("", "")},
        {kUnknown, 0, 0, 0, ToolButton("", "")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QToolButtonStyleSheet(c.normal, c.checked, c.hover, c.disabled), c.expected) << c.normal << " " << c.checked;
}

TEST_F(StyleSheets, EmptyToolButton)
{
    EXPECT_EQ(QToolButtonEmptyStyleSheet(), "QToolButton { border: none; }");
}

QString ScrollPart(const char* orientation, const char* suffix, const QString& path, const QString& extra = QString())
{
    return QString("QScrollBar%1:%2 { background: url(%3) top center no-repeat; %4 }\n")
        .arg(suffix, orientation, path, extra);
}

QString ScrollHidden(const char* orientation, const char* suffix)
{
    return QString("QScrollBar%1:%2 { width: 0px; height: 0px; }\n").arg(suffix, orientation);
}

TEST_F(StyleSheets, VerticalScrollBarWithHandleAndHiddenEnds)
{
    const QString expected = ScrollPart("vertical", "", ":/a.png")
                             + ScrollPart("vertical", "::handle", HandlePath(), "min-width: 12; min-height: 40;")
                             + ScrollHidden("vertical", "::add-line") + ScrollHidden("vertical", "::sub-line");
    EXPECT_EQ(QScrollBarVerticalStyleSheet(kA, kHandle, 0, 0), expected);
}

TEST_F(StyleSheets, HorizontalScrollBarWithEndImagesAndNoHandle)
{
    const QString expected = ScrollPart("horizontal", "", ":/a.png") + ScrollPart("horizontal", "::add-line", ":/c.png")
                             + ScrollPart("horizontal", "::sub-line", ":/d.png");
    EXPECT_EQ(QScrollBarHorizontalStyleSheet(kA, 0, kC, kD), expected);
}

QString SliderPart(const char* orientation, const char* suffix, const QString& path, const QString& extra = QString())
{
    return QString("QSlider%1:%2 { image: url(%3) top center no-repeat; %4 }\n").arg(suffix, orientation, path, extra);
}

TEST_F(StyleSheets, SliderHiddenEndsSetTheirOrientationsDimension)
{
    EXPECT_EQ(QSliderVerticalStyleSheet(kA, 0, 0, 0),
              SliderPart("vertical", "::groove", ":/a.png") + "QSlider::add-page:vertical { height: 0px; }\n"
                  + "QSlider::sub-page:vertical { height: 0px; }\n");
    EXPECT_EQ(QSliderHorizontalStyleSheet(kA, kHandle, kC, 0),
              SliderPart("horizontal", "::groove", ":/a.png")
                  + SliderPart("horizontal", "::handle", HandlePath(), "width: 12; height: 40;")
                  + SliderPart("horizontal", "::add-page", ":/c.png")
                  + "QSlider::sub-page:horizontal { width: 0px; }\n");
}

TEST_F(StyleSheets, SliderHandleStatesAreValidPseudoStates)
{
    const QString base = QSliderHorizontalStyleSheet(kA, kHandle, 0, 0);
    const QString expected = base + "QSlider::handle:horizontal:hover { border: none; image: url(:/c.png)}\n"
                             + "QSlider::handle:horizontal:checked { border: none; image: url(:/b.png)}\n"
                             + "QSlider::handle:horizontal:pressed { border: none; image: url(:/b.png)}\n"
                             + "QSlider::handle:horizontal:disabled { border: none; image: url(:/d.png)}\n";
    EXPECT_EQ(QSliderStyleSheet(kA, kHandle, kB, kC, kD), expected);
    EXPECT_EQ(QSliderStyleSheet(kA, kHandle, 0, 0, 0), base);
}

QString Indicator(const char* suffix, const char* path)
{
    return QString("QCheckBox::indicator%1 { image: url(%2); subcontrol-position: center; }").arg(suffix, path);
}

TEST_F(StyleSheets, CheckBoxEntriesFollowOneAnotherWithoutBreaks)
{
    EXPECT_EQ(QCheckBoxStyleSheet(kA, 0, 0, 0), Indicator(":unchecked", ":/a.png"));
    EXPECT_EQ(QCheckBoxStyleSheet(kA, kB, kC, kD), Indicator(":unchecked", ":/a.png") + Indicator(":hover", ":/c.png")
                                                       + Indicator(":checked", ":/b.png")
                                                       + Indicator(":disabled", ":/d.png"));
}

TEST_F(StyleSheets, LabelAndTabBar)
{
    EXPECT_EQ(QLabelStyleSheet(kA), "QLabel { image: url(:/a.png) top center no-repeat; }");
    const QString close = "QTabBar::close-button {  border: none; image: url(:/a.png) top center no-repeat; }";
    EXPECT_EQ(QTabBarStyleSheet(kA, 0), close);
    EXPECT_EQ(QTabBarStyleSheet(kA, kB),
              close + "QTabBar::close-button:hover {  border: none; image: url(:/b.png) top center no-repeat; }");
}

TEST_F(StyleSheets, PathsWithPercentSignsAreWrittenAsTheyAre)
{
    g_BitmapList.SetBitmapPath(kB, ":/100%1%3.png");
    EXPECT_EQ(QScrollBarHorizontalStyleSheet(kB, 0, kB, 0),
              ScrollPart("horizontal", "", ":/100%1%3.png") + ScrollPart("horizontal", "::add-line", ":/100%1%3.png")
                  + ScrollHidden("horizontal", "::sub-line"));
}

} // namespace
} // namespace qn
