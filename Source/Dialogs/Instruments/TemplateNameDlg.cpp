#include "Dialogs/Instruments/TemplateNameDlg.h"

#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cctype>

namespace Ui {

struct CLoadTemplateDlg
{
    QComboBox* templateCombo = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CLoadTemplateDlg", text); };
        dialog->setObjectName(QStringLiteral("CLoadTemplateDlg"));
        dialog->resize(308, 74);
        dialog->setWindowTitle(tr("Select template to load"));
        auto* grid = new QGridLayout(dialog);
        templateCombo = new QComboBox(dialog);
        templateCombo->setObjectName(QStringLiteral("templateCombo"));
        grid->addWidget(templateCombo, 0, 0);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        grid->addWidget(buttonBox, 1, 0);
    }
};

struct CSaveTemplateDlg
{
    QLabel* static0 = nullptr;
    QComboBox* newTemplateName = nullptr;
    QLabel* static1 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CSaveTemplateDlg", text); };
        dialog->setObjectName(QStringLiteral("CSaveTemplateDlg"));
        dialog->resize(411, 132);
        dialog->setWindowTitle(tr("Save as template"));
        auto* grid = new QGridLayout(dialog);
        static0 = new QLabel(tr("New template name:"), dialog);
        static0->setObjectName(QStringLiteral("static0"));
        grid->addWidget(static0, 0, 0);
        newTemplateName = new QComboBox(dialog);
        newTemplateName->setObjectName(QStringLiteral("newTemplateName"));
        newTemplateName->setEditable(true);
        newTemplateName->setInsertPolicy(QComboBox::NoInsert);
        grid->addWidget(newTemplateName, 0, 1);
        static1 = new QLabel(
            tr("NOTE: Saving a template will overwrite any existing template with the same name."), dialog);
        static1->setObjectName(QStringLiteral("static1"));
        static1->setWordWrap(true);
        grid->addWidget(static1, 1, 0, 1, 2);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        grid->addWidget(buttonBox, 2, 0, 1, 2);
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CLoadTemplateDlg, CDialog)
IMPLEMENT_DYNAMIC(CSaveTemplateDlg, CDialog)
IMPLEMENT_DYNAMIC(CCustTabLoadTemplateDlg, CLoadTemplateDlg)
IMPLEMENT_DYNAMIC(CCustTabSaveTemplateDlg, CSaveTemplateDlg)
IMPLEMENT_DYNAMIC(CDrumSetLoadTemplateDlg, CLoadTemplateDlg)
IMPLEMENT_DYNAMIC(CDrumSetSaveTemplateDlg, CSaveTemplateDlg)

namespace {

template <class Collection>
std::vector<std::string> NamesOf(const Collection& templates)
{
    std::vector<std::string> names;
    for (const auto& entry : templates.GetTemplates())
        names.push_back(entry.first);
    return names;
}

void Fill(CComboBox& combo, const std::vector<std::string>& names)
{
    combo.ResetContent();
    for (const std::string& name : names)
        combo.AddString(name.c_str());
}

} // namespace

CLoadTemplateDlg::CLoadTemplateDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    RegisterDialogForm<Ui::CLoadTemplateDlg>(this, [](const Ui::CLoadTemplateDlg& form, QNQtDialog*) {
        SetControlID(form.templateCombo, kNames, kControlKindCombo);
    });
}

void CLoadTemplateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kNames, m_combo);
    DDX_CBString(pDX, kNames, m_strTemplateName);
}

void CLoadTemplateDlg::FillNames(const std::vector<std::string>& names)
{
    Fill(m_combo, names);
    m_combo.SetCurSel(0);
}

CSaveTemplateDlg::CSaveTemplateDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    m_combo.SetControlKind(kControlKindEditCombo);
    RegisterDialogForm<Ui::CSaveTemplateDlg>(this, [](const Ui::CSaveTemplateDlg& form, QNQtDialog*) {
        SetControlID(form.newTemplateName, kNames, kControlKindEditCombo);
    });
}

void CSaveTemplateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kNames, m_combo);
    DDX_CBString(pDX, kNames, m_strTemplateName);
}

void CSaveTemplateDlg::OnOK()
{
    if (!UpdateData(1))
        return;
    const std::string name = m_strTemplateName.GetString();
    bool blank = true;
    for (char c : name)
        blank = blank && std::isspace(static_cast<unsigned char>(c)) != 0;
    if (blank)
        return;
    CDialog::OnOK();
}

void CSaveTemplateDlg::FillNames(const std::vector<std::string>& names)
{
    Fill(m_combo, names);
}

int CCustTabLoadTemplateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_templates.Load();
    FillNames(NamesOf(m_templates));
    return 1;
}

int CCustTabSaveTemplateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CCustTabTemplates templates;
    templates.Load();
    FillNames(NamesOf(templates));
    return 1;
}

int CDrumSetLoadTemplateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_templates.Load();
    FillNames(NamesOf(m_templates));
    return 1;
}

int CDrumSetSaveTemplateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CDrumSetTemplates templates;
    templates.Load();
    FillNames(NamesOf(templates));
    return 1;
}

} // namespace qn
