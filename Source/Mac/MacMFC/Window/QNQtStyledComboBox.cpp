#include "Mac/MacMFC/Window/QNQtStyledComboBox.h"

#include "UIResources/QNQtComboBoxStyle.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStylePainter>

namespace qn {

QNQtStyledComboBox::QNQtStyledComboBox(QWidget* parent) : QComboBox(parent)
{
    auto* style = new QNQtComboBoxStyle;
    // The widget does not own its style; as a child it goes with the box.
    style->setParent(this);
    setStyle(style);
}

void QNQtStyledComboBox::SetArrow(bool arrow)
{
    m_bArrow = arrow;
    // The style lays a box without arrow out across its whole width.
    setProperty(QNQtComboBoxStyle::kHasArrowProperty, arrow);
    update();
}

void QNQtStyledComboBox::MakeLineEditTransparent()
{
    if (!isEditable() || lineEdit() == nullptr)
        return;
    lineEdit()->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
}

void QNQtStyledComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (!m_bArrow)
        option.subControls &= ~QStyle::SC_ComboBoxArrow;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
}

} // namespace qn
