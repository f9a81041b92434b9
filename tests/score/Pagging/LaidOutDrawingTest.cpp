// The laid-out page and line on screen and under the mouse: the calls they
// make on the drawing context, with their arguments, and the hit tests.
#include "PaggingTestSupport.h"

#include "../Chunks/ChunkTestSupport.h"
#include "../Drawing/ScoreDCTestSupport.h"
#include "Score/Editor/PointEx.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Pagging/StaffPropRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Records the page's and line's own calls besides the chunks'.
class LayoutRecordingDC : public RecordingDC
{
public:
    void PageRectangle(const CENFPage*, bool image) override { Add("page", {image ? 1 : 0}); }
    void DrawMargins(const CENFPage*, int top, int bottom, int left, int right) override
    {
        Add("margins", {top, bottom, left, right});
    }
    void DrawPageNumber(const CENFPage*, bool atTop, int offset, int left, int right, int alignment,
                        int number) override
    {
        Add("number", {atTop ? 1 : 0, offset, left, right, alignment, number});
    }
    void DrawPageImage(const CENFPage*, CBitmap*, CRect*) override { Add("image", {}); }
    void DrawPageImageAltText(const CENFPage*, const CString& text, CRect*) override
    {
        Add("alt text", {});
        calls.back() += std::string(" ") + text.GetString();
    }
    void DrawTitle(int y, const CString& text) override
    {
        Add("title", {y});
        calls.back() += std::string(" ") + text.GetString();
    }
    void DrawComposer(int y, const CString& text) override
    {
        Add("composer", {y});
        calls.back() += std::string(" ") + text.GetString();
    }
    void DrawBrace(CENFStaff* upper, CENFStaff* lower) override { Add("brace", {Number(upper), Number(lower)}); }
    void DrawGrandStaff(CENFStaff* upper, CENFStaff* lower, bool shifted) override
    {
        Add("grand", {Number(upper), Number(lower), shifted ? 1 : 0});
    }
    void DrawStaffName(CENFStaff* staff, const CString& name, int x, bool small) override
    {
        Add("name", {Number(staff), x, small ? 1 : 0});
        calls.back() += std::string(" ") + name.GetString();
    }
    void DrawSystemRect(CENFStaff* first, CENFStaff* last) override { Add("highlight", {Number(first), Number(last)}); }
    void DrawSpacings(CENFStaff* first, CENFStaff* last) override { Add("spacing", {Number(first), Number(last)}); }
    CRect DrawStaffPropRect(int x, int y) override
    {
        Add("marker", {x, y});
        return CRect(x, y / 100, x + 7, y / 100 + 14);
    }

    // The calls whose line starts with one of the prefixes.
    std::vector<std::string> Of(const std::vector<std::string>& prefixes) const
    {
        std::vector<std::string> kept;
        for (const std::string& call : calls)
            for (const std::string& prefix : prefixes)
                if (call.compare(0, prefix.size(), prefix) == 0 &&
                    (call.size() == prefix.size() || call[prefix.size()] == ' ')) {
                    kept.push_back(call);
                    break;
                }
        return kept;
    }

private:
    static int Number(const CENFStaff* staff) { return staff != nullptr ? staff->Number() : -1; }
};

class LaidOutDrawingTest : public ::testing::Test, protected LayoutScore
{
protected:
    // Registers every page of the part with the drawing context.
    static void Calculate(CPart& part, CScoreDC& dc)
    {
        dc.BeginCalculations(kViewVertical);
        for (int p = 0; p < part.GetNumberOfPages(); ++p)
            part.GetPage(p)->CalculateSelf(&dc);
        dc.FinishCalculations();
        for (int p = 0; p < part.GetNumberOfPages(); ++p)
            part.GetPage(p)->CalculateStaffs(&dc);
    }
    static CENFSystem* Line(CPart& part, int page, int line) { return part.GetPage(page)->GetENFSystem(line); }
};

// --- Page numbers ---------------------------------------------------------------

struct NumberCase
{
    const char* name;
    int which;      // 8244
    int align;      // 8245
    int place;      // 8246
    int first;      // 8300
    int position;   // the template's page position
    int pageIndex;
    const char* expected;  // "" when no number is drawn
};

// Margins: top 1000, bottom 1000, left 1000, right 1000.
const NumberCase kNumberCases[] = {
    {"all pages, middle, bottom", 0, 2, 1, 1, 5, 0, "number 0 1000 1000 1000 0 1"},
    {"without the first: first page", 1, 2, 1, 1, 5, 0, ""},
    {"without the first: second page", 1, 2, 1, 1, 5, 1, "number 0 1000 1000 1000 0 2"},
    {"none", 2, 2, 1, 1, 5, 1, ""},
    {"other value draws none", 7, 2, 1, 1, 5, 1, ""},
    {"beginning number", 0, 2, 1, 8, 5, 2, "number 0 1000 1000 1000 0 10"},
    {"top", 0, 0, 0, 1, 5, 0, "number 1 1000 1000 1000 -1 1"},
    {"right", 0, 1, 1, 1, 5, 0, "number 0 1000 1000 1000 1 1"},
    {"inside on a left page", 0, 3, 1, 1, 2, 0, "number 0 1000 1000 1000 1 1"},
    {"inside on a right page", 0, 3, 1, 1, 3, 0, "number 0 1000 1000 1000 -1 1"},
    {"outside on a left page", 0, 4, 1, 1, 2, 0, "number 0 1000 1000 1000 -1 1"},
    {"outside on a right page", 0, 4, 1, 1, 3, 0, "number 0 1000 1000 1000 1 1"},
    {"other alignment is centred", 0, 9, 1, 1, 3, 0, "number 0 1000 1000 1000 0 1"},
};

class NumberCases : public LaidOutDrawingTest, public ::testing::WithParamInterface<NumberCase>
{
};

TEST_P(NumberCases, PageNumbers)
{
    const NumberCase& c = GetParam();
    ScopedDocProperties properties({{8244, c.which}, {8245, c.align}, {8246, c.place}, {8300, c.first}});
    CPart* part = AddPart({3000});
    CPageInfo info = TestTemplate();
    info.m_nPagePosition = c.position;
    CENFPage page(info, c.pageIndex, part);
    LayoutRecordingDC dc;
    page.Draw(&dc, nullptr, nullptr);
    const std::vector<std::string> numbers = dc.Of({"number"});
    if (*c.expected == '\0')
        EXPECT_TRUE(numbers.empty());
    else
        EXPECT_EQ(numbers, (std::vector<std::string>{c.expected}));
}

INSTANTIATE_TEST_SUITE_P(Settings, NumberCases, ::testing::ValuesIn(kNumberCases), CaseName<NumberCase>);

TEST_F(LaidOutDrawingTest, WithoutADocumentEveryPageShowsItsNumberFromOneCentredAtTheBottom)
{
    CPart* part = AddPart({6000, 6000, 6000, 6000});
    score().RearrangePages(part);
    ASSERT_EQ(part->GetNumberOfPages(), 2);
    score().CreateScoreEmpty(nullptr);  // the score leaves its document
    ASSERT_EQ(part->GetDocProperties(), nullptr);
    LayoutRecordingDC dc;
    part->GetPage(1)->Draw(&dc, nullptr, nullptr);
    EXPECT_EQ(dc.Of({"number"}), (std::vector<std::string>{"number 0 1000 1000 1000 0 2"}));
}

