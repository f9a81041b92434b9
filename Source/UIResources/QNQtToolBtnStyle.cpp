#include "UIResources/QNQtToolBtnStyle.h"

#include "UIResources/ButtonIconCache.h"
#include "UIResources/Theme.h"

#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionToolButton>

#include <algorithm>

namespace qn {

namespace {

// A short name: centred, wrapped at spaces, no mnemonic underline.
constexpr int kTextFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextHideMnemonic;

} // namespace

QNQtToolBtnStyle::QNQtToolBtnStyle(int normalId, int hoverId, int pressedId, int disabledId)
    : m_ids{normalId, hoverId, pressedId, disabledId}
{
}

bool QNQtToolBtnStyle::HasImage(IconState state) const
{
    return !ButtonIcon(GetIconId(state)).isNull();
}

QNQtToolBtnStyle::IconState QNQtToolBtnStyle::StateOf(const QStyleOption& option)
{
    if (!(option.state & State_Enabled))
        return kIconDisabled;
    if (option.state & (State_Sunken | State_On))
        return kIconPressed;
    if (option.state & State_MouseOver)
        return kIconHovered;
    return kIconNormal;
}

void QNQtToolBtnStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ToolButton) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    if (option != nullptr && option->type == QStyleOption::SO_ToolButton && option->version > 0)
        DrawButton(static_cast<const QStyleOptionToolButton*>(option), painter);
}

void QNQtToolBtnStyle::DrawButton(const QStyleOptionToolButton* option, QPainter* painter) const
{
    using Role = CTheme::PaletteRole;
    const CTheme* theme = CTheme::Get();
    const IconState state = StateOf(*option);
    Role frame = Role::ButtonFrame;
    Role text = Role::Text;
    switch (state) {
    case kIconDisabled:
        text = Role::DisabledText;
        break;
    case kIconPressed:
        DrawBackground(theme->GetPaletteColor(Role::ButtonPressedBackground), option->rect, painter);
        frame = Role::ButtonPressedFrame;
        text = Role::AccentText;
        break;
    case kIconHovered:
        DrawBackground(theme->GetPaletteColor(Role::ButtonHoverBackground), option->rect, painter);
        frame = Role::ButtonHoverFrame;
        break;
    case kIconNormal:
        break;
    }
    const int id = GetIconId(state);
    if (!ButtonIcon(id).isNull())
        DrawIcon(id, option->rect, painter);
    else if (!option->text.isEmpty())
        DrawText(*option, theme->GetPaletteColor(text), painter);
    DrawFrame(theme->GetPaletteColor(frame), option->rect, painter);
}

void QNQtToolBtnStyle::DrawIcon(int id, const QRect& rect, QPainter* painter) const
{
    const QIcon& icon = ButtonIcon(id);
    if (!icon.isNull())
        icon.paint(painter, rect, Qt::AlignLeft, QIcon::Normal, QIcon::Off);
}

void QNQtToolBtnStyle::DrawFrame(const QColor& colour, const QRect& rect, QPainter* painter) const
{
    painter->save();
    painter->setPen(colour);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1);
    painter->restore();
}

void QNQtToolBtnStyle::DrawBackground(const QColor& colour, const QRect& rect, QPainter* painter) const
{
    painter->fillRect(rect, colour);
}

void QNQtToolBtnStyle::DrawText(const QStyleOptionToolButton& button, const QColor& colour, QPainter* painter)
{
    constexpr int kMargin = 2;
    const QRect room = button.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (room.width() <= 0 || room.height() <= 0)
        return;
    QFont font = button.font;
    int pixels = FittingPixels(font, room.size(), button.text);
    // A narrow, tall button too small for a readable line writes upwards.
    const QSize turned = room.size().transposed();
    const bool upwards = pixels < kReadablePixels && turned.width() > room.width() &&
                         FittingPixels(font, turned, button.text) > pixels;
    const QRect box(QPoint(0, 0), upwards ? turned : room.size());
    if (upwards)
        pixels = FittingPixels(font, turned, button.text);
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    // What still does not fit loses its end.
    QString text = button.text;
    if (!box.contains(metrics.boundingRect(box, kTextFlags, text)))
        text = metrics.elidedText(text, Qt::ElideRight, box.width() * std::max(1, box.height() / metrics.height()));
    painter->save();
    painter->setFont(font);
    painter->setPen(colour);
    painter->translate(room.center() + QPointF(0.5, 0.5));
    if (upwards)
        painter->rotate(-90);
    painter->translate(-box.width() / 2.0, -box.height() / 2.0);
    painter->drawText(box, kTextFlags, text);
    painter->restore();
}

int QNQtToolBtnStyle::FittingPixels(const QFont& font, const QSize& room, const QString& text)
{
    const QRect box(QPoint(0, 0), room);
    QFont trial = font;
    int pixels = QFontInfo(font).pixelSize();
    trial.setPixelSize(pixels);
    while (pixels > kSmallestPixels && !box.contains(QFontMetrics(trial).boundingRect(box, kTextFlags, text)))
        trial.setPixelSize(--pixels);
    return pixels;
}

} // namespace qn
