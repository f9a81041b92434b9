// The editing context's moves from line to line, page to page and part to
// part, the scrolling that shows the current line, and the questions the
// view and the layout drawing ask.
#include "PaggingTestSupport.h"
#include "../Chunks/ChunkTestSupport.h"

#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "MIDI/Playback/MidiState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The scrolls the context asks of its view.
std::vector<CPoint> g_scrolls;
CRect g_visible(0, 0, 0, 0);
bool g_preview = false;

// The view as the context sees it: the visible area (no scroll of its
// own), the preview switch, and every scroll asked of it recorded.
class RecordingHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    CRect GetContextClientRect() override { return g_visible; }
    bool IsInPrintPreview() const override { return g_preview; }
    void ZoomedScrollTo(CPoint point, int mode, bool passOn) override
    {
        EXPECT_EQ(mode, 2);
        EXPECT_TRUE(passOn);
        g_scrolls.push_back(point);
    }
};

// Two parts of one-system lines, three lines to a page: the first part's
// pages hold 3 and 2 lines, the second's 3 and 1 (score pages 0 to 3).
class NavigationTest : public ::testing::Test, protected LayoutScore
{
protected:
    NavigationTest()
    {
        CEMFPalettes::GetInstance()->Reset();
        first = AddPart({10000, 10000, 10000, 10000, 10000});
        second = AddPart({10000, 10000, 10000, 10000});
        score().RearrangePages(nullptr);
        g_scrolls.clear();
        g_visible = CRect(0, 0, 0, 0);
        g_preview = false;
        context = std::make_unique<CScoreContext>(&score(), &doc.GetScoreOperator(), nullptr);
        context->SetHost(&host);
        context->SetZoom(100.0);
    }
    ~NavigationTest() override
    {
        CEMFPalettes::GetInstance()->Reset();
    }
    // The line of the score's page becomes current (its first staff).
    void Place(int page, int line)
    {
        CStaffRect rect;
        rect.m_pStaff = context->GetPageInScore(page)->GetENFSystem(line)->GetStaff(0);
        context->ShowStaffRect(&rect, false, nullptr, true);
        ASSERT_EQ(context->GetCurrentStaff(), rect.m_pStaff);
        g_scrolls.clear();
    }
    std::string Where() const
    {
        return std::to_string(context->GetCurrentPageIndex()) + "/" + std::to_string(context->GetCurrentSystemIndex()) +
               " part " + std::to_string(context->GetCurrentPartIndexInScore());
    }
    // Where the view scrolls to show the current line without an area.
    CPoint LineTopLeft()
    {
        return context->GetPagesDC().GetStaffPos(context->GetCurrentSystem()->GetFirstStaff());
    }

    CPart* first = nullptr;
    CPart* second = nullptr;
    RecordingHost host;
    std::unique_ptr<CScoreContext> context;
};

TEST_F(NavigationTest, TheLayoutIsTwoPartsOfTwoPagesEach)
{
    EXPECT_EQ(Layout(*first), "1 1 1 | 1 1");
    EXPECT_EQ(Layout(*second), "1 1 1 | 1");
}

TEST_F(NavigationTest, MovesCrossLinesPagesAndParts)
{
    struct Case
    {
        const char* name;
        int page, line;
        void (CScoreContext::*move)();
        const char* expected;
    };
    const Case cases[] = {
        {"next line on the page", 0, 0, &CScoreContext::ChangeToNextSystem, "0/1 part 0"},
        {"next line from a page's last", 0, 2, &CScoreContext::ChangeToNextSystem, "1/0 part 0"},
        {"next line into the next part", 1, 1, &CScoreContext::ChangeToNextSystem, "2/0 part 1"},
        {"previous line from a page's first", 1, 0, &CScoreContext::ChangeToPrevSystem, "0/2 part 0"},
        {"previous line back into the previous part", 2, 0, &CScoreContext::ChangeToPrevSystem, "1/1 part 0"},
        {"no line before the first", 0, 0, &CScoreContext::ChangeToPrevSystem, "0/0 part 0"},
        {"no line after the last", 3, 0, &CScoreContext::ChangeToNextSystem, "3/0 part 1"},
        {"next page goes to its first line", 0, 2, &CScoreContext::ChangeToNextPage, "1/0 part 0"},
        {"next page into the next part", 1, 1, &CScoreContext::ChangeToNextPage, "2/0 part 1"},
        {"previous page back into the previous part", 2, 2, &CScoreContext::ChangeToPrevPage, "1/0 part 0"},
        {"no page after the last", 3, 0, &CScoreContext::ChangeToNextPage, "3/0 part 1"},
        {"no page before the first", 0, 1, &CScoreContext::ChangeToPrevPage, "0/1 part 0"},
        {"next part's first page", 0, 1, &CScoreContext::ChangeToNextPart, "2/0 part 1"},
        {"previous part's last page", 3, 0, &CScoreContext::ChangeToPrevPart, "1/0 part 0"},
        {"no part after the last", 2, 1, &CScoreContext::ChangeToNextPart, "2/1 part 1"},
        {"no part before the first", 1, 1, &CScoreContext::ChangeToPrevPart, "1/1 part 0"},
    };
    for (const Case& c : cases) {
        Place(c.page, c.line);
        const std::string before = Where();
        (context.get()->*c.move)();
        EXPECT_EQ(Where(), c.expected) << c.name;
        if (before == c.expected) {
            EXPECT_TRUE(g_scrolls.empty()) << c.name << ": a move that does nothing scrolls nothing";
        } else {
            ASSERT_EQ(g_scrolls.size(), 1u) << c.name;
            EXPECT_EQ(g_scrolls[0], LineTopLeft()) << c.name;
        }
    }
}

