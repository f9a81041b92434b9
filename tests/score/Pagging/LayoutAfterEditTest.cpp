// The layout after a note entered by a click: only the pages from the
// edited line on are made again, as far as the page breaks come out as
// before, and the score window's second pane keeps what the first made of
// the shared pages.  The pages, lines, staves, hit rectangles and both
// panes' drawing records then match those of a layout made from nothing,
// and the work a click causes does not grow with the score's length.
#include "../Drawing/ScoreDCTestSupport.h"
#include "LayoutDescription.h"
#include "PaggingTestSupport.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/RectManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Undo/EditExtent.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kQuarterTool = 16403;
constexpr uint8_t kInsertToolOn = CEMFPalettes::kTool | CEMFPalettes::kChecked | CEMFPalettes::kEnabled;

// A part of one staff with `systems` systems of 10,000, two to a line and
// three lines to a page, shown in two panes at the same zoom (a score
// window's two panes), in insert mode with the quarter note tool.
class LayoutAfterEdit : public LayoutScore
{
public:
    explicit LayoutAfterEdit(std::size_t systems, double secondZoom = 100.0)
    {
        CEMFPalettes::GetInstance()->Reset();
        CEMFPalettes::SetKeyStateReader({});
        CEMFPalettes::GetInstance()->Flags(0xFFFFFFFF, CEMFPalettes::kModeInsert);
        CEMFPalettes::GetInstance()->UncheckAll(1);
        CEMFPalettes::GetInstance()->SetCommandState(kQuarterTool, kInsertToolOn);
        m_part = AddPart(std::vector<int>(systems, 10000), TestTemplate(24000));
        score().RearrangePages(m_part);
        for (double zoom : {100.0, secondZoom}) {
            panes.push_back(std::make_unique<CScoreContext>(&score(), &doc.GetScoreOperator(), nullptr));
            panes.back()->SetZoom(zoom);
        }
        Paint();
    }
    ~LayoutAfterEdit()
    {
        CEMFPalettes::GetInstance()->Reset();
        CEMFPalettes::GetInstance()->Flags(~0U, 0);
    }
    LayoutAfterEdit(const LayoutAfterEdit&) = delete;
    LayoutAfterEdit& operator=(const LayoutAfterEdit&) = delete;

    CPart& part() { return *m_part; }
    CSystemManager& manager() { return *m_part->GetSystemManager(); }
    std::vector<CScoreContext*> Panes() const
    {
        std::vector<CScoreContext*> list;
        for (const auto& pane : panes)
            list.push_back(pane.get());
        return list;
    }

    // Both panes draw the layout, as the window paints after a change.
    void Paint()
    {
        for (const auto& pane : panes) {
            pane->ValidateIfNeeded();
            RecordingCDC paint;
            pane->DrawScore(&paint, nullptr);
        }
    }

    // A quarter note clicked into the first measure of system `position`
    // in the first pane, late in the measure (past the measure rest), on
    // the middle line; true when the click entered it.
    bool Click(int position)
    {
        CScoreContext& pane = *panes.front();
        CMeasure* measure = manager().GetSystemRef(static_cast<unsigned long>(position))->GetMeasureRef(0);
        CENFStaff* line = part().FindENFStaffForMeasure(measure);
        if (line == nullptr)
            return false;
        const int page = score().GetPageNum(line->GetENFSystem()->GetPage());
        // The page shown, drawn as the view paints it before the mouse
        // moves over it.
        pane.SetCurrentPageIndexInScore(page);
        Paint();
        CScoreDC& dc = pane.GetPagesDC();
        dc.SetCurrentStaff(line);
        const int y = dc.GetScaledPosForPitch(0x8004 | CScoreDC::kSelectorOwn);
        int left = line->GetOriginX();
        for (CMeasure* each = line->GetNextMeasure(nullptr); each != nullptr && each != measure;
             each = line->GetNextMeasure(each))
            left += each->GetCurrentWidth();
        const int x = left + measure->GetCurrentWidth() * 4 / 5;
        CPointEx point(CPoint(x, y), CPoint(x, y));
        const std::size_t before = measure->GetVerticalEvents().size();
        const unsigned steps = doc.GetUndoManager().GetUndoStackLength();
        pane.FindActiveOnPage(point, false, 0);
        const long lines = CSystemManager::GetLinesMade();
        const long rectangles = CScoreContext::GetPagesWithRectanglesMade();
        pane.InsertButtonClick(point, true);
        Paint();
        linesMade = CSystemManager::GetLinesMade() - lines;
        rectanglesMade = CScoreContext::GetPagesWithRectanglesMade() - rectangles;
        return doc.GetUndoManager().GetUndoStackLength() == steps + 1 && measure->GetVerticalEvents().size() > before;
    }

