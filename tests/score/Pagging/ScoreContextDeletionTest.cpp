// Deleting and hiding with the editing context: a click in delete mode on a
// symbol, with the palettes' tool, removes what the tool names; each change
// is undone and redone to the same saved bytes, and the hit rectangle never
// outlives its symbol.
#include "../Drawing/ScoreDCTestSupport.h"
#include "../Structure/StructureTestSupport.h"
#include "PaggingTestSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/RelativeDynamicChunkData.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr uint32_t kDeleteMode = 0x40;
constexpr uint8_t kToolOn = CEMFPalettes::kTool | CEMFPalettes::kChecked | CEMFPalettes::kEnabled;

class NoDrawingHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return &dc; }
    void ReleaseDrawingContext(CDC*) override {}
    bool DeleteMidiEvent(CMidiTrackEvent*, CScoreOperator*) override
    {
        ++midiDeletions;
        return true;
    }
    RecordingCDC dc;
    int midiDeletions = 0;
};

// The context over a laid-out score, in delete mode, clicking at symbols.
class DeletionContext
{
public:
    DeletionContext(CScore& score, CScoreOperator& op) : context(&score, &op, nullptr)
    {
        CEMFPalettes::GetInstance()->Reset();
        CEMFPalettes::SetKeyStateReader({});
        CEMFPalettes::GetInstance()->Flags(0xFFFFFFFF, kDeleteMode);
        context.SetZoom(100.0);
        context.SetHost(&host);
        Settle();
    }
    ~DeletionContext() { CEMFPalettes::GetInstance()->Reset(); }
    // The layout renewed and drawn, as the view paints before the mouse
    // moves over it.
    void Settle()
    {
        context.Validate_Correct();
        RecordingCDC paint;
        context.DrawScore(&paint, nullptr);
    }
    static void Tool(unsigned command)
    {
        CEMFPalettes::GetInstance()->UncheckAll(1);
        if (command != 0)
            CEMFPalettes::GetInstance()->SetCommandState(command, kToolOn);
    }
    // The middle of a rectangle as a click point.
    CPointEx PointOver(const CStaffRect* rect)
    {
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(rect->m_pStaff);
        const int pitchEx = (rect->m_nTop + rect->m_nBottom) / 2;
        const int y = dc.GetScaledPosForPitch((pitchEx / 256) | CScoreDC::kSelectorOwn);
        const int x = rect->m_pStaff->GetOriginX() + (rect->m_nLeft + rect->m_nRight) / 2;
        return CPointEx(CPoint(x, y), CPoint(x, y));
    }
    // A point at a staff pitch of the staff, at the middle of the measure.
    CPointEx PointAt(CENFStaff* staff, const CMeasure* measure, int pitch)
    {
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(staff);
        const int y = dc.GetScaledPosForPitch(pitch | CScoreDC::kSelectorOwn);
        for (int x = staff->GetOriginX(); x < staff->GetOriginX() + 40000; x += 50) {
            CMeasure* found = nullptr;
            int local = 0;
            if (staff->FindMeasureForScreenX(x, found, local, false) && found == measure &&
                local > measure->GetCurrentWidth() / 2)
                return CPointEx(CPoint(x, y), CPoint(x, y));
        }
        ADD_FAILURE() << "the measure is not on the staff";
        return CPointEx(CPoint(0, y), CPoint(0, y));
    }
    // The mouse over the rectangle, then the click; false when the hit test
    // did not take the rectangle's symbol.
    bool Click(const CStaffRect* rect)
    {
        const CPointEx point = PointOver(rect);
        CChunk* chunk = rect->GetChunk();
        context.FindActiveOnPage(point, false, 1);
        if (context.m_pCurRect == nullptr || context.m_pCurRect->GetChunk() != chunk)
            return false;
        CPointEx click = point;
        context.DeleteButtonClick(click);
        return true;
    }
    bool Click(CChunk* chunk) { return Click(chunk->GetSingleStaffRect()); }
    // The rectangle made the current one as a hit test leaves it, then the
    // click at its middle.
    void ClickOnCurrent(CStaffRect* rect)
    {
        context.m_pCurRect = rect;
        CPointEx point = PointOver(rect);
        context.DeleteButtonClick(point);
    }
    // A click at a point over no symbol.
    void ClickAt(CPointEx point)
    {
        context.FindActiveOnPage(point, false, 1);
        context.DeleteButtonClick(point);
    }

