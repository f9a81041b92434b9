#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"

#include <QtCore/QEvent>
#include <QtWidgets/QButtonGroup>

namespace qn {

void QNQtRadioButtonG::setCheckedIndex(int index)
{
    group()->buttons().at(index)->setChecked(true);
}

int QNQtRadioButtonG::checkedIndex() const
{
    const QList<QAbstractButton*> buttons = group()->buttons();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked())
            return i;
    }
    return -1;
}

bool QNQtRadioButtonG::blockSignals(bool block)
{
    const bool previous = signalsBlocked();
    for (QAbstractButton* button : group()->buttons())
        button->blockSignals(block);
    QObject::blockSignals(block);   // also when this button left its group
    return previous;
}

void QNQtRadioButtonG::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && group() != nullptr) {
        // The button's own setting, not the one it inherits: a disabled
        // parent must not leave the other buttons disabled for good.
        const bool enabled = !testAttribute(Qt::WA_ForceDisabled);
        for (QAbstractButton* button : group()->buttons()) {
            if (button != this)
                button->setEnabled(enabled);
        }
    }
    QRadioButton::changeEvent(event);
}

} // namespace qn
