// Pagination: a part's systems laid onto lines and pages, the pages and
// lines themselves, and the page lists of the part and of the score.
#include "PaggingTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr int kTitle = 4572;
constexpr int kComposer = 3048;

// A barline setting: the system whose begin barline carries it (the end
// barline of the system before), and the value (1 page break, 2 never
// break).
struct Break
{
    int system;
    int value;
};

class PaginationTest : public ::testing::Test, protected LayoutScore
{
protected:
    static void SetBreak(CPart& part, const Break& setting)
    {
        CSystem* system = part.GetSystemManager()->GetSystemRef(static_cast<unsigned long>(setting.system));
        ASSERT_NE(system, nullptr);
        system->GetBegBarline()->SetPropertyDirect(kBarlineParamBreak, setting.value);
    }

    // Every system on exactly one line, in order, and every line and page
    // knows its place.
    static void ExpectWholeAndInOrder(const CPart& part)
    {
        const CSystemManager& manager = *part.GetSystemManager();
        unsigned long next = 0;
        for (int p = 0; p < part.GetNumberOfPages(); ++p) {
            const CENFPage* page = part.GetPage(p);
            EXPECT_EQ(page->GetPageIndex(), p);
            EXPECT_EQ(page->GetPart(), &part);
            for (int l = 0; l < page->GetNumOfSystems(); ++l) {
                CENFSystem* line = page->GetENFSystem(l);
                EXPECT_EQ(line->GetPage(), page);
                EXPECT_GE(line->GetNumOfSystems(), 1);
                for (int s = 0; s < line->GetNumOfSystems(); ++s)
                    EXPECT_EQ(line->GetSystem(s), manager.GetSystemRef(next++));
            }
        }
        EXPECT_EQ(next, manager.GetNumOfSystems());
    }
};

// The worked examples: usable width 10000, three lines to a page (two
// under the title, one under title and composer).
struct PaginationCase
{
    const char* name;
    std::vector<int> widths;
    std::vector<Break> breaks;
    bool title;
    bool composer;
    bool longView;
    const char* layout;
};

const PaginationCase kPaginationCases[] = {
    {"no system: one empty page", {}, {}, false, false, false, "-"},
    {"no system, long view", {}, {}, true, false, true, "-"},
    {"all on one line", {3000, 3000, 3000}, {}, false, false, false, "3"},
    {"exactly the usable width", {5000, 5000}, {}, false, false, false, "2"},
    {"one unit over breaks the line", {5000, 5001}, {}, false, false, false, "1 1"},
    {"lines break before the first system that does not fit", {4000, 4000, 4000, 4000, 4000}, {}, false, false,
     false, "2 2 1"},
    {"a full page starts the next", {4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000}, {}, false, false, false,
     "2 2 2 | 2"},
    {"the title takes a line's room on the first page only",
     {4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000}, {}, true, false, false, "2 2 | 2 2 2"},
    {"title and composer leave one line on the first page", {4000, 4000, 4000, 4000, 4000, 4000}, {}, true, true,
     false, "2 | 2 2"},
    {"a page break on the first system leaves no empty page", {3000, 3000, 3000}, {{0, 1}}, false, false, false,
     "3"},
    {"a page break in the middle", {3000, 3000, 3000, 3000}, {{2, 1}}, false, false, false, "2 | 2"},
    {"never-break chain wider than the page stays on one line", {4000, 4000, 4000}, {{1, 2}, {2, 2}}, false, false,
     false, "3"},
    {"the system after a chain goes on", {4000, 4000, 4000, 1000}, {{1, 2}, {2, 2}}, false, false, false, "3 1"},
    {"a chain that does not fit moves as a block", {3000, 4000, 4000}, {{2, 2}}, false, false, false, "1 2"},
    {"systems wider than the page have lines of their own", {12000, 12000, 500}, {}, false, false, false,
     "1 1 1"},
    {"long view: one line, page breaks ignored", {4000, 4000, 4000, 4000, 4000}, {{2, 1}, {4, 1}}, false, false,
     true, "5"},
    {"free setting 3 is neither break", {3000, 3000}, {{1, 3}}, false, false, false, "2"},
};

