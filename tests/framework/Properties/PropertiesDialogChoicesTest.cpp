// The properties dialog's buttons and companions: font and colour choices,
// command buttons, the double spin control, up-down steps, and the
// interface language chosen on the user-interface page.
#include "../DialogTestSupport.h"
#include "../GdiTestSupport.h"
#include "../PropertiesTestSupport.h"

#include "Dialogs/Preferences/QNQtPropertiesUIPage.h"
#include "LanguageManager/LanguageManager.h"
#include "Mac/MacMFC/Controls/DoubleSpinButtonCtrl.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Properties/PropertiesPageForm.h"
#include "Mac/MacMFC/Properties/TypedPropertyItem.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::Tagged;

constexpr unsigned int kChoiceFormTitleId = 7002;
constexpr unsigned int kChoiceCommand = 59881;   // unused by the other suites: the registry is shared
const char* const kRestartMessage = "The language change will take effect after restart.";

enum : int
{
    kFontId = 500,
    kChoiceColourId = 510,
    kScaleId = 520, // double spin
    kChoiceCountId = 530, // edit, up-down 531
    kChoiceNameId = 540,
    kRunId = 550,   // command button
};

QWidget* MakeChoicesForm(CDialogPropertiesManager*)
{
    auto* form = new QWidget;
    new QVBoxLayout(form);
    Tagged<QPushButton>(form, kFontId);
    Tagged<QPushButton>(form, kChoiceColourId);
    Tagged<QDoubleSpinBox>(form, kScaleId);
    Tagged<QLineEdit>(form, kChoiceCountId);
    Tagged<QSpinBox>(form, kChoiceCountId + 1);
    Tagged<QLineEdit>(form, kChoiceNameId);
    Tagged<QPushButton>(form, kRunId);
    return form;
}

// Answers the properties dialog with the test's action, the font and colour
// dialogs with the answers set, and records every request.
class Answerer
{
public:
    explicit Answerer(std::function<void(CDialogPropertiesManager*)> action)
        : m_action(std::move(action)),
          m_scope([this](const ModalRequest& request) -> QVariant {
              requests.push_back(request.text);
              if (request.kind == ModalRequest::Kind::MessageBox)
                  return 1;
              if (request.kind == ModalRequest::Kind::Dialog)
                  return QVariant::fromValue(DialogModalAction(
                      [this](CDialog* d) { m_action(static_cast<CDialogPropertiesManager*>(d)); }));
              if (request.text == "CFontDialog")
                  return font;
              if (request.text == "CColorDialog")
                  return colour;
              return QVariant();
          })
    {
    }

    QVariant font;
    QVariant colour;
    std::vector<QString> requests;

    int Count(const QString& text) const { return static_cast<int>(std::count(requests.begin(), requests.end(), text)); }

private:
    std::function<void(CDialogPropertiesManager*)> m_action;
    ScopedModalAnswerer m_scope;
};

// What the test command does while a test watches it.
std::function<void()>& OnTestCommand()
{
    static std::function<void()> action;
    return action;
}

void RegisterTestCommand()
{
    static const bool registered = [] {
        QNQtActionManager::Get().RegisterAction<CWinApp>(kChoiceCommand, [](CWinApp*) {
            if (OnTestCommand())
                OnTestCommand()();
        });
        return true;
    }();
    (void)registered;
}

void StoreLanguage(QLocale::Language language)
{
    CLanguageManager().SetSelectedLanguage(language);
}

QLocale::Language StoredLanguage()
{
    return CLanguageManager().GetSelectedLanguage();
}

