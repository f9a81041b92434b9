#include "LanguageManager/LanguageSettingsDlg.h"

#include "LanguageManager/LanguageManager.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qn {

IMPLEMENT_DYNAMIC(CLanguageSettingsDlg, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CLanguageSettingsDlg>;

void FillLanguages(QComboBox* comboBox, const CLanguageManager& manager)
{
    for (const QLocale::Language language : CLanguageManager::GetAvailableLanguages())
        comboBox->addItem(QIcon(), CLanguageManager::GetLanguageName(language));
    const QLocale::Language stored = manager.GetSelectedLanguage();
    if (stored != QLocale::AnyLanguage)
        comboBox->setCurrentText(CLanguageManager::GetLanguageName(stored));
}

} // namespace

CLanguageSettingsDlg::CLanguageSettingsDlg(CLanguageManager* pManager, CWnd* pParentWnd)
    : CDialog(static_cast<unsigned int>(-1), pParentWnd), m_pManager(pManager)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* parent = GetParent();
        QWidget* parentWidget = MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
        auto* form = new FormImpl;
        auto* dialog = new QNQtDialog(form, parentWidget, this);
        if (m_pManager != nullptr)
            FillLanguages(form->GetForm().comboBox, *m_pManager);
        return dialog;
    });
}

CLanguageSettingsDlg::~CLanguageSettingsDlg() = default;

void CLanguageSettingsDlg::SetLanguage()
{
    QNQtDialog* dialog = GetQDialog();
    if (dialog == nullptr || m_pManager == nullptr)
        return;
    const Ui::CLanguageSettingsDlg& form = static_cast<FormImpl*>(dialog->GetUI())->GetForm();
    m_pManager->SetSelectedLanguage(form.comboBox->currentText());
}

void CLanguageSettingsDlg::OnOK()
{
    SetLanguage();
    CDialog::OnOK();
}

void CLanguageSettingsDlg::OnClose()
{
    SetLanguage();
    CDialog::OnClose();
}

} // namespace qn

void Ui::CLanguageSettingsDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CLanguageSettingsDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CLanguageSettingsDlg"));
    dialog->resize(340, 86);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    label->setText(tr("Choose language"));
    verticalLayout->addWidget(label);
    comboBox = new QComboBox(dialog);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    verticalLayout->addWidget(comboBox);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);
    dialog->setWindowTitle(tr("Language Settings"));
}
