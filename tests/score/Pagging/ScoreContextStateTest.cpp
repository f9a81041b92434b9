// The editing context's state: re-deriving page, line and staff from
// their indexes after layout changes, page steps, the printing colour rule,
// highlighting, the copied picture, the note cursor and the hit test under
// the mouse with the palettes' tool state.
#include "../Drawing/ScoreDCTestSupport.h"
#include "PaggingTestSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Drawing/ShadowNote.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Editor/HighlightedObjects.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// A view stand-in: every immediate drawing goes to one recording context.
class RecordingHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override
    {
        ++borrowed;
        return &dc;
    }
    void ReleaseDrawingContext(CDC*) override { ++released; }
    CRect GetContextClientRect() override { return client; }
    RecordingCDC dc;
    CRect client{0, 0, 400, 300};
    int borrowed = 0;
    int released = 0;
};

// A context that counts its refusals instead of showing a message.
class CountingContext : public CScoreContext
{
public:
    using CScoreContext::CScoreContext;
    void ShowCopyRefused() override { ++refused; }
    int refused = 0;
};

// Global settings for one test: a fresh owner with the given booleans and
// double words, put back afterwards.
class ScopedSettings
{
public:
    ScopedSettings(std::initializer_list<std::pair<unsigned, bool>> bools,
                   std::initializer_list<std::pair<unsigned, unsigned>> dwords = {})
        : m_saved(CGProperties::getInstance())
    {
        m_owner.InitializeProperties(false);
        for (const auto& [id, value] : bools)
            m_owner.CreateItem_bool(id, false, value);
        m_owner.InitializeHiddenProperties(false);
        for (const auto& [id, value] : dwords)
            m_owner.CreateItem_dword(id, false, value);
        CGProperties::getInstance() = &m_owner;
    }
    ~ScopedSettings() { CGProperties::getInstance() = m_saved; }

private:
    IPropertiesOwner* m_saved;
    IPropertiesOwner m_owner;
};

// Palettes back at their start state around each test.
class StatePalettesReset
{
public:
    StatePalettesReset() { Reset(); }
    ~StatePalettesReset() { Reset(); }

private:
    static void Reset()
    {
        CEMFPalettes::GetInstance()->Reset();
        CEMFPalettes::SetKeyStateReader({});
    }
};

// Seven lines of one system each: pages of three, three and one line.
class ContextPagesTest : public ::testing::Test, public LayoutScore
{
protected:
    ContextPagesTest()
    {
        m_part = AddPart({10000, 10000, 10000, 10000, 10000, 10000, 10000});
        score().RearrangePages(m_part);
        context = std::make_unique<CountingContext>(&score(), &doc.GetScoreOperator(), nullptr);
        context->SetZoom(100.0);
    }
    CPart* m_part = nullptr;
    std::unique_ptr<CountingContext> context;
};

TEST_F(ContextPagesTest, PagesAreArrangedAsTheScoresViewModeLaysThemOut)
{
    ASSERT_GE(context->GetNumberOfPagesInScore(), 3);
    // Stacked: each page below the one before.
    CRect second = context->GetPagesDC().GetPageWithoutShadowRect(1);
    CRect third = context->GetPagesDC().GetPageWithoutShadowRect(2);
    EXPECT_GT(third.top, second.bottom);
    // Facing (loose leaves: no page stands alone): the first and second
    // page side by side in one row, the third below them.
    score().SwitchToView(kViewFacing);
    const CRect first = context->GetPagesDC().GetPageWithoutShadowRect(0);
    second = context->GetPagesDC().GetPageWithoutShadowRect(1);
    third = context->GetPagesDC().GetPageWithoutShadowRect(2);
    EXPECT_EQ(second.top, first.top);
    EXPECT_GT(second.left, first.right);
    EXPECT_GT(third.top, second.bottom);
    EXPECT_EQ(third.left, first.left);
    // Back to stacked.
    score().SwitchToView(kViewVertical);
    second = context->GetPagesDC().GetPageWithoutShadowRect(1);
    third = context->GetPagesDC().GetPageWithoutShadowRect(2);
    EXPECT_GT(third.top, second.bottom);
}

TEST_F(ContextPagesTest, IndexesBeyondTheLayoutAreLoweredToTheLastRemaining)
{
    ASSERT_EQ(Layout(*m_part), "1 1 1 | 1 1 1 | 1");
    struct Case
    {
        int page, line, staff;
        int expectPage, expectLine, expectStaff;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},  {0, 2, 0, 0, 2, 0}, {0, 5, 0, 0, 2, 0},
        {1, 1, 3, 1, 1, 0},  {10, 2, 0, 2, 0, 0}, {6, 0, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        context->m_nCurrentPageIndex = c.page;
        context->m_nCurSystemIdx = c.line;
        context->m_nCurStaffIdx = c.staff;
        EXPECT_TRUE(context->Validate_Correct());
        EXPECT_EQ(context->GetCurrentPageIndex(), c.expectPage) << c.page << " " << c.line;
        EXPECT_EQ(context->m_nCurSystemIdx, c.expectLine) << c.page << " " << c.line;
        EXPECT_EQ(context->m_nCurStaffIdx, c.expectStaff);
        CENFPage* page = m_part->GetPage(c.expectPage);
        EXPECT_EQ(context->GetCurrentPage(), page);
        EXPECT_EQ(context->GetCurrentSystem(), page->GetENFSystem(c.expectLine));
        EXPECT_EQ(context->GetCurrentStaff(), page->GetENFSystem(c.expectLine)->GetStaff(c.expectStaff));
        EXPECT_EQ(context->GetLayoutGeneration(), score().GetLayoutGeneration());
    }
}

