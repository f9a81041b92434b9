// The properties dialog: binding items to page controls, exchanging values,
// OK, Apply, Cancel and Restore Defaults, and the unit and autosave rules.
#include "../DialogTestSupport.h"
#include "../PropertiesTestSupport.h"

#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Properties/TypedPropertyItem.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace qn {
namespace {

constexpr unsigned int kFormTitleId = 7001;

enum : int
{
    kCheckId = 300,
    kRadioId = 310, // 310..312
    kCountId = 320, // edit, up-down 321
    kRatioId = 330,
    kNameId = 340,
    kColourId = 350, // combo of strings
    kModeId = 360,   // combo of indices
    kVolumeId = 370, // slider, label 371
};

using test::DialogAnswerer;
using test::Tagged;

// A page form holding one control of every kind the exchange handles.
QWidget* MakeForm(CDialogPropertiesManager*)
{
    auto* form = new QWidget;
    new QVBoxLayout(form);
    Tagged<QCheckBox>(form, kCheckId);
    for (int index = 0; index < 3; ++index)
        Tagged<QRadioButton>(form, kRadioId + index);
    Tagged<QLineEdit>(form, kCountId);
    Tagged<QSpinBox>(form, kCountId + 1);
    Tagged<QLineEdit>(form, kRatioId);
    Tagged<QLineEdit>(form, kNameId);
    Tagged<QComboBox>(form, kColourId);
    Tagged<QComboBox>(form, kModeId);
    Tagged<QSlider>(form, kVolumeId)->setOrientation(Qt::Horizontal);
    Tagged<QLabel>(form, kVolumeId + 1);
    return form;
}

std::list<CString> Texts(std::initializer_list<const char*> texts)
{
    return std::list<CString>(texts.begin(), texts.end());
}

// A persistent set on one page with a form and a second page without one.
class PropertiesDialog : public test::PropertiesProfileTest
{
protected:
    void SetUp() override
    {
        test::PropertiesProfileTest::SetUp();
        CDialogPropertiesManager::RegisterPageForm(kFormTitleId, MakeForm);
        owner.InitializeProperties(true);
        owner.SetPropertiesDialogCaption("Program Preferences");
        owner.CreatePage(kFormTitleId);
        owner.CreateGroup("Group", CRect(0, 0, 400, 400));
        owner.CreateItem_bool(kCheckId, true, false);
        owner.ItemCheck("Check", CRect(0, 0, 10, 10), 1);
        owner.CreateItem_int(kRadioId, true, 1);
        for (int index = 0; index < 3; ++index)
            owner.ItemRadio(0u, CRect(0, 0, 10, 10), 1, index);
        owner.CreateItem_int(kCountId, true, 5);
        owner.ItemEdit(CRect(0, 0, 100, 20), 1, 7, 1, 99, nullptr, 0u);
        owner.CreateItem_double(kRatioId, true, 4.3);
        owner.ItemEdit(CRect(0, 0, 100, 20), 1, 0, 0, 0, nullptr, 0u);
        owner.CreateItem_string(kNameId, true, "Anna", false);
        owner.ItemEdit(CRect(0, 0, 100, 20), 1, 0, 0, 0, nullptr, 0u);
        const std::list<CString> colours = Texts({"red", "green", "blue"});
        owner.CreateItem_string(kColourId, true, "green", false);
        owner.ItemCombo(&colours, CRect(0, 0, 100, 20), 1, false);
        const std::list<CString> modes = Texts({"off", "low", "high"});
        owner.CreateItem_int(kModeId, true, 2);
        owner.ItemCombo(&modes, CRect(0, 0, 100, 20), 1, false);
        owner.CreateItem_int(kVolumeId, true, 25);
        const tagRECT label{0, 0, 10, 10};
        owner.ItemSlider(CRect(0, 0, 100, 20), 0, 100, 1, 1, &label, "%d%%");
        owner.CreatePage("Empty page");
    }
    void TearDown() override
    {
        CDialogPropertiesManager::UnregisterPageForm(kFormTitleId);
        test::PropertiesProfileTest::TearDown();
    }

