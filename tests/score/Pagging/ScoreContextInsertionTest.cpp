// The editing context's insertion dispatch: a click in insert mode with a
// palette tool makes the barline, ending, clef, signature, jump, symbol,
// mark, tie or marking of that tool at the clicked place; each change is
// one undo step whose caption the undo list shows, undone and redone to the
// same saved bytes.  Dialogs are answered by a test host.
#include "../Drawing/ScoreDCTestSupport.h"
#include "../Structure/StructureTestSupport.h"
#include "PaggingTestSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Editor/TextEditor.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr uint8_t kInsertToolOn = CEMFPalettes::kTool | CEMFPalettes::kChecked | CEMFPalettes::kEnabled;

// A view stand-in: draws nowhere, answers the dialogs as told and keeps
// what it was asked.
class InsertionHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return &dc; }
    void ReleaseDrawingContext(CDC*) override {}
    int EditAlternativeEnding(uint32_t& mask) override
    {
        asked.push_back("ending " + std::to_string(mask));
        if (answer == 1)
            mask = endingMask;
        return answer;
    }
    int EditTempoMark(int& unit, int& dots, int& tempo) override
    {
        asked.push_back("tempo " + std::to_string(unit) + " " + std::to_string(dots) + " " + std::to_string(tempo));
        if (answer != 2) {
            unit = kHalf;
            dots = 1;
            tempo = 72;
        }
        return answer;
    }
    int EditExpression(CString& text) override
    {
        asked.push_back(std::string("expression ") + text.GetString());
        if (answer == 1)
            text = expression;
        return answer;
    }
    void ShowPianoDynamicsHint() override { ++hints; }
    bool EditProgramChangeAt(CQuillatone4Doc* document, int part, int staff, long long time) override
    {
        asked.push_back("program change part " + std::to_string(part) + " staff " + std::to_string(staff) + " at " +
                        std::to_string(time));
        programDocument = document;
        return false;
    }

    RecordingCDC dc;
    std::vector<std::string> asked;
    int answer = 1;
    uint32_t endingMask = 3;
    CString expression{"dolce"};
    int hints = 0;
    CQuillatone4Doc* programDocument = nullptr;
};

// The context over the two-staff score in insert mode, clicking with tools.
class InsertionTest : public ::testing::Test
{
protected:
    InsertionTest() : context(&s.score(), &s.op(), nullptr)
    {
        CEMFPalettes::GetInstance()->Reset();
        CEMFPalettes::SetKeyStateReader({});
        CEMFPalettes::GetInstance()->Flags(0xFFFFFFFF, CEMFPalettes::kModeInsert);
        context.SetZoom(100.0);
        context.SetHost(&host);
        Settle();
    }
    ~InsertionTest() override
    {
        CEMFPalettes::GetInstance()->Reset();
        CEMFPalettes::GetInstance()->Flags(~0U, 0);
    }

    // The layout renewed and drawn, as the view paints before the mouse
    // moves over it.
    void Settle()
    {
        context.Validate_Correct();
        RecordingCDC paint;
        context.DrawScore(&paint, nullptr);
        m_settled = s.score().GetLayoutGeneration();
    }
    static void Tool(unsigned command)
    {
        CEMFPalettes::GetInstance()->UncheckAll(1);
        if (command != 0)
            CEMFPalettes::GetInstance()->SetCommandState(command, kInsertToolOn);
    }
    static void Modifier(unsigned command, bool on)
    {
        CEMFPalettes::GetInstance()->SetCommandState(
            command, on ? CEMFPalettes::kChecked | CEMFPalettes::kEnabled : CEMFPalettes::kEnabled);
    }
    CENFStaff* Line(int staff) { return s.part().GetPage(0)->GetENFSystem(0)->GetStaff(staff); }
    // A point at a staff pitch of the staff, `fraction` of the way into
    // the measure's width.
    CPointEx PointAt(int staff, int system, int pitch, double fraction = 0.5)
    {
        // A click before may have laid the pages out again.
        if (m_settled != s.score().GetLayoutGeneration())
            Settle();
        CENFStaff* line = Line(staff);
        const CMeasure* measure = s.measureOf(staff, system);
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(line);
        const int y = dc.GetScaledPosForPitch(pitch | CScoreDC::kSelectorOwn);
        int left = line->GetOriginX();
        for (CMeasure* each = line->GetNextMeasure(nullptr); each != nullptr && each != measure;
             each = line->GetNextMeasure(each))
            left += each->GetCurrentWidth();
        const int x = left + static_cast<int>(measure->GetCurrentWidth() * fraction);
        return CPointEx(CPoint(x, y), CPoint(x, y));
    }
    // A point inside a rectangle at the height of the pitch-ex (the
    // rectangle's middle without one).
    CPointEx PointOver(const CStaffRect* rect, int pitchEx = -1)
    {
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(rect->m_pStaff);
        if (pitchEx < 0)
            pitchEx = (rect->m_nTop + rect->m_nBottom) / 2;
        const int y = dc.GetScaledPosForPitchEx(pitchEx);
        const int x = rect->m_pStaff->GetOriginX() + (rect->m_nLeft + rect->m_nRight) / 2;
        return CPointEx(CPoint(x, y), CPoint(x, y));
    }
    // The mouse over the point, then the click.
    void Click(CPointEx point, bool left = true)
    {
        context.FindActiveOnPage(point, false, 0);
        context.InsertButtonClick(point, left);
    }
    // A click on the chunk's rectangle; false when the hit test did not
    // take it.
    bool ClickOn(const CStaffRect* rect, bool left = true, int pitchEx = -1)
    {
        CChunk* chunk = rect->GetChunk();
        CPointEx point = PointOver(rect, pitchEx);
        context.FindActiveOnPage(point, false, 0);
        if (context.m_pCurRect == nullptr || context.m_pCurRect->GetChunk() != chunk)
            return false;
        context.InsertButtonClick(point, left);
        return true;
    }
    bool ClickOn(CChunk* chunk, bool left = true) { return ClickOn(chunk->GetSingleStaffRect(), left); }

