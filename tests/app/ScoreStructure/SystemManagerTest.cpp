// The System Manager run for real through the modal seam on a score view:
// its rows across parts, the allow table of its two selectors, the row,
// voice and apply check boxes, cell editing, and Apply at every reach,
// each Apply checked on the saved score and as one undo step.
#include "../ScoreViewTestSupport.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "UI/Structure/EMFSystemDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace system_manager_test {

using test::App;
using test::SaveBytes;

constexpr unsigned int kTipSetting = 539;
constexpr unsigned int kDataLossSetting = 770;

// Three staves (Soprano, Alto, Tenor) through three systems, one a line;
// the first system shows Soprano and Alto only.  Alto has notes in voices
// 1 and 2, Tenor in voice 1.  With `secondPart`, a part of one staff
// ("Piano") comes first.
// Two staves (Upper, Lower) shown in each of two systems.
std::vector<char> DuetBytes()
{
    test::ChunkScore s(2);
    s.AddStaff();
    s.staff(0)->SetNameDirect("Upper", "U.");
    s.staff(1)->SetNameDirect("Lower", "L.");
    for (int system = 0; system < 2; ++system)
        for (int staff = 0; staff < 2; ++staff)
            s.AddNote(s.AddStem(s.AddEvent(s.measureOf(staff, system), 3000), 0), 0x8004 - 4 * staff);
    s.Settle();
    s.LayOutAtFavouriteWidth();
    s.score().RearrangePages(s.score().GetPart(0));
    return SaveBytes(s.score());
}

std::vector<char> ChoirBytes(bool secondPart = false, const char* tenor = "Tenor")
{
    test::ChunkScore s(3);
    s.AddStaff();
    s.AddStaff();
    s.staff(0)->SetNameDirect("Soprano", "S.");
    s.staff(1)->SetNameDirect("Alto", "A.");
    s.staff(2)->SetNameDirect(tenor, "T.");
    for (int system = 0; system < 3; ++system)
        for (int staff = 0; staff < 3; ++staff)
            s.measureOf(staff, system)->SetVisibleDirect(system > 0 || staff < 2);
    for (int system = 0; system < 3; ++system) {
        s.AddNote(s.AddStem(s.AddEvent(s.measureOf(1, system), 3000), 0), 0x8004);
        s.AddNote(s.AddStem(s.AddEvent(s.measureOf(1, system), 9000), 1), 0x8002);
        s.AddNote(s.AddStem(s.AddEvent(s.measureOf(2, system), 3000), 0), 0x8000);
    }
    if (secondPart) {
        CPart* piano = s.score().InsertPart(nullptr, 0);
        piano->GetSystemManager()->GetStaffRef(0)->SetNameDirect("Piano", "Pno.");
    }
    s.Settle();
    s.LayOutAtFavouriteWidth();
    for (int p = 0; p < s.score().GetPartCount(); ++p)
        s.score().RearrangePages(s.score().GetPart(p));
    return SaveBytes(s.score());
}

template <class Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
}

QListWidget* List(CDialog* dialog)
{
    return Child<QListWidget>(dialog, "listWidget");
}

void Click(CDialog* dialog, const char* name)
{
    Child<QAbstractButton>(dialog, name)->click();
}

void Ok(CDialog* dialog)
{
    Child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
}

void Cancel(CDialog* dialog)
{
    Child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
}

void ChooseApplyTo(CDialog* dialog, const char* level)
{
    QComboBox* combo = Child<QComboBox>(dialog, "comboBoxApplyTo");
    combo->setCurrentIndex(combo->findText(QString::fromLatin1(level)));
}

void ChooseScope(CDialog* dialog, const char* scope)
{
    QComboBox* combo = Child<QComboBox>(dialog, "comboBoxControllingSystem");
    combo->setCurrentIndex(combo->findText(QString::fromLatin1(scope)));
}

