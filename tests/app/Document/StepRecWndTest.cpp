// Step-time recording: the keypad window's keys, clicks and remembered step
// length, and a take of notes entered step by step, taken back and moved,
// which lands in the MIDI twin and the score as one step of the history.
#include "../AppTestSupport.h"
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/MIDI/PlaybackRig.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiPianoRoll.h"
#include "Dialogs/StepRecording/StepRecWnd.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Timer/TimerInput.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace qn::test {
namespace {

// (key, Control held, command, button lit: -1 none)
TEST(StepRecWnd, KeysGiveTheirCommandsAndLightTheirButtons)
{
    const struct
    {
        unsigned int key;
        int control;
        unsigned int command;
        int lit;
    } cases[] = {
        {37, 1, 326, 17}, {39, 1, 327, 18}, {37, 0, 324, 14}, {39, 0, 325, 15}, {13, 0, 325, 16},
        {107, 0, 327, 19}, {57, 0, 315, -1}, {46, 0, 323, -1}, {98, 1, 318, -1}, {98, 0, 318, 10},
        {111, 0, 310, 0},  {96, 0, 316, 12}, {110, 0, 323, 13}, {65, 0, 0, -1},   {102, 0, 322, 8},
    };
    CStepRecWnd window(nullptr);
    ASSERT_NE(window.GetSafeHwnd(), nullptr) << "the keypad picture loads";
    EXPECT_EQ(window.GetSafeHwnd()->windowTitle(), "Step Time Recording Keyboard");
    EXPECT_FALSE(window.GetSafeHwnd()->isVisible()) << "made, not shown";
    CBtnBmpStatic& strip = window.GetStrip();
    ASSERT_EQ(strip.GetButtons().size(), 20u);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.control != 0 ? " with Control" : ""));
        EXPECT_EQ(CStepRecWnd::KeyToCmd(c.key, c.control != 0), c.command);
        window.StepRecKey(c.key, c.control, 1);
        EXPECT_EQ(strip.GetKeyLitButton(), c.lit);
        window.StepRecKey(c.key, c.control, 0);
        EXPECT_EQ(strip.GetKeyLitButton(), -1);
    }
    // Holding a key lights its button once; its release unlights it.
    const int repaints = strip.GetRepaintCount();
    window.StepRecKey(98, 0, 1);
    window.StepRecKey(98, 0, 1);
    EXPECT_EQ(strip.GetRepaintCount(), repaints + 1);
    window.StepRecKey(98, 0, 0);
    EXPECT_EQ(strip.GetRepaintCount(), repaints + 2);
    // The keypad keys as Qt reports them.
    EXPECT_EQ(CStepRecWnd::VirtualKeyOf(Qt::Key_2, true), 98u);
    EXPECT_EQ(CStepRecWnd::VirtualKeyOf(Qt::Key_2, false), 0u);
    EXPECT_EQ(CStepRecWnd::VirtualKeyOf(Qt::Key_9, false), 57u);
    EXPECT_EQ(CStepRecWnd::VirtualKeyOf(Qt::Key_Enter, true), 13u);
}

// The step lengths' buttons are remembered, by key or by click; take back
// and the arrows are not; a press moved off its button and released
// elsewhere does nothing.
TEST(StepRecWnd, TheStepLengthChosenLastIsRemembered)
{
    CStepRecWnd window(nullptr);
    CBtnBmpStatic& strip = window.GetStrip();
    EXPECT_EQ(strip.GetRememberedButton(), 10) << "the quarter note";
    std::vector<unsigned int> clicked;
    strip.m_onClick = [&](unsigned int command) { clicked.push_back(command); };
    const auto click = [&](int button, CPoint release) {
        const CRect& rect = strip.GetButtons()[static_cast<std::size_t>(button)].rect;
        strip.OnLButtonDown(MK_LBUTTON, rect.CenterPoint());
        strip.OnLButtonUp(0, release);
    };
    const CPoint third = strip.GetButtons()[11].rect.CenterPoint();
    click(11, third);
    EXPECT_EQ(strip.GetRememberedButton(), 11);
    click(13, strip.GetButtons()[13].rect.CenterPoint());
    click(14, strip.GetButtons()[14].rect.CenterPoint());
    EXPECT_EQ(strip.GetRememberedButton(), 11) << "take back and arrows leave it";
    window.StepRecKey(101, 0, 1);
    window.StepRecKey(101, 0, 0);
    EXPECT_EQ(strip.GetRememberedButton(), 7);
    // Pressed on button 3, released on no button.
    strip.OnLButtonDown(MK_LBUTTON, strip.GetButtons()[3].rect.CenterPoint());
    strip.OnMouseMove(MK_LBUTTON, CPoint(1, 1));
    EXPECT_FALSE(strip.IsPressedLook());
    strip.OnLButtonUp(0, CPoint(1, 1));
    EXPECT_EQ(strip.GetPressedButton(), -1);
    EXPECT_EQ(clicked, (std::vector<unsigned int>{319, 323, 324}));
    // A picture that cannot be loaded makes no window.
    CCheckedWindow none(nullptr);
    EXPECT_FALSE(none.DoCheckedWindow(CStepRecWnd::kTitle, CStepRecWnd::kText, 1, 1));
    EXPECT_EQ(none.GetSafeHwnd(), nullptr);
}

