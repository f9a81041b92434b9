// Every edit the MIDI views make is one step of the document's one history,
// reached as the user reaches Undo and Redo (the commands' actions, which do
// nothing while disabled): a piano-roll move is made and undone first, then
// the edit; the score's save and its MIDI twin's file after the edit's undo
// are those before it, after its redo those after it; the command states
// follow each step; and no undo or redo brings the undone move back.
#include "../AppTestSupport.h"
#include "../DialogScript.h"
#include "../MidiViewTestSupport.h"
#include "../PianoRollFixture.h"

#include "App/MidiViews/MidiControllersView.h"
#include "App/MidiViews/MidiEventList.h"
#include "App/MidiViews/MidiEventListBox.h"
#include "App/MidiViews/MidiFrame.h"
#include "App/MidiViews/MidiPianoRoll.h"
#include "UI/Console/MidiConsole.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiNote.h"
#include "Dialogs/MidiEvents/NewEventDialog.h"
#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiSubWindow>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {
namespace {

enum class Edit
{
    kRollMove,
    kRollResize,
    kRollDraw,
    kRollVelocity,
    kRollDelete,
    kVelocityLane,
    kControllerLane,
    kListVelocity,
    kListInsert,
    kListDelete,
};

struct EditCase
{
    const char* name;
    Edit edit;
    bool midiFile;  // a MIDI file's document, else a score's
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name << (c.midiFile ? " in a MIDI file" : " in a score");
}

// The document as saved: the score's file and its MIDI twin's.
struct Saved
{
    std::vector<char> score;
    SmfBytes midi;
    bool operator==(const Saved& other) const { return score == other.score && midi == other.midi; }
};

class MidiViewHistoryTest : public PianoRollTest, public ::testing::WithParamInterface<EditCase>
{
protected:
    // A MIDI file of three measures (C4 E4 G4, a whole F4, an empty one)
    // opened as its own document, its first track with music in the roll.
    void OpenMidiFile()
    {
        ConvertedScore c(3);
        c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
        c.Line(c.s.measure(1), {{65, kWhole}});
        c.Link();
        c.midi->m_bFormat1 = true;
        const SmfBytes bytes = c.Smf(1);
        QFile file(m_dir.path() + "/song.mid");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        // No conversion hint over the views.
        App()->SetHiddenPropertyValue_bool(CMidiFrame::kConvertHintSetting, false);
        ASSERT_NE(OpenFile(file.fileName()), nullptr);
        ASSERT_FALSE(m_doc->HasScore());
        // The file opens with the MIDI console; the edits here are the views'.
        if (CMidiConsole* console = CMidiConsole::m_pInstance; console != nullptr && console->GetMidi() == m_doc->GetMidi())
            console->Close();
        ChooseWithOk([this] { m_doc->OnMidiPianoroll(); });
        m_roll = FindView<CMidiPianoRoll>();
        ASSERT_NE(m_roll, nullptr);
        ResizeFrameOf(m_roll, 900, 700);
        m_roll->AutoViewSetup();
    }

    void OpenViews()
    {
        if (GetParam().midiFile)
            OpenMidiFile();
        else
            Open(3);
        ASSERT_NE(NoteAt(0), nullptr) << "the roll shows no C4";
        m_lane = FindView<CMidiControllersView>();
        ASSERT_NE(m_lane, nullptr);
        ChooseWithOk([this] { m_doc->OnMidiEventlist(); });
        m_list = FindView<CMidiEventList>();
        ASSERT_NE(m_list, nullptr);
        ResizeFrameOf(m_list, 1000, 600);
        m_doc->GetMidi()->SetNoteSnap(22406);  // quarters
    }

    Saved Save() const
    {
        return {m_doc->HasScore() ? SaveBytes(*m_doc->GetScore()) : std::vector<char>(),
                CMidiFileWriter(m_doc->GetMidi()).WriteToMemory(0)};
    }