    // Undo or redo as the score view steps: the step, the systems it
    // changed (or the whole score) laid out again, then both panes
    // drawing; the lines the layout made are counted.
    void UndoAsTheViewDoes() { StepAsTheViewDoes(true); }
    void RedoAsTheViewDoes() { StepAsTheViewDoes(false); }
    void StepAsTheViewDoes(bool undo)
    {
        CUndoManager& history = doc.GetUndoManager();
        ASSERT_TRUE(undo ? history.Undo() : history.Redo());
        const long lines = CSystemManager::GetLinesMade();
        score().RearrangePagesAfterHistoryStep(history.GetLastStepExtent(), nullptr);
        linesMade = CSystemManager::GetLinesMade() - lines;
        Paint();
    }

    // The layout as the panes draw it now, then as a layout made from
    // nothing gives it.
    std::pair<std::string, std::string> NowAndFromNothing()
    {
        const std::string now = DescribeLayout(score(), Panes());
        score().RearrangePages(m_part);
        Paint();
        return {now, DescribeLayout(score(), Panes())};
    }

    std::vector<std::unique_ptr<CScoreContext>> panes;
    // The lines and the pages' rectangles the last click made.
    long linesMade = 0;
    long rectanglesMade = 0;

private:
    CPart* m_part = nullptr;
};

// The pages kept and made again after a click come out as a layout made
// from nothing: the click early, late, in the last line, a system made
// wider so that its line breaks and every page after it moves, and a
// click after an undo; in two panes at one zoom and at two.
TEST(LayoutAfterEdit, PagesAndRectanglesAfterAnEditMatchALayoutFromNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(LayoutAfterEdit&)> edit;
    };
    const std::vector<Case> cases = {
        {"a note early", [](LayoutAfterEdit& s) { EXPECT_TRUE(s.Click(2)); }},
        {"a note late", [](LayoutAfterEdit& s) { EXPECT_TRUE(s.Click(41)); }},
        {"a note in the last line", [](LayoutAfterEdit& s) { EXPECT_TRUE(s.Click(59)); }},
        {"a note on a page's first line", [](LayoutAfterEdit& s) { EXPECT_TRUE(s.Click(12)); }},
        {"a system made wider breaks its line",
         [](LayoutAfterEdit& s) {
             CSystem* system = s.manager().GetSystemRef(20);
             {
                 CScopedScoreAction action(&s.doc.GetScoreOperator(), 44001);
                 system->Resize(&s.doc.GetScoreOperator(), 16000);
             }
             s.score().RearrangePagesAfterEdit(&s.part(), 20, 20);
             s.Paint();
             EXPECT_EQ(s.part().FindSystem(system)->GetNumOfSystems(), 1);
         }},
        {"a system made narrower joins the line before",
         [](LayoutAfterEdit& s) {
             for (int position : {21, 22}) {
                 CSystem* system = s.manager().GetSystemRef(static_cast<unsigned long>(position));
                 CScopedScoreAction action(&s.doc.GetScoreOperator(), 44001);
                 system->Resize(&s.doc.GetScoreOperator(), 3000);
             }
             s.score().RearrangePagesAfterEdit(&s.part(), 22, 22);
             s.Paint();
         }},
        {"a page's first system made narrow joins the page before",
         [](LayoutAfterEdit& s) {
             CSystem* system = s.manager().GetSystemRef(12);
             ASSERT_EQ(s.part().FindSystem(system)->GetPage(), s.part().GetPage(2));
             {
                 CScopedScoreAction action(&s.doc.GetScoreOperator(), 44001);
                 system->Resize(&s.doc.GetScoreOperator(), 1000);
             }
             s.score().RearrangePagesAfterEdit(&s.part(), 12, 12);
             s.Paint();
             EXPECT_EQ(s.part().FindSystem(system)->GetPage(), s.part().GetPage(1));
         }},
        {"a note after an undo as the view steps back",
         [](LayoutAfterEdit& s) {
             EXPECT_TRUE(s.Click(30));
             s.UndoAsTheViewDoes();
             EXPECT_TRUE(s.Click(4));
         }},
        {"a note after an undo",
         [](LayoutAfterEdit& s) {
             EXPECT_TRUE(s.Click(30));
             ASSERT_TRUE(s.doc.GetUndoManager().Undo());
             s.Paint();
             EXPECT_TRUE(s.Click(4));
         }},
    };
    for (const double secondZoom : {100.0, 67.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(secondZoom));
            LayoutAfterEdit s(60, secondZoom);
            ASSERT_GE(s.part().GetNumberOfPages(), 10);
            c.edit(s);
            const auto [now, fromNothing] = s.NowAndFromNothing();
            EXPECT_EQ(now, fromNothing);
        }
    }
}

