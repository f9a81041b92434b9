// The editing context's mouse: a press routed by the palettes' mode word and
// the modifier keys; the shape drag as one undo step closed by either
// button; the rubber band's auto-scroll; zooming by the band and out; the
// note cursor; the magnifier's mapping; the voice tool and default voices;
// the paste tools' places; the view's timers.
#include "../Drawing/ScoreDCTestSupport.h"
#include "../Structure/StructureTestSupport.h"
#include "PaggingTestSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/ShadowNote.h"
#include "Score/Editor/Clipboard.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Editor/TextEditor.h"
#include "Undo/Operation.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kShift = 0x4;
constexpr unsigned kControl = 0x8;
constexpr unsigned kMeta = 0x4000;
constexpr unsigned kLeftButton = 0x1;
constexpr unsigned kMouseNote14 = 16403;
constexpr uint8_t kMouseToolOn = CEMFPalettes::kTool | CEMFPalettes::kChecked | CEMFPalettes::kEnabled;

// The view as the mouse sees it: its scroll bars, timers, zoom requests,
// cursor and clipboard, all recorded.
class MouseHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return &dc; }
    void ReleaseDrawingContext(CDC*) override {}
    CRect GetContextClientRect() override { return client; }
    CPoint GetContextScrollPosition() override { return scroll; }
    void TriggerCommand(unsigned int id) override { triggered.push_back(id); }
    void UpdateAllViews() override { ++updates; }
    void SetContextTimer(unsigned int id, unsigned int ms) override { timers.push_back({id, ms}); }
    void KillContextTimer(unsigned int id) override { killed.push_back(id); }
    void InvalidateContext() override { ++invalidated; }
    bool IsDocumentPlaying() const override { return playing; }
    void ShowMousePosition(const CPointEx& point) override { positions.push_back(point.m_logical); }
    void ZoomToBand(const CSelectionRect& band, int mode) override
    {
        zoomedTo.push_back(CRect(band.GetSelBegin().m_device, band.GetSelEnd().m_device));
        zoomMode = mode;
    }
    void ZoomAroundPoint(CPoint logical, double factor) override
    {
        zoomPoint = logical;
        zoomFactor = factor;
    }
    int GetContextScrollLimit(int bar) override { return bar == 0 ? limit.x : limit.y; }
    void ScrollContextTo(int bar, int position) override
    {
        scrolls.push_back({bar, position});
        const int held = std::clamp(position, 0, bar == 0 ? limit.x : limit.y);
        (bar == 0 ? scroll.x : scroll.y) = held;
    }
    void PaintNowWithoutOverlays() override { ++paintsNow; }
    void RedrawNoteCursor() override { ++cursorRedraws; }
    void RecalculateContextTexts() override { ++textMeasures; }
    CClipboard* GetScoreClipboard() override { return &clipboard; }

    bool HasTimer(unsigned id) const
    {
        return std::any_of(timers.begin(), timers.end(), [id](const auto& t) { return t.first == id; });
    }

    RecordingCDC dc;
    CRect client{0, 0, 100000, 100000};
    CPoint scroll{0, 0};
    CPoint limit{0, 0};
    bool playing = false;
    std::vector<unsigned> triggered;
    std::vector<std::pair<unsigned, unsigned>> timers;
    std::vector<unsigned> killed;
    std::vector<std::pair<int, int>> scrolls;
    std::vector<CPoint> positions;
    std::vector<CRect> zoomedTo;
    int zoomMode = -1;
    CPoint zoomPoint{0, 0};
    double zoomFactor = 0.0;
    int updates = 0;
    int invalidated = 0;
    int paintsNow = 0;
    int cursorRedraws = 0;
    int textMeasures = 0;
    CClipboard clipboard;
};