    // The click makes one step of the caption (its text as the undo list
    // shows it), undone to the bytes of before and redone to those of after.
    void ExpectStep(unsigned caption, const std::string& text, const std::function<void()>& edit)
    {
        const unsigned recorded = s.undo().GetUndoStackLength();
        ExpectUndoAndRedo(s.score(), s.undo(), [&] {
            edit();
            ASSERT_EQ(s.undo().GetUndoStackLength(), recorded + 1);
        });
        const COperation* last = s.undo().GetLastOperation();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetCaptionID(), caption);
        EXPECT_EQ(std::string(CString::LoadString_(caption).GetString()), text);
        // The pages laid out again, as the view does after every step of
        // the history: undo and redo replace measures the old lines showed.
        s.score().RearrangePages(nullptr);
        Settle();
    }
    // The click changes nothing and records nothing.
    void ExpectNothing(const std::function<void()>& edit)
    {
        const std::vector<char> before = SaveBytes(s.score());
        const unsigned recorded = s.undo().GetUndoStackLength();
        edit();
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
        EXPECT_TRUE(SaveBytes(s.score()) == before) << FirstDifference(SaveBytes(s.score()), before);
    }

    template <typename Kind> std::vector<Kind*> ChunksOf(int staff, int system)
    {
        std::vector<Kind*> found;
        for (CMeasureChunk* chunk : s.measureOf(staff, system)->GetChunks())
            if (auto* kind = dynamic_cast<Kind*>(chunk))
                found.push_back(kind);
        return found;
    }
    CBarlineChunk* BarlineAfter(int system) { return s.system(system)->GetEndBarline(); }
    // The barline's rectangle at the end (start) of the line, or inside it.
    CStaffRect* BarlineRect(CBarlineChunk* barline, unsigned flags)
    {
        for (int index : barline->GetRects())
            if (CStaffRect* rect = barline->GetRectPool()->Get(index))
                if (rect->m_pStaff == Line(0) && (flags == 0 ? (rect->m_nFlags & 0xC) == 0 : (rect->m_nFlags & flags) != 0))
                    return rect;
        return nullptr;
    }

    TwoStaffScore s;
    InsertionHost host;
    CScoreContext context;
    unsigned m_settled = 0;
};

// --- The family table --------------------------------------------------------------

TEST_F(InsertionTest, EveryToolBelongsToOneFamilyOfTheClick)
{
    std::set<unsigned> seen;
    for (const CScoreContext::InsertionFamily& family : CScoreContext::InsertionFamilies()) {
        SCOPED_TRACE(family.name);
        for (const auto& [first, last] : family.checked) {
            EXPECT_LE(first, last);
            EXPECT_GE(first, CEMFPalettes::kFirstCommand);
            EXPECT_LE(last, CEMFPalettes::kLastCommand);
        }
    }
    // The families the design names, in their order.
    std::vector<std::string> names;
    for (const CScoreContext::InsertionFamily& family : CScoreContext::InsertionFamilies())
        names.emplace_back(family.name);
    const std::vector<std::string> expected = {
        "barlines",          "alternative endings", "note values",     "rest values",          "cluster",
        "articulations",     "long tremolos",       "fermata",         "dots",                 "accidentals",
        "trill accidentals", "guitar chord",        "expression",      "program change",       "text",
        "rehearsal text",    "lyric",               "simple symbols",  "metronome mark",       "clefs",
        "rectangle tools",   "ties and pedal steps", "time signatures", "key signatures",      "jumps",
        "repeat last measure", "multi-measure rest", "hiding"};
    EXPECT_EQ(names, expected);
}

// --- Barlines and endings ----------------------------------------------------------

TEST_F(InsertionTest, ABarlineToolSplitsTheSystemUnderTheClick)
{
    const auto systems = s.manager().GetNumOfSystems();
    // Checked but not enabled: the range counts, no type is on: a plain
    // barline.
    CEMFPalettes::GetInstance()->UncheckAll(1);
    CEMFPalettes::GetInstance()->SetCommandState(16461, CEMFPalettes::kTool | CEMFPalettes::kChecked);
    ExpectStep(44012, "Insert barline", [&] {
        Click(PointAt(0, 1, 0x800C, 0.45));
        ASSERT_EQ(s.manager().GetNumOfSystems(), systems + 1);
        EXPECT_EQ(s.system(2)->GetBegBarline()->GetProperty(kBarlineParamType), kBarlineSingle);
    });
    // The tool on: its type.
    Tool(16457);
    ExpectStep(44012, "Insert barline", [&] {
        Click(PointAt(0, 0, 0x800C, 0.45));
        EXPECT_EQ(s.system(1)->GetBegBarline()->GetProperty(kBarlineParamType), kBarlineDouble);
    });
}

