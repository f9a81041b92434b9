#include "Mac/MacMFC/Window/QNQtStyledComboBox.h"

#include "UIResources/QNQtComboBoxStyle.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStylePainter>

namespace qn {

QNQtStyledComboBox::QNQtStyledComboBox(QWidget* parent) : QComboBox(parent)
{
    auto* style = new QNQtComboBoxStyle;
    // The widget does not own its style; as a child it goes with the box.
    style->setParent(this);
    m_bSettingOwnStyle = true;
    setStyle(style);
    m_bSettingOwnStyle = false;
}

void QNQtStyledComboBox::changeEvent(QEvent* event)
{
    // The style change of the constructor finds no popup, line edit or size
    // hint made yet; the combo box's own handling of it would make the popup
    // (its list view and scroll bars) only to pick its delegate, which the
    // popup picks anyway when it is first made.  A console of many boxes
    // would make hundreds of popups nobody opens.
    if (m_bSettingOwnStyle && event->type() == QEvent::StyleChange) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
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