// An undo or redo lays out again what it changed: the pages, lines,
// staves, hit rectangles and both panes' drawing records then come out as
// a layout made from nothing, for the undo of a note in the first and in
// the last system and on a page's first line, a redo, a click after
// either, and for the steps that change more than notes (a system made
// wider or narrower, so that the following lines break again, a system
// inserted), which lay the part out from nothing.
TEST(LayoutAfterEdit, PagesAfterAnUndoOrRedoMatchALayoutFromNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(LayoutAfterEdit&)> edit;
    };
    const auto resize = [](LayoutAfterEdit& s, int position, int width) {
        {
            CScopedScoreAction action(&s.doc.GetScoreOperator(), 44001);
            s.manager().GetSystemRef(static_cast<unsigned long>(position))->Resize(&s.doc.GetScoreOperator(), width);
        }
        s.score().RearrangePagesAfterEdit(&s.part(), position, position);
        s.Paint();
    };
    const std::vector<Case> cases = {
        {"the undo of a note in the first system",
         [](LayoutAfterEdit& s) {
             ASSERT_TRUE(s.Click(0));
             s.UndoAsTheViewDoes();
         }},
        {"the undo of a note in the last system",
         [](LayoutAfterEdit& s) {
             ASSERT_TRUE(s.Click(59));
             s.UndoAsTheViewDoes();
         }},
        {"the undo of a note on a page's first line",
         [](LayoutAfterEdit& s) {
             ASSERT_TRUE(s.Click(12));
             s.UndoAsTheViewDoes();
         }},
        {"the redo of a note",
         [](LayoutAfterEdit& s) {
             ASSERT_TRUE(s.Click(33));
             s.UndoAsTheViewDoes();
             s.RedoAsTheViewDoes();
         }},
        {"a note clicked after an undo and a redo",
         [](LayoutAfterEdit& s) {
             ASSERT_TRUE(s.Click(33));
             s.UndoAsTheViewDoes();
             s.RedoAsTheViewDoes();
             ASSERT_TRUE(s.Click(34));
             s.UndoAsTheViewDoes();
             ASSERT_TRUE(s.Click(5));
         }},
        {"the undo of a system made wider breaks the lines again",
         [&](LayoutAfterEdit& s) {
             resize(s, 20, 16000);
             s.UndoAsTheViewDoes();
             EXPECT_EQ(s.part().FindSystem(s.manager().GetSystemRef(20))->GetNumOfSystems(), 2);
         }},
        {"the undo of a system made narrower breaks the lines again",
         [&](LayoutAfterEdit& s) {
             resize(s, 12, 1000);
             ASSERT_EQ(s.part().FindSystem(s.manager().GetSystemRef(12))->GetPage(), s.part().GetPage(1));
             s.UndoAsTheViewDoes();
             EXPECT_EQ(s.part().FindSystem(s.manager().GetSystemRef(12))->GetPage(), s.part().GetPage(2));
         }},
        {"the undo and redo of a system inserted",
         [](LayoutAfterEdit& s) {
             {
                 CScopedScoreAction action(&s.doc.GetScoreOperator(), 44001);
                 ASSERT_NE(s.manager().InsertNewSystem(&s.doc.GetScoreOperator(), 25, false), nullptr);
             }
             s.score().RearrangePages(&s.part());
             s.Paint();
             ASSERT_EQ(s.manager().GetNumOfSystems(), 61U);
             s.UndoAsTheViewDoes();
             EXPECT_EQ(s.manager().GetNumOfSystems(), 60U);
             s.RedoAsTheViewDoes();
             EXPECT_EQ(s.manager().GetNumOfSystems(), 61U);
         }},
    };
    for (const double secondZoom : {100.0, 67.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(secondZoom));
            LayoutAfterEdit s(60, secondZoom);
            ASSERT_GE(s.part().GetNumberOfPages(), 10);
            c.edit(s);
            const auto [now, fromNothing] = s.NowAndFromNothing();
            EXPECT_EQ(now, fromNothing);
        }
    }
}

