#include "LanguageManager/LanguageSettingsDlg.h"

#include "LanguageManager/LanguageManager.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "../TestApp.h"

#include "../DialogTestSupport.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace qn {
namespace {

using test::App;

Ui::CLanguageSettingsDlg& FormOf(CDialog* dialog)
{
    return static_cast<QNQtDialogUIImpl<Ui::CLanguageSettingsDlg>*>(dialog->GetQDialog()->GetUI())->GetForm();
}

class LanguageSettingsDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { App()->WriteProfileString("Language", nullptr, nullptr); }
    void TearDown() override { App()->WriteProfileString("Language", nullptr, nullptr); }

    CLanguageManager manager;
};

TEST_F(LanguageSettingsDlgTest, ListsTheLanguagesAndStoresTheChoiceOnOk)
{
    struct Case
    {
        const char* stored;   // null: nothing stored
        const char* shown;    // the current entry when the form opens
        const char* pick;     // null: leave the choice alone
        QLocale::Language result;
    };
    const Case cases[] = {
        {nullptr, "English", nullptr, QLocale::English},
        {"Deutsch", "Deutsch", nullptr, QLocale::German},
        {"English", "English", "Deutsch", QLocale::German},
        {"deutsch", "English", nullptr, QLocale::English},   // not a stored language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "none");
        App()->WriteProfileString("Language", "Language", c.stored);
        CLanguageSettingsDlg dialog(&manager);
        test::DialogAnswerer answerer([&c](CDialog* running) {
            Ui::CLanguageSettingsDlg& form = FormOf(running);
            EXPECT_EQ(running->GetSafeHwnd()->windowTitle(), "Language Settings");
            EXPECT_EQ(form.label->text(), "Choose language");
            ASSERT_EQ(form.comboBox->count(), 2);
            EXPECT_EQ(form.comboBox->itemText(0), "English");
            EXPECT_EQ(form.comboBox->itemText(1), "Deutsch");
            EXPECT_EQ(form.comboBox->currentText(), c.shown);
            EXPECT_EQ(form.buttonBox->standardButtons(), QDialogButtonBox::Ok);
            if (c.pick != nullptr)
                form.comboBox->setCurrentText(c.pick);
            form.buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(manager.GetSelectedLanguage(), c.result);
    }
}

TEST_F(LanguageSettingsDlgTest, ClosingTheWindowAlsoStoresTheShownLanguage)
{
    CLanguageSettingsDlg dialog(&manager);
    test::DialogAnswerer answerer([](CDialog* running) {
        FormOf(running).comboBox->setCurrentText("Deutsch");
        static_cast<CLanguageSettingsDlg*>(running)->OnClose();
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(manager.GetSelectedLanguage(), QLocale::German);
}

} // namespace
} // namespace qn