TEST_F(ContextPagesTest, LosingTheCurrentPageMakesTheNewLastPageCurrent)
{
    context->m_nCurrentPageIndex = 2;
    context->m_nCurSystemIdx = 0;
    ASSERT_TRUE(context->Validate_Correct());
    // Taller pages: everything on one page of seven lines.
    CPageInfoManager templates = m_part->GetPageTemplates();
    templates.SetPageAtPosition(kPageLooseLeaf, TestTemplate(12000, 8 * kLineHeight));
    m_part->SetPageTemplatesDirect(templates);
    score().RearrangePages(m_part);
    ASSERT_EQ(Layout(*m_part), "1 1 1 1 1 1 1");
    // Lazily: the next use re-derives.
    ASSERT_TRUE(context->ValidateIfNeeded());
    EXPECT_EQ(context->GetCurrentPageIndex(), 0);
    EXPECT_EQ(context->GetCurrentPage(), m_part->GetPage(0));
    EXPECT_EQ(context->GetCurrentSystem(), m_part->GetPage(0)->GetENFSystem(0));
    EXPECT_TRUE(context->IsCurrentPageLast());
}

TEST_F(ContextPagesTest, PageStepsStopAtBothEnds)
{
    context->PrevPage();
    EXPECT_EQ(context->GetCurrentPageIndex(), 0);
    EXPECT_FALSE(context->IsCurrentPageLast());
    context->NextPage();
    context->NextPage();
    EXPECT_TRUE(context->IsCurrentPageLast());
    context->NextPage();
    EXPECT_EQ(context->GetCurrentPageIndex(), 2);
    EXPECT_EQ(context->GetCurrentPage(), m_part->GetPage(2));
    EXPECT_TRUE(context->IsCurrentPageLast());
}

TEST(ScoreContextState, AScoreWithoutPagesDerivesNothingAndKeepsNoStalePointer)
{
    LayoutScore layout;
    CPart* part = layout.AddPart({10000});
    layout.score().RearrangePages(part);
    CScoreContext context(&layout.score(), &layout.doc.GetScoreOperator(), nullptr);
    ASSERT_NE(context.GetCurrentPage(), nullptr);
    // A score without pages.
    LayoutScore bare;
    context.m_pScore = &bare.score();
    EXPECT_FALSE(context.Validate_Correct());
    EXPECT_EQ(context.GetCurrentPage(), nullptr);
    EXPECT_EQ(context.GetCurrentSystem(), nullptr);
    EXPECT_EQ(context.GetCurrentStaff(), nullptr);
}

TEST(ScoreContextState, ANewContextHasAnEmptySelectionObject)
{
    LayoutScore layout;
    layout.score().RearrangePages(layout.AddPart({10000}));
    CScoreContext context(&layout.score(), &layout.doc.GetScoreOperator(), nullptr);
    ASSERT_NE(context.GetSelection(), nullptr);
    EXPECT_TRUE(context.GetSelection()->IsEmpty());
}

// Printing colours: black unless "Print colors" is on, whenever the page
// is printed, previewed or copied as a picture.
TEST_F(ContextPagesTest, PrintedPagesAreBlackUnlessPrintColorsIsOn)
{
    struct Case
    {
        bool printing, preview, copy, printColours, black;
    };
    const Case cases[] = {
        {false, false, false, false, false}, {true, false, false, false, true},  {false, true, false, false, true},
        {false, false, true, false, true},   {true, false, false, true, false},  {false, false, true, true, false},
    };
    for (const Case& c : cases) {
        ScopedSettings settings({{1539, c.printColours}});
        context->m_bPrinting = c.printing;
        context->m_bPrintPreview = c.preview;
        context->m_bRenderingCopy = c.copy;
        RecordingCDC dc;
        context->DrawScore(&dc, nullptr);
        EXPECT_EQ(context->GetPagesDC().IsBlackPrint(), c.black)
            << c.printing << c.preview << c.copy << c.printColours;
    }
}

TEST_F(ContextPagesTest, VoiceColoursFollowTheLowBitsOfTheirSetting)
{
    for (const auto& [value, byVoice] : {std::pair<unsigned, bool>{0, false}, {1, true}, {2, true}, {4, false}}) {
        ScopedSettings settings({}, {{160, value}});
        RecordingCDC dc;
        context->DrawScore(&dc, nullptr);
        EXPECT_EQ(context->GetPagesDC().GetColorByVoice(), byVoice) << value;
    }
}

