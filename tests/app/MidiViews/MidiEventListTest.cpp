// The event list over a real score document: its rows, the selection it
// shares with the model, the edit in place (each applied edit one undo
// step, checked by whole saves before, after, after undo and after redo),
// New, Copy's text, scrolling and paging.
#include "../AppTestSupport.h"
#include "../MidiViewTestSupport.h"

#include "Dialogs/MidiEvents/NewEventDialog.h"
#include "../score/MIDI/ConvertedScore.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiEventList.h"
#include "MIDI/Model/MidiHints.h"
#include "MIDI/Model/MidiNote.h"
#include "Dialogs/ParamControls/MidiParamControls.h"
#include "MIDI/Model/MidiParams.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiSubWindow>

#include <functional>
#include <string>
#include <vector>

namespace qn::test {
namespace {

class EventListTest : public MidiWindowTest
{
protected:
    // The two-measure score, its staff's track in the event list.
    void Open()
    {
        ASSERT_TRUE(WriteTwoMeasureScore(m_dir.path() + "/list.enf"));
        ASSERT_NE(OpenFile(m_dir.path() + "/list.enf"), nullptr);
        ASSERT_NE(m_doc->GetMidi(), nullptr);
        // View > Event List asks the view chooser, preset to the staff's track.
        ChooseWithOk([this] { m_doc->OnMidiEventlist(); });
        m_view = FindView<CMidiEventList>();
        ASSERT_NE(m_view, nullptr);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_view->GetParentFrame()->GetSafeHwnd()))
            sub->resize(1000, 600);
        QCoreApplication::processEvents();
    }

    CMidiEventListBox& Box() { return m_view->GetListBox(); }
    QListWidget* List() { return qobject_cast<QListWidget*>(Box().GetSafeHwnd()); }
    int RowCount() { return List()->count(); }
    // The rows' notes in order.
    std::vector<int> NoteRows()
    {
        std::vector<int> rows;
        for (int row = 0; row < RowCount(); ++row)
            if (dynamic_cast<CMidiNote*>(Box().GetRowEvent(row)) != nullptr)
                rows.push_back(row);
        return rows;
    }
    int RowOfNoteAt(long time)
    {
        for (int row : NoteRows())
            if (Box().GetRowEvent(row)->GetAbsDisplayTime() == time)
                return row;
        return -1;
    }
    // A click on a row: it alone is selected and is the caret row.
    void SelectRow(int row)
    {
        List()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
    }
    void AddRow(int row)
    {
        List()->setCurrentRow(row, QItemSelectionModel::Select);
        QCoreApplication::processEvents();
    }
    QComboBox* PitchCombo()
    {
        CWnd* control = Box().GetControl(4);
        return control != nullptr ? qobject_cast<QComboBox*>(control->GetSafeHwnd()) : nullptr;
    }
    // The pitch list runs from 127 down.
    void ChoosePitch(int pitch)
    {
        QComboBox* combo = PitchCombo();
        ASSERT_NE(combo, nullptr) << "no pitch list in the row";
        combo->setCurrentIndex(127 - pitch);
    }
    CMidiNote* ScoreNoteAt(long time)
    {
        CMidiTrack* track = m_view->GetDisplayedTrack();
        for (CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e))
            if (auto* note = dynamic_cast<CMidiNote*>(e);
                note != nullptr && note->GetPrevTiedNote() == nullptr && note->GetAbsDisplayTime() == time)
                return note;
        return nullptr;
    }

    void ExpectOneStep(const std::function<void()>& gesture)
    {
        MidiWindowTest::ExpectOneStep(gesture, [this] { m_view->OnEditUndo(); }, [this] { m_view->OnEditRedo(); });
    }

    CMidiEventList* m_view = nullptr;
};