TEST_F(InsertionTest, AtTheEndOfALineABarlineKeepsTheNextLinesRepeat)
{
    struct Case
    {
        int current;
        unsigned tool;
        bool lineEnd;
        int expected;
    };
    const Case cases[] = {
        {kBarlineBeginRepeatAfterDouble, 16456, true, kBarlineBeginRepeat},
        {kBarlineBeginRepeatAfterDouble, 16458, true, kBarlineBeginRepeatAfterFinal},
        {kBarlineBeginRepeat, 16457, true, kBarlineBeginRepeatAfterDouble},
        {kBarlineBeginRepeatAfterFinal, 16461, true, kBarlineDoubleRepeat},
        {kBarlineBeginRepeatAfterDouble, 16456, false, kBarlineSingle},
        {kBarlineSingle, 16461, false, kBarlineDoubleRepeat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " with " + std::to_string(c.tool) + (c.lineEnd ? " at line end" : ""));
        CBarlineChunk* barline = BarlineAfter(0);
        barline->SetPropertyDirect(kBarlineParamType, c.current);
        Tool(c.tool);
        ExpectStep(44117, "Change barline", [&] {
            context.ChangeBarline(barline, static_cast<int>(c.expected == kBarlineDoubleRepeat ? kBarlineDoubleRepeat
                                                                                              : c.tool - 16455),
                                  c.lineEnd);
            EXPECT_EQ(barline->GetProperty(kBarlineParamType), c.expected);
        });
    }
    // Through a click on the barline inside the line: Double Repeat.
    CBarlineChunk* barline = BarlineAfter(0);
    barline->SetPropertyDirect(kBarlineParamType, kBarlineSingle);
    s.score().RearrangePages(&s.part());
    Settle();
    Tool(16461);
    CStaffRect* rect = BarlineRect(barline, 0);
    ASSERT_NE(rect, nullptr);
    ExpectStep(44117, "Change barline", [&] {
        ASSERT_TRUE(ClickOn(rect));
        EXPECT_EQ(barline->GetProperty(kBarlineParamType), kBarlineDoubleRepeat);
    });
}

TEST_F(InsertionTest, StartAndEndOfAnEndingAlternate)
{
    CBarlineChunk* barline = BarlineAfter(0);
    CStaffRect* rect = BarlineRect(barline, 0);
    ASSERT_NE(rect, nullptr);
    Tool(16468);
    // Cancelled: nothing recorded, yet the end tool follows.
    host.answer = 2;
    ExpectNothing([&] { ASSERT_TRUE(ClickOn(rect)); });
    EXPECT_EQ(host.asked, (std::vector<std::string>{"ending 0"}));
    EXPECT_TRUE(CEMFPalettes::GetInstance()->IsCommandOn(16469));
    EXPECT_FALSE(CEMFPalettes::GetInstance()->IsCommandOn(16468));
    Tool(16468);
    host.answer = 1;
    Settle();
    rect = BarlineRect(barline, 0);
    ExpectStep(44122, "Insert alt repeat", [&] {
        ASSERT_TRUE(ClickOn(rect));
        EXPECT_EQ(barline->GetAltRepeatNum(), 3u);
    });
    EXPECT_TRUE(CEMFPalettes::GetInstance()->IsCommandOn(16469));
    CBarlineChunk* end = BarlineAfter(1);
    rect = BarlineRect(end, 0);
    ASSERT_NE(rect, nullptr);
    ExpectStep(44122, "Insert alt repeat", [&] {
        ASSERT_TRUE(ClickOn(rect));
        EXPECT_TRUE(end->GetAltRepeatEnd());
    });
    EXPECT_TRUE(CEMFPalettes::GetInstance()->IsCommandOn(16468));
    EXPECT_FALSE(CEMFPalettes::GetInstance()->IsCommandOn(16469));
}

TEST_F(InsertionTest, JumpToolsPutTheirKindOnTheBarline)
{
    struct Case
    {
        unsigned tool;
        int kind;
    };
    const Case cases[] = {{16462, 1}, {16463, 3}, {16464, 2},  {16465, 4},  {16466, 5}, {16467, 6},
                          {16470, 7}, {16471, 8}, {16472, 9}, {16559, 11}, {16560, 12}};
    CBarlineChunk* barline = BarlineAfter(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        Tool(c.tool);
        const int before = barline->GetJumpCount();
        ExpectStep(44083, "Insert jump symbol", [&] {
            ASSERT_TRUE(ClickOn(BarlineRect(barline, 0)));
            ASSERT_EQ(barline->GetJumpCount(), before + 1);
            EXPECT_EQ(barline->GetJumpSymbol(before)->GetRepeatType(), c.kind);
        });
    }
}

// --- Clefs and signatures ----------------------------------------------------------