class MouseTest : public ::testing::Test
{
protected:
    MouseTest() : context(&s.score(), &s.op(), nullptr)
    {
        Palettes().Reset();
        CEMFPalettes::SetKeyStateReader({});
        Palettes().Flags(~0u, 0);
        context.SetZoom(100.0);
        context.SetHost(&host);
        Paint();
        TakeStandInCalls();
    }
    ~MouseTest() override
    {
        Palettes().Reset();
        Palettes().Flags(~0u, 0);
    }
    static CEMFPalettes& Palettes() { return *CEMFPalettes::GetInstance(); }
    // The layout renewed and drawn, as the view paints.
    void Paint()
    {
        context.Validate_Correct();
        RecordingCDC paint;
        context.DrawScore(&paint, nullptr);
    }
    static void Mode(uint32_t mode) { Palettes().Flags(~0u, mode); }
    static void Tool(unsigned command)
    {
        Palettes().UncheckAll(1);
        if (command != 0)
            Palettes().SetCommandState(command, kMouseToolOn);
    }
    CENFStaff* LaidOut(int staff)
    {
        CENFSystem* line = s.part().GetPage(0)->GetENFSystem(0);
        return line->GetStaff(staff);
    }
    // The middle of a chunk's first rectangle.
    CPoint PointOver(CChunk* chunk)
    {
        CStaffRect* rect = chunk->GetSingleStaffRect();
        EXPECT_NE(rect, nullptr);
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(rect->m_pStaff);
        const int y = dc.GetScaledPosForPitch(((rect->m_nTop + rect->m_nBottom) / 2 / 256) | CScoreDC::kSelectorOwn);
        return CPoint(rect->m_pStaff->GetOriginX() + (rect->m_nLeft + rect->m_nRight) / 2, y);
    }
    // A point on the staff at a pitch, `fraction` of the way into the
    // measure of the system.
    CPoint PointAt(int staff, int system, int pitch, double fraction = 0.5)
    {
        CENFStaff* line = LaidOut(staff);
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(line);
        int x = line->GetOriginX();
        CMeasure* target = s.measureOf(staff, system);
        for (CMeasure* each = line->GetNextMeasure(nullptr); each != nullptr && each != target;
             each = line->GetNextMeasure(each))
            x += each->GetCurrentWidth();
        x += static_cast<int>(target->GetCurrentWidth() * fraction);
        return CPoint(x, dc.GetScaledPosForPitch(pitch | CScoreDC::kSelectorOwn));
    }
    // A point on the staff at a pitch in the widest gap between the
    // columns of two neighbouring events of the measure of the system:
    // under it lies no symbol at any height.
    CPoint PointBetweenEvents(int staff, int system, int pitch)
    {
        CENFStaff* line = LaidOut(staff);
        std::vector<const CStaffRect*> columns;
        for (CMeasureChunk* chunk : s.measureOf(staff, system)->GetChunks())
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                if (const CStaffRect* rect = event->GetSingleStaffRect())
                    columns.push_back(rect);
        int x = 0;
        int widest = -1;
        for (std::size_t i = 1; i < columns.size(); ++i)
            if (columns[i]->m_nLeft - columns[i - 1]->m_nRight > widest) {
                widest = columns[i]->m_nLeft - columns[i - 1]->m_nRight;
                x = (columns[i]->m_nLeft + columns[i - 1]->m_nRight) / 2;
            }
        EXPECT_GT(widest, 0);
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(line);
        return CPoint(line->GetOriginX() + x, dc.GetScaledPosForPitch(pitch | CScoreDC::kSelectorOwn));
    }
    CStemChunk* FirstStem(int staff, int system)
    {
        for (CMeasureChunk* chunk : s.measureOf(staff, system)->GetChunks())
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                for (CDurationChunk* each : event->GetVoices())
                    if (auto* stem = dynamic_cast<CStemChunk*>(each))
                        return stem;
        return nullptr;
    }
    // The treble's flagged eighth of one note (first system), which has a
    // note handle and a stem-end handle.
    CStemChunk* Eighth()
    {
        for (CMeasureChunk* chunk : s.measureOf(0, 0)->GetChunks())
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                for (CDurationChunk* each : event->GetVoices())
                    if (auto* stem = dynamic_cast<CStemChunk*>(each))
                        if (stem->GetDuration() == kEighth)
                            return stem;
        ADD_FAILURE() << "no eighth";
        return nullptr;
    }
    // The handles of the current staff, drawn in nudge mode so that they
    // know their place on the view.
    CEditShapePoint* HandleOf(CChunk* chunk)
    {
        Mode(CEMFPalettes::kModeNudge);
        context.FindActiveOnPage(CPointEx(PointOver(chunk), 100.0), false, 0);
        Paint();
        context.FindActiveOnPage(CPointEx(PointOver(chunk), 100.0), false, 0);
        CENFStaff* staff = context.GetCurrentStaff();
        if (staff == nullptr)
            return nullptr;
        RecordingCDC paint;
        context.DrawScore(&paint, nullptr);
        for (int index : staff->GetEditShapePointList())
            if (CEditShapePoint* handle = staff->GetEditShapePointPool()->Get(index))
                if (handle->GetChunk() == chunk)
                    return handle;
        return nullptr;
    }
    unsigned Steps() { return s.undo().GetUndoStackLength(); }
    // Fills the host's clipboard with a one-measure copy whose only note
    // (staff step 11) stands at 4000: its paste puts that note at the place.
    void FillClipboard()
    {
        // What other tests left on the system clipboard is not pasted.
        QGuiApplication::clipboard()->clear();
        ChunkScore source;
        CStemChunk* stem = source.AddStem(source.AddEvent(source.measure(0), 4000), 0);
        source.AddNote(stem, 0x800B);
        source.Settle();
        source.measure(0)->SelectMeasure();
        ASSERT_EQ(host.clipboard.SelectedToCopy(&source.score()), 1);
        host.clipboard.Copy(&source.part(), false, false);
        ASSERT_FALSE(host.clipboard.IsEmpty());
        // A paste of systems goes on without asking.
        host.clipboard.SetShowDialog(false);
    }
    // The positions of the events that hold the pasted note (step 7).
    std::vector<int> PastedAt(const CMeasure* measure)
    {
        std::vector<int> found;
        for (CMeasureChunk* chunk : measure->GetChunks()) {
            auto* event = dynamic_cast<CVerticalEventChunk*>(chunk);
            if (event == nullptr)
                continue;
            for (CDurationChunk* each : event->GetVoices())
                if (auto* stem = dynamic_cast<CStemChunk*>(each))
                    for (CNoteChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
                        if ((note->GetPitch() & 0xFFFF) == 0x800B)
                            found.push_back(event->GetLogicalPos());
        }
        return found;
    }
    unsigned LastCaption()
    {
        const COperation* last = s.undo().GetLastOperation();
        return last != nullptr ? last->GetCaptionID() : 0;
    }
    static bool Called(const std::vector<std::string>& calls, const std::string& prefix)
    {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }

    TwoStaffScore s;
    MouseHost host;
    CScoreContext context;
};

// --- Routing of a left press --------------------------------------------------

struct RouteCase
{
    const char* name;
    uint32_t mode;
    unsigned flags;
    bool playing;
    bool overStem;       // the press over a stem, else over an empty place of a measure
    bool insertion;      // the insertion made a step
    bool symbolPick;     // the symbol's tool was triggered
    bool properties;     // PropertiesButtonClick ran
    bool paste;          // the clipboard's content was pasted
    int mouseMode;       // after the press
    unsigned caption;    // the step recorded, 0 for none
};

class MouseRouteTest : public MouseTest, public ::testing::WithParamInterface<RouteCase>
{
};

TEST_P(MouseRouteTest, ThePressGoesWhereTheModeAndKeysSay)
{
    const RouteCase& c = GetParam();
    CStemChunk* stem = Eighth();
    ASSERT_NE(stem, nullptr);
    const CPoint point = c.overStem ? PointOver(stem) : PointAt(0, 1, 0x800A);
    Mode(c.mode);
    Tool(kMouseNote14);
    host.playing = c.playing;
    context.SetCurrentVoice(2);
    context.MouseMove(point, 0);
    FillClipboard();
    TakeStandInCalls();
    const unsigned steps = Steps();
    // Read before the press: the delete tool takes the stem away.
    const CMeasure* pressed = c.overStem ? stem->GetParentMeasure() : s.measureOf(0, 1);
    const int stemPlace = stem->GetVe()->GetLogicalPos();
    // The hand tool's press is the view's own drag: no repaint asked.
    EXPECT_EQ(context.LButtonClick(point, c.flags), (c.mode & CEMFPalettes::kModeHand) == 0);
    const std::vector<std::string> calls = TakeStandInCalls();
    EXPECT_EQ(!host.triggered.empty(), c.symbolPick);
    EXPECT_EQ(Called(calls, "CScoreContext::PropertiesButtonClick("), c.properties);
    // A paste goes into the measure under the press (over a stem: the
    // stem's event's place).
    EXPECT_EQ(!PastedAt(pressed).empty(), c.paste);
    if (c.paste && c.overStem) {
        EXPECT_EQ(PastedAt(pressed), std::vector<int>{stemPlace});
    }
    EXPECT_EQ(context.m_nMouseMode, c.mouseMode);
    // The insertion's step, then the step of the caption.
    EXPECT_EQ(Steps(), steps + (c.insertion ? 1u : 0u) + (c.caption != 0 ? 1u : 0u));
    if (c.caption != 0) {
        EXPECT_EQ(LastCaption(), c.caption);
    }
    context.LButtonUp(point);
    EXPECT_EQ(s.op().m_nDepth, 0);
    EXPECT_EQ(context.m_nMouseMode, 0);
}

constexpr uint32_t kInsert = CEMFPalettes::kModeInsert;
constexpr uint32_t kMouseDeleteMode = CEMFPalettes::kModeDelete;
constexpr uint32_t kSelect = CEMFPalettes::kModeSelect;
constexpr uint32_t kVoice = CEMFPalettes::kModeVoiceNumber;
constexpr uint32_t kZoom = CEMFPalettes::kModeZoom;
constexpr uint32_t kPaste = CEMFPalettes::kModePaste;
constexpr uint32_t kPasteReplace = CEMFPalettes::kModePasteReplace;
constexpr uint32_t kHidden = CEMFPalettes::kModeHidden;
constexpr uint32_t kArrow = CEMFPalettes::kModeArrow;

INSTANTIATE_TEST_SUITE_P(
    Presses, MouseRouteTest,
    ::testing::Values(
        //        name                      mode             flags                 play   stem   ins    pick   prop   paste  code caption
        RouteCase{"Insert", kInsert, 0, false, true, true, false, false, false, 0, 0},
        RouteCase{"InsertWhilePlaying", kInsert, 0, true, true, false, false, false, false, 0, 0},
        RouteCase{"ControlPicksTheSymbolsTool", kInsert, kControl, false, true, false, true, false, false, 0, 0},
        RouteCase{"MetaPicksTheSymbolsTool", kInsert, kMeta, false, true, false, true, false, false, 0, 0},
        RouteCase{"ShiftControlIsNoPick", kInsert, kShift | kControl, false, true, true, false, false, false, 0, 0},
        RouteCase{"DeleteTheStem", kMouseDeleteMode, 0, false, true, false, false, false, false, 0, 44011},
        RouteCase{"DeleteWhilePlaying", kMouseDeleteMode, 0, true, true, false, false, false, false, 0, 0},
        RouteCase{"VoiceEvenWhilePlaying", kVoice, 0, true, true, false, false, false, false, 0, 44095},
        RouteCase{"SelectStartsABand", kSelect, 0, false, true, false, false, false, false, 2, 0},
        RouteCase{"SelectWithShiftControl", kSelect, kShift | kControl, false, true, false, false, false, false, 2, 0},
        RouteCase{"PasteIntoAMeasure", kPaste, 0, false, false, false, false, false, true, 0, 44093},
        RouteCase{"PasteReplaceIntoAMeasure", kPasteReplace, 0, false, false, false, false, false, true, 0, 44093},
        RouteCase{"PasteOnAnEventPastesThere", kPaste, 0, false, true, false, false, false, true, 0, 44093},
        RouteCase{"PasteWhilePlaying", kPaste, 0, true, false, false, false, false, false, 0, 0},
        RouteCase{"ZoomStartsABand", kZoom, 0, false, true, false, false, false, false, 6, 0},
        RouteCase{"ArrowAsksForProperties", kArrow, 0, false, true, false, false, true, false, 0, 0},
        RouteCase{"ArrowHiddenAsksForProperties", kArrow | kHidden, 0, false, true, false, false, true, false, 0, 0},
        // The insertion lets go of the rectangle it changed: the hiding
        // that follows finds nothing to toggle.
        RouteCase{"InsertHiddenChangesOnce", kInsert | kHidden, 0, false, true, true, false, false, false, 0, 0},
        RouteCase{"HandPicksNothing", CEMFPalettes::kModeHand, 0, false, true, false, false, false, false, 0, 0}),
    CaseName<RouteCase>);

TEST_F(MouseTest, APressOutsideEveryStaffOnlyShowsThePosition)
{
    Mode(kInsert);
    Tool(kMouseNote14);
    const CPoint nowhere(-5000, -5000);
    EXPECT_TRUE(context.LButtonClick(nowhere, 0));
    ASSERT_FALSE(host.positions.empty());
    EXPECT_EQ(host.positions.back(), nowhere);
}

TEST_F(MouseTest, AShownLaneTakesThePressUnlessZoomingOrPanning)
{
    const CPoint at = PointAt(0, 1, 0x8004);
    Tool(kMouseNote14);
    // (lane shown: velocity or tempo, mode, code after the press, edit open)
    const struct { bool velocity; uint32_t mode; int code; int depth; } cases[] = {
        {true, kInsert, CScoreContext::kMouseVelocityLane, 1},
        {false, kInsert, CScoreContext::kMouseTempoLane, 1},
        {true, kZoom, CScoreContext::kMouseZoomBand, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        context.m_bVelocityShown = c.velocity;
        context.m_bTempoShown = !c.velocity;
        Mode(c.mode);
        context.LButtonClick(at, 0);
        EXPECT_EQ(context.m_nMouseMode, c.code);
        EXPECT_EQ(s.op().m_nDepth, c.depth);
        context.LButtonUp(at);
        EXPECT_EQ(s.op().m_nDepth, 0);
    }
    context.m_bVelocityShown = false;
    context.m_bTempoShown = false;
}

TEST_F(MouseTest, AReleaseEndsEveryEditAndTheCodeWhicheverButton)
{
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        s.op().BeginOperation(44090);
        s.op().BeginOperation(44090);
        context.m_nMouseMode = 8;
        if (right)
            context.RButtonUp(CPoint(10, 10));
        else
            context.LButtonUp(CPoint(10, 10));
        EXPECT_EQ(s.op().m_nDepth, 0);
        EXPECT_EQ(context.m_nMouseMode, 0);
        EXPECT_EQ(context.GetShadowNote()->m_nEraseSkip, CScoreContext::kShadowNoteAfterRelease);
        EXPECT_NE(std::find(host.killed.begin(), host.killed.end(), CScoreContext::kAutoScrollTimer),
                  host.killed.end());
        host.killed.clear();
    }
    // With nothing open the release closes nothing more.
    context.LButtonUp(CPoint(10, 10));
    EXPECT_EQ(s.op().m_nDepth, 0);
}

// --- The shape drag -------------------------------------------------------------

TEST_F(MouseTest, AShapeDragIsOneStepOfItsCaption)
{
    CStemChunk* stem = Eighth();
    ASSERT_NE(stem, nullptr);
    CNoteChunk* note = stem->GetFirstNote();
    ASSERT_NE(note, nullptr);
    CEditShapePoint* handle = HandleOf(note);
    ASSERT_NE(handle, nullptr) << "the note has no handle";
    const CPoint from(handle->m_nDeviceX, handle->m_nDeviceY);
    const int pitch = note->GetPitch();
    CScoreDC& dc = context.GetPagesDC();
    dc.SetCurrentStaff(context.GetCurrentStaff());
    const int twoUp = dc.GetScaledPosForPitch((pitch + 2) | CScoreDC::kSelectorOwn);
    const int threeUp = dc.GetScaledPosForPitch((pitch + 3) | CScoreDC::kSelectorOwn);
    ExpectUndoAndRedo(s.score(), s.undo(), [&] {
        ASSERT_TRUE(context.LButtonClick(from, 0));
        EXPECT_EQ(context.m_nMouseMode, CScoreContext::kMouseShapeDrag);
        EXPECT_EQ(s.op().m_nDepth, 1);
        EXPECT_TRUE(context.MouseMove(CPoint(from.x, twoUp), kLeftButton));
        EXPECT_TRUE(context.MouseMove(CPoint(from.x, threeUp), kLeftButton));
        EXPECT_EQ(note->GetPitch() & 0xFFFF, (pitch + 3) & 0xFFFF);
        context.LButtonUp(CPoint(from.x, threeUp));
    });
    EXPECT_EQ(LastCaption(), CScoreContext::kCaptionShapeDrag);
    EXPECT_EQ(std::string(CString::LoadString_(LastCaption()).GetString()), "Edit object's shape and position");
    EXPECT_EQ(s.op().m_nDepth, 0);
}

TEST_F(MouseTest, AShapeDragEndedByTheOtherButtonLeavesNoEditOpen)
{
    CNoteChunk* note = Eighth()->GetFirstNote();
    CEditShapePoint* handle = HandleOf(note);
    ASSERT_NE(handle, nullptr);
    const CPoint from(handle->m_nDeviceX, handle->m_nDeviceY);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned steps = Steps();
    ASSERT_TRUE(context.LButtonClick(from, 0));
    context.MouseMove(CPoint(from.x, from.y - 40), kLeftButton);
    context.RButtonUp(CPoint(from.x, from.y - 40));
    EXPECT_EQ(s.op().m_nDepth, 0);
    EXPECT_EQ(context.m_nMouseMode, 0);
    ASSERT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastCaption(), CScoreContext::kCaptionShapeDrag);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    // The left release that follows changes nothing more.
    context.LButtonUp(CPoint(from.x, from.y - 40));
    EXPECT_EQ(Steps(), steps);
}