TEST_F(EventListTest, ViewEventListListsEachNoteOnceWithoutItsNoteOff)
{
    Open();
    ASSERT_NE(m_view->GetDisplayedTrack(), nullptr);
    EXPECT_FALSE(m_view->GetDisplayedTrack()->IsTempoTrack());
    EXPECT_EQ(Box().GetFilter(), 0x7FFDu);
    EXPECT_EQ(NoteRows().size(), 4u);
    for (int row = 0; row < RowCount(); ++row)
        EXPECT_NE(Box().GetRowEvent(row)->GetStatus(), CMidiTrackEvent::kNoteOff) << row;
    // Notes Off shown: each note's end gets its row.
    auto* notesOff = qobject_cast<QCheckBox*>(m_view->GetFormWidget("checkBoxNotesOff"));
    ASSERT_NE(notesOff, nullptr);
    const int before = RowCount();
    notesOff->setChecked(true);
    EXPECT_EQ(RowCount(), before + 4);
    // Notes On hidden: no note rows.
    qobject_cast<QCheckBox*>(m_view->GetFormWidget("checkBoxNotesOn"))->setChecked(false);
    EXPECT_TRUE(NoteRows().empty());
}

TEST_F(EventListTest, APitchPickedInPlaceIsAppliedAsOneStepIntoTheNotation)
{
    Open();
    const int row = RowOfNoteAt(0);
    ASSERT_GE(row, 0);
    SelectRow(row);
    ASSERT_EQ(Box().GetEditedEvent(), Box().GetRowEvent(row)) << "one selected row opens its controls";
    ExpectOneStep([&] {
        ChoosePitch(62);
        m_view->OnApply();
    });
    EXPECT_EQ(Box().GetEditedEvent(), nullptr);
    CMidiNote* note = ScoreNoteAt(0);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetPitch(), 62);
    ASSERT_NE(note->GetCorrespondingScoreNote(), nullptr);
    EXPECT_EQ(note->GetCorrespondingScoreNote()->GetMidiPitch(false), 62) << "the notation has the new pitch";
}

TEST_F(EventListTest, CancelDiscardsThePendingEditAndAnotherRowAppliesIt)
{
    Open();
    SelectRow(RowOfNoteAt(0));
    const std::vector<char> before = SaveBytes(*m_doc->GetScore());
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    ChoosePitch(62);
    m_view->OnCancel();
    EXPECT_EQ(Box().GetEditedEvent(), nullptr);
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded) << "Cancel records nothing";
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), before), "same");
    EXPECT_EQ(ScoreNoteAt(0)->GetPitch(), 60);

    // Selecting a second row applies the first edit and closes the controls.
    List()->clearSelection();
    SelectRow(RowOfNoteAt(0));
    ChoosePitch(59);
    const int other = RowOfNoteAt(120);
    ASSERT_GE(other, 0);
    AddRow(other);
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 1);
    EXPECT_EQ(ScoreNoteAt(0)->GetPitch(), 59);
    EXPECT_EQ(Box().GetEditedEvent(), nullptr) << "two rows: no controls";
    EXPECT_EQ(Box().GetControl(4), nullptr);
}

TEST_F(EventListTest, UnchangedControlsRecordNoStep)
{
    Open();
    SelectRow(RowOfNoteAt(0));
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    m_view->OnApply();
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded);
}

TEST_F(EventListTest, AnEditedEventDeletedElsewhereEndsTheEditUnread)
{
    Open();
    SelectRow(RowOfNoteAt(120));
    CMidiTrackEvent* edited = Box().GetEditedEvent();
    ASSERT_NE(edited, nullptr);
    ChoosePitch(70);
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    CMidiView::DeleteEvent(m_doc->GetMidi(), edited, nullptr);
    EXPECT_EQ(Box().GetEditedEvent(), nullptr);
    EXPECT_EQ(Box().GetControl(4), nullptr);
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 1) << "only the deletion";
    m_view->OnApply();
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 1);
    EXPECT_EQ(ScoreNoteAt(120), nullptr);
}

TEST(EventListBox, APlacementPostedByAScrollDoesNothingOnceTheListIsGone)
{
    auto list = std::make_unique<QListWidget>();
    auto box = std::make_unique<CMidiEventListBox>();
    box->Attach(list.get());
    box->OnVScroll(1, 0, nullptr);  // posts the placement of the controls
    box->Detach();
    box.reset();
    QCoreApplication::processEvents();  // the posted placement runs now
    box = std::make_unique<CMidiEventListBox>();
    box->Attach(list.get());
    box->OnVScroll(1, 0, nullptr);
    list.reset();  // the widget goes first this time
    QCoreApplication::processEvents();
    box->Detach();
    SUCCEED();
}

