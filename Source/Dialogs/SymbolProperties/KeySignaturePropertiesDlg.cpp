#include "Dialogs/SymbolProperties/KeySignaturePropertiesDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace qn {

IMPLEMENT_DYNAMIC(CKeySignaturePropertiesDlg, CDialog)

CKeySignaturePropertiesDlg::CKeySignaturePropertiesDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    form::Register<Ui::CKeySignaturePropertiesDlg>(this);
}

void CKeySignaturePropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    form::ExchangeFlag(pDX, kHideChange, check);
    DDX_CBIndex(pDX, kSignature, index);
}

} // namespace qn

void Ui::CKeySignaturePropertiesDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CKeySignaturePropertiesDlg", text); };
    qn::form::Start(dialog, "CKeySignaturePropertiesDlg", tr("Key Signature properties"));
    auto* grid = new QGridLayout(dialog);
    static0 = qn::form::Label(dialog, "static0", tr("Signature type:"));
    combo1 = qn::form::Combo(dialog, "combo1",
                             {QStringLiteral("7b"), QStringLiteral("6b"), QStringLiteral("5b"), QStringLiteral("4b"),
                              QStringLiteral("3b"), QStringLiteral("2b"), QStringLiteral("1b"), QStringLiteral("-"),
                              QStringLiteral("1#"), QStringLiteral("2#"), QStringLiteral("3#"), QStringLiteral("4#"),
                              QStringLiteral("5#"), QStringLiteral("6#"), QStringLiteral("7#")},
                             qn::CKeySignaturePropertiesDlg::kSignature);
    check1 = qn::form::Check(dialog, "check1", tr("Don't show key change at the end of staff."),
                             qn::CKeySignaturePropertiesDlg::kHideChange);
    buttonBox = qn::form::OkCancel(dialog);
    grid->addWidget(static0, 0, 0);
    grid->addWidget(combo1, 0, 1);
    grid->addWidget(check1, 1, 0, 1, 2);
    grid->addWidget(buttonBox, 2, 0, 1, 2);
}
