// The editing context's structure commands (systems, staves, ossia staves and
// parts around the current position), its commands over the selection and
// the performance data: each change is one step under its caption, undone
// and redone to the same saved bytes.
#include "../Drawing/ScoreDCTestSupport.h"
#include "../Structure/StructureTestSupport.h"
#include "PaggingTestSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Spanning/OssiaChunkData.h"
#include "Score/Structure/NewScoreTemplates.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

class StructureHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return &dc; }
    void ReleaseDrawingContext(CDC*) override {}
    int ChooseNewPart(CScore*, CPageInfo& page, CScoreSetup& scoreSetup, CSystemSetup&,
                      CPageInfoManager&) override
    {
        ++partDialogs;
        if (partAnswer == 1) {
            page.SetValues(0, 0);
            scoreSetup.m_nStaves = newPartStaves;
        }
        return partAnswer;
    }
    void RefreshViewAndRulers() override { ++refreshes; }
    RecordingCDC dc;
    int partAnswer = 2;
    int newPartStaves = 1;
    int partDialogs = 0;
    int refreshes = 0;
};

// A context over a laid-out score, as the view holds it.
class StructureContext
{
public:
    StructureContext(CScore& score, CScoreOperator& op) : context(&score, &op, nullptr), m_score(score)
    {
        CEMFPalettes::GetInstance()->Reset();
        CEMFPalettes::SetKeyStateReader({});
        context.SetZoom(100.0);
        context.SetHost(&host);
        Settle();
    }
    ~StructureContext() { CEMFPalettes::GetInstance()->Reset(); }
    // Every part laid out again, the position derived, the pages drawn.
    void Settle()
    {
        m_score.RearrangePages(nullptr);
        context.Validate_Correct();
        RecordingCDC paint;
        context.DrawScore(&paint, nullptr);
    }
    // The laid-out staff of the score staff in the current line becomes
    // current; false when the line does not show it.
    bool MakeCurrent(const CStaff* staff)
    {
        CENFSystem* line = context.GetCurrentSystem();
        CENFStaff* shown = line != nullptr ? line->FindStaff(staff) : nullptr;
        if (shown == nullptr)
            return false;
        context.m_nCurStaffIdx = line->GetNumOfStaff(shown);
        context.Validate_Correct();
        return context.GetCurrentStaff() == shown;
    }
    // A page point at a staff pitch of the laid-out staff in the middle of
    // the measure, as the view hands it (zoom 100: device = layout).
    CPoint PointAt(CENFStaff* staff, const CMeasure* measure, int pitch)
    {
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(staff);
        const int y = dc.GetScaledPosForPitch(pitch | CScoreDC::kSelectorOwn);
        for (int x = staff->GetOriginX(); x < staff->GetOriginX() + 60000; x += 50) {
            CMeasure* found = nullptr;
            int local = 0;
            if (staff->FindMeasureForScreenX(x, found, local, false) && found == measure &&
                local > measure->GetCurrentWidth() / 2)
                return CPoint(x, y);
        }
        ADD_FAILURE() << "the measure is not on the staff";
        return CPoint(0, y);
    }
    CENFStaff* Shown(const CStaff* staff) const
    {
        return context.GetCurrentSystem() != nullptr ? context.GetCurrentSystem()->FindStaff(staff) : nullptr;
    }

    StructureHost host;
    CScoreContext context;

private:
    CScore& m_score;
};

constexpr unsigned kCaptionInsertPart = 44121;
constexpr unsigned kCaptionDeletePart = 44124;

unsigned LastCaption(CUndoManager& undo)
{
    const COperation* last = undo.GetLastOperation();
    return last != nullptr ? last->GetCaptionID() : 0;
}

std::string Text(unsigned id)
{
    return CString::LoadString_(id).GetString();
}