class PaginationCases : public PaginationTest, public ::testing::WithParamInterface<PaginationCase>
{
};

TEST_P(PaginationCases, LinesAndPages)
{
    const PaginationCase& c = GetParam();
    CPart* part = AddPart(c.widths);
    for (const Break& setting : c.breaks)
        SetBreak(*part, setting);
    part->SetParamDirect(CPart::kHeaderFlag0, c.title ? 1 : 0);
    part->SetParamDirect(CPart::kHeaderFlag1, c.composer ? 1 : 0);
    score().SwitchToView(c.longView ? kViewLong : kViewHorizontal);
    EXPECT_EQ(Layout(*part), c.layout);
    ExpectWholeAndInOrder(*part);
    // Room for the header on the first page alone.
    for (int p = 0; p < part->GetNumberOfPages(); ++p) {
        EXPECT_EQ(part->GetPage(p)->GetTitleHeight(), p == 0 && c.title ? kTitle : 0) << p;
        EXPECT_EQ(part->GetPage(p)->GetComposerHeight(), p == 0 && c.composer ? kComposer : 0) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, PaginationCases, ::testing::ValuesIn(kPaginationCases),
                         qn::test::CaseName<PaginationCase>);

// How far the lines are stretched: every line but the part's last fills
// the usable width; the last one keeps its systems' own widths when
// filling it would stretch them more than twice.
struct StretchCase
{
    const char* name;
    std::vector<int> widths;
    std::vector<bool> lineFilled;
};

class StretchCases : public PaginationTest, public ::testing::WithParamInterface<StretchCase>
{
};

const StretchCase kStretchCases[] = {
    {"a short last line keeps its widths", {4000, 4000, 3000}, {true, false}},
    {"a last line of half the width is filled", {4000, 4000, 5000}, {true, true}},
    {"a last line just under half keeps its widths", {4000, 4000, 4999}, {true, false}},
    {"a lone short line keeps its widths", {2000, 1000}, {false}},
    {"every other line is filled however short", {1000, 9500, 9500, 9000}, {true, true, true, true}},
};

TEST_P(StretchCases, LinesFilledButAShortLastOne)
{
    const StretchCase& c = GetParam();
    CPart* part = AddPart(c.widths);
    score().SwitchToView(kViewHorizontal);
    Layout(*part);
    std::vector<bool> filled;
    for (int p = 0; p < part->GetNumberOfPages(); ++p)
        for (int l = 0; l < part->GetPage(p)->GetNumOfSystems(); ++l) {
            const CENFSystem* line = part->GetPage(p)->GetENFSystem(l);
            long long current = 0;
            long long favourite = 0;
            for (int s = 0; s < line->GetNumOfSystems(); ++s) {
                current += line->GetSystem(s)->GetCurrentWidth();
                favourite += line->GetSystem(s)->GetFavouriteWidth();
            }
            // Each system's width is truncated on its own.
            const bool full = current > line->GetWidth() - line->GetNumOfSystems();
            EXPECT_TRUE(full || current == favourite) << "line " << l;
            filled.push_back(full);
        }
    EXPECT_EQ(filled, c.lineFilled);
}

INSTANTIATE_TEST_SUITE_P(Lines, StretchCases, ::testing::ValuesIn(kStretchCases), CaseName<StretchCase>);

TEST_F(PaginationTest, WithoutSystemsTheOnePageIsTheFirstTemplate)
{
    CPart* part = AddPart({}, TestTemplate(15000));
    part->SetParamDirect(CPart::kHeaderFlag0, 1);
    score().RearrangePages(part);
    ASSERT_EQ(part->GetNumberOfPages(), 1);
    int width = 0;
    int height = 0;
    part->GetPage(0)->GetDimensions(width, height);
    EXPECT_EQ(width, 15000);
    EXPECT_EQ(height, 3 * kLineHeight + 2000);
    EXPECT_EQ(part->GetPage(0)->GetTitleHeight(), kTitle);
    EXPECT_EQ(part->GetMaximalWidth(), 0);
}

TEST_F(PaginationTest, TheLongViewPageIsAsWideAndAsHighAsItsLine)
{
    CPart* part = AddPart({4000, 4000, 4000, 4000, 4000});
    CSystem* first = part->GetSystemManager()->GetFirstSystem();
    first->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 300);
    first->SetFavouriteSystemParamDirect(CSystem::kRightIndent, 200);
    first->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, 50);
    first->SetFavouriteSystemParamDirect(CSystem::kTopOffset, 7);
    SetBreak(*part, {3, 1});
    part->SetParamDirect(CPart::kHeaderFlag0, 1);
    part->SetParamDirect(CPart::kHeaderFlag1, 1);
    score().SwitchToView(kViewLong);
    ASSERT_EQ(Layout(*part), "5");
    EXPECT_EQ(part->GetMaximalWidth(), 20000 + 300 + 200);
    const CENFPage* page = part->GetPage(0);
    int width = 0;
    int height = 0;
    page->GetDimensions(width, height);
    EXPECT_EQ(width, 20500 + 2000);
    const int lineHeight = kLineHeight + 2 * 50 + 7;
    EXPECT_EQ(page->GetENFSystem(0)->GetHeight(), lineHeight);
    EXPECT_EQ(height, lineHeight + kTitle + kComposer + 2000);
    // The systems fill the line as they asked.
    EXPECT_EQ(page->GetENFSystem(0)->GetWidth(), 20000);
    // Back in page view the page break counts again, and the header
    // leaves room for one line of this height on the first page.
    score().SwitchToView(kViewHorizontal);
    EXPECT_EQ(Layout(*part), "2 | 1 | 2");
}

