#include "Dialogs/SymbolProperties/TupletPropertiesDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>

namespace qn {

IMPLEMENT_DYNAMIC(CTupletPropertiesDlg, CDialog)

CTupletPropertiesDlg::CTupletPropertiesDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    form::Register<Ui::CTupletPropertiesDlg>(this);
}

void CTupletPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kDivisionEdit, first);
    DDX_Text(pDX, kValueEdit, second);
    DDX_Control(pDX, kDivisionSpin, m_spinDivision);
    DDX_Control(pDX, kValueSpin, m_spinValue);
    form::ExchangeFlag(pDX, kHideValueNumber, singleNumber);
    form::ExchangeFlag(pDX, kHideSymbol, hidden);
    DDX_CBIndex(pDX, kValueNumberScope, allTuplets);
    DDX_CBIndex(pDX, kSymbolScope, subsequent);
}

int CTupletPropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_spinDivision.SetRange32(1, kLargest);
    m_spinValue.SetRange32(1, kLargest);
    m_spinDivision.SetBuddy(GetDlgItem(kDivisionEdit));
    m_spinValue.SetBuddy(GetDlgItem(kValueEdit));
    form::EnableItems(*this, {kHideSymbol, kSymbolScope}, false);
    return 1;
}

} // namespace qn

void Ui::CTupletPropertiesDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CTupletPropertiesDlg", text); };
    qn::form::Start(dialog, "CTupletPropertiesDlg", tr("Tuplet Properties"));
    auto* grid = new QGridLayout(dialog);
    static3 = qn::form::Label(dialog, "static3", tr("Division"));
    static4 = qn::form::Label(dialog, "static4", tr("Value"));
    spin1 = qn::QNQtSpinBox::CreateTagged(dialog, "spin1", qn::CTupletPropertiesDlg::kDivisionSpin,
                                          qn::CTupletPropertiesDlg::kDivisionEdit);
    static0 = qn::form::Label(dialog, "static0", QStringLiteral(":"));
    static0->setAlignment(Qt::AlignCenter);
    spin2 = qn::QNQtSpinBox::CreateTagged(dialog, "spin2", qn::CTupletPropertiesDlg::kValueSpin,
                                          qn::CTupletPropertiesDlg::kValueEdit);
    grid->addWidget(static3, 0, 0, 1, 2);
    grid->addWidget(static4, 0, 4, 1, 2);
    grid->addWidget(spin1, 1, 0, 1, 2);
    grid->addWidget(static0, 1, 2, 1, 2);
    grid->addWidget(spin2, 1, 4, 1, 2);
    auto* hide = new QGroupBox(tr("Hide"), dialog);
    hide->setObjectName(QStringLiteral("static1"));
    auto* inner = new QGridLayout(hide);
    static2 = qn::form::Label(hide, "static2", tr("Apply to:"));
    check1 = qn::form::Check(hide, "check1", tr("Value Number"), qn::CTupletPropertiesDlg::kHideValueNumber);
    combo1 = qn::form::Combo(hide, "combo1", {tr("Only this symbol"), tr("All symbols")},
                             qn::CTupletPropertiesDlg::kValueNumberScope);
    check2 = qn::form::Check(hide, "check2", tr("Symbol"), qn::CTupletPropertiesDlg::kHideSymbol);
    combo6 = qn::form::Combo(hide, "combo6", {tr("Only this symbol"), tr("All subsequent symbols")},
                             qn::CTupletPropertiesDlg::kSymbolScope);
    inner->addWidget(static2, 0, 1);
    inner->addWidget(check1, 1, 0);
    inner->addWidget(combo1, 1, 1);
    inner->addWidget(check2, 2, 0);
    inner->addWidget(combo6, 2, 1);
    grid->addWidget(hide, 2, 0, 1, 6);
    buttonBox = qn::form::OkCancel(dialog);
    grid->addWidget(buttonBox, 3, 0, 1, 6);
}
