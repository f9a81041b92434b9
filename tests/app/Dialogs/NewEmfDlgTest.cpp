// The New Score dialog, run for real through the modal seam: the template
// choices and the values they show, the custom shape kept between runs and
// kept within its ranges, the part form, the tempo and page setup it opens,
// and File New building the score it describes.
#include "../AppTestSupport.h"
#include "TestSupport.h"
#include "../TempoDialogAnswer.h"

#include "../score/Chunks/ChunkTestSupport.h"

#include "Dialogs/NewScore/NewEmfDlg.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::App;

constexpr unsigned kModeBits = CQuillatone4App::kModeRecognize | CQuillatone4App::kModeRefuseNewScore |
                               CQuillatone4App::kModeRetrieveAutoSaved | CQuillatone4App::kModeMidiDocument |
                               CQuillatone4Doc::kModeMidiDocumentToo | CQuillatone4App::kModeDrumTemplateScore |
                               CQuillatone4App::kModeDrumTrackPattern;

constexpr const char* kSpinNames[] = {"stavesPerSystemSpinBox", "numOfSystemsSpinBox",  "measuresInSystemSpinBox",
                                      "staffSpacingSpinBox",    "systemSpacingSpinBox", "lineSpacingSpinBox"};

template <typename Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
}

QNQtSpinBox* Spin(CDialog* dialog, int row)
{
    return Child<QNQtSpinBox>(dialog, kSpinNames[row]);
}

using test::Click;

// The six numbers shown, and whether they (and the clef check box) can be
// changed.
struct Shown
{
    std::vector<int> values;
    bool enabled = false;
    bool clefsEnabled = false;
    std::vector<std::string> entries;
    std::string chosen;
    std::string title;
    std::string typeLabel;
    bool titleEnabled = false;
    bool tempoEnabled = false;
};

Shown Look(CDialog* dialog)
{
    Shown shown;
    for (int row = 0; row < 6; ++row)
        shown.values.push_back(Spin(dialog, row)->value());
    shown.enabled = Spin(dialog, 0)->isEnabled() && Spin(dialog, 5)->isEnabled();
    shown.clefsEnabled = Child<QCheckBox>(dialog, "insertClefsCheckBox")->isEnabled();
    auto* list = Child<QComboBox>(dialog, "systemTypeComboBox");
    for (int i = 0; i < list->count(); ++i)
        shown.entries.push_back(list->itemText(i).toStdString());
    shown.chosen = list->currentText().toStdString();
    shown.title = dialog->GetSafeHwnd()->windowTitle().toStdString();
    shown.typeLabel = Child<QLabel>(dialog, "labelSystemType")->text().toStdString();
    shown.titleEnabled = Child<QLineEdit>(dialog, "titleLineEdit")->isEnabled();
    shown.tempoEnabled = Child<QPushButton>(dialog, "tempoPushButton")->isEnabled();
    return shown;
}

void Choose(CDialog* dialog, const std::string& entry)
{
    auto* list = Child<QComboBox>(dialog, "systemTypeComboBox");
    const int index = list->findText(QString::fromStdString(entry));
    ASSERT_GE(index, 0) << entry;
    list->setCurrentIndex(index);
}

// Types a number as the user does: into the spin box, which writes its text.
void Type(CDialog* dialog, int row, int value)
{
    Spin(dialog, row)->setValue(value);
}