    CPropertiesManager& Set() { return *owner.GetPropertiesManager(); }
    template <class W>
    static W* Control(CDialog* dialog, int id)
    {
        return qobject_cast<W*>(dialog->GetDlgItem(id)->GetSafeHwnd());
    }
    // Runs the dialog with `action` inside it.
    int Run(const std::function<void(CDialogPropertiesManager*)>& action, bool defaultsFromProfile = false)
    {
        DialogAnswerer answerer([&](CDialog* d) { action(static_cast<CDialogPropertiesManager*>(d)); });
        return Set().DialogDoModal(nullptr, defaultsFromProfile, 0);
    }

    IPropertiesOwner owner;
};

TEST_F(PropertiesDialog, OpeningLoadsEveryControlKind)
{
    Set().SetPropertyValue_int(kRadioId, 2);
    Run([](CDialogPropertiesManager* d) {
        CString caption;
        d->GetWindowText(caption);
        EXPECT_EQ(caption, "Program Preferences");
        EXPECT_FALSE(Control<QCheckBox>(d, kCheckId)->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(d, kRadioId + 2)->isChecked());
        EXPECT_FALSE(Control<QRadioButton>(d, kRadioId)->isChecked());
        EXPECT_EQ(Control<QLineEdit>(d, kCountId)->text(), "5");
        EXPECT_EQ(Control<QSpinBox>(d, kCountId + 1)->value(), 5);
        EXPECT_EQ(Control<QSpinBox>(d, kCountId + 1)->maximum(), 99);
        EXPECT_EQ(Control<QLineEdit>(d, kRatioId)->text(), "4.30");
        EXPECT_EQ(Control<QLineEdit>(d, kNameId)->text(), "Anna");
        EXPECT_EQ(Control<QComboBox>(d, kColourId)->currentText(), "green");
        EXPECT_EQ(Control<QComboBox>(d, kModeId)->currentIndex(), 2);
        EXPECT_EQ(Control<QSlider>(d, kVolumeId)->value(), 25);
        EXPECT_EQ(Control<QLabel>(d, kVolumeId + 1)->text(), "25%");
        d->EndDialog(2);
    });
}

TEST_F(PropertiesDialog, OkSavesEveryControlKindIntoValuesAndProfile)
{
    const int code = Run([](CDialogPropertiesManager* d) {
        Control<QCheckBox>(d, kCheckId)->setChecked(true);
        Control<QRadioButton>(d, kRadioId)->setChecked(true);
        Control<QLineEdit>(d, kCountId)->setText("17");
        Control<QLineEdit>(d, kRatioId)->setText("2.5");
        Control<QLineEdit>(d, kNameId)->setText("Bert");
        Control<QComboBox>(d, kColourId)->setCurrentIndex(2);
        Control<QComboBox>(d, kModeId)->setCurrentIndex(0);
        Control<QSlider>(d, kVolumeId)->setValue(60);
        d->OnOK();
    });
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(Set().GetPropertyValue_bool(kCheckId));
    EXPECT_EQ(Set().GetPropertyValue_int(kRadioId), 0);
    EXPECT_EQ(Set().GetPropertyValue_int(kCountId), 17);
    EXPECT_DOUBLE_EQ(Set().GetPropertyValue_double(kRatioId), 2.5);
    EXPECT_EQ(Set().GetPropertyValue_string(kNameId), "Bert");
    EXPECT_EQ(Set().GetPropertyValue_string(kColourId), "blue");
    EXPECT_EQ(Set().GetPropertyValue_int(kModeId), 0);
    EXPECT_EQ(Set().GetPropertyValue_int(kVolumeId), 60);
    EXPECT_TRUE(test::StoredEntry(Set().GetItem(kCountId)->GetProfileKey()).isValid());
}

TEST_F(PropertiesDialog, OkWithFailingValidationStaysOpenAndCommitsNothing)
{
    bool stillOpen = false;
    const int code = Run([&](CDialogPropertiesManager* d) {
        Control<QLineEdit>(d, kNameId)->setText("Bert");
        Control<QLineEdit>(d, kCountId)->setText("many");
        d->OnOK();
        stillOpen = d->GetQDialog()->isVisible();
        EXPECT_EQ(Control<QLineEdit>(d, kCountId)->text(), "many");
        d->EndDialog(2);
    });
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Set().GetPropertyValue_string(kNameId), "Anna");
    EXPECT_FALSE(test::StoredEntry(Set().GetItem(kNameId)->GetProfileKey()).isValid());
}

