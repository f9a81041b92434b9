// The MIDI views' shared operations, their geometry, and the piano roll
// over a real score document: each gesture one undo step, checked by whole
// saves before, after, after undo and after redo.
#include "../AppTestSupport.h"
#include "../DialogScript.h"
#include "../io/MusicXML/OtherPrograms.h"
#include "../PianoRollFixture.h"
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/MIDI/ConvertedScore.h"
#include "../score/MIDI/PlaybackRig.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiViews.h"
#include "App/View/Quillatone4View.h"
#include "App/Application/PlaybackViews.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "Dialogs/MidiEvents/MidiDialogs.h"
#include "MIDI/Playback/MidiState.h"
#include "Dialogs/MidiEvents/MidiTrackDialog.h"
#include "MIDI/Model/MidiHints.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiParams.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "MIDI/Model/MidiTempo.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Undo/Operation.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Structure/Score.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "UI/Views/SynchronizeHint.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace qn::test {
namespace {

// ---------------------------------------------------------------------------
// Snapping.

struct SnapCase
{
    const char* name;
    unsigned command;  // 22402: whole notes, 480 ticks at the default division
    long t;
    long alternative;
    long expected;
};

TEST(MidiViewSnap, SnapsToTheNearestGridPointAndAnExactHalfRoundsDown)
{
    const SnapCase cases[] = {
        {"exact half rounds down", 22402, 240, 0, 0},
        {"past the half rounds up", 22402, 241, 0, 480},
        {"negative moves toward zero", 22402, -100, -1000, 0},
        {"a tie keeps the grid point", 22402, 600, 720, 480},
        {"a nearer alternative wins", 22402, 600, 610, 610},
        {"no snap is the identity", 22401, 4321, 0, 4321},
        {"no snap at zero", 22401, 0, 0, 0},
    };
    CMidi midi;
    for (const SnapCase& c : cases) {
        midi.SetNoteSnap(c.command);
        EXPECT_EQ(CMidiView::SnapNote(&midi, c.t, c.alternative), c.expected) << c.name;
    }
    EXPECT_EQ(CMidiView::SnapNote(nullptr, 241, 0), 241) << "without a model the time stays";
}

// ---------------------------------------------------------------------------
// Geometry.

// Records the fills of a drawing context.
class FillRecordingDC : public CDC
{
public:
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) override
    {
        fills.push_back({x, y, x + cx, y + cy});
        colours.push_back(colour);
    }
    int Polygon(const tagPOINT* points, int count) override
    {
        polygon.assign(points, points + count);
        return 1;
    }
    std::vector<CRect> fills;
    std::vector<COLORREF> colours;
    std::vector<tagPOINT> polygon;
};

struct Chain
{
    CMidiMeasureRect first{nullptr, this};
    CMidiMeasureRect second{nullptr, this};
    CMidiRect* a = new CMidiRect(nullptr);
    CMidiRect* b = new CMidiRect(nullptr);
    CMidiRect* c = new CMidiRect(nullptr);
    Chain()
    {
        first.m_rect = CRect(0, 0, 480, 1000);
        second.m_rect = CRect(480, 0, 960, 1000);
        a->m_rect = CRect(240, 100, 480, 200);
        b->m_rect = CRect(0, 100, 240, 200);
        c->m_rect = CRect(240, 100, 300, 200);
        first.Add(a);
        second.Add(b);
        second.Add(c);
        a->m_pNext = b;
        b->m_pPrev = a;
        b->m_pNext = c;
        c->m_pPrev = b;
    }
};

TEST(MidiViewGeometry, AChainOfThreePiecesIsHighlightedAndMeasuredAsOne)
{
    Chain chain;
    chain.c->SetSelected(true);
    EXPECT_EQ(chain.a->m_nHighlight, 1);
    EXPECT_EQ(chain.b->m_nHighlight, 1);
    chain.a->SetSelected(false);
    for (CMidiRect* piece : {chain.a, chain.b, chain.c})
        EXPECT_EQ(piece->m_nHighlight, 0);
    chain.b->SetSelected(false);
    EXPECT_EQ(chain.b->m_nHighlight, 0) << "never below 0";
    EXPECT_TRUE(chain.b->GetTiedLogicRect() == CRect(240, 100, 780, 200));
    EXPECT_TRUE(chain.c->GetLogicRect() == CRect(720, 100, 780, 200));
}

TEST(MidiViewGeometry, FindRectTakesEdgesAndOnlyTheLogicalFormSkipsRectanglesNotHitTestable)
{
    Chain chain;
    EXPECT_EQ(chain.first.FindRect(240, 100), chain.a) << "top-left edge";
    EXPECT_EQ(chain.first.FindRect(480, 200), chain.a) << "bottom-right edge";
    EXPECT_EQ(chain.first.FindRect(239, 150), nullptr);
    EXPECT_EQ(chain.first.FindRect(120, 50, 0.5, 0.5), chain.a) << "zoomed: (240, 100) is (120, 50)";
    chain.a->m_bHitTestable = false;
    EXPECT_EQ(chain.first.FindRect(300, 150), nullptr);
    EXPECT_EQ(chain.first.FindRect(150, 75, 0.5, 0.5), chain.a);
    EXPECT_EQ(chain.first.FindRect(static_cast<const CMidiTrackEvent*>(nullptr)), chain.a);
}

TEST(MidiViewGeometry, TheLastPieceEndsOnePixelShortAndATriangleIsAsWideAsItIsHigh)
{
    Chain chain;
    FillRecordingDC dc;
    chain.a->Draw(&dc, 1.0, 1.0, 0);
    chain.c->Draw(&dc, 1.0, 1.0, 0);
    ASSERT_EQ(dc.fills.size(), 2u);
    EXPECT_EQ(dc.fills[0].right, 480) << "a piece with a successor fills to its edge";
    EXPECT_EQ(dc.fills[1].right, 299) << "the last piece one pixel short";

    CMidiMeasureRect lane(nullptr, &dc);
    auto* triangle = new CMidiPChRect(nullptr);
    triangle->m_rect = CRect(100, 0, 100, 40);
    lane.Add(triangle);
    triangle->Draw(&dc, 1.0, 0.5, 0);
    ASSERT_EQ(dc.polygon.size(), 3u);
    EXPECT_EQ(dc.polygon[0].x, 90);
    EXPECT_EQ(dc.polygon[2].x, 110) << "20 pixels wide at its base";
    EXPECT_EQ(dc.polygon[1].y - dc.polygon[0].y, 20) << "20 pixels high";
    EXPECT_TRUE(triangle->PtInTriangle(100, 10, 1.0, 0.5));
    EXPECT_FALSE(triangle->PtInTriangle(109, 19, 1.0, 0.5));
}

TEST(MidiViewGeometry, AnEventForgetsTheRectanglesOfAViewAndARectangleItsEventWhenItGoes)
{
    auto* note = new CMidiNote(1, 60, 80, 0, 120);
    CMidiRect* rect = nullptr;
    {
        CMidiMeasureRect column(nullptr, &rect);
        rect = new CMidiRect(note);
        column.Add(rect);
        EXPECT_EQ(note->GetViewRect(&rect), rect);
        delete note;
        EXPECT_EQ(rect->m_pEvent, nullptr) << "no pointer outlives its event";
    }
    auto* kept = new CMidiNote(2, 60, 80, 0, 120);
    {
        CMidiMeasureRect column(nullptr, &rect);
        column.Add(new CMidiRect(kept));
    }
    EXPECT_EQ(kept->GetViewRect(&rect), nullptr) << "the view's rectangles went with it";
    delete kept;
}

// ---------------------------------------------------------------------------
// The piano roll over a score document.

// The fixture: PianoRollFixture.h.

TEST_F(PianoRollTest, ViewPianoRollOpensTheStaffsTrackFittedToItsPitches)
{
    Open();
    ASSERT_NE(Track(), nullptr);
    EXPECT_EQ(Track()->GetIndex(), 1) << "the tempo track comes first";
    const CRect data = m_roll->GetDataArea();
    EXPECT_NEAR(m_roll->GetYZoom(), static_cast<double>(data.Height()) / ((67 - 60 + 2) * 256), 1e-9);
    EXPECT_EQ(Notes().size(), 4u);
    for (CMidiNote* note : Notes())
        EXPECT_NE(note->GetViewRect(m_roll), nullptr) << note->GetPitch();
}

TEST_F(PianoRollTest, ZoomsStayWithinTheirLimitsAndMarginsAtFive)
{
    Open();
    const struct
    {
        double x;
        double expected;
    } xs[] = {{1000, 400}, {0, 0.01}, {0.3, 0.3}};
    for (const auto& c : xs) {
        m_roll->SetXZoom(c.x);
        EXPECT_DOUBLE_EQ(m_roll->GetXZoom(), c.expected) << c.x;
    }
    m_roll->SetYZoom(0.01);
    EXPECT_DOUBLE_EQ(m_roll->GetYZoom(), 0.02) << "the piano roll's lower limit";
    m_roll->SetTopMargin(2);
    m_roll->SetLeftMargin(-10);
    EXPECT_EQ(m_roll->GetTopMargin(), 5);
    EXPECT_EQ(m_roll->GetLeftMargin(), 5);
    m_roll->ZoomToRect(CRect(300, 300, 300, 300));
    EXPECT_DOUBLE_EQ(m_roll->GetXZoom(), 0.3) << "an empty band changes nothing";
}

TEST_F(PianoRollTest, AClickSetsTheSnappedEditMarkAndClearsTheSelection)
{
    Open();
    m_doc->GetMidi()->SetNoteSnap(22402);  // 480 ticks
    m_roll->SetXZoom(0.25);
    m_roll->OnHScroll2(CScrView::kTrack, 0);
    m_doc->GetMidi()->SelectAll(true);
    const CPoint p(m_roll->GetLeftMargin() + 70, m_roll->GetDataArea().bottom - 3);
    Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(m_roll->GetHoveredRect(), nullptr);
    Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_doc->GetMidi()->GetEditMarkTime(), 480);
    EXPECT_FALSE(Track()->HasSelected());
}

// In shuttle mode a left drag scrubs playback: the press jumps there, the
// moves follow the pointer, the release stops where it was; no edit mark,
// no selection, no step.
TEST_F(PianoRollTest, AShuttleDragScrubsPlaybackAndStopsWhereReleased)
{
    PlaybackRig rig;
    Open();
    CMidi* midi = m_doc->GetMidi();
    midi->SetEditMarkTime(0);
    m_roll->OnShuttleOn();
    ASSERT_TRUE(CMidiViewBase::s_bShuttle);
    const unsigned int steps = m_doc->GetUndoManager().GetUndoStackLength();
    const CPoint from(m_roll->GetLeftMargin() + 40, m_roll->GetDataArea().bottom - 3);
    const CPoint to(from.x + 120, from.y);
    const long toTime = m_roll->ScreenToLogic(to).x;
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(m_roll->IsDragging());
    EXPECT_TRUE(midi->IsShuttle()) << "scrubbing";
    ASSERT_NE(midi->GetState(), nullptr);
    EXPECT_EQ(midi->GetState()->GetCurrentScoreTime(), m_roll->ScreenToLogic(from).x);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(midi->IsShuttle()) << "still scrubbing";
    // The play position follows through the timer's reports.
    rig.RunUntil(100);
    const long at = midi->GetState()->GetCurrentScoreTime();
    EXPECT_GE(at, toTime - 40) << "moved on to the pointer";
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(m_roll->IsDragging());
    EXPECT_FALSE(midi->IsShuttle()) << "the release stops scrubbing";
    ASSERT_NE(midi->GetState(), nullptr);
    EXPECT_EQ(midi->GetState()->GetCurrentScoreTime(), at) << "and stays where it was, not at the start";
    EXPECT_EQ(midi->GetEditMarkTime(), 0) << "no edit mark";
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), steps);
    m_roll->OnShuttleOn();
    EXPECT_FALSE(CMidiViewBase::s_bShuttle);
}