// --- Title and composer -----------------------------------------------------------

TEST_F(LaidOutDrawingTest, TitleAndComposerStandByTheirHeightsAndThePartsOffsets)
{
    score().SetTitleDirect("Sonata");
    score().SetComposerDirect("Anon");
    CPart* part = AddPart({3000});
    part->SetParamDirect(CPart::kHeaderFlag0, 1);
    part->SetParamDirect(CPart::kHeaderFlag1, 1);
    part->SetParamDirect(CPart::kTitlePosition, 100);
    part->SetParamDirect(CPart::kComposerPosition, 20);
    part->SetNameDirect("Violin");
    score().RearrangePages(part);
    LayoutRecordingDC dc;
    part->GetPage(0)->Draw(&dc, nullptr, nullptr);
    // One part: the title alone.
    EXPECT_EQ(dc.Of({"title", "composer"}),
              (std::vector<std::string>{"title 4672 Sonata", "composer 7640 Anon"}));

    // Two parts: title - part name, unless the part has none.
    CPart* other = AddPart({3000});
    (void)other;
    dc.calls.clear();
    part->GetPage(0)->Draw(&dc, nullptr, nullptr);
    EXPECT_EQ(dc.Of({"title"}), (std::vector<std::string>{"title 4672 Sonata - Violin"}));
    part->SetNameDirect("");
    dc.calls.clear();
    part->GetPage(0)->Draw(&dc, nullptr, nullptr);
    EXPECT_EQ(dc.Of({"title"}), (std::vector<std::string>{"title 4672 Sonata"}));
}

TEST_F(LaidOutDrawingTest, OnlyTheFirstPageHasRoomForTitleAndComposer)
{
    CPart* part = AddPart({6000, 6000, 6000, 6000, 6000});
    part->SetParamDirect(CPart::kHeaderFlag0, 1);
    part->SetParamDirect(CPart::kHeaderFlag1, 1);
    score().RearrangePages(part);
    ASSERT_GE(part->GetNumberOfPages(), 2);
    EXPECT_EQ(part->GetPage(0)->GetTitleHeight(), 4572);
    EXPECT_EQ(part->GetPage(0)->GetComposerHeight(), 3048);
    LayoutRecordingDC dc;
    part->GetPage(1)->Draw(&dc, nullptr, nullptr);
    EXPECT_TRUE(dc.Of({"title", "composer"}).empty());
    EXPECT_EQ(part->GetPage(1)->GetTitleHeight(), 0);
}

// --- The page with and without an editing context ---------------------------------

TEST_F(LaidOutDrawingTest, WithoutAContextNoFrameMarginsOrEditingAids)
{
    CPart* part = AddPart({3000});
    score().RearrangePages(part);
    LayoutRecordingDC dc;
    part->GetPage(0)->Draw(&dc, nullptr, nullptr);
    EXPECT_TRUE(dc.Of({"page", "margins", "highlight", "spacing", "marker"}).empty());
    // The line is drawn: its default colour first, put back at the end.
    ASSERT_FALSE(dc.Of({"colour"}).empty());
    EXPECT_EQ(dc.Of({"colour"}).front(), "colour 8 -1");
}

struct MarginCase
{
    const char* name;
    bool printing;
    bool preview;
    int mode;
    bool margins;
};

// Without the "Show margins" setting the margins show only in the preview
// of a page centred on its paper.
const MarginCase kMarginCases[] = {
    {"screen", false, false, 1, false},
    {"preview", false, true, 1, false},
    {"preview centred on the paper", false, true, 5, true},
    {"printing centred on the paper", true, true, 5, false},
};

class MarginCases : public LaidOutDrawingTest, public ::testing::WithParamInterface<MarginCase>
{
};

TEST_P(MarginCases, FrameAndMargins)
{
    const MarginCase& c = GetParam();
    CPart* part = AddPart({3000});
    CPageInfoManager templates = part->GetPageTemplates();
    templates.m_nMode = c.mode;
    part->SetPageTemplatesDirect(templates);
    CENFPage page(TestTemplate(), 0, part);
    CScoreContext context;
    context.m_bPrinting = c.printing;
    context.m_bPrintPreview = c.preview;
    LayoutRecordingDC dc;
    page.Draw(&dc, &context, nullptr);
    std::vector<std::string> expected{"page 0"};
    if (c.margins)
        expected.push_back("margins 1000 1000 1000 1000");
    EXPECT_EQ(dc.Of({"page", "margins"}), expected);
}

INSTANTIATE_TEST_SUITE_P(Views, MarginCases, ::testing::ValuesIn(kMarginCases), CaseName<MarginCase>);

TEST_F(LaidOutDrawingTest, TheCurrentLineOfTheCurrentPageShowsItsHighlightAndSpacing)
{
    CPart* part = AddPart({6000, 6000});
    score().RearrangePages(part);
    CENFPage* page = part->GetPage(0);
    CScoreContext context;
    context.m_pScore = &score();
    context.m_nLayoutGeneration = score().GetLayoutGeneration();
    context.m_pCurrentPage = page;
    context.m_pCurrentSystem = page->GetENFSystem(1);
    context.m_nCurSystemIdx = 1;
    context.m_bShowHighlight = true;
    context.m_bShowSpacing = true;
    LayoutRecordingDC dc;
    page->Draw(&dc, &context, nullptr);
    EXPECT_EQ(dc.Of({"highlight", "spacing"}), (std::vector<std::string>{"highlight 0 0", "spacing 0 0"}));

    // After a pagination the context takes the line of the same index on
    // the new layout before drawing, never the line of the old one.
    score().RearrangePages(part);
    page = part->GetPage(0);
    dc.calls.clear();
    page->Draw(&dc, &context, nullptr);
    EXPECT_EQ(dc.Of({"highlight", "spacing"}), (std::vector<std::string>{"highlight 0 0", "spacing 0 0"}));
    EXPECT_EQ(context.GetCurrentSystem(), page->GetENFSystem(1));
    EXPECT_EQ(context.GetLayoutGeneration(), score().GetLayoutGeneration());
}

TEST_F(LaidOutDrawingTest, ImageModeDrawsTheImageOrItsText)
{
    CENFPage page(TestTemplate(), 0, nullptr);
    LayoutRecordingDC dc;
    CString text("No image");
    page.DrawImage(&dc, nullptr, nullptr, text);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"page 1", "alt text No image"}));
}

// --- The line --------------------------------------------------------------------

// Three staves with the given group flags, the measures of the staves in
// `hidden` not shown.
CPart* GroupedPart(LayoutScore& s, const std::vector<uint32_t>& flags, const std::vector<int>& hidden = {})
{
    CPart* part = s.AddPart({3000});
    CSystemManager& manager = *part->GetSystemManager();
    for (std::size_t i = 1; i < flags.size(); ++i)
        LayoutScore::AddShownStaff(*part, kStaffNormal, static_cast<unsigned long>(i));
    for (std::size_t i = 0; i < flags.size(); ++i)
        manager.GetStaffRef(static_cast<int>(i))->SetBracketingDirect(flags[i]);
    for (int staff : hidden)
        manager.GetFirstSystem()->GetMeasureRef(staff)->SetVisibleDirect(false);
    s.score().RearrangePages(part);
    return part;
}