class PropertiesDialogChoices : public test::PropertiesProfileTest
{
protected:
    void SetUp() override
    {
        test::PropertiesProfileTest::SetUp();
        StoreLanguage(QLocale::English);
        QNQtPropertiesUIPage::Register();
        CDialogPropertiesManager::RegisterPageForm(kChoiceFormTitleId, MakeChoicesForm);
        owner.InitializeProperties(true);
        owner.CreatePage(kChoiceFormTitleId);
        owner.CreateGroup("Group", CRect(0, 0, 400, 400));
        owner.CreateItem_font(kFontId, true, test::MakeFont(-12, "Times"));
        owner.ItemButton(0u, CRect(0, 0, 60, 20), 1);
        owner.CreateItem_dword(kChoiceColourId, true, 0x0000FF);
        owner.ItemButton(0u, CRect(0, 0, 60, 20), 1);
        owner.CreateItem_double(kScaleId, true, 2.5);
        owner.ItemSpin(CRect(0, 0, 60, 20), 1, 0.5, 7.5);
        owner.CreateItem_int(kChoiceCountId, true, 5);
        owner.ItemEdit(CRect(0, 0, 100, 20), 1, 7, 1, 99, nullptr, 0u);
        owner.CreateItem_string(kChoiceNameId, true, "Anna", false);
        owner.ItemEdit(CRect(0, 0, 100, 20), 1, 0, 0, 0, nullptr, 0u);
        owner.CreateItem_command(kRunId, kChoiceCommand);
        owner.ItemButton(0u, CRect(0, 0, 60, 20), 1);
    }
    void TearDown() override
    {
        CDialogPropertiesManager::UnregisterPageForm(kChoiceFormTitleId);
        CDialogPropertiesManager::UnregisterPageForm(CDialogPropertiesManager::kUserInterfacePage);
        StoreLanguage(QLocale::AnyLanguage);
        test::PropertiesProfileTest::TearDown();
    }

    CPropertiesManager& Set() { return *owner.GetPropertiesManager(); }
    template <class W>
    static W* Control(CDialog* dialog, int id)
    {
        return qobject_cast<W*>(dialog->GetDlgItem(id)->GetSafeHwnd());
    }
    static QComboBox* LanguageBox(CDialogPropertiesManager* d)
    {
        QWidget* page = d->GetPageForm(CDialogPropertiesManager::kUserInterfacePage);
        return page != nullptr ? page->findChild<QComboBox*>("comboBoxLanguage") : nullptr;
    }
    // Runs the dialog under the answerer in scope.
    int Run() { return Set().DialogDoModal(nullptr, false, 0); }

    IPropertiesOwner owner;
};

TEST_F(PropertiesDialogChoices, FontButtonChoiceIsKeptOnOkAndDroppedOnCancel)
{
    const tagLOGFONTA before = Set().GetPropertyValue_font(kFontId);
    {
        Answerer answerer([](CDialogPropertiesManager* d) {
            d->OnCommandRange(kFontId);
            d->OnCancel();
        });
        answerer.font = QFont("Courier");
        Run();
        EXPECT_EQ(answerer.Count("CFontDialog"), 1) << "the font dialog asks the modal seam";
    }
    EXPECT_TRUE(test::SameFont(Set().GetPropertyValue_font(kFontId), before));
    {
        Answerer answerer([](CDialogPropertiesManager* d) {
            d->OnCommandRange(kFontId);
            d->OnOK();
        });
        answerer.font = QFont("Courier");
        Run();
    }
    EXPECT_STREQ(Set().GetPropertyValue_font(kFontId).lfFaceName, "Courier");
}

TEST_F(PropertiesDialogChoices, RejectedFontDialogLeavesTheDialogCopy)
{
    Answerer answerer([](CDialogPropertiesManager* d) {
        d->OnCommandRange(kFontId);
        d->OnOK();
    });
    Run();
    EXPECT_STREQ(Set().GetPropertyValue_font(kFontId).lfFaceName, "Times");
}