TEST_F(PianoRollTest, MovingANoteASemitoneUpAndABeatRightIsOneStepShownInTheNotation)
{
    Open();
    m_doc->GetMidi()->SetNoteSnap(22406);  // quarters
    CMidiNote* first = NoteAt(0);
    ASSERT_NE(first, nullptr);
    const CPoint from = Middle(first);
    ExpectOneStep([&] { Drag(from, CPoint(from.x + TickPixels(120), from.y - RowPixels())); });
    CMidiNote* moved = nullptr;
    for (CMidiNote* note : Notes())
        if (note->GetPitch() == 61)
            moved = note;
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetAbsDisplayTime(), 120);
    EXPECT_NE(moved->GetCorrespondingScoreNote(), nullptr) << "the notation shows the moved note";
}

TEST_F(PianoRollTest, DraggingANotesEndIsOneStepAndItsStartNeverPassesItsEnd)
{
    Open();
    m_doc->GetMidi()->SetNoteSnap(22407);  // sixteenths
    CMidiNote* half = NoteAt(240);
    ASSERT_NE(half, nullptr);
    const CPoint edge = RightEdge(half);
    ExpectOneStep([&] { Drag(edge, CPoint(edge.x - TickPixels(60), edge.y)); });
    CMidiNote* shorter = NoteAt(240);
    ASSERT_NE(shorter, nullptr);
    EXPECT_EQ(shorter->GetTotalDuration(kMidiDisplayTime), 180);
    EXPECT_EQ(m_roll->GetDragOperation(), 0u);
}

TEST_F(PianoRollTest, AVelocityDragIsOneStepAndHeldAt127)
{
    Open();
    CMidiNote* note = NoteAt(0);
    ASSERT_NE(note, nullptr);
    const auto* rect = dynamic_cast<const CMidiRect*>(note->GetViewRect(m_roll));
    const CRect r = m_roll->LogicToScreen(rect->GetTiedLogicRect());
    const CPoint top((r.left + r.right) / 2, r.top + 1);
    ExpectOneStep([&] { Drag(top, CPoint(top.x, top.y - 400)); });
    EXPECT_EQ(NoteAt(0)->GetVelocity(), 127);
}

TEST_F(PianoRollTest, ARightDragAddsANoteLeftwardsTooAsOneStepInTheNotation)
{
    Open(3);
    m_doc->GetMidi()->SetNoteSnap(22406);
    const long row66 = (127 - 66) * 256 + 128;
    const CPoint to = m_roll->LogicToScreen(CPoint(960 + 5, row66));
    const CPoint from = m_roll->LogicToScreen(CPoint(960 + 240 + 5, row66));
    ASSERT_EQ(NoteAt(960), nullptr) << "the third measure is empty";
    ExpectOneStep([&] { Drag(from, to, Qt::RightButton); });
    CMidiNote* added = NoteAt(960);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetPitch(), 66);
    EXPECT_EQ(added->GetTotalDuration(kMidiDisplayTime), 240) << "from the release to the press";
    EXPECT_EQ(added->GetVelocity(), CMidiPianoRoll::kAddVelocity);
    EXPECT_NE(added->GetCorrespondingScoreNote(), nullptr) << "shown in the notation";
    EXPECT_FALSE(added->IsSelected()) << "a staffed track shows it in the notation instead";
}

TEST_F(PianoRollTest, SnapNotesIsOneStepAndOpeningTheViewSnapsNothing)
{
    Open();
    m_doc->GetMidi()->SetNoteSnap(22401);
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    ChooseWithOk([this] { m_doc->OnMidiPianoroll(); });
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded) << "a second view opened: no step";
    Track()->SelectAll(true);
    ExpectOneStep([&] {
        // A first note pushed off the grid, then snapped back to whole notes.
        m_doc->GetMidi()->SetNoteSnap(22401);
        m_roll->OnNoteSnap(22402);
    });
}

TEST_F(PianoRollTest, DeleteEventCancelsThePendingOperationThenRecordsOneDeletion)
{
    Open();
    CScoreOperator& op = m_doc->GetScoreOperator();
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    const std::vector<char> before = SaveBytes(*m_doc->GetScore());
    op.BeginOperation(CMidiView::kCaptionMove);
    NoteAt(0)->OpChangePitch(&op, 70);
    CMidiView::DeleteEvent(m_doc->GetMidi(), NoteAt(240), &op);
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 1);
    EXPECT_EQ(op.m_nDepth, 0);
    EXPECT_EQ(NoteAt(0)->GetPitch(), 60) << "the pending change was dropped";
    m_roll->OnEditUndo();
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), before), "same");
}

TEST_F(PianoRollTest, TheEventDialogOffersDeleteOnlyForAProgramChangeThatIsNotTheDefault)
{
    Open();
    std::vector<bool> shown;
    ScopedModalAnswerer answers([&](const ModalRequest& request) -> QVariant {
        if (request.text != QLatin1String("CMidiEventDialog"))
            return QVariant(IDCANCEL);
        return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
            shown.push_back(!dialog->GetSafeHwnd()->findChild<QPushButton*>(QStringLiteral("deleteBtn"))->isHidden());
            Click(dialog, QDialogButtonBox::Cancel);
        }));
    });
    CMidiTrackEvent* automatic = nullptr;
    for (CMidiTrackEvent* e = Track()->GetNextEvent(nullptr); e != nullptr; e = Track()->GetNextEvent(e))
        if (dynamic_cast<CMidiProgramChange*>(e) != nullptr)
            automatic = e;
    ASSERT_NE(automatic, nullptr);
    CMidiView::EditEvent(m_doc->GetMidi(), NoteAt(0), m_roll, nullptr, true);
    CMidiView::EditEvent(m_doc->GetMidi(), automatic, m_roll, nullptr, true);
    static_cast<CMidiProgramChange*>(automatic)->SetDefault(false);
    CMidiView::EditEvent(m_doc->GetMidi(), automatic, m_roll, nullptr, false);
    CMidiView::EditEvent(m_doc->GetMidi(), automatic, m_roll, nullptr, true);
    static_cast<CMidiProgramChange*>(automatic)->SetDefault(true);
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true}));
}

TEST_F(PianoRollTest, AProgramChangeForATimeIsFoundOrMadeForTheCallerToFinishOrCancel)
{
    Open();
    CMidi* midi = m_doc->GetMidi();
    CScoreOperator* op = reinterpret_cast<CScoreOperator*>(0x1);
    EXPECT_EQ(CMidiPianoRoll::GetProgramChangeForTime(nullptr, Track(), 0, op, 0, nullptr), nullptr);
    EXPECT_EQ(op, reinterpret_cast<CScoreOperator*>(0x1)) << "left as it was";
    bool created = true;
    CMidiTrackEvent* found = CMidiPianoRoll::GetProgramChangeForTime(midi, Track(), 0, op, 0, &created);
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(created);
    EXPECT_EQ(op, nullptr) << "no operation for one found";
    const std::vector<char> before = SaveBytes(*m_doc->GetScore());
    CMidiTrackEvent* made = CMidiPianoRoll::GetProgramChangeForTime(midi, Track(), 0, op, 480, &created);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(created);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(made->GetAbsTime(), 480);
    op->CancelOperation();
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), before), "same") << "cancelled, nothing stays";
    EXPECT_EQ(Track()->GetEventForTime(480, CMidiTrackEvent::kProgramChange, 0), nullptr);
}

// A view that notes the scroll-in-step hints it hears.
class SyncRecorder : public CView
{
public:
    void OnUpdate(CView*, long long hint, CObject* object) override
    {
        if (auto* sync = dynamic_cast<CSynchronizeHint*>(object); hint == 11 && sync != nullptr)
            heard.emplace_back(sync->GetPartId(), sync->GetTime());
    }
    void OnDraw(CDC*) override {}
    std::vector<std::pair<uint32_t, long long>> heard;
};

// With "Synchronize" on, the roll's scroll names its part the way the event
// list (and every other MIDI view) compares it, with the time at its left
// edge; off, it sends nothing.
TEST_F(PianoRollTest, AScrollInStepNamesThePartAsTheOtherViewsCompareIt)
{
    Open();
    ScopedGlobalOwner settings{App()};
    SyncRecorder recorder;
    m_doc->AddView(&recorder);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        App()->SetHiddenPropertyValue_bool(CMidiView::kSynchronizeSetting, on);
        recorder.heard.clear();
        m_roll->OnHScroll(CScrView::kTrack, 200, nullptr);
        if (!on) {
            EXPECT_TRUE(recorder.heard.empty());
            continue;
        }
        ASSERT_EQ(recorder.heard.size(), 1u);
        EXPECT_EQ(recorder.heard[0].first, m_roll->GetDisplayedPart()->GetID());
        EXPECT_EQ(recorder.heard[0].second,
                  static_cast<long long>(m_roll->GetScrollPosition().x / m_roll->GetXZoom()));
    }
    App()->SetHiddenPropertyValue_bool(CMidiView::kSynchronizeSetting, false);
    m_doc->RemoveView(&recorder);
}

// The score view's eraser on a program change deletes its MIDI event as
// one step through the view's host interface.
TEST_F(PianoRollTest, TheScoreViewDeletesAMidiEventAsOneStep)
{
    Open();
    CMidi* midi = m_doc->GetMidi();
    CScoreOperator* op = nullptr;
    bool created = false;
    CMidiTrackEvent* made = CMidiPianoRoll::GetProgramChangeForTime(midi, Track(), 0, op, 480, &created);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(created);
    ASSERT_NE(op, nullptr);
    op->FinishOperation();
    auto* view = FindView<CQuillatone4View>();
    ASSERT_NE(view, nullptr);
    CScoreContextHost* host = view;
    EXPECT_FALSE(host->DeleteMidiEvent(nullptr, nullptr));
    ExpectOneStep([&] { EXPECT_TRUE(host->DeleteMidiEvent(made, &m_doc->GetScoreOperator())); });
    EXPECT_EQ(Track()->GetEventForTime(480, CMidiTrackEvent::kProgramChange, 0), nullptr) << "deleted";
    ASSERT_NE(m_doc->GetUndoManager().GetLastOperation(), nullptr);
    EXPECT_EQ(m_doc->GetUndoManager().GetLastOperation()->GetCaptionID(), CMidiView::kCaptionDeleteEvent);
}

// The file settings and a system's dialog (a double click on its ruler
// column) apply their signatures and tempo as one step each.
TEST_F(PianoRollTest, TheFileSettingsAndASystemsDialogApplyAsOneStepEach)
{
    Open();
    const QVariantMap answer{{"result", IDOK}, {"numerator", 3}, {"denominator", 4}, {"key", 2}, {"tempo", 90},
                             {"division", 240}};
    std::vector<std::string> asked;
    ScopedModalAnswerer answers([&](const ModalRequest& request) -> QVariant {
        asked.push_back(request.text.toStdString());
        if (request.text == QLatin1String("CMidiFileDialog"))
            // The file settings: 3/4 and a division of 240.
            return QVariant::fromValue(DialogModalAction([](CDialog* dialog) {
                QWidget* form = dialog->GetSafeHwnd();
                form->findChild<QComboBox*>(QStringLiteral("comboBoxTimeSignNum"))->setCurrentIndex(2);
                form->findChild<QComboBox*>(QStringLiteral("comboBoxTimeBase"))->setEditText(QStringLiteral("240"));
                Click(dialog, QDialogButtonBox::Ok);
            }));
        if (request.text == QLatin1String("CMidiSystemDialog"))
            // The measure properties: 3/4, two sharps, 90 beats a minute.
            return QVariant::fromValue(DialogModalAction([](CDialog* dialog) {
                QWidget* form = dialog->GetSafeHwnd();
                form->findChild<QComboBox*>(QStringLiteral("comboBoxTimeSignNum"))->setCurrentIndex(2);
                form->findChild<QComboBox*>(QStringLiteral("comboBoxKeySign"))->setCurrentIndex(9);
                form->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("90"));
                Click(dialog, QDialogButtonBox::Ok);
            }));
        return QVariant(answer);
    });
    const long division = m_doc->GetMidi()->GetDivision();
    ASSERT_NE(division, 240);
    ExpectOneStep([&] { m_roll->OnFileSettings(); });
    CMidiSystem* first = m_roll->GetDisplayedPart()->GetFirstSystem();
    EXPECT_EQ(first->GetNumerator(), 3);
    EXPECT_EQ(m_doc->GetMidi()->GetDivision(), 240) << "the division is part of the step";
    m_roll->OnEditUndo();
    EXPECT_EQ(m_doc->GetMidi()->GetDivision(), division);
    m_roll->OnEditRedo();
    const int x = m_roll->LogicToScreen(CPoint(static_cast<int>(first->GetNextSystem()->GetStartTime()) + 10, 0)).x;
    const CPoint ruler(x, m_roll->GetTopMargin() / 4);
    ExpectOneStep([&] {
        Mouse(QEvent::MouseMove, ruler, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonDblClick, ruler, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, ruler, Qt::LeftButton, Qt::NoButton);
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"CMidiFileDialog", "CMidiSystemDialog"}));
    CMidiSystem* second = first->GetNextSystem();
    EXPECT_EQ(second->GetNumerator(), 3);
    EXPECT_EQ(second->GetDenominator(), 4);
    const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(second->GetKeySignature(Track()->GetIndex()));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetKey(), 2);
    const auto* tempo =
        dynamic_cast<const CMidiTempo*>(m_doc->GetMidi()->GetLastTempoForTime(second->GetStartTime() + 1));
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->GetBPM(), 90);
    EXPECT_EQ(m_doc->GetUndoManager().GetLastOperation()->GetCaptionID(), CMidiView::kCaptionKeySignature);
}

