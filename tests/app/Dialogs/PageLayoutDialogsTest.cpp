// The score header, empty pages, Format Score and Unify Score dialogs run
// for real through the modal seam: the values they open with, what the
// user's clicks and typing change, what they end with, and the values they
// refuse.
#include "../AppTestSupport.h"

#include "Dialogs/PageLayout/AddEmptyPagesDlg.h"
#include "Dialogs/PageLayout/FirstPageDlg.h"
#include "Dialogs/PageLayout/FormatScoreDlg.h"
#include "Dialogs/PageLayout/UnifyScoreDlg.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QColor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qn::page_layout_dialogs_test {

using test::Click;

template <typename Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    Widget* widget = dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Runs `dialog` with `act` as the user; every other modal call (message
// boxes, font and colour dialogs) is answered by `inner` (Cancel when none)
// and kept in `asked`.
struct Runner
{
    std::vector<std::string> asked;

    int operator()(CDialog& dialog, const std::function<void(CDialog*)>& act,
                   std::function<QVariant(const ModalRequest&)> inner = {})
    {
        const QString name = QString::fromUtf8(dialog.GetRuntimeClass()->m_lpszClassName);
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog && request.text == name)
                return QVariant::fromValue(DialogModalAction(act));
            asked.push_back(request.text.toStdString());
            return inner ? inner(request) : QVariant(IDCANCEL);
        });
        return dialog.DoModal();
    }
};

// --- Score header ---------------------------------------------------------------

TEST(FirstPageDlgTest, OpensWithTheHeaderAndGivesItBackAfterOk)
{
    CFirstPageDlg dialog;
    dialog.m_values.title = "Sonata";
    dialog.m_values.composer = "Anon.";
    dialog.m_values.partName = "Flute";
    dialog.m_values.headerFlag0 = true;
    std::vector<std::string> shown;
    Runner run;
    ASSERT_EQ(run(dialog,
                  [&](CDialog* d) {
                      for (const char* name : {"lineEditTitle", "lineEditComposer", "lineEditPartName"})
                          shown.push_back(Child<QLineEdit>(d, name)->text().toStdString());
                      EXPECT_TRUE(Child<QCheckBox>(d, "checkBoxTitle")->isChecked());
                      EXPECT_FALSE(Child<QCheckBox>(d, "checkBoxComposer")->isChecked());
                      EXPECT_TRUE(Child<QCheckBox>(d, "checkBoxPartName")->isChecked());
                      Child<QLineEdit>(d, "lineEditComposer")->setText(QStringLiteral("J. Doe"));
                      Child<QCheckBox>(d, "checkBoxComposer")->setChecked(true);
                      Child<QCheckBox>(d, "checkBoxTitle")->setChecked(false);
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"Sonata", "Anon.", "Flute"}));
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_STREQ(dialog.m_values.composer.GetString(), "J. Doe");
    EXPECT_TRUE(dialog.m_values.headerFlag1);
    EXPECT_FALSE(dialog.m_values.headerFlag0);
}