// The undo and the redo of a note make again the lines of its own pages
// only: the same on a score of 6 pages and of 30.
TEST(LayoutAfterEdit, TheUndoOfANoteMakesTheSameLinesHoweverLongTheScore)
{
    std::vector<long> undone;
    std::vector<long> redone;
    for (const std::size_t systems : {36U, 180U}) {
        LayoutAfterEdit s(systems);
        ASSERT_TRUE(s.Click(8));
        s.UndoAsTheViewDoes();
        undone.push_back(s.linesMade);
        s.RedoAsTheViewDoes();
        redone.push_back(s.linesMade);
    }
    EXPECT_GT(undone[0], 0);
    EXPECT_LE(undone[0], 6);
    EXPECT_EQ(undone[1], undone[0]);
    EXPECT_GT(redone[0], 0);
    EXPECT_LE(redone[0], 6);
    EXPECT_EQ(redone[1], redone[0]);
}

// The click makes again the pages of its own line only, and the second
// pane takes the first pane's rectangles for them: the same work on a
// score of 6 pages and of 30, and again for a click after an undo (the
// systems the undo set up are no edit of the click's).
TEST(LayoutAfterEdit, AClickMakesTheSameLinesAndRectanglesHoweverLongTheScore)
{
    std::vector<long> lines;
    std::vector<long> rectangles;
    for (const std::size_t systems : {36U, 180U}) {
        LayoutAfterEdit s(systems);
        EXPECT_TRUE(s.Click(8));
        lines.push_back(s.linesMade);
        rectangles.push_back(s.rectanglesMade);
        s.UndoAsTheViewDoes();
        EXPECT_TRUE(s.Click(8));
        EXPECT_EQ(s.linesMade, lines.back());
        EXPECT_EQ(s.rectanglesMade, rectangles.back());
    }
    // The page of the line before the edit and the edit's own, at most.
    EXPECT_GT(lines[0], 0);
    EXPECT_LE(lines[0], 6);
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_GT(rectangles[0], 0);
    EXPECT_LE(rectangles[0], 2);
    EXPECT_EQ(rectangles[1], rectangles[0]);
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

// The stem of the note a click entered in the first measure of system
// `position` (its last stem), or null.
CStemChunk* EnteredStem(LayoutAfterEdit& s, int position)
{
    CMeasure* measure = s.manager().GetSystemRef(static_cast<unsigned long>(position))->GetMeasureRef(0);
    CStemChunk* found = nullptr;
    for (CVerticalEventChunk* event : measure->GetVerticalEvents())
        for (CDurationChunk* chunk : event->GetVoices())
            if (auto* stem = dynamic_cast<CStemChunk*>(chunk); stem != nullptr && stem->GetNotes().GetCount() > 0)
                found = stem;
    return found;
}

CNoteChunk* EnteredNote(LayoutAfterEdit& s, int position)
{
    CStemChunk* stem = EnteredStem(s, position);
    return stem != nullptr ? stem->GetNotes().GetNoteOnPos(0) : nullptr;
}

// A spanning symbol made by `make` from the entered stem of system `from`
// to that of system `to` (the measures and logical places of both).
using SpanMaker = std::function<void(CScoreOperator&, CMeasure*, int, CMeasure*, int)>;
void MakeSpan(LayoutAfterEdit& l, CScoreOperator& op, int from, int to, const SpanMaker& make)
{
    CStemChunk* first = EnteredStem(l, from);
    CStemChunk* last = EnteredStem(l, to);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    make(op, l.manager().GetSystemRef(static_cast<unsigned long>(from))->GetMeasureRef(0), first->GetLogicalPos(),
         l.manager().GetSystemRef(static_cast<unsigned long>(to))->GetMeasureRef(0), last->GetLogicalPos());
}

// The entered stems of systems `from` and `to` beamed together.
void BeamStems(LayoutAfterEdit& l, CScoreOperator& op, int from, int to)
{
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(&op, l.manager().GetStaffRef(0));
    ASSERT_NE(beam, nullptr);
    for (int position : {from, to})
        beam->Associate(&op, EnteredStem(l, position));
    beam->GetPitchesFromStems(&op);
    ASSERT_EQ(beam->GetStems().size(), 2U);
}

const SpanMaker kTuplet = [](CScoreOperator& op, CMeasure* m1, int p1, CMeasure* m2, int p2) {
    ASSERT_NE(CTupletChunkData::Create(&op, m1, p1, m2, p2), nullptr);
};
const SpanMaker kOctaveLine = [](CScoreOperator& op, CMeasure* m1, int p1, CMeasure* m2, int p2) {
    ASSERT_NE(CAll8ChunkData::Create(&op, m1, p1, m2, p2, CAll8ChunkData::kAlta), nullptr);
};
const SpanMaker kPedal = [](CScoreOperator& op, CMeasure* m1, int p1, CMeasure* m2, int p2) {
    ASSERT_NE(CLongPedalChunkData::CreateLongPedal(&op, CLongPedalChunkData::kKindLine, m1, p1, m2, p2), nullptr);
};
const SpanMaker kTempoLine = [](CScoreOperator& op, CMeasure* m1, int p1, CMeasure* m2, int p2) {
    ASSERT_NE(CAccelerandoChunkData::Create(&op, m1, p1, m2, p2, CAccelerandoChunkData::kRitardando), nullptr);
};

// Made in an action of its own (no step of the history), then the pages
// laid out from nothing and drawn.
void MakeBeforehand(LayoutAfterEdit& l, const std::function<void(CScoreOperator&)>& make)
{
    CScoreOperator plain(&l.doc, nullptr, &l.doc.GetIdGenerator());
    plain.BeginOperation(0);
    make(plain);
    plain.FinishOperation();
    l.score().RearrangePages(&l.part());
    l.Paint();
}

// The first measure of system `position` begins a key of `count` sharps.
void SetKey(LayoutAfterEdit& l, CScoreOperator& op, int position, int count)
{
    CMeasure* measure = l.manager().GetSystemRef(static_cast<unsigned long>(position))->GetMeasureRef(0);
    ASSERT_NE(measure->SetKeySignature(&op, count, CKeySignatureChunk::kSharps, false), nullptr);
}

// A clef of the type at the logical place of system `position`'s first
// measure.
void InsertClef(LayoutAfterEdit& l, CScoreOperator& op, int position, int place, ClefType type)
{
    CMeasure* measure = l.manager().GetSystemRef(static_cast<unsigned long>(position))->GetMeasureRef(0);
    CClefChunk* clef = CClefChunk::InsertClef(&op, measure, place, op.GetNewID());
    ASSERT_NE(clef, nullptr);
    clef->SetClefType(&op, type);
}

// The clef at the logical place of system `position`'s first measure.
CClefChunk* ClefAt(LayoutAfterEdit& l, int position, int place)
{
    CMeasure* measure = l.manager().GetSystemRef(static_cast<unsigned long>(position))->GetMeasureRef(0);
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CClefChunk::kType && chunk->GetLogicalPos() == place)
            return static_cast<CClefChunk*>(chunk);
    return nullptr;
}