TEST_F(MouseTest, ADragWhosePointVanishesEndsAsARelease)
{
    // The stem's end handle goes when the stem is beamed.
    CStemChunk* stem = Eighth();
    CEditShapePoint* handle = HandleOf(stem);
    ASSERT_NE(handle, nullptr) << "the stem has no end handle";
    const CPoint from(handle->m_nDeviceX, handle->m_nDeviceY);
    const unsigned steps = Steps();
    ASSERT_TRUE(context.LButtonClick(from, 0));
    ASSERT_EQ(context.m_nMouseMode, CScoreContext::kMouseShapeDrag);
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.measureOf(0, 2)->GetStaff());
    beam->AssociateDirect(stem);
    EXPECT_FALSE(context.MouseMove(CPoint(from.x, from.y - 30), kLeftButton));
    EXPECT_EQ(context.m_nMouseMode, 0);
    EXPECT_EQ(s.op().m_nDepth, 0);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(context.GetCurrentRect(), nullptr);
    // Later moves are plain moves.
    context.MouseMove(CPoint(from.x, from.y - 60), kLeftButton);
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(MouseTest, NoShapeDragWhilePlayingAndNoneWithoutAPoint)
{
    CNoteChunk* note = Eighth()->GetFirstNote();
    CEditShapePoint* handle = HandleOf(note);
    ASSERT_NE(handle, nullptr);
    const CPoint from(handle->m_nDeviceX, handle->m_nDeviceY);
    host.playing = true;
    context.LButtonClick(from, 0);
    EXPECT_EQ(context.m_nMouseMode, 0);
    EXPECT_EQ(s.op().m_nDepth, 0);
    context.LButtonUp(from);
    host.playing = false;
    // Far from every handle: nothing opens, and the highlight went.
    const CPoint empty = PointAt(0, 1, 0x800A);
    context.LButtonClick(empty, 0);
    EXPECT_EQ(context.m_nMouseMode, 0);
    EXPECT_EQ(s.op().m_nDepth, 0);
    EXPECT_EQ(context.GetCurrentRect(), nullptr);
    context.LButtonUp(empty);
}

// --- Bands, auto-scroll, zoom -------------------------------------------------

struct ScrollCase
{
    const char* name;
    CPoint drag;        // client point of the move
    CPoint scroll;      // scroll position before
    bool outside;       // the move starts the timer
    std::vector<std::pair<int, int>> scrolls;  // (bar, position) asked for
};

class MouseAutoScrollTest : public MouseTest, public ::testing::WithParamInterface<ScrollCase>
{
};

TEST_P(MouseAutoScrollTest, HalfTheDistanceBeyondTheEdgeEachTurn)
{
    const ScrollCase& c = GetParam();
    host.client = CRect(0, 0, 400, 300);
    host.limit = CPoint(1000, 1000);
    host.scroll = c.scroll;
    Mode(kSelect);
    const CPoint press(c.scroll.x + 200, c.scroll.y + 150);
    context.LButtonClick(press, 0);
    ASSERT_EQ(context.m_nMouseMode, CScoreContext::kMouseSelectBand);
    host.timers.clear();
    const CPoint drag(c.scroll.x + c.drag.x, c.scroll.y + c.drag.y);
    context.MouseMove(drag, kLeftButton);
    ASSERT_EQ(host.timers.size(), c.outside ? 1u : 0u);
    if (c.outside) {
        EXPECT_EQ(host.timers[0], std::make_pair(CScoreContext::kAutoScrollTimer, 0u));
    }
    context.Timer(CScoreContext::kAutoScrollTimer);
    EXPECT_EQ(host.scrolls, c.scrolls);
    EXPECT_EQ(host.paintsNow, c.scrolls.empty() ? 0 : 1);
    // The band's anchor moved by what the view scrolled.
    EXPECT_EQ(context.GetDragAnchor().m_device, CPoint(drag.x + host.scroll.x - c.scroll.x,
                                                         drag.y + host.scroll.y - c.scroll.y));
    context.LButtonUp(drag);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, MouseAutoScrollTest,
    ::testing::Values(ScrollCase{"Inside", CPoint(200, 200), CPoint(100, 100), false, {}},
                      ScrollCase{"BelowTheBottom", CPoint(200, 340), CPoint(100, 100), true, {{1, 120}}},
                      ScrollCase{"RightOfTheRight", CPoint(431, 200), CPoint(100, 100), true, {{0, 115}}},
                      ScrollCase{"AboveTheTop", CPoint(200, -60), CPoint(100, 100), true, {{1, 70}}},
                      ScrollCase{"LeftOfTheLeft", CPoint(-21, 200), CPoint(100, 100), true, {{0, 90}}},
                      ScrollCase{"BothAxesAtACorner", CPoint(500, 400), CPoint(100, 100), true,
                                 {{0, 150}, {1, 150}}},
                      ScrollCase{"NothingLeftAtTheTop", CPoint(200, -60), CPoint(100, 0), true, {}},
                      ScrollCase{"NothingBeyondTheLimit", CPoint(200, 340), CPoint(100, 1000), true, {}},
                      ScrollCase{"HalfOfOneIsNothing", CPoint(200, 301), CPoint(100, 100), true, {{1, 100}}}),
    CaseName<ScrollCase>);

TEST_F(MouseTest, TheAutoScrollTimerIsKilledInsideAndAtTheRelease)
{
    host.client = CRect(0, 0, 400, 300);
    host.limit = CPoint(1000, 1000);
    Mode(kSelect);
    context.LButtonClick(CPoint(200, 150), 0);
    context.MouseMove(CPoint(200, 400), kLeftButton);
    EXPECT_TRUE(host.HasTimer(CScoreContext::kAutoScrollTimer));
    host.killed.clear();
    host.timers.clear();
    context.MouseMove(CPoint(200, 200), kLeftButton);
    EXPECT_EQ(host.killed, std::vector<unsigned>{CScoreContext::kAutoScrollTimer});
    EXPECT_TRUE(host.timers.empty());
    host.killed.clear();
    context.LButtonUp(CPoint(200, 200));
    EXPECT_EQ(host.killed, std::vector<unsigned>{CScoreContext::kAutoScrollTimer});
    // Without a band the timer scrolls by the anchor alone, as its last move
    // left it; inside the view nothing scrolls.
    host.scrolls.clear();
    context.Timer(CScoreContext::kAutoScrollTimer);
    EXPECT_TRUE(host.scrolls.empty());
}