    NoDrawingHost host;
    CScoreContext context;
};

// The first rectangle of the chunk with one of the flags, or null.
CStaffRect* RectWith(const CChunk* chunk, unsigned flags)
{
    for (int index : chunk->GetRects())
        if (CStaffRect* rect = chunk->GetRectPool()->Get(index))
            if ((rect->m_nFlags & flags) != 0)
                return rect;
    return nullptr;
}

int EventCount(const CMeasure* measure)
{
    int count = 0;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        count += chunk->GetType() == CVerticalEventChunk::kType ? 1 : 0;
    return count;
}

// After a do: undo gives the bytes of before, redo those of after, however
// many steps the click made.
void ExpectStepsUndone(CScore& score, CUndoManager& undo, unsigned steps, const std::function<void()>& change)
{
    const std::vector<char> before = SaveBytes(score);
    const unsigned recorded = undo.GetUndoStackLength();
    change();
    const std::vector<char> after = SaveBytes(score);
    ASSERT_EQ(undo.GetUndoStackLength(), recorded + steps);
    EXPECT_NE(after, before);
    for (unsigned i = 0; i < steps; ++i)
        ASSERT_TRUE(undo.Undo());
    const std::vector<char> undone = SaveBytes(score);
    EXPECT_TRUE(undone == before) << "undo: " << FirstDifference(undone, before);
    for (unsigned i = 0; i < steps; ++i)
        ASSERT_TRUE(undo.Redo());
    const std::vector<char> redone = SaveBytes(score);
    EXPECT_TRUE(redone == after) << "redo: " << FirstDifference(redone, after);
    ExpectSoundGrid(score);
}

class DeletionTest : public ::testing::Test
{
protected:
    CScoreContext& context() { return d.context; }
    // A stem of a fresh event in the treble's third measure.
    CStemChunk* NewStem(int x, std::vector<int> pitches, ArticulationType mark = kArticulationNone, int dots = 0)
    {
        CStemChunk* stem = s.Note(0, 2, x, kQuarter, pitches, dots, mark);
        s.Settle();
        s.score().RearrangePages(&s.part());
        d.Settle();
        return stem;
    }
    TwoStaffScore s;
    DeletionContext d{s.score(), s.op()};
};

TEST_F(DeletionTest, OnlyTheLastStemOfAnEventTakesTheEventWithIt)
{
    struct Case
    {
        const char* name;
        bool secondVoice;
        int eventsLeft;  // events of the measure after the click, of 7 + 1
    };
    const Case cases[] = {{"the only stem", false, 7}, {"one of two stems", true, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoStaffScore score;
        DeletionContext click(score.score(), score.op());
        CStemChunk* stem = score.Note(0, 2, 1500, kQuarter, {0x8006});
        if (c.secondVoice)
            score.AddNote(score.AddStem(stem->GetVe(), 1, kQuarter), 0x7FFE);
        score.Settle();
        score.score().RearrangePages(&score.part());
        click.Settle();
        CMeasure* measure = score.measureOf(0, 2);
        ASSERT_EQ(EventCount(measure), 8);
        DeletionContext::Tool(16403);  // a quarter note
        ExpectStepsUndone(score.score(), score.undo(), 1, [&] {
            ASSERT_TRUE(click.Click(stem));
            EXPECT_EQ(click.context.m_pCurRect, nullptr);
            EXPECT_EQ(EventCount(measure), c.eventsLeft);
        });
        EXPECT_EQ(score.undo().GetLastOperation()->GetCaptionID(), 44011u);
    }
}

TEST_F(DeletionTest, TheLastNoteheadTakesItsStemAndEvent)
{
    CStemChunk* chord = NewStem(1500, {0x8002, 0x8006});
    CStemChunk* single = NewStem(19000, {0x8004});
    CMeasure* measure = s.measureOf(0, 2);
    const int events = EventCount(measure);
    DeletionContext::Tool(CScoreContext::kClusterCommand);
    ExpectStepsUndone(s.score(), s.undo(), 1, [&] {
        ASSERT_TRUE(d.Click(chord->GetNotes().GetList().front()));
        EXPECT_EQ(context().m_pCurRect, nullptr);
        EXPECT_EQ(chord->GetNotesCount(), 1);
        EXPECT_EQ(EventCount(measure), events);
    });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44008u);
    d.Settle();
    ExpectStepsUndone(s.score(), s.undo(), 1, [&] {
        ASSERT_TRUE(d.Click(single->GetNotes().GetList().front()));
        EXPECT_EQ(EventCount(measure), events - 1);
    });
}

