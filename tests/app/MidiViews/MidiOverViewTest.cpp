// The overview over a real score document: rows and pitch ranges, the bar
// gestures (each one undo step), the header clicks and the part commands.
#include "../DialogScript.h"
#include "../MidiViewTestSupport.h"

#include "Dialogs/MidiEvents/MidiTrackDialog.h"
#include "MIDI/Model/MidiNote.h"

#include <gtest/gtest.h>

#include <QtWidgets/QDialogButtonBox>
#include <QtCore/QFile>
#include <QtWidgets/QLineEdit>

#include <cstdlib>
#include <utility>

namespace qn::test {
namespace {

class OverViewTest : public MidiDocumentTest
{
protected:
    // Staff 0: C4 E4 G4 B4 quarters, then a whole F4; staff 1 empty;
    // staff 2, when asked, C1 and C8 (a range of 100 semitones).
    void Open(bool wide = false)
    {
        ConvertedScore c(2);
        c.s.AddStaff();
        if (wide)
            c.s.AddStaff();
        c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kQuarter}, {71, kQuarter}});
        c.Line(c.s.measure(1), {{65, kWhole}});
        if (wide)
            c.Line(c.s.measureOf(2, 0), {{24, kHalf}, {108, kHalf}});
        OpenScore(c);
        m_doc->OnMidiOverview();
        QCoreApplication::processEvents();
        m_view = FindView<CMidiOverView>();
        ASSERT_NE(m_view, nullptr) << "one part: the overview opens at once";
        ResizeFrameOf(m_view, 1000, 800);
        m_view->OnUpdate(nullptr, 0, nullptr);
    }

    CMidiTrack* TrackOf(int line) const { return m_view->GetDisplayedPart()->GetTrack(line); }
    CMidiNote* NoteAt(int line, long time) const
    {
        CMidiTrack* track = TrackOf(line);
        for (CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e))
            if (auto* note = dynamic_cast<CMidiNote*>(e); note != nullptr && note->GetAbsDisplayTime() == time)
                return note;
        return nullptr;
    }
    CRect BarOf(const CMidiNote* note) const
    {
        const auto* rect = dynamic_cast<const CMidiRect*>(note->GetViewRect(m_view));
        return rect != nullptr ? m_view->LogicToScreen(rect->GetTiedLogicRect()) : CRect();
    }
    CPoint HeaderOf(int line) const
    {
        const CRect row = m_view->LogicToScreen(m_view->GetLines()[line].front().m_rect);
        return CPoint(m_view->GetLeftMargin() / 2, (row.top + row.bottom) / 2);
    }
    void ExpectOneStep(const std::function<void()>& gesture) { MidiDocumentTest::ExpectOneStep(m_view, gesture); }

    CMidiOverView* m_view = nullptr;
};

TEST_F(OverViewTest, ASplitModelShowsItsTracksFromOneAndTrack0OnlyOnRequest)
{
    Open();
    EXPECT_FALSE(m_view->IsTrack0Shown());
    EXPECT_EQ(m_view->GetFirstLine(), 1);
    EXPECT_EQ(m_view->GetLineCount(), 3) << "the tempo track and two staves";
    StateUI ui;
    m_view->OnUpdateViewTrack0(&ui);
    EXPECT_EQ(ui.enabled, 1) << "a split model offers the tempo track's row";
    EXPECT_EQ(ui.check, 0);
    m_view->OnViewTrack0();
    EXPECT_EQ(m_view->GetFirstLine(), 0);
    EXPECT_FALSE(m_view->GetLines()[0].empty()) << "the tempo track has its row now";
}