void Tick(CDialog* dialog, int row, bool on)
{
    List(dialog)->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// What the rows show: "+" ticked, "-" not, "x" disabled, then the text.
std::string Rows(CDialog* dialog)
{
    std::string text;
    QListWidget* list = List(dialog);
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        text += item->checkState() == Qt::Checked ? "+" : "-";
        if ((item->flags() & Qt::ItemIsEnabled) == 0)
            text += "x";
        text += item->text().toStdString() + "|";
    }
    return text;
}

class SystemManagerTest : public test::ScoreWindowFixture
{
protected:
    void SetUp() override
    {
        ScoreWindowFixture::SetUp();
        App()->SetPropertyValue_bool(kTipSetting, false);
        App()->SetPropertyValue_bool(kDataLossSetting, true);
    }

    CQuillatone4View* OpenChoir(bool secondPart = false, const char* tenor = "Tenor")
    {
        CQuillatone4View* view = OpenBytes(ChoirBytes(secondPart, tenor));
        if (view != nullptr && secondPart)
            view->GetScoreContext()->ChangeToNextPart();
        return view;
    }

    // Runs the System Manager; `act` plays the user.  Message boxes are
    // answered by `box` (IDOK when none) and recorded.
    int Run(CQuillatone4View* view, const std::function<void(CEMFSystemDlg*)>& act,
            const std::function<QVariant(const ModalRequest&)>& box = {})
    {
        m_boxes.clear();
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog &&
                request.text == QStringLiteral("CEMFSystemDlg"))
                return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
                    act(static_cast<CEMFSystemDlg*>(running));
                    // A first Cancel may only close an open cell editor.
                    for (int i = 0; i < 2 && running->GetSafeHwnd() != nullptr && running->GetSafeHwnd()->isVisible(); ++i)
                        Cancel(running);
                }));
            m_boxes.push_back(request.text.toStdString());
            return box ? box(request) : QVariant(IDOK);
        });
        int result = -1;
        view->ShowSystemManagerDlg(false);
        result = 0;
        return result;
    }

    CScore& Score() { return *m_doc->GetScore(); }
    CUndoManager& Undo() { return m_doc->GetUndoManager(); }
    CSystemManager& Manager() { return *Score().GetPart(Score().GetPartCount() - 1)->GetSystemManager(); }
    // Which measures of a staff are shown, one digit per system.
    std::string Shown(int staff)
    {
        std::string text;
        for (int k = 0; k < static_cast<int>(Manager().GetNumOfSystems()); ++k)
            text += Manager().GetStaffRef(staff)->GetMeasure(k)->IsVisible() ? "1" : "0";
        return text;
    }
    // The step the apply leaves, checked against full saves.
    void ExpectOneStep(const std::vector<char>& before, unsigned int captionId = 44113)
    {
        const std::vector<char> after = SaveBytes(Score());
        EXPECT_NE(after, before);
        ASSERT_EQ(Undo().GetUndoStackLength(), 1u);
        EXPECT_EQ(Undo().GetLastOperation()->GetCaptionID(), captionId);
        ASSERT_TRUE(Undo().Undo());
        EXPECT_TRUE(SaveBytes(Score()) == before) << "undo";
        ASSERT_TRUE(Undo().Redo());
        EXPECT_TRUE(SaveBytes(Score()) == after) << "redo";
    }

    std::vector<std::string> m_boxes;
};

TEST_F(SystemManagerTest, TheRowsListEveryPartAndTickWhatTheSystemShows)
{
    CQuillatone4View* view = OpenChoir(true);
    ASSERT_NE(view, nullptr);
    std::string rows;
    std::string title;
    bool voiceKeep = false;
    Run(view, [&](CEMFSystemDlg* dialog) {
        title = dialog->GetSafeHwnd()->windowTitle().toStdString();
        rows = Rows(dialog);
        List(dialog)->setCurrentRow(2);
        voiceKeep = Child<QCheckBox>(dialog, "checkBoxVoice2")->isChecked();
    });
    EXPECT_EQ(title, "System Manager");
    // The piano's row is greyed with no voices; the current part's voices
    // show where the current system uses them (Tenor is not shown there).
    EXPECT_EQ(rows, "-x\tPiano\tPno.\t\t\t\t|+\tSoprano\tS.\t\t\t\t|+\tAlto\tA.\tGrand Piano\tGrand Piano\t\t|-\tTenor\tT.\t\t\t\t|");
    EXPECT_TRUE(voiceKeep);
}

