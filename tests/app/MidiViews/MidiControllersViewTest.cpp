// The lane combo and the colour controls, and the controllers view in the
// piano roll's frame: empty lanes, the scale, and each lane stroke one undo
// step.
#include "../MidiViewTestSupport.h"
#include "../io/MusicXML/OtherPrograms.h"
#include "App/MidiViews/GrCtControllerCmb.h"
#include "Dialogs/ParamControls/ColorCombo.h"
#include "Dialogs/MidiEvents/ColorListBox.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/SystemManager.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <QtGui/QIcon>
#include <QtWidgets/QComboBox>

#include <sstream>

namespace qn::test {
namespace {

// Records rectangles, lines and texts.
class LaneRecordingDC : public CDC
{
public:
    int Rectangle(int x1, int y1, int x2, int y2) override
    {
        rectangles.push_back(CRect(x1, y1, x2, y2));
        return 1;
    }
    CBrush* SelectObject(CBrush* brush) override
    {
        if (brush == nullptr) {
            brushes.push_back(0xFFFFFFFFu);
        } else {
            const QColor c = brush->GetQBrush().color();
            brushes.push_back(static_cast<unsigned>(c.red() | (c.green() << 8) | (c.blue() << 16)));
        }
        return CDC::SelectObject(brush);
    }
    using CDC::SelectObject;
    CPoint MoveTo(int x, int y) override
    {
        from = CPoint(x, y);
        return CDC::MoveTo(x, y);
    }
    int LineTo(int x, int y) override
    {
        lines.push_back(CRect(from.x, from.y, x, y));
        from = CPoint(x, y);
        return 1;
    }
    int DrawText(const char* text, int count, tagRECT* rect, unsigned int) override
    {
        texts.emplace_back(text, static_cast<std::size_t>(count < 0 ? std::strlen(text) : count));
        textRects.push_back(CRect(*rect));
        return 0;
    }
    std::vector<CRect> rectangles;
    std::vector<unsigned> brushes;
    std::vector<CRect> lines;
    std::vector<std::string> texts;
    std::vector<CRect> textRects;
    CPoint from{0, 0};
};

// ---------------------------------------------------------------------------
// The combos.

TEST(MidiLaneCombo, ItemHeightsFollowTheCornersHeight)
{
    const struct
    {
        int bottom;
        int height;
    } cases[] = {{16, 15}, {17, 17}, {19, 17}, {20, 20}, {40, 20}, {0, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(CGrCtControllerCmb::ItemHeightForBottom(c.bottom), c.height) << c.bottom;
}

TEST(MidiLaneCombo, RowsAreVelocityTempoAndTheControllersByName)
{
    EXPECT_EQ(CGrCtControllerCmb::LaneText(255), CString("VELOCITY"));
    EXPECT_EQ(CGrCtControllerCmb::LaneText(254), CString("TEMPO"));
    EXPECT_EQ(CGrCtControllerCmb::LaneText(1), CString(" 1 - Modulation"));
    EXPECT_EQ(CGrCtControllerCmb::LaneText(3), CString(" 3"));
    EXPECT_EQ(CGrCtControllerCmb::LaneText(7), CString(" 7 - Volume"));
    EXPECT_EQ(CGrCtControllerCmb::LaneText(127), CString("127"));
}

TEST(MidiColorControls, AComboRowsIconIsA50PixelSquareOfItsColour)
{
    QComboBox box;
    CColorCombo::ColorComboItem item(0x00FF8040, "Channel 1");
    item.InsertSelf(&box, 0);
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Channel 1"));
    const QImage image = box.itemIcon(0).pixmap(50, 50).toImage();
    ASSERT_EQ(image.size(), QSize(50, 50));
    for (const QPoint p : {QPoint(0, 0), QPoint(49, 49), QPoint(25, 10)})
        EXPECT_EQ(QColor(image.pixel(p)), QColor(0x40, 0x80, 0xFF)) << p.x() << "," << p.y();
}

TEST(MidiColorControls, AListRowIsASquareSwatchAndTheThemesHighlightWhenSelected)
{
    CColorListBox list;
    CColorListBox::Item item{0x0000FF, "Track 1"};
    for (unsigned state : {0u, static_cast<unsigned>(ODS_SELECTED), static_cast<unsigned>(ODS_FOCUS)}) {
        LaneRecordingDC dc;
        DRAWITEMSTRUCT record;
        record.hDC = &dc;
        record.itemID = 0;
        record.itemState = state;
        record.rcItem = {0, 0, 200, 20};
        record.itemData = reinterpret_cast<std::uintptr_t>(&item);
        list.DrawItem(&record);
        ASSERT_EQ(dc.rectangles.size(), 2u);
        EXPECT_TRUE(dc.rectangles[1] == CRect(2, 2, 18, 18)) << "a square as high as the row less 4";
        const bool lit = state != 0;
        EXPECT_EQ(dc.brushes[0], CTheme::GetColorRef(lit ? CTheme::PaletteRole::Highlight : CTheme::PaletteRole::Base));
        EXPECT_EQ(dc.brushes[1], 0x0000FFu) << "the swatch in the row's colour";
        ASSERT_EQ(dc.textRects.size(), 1u);
        EXPECT_EQ(dc.textRects[0].left, 19);
    }
    LaneRecordingDC dc;
    DRAWITEMSTRUCT empty;
    empty.hDC = &dc;
    list.DrawItem(&empty);
    EXPECT_TRUE(dc.rectangles.empty()) << "no row without its record";
}

// ---------------------------------------------------------------------------
// The value scale.

TEST(MidiControllersScale, StepsLeaveFifteenPixelsBetweenLabels)
{
    const struct
    {
        int range;
        int height;
        int step;
    } cases[] = {
        {128, 128, 20}, {280, 128, 50}, {128, 1000, 2}, {128, 10, 100}, {128, 0, 0}, {128, -5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMidiControllersView::ScaleStep(c.range, c.height), c.step) << c.range << " over " << c.height;
}

TEST(MidiControllersScale, TempoPositionsSpanTwentyToThreeHundred)
{
    EXPECT_EQ(CMidiControllersView::TempoToY(300), 0);
    EXPECT_EQ(CMidiControllersView::TempoToY(20), 127);
    EXPECT_EQ(CMidiControllersView::YToTempo(0), 300);
    EXPECT_EQ(CMidiControllersView::YToTempo(127), 20);
    EXPECT_EQ(CMidiControllersView::TempoToY(120), 82);
}

// ---------------------------------------------------------------------------
// The view in the piano roll's frame.

class ControllersViewTest : public MidiDocumentTest
{
protected:
    void Open()
    {
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kQuarter}, {71, kQuarter}});
        c.Line(c.s.measure(1), {{65, kWhole}});
        OpenScore(c);
        ChooseWithOk([this] { m_doc->OnMidiPianoroll(); });
        m_lane = FindView<CMidiControllersView>();
        ASSERT_NE(m_lane, nullptr) << "the piano roll's frame has its controllers lane";
        ResizeFrameOf(m_lane, 1000, 800);
        m_lane->SetXZoom(0.5);
        m_lane->OnUpdate(nullptr, 0, nullptr);
    }

    CPoint At(long time, int value) const { return m_lane->LogicToScreen(CPoint(static_cast<int>(time), 127 - value)); }
    // The value the lane reads at a client point.
    int ValueAt(CPoint client) const { return 127 - m_lane->ScreenToLogic(client).y; }
    CPoint AtTempo(long time, long bpm) const
    {
        return m_lane->LogicToScreen(CPoint(static_cast<int>(time), CMidiControllersView::TempoToY(bpm)));
    }
    std::vector<CMidiTempo*> Tempos() const
    {
        std::vector<CMidiTempo*> found;
        CMidiTrack* tempo = m_lane->GetDisplayedPart()->GetTrack(0);
        for (CMidiTrackEvent* e = tempo->GetNextEvent(nullptr); e != nullptr; e = tempo->GetNextEvent(e))
            if (auto* change = dynamic_cast<CMidiTempo*>(e))
                found.push_back(change);
        return found;
    }
    std::vector<CMidiControlEvent*> Controls(int controller) const
    {
        std::vector<CMidiControlEvent*> found;
        CMidiTrack* track = m_lane->GetDisplayedTrack();
        for (CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e))
            if (auto* control = dynamic_cast<CMidiControlEvent*>(e); control != nullptr &&
                                                                    control->GetControllerNumber() == controller)
                found.push_back(control);
        return found;
    }
    void ExpectOneStep(const std::function<void()>& gesture) { MidiDocumentTest::ExpectOneStep(m_lane, gesture); }