struct GroupCase
{
    const char* name;
    std::vector<uint32_t> flags;
    std::vector<int> hidden;
    std::vector<uint32_t> laidOut;  // the shown staves' flags
    std::vector<std::string> drawn;  // braces and grand staves
};

const GroupCase kGroupCases[] = {
    {"a brace of three", {0x11 | 0x20, 0x11, 0x11 | 0x40}, {}, {0x33, 0x11, 0x55},
     {"brace 0 2"}},
    // Barline groups: each staff of its own by the default 0x7.
    {"the top of a brace hidden", {0x17 | 0x20, 0x17, 0x17 | 0x40}, {0}, {0x37, 0x57}, {"brace 1 2"}},
    {"the bottom of a brace hidden", {0x17 | 0x20, 0x17, 0x17 | 0x40}, {2}, {0x37, 0x57}, {"brace 0 1"}},
    {"a grand staff inside a brace is shifted", {0x117 | 0x220, 0x117 | 0x440, 0x7}, {}, {0x337, 0x557, 0x7},
     {"brace 0 1", "grand 0 1 1"}},
    {"a grand staff alone", {0x107 | 0x200, 0x107 | 0x400, 0x7}, {}, {0x307, 0x507, 0x7}, {"grand 0 1 0"}},
    {"a grand staff's top hidden", {0x107 | 0x200, 0x107, 0x107 | 0x400}, {0}, {0x307, 0x507}, {"grand 1 2 0"}},
    {"barline group closed under a hidden last", {0x1 | 0x2, 0x1, 0x1 | 0x4}, {2}, {0x3, 0x5}, {}},
    {"a staff without bits joins the one above", {0x0 | 0x2, 0x0, 0x0 | 0x4}, {}, {0x3, 0x1, 0x5}, {}},
};

class GroupCases : public LaidOutDrawingTest, public ::testing::WithParamInterface<GroupCase>
{
};

TEST_P(GroupCases, GroupsClosedAndDrawn)
{
    const GroupCase& c = GetParam();
    CPart* part = GroupedPart(*this, c.flags, c.hidden);
    CENFSystem* line = Line(*part, 0, 0);
    ASSERT_EQ(static_cast<std::size_t>(line->GetNumOfStaffs()), c.laidOut.size());
    for (std::size_t i = 0; i < c.laidOut.size(); ++i)
        EXPECT_EQ(line->GetStaff(static_cast<int>(i))->GetGroupFlags(), c.laidOut[i]) << i;
    // The score staves keep their own flags.
    for (std::size_t i = 0; i < c.flags.size(); ++i)
        EXPECT_EQ(part->GetSystemManager()->GetStaffRef(static_cast<int>(i))->GetBracketing(), c.flags[i]) << i;
    LayoutRecordingDC dc;
    line->Draw(&dc, nullptr, nullptr);
    EXPECT_EQ(dc.Of({"brace", "grand"}), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupCases, ::testing::ValuesIn(kGroupCases), CaseName<GroupCase>);

// One laid-out staff closing its groups against the rows above and below
// it, with the score staves' own flags (four staves).
struct BracketingCase
{
    const char* name;
    std::vector<uint32_t> flags;
    int row;   // the score staff the laid-out staff shows
    int prev;  // the score staff of the row above, -1 none
    int next;  // of the row below, -1 none
    uint32_t expected;
};

// Brace bits 0x10 member, 0x20 first, 0x40 last; barline 0x1, 0x2, 0x4.
const BracketingCase kBracketingCases[] = {
    {"inside a brace, both neighbours shown", {0x30, 0x10, 0x10, 0x50}, 1, 0, 2, 0x11},
    {"no row above: first of both groups", {0x30, 0x10, 0x10, 0x50}, 1, -1, 2, 0x33},
    {"no row below: last of both groups", {0x30, 0x10, 0x10, 0x50}, 2, 1, -1, 0x55},
    {"a hidden plain member above", {0x30, 0x10, 0x10, 0x50}, 2, 0, 3, 0x11},
    {"the group begins in the hidden staff above", {0x10, 0x30, 0x10, 0x50}, 2, 0, 3, 0x31},
    {"the group ends in the hidden staff below", {0x30, 0x10, 0x50, 0x10}, 1, 0, 3, 0x51},
    {"a row above that lies below runs out", {0x30, 0x10, 0x10, 0x50}, 1, 3, 2, 0x33},
    {"alone in the line: first and last of its groups", {0x30, 0x10, 0x10, 0x50}, 0, -1, -1, 0x77},
    {"not a brace member", {0x30, 0x00, 0x10, 0x50}, 1, 0, 2, 0x01},
    {"grand staff too", {0x300, 0x100, 0x100, 0x500}, 2, 1, -1, 0x505},
};

class BracketingCases : public LaidOutDrawingTest, public ::testing::WithParamInterface<BracketingCase>
{
};

TEST_P(BracketingCases, AStaffClosesItsGroupsAgainstItsNeighbours)
{
    const BracketingCase& c = GetParam();
    CPart* part = GroupedPart(*this, c.flags);
    CSystemManager& manager = *part->GetSystemManager();
    const auto staffAt = [&manager](int i) { return i < 0 ? nullptr : manager.GetStaffRef(i); };
    CENFStaff row(staffAt(c.row), nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(row.GetGroupFlags(), c.flags[static_cast<std::size_t>(c.row)] | 0x1);
    row.SetupBracketing(staffAt(c.prev), staffAt(c.next));
    EXPECT_EQ(row.GetGroupFlags(), c.expected);
    // Each half sets only the bit it is given.
    CENFStaff half(staffAt(c.row), nullptr, nullptr, nullptr, nullptr, nullptr);
    half.SetupBracketingTop(staffAt(c.prev), 0x10, 0x20);
    half.SetupBracketingBottom(staffAt(c.next), 0x100, 0x400);
    const uint32_t own = c.flags[static_cast<std::size_t>(c.row)] | 0x1;
    EXPECT_EQ(half.GetGroupFlags(), own | (c.expected & 0x20) | (c.expected & 0x400));
}

INSTANTIATE_TEST_SUITE_P(Staves, BracketingCases, ::testing::ValuesIn(kBracketingCases),
                         CaseName<BracketingCase>);

TEST_F(LaidOutDrawingTest, TheLineClosesItsGroupsAgainWhenAsked)
{
    // A brace over three staves, the top one hidden: the second becomes first.
    CPart* part = GroupedPart(*this, {0x17 | 0x20, 0x17, 0x17 | 0x40}, {0});
    CENFSystem* line = Line(*part, 0, 0);
    ASSERT_EQ(line->GetNumOfStaffs(), 2);
    EXPECT_EQ(line->GetStaff(0)->GetGroupFlags(), 0x37u);
    // Flags taken back to the score staff's are closed again the same way.
    line->GetStaff(0)->SetGroupFlags(0x17);
    line->GetStaff(1)->SetGroupFlags(0x17 | 0x40);
    line->SetupBracketingInStaffs();
    EXPECT_EQ(line->GetStaff(0)->GetGroupFlags(), 0x37u);
    EXPECT_EQ(line->GetStaff(1)->GetGroupFlags(), 0x57u);
}

struct NameCase
{
    int setting;
    const char* first;  // the part's first line ("" nothing)
    const char* other;  // its other lines
};

const NameCase kNameCases[] = {
    {0, "name 0 -100 0 Flute", "name 0 -100 1 Fl."},
    {1, "name 0 -100 0 Flute", ""},
    {2, "name 0 -100 1 Fl.", "name 0 -100 1 Fl."},
    {3, "name 0 -100 1 Fl.", ""},
    {4, "name 0 -100 1 1.", "name 0 -100 1 1."},
    {5, "", ""},
};

class NameCases : public LaidOutDrawingTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(NameCases, StaffNamesBySetting)
{
    const NameCase& c = GetParam();
    ScopedDocProperties properties({{8240, c.setting}});
    // Page left margin 1000; staff-name position 900 - 1000 = -100.
    CPart* part = AddPart({6000, 6000});
    CSystemManager& manager = *part->GetSystemManager();
    for (unsigned long s = 0; s < 2; ++s)
        manager.GetSystemRef(s)->SetFavouriteSystemParamDirect(CSystem::kStaffNamePos, -1100);
    CStaff* staff = manager.GetStaffRef(0);
    staff->SetNameAndNameAbbr(nullptr, "Flute", "Fl.");
    score().RearrangePages(part);
    ASSERT_EQ(part->GetPage(0)->GetNumOfSystems(), 2);
    for (int l = 0; l < 2; ++l) {
        LayoutRecordingDC dc;
        Line(*part, 0, l)->Draw(&dc, nullptr, nullptr);
        const char* expected = l == 0 ? c.first : c.other;
        if (*expected == '\0')
            EXPECT_TRUE(dc.Of({"name"}).empty()) << l;
        else
            EXPECT_EQ(dc.Of({"name"}), (std::vector<std::string>{expected})) << l;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, NameCases, ::testing::ValuesIn(kNameCases));

TEST_F(LaidOutDrawingTest, OssiaStavesShowNoName)
{
    ScopedDocProperties properties({{8240, 4}});
    CPart* part = AddPart({3000});
    CSystemManager& manager = *part->GetSystemManager();
    AddShownStaff(*part, kStaffOssiaAbove, 0);
    AddShownStaff(*part, kStaffNormal, 2);
    for (int staff = 0; staff < 3; ++staff)
        manager.GetFirstSystem()->GetMeasureRef(staff)->SetVisibleDirect(true);
    score().RearrangePages(part);
    ASSERT_EQ(Line(*part, 0, 0)->GetNumOfStaffs(), 3);
    LayoutRecordingDC dc;
    Line(*part, 0, 0)->Draw(&dc, nullptr, nullptr);
    const std::vector<std::string> names = dc.Of({"name"});
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].substr(names[0].size() - 3), " 1.");
    EXPECT_EQ(names[1].substr(names[1].size() - 3), " 2.");
}

TEST_F(LaidOutDrawingTest, ALineWithoutStavesDrawsNothing)
{
    CENFSystem line(nullptr);
    LayoutRecordingDC dc;
    line.Draw(&dc, nullptr, nullptr);
    line.DrawSystemHighlight(&dc);
    line.DrawSpacing(&dc);
    line.DrawStaffPropRects(&dc);
    EXPECT_TRUE(dc.calls.empty());
}

TEST_F(LaidOutDrawingTest, PropertiesModeDrawsEveryMarkerAndKeepsItsRectangle)
{
    CPart* part = AddPart({3000});
    AddShownStaff(*part, kStaffNormal, 1);
    score().RearrangePages(part);
    LayoutRecordingDC dc;
    Calculate(*part, dc);
    CENFSystem* line = Line(*part, 0, 0);
    CScoreContext context;
    context.m_pScore = &score();
    context.m_nLayoutGeneration = score().GetLayoutGeneration();
    context.m_pCurrentPage = part->GetPage(0);
    context.m_pCurrentSystem = line;
    CEMFPalettes::GetInstance()->Flags(~0u, 0x100000);  // the arrow tool
    dc.calls.clear();
    part->GetPage(0)->Draw(&dc, &context, nullptr);
    CEMFPalettes::GetInstance()->Reset();
    // Middles: 1218 and 7008 + 1218.
    EXPECT_EQ(dc.Of({"marker"}), (std::vector<std::string>{"marker 0 1218", "marker 0 8226"}));
    CPointEx point(CPoint(3, 82 + 5), CPoint(0, 0));
    const CStaffPropRect* hit = line->FindPropStaffRect(point);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_pStaff, part->GetSystemManager()->GetStaffRef(1));
    EXPECT_EQ(line->FindPropStaffRect(CPointEx(CPoint(100, 100), CPoint(0, 0))), nullptr);
}