// The document's update hints 0 to 13 (and one beyond) on an open roll: which
// rebuild the rectangles (a highlighted note's rectangle comes back plain), drop the
// hovered note, retitle the view (the roll's 5 and 6 as well), scroll to a
// synchronized time and clear a stopped playback mark.
TEST_F(PianoRollTest, EachUpdateHintDoesItsOwnPart)
{
    Open();
    struct Row
    {
        long long hint;
        bool rebuilds, dropsHover, retitles, scrolls, clearsMark;
    };
    const Row rows[] = {
        {0, true, false, false, false, false},  {1, false, false, false, false, false},
        {2, false, false, false, false, false}, {3, false, false, false, false, false},
        {4, false, true, false, false, false},  {5, true, true, true, false, false},
        {6, false, false, true, false, false},  {7, false, false, false, false, false},
        {8, false, false, true, false, false},  {9, false, false, true, false, false},
        {10, false, false, false, false, false}, {11, false, false, false, true, false},
        {12, false, false, false, false, false}, {13, false, false, false, false, true},
        {14, false, false, false, false, false},
    };
    CMidiTrack* track = Track();
    CStaff* staff = track->GetCorrespondingStaff();
    ASSERT_NE(staff, nullptr);
    QWidget* frame = m_roll->GetParentFrame()->GetSafeHwnd();
    // Zoomed in so far that the second measure lies beyond the view.
    m_roll->SetXZoom(2.0);
    int renamed = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hint);
        m_roll->OnUpdate(nullptr, 0, nullptr);
        m_roll->SetScrollPosition(CPoint(0, m_roll->GetScrollPosition().y));
        CMidiNote* first = Notes().front();
        Mouse(QEvent::MouseMove, Middle(first), Qt::NoButton, Qt::NoButton);
        ASSERT_NE(m_roll->GetHoveredRect(), nullptr);
        CMidiNote* other = Notes().back();
        auto* marked = dynamic_cast<CMidiRect*>(other->GetViewRect(m_roll));
        ASSERT_NE(marked, nullptr);
        marked->SetSelected(true);
        const std::string name = "Renamed " + std::to_string(++renamed);
        staff->SetNameDirect(CString(name.c_str()));
        m_roll->RedrawPlaybackMark(960, false, 1);
        ASSERT_EQ(m_roll->GetPlaybackMarkTime(), 960);
        // The mark beyond the view scrolled it; the synchronized time is the start.
        CSynchronizeHint sync(CMidiView::SynchronizePartId(m_roll->GetDisplayedPart()), 0);
        const int scrolled = m_roll->GetScrollPosition().x;
        ASSERT_GT(scrolled, 0);

        m_roll->OnUpdate(nullptr, row.hint, row.hint == 11 ? &sync : nullptr);
        const auto* now = dynamic_cast<const CMidiRect*>(other->GetViewRect(m_roll));
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(!now->IsHighlighted(), row.rebuilds);
        EXPECT_EQ(m_roll->GetHoveredRect() == nullptr, row.dropsHover);
        EXPECT_EQ(frame->windowTitle().contains(QString::fromStdString(name)), row.retitles)
            << frame->windowTitle().toStdString();
        EXPECT_EQ(m_roll->GetScrollPosition().x != scrolled, row.scrolls);
        EXPECT_EQ(m_roll->GetPlaybackMarkTime() == -1, row.clearsMark);
    }
}

// A system of a four-measure rest takes four columns of its measure's width,
// one after the other; the systems after it follow on.
TEST_F(PianoRollTest, AFourMeasureRestTakesFourColumns)
{
    Open(3);
    CMidiPart* part = m_roll->GetDisplayedPart();
    const int systems = part->GetNumSystems();
    CMidiSystem* rest = part->GetSystem(1);
    rest->SetMultiRest(4);
    m_roll->OnUpdate(nullptr, 0, nullptr);
    const auto& line = m_roll->GetLines()[static_cast<std::size_t>(m_roll->GetFirstLine())];
    ASSERT_EQ(static_cast<int>(line.size()), systems + 3);
    const long width = rest->GetMeasureBaseDuration();
    for (int column = 1; column <= 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(line[static_cast<std::size_t>(column)].m_pSystem, rest);
        EXPECT_EQ(line[static_cast<std::size_t>(column)].m_rect.Width(), width);
        EXPECT_EQ(line[static_cast<std::size_t>(column)].m_rect.left, line[static_cast<std::size_t>(column - 1)].m_rect.right);
    }
    EXPECT_EQ(line[5].m_pSystem, part->GetSystem(2));
}

// Over a note tied across the barline, the left edge of its second piece is
// no edge to drag: the pointer is the move cursor (32646); the chain's own
// ends give the sizing cursor (32644).
TEST_F(PianoRollTest, ATiedLeftEdgeShowsTheMoveCursor)
{
    Open();
    m_doc->GetMidi()->SetNoteSnap(22406);  // eighths
    CMidiNote* half = NoteAt(240);
    ASSERT_NE(half, nullptr);
    const CPoint edge = RightEdge(half);
    Drag(edge, CPoint(edge.x + TickPixels(120), edge.y));
    CMidiNote* tied = NoteAt(240);
    ASSERT_NE(tied, nullptr);
    ASSERT_EQ(tied->GetTotalDuration(kMidiDisplayTime), 360);
    const long row = (127 - tied->GetPitch()) * 256 + 128;
    const struct
    {
        const char* where;
        long tick;
        unsigned cursor;
    } cases[] = {
        {"the second piece's left edge, at the barline", 481, 32646},
        {"the chain's start", 241, 32644},
        {"the chain's end", 599, 32644},
        {"inside", 400, 32646},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Mouse(QEvent::MouseMove, CPoint(5, 5), Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseMove, m_roll->LogicToScreen(CPoint(static_cast<int>(c.tick), static_cast<int>(row))),
              Qt::NoButton, Qt::NoButton);
        ASSERT_NE(m_roll->GetHoveredRect(), nullptr);
        EXPECT_EQ(m_roll->GetCursorId(), c.cursor);
    }
}

// Dragging the right border of a ruler column zooms time so that the
// column's system ends where the border was dropped.
TEST_F(PianoRollTest, DraggingAColumnBorderZoomsTime)
{
    Open();
    m_roll->SetXZoom(0.5);
    CMidiSystem* first = m_roll->GetDisplayedPart()->GetFirstSystem();
    const CPoint border = m_roll->LogicToScreen(CPoint(static_cast<int>(first->GetEndTime()), 0));
    const CPoint ruler(border.x, m_roll->GetTopMargin() / 2);
    Mouse(QEvent::MouseMove, ruler, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(m_roll->GetColumnBorder(), 1);
    EXPECT_EQ(m_roll->GetCursorId(), 32644u);
    const int dx = 120;
    Mouse(QEvent::MouseButtonPress, ruler, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, CPoint(ruler.x + dx / 2, ruler.y), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, CPoint(ruler.x + dx, ruler.y), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, CPoint(ruler.x + dx, ruler.y), Qt::LeftButton, Qt::NoButton);
    const double expected = (first->GetEndTime() * 0.5 + dx) / first->GetEndTime();
    EXPECT_NEAR(m_roll->GetXZoom(), expected, 0.01);
    EXPECT_FALSE(m_roll->IsDragging());
}

// The header font follows the rows' height at the y zoom and the ruler font
// the top margin, neither above 20 points.
TEST_F(PianoRollTest, TheFontsFollowTheZoomUpToTwentyPoints)
{
    Open();
    const int dpi = m_roll->GetSafeHwnd()->logicalDpiY();
    const int cap = MulDiv(CMidiViewBase::kLargestFontPoints, dpi, 72);
    const struct
    {
        double yZoom;
        int topMargin;
        int header;
        int ruler;
    } cases[] = {
        {0.05, 21, static_cast<int>(CMidiPianoRoll::kRowHeight * 0.05) - 2, 14},
        {0.1, 30, std::min(static_cast<int>(CMidiPianoRoll::kRowHeight * 0.1) - 2, cap), 20},
        {0.5, 90, cap, cap},
        {0.02, 5, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yZoom);
        m_roll->SetYZoom(c.yZoom);
        m_roll->SetTopMargin(c.topMargin);
        m_roll->GetSafeHwnd()->repaint();
        QCoreApplication::processEvents();
        EXPECT_EQ(m_roll->GetHeaderFontHeight(), c.header);
        EXPECT_EQ(m_roll->GetRulerFontHeight(), c.ruler);
    }
}

// A velocity dragged to its top, one step, as another program reads the
// saved file.
TEST_F(PianoRollTest, TheDraggedVelocityAsMidoReadsIt)
{
    const QString python = FindPythonWithMido(m_dir.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3-mido is not installed";
    Open();
    CMidiNote* note = NoteAt(0);
    ASSERT_NE(note, nullptr);
    const CRect r = m_roll->LogicToScreen(dynamic_cast<const CMidiRect*>(note->GetViewRect(m_roll))->GetTiedLogicRect());
    const CPoint top((r.left + r.right) / 2, r.top + 1);
    ExpectOneStep([&] { Drag(top, CPoint(top.x, top.y - 400)); });
    ASSERT_EQ(NoteAt(0)->GetVelocity(), 127);

    const QString file = m_dir.filePath("roll.mid");
    {
        CSyncProgressScope sync;
        ScopedModalAnswerer ok([](const ModalRequest&) { return QVariant(IDOK); });
        ASSERT_TRUE(m_doc->SaveDocument(QFile::encodeName(file).constData(), kSaveDocMidiFormat1, false));
    }
    const QString script = m_dir.filePath("read.py");
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("import sys, mido\n"
              "f = mido.MidiFile(sys.argv[1])\n"
              "print('division', f.ticks_per_beat)\n"
              "for t in f.tracks:\n"
              "    tick = 0\n"
              "    for m in t:\n"
              "        tick += m.time\n"
              "        if m.type == 'note_on' and m.velocity > 0:\n"
              "            print('note', m.note, m.velocity, tick)\n");
    out.close();
    const ProgramRun run = RunProgram(python, {script, file}, m_dir.path(), 60);
    ASSERT_TRUE(run.ok) << run.failure << run.output;
    const QString read = QString::fromStdString(run.output);
    const long division = m_doc->GetMidi()->GetDivision();
    EXPECT_TRUE(read.contains(QStringLiteral("division %1").arg(division))) << run.output;
    EXPECT_TRUE(read.contains(QStringLiteral("note 60 127 0"))) << run.output;
    EXPECT_TRUE(read.contains(QStringLiteral("note 64 85 %1").arg(division))) << "the others keep theirs: " << run.output;
}

TEST_F(PianoRollTest, AHoveredNoteUndoneAwayLeavesNoRectangleBehind)
{
    Open();
    m_doc->GetMidi()->SetNoteSnap(22406);
    const long row66 = (127 - 66) * 256 + 128;
    Drag(m_roll->LogicToScreen(CPoint(485, row66)), m_roll->LogicToScreen(CPoint(485 + 240, row66)), Qt::RightButton);
    CMidiNote* added = nullptr;
    for (CMidiNote* note : Notes())
        if (note->GetPitch() == 66)
            added = note;
    ASSERT_NE(added, nullptr);
    Mouse(QEvent::MouseMove, Middle(added), Qt::NoButton, Qt::NoButton);
    ASSERT_NE(m_roll->GetHoveredRect(), nullptr);
    m_roll->OnEditUndo();
    Mouse(QEvent::MouseMove, CPoint(5, 5), Qt::NoButton, Qt::NoButton);
    m_roll->GetSafeHwnd()->repaint();
    EXPECT_EQ(m_roll->GetHoveredRect(), nullptr);
}

TEST_F(PianoRollTest, ATrackRemovedMidDragFinishesTheDragsOperation)
{
    Open();
    CMidiNote* note = NoteAt(0);
    const CPoint from = Middle(note);
    Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, CPoint(from.x, from.y - RowPixels()), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(m_roll->GetDragOperation(), CMidiView::kCaptionMove);
    CMidiTrackRemoveHint hint(Track(), Track()->GetID());
    m_doc->UpdateAllViews(nullptr, 4, &hint);
    EXPECT_EQ(m_doc->GetScoreOperator().m_nDepth, 0) << "the drag's operation was finished";
    EXPECT_EQ(m_roll->GetDragOperation(), 0u);
    Mouse(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
}


// ---------------------------------------------------------------------------
// The dialogs the piano roll opens, each run for real and each one step.

// Answers a dialog of the class with `act` run in its form; others with Cancel.
ModalAnswerer RunDialog(const char* name, std::function<void(CDialog*)> act)
{
    const QString wanted = QString::fromLatin1(name);
    return [wanted, act](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::Dialog && request.text == wanted)
            return QVariant::fromValue(DialogModalAction(act));
        return QVariant(IDCANCEL);
    };
}

TEST_F(PianoRollTest, VelocityDurationHalvesTheSelectedNotesAsOneStep)
{
    Open();
    std::vector<long> before;
    for (CMidiNote* note : Notes())
        before.push_back(note->GetTotalDuration(kMidiPlayTime));
    m_roll->OnEditSelectAll();
    ScopedModalAnswerer answers(RunDialog("CMidiVelocityDurationDialog", [](CDialog* dialog) {
        FormChild<QLineEdit>(dialog, "editDuration")->setText(QStringLiteral("50"));
        Click(dialog, QDialogButtonBox::Ok);
    }));
    ExpectOneStep([&] { m_roll->OnEditVelocityDuration(); });
    EXPECT_EQ(m_doc->GetUndoManager().GetLastOperation()->GetCaptionID(), 44200u);
    std::vector<long> after;
    for (CMidiNote* note : Notes())
        after.push_back(note->GetTotalDuration(kMidiPlayTime));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i] / 2) << i;
}