TEST_F(SystemManagerTest, SuperModeShowsThePartsVoicesAndTheTipComesUntilTicked)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    App()->SetPropertyValue_bool(kTipSetting, true);
    std::string rows;
    for (int run = 0; run < 3; ++run)
        Run(
            view,
            [&](CEMFSystemDlg* dialog) {
                QCoreApplication::processEvents();
                ChooseScope(dialog, "Super");
                rows = Rows(dialog);
            },
            [&](const ModalRequest& request) -> QVariant {
                EXPECT_EQ(request.caption.toStdString(), "Adding Part to Super System");
                return QVariantList{IDOK, run == 1 ? 1 : 0};
            });
    EXPECT_EQ(rows, "+\tSoprano\tS.\t\t\t\t|+\tAlto\tA.\tGrand Piano\tGrand Piano\t\t|+\tTenor\tT.\tGrand Piano\t\t\t|");
    EXPECT_FALSE(App()->GetPropertyValue_bool(kTipSetting)) << "ticked in the second run";
}

// Which controls the two selectors leave enabled: row checks, voice
// checks, Visibility, Part names, Voices, Insert Above, Insert Below,
// Remove, and whether a name cell opens.
TEST_F(SystemManagerTest, TheAllowTableDecidesWhatCanBeChanged)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        const char* scope;
        const char* level;
        const char* enabled;
    };
    const Case cases[] = {
        {"Active", "System", "RV v-- --"},       {"Active", "System +", "RV v-- --"},
        {"Active", "Score \\ Part", "RV vp- --N"}, {"Active", "Super System", "-- -p- --N"},
        {"Active", "All", "RV vp- --N"},          {"Super", "System", "-- -p- IIXN"},
        {"Super", "System +", "-- -p- IIXN"},     {"Super", "Score \\ Part", "-- -p- IIXN"},
        {"Super", "Super System", "-- -p- IIXN"}, {"Super", "All", "-- -p- IIXN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scope) + " / " + c.level);
        std::string enabled;
        Run(view, [&](CEMFSystemDlg* dialog) {
            ChooseScope(dialog, c.scope);
            ChooseApplyTo(dialog, c.level);
            List(dialog)->setCurrentRow(1);
            const auto on = [&](const char* name, char letter) {
                enabled += Child<QWidget>(dialog, name)->isEnabled() ? letter : '-';
            };
            enabled += (List(dialog)->item(1)->flags() & Qt::ItemIsUserCheckable) != 0 ? 'R' : '-';
            on("checkBoxVoice1", 'V');
            enabled += ' ';
            on("checkBoxVisibility", 'v');
            on("checkBoxPartNames", 'p');
            on("checkBoxVoices", '-');
            enabled += ' ';
            on("btnInsertAbove", 'I');
            on("btnInsertBelow", 'I');
            if (std::string(c.scope) == "Super")
                on("btnRemove", 'X');
            dialog->TryToBeginListEdit(1);
            enabled += dialog->IsListEditMode() ? "N" : "";
        });
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST_F(SystemManagerTest, ApplyToTheWholePartShowsATickedStaffInEverySystem)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Shown(2), "011");
    const std::vector<char> before = SaveBytes(Score());
    Run(view, [&](CEMFSystemDlg* dialog) {
        ChooseApplyTo(dialog, "Score \\ Part");
        Tick(dialog, 2, true);
        EXPECT_TRUE(Child<QCheckBox>(dialog, "checkBoxVisibility")->isChecked()) << "ticking a staff ticks it";
        Ok(dialog);
    });
    EXPECT_TRUE(m_boxes.empty()) << "nothing was hidden: no question";
    EXPECT_EQ(Shown(2), "111");
    ExpectOneStep(before);
}