TEST_F(InsertionTest, ClefToolsPlaceTheirClefOrChangeTheOneAtTheStart)
{
    // Bass clef in the middle of the treble's second measure.
    Tool(16448);
    ExpectStep(44070, "Insert clef", [&] {
        Click(PointAt(0, 1, 0x8004, 0.6));
        const auto clefs = ChunksOf<CClefChunk>(0, 1);
        ASSERT_EQ(clefs.size(), 1u);
        EXPECT_EQ(clefs[0]->GetClefType(), kClefBass);
        EXPECT_GT(clefs[0]->GetLogicalPos(), 0);
    });
    // Before the inside of the first measure: its own clef changes.
    Tool(16450);
    CClefChunk* first = s.measureOf(0, 0)->GetZeroClef();
    ASSERT_NE(first, nullptr);
    CMeasure* measure = s.measureOf(0, 0);
    ExpectStep(44070, "Insert clef", [&] {
        context.InsertClefIn(measure, -200, 16450, true);
        EXPECT_EQ(measure->GetZeroClef(), first);
        EXPECT_EQ(first->GetClefType(), kClefAlto);
        EXPECT_TRUE(first->IsHidden());
    });
    // A measure without a clef of its own: a negative position gives a
    // clef at 0.
    ExpectStep(44070, "Insert clef", [&] {
        context.InsertClefIn(s.measureOf(0, 2), -50, 16451, false);
        CClefChunk* clef = s.measureOf(0, 2)->GetZeroClef();
        ASSERT_NE(clef, nullptr);
        EXPECT_EQ(clef->GetClefType(), kClefTenor);
        EXPECT_EQ(clef->GetLogicalPos(), 0);
    });
}

TEST_F(InsertionTest, APercussionStaffTakesNoNewClef)
{
    s.measureOf(1, 0)->GetZeroClef()->SetClefTypeDirect(kClefPercussion);
    s.Settle();
    s.score().RearrangePages(&s.part());
    Settle();
    ASSERT_TRUE(Line(1)->IsPercussionStaff());
    Tool(16447);
    ExpectNothing([&] { Click(PointAt(1, 1, 0x8004, 0.6)); });
}