// --- The copied picture -------------------------------------------------------

TEST_F(ContextPagesTest, CopiedPictureIsRefusedAboveTheCapAndNeverOverflows)
{
    struct Case
    {
        CRect rect;
        bool copied;
        int width, height;
    };
    const Case cases[] = {
        {CRect(10, 20, 40, 60), true, 30, 40},
        {CRect(40, 60, 10, 20), true, 30, 40},  // given the wrong way round
        {CRect(5, 5, 5, 90), true, 0, 0},       // no pixels: an empty picture
        // 65536 x 65536 x 4 overflows 32 bits: refused, not wrapped.
        {CRect(0, 0, 65536, 65536), false, 0, 0},
        {CRect(-2000000000, -2000000000, 2000000000, 2000000000), false, 0, 0},
        {CRect(0, 0, 16384, 8193), false, 0, 0},  // just above 128 megapixels
    };
    for (const Case& c : cases) {
        context->refused = 0;
        context->m_lastCopy = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        CRect rect = c.rect;
        EXPECT_EQ(context->CopyBitmapFromSelection(&rect), c.copied);
        EXPECT_EQ(context->refused, c.copied ? 0 : 1);
        EXPECT_FALSE(context->m_bRenderingCopy);
        if (c.copied) {
            EXPECT_EQ(context->GetLastCopy().width(), c.width);
            EXPECT_EQ(context->GetLastCopy().height(), c.height);
        } else {
            EXPECT_EQ(context->GetLastCopy().width(), 1);  // nothing new
        }
    }
    EXPECT_FALSE(context->CopyBitmapFromSelection(nullptr));
}

TEST_F(ContextPagesTest, CopiedPictureKeepsATransparentBackground)
{
    // A corner of the workspace outside every page, and the empty top
    // margin of the first page: no paper is drawn into the picture.
    const CRect page = context->GetPagesDC().GetPageWithoutShadowRect(0);
    ASSERT_GT(page.Width(), 60);
    for (CRect rect : {CRect(-50, -50, -10, -10), CRect(page.left + 2, page.top + 2, page.left + 42, page.top + 42)}) {
        ASSERT_TRUE(context->CopyBitmapFromSelection(&rect));
        const QImage& picture = context->GetLastCopy();
        ASSERT_EQ(picture.width(), 40);
        for (int y = 0; y < picture.height(); y += 13)
            for (int x = 0; x < picture.width(); x += 13)
                EXPECT_EQ(qAlpha(picture.pixel(x, y)), 0) << "at " << x << ", " << y;
    }
}

// --- The note cursor --------------------------------------------------------

class ShadowNoteTest : public ContextPagesTest
{
protected:
    ShadowNoteTest()
    {
        context->Validate_Correct();
        dcPages = &context->GetPagesDC();
        staff = context->GetCurrentStaff();
        note.m_pDC = dcPages;
    }
    // The device y of a staff pitch on the staff.
    int YOf(int pitch)
    {
        dcPages->SetCurrentStaff(staff);
        return dcPages->GetScaledPosForPitch(pitch | CScoreDC::kSelectorOwn);
    }
    std::vector<std::string> DrawAt(int pitch, bool erase = false)
    {
        RecordingCDC dc;
        const CPoint point(staff->GetOriginX() + 3000, YOf(pitch));
        (erase ? note.m_lastDevice : note.m_curDevice) = point;
        (erase ? note.m_lastLogical : note.m_curLogical) = point;
        if (erase)
            note.EraseFromLastPos(&dc, staff->GetOriginX(), staff, false);
        else
            note.DrawOnCurrPos(&dc, staff->GetOriginX(), staff, false);
        return dc.calls;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& prefix)
    {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&prefix](const std::string& call) {
            return call.compare(0, prefix.size(), prefix) == 0;
        }));
    }
    CScoreDC* dcPages = nullptr;
    CENFStaff* staff = nullptr;
    CShadowNote note;
};

TEST_F(ShadowNoteTest, ElevenStepsBeyondTheStaffStillShowTwelveDoNot)
{
    ASSERT_NE(staff, nullptr);
    ASSERT_EQ(staff->m_nBottomPitch, 0x8000);
    ASSERT_EQ(staff->m_nTopPitch, 0x8008);
    struct Case
    {
        int pitch;
        int heads;
        int ledgers;
    };
    const Case cases[] = {
        {0x8004, 1, 0},     {0x8008 + 11, 1, 5}, {0x8008 + 12, 0, 0},
        {0x8000 - 11, 1, 5}, {0x8000 - 12, 0, 0}, {0x8000 - 2, 1, 1},
    };
    note.m_bVisible = true;
    for (const Case& c : cases) {
        note.m_nDrawSkip = 0;
        const std::vector<std::string> calls = DrawAt(c.pitch);
        EXPECT_EQ(Count(calls, "ellipse"), c.heads) << std::hex << c.pitch;
        EXPECT_EQ(Count(calls, "line") + Count(calls, "rect"), c.ledgers) << std::hex << c.pitch;
        EXPECT_EQ(note.m_nLastPitch, c.pitch | CScoreDC::kSelectorOwn);
        if (c.heads > 0) {
            // Grey, with the XOR pen, and the pen put back.
            EXPECT_EQ(calls.front(), "rop 7");
            EXPECT_EQ(Count(calls, "brush 0x808080"), 1);
            EXPECT_EQ(Count(calls, "pen 0x808080 0 0"), 1);
        }
    }
    EXPECT_EQ(dcPages->PenDepth(), 0u);
    EXPECT_EQ(dcPages->BrushDepth(), 0u);
}

