#include "Dialogs/SymbolProperties/PartNameDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace qn {

IMPLEMENT_DYNAMIC(CPartNameDlg, CDialog)

CPartNameDlg::CPartNameDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    form::Register<Ui::CPartNameDlg>(this);
}

void CPartNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_strName);
    DDV_MaxChars(pDX, m_strName, kLongest);
    // Letters outside ASCII take more than one byte each.
    if (pDX->m_bSaveAndValidate && m_strName.GetLength() > kLongest)
        AfxFailMaxChars(pDX, kLongest);
}

} // namespace qn

void Ui::CPartNameDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CPartNameDlg", text); };
    qn::form::Start(dialog, "CPartNameDlg", tr("Part Name"));
    auto* outer = new QHBoxLayout(dialog);
    outer->setSpacing(15);
    auto* column = new QVBoxLayout;
    column->setSpacing(15);
    column->setContentsMargins(-1, 0, -1, -1);
    auto* row = new QHBoxLayout;
    label = qn::form::Label(dialog, "label", tr("Part Name:"));
    lineEdit = new QLineEdit(dialog);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setMaxLength(qn::CPartNameDlg::kLongest);
    qn::CWnd::SetControlID(lineEdit, qn::CPartNameDlg::kName, 0);
    row->addWidget(label);
    row->addWidget(lineEdit, 1);
    column->addLayout(row);
    buttonBox = qn::form::OkCancel(dialog);
    column->addWidget(buttonBox);
    outer->addLayout(column);
}
