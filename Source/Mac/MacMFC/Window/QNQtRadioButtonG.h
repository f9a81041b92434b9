// A radio button that speaks for its whole button group: enabling, checking
// and signal blocking go to every button of the group.  It must belong to a
// QButtonGroup.
#pragma once

#include <QtWidgets/QRadioButton>

namespace qn {

class QNQtRadioButtonG : public QRadioButton
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

    // Checks the button at that position of the group (the group's order).
    void setCheckedIndex(int index);
    // The position of the first checked button of the group; -1 when none.
    int checkedIndex() const;
    // Blocks or unblocks the signals of every button of the group; returns
    // this button's previous state.
    bool blockSignals(bool block);

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace qn