TEST_F(LaidOutDrawingTest, DrawingLeavesTheStacksAsItFoundThem)
{
    CPart* part = AddPart({6000, 6000, 6000, 6000});
    part->SetParamDirect(CPart::kHeaderFlag0, 1);
    AddShownStaff(*part, kStaffNormal, 1);
    score().RearrangePages(part);
    for (double zoom : {33.0, 100.0, 150.0}) {
        CScoreDC dc;
        dc.SetZoom(zoom);
        Calculate(*part, dc);
        RecordingCDC device;
        dc.BeginPainting(&device, false, false);
        const std::size_t pens = dc.PenDepth();
        const std::size_t brushes = dc.BrushDepth();
        const std::size_t texts = dc.TextColourDepth();
        const int x = dc.GetCurrentX();
        for (int p = 0; p < part->GetNumberOfPages(); ++p)
            part->GetPage(p)->Draw(&dc, nullptr, nullptr);
        EXPECT_EQ(dc.PenDepth(), pens) << zoom;
        EXPECT_EQ(dc.BrushDepth(), brushes) << zoom;
        EXPECT_EQ(dc.TextColourDepth(), texts) << zoom;
        EXPECT_FALSE(device.calls.empty()) << zoom;
        (void)x;
        dc.EndPainting();
    }
}

// --- Registering and hit tests -----------------------------------------------------

TEST_F(LaidOutDrawingTest, TheLineMovesTheRunningYByItsDistances)
{
    CPart* part = AddPart({3000});
    CSystem* system = part->GetSystemManager()->GetFirstSystem();
    system->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, 300);
    system->SetFavouriteSystemParamDirect(CSystem::kTopOffset, 40);
    score().RearrangePages(part);
    CScoreDC dc;
    dc.BeginCalculations(kViewVertical);
    dc.CalculatePage(part->GetPage(0), 12000, 30000, 1000, 1000, 1000, 1000, 0, 0, false);
    const int start = dc.GetRunningY();
    Line(*part, 0, 0)->CalculateSelf(&dc);
    EXPECT_EQ(dc.GetRunningY(), start + 300 + 40 + kLineHeight + 300);
    // The staff's top line: under the system distance, top offset and its
    // own top distance.
    const CDCStaffInfo* info = dc.GetStaffInfo(0, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_nTop, dc.Zoomed(start + 340 + 2286));
}

