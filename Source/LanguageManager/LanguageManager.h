// The choice of the user-interface language, kept in the profile as the
// language's own name, and the installation of the matching Qt translations.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <map>
#include <memory>
#include <vector>

class QCoreApplication;
class QTranslator;

namespace qn {

class CLanguageManager
{
public:
    CLanguageManager();
    ~CLanguageManager();
    CLanguageManager(const CLanguageManager&) = delete;
    CLanguageManager& operator=(const CLanguageManager&) = delete;

    // English, then German.
    static const std::vector<QLocale::Language>& GetAvailableLanguages();
    // 31 for "English", 42 for "Deutsch", 0 (any language) for anything else.
    static QLocale::Language GetQLanguage(const QString& name);
    static QString GetLanguageName(QLocale::Language language);
    static QString GetLanguageShortname(QLocale::Language language);

    QLocale::Language GetSelectedLanguage() const;
    void SetSelectedLanguage(QLocale::Language language);
    void SetSelectedLanguage(const QString& name);

    // Installs the application's and Qt's translations of the stored language
    // from the translations folder beside the application's resources.  A
    // missing file leaves the texts untranslated.  True when the
    // application's translation was installed.
    bool InstallTranslator(QCoreApplication* application);
    // The same from the given folder.
    bool InstallTranslator(const QString& folder);

    // The folder InstallTranslator(application) looks in.
    static QString TranslationsFolder();

private:
    enum Key { kApplication = 0, kQt = 1 };
    QTranslator& Translator(Key key);

    std::map<int, std::unique_ptr<QTranslator>> m_translators;
};

} // namespace qn