TEST_F(PaginationTest, EachPageTakesTheNextTemplate)
{
    // Scanned-page templates: a narrow first page, a wide second one and a
    // third, repeated for every page after it; each holds one line.
    CPart* part = AddPart({4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000});
    CPageInfoManager templates;
    templates.m_nMode = 0;
    templates.AppendRecognizedPageInfo(TestTemplate(7000, kLineHeight));
    templates.AppendRecognizedPageInfo(TestTemplate(22000, kLineHeight));
    templates.AppendRecognizedPageInfo(TestTemplate(14000, kLineHeight));
    part->SetPageTemplatesDirect(templates);
    score().RearrangePages(part);
    // The line refused by the full first page takes more systems on the
    // wider second one before it closes.
    EXPECT_EQ(Layout(*part), "1 | 5 | 3");
    ExpectWholeAndInOrder(*part);
    const int expectedWidths[] = {7000, 22000, 14000};
    for (int p = 0; p < 3; ++p) {
        int width = 0;
        int height = 0;
        part->GetPage(p)->GetDimensions(width, height);
        EXPECT_EQ(width, expectedWidths[p]) << p;
        EXPECT_EQ(part->GetPage(p)->GetInsideWidth(), expectedWidths[p] - 2000) << p;
    }
    // Each line's width is its page's inside width.
    EXPECT_EQ(part->GetPage(0)->GetENFSystem(0)->GetWidth(), 5000);
    EXPECT_EQ(part->GetPage(2)->GetENFSystem(0)->GetWidth(), 12000);
}