// Laid out and not yet painted (a click between an edit and the next
// paint): the staff still spans its measures, and a point anywhere along
// its lines finds it.
TEST_F(LaidOutDrawingTest, BeforeAnyPaintAStaffSpansItsMeasures)
{
    CPart* part = AddPart({3000});
    AddShownStaff(*part, kStaffNormal, 1);
    score().RearrangePages(part);
    CScoreDC dc;
    dc.SetZoom(100.0);
    Calculate(*part, dc);
    CENFPage* page = part->GetPage(0);
    CENFSystem* line = page->GetENFSystem(0);
    CENFStaff* lower = line->GetStaff(1);
    const CDCStaffInfo* info = dc.GetStaffInfo(0, 1);
    ASSERT_NE(info, nullptr);
    int width = 0;
    for (const CMeasure* measure : lower->GetMeasures())
        width += measure->GetCurrentWidth();
    ASSERT_GT(width, 0);
    EXPECT_EQ(lower->GetWidth(), width);
    const int y = info->m_nTop + 2 * info->m_nLineDistance;
    for (const int x : {lower->GetRect().left + width / 2, lower->GetRect().left + width}) {
        CENFStaff* staff = nullptr;
        CENFSystem* found = nullptr;
        EXPECT_TRUE(page->FindStaffForPoint(CPointEx(CPoint(x, y), CPoint(x, y)), &dc, staff, found)) << x;
        EXPECT_EQ(staff, lower) << x;
    }
}

// A head on many ledger lines under the upper staff lies over the lower
// staff's lines, where a stem of the lower staff stands: a press there is
// one on the lower staff; where only the ledger head lies, on the upper.
TEST_F(LaidOutDrawingTest, OfTwoStavesWithANoteUnderThePointTheOneWhoseLinesItIsOnTakesIt)
{
    CPart* part = AddPart({3000});
    AddShownStaff(*part, kStaffNormal, 1);
    score().RearrangePages(part);
    CScoreDC dc;
    dc.SetZoom(100.0);
    Calculate(*part, dc);
    CENFPage* page = part->GetPage(0);
    CENFSystem* line = page->GetENFSystem(0);
    CENFStaff* upper = line->GetStaff(0);
    CENFStaff* lower = line->GetStaff(1);
    const CDCStaffInfo* info = dc.GetStaffInfo(0, 1);
    ASSERT_NE(info, nullptr);
    const int y = info->m_nTop + 2 * info->m_nLineDistance;
    const int x = lower->GetRect().left + 500;
    dc.SetCurrentStaff(upper);
    const int far = dc.GetStaffPitchNumber(y, false, CScoreDC::kSelectorOwn) & 0xFFFF;
    ASSERT_LT(far, 0x8000 - 8) << "the point lies far under the upper staff";
    ChunkScore chunks;
    CStemChunk* stem = chunks.AddStem(chunks.AddEvent(chunks.measure(0), 1000), 0);
    CNoteChunk* head = chunks.AddNote(stem, 0x8002);
    const auto add = [](CENFStaff* staff, CChunk* chunk, int x, int bottom, int top) {
        CStaffRectPool* pool = staff->GetRectPool();
        const int index = pool->TakeFree();
        const int local = x - staff->GetOriginX();
        pool->Get(index)->Set(chunk, local - 200, kPitchExOwnStaff | (bottom * 256), local + 200,
                              kPitchExOwnStaff | (top * 256), local);
        chunk->AddRect(pool, index);
        staff->AddSymbolRect(index);
    };
    add(upper, head, x, far - 1, far + 1);
    const auto pressed = [&]() -> CENFStaff* {
        CENFStaff* staff = nullptr;
        CENFSystem* found = nullptr;
        const CPoint at(x, y);
        return page->FindStaffForPoint(CPointEx(at, at), &dc, staff, found) ? staff : nullptr;
    };
    EXPECT_EQ(pressed(), upper) << "only the ledger head lies there";
    add(lower, stem, x, 0x8001, 0x8007);
    EXPECT_EQ(pressed(), lower) << "the lower staff's own stem stands on its lines there";
}

// A head on many ledger lines under the upper staff, between the two
// staves, where a stem of the lower staff reaches up from its lines: a
// press on the head is the upper staff's, though the lower staff's lines
// lie nearer; on the lower staff's lines its stem keeps the press.
TEST_F(LaidOutDrawingTest, AHeadBetweenTheStavesTakesAPressFromTheOtherStaffsStemOffItsLines)
{
    CPart* part = AddPart({3000});
    AddShownStaff(*part, kStaffNormal, 1);
    score().RearrangePages(part);
    CScoreDC dc;
    dc.SetZoom(100.0);
    Calculate(*part, dc);
    CENFPage* page = part->GetPage(0);
    CENFSystem* line = page->GetENFSystem(0);
    CENFStaff* upper = line->GetStaff(0);
    CENFStaff* lower = line->GetStaff(1);
    const CDCStaffInfo* info = dc.GetStaffInfo(0, 1);
    ASSERT_NE(info, nullptr);
    const int x = lower->GetRect().left + 500;
    // Three steps over the lower staff's top line, and on its middle line.
    const int between = info->m_nTop - 3 * info->m_nLineDistance / 2;
    const int onLines = info->m_nTop + 2 * info->m_nLineDistance;
    const auto stepOf = [&dc](CENFStaff* staff, int y) {
        dc.SetCurrentStaff(staff);
        return dc.GetStaffPitchNumber(y, false, CScoreDC::kSelectorOwn) & 0xFFFF;
    };
    const int far = stepOf(upper, between);
    ASSERT_GT(kStaffBottomLine - far, stepOf(lower, between) - (kStaffBottomLine + 8))
        << "the lower staff's lines lie nearer the point";
    ChunkScore chunks;
    CStemChunk* stem = chunks.AddStem(chunks.AddEvent(chunks.measure(0), 1000), 0);
    CNoteChunk* head = chunks.AddNote(stem, 0x8002);
    CNoteChunk* lowest = chunks.AddNote(stem, 0x8000);
    CStemChunk* own = chunks.AddStem(chunks.AddEvent(chunks.measure(0), 2000), 0);
    const auto add = [](CENFStaff* staff, CChunk* chunk, int x, int bottom, int top) {
        CStaffRectPool* pool = staff->GetRectPool();
        const int index = pool->TakeFree();
        const int local = x - staff->GetOriginX();
        pool->Get(index)->Set(chunk, local - 200, kPitchExOwnStaff | (bottom * 256), local + 200,
                              kPitchExOwnStaff | (top * 256), local);
        chunk->AddRect(pool, index);
        staff->AddSymbolRect(index);
    };
    add(upper, head, x, far - 1, far + 1);
    add(upper, lowest, x, stepOf(upper, onLines) - 1, stepOf(upper, onLines) + 1);
    add(lower, own, x, 0x8001, stepOf(lower, between) + 2);
    const auto pressed = [&](int y) -> CENFStaff* {
        CENFStaff* staff = nullptr;
        CENFSystem* found = nullptr;
        const CPoint at(x, y);
        return page->FindStaffForPoint(CPointEx(at, at), &dc, staff, found) ? staff : nullptr;
    };
    EXPECT_EQ(pressed(between), upper) << "the head between the staves, the lower staff's stem under it too";
    EXPECT_EQ(pressed(onLines), lower) << "the lower staff's own stem stands on its lines there";
}