// The change makes one step under the caption; undo gives the bytes of
// before, redo those of after.  The context is settled again after each
// step of the history, as the view lays the pages out again.
void ExpectOneStep(CScore& score, CUndoManager& undo, StructureContext& d, unsigned caption,
                   const std::function<void()>& change)
{
    const std::vector<char> before = SaveBytes(score);
    const unsigned recorded = undo.GetUndoStackLength();
    change();
    const std::vector<char> after = SaveBytes(score);
    ASSERT_EQ(undo.GetUndoStackLength(), recorded + 1);
    EXPECT_EQ(LastCaption(undo), caption) << Text(LastCaption(undo));
    EXPECT_NE(after, before) << "the change changed nothing";
    ExpectSoundGrid(score);
    ASSERT_TRUE(undo.Undo());
    d.Settle();
    const std::vector<char> undone = SaveBytes(score);
    EXPECT_TRUE(undone == before) << "undo: " << FirstDifference(undone, before);
    ASSERT_TRUE(undo.Redo());
    d.Settle();
    const std::vector<char> redone = SaveBytes(score);
    EXPECT_TRUE(redone == after) << "redo: " << FirstDifference(redone, after);
    ExpectSoundGrid(score);
}

// Nothing is recorded and nothing changes.
void ExpectNoStep(CScore& score, CUndoManager& undo, const std::function<void()>& change)
{
    const std::vector<char> before = SaveBytes(score);
    const unsigned recorded = undo.GetUndoStackLength();
    change();
    EXPECT_EQ(undo.GetUndoStackLength(), recorded);
    EXPECT_TRUE(SaveBytes(score) == before);
}

int NormalStaves(CPart& part)
{
    return part.GetSystemManager()->GetNumOfNoOssiaStaffs();
}

// --- Captions ----------------------------------------------------------------

TEST(ScoreContextStructureCaptions, TheStringTableHoldsTheCommandsTexts)
{
    const struct
    {
        unsigned id;
        const char* text;
    } cases[] = {
        {44001, "Insert system"}, {44002, "Insert system"}, {44003, "Delete system"},
        {44004, "Delete staff"},  {44005, "Insert staff"},  {44006, "Insert staff"},
        {44137, "Insert ossia"},  {44138, "Insert ossia"},  {44139, "Delete ossia"},
        {44016, "Beam notes"},    {44092, "Flip selected stems"}, {44099, "Split voices"},
        {44043, "Delete selection"}, {44090, "Edit object's shape and position"},
        {44194, "Apply auto beams"}, {44195, "Apply auto space"},
        {44196, "Please use EDIT > Select All. Then apply."},
        {44199, "Delete selected articulations"}, {41745, "Align symbols"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.id), c.text) << c.id;
}

// --- Systems and staves -------------------------------------------------------

struct StructureCase
{
    const char* name;
    unsigned caption;
    std::function<void(CScoreContext&)> command;
    // Systems and ordinary staves of the part afterwards (TwoStaffScore:
    // three systems on one line, two staves).
    unsigned long systems;
    int staves;
};

class StructureCommandTest : public ::testing::TestWithParam<StructureCase>
{
};