    CMidiControllersView* m_lane = nullptr;
};

TEST_F(ControllersViewTest, EmptyLanesShow120BeatsAnd85AndTheComboListsEveryLane)
{
    Open();
    ASSERT_NE(m_lane->GetCombo(), nullptr);
    EXPECT_EQ(m_lane->GetCombo()->GetCount(), 129);
    EXPECT_EQ(m_lane->GetCombo()->GetItemData(0), 255u);
    EXPECT_EQ(m_lane->GetCombo()->GetItemData(1), 254u);
    EXPECT_EQ(m_lane->GetCombo()->GetItemData(128), 127u);
    EXPECT_EQ(m_lane->GetDisplayedTrack(), FindView<CMidiPianoRoll>()->GetDisplayedTrack()) << "the roll's track";
    m_lane->SetLane(1 + 7);  // Volume
    for (int value : m_lane->GetValues())
        EXPECT_EQ(value, 85);
    // The score's tempo at its start holds throughout.
    m_lane->SetLane(CMidiControllersView::kLaneTempo);
    ASSERT_FALSE(m_lane->GetValues().empty());
    ASSERT_FALSE(Tempos().empty());
    for (int value : m_lane->GetValues())
        EXPECT_EQ(value, Tempos()[0]->GetBPM());
    EXPECT_EQ(m_lane->GetCombo()->GetCurSel(), 1);
}

TEST_F(ControllersViewTest, AVelocityLineDrawnUpwardsRaisesTheNotesUnderItAsOneStep)
{
    Open();
    ExpectOneStep([&] { Drag(m_lane, At(0, 20), At(470, 120)); });
    std::vector<int> velocities;
    CMidiTrack* track = m_lane->GetDisplayedTrack();
    for (CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e))
        if (auto* note = dynamic_cast<CMidiNote*>(e); note != nullptr && note->GetAbsDisplayTime() < 480)
            velocities.push_back(note->GetVelocity());
    ASSERT_EQ(velocities.size(), 4u);
    for (std::size_t i = 1; i < velocities.size(); ++i)
        EXPECT_GT(velocities[i], velocities[i - 1]) << "steadily raised";
}

