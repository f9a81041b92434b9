#include "Dialogs/About/DownloadManualDlg.h"

#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace Ui {

// The text where the manual goes, OK and Cancel.
class CDownloadManualDlg
{
public:
    QLabel* text = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CDownloadManualDlg"));
        auto* layout = new QVBoxLayout(dialog);
        text = new QLabel(dialog);
        text->setObjectName(QStringLiteral("text"));
        text->setWordWrap(true);
        text->setText(QCoreApplication::translate(
            "CDownloadManualDlg", "The Quillatone user manual belongs in the folder #. Click OK to download it "
                                  "from the Quillatone web site, then save it in that folder."));
        layout->addWidget(text);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        layout->addWidget(buttonBox);
        dialog->setWindowTitle(QCoreApplication::translate("CDownloadManualDlg", "Quillatone Manual"));
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CDownloadManualDlg, CDialog)

CDownloadManualDlg::CDownloadManualDlg(CWnd* pParent) : CDialog(kTemplate, pParent)
{
    RegisterDialogForm<Ui::CDownloadManualDlg>(this, [](const Ui::CDownloadManualDlg& form, QNQtDialog*) {
        SetControlID(form.text, kText, kControlKindStatic);
    });
}

int CDownloadManualDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString text;
    GetDlgItemText(kText, text);
    text.Replace("#", m_strManualDir.GetString());
    SetDlgItemText(kText, text.GetString());
    UpdateData(0);
    return 1;
}

void CDownloadManualDlg::OnOK()
{
    if (m_openAddress)
        m_openAddress(kAddress);
    CDialog::OnOK();
}

} // namespace qn
