// The tool-button style painted into images: per state and theme, the
// frame, the background and which picture; a button without picture.
#include "UIResources/ButtonIconCache.h"
#include "UIResources/QNQtToolBtnStyle.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionToolButton>

namespace qn {
namespace {

using Role = CTheme::PaletteRole;

constexpr QRgb kUnpainted = 0xffff00ff;
const QSize kSize(44, 44);

class ToolBtnThemeScope
{
public:
    explicit ToolBtnThemeScope(CTheme* theme) : m_previous(CTheme::Get()) { CTheme::SetCurrent(theme); }
    ~ToolBtnThemeScope() { CTheme::SetCurrent(m_previous); }

private:
    CTheme* m_previous;
};

QImage Paint(const QNQtToolBtnStyle& style, QStyle::State state, const QString& text = QString())
{
    QImage image(kSize, QImage::Format_ARGB32);
    image.fill(kUnpainted);
    QStyleOptionToolButton option;
    option.rect = QRect(QPoint(0, 0), kSize);
    option.state = state;
    option.text = text;
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter);
    return image;
}

// What the button should show: the background (none: unpainted), the
// picture of an identifier over the whole button, and the frame.
QImage Expected(int id, const QColor* background, const QColor& frame)
{
    QImage image(kSize, QImage::Format_ARGB32);
    image.fill(kUnpainted);
    QPainter painter(&image);
    if (background != nullptr)
        painter.fillRect(image.rect(), *background);
    if (id != 0)
        ButtonIcon(id).paint(&painter, image.rect(), Qt::AlignLeft);
    painter.setPen(frame);
    painter.drawRect(0, 0, kSize.width() - 1, kSize.height() - 1);
    return image;
}

TEST(ToolBtnStyle, EachStateDrawsItsPictureBackgroundAndFrameInBothThemes)
{
    const QStyle::State enabled = QStyle::State_Enabled;
    const struct {
        QStyle::State state;
        int column;           // 0 normal, 1 hover, 2 pressed, 3 disabled
        bool background;      // filled
        Role fill;
        Role frame;
    } cases[] = {
        {enabled, 0, false, Role::Base, Role::ButtonFrame},
        {enabled | QStyle::State_MouseOver, 1, true, Role::ButtonHoverBackground, Role::ButtonHoverFrame},
        {enabled | QStyle::State_Sunken, 2, true, Role::ButtonPressedBackground, Role::ButtonPressedFrame},
        {enabled | QStyle::State_On, 2, true, Role::ButtonPressedBackground, Role::ButtonPressedFrame},
        {enabled | QStyle::State_Sunken | QStyle::State_MouseOver, 2, true, Role::ButtonPressedBackground,
         Role::ButtonPressedFrame},
        {QStyle::State_None, 3, false, Role::Base, Role::ButtonFrame},
        {QStyle::State_On | QStyle::State_MouseOver | QStyle::State_Sunken, 3, false, Role::Base, Role::ButtonFrame},
    };
    CLightTheme light;
    CDarkTheme dark;
    for (CTheme* theme : {static_cast<CTheme*>(&light), static_cast<CTheme*>(&dark)}) {
        ToolBtnThemeScope scope(theme);
        using State = CTheme::ButtonState;
        const auto id = [theme](State state) {
            return theme->GetButtonIconId(57601, state, CTheme::ButtonType::Toolbar, false);
        };
        const int ids[] = {id(State::Normal), id(State::Hover), id(State::Pressed), id(State::Disabled)};
        const QNQtToolBtnStyle pictures(ids[0], ids[1], ids[2], ids[3]);
        const QNQtToolBtnStyle none(0, 0, 0, 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "dark " << theme->IsDark() << " state " << int(c.state));
            ASSERT_FALSE(ButtonIcon(ids[c.column]).isNull());
            const QColor fill = theme->GetPaletteColor(c.fill);
            const QColor frame = theme->GetPaletteColor(c.frame);
            EXPECT_EQ(Paint(pictures, c.state), Expected(ids[c.column], c.background ? &fill : nullptr, frame));
            // Id 0: the frame (and background) alone.
            const QImage bare = Paint(none, c.state);
            EXPECT_EQ(bare, Expected(0, c.background ? &fill : nullptr, frame));
            EXPECT_EQ(bare.pixel(0, 0), frame.rgb());
            EXPECT_EQ(bare.pixel(kSize.width() - 1, kSize.height() - 1), frame.rgb());
            EXPECT_EQ(bare.pixel(kSize.width() / 2, kSize.height() / 2), c.background ? fill.rgb() : kUnpainted);
        }
    }
}

// A button without picture still shows its name, in the text colour of
// its state; with a picture the name is not drawn.
TEST(ToolBtnStyle, AButtonWithoutPictureWritesItsName)
{
    const QNQtToolBtnStyle none(0, 0, 0, 0);
    const QImage named = Paint(none, QStyle::State_Enabled, "Scan");
    const QImage bare = Paint(none, QStyle::State_Enabled);
    EXPECT_NE(named, bare);
    const QColor text = CTheme::Get()->GetPaletteColor(Role::Text);
    int near = 0;
    for (int y = 1; y < kSize.height() - 1; ++y)
        for (int x = 1; x < kSize.width() - 1; ++x)
            near += QColor(named.pixel(x, y)) == text ? 1 : 0;
    EXPECT_GT(near, 3);
    const int ids[] = {521, 521, 520, 522};
    const QNQtToolBtnStyle pictures(ids[0], ids[1], ids[2], ids[3]);
    EXPECT_EQ(Paint(pictures, QStyle::State_Enabled, "Open"), Paint(pictures, QStyle::State_Enabled));
}

// Other controls, and a tool button's paint without a tool-button option,
// go elsewhere: the latter draws nothing.
TEST(ToolBtnStyle, AToolButtonWithoutItsOptionDrawsNothing)
{
    const QNQtToolBtnStyle style(521, 521, 520, 522);
    QImage image(kSize, QImage::Format_ARGB32);
    image.fill(kUnpainted);
    QStyleOptionComplex option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled;
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter);
    painter.end();
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 0; x < kSize.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), kUnpainted);
}

TEST(ToolBtnStyle, OneIconPerIdentifierForTheWholeRun)
{
    const QIcon& first = ButtonIcon(521);
    const QIcon& again = ButtonIcon(521);
    EXPECT_EQ(&first, &again);
    EXPECT_FALSE(first.isNull());
    EXPECT_TRUE(ButtonIcon(0).isNull());
    EXPECT_TRUE(ButtonIcon(123456789).isNull());
}

} // namespace
} // namespace qn