TEST_F(MouseTest, ZoomModeZoomsToTheBandAndOutAroundTheRightRelease)
{
    Mode(kZoom);
    const CPoint from = PointAt(0, 0, 0x8004);
    const CPoint to(from.x + 300, from.y + 200);
    context.LButtonClick(from, 0);
    ASSERT_EQ(context.m_nMouseMode, CScoreContext::kMouseZoomBand);
    context.MouseMove(to, kLeftButton);
    context.LButtonUp(to);
    ASSERT_EQ(host.zoomedTo.size(), 1u);
    EXPECT_EQ(host.zoomedTo[0], CRect(from, to));
    EXPECT_EQ(host.zoomMode, 0);
    EXPECT_EQ(context.GetSelectionRect(), nullptr);

    context.SetZoom(200.0);
    Paint();
    const CPoint at = PointAt(0, 1, 0x8004);
    context.RButtonClick(at, 2);
    EXPECT_EQ(context.m_nMouseMode, CScoreContext::kMouseZoomOut);
    context.RButtonUp(at);
    EXPECT_EQ(host.zoomFactor, 0.7071067811865475);
    EXPECT_EQ(host.zoomPoint, CPoint(at.x / 2, at.y / 2)) << "the logical point of the release";
    EXPECT_EQ(context.m_nMouseMode, 0);
}

// A click of the selection tool on a note, with no move between the
// press and the release: the note is selected at the release, and the
// views are asked to draw it so at once (the press's own repaint may
// come before the release).
TEST_F(MouseTest, AClickOfTheSelectionToolAsksForTheSelectionToBeDrawn)
{
    Mode(kSelect);
    CStemChunk* stem = Eighth();
    ASSERT_NE(stem, nullptr);
    const CPoint point = PointOver(stem);
    context.MouseMove(point, 0);
    context.LButtonClick(point, 0);
    host.updates = 0;
    host.invalidated = 0;
    context.LButtonUp(point);
    ASSERT_NE(context.GetSelection(), nullptr);
    const std::vector<CChunk*> chunks = context.GetSelection()->GetChunkList();
    EXPECT_NE(std::find(chunks.begin(), chunks.end(), stem), chunks.end());
    EXPECT_TRUE(stem->IsSelected());
    EXPECT_EQ(context.GetSelectionRect(), nullptr);
    EXPECT_GE(host.updates + host.invalidated, 1) << "the release asked for no repaint";
}

TEST_F(MouseTest, ARightBandSelectsWholeMeasuresAndRefreshesBy50msTimer)
{
    Mode(kSelect);
    const CPoint from = PointAt(0, 0, 0x8006, 0.2);
    const CPoint to = PointAt(1, 1, 0x8002, 0.8);
    context.RButtonClick(from, 2);
    EXPECT_EQ(context.m_nMouseMode, CScoreContext::kMouseMeasureBand);
    EXPECT_TRUE(host.HasTimer(CScoreContext::kMeasureBandTimer));
    // Each move searches with the band as the move before left it.
    for (int step = 1; step <= 4; ++step)
        context.MouseMove(CPoint(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4), 2);
    context.MouseMove(to, 2);
    context.RButtonUp(to);
    ASSERT_NE(context.GetSelection(), nullptr);
    std::vector<CMeasure*> measures = context.GetSelection()->GetMeasures();
    for (const auto& [staff, system] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}})
        EXPECT_NE(std::find(measures.begin(), measures.end(), s.measureOf(staff, system)), measures.end())
            << staff << "." << system;
    EXPECT_EQ(std::find(measures.begin(), measures.end(), s.measureOf(0, 2)), measures.end());
    EXPECT_EQ(context.GetSelectionRect(), nullptr);
    EXPECT_NE(std::find(host.killed.begin(), host.killed.end(), CScoreContext::kMeasureBandTimer),
              host.killed.end());
    // Timer 4 refreshes once and ends itself.
    host.updates = 0;
    host.killed.clear();
    context.Timer(CScoreContext::kMeasureBandTimer);
    EXPECT_EQ(host.updates, 1);
    EXPECT_EQ(host.killed, std::vector<unsigned>{CScoreContext::kMeasureBandTimer});
}

// A measure band over two lines (bars 1-2 and 3-5), from the bass of the
// first bar to the treble of the fourth, which it touches only there and
// not the bars between: rebuilt as an edit rebuilds the selection, it
// takes the whole block of bars and staves from the first to the fourth.
TEST_F(MouseTest, AMeasureBandRebuiltAfterAnEditCompletesItsBlock)
{
    for (unsigned long i = 3; i < 5; ++i) {
        s.manager().InsertNewSystem(i, s.system(2)->GetFavouriteWidth(), 1);
        s.measureOf(1, static_cast<int>(i))->SetVisibleDirect(true);
    }
    for (int i = 0; i < 5; ++i)
        s.system(i)->SetFavouriteWidth(6000);
    s.LayOutAtLineWidth(12000);
    Paint();
    const auto lineOf = [&](int system) { return context.FindENFStaffForMeasure(s.measureOf(0, system)); };
    ASSERT_EQ(lineOf(0), lineOf(1));
    ASSERT_NE(lineOf(1), lineOf(2));
    ASSERT_EQ(lineOf(2), lineOf(3));
    // A point `fraction` into a bar, on its laid-out staff.
    const auto at = [&](int staff, int system, int pitch, double fraction) {
        CMeasure* target = s.measureOf(staff, system);
        CENFStaff* line = context.FindENFStaffForMeasure(target);
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(line);
        int x = line->GetOriginX();
        for (CMeasure* each = line->GetNextMeasure(nullptr); each != nullptr && each != target;
             each = line->GetNextMeasure(each))
            x += each->GetCurrentWidth();
        x += static_cast<int>(target->GetCurrentWidth() * fraction);
        return CPoint(x, dc.GetScaledPosForPitch(pitch | CScoreDC::kSelectorOwn));
    };
    Mode(kSelect);
    const CPoint from = at(1, 0, 0x8004, 0.2);
    const CPoint to = at(0, 3, 0x8004, 0.8);
    context.RButtonClick(from, 2);
    ASSERT_EQ(context.m_nMouseMode, CScoreContext::kMouseMeasureBand);
    ASSERT_NE(context.GetSelectionRect(), nullptr);
    context.GetSelectionRect()->SetSelEnd(CPointEx(to, 100.0));
    context.UpdateSelectionFromRect(true, true);
    ASSERT_NE(context.GetSelection(), nullptr);
    const std::vector<CMeasure*>& measures = context.GetSelection()->GetMeasures();
    const auto selected = [&](int staff, int system) {
        return std::find(measures.begin(), measures.end(), s.measureOf(staff, system)) != measures.end();
    };
    for (int staff = 0; staff < 2; ++staff)
        for (int system = 0; system < 5; ++system)
            EXPECT_EQ(selected(staff, system), system <= 3) << staff << "." << system;
    context.RButtonUp(to);
}

// In nudge mode a slur shows its four handles with a dotted line from each
// end to its control point: the begin with the first control, the second
// control with the end.
TEST_F(MouseTest, ASlursEndHandlesAreJoinedToTheirControlsByDottedLines)
{
    CSlurChunk* piece = nullptr;
    for (CLongChunkData* data : s.staff(0)->GetLongChunks())
        if (auto* slur = dynamic_cast<CSlurChunkData*>(data); slur != nullptr && slur->GetNumPieces() == 1)
            piece = static_cast<CSlurChunk*>(slur->GetPieces().at(0));
    ASSERT_NE(piece, nullptr) << "the score has no slur";
    ASSERT_NE(HandleOf(piece), nullptr) << "the slur has no handles";
    CENFStaff* staff = context.GetCurrentStaff();
    std::map<int, CEditShapePoint*> byKey;
    for (int index : staff->GetEditShapePointList())
        if (CEditShapePoint* handle = staff->GetEditShapePointPool()->Get(index); handle->GetChunk() == piece)
            byKey[handle->GetSubIndex()] = handle;
    ASSERT_EQ(byKey.size(), 4u);
    EXPECT_EQ(byKey[CSlurChunk::kHandleBeginPoint]->GetPair(), byKey[CSlurChunk::kHandleFirstControl]);
    EXPECT_EQ(byKey[CSlurChunk::kHandleFirstControl]->GetPair(), byKey[CSlurChunk::kHandleBeginPoint]);
    EXPECT_EQ(byKey[CSlurChunk::kHandleSecondControl]->GetPair(), byKey[CSlurChunk::kHandleEndPoint]);
    EXPECT_EQ(byKey[CSlurChunk::kHandleEndPoint]->GetPair(), byKey[CSlurChunk::kHandleSecondControl]);
    RecordingCDC paint;
    context.DrawScore(&paint, nullptr);
    // A stroke from one handle's place to another's.
    const auto joined = [&](const CEditShapePoint* a, const CEditShapePoint* b) {
        const std::string from = "move " + std::to_string(a->m_nDeviceX) + " " + std::to_string(a->m_nDeviceY);
        const std::string to = "line " + std::to_string(b->m_nDeviceX) + " " + std::to_string(b->m_nDeviceY);
        for (std::size_t i = 0; i + 1 < paint.calls.size(); ++i)
            if (paint.calls[i] == from && paint.calls[i + 1] == to)
                return true;
        return false;
    };
    const auto either = [&](int a, int b) { return joined(byKey[a], byKey[b]) || joined(byKey[b], byKey[a]); };
    EXPECT_TRUE(either(CSlurChunk::kHandleBeginPoint, CSlurChunk::kHandleFirstControl));
    EXPECT_TRUE(either(CSlurChunk::kHandleSecondControl, CSlurChunk::kHandleEndPoint));
    EXPECT_FALSE(either(CSlurChunk::kHandleFirstControl, CSlurChunk::kHandleSecondControl));
}

