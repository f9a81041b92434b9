// The editor's selection: its three lists, the chunks and measures it
// gathers, the block of measures it widens to, its queries; and the rubber
// band with its drawing steps.
#include "../Chunks/ChunkTestSupport.h"
#include "../Pagging/PaggingTestSupport.h"
#include "../Pagging/StaffTestSupport.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The palettes are the process's: each test starts and ends with them as
// at start.
class SelectionTest : public ::testing::Test
{
protected:
    SelectionTest() { CEMFPalettes::GetInstance()->Reset(); }
    ~SelectionTest() override { CEMFPalettes::GetInstance()->Reset(); }
    static void SetMode(uint32_t mode) { CEMFPalettes::GetInstance()->Flags(~0u, mode); }
};

// Rectangles of probe chunks from a pool of their own; declared after the
// chunks, since the pool lets go of them when it goes.
class ProbeRects
{
public:
    CStaffRect* Add(ProbeChunk& chunk)
    {
        const int index = pool.TakeFree();
        CStaffRect* rect = pool.Get(index);
        rect->SetChunk(&chunk);
        return rect;
    }
    CStaffRectPool pool;
};

CPointEx Device(int x, int y)
{
    return CPointEx(CPoint(x, y), CPoint(x, y));
}

// Three staves over six systems, one noted stem in every measure (voice
// 0; the pitch tagged as the staff's own, as the editor makes them), the
// measures of staff s in system i at measureOf(s, i).
class Grid : public ChunkScore
{
public:
    Grid() : ChunkScore(6)
    {
        AddStaff();
        AddStaff();
        for (int system = 0; system < 6; ++system)
            for (int staff = 0; staff < 3; ++staff) {
                measureOf(staff, system)->SetVisibleDirect(true);
                CStemChunk* stem = AddStem(AddEvent(measureOf(staff, system), 8000), 0);
                notes.push_back(AddNote(stem, 0x88003));
                stems.push_back(stem);
            }
        Settle();
    }
    // Lines of three systems: loose-leaf pages as wide as the first three
    // systems' favourite widths, with room to spare for less than a fourth.
    void LayOutThreeToALine()
    {
        LayOutAtLineWidth(system(0)->GetFavouriteWidth() + system(1)->GetFavouriteWidth() +
                          system(2)->GetFavouriteWidth() + system(2)->GetFavouriteWidth() / 2);
    }
    CStemChunk* stemOf(int staff, int system) { return stems[static_cast<std::size_t>(system * 3 + staff)]; }
    CNoteChunk* noteOf(int staff, int system) { return notes[static_cast<std::size_t>(system * 3 + staff)]; }
    std::vector<CStemChunk*> stems;
    std::vector<CNoteChunk*> notes;
};

TEST_F(SelectionTest, ClearEmptiesTheRectanglesOnlyAndACopyTakesEveryList)
{
    Grid g;
    ProbeChunk chunk;
    ProbeRects rects;
    CSelectionRect band;
    CSelection selection;
    CStaffRect* rect = rects.Add(chunk);
    selection.AddStaffRect(rect);
    selection.AddChunk(&chunk);
    selection.AddMeasure(g.measureOf(0, 0));
    band.SetSelBegin(Device(30, 40));
    band.SetSelEnd(Device(10, 5));
    selection.SetSelectionRect(&band);
    // Not normalised: the corners as they stand.
    EXPECT_EQ(selection.GetBitmapRect(), CRect(30, 40, 10, 5));

    const CSelection copy = selection;
    selection.Clear();
    EXPECT_TRUE(selection.GetStaffRects().empty());
    EXPECT_FALSE(selection.IsEmpty()) << "chunks and measures stay";
    EXPECT_FALSE(selection.IsInSelection(rect));
    EXPECT_TRUE(selection.IsInSelection(g.measureOf(0, 0)));
    selection.ClearChunks();
    EXPECT_FALSE(selection.IsEmpty()) << "the measure stays";

    EXPECT_TRUE(copy.IsInSelection(rect));
    EXPECT_EQ(copy.GetChunkList(), (std::vector<CChunk*>{&chunk}));
    EXPECT_EQ(copy.GetSelectionRect(), &band);
    EXPECT_EQ(copy.GetBitmapRect(), CRect(30, 40, 10, 5));
    EXPECT_TRUE(CSelection().IsEmpty());
}