// A time signature of the numbers begins at system `position`.
void InsertTimeSignature(LayoutAfterEdit& l, CScoreOperator& op, int position, int numerator, int denominator)
{
    CSystem* system = l.manager().GetSystemRef(static_cast<unsigned long>(position));
    CTimeSignatureChunk* signature = CTimeSignatureChunk::InsertTimeSignature(&op, system, op.GetNewID());
    ASSERT_NE(signature, nullptr);
    signature->SetNumDenom(&op, numerator, denominator, true);
}

struct StepCase
{
    const char* name;
    std::function<void(LayoutAfterEdit&, CScoreOperator&)> edit;
    // Whether the undo lays out the systems it changed only (else every
    // part from nothing).
    bool local;
    // Whether the edited system (20) plays as long as its content, not
    // locked to its time signature.
    bool unlocked = false;
};

// The case's edit in one action, then the pages laid out from nothing and
// drawn, as a command that lays out the whole part leaves them.
void EditInOneAction(LayoutAfterEdit& s, const StepCase& c)
{
    CScoreOperator& op = s.doc.GetScoreOperator();
    const unsigned steps = s.doc.GetUndoManager().GetUndoStackLength();
    {
        CScopedScoreAction action(&op, 44001);
        c.edit(s, op);
    }
    ASSERT_EQ(s.doc.GetUndoManager().GetUndoStackLength(), steps + 1);
    s.score().RearrangePages(&s.part());
    s.Paint();
}