TEST_F(InsertionTest, TimeSignatureToolsAndTheCutTimeTempo)
{
    struct Case
    {
        unsigned tool;
        int system;
        int numerator;
        int denominator;
    };
    const Case cases[] = {{16474, 1, 4, 0}, {16481, 2, 6, 8}, {16475, 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        Tool(c.tool);
        ExpectStep(44068, "Change time signature", [&] {
            Click(PointAt(0, c.system, 0x8004, 0.5));
            const CTimeSignatureChunk* signature = s.measureOf(0, c.system)->GetTimeSignature();
            ASSERT_NE(signature, nullptr);
            EXPECT_TRUE(signature->IsFirst(s.system(c.system)));
            EXPECT_EQ(signature->GetNumerator(), c.numerator);
            EXPECT_EQ(signature->GetDenominator(), c.denominator);
        });
    }
    // Cut time from the first system on counts half notes.
    ENF_DURATION unit = kQuarter;
    int dots = 0;
    int value = 0;
    s.score().GetDefaultTempo(unit, dots, value);
    EXPECT_EQ(unit, kHalf);
    EXPECT_EQ(value, 60);
    // The custom tool takes the palettes' numbers.
    CEMFPalettes::m_aCustoms[1] = 5;
    CEMFPalettes::m_aCustoms[2] = 8;
    Tool(16497);
    ExpectStep(44068, "Change time signature", [&] {
        Click(PointAt(0, 1, 0x8004, 0.5));
        EXPECT_EQ(s.measureOf(0, 1)->GetTimeSignature()->GetNumerator(), 5);
        EXPECT_EQ(s.measureOf(0, 1)->GetTimeSignature()->GetDenominator(), 8);
    });
}

TEST_F(InsertionTest, KeyToolsGiveTheirCountAndKind)
{
    struct Case
    {
        unsigned tool;
        int count;
        unsigned char kind;
    };
    const Case cases[] = {{16482, 0, 0}, {16489, 7, CKeySignatureChunk::kSharps}, {16496, 7, CKeySignatureChunk::kFlats},
                          {16484, 2, CKeySignatureChunk::kSharps}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        Tool(c.tool);
        ExpectStep(44069, "Change key signature", [&] {
            Click(PointAt(0, 1, 0x8004, 0.5));
            const CKeySignatureChunk* key = s.measureOf(0, 1)->GetKeySignature();
            ASSERT_NE(key, nullptr);
            EXPECT_TRUE(key->IsFirst(s.measureOf(0, 1)));
            EXPECT_EQ(key->GetAccidentalCount(), c.count);
            EXPECT_EQ(key->GetAccidentalKind(), c.kind);
        });
    }
}

// A click with the guitar chord tool enters C major where it clicks, one
// step; a click on a chord steps its root a letter up, a right click a
// letter down, round from B to C, each one step.
TEST_F(InsertionTest, AGuitarChordIsEnteredAndItsRootSteppedByClicks)
{
    Tool(16531);
    EXPECT_EQ(CEMFPalettes::GetInstance()->DescribeTool(), "Insert notation object: Guitar chord");
    ASSERT_TRUE(ChunksOf<CGuitarChordChunk>(0, 1).empty());
    const CPointEx at = PointAt(0, 1, 0x800C, 0.5);
    ExpectStep(44066, "Insert guitar chord", [&] { Click(at); });
    std::vector<CGuitarChordChunk*> chords = ChunksOf<CGuitarChordChunk>(0, 1);
    ASSERT_EQ(chords.size(), 1u);
    CGuitarChordChunk* chord = chords[0];
    EXPECT_EQ(chord->GetChord().root, 1) << "C";
    EXPECT_EQ(chord->GetChord().bass, 0);
    EXPECT_EQ(chord->GetChord().GetStrings(), 6);
    EXPECT_EQ(chord->GetBasePitchEx() >> 8, 0x8800C);
    EXPECT_FALSE(chord->IsHidden());
    CString name;
    chord->ConstructChordName(name);
    EXPECT_STREQ(name.GetString(), "C");
    struct Step
    {
        bool left;
        int root;
    };
    for (const Step step : {Step{true, 2}, Step{false, 1}, Step{false, 7}, Step{true, 1}}) {
        SCOPED_TRACE(step.root);
        ExpectStep(44188, "Change guitar chord", [&] { ASSERT_TRUE(ClickOn(chord, step.left)); });
        ASSERT_EQ(ChunksOf<CGuitarChordChunk>(0, 1), std::vector<CGuitarChordChunk*>{chord});
        EXPECT_EQ(chord->GetChord().root, step.root);
    }
}

// A key entered on one hand of a piano goes on both in that measure, one
// step; staves that are no grand staff keep their own keys.  Inside the
// line the key leaves the barline a space of its own.

TEST_F(InsertionTest, AKeyOnOneStaffOfAGrandStaffGoesOnBothAfterTheBarlinesSpace)
{
    struct Case
    {
        int clicked;
        bool braced;
        bool other;   // the other staff takes the key too
    };
    const Case cases[] = {{0, true, true}, {1, true, true}, {0, false, false}, {1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clicked) + (c.braced ? " braced" : " apart"));
        if (!c.braced) {
            s.manager().GetStaffRef(0)->SetBracketingDirect(0x7);
            s.manager().GetStaffRef(1)->SetBracketingDirect(0x7);
            s.score().RearrangePages(nullptr);
            Settle();
        }
        const int other = 1 - c.clicked;
        const CKeySignatureChunk* before = s.measureOf(other, 1)->GetKeySignature();
        Tool(16485);
        ExpectStep(44069, "Change key signature", [&] { Click(PointAt(c.clicked, 1, 0x8004, 0.5)); });
        for (int staff : {c.clicked, other}) {
            SCOPED_TRACE(staff);
            const CKeySignatureChunk* key = s.measureOf(staff, 1)->GetKeySignature();
            ASSERT_NE(key, nullptr);
            if (staff == other && !c.other) {
                EXPECT_EQ(key, before);
                continue;
            }
            EXPECT_TRUE(key->IsFirst(s.measureOf(staff, 1)));
            EXPECT_EQ(key->GetAccidentalCount(), 3);
            EXPECT_EQ(key->GetAccidentalKind(), CKeySignatureChunk::kSharps);
            // Its rectangle starts about a whole line distance after the
            // barline (half of it is the barline's, half the key's own
            // margin); half of one let its first sign touch the barline.
            CENFStaff* line = Line(staff);
            int left = line->GetOriginX();
            for (CMeasure* each = line->GetNextMeasure(nullptr); each != nullptr && each != s.measureOf(staff, 1);
                 each = line->GetNextMeasure(each))
                left += each->GetCurrentWidth();
            const CStaffRect* rect = key->GetSingleStaffRect();
            ASSERT_NE(rect, nullptr);
            EXPECT_GE(line->GetOriginX() + rect->m_nLeft - left, line->GetLineDistance() * 9 / 10);
        }
        // Back to the study's keys for the next case.
        s.undo().Undo();
        s.score().RearrangePages(nullptr);
        Settle();
    }
}

// --- Simple symbols ----------------------------------------------------------------

struct SymbolCase
{
    unsigned tool;
    uint32_t type;
    int kind;
    unsigned caption;
    const char* text;
};