TEST_F(PianoRollTest, VelocityDurationAtOneHundredOrCancelledRecordsNothing)
{
    Open();
    m_roll->OnEditSelectAll();
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    const std::vector<char> before = SaveBytes(*m_doc->GetScore());
    for (const bool ok : {true, false}) {
        ScopedModalAnswerer answers(RunDialog("CMidiVelocityDurationDialog", [ok](CDialog* dialog) {
            if (!ok)
                FormChild<QLineEdit>(dialog, "editVelocity")->setText(QStringLiteral("30"));
            Click(dialog, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        }));
        m_roll->OnEditVelocityDuration();
    }
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded);
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), before), "same");
}

// The notes the step writes again are new events: the selection goes with
// them, the undo gives it back to the notes it brings back and the redo to
// the notes it makes again, whichever view undoes; unselected notes stay so.
TEST_F(PianoRollTest, VelocityDurationKeepsTheSelectionThroughItsUndoAndRedo)
{
    Open();
    m_doc->GetMidi()->UnselectAll(true);
    ASSERT_NE(NoteAt(0), nullptr);
    ASSERT_NE(NoteAt(240), nullptr);
    NoteAt(0)->Select();
    NoteAt(240)->Select();
    const auto selected = [this] {
        std::vector<long> times;
        for (CMidiNote* note : Notes())
            if (note->IsSelected())
                times.push_back(note->GetAbsDisplayTime());
        return times;
    };
    const auto lengths = [this] {
        std::vector<long> all;
        for (CMidiNote* note : Notes())
            all.push_back(note->GetTotalDuration(kMidiPlayTime));
        return all;
    };
    const std::vector<long> chosen{0, 240};
    const std::vector<long> before = lengths();
    ScopedModalAnswerer answers(RunDialog("CMidiVelocityDurationDialog", [](CDialog* dialog) {
        FormChild<QLineEdit>(dialog, "editDuration")->setText(QStringLiteral("50"));
        Click(dialog, QDialogButtonBox::Ok);
    }));
    MidiDocumentTest::ExpectOneStep([&] { m_roll->OnEditVelocityDuration(); },
                  [&] {
                      m_roll->OnEditUndo();
                      EXPECT_EQ(lengths(), before);
                      EXPECT_EQ(selected(), chosen) << "after the undo";
                  },
                  [&] {
                      m_roll->OnEditRedo();
                      EXPECT_EQ(selected(), chosen) << "after the redo";
                  });
    const std::vector<long> after = lengths();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], before[0] / 2) << "the first note halved";
    EXPECT_EQ(after[1], before[1]) << "the second not selected";
    EXPECT_EQ(selected(), chosen) << "after the step";
    // The same through the score view's Undo and Redo.
    auto* view = FindView<CQuillatone4View>();
    ASSERT_NE(view, nullptr);
    view->OnEditUndo();
    EXPECT_EQ(lengths(), before);
    EXPECT_EQ(selected(), chosen) << "after the score view's undo";
    view->OnEditRedo();
    EXPECT_EQ(lengths(), after);
    EXPECT_EQ(selected(), chosen) << "after the score view's redo";
}

TEST_F(PianoRollTest, TheScalingTouchesSelectedChainsOnceAndLeavesTheRest)
{
    Open();
    CScoreOperator& op = m_doc->GetScoreOperator();
    CMidiNote* first = NoteAt(0);
    CMidiNote* second = NoteAt(120);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->Select();
    const long firstLength = first->GetTotalDuration(kMidiPlayTime);
    const long secondLength = second->GetTotalDuration(kMidiPlayTime);
    const int firstVelocity = first->GetVelocity();
    op.BeginOperation(44200);
    EXPECT_TRUE(CMidiVelocityDurationDialog::ChangeVDTrack(&op, Track(), 0.5, 2.0));
    EXPECT_EQ(first->GetVelocity(), CMidiVelocityDurationDialog::ScaledVelocity(firstVelocity, 0.5));
    EXPECT_EQ(first->GetTotalDuration(kMidiPlayTime), firstLength * 2);
    EXPECT_EQ(second->GetTotalDuration(kMidiPlayTime), secondLength) << "not selected";
    op.CancelOperation();
    // A tie chain over the barline: its continuation is not scaled again.
    op.BeginOperation(44200);
    CMidiNote* half = NoteAt(240);
    ASSERT_NE(half, nullptr);
    const long halfLength = half->GetTotalDuration(kMidiPlayTime);
    half->OpChangeDuration(&op, 2 * halfLength);
    ASSERT_NE(half->GetNextTiedNote(), nullptr) << "tied into the second measure";
    half->Select();
    half->GetNextTiedNote()->Select();
    EXPECT_TRUE(CMidiVelocityDurationDialog::ChangeVDTrack(&op, Track(), 1.0, 0.5));
    EXPECT_EQ(half->GetTotalDuration(kMidiPlayTime), halfLength) << "the chain halved once";
    EXPECT_EQ(half->GetNextTiedNote(), nullptr);
    op.CancelOperation();
    // Factors of one change nothing; a track that is not editable (as the
    // automatic drum track) neither, alone or in its part.
    const std::vector<char> before = SaveBytes(*m_doc->GetScore());
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    EXPECT_TRUE(CMidiVelocityDurationDialog::ChangeVDTrack(&op, Track(), 1.0, 1.0));
    EXPECT_TRUE(CMidiVelocityDurationDialog::ChangeVDPart(&op, m_roll->GetDisplayedPart(), 1.0, 1.0));
    Track()->SetEditable(false);
    op.BeginOperation(44200);
    EXPECT_TRUE(CMidiVelocityDurationDialog::ChangeVDTrack(&op, Track(), 0.5, 2.0));
    EXPECT_TRUE(CMidiVelocityDurationDialog::ChangeVDPart(&op, m_roll->GetDisplayedPart(), 0.5, 2.0));
    EXPECT_EQ(first->GetVelocity(), firstVelocity);
    EXPECT_EQ(first->GetTotalDuration(kMidiPlayTime), firstLength);
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), before), "same");
    op.CancelOperation();
    Track()->SetEditable(true);
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded);
}

TEST_F(PianoRollTest, TheMeasurePropertiesOpenWithTheSystemsSignaturesAndTempo)
{
    Open();
    CScoreOperator& op = m_doc->GetScoreOperator();
    CMidiSystem* first = m_roll->GetDisplayedPart()->GetFirstSystem();
    CMidiSystem* second = first->GetNextSystem();
    const auto* tempo = dynamic_cast<const CMidiTempo*>(m_doc->GetMidi()->GetLastTempoForTime(1));
    const long firstTempo = tempo != nullptr ? tempo->GetBPM() : m_doc->GetMidi()->GetDefaultTempoEvent()->GetBPM();
    EXPECT_EQ(CMidiSystemDialog(first, m_roll).GetTempo(), firstTempo) << "the tempo at time 0";
    op.BeginOperation(CMidiView::kCaptionKeySignature);
    second->OpChangeTimeSignature(&op, 6, 8);
    second->GetMeasureByTrack(Track())->OpChangeKeySignature(&op, -2, true);
    second->OpChangeTempoOnMeasureStart(&op, CMidiTempo::BPMToMidiTempo(90));
    op.FinishOperation();
    CMidiSystemDialog dialog(second, m_roll);
    EXPECT_EQ(dialog.GetTempo(), 90) << "a tempo event at the system's start";
    EXPECT_EQ(dialog.GetKeySignature(), -2);
    std::string numerator, denominator;
    ScopedModalAnswerer answers(RunDialog("CMidiSystemDialog", [&](CDialog* d) {
        numerator = FormChild<QComboBox>(d, "comboBoxTimeSignNum")->currentText().toStdString();
        denominator = FormChild<QComboBox>(d, "comboBoxTimeSignDen")->currentText().toStdString();
        Click(d, QDialogButtonBox::Ok);
    }));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(numerator, "6");
    EXPECT_EQ(denominator, "8");
    EXPECT_EQ(dialog.GetTimeSignatureNum(), 6);
    EXPECT_EQ(dialog.GetTimeSignatureDen(), 8);
    EXPECT_EQ(dialog.GetTempo(), 90);
}