TEST_F(MouseTest, ASpanningBandMakesTheArmedToolsSymbolsInTheirOrder)
{
    Mode(kInsert);
    Tool(0);
    // Legato, a hairpin and Trill together.
    Palettes().SetCommandState(16436, kMouseToolOn);
    Palettes().SetCommandState(16504, kMouseToolOn);
    Palettes().SetCommandState(16440, kMouseToolOn);
    // Around the treble's beamed notes of the second system.
    const CPoint from = PointAt(0, 1, 0x800F, 0.02);
    const CPoint to = PointAt(0, 1, 0x7FFA, 0.98);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned steps = Steps();
    // The insertion dispatch starts the band of a spanning tool.
    context.LButtonClick(from, 0);
    auto band = std::make_unique<CSelectionRect>();
    band->SetSelBegin(CPointEx(from, 100.0));
    context.SetSelectionRect(std::move(band));
    context.m_nMouseMode = CScoreContext::kMouseSpanningBand;
    for (int step = 1; step <= 4; ++step)
        context.MouseMove(CPoint(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4), kLeftButton);
    context.MouseMove(to, kLeftButton);
    context.LButtonUp(to);
    EXPECT_EQ(context.GetSelectionRect(), nullptr) << "the band goes";
    EXPECT_NE(context.GetSelection(), nullptr) << "the selection stays";
    EXPECT_EQ(context.m_nMouseMode, 0);
    EXPECT_EQ(s.op().m_nDepth, 0);
    // Slur, hairpin, trill: three steps, undone in the reverse order.
    ASSERT_EQ(Steps(), steps + 3);
    for (const unsigned caption : {44076u, 44062u, 44054u}) {
        EXPECT_EQ(LastCaption(), caption);
        ASSERT_TRUE(s.undo().Undo());
    }
    EXPECT_TRUE(SaveBytes(s.score()) == before);
}

TEST_F(MouseTest, ASpanningBandOverEmptySpaceMakesNothingAndLeavesNoBand)
{
    Mode(kInsert);
    Tool(0);
    Palettes().SetCommandState(16436, kMouseToolOn);
    const CPoint from = PointAt(0, 2, 0x8014, 0.02);
    const CPoint to = PointAt(0, 2, 0x8012, 0.98);
    const unsigned steps = Steps();
    context.LButtonClick(from, 0);
    auto band = std::make_unique<CSelectionRect>();
    band->SetSelBegin(CPointEx(from, 100.0));
    context.SetSelectionRect(std::move(band));
    context.m_nMouseMode = CScoreContext::kMouseSpanningBand;
    context.MouseMove(to, kLeftButton);
    context.MouseMove(to, kLeftButton);
    context.LButtonUp(to);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(s.op().m_nDepth, 0);
    EXPECT_EQ(context.GetSelectionRect(), nullptr);
    EXPECT_EQ(context.m_nMouseMode, 0);
}

// --- The note cursor ------------------------------------------------------------

TEST_F(MouseTest, TheShadowNoteSnapsFourUnitsLeftOfTheSymbolUnderTheMouse)
{
    Mode(kInsert);
    Tool(kMouseNote14);
    CStemChunk* stem = Eighth();
    const CPoint over = PointOver(stem);
    // The cursor is drawn before the move finds the symbol: it snaps from
    // the second move on.
    context.MouseMove(over, 0);
    context.MouseMove(over, 0);
    ASSERT_NE(context.GetCurrentRect(), nullptr);
    CShadowNote* shadow = context.GetShadowNote();
    const int snapped = context.GetCurrentRect()->m_nLeft + context.GetCurrentStaff()->GetOriginX() - 4;
    EXPECT_TRUE(shadow->m_bVisible);
    EXPECT_EQ(shadow->m_curLogical.x, snapped);
    EXPECT_EQ(shadow->m_curDevice.x, snapped);
    EXPECT_EQ(shadow->m_lastLogical, shadow->m_curLogical);
    // Over an empty place the cursor is where the mouse is.
    const CPoint empty = PointBetweenEvents(0, 1, 0x8003);
    context.MouseMove(empty, 0);
    context.MouseMove(empty, 0);
    EXPECT_TRUE(shadow->m_bVisible);
    EXPECT_EQ(shadow->m_curLogical, empty);
    // Off the view (the mouse left it) nothing shows; without a note tool
    // neither.
    context.MouseMove(CPoint(-1, -1), 0);
    EXPECT_FALSE(shadow->m_bVisible);
    Tool(0);
    context.MouseMove(empty, 0);
    EXPECT_FALSE(shadow->m_bVisible);
}

TEST_F(MouseTest, AfterARepaintTheCursorIsNotErasedWhereItNoLongerIs)
{
    Mode(kInsert);
    Tool(kMouseNote14);
    const CPoint empty = PointAt(0, 1, 0x8003);
    context.MouseMove(empty, 0);
    context.MouseMove(empty, 0);
    CShadowNote* shadow = context.GetShadowNote();
    ASSERT_TRUE(shadow->m_bVisible);
    ASSERT_EQ(shadow->m_nEraseSkip, 0) << "drawn: the next move erases it first";
    // The view painted everything afresh, without the cursor.
    context.MarkShadowNoteOffScreen();
    EXPECT_FALSE(shadow->m_bVisible);
    EXPECT_EQ(shadow->m_nEraseSkip, 1);
    EXPECT_EQ(shadow->m_nDrawSkip, 0);
}

TEST_F(MouseTest, APressHidesTheCursorUntilTheMouseMovesAndAReleaseSkipsThreeErasures)
{
    Mode(kInsert);
    Tool(kMouseNote14);
    const CPoint empty = PointAt(0, 1, 0x8003);
    context.MouseMove(empty, 0);
    ASSERT_TRUE(context.GetShadowNote()->m_bVisible);
    context.LButtonClick(empty, 0);
    EXPECT_FALSE(context.GetShadowNote()->m_bVisible);
    EXPECT_EQ(context.GetShadowNote()->m_nEraseSkip, 1);
    context.LButtonUp(empty);
    EXPECT_EQ(context.GetShadowNote()->m_nEraseSkip, 3);
}

struct CursorCase
{
    const char* name;
    int pitch;      // staff pitch under the mouse
    uint32_t mode;  // with the flip bit 0x1 or not
    bool down;      // bit 0x2 after the move
};

class MouseCursorTest : public MouseTest, public ::testing::WithParamInterface<CursorCase>
{
};

TEST_P(MouseCursorTest, TheCursorsStemFlipsAbovePitch88003)
{
    const CursorCase& c = GetParam();
    // The bit starts the other way, so that every case changes it.
    Mode(c.mode | (c.down ? 0 : CEMFPalettes::kModeFlipCursor));
    context.MouseMove(PointAt(0, 1, c.pitch), 0);
    EXPECT_EQ((Palettes().GetModeWord() & CEMFPalettes::kModeFlipCursor) != 0, c.down);
    EXPECT_EQ(host.cursorRedraws, 1);
    // The same place again changes nothing and redraws nothing.
    context.MouseMove(PointAt(0, 1, c.pitch), 0);
    EXPECT_EQ(host.cursorRedraws, 1);
}

INSTANTIATE_TEST_SUITE_P(Pitches, MouseCursorTest,
                         ::testing::Values(CursorCase{"AtThePitchStemUp", 0x8003, kInsert, false},
                                           CursorCase{"OneAboveStemDown", 0x8004, kInsert, true},
                                           CursorCase{"FarBelowStemUp", 0x7FFA, kInsert, false},
                                           CursorCase{"FlipBitAboveStemUp", 0x8004, kInsert | 0x1, false},
                                           CursorCase{"FlipBitBelowStemDown", 0x8002, kInsert | 0x1, true}),
                         CaseName<CursorCase>);

TEST_F(MouseTest, ZoomAndHandModesKeepTheCursorBit)
{
    for (const uint32_t mode : {kZoom, CEMFPalettes::kModeHand}) {
        Mode(mode);
        context.MouseMove(PointAt(0, 1, 0x800A), 0);
        EXPECT_EQ(Palettes().GetModeWord() & CEMFPalettes::kModeFlipCursor, 0u);
    }
    EXPECT_EQ(host.cursorRedraws, 0);
}

TEST_F(MouseTest, LeavingTheViewTakesTheHighlightAway)
{
    Mode(kInsert);
    Tool(kMouseNote14);
    CStemChunk* stem = Eighth();
    context.MouseMove(PointOver(stem), 0);
    ASSERT_NE(context.GetCurrentRect(), nullptr);
    EXPECT_TRUE(stem->IsHighlighted());
    context.MouseLeave();
    EXPECT_FALSE(stem->IsHighlighted());
    EXPECT_EQ(context.GetCurrentRect(), nullptr);
}

// --- Voices ---------------------------------------------------------------------

