// The Spacing dialog run for real through the modal seam from Staff
// Spacing...: the rows of the current system in display units, the cell
// editors, every change re-applied as the one open "Change spacing" action,
// Cancel leaving the score's bytes as they were, OK as one undo step, and
// Copy to the next or all systems.
#include "../ScoreViewTestSupport.h"

#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "UI/Structure/ENFSpacingDlg.h"

#include <QtGui/QCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace spacing_dlg_test {

using test::App;
using test::SaveBytes;

constexpr int kTop = 1800;
constexpr int kBottom = 2000;
constexpr int kLine = 609;
constexpr int kSpacing = 3600;
constexpr int kTopOffset = 2743;  // 30 tenths of an inch

// Staves "Violin" and "Cello" through three systems, one to a line.
std::vector<char> TwoStaves()
{
    test::ChunkScore s(3);
    s.AddStaff();
    s.staff(0)->SetNameDirect("Violin", "Vl.");
    s.staff(1)->SetNameDirect("Cello", "Vc.");
    for (int staff = 0; staff < 2; ++staff)
        for (int system = 0; system < 3; ++system) {
            CMeasure* measure = s.measureOf(staff, system);
            measure->SetVisibleDirect(true);
            measure->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, kTop);
            measure->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, kBottom);
            measure->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, kLine);
        }
    for (int system = 0; system < 3; ++system) {
        s.system(system)->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, kSpacing);
        s.system(system)->SetFavouriteSystemParamDirect(CSystem::kTopOffset, kTopOffset);
    }
    s.Settle();
    s.LayOutAtLineWidth(CSystem::kDefaultWidth);
    return SaveBytes(s.score());
}

template <class Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
}

std::vector<std::string> Rows(CDialog* dialog)
{
    std::vector<std::string> rows;
    auto* list = Child<QListWidget>(dialog, "listWidget");
    for (int row = 0; row < list->count(); ++row)
        rows.push_back(list->item(row)->text().toStdString());
    return rows;
}

// A press on the cell (column, row) of the staff list, the cursor over it.
void PressCell(CENFSpacingDlg* dialog, int column, int row)
{
    auto* list = Child<QListWidget>(dialog, "listWidget");
    int stops[CENFSpacingDlg::kTabs] = {};
    dialog->m_list.GetTabStops(CENFSpacingDlg::kTabs, stops);
    const int left = column == 0 ? 0 : stops[column - 1];
    const int right = column < CENFSpacingDlg::kTabs ? stops[column] : left + 40;
    const QRect rect = list->visualItemRect(list->item(row));
    const QPoint inViewport((left + right) / 2, rect.center().y());
    QCursor::setPos(list->viewport()->mapToGlobal(inViewport));
    const QPoint at = dialog->GetSafeHwnd()->mapFromGlobal(list->viewport()->mapToGlobal(inViewport));
    dialog->OnLButtonDown(0, CPoint(at.x(), at.y()));
}

class ENFSpacingDlgTest : public test::ScoreWindowFixture
{
protected:
    // Runs Staff Spacing... with `act` playing the user; then Cancel (twice,
    // as a first Cancel only closes an open editor) when it is still open.
    void Run(CQuillatone4View* view, const std::function<void(CENFSpacingDlg*)>& act)
    {
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog && request.text == QStringLiteral("CENFSpacingDlg"))
                return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
                    act(static_cast<CENFSpacingDlg*>(running));
                    for (int i = 0; i < 2; ++i)
                        if (running->GetSafeHwnd() != nullptr && running->GetSafeHwnd()->isVisible())
                            Child<QDialogButtonBox>(running, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
                }));
            m_boxes.push_back(request.text.toStdString());
            return QVariant(IDOK);
        });
        view->OnSpacing();
    }
    CScore& Score() { return *m_doc->GetScore(); }
    CSystemManager& Manager() { return *Score().GetPart(0)->GetSystemManager(); }
    CUndoManager& Undo() { return m_doc->GetUndoManager(); }
    int MeasureValue(int staff, int system, int param)
    {
        return Manager().GetStaffRef(staff)->GetMeasure(system)->GetFavouriteMeasureParam(param);
    }
    int SystemValue(int system, int param)
    {
        return Manager().GetSystemRef(static_cast<unsigned long>(system))->GetFavouriteSystemParam(param);
    }
    void Click(CDialog* dialog, QDialogButtonBox::StandardButton button)
    {
        Child<QDialogButtonBox>(dialog, "buttonBox")->button(button)->click();
    }
    // One undo step with the caption: undo gives `before` back, redo the after.
    void ExpectOneStep(const std::vector<char>& before)
    {
        const std::vector<char> after = SaveBytes(Score());
        EXPECT_NE(after, before);
        ASSERT_EQ(Undo().GetUndoStackLength(), 1u);
        EXPECT_EQ(Undo().GetLastOperation()->GetCaptionID(), CENFSpacingDlg::kCaption);
        ASSERT_TRUE(Undo().Undo());
        EXPECT_TRUE(SaveBytes(Score()) == before) << "undo";
        ASSERT_TRUE(Undo().Redo());
        EXPECT_TRUE(SaveBytes(Score()) == after) << "redo";
    }
    std::vector<std::string> m_boxes;
};