// A stem of the upper staff drawn down across the lower staff's lines to
// its head under them: a press on those lines stays the lower staff's, so
// that a note entered there goes to the staff whose lines were pressed,
// whether or not the lower staff has a stem of its own under the point.
// A head of the upper staff drawn on those lines is that note's wherever
// it lies, unless the lower staff has its own head or stem there.
TEST_F(LaidOutDrawingTest, AStemDrawnAcrossTheLowerStaffsLinesLeavesAPressOnThemToThatStaff)
{
    CPart* part = AddPart({3000});
    AddShownStaff(*part, kStaffNormal, 1);
    score().RearrangePages(part);
    CScoreDC dc;
    dc.SetZoom(100.0);
    Calculate(*part, dc);
    CENFPage* page = part->GetPage(0);
    CENFSystem* line = page->GetENFSystem(0);
    CENFStaff* upper = line->GetStaff(0);
    CENFStaff* lower = line->GetStaff(1);
    const CDCStaffInfo* info = dc.GetStaffInfo(0, 1);
    ASSERT_NE(info, nullptr);
    // On the lower staff's middle line.
    const int y = info->m_nTop + 2 * info->m_nLineDistance;
    const int x = lower->GetRect().left + 500;
    ChunkScore chunks;
    CStemChunk* crossing = chunks.AddStem(chunks.AddEvent(chunks.measure(0), 1000), 0);
    CStemChunk* own = chunks.AddStem(chunks.AddEvent(chunks.measure(0), 1000), 0);
    const auto add = [](CENFStaff* staff, CChunk* chunk, int x, int bottomEx, int topEx) {
        CStaffRectPool* pool = staff->GetRectPool();
        const int index = pool->TakeFree();
        const int local = x - staff->GetOriginX();
        pool->Get(index)->Set(chunk, local - 200, bottomEx, local + 200, topEx, local);
        chunk->AddRect(pool, index);
        staff->AddSymbolRect(index);
    };
    // From the upper staff's middle line down to four steps under the
    // lower staff's bottom line.
    add(upper, crossing, x, kPitchExStaffBelow | (0x7FFC * 256), kPitchExOwnStaff | (0x8004 * 256));
    const auto pressed = [&]() -> CENFStaff* {
        CENFStaff* staff = nullptr;
        CENFSystem* found = nullptr;
        const CPoint at(x, y);
        return page->FindStaffForPoint(CPointEx(at, at), &dc, staff, found) ? staff : nullptr;
    };
    EXPECT_EQ(pressed(), lower) << "the point is on the lower staff's lines, only the upper staff's stem drawn there";
    // The crossing note's head, on the lower staff's middle line.
    CNoteChunk* head = chunks.AddNote(crossing, 60);
    add(upper, head, x, kPitchExStaffBelow | (0x8003 * 256), kPitchExStaffBelow | (0x8005 * 256));
    EXPECT_EQ(pressed(), upper) << "the upper staff's head is drawn under the point";
    add(lower, own, x, kPitchExOwnStaff | (0x8001 * 256), kPitchExOwnStaff | (0x8007 * 256));
    EXPECT_EQ(pressed(), lower) << "the lower staff's own stem stands on its lines there";
}

TEST_F(LaidOutDrawingTest, APointFindsTheStaffWhoseLinesItIsOn)
{
    CPart* part = AddPart({3000});
    AddShownStaff(*part, kStaffNormal, 1);
    score().RearrangePages(part);
    CScoreDC dc;
    dc.SetZoom(100.0);
    Calculate(*part, dc);
    CENFPage* page = part->GetPage(0);
    CENFSystem* line = page->GetENFSystem(0);
    CENFStaff* lower = line->GetStaff(1);
    const CDCStaffInfo* info = dc.GetStaffInfo(0, 1);
    ASSERT_NE(info, nullptr);
    const CRect rect = lower->GetRect();
    // On the middle line of the second staff, inside its x range.
    const int y = info->m_nTop + 2 * info->m_nLineDistance;
    CENFStaff* staff = nullptr;
    CENFSystem* found = nullptr;
    EXPECT_TRUE(page->FindStaffForPoint(CPointEx(CPoint(rect.left, y), CPoint(rect.left, y)), &dc, staff, found));
    EXPECT_EQ(staff, lower);
    EXPECT_EQ(found, line);
    // Left of every staff: nothing, outputs unchanged.
    staff = nullptr;
    found = nullptr;
    EXPECT_FALSE(page->FindStaffForPoint(CPointEx(CPoint(0, y), CPoint(rect.left - 1, y)), &dc, staff, found));
    EXPECT_EQ(staff, nullptr);
    EXPECT_EQ(found, nullptr);

    // The closest staff: the point between both staves, nearer the lower.
    const CDCStaffInfo* upperInfo = dc.GetStaffInfo(0, 0);
    const int upperBottom = upperInfo->m_nTop + 4 * upperInfo->m_nLineDistance;
    const int between = upperBottom + (info->m_nTop - upperBottom) * 3 / 4;
    EXPECT_TRUE(page->FindClosestStaffForPoint(CPointEx(CPoint(rect.left, between), CPoint(rect.left, between)),
                                               &dc, staff, found));
    EXPECT_EQ(staff, lower);
    CENFStaff* closest = nullptr;
    EXPECT_DOUBLE_EQ(line->FindClosestStaffForPoint(CPointEx(CPoint(rect.left, y), CPoint(rect.left, y)), &dc,
                                                    closest),
                     0.0);
    EXPECT_EQ(closest, lower);
}

TEST_F(LaidOutDrawingTest, OnATieTheUpperLineKeepsTheClosestStaff)
{
    CPart* part = AddPart({6000, 6000});
    score().RearrangePages(part);
    CScoreDC dc;
    dc.SetZoom(100.0);
    Calculate(*part, dc);
    CENFPage* page = part->GetPage(0);
    ASSERT_EQ(page->GetNumOfSystems(), 2);
    const CDCStaffInfo* a = dc.GetStaffInfo(0, 0);
    const CDCStaffInfo* b = dc.GetStaffInfo(0, 1);
    const int aBottom = a->m_nTop + 4 * a->m_nLineDistance;
    ASSERT_EQ((b->m_nTop - aBottom) % 2, 0);
    const int middle = (aBottom + b->m_nTop) / 2;
    const int x = page->GetENFSystem(0)->GetStaff(0)->GetRect().left;
    CENFStaff* staff = nullptr;
    CENFSystem* line = nullptr;
    EXPECT_TRUE(page->FindClosestStaffForPoint(CPointEx(CPoint(x, middle), CPoint(x, middle)), &dc, staff, line));
    EXPECT_EQ(line, page->GetENFSystem(0));
    // A page without lines: true, outputs unchanged.
    CENFPage empty(TestTemplate(), 0, nullptr);
    staff = nullptr;
    line = nullptr;
    EXPECT_TRUE(empty.FindClosestStaffForPoint(CPointEx(), &dc, staff, line));
    EXPECT_EQ(staff, nullptr);
    EXPECT_EQ(line, nullptr);
    CENFSystem bare(nullptr);
    EXPECT_DOUBLE_EQ(bare.FindClosestStaffForPoint(CPointEx(), &dc, staff), 2147483647.0);
}

// --- The selection rectangle over a page ---------------------------------------