TEST_F(DeletionTest, WithNoToolAnArticulationRectangleLosesItsMarksAndTheStemStays)
{
    CStemChunk* stem = NewStem(1500, {0x8004}, kArticulationStaccato);
    CMeasure* measure = s.measureOf(0, 2);
    const int events = EventCount(measure);
    CStaffRect* marks = RectWith(stem, CStaffRect::kTopArticulationZone | CStaffRect::kBottomArticulationZone);
    ASSERT_NE(marks, nullptr);
    DeletionContext::Tool(0);
    ExpectStepsUndone(s.score(), s.undo(), 1, [&] {
        ASSERT_TRUE(d.Click(marks));
        EXPECT_EQ(context().m_pCurRect, nullptr);
        EXPECT_EQ(EventCount(measure), events);
        EXPECT_EQ(stem->GetArticulation().GetByte(CStemArticulation::kStaccato), 0);
    });
    d.Settle();
    // The stem itself with no tool: the stem goes.
    ExpectStepsUndone(s.score(), s.undo(), 1, [&] {
        ASSERT_TRUE(d.Click(stem));
        EXPECT_EQ(EventCount(measure), events - 1);
    });
}

TEST_F(DeletionTest, AnArticulationToolClearsItsOwnKindOnly)
{
    CStemChunk* stem = NewStem(1500, {0x8004}, kArticulationStaccato);
    stem->InsertArticulation(nullptr, kArticulationAccent, true);
    d.Settle();
    DeletionContext::Tool(16437);  // Accent
    ExpectStepsUndone(s.score(), s.undo(), 1, [&] { ASSERT_TRUE(d.Click(stem)); });
    EXPECT_EQ(stem->GetArticulation().GetByte(CStemArticulation::kAccent), 0);
    EXPECT_NE(stem->GetArticulation().GetByte(CStemArticulation::kStaccato), 0);
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44042u);
}

TEST_F(DeletionTest, OnASelectedStemEverySelectedStemLosesAllItsArticulations)
{
    CStemChunk* first = NewStem(1500, {0x8004}, kArticulationStaccato);
    CStemChunk* second = NewStem(19000, {0x8004}, kArticulationTenuto);
    first->InsertArticulation(nullptr, kArticulationAccent, true);
    CStemChunk* unselected = NewStem(20500, {0x8003}, kArticulationStaccato);
    first->Select();
    second->Select();
    DeletionContext::Tool(16434);  // Staccato
    ExpectStepsUndone(s.score(), s.undo(), 1, [&] { ASSERT_TRUE(d.Click(first)); });
    for (CStemChunk* stem : {first, second})
        for (auto field : {CStemArticulation::kStaccato, CStemArticulation::kAccent, CStemArticulation::kTenuto})
            EXPECT_EQ(stem->GetArticulation().GetByte(field), 0);
    EXPECT_NE(unselected->GetArticulation().GetByte(CStemArticulation::kStaccato), 0);
}