// A destroyed symbol or measure leaves every selection that lists it,
// copies and assigned ones too; the rest keeps its order.
TEST_F(SelectionTest, ADestroyedChunkOrMeasureLeavesEverySelection)
{
    ProbeChunk first(1), last(3);
    auto middle = std::make_unique<ProbeChunk>(2);
    auto measure = std::make_unique<CMeasure>(9);
    CSelection selection;
    selection.AddChunk(&first);
    selection.AddChunk(middle.get());
    selection.AddChunk(&last);
    selection.AddMeasure(measure.get());
    const CSelection copy = selection;
    CSelection assigned;
    assigned = selection;
    middle.reset();
    measure.reset();
    for (const CSelection* s : std::vector<const CSelection*>{&selection, &copy, &assigned}) {
        EXPECT_EQ(s->GetChunkList(), (std::vector<CChunk*>{&first, &last}));
        EXPECT_TRUE(s->GetMeasures().empty());
    }
    // A selection gone first leaves nothing behind: destroying what it
    // listed is quiet.
    auto extra = std::make_unique<ProbeChunk>(4);
    {
        CSelection shortLived;
        shortLived.AddChunk(extra.get());
    }
    extra.reset();
    EXPECT_EQ(selection.GetChunkList().size(), 2u);
}

TEST_F(SelectionTest, ChunksComeFromTheRectanglesTheActiveToolActsOn)
{
    ProbeChunk spanning{1}, refusing{2}, single{3};
    ProbeRects rects;
    refusing.accepts = 0x20;
    CSelection selection;
    // A spanning symbol's two rectangles (two staves), one that refuses the
    // tool, one more.
    selection.AddStaffRect(rects.Add(spanning));
    selection.AddStaffRect(rects.Add(refusing));
    selection.AddStaffRect(rects.Add(spanning));
    selection.AddStaffRect(rects.Add(single));
    selection.AddChunk(&refusing);  // gone: the list is made again

    // The probes take mode 0x10; bits outside the editing modes do not
    // count (0x30BF58).
    SetMode(0x10 | 0x1);
    selection.GetChunks(nullptr);
    EXPECT_EQ(selection.GetChunkList(), (std::vector<CChunk*>{&spanning, &spanning, &single}));

    SetMode(0x40);
    selection.GetChunks(CEMFPalettes::GetInstance());
    EXPECT_TRUE(selection.GetChunkList().empty());

    // Unselect goes by the same test.
    spanning.Select();
    refusing.Select();
    SetMode(0x10);
    selection.Unselect(nullptr);
    EXPECT_FALSE(spanning.IsSelected());
    EXPECT_TRUE(refusing.IsSelected());
}

TEST_F(SelectionTest, MeasuresComeFromMeasureChunksAndStemsOnceEach)
{
    Grid g;
    ProbeChunk other;
    CVerticalEventChunk* event = g.stemOf(1, 2)->GetVe();
    struct Case
    {
        const char* name;
        std::vector<CChunk*> chunks;
        std::vector<CMeasure*> before;
        std::vector<CMeasure*> expected;
    };
    const std::vector<Case> cases = {
        {"stems give their event's measure", {g.stemOf(0, 0), g.stemOf(2, 4)}, {}, {g.measureOf(0, 0), g.measureOf(2, 4)}},
        {"a measure chunk gives its own, once", {event, g.stemOf(1, 2), event}, {}, {g.measureOf(1, 2)}},
        {"the list is made again", {g.stemOf(0, 1)}, {g.measureOf(2, 5)}, {g.measureOf(0, 1)}},
        {"no measure from the chunks keeps the list", {&other}, {g.measureOf(2, 5)}, {g.measureOf(2, 5)}},
        {"nothing at all", {}, {}, {}},
    };
    for (const Case& c : cases) {
        CSelection selection;
        for (CChunk* chunk : c.chunks)
            selection.AddChunk(chunk);
        for (CMeasure* measure : c.before)
            selection.AddMeasure(measure);
        selection.GetMeasuresFromChunks();
        EXPECT_EQ(selection.GetMeasures(), c.expected) << c.name;
    }
}

TEST_F(SelectionTest, AMeasureRangeWidensToTheFullBlockStaffByStaff)
{
    Grid g;
    CSelection selection;
    selection.AddMeasure(g.measureOf(2, 5));
    selection.AddMeasure(g.measureOf(0, 3));
    EXPECT_EQ(selection.SelectMeasuresRange(&g.manager()), 3);
    std::vector<CMeasure*> block;
    for (int staff = 0; staff <= 2; ++staff)
        for (int system = 3; system <= 5; ++system)
            block.push_back(g.measureOf(staff, system));
    EXPECT_EQ(selection.GetMeasures(), block);
    for (int staff = 0; staff < 3; ++staff)
        for (int system = 0; system < 6; ++system)
            EXPECT_EQ(g.measureOf(staff, system)->IsMeasureHighlighted(), system >= 3) << staff << " " << system;

    CSelection empty;
    EXPECT_EQ(empty.SelectMeasuresRange(&g.manager()), -1);
    EXPECT_TRUE(empty.GetMeasures().empty());
}