TEST_F(SystemManagerTest, ApplyToTheSystemHidesAStaffOnTheCurrentLineOnly)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    view->GetScoreContext()->ChangeToNextSystem();
    const std::vector<char> before = SaveBytes(Score());
    for (const char* level : {"System", "System +"}) {
        SCOPED_TRACE(level);
        Run(view, [&](CEMFSystemDlg* dialog) {
            ChooseApplyTo(dialog, level);
            Tick(dialog, 1, false);
            EXPECT_TRUE(Child<QCheckBox>(dialog, "checkBoxVisibility")->isChecked()) << "ticking a staff ticks it";
            Click(dialog, "btnApply");
        });
        EXPECT_TRUE(m_boxes.empty()) << "Apply never asks";
        EXPECT_EQ(Shown(1), std::string(level) == "System" ? "101" : "100");
        EXPECT_EQ(Manager().GetStaffRef(1)->GetMeasure(1)->GetNumVEs(), 0) << "its notes went";
        EXPECT_GT(Manager().GetStaffRef(1)->GetMeasure(0)->GetNumVEs(), 0);
        ExpectOneStep(before);
        ASSERT_TRUE(Undo().Undo());
        Undo().RemoveRedoOperations();
        // Laid out again, as the program does after an undo.
        Score().RearrangePages(nullptr);
    }
}

TEST_F(SystemManagerTest, ApplyToAllDeletesTheStavesTheSystemDoesNotShow)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    const std::vector<char> before = SaveBytes(Score());
    Run(view, [&](CEMFSystemDlg* dialog) {
        ChooseApplyTo(dialog, "All");
        Click(dialog, "checkBoxVisibility");
        Click(dialog, "btnApply");
    });
    ASSERT_EQ(Manager().GetNumOfStaffs(), 2);
    EXPECT_EQ(std::string(Manager().GetStaffRef(1)->GetName().GetString()), "Alto");
    EXPECT_EQ(Shown(0), "111");
    ExpectOneStep(before);
}

TEST_F(SystemManagerTest, OkAfterHidingAsksAndOkNewLeavesTheScore)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    const std::vector<char> before = SaveBytes(Score());
    struct Case
    {
        const char* name;
        QVariant answer;  // to the data-loss question
        bool asked;
        bool applied;
        bool askAfter;
    };
    const Case cases[] = {
        {"Escape is Cancel", QVariant(IDCANCEL), true, false, true},
        {"OK-New", QVariant(IDYES), true, false, true},
        {"OK, the box ticked", QVariant(QVariantList{IDNO, 1}), true, true, false},
        {"switched off", QVariant(IDNO), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool open = false;
        Run(
            view,
            [&](CEMFSystemDlg* dialog) {
                ChooseApplyTo(dialog, "Score \\ Part");
                Tick(dialog, 0, false);
                EXPECT_TRUE(Child<QCheckBox>(dialog, "checkBoxVisibility")->isChecked()) << "ticking a staff ticks it";
                Ok(dialog);
                open = dialog->GetSafeHwnd()->isVisible();
            },
            [&](const ModalRequest&) { return c.answer; });
        EXPECT_EQ(m_boxes.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(open, !c.asked || c.answer == QVariant(IDCANCEL) ? !c.applied && c.asked : false);
        EXPECT_EQ(Undo().GetUndoStackLength(), c.applied ? 1u : 0u);
        EXPECT_EQ(App()->GetPropertyValue_bool(kDataLossSetting), c.askAfter);
        if (c.applied) {
            EXPECT_EQ(Shown(0), "000");
            ASSERT_TRUE(Undo().Undo());
            Undo().RemoveRedoOperations();
            Score().RearrangePages(nullptr);
        }
        EXPECT_TRUE(SaveBytes(Score()) == before);
    }
}

TEST_F(SystemManagerTest, VisibilityWithNoStaffTickedIsRefused)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    const std::vector<char> before = SaveBytes(Score());
    Run(view, [&](CEMFSystemDlg* dialog) {
        Tick(dialog, 0, false);
        Tick(dialog, 1, false);
        EXPECT_TRUE(Child<QCheckBox>(dialog, "checkBoxVisibility")->isChecked()) << "ticking a staff ticks it";
        Click(dialog, "btnApply");
    });
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "At least one staff must be checked to apply visibility.");
    EXPECT_TRUE(SaveBytes(Score()) == before);
    EXPECT_EQ(Undo().GetUndoStackLength(), 0u);
}

