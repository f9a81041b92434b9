#include "Dialogs/SymbolProperties/ExpressionDlg.h"

#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace Ui {

struct CExpressionDlg
{
    QComboBox* combo1 = nullptr;
    qn::QNQtRadioButtonG* radio[4] = {};
    QButtonGroup* buttonGroup = nullptr;
    QGroupBox* static0 = nullptr;
    QLabel* definition = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CExpressionDlg", text); };
        dialog->setObjectName(QStringLiteral("CExpressionDlg"));
        dialog->setWindowTitle(tr("Expression"));
        auto* grid = new QGridLayout(dialog);
        combo1 = new QComboBox(dialog);
        combo1->setObjectName(QStringLiteral("combo1"));
        combo1->setEditable(true);
        combo1->setInsertPolicy(QComboBox::NoInsert);
        combo1->setMinimumWidth(220);
        grid->addWidget(combo1, 0, 0, 2, 1, Qt::AlignTop);
        grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
        buttonGroup = new QButtonGroup(dialog);
        buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
        const char* const names[] = {"Italian", "German", "French", "English"};
        for (int i = 0; i < 4; ++i) {
            radio[i] = new qn::QNQtRadioButtonG(tr(names[i]), dialog);
            radio[i]->setObjectName(QStringLiteral("radio%1").arg(i + 1));
            buttonGroup->addButton(radio[i], i);
            grid->addWidget(radio[i], i, 2);
        }
        radio[0]->setChecked(true);
        static0 = new QGroupBox(tr("Definition"), dialog);
        static0->setObjectName(QStringLiteral("static0"));
        auto* box = new QVBoxLayout(static0);
        definition = new QLabel(tr("Static"), static0);
        definition->setObjectName(QStringLiteral("definition"));
        definition->setWordWrap(true);
        definition->setMinimumHeight(40);
        box->addWidget(definition);
        grid->addWidget(static0, 4, 0, 1, 3);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setCenterButtons(true);
        grid->addWidget(buttonBox, 5, 0, 1, 3);
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CExpressionDlg, CDialog)

int CExpressionDlg::m_nLanguage = 0;

CExpressionDlg::CExpressionDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    m_expressionBox.SetControlKind(kControlKindEditCombo);
    RegisterDialogForm<Ui::CExpressionDlg>(this, [this](const Ui::CExpressionDlg& form, QNQtDialog* dialog) {
        SetControlID(form.combo1, kExpression, kControlKindEditCombo);
        SetControlID(form.radio[0], kFirstLanguage, kControlKindGroupRadio);
        for (int i = 1; i < 4; ++i)
            SetControlID(form.radio[i], kFirstLanguage + i, kControlKindRadio);
        SetControlID(form.definition, kDefinition, kControlKindStatic);
        QObject::connect(form.combo1, &QComboBox::editTextChanged, dialog, [this] { OnExpressionChange(); });
        QObject::connect(form.combo1, QOverload<int>::of(&QComboBox::activated), dialog,
                         [this] { OnExpressionSelChange(); });
        QObject::connect(form.buttonGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), dialog,
                         [this] { OnLangChange(); });
    });
}

void CExpressionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kExpression, m_expressionBox);
    DDX_CBString(pDX, kExpression, m_strExpression);
    DDX_Radio(pDX, kFirstLanguage, m_nLanguage);
    DDX_Text(pDX, kDefinition, m_strDescription);
    DDX_Control(pDX, kDefinition, m_description);
}

int CExpressionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_dictionary.Load(CString(CExpressionList::kDictionaryPath));
    if (!m_strExpression.IsEmpty())
        m_nLanguage = m_dictionary.FindLanguage(m_strExpression);
    if (m_nLanguage < CExpressionList::kItalian || m_nLanguage > CExpressionList::kEnglish)
        m_nLanguage = CExpressionList::kItalian;
    FillBox();
    UpdateData(0);
    OnExpressionChange();
    return 1;
}

void CExpressionDlg::OnLangChange()
{
    UpdateData(1);
    FillBox();
    UpdateData(0);
}

void CExpressionDlg::FillBox()
{
    // Emptying the box empties its text too: that is no typing.
    const QSignalBlocker block(m_expressionBox.GetSafeHwnd());
    m_dictionary.FillForLanguage(m_expressionBox, m_nLanguage);
}

void CExpressionDlg::OnExpressionChange()
{
    UpdateData(1);
    m_strDescription = m_dictionary.FindDescription(m_strExpression);
    if (CWnd* label = GetDlgItem(kDefinition))
        label->SetWindowText(m_strDescription.GetString());
}

} // namespace qn
