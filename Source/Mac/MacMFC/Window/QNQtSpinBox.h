// A spin box that can step in reverse and mirrors its value into a hidden
// line edit, so that code written for an edit control next to a spin control
// can read and set the value as text.
#pragma once

#include <QtWidgets/QSpinBox>

class QLineEdit;

namespace qn {

class QNQtSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit QNQtSpinBox(QWidget* parent = nullptr);
    // A spin box of a form, named, tagged as the control `spinId` and its
    // hidden line edit as the control `textId`.
    static QNQtSpinBox* CreateTagged(QWidget* parent, const char* objectName, int spinId, int textId);

    QLineEdit* GetRelatedLineEdit() const { return m_pRelatedLineEdit; }
    void SetReverse(bool reverse) { m_bReverse = reverse; }

    // In reverse, the up arrow lowers the value and the down arrow raises it.
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    void SetValueFromText(const QString& text);
    void SetTextFromValue(int value);

    QLineEdit* m_pRelatedLineEdit;
    bool m_bReverse = false;
};

} // namespace qn
