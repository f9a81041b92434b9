// The editing context's ruler markers and what dragging them changes, and
// the bracketing shortcuts: the markers of each state of the view, and each
// drag as one step "Change position" undone and redone to the same saved
// bytes.
#include "../Drawing/ScoreDCTestSupport.h"
#include "../Structure/StructureTestSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn::test {
namespace {

class RulerHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return &dc; }
    void ReleaseDrawingContext(CDC*) override {}
    bool IsImageDisplay() const override { return imageDisplay; }
    bool IsInPrintPreview() const override { return preview; }
    bool IsContextBusy() const override { return busy; }
    void SetContextBusy(bool value) override
    {
        busy = value;
        busyChanges.push_back(value);
    }
    RecordingCDC dc;
    bool imageDisplay = false;
    bool preview = false;
    bool busy = false;
    std::vector<bool> busyChanges;
};

// A context over the laid-out two-staff score, as the view holds it; long
// changes run on the calling thread.
class RulerFixture : public ::testing::Test
{
protected:
    RulerFixture() : context(&s.score(), &s.op(), nullptr)
    {
        CEMFPalettes::GetInstance()->Reset();
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        context.SetZoom(100.0);
        context.SetHost(&host);
        Settle();
    }
    ~RulerFixture() override
    {
        CProgressInterface::sWorkSyncAndDontShowProgress = false;
        CEMFPalettes::GetInstance()->Reset();
    }
    void Settle()
    {
        s.score().RearrangePages(nullptr);
        context.Validate_Correct();
    }
    void Update()
    {
        vertical = {CRulerMarker{}};
        horizontal = {CRulerMarker{}};
        context.UpdateRulers(vertical, horizontal);
    }
    static std::vector<int> Ids(const CRulerMarkers& markers)
    {
        std::vector<int> ids;
        for (const CRulerMarker& marker : markers)
            ids.push_back(marker.identifier);
        return ids;
    }
    const CRulerMarker* Find(int id) const
    {
        for (const CRulerMarkers* list : {&vertical, &horizontal})
            for (const CRulerMarker& marker : *list)
                if (marker.identifier == id)
                    return &marker;
        return nullptr;
    }
    void SetProperty(unsigned id, int value) { s.score().GetDocProperties()->SetPropertyValue_int(id, value); }
    CENFSystem& Line() { return *context.GetCurrentSystem(); }
    const CPageInfo& Page() { return context.GetCurrentPage()->GetPageInfo(); }

    // The drag is one step "Change position"; undo gives the bytes of
    // before, redo those of after; then it is undone again.
    void ExpectOneStep(int id, int position)
    {
        ExpectUndoAndRedo(s.score(), s.undo(), [&] {
            context.OnRulerChange(id, position);
            ASSERT_NE(s.undo().GetLastOperation(), nullptr);
            EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CScoreContext::kCaptionChangePosition);
        });
        ASSERT_TRUE(s.undo().Undo());
        Settle();
    }

    TwoStaffScore s;
    RulerHost host;
    CScoreContext context;
    CRulerMarkers vertical;
    CRulerMarkers horizontal;
};

// --- Markers ------------------------------------------------------------------

TEST_F(RulerFixture, TheEditingMarkersStandAtTheLinesValuesInTheirOrder)
{
    Update();
    CENFSystem& line = Line();
    const CPageInfo& page = Page();
    ASSERT_EQ(line.GetNumOfStaffs(), 2);
    EXPECT_EQ(Ids(horizontal), (std::vector<int>{256, 512, 768}));
    std::vector<int> expected;
    if (context.GetCurrentPage()->GetTitleHeight() != 0)
        expected.push_back(2560);
    if (context.GetCurrentPage()->GetComposerHeight() != 0)
        expected.push_back(2816);
    for (int id : {1024, 1280, 1536, 1281, 1537, 1793})
        expected.push_back(id);
    EXPECT_EQ(Ids(vertical), expected);

    EXPECT_EQ(Find(256)->position, page.m_nLeft + 8000);
    EXPECT_EQ(Find(512)->position, page.m_nWidth - line.GetRightIndent() - page.m_nRight);
    const CENFStaff* lower = line.GetStaff(1);
    const int lowerTop = line.GetTopPosOnPageForStaff(lower);
    EXPECT_EQ(Find(1281)->position, lowerTop);
    EXPECT_EQ(Find(1537)->position, lowerTop + lower->GetHeight());
    EXPECT_EQ(Find(1793)->position, lowerTop + lower->GetHeight() + lower->m_nBottomDistance);
    // Sides, tabs and colours.
    EXPECT_FALSE(Find(768)->side);
    EXPECT_TRUE(Find(1024)->tab);
    EXPECT_EQ(Find(1280)->fill, 0x0000FFu);
    EXPECT_EQ(Find(1536)->fill, 0xFF0000u);
    EXPECT_EQ(Find(1536)->light, 0xFFCCCCu);
    EXPECT_EQ(Find(256)->fill, CRulerMarker::kDefaultFill);
}