TEST_F(PianoRollTest, ADoubleClickOnANoteEditsItAsOneStep)
{
    Open();
    CMidiNote* note = NoteAt(0);
    ASSERT_NE(note, nullptr);
    std::vector<std::string> labels;
    std::string title;
    bool deleteShown = true;
    // The velocity typed as its value object reads the text.
    long typed = 0;
    {
        std::unique_ptr<CMidiParam> velocity = note->GetParam(5);
        ASSERT_NE(velocity, nullptr);
        ASSERT_TRUE(velocity->Set(CString("33")));
        typed = static_cast<CMidiNumericParam*>(velocity.get())->GetValue();
    }
    ScopedModalAnswerer answers(RunDialog("CMidiEventDialog", [&](CDialog* dialog) {
        auto* events = static_cast<CMidiEventDialog*>(dialog);
        title = dialog->GetSafeHwnd()->windowTitle().toStdString();
        for (const char* name : {"labelChannel", "labelTime", "labelDuration", "labelPitch", "labelP2", "labelP3"}) {
            auto* label = FormChild<QLabel>(dialog, name);
            if (!label->isHidden())
                labels.push_back(label->text().toStdString());
        }
        deleteShown = !FormChild<QPushButton>(dialog, "deleteBtn")->isHidden();
        // The velocity is the fifth value.
        auto* velocity = qobject_cast<QLineEdit*>(events->GetControl(5)->GetSafeHwnd());
        ASSERT_NE(velocity, nullptr);
        velocity->setText(QStringLiteral("33"));
        KeepDialogPicture(dialog, "midi-event-dialog.png");
        Click(dialog, QDialogButtonBox::Ok);
    }));
    const CPoint middle = Middle(note);
    ExpectOneStep([&] {
        Mouse(QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonDblClick, middle, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    });
    EXPECT_EQ(m_doc->GetUndoManager().GetLastOperation()->GetCaptionID(), CMidiEventDialog::kCaptionChangeEvent);
    EXPECT_EQ(NoteAt(0)->GetVelocity(), typed);
    EXPECT_EQ(title, NoteAt(0)->GetParamString(0, kMidiDisplayTime).GetString());
    EXPECT_EQ(labels, (std::vector<std::string>{"Voice", "Time", "Duration", "Pitch", "Velocity"}));
    EXPECT_FALSE(deleteShown);
}

TEST_F(PianoRollTest, DeleteInTheEventDialogRemovesTheProgramChangeAsOneStep)
{
    Open();
    CMidiProgramChange* change = nullptr;
    for (CMidiTrackEvent* e = Track()->GetNextEvent(nullptr); e != nullptr; e = Track()->GetNextEvent(e))
        if (auto* found = dynamic_cast<CMidiProgramChange*>(e))
            change = found;
    ASSERT_NE(change, nullptr);
    change->SetDefault(false);
    const uint32_t id = change->GetID();
    const auto present = [&] {
        for (CMidiTrackEvent* e = Track()->GetNextEvent(nullptr); e != nullptr; e = Track()->GetNextEvent(e))
            if (e->GetID() == id)
                return true;
        return false;
    };
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    ScopedModalAnswerer answers(RunDialog("CMidiEventDialog", [](CDialog* dialog) {
        FormChild<QPushButton>(dialog, "deleteBtn")->click();
    }));
    // The program change lives in the MIDI twin only: its presence is the oracle.
    EXPECT_EQ(CMidiView::EditEvent(m_doc->GetMidi(), change, m_roll, nullptr, true), CMidiEventDialog::kDeleteButton);
    ASSERT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 1) << "one step";
    EXPECT_EQ(m_doc->GetUndoManager().GetLastOperation()->GetCaptionID(), CMidiView::kCaptionDeleteEvent);
    EXPECT_FALSE(present());
    m_roll->OnEditUndo();
    EXPECT_TRUE(present());
    m_roll->OnEditRedo();
    EXPECT_FALSE(present());
}

TEST_F(PianoRollTest, TheEventDialogWithoutChangesRecordsNothing)
{
    Open();
    const std::vector<char> before = SaveBytes(*m_doc->GetScore());
    ScopedModalAnswerer answers(RunDialog("CMidiEventDialog", [](CDialog* dialog) {
        Click(dialog, QDialogButtonBox::Ok);
    }));
    EXPECT_EQ(CMidiView::EditEvent(m_doc->GetMidi(), NoteAt(0), m_roll, nullptr, false), IDOK);
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), before), "same");
}

// The track dialog as the overview opens it: the track set, then DoModal.
int RunTrackDialog(CMidiTrack* track, CWnd* parent, std::function<void(CDialog*)> act)
{
    ScopedModalAnswerer answers(RunDialog("CMidiTrackDialog", std::move(act)));
    CMidiTrackDialog dialog(parent);
    dialog.m_pTrack = track;
    return dialog.DoModal();
}