// The undo and redo of edits of symbols in measures and of spanning
// symbols within a line or over two (across a page's break too) lay out
// the systems they changed, and leave the pages, lines, staves, hit
// rectangles and both panes' drawing records a layout from nothing makes,
// as do those of an event's deletion, in a system locked to its time
// signature and in one as long as its content, and those of a key
// signature or a clef made, changed or deleted (up to the next of its
// kind, or to the end).
TEST(LayoutAfterEdit, TheUndoAndRedoOfSymbolsMatchALayoutFromNothing)
{
    const std::vector<StepCase> cases = {
        {"an articulation",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             EnteredStem(l, 20)->InsertArticulation(&op, kArticulationAccent, true);
         },
         true},
        {"an accidental",
         [](LayoutAfterEdit& l, CScoreOperator& op) { EnteredNote(l, 20)->ChangeAccidental(&op, kAccidentalSharp); },
         true},
        {"a dynamic mark",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             ASSERT_NE(CDynaSymbolChunk::Create(&op, l.manager().GetSystemRef(20)->GetMeasureRef(0), 3, 2000), nullptr);
         },
         true},
        {"a text",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             ASSERT_NE(CTextChunk::Create(&op, l.manager().GetSystemRef(20)->GetMeasureRef(0), 2000), nullptr);
         },
         true},
        {"a slur within a line",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             CMeasure* first = l.manager().GetSystemRef(20)->GetMeasureRef(0);
             CMeasure* last = l.manager().GetSystemRef(21)->GetMeasureRef(0);
             ASSERT_NE(CSlurChunkData::Create(&op, first, EnteredStem(l, 20)->GetLogicalPos(), last,
                                              EnteredStem(l, 21)->GetLogicalPos()),
                       nullptr);
         },
         true},
        {"a slur over a page's break",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             CMeasure* first = l.manager().GetSystemRef(11)->GetMeasureRef(0);
             CMeasure* last = l.manager().GetSystemRef(12)->GetMeasureRef(0);
             ASSERT_NE(CSlurChunkData::Create(&op, first, EnteredStem(l, 11)->GetLogicalPos(), last,
                                              EnteredStem(l, 12)->GetLogicalPos()),
                       nullptr);
         },
         true},
        {"a hairpin over a page's break",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             CMeasure* first = l.manager().GetSystemRef(11)->GetMeasureRef(0);
             CMeasure* last = l.manager().GetSystemRef(12)->GetMeasureRef(0);
             ASSERT_NE(CHairpinChunkData::Create(&op, first, 0, last, 6000, kLongChunkCrescendo), nullptr);
         },
         true},
        {"a tie within a line",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             CNoteChunk* note = EnteredNote(l, 20);
             ASSERT_TRUE(note->CanInsertTie());
             ASSERT_NE(note->InsertTie(&op, true), nullptr);
         },
         true},
        {"a slur over a page's break deleted",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             CLongChunkData* slur = nullptr;
             {
                 // Made and laid out in an action of its own first.
                 CScoreOperator plain(&l.doc, nullptr, &l.doc.GetIdGenerator());
                 plain.BeginOperation(0);
                 slur = CSlurChunkData::Create(&plain, l.manager().GetSystemRef(11)->GetMeasureRef(0),
                                               EnteredStem(l, 11)->GetLogicalPos(),
                                               l.manager().GetSystemRef(12)->GetMeasureRef(0),
                                               EnteredStem(l, 12)->GetLogicalPos());
                 plain.FinishOperation();
             }
             ASSERT_NE(slur, nullptr);
             l.score().RearrangePages(&l.part());
             l.Paint();
             ASSERT_TRUE(slur->Remove(&op, nullptr));
         },
         true},
        {"a tie to the next line's note",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             CNoteChunk* note = EnteredNote(l, 11);
             ASSERT_TRUE(note->CanInsertTie());
             ASSERT_NE(note->InsertTie(&op, false, false), nullptr);
         },
         true},
        {"a beam within a line", [](LayoutAfterEdit& l, CScoreOperator& op) { BeamStems(l, op, 20, 21); }, true},
        {"a beam over a page's break", [](LayoutAfterEdit& l, CScoreOperator& op) { BeamStems(l, op, 11, 12); },
         true},
        {"a tuplet within a line", [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 20, 21, kTuplet); },
         true},
        {"a tuplet over a page's break",
         [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 11, 12, kTuplet); }, true},
        {"an octave line within a line",
         [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 20, 21, kOctaveLine); }, true},
        {"an octave line over a page's break",
         [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 11, 12, kOctaveLine); }, true},
        {"a pedal within a line", [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 20, 21, kPedal); },
         true},
        {"a pedal over a page's break",
         [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 11, 12, kPedal); }, true},
        {"a tempo line within a line",
         [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 20, 21, kTempoLine); }, true},
        {"a tempo line over a page's break",
         [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 11, 12, kTempoLine); }, true},
        {"an octave line over a page's break deleted",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             CLongChunkData* line = nullptr;
             {
                 // Made and laid out in an action of its own first.
                 CScoreOperator plain(&l.doc, nullptr, &l.doc.GetIdGenerator());
                 plain.BeginOperation(0);
                 line = CAll8ChunkData::Create(&plain, l.manager().GetSystemRef(11)->GetMeasureRef(0),
                                               EnteredStem(l, 11)->GetLogicalPos(),
                                               l.manager().GetSystemRef(12)->GetMeasureRef(0),
                                               EnteredStem(l, 12)->GetLogicalPos(), CAll8ChunkData::kBassa);
                 plain.FinishOperation();
             }
             ASSERT_NE(line, nullptr);
             l.score().RearrangePages(&l.part());
             l.Paint();
             ASSERT_TRUE(line->Remove(&op, nullptr));
         },
         true},
        {"a key signature", [](LayoutAfterEdit& l, CScoreOperator& op) { SetKey(l, op, 20, 3); }, true},
        {"a key signature on a page's first line", [](LayoutAfterEdit& l, CScoreOperator& op) { SetKey(l, op, 12, 3); },
         true},
        {"a key signature followed by another",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) { SetKey(l, plain, 26, 1); });
             SetKey(l, op, 20, 4);
         },
         true},
        {"a key signature changed before another",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) {
                 SetKey(l, plain, 20, 2);
                 SetKey(l, plain, 26, 1);
             });
             SetKey(l, op, 20, 6);
         },
         true},
        {"a key signature deleted before another",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) {
                 SetKey(l, plain, 12, 2);
                 SetKey(l, plain, 20, 5);
             });
             CKeySignatureChunk* key = l.manager().GetSystemRef(12)->GetMeasureRef(0)->GetKeySignature();
             ASSERT_NE(key, nullptr);
             ASSERT_TRUE(key->Remove(&op, nullptr));
         },
         true},
        {"a clef inside a measure",
         [](LayoutAfterEdit& l, CScoreOperator& op) { InsertClef(l, op, 20, 4000, kClefBass); }, true},
        {"a clef on a page's first line",
         [](LayoutAfterEdit& l, CScoreOperator& op) { InsertClef(l, op, 12, 0, kClefAlto); }, true},
        {"a clef followed by another",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) { InsertClef(l, plain, 26, 0, kClefTreble); });
             InsertClef(l, op, 20, 0, kClefBass);
         },
         true},
        {"a clef changed before another",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) {
                 InsertClef(l, plain, 20, 4000, kClefBass);
                 InsertClef(l, plain, 26, 0, kClefTreble);
             });
             CClefChunk* clef = ClefAt(l, 20, 4000);
             ASSERT_NE(clef, nullptr);
             clef->SetClefType(&op, kClefTenor);
         },
         true},
        {"a clef deleted before another",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) {
                 InsertClef(l, plain, 11, 0, kClefBass);
                 InsertClef(l, plain, 21, 0, kClefTreble);
             });
             CClefChunk* clef = ClefAt(l, 11, 0);
             ASSERT_NE(clef, nullptr);
             ASSERT_TRUE(clef->Remove(&op, nullptr));
         },
         true},
        // A time signature's numbers changed for others of the same bar
        // length keep every later time; other lengths, or a signature made
        // or deleted, move them, and lay the part out from nothing.
        {"a time signature's numbers for the same bars before another",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) {
                 InsertTimeSignature(l, plain, 12, 4, 4);
                 InsertTimeSignature(l, plain, 21, 3, 4);
             });
             l.manager().GetSystemRef(12)->GetTimeSignature()->SetNumDenom(&op, 2, 2, true);
         },
         true},
        {"a time signature's symbol form",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) { InsertTimeSignature(l, plain, 20, 4, 4); });
             l.manager().GetSystemRef(20)->GetTimeSignature()->SetNumDenom(&op, 4, 0, true);
         },
         true},
        {"a time signature hidden",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) { InsertTimeSignature(l, plain, 20, 3, 4); });
             l.manager().GetSystemRef(20)->GetTimeSignature()->SetHidden(&op, true);
         },
         true},
        {"a time signature of other bars",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) { InsertTimeSignature(l, plain, 20, 4, 4); });
             l.manager().GetSystemRef(20)->GetTimeSignature()->SetNumDenom(&op, 3, 4, true);
         },
         false},
        {"a time signature made", [](LayoutAfterEdit& l, CScoreOperator& op) { InsertTimeSignature(l, op, 20, 3, 4); },
         false},
        // The event shown again by the undo is laid out in its own system
        // (one locked to its time signature keeps its length, and one as
        // long as its content is laid out with every system after it).
        {"an event deleted",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             CVerticalEventChunk* event = EnteredStem(l, 20)->GetVe();
             ASSERT_NE(event, nullptr);
             ASSERT_TRUE(event->Remove(&op, nullptr));
         },
         true},
        {"an event deleted in a system as long as its content",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             CVerticalEventChunk* event = EnteredStem(l, 20)->GetVe();
             ASSERT_NE(event, nullptr);
             ASSERT_TRUE(event->Remove(&op, nullptr));
         },
         true, true},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Notes in systems 11, 12 (a page's first line), 20 and 21.
        LayoutAfterEdit s(60);
        ASSERT_GE(s.part().GetNumberOfPages(), 10);
        if (c.unlocked) {
            s.manager().GetSystemRef(20)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
            s.score().RearrangePages(&s.part());
            s.Paint();
        }
        for (int position : {11, 12, 20, 21})
            ASSERT_TRUE(s.Click(position)) << position;
        EditInOneAction(s, c);
        CUndoManager& history = s.doc.GetUndoManager();
        for (const bool undo : {true, false}) {
            SCOPED_TRACE(undo ? "undo" : "redo");
            s.StepAsTheViewDoes(undo);
            EXPECT_EQ(history.GetLastStepExtent().IsWhole(), !c.local);
            const auto [now, fromNothing] = s.NowAndFromNothing();
            EXPECT_EQ(now, fromNothing) << FirstLineDifference(now, fromNothing);
        }
    }
}