// A score of one staff, its twin, a piano roll armed on the staff's track
// as the MIDI views arm real-time takes.
class StepTake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_score.Settle();
        for (unsigned long i = 0; i < m_score.manager().GetNumOfSystems(); ++i)
            m_score.manager().GetSystemRef(i)->SetupTimePositions();
        m_midi = new CMidi;
        m_midi->CreateMidi(&m_score.doc);
        m_midi->SetNewCorrespondingScore(&m_score.score());
        m_score.doc.SetMidi(m_midi);
        // Snapped to thirty-seconds: the shortest step below stays.
        m_midi->SetNoteSnap(22409);
        // The piano roll's leaving must not close the document.
        m_score.doc.m_bAutoDelete = 0;
        m_score.doc.AddView(&m_view);
        m_track = StaffTrackOf(m_score.staff(0));
        ASSERT_NE(m_track, nullptr);
        m_view.SetDisplayedTrack(m_track);
        // Step time chosen first: choosing it disarms the views.
        m_score.doc.OnStepTimeRecord();
        ASSERT_TRUE(m_score.doc.IsStepTimeRecording());
        m_score.doc.SetRecordView(&m_view);
    }
    void TearDown() override
    {
        m_score.doc.SetRecordView(nullptr);
        m_score.doc.RemoveView(&m_view);
    }

    CMidiRecState* Record()
    {
        CMidiState* state = m_midi->GetState();
        return state != nullptr && state->IsRecording() ? state->GetRecState() : nullptr;
    }
    // The notes of the track: "start+length pitch".
    std::vector<std::string> Notes() const
    {
        std::vector<std::string> notes;
        for (CMidiMeasure* measure = m_track->GetFirstMeasure(); measure != nullptr;
             measure = measure->GetNextMeasure())
            for (int i = 0; i < measure->GetNumEvents(); ++i)
                if (auto* note = dynamic_cast<CMidiNote*>(measure->GetEvent(i)))
                    notes.push_back(std::to_string(note->GetTime()) + "+" + std::to_string(note->GetDuration()) +
                                    " " + std::to_string(note->GetPitch()));
        return notes;
    }
    // The track's notes that have their note in the staff.
    int NotesInTheStaff() const
    {
        int count = 0;
        for (CMidiMeasure* measure = m_track->GetFirstMeasure(); measure != nullptr;
             measure = measure->GetNextMeasure())
            for (int i = 0; i < measure->GetNumEvents(); ++i)
                if (auto* note = dynamic_cast<CMidiNote*>(measure->GetEvent(i)))
                    count += note->GetCorrespondingScoreNote() != nullptr ? 1 : 0;
        return count;
    }
    void Key(int pitch)
    {
        Record()->ProcessEvent(0, 0x600090u | (static_cast<unsigned>(pitch) << 8));
        Record()->ProcessEvent(0, 0x000080u | (static_cast<unsigned>(pitch) << 8));
    }

    PlaybackRig m_rig;
    ChunkScore m_score{2};
    CMidi* m_midi = nullptr;
    CMidiPianoRoll m_view;
    CMidiTrack* m_track = nullptr;
};