TEST_F(DeletionTest, DotsNeverGoBelowNone)
{
    struct Case
    {
        unsigned tool;
        int dots;
        int left;
    };
    const Case cases[] = {{16432, 2, 1}, {16432, 1, 0}, {16433, 2, 0}, {16433, 1, 0}, {16432, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tool) + " on " + std::to_string(c.dots) + " dots");
        TwoStaffScore score;
        DeletionContext click(score.score(), score.op());
        CStemChunk* stem = score.Note(0, 2, 1500, kQuarter, {0x8004}, c.dots);
        score.Settle();
        score.score().RearrangePages(&score.part());
        click.Settle();
        DeletionContext::Tool(c.tool);
        if (c.dots == c.left) {
            const std::vector<char> before = SaveBytes(score.score());
            ASSERT_TRUE(click.Click(stem));
            EXPECT_TRUE(SaveBytes(score.score()) == before);
        } else {
            ExpectStepsUndone(score.score(), score.undo(), 1, [&] { ASSERT_TRUE(click.Click(stem)); });
        }
        EXPECT_EQ(stem->GetNumDots(), c.left);
    }
}

TEST_F(DeletionTest, HidingTogglesAsOneStep)
{
    CStemChunk* stem = NewStem(1500, {0x8004});
    DeletionContext::Tool(0);
    CEMFPalettes::GetInstance()->Flags(0xFFFFFFFF, CScoreContext::kInsertMode | CEMFPalettes::kModeHidden);
    CPointEx point = d.PointOver(stem->GetSingleStaffRect());
    for (bool hidden : {true, false}) {
        ExpectStepsUndone(s.score(), s.undo(), 1, [&] {
            context().FindActiveOnPage(point, false, 1);
            ASSERT_NE(context().m_pCurRect, nullptr);
            context().HideSelectedSymbol(point);
            EXPECT_EQ(stem->IsHidden(), hidden);
        });
        EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44115u);
    }
}

// --- Grand-staff partners -------------------------------------------------------

class PartnerTest : public DeletionTest
{
protected:
    void ActiveStaffOnly(bool on) { s.score().GetDocProperties()->SetPropertyValue_bool(8388, on); }
    // A mark in the treble's second measure below the staff, with its
    // hidden copy in the bass.
    CDynaSymbolChunk* MarkWithCopy()
    {
        CDynaSymbolChunk* mark = s.AddDynamics(s.measureOf(0, 1), 9000, 6);
        mark->SetBasePitchExDirect(0x87FFC00);
        s.Settle();
        s.manager().CreateDynaSymbolChunkForGrandStaff(&s.op(), mark);
        s.Settle();
        s.score().RearrangePages(&s.part());
        d.Settle();
        return mark;
    }
    int Marks(int staff)
    {
        int count = 0;
        for (const CMeasureChunk* chunk : s.measureOf(staff, 1)->GetChunks())
            count += chunk->GetType() == CDynaSymbolChunk::kType ? 1 : 0;
        return count;
    }
};

TEST_F(PartnerTest, TheHiddenCopyOfADynamicGoesAsASecondStep)
{
    CDynaSymbolChunk* mark = MarkWithCopy();
    ASSERT_EQ(Marks(1), 1);
    ActiveStaffOnly(false);
    DeletionContext::Tool(mark->GetMainCommand(mark->GetSingleStaffRect()));
    ExpectStepsUndone(s.score(), s.undo(), 2, [&] {
        ASSERT_TRUE(d.Click(mark));
        EXPECT_EQ(Marks(0), 0);
        EXPECT_EQ(Marks(1), 0);
        EXPECT_EQ(context().m_pCurRect, nullptr);
    });
}

TEST_F(PartnerTest, ActiveStaffOnlyKeepsTheCopy)
{
    CDynaSymbolChunk* mark = MarkWithCopy();
    ActiveStaffOnly(true);
    DeletionContext::Tool(mark->GetMainCommand(mark->GetSingleStaffRect()));
    ExpectStepsUndone(s.score(), s.undo(), 1, [&] {
        ASSERT_TRUE(d.Click(mark));
        EXPECT_EQ(Marks(0), 0);
        EXPECT_EQ(Marks(1), 1);
    });
}