TEST_F(InsertionTest, SimpleSymbolToolsMakeTheirSymbolWithTheirCaption)
{
    s.score().GetDocProperties()->SetPropertyValue_bool(8388, true);
    const SymbolCase cases[] = {
        {16508, ChunkCode("dyns"), 3, 44018, "Insert 'ppp' dynamics"},
        {16512, ChunkCode("dyns"), 7, 44023, "Insert 'mf' dynamics"},
        {16554, ChunkCode("dyns"), 13, 44017, "Insert 'pppp' dynamics"},
        {16555, ChunkCode("dyns"), 14, 44027, "Insert 'ffff' dynamics"},
        {16558, ChunkCode("dyns"), 15, 44022, "Insert 'fp' dynamics"},
        {16518, ChunkCode("temp"), 1, 44028, "Insert 'Lento' tempo"},
        {16525, ChunkCode("temp"), 8, 44035, "Insert 'Prestissimo' tempo"},
        {16562, ChunkCode("temp"), 9, 44185, "Insert 'a tempo' tempo"},
        {16532, ChunkCode("pedl"), 1, 44036, "Insert pedal down 'Ped' mark"},
        {16533, ChunkCode("pedl"), 0, 44037, "Insert pedal down '*' mark"},
        {16536, ChunkCode("fing"), 0, 44039, "Insert rehearsal number"},
        {16545, ChunkCode("fing"), 9, 44039, "Insert rehearsal number"},
        {16551, ChunkCode("brth"), 0, 44038, "Insert breath mark"},
    };
    for (const SymbolCase& c : cases) {
        SCOPED_TRACE(c.tool);
        Tool(c.tool);
        const std::size_t before = ChunksOf<CMeasureSimplePosChunk>(0, 2).size();
        // Each at a place of its own: a click on a symbol of the family
        // replaces it.
        CPointEx point = PointAt(0, 2, 0x800C, 0.05);
        for (double fraction = 0.05; fraction < 1.0; fraction += 0.02) {
            point = PointAt(0, 2, 0x800C, fraction);
            context.FindActiveOnPage(point, false, 0);
            if (context.m_pCurRect == nullptr)
                break;
        }
        ExpectStep(c.caption, c.text, [&] {
            Click(point);
            std::vector<CMeasureSimplePosChunk*> symbols;
            for (CMeasureSimplePosChunk* chunk : ChunksOf<CMeasureSimplePosChunk>(0, 2))
                if (chunk->GetType() == c.type)
                    symbols.push_back(chunk);
            ASSERT_EQ(ChunksOf<CMeasureSimplePosChunk>(0, 2).size(), before + 1);
            bool found = false;
            for (CMeasureSimplePosChunk* chunk : symbols) {
                const auto* simple = dynamic_cast<CSimpleMeasureChunk*>(chunk);
                found = found || simple == nullptr || simple->GetKind() == c.kind;
            }
            EXPECT_TRUE(found);
        });
    }
}

TEST_F(InsertionTest, ADynamicOnAnotherReplacesItInItsPlaceAndHeight)
{
    s.score().GetDocProperties()->SetPropertyValue_bool(8388, true);
    CDynaSymbolChunk* old = s.AddDynamics(s.measureOf(0, 1), 9000, 5);
    old->SetBasePitchExDirect(0x87FFC00);
    // Hidden: undo brings it back hidden.
    old->SetHiddenDirect(true);
    const bool showHidden = CEMFPalettes::GetInstance()->IsShowHidden();
    CEMFPalettes::GetInstance()->SetShowHidden(true);
    s.Settle();
    s.score().RearrangePages(&s.part());
    Settle();
    const int position = old->GetLogicalPos();
    Tool(16514);  // ff
    ExpectStep(44025, "Insert 'ff' dynamics", [&] {
        ASSERT_TRUE(ClickOn(old));
        EXPECT_EQ(context.m_pCurRect, nullptr);
        const auto marks = ChunksOf<CDynaSymbolChunk>(0, 1);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]->GetKind(), 9);
        EXPECT_EQ(marks[0]->GetLogicalPos(), position);
        EXPECT_EQ(marks[0]->GetBasePitchEx(), 0x87FFC00);
        EXPECT_FALSE(marks[0]->IsHidden());
    });
    ASSERT_TRUE(s.undo().Undo());
    const auto marks = ChunksOf<CDynaSymbolChunk>(0, 1);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(marks[0]->IsHidden());
    CEMFPalettes::GetInstance()->SetShowHidden(showHidden);
}

TEST_F(InsertionTest, ADynamicGetsItsGrandStaffCopyUnlessKeptToTheActiveStaff)
{
    for (bool activeOnly : {false, true}) {
        SCOPED_TRACE(activeOnly);
        TwoStaffScore score;
        CScoreContext other(&score.score(), &score.op(), nullptr);
        other.SetZoom(100.0);
        other.Validate_Correct();
        score.score().GetDocProperties()->SetPropertyValue_bool(8388, activeOnly);
        ExpectUndoAndRedo(score.score(), score.undo(), [&] {
            ASSERT_NE(other.InsertSimpleSymbolIn(score.measureOf(0, 1), 12000, 16510, 0x87FFC00, false), nullptr);
        });
        int copies = 0;
        for (CMeasureChunk* chunk : score.measureOf(1, 1)->GetChunks())
            copies += chunk->GetType() == CDynaSymbolChunk::kType ? 1 : 0;
        EXPECT_EQ(copies, activeOnly ? 0 : 1);
    }
}

TEST_F(InsertionTest, TheHiddenModeHidesWhatAClickMakes)
{
    CEMFPalettes::GetInstance()->Flags(0, CEMFPalettes::kModeHidden);
    s.score().GetDocProperties()->SetPropertyValue_bool(8388, true);
    Tool(16551);
    ExpectStep(44038, "Insert breath mark", [&] {
        Click(PointAt(0, 2, 0x800C, 0.3));
        bool hidden = false;
        for (CMeasureChunk* chunk : s.measureOf(0, 2)->GetChunks())
            hidden = hidden || (chunk->GetType() == ChunkCode("brth") && chunk->IsHidden());
        EXPECT_TRUE(hidden);
    });
    // With no tool the click toggles the hit symbol's visibility.
    Tool(0);
    CStemChunk* stem = s.Note(0, 2, 19500, kQuarter, {0x8004});
    s.Settle();
    s.score().RearrangePages(&s.part());
    Settle();
    ExpectStep(44115, "Change chunk visibility", [&] {
        // The hit test as a symbol pick finds symbols without a tool.
        CPointEx point = PointOver(stem->GetSingleStaffRect());
        context.FindActiveOnPage(point, false, 1);
        ASSERT_NE(context.m_pCurRect, nullptr);
        context.InsertButtonClick(point, true);
        EXPECT_TRUE(stem->IsHidden());
    });
}

