#include "UIResources/QNQtToolBtnStyle.h"

#include "UIResources/BitmapTable.h"
#include "UIResources/Theme.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionToolButton>

#include <algorithm>

namespace qn {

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
    constexpr int kSmallestPixels = 7;
    const QRect room = button.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (room.width() <= 0 || room.height() <= 0)
        return;
    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextHideMnemonic;
    // The widget's font, smaller until the wrapped text fits the button.
    QFont font = button.font;
    int pixels = QFontMetrics(font).height();
    while (pixels > kSmallestPixels && !room.contains(QFontMetrics(font).boundingRect(room, flags, button.text)))
        font.setPixelSize(--pixels);
    const QFontMetrics metrics(font);
    // What still does not fit loses its end, line by line.
    QString text = button.text;
    if (!room.contains(metrics.boundingRect(room, flags, text)))
        text = metrics.elidedText(text, Qt::ElideRight, room.width() * std::max(1, room.height() / metrics.height()));
    const CTheme* theme = CTheme::Get();
    const bool enabled = (button.state & State_Enabled) != 0;
    painter->save();
    painter->setFont(font);
    painter->setPen(theme->GetPaletteColor(enabled ? CTheme::kSelectedTabText : CTheme::kDisabledTabText));
    painter->drawText(room, flags, text);
    painter->restore();
}

} // namespace qn