TEST_F(OverViewTest, EachRowFitsItsTracksPitchesAndShortBarsArePaddedInsideTheRow)
{
    Open(true);
    struct
    {
        int line;
        int lowest;
        int highest;
        double scale;
    } const cases[] = {
        {1, 58, 74, 16.0},                // C4 ... B4
        {2, -2, 14, 16.0},                // no notes
        {3, 22, 122, 256.0 / 100},        // C1 ... C8
    };
    for (const auto& c : cases) {
        const CMidiOverView::TrackRange range = m_view->GetTrackRange(c.line);
        EXPECT_EQ(range.lowest, c.lowest) << c.line;
        EXPECT_EQ(range.highest, c.highest) << c.line;
        EXPECT_DOUBLE_EQ(range.scale, c.scale) << c.line;
    }
    for (long time : {0L, 240L}) {
        const CMidiNote* note = NoteAt(3, time);
        ASSERT_NE(note, nullptr) << time;
        const auto* rect = dynamic_cast<const CMidiRect*>(note->GetViewRect(m_view));
        ASSERT_NE(rect, nullptr);
        EXPECT_GE(rect->m_rect.Height(), 6) << "padded to twice the half height";
        EXPECT_GE(rect->m_rect.top, 0);
        EXPECT_LE(rect->m_rect.bottom, CMidiOverView::kRowHeight) << "kept inside the row";
    }
    const auto* c4 = dynamic_cast<const CMidiRect*>(NoteAt(1, 0)->GetViewRect(m_view));
    EXPECT_EQ(c4->m_rect.top, 256 - 3 * 16) << "r = 2: top at 256 - (r + 1) x 16";
    EXPECT_EQ(c4->m_rect.bottom, 256 - 1 * 16);
}

TEST_F(OverViewTest, GrabbingABarAtItsTopEdgeMovesTheNoteAsOneStep)
{
    Open();
    m_doc->GetMidi()->SetNoteSnap(22406);  // quarters
    CMidiNote* e4 = NoteAt(1, 120);
    ASSERT_NE(e4, nullptr);
    const CRect bar = BarOf(e4);
    const CPoint top((bar.left + bar.right) / 2, bar.top + 1);
    Mouse(m_view, QEvent::MouseMove, top, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m_view->GetFrameState(), kFrameInside) << "no velocity drag here";
    const int quarter = static_cast<int>(120 * m_view->GetXZoom());
    // To the place of F#4 in the row: the pitch changes where the pointer is
    // at least as near to it as to its neighbours'.
    const CPoint to(top.x + quarter, m_view->GetYPosFromPitch(66, 1));
    ExpectOneStep([&] {
        Mouse(m_view, QEvent::MouseMove, top, Qt::NoButton, Qt::NoButton);
        Mouse(m_view, QEvent::MouseButtonPress, top, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(m_view->GetDragOperation(), CMidiView::kCaptionMove);
        Mouse(m_view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        EXPECT_NE(NoteAt(1, 120), nullptr);
        if (NoteAt(1, 120) != nullptr)
            EXPECT_GE(NoteAt(1, 120)->GetPitch(), 66) << "moved up while dragging";
        Mouse(m_view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    });
    CMidiNote* moved = NoteAt(1, 240);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetPitch(), 66);
    EXPECT_NE(moved->GetCorrespondingScoreNote(), nullptr) << "the notation shows the moved note";
    EXPECT_EQ(NoteAt(1, 120), nullptr) << "the note left its place";
}

TEST_F(OverViewTest, APointerJitterSmallerThanHalfASemitoneChangesNoPitch)
{
    Open();
    CMidiNote* c4 = NoteAt(1, 0);
    const CRect bar = BarOf(c4);
    const CPoint middle((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
    const int semitone = static_cast<int>(16 * m_view->GetYZoom());
    Mouse(m_view, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
    Mouse(m_view, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    Mouse(m_view, QEvent::MouseMove, CPoint(middle.x, middle.y - semitone / 2 + 1), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(NoteAt(1, 0)->GetPitch(), 60) << "still nearer to its own place";
    Mouse(m_view, QEvent::MouseMove, CPoint(middle.x, middle.y - semitone - 1), Qt::NoButton, Qt::LeftButton);
    EXPECT_NE(NoteAt(1, 0)->GetPitch(), 60) << "now nearer to the next pitch";
    Mouse(m_view, QEvent::MouseButtonRelease, CPoint(middle.x, middle.y - semitone - 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_doc->GetScoreOperator().m_nDepth, 0);
}

TEST_F(OverViewTest, DraggingABarsEndIsOneStep)
{
    Open();
    m_doc->GetMidi()->SetNoteSnap(22407);  // sixteenths
    CMidiNote* g4 = NoteAt(1, 240);
    const CRect bar = BarOf(g4);
    const CPoint end(bar.right - 1, (bar.top + bar.bottom) / 2);
    ExpectOneStep([&] { Drag(m_view, end, CPoint(end.x - static_cast<int>(60 * m_view->GetXZoom()), end.y)); });
    EXPECT_EQ(NoteAt(1, 240)->GetTotalDuration(kMidiDisplayTime), 60);
}

TEST_F(OverViewTest, HeaderClicksSelectATrackOpenItsPianoRollAndItsTrackDialog)
{
    Open();
    Click(m_view, HeaderOf(2));
    EXPECT_TRUE(TrackOf(2)->HasSelected() || TrackOf(2)->GetNextEvent(nullptr) == nullptr);
    Click(m_view, HeaderOf(1));
    EXPECT_TRUE(TrackOf(1)->HasSelected()) << "the whole track is selected";
    EXPECT_FALSE(TrackOf(2)->HasSelected()) << "and only that one";

    // The track dialog opens on the clicked track; Cancel leaves it.
    std::vector<CMidiTrack*> asked;
    ScopedModalAnswerer answers([&](const ModalRequest& request) -> QVariant {
        if (request.text != QLatin1String("CMidiTrackDialog"))
            return QVariant(IDCANCEL);
        return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
            if (auto* tracks = dynamic_cast<CMidiTrackDialog*>(dialog))
                asked.push_back(tracks->m_pTrack);
            Click(dialog, QDialogButtonBox::Cancel);
        }));
    });
    const std::vector<char> before = SaveBytes(*m_doc->GetScore());
    Click(m_view, HeaderOf(1), Qt::RightButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], TrackOf(1));
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), before), "same") << "Cancel changes nothing";

    const CPoint header = HeaderOf(1);
    Mouse(m_view, QEvent::MouseMove, header, Qt::NoButton, Qt::NoButton);
    Mouse(m_view, QEvent::MouseButtonDblClick, header, Qt::LeftButton, Qt::LeftButton);
    Mouse(m_view, QEvent::MouseButtonRelease, header, Qt::LeftButton, Qt::NoButton);
    auto* roll = FindView<CMidiPianoRoll>();
    ASSERT_NE(roll, nullptr) << "a double click opens a piano roll";
    EXPECT_EQ(roll->GetDisplayedTrack(), TrackOf(1));
}

// A staff's track goes with its staff, which the score's own commands
// remove: the overview offers Delete Track only for a track of its own.
TEST_F(OverViewTest, DeleteTrackNeedsExactlyOneSelectedTrackWithoutAStaff)
{
    Open();
    auto enabled = [&] {
        StateUI ui;
        m_view->OnUpdateDeleteTrack(&ui);
        return ui.enabled;
    };
    m_doc->GetMidi()->UnselectAll(true);
    EXPECT_EQ(enabled(), 0) << "nothing selected";
    Click(m_view, HeaderOf(1));
    ASSERT_TRUE(TrackOf(1)->HasSelected());
    ASSERT_FALSE(TrackOf(2)->HasSelected());
    EXPECT_EQ(m_view->GetOneSelectedTrack(), TrackOf(1));
    EXPECT_EQ(enabled(), 0) << "a staff's track";
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    m_view->OnDeleteTrack();
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded) << "nothing done";
    m_view->OnEditSelectAll();
    EXPECT_EQ(m_view->GetOneSelectedTrack(), nullptr) << "two tracks with selected events";
}