TEST_F(ShadowNoteTest, SkipCountsAndVisibility)
{
    // Hidden: nothing drawn and the counts stay.
    note.Init();
    EXPECT_TRUE(DrawAt(0x8004, true).empty());
    EXPECT_TRUE(DrawAt(0x8004).empty());
    EXPECT_EQ(note.m_nEraseSkip, 1);
    EXPECT_EQ(note.m_nDrawSkip, 0);

    // Shown: the first erase is skipped (nothing drawn there yet), every
    // later call draws.
    note.m_bVisible = true;
    EXPECT_EQ(Count(DrawAt(0x8004, true), "ellipse"), 0);
    EXPECT_EQ(note.m_nEraseSkip, 0);
    EXPECT_EQ(Count(DrawAt(0x8004, true), "ellipse"), 1);
    EXPECT_EQ(Count(DrawAt(0x8004), "ellipse"), 1);

    // Out of range with a skip pending: the count goes down, nothing drawn;
    // it does not go below 0.
    note.m_nDrawSkip = 1;
    EXPECT_TRUE(Count(DrawAt(0x8008 + 12), "ellipse") == 0);
    EXPECT_EQ(note.m_nDrawSkip, 0);
    EXPECT_TRUE(Count(DrawAt(0x8008 + 12), "ellipse") == 0);
    EXPECT_EQ(note.m_nDrawSkip, 0);
}

TEST_F(ShadowNoteTest, EraseAndDrawDrawsWhatDrawOnCurrPosDraws)
{
    note.m_bVisible = true;
    note.m_curDevice = note.m_curLogical = CPoint(staff->GetOriginX() + 2000, YOf(0x7FFD));
    RecordingCDC first;
    RecordingCDC second;
    note.DrawOnCurrPos(&first, staff->GetOriginX(), staff, false);
    note.EraseAndDraw(&second, staff->GetOriginX(), staff, false);
    EXPECT_FALSE(first.calls.empty());
    EXPECT_EQ(first.calls, second.calls);
}

// --- Highlighting and the hit test ------------------------------------------

class ContextHitTest : public ::testing::Test
{
protected:
    ContextHitTest() : context(&s.score(), &s.op(), nullptr)
    {
        context.SetZoom(100.0);
        context.SetHost(&host);
        context.Validate_Correct();
        // The staves take their widths when drawn, as the view paints
        // before the mouse moves over it.
        RecordingCDC paint;
        context.DrawScore(&paint, nullptr);
    }
    // A point over the middle of a chunk's first rectangle.
    CPointEx PointOver(CChunk* chunk)
    {
        CStaffRect* rect = chunk->GetSingleStaffRect();
        EXPECT_NE(rect, nullptr);
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(rect->m_pStaff);
        const int pitchEx = (rect->m_nTop + rect->m_nBottom) / 2;
        const int y = dc.GetScaledPosForPitch((pitchEx / 256) | CScoreDC::kSelectorOwn);
        const int x = rect->m_pStaff->GetOriginX() + (rect->m_nLeft + rect->m_nRight) / 2;
        return CPointEx(CPoint(x, y), CPoint(x, y));
    }
    // A point on a staff far from every symbol: at the staff's right end,
    // above the end barline.
    CPointEx EmptyPointOn(CENFStaff* staff)
    {
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(staff);
        const int y = dc.GetScaledPosForPitch(0x800C | CScoreDC::kSelectorOwn);
        const int x = staff->GetRect().right - 10;
        return CPointEx(CPoint(x, y), CPoint(x, y));
    }
    CStemChunk* StemOf(int staff) { return FirstStem(s.measureOf(staff, 0)); }
    static CStemChunk* FirstStem(CMeasure* measure)
    {
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                for (CDurationChunk* each : event->GetVoices())
                    if (auto* stem = dynamic_cast<CStemChunk*>(each))
                        return stem;
        return nullptr;
    }
    StatePalettesReset palettes;
    TwoStaffScore s;
    RecordingHost host;
    CScoreContext context;
};