TEST(FirstPageDlgTest, TheFirstTypedCharacterTicksItsBoxAPasteDoesNot)
{
    const struct
    {
        const char* name;
        std::function<void(QLineEdit*)> edit;
        bool ticked;
    } cases[] = {
        {"typing", [](QLineEdit* e) { QTest::keyClicks(e, QStringLiteral("Ab")); }, true},
        {"typing, then deleting", [](QLineEdit* e) {
             QTest::keyClick(e, Qt::Key_A);
             QTest::keyClick(e, Qt::Key_Backspace);
         }, true},
        {"pasting", [](QLineEdit* e) {
             QApplication::clipboard()->setText(QStringLiteral("Adagio"));
             e->paste();
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFirstPageDlg dialog;
        dialog.m_bPartNameFlag = 0;
        Runner run;
        std::vector<bool> ticked;
        ASSERT_EQ(run(dialog,
                      [&](CDialog* d) {
                          for (const char* name : {"lineEditTitle", "lineEditComposer", "lineEditPartName"})
                              c.edit(Child<QLineEdit>(d, name));
                          for (const char* name : {"checkBoxTitle", "checkBoxComposer", "checkBoxPartName"})
                              ticked.push_back(Child<QCheckBox>(d, name)->isChecked());
                          Click(d, QDialogButtonBox::Cancel);
                      }),
                  IDCANCEL);
        EXPECT_EQ(ticked, std::vector<bool>(3, c.ticked));
    }
}

TEST(FirstPageDlgTest, FontAndColourButtonsTakeOnlyWhatTheirDialogsConfirm)
{
    CFirstPageDlg dialog;
    std::strcpy(dialog.m_values.titleFont.lfFaceName, "Serif");
    dialog.m_values.titleColour = 0x000080;
    dialog.m_values.composerColour = 0x008000;
    Runner run;
    ASSERT_EQ(run(
                  dialog,
                  [&](CDialog* d) {
                      Child<QPushButton>(d, "btnTitleFont")->click();       // cancelled
                      Child<QPushButton>(d, "btnTitleColor")->click();      // cancelled
                      Child<QPushButton>(d, "btnComposerColor")->click();   // blue
                      Click(d, QDialogButtonBox::Ok);
                  },
                  [&](const ModalRequest&) -> QVariant {
                      if (run.asked.size() == 3)
                          return QColor(0, 0, 255);
                      return QVariant();  // cancelled
                  }),
              IDOK);
    EXPECT_EQ(run.asked, (std::vector<std::string>{"CFontDialog", "CColorDialog", "CColorDialog"}));
    EXPECT_STREQ(dialog.m_values.titleFont.lfFaceName, "Serif");
    EXPECT_EQ(dialog.m_values.titleColour, 0x000080u);
    EXPECT_EQ(dialog.m_values.composerColour, 0xFF0000u) << "COLORREF is 0x00BBGGRR";
}

// --- Empty pages ------------------------------------------------------------------

TEST(AddEmptyPagesDlgTest, NumbersOpenWithinTheirRangesAndOkGivesThemBack)
{
    const struct
    {
        int systems, measures;
        int shownSystems, shownMeasures;
    } cases[] = {{3, 3, 3, 3}, {8, 12, 8, 10}, {150, 0, 100, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.measures);
        CAddEmptyPagesDlg dialog;
        dialog.m_nNumOfSystems = c.systems;
        dialog.m_nNumOfMeasures = c.measures;
        int systems = 0;
        int measures = 0;
        Runner run;
        ASSERT_EQ(run(dialog,
                      [&](CDialog* d) {
                          systems = Child<QNQtSpinBox>(d, "spinBoxNSystems")->value();
                          measures = Child<QNQtSpinBox>(d, "spinBoxNMeasures")->value();
                          Click(d, QDialogButtonBox::Ok);
                      }),
                  IDOK);
        EXPECT_EQ(systems, c.shownSystems);
        EXPECT_EQ(measures, c.shownMeasures);
        EXPECT_EQ(dialog.m_nNumOfSystems, c.shownSystems);
        EXPECT_EQ(dialog.m_nNumOfMeasures, c.shownMeasures);
    }
}

TEST(AddEmptyPagesDlgTest, AValueTextThatIsNoNumberKeepsTheDialogOpen)
{
    CAddEmptyPagesDlg dialog;
    bool open = false;
    Runner run;
    ASSERT_EQ(run(dialog,
                  [&](CDialog* d) {
                      QLineEdit* text = Child<QNQtSpinBox>(d, "spinBoxNSystems")->GetRelatedLineEdit();
                      text->blockSignals(true);
                      text->setText(QStringLiteral("x"));
                      text->blockSignals(false);
                      Click(d, QDialogButtonBox::Ok);
                      open = d->GetSafeHwnd()->isVisible();
                      Click(d, QDialogButtonBox::Cancel);
                  }),
              IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ(run.asked.size(), 1u) << "the message box";
}

// --- Format Score ------------------------------------------------------------------

FormatScoreValues OpenedValues()
{
    FormatScoreValues v;
    v.unitName = "inches";
    v.measuresPerLine = 12;
    v.systemDistance = 0.5;  // 4572 page units
    v.topDistance = 0.25;
    v.bottomDistance = 0.3;
    v.indent = 1.0;
    v.proposedScale = 91;    // a largest inside area of 68400 x 99720
    v.scale = 100;
    return v;
}

TEST(FormatScoreDlgTest, OpensWithTheLineAndItsDistancesAndTheBoxesEnableTheirFields)
{
    CFormatScoreDlg dialog;
    dialog.m_values = OpenedValues();
    Runner run;
    int measures = 0;
    std::string between;
    std::string unit;
    std::vector<bool> before;
    std::vector<bool> after;
    const char* const fields[] = {"spinBoxMeasures", "lineEditIndent", "lineEditOverStaff", "spinBoxScale",
                                  "btnFingOptimal"};
    const char* const boxes[] = {"checkBoxNumOfMeasures", "checkBoxSetupIndents", "checkBoxSetupSpacing",
                                 "checkBoxScaleScore"};
    ASSERT_EQ(run(dialog,
                  [&](CDialog* d) {
                      measures = Child<QNQtSpinBox>(d, "spinBoxMeasures")->value();
                      between = Child<QLineEdit>(d, "lineEditBetweenSystems")->text().toStdString();
                      unit = Child<QLabel>(d, "labelUnitBetweenSystems")->text().toStdString();
                      for (const char* name : fields)
                          before.push_back(Child<QWidget>(d, name)->isEnabled());
                      for (const char* name : boxes)
                          Child<QCheckBox>(d, name)->setChecked(true);
                      for (const char* name : fields)
                          after.push_back(Child<QWidget>(d, name)->isEnabled());
                      EXPECT_FALSE(Child<QPushButton>(d, "btnOpenPageSetup")->isVisible());
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(measures, 10) << "a line of 12 measures opens at the box's bound";
    EXPECT_EQ(between, "0.50");
    EXPECT_EQ(unit, "inches");
    EXPECT_EQ(before, std::vector<bool>(5, false));
    EXPECT_EQ(after, std::vector<bool>(5, true));
    const FormatScoreValues& v = dialog.m_values;
    EXPECT_TRUE(v.applyMeasures && v.applyIndent && v.applySpacing && v.applyScale);
    EXPECT_FALSE(v.applyRespacing);
    EXPECT_EQ(v.measuresPerLine, 10);
    EXPECT_DOUBLE_EQ(v.systemDistance, 0.5);
    EXPECT_EQ(v.scale, 100);
}

TEST(FormatScoreDlgTest, FindOptimalAndTheHiddenRunTakeTheOptimalScale)
{
    CFormatScoreDlg dialog;
    dialog.m_values = OpenedValues();
    Runner run;
    int shown = 0;
    ASSERT_EQ(run(dialog,
                  [&](CDialog* d) {
                      Child<QCheckBox>(d, "checkBoxScaleScore")->setChecked(true);
                      Child<QPushButton>(d, "btnFingOptimal")->click();
                      shown = Child<QNQtSpinBox>(d, "spinBoxScale")->value();
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(shown, 91);
    EXPECT_EQ(dialog.m_values.scale, 91);

    CFormatScoreDlg hidden;
    hidden.m_values = OpenedValues();
    ASSERT_TRUE(hidden.CreateHidden());
    EXPECT_FALSE(hidden.GetSafeHwnd()->isVisible());
    hidden.AutoOptimalScale();
    EXPECT_TRUE(hidden.m_values.applyScale);
    EXPECT_FALSE(hidden.m_values.applyMeasures || hidden.m_values.applyIndent || hidden.m_values.applySpacing);
    EXPECT_EQ(hidden.m_values.scale, 91);
    EXPECT_TRUE(run.asked.empty());
}

TEST(FormatScoreDlgTest, TypedValuesBeyondTheRangesKeepTheDialogOpen)
{
    const struct
    {
        const char* name;
        const char* box;
        const char* field;
        const char* typed;
        std::string message;
    } cases[] = {
        {"scale 400", "checkBoxScaleScore", "", "400", "Please enter an integer between 10 and 300."},
        {"scale 5", "checkBoxScaleScore", "", "5", "Please enter an integer between 10 and 300."},
        {"measures 11", "checkBoxNumOfMeasures", "", "11", "Please enter an integer between 1 and 10."},
        {"a negative distance", "checkBoxSetupSpacing", "lineEditOverStaff", "-0.5", ""},
        {"a negative indent", "checkBoxSetupIndents", "lineEditIndent", "-1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFormatScoreDlg dialog;
        dialog.m_values = OpenedValues();
        Runner run;
        std::vector<std::string> messages;
        bool open = false;
        ASSERT_EQ(run(
                      dialog,
                      [&](CDialog* d) {
                          Child<QCheckBox>(d, c.box)->setChecked(true);
                          QLineEdit* edit = *c.field != '\0' ? Child<QLineEdit>(d, c.field)
                                            : std::string(c.box) == "checkBoxScaleScore"
                                                ? Child<QNQtSpinBox>(d, "spinBoxScale")->GetRelatedLineEdit()
                                                : Child<QNQtSpinBox>(d, "spinBoxMeasures")->GetRelatedLineEdit();
                          edit->blockSignals(true);
                          edit->setText(QString::fromLatin1(c.typed));
                          edit->blockSignals(false);
                          Click(d, QDialogButtonBox::Ok);
                          open = d->GetSafeHwnd()->isVisible();
                          Click(d, QDialogButtonBox::Cancel);
                      },
                      [&](const ModalRequest& request) {
                          messages.push_back(request.text.toStdString());
                          return QVariant(IDOK);
                      }),
                  IDCANCEL);
        EXPECT_TRUE(open);
        ASSERT_EQ(messages.size(), 1u);
        if (!c.message.empty())
            EXPECT_EQ(messages[0], c.message);
    }
}

TEST(FormatScoreDlgTest, FitToPageEndsWithTen)
{
    CFormatScoreDlg dialog;
    dialog.m_values = OpenedValues();
    Runner run;
    EXPECT_EQ(run(dialog, [&](CDialog* d) { Child<QPushButton>(d, "btnFitToPage")->click(); }),
              CFormatScoreDlg::kFitToPage);
}

// --- Unify Score -------------------------------------------------------------------

TEST(UnifyScoreDlgTest, SubOptionsFollowTheirMainBoxes)
{
    const struct
    {
        const char* box;
        std::vector<const char*> followers;
    } cases[] = {
        {"unifyKeySignaturesCheckBox", {"topMostStaffLineRadioButton", "firstMeasureRadioButton"}},
        {"unifyClefSignsCheckBox", {"parseForChangesCheckBox"}},
        {"unifySystemCheckBox", {"activeSystemRadioButton", "firstSystemRadioButton"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        CUnifyScoreDlg dialog;
        Runner run;
        std::vector<bool> on;
        std::vector<bool> off;
        ASSERT_EQ(run(dialog,
                      [&](CDialog* d) {
                          auto* box = Child<QCheckBox>(d, c.box);
                          box->setChecked(false);
                          box->click();  // on
                          for (const char* name : c.followers)
                              on.push_back(Child<QWidget>(d, name)->isEnabled());
                          box->click();  // off
                          for (const char* name : c.followers)
                              off.push_back(Child<QWidget>(d, name)->isEnabled());
                          Click(d, QDialogButtonBox::Cancel);
                      }),
                  IDCANCEL);
        EXPECT_EQ(on, std::vector<bool>(c.followers.size(), true));
        EXPECT_EQ(off, std::vector<bool>(c.followers.size(), false));
    }
}

TEST(UnifyScoreDlgTest, OpensWithTheKeyBasisAndGivesTheOptionBlockBack)
{
    for (int keyBasis : {0, 1}) {
        SCOPED_TRACE(keyBasis);
        CUnifyScoreDlg dialog;
        dialog.m_options.keyBasis = keyBasis;
        Runner run;
        bool firstMeasure = false;
        bool spacingEnabled = true;
        ASSERT_EQ(run(dialog,
                      [&](CDialog* d) {
                          firstMeasure = Child<QRadioButton>(d, "firstMeasureRadioButton")->isChecked();
                          spacingEnabled = Child<QRadioButton>(d, "firstSystemRadioButton")->isEnabled();
                          Child<QCheckBox>(d, "unifySystemCheckBox")->click();
                          Child<QRadioButton>(d, "firstSystemRadioButton")->click();
                          Child<QCheckBox>(d, "unifyTimeSignaturesCheckBox")->click();
                          Click(d, QDialogButtonBox::Ok);
                      }),
                  IDOK);
        EXPECT_EQ(firstMeasure, keyBasis == 1);
        EXPECT_FALSE(spacingEnabled);
        const UnifyScoreOptions& o = dialog.m_options;
        EXPECT_EQ((std::vector<int>{o.unifyKeys, o.unifyTimes, o.unifyClefs, o.unifySpacing, o.keyBasis,
                                    o.spacingBasis, o.clefOption}),
                  (std::vector<int>{1, 1, 0, 1, keyBasis, 1, 0}));
    }
}

TEST(UnifyScoreDlgTest, TheDoNotLaunchBoxCountsEvenWhenCancelled)
{
    CUnifyScoreDlg dialog;
    dialog.m_bDoNotLaunch = 0;
    Runner run;
    ASSERT_EQ(run(dialog,
                  [&](CDialog* d) {
                      Child<QCheckBox>(d, "doNotLaunchCheckBox")->click();
                      Click(d, QDialogButtonBox::Cancel);
                  }),
              IDCANCEL);
    EXPECT_EQ(dialog.m_bDoNotLaunch, 1);
}

} // namespace qn::page_layout_dialogs_test
