#include "UIResources/QNQtComboBoxStyle.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>
#include <QtWidgets/QStyleOptionComboBox>

namespace qn {

namespace {

constexpr int kFieldInset = 3;
constexpr qreal kArrowHalfWidth = 3.5;
constexpr qreal kArrowHeight = 4.0;

// A small downward triangle in the middle of the area.
void DrawArrow(QPainter* painter, const QRect& area, const QColor& colour)
{
    const QPointF centre = QRectF(area).center();
    QPolygonF triangle;
    triangle << QPointF(centre.x() - kArrowHalfWidth, centre.y() - kArrowHeight / 2)
             << QPointF(centre.x() + kArrowHalfWidth, centre.y() - kArrowHeight / 2)
             << QPointF(centre.x(), centre.y() + kArrowHeight / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawPolygon(triangle);
    painter->restore();
}

} // namespace

QNQtComboBoxStyle::QNQtComboBoxStyle() = default;

void QNQtComboBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                           QPainter* painter, const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QStyleOptionComboBox body(*box);
    body.subControls &= ~SC_ComboBoxArrow;
    QProxyStyle::drawComplexControl(control, &body, painter, widget);
    // The current text (and icon) of a box without its own line edit.
    proxy()->drawControl(CE_ComboBoxLabel, box, painter, widget);
    if ((box->subControls & SC_ComboBoxArrow) == 0)
        return;
    const QPalette::ColorGroup group = (box->state & State_Enabled) ? QPalette::Active : QPalette::Disabled;
    DrawArrow(painter, proxy()->subControlRect(control, box, SC_ComboBoxArrow, widget),
              box->palette.color(group, QPalette::ButtonText));
}

QRect QNQtComboBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl subControl, const QWidget* widget) const
{
    if (control != CC_ComboBox)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect whole = option->rect;
    const bool withArrow = (option->subControls & SC_ComboBoxArrow) != 0;
    QRect area;
    switch (subControl) {
    case SC_ComboBoxArrow:
        area = QRect(whole.right() - kArrowAreaWidth + 1, whole.top(), kArrowAreaWidth, whole.height());
        break;
    case SC_ComboBoxEditField:
        area = whole.adjusted(kFieldInset, kFieldInset, -(withArrow ? kArrowAreaWidth : kFieldInset),
                              -kFieldInset);
        break;
    case SC_ComboBoxFrame:
    case SC_ComboBoxListBoxPopup:
        area = whole;
        break;
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
    return visualRect(option->direction, whole, area);
}

} // namespace qn