TEST_F(InsertionTest, ADynamicAsksTheViewForThePianoHint)
{
    s.score().GetDocProperties()->SetPropertyValue_bool(8388, true);
    Tool(16510);
    Click(PointAt(0, 2, 0x800C, 0.3));
    EXPECT_EQ(host.hints, 1);
    // Other simple symbols give no hint.
    Tool(16551);
    Click(PointAt(0, 2, 0x800C, 0.7));
    EXPECT_EQ(host.hints, 1);
}

// --- Marks on notes ---------------------------------------------------------------

TEST_F(InsertionTest, AFermataAboveTheMiddleIsKindMinusOne)
{
    CStemChunk* stem = s.Note(0, 2, 19500, kQuarter, {0x8004});
    s.Settle();
    s.score().RearrangePages(&s.part());
    Settle();
    Tool(16439);
    struct Case
    {
        bool upper;
        int fermata;
    };
    for (const Case& c : {Case{true, -1}, Case{false, 1}}) {
        SCOPED_TRACE(c.upper);
        CStaffRect* rect = stem->GetSingleStaffRect();
        const int middle = (rect->m_nTop + rect->m_nBottom) / 2;
        const int quarter = std::abs(rect->m_nTop - rect->m_nBottom) / 4;
        ExpectStep(44161, "Delete fermata", [&] {
            ASSERT_TRUE(ClickOn(rect, true, c.upper ? middle + quarter : middle - quarter));
            EXPECT_EQ(stem->GetFermata(), c.fermata);
        });
    }
}

TEST_F(InsertionTest, AccidentalToolsWithParenthesis)
{
    struct Case
    {
        unsigned tool;
        bool parenthesis;
        int code;
    };
    const Case cases[] = {{16416, false, 0x80}, {16417, false, 0xC0}, {16418, true, 0x24},
                          {16419, false, 0x30}, {16420, true, 0x0C}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        CStemChunk* stem = s.Note(0, 2, 19500, kQuarter, {0x8004});
        s.Settle();
        s.score().RearrangePages(&s.part());
        Settle();
        Tool(c.tool);
        Modifier(16421, c.parenthesis);
        CNoteChunk* note = stem->GetFirstNote();
        ExpectStep(44046, "Insert accidental", [&] {
            ASSERT_TRUE(ClickOn(note));
            EXPECT_EQ(note->GetAccidental(), c.code);
        });
        stem->GetVe()->Remove(nullptr, nullptr);
        s.Settle();
    }
}

TEST_F(InsertionTest, TieToolsTieToTheNextNoteAndARightClickFlips)
{
    // Two quarters of the same pitch on the middle line (bends down).
    CStemChunk* first = s.Note(0, 2, 19200, kQuarter, {0x8004});
    s.Note(0, 2, 19800, kQuarter, {0x8004});
    s.Settle();
    s.score().RearrangePages(&s.part());
    Settle();
    ASSERT_TRUE(first->GetFirstNote()->CanInsertTie());
    Tool(16414);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = s.undo().GetUndoStackLength();
    ASSERT_TRUE(ClickOn(first->GetFirstNote(), false));
    ASSERT_EQ(s.undo().GetUndoStackLength(), recorded + 1);
    ASSERT_NE(first->GetFirstNote()->GetTie(1), nullptr);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    ASSERT_TRUE(s.undo().Redo());
    EXPECT_NE(first->GetFirstNote()->GetTie(1), nullptr);
}

// --- Whole measures, tempo, expression, program change -----------------------------

TEST_F(InsertionTest, RepeatLastAndMultiRestNeedAClickOnTheLines)
{
    Tool(16473);
    // The first system has nothing to repeat; beside the lines nothing.
    ExpectNothing([&] { Click(PointAt(0, 0, 0x8004, 0.5)); });
    ExpectNothing([&] { Click(PointAt(0, 1, 0x800A, 0.5)); });
    ExpectStep(44086, "Insert 'Repeat last measure' symbol", [&] {
        Click(PointAt(0, 1, 0x8004, 0.5));
        EXPECT_TRUE(s.measureOf(0, 1)->IsRepeatLast());
    });
    Settle();
    CEMFPalettes::m_aCustoms[0] = 4;
    Tool(16431);
    ExpectStep(44088, "Insert multi-measure rest symbol", [&] {
        Click(PointAt(0, 2, 0x8002, 0.5));
        EXPECT_EQ(s.system(2)->GetMultiRest(), 4);
    });
}

