#include "Dialogs/Recognition/RecognitionWarningDlg.h"

#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace Ui {

struct CRecognitionWarningDlg
{
    QLabel* message = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        dialog->setObjectName(QStringLiteral("CRecognitionWarningDlg"));
        dialog->resize(400, 140);
        dialog->setWindowTitle(QCoreApplication::translate("CRecognitionWarningDlg", "Recognition"));
        auto* grid = new QGridLayout(dialog);
        grid->setVerticalSpacing(15);
        message = new QLabel(dialog);
        message->setObjectName(QStringLiteral("message"));
        message->setWordWrap(true);
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(message, 0, 0);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        grid->addWidget(buttonBox, 1, 0);
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CRecognitionWarningDlg, CDialog)

CRecognitionWarningDlg::CRecognitionWarningDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    RegisterDialogForm<Ui::CRecognitionWarningDlg>(this, [](const Ui::CRecognitionWarningDlg& form, QNQtDialog*) {
        SetControlID(form.message, kMessage, kControlKindStatic);
        SetControlID(form.buttonBox->button(QDialogButtonBox::Ok), IDOK, kControlKindButton);
        SetControlID(form.buttonBox->button(QDialogButtonBox::Cancel), IDCANCEL, kControlKindButton);
    });
}

void CRecognitionWarningDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kMessage, m_strMessage);
    DDX_Text(pDX, IDOK, m_strFirstButton);
    DDX_Text(pDX, IDCANCEL, m_strSecondButton);
}

} // namespace qn