TEST_F(PartnerTest, OnlyAnExactHairpinCopyGoesWithIt)
{
    struct Case
    {
        const char* name;
        int endPermill;  // of the copy; 0: as the original
        bool removed;
    };
    const Case cases[] = {{"exact copy", 0, true}, {"other end value", 700, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoStaffScore score;
        score.score().GetDocProperties()->SetPropertyValue_bool(8388, false);
        score.op().BeginOperation(0);
        CHairpinChunkData* hairpin = CHairpinChunkData::Create(&score.op(), score.measureOf(0, 0), 3000,
                                                               score.measureOf(0, 0), 15000, 1);
        score.op().FinishOperation();
        ASSERT_NE(hairpin, nullptr);
        score.Settle();
        score.manager().CreateDynaLongChunkForGrandStaff(&score.op(), hairpin->GetBeginChunk());
        // The spans get their pieces with the lines.
        score.score().RearrangePages(&score.part());
        CRelativeDynamicChunkData* copy = nullptr;
        for (CMeasureChunk* chunk : score.measureOf(1, 0)->GetChunks())
            if (chunk->GetType() == CHairpinChunkData::kPieceType)
                if (auto* data = dynamic_cast<CRelativeDynamicChunkData*>(static_cast<CLongChunk*>(chunk)->GetData()))
                    if (data != hairpin)
                        copy = data;
        ASSERT_NE(copy, nullptr);
        if (c.endPermill != 0)
            copy->SetEndPermill(c.endPermill);
        score.Settle();
        score.score().RearrangePages(&score.part());
        DeletionContext click(score.score(), score.op());
        CChunk* piece = nullptr;
        for (CMeasureChunk* chunk : score.measureOf(0, 0)->GetChunks())
            if (chunk->GetType() == CHairpinChunkData::kPieceType)
                piece = chunk;
        ASSERT_NE(piece, nullptr);
        DeletionContext::Tool(piece->GetMainCommand(piece->GetSingleStaffRect()));
        const unsigned steps = c.removed ? 2 : 1;
        ExpectStepsUndone(score.score(), score.undo(), steps, [&] { ASSERT_TRUE(click.Click(piece)); });
        int left = 0;
        for (CMeasureChunk* chunk : score.measureOf(1, 0)->GetChunks())
            left += chunk->GetType() == CHairpinChunkData::kPieceType ? 1 : 0;
        EXPECT_EQ(left, c.removed ? 0 : 1);
    }
}

// --- Barlines and markings under a click ----------------------------------------

// Two lines of one system each, one staff.
class LineEndTest : public ::testing::Test
{
protected:
    LineEndTest()
    {
        m_part = layout.AddPart({10000, 10000});
        layout.score().RearrangePages(m_part);
        d = std::make_unique<DeletionContext>(layout.score(), layout.doc.GetScoreOperator());
    }
    CBarlineChunk* SharedBarline() { return m_part->GetSystemManager()->GetFirstSystem()->GetEndBarline(); }
    int Systems() { return static_cast<int>(m_part->GetSystemManager()->GetNumOfSystems()); }
    LayoutScore layout;
    CPart* m_part = nullptr;
    std::unique_ptr<DeletionContext> d;
};

TEST_F(LineEndTest, ABarlineEndingALineAsksFirstCancelKeepsIt)
{
    ASSERT_EQ(Layout(*m_part), "1 1");
    CStaffRect* rect = RectWith(SharedBarline(), CMeasure::kRectLineEnd);
    ASSERT_NE(rect, nullptr);
    std::vector<std::string> asked;
    int answer = 2;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        asked.push_back(request.text.toStdString());
        EXPECT_EQ(request.type, 65u);
        return QVariant(answer);
    });
    DeletionContext::Tool(0);
    const std::vector<char> before = SaveBytes(layout.score());
    const unsigned recorded = layout.doc.GetUndoManager().GetUndoStackLength();
    d->ClickOnCurrent(rect);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("Removing a barline at the end of a system", 0), 0u) << asked[0];
    EXPECT_TRUE(SaveBytes(layout.score()) == before);
    EXPECT_EQ(layout.doc.GetUndoManager().GetUndoStackLength(), recorded);
    EXPECT_EQ(d->context.m_pCurRect, nullptr);

    answer = 1;
    d->Settle();
    rect = RectWith(SharedBarline(), CMeasure::kRectLineEnd);
    ASSERT_NE(rect, nullptr);
    ExpectStepsUndone(layout.score(), layout.doc.GetUndoManager(), 1, [&] {
        d->ClickOnCurrent(rect);
        EXPECT_EQ(Systems(), 1);
    });
    EXPECT_EQ(layout.doc.GetUndoManager().GetLastOperation()->GetCaptionID(), 44049u);
}