TEST_F(PianoRollTest, TheTrackDialogRenamesAndTransposesAsTwoSteps)
{
    Open();
    CScore& score = *m_doc->GetScore();
    const std::vector<char> before = SaveBytes(score);
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    const int pitch = NoteAt(0)->GetPitch();
    RunTrackDialog(Track(), m_roll, [](CDialog* dialog) {
        FormChild<QLineEdit>(dialog, "lineEditName")->setText(QStringLiteral("Oboe"));
        FormChild<QNQtSpinBox>(dialog, "spinBoxTranspose")->setValue(2);
        KeepDialogPicture(dialog, "midi-track-properties-dialog.png");
        Click(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 2) << "two steps";
    EXPECT_EQ(std::string(Track()->GetName().GetString()), "Oboe");
    EXPECT_EQ(NoteAt(0)->GetPitch(), pitch + 2);
    const std::vector<char> after = SaveBytes(score);
    m_roll->OnEditUndo();
    EXPECT_EQ(std::string(Track()->GetName().GetString()), "Oboe") << "the transposition is undone first";
    m_roll->OnEditUndo();
    EXPECT_EQ(FirstDifference(SaveBytes(score), before), "same");
    m_roll->OnEditRedo();
    m_roll->OnEditRedo();
    EXPECT_EQ(FirstDifference(SaveBytes(score), after), "same");
}

TEST_F(PianoRollTest, TheTrackDialogsButtonsFollowTheTrack)
{
    Open();
    struct Shown
    {
        bool piano, fresh, del, transpose, name, list;
    };
    const auto look = [&](CMidiTrack* track) {
        Shown shown{};
        RunTrackDialog(track, m_roll, [&](CDialog* dialog) {
            shown = {FormChild<QPushButton>(dialog, "btnPianoRoll")->isEnabled(),
                     FormChild<QPushButton>(dialog, "btnNew")->isEnabled(),
                     FormChild<QPushButton>(dialog, "btnDelete")->isEnabled(),
                     FormChild<QNQtSpinBox>(dialog, "spinBoxTranspose")->isEnabled(),
                     FormChild<QLineEdit>(dialog, "lineEditName")->isEnabled(),
                     FormChild<QPushButton>(dialog, "btnEventList")->isEnabled()};
            Click(dialog, QDialogButtonBox::Cancel);
        });
        return shown;
    };
    CMidiPart* part = m_roll->GetDisplayedPart();
    const Shown tempo = look(part->GetTrack(0));
    EXPECT_FALSE(tempo.piano);
    EXPECT_FALSE(tempo.del);
    EXPECT_FALSE(tempo.transpose);
    EXPECT_FALSE(tempo.name) << "the score keeps no name for its twin's tempo track";
    EXPECT_TRUE(tempo.list);
    EXPECT_EQ(tempo.fresh, m_doc->GetMidi()->m_bFormat1);
    const Shown staff = look(Track());
    EXPECT_TRUE(staff.piano);
    EXPECT_TRUE(staff.transpose);
    EXPECT_TRUE(staff.name);
    EXPECT_FALSE(staff.del) << "the part's last staff stays";
}

TEST_F(PianoRollTest, NewTrackAppendsANamedTrackAndDeleteTakesItAwayEachAsOneStep)
{
    Open();
    CMidiPart* part = m_roll->GetDisplayedPart();
    m_doc->GetMidi()->m_bFormat1 = true;
    const int tracks = part->GetNumTracks();
    // With a transposition of 2, applied to the new (empty) track: one step.
    ExpectOneStep([&] {
        RunTrackDialog(Track(), m_roll, [](CDialog* dialog) {
            FormChild<QLineEdit>(dialog, "lineEditName")->setText(QStringLiteral("Strings"));
            FormChild<QNQtSpinBox>(dialog, "spinBoxTranspose")->setValue(2);
            FormChild<QPushButton>(dialog, "btnNew")->click();
        });
    });
    EXPECT_NE(std::string(Track()->GetName().GetString()), "Strings") << "the opened track keeps its name";
    ASSERT_EQ(part->GetNumTracks(), tracks + 1);
    CMidiTrack* added = part->GetTrack(tracks);
    EXPECT_EQ(std::string(added->GetName().GetString()), "Strings");
    ExpectOneStep([&] {
        RunTrackDialog(added, m_roll, [](CDialog* dialog) {
            ASSERT_TRUE(FormChild<QPushButton>(dialog, "btnDelete")->isEnabled());
            FormChild<QPushButton>(dialog, "btnDelete")->click();
        });
    });
    EXPECT_EQ(part->GetNumTracks(), tracks);
}

TEST_F(PianoRollTest, PianoRollInTheTrackDialogOpensAViewAndRenames)
{
    Open();
    InstallPlaybackViews();
    const auto rolls = [&] {
        int count = 0;
        POSITION pos = m_doc->GetFirstViewPosition();
        while (pos != nullptr)
            count += dynamic_cast<CMidiPianoRoll*>(m_doc->GetNextView(pos)) != nullptr ? 1 : 0;
        return count;
    };
    const int before = rolls();
    CMidiTrack* track = Track();
    RunTrackDialog(track, m_roll, [](CDialog* dialog) {
        FormChild<QLineEdit>(dialog, "lineEditName")->setText(QStringLiteral("Piano"));
        FormChild<QPushButton>(dialog, "btnPianoRoll")->click();
    });
    QCoreApplication::processEvents();
    SetMidiPlaybackViews({});
    EXPECT_EQ(rolls(), before + 1);
    EXPECT_EQ(std::string(track->GetName().GetString()), "Piano");
}

TEST(MidiTrackDialogTest, TypedTranspositionsAreReadAsWholeSemitonesWithinRange)
{
    const struct
    {
        const char* text;
        bool taken;
        int value;
    } cases[] = {{"0", true, 0},      {"64", true, 64},    {"-64", true, -64}, {"-65", false, 0},
                 {"65", false, 0},    {" +7", true, 7},    {"7x", false, 0},   {"", false, 0},
                 {"-", false, 0},     {"1.5", false, 0}};
    for (const auto& c : cases) {
        int value = 0;
        EXPECT_EQ(CMidiTrackDialog::ReadTransposition(QString::fromLatin1(c.text), value), c.taken) << c.text;
        if (c.taken)
            EXPECT_EQ(value, c.value) << c.text;
    }
}

// The first note-on velocity of each pitch and the track names of a MIDI
// file of the document as mido reads it; empty without mido.
struct MidoRead
{
    std::map<int, int> velocities;
    std::vector<std::string> names;
    bool read = false;
};

MidoRead ReadWithMido(CQuillatone4Doc& doc, const QString& folder, const char* name)
{
    MidoRead result;
    const QString python = FindPythonWithMido(folder);
    if (python.isEmpty())
        return result;
    const QString file = QDir(folder).filePath(QString::fromLatin1(name));
    {
        CSyncProgressScope sync;
        ScopedModalAnswerer ok([](const ModalRequest&) { return QVariant(IDOK); });
        if (!doc.SaveDocument(QFile::encodeName(file).constData(), kSaveDocMidiFormat1, false))
            return result;
    }
    const ProgramRun run =
        RunProgram(python, {QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-dump"), file}, folder, 60);
    if (!run.ok)
        return result;
    result.read = true;
    for (const QString& line : QString::fromStdString(run.output).split('\n')) {
        const QStringList f = line.split(' ');
        if (f.size() >= 5 && f[1] == "note_on" && f[4] != "0" && result.velocities.count(f[3].toInt()) == 0)
            result.velocities[f[3].toInt()] = f[4].toInt();
        if (f.size() >= 3 && f[1] == "track_name")
            result.names.push_back(line.section(' ', 2).toStdString());
    }
    return result;
}

TEST_F(PianoRollTest, MidoHearsTheScaledVelocitiesAndReadsTheRenamedTrack)
{
    Open();
    const MidoRead before = ReadWithMido(*m_doc, m_dir.path(), "before.mid");
    if (!before.read)
        GTEST_SKIP() << "python3 with mido is not installed";
    ASSERT_FALSE(before.velocities.empty());
    m_roll->OnEditSelectAll();
    {
        ScopedModalAnswerer answers(RunDialog("CMidiVelocityDurationDialog", [](CDialog* dialog) {
            FormChild<QLineEdit>(dialog, "editVelocity")->setText(QStringLiteral("50"));
            Click(dialog, QDialogButtonBox::Ok);
        }));
        m_roll->OnEditVelocityDuration();
    }
    RunTrackDialog(Track(), m_roll, [](CDialog* dialog) {
        FormChild<QLineEdit>(dialog, "lineEditName")->setText(QStringLiteral("Oboe"));
        Click(dialog, QDialogButtonBox::Ok);
    });
    const MidoRead after = ReadWithMido(*m_doc, m_dir.path(), "after.mid");
    ASSERT_TRUE(after.read);
    for (const auto& [pitch, velocity] : before.velocities)
        EXPECT_EQ(after.velocities.at(pitch), CMidiVelocityDurationDialog::ScaledVelocity(velocity, 0.5)) << pitch;
    EXPECT_NE(std::find(after.names.begin(), after.names.end(), "Oboe"), after.names.end());
}

// The score view's selection after a step of the history lists only
// symbols and measures the score holds: a step that writes symbols anew
// (the piano roll's velocity and duration, a cut, a paste over notes)
// makes them, its undo destroys them and its redo makes others again.  A
// Delete on the selection after the undo is one step its undo gives back.
class ScoreSelectionHistoryTest : public PianoRollTest
{
protected:
    // The opened score's own pane (not the scan's) as m_view, its frame at
    // a size that shows the first page; false without one.
    bool TakeTheScorePane()
    {
        POSITION pos = m_doc->GetFirstViewPosition();
        while (pos != nullptr)
            if (auto* view = dynamic_cast<CQuillatone4View*>(m_doc->GetNextView(pos)); view != nullptr && !view->IsImagePane())
                m_view = view;
        if (m_view == nullptr)
            return false;
        ResizeFrameOf(m_view, 1100, 800);
        return true;
    }
    struct Held
    {
        std::set<const CChunk*> chunks;
        std::set<const CMeasure*> measures;
    };
    Held Everything() const
    {
        Held held;
        CScore& score = *m_doc->GetScore();
        for (int i = 0; i < score.GetPartCount(); ++i) {
            CSelection all;
            score.GetPart(i)->FindAllChunks(&all, -1, -1, -1);
            held.chunks.insert(all.GetChunkList().begin(), all.GetChunkList().end());
            held.measures.insert(all.GetMeasures().begin(), all.GetMeasures().end());
        }
        return held;
    }
    // True when the selection lists no symbol or measure the score no
    // longer holds.
    bool ExpectOnlyLiveEntries(const char* when) const
    {
        const CSelection* selection = m_view->GetScoreContext()->GetSelection();
        if (selection == nullptr)
            return true;
        const Held held = Everything();
        int deadChunks = 0, deadMeasures = 0;
        for (const CChunk* chunk : selection->GetChunkList())
            deadChunks += held.chunks.count(chunk) == 0 ? 1 : 0;
        for (const CMeasure* measure : selection->GetMeasures())
            deadMeasures += held.measures.count(measure) == 0 ? 1 : 0;
        EXPECT_EQ(deadChunks, 0) << "destroyed symbols listed " << when;
        EXPECT_EQ(deadMeasures, 0) << "destroyed measures listed " << when;
        return deadChunks == 0 && deadMeasures == 0;
    }
    struct Edit
    {
        const char* name;
        std::function<void()> edit;
    };
    // Steps that destroy the selected notes and write others: the piano
    // roll's velocity and duration (durations at 50 %) and a cut.
    std::vector<Edit> EditsThatDestroySelectedSymbols()
    {
        return {{"velocity and duration from the piano roll",
                 [this] {
                     ScopedModalAnswerer answers(RunDialog("CMidiVelocityDurationDialog", [](CDialog* dialog) {
                         FormChild<QLineEdit>(dialog, "editDuration")->setText(QStringLiteral("50"));
                         Click(dialog, QDialogButtonBox::Ok);
                     }));
                     m_roll->OnEditVelocityDuration();
                 }},
                {"cut in the score view", [this] { m_view->OnEditCut(); }}};
    }
    // Paints the score view as the window system does after a refresh.
    void Paint()
    {
        QCoreApplication::processEvents();
        m_view->GetSafeHwnd()->repaint();
        QCoreApplication::processEvents();
    }

    // A score of two measures: four quarters, then a whole note; a slur
    // from the second quarter over the bar line to the whole note, a tie
    // from the last quarter to it and a crescendo under the quarters.
    // Each of the three draws and hit-tests through a piece in every
    // measure it covers, pieces that are built anew whenever the symbol
    // is.  Opened in the score view, in select mode.
    void OpenSpanned()
    {
        ConvertedScore c(2);
        ChunkScore& s = c.s;
        std::vector<CNoteChunk*> quarters;
        for (int i = 0; i < 4; ++i)
            quarters.push_back(s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 3000 + i * 6000), 0, kQuarter),
                                         ConvertedScore::StaffPitchOf(i < 3 ? 60 + 2 * i : 65)));
        CNoteChunk* whole = s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 3000), 0, kWhole),
                                      ConvertedScore::StaffPitchOf(65));
        s.op().BeginOperation(0);
        CSlurChunkData* slur = CSlurChunkData::Create(&s.op(), s.measure(0), 8999, s.measure(1), 3001);
        CTieChunkData* tie = quarters.back()->TieWith(&s.op(), whole, false, true);
        CHairpinChunkData* hairpin =
            CHairpinChunkData::Create(&s.op(), s.measure(0), 2999, s.measure(0), 21001, kLongChunkCrescendo);
        s.op().FinishOperation();
        ASSERT_NE(slur, nullptr);
        ASSERT_NE(tie, nullptr);
        ASSERT_NE(hairpin, nullptr);
        hairpin->SetBasePitchExDirect(0x087FF600);
        s.manager().GetStaffRef(0)->CheckLongSymbols();
        slur->GetPositionFromStems(nullptr, true);
        s.Settle();
        s.score().RearrangePages(&s.part());
        OpenScore(c);
        // The score pane (the scan pane takes no band).
        ASSERT_TRUE(TakeTheScorePane());
        CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kEditModeMask, CEMFPalettes::kModeSelect);
        Paint();
    }
    // The client rectangle around every symbol of the current page's first
    // staff.
    CRect AroundTheFirstStaffsSymbols()
    {
        CScoreContext* context = m_view->GetScoreContext();
        CENFPage* page = context->GetCurrentPage();
        CRect around(0, 0, 0, 0);
        const CENFSystem* system = page != nullptr && page->GetNumOfSystems() > 0 ? page->GetENFSystem(0) : nullptr;
        CENFStaff* staff = system != nullptr && system->GetNumOfStaffs() > 0 ? system->GetStaff(0) : nullptr;
        if (staff == nullptr)
            return around;
        for (int index : staff->GetSymbolRects()) {
            const CStaffRect* rect = staff->GetStaffRectAt(index);
            // A vertical event's column spans every height of the staves
            // around: it outlines no symbol.
            if (rect == nullptr || rect->GetChunk() == nullptr ||
                rect->GetChunk()->GetType() == CVerticalEventChunk::kType)
                continue;
            const CRect device = context->GetDeviceRect(rect);
            const CPoint topLeft = m_view->FromPageArea(CPoint(device.left, device.top));
            const CPoint bottomRight = m_view->FromPageArea(CPoint(device.right, device.bottom));
            const CRect client(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
            if (around.IsRectEmpty())
                around = client;
            else
                around.UnionRect(&around, &client);
        }
        return around;
    }
    // A band dragged in the view from one client point to the other with
    // the left button, as the mouse does.
    void DragBand(const CPoint& from, const CPoint& to)
    {
        m_view->OnMouseMove(0, from);
        m_view->OnLButtonDown(1, from);
        for (int step = 1; step <= 4; ++step)
            m_view->OnMouseMove(1, CPoint(from.x + (to.x - from.x) * step / 4,
                                                   from.y + (to.y - from.y) * step / 4));
        m_view->OnLButtonUp(0, to);
        Paint();
    }
    // The symbols of a list by what stays when a step builds them anew:
    // kind, measure and the symbol's identifier (a piece of a spanning
    // symbol by its symbol's), one entry each.
    using Described = std::multiset<std::tuple<uint32_t, uint32_t, uint32_t>>;
    template <typename Chunks>
    static Described Describe(const Chunks& chunks)
    {
        Described described;
        for (const CChunk* chunk : chunks) {
            const auto* inMeasure = dynamic_cast<const CMeasureChunk*>(chunk);
            const CMeasure* measure = inMeasure != nullptr ? inMeasure->GetMeasure() : nullptr;
            described.emplace(chunk->GetType(), measure != nullptr ? measure->GetID() : 0, chunk->GetImportantID());
        }
        return described;
    }
    std::set<const CChunk*> LiveChunks() const { return Everything().chunks; }
    Described Listed() const
    {
        const CSelection* selection = m_view->GetScoreContext()->GetSelection();
        return selection != nullptr ? Describe(selection->GetChunkList()) : Described();
    }
    Described Marked() const
    {
        CSelection found;
        m_doc->GetScore()->GetPart(0)->FindSelectedChunks(&found);
        return Describe(found.GetChunkList());
    }
    static std::size_t CountOf(const Described& described, uint32_t type)
    {
        return static_cast<std::size_t>(std::count_if(described.begin(), described.end(), [type](const auto& entry) {
            return std::get<0>(entry) == type;
        }));
    }

    // A score of `staves` staves by `systems` systems with a quarter, a
    // half and a quarter in every measure (and a clef at each staff's start
    // when asked), opened in the score view.
    void OpenMeasures(int staves, int systems, bool clefs = false)
    {
        ConvertedScore c(systems);
        for (int staff = 1; staff < staves; ++staff)
            c.s.AddStaff();
        for (int staff = 0; clefs && staff < staves; ++staff)
            c.s.AddClef(c.s.measureOf(staff, 0), 0);
        for (int staff = 0; staff < staves; ++staff)
            for (int system = 0; system < systems; ++system) {
                c.s.measureOf(staff, system)->SetVisibleDirect(true);
                c.Line(c.s.measureOf(staff, system), {{60 + 2 * system, kQuarter}, {64, kHalf}, {67 - 2 * staff, kQuarter}});
            }
        c.s.score().RearrangePages(&c.s.part());
        OpenScore(c);
        ASSERT_TRUE(TakeTheScorePane());
        Paint();
    }
    // A save as a load numbers its objects, afresh in file order: the saves
    // of one score that edits gave other identifiers are the same.
    static std::vector<char> Renumbered(const std::vector<char>& bytes)
    {
        CQuillatone4Doc doc;
        if (!LoadScore(doc, bytes).loaded)
            return {};
        return SaveBytes(*doc.GetScore());
    }
    void Close()
    {
        App()->CloseAllDocuments(1);
        QCoreApplication::processEvents();
        m_doc = nullptr;
        m_view = nullptr;
    }
    // The measures selected as a whole: those the view's selection lists,
    // and those the score marks so, by identifier.
    using MeasureIds = std::set<uint32_t>;
    MeasureIds ListedMeasures() const
    {
        MeasureIds ids;
        if (const CSelection* selection = m_view->GetScoreContext()->GetSelection())
            for (const CMeasure* measure : selection->GetMeasures())
                ids.insert(measure->GetID());
        return ids;
    }
    MeasureIds MarkedMeasures() const
    {
        MeasureIds ids;
        for (const CMeasure* measure : Everything().measures)
            if (measure->IsMeasureSelected())
                ids.insert(measure->GetID());
        return ids;
    }

    CQuillatone4View* m_view = nullptr;
};