TEST_F(MouseTest, TheVoiceToolMovesTheSymbolToTheCurrentVoiceAsOneStep)
{
    Mode(kVoice);
    CStemChunk* stem = Eighth();
    const CPoint over = PointOver(stem);
    context.SetCurrentVoice(3);
    context.MouseMove(over, 0);
    ASSERT_NE(context.GetCurrentRect(), nullptr);
    ASSERT_EQ(context.GetCurrentRect()->GetChunk(), stem);
    ExpectUndoAndRedo(s.score(), s.undo(), [&] {
        CPointEx pt(over, 100.0);
        context.ChangeVoiceButtonClick(pt);
    });
    EXPECT_EQ(LastCaption(), CScoreContext::kCaptionChangeVoice);
    EXPECT_EQ(context.GetCurrentRect(), nullptr) << "the layout was made again";
    // Nothing under the mouse: nothing happens.
    const unsigned steps = Steps();
    CPointEx empty(PointBetweenEvents(0, 1, 0x800A), 100.0);
    context.FindActiveOnPage(empty, false, 0);
    context.ChangeVoiceButtonClick(empty);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(MouseTest, DefaultVoicesIsOneStepOfItsCaption)
{
    // A stem moved to the third voice first, so that there is something to
    // put back.
    CStemChunk* stem = Eighth();
    s.op().BeginOperation(44095);
    stem->ChangeVoice(&s.op(), 2);
    s.op().FinishOperation();
    // The selected stems take their default voices.
    stem->Select();
    ExpectUndoAndRedo(s.score(), s.undo(), [&] { context.DefaultVoices(); });
    EXPECT_EQ(LastCaption(), CScoreContext::kCaptionDefaultVoices);
    EXPECT_EQ(std::string(CString::LoadString_(LastCaption()).GetString()), "Default voices");
    EXPECT_EQ(s.op().m_nDepth, 0);
}

// --- Paste ----------------------------------------------------------------------

TEST_F(MouseTest, PasteGoesToTheEventsPlaceOrAroundTheBarline)
{
    FillClipboard();
    CStemChunk* stem = FirstStem(0, 1);
    CVerticalEventChunk* event = stem->GetVe();
    const int place = event->GetLogicalPos();
    ExpectUndoAndRedo(s.score(), s.undo(), [&] { context.Paste(event, false); });
    EXPECT_EQ(LastCaption(), CScoreContext::kCaptionPaste);
    EXPECT_EQ(PastedAt(s.measureOf(0, 1)), std::vector<int>{place});
    EXPECT_GE(host.textMeasures, 1);
    // A barline between two systems: into the system that follows it,
    // replacing what it holds.
    CBarlineChunk* between = s.system(1)->GetBegBarline();
    ASSERT_NE(between, nullptr);
    const int into = between->GetSystemAfter() == s.system(1) ? 1 : 2;
    const unsigned long systems = s.manager().GetNumOfSystems();
    ExpectUndoAndRedo(s.score(), s.undo(), [&] { context.Paste(between, true); });
    EXPECT_EQ(s.manager().GetNumOfSystems(), systems);
    EXPECT_EQ(PastedAt(s.measureOf(0, into)), std::vector<int>{4000});
    EXPECT_EQ(FirstStem(0, into)->GetVe()->GetLogicalPos(), 4000);
    // The last barline: after its own system, a new system.
    CBarlineChunk* last = s.system(2)->GetEndBarline();
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->GetSystemAfter(), nullptr);
    ExpectUndoAndRedo(s.score(), s.undo(), [&] { context.Paste(last, false); });
    ASSERT_EQ(s.manager().GetNumOfSystems(), systems + 1);
    EXPECT_EQ(PastedAt(s.measureOf(0, 3)), std::vector<int>{4000});
    // A stem pastes nothing.
    const unsigned steps = Steps();
    context.Paste(FirstStem(0, 0), false);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(s.op().m_nDepth, 0);
}

TEST_F(MouseTest, PasteAtAPointTakesTheMeasuresPositionAndNothingWithoutInsideWidth)
{
    FillClipboard();
    // Near the end of the measure, far from its events (a paste close to an
    // event joins it).
    const CPoint at = PointAt(0, 1, 0x8004, 0.9);
    CMeasure* measure = s.measureOf(0, 1);
    int position = 0;
    ASSERT_TRUE(measure->GetLogicalPosForCurrentX(measure->GetCurrentWidth() * 9 / 10, position));
    context.FindActiveOnPage(CPointEx(at, 100.0), false, 0);
    ExpectUndoAndRedo(s.score(), s.undo(), [&] { context.Paste(CPointEx(at, 100.0), false); });
    // Within a unit or two of the place's position.
    const std::vector<int> pasted = PastedAt(measure);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_NEAR(pasted[0], position, 40);
    // Left of the inside (in the begin zone) the position is held at 0.
    context.FindActiveOnPage(CPointEx(PointAt(0, 0, 0x8004, 0.0), 100.0), false, 0);
    ExpectUndoAndRedo(s.score(), s.undo(),
                      [&] { context.Paste(CPointEx(PointAt(0, 0, 0x8004, 0.0), 100.0), false); });
    EXPECT_EQ(PastedAt(s.measureOf(0, 0)), std::vector<int>{0});
    // A measure squeezed to no inside width takes no paste.
    s.system(1)->SetFavouriteWidth(1);
    s.score().RearrangePages(&s.part());
    Paint();
    ASSERT_LE(measure->GetCurrentInsideWidth(), 0);
    const CPoint squeezed = PointAt(0, 1, 0x8004, 0.5);
    context.FindActiveOnPage(CPointEx(squeezed, 100.0), false, 0);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned steps = Steps();
    context.Paste(CPointEx(squeezed, 100.0), false);
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(SaveBytes(s.score()) == before);
}

// --- The magnifier --------------------------------------------------------------

TEST_F(MouseTest, TheMagnifierMapsTheMeasureOntoItsRecognitionArea)
{
    CMeasure* measure = s.measureOf(0, 1);
    measure->SetRecogRectDirect(CRecogRect(2, CRect(1000, 500, 3000, 580)));
    Paint();
    const CPoint at = PointAt(0, 1, 0x8004, 0.25);
    context.FindActiveOnPage(CPointEx(at, 100.0), false, 0);
    int image = 99;
    const CPoint mapped = context.GetPosForZoomWnd(at, image);
    EXPECT_EQ(image, 2);
    // A quarter into the measure: a quarter into the area; the middle line:
    // the middle of the area's height.
    EXPECT_NEAR(mapped.x, 1500, 2);
    EXPECT_NEAR(mapped.y, 540, 2);
}

TEST_F(MouseTest, TheMagnifierKeepsThePointWhereNothingMaps)
{
    int image = 99;
    // A measure recognized on no page: the point itself, no image.
    const CPoint at = PointAt(0, 1, 0x8004, 0.25);
    context.FindActiveOnPage(CPointEx(at, 100.0), false, 0);
    EXPECT_EQ(context.GetPosForZoomWnd(at, image), at);
    EXPECT_EQ(image, -1);
    // A measure of no width: the same.
    for (int staff = 0; staff < 2; ++staff)
        for (int system = 0; system < 3; ++system)
            s.measureOf(staff, system)->SetRecogRectDirect(CRecogRect(2, CRect(1000, 500, 3000, 580)));
    // (The layout keeps a measure at least a unit wide: the widths are
    // taken away behind its back.)
    for (int system = 0; system < 3; ++system)
        s.system(system)->SetCurrentWidthByFactor(0.0);
    CMeasure* measure = nullptr;
    int local = 0;
    ASSERT_TRUE(context.GetCurrentStaff()->FindMeasureForScreenX(at.x, measure, local, true));
    ASSERT_EQ(measure->GetCurrentWidth(), 0);
    image = 99;
    EXPECT_EQ(context.GetPosForZoomWnd(at, image), at);
    EXPECT_EQ(image, -1);
}

// --- Timers and the text editor -------------------------------------------------

// A note so far under its staff that its head stands on the lines of the
// staff below: the point on the head belongs to the note's staff, and its
// event takes a syllable there; beside the head the lines are the lower
// staff's.
TEST_F(MouseTest, AHeadOnTheLinesOfTheStaffBelowBelongsToItsOwnStaff)
{
    CENFStaff* upper = LaidOut(0);
    CENFStaff* lower = LaidOut(1);
    CScoreDC& dc = context.GetPagesDC();
    dc.SetCurrentStaff(lower);
    const int middle = dc.GetScaledPosForPitch(0x8004 | CScoreDC::kSelectorOwn);
    dc.SetCurrentStaff(upper);
    const int pitch = dc.GetStaffPitchNumber(middle, false, CScoreDC::kSelectorOwn) & 0xFFFF;
    ASSERT_LT(pitch, 0x7FF0) << "the lower staff's middle line lies far under the upper staff";
    CStemChunk* stem = s.Note(0, 0, 7500, kQuarter, {pitch});
    s.Settle();
    Paint();
    // The paint laid the score out again: its staves and drawing context
    // are new.
    upper = LaidOut(0);
    lower = LaidOut(1);
    CScoreDC& painted = context.GetPagesDC();
    CNoteChunk* head = stem->GetFirstNote();
    ASSERT_NE(head, nullptr);
    const CPoint onHead = PointOver(head);
    painted.SetCurrentStaff(lower);
    ASSERT_GE(painted.GetStaffPitchNumber(onHead.y, false, CScoreDC::kSelectorOwn) & 0xFFFF, 0x8000)
        << "the head stands on the lower staff's lines";
    ASSERT_LE(painted.GetStaffPitchNumber(onHead.y, false, CScoreDC::kSelectorOwn) & 0xFFFF, 0x8008);
    Mode(kInsert);
    Tool(16530);
    context.MouseMove(onHead, 0);
    EXPECT_EQ(context.GetCurrentStaff(), upper);
    ASSERT_NE(context.GetCurrentRect(), nullptr);
    EXPECT_EQ(context.GetCurrentRect()->GetChunk(), stem->GetVe());
    // Beside it, on the lower staff's lines and over no head of the upper.
    context.MouseMove(PointAt(1, 0, 0x8004, 0.02), 0);
    EXPECT_EQ(context.GetCurrentStaff(), lower);
}