TEST_F(OverViewTest, NextAndPreviousPartAreOffAtTheEnds)
{
    Open();
    StateUI next;
    StateUI previous;
    m_view->OnUpdateNextPage(&next);
    m_view->OnUpdatePrevPage(&previous);
    EXPECT_EQ(next.enabled, 0) << "one part: no next one";
    EXPECT_EQ(previous.enabled, 0);
    m_view->OnNextPage();
    EXPECT_NE(m_view->GetDisplayedPart(), nullptr) << "the part stays shown";
}

// The part's step writes the notation again: the notes it makes keep the
// selection, and its undo and redo give it back, across the part's tracks.
TEST_F(OverViewTest, VelocityDurationKeepsTheSelectionThroughItsUndoAndRedo)
{
    Open(true);
    m_doc->GetMidi()->UnselectAll(true);
    ASSERT_NE(NoteAt(1, 120), nullptr);
    ASSERT_NE(NoteAt(3, 240), nullptr);
    NoteAt(1, 120)->Select();
    NoteAt(3, 240)->Select();
    // Line and start of every selected note, and every note's velocity.
    const auto state = [this] {
        std::vector<std::string> notes;
        for (int line = 1; line < m_view->GetLineCount(); ++line) {
            CMidiTrack* track = TrackOf(line);
            for (CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e))
                if (auto* note = dynamic_cast<CMidiNote*>(e); note != nullptr && note->GetPrevTiedNote() == nullptr)
                    notes.push_back(std::to_string(line) + "@" + std::to_string(note->GetAbsDisplayTime()) + " v" +
                                    std::to_string(note->GetVelocity()) + (note->IsSelected() ? " selected" : ""));
        }
        return notes;
    };
    const std::vector<std::string> before = state();
    ScopedModalAnswerer answers([](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog || request.text != QLatin1String("CMidiVelocityDurationDialog"))
            return QVariant(IDCANCEL);
        return QVariant::fromValue(DialogModalAction([](CDialog* dialog) {
            FormChild<QLineEdit>(dialog, "editVelocity")->setText(QStringLiteral("50"));
            FormChild<QLineEdit>(dialog, "editDuration")->setText(QStringLiteral("50"));
            Click(dialog, QDialogButtonBox::Ok);
        }));
    });
    std::vector<std::string> after;
    MidiDocumentTest::ExpectOneStep([&] {
        m_view->OnEditVelocityDuration();
        after = state();
    },
                  [&] {
                      m_view->OnEditUndo();
                      EXPECT_EQ(state(), before) << "after the undo";
                  },
                  [&] {
                      m_view->OnEditRedo();
                      EXPECT_EQ(state(), after) << "after the redo";
                  });
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    std::vector<std::string> selected;
    for (const std::string& note : after)
        if (note.find(" selected") != std::string::npos)
            selected.push_back(note.substr(0, note.find(' ')));
    EXPECT_EQ(selected, (std::vector<std::string>{"1@120", "3@240"})) << "after the step";
}