TEST_F(PropertiesDialogChoices, ColourButtonChoiceIsKeptOnOkAndDroppedOnCancel)
{
    const QVariant stored = test::StoredEntry(Set().GetItem(kChoiceColourId)->GetProfileKey());
    {
        Answerer answerer([](CDialogPropertiesManager* d) {
            d->OnCommandRange(kChoiceColourId);
            EXPECT_EQ(static_cast<CPropertyItem_dword*>(d->GetPropertiesManager()->GetItem(kChoiceColourId))->GetTempValue(),
                      0xFF0000u);
            d->OnCancel();
        });
        answerer.colour = QColor(0, 0, 255);
        EXPECT_EQ(Run(), 2);
        EXPECT_EQ(answerer.Count("CColorDialog"), 1);
    }
    EXPECT_EQ(Set().GetPropertyValue_dword(kChoiceColourId), 0x0000FFu);
    EXPECT_EQ(test::StoredEntry(Set().GetItem(kChoiceColourId)->GetProfileKey()), stored);
    {
        Answerer answerer([](CDialogPropertiesManager* d) {
            d->OnCommandRange(kChoiceColourId);
            d->OnOK();
        });
        answerer.colour = QColor(0, 0, 255);
        EXPECT_EQ(Run(), 1);
    }
    EXPECT_EQ(Set().GetPropertyValue_dword(kChoiceColourId), 0xFF0000u);
}

TEST_F(PropertiesDialogChoices, CommandButtonTakesTheControlsOverThenRunsTheCommand)
{
    CString seen;
    RegisterTestCommand();
    OnTestCommand() = [&seen, this] {
        seen = static_cast<CPropertyItem_string*>(Set().GetItem(kChoiceNameId))->GetTempValue();
    };
    Answerer answerer([](CDialogPropertiesManager* d) {
        Control<QLineEdit>(d, kChoiceNameId)->setText("Bert");
        d->OnCommandRange(kRunId);
        d->OnCancel();
    });
    Run();
    OnTestCommand() = nullptr;
    EXPECT_EQ(seen, "Bert");
    EXPECT_EQ(Set().GetPropertyValue_string(kChoiceNameId), "Anna") << "the command commits nothing";
}

TEST_F(PropertiesDialogChoices, DoubleSpinControlExchangesItsValue)
{
    Answerer answerer([](CDialogPropertiesManager* d) {
        auto* spin = Control<QDoubleSpinBox>(d, kScaleId);
        ASSERT_NE(dynamic_cast<CDoubleSpinButtonCtrl*>(d->GetDlgItem(kScaleId)), nullptr);
        EXPECT_DOUBLE_EQ(spin->value(), 2.5);
        EXPECT_DOUBLE_EQ(spin->minimum(), 0.5);
        EXPECT_DOUBLE_EQ(spin->maximum(), 7.5);
        spin->setValue(6.25);
        d->OnOK();
    });
    Run();
    EXPECT_DOUBLE_EQ(Set().GetPropertyValue_double(kScaleId), 6.25);
}

TEST_F(PropertiesDialogChoices, UpDownStepsAreHeldToTheRange)
{
    Answerer answerer([](CDialogPropertiesManager* d) {
        struct Case
        {
            int position;
            int delta;
            const char* shown;
        };
        for (const Case& c : {Case{98, 5, "99"}, Case{10, -200, "1"}, Case{10, 3, "13"}}) {
            SCOPED_TRACE(c.shown);
            tagNMUPDOWN step;
            step.iPos = c.position;
            step.iDelta = c.delta;
            long long result = -1;
            d->OnRangeDeltaPos(kChoiceCountId + 1, &step.hdr, &result);
            EXPECT_EQ(Control<QLineEdit>(d, kChoiceCountId)->text(), c.shown);
            EXPECT_EQ(result, 0);
        }
        d->OnOK();
    });
    Run();
    EXPECT_EQ(Set().GetPropertyValue_int(kChoiceCountId), 13);
}

// --- The interface language ------------------------------------------------------

TEST_F(PropertiesDialogChoices, LanguagePageListsTheLanguagesAndShowsTheStoredOne)
{
    StoreLanguage(QLocale::German);
    Answerer answerer([](CDialogPropertiesManager* d) {
        QComboBox* box = LanguageBox(d);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), "English");
        EXPECT_EQ(box->itemText(1), "Deutsch");
        EXPECT_EQ(box->currentText(), "Deutsch");
        d->OnOK();
    });
    Run();
    EXPECT_EQ(answerer.Count(kRestartMessage), 0) << "nothing changed";
    EXPECT_EQ(StoredLanguage(), QLocale::German);
}

