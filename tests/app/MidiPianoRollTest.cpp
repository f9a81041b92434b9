// The MIDI views' shared operations, their geometry, and the piano roll
// over a real score document: each gesture one undo step, checked by whole
// saves before, after, after undo and after redo.
#include "AppTestSupport.h"
#include "MidiViewTestSupport.h"
#include "../score/MIDI/ConvertedScore.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiViews.h"
#include "MIDI/MidiControlEvents.h"
#include "MIDI/MidiDialogs.h"
#include "MIDI/MidiHints.h"
#include "MIDI/MidiInstrument.h"
#include "MIDI/MidiNote.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Operations/ScoreOperator.h"
#include "Score/Operations/UndoManager.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>

#include <functional>
#include <string>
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

class PianoRollTest : public MidiWindowTest
{
protected:
    // A one-staff score of two measures: C4 E4 G4 quarters, then a whole F4.
    void Open(int systems = 2)
    {
        ASSERT_TRUE(WriteTwoMeasureScore(m_dir.path() + "/roll.enf", systems));
        ASSERT_NE(OpenFile(m_dir.path() + "/roll.enf"), nullptr);
        ASSERT_NE(m_doc->GetMidi(), nullptr);
        m_doc->OnMidiPianoroll();
        QCoreApplication::processEvents();
        m_roll = FindRoll();
        ASSERT_NE(m_roll, nullptr);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_roll->GetParentFrame()->GetSafeHwnd()))
            sub->resize(900, 700);
        QCoreApplication::processEvents();
        m_roll->AutoViewSetup();
    }

    CMidiPianoRoll* FindRoll() const { return FindView<CMidiPianoRoll>(); }

    QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(m_roll->GetSafeHwnd())->viewport(); }

    void Mouse(QEvent::Type type, CPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QWidget* target = Viewport();
        QMouseEvent event(type, QPointF(p.x, p.y), QPointF(target->mapToGlobal(QPoint(p.x, p.y))), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        QCoreApplication::processEvents();
    }
    void Drag(CPoint from, CPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, from, button, button);
        Mouse(QEvent::MouseMove, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), Qt::NoButton, button);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, button);
        Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }

    CMidiTrack* Track() const { return m_roll->GetDisplayedTrack(); }
    std::vector<CMidiNote*> Notes() const
    {
        std::vector<CMidiNote*> notes;
        for (CMidiTrackEvent* e = Track()->GetNextEvent(nullptr); e != nullptr; e = Track()->GetNextEvent(e))
            if (auto* note = dynamic_cast<CMidiNote*>(e); note != nullptr && note->GetPrevTiedNote() == nullptr)
                notes.push_back(note);
        return notes;
    }
    CMidiNote* NoteAt(long time) const
    {
        for (CMidiNote* note : Notes())
            if (note->GetAbsDisplayTime() == time)
                return note;
        return nullptr;
    }
    // The client point of a note's middle, and of its edges (inside by 1 pixel).
    CPoint Middle(const CMidiNote* note) const
    {
        const auto* rect = dynamic_cast<const CMidiRect*>(note->GetViewRect(m_roll));
        const CRect r = m_roll->LogicToScreen(rect->GetTiedLogicRect());
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    CPoint RightEdge(const CMidiNote* note) const
    {
        const auto* rect = dynamic_cast<const CMidiRect*>(note->GetViewRect(m_roll));
        const CRect r = m_roll->LogicToScreen(rect->GetTiedLogicRect());
        return CPoint(r.right - 1, (r.top + r.bottom) / 2);
    }
    int RowPixels() const { return static_cast<int>(CMidiPianoRoll::kRowHeight * m_roll->GetYZoom()); }
    int TickPixels(long ticks) const { return static_cast<int>(ticks * m_roll->GetXZoom()); }

    void ExpectOneStep(const std::function<void()>& gesture)
    {
        MidiWindowTest::ExpectOneStep(gesture, [this] { m_roll->OnEditUndo(); }, [this] { m_roll->OnEditRedo(); });
    }

    CMidiPianoRoll* m_roll = nullptr;
};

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
    m_doc->OnMidiPianoroll();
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
    ScopedModalAnswerer answers([&](const ModalRequest& request) {
        if (request.caption == QLatin1String("CMidiEventDialog"))
            shown.push_back(request.detail.toMap().value(QStringLiteral("showDelete")).toBool());
        return QVariant(IDCANCEL);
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

// The file settings and a system's dialog (a double click on its ruler
// column) apply their signatures and tempo as one step each.
TEST_F(PianoRollTest, TheFileSettingsAndASystemsDialogApplyAsOneStepEach)
{
    Open();
    const QVariantMap answer{{"result", IDOK}, {"numerator", 3}, {"denominator", 4}, {"key", 2}, {"tempo", 90}};
    std::vector<std::string> asked;
    ScopedModalAnswerer answers([&](const ModalRequest& request) {
        asked.push_back(request.caption.toStdString());
        return QVariant(answer);
    });
    ExpectOneStep([&] { m_roll->OnFileSettings(); });
    CMidiSystem* first = m_roll->GetDisplayedPart()->GetFirstSystem();
    EXPECT_EQ(first->GetNumerator(), 3);
    const int x = m_roll->LogicToScreen(CPoint(static_cast<int>(first->GetNextSystem()->GetStartTime()) + 10, 0)).x;
    const CPoint ruler(x, m_roll->GetTopMargin() / 4);
    ExpectOneStep([&] {
        Mouse(QEvent::MouseMove, ruler, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonDblClick, ruler, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, ruler, Qt::LeftButton, Qt::NoButton);
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"CMidiFileDialog", "CMidiSystemDialog"}));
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

} // namespace
} // namespace qn::test
