// The document windows' title-bar buttons as the window style draws them:
// the look of each state, the picture of each look, each picture loaded once.
#include "UIResources/QNQtWindowStyle.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStyleOptionTitleBar>

namespace qn {
namespace {

TEST(QNQtWindowStyle, EachLookOfEachButtonHasItsIdentifier)
{
    struct Case
    {
        QNQtWindowStyle::Button button;
        QNQtWindowStyle::Look look;
        unsigned int id;
    };
    const Case cases[] = {
        {QNQtWindowStyle::kMinimize, QNQtWindowStyle::kUp, 64733},
        {QNQtWindowStyle::kMinimize, QNQtWindowStyle::kDown, 64734},
        {QNQtWindowStyle::kMinimize, QNQtWindowStyle::kOver, 64736},
        {QNQtWindowStyle::kMaximize, QNQtWindowStyle::kUp, 64737},
        {QNQtWindowStyle::kClose, QNQtWindowStyle::kUp, 64741},
        {QNQtWindowStyle::kClose, QNQtWindowStyle::kDown, 64742},
        {QNQtWindowStyle::kClose, QNQtWindowStyle::kOver, 64744},
        {QNQtWindowStyle::kRestore, QNQtWindowStyle::kOver, 64748},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QNQtWindowStyle::ImageId(c.button, c.look), c.id);
}

TEST(QNQtWindowStyle, TheActivePressedButtonIsDownAndTheHoveredOneOver)
{
    struct Case
    {
        QStyle::SubControls active;
        QStyle::State state;
        QNQtWindowStyle::Look close;
        QNQtWindowStyle::Look minimize;
    };
    const Case cases[] = {
        {QStyle::SC_TitleBarCloseButton, QStyle::State_Sunken | QStyle::State_MouseOver, QNQtWindowStyle::kDown,
         QNQtWindowStyle::kUp},
        {QStyle::SC_TitleBarCloseButton, QStyle::State_MouseOver, QNQtWindowStyle::kOver, QNQtWindowStyle::kUp},
        {QStyle::SC_TitleBarMinButton, QStyle::State_MouseOver, QNQtWindowStyle::kUp, QNQtWindowStyle::kOver},
        // Neither pressed nor under the mouse: up, although active.
        {QStyle::SC_TitleBarCloseButton, QStyle::State_None, QNQtWindowStyle::kUp, QNQtWindowStyle::kUp},
        {QStyle::SC_None, QStyle::State_Sunken | QStyle::State_MouseOver, QNQtWindowStyle::kUp, QNQtWindowStyle::kUp},
    };
    for (const Case& c : cases) {
        QStyleOptionTitleBar option;
        option.activeSubControls = c.active;
        option.state = c.state;
        EXPECT_EQ(QNQtWindowStyle::LookOf(option, QStyle::SC_TitleBarCloseButton), c.close);
        EXPECT_EQ(QNQtWindowStyle::LookOf(option, QStyle::SC_TitleBarMinButton), c.minimize);
    }
}

// The title bar drawn with the close button in each state: idle a dark
// cross, hovered a blue one on a light plate, pressed a white one on a dark
// plate; the pictures are read once however often it paints.
TEST(QNQtWindowStyle, TheCloseButtonDrawsThePictureOfItsState)
{
    QNQtWindowStyle style;
    QMdiSubWindow window;
    window.resize(300, 200);
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    option.rect = QRect(0, 0, 300, 24);
    option.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    option.subControls = QStyle::SC_All;
    option.text = QStringLiteral("Score");
    const QRect button = style.subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, &window);
    ASSERT_TRUE(button.isValid());
    const auto draw = [&](QStyle::SubControls active, QStyle::State state) {
        QStyleOptionTitleBar bar(option);
        bar.activeSubControls = active;
        bar.state |= state;
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        style.drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, &window);
        painter.end();
        return image.copy(button);
    };
    const auto blueAt = [](const QImage& image, QPoint at) {
        const QRgb pixel = image.pixel(at);
        return qBlue(pixel) > 150 && qRed(pixel) < 80;
    };
    const QImage idle = draw(QStyle::SC_None, QStyle::State_None);
    const QImage hovered = draw(QStyle::SC_TitleBarCloseButton, QStyle::State_MouseOver);
    const QImage pressed = draw(QStyle::SC_TitleBarCloseButton, QStyle::State_Sunken | QStyle::State_MouseOver);
    const int loaded = QNQtWindowStyle::LoadedCount();
    draw(QStyle::SC_TitleBarCloseButton, QStyle::State_Sunken | QStyle::State_MouseOver);
    EXPECT_EQ(QNQtWindowStyle::LoadedCount(), loaded);
    // The picture is centred in the button: its cross runs through the
    // middle, its plate lies beside the cross.
    const QPoint middle(button.width() / 2, button.height() / 2);
    const QPoint plate(button.width() / 2 - 5, button.height() / 2 - 1);
    // Idle: a dark cross on the title bar.
    EXPECT_LT(qGray(idle.pixel(middle)), 100);
    EXPECT_EQ(idle.pixel(plate), draw(QStyle::SC_None, QStyle::State_None).pixel(plate));
    // Hovered: a blue cross on a light plate.
    EXPECT_TRUE(blueAt(hovered, middle));
    EXPECT_GT(qGray(hovered.pixel(plate)), 200);
    // Pressed: a white cross on a dark plate.
    EXPECT_GT(qGray(pressed.pixel(middle)), 200);
    EXPECT_LT(qGray(pressed.pixel(plate)), 80);
    // Three looks of the four buttons; "_grey" is never asked for.
    EXPECT_LE(QNQtWindowStyle::LoadedCount(), 12);
    for (auto button : {QNQtWindowStyle::kMinimize, QNQtWindowStyle::kMaximize, QNQtWindowStyle::kClose,
                        QNQtWindowStyle::kRestore})
        for (auto look : {QNQtWindowStyle::kUp, QNQtWindowStyle::kOver, QNQtWindowStyle::kDown})
            EXPECT_FALSE(QNQtWindowStyle::Image(button, look).isNull());
}

} // namespace
} // namespace qn