TEST_F(PaginationTest, AChainEndsAtTheLastSystemAndAtAMissingBarline)
{
    // "Never break" on the last system's end barline joins nothing; the
    // chain 3-4 moves to a line of its own as a block.
    CPart* part = AddPart({4000, 4000, 4000, 4000, 4000});
    CSystemManager& manager = *part->GetSystemManager();
    manager.GetLastSystem()->GetEndBarline()->SetPropertyDirect(kBarlineParamBreak, 2);
    SetBreak(*part, {4, 2});
    score().RearrangePages(part);
    EXPECT_EQ(Layout(*part), "2 1 2");
    // A system without an end barline keeps nothing in line with it: the
    // chain 0-1 no longer reaches system 2, whose begin barline still says
    // "never break".
    SetBreak(*part, {1, 2});
    SetBreak(*part, {2, 2});
    CScoreObjectList removed;
    manager.GetSystemRef(1)->ChangeBarline(false, nullptr, &removed);
    EXPECT_FALSE(manager.GetSystemRef(1)->KeepInLineWithNext());
    score().RearrangePages(part);
    EXPECT_EQ(Layout(*part), "3 2");
    ExpectWholeAndInOrder(*part);
}

TEST_F(PaginationTest, TheMaximalWidthSumsTheSystemsAndTheFirstIndents)
{
    CPart* part = AddPart({1000, 2000, 3000});
    CSystemManager& manager = *part->GetSystemManager();
    manager.GetFirstSystem()->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 40);
    manager.GetFirstSystem()->SetFavouriteSystemParamDirect(CSystem::kRightIndent, 60);
    // The other systems' indents do not count.
    manager.GetLastSystem()->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 5000);
    EXPECT_EQ(manager.CalculateMaximalWidth(), 6100);
    // Kept within 32 bits.
    manager.GetFirstSystem()->SetFavouriteWidth(2147483000);
    manager.GetLastSystem()->SetFavouriteWidth(2147483000);
    EXPECT_EQ(manager.CalculateMaximalWidth(), 2147483647);
}

TEST_F(PaginationTest, TheFirstSystemOfALineGivesItsIndents)
{
    CPart* part = AddPart({3000, 3000, 3000, 3000});
    CSystemManager& manager = *part->GetSystemManager();
    // Indents of 2000 on the first line leave room for two systems only;
    // the second line's first system has none.
    manager.GetFirstSystem()->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 1500);
    manager.GetFirstSystem()->SetFavouriteSystemParamDirect(CSystem::kRightIndent, 500);
    manager.GetSystemRef(1)->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 9000);
    score().RearrangePages(part);
    EXPECT_EQ(Layout(*part), "2 2");
    const CENFSystem* first = part->GetPage(0)->GetENFSystem(0);
    EXPECT_EQ(first->GetLeftIndent(), 1500);
    EXPECT_EQ(first->GetRightIndent(), 500);
    EXPECT_EQ(first->GetSummedWidth(), 6000);
    EXPECT_EQ(first->GetWidth(), 8000);
    EXPECT_EQ(part->GetPage(0)->GetENFSystem(1)->GetLeftIndent(), 0);
}

TEST_F(PaginationTest, APageRefusesALineByHeightAndPageBreakOnly)
{
    CPart* part = AddPart({3000, 3000, 3000});
    CSystemManager& manager = *part->GetSystemManager();
    CENFPage page(TestTemplate(12000, 2 * kLineHeight), 0, part);
    page.SetTitleHeight(100);
    auto line = [&](unsigned long system) {
        auto made = std::make_unique<CENFSystem>(score().GetStaffPropRectPool());
        made->AddSystemRef(manager.GetSystemRef(system));
        return made;
    };
    auto first = line(0);
    ASSERT_TRUE(page.AddSystem(first.get()));
    first.release();
    // The title's 100 leave one unit too little for a second line.
    auto second = line(1);
    EXPECT_FALSE(page.AddSystem(second.get()));
    EXPECT_EQ(page.GetNumOfSystems(), 1);
    EXPECT_EQ(page.GetUsedHeight(), kLineHeight);
    EXPECT_EQ(second->GetPage(), nullptr);
    // Without it the line exactly fills the page.
    page.SetTitleHeight(0);
    ASSERT_TRUE(page.AddSystem(second.get()));
    second.release();
    EXPECT_EQ(page.GetUsedHeight(), 2 * kLineHeight);
    // A page break is refused on a page that holds lines, taken on an
    // empty one.
    SetBreak(*part, {2, 1});
    CENFPage roomy(TestTemplate(12000, 10 * kLineHeight), 1, part);
    auto opener = line(0);
    ASSERT_TRUE(roomy.AddSystem(opener.get()));
    opener.release();
    auto broken = line(2);
    EXPECT_TRUE(broken->BreakPageBefore());
    EXPECT_FALSE(roomy.AddSystem(broken.get()));
    CENFPage empty(TestTemplate(), 2, part);
    EXPECT_TRUE(empty.AddSystem(broken.get()));
    EXPECT_EQ(broken->GetPage(), &empty);
    broken.release();
}