TEST_F(InsertionTest, AMetronomeMarkTakesTheDialogsValues)
{
    Tool(16528);
    host.answer = 2;
    ExpectNothing([&] { Click(PointAt(0, 2, 0x800C, 0.3)); });
    host.answer = 1;
    ExpectStep(44096, "Insert tempo mark", [&] {
        Click(PointAt(0, 2, 0x800C, 0.3));
        const auto marks = ChunksOf<CTempoMarkChunk>(0, 2);
        ASSERT_EQ(marks.size(), 1u);
    });
    EXPECT_EQ(host.asked, (std::vector<std::string>{"tempo 4 0 120", "tempo 4 0 120"}));
}

TEST_F(InsertionTest, AnExpressionIsMadeOrChangedFromTheDialog)
{
    Tool(16563);
    // Cancel, and OK with an empty text: nothing.
    host.answer = 2;
    ExpectNothing([&] { Click(PointAt(0, 2, 0x800C, 0.3)); });
    host.answer = 1;
    host.expression = CString("");
    ExpectNothing([&] { Click(PointAt(0, 2, 0x800C, 0.3)); });
    host.expression = CString("dolce");
    ExpectStep(44189, "Insert expression", [&] {
        Click(PointAt(0, 2, 0x800C, 0.3));
        const auto texts = ChunksOf<CExpressionChunk>(0, 2);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_STREQ(texts[0]->GetText().GetString(), "dolce");
    });
    CExpressionChunk* made = ChunksOf<CExpressionChunk>(0, 2).at(0);
    host.expression = CString("agitato");
    ExpectStep(44190, "Change expression", [&] {
        context.InsertExpression(0, 0, made);
        EXPECT_STREQ(ChunksOf<CExpressionChunk>(0, 2).at(0)->GetText().GetString(), "agitato");
    });
    EXPECT_EQ(host.asked.back(), "expression dolce");
}

TEST_F(InsertionTest, TheProgramChangeToolAsksTheViewForTheClickedStaffsChange)
{
    CQuillatone4Doc* document = s.op().m_pDocument;
    ASSERT_NE(document, nullptr);
    Tool(16576);
    // Measures without MIDI twins point at the start; a change the view
    // does not make leaves the score as it was.
    for (int staff : {0, 1}) {
        host.asked.clear();
        ExpectNothing([&] { Click(PointAt(staff, 1, 0x8004, 0.5)); });
        ASSERT_EQ(host.asked.size(), 1u);
        EXPECT_EQ(host.asked.back(), "program change part 0 staff " + std::to_string(staff) + " at 0");
        EXPECT_EQ(host.programDocument, document);
        EXPECT_EQ(s.op().m_nDepth, 0);
    }
}

// --- Text starts, rubber band, sound arithmetic -----------------------------------

TEST_F(InsertionTest, TextToolsOpenAnEditorForTheirReasonAtTheClick)
{
    struct Case
    {
        unsigned tool;
        bool left;
        int reason;  // 0: no editor
        int style;
    };
    const Case cases[] = {{16529, true, CScoreContext::kEditingNewText, 0},
                          {16529, false, 0, 0},
                          {16577, false, CScoreContext::kEditingNewRehearsal, CRehearsalChunk::kStyle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tool) + (c.left ? " left" : " right"));
        Tool(c.tool);
        CPointEx point = PointAt(0, 2, 0x800C, 0.3);
        Click(point, c.left);
        EXPECT_EQ(context.GetEditingReason(), c.reason);
        CTextEditor* editor = context.GetActiveTextEditor();
        if (c.reason == 0) {
            EXPECT_EQ(editor, nullptr);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetAnchor(), point.GetDevicePoint());
        EXPECT_EQ(editor->GetText().GetStyle(), c.style);
        context.FinishTextEditing(false);
    }
}

TEST_F(InsertionTest, RectangleToolsStartARubberBandAtTheClick)
{
    for (unsigned tool : {16436u, 16504u, 16498u, 16535u}) {
        SCOPED_TRACE(tool);
        context.CancelSelectionRect(false);
        context.m_nMouseMode = 0;
        Tool(tool);
        CPointEx point = PointAt(0, 1, 0x8004, 0.4);
        ExpectNothing([&] { Click(point); });
        EXPECT_EQ(context.m_nMouseMode, 5);
        ASSERT_NE(context.GetSelectionRect(), nullptr);
        EXPECT_EQ(context.GetSelectionRect()->GetSelBegin().GetDevicePoint(), point.GetDevicePoint());
    }
    // A right click starts none.
    context.CancelSelectionRect(false);
    context.m_nMouseMode = 0;
    Tool(16436);
    Click(PointAt(0, 1, 0x8004, 0.4), false);
    EXPECT_EQ(context.m_nMouseMode, 0);
    EXPECT_EQ(context.GetSelectionRect(), nullptr);
}

TEST_F(InsertionTest, AMeasureWithoutInsideWidthTakesNothing)
{
    // The measure is squeezed to its zones: a click has nowhere to place.
    CMeasure* measure = s.measureOf(0, 1);
    s.system(1)->SetFavouriteWidth(1);
    s.score().RearrangePages(&s.part());
    Settle();
    ASSERT_LE(measure->GetCurrentInsideWidth(), 0);
    for (unsigned tool : {16448u, 16510u, 16528u, 16563u}) {
        SCOPED_TRACE(tool);
        Tool(tool);
        ExpectNothing([&] { Click(PointAt(0, 1, 0x800C, 0.5)); });
    }
}

} // namespace
} // namespace qn::test