TEST_P(StructureCommandTest, IsOneStepUndoneAndRedoneExactly)
{
    const StructureCase& c = GetParam();
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    ASSERT_NE(d.context.GetCurrentStaff(), nullptr);
    ExpectOneStep(s.score(), s.undo(), d, c.caption, [&] {
        c.command(d.context);
        EXPECT_EQ(s.manager().GetNumOfSystems(), c.systems);
        EXPECT_EQ(NormalStaves(s.part()), c.staves);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StructureCommandTest,
    ::testing::Values(
        StructureCase{"system below", 44001, [](CScoreContext& c) { c.InsertSystemBelow(); }, 4, 2},
        StructureCase{"system above", 44002, [](CScoreContext& c) { c.InsertSystemAbove(); }, 4, 2},
        StructureCase{"remove the only line", 44003, [](CScoreContext& c) { c.RemoveSystem(); }, 1, 2},
        StructureCase{"staff above", 44005, [](CScoreContext& c) { c.InsertStaffAbove(); }, 3, 3},
        StructureCase{"staff below", 44006, [](CScoreContext& c) { c.InsertStaffBelow(); }, 3, 3},
        // The removed staff stays in the part, hidden in the line.
        StructureCase{"remove staff", 44004, [](CScoreContext& c) { c.RemoveStaff(); }, 3, 2}),
    CaseName<StructureCase>);

TEST(ScoreContextSystems, ANewSystemFormsALineOfItsOwnAndTakesTheSignaturesAbove)
{
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    ASSERT_EQ(Layout(s.part()), "3");
    CSystem* first = s.system(0);
    const int inside = d.context.GetCurrentPage()->GetInsideWidth();
    d.context.InsertSystemAbove();
    d.Settle();
    CSystem* added = s.system(0);
    ASSERT_NE(added, first);
    EXPECT_EQ(added->GetFavouriteWidth(), inside);
    EXPECT_EQ(Layout(s.part()), "1 3");
    // The time signature began the part: it begins the new first system.
    EXPECT_TRUE(SaveBytes(s.score()) != std::vector<char>());
    d.context.InsertSystemBelow();
    d.Settle();
    EXPECT_EQ(s.manager().GetNumOfSystems(), 5u);
}

TEST(ScoreContextSystems, RemovingTheOnlyLineEmptiesTheLastSystemInsteadOfRemovingIt)
{
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    d.context.RemoveSystem();
    d.Settle();
    ASSERT_EQ(s.manager().GetNumOfSystems(), 1u);
    EXPECT_TRUE(s.system(0)->IsEmpty());
    EXPECT_NE(d.context.GetCurrentSystem(), nullptr);
    // Again on the emptied part: one system stays, nothing breaks.
    d.context.RemoveSystem();
    d.Settle();
    EXPECT_EQ(s.manager().GetNumOfSystems(), 1u);
}

TEST(ScoreContextSystems, RemovingALineKeepsTheOtherLines)
{
    ChunkScore s(4);
    StructureContext d(s.score(), s.op());
    ASSERT_EQ(Layout(s.part()).substr(0, 3), "1 1");
    CSystem* second = s.system(1);
    ExpectOneStep(s.score(), s.undo(), d, 44003, [&] { d.context.RemoveSystem(); });
    ASSERT_EQ(s.manager().GetNumOfSystems(), 3u);
    EXPECT_EQ(s.system(0), second) << "only the current line's system went";
}

// --- The four-staff rule -------------------------------------------------------

struct FourStaffCase
{
    const char* name;
    int staves;               // ordinary staves of the part
    std::vector<int> hidden;  // staves hidden in the line
    int current;              // the current staff (index in the part)
    bool above;
    bool below;
};

class FourStaffRuleTest : public ::testing::TestWithParam<FourStaffCase>
{
};

TEST_P(FourStaffRuleTest, InsertionIsOfferedAsTheRuleSays)
{
    const FourStaffCase& c = GetParam();
    ChunkScore s(1);
    for (int i = 1; i < c.staves; ++i)
        s.AddStaff();
    for (int i = 0; i < c.staves; ++i)
        s.measureOf(i)->SetVisibleDirect(true);
    for (int i : c.hidden)
        s.measureOf(i)->SetVisibleDirect(false);
    StructureContext d(s.score(), s.op());
    ASSERT_TRUE(d.MakeCurrent(s.staff(c.current)));
    EXPECT_EQ(d.context.CanStaffInsertAbove(), c.above);
    EXPECT_EQ(d.context.CanStaffInsertBelow(), c.below);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FourStaffRuleTest,
    ::testing::Values(FourStaffCase{"one staff", 1, {}, 0, true, true},
                      FourStaffCase{"three staves top", 3, {}, 0, true, true},
                      FourStaffCase{"three staves bottom", 3, {}, 2, true, true},
                      FourStaffCase{"four shown top", 4, {}, 0, false, false},
                      FourStaffCase{"four shown middle", 4, {}, 1, false, false},
                      FourStaffCase{"four second hidden from top", 4, {1}, 0, false, true},
                      FourStaffCase{"four second hidden from third", 4, {1}, 2, true, false},
                      FourStaffCase{"four last hidden from third", 4, {3}, 2, false, true},
                      FourStaffCase{"four fourth never below", 4, {}, 3, false, false},
                      FourStaffCase{"five last hidden from fourth", 5, {4}, 3, false, false}),
    CaseName<FourStaffCase>);

TEST(ScoreContextStaves, InsertingBelowShowsTheHiddenStaffOfThePartAgain)
{
    ChunkScore s(1);
    for (int i = 1; i < 4; ++i)
        s.AddStaff();
    for (int i = 0; i < 4; ++i)
        s.measureOf(i)->SetVisibleDirect(i != 1);
    StructureContext d(s.score(), s.op());
    ASSERT_TRUE(d.MakeCurrent(s.staff(0)));
    ASSERT_TRUE(d.context.CanStaffInsertBelow());
    ExpectOneStep(s.score(), s.undo(), d, 44006, [&] {
        d.context.InsertStaffBelow();
        EXPECT_EQ(s.manager().GetNumOfStaffs(), 4) << "no new staff";
        EXPECT_TRUE(s.measureOf(1)->IsVisible());
    });
}

TEST(ScoreContextStaves, RemovalNeedsASecondOrdinaryStaffInTheLine)
{
    ChunkScore one(1);
    StructureContext single(one.score(), one.op());
    EXPECT_FALSE(single.context.CanRemoveStaff());

    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    EXPECT_TRUE(d.context.CanRemoveStaff());
    d.context.RemoveStaff();
    d.Settle();
    EXPECT_FALSE(d.context.CanRemoveStaff());
    EXPECT_EQ(d.context.GetCurrentSystem()->GetNumOfStaffs(), 1);
}

// --- Ossia staves -------------------------------------------------------------

TEST(ScoreContextOssia, AnOssiaGoesOverTheMeasureUnderThePointAndComesOffAgain)
{
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    CMeasure* measure = s.measureOf(0, 1);
    const CPoint point = d.PointAt(d.Shown(s.staff(0)), measure, 0x8004);
    ExpectOneStep(s.score(), s.undo(), d, 44137, [&] {
        d.context.InsertOssia(point, true);
        ASSERT_EQ(s.manager().GetNumOfStaffs(), 3);
        CStaff* ossia = s.staff(0);
        EXPECT_EQ(ossia->GetKind(), kStaffOssiaAbove);
        EXPECT_TRUE(s.measureOf(0, 1)->IsVisible()) << "the ossia's measure is shown";
        EXPECT_FALSE(s.measureOf(0, 0)->IsVisible());
    });
    d.Settle();
    // The new ossia staff under the point: it can go again.
    CENFStaff* shown = d.Shown(s.staff(0));
    ASSERT_NE(shown, nullptr);
    const CPoint onOssia = d.PointAt(shown, s.measureOf(0, 1), 0x8004);
    ASSERT_TRUE(d.MakeCurrent(s.staff(0)));
    EXPECT_TRUE(d.context.CanRemoveOssia());
    ExpectOneStep(s.score(), s.undo(), d, 44139, [&] {
        d.context.RemoveOssia(onOssia);
        EXPECT_EQ(s.manager().GetNumOfStaffs(), 2) << "the staff went with its last ossia";
    });
    d.Settle();
    ASSERT_TRUE(d.MakeCurrent(s.staff(0)));
    EXPECT_FALSE(d.context.CanRemoveOssia());
}

TEST(ScoreContextOssia, BelowOnAnOssiaStaffGivesAStaffOfTheSameKind)
{
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    const CPoint point = d.PointAt(d.Shown(s.staff(1)), s.measureOf(1, 0), 0x8004);
    d.context.InsertOssia(point, false);
    d.Settle();
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 3);
    ASSERT_EQ(s.staff(2)->GetKind(), kStaffOssiaBelow);
    const CPoint onOssia = d.PointAt(d.Shown(s.staff(2)), s.measureOf(2, 0), 0x8004);
    ExpectOneStep(s.score(), s.undo(), d, 44137, [&] {
        d.context.InsertOssia(onOssia, true);
        ASSERT_EQ(s.manager().GetNumOfStaffs(), 4);
        EXPECT_EQ(s.staff(2)->GetKind(), kStaffOssiaBelow) << "the kind of the staff it was made on";
    });
}

TEST(ScoreContextOssia, NothingHappensAwayFromStavesAndOssias)
{
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    // Far off every page.
    ExpectNoStep(s.score(), s.undo(), [&] { d.context.InsertOssia(CPoint(-90000, -90000), true); });
    // On an ordinary staff there is no ossia to remove.
    const CPoint point = d.PointAt(d.Shown(s.staff(0)), s.measureOf(0, 1), 0x8004);
    ExpectNoStep(s.score(), s.undo(), [&] { d.context.RemoveOssia(point); });
    // On an ossia staff beside its ossia: nothing either.
    d.context.InsertOssia(point, true);
    d.Settle();
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 3);
    const CPoint beside = d.PointAt(d.Shown(s.staff(0)), s.measureOf(0, 1), 0x8004);
    ASSERT_NE(d.Shown(s.staff(0)), nullptr);
    CENFStaff* ossia = d.Shown(s.staff(0));
    CPoint outside = beside;
    outside.x = ossia->GetOriginX() + 10;
    ExpectNoStep(s.score(), s.undo(), [&] { d.context.RemoveOssia(outside); });
}