TEST_F(PaginationTest, AnEmptyPageCompressesALineTallerThanItself)
{
    CPart* part = AddPart({3000});
    // Inside height 6008: 1000 less than the line; the staff distances
    // (4572 together) give it up.
    CENFPage page(TestTemplate(12000, kLineHeight - 1000), 0, part);
    auto line = std::make_unique<CENFSystem>(nullptr);
    line->AddSystemRef(part->GetSystemManager()->GetFirstSystem());
    ASSERT_TRUE(page.AddSystem(line.get()));
    CENFSystem* placed = line.release();
    const double keep = 1.0 - 1000.0 / 4572.0;
    EXPECT_EQ(placed->GetStaff(0)->m_nTopDistance, static_cast<int>(2286 * keep));
    EXPECT_EQ(placed->GetHeight(), 2 * static_cast<int>(2286 * keep) + 4 * 609);
    EXPECT_EQ(page.GetUsedHeight(), placed->GetHeight());
    // Distances that cannot absorb the excess stay.
    CENFPage tiny(TestTemplate(12000, 100), 1, part);
    auto tall = std::make_unique<CENFSystem>(nullptr);
    tall->AddSystemRef(part->GetSystemManager()->GetFirstSystem());
    ASSERT_TRUE(tiny.AddSystem(tall.get()));
    EXPECT_EQ(tall.release()->GetHeight(), kLineHeight);
}

TEST_F(PaginationTest, ALineShowsTheStavesShownInAnyOfItsSystems)
{
    CPart* part = AddPart({3000, 3000, 3000});
    CSystemManager& manager = *part->GetSystemManager();
    manager.InsertNewStaff(nullptr, kStaffNormal, 1);
    manager.InsertNewStaff(nullptr, kStaffNormal, 2);
    // Staff 1 shown only in the first system, staff 2 nowhere; staff 0
    // hidden in the first system only.
    for (unsigned long s = 0; s < 3; ++s)
        for (int staff = 0; staff < 3; ++staff)
            manager.GetSystemRef(s)->GetMeasureRef(staff)->SetVisibleDirect(!(staff == 2 || (staff == 1 && s > 0) ||
                                                                       (staff == 0 && s == 0)));
    manager.GetStaffRef(0)->GetMeasure(1)->SetFavouriteMeasureParam(nullptr, CMeasure::kLineDistance, 800);
    score().RearrangePages(part);
    ASSERT_EQ(Layout(*part), "3");
    const CENFSystem* line = part->GetPage(0)->GetENFSystem(0);
    ASSERT_EQ(line->GetNumOfStaffs(), 2);
    EXPECT_EQ(line->GetStaff(0)->GetStaff(), manager.GetStaffRef(0));
    EXPECT_EQ(line->GetStaff(1)->GetStaff(), manager.GetStaffRef(1));
    EXPECT_FALSE(line->IsStaffVisible(manager.GetStaffRef(2)));
    EXPECT_EQ(line->GetStaff(0)->GetMeasures().size(), 3u);
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(manager.GetStaffRef(0)->GetMeasure(s)->IsLaidOut()) << s;
        EXPECT_TRUE(manager.GetStaffRef(1)->GetMeasure(s)->IsLaidOut()) << s;
        EXPECT_FALSE(manager.GetStaffRef(2)->GetMeasure(s)->IsLaidOut()) << s;
        // The first measure's line distance runs through the line.
        EXPECT_EQ(manager.GetStaffRef(0)->GetMeasure(s)->GetLineDistance(), 609) << s;
    }
    EXPECT_EQ(part->FindENFStaffForMeasure(manager.GetStaffRef(1)->GetMeasure(2)), line->GetStaff(1));
    EXPECT_EQ(part->FindENFStaffForMeasure(manager.GetStaffRef(2)->GetMeasure(2)), nullptr);
    EXPECT_EQ(part->FindSystem(manager.GetSystemRef(2)), line);
    EXPECT_EQ(line->FindStaff(manager.GetStaffRef(1)), line->GetStaff(1));
}

