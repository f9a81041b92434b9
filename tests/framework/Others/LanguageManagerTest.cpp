#include "LanguageManager/LanguageManager.h"

#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacOthers/System/MacPreferences.h"
#include "../TestApp.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

namespace qn {
namespace {

using test::App;

// The smallest translation file Qt loads: the magic number and one block of
// messages that holds only an end tag.
QByteArray MinimalQm()
{
    static const unsigned char magic[] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                          0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
    QByteArray qm(reinterpret_cast<const char*>(magic), sizeof magic);
    qm += QByteArray("\x69\x00\x00\x00\x01\x01", 6);  // messages: 1 byte, the end tag
    return qm;
}

class LanguageManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { App()->WriteProfileString("Language", nullptr, nullptr); }
    void TearDown() override { App()->WriteProfileString("Language", nullptr, nullptr); }
};

TEST_F(LanguageManagerTest, NamesAndShortNames)
{
    EXPECT_EQ(CLanguageManager::GetAvailableLanguages(),
              (std::vector<QLocale::Language>{QLocale::English, QLocale::German}));
    struct Case { const char* name; int language; const char* shortName; };
    for (const Case& c : {Case{"English", 31, "eng"}, Case{"Deutsch", 42, "ger"}}) {
        EXPECT_EQ(CLanguageManager::GetQLanguage(c.name), c.language);
        EXPECT_EQ(CLanguageManager::GetLanguageName(QLocale::Language(c.language)), c.name);
        EXPECT_EQ(CLanguageManager::GetLanguageShortname(QLocale::Language(c.language)), c.shortName);
    }
    for (const char* other : {"deutsch", "German", "", "English "})
        EXPECT_EQ(CLanguageManager::GetQLanguage(other), QLocale::AnyLanguage) << other;
    EXPECT_EQ(CLanguageManager::GetLanguageName(QLocale::French), QString());
    EXPECT_EQ(CLanguageManager::GetLanguageShortname(QLocale::AnyLanguage), QString());
}

TEST_F(LanguageManagerTest, ChoicePersistsThroughFreshSettings)
{
    CLanguageManager manager;
    EXPECT_EQ(manager.GetSelectedLanguage(), QLocale::AnyLanguage);
    manager.SetSelectedLanguage(QLocale::German);

    CMacPreferences fresh(App()->GetRegistryKey(), App()->GetProfileName());
    EXPECT_STREQ(fresh.GetString("Language", "Language", ""), "Deutsch");
    EXPECT_EQ(CLanguageManager().GetSelectedLanguage(), QLocale::German);

    manager.SetSelectedLanguage(QString("English"));
    EXPECT_EQ(CLanguageManager().GetSelectedLanguage(), QLocale::English);
    manager.SetSelectedLanguage(QLocale::AnyLanguage);
    EXPECT_STREQ(fresh.GetString("Language", "Language", "none"), "");
    EXPECT_EQ(manager.GetSelectedLanguage(), QLocale::AnyLanguage);

    fresh.SetString("Language", "Language", "DEUTSCH");
    EXPECT_EQ(manager.GetSelectedLanguage(), QLocale::AnyLanguage);
}

TEST_F(LanguageManagerTest, TranslationsInstallOnlyWithTheApplicationsFile)
{
    struct Case { const char* name; QStringList files; bool installed; int languageChanges; };
    const Case cases[] = {
        {"both files", {"Quillatone_de.qm", "qt_de.qm"}, true, 2},
        {"application file only", {"Quillatone_de.qm"}, true, 1},
        {"Qt file only", {"qt_de.qm"}, false, 0},
        {"no files", {}, false, 0},
        {"other language only", {"Quillatone_fr.qm", "qt_fr.qm"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        for (const QString& file : c.files)
            test::WriteBytes(QDir(folder.path()).filePath(file), MinimalQm());
        CLanguageManager manager;
        manager.SetSelectedLanguage(QLocale::German);
        int changes = 0;
        LambdaEventFilter counter;
        counter.RegisterLambdaFilterImpl(QEvent::LanguageChange, [&changes](QObject*, QEvent*) { ++changes; return false; });
        QCoreApplication::instance()->installEventFilter(&counter);
        EXPECT_EQ(manager.InstallTranslator(folder.path()), c.installed);
        QCoreApplication::instance()->removeEventFilter(&counter);
        EXPECT_EQ(changes, c.languageChanges);
    }
}

TEST_F(LanguageManagerTest, DefaultFolderIsBesideTheApplicationsResources)
{
    EXPECT_EQ(CLanguageManager::TranslationsFolder(),
              QCoreApplication::applicationDirPath() + "/../Resources/translations");
}

} // namespace
} // namespace qn