TEST_F(ENFSpacingDlgTest, RowsInTenthsOfAnInchAndTheLineDistanceCell)
{
    CQuillatone4View* view = OpenBytes(TwoStaves());
    ASSERT_NE(view, nullptr);
    std::string title;
    std::vector<std::string> rows;
    bool nameEditor = true;
    bool lineEditor = false;
    int lineSpin = 0;
    std::string lineText;
    double spacingText = 0.0;
    int spacingSpin = 0;
    Run(view, [&](CENFSpacingDlg* dialog) {
        title = dialog->GetSafeHwnd()->windowTitle().toStdString();
        rows = Rows(dialog);
        PressCell(dialog, 1, 0);
        nameEditor = dialog->IsListEditMode();
        PressCell(dialog, 5, 0);
        lineEditor = Child<QLineEdit>(dialog, "lineEditLineDistance")->isVisible();
        lineSpin = Child<QSpinBox>(dialog, "spinBoxLineDistance")->value();
        lineText = Child<QLineEdit>(dialog, "lineEditLineDistance")->text().toStdString();
        spacingText = Child<QLineEdit>(dialog, "lineEditSpacing")->text().toDouble();
        spacingSpin = Child<QSpinBox>(dialog, "spinBoxSpacing")->value();
    });
    EXPECT_EQ(title, "Spacing");
    // 1800 x 10 / 9144 = 1.97, 2000: 2.19, 609: 0.666.
    EXPECT_EQ(rows, (std::vector<std::string>{"1.\tViolin\tVl.\t2.0\t2.2\t0.67", "2.\tCello\tVc.\t2.0\t2.2\t0.67"}));
    EXPECT_FALSE(nameEditor) << "a press on the name column starts no editing";
    EXPECT_TRUE(lineEditor);
    EXPECT_EQ(lineSpin, 67);
    EXPECT_EQ(lineText, "0.67");
    EXPECT_DOUBLE_EQ(spacingText, 3.9);  // 3600 x 10 / 9144 = 3.937
    EXPECT_EQ(spacingSpin, 39);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Undo().GetUndoStackLength(), 0u) << "nothing changed, nothing to undo";
}

TEST_F(ENFSpacingDlgTest, MillimetresShowTenMillimetresAsSpin100)
{
    App()->SetPropertyValue_int(CENFSpacingDlg::kUnitsSetting, 1);
    CQuillatone4View* view = OpenBytes(TwoStaves());
    ASSERT_NE(view, nullptr);
    double spacing = 0.0;
    int spin = 0;
    Run(view, [&](CENFSpacingDlg* dialog) {
        spacing = Child<QLineEdit>(dialog, "lineEditSpacing")->text().toDouble();
        spin = Child<QSpinBox>(dialog, "spinBoxSpacing")->value();
    });
    App()->SetPropertyValue_int(CENFSpacingDlg::kUnitsSetting, 0);
    EXPECT_DOUBLE_EQ(spacing, 10.0);
    EXPECT_EQ(spin, 100);
}

TEST_F(ENFSpacingDlgTest, TypingReappliesTheSystemAndCancelLeavesTheBytes)
{
    CQuillatone4View* view = OpenBytes(TwoStaves());
    ASSERT_NE(view, nullptr);
    const std::vector<char> before = SaveBytes(Score());
    std::vector<int> seen;
    int depthWhileOpen = 0;
    Run(view, [&](CENFSpacingDlg* dialog) {
        PressCell(dialog, 3, 1);
        auto* edit = Child<QLineEdit>(dialog, "lineEditTopDistance");
        // Each keystroke applies the whole system again, in one open action.
        for (const char* text : {"5", "5.", "5.5", "", "7"}) {
            edit->setText(QString::fromLatin1(text));
            seen.push_back(MeasureValue(1, 0, CMeasure::kTopDistance));
        }
        depthWhileOpen = m_doc->GetScoreOperator().m_nDepth;
        Click(dialog, QDialogButtonBox::Cancel);  // closes the editor
        Click(dialog, QDialogButtonBox::Cancel);
    });
    // 5 tenths of an inch = 4572, 5.5: 5029; an empty text changes nothing.
    EXPECT_EQ(seen, (std::vector<int>{4572, 4572, 5029, 5029, 6400}));
    EXPECT_EQ(depthWhileOpen, 1) << "one action, re-opened, never nested";
    EXPECT_TRUE(SaveBytes(Score()) == before) << "Cancel drops every change";
    EXPECT_EQ(Undo().GetUndoStackLength(), 0u);
    EXPECT_EQ(m_doc->GetScoreOperator().m_nDepth, 0);
}