TEST_F(RulerFixture, TheMarkersFollowTheViewsState)
{
    struct Case
    {
        const char* name;
        bool preview;
        uint32_t mode;
        int templateMode;
        std::vector<int> horizontal;
    } cases[] = {
        {"editing", false, 0, 1, {256, 512, 768}},
        {"hand tool", false, CEMFPalettes::kModeHand, 1, {}},
        {"zoom tool", false, CEMFPalettes::kModeZoom, 1, {}},
        {"preview", true, 0, 1, {}},
        {"preview fit to page", true, 0, 5, {3072, 3328}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.preview = c.preview;
        CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kModeHand | CEMFPalettes::kModeZoom, c.mode);
        CPageInfoManager templates = s.part().GetPageTemplates();
        templates.m_nMode = c.templateMode;
        s.part().SetPageTemplatesDirect(templates);
        Update();
        EXPECT_EQ(Ids(horizontal), c.horizontal);
        if (c.templateMode == 5 && c.preview) {
            EXPECT_EQ(Ids(vertical), (std::vector<int>{2048, 2304}));
            EXPECT_EQ(Find(2304)->position, Page().m_nHeight - Page().m_nBottom);
        }
    }
}

TEST_F(RulerFixture, TheScannedPagesPaneLeavesItsRulersAlone)
{
    host.imageDisplay = true;
    Update();
    EXPECT_EQ(vertical.size(), 1u);
    EXPECT_EQ(horizontal.size(), 1u);
}

TEST_F(RulerFixture, TheStaffNameMarkerFollowsThePartNamesSetting)
{
    // The only line is the part's first.
    const struct
    {
        int setting;
        bool shown;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}};
    for (const auto& c : cases) {
        SetProperty(8240, c.setting);
        Update();
        EXPECT_EQ(Find(768) != nullptr, c.shown) << c.setting;
    }
}

// --- Drags ----------------------------------------------------------------------