// A file of one note held over 99,990 measures (format 0: a time signature,
// the note's on and off): the track splits it into a tied piece a measure.
// It opens, the overview shows it and answers its command states, Select
// All selects the note through every piece and the document closes; once
// each command state asked every piece for its whole chain, and the
// program stood still for minutes.
TEST_F(MidiDocumentTest, ANoteHeldOverNinetyThousandMeasuresOpensShowsAndCloses)
{
    const QString path = m_dir.path() + "/held.mid";
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/app-tests/one-note-over-99990-bars.mid"), path));
    ASSERT_EQ(QFile(path).size(), 43);
    ScopedModalAnswerer answers([](const ModalRequest&) { return QVariant(IDOK); });
    ASSERT_NE(OpenFile(path), nullptr);
    CMidiPart* part = m_doc->GetMidi()->GetPart(0);
    ASSERT_NE(part, nullptr);
    CMidiNote* first = nullptr;
    CMidiNote* last = nullptr;
    long pieces = 0;
    for (int t = 0; t < part->GetTrackCount(); ++t) {
        CMidiTrack* track = part->GetTrack(t);
        for (CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e))
            if (auto* note = dynamic_cast<CMidiNote*>(e)) {
                first = first != nullptr ? first : note;
                last = note;
                ++pieces;
            }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pieces, 99990) << "a piece in every measure the note sounds through";
    EXPECT_EQ(first->GetLastTiedNote(), last);

    m_doc->OnMidiOverview();
    QCoreApplication::processEvents();
    auto* view = FindView<CMidiOverView>();
    ASSERT_NE(view, nullptr);
    ResizeFrameOf(view, 1000, 800);
    view->OnUpdate(nullptr, 0, nullptr);
    QCoreApplication::processEvents();
    const auto states = [view] {
        StateUI copy;
        StateUI move;
        view->OnUpdateHasSel(&copy);
        view->OnUpdateHasSelAndTimeType(&move);
        return std::make_pair(copy.enabled, move.enabled);
    };
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(states().first, 0) << "nothing selected";
    view->OnEditSelectAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(last->IsSelected());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(states().first, 1) << "the note is selected";
    m_doc->GetMidi()->UnselectAll(true);
    last->Select();
    EXPECT_TRUE(first->IsSelected()) << "the chain selects as one";
    EXPECT_EQ(states().first, 1) << "its last piece alone";
    last->Unselect();
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(states().first, 0);
    App()->CloseAllDocuments(1);
    m_doc = nullptr;
}

} // namespace
} // namespace qn::test