TEST_F(ENFSpacingDlgTest, OkIsOneUndoStepAndUnchangedValuesKeepTheirUnits)
{
    CQuillatone4View* view = OpenBytes(TwoStaves());
    ASSERT_NE(view, nullptr);
    const std::vector<char> before = SaveBytes(Score());
    bool openAfterFirstOk = false;
    Run(view, [&](CENFSpacingDlg* dialog) {
        PressCell(dialog, 5, 0);
        Child<QSpinBox>(dialog, "spinBoxLineDistance")->stepBy(3);  // 0.70
        Click(dialog, QDialogButtonBox::Ok);
        openAfterFirstOk = dialog->GetSafeHwnd()->isVisible() && !dialog->IsListEditMode();
        Click(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(openAfterFirstOk) << "OK with an open editor only closes the editor";
    EXPECT_EQ(MeasureValue(0, 0, CMeasure::kLineDistance), 640);  // 0.70 x 914.4
    // What the user did not touch keeps its exact page units.
    EXPECT_EQ(MeasureValue(0, 0, CMeasure::kTopDistance), kTop);
    EXPECT_EQ(MeasureValue(0, 0, CMeasure::kBottomDistance), kBottom);
    EXPECT_EQ(MeasureValue(1, 0, CMeasure::kLineDistance), kLine);
    EXPECT_EQ(SystemValue(0, CSystem::kSystemDistance), kSpacing);
    EXPECT_EQ(SystemValue(0, CSystem::kTopOffset), kTopOffset);
    // Only the current system.
    EXPECT_EQ(MeasureValue(0, 1, CMeasure::kLineDistance), kLine);
    ExpectOneStep(before);
}

TEST_F(ENFSpacingDlgTest, CopyToAllSystemsSetsSpacingAndDistancesButNotTheTopOffset)
{
    CQuillatone4View* view = OpenBytes(TwoStaves());
    ASSERT_NE(view, nullptr);
    const std::vector<char> before = SaveBytes(Score());
    Run(view, [&](CENFSpacingDlg* dialog) {
        Child<QLineEdit>(dialog, "lineEditSpacing")->setText(QStringLiteral("5.0"));
        Child<QLineEdit>(dialog, "lineEditTopOffset")->setText(QStringLiteral("10"));
        PressCell(dialog, 4, 0);
        Child<QLineEdit>(dialog, "lineEditBottomDistance")->setText(QStringLiteral("3.0"));
        Child<QComboBox>(dialog, "comboBoxCopySettings")->setCurrentIndex(CENFSpacingDlg::kAllSystems);
        Child<QPushButton>(dialog, "btnCopySettings")->click();
        Click(dialog, QDialogButtonBox::Ok);
    });
    for (int system = 0; system < 3; ++system) {
        SCOPED_TRACE(system);
        EXPECT_EQ(SystemValue(system, CSystem::kSystemDistance), 4572);
        EXPECT_EQ(MeasureValue(0, system, CMeasure::kBottomDistance), 2743);
        EXPECT_EQ(MeasureValue(1, system, CMeasure::kBottomDistance), kBottom);
        EXPECT_EQ(SystemValue(system, CSystem::kTopOffset), system == 0 ? 9144 : kTopOffset);
    }
    ExpectOneStep(before);
}

TEST_F(ENFSpacingDlgTest, CopyToNextSystemsStartsAtTheCurrentSystem)
{
    CQuillatone4View* view = OpenBytes(TwoStaves());
    ASSERT_NE(view, nullptr);
    Run(view, [&](CENFSpacingDlg* dialog) {
        Child<QPushButton>(dialog, "btnNextSystem")->click();
        Child<QLineEdit>(dialog, "lineEditSpacing")->setText(QStringLiteral("2.0"));
        Child<QComboBox>(dialog, "comboBoxCopySettings")->setCurrentIndex(CENFSpacingDlg::kNextSystems);
        Child<QPushButton>(dialog, "btnCopySettings")->click();
        Click(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(SystemValue(0, CSystem::kSystemDistance), kSpacing);
    EXPECT_EQ(SystemValue(1, CSystem::kSystemDistance), 1828);
    EXPECT_EQ(SystemValue(2, CSystem::kSystemDistance), 1828);
    ASSERT_EQ(Undo().GetUndoStackLength(), 1u) << "the copy; the step and OK added nothing";
}

TEST_F(ENFSpacingDlgTest, AStepCommitsTheSystemAndCancelKeepsIt)
{
    CQuillatone4View* view = OpenBytes(TwoStaves());
    ASSERT_NE(view, nullptr);
    Run(view, [&](CENFSpacingDlg* dialog) {
        Child<QLineEdit>(dialog, "lineEditSpacing")->setText(QStringLiteral("2.0"));
        Child<QPushButton>(dialog, "btnNextSystem")->click();
        Child<QLineEdit>(dialog, "lineEditSpacing")->setText(QStringLiteral("1.0"));
        Click(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(SystemValue(0, CSystem::kSystemDistance), 1828) << "committed by the step";
    EXPECT_EQ(SystemValue(1, CSystem::kSystemDistance), kSpacing) << "dropped by Cancel";
    EXPECT_EQ(Undo().GetUndoStackLength(), 1u);
}

} // namespace spacing_dlg_test
} // namespace qn