    // The view's window made the active one, as a click into it does.
    void Activate(CView* view)
    {
        CFrameWnd* frame = view->GetParentFrame();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetSafeHwnd()))
            m_frame->GetMDIArea()->setActiveSubWindow(sub);
        frame->SetActiveView(view);
        QCoreApplication::processEvents();
    }

    // Undo or Redo as the menu, the tool button and the keys run them.
    static QNQtAction* Command(unsigned id) { return QNQtActionManager::Get().GetAction(id); }
    void Run(unsigned id)
    {
        QNQtAction* action = Command(id);
        ASSERT_NE(action, nullptr);
        action->trigger();
        QCoreApplication::processEvents();
    }
    void ExpectCommandStates(const std::string& when)
    {
        // The states follow once the events the edit posted and its paint
        // are done.
        QCoreApplication::processEvents();
        for (int turn = 0; turn < 10 && IsCommandStatesRefreshPending(); ++turn)
            QCoreApplication::processEvents();
        const CUndoManager& history = m_doc->GetUndoManager();
        EXPECT_EQ(Command(CUndoManager::kUndoCommand)->isEnabled(), history.CanUndo()) << when << ": Undo";
        EXPECT_EQ(Command(CUndoManager::kRedoCommand)->isEnabled(), history.CanRedo()) << when << ": Redo";
    }

    void MoveARollNote()
    {
        Activate(m_roll);
        const CPoint from = Middle(NoteAt(0));
        Drag(from, CPoint(from.x + TickPixels(240), from.y - RowPixels()));
    }

    // The event list's row of the note at the time; -1 when there is none.
    int ListRowAt(long time)
    {
        CMidiEventListBox& box = m_list->GetListBox();
        auto* rows = qobject_cast<QListWidget*>(box.GetSafeHwnd());
        for (int row = 0; row < rows->count(); ++row)
            if (auto* note = dynamic_cast<CMidiNote*>(box.GetRowEvent(row)); note != nullptr &&
                                                                              note->GetAbsDisplayTime() == time)
                return row;
        return -1;
    }
    void SelectListRow(long time)
    {
        auto* rows = qobject_cast<QListWidget*>(m_list->GetListBox().GetSafeHwnd());
        const int row = ListRowAt(time);
        ASSERT_GE(row, 0) << "no row of a note at " << time;
        rows->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
    }

    CView* ViewOf(Edit edit) const
    {
        switch (edit) {
        case Edit::kVelocityLane:
        case Edit::kControllerLane:
            return m_lane;
        case Edit::kListVelocity:
        case Edit::kListInsert:
        case Edit::kListDelete:
            return m_list;
        default:
            return m_roll;
        }
    }

    void Make(Edit edit)
    {
        const long row66 = (127 - 66) * 256 + 128;
        switch (edit) {
        case Edit::kRollMove: {
            const CPoint from = Middle(NoteAt(240));
            Drag(from, CPoint(from.x + TickPixels(120), from.y + RowPixels()));
            break;
        }
        case Edit::kRollResize: {
            const CPoint edge = RightEdge(NoteAt(240));
            Drag(edge, CPoint(edge.x - TickPixels(120), edge.y));
            break;
        }
        case Edit::kRollDraw:
            Drag(m_roll->LogicToScreen(CPoint(960 + 245, row66)), m_roll->LogicToScreen(CPoint(960 + 5, row66)),
                 Qt::RightButton);
            break;
        case Edit::kRollVelocity: {
            const auto* rect = dynamic_cast<const CMidiRect*>(NoteAt(480)->GetViewRect(m_roll));
            const CRect r = m_roll->LogicToScreen(rect->GetTiedLogicRect());
            const CPoint top((r.left + r.right) / 2, r.top + 1);
            Drag(top, CPoint(top.x, top.y - 400));
            break;
        }
        case Edit::kRollDelete:
            m_doc->GetMidi()->UnselectAll(true);
            NoteAt(240)->Select();
            m_roll->OnEditDelete();
            break;
        case Edit::kVelocityLane:
            m_lane->SetLane(CMidiControllersView::kLaneVelocity);
            MidiDocumentTest::Drag(m_lane, m_lane->LogicToScreen(CPoint(0, 127 - 20)), m_lane->LogicToScreen(CPoint(470, 127 - 120)));
            break;
        case Edit::kControllerLane:
            m_lane->SetLane(1 + 7);  // volume
            MidiDocumentTest::Drag(m_lane, m_lane->LogicToScreen(CPoint(120, 127 - 30)), m_lane->LogicToScreen(CPoint(600, 127 - 100)));
            break;
        case Edit::kListVelocity: {
            SelectListRow(240);
            CWnd* control = m_list->GetListBox().GetControl(5);
            ASSERT_NE(control, nullptr) << "no velocity field over the row";
            auto* field = qobject_cast<QLineEdit*>(control->GetSafeHwnd());
            ASSERT_NE(field, nullptr);
            field->setText("40");
            m_list->OnApply();
            break;
        }
        case Edit::kListInsert: {
            SelectListRow(480);
            ScopedModalAnswerer answer([](const ModalRequest& request) -> QVariant {
                if (request.text != QLatin1String("CNewEventDialog"))
                    return QVariant();
                return QVariant::fromValue(DialogModalAction([](CDialog* dialog) {
                    auto* chooser = dynamic_cast<CNewEventDialog*>(dialog);
                    chooser->m_nEventType = 0x90;
                    chooser->EndDialog(IDOK);
                }));
            });
            m_list->OnNew();
            break;
        }
        case Edit::kListDelete:
            SelectListRow(240);
            m_list->OnDelete();
            break;
        }
        QCoreApplication::processEvents();
    }

    CMidiControllersView* m_lane = nullptr;
    CMidiEventList* m_list = nullptr;
};