// A band from (x1, y1) to (x2, y2), layout x and device y.
CSelectionRect SelectionBand(int x1, int y1, int x2, int y2)
{
    CSelectionRect band;
    band.SetSelBegin(CPointEx(CPoint(x1, y1), CPoint(x1, y1)));
    band.SetSelEnd(CPointEx(CPoint(x2, y2), CPoint(x2, y2)));
    return band;
}

TEST_F(LaidOutDrawingTest, APagePassesTheSelectionToEveryLineAndStaffInOrder)
{
    // Two lines of two staves on the first page.
    CPart* part = AddPart({6000, 6000}, TestTemplate(12000, 6 * kLineHeight));
    AddShownStaff(*part, kStaffNormal, 1);
    score().RearrangePages(part);
    CScoreDC dc;
    dc.SetZoom(100.0);
    Calculate(*part, dc);
    CENFPage* page = part->GetPage(0);
    ASSERT_EQ(page->GetNumOfSystems(), 2);
    CSystemManager& manager = *part->GetSystemManager();
    const auto measure = [&manager](int staff, int system) {
        return manager.GetSystemRef(static_cast<unsigned long>(system))->GetMeasureRef(staff);
    };
    const CRect first = page->GetENFSystem(0)->GetStaff(0)->GetRect();
    const int x = first.left + 100;
    struct Case
    {
        const char* name;
        int fromStaff, toStaff;  // registered staves 0..3, top to bottom
        std::vector<CMeasure*> expected;
    };
    const std::vector<Case> cases = {
        {"the first line's upper staff", 0, 0, {measure(0, 0)}},
        {"the first line", 0, 1, {measure(0, 0), measure(1, 0)}},
        {"across both lines", 1, 2, {measure(1, 0), measure(0, 1)}},
        {"the whole page", 0, 3, {measure(0, 0), measure(1, 0), measure(0, 1), measure(1, 1)}},
    };
    for (const Case& c : cases) {
        const CDCStaffInfo* top = dc.GetStaffInfo(0, c.fromStaff);
        const CDCStaffInfo* bottom = dc.GetStaffInfo(0, c.toStaff);
        ASSERT_NE(top, nullptr);
        ASSERT_NE(bottom, nullptr);
        // From the middle line of one staff to the middle line of the other.
        CSelectionRect band = SelectionBand(x, top->m_nTop + 2 * top->m_nLineDistance, x + 10,
                                   bottom->m_nTop + 2 * bottom->m_nLineDistance);
        CSelection selection;
        selection.SetSelectionRect(&band);
        page->FindActiveMeasures(&selection, &dc);
        EXPECT_EQ(selection.GetMeasures(), c.expected) << c.name;
    }
}

TEST_F(LaidOutDrawingTest, TheRectanglesOfTheLinesUnderTheBandJoinTheSelection)
{
    // Four systems, one to a line, a note in each (its pitch tagged as the
    // staff's own, as the editor makes them).
    ChunkScore s(4);
    for (int system = 0; system < 4; ++system) {
        s.manager().GetSystemRef(static_cast<unsigned long>(system))->SetFavouriteWidth(60000);
        s.AddNote(s.AddStem(s.AddEvent(s.measure(system), 8000), 0), 0x88003);
    }
    s.Settle();
    s.score().RearrangePages(&s.part());
    CScoreDC dc;
    dc.SetZoom(100.0);
    Calculate(s.part(), dc);
    CENFPage* page = s.part().GetPage(0);
    ASSERT_EQ(page->GetNumOfSystems(), 4);
    page->CreateRectangles();
    // The band covers the first two lines from left to right.
    const CDCStaffInfo* top = dc.GetStaffInfo(0, 0);
    const CDCStaffInfo* second = dc.GetStaffInfo(0, 1);
    CSelectionRect band = SelectionBand(-100000, top->m_nTop - 10, 100000, second->m_nTop + 4 * second->m_nLineDistance + 10);
    CSelection selection;
    selection.SetSelectionRect(&band);
    page->FindActiveRects(&selection, &dc, CChunk::kModeSelectAll, 0, 0);
    ASSERT_FALSE(selection.GetStaffRects().empty());
    std::vector<int> perLine(4, 0);
    for (const CStaffRect* rect : selection.GetStaffRects()) {
        ASSERT_NE(rect->m_pStaff, nullptr);
        ++perLine[static_cast<std::size_t>(page->GetNumOfSystem(rect->m_pStaff->GetENFSystem()))];
    }
    EXPECT_GT(perLine[0], 0);
    EXPECT_GT(perLine[1], 0);
    EXPECT_EQ(perLine[2], 0);
    EXPECT_EQ(perLine[3], 0);
    // The lines' own passes give the same, line by line.
    CSelection byLines;
    byLines.SetSelectionRect(&band);
    for (int line = 0; line < 4; ++line)
        page->GetENFSystem(line)->FindActiveRects(&byLines, &dc, CChunk::kModeSelectAll, 0, 0);
    EXPECT_EQ(byLines.GetStaffRects(), selection.GetStaffRects());
}

// --- Removing a staff from the lines of a page --------------------------------------

TEST(LaidOutPageEditsTest, StavesRemovedFromTheLinesFromAnIndexUndoWhole)
{
    // Four systems, one to a line; notes on staff 1 everywhere.
    ChunkScore s(4);
    s.AddStaff();
    for (int system = 0; system < 4; ++system) {
        s.measureOf(1, system)->SetVisibleDirect(true);
        s.manager().GetSystemRef(static_cast<unsigned long>(system))->SetFavouriteWidth(60000);
        s.AddNote(s.AddStem(s.AddEvent(s.measureOf(1, system), 8000), 0), 0x8003);
    }
    s.Settle();
    s.score().RearrangePages(&s.part());
    CENFPage* page = s.part().GetPage(0);
    ASSERT_EQ(page->GetNumOfSystems(), 4);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = s.undo().GetUndoStackLength();
    page->RemoveAllENFStaffsForStaff(&s.op(), s.manager().GetStaffRef(1), 2);
    // One action per line from the third.
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded + 2);
    for (int system = 0; system < 4; ++system)
        EXPECT_EQ(s.measureOf(1, system)->GetChunks().empty(), system >= 2) << system;
    const std::vector<char> after = SaveBytes(s.score());
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    ASSERT_TRUE(s.undo().Redo());
    ASSERT_TRUE(s.undo().Redo());
    EXPECT_TRUE(SaveBytes(s.score()) == after);
    ExpectSoundGrid(s.score());
}

// --- Barlines ------------------------------------------------------------------------

// Records the barline calls with the current x and the current staff.
class BarlineRecordingDC : public LayoutRecordingDC
{
public:
    void DrawBarline(int type, bool lineStart, bool lineEnd) override
    {
        Add("barline", {type, lineStart ? 1 : 0, lineEnd ? 1 : 0, GetCurrentX(), StaffNumber()});
    }
    void DrawBarlineNumber(int number) override { Add("measure number", {number, GetCurrentX()}); }
    void DrawBarlineAltRepeat(bool lineStart, bool lineEnd, unsigned mask, bool close) override
    {
        Add("ending", {lineStart ? 1 : 0, lineEnd ? 1 : 0, static_cast<int>(mask), close ? 1 : 0, GetCurrentX()});
    }

private:
    int StaffNumber() const { return GetCurrentStaff() != nullptr ? GetCurrentStaff()->Number() : -1; }
};