TEST_F(LineEndTest, TheBarlinesThatStartAndEndThePartAreNotDeleted)
{
    CSystemManager* manager = m_part->GetSystemManager();
    CBarlineChunk* first = manager->GetFirstSystem()->GetBegBarline();
    CBarlineChunk* last = manager->GetSystemRef(manager->GetNumOfSystems() - 1)->GetEndBarline();
    int asked = 0;
    ScopedModalAnswerer answerer([&](const ModalRequest&) {
        ++asked;
        return QVariant(1);
    });
    DeletionContext::Tool(0);
    for (CBarlineChunk* barline : {first, last}) {
        ASSERT_NE(barline, nullptr);
        d->Settle();
        CStaffRect* rect = RectWith(barline, ~0U);
        // A barline drawn without a rectangle of its own: one made as a hit
        // test would leave it.
        CStaffRect made;
        if (rect == nullptr) {
            made.SetChunk(barline);
            made.m_nFlags = barline == first ? CMeasure::kRectLineStart : CMeasure::kRectLineEnd;
            rect = &made;
        }
        const std::vector<char> before = SaveBytes(layout.score());
        const unsigned recorded = layout.doc.GetUndoManager().GetUndoStackLength();
        d->context.m_pCurRect = rect;
        d->context.DeleteBarline(rect);
        EXPECT_TRUE(SaveBytes(layout.score()) == before);
        EXPECT_EQ(layout.doc.GetUndoManager().GetUndoStackLength(), recorded);
        EXPECT_EQ(Systems(), 2);
    }
    EXPECT_EQ(asked, 0);
}

TEST_F(LineEndTest, AClickOnTheStaffLinesRemovesRepeatLastAndMultiRest)
{
    CSystem* first = m_part->GetSystemManager()->GetFirstSystem();
    CMeasure* measure = first->GetMeasureRef(0);
    measure->SetRepeatLastMeasureDirect(true);
    first->SetMultiRest(4);
    layout.score().RearrangePages(m_part);
    DeletionContext::Tool(0);
    struct Case
    {
        int pitch;
        bool removes;
    };
    // One step beyond the lines still counts, two do not.
    const Case cases[] = {{0x800B, false}, {0x7FFD, false}, {0x8009, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        d->Settle();
        // Every click lays the pages out anew: the staff of the last one
        // is gone.
        CENFStaff* staff = m_part->GetPage(0)->GetENFSystem(0)->GetStaff(0);
        const CPointEx point = d->PointAt(staff, measure, c.pitch);
        if (!c.removes) {
            const std::vector<char> before = SaveBytes(layout.score());
            d->ClickAt(point);
            EXPECT_TRUE(SaveBytes(layout.score()) == before);
            continue;
        }
        ExpectStepsUndone(layout.score(), layout.doc.GetUndoManager(), 2, [&] {
            d->ClickAt(point);
            EXPECT_FALSE(measure->IsRepeatLast());
            EXPECT_EQ(first->GetMultiRest(), 0);
        });
    }
}

} // namespace
} // namespace qn::test