TEST_F(EventListTest, ARowWhoseEventGoesBeforeTheRebuildIsDrawnEmpty)
{
    Open();
    const int row = RowOfNoteAt(120);
    ASSERT_GE(row, 0);
    CScoreOperator& op = m_doc->GetScoreOperator();
    op.BeginOperation(CMidiView::kCaptionDeleteEvent);
    Box().GetRowEvent(row)->OpRemove(&op);
    op.FinishOperation();
    EXPECT_EQ(Box().GetRowEvent(row), nullptr) << "the row forgets its event";
    List()->viewport()->repaint();  // drawn before any update: nothing read
    m_view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(RowOfNoteAt(120), -1);
    EXPECT_EQ(NoteRows().size(), 3u);
}

TEST_F(EventListTest, WithBothNoteKindsShownANoteSelectsItsNoteOff)
{
    Open();
    qobject_cast<QCheckBox*>(m_view->GetFormWidget("checkBoxNotesOff"))->setChecked(true);
    const int row = RowOfNoteAt(0);
    SelectRow(row);
    auto* note = dynamic_cast<CMidiNote*>(Box().GetRowEvent(row));
    ASSERT_NE(note, nullptr);
    const int end = Box().FindEventIndex(note->GetTiedEnd(), row);
    ASSERT_GE(end, 0);
    EXPECT_TRUE(List()->item(end)->isSelected());
    EXPECT_TRUE(note->IsSelected());
    EXPECT_EQ(List()->selectedItems().size(), 2);
}

TEST_F(EventListTest, CopyWritesSixCaptionsAndTenFieldsARowEndedByCarriageReturns)
{
    Open();
    SelectRow(NoteRows()[0]);
    AddRow(NoteRows()[1]);
    AddRow(NoteRows()[2]);
    m_view->OnEditCopy();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(text.contains('\n'));
    const QStringList lines = text.split('\r');
    ASSERT_EQ(lines.size(), 5) << "header, three rows and the empty rest after the last CR";
    EXPECT_EQ(lines[0], "Type\tVoice\tTime\tDuration\tPitch\tVelocity");
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(lines[k].split('\t').size(), 10) << k;
    EXPECT_TRUE(lines[4].isEmpty());
}

// Copy, Cut and Paste with the focus in a row's text field are the field's
// own (the model and the clipboard's events untouched); with the focus on
// the list they are the list's.
TEST_F(EventListTest, CopyCutAndPasteGoToAFocusedFieldAndElseToTheList)
{
    Open();
    SelectRow(RowOfNoteAt(0));
    QLineEdit* field = nullptr;
    for (int k = 0; k < CMidiEventListBox::kMaxColumns && field == nullptr; ++k)
        if (CWnd* control = Box().GetControl(k))
            field = qobject_cast<QLineEdit*>(control->GetSafeHwnd());
    ASSERT_NE(field, nullptr) << "no text field over the row";
    QWidget* window = field->window();
    window->show();
    window->activateWindow();
    field->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_view->FocusedField(), field);
    const std::vector<char> before = SaveBytes(*m_doc->GetScore());
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();

    const QString shown = field->text();
    field->selectAll();
    QGuiApplication::clipboard()->setText("something else");
    m_view->OnEditCopy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown) << "the field's text copied";
    field->selectAll();
    QGuiApplication::clipboard()->setText("12");
    m_view->OnEditPaste();
    EXPECT_EQ(field->text(), "12") << "pasted into the field";
    field->selectAll();
    EXPECT_EQ(m_view->OnCmdMsg(57635, CN_COMMAND, nullptr, nullptr), 1) << "Cut routed to the field";
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded);
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), before), "same");

    // The edit abandoned, the list focused: Copy is the rows' text.
    m_view->OnCancel();
    SelectRow(RowOfNoteAt(0));
    List()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->FocusedField(), nullptr);
    m_view->OnEditCopy();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Type\tVoice\tTime"));
}