TEST_F(ScoreSelectionHistoryTest, UndoAndRedoLeaveOnlyLiveSymbolsSelected)
{
    std::vector<Edit> cases = EditsThatDestroySelectedSymbols();
    cases.push_back(
        {"paste over the first notes",
         [this] {
             CScoreContext* context = m_view->GetScoreContext();
             context->CopySelection();
             CMeasure* first = m_doc->GetScore()->GetPart(0)->GetSystemManager()->GetFirstSystem()->GetMeasure(0);
             ASSERT_NE(first, nullptr);
             CMeasureChunk* at = nullptr;
             for (CMeasureChunk* chunk : first->GetChunks())
                 if (chunk->GetType() == CVerticalEventChunk::kType) {
                     at = chunk;
                     break;
                 }
             ASSERT_NE(at, nullptr);
             context->Paste(at, true);
         }});
    for (const Edit& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        m_view = FindView<CQuillatone4View>();
        ASSERT_NE(m_view, nullptr);
        CScore& score = *m_doc->GetScore();
        const std::vector<char> start = SaveBytes(score);
        m_view->OnEditSelectAll();
        Paint();
        const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
        c.edit();
        ASSERT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 1) << "one step";
        const std::vector<char> edited = SaveBytes(score);
        ASSERT_NE(edited, start);
        Paint();
        ExpectOnlyLiveEntries("after the edit");

        m_view->OnEditUndo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), start), "same") << "the undo";
        ExpectOnlyLiveEntries("after the undo");
        Paint();
        ExpectOnlyLiveEntries("after the undo, painted");

        m_view->OnEditRedo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), edited), "same") << "the redo";
        ExpectOnlyLiveEntries("after the redo");
        Paint();
        ExpectOnlyLiveEntries("after the redo, painted");

        m_view->OnEditUndo();
        Paint();
        // Delete on what is selected now (never on destroyed symbols), and
        // its undo.
        if (!ExpectOnlyLiveEntries("before the Delete"))
            continue;
        const std::vector<char> beforeDelete = SaveBytes(score);
        const unsigned steps = m_doc->GetUndoManager().GetUndoStackLength();
        m_view->OnEditClear();
        ExpectOnlyLiveEntries("after the Delete");
        if (m_doc->GetUndoManager().GetUndoStackLength() == steps + 1) {
            EXPECT_NE(SaveBytes(score), beforeDelete) << "the Delete took something";
            m_view->OnEditUndo();
            EXPECT_EQ(FirstDifference(SaveBytes(score), beforeDelete), "same") << "the Delete's undo";
            ExpectOnlyLiveEntries("after the Delete's undo");
        } else {
            // Nothing selected is left to delete: nothing changes.
            EXPECT_EQ(FirstDifference(SaveBytes(score), beforeDelete), "same") << "a Delete of nothing";
        }
        App()->CloseAllDocuments(1);
        QCoreApplication::processEvents();
        m_doc = nullptr;
        m_roll = nullptr;
    }
}

// After an undo the symbols it gave back are selected as they were before
// the step, in the chunks' marks and in the view's list, whichever view
// undid it and with no paint between; a Delete then takes what it took
// from that selection before; the redo selects what the step left
// selected.
TEST_F(ScoreSelectionHistoryTest, AnUndoSelectsTheSymbolsItGivesBackAsBeforeTheStep)
{
    using Ids = std::set<uint32_t>;
    const auto listed = [this] {
        Ids ids;
        if (const CSelection* selection = m_view->GetScoreContext()->GetSelection())
            for (const CChunk* chunk : selection->GetChunkList())
                ids.insert(chunk->GetID());
        return ids;
    };
    const auto marked = [this] {
        CSelection found;
        m_doc->GetScore()->GetPart(0)->FindSelectedChunks(&found);
        Ids ids;
        for (const CChunk* chunk : found.GetChunkList())
            ids.insert(chunk->GetID());
        return ids;
    };
    const auto live = [this] {
        Ids ids;
        for (const CChunk* chunk : Everything().chunks)
            ids.insert(chunk->GetID());
        return ids;
    };
    const auto among = [](const Ids& ids, const Ids& of) {
        Ids both;
        std::set_intersection(ids.begin(), ids.end(), of.begin(), of.end(), std::inserter(both, both.end()));
        return both;
    };
    for (const Edit& c : EditsThatDestroySelectedSymbols()) {
        SCOPED_TRACE(c.name);
        Open();
        m_view = FindView<CQuillatone4View>();
        ASSERT_NE(m_view, nullptr);
        CUndoManager& history = m_doc->GetUndoManager();
        const Ids start = live();
        m_view->OnEditSelectAll();
        Paint();
        const Ids chosen = listed();
        ASSERT_FALSE(chosen.empty());
        const Ids chosenMarks = marked();

        // What a Delete takes from this selection (its own undo selects
        // the symbols again).
        const unsigned before = history.GetUndoStackLength();
        m_view->OnEditClear();
        ASSERT_EQ(history.GetUndoStackLength(), before + 1);
        const Ids keptByDelete = among(live(), start);
        ASSERT_NE(keptByDelete, start) << "the Delete took something";
        m_view->OnEditUndo();
        EXPECT_EQ(listed(), chosen) << "after the Delete's undo";
        EXPECT_EQ(marked(), chosenMarks) << "after the Delete's undo";
        Paint();

        c.edit();
        ASSERT_EQ(history.GetUndoStackLength(), before + 1) << "one step";
        Paint();
        const Ids afterStep = listed();
        const Ids afterStepMarks = marked();
        EXPECT_TRUE(std::includes(afterStepMarks.begin(), afterStepMarks.end(), afterStep.begin(), afterStep.end()))
            << "the list after the step names only selected symbols";

        m_view->OnEditUndo();
        EXPECT_EQ(listed(), chosen) << "after the undo";
        EXPECT_EQ(marked(), chosenMarks) << "after the undo";
        Paint();
        EXPECT_EQ(listed(), chosen) << "after the undo, painted";

        // What the step left selected is what the score marks: the
        // measures Select All chose whole stay selected through an edit
        // that writes new notes into them, though the list the edit left
        // still names only the symbols it kept; the redo's list is made
        // from the marks.
        m_view->OnEditRedo();
        EXPECT_EQ(listed(), afterStepMarks) << "after the redo";
        EXPECT_EQ(marked(), afterStepMarks) << "after the redo";
        Paint();

        // The undo from the piano roll selects them in the score view too.
        m_roll->OnEditUndo();
        EXPECT_EQ(marked(), chosenMarks) << "after the piano roll's undo";
        EXPECT_EQ(listed(), chosen) << "after the piano roll's undo";
        m_view->OnEditClear();
        ASSERT_EQ(history.GetUndoStackLength(), before + 1) << "the Delete is one step";
        EXPECT_EQ(among(live(), start), keptByDelete) << "the Delete took what it took before the step";
        m_view->OnEditUndo();
        EXPECT_EQ(live(), start);
        App()->CloseAllDocuments(1);
        QCoreApplication::processEvents();
        m_doc = nullptr;
        m_roll = nullptr;
    }
}


// A band over slurred notes selects their stems and the slur (the select
// tool takes neither heads, ties nor crescendos), Select All everything
// with the tie and the crescendo.  Delete takes the selection, and its
// undo gives every symbol back selected as it was, the slur, the tie and
// the crescendo too, though their pieces are built anew with identifiers
// of their own.  The redo leaves nothing destroyed selected, and a Delete
// after the next undo takes what the first one took.
TEST_F(ScoreSelectionHistoryTest, AnUndoSelectsTheSlursTiesAndCrescendosItGivesBack)
{
    const struct
    {
        const char* name;
        std::function<void()> select;
        std::size_t stems, slurPieces, tiePieces, hairpinPieces;
    } cases[] = {
        {"a band over the first measure",
         [this] {
             const CRect around = AroundTheFirstStaffsSymbols();
             ASSERT_FALSE(around.IsRectEmpty());
             DragBand(CPoint(around.left - 3, around.top - 3), CPoint(around.right + 3, around.bottom + 3));
         },
         4, 2, 0, 0},
        {"select all", [this] { m_view->OnEditSelectAll(); Paint(); }, 5, 2, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenSpanned());
        CScore& score = *m_doc->GetScore();
        CUndoManager& history = m_doc->GetUndoManager();
        const std::vector<char> start = SaveBytes(score);
        const std::vector<SmfBytes> startMidi = SavedFiles(*m_doc->GetMidi());
        const Described startSymbols = Describe(LiveChunks());
        ASSERT_NO_FATAL_FAILURE(c.select());
        const Described chosen = Listed();
        ASSERT_EQ(CountOf(chosen, CStemChunk::kType), c.stems);
        // A slur is selected as a whole: both its pieces.
        ASSERT_EQ(CountOf(chosen, CSlurChunkData::kPieceType), c.slurPieces);
        ASSERT_EQ(CountOf(chosen, CTieChunkData::kPieceType), c.tiePieces);
        ASSERT_EQ(CountOf(chosen, CHairpinChunkData::kPieceType), c.hairpinPieces);
        const Described chosenMarks = Marked();

        const unsigned before = history.GetUndoStackLength();
        m_view->OnEditClear();
        ASSERT_EQ(history.GetUndoStackLength(), before + 1) << "one step";
        const std::vector<char> deleted = SaveBytes(score);
        const auto leftOfStart = [&] {
            Described left;
            const Described live = Describe(LiveChunks());
            std::set_intersection(live.begin(), live.end(), startSymbols.begin(), startSymbols.end(),
                                  std::inserter(left, left.end()));
            return left;
        };
        const Described left = leftOfStart();
        ASSERT_NE(deleted, start);
        ASSERT_TRUE(score.GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetLongChunks().empty())
            << "the Delete took the slur, the tie and the crescendo";
        ExpectOnlyLiveEntries("after the Delete");

        m_view->OnEditUndo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), start), "same") << "the undo";
        EXPECT_EQ(SavedFiles(*m_doc->GetMidi()), startMidi) << "the undo, the MIDI twin";
        EXPECT_EQ(Listed(), chosen) << "after the undo";
        EXPECT_EQ(Marked(), chosenMarks) << "after the undo";
        Paint();
        EXPECT_EQ(Listed(), chosen) << "after the undo, painted";
        ExpectOnlyLiveEntries("after the undo");

        m_view->OnEditRedo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), deleted), "same") << "the redo";
        ExpectOnlyLiveEntries("after the redo");
        EXPECT_EQ(CountOf(Listed(), CSlurChunkData::kPieceType), 0u) << "after the redo";
        Paint();
        ExpectOnlyLiveEntries("after the redo, painted");

        m_view->OnEditUndo();
        Paint();
        EXPECT_EQ(Listed(), chosen) << "after the second undo";
        m_view->OnEditClear();
        ASSERT_EQ(history.GetUndoStackLength(), before + 1) << "the Delete is one step";
        EXPECT_EQ(leftOfStart(), left) << "the Delete took the symbols it took before";
        // Measures that Select All lists as a whole are selected again with
        // the symbols, so the Delete takes the systems the first one took
        // (making again, with new identifiers, what the first one made).
        EXPECT_EQ(FirstDifference(Renumbered(SaveBytes(score)), Renumbered(deleted)), "same")
            << "the Delete took what it took before";
        m_view->OnEditUndo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), start), "same") << "the Delete's undo";
        EXPECT_EQ(SavedFiles(*m_doc->GetMidi()), startMidi) << "the Delete's undo, the MIDI twin";
        EXPECT_EQ(Listed(), chosen) << "after the Delete's undo";

        CEMFPalettes::GetInstance()->Reset();
        App()->CloseAllDocuments(1);
        QCoreApplication::processEvents();
        m_doc = nullptr;
        m_view = nullptr;
    }
}