TEST_F(ContextHitTest, UnhighlightingErasesTenTimesThenDrawsOnce)
{
    CStemChunk* stem = StemOf(0);
    ASSERT_NE(stem, nullptr);
    CStaffRect* rect = stem->GetSingleStaffRect();
    host.dc.calls.clear();
    context.Hilight(rect, 1, true);
    EXPECT_TRUE(stem->IsHighlighted());
    const std::size_t once = host.dc.calls.size();
    ASSERT_GT(once, 0u);
    host.dc.calls.clear();
    context.Hilight(rect, 0, true);
    EXPECT_FALSE(stem->IsHighlighted());
    EXPECT_EQ(host.dc.calls.size(), 11 * once);
    EXPECT_EQ(host.borrowed, host.released);
}

// A symbol and a measure the context highlights are cleared by the part's
// unhighlighting, which keeps nothing after it: the next one has nothing to
// walk.  A highlight the part's unhighlighting did not know of would stay.
TEST_F(ContextHitTest, ThePartsUnhighlightingClearsWhatTheContextHighlighted)
{
    CStemChunk* stem = StemOf(1);
    ASSERT_NE(stem, nullptr);
    CMeasure* measure = s.measureOf(0, 0);
    const std::size_t before = CHighlightedObjects::Count();
    context.Hilight(stem->GetSingleStaffRect(), 1, true);
    context.Hilight(measure, 1);
    ASSERT_TRUE(stem->IsHighlighted());
    ASSERT_TRUE(measure->IsMeasureHighlighted());
    EXPECT_EQ(CHighlightedObjects::Count(), before + 2);
    s.part().UnhighlightAll();
    EXPECT_FALSE(stem->IsHighlighted());
    EXPECT_FALSE(measure->IsMeasureHighlighted());
    EXPECT_EQ(CHighlightedObjects::Count(), before);
}

// The stems of a measure.
std::vector<CStemChunk*> StemsOf(CMeasure* measure)
{
    std::vector<CStemChunk*> stems;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            for (CDurationChunk* each : event->GetVoices())
                if (auto* stem = dynamic_cast<CStemChunk*>(each))
                    stems.push_back(stem);
    return stems;
}

// The notes, chords and rests of a measure.
std::vector<CDurationChunk*> DurationsOf(CMeasure* measure)
{
    std::vector<CDurationChunk*> found;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            for (CDurationChunk* each : event->GetVoices())
                if (each != nullptr)
                    found.push_back(each);
    return found;
}

// The chunk or, for a stem, one of its notes is selected.
bool IsSelected(const CDurationChunk* chunk)
{
    if (chunk->IsSelected())
        return true;
    if (const auto* stem = dynamic_cast<const CStemChunk*>(chunk))
        for (const CNoteChunk* note : stem->GetNotes().GetList())
            if (note->IsSelected())
                return true;
    return false;
}