// The application's settings as the global owner, the dialog's hidden
// settings at their defaults.
class NewEmfDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->ClearModeBits(kModeBits);
        App()->InitializeProperties();
        App()->InitializeHiddenProperties();
        SetCustom({2, 3, 4, 317, 400, 50});
        App()->SetHiddenPropertyValue_int(224, 0);
    }

    static void SetCustom(const std::vector<int>& values)
    {
        const unsigned ids[] = {225, 226, 230, 227, 228, 229};
        for (std::size_t i = 0; i < 6; ++i)
            App()->SetHiddenPropertyValue_int(ids[i], values[i]);
    }
    static std::vector<int> StoredCustom()
    {
        std::vector<int> values;
        for (unsigned id : {225u, 226u, 230u, 227u, 228u, 229u})
            values.push_back(App()->GetHiddenPropertyValue_int(id));
        return values;
    }

    // Runs the dialog (the part form with `part`); `act` is the user.  The
    // dialogs and messages it opens are answered by `inner` (Cancel when
    // none) and kept in `asked`.
    int Run(CNewEmfDlg& dialog, const std::function<void(CDialog*)>& act, bool part = false,
            std::function<QVariant(const ModalRequest&)> inner = {})
    {
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog && request.text == QStringLiteral("CNewEmfDlg"))
                return QVariant::fromValue(DialogModalAction(act));
            asked.push_back(request.text.toStdString());
            return inner ? inner(request) : QVariant(IDCANCEL);
        });
        return part ? dialog.DoPartModal(nullptr) : dialog.DoModal();
    }

    // Runs the new-score form, looks at it as it opened and presses a button.
    Shown OpenAndPress(CNewEmfDlg& dialog, QDialogButtonBox::StandardButton button, int expected)
    {
        Shown shown;
        EXPECT_EQ(Run(dialog, [&](CDialog* d) {
                      shown = Look(d);
                      Click(d, button);
                  }),
                  expected);
        return shown;
    }

    std::vector<std::string> asked;
    CSyncProgressScope m_sync;
    test::ScopedGlobalOwner m_global{App()};
};

TEST_F(NewEmfDlgTest, OpensWithTheTemplateChosenLastAndItsValuesFixed)
{
    CNewEmfDlg dialog;
    const Shown shown = OpenAndPress(dialog, QDialogButtonBox::Ok, IDOK);
    EXPECT_EQ(shown.title, "New Quillatone Document");
    EXPECT_EQ(shown.typeLabel, "System Type in Score");
    const std::vector<std::string> entries = {"Solo / Part", "Piano", "Vocal, Piano", "Solo, Piano", "TAB",
                                              "Guitar and TAB", "SA, TB", "SA, TB, Piano", "S, A, T, B",
                                              "S, A, T, B, Piano", "Duet", "Organ", "Quartet", "Quintet",
                                              "Small Orchestra", "Orchestra", "Drum", "Custom"};
    EXPECT_EQ(shown.entries, entries);
    EXPECT_EQ(shown.chosen, "Solo / Part");
    EXPECT_EQ(shown.values, (std::vector<int>{1, 8, 4, 490, 490, 47}));
    EXPECT_FALSE(shown.enabled);
    EXPECT_FALSE(shown.clefsEnabled);
    EXPECT_TRUE(shown.titleEnabled);
    EXPECT_EQ(dialog.m_ScoreSetup.m_nTemplate, 0);
    EXPECT_STREQ(dialog.m_ScoreSetup.m_strTitle.GetString(), "Untitled");
    // A new score's page: Letter portrait, its paper not chosen yet.
    EXPECT_EQ(dialog.m_PageInfo.m_nWidth, 77724);
    EXPECT_EQ(dialog.m_PageInfo.m_nHeight, 100584);
    EXPECT_EQ(dialog.m_PageInfo.m_nOrientation, 0);
    EXPECT_TRUE(asked.empty());
}