TEST_F(PropertiesDialogChoices, ChangedLanguageIsStoredAndAnnouncedOnce)
{
    Answerer answerer([](CDialogPropertiesManager* d) {
        LanguageBox(d)->setCurrentText("Deutsch");
        d->OnApply();
        d->OnApply();
        d->OnOK();
    });
    Run();
    EXPECT_EQ(answerer.Count(kRestartMessage), 1);
    EXPECT_EQ(StoredLanguage(), QLocale::German);
}

TEST_F(PropertiesDialogChoices, CancelLeavesTheLanguage)
{
    Answerer answerer([](CDialogPropertiesManager* d) {
        LanguageBox(d)->setCurrentText("Deutsch");
        d->OnCancel();
    });
    Run();
    EXPECT_EQ(answerer.Count(kRestartMessage), 0);
    EXPECT_EQ(StoredLanguage(), QLocale::English);
}

TEST_F(PropertiesDialogChoices, NoStoredLanguageBecomesEnglishOnCommit)
{
    StoreLanguage(QLocale::AnyLanguage);
    Answerer answerer([](CDialogPropertiesManager* d) {
        EXPECT_EQ(LanguageBox(d)->currentText(), "English");
        d->OnOK();
    });
    Run();
    EXPECT_EQ(answerer.Count(kRestartMessage), 1);
    EXPECT_EQ(StoredLanguage(), QLocale::English);
}

TEST_F(PropertiesDialogChoices, WithoutTheRegisteredPageThereIsNoLanguagePage)
{
    CDialogPropertiesManager::UnregisterPageForm(CDialogPropertiesManager::kUserInterfacePage);
    StoreLanguage(QLocale::German);
    Answerer answerer([](CDialogPropertiesManager* d) {
        EXPECT_EQ(d->GetPageForm(CDialogPropertiesManager::kUserInterfacePage), nullptr);
        d->OnOK();
    });
    Run();
    EXPECT_EQ(answerer.Count(kRestartMessage), 0);
    EXPECT_EQ(StoredLanguage(), QLocale::German);
}

// A registered form that keeps a choice of its own: it records when the
// dialog asks it to show and to store its choice, and the name item's stored
// value at that moment.
class ChoiceForm : public QWidget, public IPropertiesPageForm
{
public:
    ChoiceForm(CPropertiesManager& set, std::vector<std::string>& log) : m_set(set), m_log(log) {}
    void ShowStoredChoice() override { m_log.push_back("show"); }
    void CommitChoice() override
    {
        m_log.push_back(std::string("commit with ") + m_set.GetPropertyValue_string(kChoiceNameId).GetString());
    }

private:
    CPropertiesManager& m_set;
    std::vector<std::string>& m_log;
};

TEST_F(PropertiesDialogChoices, FormsWithAChoiceOfTheirOwnAreShownAndCommittedBeforeTheItems)
{
    constexpr unsigned int kChoiceFormId = 7003;
    std::vector<std::string> log;
    CDialogPropertiesManager::RegisterPageForm(
        kChoiceFormId, [&](CDialogPropertiesManager*) { return new ChoiceForm(Set(), log); });
    Answerer answerer([&](CDialogPropertiesManager* d) {
        EXPECT_EQ(log, (std::vector<std::string>{"show"}));
        Control<QLineEdit>(d, kChoiceNameId)->setText("Bert");
        d->OnApply();
        d->OnCancel();
    });
    Run();
    CDialogPropertiesManager::UnregisterPageForm(kChoiceFormId);
    EXPECT_EQ(log, (std::vector<std::string>{"show", "commit with Anna"}));
    EXPECT_EQ(Set().GetPropertyValue_string(kChoiceNameId), "Bert");
}