// The undo and the redo of a slur over two lines, a dynamic mark and an
// articulation make again the lines of their own pages only: the same on a
// score of 6 pages and of 30 (every line of the part twice before).
TEST(LayoutAfterEdit, TheUndoOfASymbolMakesTheSameLinesHoweverLongTheScore)
{
    const std::vector<StepCase> cases = {
        {"a slur over two lines",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             ASSERT_NE(CSlurChunkData::Create(&op, l.manager().GetSystemRef(9)->GetMeasureRef(0),
                                              EnteredStem(l, 9)->GetLogicalPos(),
                                              l.manager().GetSystemRef(10)->GetMeasureRef(0),
                                              EnteredStem(l, 10)->GetLogicalPos()),
                       nullptr);
         },
         true},
        {"a dynamic mark",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             ASSERT_NE(CDynaSymbolChunk::Create(&op, l.manager().GetSystemRef(9)->GetMeasureRef(0), 3, 2000), nullptr);
         },
         true},
        {"an articulation",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             EnteredStem(l, 9)->InsertArticulation(&op, kArticulationAccent, true);
         },
         true},
        {"a beam over two lines", [](LayoutAfterEdit& l, CScoreOperator& op) { BeamStems(l, op, 9, 10); }, true},
        {"a tuplet over two lines", [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 9, 10, kTuplet); },
         true},
        {"an octave line over two lines",
         [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 9, 10, kOctaveLine); }, true},
        {"a pedal over two lines", [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 9, 10, kPedal); },
         true},
        {"a tempo line over two lines",
         [](LayoutAfterEdit& l, CScoreOperator& op) { MakeSpan(l, op, 9, 10, kTempoLine); }, true},
        {"a key signature followed by another",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) { SetKey(l, plain, 12, 1); });
             SetKey(l, op, 9, 3);
         },
         true},
        {"a clef followed by another",
         [](LayoutAfterEdit& l, CScoreOperator& op) {
             MakeBeforehand(l, [&](CScoreOperator& plain) { InsertClef(l, plain, 12, 0, kClefTreble); });
             InsertClef(l, op, 9, 2000, kClefBass);
         },
         true},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<long> undone;
        std::vector<long> redone;
        for (const std::size_t systems : {36U, 180U}) {
            LayoutAfterEdit s(systems);
            ASSERT_TRUE(s.Click(9));
            ASSERT_TRUE(s.Click(10));
            EditInOneAction(s, c);
            s.UndoAsTheViewDoes();
            undone.push_back(s.linesMade);
            s.RedoAsTheViewDoes();
            redone.push_back(s.linesMade);
        }
        EXPECT_GT(undone[0], 0);
        EXPECT_LE(undone[0], 6);
        EXPECT_EQ(undone[1], undone[0]);
        EXPECT_GT(redone[0], 0);
        EXPECT_LE(redone[0], 6);
        EXPECT_EQ(redone[1], redone[0]);
    }
}

} // namespace
} // namespace qn::test