TEST_F(PaginationTest, ALineWithEveryStaffHiddenShowsTheFirstOrdinaryStaff)
{
    CPart* part = AddPart({3000, 3000});
    CSystemManager& manager = *part->GetSystemManager();
    manager.InsertNewStaff(nullptr, kStaffNormal, 1);
    for (unsigned long s = 0; s < 2; ++s)
        for (int staff = 0; staff < 2; ++staff)
            manager.GetSystemRef(s)->GetMeasureRef(staff)->SetVisibleDirect(false);
    score().RearrangePages(part);
    const CENFSystem* line = part->GetPage(0)->GetENFSystem(0);
    ASSERT_EQ(line->GetNumOfStaffs(), 1);
    EXPECT_EQ(line->GetStaff(0)->GetStaff(), manager.GetStaffRef(0));
    EXPECT_TRUE(manager.GetStaffRef(0)->GetMeasure(1)->IsLaidOut());
    EXPECT_FALSE(manager.GetStaffRef(1)->GetMeasure(1)->IsLaidOut());
}

TEST_F(PaginationTest, TheScoreListsEveryPartsPagesInOrder)
{
    CPart* first = AddPart({4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000});
    CPart* second = AddPart({3000});
    const unsigned int generation = score().GetLayoutGeneration();
    score().RearrangePages(nullptr);
    EXPECT_NE(score().GetLayoutGeneration(), generation);
    ASSERT_EQ(first->GetNumberOfPages(), 2);
    ASSERT_EQ(second->GetNumberOfPages(), 1);
    const std::vector<CENFPage*> expected{first->GetPage(0), first->GetPage(1), second->GetPage(0)};
    EXPECT_EQ(score().GetPageRefs(), expected);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(expected[static_cast<std::size_t>(i)]->GetPageNumber(), i);
        EXPECT_EQ(score().GetPageNum(expected[static_cast<std::size_t>(i)]), i);
    }
    // The second part's first page is its own page 0.
    EXPECT_EQ(second->GetPage(0)->GetPageIndex(), 0);
    // A part that goes takes its pages out of the list.
    ASSERT_TRUE(score().DeletePart(0));
    EXPECT_EQ(score().GetPageRefs(), std::vector<CENFPage*>{second->GetPage(0)});
    EXPECT_EQ(score().GetPageNum(nullptr), -1);
}

TEST_F(PaginationTest, PageNavigationInThePart)
{
    CPart* part = AddPart({4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000});
    score().RearrangePages(part);
    ASSERT_EQ(part->GetNumberOfPages(), 2);
    CENFPage* first = part->GetPage(0);
    CENFPage* last = part->GetPage(1);
    EXPECT_EQ(part->GetPage(2), nullptr);
    EXPECT_EQ(part->GetPage(-1), nullptr);
    EXPECT_EQ(part->GetFirstPage(), first);
    EXPECT_EQ(part->GetLastPage(), last);
    EXPECT_TRUE(part->IsFirst(first));
    EXPECT_FALSE(part->IsFirst(last));
    EXPECT_EQ(part->GetNumOfPage(last), 1);
    EXPECT_EQ(part->GetPrevPage(first), nullptr);
    EXPECT_EQ(part->GetPrevPage(last), first);
    EXPECT_EQ(part->GetNextPage(first), last);
    EXPECT_EQ(part->GetNextPage(last), nullptr);
    // A page the part does not hold.
    CENFPage stranger(TestTemplate(), 0, part);
    EXPECT_EQ(part->GetNextPage(&stranger), first);
    EXPECT_EQ(part->GetPrevPage(&stranger), nullptr);
    EXPECT_EQ(part->GetNumOfPage(&stranger), -1);
    std::vector<CENFPage*> refs{&stranger};
    part->AddPagesToRef(refs);
    EXPECT_EQ(refs, (std::vector<CENFPage*>{&stranger, first, last}));
}

