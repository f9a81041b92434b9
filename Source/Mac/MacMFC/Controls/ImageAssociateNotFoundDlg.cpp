#include "Mac/MacMFC/Controls/ImageAssociateNotFoundDlg.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CImageAssociateNotFoundDlg>;

} // namespace

IMPLEMENT_DYNAMIC(CImageAssociateNotFoundDlg, CDialog)

CImageAssociateNotFoundDlg::CImageAssociateNotFoundDlg(CWnd* pParentWnd)
    : CDialog(static_cast<unsigned int>(-1), pParentWnd)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* parent = GetParent();
        QWidget* parentWidget = MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
        return new QNQtDialog(new FormImpl, parentWidget, this);
    });
}

CImageAssociateNotFoundDlg::~CImageAssociateNotFoundDlg() = default;

void CImageAssociateNotFoundDlg::OnOK()
{
    if (QNQtDialog* dialog = GetQDialog()) {
        const Ui::CImageAssociateNotFoundDlg& form = static_cast<FormImpl*>(dialog->GetUI())->GetForm();
        const int index = form.buttonGroup->buttons().indexOf(form.buttonGroup->checkedButton());
        if (index >= 0)
            m_nSelectedOption = index;
    }
    CDialog::OnOK();
}

} // namespace qn

void Ui::CImageAssociateNotFoundDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CImageAssociateNotFoundDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CImageAssociateNotFoundDlg"));
    dialog->resize(504, 290);
    verticalLayout = new QVBoxLayout(dialog);
    label = new QLabel(dialog);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setText(tr("The TIF image associated with this file was not found in its original location."));
    verticalLayout->addWidget(label);
    buttonGroup = new QButtonGroup(dialog);
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    const auto addRadio = [&](const char* name, const QString& text) {
        auto* radio = new QRadioButton(text, dialog);
        radio->setObjectName(QString::fromLatin1(name));
        buttonGroup->addButton(radio);
        verticalLayout->addWidget(radio);
        return radio;
    };
    radioButtonSearch = addRadio("radioButtonSearch", tr("Search my computer for missing .TIF file"));
    radioButtonOpen = addRadio("radioButtonOpen", tr("Open ") + tr("\"View > Associate Image Files\""));
    radioButtonIgnore = addRadio("radioButtonIgnore", tr("Ignore the .TIF image. Open just the ENF file"));
    radioButtonIgnore->setChecked(true);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);
    dialog->setWindowTitle(tr("Associated Image File"));
}