TEST_F(SystemManagerTest, AnEmptyApplyLeavesNoStep)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    Run(view, [&](CEMFSystemDlg* dialog) {
        EXPECT_FALSE(Child<QWidget>(dialog, "btnApply")->isEnabled()) << "nothing pending";
        dialog->OnApply();
        Click(dialog, "checkBoxVoices");
        Click(dialog, "btnApply");
    });
    EXPECT_EQ(Undo().GetUndoStackLength(), 0u);
}

TEST_F(SystemManagerTest, ANameTypedInItsCellIsAppliedOnTheSecondOk)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    const std::vector<char> before = SaveBytes(Score());
    bool openAfterFirst = false;
    Run(view, [&](CEMFSystemDlg* dialog) {
        ChooseApplyTo(dialog, "Score \\ Part");
        List(dialog)->setCurrentRow(1);
        dialog->TryToBeginListEdit(1);
        ASSERT_TRUE(dialog->IsListEditMode());
        QComboBox* names = Child<QComboBox>(dialog, "popupComboBoxPartName");
        names->setEditText(QStringLiteral("  Contralto and Mezzo  "));
        Ok(dialog);
        openAfterFirst = dialog->GetSafeHwnd()->isVisible();
        EXPECT_FALSE(dialog->IsListEditMode());
        EXPECT_NE(Rows(dialog).find("\tContralto and Mezzo\tContralto and .\t"), std::string::npos) << Rows(dialog);
        Ok(dialog);
    });
    EXPECT_TRUE(openAfterFirst) << "the first OK only commits the cell";
    EXPECT_EQ(std::string(Manager().GetStaffRef(1)->GetName().GetString()), "Contralto and Mezzo");
    EXPECT_EQ(std::string(Manager().GetStaffRef(1)->GetNameAbbr().GetString()), "Contralto and .");
    ExpectOneStep(before);
}

TEST_F(SystemManagerTest, NamesMatchOtherStavesIgnoringCase)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    Run(view, [&](CEMFSystemDlg* dialog) {
        ChooseScope(dialog, "Super");
        dialog->m_infoMaster.SetVoiceInstrIdxMaster(0, 2, 52);
        List(dialog)->setCurrentRow(2);
        dialog->TryToBeginListEdit(1);
        QComboBox* names = Child<QComboBox>(dialog, "popupComboBoxPartName");
        // Each name once, then the templates.
        EXPECT_EQ(names->itemText(0).toStdString(), "Soprano");
        EXPECT_EQ(names->itemText(2).toStdString(), "Tenor");
        names->setEditText(QStringLiteral("SOPRANO"));
        Ok(dialog);
        const CMasterSystemInfoStaff& entry = dialog->m_infoMaster.m_entries[2];
        EXPECT_EQ(std::string(entry.m_strName.GetString()), "Soprano");
        EXPECT_EQ(std::string(entry.m_strAbbr.GetString()), "S.");
        EXPECT_EQ(entry.m_anInstr[2], 52);
        // Its own name in other letters keeps it as it was.
        List(dialog)->setCurrentRow(1);
        dialog->TryToBeginListEdit(1);
        names->setEditText(QStringLiteral("aLTO"));
        Ok(dialog);
        EXPECT_EQ(std::string(dialog->m_infoMaster.m_entries[1].m_strName.GetString()), "Alto");
        // Cancel with an editor open drops the edit and stays.
        dialog->TryToBeginListEdit(2);
        Child<QLineEdit>(dialog, "popupLineEditAbbr")->setText(QStringLiteral("Dropped"));
        Cancel(dialog);
        EXPECT_TRUE(dialog->GetSafeHwnd()->isVisible());
        EXPECT_EQ(std::string(dialog->m_infoMaster.m_entries[1].m_strAbbr.GetString()), "A.");
    });
}

