#include "UIResources/QNQtToolBtnStyle.h"

#include "UIResources/BitmapTable.h"

#include <QtWidgets/QStyleOptionToolButton>

namespace qn {

QNQtToolBtnStyle::QNQtToolBtnStyle(unsigned int normal, unsigned int hovered, unsigned int pressed,
                                   unsigned int disabled)
    : m_ids{normal, hovered, pressed, disabled}
{
    for (size_t i = 0; i < m_ids.size(); ++i) {
        const QString path = QString::fromUtf8(g_BitmapList.GetBitmapPath(m_ids[i]));
        if (m_ids[i] != 0 && !path.isEmpty())
            m_icons[i] = QIcon(path);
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
    }
    QProxyStyle::drawComplexControl(control, &copy, painter, widget);
}

} // namespace qn
