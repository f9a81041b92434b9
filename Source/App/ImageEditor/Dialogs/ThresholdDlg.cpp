#include "ThresholdDlg.h"

#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace qn {

namespace {

int Clamp(int threshold)
{
    return std::clamp(threshold, CThresholdDlg::kMinimum, CThresholdDlg::kMaximum);
}

} // namespace

CThresholdDlg::CThresholdDlg(int threshold, bool showAllPages, bool showDescription)
    : m_threshold(Clamp(threshold)), m_showAllPages(showAllPages), m_showDescription(showDescription)
{
}

int CThresholdDlg::DoModal()
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.text = QStringLiteral("CThresholdDlg");
    request.detail = m_threshold;
    QVariant answer;
    if (AnswerModal(request, &answer)) {
        if (answer.type() == QVariant::List) {
            const QVariantList parts = answer.toList();
            if (parts.size() >= 2)
                m_threshold = Clamp(parts.at(1).toInt());
            if (parts.size() >= 3)
                m_allPages = parts.at(2).toBool();
            return parts.isEmpty() ? IDCANCEL : parts.at(0).toInt();
        }
        return answer.isValid() ? answer.toInt() : IDCANCEL;
    }

    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("CThresholdDlg"));
    dialog.setWindowTitle(QObject::tr("Threshold"));
    auto* layout = new QVBoxLayout(&dialog);
    if (m_showDescription) {
        layout->addWidget(new QLabel(QObject::tr("The page is grey. Choose the grey level below which a pixel "
                                                 "becomes black."),
                                     &dialog));
    }
    auto* value = new QLabel(&dialog);
    auto* slider = new QSlider(Qt::Horizontal, &dialog);
    slider->setObjectName(QStringLiteral("threshold"));
    slider->setRange(kMinimum, kMaximum);
    slider->setValue(m_threshold);
    value->setNum(m_threshold);
    QObject::connect(slider, &QSlider::valueChanged, value, qOverload<int>(&QLabel::setNum));
    layout->addWidget(slider);
    layout->addWidget(value);
    auto* all = new QCheckBox(QObject::tr("Apply to all pages"), &dialog);
    all->setObjectName(QStringLiteral("allPages"));
    all->setChecked(m_allPages);
    all->setVisible(m_showAllPages);
    layout->addWidget(all);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* preview = buttons->addButton(QObject::tr("Preview"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    int result = IDCANCEL;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        result = IDOK;
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(preview, &QPushButton::clicked, &dialog, [&] {
        result = kPreview;
        dialog.accept();
    });
    dialog.exec();
    m_threshold = slider->value();
    m_allPages = m_showAllPages && all->isChecked();
    return result;
}

int AskThresholdDialog(int proposed)
{
    CThresholdDlg dialog(proposed, false, true);
    if (dialog.DoModal() != IDOK)
        return proposed;
    return dialog.GetThreshold();
}

} // namespace qn
