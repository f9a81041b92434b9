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

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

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

// Counts the paints of a widget and of the widgets inside it.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget)
    {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The Unify Score dialog follows every recognition over the score just
// shown: cancelled, it changed nothing, and the score is not laid out and
// painted again; its OK repaints the unified score.
TEST_F(PageLayoutCommandsTest, ACancelledUnifyLeavesTheScoreUnpainted)
{
    QWidget* widget = m_view->GetSafeHwnd();
    ASSERT_NE(widget, nullptr);
    widget->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget->window()));
    // The score laid out and shown, as a recognized score is when the
    // dialog comes (a layout made again before the dialog repaints the
    // views).
    ASSERT_NE(m_view->GetScoreContext(), nullptr);
    m_view->GetScoreContext()->ValidateIfNeeded();
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    };
    settle();
    // The window's first dialog repaints it once as it goes, whatever it
    // did (after a recognition the System Report comes first).
    RunCommand([&] { m_view->OnUnifyScore(); }, "CUnifyScoreDlg",
               [](CDialog* d) { Click(d, QDialogButtonBox::Cancel); });
    settle();
    const struct
    {
        QDialogButtonBox::StandardButton button;
        bool painted;
    } cases[] = {{QDialogButtonBox::Cancel, false}, {QDialogButtonBox::Ok, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.painted);
        PaintCounter counter(widget);
        RunCommand([&] { m_view->OnUnifyScore(); }, "CUnifyScoreDlg",
                   [&c](CDialog* d) { Click(d, c.button); });
        settle();
        EXPECT_EQ(counter.paints > 0, c.painted) << counter.paints << " paints";
    }
}

} // namespace qn::page_layout_commands_test