TEST_F(SelectionTest, AMeasureRangeSkipsSlotsWithoutAMeasure)
{
    Grid g;
    // Staff 1 has no measure in system 4 (as an ossia's or a short staff's
    // slot), staff 2 ends before system 5.
    CStaff* middle = g.staff(1);
    CMeasure* taken = middle->RemoveMeasureAtPos(4, true);
    ASSERT_NE(taken, nullptr);
    ASSERT_EQ(middle->GetMeasure(4), nullptr);
    CMeasure* last = g.measureOf(2, 5);
    CMeasure* lastTaken = g.staff(2)->RemoveMeasureAtPos(5, true);
    ASSERT_EQ(lastTaken, last);
    CSelection selection;
    selection.AddMeasure(g.measureOf(0, 3));
    selection.AddMeasure(g.measureOf(2, 4));
    selection.AddMeasure(g.measureOf(0, 5));
    EXPECT_EQ(selection.SelectMeasuresRange(&g.manager()), 3);
    EXPECT_EQ(selection.GetMeasures(),
              (std::vector<CMeasure*>{g.measureOf(0, 3), g.measureOf(0, 4), g.measureOf(0, 5), g.measureOf(1, 3),
                                      g.measureOf(1, 5), g.measureOf(2, 3), g.measureOf(2, 4)}));
    // Without a system manager nothing is listed.
    CSelection orphan;
    orphan.AddMeasure(g.measureOf(0, 0));
    EXPECT_EQ(orphan.SelectMeasuresRange(nullptr), 0);
    EXPECT_TRUE(orphan.GetMeasures().empty());
    // The taken measures stay their systems' (which delete them).
}

TEST_F(SelectionTest, MeasureQueriesAnswerTheirSentinelsWhenNothingQualifies)
{
    Grid g;
    CSelection none;
    EXPECT_EQ(none.FindFirstSelectedMeasureOnStaff(-1), nullptr);
    EXPECT_EQ(none.FindFirstSelectedMeasureIdx(), INT_MAX);
    EXPECT_EQ(none.FindLastSelectedMeasureIdx(), -1);
    EXPECT_EQ(none.FindFirstSelectedMeasureNumber(), INT_MAX);
    EXPECT_EQ(none.FindLastSelectedMeasureNumber(), -1);

    CSelection some;
    some.AddMeasure(g.measureOf(2, 1));
    some.AddMeasure(g.measureOf(1, 4));
    some.AddMeasure(g.measureOf(1, 2));
    EXPECT_EQ(some.FindFirstSelectedMeasureOnStaff(-1), g.measureOf(1, 2)) << "topmost staff, then first system";
    EXPECT_EQ(some.FindFirstSelectedMeasureOnStaff(2), g.measureOf(2, 1));
    EXPECT_EQ(some.FindFirstSelectedMeasureOnStaff(0), nullptr);
    EXPECT_EQ(some.FindFirstSelectedMeasureIdx(), 1);
    EXPECT_EQ(some.FindLastSelectedMeasureIdx(), 4);
    EXPECT_EQ(some.FindFirstSelectedMeasureNumber(), g.system(1)->GetNumber());
    EXPECT_EQ(some.FindLastSelectedMeasureNumber(), g.system(4)->GetNumber());
}

TEST_F(SelectionTest, TheCommonVoiceIsMinusTwoForNoChunksAndMinusOneWhenMixed)
{
    Grid g;
    CStemChunk* other = g.AddStem(g.AddEvent(g.measureOf(0, 0), 12000), 2);
    struct Case
    {
        std::vector<CChunk*> chunks;
        int voice;
    };
    const Case cases[] = {
        {{}, CSelection::kNoChunks},
        {{g.stemOf(0, 0), g.stemOf(1, 3)}, 0},
        {{other}, 2},
        {{g.stemOf(0, 0), other}, CSelection::kMixedVoices},
    };
    for (const Case& c : cases) {
        CSelection selection;
        for (CChunk* chunk : c.chunks)
            selection.AddChunk(chunk);
        EXPECT_EQ(selection.GetVoiceForSelection(), c.voice) << c.chunks.size();
    }
    CSelection two;
    two.AddChunk(g.stemOf(0, 0));
    two.AddChunk(other);
    EXPECT_EQ(two.GetFirstChunk(), g.stemOf(0, 0));
    EXPECT_EQ(two.GetLastChunk(), other);
}

