#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QLineEdit>

namespace qn {

QNQtSpinBox::QNQtSpinBox(QWidget* parent) : QSpinBox(parent), m_pRelatedLineEdit(new QLineEdit(this))
{
    m_pRelatedLineEdit->setMaximumSize(0, 0);
    connect(m_pRelatedLineEdit, &QLineEdit::textChanged, this, &QNQtSpinBox::SetValueFromText);
    // The mirror holds the bare number: the displayed text carries any prefix
    // or suffix, which would not read back as a number.
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &QNQtSpinBox::SetTextFromValue);
}

QNQtSpinBox* QNQtSpinBox::CreateTagged(QWidget* parent, const char* objectName, int spinId, int textId)
{
    auto* spin = new QNQtSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(objectName));
    CWnd::SetControlID(spin, spinId, 0);
    CWnd::SetControlID(spin->m_pRelatedLineEdit, textId, 0);
    return spin;
}

void QNQtSpinBox::SetValueFromText(const QString& text)
{
    setValue(text.toInt());   // 0 when the text is not a decimal number
}

void QNQtSpinBox::SetTextFromValue(int value)
{
    QNQtSignalBlock block{this};
    m_pRelatedLineEdit->setText(QString::number(value));
}

void QNQtSpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(m_bReverse ? -steps : steps);
}

QAbstractSpinBox::StepEnabled QNQtSpinBox::stepEnabled() const
{
    if (!m_bReverse)
        return QSpinBox::stepEnabled();
    if (isReadOnly())
        return StepNone;
    if (wrapping())
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (value() > minimum())
        enabled |= StepUpEnabled;
    if (value() < maximum())
        enabled |= StepDownEnabled;
    return enabled;
}

} // namespace qn
