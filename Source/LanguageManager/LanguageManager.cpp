#include "LanguageManager/LanguageManager.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Threads/WinApp.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QTranslator>

namespace qn {

namespace {

constexpr const char* kSection = "Language";
constexpr const char* kEntry = "Language";

} // namespace

CLanguageManager::CLanguageManager() = default;
CLanguageManager::~CLanguageManager() = default;

const std::vector<QLocale::Language>& CLanguageManager::GetAvailableLanguages()
{
    static const std::vector<QLocale::Language> languages{QLocale::English, QLocale::German};
    return languages;
}

QLocale::Language CLanguageManager::GetQLanguage(const QString& name)
{
    if (name == QLatin1String("English"))
        return QLocale::English;
    if (name == QLatin1String("Deutsch"))
        return QLocale::German;
    return QLocale::AnyLanguage;
}

QString CLanguageManager::GetLanguageName(QLocale::Language language)
{
    switch (language) {
    case QLocale::English: return QStringLiteral("English");
    case QLocale::German: return QStringLiteral("Deutsch");
    default: return {};
    }
}

QString CLanguageManager::GetLanguageShortname(QLocale::Language language)
{
    switch (language) {
    case QLocale::English: return QStringLiteral("eng");
    case QLocale::German: return QStringLiteral("ger");
    default: return {};
    }
}

QLocale::Language CLanguageManager::GetSelectedLanguage() const
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return QLocale::AnyLanguage;
    return GetQLanguage(QString::fromUtf8(app->GetProfileString(kSection, kEntry, "")));
}

void CLanguageManager::SetSelectedLanguage(QLocale::Language language)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    app->WriteProfileString(kSection, kEntry, GetLanguageName(language).toUtf8().constData());
}

void CLanguageManager::SetSelectedLanguage(const QString& name)
{
    SetSelectedLanguage(GetQLanguage(name));
}

QString CLanguageManager::TranslationsFolder()
{
    return QCoreApplication::applicationDirPath() + "/../Resources/translations";
}

QTranslator& CLanguageManager::Translator(Key key)
{
    std::unique_ptr<QTranslator>& translator = m_translators[key];
    if (!translator)
        translator = std::make_unique<QTranslator>();
    return *translator;
}

bool CLanguageManager::InstallTranslator(QCoreApplication*)
{
    return InstallTranslator(TranslationsFolder());
}

bool CLanguageManager::InstallTranslator(const QString& folder)
{
    const QLocale locale(GetSelectedLanguage(), QLocale::AnyCountry);
    QTranslator& application = Translator(kApplication);
    if (!application.load(locale, "Quillatone", "_", folder)) {
        qWarning() << "Translation file not loaded";
        return false;
    }
    // Installing again moves the translator to the front; it is never listed twice.
    QCoreApplication::removeTranslator(&application);
    QCoreApplication::installTranslator(&application);
    QTranslator& qt = Translator(kQt);
    if (qt.load(locale, "qt", "_", folder)) {
        QCoreApplication::removeTranslator(&qt);
        QCoreApplication::installTranslator(&qt);
    } else {
        qWarning().noquote() << "Qt translation file not loaded from directory: " + folder;
    }
    return true;
}

} // namespace qn
