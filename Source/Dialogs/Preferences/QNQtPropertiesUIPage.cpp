#include "Dialogs/Preferences/QNQtPropertiesUIPage.h"

#include "LanguageManager/LanguageManager.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("PropertiesUIPage", text);
}

} // namespace

QNQtPropertiesUIPage::QNQtPropertiesUIPage(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PropertiesUIPage"));
    resize(555, 575);
    setWindowTitle(Tr("Form"));
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_6"));
    auto* general = new QGroupBox(Tr("General"), this);
    general->setObjectName(QStringLiteral("gBoxGeneral"));
    auto* generalLayout = new QGridLayout(general);
    generalLayout->setObjectName(QStringLiteral("gridLayout"));
    auto* label = new QLabel(Tr("Language"), general);
    label->setObjectName(QStringLiteral("label"));
    m_comboBoxLanguage = new QComboBox(general);
    m_comboBoxLanguage->setObjectName(QStringLiteral("comboBoxLanguage"));
    for (const QLocale::Language language : CLanguageManager::GetAvailableLanguages())
        m_comboBoxLanguage->addItem(CLanguageManager::GetLanguageName(language));
    generalLayout->addWidget(label, 0, 0);
    generalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    generalLayout->addWidget(m_comboBoxLanguage, 0, 2);
    pageLayout->addWidget(general);
    pageLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

QNQtPropertiesUIPage::~QNQtPropertiesUIPage() = default;

CString QNQtPropertiesUIPage::GetCurrentLanguage() const
{
    return CString(m_comboBoxLanguage->currentText().toUtf8().constData());
}

void QNQtPropertiesUIPage::SetCurrentLanguge(const CString& name)
{
    m_comboBoxLanguage->setCurrentText(QString::fromUtf8(name.GetString()));
}

void QNQtPropertiesUIPage::Register()
{
    CDialogPropertiesManager::RegisterPageForm(CDialogPropertiesManager::kUserInterfacePage,
                                               [](CDialogPropertiesManager*) { return new QNQtPropertiesUIPage(nullptr); });
}

void QNQtPropertiesUIPage::ShowStoredChoice()
{
    CLanguageManager languages;
    const QString name = CLanguageManager::GetLanguageName(languages.GetSelectedLanguage());
    if (!name.isEmpty())
        SetCurrentLanguge(CString(name.toUtf8().constData()));
}

void QNQtPropertiesUIPage::CommitChoice()
{
    CLanguageManager languages;
    const QLocale::Language before = languages.GetSelectedLanguage();
    languages.SetSelectedLanguage(QString::fromUtf8(GetCurrentLanguage().GetString()));
    if (languages.GetSelectedLanguage() == before)
        return;
    const QString message =
        QCoreApplication::translate("CDialogPropertiesManager", "The language change will take effect after restart.");
    AfxMessageBox(message.toUtf8().constData(), 0);
}

} // namespace qn