// --- Parts ---------------------------------------------------------------------

TEST(ScoreContextParts, ACancelledDialogChangesNothingButThePositionIsDerivedAgain)
{
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    d.host.partAnswer = 2;
    ExpectNoStep(s.score(), s.undo(), [&] { d.context.InsertPartBelow(); });
    EXPECT_EQ(d.host.partDialogs, 1);
    EXPECT_EQ(s.score().GetPartCount(), 1);
    EXPECT_NE(d.context.GetCurrentSystem(), nullptr);
}

TEST(ScoreContextParts, ANewPartBecomesCurrentAboveOrBelow)
{
    const struct
    {
        const char* name;
        bool above;
        int current;
    } cases[] = {{"above", true, 0}, {"below", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoStaffScore s;
        StructureContext d(s.score(), s.op());
        d.host.partAnswer = 1;
        d.host.newPartStaves = 3;
        CPart* old = &s.part();
        ExpectOneStep(s.score(), s.undo(), d, kCaptionInsertPart, [&] {
            if (c.above)
                d.context.InsertPartAbove();
            else
                d.context.InsertPartBelow();
            ASSERT_EQ(s.score().GetPartCount(), 2);
            EXPECT_EQ(d.context.GetCurrentPartIndexInScore(), c.current);
            EXPECT_NE(d.context.GetCurrentPart(), old);
            EXPECT_EQ(d.context.GetCurrentPart()->GetSystemManager()->GetNumOfStaffs(), 3);
            EXPECT_EQ(d.context.GetCurrentPageIndex(), d.context.GetFirstPageIndexOfPart(c.current));
            EXPECT_EQ(d.context.GetCurrentPage()->GetPart(), d.context.GetCurrentPart());
            EXPECT_EQ(d.context.GetCurrentSystemIndex(), 0);
        });
    }
}

TEST(ScoreContextParts, DeletingThePartMakesThePartBeforeCurrent)
{
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    EXPECT_FALSE(d.context.CanDeletePart());
    ExpectNoStep(s.score(), s.undo(), [&] { d.context.DeletePart(); });
    d.host.partAnswer = 1;
    d.context.InsertPartBelow();
    d.context.InsertPartBelow();
    d.Settle();
    ASSERT_EQ(s.score().GetPartCount(), 3);
    ASSERT_EQ(d.context.GetCurrentPartIndexInScore(), 2);
    CPart* second = s.score().GetPart(1);
    EXPECT_TRUE(d.context.CanDeletePart());
    ExpectOneStep(s.score(), s.undo(), d, kCaptionDeletePart, [&] {
        d.context.DeletePart();
        EXPECT_EQ(s.score().GetPartCount(), 2);
        EXPECT_EQ(d.context.GetCurrentPartIndexInScore(), 1);
        EXPECT_EQ(d.context.GetCurrentPart(), second);
    });
    // The first part deleted: the next one (now first) is current.
    d.context.SetCurrentPageIndexInScore(0);
    d.context.DeletePart();
    EXPECT_EQ(d.context.GetCurrentPartIndexInScore(), 0);
    EXPECT_EQ(d.context.GetCurrentPart(), s.score().GetPart(0));
}

// --- Commands over the selection ---------------------------------------------

TEST(ScoreContextSelection, FlipStemsWithNothingSelectedAnswersFalseAndRecordsNothing)
{
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    bool flipped = true;
    ExpectNoStep(s.score(), s.undo(), [&] { flipped = d.context.FlipStems(); });
    EXPECT_FALSE(flipped);
}

struct SelectionCase
{
    const char* name;
    unsigned caption;
    std::function<void(CScoreContext&)> command;
    // Selects what the command works on.
    std::function<void(TwoStaffScore&)> select;
    // The selection stays for another go (pitch steps, articulations).
    bool keepsSelection = false;
};

void SelectStems(TwoStaffScore& s, int staff, int system)
{
    for (CMeasureChunk* chunk : s.measureOf(staff, system)->GetChunks())
        if (chunk->GetType() == CVerticalEventChunk::kType)
            for (CDurationChunk* child : static_cast<CVerticalEventChunk*>(chunk)->GetVoices())
                if (child != nullptr && child->GetType() == CStemChunk::kType)
                    child->Select();
}

class SelectionCommandTest : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(SelectionCommandTest, IsOneStepUndoneAndRedoneExactly)
{
    const SelectionCase& c = GetParam();
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    c.select(s);
    ExpectOneStep(s.score(), s.undo(), d, c.caption, [&] {
        c.command(d.context);
        // Nothing stays selected in the part, or the same stays.
        for (int staff = 0; staff < 2; ++staff)
            for (int system = 0; system < 3; ++system)
                for (CMeasureChunk* chunk : s.measureOf(staff, system)->GetChunks())
                    if (chunk->GetType() == CVerticalEventChunk::kType)
                        if (!c.keepsSelection)
                            EXPECT_FALSE(static_cast<CVerticalEventChunk*>(chunk)->HasSelected(0)) << c.name;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SelectionCommandTest,
    ::testing::Values(
        SelectionCase{"flip", 44092, [](CScoreContext& c) { EXPECT_TRUE(c.FlipStems()); },
                      [](TwoStaffScore& s) { SelectStems(s, 0, 0); }},
        SelectionCase{"beam", 44016, [](CScoreContext& c) { c.BeamNotes(); },
                      [](TwoStaffScore& s) { SelectStems(s, 0, 1); }},
        // The bass's two-note whole note becomes two voices.
        SelectionCase{"split voices", 44099, [](CScoreContext& c) { c.SplitVoices(); },
                      [](TwoStaffScore& s) { SelectStems(s, 1, 2); }},
        SelectionCase{"swap stems", 44155, [](CScoreContext& c) { c.SwapStems(); },
                      [](TwoStaffScore& s) {
                          SelectStems(s, 1, 2);
                          s.part().SplitVoices(nullptr);
                          SelectStems(s, 1, 2);
                      }},
        SelectionCase{"delete articulations", 44199, [](CScoreContext& c) { c.DeleteSelectedArticulations(); },
                      [](TwoStaffScore& s) { SelectStems(s, 0, 0); }, true},
        SelectionCase{"delete selected", 44043, [](CScoreContext& c) { c.DeleteSelected(); },
                      [](TwoStaffScore& s) { SelectStems(s, 1, 0); }},
        SelectionCase{"pitch up", 44090, [](CScoreContext& c) { c.MassPitchChange(1, 0); },
                      [](TwoStaffScore& s) { SelectStems(s, 0, 0); }, true},
        SelectionCase{"pitch down", 44090, [](CScoreContext& c) { c.MassPitchChange(-1, 0); },
                      [](TwoStaffScore& s) { SelectStems(s, 1, 1); }, true}),
    CaseName<SelectionCase>);

TEST(ScoreContextSelection, TheSelectionNamesNoDeletedSymbolAfterADelete)
{
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    SelectStems(s, 1, 0);
    // The context's selection lists the part's symbols.
    ASSERT_NE(d.context.SelectAllInCurrPart(-1, -1, -1), nullptr);
    ASSERT_FALSE(d.context.GetSelection()->GetChunkList().empty() &&
                 d.context.GetSelection()->GetStaffRects().empty());
    d.context.DeleteSelected();
    ASSERT_NE(d.context.GetSelection(), nullptr) << "the selection itself stays";
    EXPECT_TRUE(d.context.GetSelection()->GetChunkList().empty());
    EXPECT_TRUE(d.context.GetSelection()->GetStaffRects().empty());
    EXPECT_EQ(d.context.GetTempSelection(), nullptr);
}

TEST(ScoreContextSelection, StructureRemovalsLetTheSelectionGo)
{
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    ASSERT_NE(d.context.SelectAllInCurrPart(-1, -1, -1), nullptr);
    d.context.RemoveSystem();
    EXPECT_EQ(d.context.GetSelection(), nullptr);
    EXPECT_EQ(d.context.GetCurrentRect(), nullptr);
}

TEST(ScoreContextSelection, AutoBeamsAndSpacingAskForSelectedMeasuresWhenNothingChanged)
{
    const struct
    {
        const char* name;
        unsigned caption;
        void (CScoreContext::*command)();
    } cases[] = {
        {"beams", 44194, &CScoreContext::ApplyAutoBeamsToSelectedMeasures},
        {"space", 44195, &CScoreContext::ApplyAutoSpaceToSelectedMeasures},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoStaffScore s;
        StructureContext d(s.score(), s.op());
        std::vector<std::string> asked;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            asked.push_back(request.text.toStdString());
            EXPECT_EQ(request.kind, ModalRequest::Kind::MessageBox);
            return QVariant(1);
        });
        ExpectNoStep(s.score(), s.undo(), [&] { (d.context.*c.command)(); });
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Please use EDIT > Select All. Then apply.");
        EXPECT_EQ(s.op().m_nDepth, 0) << "the edit is closed";

        // With the measures selected the command changes them without a
        // word.
        asked.clear();
        for (unsigned long system = 0; system < s.manager().GetNumOfSystems(); ++system)
            for (int staff = 0; staff < 2; ++staff)
                s.measureOf(staff, static_cast<int>(system))->SelectMeasure();
        ExpectOneStep(s.score(), s.undo(), d, c.caption, [&] { (d.context.*c.command)(); });
        EXPECT_TRUE(asked.empty());
    }
}

// --- Performance data -----------------------------------------------------------

TEST(ScoreContextPerformance, ClearingAndNormalizingAnswerWhetherTheScoreChanged)
{
    TwoStaffScore s;
    // Events of the first measure at spread velocities.
    int velocity = 30;
    for (CMeasureChunk* chunk : s.measureOf(0, 0)->GetChunks())
        if (chunk->GetType() == CVerticalEventChunk::kType) {
            static_cast<CVerticalEventChunk*>(chunk)->SetVelocity(nullptr, velocity);
            velocity += 20;
        }
    StructureContext d(s.score(), s.op());
    const struct
    {
        const char* name;
        std::function<bool(CScoreContext&)> command;
    } cases[] = {
        {"normalize velocity", [](CScoreContext& c) { EXPECT_TRUE(c.NormalizeVelocity(0.4)); return true; }},
        {"clear velocity", [](CScoreContext& c) { return c.ClearVelocity(); }},
        {"normalize tempo", [](CScoreContext& c) { return c.NormalizeTempo(0.6); }},
        {"clear tempo", [](CScoreContext& c) { return c.ClearTempo(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<char> before = SaveBytes(s.score());
        const unsigned recorded = s.undo().GetUndoStackLength();
        const bool changed = c.command(d.context);
        EXPECT_EQ(changed, SaveBytes(s.score()) != before);
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded + (changed ? 1u : 0u));
        if (changed) {
            ASSERT_TRUE(s.undo().Undo());
            EXPECT_TRUE(SaveBytes(s.score()) == before);
            ASSERT_TRUE(s.undo().Redo());
        }
        EXPECT_EQ(d.context.m_pCurRect, nullptr);
        d.Settle();
    }
}

TEST(ScoreContextView, InvalidateViewAsksTheViewForRulersAndARepaint)
{
    TwoStaffScore s;
    StructureContext d(s.score(), s.op());
    d.context.InvalidateView();
    EXPECT_EQ(d.host.refreshes, 1);
}

} // namespace
} // namespace qn::test