// The next page is drawn after this one: a line of it laid out above its
// paper's top draws its notes over this page's paper, and the point of
// such a note belongs to the next page and its staff.
TEST_F(MouseTest, ANoteOfTheNextPageDrawnOverThisPagesPaperBelongsToTheNextPage)
{
    s.system(2)->GetBegBarline()->SetPropertyDirect(kBarlineParamBreak, 1);
    CStemChunk* stem = s.Note(0, 2, 7500, kQuarter, {0x8004});
    s.Settle();
    s.part().RearrangePages();
    Paint();
    ASSERT_EQ(s.part().GetNumberOfPages(), 2);
    CENFSystem* line = s.part().GetPage(1)->GetENFSystem(0);
    CENFStaff* staff = line->GetStaff(0);
    // The line raised above its page's top, by as much again as its first
    // staff lies below it.
    const int raise = line->GetTopPosOnPageForStaff(staff) + 4000;
    s.system(2)->SetFavouriteSystemParamDirect(CSystem::kTopOffset, -raise);
    s.part().RearrangePages();
    Paint();
    line = s.part().GetPage(1)->GetENFSystem(0);
    staff = line->GetStaff(0);
    const CPoint onHead = PointOver(stem->GetFirstNote());
    CScoreDC& dc = context.GetPagesDC();
    ASSERT_EQ(dc.FindPageForPoint(CPointEx(onHead, 100.0).GetLogicalPoint()), 0) << "the head lies on the first page's paper";
    Mode(kInsert);
    Tool(16530);
    context.MouseMove(onHead, 0);
    EXPECT_EQ(context.GetCurrentStaff(), staff);
    ASSERT_NE(context.GetCurrentRect(), nullptr);
    EXPECT_EQ(context.GetCurrentRect()->GetChunk(), stem->GetVe());
    // Beside the head, on that page's paper where the next page draws no
    // note, the first page stays current.
    context.MouseMove(PointAt(0, 0, 0x8004, 0.5), 0);
    EXPECT_EQ(context.GetCurrentStaff(), LaidOut(0));
}

// A line laid out lower than its page's bottom and indented past its paper
// draws a head off every paper, level with the next page's paper beside
// it.  Nothing covers the head there: the point on it belongs to its own
// page and staff, and a press with the lyric tool opens its syllable.
TEST_F(MouseTest, AHeadOffEveryPaperBesideTheNextPageBelongsToItsOwnPage)
{
    // The first system alone on the first page, indented past the
    // paper's side.
    s.system(1)->GetBegBarline()->SetPropertyDirect(kBarlineParamBreak, 1);
    s.system(0)->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 90000);
    CStemChunk* stem = s.Note(0, 0, 7500, kQuarter, {0x8004});
    s.Settle();
    s.part().RearrangePages();
    Paint();
    ASSERT_GE(s.part().GetNumberOfPages(), 2);
    CScoreDC& dc = context.GetPagesDC();
    ASSERT_NE(dc.GetPageInfo(0), nullptr);
    ASSERT_NE(dc.GetPageInfo(1), nullptr);
    const CRect first = dc.GetPageInfo(0)->m_rect;
    const CRect next = dc.GetPageInfo(1)->m_rect;
    ASSERT_GT(next.top, first.bottom) << "the pages stand one under the other";
    // The line lowered until the head stands level with the next page's
    // paper, a quarter of the way down it.
    const int headY = CPointEx(PointOver(stem->GetFirstNote()), 100.0).GetLogicalPoint().y;
    const int lower = next.top + next.Height() / 4 - headY;
    s.system(0)->SetFavouriteSystemParamDirect(CSystem::kTopOffset, lower);
    s.part().RearrangePages();
    Paint();
    ASSERT_EQ(stem->GetFirstNote()->GetSingleStaffRect()->m_pStaff, LaidOut(0)) << "the line stays on its page";
    const CPoint onHead = PointOver(stem->GetFirstNote());
    CScoreDC& painted = context.GetPagesDC();
    const CPoint logical = CPointEx(onHead, 100.0).GetLogicalPoint();
    ASSERT_EQ(painted.FindPageForPoint(logical), -1) << "the head lies off every paper";
    ASSERT_EQ(painted.FindPageBesidePoint(logical), 1) << "level with the next page's paper";
    const std::string before = stem->GetVe()->GetLyric(0).GetText().GetString();
    Mode(kInsert);
    Tool(16530);
    context.MouseMove(onHead, 0);
    EXPECT_EQ(context.GetCurrentPage(), s.part().GetPage(0));
    EXPECT_EQ(context.GetCurrentStaff(), LaidOut(0));
    ASSERT_NE(context.GetCurrentRect(), nullptr);
    EXPECT_EQ(context.GetCurrentRect()->GetChunk(), stem->GetVe());
    context.LButtonClick(onHead, 0);
    context.LButtonUp(onHead);
    ASSERT_NE(context.GetActiveTextEditor(), nullptr);
    for (const char letter : std::string("la")) {
        context.ProcessKey(static_cast<unsigned>(std::toupper(static_cast<unsigned char>(letter))), 0);
        context.ProcessChar(static_cast<unsigned>(letter), 0);
    }
    context.FinishTextEditing(false);
    EXPECT_EQ(std::string(stem->GetVe()->GetLyric(0).GetText().GetString()), "la" + before);
    // Beside the next page's paper where no head is drawn, that page is
    // the point's as before.
    context.MouseMove(CPoint(onHead.x, onHead.y + (next.Height() / 4) * 2), 0);
    EXPECT_EQ(context.GetCurrentPage(), s.part().GetPage(1));
}

// Wherever a page finds a note head or stem under a point (a chord on low
// ledger lines, beams, a stem drawn down across the staff below and onto
// the next line's treble), the page's reach of heads and stems holds the
// point; and that reach leaves out most of the grid around the lines.
TEST_F(MouseTest, EveryHeadOrStemFoundLiesWithinThePagesNoteReach)
{
    for (int system = 0; system < 3; ++system)
        s.manager().GetSystemRef(static_cast<unsigned long>(system))->SetFavouriteWidth(40000);
    CStemChunk* bass = FirstStem(1, 0);
    ASSERT_NE(bass, nullptr);
    bass->SetStemHeightDirect(-26 * 256);
    s.Note(0, 0, 7500, kQuarter, {0x7FF2});
    s.Settle();
    s.part().RearrangePages();
    Paint();
    CENFPage* page = s.part().GetPage(0);
    ASSERT_GE(page->GetNumOfSystems(), 2);
    CScoreDC& dc = context.GetPagesDC();
    const CRect paper = dc.GetPageInfo(0)->m_rect;
    CENFStaff* lowest = page->GetENFSystem(1)->GetStaff(1);
    dc.SetCurrentStaff(lowest);
    const int bottom = dc.GetScaledPosForPitch(0x7FF0 | CScoreDC::kSelectorOwn);
    dc.SetCurrentStaff(page->GetENFSystem(0)->GetStaff(0));
    const int top = dc.GetScaledPosForPitch(0x8018 | CScoreDC::kSelectorOwn);
    // A grid over the two lines and beside the paper, and a column down
    // every stem's line.
    std::vector<std::pair<int, int>> columns;
    for (int x = paper.left - 600; x <= paper.right + 600; x += 600)
        columns.emplace_back(x, 240);
    for (int l = 0; l < page->GetNumOfSystems(); ++l)
        for (int k = 0; k < page->GetENFSystem(l)->GetNumOfStaffs(); ++k) {
            CENFStaff* staff = page->GetENFSystem(l)->GetStaff(k);
            for (int index : staff->GetSymbolRects())
                if (const CStaffRect* rect = staff->GetRectPool()->Get(index);
                    rect != nullptr && dynamic_cast<const CStemChunk*>(rect->GetChunk()) != nullptr)
                    columns.emplace_back(staff->GetOriginX() + rect->m_nAnchorX, 60);
        }
    ASSERT_GT(columns.size(), 140u);
    int found = 0;
    int reached = 0;
    int missed = 0;
    int points = 0;
    for (const auto& [x, step] : columns)
        for (int y = top; y <= bottom; y += step) {
            const CPointEx point(CPoint(x, y), 100.0);
            CENFStaff* staff = nullptr;
            CENFSystem* line = nullptr;
            const bool note = page->FindStaffWithNoteAt(point, &dc, staff, line);
            const bool reach = page->MayHaveNoteAt(point, &dc);
            ++points;
            found += note ? 1 : 0;
            reached += reach ? 1 : 0;
            if (note && !reach) {
                ++missed;
                ADD_FAILURE() << "a head or stem at " << x << "," << y << " outside the reach";
                if (missed > 5)
                    return;
            }
        }
    EXPECT_GT(found, 100);
    EXPECT_LT(reached, points / 2);
}