TEST_F(EventListTest, NewInsertsANoteAtTheCaretRowsTimeAsOneStepAndMeta47NoStep)
{
    Open();
    SelectRow(RowOfNoteAt(240));
    // The dialog as it opens, then ended with the kind chosen.
    struct Opened
    {
        int type;
        int allowed;
        bool hasScore;
    };
    std::vector<Opened> asked;
    int type = 0x90;
    int subtype = 0;
    ScopedModalAnswerer answer([&](const ModalRequest& request) -> QVariant {
        if (request.text != QLatin1String("CNewEventDialog"))
            return QVariant();
        return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
            auto* chooser = dynamic_cast<CNewEventDialog*>(dialog);
            ASSERT_NE(chooser, nullptr);
            asked.push_back({chooser->m_nEventType, chooser->m_nAllowedTypes, chooser->m_bHasScore});
            chooser->m_nEventType = type;
            chooser->m_nEventSubtype = subtype;
            chooser->EndDialog(IDOK);
        }));
    });
    const size_t notes = NoteRows().size();
    ExpectOneStep([&] { m_view->OnNew(); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].type, 0x90) << "note on preselected";
    EXPECT_EQ(asked[0].allowed, 0x7FFD & 0x1ED) << "a scored model offers no note-off";
    EXPECT_TRUE(asked[0].hasScore);
    EXPECT_EQ(NoteRows().size(), notes + 1);
    int at240 = 0;
    for (int row : NoteRows())
        at240 += Box().GetRowEvent(row)->GetAbsDisplayTime() == 240 ? 1 : 0;
    EXPECT_EQ(at240, 2) << "the new note stands at the caret row's time";

    type = 0xFF;
    subtype = 47;
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    m_view->OnNew();
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded) << "an end of track is never inserted";
    EXPECT_EQ(m_doc->GetScoreOperator().m_nDepth, 0);
}

TEST_F(EventListTest, ScrollingPastTheLastEventPutsTheLastRowOnTop)
{
    Open();
    const int last = RowCount() - 1;
    const struct
    {
        long time;
        int row;
    } cases[] = {{0, 0}, {1000000, last}, {-5, last}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Box().RowForTime(c.time), c.row) << c.time;
    // Between events: the first row at or after the time.
    for (long time : {1L, 239L, 240L, 241L}) {
        const int row = Box().RowForTime(time);
        ASSERT_GE(row, 1) << time;
        EXPECT_GE(Box().GetRowEvent(row)->GetAbsDisplayTime(), time) << time;
        EXPECT_LT(Box().GetRowEvent(row - 1)->GetAbsDisplayTime(), time) << time;
    }
    Box().ScrollToTime(1000000);  // the list scrolls as far as it can
    EXPECT_GE(Box().GetTopIndex(), 0);
}

TEST_F(EventListTest, PagesWrapAroundTheTracks)
{
    Open();
    CMidi* midi = m_doc->GetMidi();
    CMidiTrack* shown = m_view->GetDisplayedTrack();
    ASSERT_EQ(midi->GetNextTrack(shown), nullptr) << "the staff's track is the last";
    m_view->OnViewNextpage();
    EXPECT_EQ(m_view->GetDisplayedTrack(), midi->GetNextTrack(nullptr)) << "next on the last shows the first";
    m_view->OnViewPrevpage();
    EXPECT_EQ(m_view->GetDisplayedTrack(), shown) << "previous on the first shows the last";
}

TEST_F(EventListTest, RemovingTheShownTrackMovesToAnotherTrack)
{
    Open();
    CMidiTrack* shown = m_view->GetDisplayedTrack();
    CMidiTrack* previous = m_doc->GetMidi()->GetPrevTrack(shown);
    ASSERT_NE(previous, nullptr);
    SelectRow(NoteRows()[0]);
    CMidiTrackRemoveHint hint(shown, shown->GetID());
    m_view->OnUpdate(nullptr, CMidiTrackRemoveHint::kBefore, &hint);
    EXPECT_EQ(m_view->GetDisplayedTrack(), previous) << "the last track goes to the one before";
    EXPECT_EQ(Box().GetEditedEvent(), nullptr);
}

TEST_F(EventListTest, SwitchingToPlayTimesWhileEditingAppliesAndReopens)
{
    Open();
    const int row = RowOfNoteAt(0);
    SelectRow(row);
    CMidiTrackEvent* edited = Box().GetEditedEvent();
    ASSERT_NE(edited, nullptr);
    ChoosePitch(65);
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    m_view->SetTimeType(kMidiPlayTime);
    m_view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 1) << "the edit is applied";
    EXPECT_EQ(ScoreNoteAt(0)->GetPitch(), 65);
}

} // namespace
} // namespace qn::test