TEST_F(SelectionTest, SubstractKeepsWhatTheOtherDoesNotListInOrder)
{
    Grid g;
    ProbeChunk a{1}, b{2}, c{3};
    ProbeRects rects;
    CStaffRect* ra = rects.Add(a);
    CStaffRect* rb = rects.Add(b);
    CStaffRect* rc = rects.Add(c);
    CSelectionRect band;
    CSelection mine;
    for (CStaffRect* rect : {ra, rb, rc})
        mine.AddStaffRect(rect);
    mine.AddChunk(&a);
    mine.AddMeasure(g.measureOf(0, 0));
    mine.AddMeasure(g.measureOf(1, 0));
    mine.SetSelectionRect(&band);
    CSelection theirs;
    theirs.AddStaffRect(rb);
    theirs.AddMeasure(g.measureOf(0, 0));

    const std::unique_ptr<CSelection> rest = mine.Substract(&theirs);
    EXPECT_EQ(rest->GetStaffRects(), (std::vector<CStaffRect*>{ra, rc}));
    EXPECT_EQ(rest->GetMeasures(), (std::vector<CMeasure*>{g.measureOf(1, 0)}));
    EXPECT_TRUE(rest->GetChunkList().empty());
    EXPECT_EQ(rest->GetSelectionRect(), nullptr);
    EXPECT_EQ(rest->GetBitmapRect(), CRect(0, 0, 0, 0));
    EXPECT_TRUE(mine.Substract(&mine)->IsEmpty());
}

TEST_F(SelectionTest, SelectMarksChunksAndMeasuresAndHighlightGoesThroughTheContext)
{
    Grid g;
    ProbeChunk a{1}, b{2};
    ProbeRects rects;
    CStaffRect* ra = rects.Add(a);
    CStaffRect* rb = rects.Add(b);
    CSelection selection;
    selection.AddStaffRect(ra);
    selection.AddStaffRect(rb);
    selection.AddChunk(&a);
    selection.AddMeasure(g.measureOf(1, 1));
    selection.Select();
    EXPECT_TRUE(a.IsSelected());
    EXPECT_FALSE(b.IsSelected()) << "only the listed chunks";
    EXPECT_TRUE(g.measureOf(1, 1)->IsMeasureSelected());

    CScoreContext context;
    selection.Highlight(&context, 1);
    ASSERT_EQ(context.GetHilights().size(), 2u);
    EXPECT_EQ(context.GetHilights()[0].rect, ra);
    EXPECT_EQ(context.GetHilights()[1].rect, rb);
    EXPECT_TRUE(context.GetHilights()[0].on);
    EXPECT_TRUE(g.measureOf(1, 1)->IsMeasureHighlighted());
    selection.Highlight(&context, 0);
    EXPECT_FALSE(context.GetHilights().back().on);
    EXPECT_FALSE(g.measureOf(1, 1)->IsMeasureHighlighted());
}

TEST_F(SelectionTest, ARubberBandOverTwoMeasuresSelectsTheirNotes)
{
    Grid g;
    g.LayOutThreeToALine();
    ASSERT_EQ(test::Layout(g.part()), "3 3");
    CScoreContext context(&g.score(), &g.op(), nullptr);
    context.SetZoom(100.0);
    CScoreDC& dc = context.GetPagesDC();
    CENFPage* page = g.part().GetPage(0);
    ASSERT_NE(page, nullptr);
    ASSERT_GE(page->GetNumOfSystems(), 1);
    // Over the top staff, from the line's left to the middle of the second
    // measure (systems 0 and 1 of the first line).
    CENFSystem* line = page->GetENFSystem(0);
    ASSERT_GE(line->GetNumOfSystems(), 3);
    CENFStaff* top = line->GetStaff(0);
    const CDCStaffInfo* info = dc.GetStaffInfo(0, 0);
    ASSERT_NE(info, nullptr);
    const int left = top->m_nOriginX;
    const int right = left + g.measureOf(0, 0)->GetCurrentWidth() + g.measureOf(0, 1)->GetCurrentWidth() - 10;
    CSelectionRect band;
    band.SetSelBegin(CPointEx(CPoint(0, info->m_nTop - 2 * info->m_nLineDistance), CPoint(left, 0)));
    band.SetSelEnd(CPointEx(CPoint(0, info->m_nTop + 6 * info->m_nLineDistance), CPoint(right, 0)));
    SetMode(CChunk::kModeSelectAll);
    CSelection selection;
    selection.SetSelectionRect(&band);
    page->FindActiveRects(&selection, &dc, CEMFPalettes::GetInstance()->GetModeWord() & CEMFPalettes::kEditModeMask,
                          0, 0);
    selection.GetChunks(nullptr);
    selection.GetMeasuresFromChunks();
    selection.Select();
    // The notes the band meets, in the order of the line; notes stand for
    // no measure of their own.
    EXPECT_EQ(selection.GetChunkList(), (std::vector<CChunk*>{g.noteOf(0, 0), g.noteOf(0, 1)}));
    EXPECT_TRUE(selection.GetMeasures().empty());
    for (int system = 0; system < 3; ++system)
        for (int staff = 0; staff < 3; ++staff) {
            const bool inside = staff == 0 && system < 2;
            EXPECT_EQ(g.stemOf(staff, system)->IsSelected() || g.noteOf(staff, system)->IsSelected(), inside)
                << staff << " " << system;
        }
}