TEST_F(SystemManagerTest, OnlyTheExactNameDrumMakesAPercussionStaff)
{
    for (const char* name : {"Drum", "drum"}) {
        SCOPED_TRACE(name);
        CQuillatone4View* view = OpenChoir(false, name);
        ASSERT_NE(view, nullptr);
        Run(view, [&](CEMFSystemDlg* dialog) {
            ChooseScope(dialog, "Super");
            Click(dialog, "checkBoxPartNames");
            Ok(dialog);
        });
        EXPECT_EQ(Manager().GetStaffRef(2)->IsPercussionStaff(), std::string(name) == "Drum");
        App()->CloseAllDocuments(1);
    }
}

TEST_F(SystemManagerTest, InsertAboveCreatesAStaffShownAtTheNextApply)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    std::string rows;
    std::string shownBeforeApply;
    Run(view, [&](CEMFSystemDlg* dialog) {
        ChooseScope(dialog, "Super");
        List(dialog)->setCurrentRow(1);
        Click(dialog, "btnInsertAbove");
        rows = Rows(dialog);
        EXPECT_TRUE(Child<QCheckBox>(dialog, "checkBoxVisibility")->isChecked());
        EXPECT_EQ(Child<QComboBox>(dialog, "comboBoxControllingSystem")->currentText().toStdString(), "Active");
        EXPECT_EQ(Manager().GetNumOfStaffs(), 4);
        shownBeforeApply = Shown(1);
        ChooseApplyTo(dialog, "System");
        Click(dialog, "btnApply");
    });
    ASSERT_EQ(Manager().GetNumOfStaffs(), 4);
    EXPECT_EQ(shownBeforeApply, "000") << "shown at the next Apply";
    EXPECT_EQ(Shown(1).substr(0, 1), "1") << "shown by the Apply";
    EXPECT_EQ(rows.substr(0, rows.find('|', rows.find('|') + 1) + 1).substr(rows.find('|') + 1, 1), "+");
    ASSERT_EQ(Undo().GetUndoStackLength(), 1u) << "the insertion and the Apply are one step";
    EXPECT_EQ(Undo().GetLastOperation()->GetCaptionID(), 44113u);
}

