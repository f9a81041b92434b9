#include "Dialogs/PageLayout/AddEmptyPagesDlg.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace qn {

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CAddEmptyPagesDlg>;

} // namespace

IMPLEMENT_DYNAMIC(CAddEmptyPagesDlg, CDialog)

CAddEmptyPagesDlg::CAddEmptyPagesDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        return new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
    });
}

void CAddEmptyPagesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kSystemsText, m_nNumOfSystems);
    DDX_Text(pDX, kMeasuresText, m_nNumOfMeasures);
    DDX_Control(pDX, kSystemsSpin, m_spinSystems);
    DDX_Control(pDX, kMeasuresSpin, m_spinMeasures);
}

int CAddEmptyPagesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_spinSystems.SetRange32(1, kMaxSystems);
    m_spinMeasures.SetRange32(1, kMaxMeasures);
    m_spinSystems.SetBuddy(GetDlgItem(kSystemsText));
    m_spinMeasures.SetBuddy(GetDlgItem(kMeasuresText));
    // The ranges are set with the spin boxes quiet: their texts follow here.
    m_nNumOfSystems = std::clamp(m_nNumOfSystems, 1, kMaxSystems);
    m_nNumOfMeasures = std::clamp(m_nNumOfMeasures, 1, kMaxMeasures);
    UpdateData(0);
    return 1;
}

} // namespace qn

void Ui::CAddEmptyPagesDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CAddEmptyPagesDlg", text); };
    using D = qn::CAddEmptyPagesDlg;
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CAddEmptyPagesDlg"));
    dialog->resize(293, 107);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label_2 = new QLabel(tr("Number of systems"), dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    spinBoxNSystems = qn::QNQtSpinBox::CreateTagged(dialog, "spinBoxNSystems", D::kSystemsSpin, D::kSystemsText);
    label = new QLabel(tr("Number of measures per system"), dialog);
    label->setObjectName(QStringLiteral("label"));
    spinBoxNMeasures = qn::QNQtSpinBox::CreateTagged(dialog, "spinBoxNMeasures", D::kMeasuresSpin, D::kMeasuresText);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setCenterButtons(true);
    gridLayout->addWidget(label_2, 0, 0);
    gridLayout->addWidget(spinBoxNSystems, 0, 1);
    gridLayout->addWidget(label, 1, 0);
    gridLayout->addWidget(spinBoxNMeasures, 1, 1);
    gridLayout->addWidget(buttonBox, 2, 0, 1, 2);
    dialog->setWindowTitle(tr("Add empty pages"));
}
