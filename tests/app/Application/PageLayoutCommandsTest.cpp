// The score view's page layout and tempo commands with their real dialogs:
// a scripted run of each dialog is one undo step under its name, undone and
// redone exactly (compared by full saves), and a cancelled run records
// nothing.
#include "../ScoreViewTestSupport.h"
#include "../TempoDialogAnswer.h"

#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <functional>
#include <string>
#include <vector>

namespace qn::page_layout_commands_test {

using test::Click;

std::vector<char> TwoSystemScore()
{
    test::ChunkScore s(2);
    s.AddClef(s.measure(0), 0);
    s.score().RearrangePages(nullptr);
    return test::SaveBytes(s.score());
}

template <typename Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
}

void Choose(CDialog* dialog, const char* combo, const char* text)
{
    auto* box = Child<QComboBox>(dialog, combo);
    box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
}

class PageLayoutCommandsTest : public test::ScoreWindowFixture
{
protected:
    void SetUp() override
    {
        test::ScoreWindowFixture::SetUp();
        m_view = OpenBytes(TwoSystemScore());
        ASSERT_NE(m_view, nullptr);
    }

    // Runs `command` with `user` answering the dialog `name`; other modal
    // calls are confirmed.
    void RunCommand(const std::function<void()>& command, const char* name, const std::function<void(CDialog*)>& user)
    {
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog && request.text == QString::fromLatin1(name))
                return QVariant::fromValue(DialogModalAction(user));
            if (request.kind == ModalRequest::Kind::Dialog && request.text == QStringLiteral("CTempoDlg"))
                return test::TempoDialogAnswer(nullptr, 120, false);
            return QVariant(IDOK);
        });
        command();
    }

    std::vector<char> Saved() { return test::SaveBytes(*m_view->GetScore()); }

    CQuillatone4View* m_view = nullptr;
    CSyncProgressScope m_sync;
};

struct CommandCase
{
    const char* name;
    std::function<void(CQuillatone4View*)> command;
    const char* dialog;
    std::function<void(CDialog*)> user;
    unsigned caption;
};

std::vector<CommandCase> Cases()
{
    return {
        {"header", [](CQuillatone4View* v) { v->OnScoreHeader(); }, "CFirstPageDlg",
         [](CDialog* d) {
             Child<QLineEdit>(d, "lineEditTitle")->setText(QStringLiteral("Nocturne"));
             Click(d, QDialogButtonBox::Ok);
         },
         44103},
        {"format", [](CQuillatone4View* v) { v->OnFormatScore(); }, "CFormatScoreDlg",
         [](CDialog* d) {
             Child<QCheckBox>(d, "checkBoxScaleScore")->setChecked(true);
             Child<QNQtSpinBox>(d, "spinBoxScale")->setValue(80);
             Click(d, QDialogButtonBox::Ok);
         },
         44166},
        {"empty pages", [](CQuillatone4View* v) { v->OnAddEmptyPages(); }, "CAddEmptyPagesDlg",
         [](CDialog* d) {
             Child<QNQtSpinBox>(d, "spinBoxNSystems")->setValue(2);
             Click(d, QDialogButtonBox::Ok);
         },
         44165},
        {"unify", [](CQuillatone4View* v) { v->OnUnifyScore(); }, "CUnifyScoreDlg",
         [](CDialog* d) {
             Child<QCheckBox>(d, "unifyTimeSignaturesCheckBox")->click();
             Click(d, QDialogButtonBox::Ok);
         },
         44157},
        {"page setup", [](CQuillatone4View* v) { v->OnPageSetup(); }, "CDialogDocumentPageSetup",
         [](CDialog* d) {
             Choose(d, "comboBoxTypes", "A4 (210 x 297 mm)");
             Choose(d, "comboBoxOrientation", "Landscape");
             Click(d, QDialogButtonBox::Ok);
         },
         44135},
        {"tempo mark",
         [](CQuillatone4View* v) {
             CScoreContext* context = v->GetScoreContext();
             context->Validate_Correct();
             const CENFStaff* staff = context->GetCurrentStaff();
             ASSERT_NE(staff, nullptr);
             const CMeasure* first = staff->GetNextMeasure(nullptr);
             ASSERT_NE(first, nullptr);
             context->InsertTempoMark(staff->GetOriginX() + first->GetCurrentBeginZoneWidth() +
                                          first->GetCurrentInsideWidth() / 2,
                                      false);
         },
         "CTempoDlg", [](CDialog* d) {
             Choose(d, "comboBox", "dotted quarter");
             Child<QNQtSpinBox>(d, "spinBox")->setValue(60);
             Click(d, QDialogButtonBox::Ok);
         },
         44096},
    };
}

TEST_F(PageLayoutCommandsTest, EachDialogsRunIsOneExactUndoStep)
{
    CUndoManager& undo = m_view->GetDocument()->GetUndoManager();
    for (const CommandCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<char> before = Saved();
        const unsigned steps = undo.GetUndoStackLength();
        RunCommand([&] { c.command(m_view); }, c.dialog, c.user);
        ASSERT_EQ(undo.GetUndoStackLength(), steps + 1);
        EXPECT_EQ(undo.GetLastOperation()->GetCaptionID(), c.caption);
        const std::vector<char> after = Saved();
        EXPECT_NE(after, before);
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(Saved(), before);
        ASSERT_TRUE(undo.Redo());
        EXPECT_EQ(Saved(), after);
    }
}

TEST_F(PageLayoutCommandsTest, ACancelledDialogRecordsNothing)
{
    CUndoManager& undo = m_view->GetDocument()->GetUndoManager();
    for (const CommandCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const unsigned steps = undo.GetUndoStackLength();
        const std::vector<char> before = Saved();
        RunCommand([&] { c.command(m_view); }, c.dialog, [](CDialog* d) { Click(d, QDialogButtonBox::Cancel); });
        EXPECT_EQ(undo.GetUndoStackLength(), steps);
        if (std::string(c.name) != "header")  // the header lays the part out again
            EXPECT_EQ(Saved(), before);
    }
}

} // namespace qn::page_layout_commands_test