// A long score of one line a page, every page drawn.  The pointer over the
// grey beside a page or between two makes the page beside it current, as
// before, and searches the notes of two pages at most: not those of every
// page whose paper it is off.  A head hanging below its page's paper into
// the gap under it is its page's.
TEST(MouseOverTheGreyTest, SearchesOnlyThePagesWhoseNotesReachThePoint)
{
    constexpr int kPages = 24;
    constexpr int kHanging = 9;
    ChunkScore s(kPages);
    std::vector<CStemChunk*> stems;
    for (int system = 0; system < kPages; ++system) {
        if (system > 0)
            s.system(system)->GetBegBarline()->SetPropertyDirect(kBarlineParamBreak, 1);
        stems.push_back(s.AddStem(s.AddEvent(s.measure(system), 2000), 0));
        s.AddNote(stems.back(), 0x8004);
    }
    s.Settle();
    s.part().RearrangePages();
    MouseHost host;
    CScoreContext context(&s.score(), &s.op(), nullptr);
    context.SetZoom(100.0);
    context.SetHost(&host);
    const auto paint = [&context] {
        context.Validate_Correct();
        RecordingCDC drawn;
        context.DrawScore(&drawn, nullptr);
    };
    paint();
    ASSERT_EQ(context.GetNumberOfPagesInScore(), kPages);
    CScoreDC& dc = context.GetPagesDC();
    // The hanging page's head lowered into the middle of the gap under
    // its paper.
    const CRect paper = dc.GetPageInfo(kHanging)->m_rect;
    const CRect below = dc.GetPageInfo(kHanging + 1)->m_rect;
    ASSERT_GT(below.top, paper.bottom + 2) << "the pages stand one under the other";
    const int gapMiddle = (paper.bottom + below.top) / 2;
    CNoteChunk* hanging = stems[kHanging]->GetFirstNote();
    dc.SetCurrentStaff(hanging->GetSingleStaffRect()->m_pStaff);
    int pitch = 0x8004;
    while (pitch > 0x7000 && dc.GetScaledPosForPitch(pitch | CScoreDC::kSelectorOwn) < gapMiddle)
        --pitch;
    hanging->SetPitch(nullptr, pitch, true);
    s.part().RearrangePages();
    paint();
    CScoreDC& pages = context.GetPagesDC();
    const auto move = [&context](const CPoint& at) {
        const long before = CENFPage::GetNoteSearches();
        context.MouseMove(at, 0);
        return CENFPage::GetNoteSearches() - before;
    };
    for (int p = 0; p < kPages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const CRect rect = pages.GetPageInfo(p)->m_rect;
        const CPoint beside(rect.right + 2000, rect.CenterPoint().y);
        ASSERT_EQ(pages.FindPageForPoint(beside), -1);
        EXPECT_LE(move(beside), 2);
        EXPECT_EQ(context.GetCurrentPage(), s.part().GetPage(p));
        if (p + 1 < kPages) {
            const CPoint under(rect.left + 1000, (rect.bottom + pages.GetPageInfo(p + 1)->m_rect.top) / 2);
            ASSERT_EQ(pages.FindPageForPoint(under), -1);
            EXPECT_LE(move(under), 2);
        }
    }
    // The head in the gap: off every paper and beside none.
    const CStaffRect* head = hanging->GetSingleStaffRect();
    ASSERT_NE(head, nullptr);
    pages.SetCurrentStaff(head->m_pStaff);
    const int headStep = (head->m_nTop + head->m_nBottom) / 2 / 256;
    const CPoint onHead(head->m_pStaff->GetOriginX() + (head->m_nLeft + head->m_nRight) / 2,
                        pages.GetScaledPosForPitch(headStep | CScoreDC::kSelectorOwn));
    ASSERT_GT(onHead.y, pages.GetPageInfo(kHanging)->m_rect.bottom);
    ASSERT_LT(onHead.y, pages.GetPageInfo(kHanging + 1)->m_rect.top);
    context.MouseMove(pages.GetPageInfo(0)->m_rect.CenterPoint(), 0);
    EXPECT_LE(move(onHead), 2);
    EXPECT_EQ(context.GetCurrentPage(), s.part().GetPage(kHanging));
    EXPECT_EQ(context.GetCurrentStaff(), hanging->GetSingleStaffRect()->m_pStaff);
}

// A bass note of the first line whose stem the user drew down far past
// its staff, onto the treble lines of the line below: the pointer on those
// lines makes that treble staff current, and a press under it gives the
// syllable to the treble note there, not to the bass note whose stem
// merely reaches them.
TEST_F(MouseTest, AStemReachingOntoTheNextLinesStaffLeavesItsLinesAndPressesToThatStaff)
{
    // One system a line.
    for (int system = 0; system < 3; ++system)
        s.manager().GetSystemRef(static_cast<unsigned long>(system))->SetFavouriteWidth(40000);
    CStemChunk* bass = FirstStem(1, 0);
    ASSERT_NE(bass, nullptr);
    // Twenty-six steps down, past the bottom line of the treble staff of
    // the line below.
    bass->SetStemHeightDirect(-26 * 256);
    s.Settle();
    s.part().RearrangePages();
    Paint();
    CENFPage* page = s.part().GetPage(0);
    ASSERT_GE(page->GetNumOfSystems(), 2);
    CENFStaff* treble = page->GetENFSystem(1)->GetStaff(0);
    ASSERT_EQ(treble->GetStaff(), s.measureOf(0, 1)->GetStaff());
    CStaffRect* line = bass->GetSingleStaffRect();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->m_pStaff, page->GetENFSystem(0)->GetStaff(1));
    const int x = line->m_pStaff->GetOriginX() + line->m_nAnchorX;
    CScoreDC& dc = context.GetPagesDC();
    dc.SetCurrentStaff(treble);
    // On the treble's lines under its head, where no treble symbol is.
    const int onLines = dc.GetScaledPosForPitch(0x8001 | CScoreDC::kSelectorOwn);
    const int under = dc.GetScaledPosForPitch(0x7FFC | CScoreDC::kSelectorOwn);
    dc.SetCurrentStaff(line->m_pStaff);
    const int end = dc.GetScaledPosForPitchEx(line->m_nBottom);
    ASSERT_GT(end, onLines) << "the stem is drawn across the treble's lines";
    ASSERT_LT(end, under) << "the stem ends over the place pressed";
    // The treble note of the lower line whose head's column holds that x.
    CVerticalEventChunk* target = nullptr;
    for (CMeasureChunk* chunk : s.measureOf(0, 1)->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            for (CDurationChunk* voice : event->GetVoices())
                if (auto* stem = dynamic_cast<CStemChunk*>(voice); stem != nullptr && stem->GetFirstNote() != nullptr)
                    if (const CStaffRect* head = stem->GetFirstNote()->GetSingleStaffRect();
                        head != nullptr && head->m_pStaff == treble && x >= treble->GetOriginX() + head->m_nLeft &&
                        x <= treble->GetOriginX() + head->m_nRight)
                        target = event;
    ASSERT_NE(target, nullptr) << "a treble head of the lower line stands under the stem";
    const std::string bassBefore = bass->GetVe()->GetLyric(0).GetText().GetString();
    const std::string before = target->GetLyric(0).GetText().GetString();
    Mode(kInsert);
    Tool(16530);
    context.MouseMove(CPoint(x, onLines), 0);
    EXPECT_EQ(context.GetCurrentStaff(), treble) << "on the treble's lines, only the bass stem drawn there";
    context.MouseMove(CPoint(x, under), 0);
    context.LButtonClick(CPoint(x, under), 0);
    context.LButtonUp(CPoint(x, under));
    ASSERT_NE(context.GetActiveTextEditor(), nullptr);
    for (const char letter : std::string("la")) {
        context.ProcessKey(static_cast<unsigned>(std::toupper(static_cast<unsigned char>(letter))), 0);
        context.ProcessChar(static_cast<unsigned>(letter), 0);
    }
    context.FinishTextEditing(false);
    EXPECT_EQ(std::string(target->GetLyric(0).GetText().GetString()), "la" + before);
    EXPECT_EQ(std::string(bass->GetVe()->GetLyric(0).GetText().GetString()), bassBefore);
}

TEST_F(MouseTest, UnknownTimersDoNothing)
{
    for (const unsigned id : {0u, 1u, 3u, 5u, 6u, 99u})
        context.Timer(id);
    EXPECT_TRUE(host.killed.empty());
    EXPECT_TRUE(host.scrolls.empty());
    EXPECT_EQ(host.updates, 0);
    EXPECT_EQ(host.invalidated, 0);
}

TEST_F(MouseTest, WhileATextIsEditedTheMouseGoesToTheEditorOrEndsTheEditing)
{
    Mode(kInsert);
    Tool(kMouseNote14);
    const CPoint at = PointAt(0, 1, 0x8004);
    context.StartTextEditing(CPointEx(at, 100.0), CScoreContext::kEditingNewText);
    ASSERT_NE(context.GetActiveTextEditor(), nullptr);
    // A move reaches the editor; only a drag asks for a repaint.
    EXPECT_TRUE(context.MouseMove(at, kLeftButton));
    EXPECT_FALSE(context.MouseMove(at, 0));
    const unsigned steps = Steps();
    // A click in the text keeps the editing, a right press does nothing.
    const CRect text = context.GetActiveTextEditor()->GetRect();
    context.LButtonClick(text.CenterPoint(), 0);
    EXPECT_NE(context.GetActiveTextEditor(), nullptr);
    context.RButtonClick(text.CenterPoint(), 2);
    EXPECT_NE(context.GetActiveTextEditor(), nullptr);
    EXPECT_FALSE(Called(TakeStandInCalls(), "CScoreContext::FinishTextEditing"));
    // A click outside ends it; the empty text inserts nothing.
    const CPoint away(text.right + 5000, text.bottom + 5000);
    context.LButtonClick(away, 0);
    EXPECT_EQ(context.GetActiveTextEditor(), nullptr);
    EXPECT_TRUE(Called(TakeStandInCalls(), "CScoreContext::FinishTextEditing"));
    EXPECT_EQ(Steps(), steps) << "nothing was inserted";
    // The right button's release outside the text ends it too.
    context.StartTextEditing(CPointEx(at, 100.0), CScoreContext::kEditingNewText);
    ASSERT_NE(context.GetActiveTextEditor(), nullptr);
    context.RButtonUp(away);
    EXPECT_EQ(context.GetActiveTextEditor(), nullptr);
    EXPECT_TRUE(Called(TakeStandInCalls(), "CScoreContext::FinishTextEditing"));
}

} // namespace
} // namespace qn::test