TEST_F(StepTake, ThreeNotesTakenBackAndMovedAreOneStepOfTheHistory)
{
    const std::vector<char> before = SaveBytes(m_score.score());
    const std::vector<std::string> twinBefore = Notes();
    m_score.doc.OnRecord2(m_track, 0, nullptr, 0, 0);
    CMidiRecState* record = Record();
    ASSERT_NE(record, nullptr) << "step entry starts";
    auto* window = static_cast<CStepRecWnd*>(record->GetStepWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetSafeHwnd()->isVisible());
    const long quarter = m_midi->GetDivision();
    // A quarter (the keypad's 2), then two thirty-seconds (its 5); the
    // second is taken back.
    window->StepRecKey(98, 0, 1);
    window->StepRecKey(98, 0, 0);
    Key(60);
    window->StepRecKey(101, 0, 1);
    Key(64);
    Key(67);
    EXPECT_EQ(record->GetStepCursor(), quarter + quarter / 4);
    window->StepRecKey(110, 0, 1);
    EXPECT_EQ(record->GetStepCursor(), quarter + quarter / 8);
    // A click on the keypad's 2 acts as the key: a quarter again.
    const CRect two = window->GetStrip().GetButtons()[10].rect;
    window->GetStrip().OnLButtonDown(MK_LBUTTON, two.CenterPoint());
    window->GetStrip().OnLButtonUp(0, two.CenterPoint());
    EXPECT_EQ(record->GetStepLength(), std::make_pair(1, 1));
    // A beat forward and back, a measure forward and back: where it was.
    const std::int64_t at = record->GetStepCursor();
    for (unsigned int command : {325u, 324u, 327u})
        record->OnStepRecordingCmd(command);
    EXPECT_EQ(record->GetStepCursor(), at + 4 * quarter);
    record->OnStepRecordingCmd(326);
    EXPECT_EQ(record->GetStepCursor(), at);
    Key(72);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0+" + std::to_string(quarter) + " 60",
                                                 std::to_string(quarter) + "+" + std::to_string(quarter / 8) + " 64",
                                                 std::to_string(at) + "+" + std::to_string(quarter) + " 72"}));
    m_score.doc.OnStopRecord();
    m_rig.RunTasks();
    EXPECT_EQ(Record(), nullptr);
    CUndoManager& history = m_score.doc.GetUndoManager();
    ASSERT_EQ(history.GetUndoStackLength(), 1u) << "the take is one step";
    // The score holds the take.
    EXPECT_EQ(NotesInTheStaff(), 3);
    const std::vector<char> after = SaveBytes(m_score.score());
    ASSERT_NE(after, before);
    ASSERT_TRUE(history.Undo());
    std::vector<char> now = SaveBytes(m_score.score());
    EXPECT_TRUE(now == before) << FirstDifference(now, before);
    EXPECT_EQ(Notes(), twinBefore);
    ASSERT_TRUE(history.Redo());
    now = SaveBytes(m_score.score());
    EXPECT_TRUE(now == after) << FirstDifference(now, after);
}

// Keys played on the input during a step entry come in at its cursor, one
// step each, whenever they are played; after the entry they make nothing.
TEST_F(StepTake, KeysPlayedOnTheInputComeInAtTheCursor)
{
    m_score.doc.OnRecord2(m_track, 0, nullptr, 0, 0);
    CMidiRecState* record = Record();
    ASSERT_NE(record, nullptr);
    const long quarter = m_midi->GetDivision();
    InjectInput(0x603C90, 5);
    InjectInput(0x003C80, 700);
    InjectInput(0x604090, 2500);
    InjectInput(0x004080, 2600);
    m_rig.RunTasks();
    EXPECT_EQ(Notes(), (std::vector<std::string>{"0+" + std::to_string(quarter) + " 60",
                                                 std::to_string(quarter) + "+" + std::to_string(quarter) + " 64"}));
    EXPECT_EQ(record->GetStepCursor(), 2 * quarter);
    m_score.doc.OnStopRecord();
    m_rig.RunTasks();
    EXPECT_EQ(Record(), nullptr);
    const std::vector<std::string> after = Notes();
    InjectInput(0x604390, 3000);
    InjectInput(0x004380, 3100);
    m_rig.RunTasks();
    EXPECT_EQ(Notes(), after);
}

// Commands outside a step entry, and from a window that is not the entry's,
// change nothing.
TEST_F(StepTake, CommandsReachOnlyTheEntrysOwnWindow)
{
    const std::vector<char> before = SaveBytes(m_score.score());
    m_score.doc.OnRecord2(m_track, 0, nullptr, 0, 0);
    CMidiRecState* record = Record();
    ASSERT_NE(record, nullptr);
    CStepRecWnd other(nullptr);
    other.StepRecKey(97, 0, 1);
    EXPECT_EQ(record->GetStepLength(), std::make_pair(1, 1)) << "another window's key";
    m_score.doc.OnStopRecord();
    m_rig.RunTasks();
    // Whatever the empty take's conversion wrote, its undo gives the score back.
    CUndoManager& history = m_score.doc.GetUndoManager();
    ASSERT_LE(history.GetUndoStackLength(), 1u);
    if (history.CanUndo())
        history.Undo();
    EXPECT_TRUE(SaveBytes(m_score.score()) == before);
    // Outside a step entry a command changes nothing.
    record = m_midi->GetState() != nullptr ? m_midi->GetState()->GetRecState() : nullptr;
    if (record != nullptr) {
        record->OnStepRecordingCmd(316);
        EXPECT_EQ(record->GetStepLength(), std::make_pair(1, 1));
    }
}

} // namespace
} // namespace qn::test
