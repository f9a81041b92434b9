#include "Mac/MacMFC/Controls/QNQtSplashDialog.h"

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

void Ui::QNQtSplashDialog::setupUi(QWidget* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("QNQtSplashDialog"));
    dialog->resize(518, 159);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    logoLabel = new QLabel(dialog);
    logoLabel->setObjectName(QStringLiteral("logoLabel"));
    logoLabel->setMinimumSize(QSize(500, 116));
    logoLabel->setMaximumSize(QSize(500, 116));
    verticalLayout->addWidget(logoLabel);
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    verticalLayout->addWidget(label, 0, Qt::AlignHCenter);
    retranslateUi(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui::QNQtSplashDialog::retranslateUi(QWidget* dialog)
{
    dialog->setWindowTitle(QStringLiteral("Splash Dialog"));
    logoLabel->setText(QString());
    label->setText(QCoreApplication::translate("QNQtSplashDialog", "Initializing Plug-in"));
}

namespace qn {

QNQtSplashDialog::QNQtSplashDialog(QWidget* parent) : QDialog(parent), m_form(std::make_unique<QNQtUIImpl<Ui::QNQtSplashDialog>>())
{
    m_form->SetupUi(this);
    setModal(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // A missing logo leaves the label empty at its size.
    m_form->GetForm().logoLabel->setPixmap(QPixmap(QString::fromLatin1(kLogo)));
}

QNQtSplashDialog::~QNQtSplashDialog()
{
    m_form.reset();
}

void QNQtSplashDialog::SetMessage(const CString& text)
{
    m_form->GetForm().label->setText(QString::fromUtf8(static_cast<const char*>(text)));
}

} // namespace qn