// Measures selected as a whole come back selected after the undo of the
// Delete or Cut that took them (a system it removed, or a measure it
// emptied and hid), in the view's list and in the score's marks, though the
// view painted between; a second Delete then takes what the first took, and
// so after a redo (which leaves them unselected, as the Delete did) and
// another undo.
TEST_F(ScoreSelectionHistoryTest, AnUndoSelectsAgainTheMeasuresSelectedWholeThatTheDeleteTook)
{
    const struct
    {
        const char* name;
        int staves, systems;
        std::function<void()> select;
        std::size_t measures;
        bool cut = false;  // Cut instead of Delete
    } cases[] = {
        {"select all, one staff", 1, 2, [this] { m_view->OnEditSelectAll(); }, 2},
        {"select all, two staves", 2, 3, [this] { m_view->OnEditSelectAll(); }, 6},
        {"the second system's measures", 2, 3,
         [this] { m_view->GetScoreContext()->SelectAllMeasuresInCurrPart(1, 1, -1); }, 2},
        {"the upper staff's measure of the second system", 2, 3,
         [this] { m_view->GetScoreContext()->SelectAllMeasuresInCurrPart(1, 1, 0); }, 1},
        {"select all, two staves, cut", 2, 3, [this] { m_view->OnEditSelectAll(); }, 6, true},
        {"the upper staff's measure of the second system, cut", 2, 3,
         [this] { m_view->GetScoreContext()->SelectAllMeasuresInCurrPart(1, 1, 0); }, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto take = [this, &c] { c.cut ? m_view->OnEditCut() : m_view->OnEditClear(); };
        ASSERT_NO_FATAL_FAILURE(OpenMeasures(c.staves, c.systems));
        CScore& score = *m_doc->GetScore();
        const std::vector<char> start = SaveBytes(score);
        const std::vector<SmfBytes> startMidi = SavedFiles(*m_doc->GetMidi());
        c.select();
        Paint();
        const MeasureIds chosen = ListedMeasures();
        ASSERT_EQ(chosen.size(), c.measures);
        ASSERT_EQ(MarkedMeasures(), chosen);
        const Described chosenSymbols = Listed();

        take();
        Paint();
        const std::vector<char> deleted = SaveBytes(score);
        ASSERT_NE(deleted, start);
        EXPECT_TRUE(MarkedMeasures().empty()) << "after the Delete";
        ExpectOnlyLiveEntries("after the Delete");

        m_view->OnEditUndo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), start), "same") << "the undo";
        EXPECT_EQ(SavedFiles(*m_doc->GetMidi()), startMidi) << "the undo, the MIDI twin";
        EXPECT_EQ(ListedMeasures(), chosen) << "after the undo";
        EXPECT_EQ(MarkedMeasures(), chosen) << "after the undo";
        EXPECT_EQ(Listed(), chosenSymbols) << "after the undo";
        Paint();
        EXPECT_EQ(ListedMeasures(), chosen) << "after the undo, painted";

        // A Delete may make objects (the empty measure left of a score
        // emptied), each time with new identifiers.
        const std::vector<char> deletedFirst = Renumbered(deleted);
        ASSERT_FALSE(deletedFirst.empty());
        take();
        Paint();
        const std::vector<char> deletedAgain = SaveBytes(score);
        EXPECT_EQ(FirstDifference(Renumbered(deletedAgain), deletedFirst), "same")
            << "the second Delete took what the first took";
        m_view->OnEditUndo();
        Paint();
        EXPECT_EQ(ListedMeasures(), chosen) << "after the second undo";

        m_view->OnEditRedo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), deletedAgain), "same") << "the redo";
        EXPECT_TRUE(MarkedMeasures().empty()) << "after the redo, as after the Delete";
        Paint();
        ExpectOnlyLiveEntries("after the redo");
        m_view->OnEditUndo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), start), "same") << "the undo after the redo";
        EXPECT_EQ(ListedMeasures(), chosen) << "after the undo after the redo";
        EXPECT_EQ(MarkedMeasures(), chosen) << "after the undo after the redo";
        Paint();
        take();
        EXPECT_EQ(FirstDifference(Renumbered(SaveBytes(score)), deletedFirst), "same")
            << "the Delete after the redo's undo";
        m_view->OnEditUndo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), start), "same") << "the last undo";
        EXPECT_EQ(SavedFiles(*m_doc->GetMidi()), startMidi) << "the last undo, the MIDI twin";
        Close();
    }
}

// The commands that clear the part's selection after they act on it: their
// undo selects again the measures selected as a whole, their redo leaves
// them unselected as the command did.
TEST_F(ScoreSelectionHistoryTest, AnUndoSelectsAgainTheMeasuresACommandOnTheSelectionLeftUnselected)
{
    // On one voice of quarters and halves some of them find nothing to
    // change: they record no step.
    const struct
    {
        const char* name;
        std::function<void(CQuillatone4View*)> command;
        bool changes;
    } cases[] = {
        {"flip stems", [](CQuillatone4View* view) { view->OnFlipStems(); }, true},
        {"vertical alignment", [](CQuillatone4View* view) { view->OnVerticalAlignment(); }, true},
        {"half-beam direction", [](CQuillatone4View* view) { view->OnHalfBeamDirection(); }, true},
        {"swap stems", [](CQuillatone4View* view) { view->OnSwapStems(); }, false},
        {"split voices", [](CQuillatone4View* view) { view->OnSplitVoices(); }, false},
        {"beam notes", [](CQuillatone4View* view) { view->OnBeamNotes(); }, false},
        {"default voices", [](CQuillatone4View* view) { view->OnDefaultVoices(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenMeasures(2, 2, true));
        CScore& score = *m_doc->GetScore();
        const std::vector<char> start = SaveBytes(score);
        m_view->OnEditSelectAll();
        Paint();
        const MeasureIds chosen = ListedMeasures();
        ASSERT_EQ(chosen.size(), 4u);
        const Described chosenSymbols = Listed();
        const Described chosenMarks = Marked();
        // The clefs, which no command makes again, drawn as selected.
        const auto clefsSelected = [this] {
            int selected = 0;
            CSelection all;
            m_doc->GetScore()->GetPart(0)->FindAllChunks(&all, -1, -1, -1);
            for (const CChunk* chunk : all.GetChunkList())
                if (chunk->GetType() == CClefChunk::kType && chunk->IsSelected())
                    ++selected;
            return selected;
        };
        ASSERT_EQ(clefsSelected(), 2);
        const unsigned before = m_doc->GetUndoManager().GetUndoStackLength();
        c.command(m_view);
        Paint();
        EXPECT_TRUE(MarkedMeasures().empty()) << "after the command";
        EXPECT_TRUE(Marked().empty()) << "after the command";
        EXPECT_EQ(clefsSelected(), 0) << "after the command";
        ASSERT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), before + (c.changes ? 1 : 0));
        if (c.changes) {
            const std::vector<char> after = SaveBytes(score);
            m_view->OnEditUndo();
            Paint();
            EXPECT_EQ(FirstDifference(SaveBytes(score), start), "same") << "the undo";
            EXPECT_EQ(ListedMeasures(), chosen) << "after the undo";
            EXPECT_EQ(MarkedMeasures(), chosen) << "after the undo";
            EXPECT_EQ(Marked(), chosenMarks) << "after the undo";
            EXPECT_EQ(Listed(), chosenSymbols) << "after the undo";
            EXPECT_EQ(clefsSelected(), 2) << "after the undo";
            m_view->OnEditRedo();
            Paint();
            EXPECT_EQ(FirstDifference(SaveBytes(score), after), "same") << "the redo";
            EXPECT_TRUE(MarkedMeasures().empty()) << "after the redo, as after the command";
            EXPECT_TRUE(Marked().empty()) << "after the redo, as after the command";
            EXPECT_EQ(clefsSelected(), 0) << "after the redo, as after the command";
            ExpectOnlyLiveEntries("after the redo");
        }
        Close();
    }
}

// An edit that writes new symbols into measures selected as a whole (the
// piano roll's velocity and duration): the score view's list names what
// the score marks selected, the new notes among them, at once; a Delete
// then takes them.
TEST_F(ScoreSelectionHistoryTest, AfterAnEditTheListNamesTheSymbolsItWroteIntoTheMeasuresSelectedWhole)
{
    Open();
    m_view = FindView<CQuillatone4View>();
    ASSERT_NE(m_view, nullptr);
    m_view->OnEditSelectAll();
    Paint();
    const std::size_t stemsBefore = CountOf(Listed(), CStemChunk::kType);
    ASSERT_EQ(stemsBefore, 4u);
    ASSERT_EQ(Listed(), Marked());
    const std::vector<Edit> edits = EditsThatDestroySelectedSymbols();
    edits.front().edit();
    const Described marked = Marked();
    EXPECT_EQ(CountOf(marked, CStemChunk::kType), stemsBefore) << "the new notes are selected in the score";
    EXPECT_EQ(Listed(), marked) << "the list names what the score marks";
    Paint();
    EXPECT_EQ(Listed(), marked) << "painted";
    ExpectOnlyLiveEntries("after the edit");
}

// A step that gives back nothing that was selected leaves the selection as
// it was, its undo and its redo alike; and the undo of a step after a
// Delete does not select what the Delete unselected: only the Delete's own
// undo does.
TEST_F(ScoreSelectionHistoryTest, AStepThatGivesBackNothingSelectedLeavesTheMeasuresSelectedAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(OpenMeasures(2, 3));
    CScore& score = *m_doc->GetScore();
    CScoreOperator& op = m_doc->GetScoreOperator();
    const auto insertSystem = [&] {
        op.BeginOperation(44001);
        score.GetPart(0)->GetSystemManager()->InsertNewSystem(&op, 3, false);
        op.FinishOperation();
        score.RearrangePages(nullptr);
        m_view->RefreshAllViews();
        Paint();
    };
    m_view->GetScoreContext()->SelectAllMeasuresInCurrPart(0, 0, -1);
    Paint();
    const MeasureIds chosen = ListedMeasures();
    ASSERT_EQ(chosen.size(), 2u);
    const Described chosenSymbols = Listed();
    const std::vector<char> start = SaveBytes(score);
    insertSystem();
    const std::vector<char> inserted = SaveBytes(score);
    ASSERT_NE(inserted, start);
    ASSERT_EQ(ListedMeasures(), chosen);
    m_view->OnEditUndo();
    EXPECT_EQ(FirstDifference(SaveBytes(score), start), "same") << "the undo";
    EXPECT_EQ(ListedMeasures(), chosen) << "after the undo";
    EXPECT_EQ(MarkedMeasures(), chosen) << "after the undo";
    EXPECT_EQ(Listed(), chosenSymbols) << "after the undo";
    m_view->OnEditRedo();
    Paint();
    EXPECT_EQ(FirstDifference(SaveBytes(score), inserted), "same") << "the redo";
    EXPECT_EQ(ListedMeasures(), chosen) << "after the redo";
    EXPECT_EQ(MarkedMeasures(), chosen) << "after the redo";
    m_view->OnEditUndo();
    Paint();

    // The upper staff's measure of the second system, emptied and hidden by
    // a Delete; a system inserted after.
    m_view->GetScoreContext()->CancelSelectionRect(false);
    m_view->GetScoreContext()->SelectAllMeasuresInCurrPart(1, 1, 0);
    Paint();
    const MeasureIds hidden = ListedMeasures();
    ASSERT_EQ(hidden.size(), 1u);
    m_view->OnEditClear();
    Paint();
    const std::vector<char> deleted = SaveBytes(score);
    ASSERT_NE(deleted, start);
    ASSERT_TRUE(MarkedMeasures().empty());
    insertSystem();
    m_view->OnEditUndo();
    Paint();
    EXPECT_EQ(FirstDifference(SaveBytes(score), deleted), "same") << "the insertion's undo";
    EXPECT_TRUE(ListedMeasures().empty()) << "after the insertion's undo";
    EXPECT_TRUE(MarkedMeasures().empty()) << "after the insertion's undo";
    m_view->OnEditUndo();
    EXPECT_EQ(FirstDifference(SaveBytes(score), start), "same") << "the Delete's undo";
    EXPECT_EQ(ListedMeasures(), hidden) << "after the Delete's undo";
    EXPECT_EQ(MarkedMeasures(), hidden) << "after the Delete's undo";
    Close();
}

} // namespace
} // namespace qn::test