TEST_F(RulerFixture, EveryDragIsOneStepChangePosition)
{
    Update();
    const struct
    {
        int id;
        int by;
    } cases[] = {
        {256, 1500},  {512, -2000}, {768, 700},   {1024, 900},  {1280, 400},
        {1281, -300}, {1536, 600},  {1537, -200}, {1793, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const CRulerMarker* marker = Find(c.id);
        ASSERT_NE(marker, nullptr);
        ExpectOneStep(c.id, marker->position + c.by);
    }
}

TEST_F(RulerFixture, TheHeaderMarkersMoveTheTitleAndComposerLines)
{
    Update();
    for (int id : {2560, 2816}) {
        SCOPED_TRACE(id);
        const CRulerMarker* marker = Find(id);
        if (marker == nullptr)
            GTEST_SKIP() << "the page has no header";
        const int param = id == 2560 ? CPart::kTitlePosition : CPart::kComposerPosition;
        const int before = s.part().GetParam(static_cast<CPart::part_param>(param));
        context.OnRulerChange(id, marker->position + 500);
        EXPECT_EQ(s.part().GetParam(static_cast<CPart::part_param>(param)), before + 500);
        ASSERT_TRUE(s.undo().Undo());
        Settle();
        Update();
    }
}

TEST_F(RulerFixture, TheGapBetweenTwoStavesIsSharedEqually)
{
    Update();
    CENFStaff* upper = Line().GetStaff(0);
    CENFStaff* lower = Line().GetStaff(1);
    const int gap = upper->m_nBottomDistance + lower->m_nTopDistance;
    context.OnRulerChange(1281, Find(1281)->position + 1000);
    Settle();
    upper = Line().GetStaff(0);
    lower = Line().GetStaff(1);
    EXPECT_EQ(upper->m_nBottomDistance, (gap + 1000) / 2);
    EXPECT_EQ(lower->m_nTopDistance, (gap + 1000) / 2);
}

TEST_F(RulerFixture, TheFirstStaffsTopMarkerChangesOnlyItsTopDistance)
{
    Update();
    const int top = Line().GetStaff(0)->m_nTopDistance;
    const int bottom = Line().GetStaff(0)->m_nBottomDistance;
    context.OnRulerChange(1280, Find(1280)->position + 800);
    Settle();
    EXPECT_EQ(Line().GetStaff(0)->m_nTopDistance, top + 800);
    EXPECT_EQ(Line().GetStaff(0)->m_nBottomDistance, bottom);
    // Dragged far up: the distance stops at 0.
    Update();
    context.OnRulerChange(1280, 0);
    Settle();
    EXPECT_EQ(Line().GetStaff(0)->m_nTopDistance, 0);
}

TEST_F(RulerFixture, TheBottomLineMarkerSetsTheLineDistance)
{
    Update();
    const int top = Find(1280)->position;
    const int steps = (Line().GetStaff(0)->m_nTopPitch | 0x80000) - (Line().GetStaff(0)->m_nBottomPitch | 0x80000);
    ASSERT_GT(steps, 0);
    context.OnRulerChange(1536, top + 4 * 500);
    Settle();
    EXPECT_EQ(Line().GetStaff(0)->GetLineDistance(), 2 * 4 * 500 / steps);
    // Above the top line: line distance 2.
    Update();
    context.OnRulerChange(1536, Find(1280)->position - 1000);
    Settle();
    EXPECT_EQ(Line().GetStaff(0)->GetLineDistance(), 2);
}

TEST_F(RulerFixture, AStaleStaffIndexChangesNothing)
{
    Update();
    const std::vector<char> before = SaveBytes(s.score());
    for (int id : {1280 + 7, 1536 + 7, 1792 + 200, 100, 3584, 65535, -1}) {
        context.OnRulerChange(id, 5000);
        Settle();
        EXPECT_TRUE(SaveBytes(s.score()) == before) << id;
    }
}

TEST_F(RulerFixture, AnIndentDragKeepsTheLineBreaksWithMinimizeReformating)
{
    s.score().SetScoreParamDirect(kScoreParamScanSynchronised, 1);
    Update();
    const int systems = Line().GetNumOfSystems();
    SetProperty(8251, 1);
    context.OnRulerChange(256, Find(256)->position + 6000);
    Settle();
    EXPECT_EQ(Line().GetNumOfSystems(), systems);
    EXPECT_EQ(Line().GetLeftIndent(), 8000 + 6000);
    EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
    // Every manual layout change ends the link to the scanned layout.
    EXPECT_EQ(s.score().GetScoreParam(kScoreParamScanSynchronised), 0);
    ASSERT_TRUE(s.undo().Undo());
    Settle();
    EXPECT_EQ(s.score().GetScoreParam(kScoreParamScanSynchronised), 1);
    SetProperty(8251, 0);
    Update();
    context.OnRulerChange(512, Find(512)->position - 3000);
    Settle();
    EXPECT_EQ(Line().GetRightIndent(), 3000);
    EXPECT_EQ(s.score().GetScoreParam(kScoreParamScanSynchronised), 0);
}

TEST_F(RulerFixture, TheFitToPageMarginsMoveThePagesMargin)
{
    CPageInfoManager templates = s.part().GetPageTemplates();
    templates.m_nMode = 5;
    s.part().SetPageTemplatesDirect(templates);
    Settle();
    host.preview = true;
    Update();
    ASSERT_NE(Find(2048), nullptr);
    const std::vector<char> before = SaveBytes(s.score());
    context.OnRulerChange(2048, Find(2048)->position + 1000);
    EXPECT_FALSE(SaveBytes(s.score()) == before);
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CScoreContext::kCaptionChangePosition);
    ASSERT_TRUE(s.undo().Undo());
    Settle();
    EXPECT_TRUE(SaveBytes(s.score()) == before);
}

// --- Bracketing -------------------------------------------------------------------

TEST_F(RulerFixture, TheBracketingShortcutsGroupEveryStaff)
{
    // The score starts with a brace and a grand staff over both staves.
    const struct
    {
        unsigned command;
        uint32_t first;
        uint32_t last;
    } cases[] = {
        {32951, 0x007, 0x007},
        {32952, 0x037, 0x057},
        {32953, 0x307, 0x507},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::vector<char> before = SaveBytes(s.score());
        context.EditBracketing_PS(c.command);
        const std::vector<char> after = SaveBytes(s.score());
        EXPECT_EQ(s.manager().GetStaffRef(0)->GetBracketing(), c.first);
        EXPECT_EQ(s.manager().GetStaffRef(1)->GetBracketing(), c.last);
        for (unsigned query = 32951; query <= 32953; ++query)
            EXPECT_EQ(context.HasBracket_PS(query), query == c.command) << query;
        ASSERT_TRUE(s.undo().Undo());
        Settle();
        EXPECT_TRUE(SaveBytes(s.score()) == before);
        ASSERT_TRUE(s.undo().Redo());
        Settle();
        EXPECT_TRUE(SaveBytes(s.score()) == after);
        ASSERT_TRUE(s.undo().Undo());
        Settle();
    }
    EXPECT_FALSE(context.HasBracket_PS(32950));
}

} // namespace
} // namespace qn::test
