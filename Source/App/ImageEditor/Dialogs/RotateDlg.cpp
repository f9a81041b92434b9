#include "RotateDlg.h"

#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QRadioButton>

namespace qn {

int CRotateDlg::DoModal()
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.text = QStringLiteral("CRotateDlg");
    QVariant answer;
    if (AnswerModal(request, &answer)) {
        if (answer.type() == QVariant::List) {
            const QVariantList parts = answer.toList();
            if (parts.size() >= 2)
                m_angle = parts.at(1).toDouble();
            if (parts.size() >= 3)
                m_mode = parts.at(2).toInt();
            return parts.isEmpty() ? IDCANCEL : parts.at(0).toInt();
        }
        return answer.isValid() ? answer.toInt() : IDCANCEL;
    }
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("CRotateDlg"));
    dialog.setWindowTitle(QObject::tr("Rotate"));
    auto* layout = new QFormLayout(&dialog);
    auto* angle = new QDoubleSpinBox(&dialog);
    angle->setRange(-360.0, 360.0);
    angle->setDecimals(0);
    angle->setValue(m_angle);
    layout->addRow(QObject::tr("Angle:"), angle);
    auto* clip = new QRadioButton(QObject::tr("Clip image"), &dialog);
    auto* expand = new QRadioButton(QObject::tr("Expand image"), &dialog);
    (m_mode == kClip ? clip : expand)->setChecked(true);
    layout->addRow(clip);
    layout->addRow(expand);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;
    m_angle = angle->value();
    m_mode = clip->isChecked() ? kClip : kExpand;
    return IDOK;
}

} // namespace qn