// Insert Below on the super system: the new staff's row shows, ticked,
// below the chosen one; OK shows the staff and the insertion with what OK
// applied is one step that undo takes back to the score before the dialog
// (they were two, the first leaving a hidden staff).
TEST_F(SystemManagerTest, InsertBelowShowsTheNewRowAndOkIsOneStep)
{
    struct Case
    {
        bool duet;  // else the choir
        int chosen;
        int staves;  // after
    };
    for (const Case& c : {Case{false, 0, 4}, Case{false, 1, 4}, Case{true, 0, 3}, Case{true, 1, 3}}) {
        const int chosen = c.chosen;
        SCOPED_TRACE(std::string(c.duet ? "duet" : "choir") + ", below row " + std::to_string(chosen));
        CQuillatone4View* view = c.duet ? OpenBytes(DuetBytes()) : OpenChoir();
        ASSERT_NE(view, nullptr);
        const std::vector<char> before = SaveBytes(Score());
        std::string rowsBefore;
        std::string rowsAfter;
        Run(view, [&](CEMFSystemDlg* dialog) {
            ChooseScope(dialog, "Super");
            rowsBefore = Rows(dialog);
            List(dialog)->setCurrentRow(chosen);
            Click(dialog, "btnInsertBelow");
            rowsAfter = Rows(dialog);
            // The list's view shows every row (it once kept the rows it had
            // before, the last one left out).
            QCoreApplication::processEvents();
            QListWidget* list = List(dialog);
            for (int row = 0; row < list->count(); ++row)
                EXPECT_TRUE(list->visualItemRect(list->item(row)).isValid()) << "row " << row << " not laid out";
            ChooseApplyTo(dialog, "System");
            Ok(dialog);
        });
        // Every row of before is still there, and the new one is ticked
        // below the chosen one.
        std::vector<std::string> was;
        std::vector<std::string> now;
        for (std::size_t at = 0, next = 0; (next = rowsBefore.find('|', at)) != std::string::npos; at = next + 1)
            was.push_back(rowsBefore.substr(at + 1, next - at - 1));
        for (std::size_t at = 0, next = 0; (next = rowsAfter.find('|', at)) != std::string::npos; at = next + 1)
            now.push_back(rowsAfter.substr(at, next - at));
        ASSERT_EQ(now.size(), was.size() + 1) << rowsBefore << " then " << rowsAfter;
        // The names (the voices shown follow the system the dialog turns to).
        const auto names = [](const std::string& row) { return row.substr(0, row.find('\t', row.find('\t', 1) + 1)); };
        for (std::size_t k = 0; k < was.size(); ++k)
            EXPECT_EQ(names(now[k < static_cast<std::size_t>(chosen) + 1 ? k : k + 1].substr(1)), names(was[k]))
                << rowsAfter;
        EXPECT_EQ(now[static_cast<std::size_t>(chosen) + 1].substr(0, 1), "+") << rowsAfter;
        ASSERT_EQ(Manager().GetNumOfStaffs(), c.staves);
        EXPECT_EQ(Shown(chosen + 1).substr(0, 1), "1") << "shown in the system once OK applies";
        ASSERT_EQ(Undo().GetUndoStackLength(), 1u) << "one step";
        ASSERT_TRUE(Undo().Undo());
        Score().RearrangePages(nullptr);
        EXPECT_TRUE(SaveBytes(Score()) == before) << "undo gives the score before the dialog back";
        App()->CloseAllDocuments(1);
    }
}

// A staff inserted by the dialog takes the keys of its neighbour (the staff
// above it, or the first one for a staff inserted at the top), as the time
// of the system; undo takes it all back.
TEST_F(SystemManagerTest, AnInsertedStaffTakesTheKeysOfItsNeighbour)
{
    struct Case
    {
        const char* button;
        int row;
        int created;
    };
    for (const Case& c : {Case{"btnInsertBelow", 0, 1}, Case{"btnInsertAbove", 0, 0}}) {
        SCOPED_TRACE(std::string(c.button) + " on row " + std::to_string(c.row));
        CQuillatone4View* view = OpenChoir();
        ASSERT_NE(view, nullptr);
        for (int staff = 0; staff < Manager().GetNumOfStaffs(); ++staff)
            Manager().GetStaffRef(staff)->GetMeasure(0)->SetKeySignature(nullptr, 3, CKeySignatureChunk::kFlats, false);
        Score().SetupClefsAndSignatures();
        Score().RearrangePages(nullptr);
        const std::vector<char> before = SaveBytes(Score());
        Run(view, [&](CEMFSystemDlg* dialog) {
            ChooseScope(dialog, "Super");
            List(dialog)->setCurrentRow(c.row);
            Click(dialog, c.button);
            ChooseApplyTo(dialog, "System");
            Ok(dialog);
        });
        ASSERT_EQ(Manager().GetNumOfStaffs(), 4);
        const CKeySignatureChunk* key = Manager().GetStaffRef(c.created)->GetMeasure(0)->GetKeySignature();
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetAccidentalCount(), 3);
        EXPECT_EQ(key->GetAccidentalKind(), CKeySignatureChunk::kFlats);
        ASSERT_TRUE(Undo().Undo());
        Score().RearrangePages(nullptr);
        EXPECT_TRUE(SaveBytes(Score()) == before) << "undo gives the score before the dialog back";
        App()->CloseAllDocuments(1);
    }
}

