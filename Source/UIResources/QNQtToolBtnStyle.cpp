#include "UIResources/QNQtToolBtnStyle.h"

#include "UIResources/BitmapTable.h"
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

QNQtToolBtnStyle::QNQtToolBtnStyle(unsigned int normal, unsigned int hovered, unsigned int pressed,
                                   unsigned int disabled)
    : m_ids{normal, hovered, pressed, disabled}
{
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (g_BitmapList.HasBitmap(m_ids[i]))
            m_icons[i] = QIcon(QString::fromUtf8(g_BitmapList.GetBitmapPath(m_ids[i])));
    }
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
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (control != CC_ToolButton || button == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QStyleOptionToolButton copy(*button);
    const QIcon& icon = m_icons[static_cast<size_t>(StateOf(*button))];
    if (!icon.isNull()) {
        // The image already is the state's: drawn as it is, in every mode.
        const QPixmap pixmap = icon.pixmap(copy.iconSize);
        copy.icon = QIcon(pixmap);
        copy.icon.addPixmap(pixmap, QIcon::Disabled);
        copy.icon.addPixmap(pixmap, QIcon::Active);
        copy.icon.addPixmap(pixmap, QIcon::Selected);
        copy.toolButtonStyle = Qt::ToolButtonIconOnly;
    } else if (!button->text.isEmpty()) {
        // The panel alone, then the text as this style lays it out.
        copy.text.clear();
        copy.icon = QIcon();
        copy.toolButtonStyle = Qt::ToolButtonTextOnly;
        QProxyStyle::drawComplexControl(control, &copy, painter, widget);
        DrawText(*button, painter);
        return;
    }
    QProxyStyle::drawComplexControl(control, &copy, painter, widget);
}

void QNQtToolBtnStyle::DrawText(const QStyleOptionToolButton& button, QPainter* painter)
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
    const CTheme* theme = CTheme::Get();
    const bool enabled = (button.state & State_Enabled) != 0;
    painter->save();
    painter->setFont(font);
    painter->setPen(theme->GetPaletteColor(enabled ? CTheme::kSelectedTabText : CTheme::kDisabledTabText));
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