// Each row: the entry the user picks, what the six values then show, the
// clefs and keys of the first staves, and what OK hands on.
TEST_F(NewEmfDlgTest, EachTemplateChoiceShowsItsSystemAndHandsItOn)
{
    const struct
    {
        const char* entry;
        int record;
        std::vector<int> values;  // staves, systems, measures, staff, system and line spacing
        bool enabled;
        std::vector<int> clefs;
        std::vector<int> keys;
    } cases[] = {
        {"Piano", 1, {2, 4, 4, 316, 392, 43}, false, {1, 2}, {0, 0}},
        {"Organ", 11, {3, 3, 4, 428, 514, 50}, false, {1, 2, 9}, {0, 0, 0}},
        {"Quartet", 12, {4, 3, 4, 260, 373, 50}, false, {1, 1, 4, 2}, {0, 0, 0, 0}},
        {"Small Orchestra", 14, {11, 1, 5, 312, 312, 53}, false, {1, 1, 1, 2}, {0, 2, 0, 0}},
        // The custom entry shows the shape stored when OK was last pressed on it.
        // Its clefs stay those of the entry shown before.
        {"Custom", 17, {2, 3, 4, 317, 400, 50}, true, {1, 1}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        App()->SetHiddenPropertyValue_int(224, 0);
        CNewEmfDlg dialog;
        Shown shown;
        ASSERT_EQ(Run(dialog, [&](CDialog* d) {
                      Choose(d, c.entry);
                      shown = Look(d);
                      Click(d, QDialogButtonBox::Ok);
                  }),
                  IDOK);
        EXPECT_EQ(shown.values, c.values);
        EXPECT_EQ(shown.enabled, c.enabled);
        EXPECT_EQ(shown.clefsEnabled, c.enabled);
        EXPECT_EQ(dialog.m_ScoreSetup.m_nTemplate, c.record);
        EXPECT_EQ(App()->GetHiddenPropertyValue_int(224), c.record) << "kept for the next score";
        EXPECT_EQ(dialog.m_ScoreSetup.m_nStaves, c.values[0]);
        EXPECT_EQ(dialog.m_ScoreSetup.m_nSystems, c.values[1]);
        EXPECT_EQ(dialog.m_ScoreSetup.m_nMeasuresPerSystem, c.values[2]);
        EXPECT_EQ(dialog.m_ScoreSetup.m_nLineSpacing, c.values[5]);
        EXPECT_EQ(dialog.m_SystemSetup.m_nStaves, c.values[0]);
        for (std::size_t i = 0; i < c.clefs.size(); ++i) {
            EXPECT_EQ(dialog.m_ScoreSetup.m_aClefs[i], c.clefs[i]) << i;
            EXPECT_EQ(dialog.m_ScoreSetup.m_aKeys[i], c.keys[i]) << i;
        }
    }
}

TEST_F(NewEmfDlgTest, TheCustomShapeIsKeptWithItsSystemSpacingNeverBelowTheStaffSpacing)
{
    CNewEmfDlg dialog;
    ASSERT_EQ(Run(dialog, [&](CDialog* d) {
                  Choose(d, "Custom");
                  Type(d, 0, 3);
                  Type(d, 1, 5);
                  Type(d, 2, 6);
                  Type(d, 3, 400);
                  Type(d, 4, 200);
                  Type(d, 5, 60);
                  Click(d, QDialogButtonBox::Ok);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_ScoreSetup.m_nSystemSpacing, 400);
    EXPECT_EQ(dialog.m_SystemSetup.m_nStaves, 3);
    EXPECT_EQ(dialog.m_SystemSetup.m_nSystemsPerPage, 5);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog.m_SystemSetup.m_staves[i].distance, 400) << i;
        EXPECT_EQ(dialog.m_SystemSetup.m_staves[i].templateIndex, i) << i;
    }
    EXPECT_EQ(StoredCustom(), (std::vector<int>{3, 5, 6, 400, 400, 60}));

    // The next run opens on the custom entry with those values, ready to be
    // changed.
    CNewEmfDlg next;
    const Shown shown = OpenAndPress(next, QDialogButtonBox::Cancel, IDCANCEL);
    EXPECT_EQ(shown.chosen, "Custom");
    EXPECT_EQ(shown.values, (std::vector<int>{3, 5, 6, 400, 400, 60}));
    EXPECT_TRUE(shown.enabled);
}

TEST_F(NewEmfDlgTest, AStaffCountBeyondTheLimitIsRefusedAndTheDialogStaysOpen)
{
    App()->SetHiddenPropertyValue_int(224, 17);
    CNewEmfDlg dialog;
    int highest = 0;
    bool openAfterOk = false;
    const int result = Run(
        dialog,
        [&](CDialog* d) {
            highest = Spin(d, 0)->maximum();
            Type(d, 0, 500);  // the spin box stops at the limit
            EXPECT_EQ(Spin(d, 0)->value(), CNewEmfDlg::kStaffLimit);
            // A value text beyond it, as a program would write it.
            Spin(d, 0)->GetRelatedLineEdit()->blockSignals(true);
            Spin(d, 0)->GetRelatedLineEdit()->setText(QStringLiteral("65"));
            Spin(d, 0)->GetRelatedLineEdit()->blockSignals(false);
            Click(d, QDialogButtonBox::Ok);
            openAfterOk = d->GetSafeHwnd()->isVisible();
            Click(d, QDialogButtonBox::Cancel);
        },
        false, [](const ModalRequest&) { return QVariant(IDOK); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(highest, 64);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(asked.size(), 1u) << "the range is told once";
    EXPECT_EQ(StoredCustom(), (std::vector<int>{2, 3, 4, 317, 400, 50})) << "nothing stored";
}

TEST_F(NewEmfDlgTest, StoredCustomValuesOutsideTheirRangesOpenWithinThem)
{
    App()->SetHiddenPropertyValue_int(224, 17);
    SetCustom({0, 99, -4, 5000, 1, 1000});
    CNewEmfDlg dialog;
    const Shown shown = OpenAndPress(dialog, QDialogButtonBox::Ok, IDOK);
    EXPECT_EQ(shown.values, (std::vector<int>{1, 32, 1, 720, 120, 180}));
    EXPECT_TRUE(asked.empty()) << "OK is not refused";
}

TEST_F(NewEmfDlgTest, ThePartFormOffersThePartTemplatesAndHandsOnTheRecordIndex)
{
    App()->SetHiddenPropertyValue_int(224, 15);
    CNewEmfDlg dialog;
    Shown shown;
    Shown afterChoice;
    ASSERT_EQ(Run(
                  dialog,
                  [&](CDialog* d) {
                      shown = Look(d);
                      Choose(d, "Duet");
                      afterChoice = Look(d);
                      Click(d, QDialogButtonBox::Ok);
                  },
                  true),
              IDOK);
    EXPECT_EQ(shown.entries, (std::vector<std::string>{"Solo / Part", "Piano", "Duet", "Organ"}));
    EXPECT_EQ(shown.chosen, "Solo / Part");
    EXPECT_EQ(shown.title, "New Part Settings");
    EXPECT_EQ(shown.typeLabel, "System Type in Part");
    EXPECT_FALSE(shown.titleEnabled);
    EXPECT_FALSE(shown.tempoEnabled);
    EXPECT_EQ(afterChoice.values, (std::vector<int>{2, 5, 4, 360, 420, 50}));
    EXPECT_EQ(dialog.m_ScoreSetup.m_nTemplate, 10);
    EXPECT_EQ(dialog.MapScoreType(2), 10);
    EXPECT_EQ(dialog.MapScoreType(3), 11);
    EXPECT_EQ(dialog.MapScoreType(7), 7);
    // The new-score form lists the duet at its own place next time.
    EXPECT_EQ(App()->GetHiddenPropertyValue_int(224), 10);
}

TEST_F(NewEmfDlgTest, TheTempoDialogsAnswerBecomesTheTempoUnlessCancelled)
{
    const struct
    {
        const char* name;
        QVariant answer;
        std::vector<int> tempo;  // note value, dots, beats per minute
    } cases[] = {
        {"cancelled", test::TempoDialogAnswer("half", 40, false), {4, 0, 120}},
        {"dotted quarter at 60", test::TempoDialogAnswer("dotted quarter", 60, true), {4, 1, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        CNewEmfDlg dialog;
        ASSERT_EQ(Run(
                      dialog,
                      [&](CDialog* d) {
                          Child<QPushButton>(d, "tempoPushButton")->click();
                          Click(d, QDialogButtonBox::Ok);
                      },
                      false, [&](const ModalRequest&) { return c.answer; }),
                  IDOK);
        EXPECT_EQ(asked, std::vector<std::string>{"CTempoDlg"});
        EXPECT_EQ((std::vector<int>{dialog.m_ScoreSetup.m_nTempoNoteValue, dialog.m_ScoreSetup.m_nTempoDots,
                                    dialog.m_ScoreSetup.m_nTempoValue}),
                  c.tempo);
    }
}

TEST_F(NewEmfDlgTest, ThePageSetupEditsACopyThatOnlyOkTakes)
{
    const struct
    {
        const char* name;
        QDialogButtonBox::StandardButton button;
        int paper, orientation, width;  // the width of OK's page
    } cases[] = {
        {"OK on A4 landscape", QDialogButtonBox::Ok, 1, 1, 106920},
        // Apply writes the library but the new score's pages stay.
        {"applied", QDialogButtonBox::Apply, 0, 0, 77724},
        {"cancelled", QDialogButtonBox::Cancel, 0, 0, 77724},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNewEmfDlg dialog;
        dialog.m_PageTemplates.m_nMode = 1;
        dialog.m_PageTemplates.m_nPaper = 0;
        dialog.m_PageTemplates.m_nOrientation = 0;
        const CPageInfoManager before = dialog.m_PageTemplates;
        bool allParts = true;
        ASSERT_EQ(Run(
                      dialog,
                      [&](CDialog* d) {
                          Child<QPushButton>(d, "pageSetupPushButton")->click();
                          Click(d, QDialogButtonBox::Ok);
                      },
                      false,
                      [&](const ModalRequest& request) -> QVariant {
                          if (request.text != QStringLiteral("CDialogDocumentPageSetup"))
                              return QVariant(IDCANCEL);
                          return QVariant::fromValue(DialogModalAction([&](CDialog* setup) {
                              allParts = !Child<QCheckBox>(setup, "checkBoxAllParts")->isHidden();
                              auto* paper = Child<QComboBox>(setup, "comboBoxTypes");
                              paper->setCurrentIndex(paper->findText(QStringLiteral("A4 (210 x 297 mm)")));
                              auto* turned = Child<QComboBox>(setup, "comboBoxOrientation");
                              turned->setCurrentIndex(turned->findText(QStringLiteral("Landscape")));
                              Click(setup, c.button);
                          }));
                      }),
                  IDOK);
        EXPECT_FALSE(allParts) << "a new score has one part";
        EXPECT_EQ(dialog.m_PageTemplates.m_nPaper, c.paper);
        EXPECT_EQ(dialog.m_PageTemplates.m_nOrientation, c.orientation);
        if (c.button == QDialogButtonBox::Ok)
            EXPECT_EQ(dialog.m_PageTemplates.GetPageAtPosition(kPageLooseLeaf).m_nWidth, c.width);
        else
            EXPECT_EQ(dialog.m_PageTemplates, before);
    }
}

TEST_F(NewEmfDlgTest, ThePageFitTestCountsEveryStaffOfEverySystem)
{
    CNewEmfDlg dialog;
    ASSERT_EQ(Run(dialog, [&](CDialog* d) { Click(d, QDialogButtonBox::Ok); }), IDOK);
    EXPECT_TRUE(dialog.VerifyPageLayout()) << "eight solo systems fit a Letter page";
    dialog.m_ScoreSetup.m_nSystems = 32;
    EXPECT_FALSE(dialog.VerifyPageLayout());
}

// --- File New -------------------------------------------------------------------------

TEST_F(NewEmfDlgTest, APianoScoreChosenInTheDialogIsWhatFileNewBuilds)
{
    CQuillatone4Doc doc;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog)
            return QVariant(IDOK);
        return QVariant::fromValue(DialogModalAction([](CDialog* d) {
            Choose(d, "Piano");
            Child<QLineEdit>(d, "titleLineEdit")->setText(QStringLiteral("Minuet in G"));
            Child<QLineEdit>(d, "composerLineEdit")->setText(QStringLiteral("Petzold"));
            Click(d, QDialogButtonBox::Ok);
        }));
    });
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.HasScore());
    CScore* score = doc.GetScore();
    EXPECT_STREQ(score->GetTitle().GetString(), "Minuet in G");
    EXPECT_STREQ(score->GetComposer().GetString(), "Petzold");
    ASSERT_EQ(score->GetPartCount(), 1);
    CPart* part = score->GetPart(0);
    CSystemManager* manager = part->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfStaffs(), 2);
    const int clefs[] = {kClefTreble, kClefBass};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        CMeasure* first = manager->GetStaffRef(s)->GetMeasure(0);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->GetZeroClef(), nullptr);
        EXPECT_EQ(first->GetZeroClef()->GetClefType(), clefs[s]);
        ASSERT_NE(first->GetKeySignature(), nullptr);
        EXPECT_EQ(first->GetKeySignature()->GetAccidentalCount(), 0);
    }
    // Common time, four systems of four measures on the first page.
    CTimeSignatureChunk* time = manager->GetFirstSystem()->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetNumerator(), 4);
    EXPECT_EQ(time->GetDenominator(), 0);
    EXPECT_EQ(manager->GetNumOfSystems(), 16u);
    EXPECT_GE(part->GetNumberOfPages(), 1);
}

TEST_F(NewEmfDlgTest, CancelInTheDialogMakesNothing)
{
    CQuillatone4Doc doc;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog)
            return QVariant(IDOK);
        return QVariant::fromValue(DialogModalAction([](CDialog* d) {
            Choose(d, "Orchestra");
            Click(d, QDialogButtonBox::Cancel);
        }));
    });
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_FALSE(doc.HasScore());
    EXPECT_FALSE(doc.HasMidi());
}

} // namespace
} // namespace qn