TEST_F(ControllersViewTest, ATempoClickSetsOneChangeARightDragSweepsItAndALeftDragMovesIt)
{
    Open();
    m_lane->SetLane(CMidiControllersView::kLaneTempo);
    const std::size_t initial = Tempos().size();
    ExpectOneStep([&] { Click(m_lane, AtTempo(240, 160)); });
    ASSERT_EQ(Tempos().size(), initial + 1) << "one tempo change";
    CMidiTempo* set = nullptr;
    for (CMidiTempo* t : Tempos())
        if (t->GetAbsTime() == 240)
            set = t;
    ASSERT_NE(set, nullptr);
    EXPECT_NEAR(set->GetBPM(), 160, 3);

    ExpectOneStep([&] { Drag(m_lane, AtTempo(240, 160), AtTempo(400, 160)); });
    EXPECT_EQ(Tempos().size(), initial) << "the drag right swept the clicked one away";

    m_doc->GetUndoManager().Undo();
    m_lane->OnEditUndo();  // back before the sweep and the click
    m_lane->OnEditRedo();  // the click again
    ASSERT_EQ(Tempos().size(), initial + 1);
    ExpectOneStep([&] { Drag(m_lane, AtTempo(240, 160), AtTempo(120, 160)); });
    bool movedThere = false;
    for (CMidiTempo* t : Tempos())
        movedThere = movedThere || t->GetAbsTime() == 120;
    EXPECT_TRUE(movedThere) << "the tempo's start moved to the pointer";
}

// A fermata's tempo changes belong to the fermata, which makes them again
// whenever its measure is recalculated: a drag left across them leaves them,
// and its undo gives back the very tempo list of before.
TEST_F(ControllersViewTest, ADragLeftAcrossAFermataLeavesTheFermatasTempoChanges)
{
    Open();
    CScore* score = m_doc->GetScore();
    CMeasure* measure = score->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
    const std::vector<CVerticalEventChunk*> events = measure->GetVerticalEvents();
    ASSERT_GE(events.size(), 3u);
    CDurationChunk* third = events[2]->GetVoices()[0];
    ASSERT_NE(third, nullptr);
    CScoreOperator& op = m_doc->GetScoreOperator();
    op.BeginOperation(44000);
    CScoreContext context(nullptr, &op, nullptr);
    context.AddFermata(third, false);
    op.FinishOperation();
    m_doc->UpdateAllViews(nullptr, 0, nullptr);
    auto tempoList = [this](bool values) {
        std::ostringstream out;
        for (CMidiTempo* t : Tempos())
            out << t->GetAbsTime() << ' ' << (values ? t->GetTempo() : 0) << (t->IsAutomatic() ? " fermata" : "")
                << '\n';
        return out.str();
    };
    const std::string before = tempoList(true);
    ASSERT_NE(before.find("fermata"), std::string::npos) << "the fermata holds the tempo back:\n" << before;
    const std::string places = tempoList(false);

    m_lane->SetLane(CMidiControllersView::kLaneTempo);
    ExpectOneStep([&] { Drag(m_lane, AtTempo(900, 100), AtTempo(200, 100)); });
    // The fermata's changes follow the new tempo; their places stay.
    const std::string after = tempoList(false);
    std::istringstream lines(places);
    for (std::string line; std::getline(lines, line);)
        if (line.find("fermata") != std::string::npos)
            EXPECT_NE(after.find(line), std::string::npos) << line << " stays in\n" << after;
    m_lane->OnEditUndo();
    EXPECT_EQ(tempoList(true), before) << "no tempo change twice after the undo";
}