// --- The rubber band ------------------------------------------------------------

TEST(SelectionRectTest, BigEnoughToZoomIsMoreThanFortyPixelsOneWay)
{
    struct Case
    {
        int dx, dy;
        bool big;
    };
    const Case cases[] = {{40, 40, false}, {41, 0, true}, {0, 41, true}, {-41, 0, true}, {-40, -40, false}, {0, 0, false}};
    for (const Case& c : cases) {
        CSelectionRect band;
        band.SetSelBegin(Device(100, 100));
        band.SetSelEnd(Device(100 + c.dx, 100 + c.dy));
        EXPECT_EQ(band.IsBigEnoughToZoom(), c.big) << c.dx << " " << c.dy;
    }
}

TEST(SelectionRectTest, ABandEndingAboveItsStartIsInverted)
{
    struct Case
    {
        int endY;
        bool inverted;
    };
    const Case cases[] = {{99, true}, {100, false}, {101, false}};
    for (const Case& c : cases) {
        CSelectionRect band;
        band.SetSelBegin(Device(10, 100));
        band.SetSelEnd(Device(50, c.endY));
        band.SetInvertion();
        EXPECT_EQ(band.IsInverted(), c.inverted) << c.endY;
    }
}

TEST(SelectionRectTest, DrawStepsEraseThePreviousBandExceptTheFirst)
{
    CSelectionRect band;
    band.SetSelBegin(Device(10, 20));
    band.SetSelEnd(Device(50, 60));
    CRect* erase = nullptr;
    CRect* draw = nullptr;
    CRect clipOut;
    band.GetDrawRects(erase, draw, CRect(0, 0, 100, 100), clipOut, CPoint(0, 0));
    EXPECT_EQ(erase, nullptr) << "the first step erases nothing";
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(*draw, CRect(10, 20, 50, 60));
    delete draw;

    // The view scrolled by (5, 30): the old clip moves with it.
    band.SetSelEnd(Device(5, 8));
    band.GetDrawRects(erase, draw, CRect(0, 0, 100, 100), clipOut, CPoint(5, 30));
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(*erase, CRect(10, 20, 50, 60));
    EXPECT_EQ(*draw, CRect(10, 20, 5, 8)) << "not normalised";
    EXPECT_EQ(clipOut, CRect(-5, -30, 95, 70));
    EXPECT_EQ(band.GetPreviousScroll(), CPoint(0, 0));
    delete erase;
    delete draw;

    // Re-armed (the view repainted over the band): nothing to erase again.
    band.SetFirstDraw();
    band.GetDrawRects(erase, draw, CRect(0, 0, 100, 100), clipOut, CPoint(5, 30));
    EXPECT_EQ(erase, nullptr);
    EXPECT_EQ(clipOut, CRect(0, 0, 100, 100));
    delete draw;
    // A new drag on the same band likewise.
    band.GetDrawRects(erase, draw, CRect(0, 0, 10, 10), clipOut, CPoint(5, 30));
    EXPECT_NE(erase, nullptr);
    delete erase;
    delete draw;
    band.SetSelBegin(Device(1, 1));
    band.GetDrawRects(erase, draw, CRect(0, 0, 10, 10), clipOut, CPoint(5, 30));
    EXPECT_EQ(erase, nullptr);
    delete draw;
}

} // namespace
} // namespace qn