TEST_P(MidiViewHistoryTest, TheEditIsOneStepOfTheOneHistoryAndAnUndoneMoveStaysUndone)
{
    OpenViews();
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(m_doc->GetUndoManager().CanUndo());
    const Saved opened = Save();
    ExpectCommandStates("opened");

    // A piano-roll move, undone.
    MoveARollNote();
    ASSERT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), 1u) << "the move is one step";
    const Saved moved = Save();
    ASSERT_FALSE(moved == opened);
    ExpectCommandStates("moved");
    Run(CUndoManager::kUndoCommand);
    ASSERT_TRUE(Save() == opened) << "the move undone";
    ExpectCommandStates("the move undone");

    // The edit: one step in place of the undone move.
    Activate(ViewOf(GetParam().edit));
    Make(GetParam().edit);
    EXPECT_EQ(m_doc->GetScoreOperator().m_nDepth, 0) << "no operation left open";
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), 1u) << "one step";
    EXPECT_FALSE(m_doc->GetUndoManager().CanRedo()) << "the undone move can no longer come back";
    const Saved edited = Save();
    EXPECT_FALSE(edited == opened) << "the edit changed nothing";
    ExpectCommandStates("edited");

    Run(CUndoManager::kUndoCommand);
    EXPECT_TRUE(Save() == opened) << "the edit's undo gives the document of before";
    EXPECT_FALSE(Save() == moved) << "and not the undone move";
    ExpectCommandStates("the edit undone");
    Run(CUndoManager::kUndoCommand);
    EXPECT_TRUE(Save() == opened) << "nothing before the edit to undo";

    Run(CUndoManager::kRedoCommand);
    EXPECT_TRUE(Save() == edited) << "the redo gives the edit back";
    ExpectCommandStates("the edit redone");
    Run(CUndoManager::kRedoCommand);
    EXPECT_TRUE(Save() == edited) << "no redo brings the undone move back";
    ExpectCommandStates("the end of the history");
}

// Undo while a drag is under way (its step begun at the press, finished at
// the release) is refused and offered by no command: it would take the
// step before out from under the open one.
TEST_F(PianoRollTest, UndoWaitsUntilTheDraggedStepIsMade)
{
    Open();
    const std::vector<char> opened = SaveBytes(*m_doc->GetScore());
    const CPoint first = Middle(NoteAt(0));
    Drag(first, CPoint(first.x, first.y - RowPixels()));
    ASSERT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), 1u);
    const std::vector<char> moved = SaveBytes(*m_doc->GetScore());

    const CPoint from = Middle(NoteAt(240));
    const CPoint to(from.x, from.y + 2 * RowPixels());
    Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    ASSERT_GT(m_doc->GetScoreOperator().m_nDepth, 0) << "the drag's step is open";
    StateUI undo;
    m_roll->OnUpdateEditUndo(&undo);
    EXPECT_EQ(undo.enabled, 0) << "Undo is offered in the middle of a drag";
    m_roll->OnEditUndo();
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), 1u) << "the step before was undone under the drag";
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(m_doc->GetScoreOperator().m_nDepth, 0);
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), 2u) << "the move and the drag, one step each";

    // Both undone in order give the opened score back; redone, the move.
    m_roll->OnEditUndo();
    m_roll->OnEditUndo();
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), opened), "same");
    m_roll->OnEditRedo();
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), moved), "same");
}

// Each edit in a score's document and in a MIDI file's.
std::vector<EditCase> EveryEdit()
{
    const std::pair<const char*, Edit> edits[] = {
        {"RollMove", Edit::kRollMove},         {"RollResize", Edit::kRollResize},
        {"RollDraw", Edit::kRollDraw},         {"RollVelocity", Edit::kRollVelocity},
        {"RollDelete", Edit::kRollDelete},     {"VelocityLane", Edit::kVelocityLane},
        {"ControllerLane", Edit::kControllerLane}, {"ListVelocity", Edit::kListVelocity},
        {"ListInsert", Edit::kListInsert},     {"ListDelete", Edit::kListDelete},
    };
    std::vector<EditCase> cases;
    for (const bool midiFile : {false, true})
        for (const auto& [name, edit] : edits)
            cases.push_back({name, edit, midiFile});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryMidiViewEdit, MidiViewHistoryTest, ::testing::ValuesIn(EveryEdit()),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                             return std::string(info.param.midiFile ? "MidiFile" : "Score") + info.param.name;
                         });

} // namespace
} // namespace qn::test