TEST_F(PropertiesDialogChoices, CommitRefreshHookRunsAfterTheValuesAreStored)
{
    int refreshed = 0;
    CDialogPropertiesManager::SetCommitRefreshHook([&] {
        ++refreshed;
        EXPECT_EQ(Set().GetPropertyValue_string(kChoiceNameId), "Bert");
    });
    Answerer answerer([&](CDialogPropertiesManager* d) {
        Control<QLineEdit>(d, kChoiceNameId)->setText("Bert");
        d->OnApply();
        d->OnCancel();
    });
    Run();
    CDialogPropertiesManager::SetCommitRefreshHook({});
    EXPECT_EQ(refreshed, 1);
}

TEST_F(PropertiesDialogChoices, TitleBandShowsTheSelectedPageInWhiteOnDarkBlue)
{
    owner.CreatePage("Second page");
    Answerer answerer([](CDialogPropertiesManager* d) {
        auto* title = dynamic_cast<CPropertiesManagerCtrl*>(d->GetDlgItem(CDialogPropertiesManager::kTitleId));
        ASSERT_NE(title, nullptr);
        Control<QListWidget>(d, CDialogPropertiesManager::kPageListId)->setCurrentRow(1);
        test::RecordingPaintDevice device;
        {
            CDC dc(nullptr, new QPainter(&device), nullptr);
            title->OnDraw(&dc);
        }
        ASSERT_EQ(device.Texts().size(), 1u);
        EXPECT_EQ(device.Texts().front().text, "Second page");
        EXPECT_EQ(device.Texts().front().pen.color(), QColor(255, 255, 255));
        EXPECT_EQ(device.Texts().front().font.family(), "Geneva") << "the title font";
        const QImage band = test::Render(12, 12, [title](CDC& dc) { title->OnDraw(&dc); });
        EXPECT_EQ(band.pixelColor(0, 5), QColor(0, 0, 0)) << "a black border";
        EXPECT_EQ(band.pixelColor(5, 0), QColor(0, 0, 0));
        EXPECT_EQ(band.pixelColor(4, 4), QColor(0, 0, 128));
        d->OnCancel();
    });
    Run();
}

// --- The double spin control alone -----------------------------------------------

TEST(DoubleSpinButtonCtrl, SetsSilentlyWithinItsRange)
{
    QWidget host;
    CWnd parent(&host);
    auto* box = new QDoubleSpinBox(&host);
    CWnd::SetControlID(box, 12, 0);
    auto* spin = dynamic_cast<CDoubleSpinButtonCtrl*>(parent.GetDlgItem(12));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetControlKind(), kControlKindDoubleSpin);
    int changes = 0;
    QObject::connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), [&](double) { ++changes; });
    spin->SetRange(-1.0, 10.0);
    spin->SetPos(3.75);
    EXPECT_DOUBLE_EQ(spin->GetPos(), 3.75);
    spin->SetPos(12.0);
    EXPECT_DOUBLE_EQ(spin->GetPos(), 10.0);
    spin->SetRange(0.0, 5.0);
    EXPECT_DOUBLE_EQ(spin->GetPos(), 5.0);
    EXPECT_EQ(changes, 0);
    CDoubleSpinButtonCtrl unbound;
    EXPECT_DOUBLE_EQ(unbound.GetPos(), 0.0);
    EXPECT_EQ(unbound.SetPos(1.0), 0);
    // The old value comes back truncated toward zero, still without a signal.
    const struct { double before, after; int answer; } cases[] = {{1.5, 2.75, 1}, {-0.75, 3.0, 0}, {4.99, 0.0, 4}};
    spin->SetRange(-1.0, 10.0);
    for (const auto& c : cases) {
        spin->SetPos(c.before);
        EXPECT_EQ(spin->SetPos(c.after), c.answer) << c.before;
        EXPECT_DOUBLE_EQ(spin->GetPos(), c.after);
    }
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace qn
