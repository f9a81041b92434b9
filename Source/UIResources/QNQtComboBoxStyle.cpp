#include "UIResources/QNQtComboBoxStyle.h"

#include "UIResources/ButtonIconCache.h"
#include "UIResources/Theme.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QWidget>

namespace qn {

namespace {

bool HasArrow(const QStyleOptionComplex* option, const QWidget* widget)
{
    if ((option->subControls & QStyle::SC_ComboBoxArrow) == 0)
        return false;
    if (widget != nullptr) {
        const QVariant arrow = widget->property(QNQtComboBoxStyle::kHasArrowProperty);
        if (arrow.isValid() && !arrow.toBool())
            return false;
    }
    return true;
}

} // namespace

QNQtComboBoxStyle::QNQtComboBoxStyle()
{
    using State = CTheme::ButtonState;
    const CTheme* theme = CTheme::Get();
    int i = 0;
    for (const State state : {State::Normal, State::Hover, State::Pressed, State::Disabled})
        m_ids[static_cast<size_t>(i++)] = theme->GetButtonIconId(kArrowKey, state, CTheme::ButtonType::Toolbar, false);
}

void QNQtComboBoxStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (element != CE_ComboBoxLabel || box == nullptr || box->editable) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget).adjusted(1, 0, -1, 0);
    drawItemText(painter, field, Qt::AlignHCenter | Qt::AlignVCenter, box->palette,
                 (box->state & State_Enabled) != 0, box->currentText, QPalette::ButtonText);
}

void QNQtComboBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                           QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ComboBox || option == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    if (option->subControls & SC_ComboBoxArrow)
        DrawArrow(painter, option, widget);
    if (option->subControls & SC_ComboBoxEditField)
        drawControl(CE_ComboBoxLabel, option, painter, widget);
}

QRect QNQtComboBoxStyle::ArrowTarget(const QRect& arrow)
{
    if (arrow.left() > arrow.right() || arrow.top() > arrow.bottom())
        return QRect();
    return QRect(arrow.left() + (arrow.right() - arrow.left() - 7) / 2,
                 arrow.top() + (arrow.bottom() - arrow.top() - 5) / 2, 8, 6);
}

void QNQtComboBoxStyle::DrawArrow(QPainter* painter, const QStyleOptionComplex* option, const QWidget* widget) const
{
    const QRect target = ArrowTarget(subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget));
    if (target.isNull())
        return;
    int state = 0;
    if ((option->state & State_Enabled) == 0)
        state = 3;
    else if (option->state & State_Sunken)
        state = 2;
    else if (option->state & State_MouseOver)
        state = 1;
    const QIcon& icon = ButtonIcon(GetArrowId(state));
    if (icon.isNull())
        return;
    // The picture scaled into the target as a whole, as the bitmap is.
    painter->drawPixmap(target, icon.pixmap(target.size()));
}

QRect QNQtComboBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl subControl, const QWidget* widget) const
{
    if (control == CC_ComboBox && option != nullptr && !HasArrow(option, widget)) {
        switch (subControl) {
        case SC_ComboBoxEditField:
        case SC_ComboBoxListBoxPopup:
            return option->rect;
        case SC_ComboBoxArrow:
            return QRect();
        default:
            break;
        }
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

} // namespace qn