TEST_F(PaginationTest, ThePartPaginatesThroughTheScoreInItsViewMode)
{
    CPart* part = AddPart({4000, 4000, 4000});
    score().SwitchToView(kViewLong);
    part->GetSystemManager()->GetLastSystem()->SetFavouriteWidth(1000);
    const unsigned int generation = score().GetLayoutGeneration();
    part->GetSystemManager()->RearrangePages();
    EXPECT_EQ(Layout(*part), "3");
    EXPECT_EQ(part->GetPage(0)->GetInsideWidth(), 9000);
    EXPECT_NE(score().GetLayoutGeneration(), generation);
    // A part outside any score paginates for pages.
    CPart loose(1);
    loose.CreatePart(nullptr);
    loose.GetSystemManager()->GetFirstSystem()->SetFavouriteWidth(3000);
    loose.RearrangePages();
    EXPECT_EQ(Layout(loose), "1");
    EXPECT_EQ(loose.GetPage(0)->GetENFSystem(0)->GetPropRectPool(), nullptr);
}

TEST_F(PaginationTest, PaginationChangesNothingThatIsSavedAndRecordsNothing)
{
    CPart* part = AddPart({4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000});
    SetBreak(*part, {3, 2});
    SetBreak(*part, {5, 1});
    part->SetParamDirect(CPart::kHeaderFlag0, 1);
    const std::vector<char> before = SaveBytes(score());
    const unsigned int recorded = doc.GetUndoManager().GetUndoStackLength();
    score().RearrangePages(nullptr);
    score().SwitchToView(kViewLong);
    score().SwitchToView(kViewHorizontal);
    const std::vector<char> after = SaveBytes(score());
    EXPECT_TRUE(after == before) << FirstDifference(after, before);
    EXPECT_EQ(doc.GetUndoManager().GetUndoStackLength(), recorded);
}

TEST_F(PaginationTest, PagesFollowAnUndoneAndRedoneResize)
{
    CPart* part = AddPart({4000, 4000, 4000});
    score().RearrangePages(part);
    ASSERT_EQ(Layout(*part), "2 1");
    CScoreOperator& op = doc.GetScoreOperator();
    CSystem* second = part->GetSystemManager()->GetSystemRef(1);
    ExpectUndoAndRedo(score(), doc.GetUndoManager(), [&] {
        op.BeginOperation(0);
        second->Resize(&op, 7000);
        op.FinishOperation();
    });
    // After the redo the second system is wide again.
    score().RearrangePages(part);
    EXPECT_EQ(Layout(*part), "1 1 1");
    ASSERT_TRUE(doc.GetUndoManager().Undo());
    score().RearrangePages(part);
    EXPECT_EQ(Layout(*part), "2 1");
}

TEST_F(PaginationTest, PagesOutliveNoSystemTheyShow)
{
    // The pages still refer to a system that an edit deleted; paginating
    // again and destroying the score touch none of them.
    CPart* part = AddPart({3000, 3000, 3000});
    score().RearrangePages(part);
    CScoreOperator& op = doc.GetScoreOperator();
    op.BeginOperation(0);
    part->GetSystemManager()->GetSystemRef(1)->Remove(&op);
    op.FinishOperation();
    score().RearrangePages(part);
    EXPECT_EQ(Layout(*part), "2");
    ExpectWholeAndInOrder(*part);
}

} // namespace
} // namespace qn