TEST_F(ControllersViewTest, AControllerStrokeWritesOneEventAStepAndBelow32TheUpperByte)
{
    Open();
    m_lane->SetLane(1 + 7);  // Volume, 14 bits
    ExpectOneStep([&] {
        const CPoint a = At(10, 40);
        const CPoint b = At(200, 60);
        const CPoint c = At(400, 100);
        Mouse(m_lane, QEvent::MouseMove, a, Qt::NoButton, Qt::NoButton);
        Mouse(m_lane, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        Mouse(m_lane, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        Mouse(m_lane, QEvent::MouseMove, c, Qt::NoButton, Qt::LeftButton);
        Mouse(m_lane, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
    });
    const std::vector<CMidiControlEvent*> volume = Controls(7);
    ASSERT_EQ(volume.size(), 3u) << "the press and one event a step";
    const int drawn = ValueAt(At(400, 100));
    EXPECT_NEAR(drawn, 100, 1);
    EXPECT_EQ(volume.back()->GetValue(), drawn << 7) << "the drawn value in the upper byte";
    EXPECT_EQ(volume.back()->GetDisplayValue(), drawn);
    EXPECT_TRUE(Controls(1).empty()) << "other controllers untouched";

    m_lane->SetLane(1 + 64);  // Damper pedal, 7 bits
    ExpectOneStep([&] { Click(m_lane, At(300, 120)); });
    ASSERT_EQ(Controls(64).size(), 1u);
    EXPECT_EQ(Controls(64)[0]->GetValue(), ValueAt(At(300, 120))) << "7 bits: the value itself";
    EXPECT_EQ(Controls(7).size(), 3u) << "other controllers untouched";
}

TEST_F(ControllersViewTest, TheLaneScaleIsPaintedWithTheHeaderAndAZeroHeightLaneDrawsNone)
{
    Open();
    LaneRecordingDC dc;
    m_lane->DrawScale(&dc, 0, 128, 0, 128);
    EXPECT_EQ(dc.texts, (std::vector<std::string>{"0", "20", "40", "60", "80", "100", "120"}));
    LaneRecordingDC tempo;
    m_lane->DrawScale(&tempo, 0, 128, 20, 300);
    EXPECT_EQ(tempo.texts, (std::vector<std::string>{"50", "100", "150", "200", "250"}));
    LaneRecordingDC flat;
    m_lane->DrawScale(&flat, 50, 50, 0, 128);
    EXPECT_TRUE(flat.texts.empty()) << "no division by a height of 0";
}

// mido reads the exported file after strokes in three lanes: the drawn
// controller (14 bits: the upper byte, a fine part of 0), the tempo as
// 60,000,000 / BPM and the drawn velocities.
TEST_F(ControllersViewTest, MidoReadsTheStrokesInTheExportedFile)
{
    const QString python = FindPythonWithMido(m_dir.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    Open();
    Drag(m_lane, At(0, 30), At(470, 30));  // every velocity of the first measure the same
    const int velocity = ValueAt(At(0, 30));
    m_lane->SetLane(CMidiControllersView::kLaneTempo);
    Click(m_lane, AtTempo(480, 150));
    m_lane->SetLane(1 + 7);
    Click(m_lane, At(600, 100));
    const int volume = ValueAt(At(600, 100));
    long bpm = 0;
    for (CMidiTempo* t : Tempos())
        if (t->GetAbsTime() == 480)
            bpm = t->GetBPM();
    ASSERT_GT(bpm, 0);
    const QString path = m_dir.filePath("lanes.mid");
    ASSERT_EQ(m_doc->AutoSaveAsMidi(path.toUtf8().constData()), 1);
    const ProgramRun run = RunProgram(
        python, {QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-dump"), path}, m_dir.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure << run.output;
    bool tempo = false;
    bool coarse = false;
    bool fineWrong = false;
    int slowNotes = 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string ticks, kind;
        fields >> ticks >> kind;
        if (kind == "set_tempo") {
            long microseconds = 0;
            fields >> microseconds;
            tempo = tempo || microseconds == 60000000L / bpm;
        } else if (kind == "control_change") {
            int channel = 0, control = 0, value = 0;
            fields >> channel >> control >> value;
            coarse = coarse || (control == 7 && value == volume);
            fineWrong = fineWrong || (control == 39 && value != 0);
        } else if (kind == "note_on") {
            int channel = 0, note = 0, played = 0;
            fields >> channel >> note >> played;
            if (played == velocity && std::stol(ticks) < 480)
                ++slowNotes;
        }
    }
    EXPECT_TRUE(tempo) << run.output;
    EXPECT_TRUE(coarse) << "the drawn volume in the upper byte\n" << run.output;
    EXPECT_FALSE(fineWrong) << run.output;
    EXPECT_EQ(slowNotes, 4) << run.output;
}

} // namespace
} // namespace qn::test