TEST_F(NavigationTest, TheHasQueriesTellWhetherAMoveWouldMove)
{
    struct Case
    {
        int page, line;
        bool nextPart, prevPart, nextPage, prevPage, nextLine, prevLine;
    };
    const Case cases[] = {
        {0, 0, true, false, true, false, true, false},
        {1, 1, true, false, true, true, true, true},
        {2, 0, false, true, true, true, true, true},
        {3, 0, false, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        Place(c.page, c.line);
        EXPECT_EQ(context->HasNextPart(), c.nextPart) << c.page;
        EXPECT_EQ(context->HasPrevPart(), c.prevPart) << c.page;
        EXPECT_EQ(context->HasNextPage(), c.nextPage) << c.page;
        EXPECT_EQ(context->HasPrevPage(), c.prevPage) << c.page;
        EXPECT_EQ(context->HasNextSystem(), c.nextLine) << c.page;
        EXPECT_EQ(context->HasPrevSystem(), c.prevLine) << c.page;
    }
}

TEST_F(NavigationTest, GoToMovesOnlyToWhatExists)
{
    struct Case
    {
        const char* name;
        int kind, number;
        const char* expected;
    };
    // Measures 1 to 5 of the first part: one to a line.
    const Case cases[] = {
        {"measure 4 is on the second page", 2, 4, "1/0 part 0"},
        {"measure 3 on the first", 2, 3, "0/2 part 0"},
        {"no measure 99", 2, 99, "0/1 part 0"},
        {"no measure 0", 2, 0, "0/1 part 0"},
        {"page 4 of the score", 1, 4, "3/0 part 1"},
        {"no page 5", 1, 5, "0/1 part 0"},
        {"no page 0", 1, 0, "0/1 part 0"},
        {"part 2", 0, 2, "2/0 part 1"},
        {"no part 3", 0, 3, "0/1 part 0"},
    };
    for (const Case& c : cases) {
        Place(0, 1);
        context->GoTo(c.kind, c.number);
        EXPECT_EQ(Where(), c.expected) << c.name;
    }
}

TEST_F(NavigationTest, ShowingALineScrollsOnlyWhenItIsNotSeen)
{
    Place(1, 1);
    CScoreDC& dc = context->GetPagesDC();
    CENFStaff* staff = context->GetCurrentSystem()->GetFirstStaff();
    const CPoint f = dc.GetStaffPos(staff);
    const int bottom = f.y + 2 * dc.GetStaffHeight(staff);
    const int lineHeight = bottom - f.y;
    ASSERT_GT(lineHeight, 0);

    // The areas hold the staff's left origin, less a tenth of their width:
    // no horizontal move.
    const int origin = f.x + context->GetCurrentStaff()->m_nOriginX;
    const int left = f.x - 1000;
    const int right = origin + 4000;
    ASSERT_GT(origin - (right - left) / 10, left);
    ASSERT_LT(origin - (right - left) / 10, right);

    // Wholly inside: nothing.
    const CRect inside(left, f.y - 10, right, bottom + 10);
    context->ShowCurrentSystem(0, &inside);
    EXPECT_TRUE(g_scrolls.empty());

    // Shorter than the area, out of sight: a sixth of the free height stays
    // above it; the x stays where the view is.
    const CRect far(left, 0, right, 3 * lineHeight);
    context->ShowCurrentSystem(0, &far);
    ASSERT_EQ(g_scrolls.size(), 1u);
    EXPECT_EQ(g_scrolls[0], CPoint(far.left, f.y - (far.Height() - lineHeight) / 6));

    // Taller than the area: its first staff at the top.
    const CRect low(left, 0, right, lineHeight / 2);
    context->ShowCurrentSystem(0, &low);
    ASSERT_EQ(g_scrolls.size(), 2u);
    EXPECT_EQ(g_scrolls[1], CPoint(low.left, f.y));

    // Without an area: the line's top left.
    context->ShowCurrentSystem(0, nullptr);
    ASSERT_EQ(g_scrolls.size(), 3u);
    EXPECT_EQ(g_scrolls[2], f);
    // A staff needs an area.
    context->ShowCurrentStaff(0, nullptr);
    EXPECT_EQ(g_scrolls.size(), 3u);

    // An area right of the line's start (the line in sight vertically):
    // the view moves left to the start, less a tenth of the width, and
    // keeps its top; a position within the staff moves it with it.
    const CRect right_of(origin + 500, f.y - 10, origin + 3500, bottom + 10);
    context->ShowCurrentSystem(0, &right_of);
    ASSERT_EQ(g_scrolls.size(), 4u);
    EXPECT_EQ(g_scrolls[3], CPoint(origin - 300, right_of.top));
    context->ShowCurrentSystem(200, &right_of);
    ASSERT_EQ(g_scrolls.size(), 5u);
    EXPECT_EQ(g_scrolls[4], CPoint(origin + 200 - 300, right_of.top));
    // At 200 percent the staff position is doubled as well.
    context->SetZoom(200.0);
    CScoreDC& zoomed = context->GetPagesDC();
    const CPoint fz = zoomed.GetStaffPos(context->GetCurrentSystem()->GetFirstStaff());
    const int zBottom = fz.y + 2 * zoomed.GetStaffHeight(context->GetCurrentSystem()->GetFirstStaff());
    const int zOrigin = fz.x + 2 * context->GetCurrentStaff()->m_nOriginX;
    const CRect zArea(zOrigin + 500, fz.y - 10, zOrigin + 3500, zBottom + 10);
    context->ShowCurrentSystem(100, &zArea);
    ASSERT_EQ(g_scrolls.size(), 6u);
    EXPECT_EQ(g_scrolls[5], CPoint(zOrigin + 200 - 300, zArea.top));
}

TEST_F(NavigationTest, ShowStaffRectStaysInThePartWhenAsked)
{
    Place(0, 0);
    CENFStaff* other = second->GetPage(0)->GetENFSystem(1)->GetStaff(0);
    CStaffRect rect;
    rect.m_pStaff = other;
    context->ShowStaffRect(&rect, true, false);
    EXPECT_EQ(Where(), "0/0 part 0");
    EXPECT_TRUE(g_scrolls.empty());

    g_visible = CRect(0, 0, 10, 10);
    context->ShowStaffRect(&rect, false, true);
    EXPECT_EQ(Where(), "2/1 part 1");
    EXPECT_EQ(context->GetCurrentStaff(), other);
    EXPECT_EQ(g_scrolls.size(), 1u);

    // A rectangle of no laid-out staff changes nothing.
    CStaffRect loose;
    context->ShowStaffRect(&loose, false, true);
    context->ShowStaffRect(nullptr, false, true);
    EXPECT_EQ(Where(), "2/1 part 1");

    // Made current without re-deriving: the part stays.
    CStaffRect mine;
    mine.m_pStaff = first->GetPage(1)->GetENFSystem(1)->GetStaff(0);
    context->SetCurrentFromRect(&mine);
    EXPECT_EQ(context->GetCurrentPageIndex(), 1);
    EXPECT_EQ(context->GetCurrentSystemIndex(), 1);
    EXPECT_EQ(context->GetCurrentRect(), &mine);
    EXPECT_EQ(context->GetCurrentPartIndexInScore(), 1);
}

TEST_F(NavigationTest, PageQueriesAnswerTheCurrentPage)
{
    Place(3, 0);
    EXPECT_EQ(context->GetCurrentPageTemplate(), second->GetPage(1));
    EXPECT_EQ(context->GetCurrentPageTemplateName(), second->GetPage(1)->GetTemplateName());
    EXPECT_EQ(context->GetCurrentPageIndexInPart(), 1);
    EXPECT_EQ(context->GetNumberOfPagesInPart(), 2);
    EXPECT_EQ(context->GetNumberOfPartsInScore(), 2);

    CScoreContext bare;
    EXPECT_EQ(bare.GetCurrentPageTemplate(), nullptr);
    EXPECT_EQ(bare.GetCurrentPageTemplateName(), "?");
}

TEST_F(NavigationTest, VoiceTablesAreClearedAndStopAtAHundredStaves)
{
    int table[101][4];
    for (auto& row : table)
        for (int& cell : row)
            cell = 7;
    Place(0, 0);
    context->GetVoiceUsageInPart(table);
    for (int s = 0; s < 100; ++s)
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(table[s][v], 0) << s << " " << v;
    EXPECT_EQ(table[100][0], 7) << "nothing written past the hundredth row";
    for (auto& row : table)
        for (int& cell : row)
            cell = 7;
    context->GetVoiceUsageInSystem(table);
    EXPECT_EQ(table[0][0], 0);
    EXPECT_EQ(table[99][3], 0);
    EXPECT_EQ(table[100][0], 7);
}

TEST_F(NavigationTest, ModesAreThePalettesBits)
{
    struct Case
    {
        uint32_t mode;
        bool properties, nudge, hidden;
    };
    const Case cases[] = {
        {0, false, false, false},
        {0x100000, true, false, false},
        {0x8000, false, true, false},
        {0x10000, false, false, true},
        {0x118000, true, true, true},
    };
    for (const Case& c : cases) {
        CEMFPalettes::GetInstance()->Flags(~0u, c.mode);
        EXPECT_EQ(context->IsInPropertiesMode(), c.properties) << c.mode;
        EXPECT_EQ(context->IsInNudgeMode(), c.nudge) << c.mode;
        EXPECT_EQ(context->IsInHiddenSymbolsMode(), c.hidden) << c.mode;
    }
    g_preview = true;
    EXPECT_TRUE(context->IsInPrintPreview());
}

TEST_F(NavigationTest, ActiveStavesFollowTheSettingTheLanesAndPlayback)
{
    Place(0, 0);
    CENFStaff* current = context->GetCurrentStaff();
    CENFStaff* other = first->GetPage(0)->GetENFSystem(1)->GetStaff(0);
    ASSERT_NE(current, nullptr);
    IPropertiesOwner settings;
    settings.InitializeProperties(false);
    settings.CreateItem_bool(65, false, false);
    ScopedGlobalOwner global(&settings);
    CMidi* midi = doc.GetMidi();

    struct Case
    {
        const char* name;
        bool showActive, preview, copy, lane, highlight, playing;
        uint32_t mode;
        bool currentActive, otherActive;
    };
    const Case cases[] = {
        {"setting off: all", false, false, false, false, false, false, 0, true, true},
        {"setting on: the current staff alone", true, false, false, false, false, false, 0, true, false},
        {"print preview: all", true, true, false, false, false, false, 0, true, true},
        {"copy picture: all", true, false, true, false, false, false, 0, true, true},
        {"a lane: none", false, false, false, true, false, false, 0, false, false},
        {"the line highlighted: its staves", true, false, false, false, true, false, 0, true, false},
        {"the hand tool: all", true, false, false, false, false, false, 0x200000, true, true},
        {"the zoom tool: all", true, false, false, false, false, false, 0x800, true, true},
        {"playing: all", true, false, false, false, false, true, 0, true, true},
    };
    for (const Case& c : cases) {
        if (c.playing && midi == nullptr)
            continue;
        settings.SetPropertyValue_bool(65, c.showActive);
        g_preview = c.preview;
        context->m_bRenderingCopy = c.copy;
        context->m_bTempoShown = c.lane;
        context->SetShowsSystemHighlight(c.highlight);
        if (midi != nullptr)
            midi->CreateState(false)->SetPlaying(c.playing);
        CEMFPalettes::GetInstance()->Flags(~0u, c.mode);
        EXPECT_EQ(context->DrawStaffAsActive(current), c.currentActive) << c.name;
        EXPECT_EQ(context->DrawStaffAsActive(other), c.otherActive) << c.name;
    }
    if (midi != nullptr)
        midi->CreateState(false)->SetPlaying(false);
}

} // namespace
} // namespace qn