TEST_F(LaidOutDrawingTest, BarlinesDrawOnceALineFromItsFirstStaffWithNumbersAndEndings)
{
    CPart* part = AddPart({3000, 3000, 3000});
    AddShownStaff(*part, kStaffNormal, 1);
    CSystemManager& manager = *part->GetSystemManager();
    for (int s = 0; s < 3; ++s)
        manager.GetSystemRef(s)->GetBegBarline()->SetNumber(s + 1);
    manager.GetSystemRef(2)->GetEndBarline()->SetNumber(4);
    // Endings 1 and 2 begin at the second barline; one ends at the third.
    CBarlineChunk* endingsBegin = manager.GetSystemRef(1)->GetBegBarline();
    endingsBegin->SetAltRepeatNumDirect(0x3);
    manager.GetSystemRef(2)->GetBegBarline()->SetAltRepeatEndDirect(true);
    score().RearrangePages(part);
    CENFSystem* line = Line(*part, 0, 0);
    ASSERT_EQ(line->GetNumOfStaffs(), 2);

    BarlineRecordingDC dc;
    Calculate(*part, dc);
    const auto [page, index] = dc.SetCurrentStaff(line->GetFirstStaff());
    const CDCStaffInfo* first = dc.GetStaffInfo(page, index);
    ASSERT_NE(first, nullptr);
    dc.SetCurrentStaff(nullptr);
    line->Draw(&dc, nullptr, nullptr);

    // The x of each barline: the first staff's left end and the barline's
    // place in the row.
    CENFStaff* last = line->GetLastStaff();
    std::vector<std::string> x;
    for (int rect : last->GetBarlineRects())
        x.push_back(std::to_string(first->m_nStaffX + last->GetRectPool()->Get(rect)->m_nAnchorX));
    ASSERT_EQ(x.size(), 4u);
    EXPECT_EQ(dc.Of({"barline", "measure number", "ending"}),
              (std::vector<std::string>{
                  "barline 1 1 0 " + x[0] + " 0", "measure number 1 " + x[0],
                  // Where endings begin, no number.
                  "barline 1 0 0 " + x[1] + " 0", "ending 0 0 3 0 " + x[1],
                  "barline 1 0 0 " + x[2] + " 0", "measure number 3 " + x[2], "ending 0 0 0 1 " + x[2],
                  // The last of the line shows no number.
                  "barline 1 0 1 " + x[3] + " 0"}));
    // Each in the colour of the printed page, taken back after.
    const auto at = std::find(dc.calls.begin(), dc.calls.end(), "barline 1 1 0 " + x[0] + " 0");
    ASSERT_NE(at, dc.calls.end());
    EXPECT_EQ(*(at - 1), "colour 128 -1");
    EXPECT_EQ(*(at + 2), "restore");

    // Drawing everything draws the barline on each staff it has a
    // rectangle on.
    dc.calls.clear();
    endingsBegin->DrawAll(&dc, nullptr, CScoreDC::kStateActiveStaff, true);
    EXPECT_EQ(dc.Of({"barline"}).size(), 2u);
}


// --- Lyrics ---------------------------------------------------------------------

TEST_F(LaidOutDrawingTest, EveryEventWithASyllableGetsOneLyricRectangleUnderItsMeasure)
{
    ChunkScore s;
    s.manager().GetSystemRef(0)->SetFavouriteWidth(60000);
    const int base = (0x7FF6 | 0x80000) * 256;
    s.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kVerticalBase, base);
    CVerticalEventChunk* events[3] = {};
    for (int i = 0; i < 3; ++i) {
        events[i] = s.AddEvent(s.measure(0), 4000 + 8000 * i);
        s.AddNote(s.AddStem(events[i], 0), 0x88003);
    }
    // The middle event has no syllable; the last one only on line 1.
    events[0]->SetLyricLineDirect(CLyricSyllabe(CString("Sing"), ' ', 0), 0);
    events[2]->SetLyricLineDirect(CLyricSyllabe(CString("long"), '_', 1), 1);
    s.Settle();
    s.score().RearrangePages(&s.part());
    CScoreDC dc;
    dc.SetZoom(100.0);
    Calculate(s.part(), dc);
    s.part().GetPage(0)->CreateRectangles();
    CENFStaff* staff = Line(s.part(), 0, 0)->GetStaff(0);
    EXPECT_EQ(staff->GetLyricBasePos(), base);
    ASSERT_EQ(staff->m_lyricRects.size(), 2u);

    const struct
    {
        CVerticalEventChunk* event;
        int line;
    } expected[] = {{events[0], 0}, {events[2], 1}};
    std::vector<int> anchors;
    for (std::size_t i = 0; i < 2; ++i) {
        const CStaffRect* rect = staff->GetRectPool()->Get(staff->m_lyricRects[i]);
        CVerticalEventChunk* event = expected[i].event;
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->GetChunk(), event);
        EXPECT_EQ(rect->m_nFlags, CStaffRect::kLyricRect);
        EXPECT_EQ(rect->m_pStaff, staff);
        // The event's own rectangle stays the one that stands for it, at
        // the same x as its syllables' centre.
        const CStaffRect* own = event->GetSingleStaffRect();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->m_nFlags & CStaffRect::kLyricRect, 0u);
        EXPECT_EQ(rect->m_nAnchorX, own->m_nAnchorX);
        const int width = std::max(1, event->GetLyricWidth(expected[i].line));
        EXPECT_EQ(rect->m_nLeft, rect->m_nAnchorX - width / 2);
        EXPECT_EQ(rect->m_nRight, rect->m_nAnchorX + width - width / 2);
        // From the lyric base down over the measure's two lyric lines.
        EXPECT_EQ(rect->m_nTop, base);
        EXPECT_EQ(rect->m_nBottom, base - 2 * 4 * 256);
        anchors.push_back(rect->m_nAnchorX);
    }
    EXPECT_EQ(staff->FindStaffRectForLyricVE(events[1]), -1);
    EXPECT_EQ(staff->FindStaffRectForLyricVE(events[2]), staff->m_lyricRects[1]);

    // The staff draws the syllables at their events; the events' own
    // drawing does not run a second time through the lyric rectangles.
    LayoutRecordingDC drawing;
    drawing.SetCurrentStaff(staff);
    staff->DrawLyric(&drawing);
    EXPECT_EQ(drawing.Of({"syllable"}),
              (std::vector<std::string>{"syllable " + std::to_string(anchors[0]) + " " + std::to_string(base) + " 0 2 Sing",
                                        "syllable " + std::to_string(anchors[1]) + " " + std::to_string(base) +
                                            " 1 2 long"}));
    drawing.calls.clear();
    events[0]->DrawAll(&drawing, nullptr, 0, true);
    EXPECT_TRUE(drawing.Of({"syllable"}).empty());

    // Rectangles made again replace the old ones.
    staff->RemoveChunkRectangles(false);
    EXPECT_TRUE(staff->m_lyricRects.empty());
    EXPECT_EQ(events[0]->GetSingleStaffRect(), nullptr);
}

} // namespace
} // namespace qn