TEST_F(ContextHitTest, ABandDraggedInSelectModeSelectsTheSymbolsItMeets)
{
    CEMFPalettes::GetInstance()->Flags(~0u, CEMFPalettes::kModeSelect);
    // A view large enough to show the whole line at this zoom.
    host.client = CRect(0, 0, 100000, 100000);
    // The band: around the treble staff's notes of the first two measures,
    // as their rectangles show on the view.
    std::vector<CStemChunk*> inside = StemsOf(s.measureOf(0, 0));
    for (CStemChunk* stem : StemsOf(s.measureOf(0, 1)))
        inside.push_back(stem);
    ASSERT_GE(inside.size(), 10u);
    // A note's rectangle may be one pitch high (no height on the view).
    CRect around(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (CStemChunk* stem : inside) {
        const CRect device = context.GetDeviceRect(stem->GetSingleStaffRect());
        ASSERT_LT(device.left, device.right);
        around = CRect(std::min(around.left, device.left), std::min(around.top, device.top),
                       std::max(around.right, device.right), std::max(around.bottom, device.bottom));
    }
    const CPoint from(around.left - 3, around.top - 3);
    const CPoint to(around.right + 3, around.bottom + 3);
    EXPECT_TRUE(context.LButtonClick(from, 0));
    ASSERT_NE(context.GetSelectionRect(), nullptr) << "no band";
    for (int step = 1; step <= 4; ++step)
        context.MouseMove(CPoint(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4), 1);
    context.MouseMove(to, 1);
    context.LButtonUp(to);
    EXPECT_EQ(context.GetSelectionRect(), nullptr);
    ASSERT_NE(context.GetSelection(), nullptr) << "nothing selected";
    for (CStemChunk* stem : inside)
        EXPECT_TRUE(IsSelected(stem));
    // Nothing of the bass staff or of the third measure (its rests).
    for (const auto& [staff, system] : {std::pair{1, 0}, {1, 1}, {0, 2}}) {
        const std::vector<CDurationChunk*> outside = DurationsOf(s.measureOf(staff, system));
        ASSERT_FALSE(outside.empty()) << staff << "." << system;
        for (const CDurationChunk* chunk : outside)
            EXPECT_FALSE(IsSelected(chunk)) << staff << "." << system;
    }
    // A press alone starts a new selection: the old one goes.
    context.LButtonClick(CPoint(to.x + 400, to.y + 400), 0);
    context.LButtonUp(CPoint(to.x + 400, to.y + 400));
    EXPECT_EQ(context.GetSelection(), nullptr);
    for (CStemChunk* stem : inside)
        EXPECT_FALSE(IsSelected(stem));
}

TEST_F(ContextHitTest, TheRectangleUnderTheMouseIsHighlightedAndCurrent)
{
    CStemChunk* stem = StemOf(1);
    ASSERT_NE(stem, nullptr);
    const CPointEx point = PointOver(stem);
    EXPECT_TRUE(context.FindActiveOnPage(point, false, 1));
    EXPECT_EQ(context.GetCurrentStaff(), stem->GetSingleStaffRect()->m_pStaff);
    EXPECT_EQ(context.m_nCurStaffIdx, 1);
    ASSERT_NE(context.m_pCurRect, nullptr);
    EXPECT_EQ(context.m_pCurRect->GetChunk(), stem->GetSingleStaffRect()->GetChunk());
    // The same point again: the staff did not change.
    EXPECT_FALSE(context.FindActiveOnPage(point, false, 1));
}

TEST_F(ContextHitTest, CapsLockKeepsTheStaffAndOnlyItsSymbolsAreHit)
{
    CStemChunk* upper = StemOf(0);
    CStemChunk* lower = StemOf(1);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    context.FindActiveOnPage(PointOver(upper), false, 1);
    CENFStaff* first = context.GetCurrentStaff();
    ASSERT_EQ(first, upper->GetSingleStaffRect()->m_pStaff);
    CEMFPalettes::SetKeyStateReader([](int key) -> short { return key == VK_CAPITAL ? 1 : 0; });
    EXPECT_FALSE(context.FindActiveOnPage(PointOver(lower), false, 1));
    EXPECT_EQ(context.GetCurrentStaff(), first);
    EXPECT_TRUE(context.m_pCurRect == nullptr || context.m_pCurRect->m_pStaff == first);
    // Caps Lock off: the other staff is taken.
    CEMFPalettes::SetKeyStateReader({});
    EXPECT_TRUE(context.FindActiveOnPage(PointOver(lower), false, 1));
    EXPECT_EQ(context.GetCurrentStaff(), lower->GetSingleStaffRect()->m_pStaff);
}

// The Caps Lock's state is a round trip to the window system's server: a
// paint reads it once for all its staves and measures (it read it for each
// of them), and a question outside a paint reads it again.
TEST_F(ContextHitTest, APaintReadsTheStaffLockOnceAndAQuestionAfterItReadsItAgain)
{
    CStemChunk* upper = StemOf(0);
    ASSERT_NE(upper, nullptr);
    context.FindActiveOnPage(PointOver(upper), false, 1);
    CENFStaff* first = context.GetCurrentStaff();
    ASSERT_NE(first, nullptr);
    int reads = 0;
    bool locked = true;
    CEMFPalettes::SetKeyStateReader([&](int key) -> short {
        if (key != VK_CAPITAL)
            return 0;
        ++reads;
        return locked ? 1 : 0;
    });
    RecordingCDC paint;
    context.DrawScore(&paint, nullptr);
    EXPECT_EQ(reads, 1);
    // Outside the paint the state is read as it is now.
    CENFStaff* other = StemOf(1)->GetSingleStaffRect()->m_pStaff;
    ASSERT_NE(other, first);
    EXPECT_FALSE(context.DrawStaffAsActive(other));
    EXPECT_EQ(reads, 2);
    locked = false;
    EXPECT_TRUE(context.DrawStaffAsActive(other));
    // The next paint reads it once more.
    RecordingCDC again;
    context.DrawScore(&again, nullptr);
    EXPECT_EQ(reads, 4);
    CEMFPalettes::SetKeyStateReader({});
}

TEST_F(ContextHitTest, ALaneShownHighlightsNoSymbol)
{
    CStemChunk* stem = StemOf(0);
    for (const auto& [velocity, tempo] : {std::pair<bool, bool>{true, false}, {false, true}}) {
        context.m_bVelocityShown = velocity;
        context.m_bTempoShown = tempo;
        context.FindActiveOnPage(PointOver(stem), false, 1);
        EXPECT_EQ(context.m_pCurRect, nullptr);
        EXPECT_FALSE(stem->IsHighlighted());
    }
}

TEST_F(ContextHitTest, OnlyClusterInInsertModeKeepsTheHighlightOverEmptySpace)
{
    CStemChunk* stem = StemOf(0);
    struct Case
    {
        const char* name;
        uint32_t mode;
        uint8_t cluster;
        bool stays;
    };
    const Case cases[] = {
        {"insert, Cluster armed", 0x10, 0x60, true},
        {"insert, Cluster checked but disabled", 0x10, 0x20, false},
        {"insert, Cluster enabled not checked", 0x10, 0x40, false},
        {"other mode, Cluster armed", 0x08, 0x60, false},
    };
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    for (const Case& c : cases) {
        palettes->Reset();
        context.FindActiveOnPage(PointOver(stem), false, 1);
        ASSERT_NE(context.m_pCurRect, nullptr) << c.name;
        palettes->Flags(0xFFFFFFFF, c.mode);
        palettes->SetCommandState(CScoreContext::kClusterCommand, c.cluster);
        EXPECT_EQ(CScoreContext::GetAutoUnhilightRect(), !c.stays) << c.name;
        context.FindActiveOnPage(EmptyPointOn(stem->GetSingleStaffRect()->m_pStaff), false, 1);
        EXPECT_EQ(context.m_pCurRect != nullptr, c.stays) << c.name;
        EXPECT_EQ(stem->IsHighlighted(), c.stays) << c.name;
        palettes->Reset();
        context.FindActiveOnPage(EmptyPointOn(stem->GetSingleStaffRect()->m_pStaff), false, 1);
    }
}

// --- The rubber band --------------------------------------------------------

TEST_F(ContextHitTest, TheBandEndStaysInsideTheClientArea)
{
    struct Case
    {
        const char* name;
        CPoint client;
        CPoint expected;  // device point of the end
    };
    // Client (0, 0, 400, 300); the device point is the client point + 1000.
    const Case cases[] = {
        {"inside", {100, 100}, {1100, 1100}},
        {"left of the left edge", {-30, 100}, {1001, 1100}},
        {"on the left edge", {0, 100}, {1001, 1100}},
        {"right of the right edge", {450, 100}, {1398, 1100}},
        {"above the top", {100, -5}, {1100, 1001}},
        {"below the bottom", {100, 310}, {1100, 1298}},
        {"beyond the top left corner", {-10, -10}, {1001, 1001}},
        {"beyond the bottom right corner", {500, 500}, {1398, 1298}},
    };
    for (const Case& c : cases) {
        auto band = std::make_unique<CSelectionRect>();
        band->SetSelBegin(CPointEx(CPoint(1000, 1000), 100.0));
        context.SetSelectionRect(std::move(band));
        const CPoint device(c.client.x + 1000, c.client.y + 1000);
        context.DrawSelectionRectangle(c.client, CPointEx(device, 100.0), host.client);
        const CPointEx& end = context.GetSelectionRect()->GetSelEnd();
        EXPECT_EQ(end.m_device.x, c.expected.x) << c.name;
        EXPECT_EQ(end.m_device.y, c.expected.y) << c.name;
        EXPECT_EQ(end.m_logical.x, c.expected.x) << c.name;
    }
    // At 200 % the logical point is half the device point.
    context.SetZoom(200.0);
    context.DrawSelectionRectangle(CPoint(-30, 100), CPointEx(CPoint(970, 1100), 200.0), host.client);
    EXPECT_EQ(context.GetSelectionRect()->GetSelEnd().m_logical, CPoint(500, 550));
}

// The drag-frame calls a drawing step makes: the frame drawn, the frame
// taken back (none: "-") and the two clips.
class DragRecordingDC : public CScoreDC
{
public:
    void DrawDragRect(const CRect* rect, CSize size, const CRect* lastRect, CSize lastSize, const CRect* clip,
                      const CRect* clipLast) override
    {
        const auto text = [](const CRect* r) {
            return r == nullptr ? std::string("-")
                                : std::to_string(r->left) + " " + std::to_string(r->top) + " " +
                                      std::to_string(r->right) + " " + std::to_string(r->bottom);
        };
        calls.push_back("draw " + text(rect) + " " + std::to_string(size.cx) + "x" + std::to_string(size.cy) +
                        ", erase " + text(lastRect) + " " + std::to_string(lastSize.cx) + "x" +
                        std::to_string(lastSize.cy) + ", clip " + text(clip) + ", clip before " + text(clipLast));
    }
    std::vector<std::string> calls;
};

TEST_F(ContextHitTest, TheBandsFirstStepTakesNothingBackAndLaterStepsTheFrameBefore)
{
    DragRecordingDC dc;
    const CRect clip(0, 0, 2000, 1500);
    // No band: nothing is drawn.
    context.DrawSelectionRectangle(&dc, clip, CPoint(0, 0));
    EXPECT_TRUE(dc.calls.empty());

    auto band = std::make_unique<CSelectionRect>();
    band->SetSelBegin(CPointEx(CPoint(1000, 1000), 100.0));
    band->SetSelEnd(CPointEx(CPoint(1100, 1050), 100.0));
    context.SetSelectionRect(std::move(band));
    context.DrawSelectionRectangle(&dc, clip, CPoint(0, 0));
    // The band moves up and left of its start while the view scrolls down
    // by 30: the clip before the scroll moves up by 30.
    context.GetSelectionRect()->SetSelEnd(CPointEx(CPoint(900, 980), 100.0));
    context.DrawSelectionRectangle(&dc, clip, CPoint(0, 30));
    // A paint drew over the band: the next step draws it whole.
    context.ActivateSelectionRect(true);
    context.DrawSelectionRectangle(&dc, clip, CPoint(0, 30));
    context.DrawSelectionRectangle(&dc, clip, CPoint(0, 30));
    const std::vector<std::string> expected = {
        "draw 1000 1000 1100 1050 2x2, erase - 2x2, clip 0 0 2000 1500, clip before 0 0 2000 1500",
        "draw 1000 1000 900 980 2x2, erase 1000 1000 1100 1050 2x2, clip 0 0 2000 1500, clip before 0 -30 2000 1470",
        "draw 1000 1000 900 980 2x2, erase - 2x2, clip 0 0 2000 1500, clip before 0 0 2000 1500",
        "draw 1000 1000 900 980 2x2, erase 1000 1000 1100 1050 2x2, clip 0 0 2000 1500, clip before 0 0 2000 1500",
    };
    EXPECT_EQ(dc.calls, expected);
}

TEST_F(ContextHitTest, TheBandIsDrawnThroughTheViewsContextInsideItsClientArea)
{
    auto band = std::make_unique<CSelectionRect>();
    band->SetSelBegin(CPointEx(CPoint(300, 200), 100.0));
    band->SetSelEnd(CPointEx(CPoint(50, 40), 100.0));
    context.SetSelectionRect(std::move(band));
    host.dc.calls.clear();
    context.DrawSelectionRectangle();
    // The client area is (0, 0, 400, 300): the frame as it stands, its
    // corners in order.
    EXPECT_EQ(host.dc.Only("drag"), std::vector<std::string>{"drag 50 40 300 200"});
    context.GetSelectionRect()->SetSelEnd(CPointEx(CPoint(600, 500), 100.0));
    host.dc.calls.clear();
    context.DrawSelectionRectangle();
    EXPECT_EQ(host.dc.Only("drag"), std::vector<std::string>{"drag 300 200 400 300"});
    EXPECT_EQ(host.borrowed, host.released);
}

TEST_F(ContextHitTest, CancellingTheBandKeepsOrDropsTheSelection)
{
    CStemChunk* stem = StemOf(0);
    for (bool keep : {true, false}) {
        context.SetSelectionRect(std::make_unique<CSelectionRect>());
        context.m_nMouseMode = 3;
        stem->Select();
        context.UpdateSelectionFromChunks();
        ASSERT_NE(context.GetSelection(), nullptr);
        ASSERT_FALSE(context.GetSelection()->IsEmpty());
        context.CancelSelectionRect(keep);
        EXPECT_FALSE(context.HasSelectionRect());
        EXPECT_EQ(context.m_nMouseMode, 0);
        EXPECT_EQ(context.GetSelection() != nullptr, keep);
        EXPECT_EQ(context.GetTempSelection() != nullptr, keep);
        EXPECT_EQ(stem->IsSelected(), keep);
        context.DeleteTemporarySelection();
        stem->Unselect();
    }
}

TEST_F(ContextHitTest, CancellingTheBandTakesTheHighlightOfItsSymbolsBack)
{
    // No selection of its own: only the band's symbols were highlighted.
    context.CancelSelectionRect(false);
    ASSERT_EQ(context.GetSelection(), nullptr);
    CStemChunk* stem = StemOf(0);
    CStaffRect* rect = stem->GetSingleStaffRect();
    ASSERT_NE(rect, nullptr);
    auto band = std::make_unique<CSelection>();
    band->AddStaffRect(rect);
    context.SetTempSelection(std::move(band));
    context.Hilight(rect, 1, true);
    ASSERT_TRUE(stem->IsHighlighted());
    context.CancelSelectionRect(false);
    EXPECT_EQ(context.GetTempSelection(), nullptr);
    EXPECT_FALSE(stem->IsHighlighted());
}

TEST_F(ContextHitTest, SelectingAllMeasuresOfAPartWithoutMeasuresLeavesNoSelection)
{
    LayoutScore layout;
    CPart* part = layout.AddPart({});
    layout.score().RearrangePages(part);
    CScoreContext empty(&layout.score(), &layout.doc.GetScoreOperator(), nullptr);
    empty.Validate_Correct();
    ASSERT_EQ(empty.GetCurrentPart(), part) << "the part is not the context's";
    EXPECT_EQ(empty.SelectAllMeasuresInCurrPart(-1, -1, -1), nullptr);
    EXPECT_EQ(empty.GetSelection(), nullptr);
}

TEST_F(ContextHitTest, PartSelectionCopyTakesTheWholePartWhateverItsArguments)
{
    std::unique_ptr<CSelection> whole(context.GetPartSelectionCopy(0, 0, 1));
    ASSERT_NE(whole, nullptr);
    CSelection* all = context.SelectAllInCurrPart(-1, -1, -1);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(whole->GetChunkList(), all->GetChunkList());
    EXPECT_NE(whole.get(), context.GetSelection());
}

} // namespace
} // namespace qn::test