TEST_F(PropertiesDialog, ApplyCommitsAndCancelAfterwardsKeepsIt)
{
    const int code = Run([](CDialogPropertiesManager* d) {
        Control<QLineEdit>(d, kNameId)->setText("Bert");
        d->OnApply();
        Control<QLineEdit>(d, kNameId)->setText("Carl");
        d->OnCancel();
    });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(Set().GetPropertyValue_string(kNameId), "Bert");
    EXPECT_EQ(test::StoredEntry(Set().GetItem(kNameId)->GetProfileKey()).toString(), "Bert");
}

TEST_F(PropertiesDialog, CancelAndRestoreDefaultsChangeNothingAndReopeningShowsCurrentValues)
{
    Set().SetPropertyValue_int(kCountId, 8);
    const QVariant stored = test::StoredEntry(Set().GetItem(kCountId)->GetProfileKey());
    Run([](CDialogPropertiesManager* d) {
        Control<QLineEdit>(d, kCountId)->setText("40");
        d->OnDefault();
        EXPECT_EQ(Control<QLineEdit>(d, kCountId)->text(), "5");
        d->OnCancel();
    });
    EXPECT_EQ(Set().GetPropertyValue_int(kCountId), 8);
    EXPECT_EQ(test::StoredEntry(Set().GetItem(kCountId)->GetProfileKey()), stored);
    Run([](CDialogPropertiesManager* d) {
        EXPECT_EQ(Control<QLineEdit>(d, kCountId)->text(), "8");
        d->OnCancel();
    });
}

TEST_F(PropertiesDialog, RestoreDefaultsInADocumentDialogTakesStoredValues)
{
    // The application stored 12 for the count; the name has no entry.
    test::StoreEntry(Set().GetItem(kCountId)->GetProfileKey(), 12);
    Run(
        [](CDialogPropertiesManager* d) {
            Control<QLineEdit>(d, kNameId)->setText("Bert");
            d->OnDefault();
            EXPECT_EQ(Control<QLineEdit>(d, kCountId)->text(), "12");
            EXPECT_EQ(Control<QLineEdit>(d, kNameId)->text(), "Anna");
            d->OnCancel();
        },
        true);
}

TEST_F(PropertiesDialog, PagesWithoutAFormShowAnEmptyPage)
{
    Run([](CDialogPropertiesManager* d) {
        auto* list = Control<QListWidget>(d, CDialogPropertiesManager::kPageListId);
        auto* stack = d->GetQDialog()->findChild<QStackedWidget*>("stackedWidget");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(stack->currentWidget(), d->GetPageForm(kFormTitleId));
        list->setCurrentRow(1);
        EXPECT_EQ(list->item(1)->text(), "Empty page");
        EXPECT_EQ(stack->currentIndex(), 1);
        EXPECT_EQ(stack->currentWidget()->findChildren<QWidget*>().size(), 0);
        EXPECT_EQ(d->GetQDialog()->findChild<QLabel*>("label")->text(), "Empty page");
        d->OnCancel();
    });
}

TEST_F(PropertiesDialog, ClosingUnbindsEveryItem)
{
    Run([](CDialogPropertiesManager* d) {
        EXPECT_EQ(d->GetPropertiesManager()->GetItem(kRadioId)->GetDialogWindows().size(), 3u);
        EXPECT_EQ(d->GetPropertiesManager()->GetItem(kRadioId)->GetRadioPos(kRadioId + 2), 2);
        EXPECT_TRUE(d->GetPropertiesManager()->GetItem(kCountId)->HasWindowID(kCountId + 1));
        d->OnCancel();
    });
    for (const auto& [id, item] : Set().GetItems())
        EXPECT_TRUE(item->GetDialogWindows().empty()) << id;
    Set().DestroyDialogPages();
}