TEST_F(SystemManagerTest, CancelAfterInsertBelowLeavesTheScoreAsItWas)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    const std::vector<char> before = SaveBytes(Score());
    int rows = 0;
    Run(view, [&](CEMFSystemDlg* dialog) {
        ChooseScope(dialog, "Super");
        List(dialog)->setCurrentRow(0);
        Click(dialog, "btnInsertBelow");
        rows = List(dialog)->count();
        Cancel(dialog);
    });
    EXPECT_EQ(rows, 4) << "the row was shown";
    EXPECT_EQ(Manager().GetNumOfStaffs(), 3);
    EXPECT_EQ(Undo().GetUndoStackLength(), 0u);
    EXPECT_TRUE(SaveBytes(Score()) == before);
}

// The tip on adding a staff to the super system comes where it applies:
// not on opening the dialog on a system, once when the user turns to the
// super system (by the scope box or Add Part).
TEST_F(SystemManagerTest, TheSuperSystemTipComesOnlyOnTheSuperSystem)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    App()->SetPropertyValue_bool(kTipSetting, true);
    Run(view, [&](CEMFSystemDlg*) { QCoreApplication::processEvents(); });
    EXPECT_TRUE(m_boxes.empty()) << "no tip on opening";
    Run(view, [&](CEMFSystemDlg* dialog) {
        QCoreApplication::processEvents();
        Click(dialog, "btnAddPart");
        ChooseScope(dialog, "Active");
        ChooseScope(dialog, "Super");
    });
    EXPECT_EQ(m_boxes.size(), 1u) << "once a run";
    EXPECT_TRUE(App()->GetPropertyValue_bool(kTipSetting)) << "its box was not ticked";
}

TEST_F(SystemManagerTest, ApplyToNewChangesACopyAndLeavesTheScore)
{
    CQuillatone4View* view = OpenChoir();
    ASSERT_NE(view, nullptr);
    CQuillatone4Doc* source = m_doc;
    const std::vector<char> before = SaveBytes(Score());
    bool offered = false;
    Run(view, [&](CEMFSystemDlg* dialog) {
        ChooseApplyTo(dialog, "Score \\ Part");
        Tick(dialog, 0, false);
        offered = Child<QWidget>(dialog, "btnApplyToNew")->isEnabled();
        Click(dialog, "btnApplyToNew");
    });
    EXPECT_TRUE(offered);
    EXPECT_TRUE(SaveBytes(*source->GetScore()) == before) << "the source stays";
    EXPECT_EQ(source->GetUndoManager().GetUndoStackLength(), 0u);
    // The copy keeps the staves the current system showed but Soprano.
    CQuillatone4Doc* copy = nullptr;
    POSITION pos = App()->GetScoreTemplate()->GetFirstDocPosition();
    while (pos != nullptr) {
        CDocument* each = App()->GetScoreTemplate()->GetNextDoc(pos);
        if (each != source)
            copy = dynamic_cast<CQuillatone4Doc*>(each);
    }
    ASSERT_NE(copy, nullptr) << "no new document";
    const CSystemManager& manager = *copy->GetScore()->GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager.GetNumOfStaffs(), 1);
    EXPECT_EQ(std::string(manager.GetStaffRef(0)->GetName().GetString()), "Alto");
    const CSystem* first = manager.GetSystemRef(0);
    EXPECT_EQ(first->GetFavouriteSystemParam(CSystem::kSystemDistance), 914);
    EXPECT_EQ(first->GetMeasureRef(0)->GetFavouriteMeasureParam(CMeasure::kTopDistance), 2743);
    EXPECT_EQ(first->GetMeasureRef(0)->GetFavouriteMeasureParam(CMeasure::kBottomDistance), 2743);
    EXPECT_EQ(first->GetMeasureRef(0)->GetFavouriteMeasureParam(CMeasure::kLineDistance), 457);
    EXPECT_EQ(copy->GetUndoManager().GetUndoStackLength(), 0u) << "the copy's edits are not undoable";
}

} // namespace system_manager_test
} // namespace qn
