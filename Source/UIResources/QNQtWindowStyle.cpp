#include "UIResources/QNQtWindowStyle.h"

#include "UIResources/BitmapTable.h"

#include <QtCore/QString>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionTitleBar>
#include <QtWidgets/QWidget>

#include <array>

namespace qn {

namespace {

constexpr unsigned int kBases[] = {64733, 64737, 64741, 64745};
constexpr unsigned int kLookOffsets[] = {0, 3, 1};

struct ButtonOfControl
{
    QStyle::SubControl subControl;
    QNQtWindowStyle::Button button;
};
constexpr ButtonOfControl kButtons[] = {
    {QStyle::SC_TitleBarMinButton, QNQtWindowStyle::kMinimize},
    {QStyle::SC_TitleBarMaxButton, QNQtWindowStyle::kMaximize},
    {QStyle::SC_TitleBarCloseButton, QNQtWindowStyle::kClose},
    {QStyle::SC_TitleBarNormalButton, QNQtWindowStyle::kRestore},
};

struct LoadedImages
{
    std::array<QImage, 12> images;
    std::array<bool, 12> loaded{};
    int count = 0;
};

LoadedImages& Loaded()
{
    static LoadedImages loaded;
    return loaded;
}

} // namespace

QNQtWindowStyle::QNQtWindowStyle() = default;

void QNQtWindowStyle::InstallOn(QWidget* window)
{
    auto* style = new QNQtWindowStyle;
    style->setParent(window);
    window->setStyle(style);
}

unsigned int QNQtWindowStyle::ImageId(Button button, Look look)
{
    return kBases[button] + kLookOffsets[look];
}

QNQtWindowStyle::Look QNQtWindowStyle::LookOf(const QStyleOptionTitleBar& option, SubControl button)
{
    if (!(option.activeSubControls & button))
        return kUp;
    if (option.state & State_Sunken)
        return kDown;
    if (option.state & State_MouseOver)
        return kOver;
    return kUp;
}

const QImage& QNQtWindowStyle::Image(Button button, Look look)
{
    LoadedImages& loaded = Loaded();
    const std::size_t index = static_cast<std::size_t>(button) * 3 + static_cast<std::size_t>(look);
    if (!loaded.loaded[index]) {
        loaded.loaded[index] = true;
        loaded.images[index] = QImage(QString::fromLatin1(g_BitmapList.GetBitmapPath(ImageId(button, look))));
        ++loaded.count;
    }
    return loaded.images[index];
}

int QNQtWindowStyle::LoadedCount()
{
    return Loaded().count;
}

void QNQtWindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                         const QWidget* widget) const
{
    const auto* titleBar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
    if (control != CC_TitleBar || titleBar == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The application style draws the bar, its label and its system menu;
    // the buttons are ours.
    QStyleOptionTitleBar bar(*titleBar);
    for (const ButtonOfControl& entry : kButtons)
        bar.subControls &= ~entry.subControl;
    QProxyStyle::drawComplexControl(control, &bar, painter, widget);
    for (const ButtonOfControl& entry : kButtons)
        if (titleBar->subControls & entry.subControl)
            DrawTitleBarButton(*titleBar, entry.subControl, entry.button, painter, widget);
}

void QNQtWindowStyle::DrawTitleBarButton(const QStyleOptionTitleBar& option, SubControl subControl, Button button,
                                         QPainter* painter, const QWidget* widget) const
{
    const QRect rect = subControlRect(CC_TitleBar, &option, subControl, widget);
    const QImage& image = Image(button, LookOf(option, subControl));
    if (!rect.isValid() || image.isNull())
        return;
    QSize size = image.size();
    if (size.width() > rect.width() || size.height() > rect.height())
        size.scale(rect.size(), Qt::KeepAspectRatio);
    const QRect target(QPoint(rect.center().x() - size.width() / 2 + 1, rect.center().y() - size.height() / 2 + 1),
                       size);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
    painter->restore();
}

} // namespace qn