// The owner's own entry to the dialog: its visible set, the page asked for
// by the string identifier of its title, and the dialog's end code.
TEST(PropertiesOwnerDialog, RunsOverTheVisibleSetOnTheAskedPage)
{
    constexpr unsigned int kSharpTitleId = 16416;  // "Sharp"
    constexpr unsigned int kFlatTitleId = 16418;   // "Flat"
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.SetPropertiesDialogCaption("Document Preferences");
    owner.CreatePage(kSharpTitleId);
    owner.CreatePage(kFlatTitleId);

    struct Case
    {
        int pageTitleId;
        bool ok;
        int row;
    } cases[] = {{static_cast<int>(kFlatTitleId), true, 1}, {0, false, 0}, {static_cast<int>(kSharpTitleId), true, 0}};
    for (const Case& c : cases) {
        int row = -1;
        QString caption;
        DialogAnswerer answerer([&](CDialog* d) {
            row = qobject_cast<QListWidget*>(d->GetDlgItem(CDialogPropertiesManager::kPageListId)->GetSafeHwnd())
                      ->currentRow();
            caption = d->GetSafeHwnd()->windowTitle();
            if (c.ok)
                d->OnOK();
            else
                d->OnCancel();
        });
        EXPECT_EQ(owner.UserPropertiesDialog(nullptr, false, c.pageTitleId), c.ok ? 1 : 2) << c.pageTitleId;
        EXPECT_EQ(row, c.row) << c.pageTitleId;
        EXPECT_EQ(caption, "Document Preferences");
    }

    // An owner without a visible set shows nothing.
    IPropertiesOwner bare;
    bool shown = false;
    DialogAnswerer answerer([&](CDialog* d) {
        shown = true;
        d->OnCancel();
    });
    EXPECT_EQ(bare.UserPropertiesDialog(nullptr, false, 0), 2);
    EXPECT_FALSE(shown);
}

// A form with the unit combo, the calibration length and the autosave rule.
class ExceptionalBehavior : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDialogPropertiesManager::RegisterPageForm(kFormTitleId, [this](CDialogPropertiesManager*) {
            auto* form = new QWidget;
            new QVBoxLayout(form);
            Tagged<QComboBox>(form, 48)->addItems({"inches", "cm"});
            Tagged<QLineEdit>(form, 49)->setText("4.30");
            for (int id = 112; id < 112 + radios; ++id)
                Tagged<QRadioButton>(form, id);
            Tagged<QLineEdit>(form, 116);
            Tagged<QSpinBox>(form, 117);
            Tagged<QLineEdit>(form, 118);
            Tagged<QSpinBox>(form, 119);
            return form;
        });
        owner.InitializeProperties(false);
        owner.CreatePage(kFormTitleId);
    }
    void TearDown() override { CDialogPropertiesManager::UnregisterPageForm(kFormTitleId); }

    void Run(const std::function<void(CDialogPropertiesManager*)>& action)
    {
        DialogAnswerer answerer([&](CDialog* d) {
            action(static_cast<CDialogPropertiesManager*>(d));
            d->EndDialog(2);
        });
        owner.GetPropertiesManager()->DialogDoModal(nullptr, false, 0);
    }

    IPropertiesOwner owner;
    int radios = 4;
};

TEST_F(ExceptionalBehavior, UnitSwitchConvertsTheLength)
{
    Run([](CDialogPropertiesManager* d) {
        auto* combo = qobject_cast<QComboBox*>(d->GetDlgItem(48)->GetSafeHwnd());
        auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItem(49)->GetSafeHwnd());
        combo->setCurrentIndex(1);
        d->OnExceptionalBehavior();
        EXPECT_EQ(edit->text(), "10.92");
        combo->setCurrentIndex(0);
        d->OnExceptionalBehavior();
        EXPECT_EQ(edit->text(), "4.30");
    });
}

TEST_F(ExceptionalBehavior, AutosaveRuleEnablesTheCountsItUses)
{
    radios = 2;
    Run([](CDialogPropertiesManager* d) {
        qobject_cast<QRadioButton*>(d->GetDlgItem(113)->GetSafeHwnd())->setChecked(true);
        d->OnExceptionalBehavior();
        EXPECT_FALSE(d->GetDlgItem(116)->GetSafeHwnd()->isEnabled());
        EXPECT_FALSE(d->GetDlgItem(117)->GetSafeHwnd()->isEnabled());
        EXPECT_TRUE(d->GetDlgItem(118)->GetSafeHwnd()->isEnabled());
        EXPECT_TRUE(d->GetDlgItem(119)->GetSafeHwnd()->isEnabled());
    });
}

} // namespace
} // namespace qn
