// The score view opened on a small score file through the score template:
// its status-bar texts, zoom steps and bounds, scrolling in scroll units,
// page steps and page queries, the update hints, and its painting through a
// recording drawing context.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Drawing/ScoreDCTestSupport.h"
#include "../score/Structure/AssociatedImageTestSupport.h"
#include "../ScoreViewTestSupport.h"

#include "App/View/DrumPatternBanner.h"
#include "App/MainWindow/QNMiniConsole.h"
#include "App/MainWindow/EMFFrame.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "MIDI/Playback/PlayHighlight.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/TestCmdUI.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/PointEx.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Spanning/TieChunkData.h"
#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "UI/Views/EMFSplitter.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "UI/Views/ZoomWnd.h"

#include <cmath>
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::App;

// The framework calls of a paint, with the origin and the texts.
class ViewRecordingDC : public test::RecordingCDC
{
public:
    CPoint SetViewportOrg(int x, int y) override
    {
        calls.push_back("origin " + std::to_string(x) + " " + std::to_string(y));
        return CDC::SetViewportOrg(x, y);
    }
};

// The record of a text drawn at (x, y): its byte codes.
std::string TextCall(int x, int y, const std::string& text)
{
    std::string call = "glyph " + std::to_string(x) + " " + std::to_string(y);
    for (unsigned char c : text)
        call += " " + std::to_string(static_cast<int>(c));
    return call;
}

// A score of one staff in `systems` systems with a few notes in the first,
// laid out on loose-leaf pages; with the path of a scanned page, that page
// is associated with the first page.
std::vector<char> SmallScoreBytes(int systems, const std::string& image = std::string())
{
    test::ChunkScore s(systems);
    s.AddClef(s.measure(0), 0);
    CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(0), 3000), 0);
    s.AddNote(stem, 0x8002);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 6000), 0), 0x8004);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 9000), 0), 0x8004);
    s.score().RearrangePages(&s.part());
    if (!image.empty())
        s.score().AssociateImage(0, 0, image.c_str(), 1);
    return test::SaveBytes(s.score());
}

// A score of two parts: the first of `first` systems, the second of
// `second` systems with the first's page templates, both laid out.
std::vector<char> TwoPartScoreBytes(int first, int second)
{
    test::ChunkScore s(first);
    s.AddClef(s.measure(0), 0);
    CPart* other = s.score().InsertPart(nullptr, 1);
    other->SetPageTemplatesDirect(s.part().GetPageTemplates());
    CSystemManager* manager = other->GetSystemManager();
    for (int i = 1; i < second; ++i)
        manager->InsertNewSystem(static_cast<unsigned long>(i), CSystem::kDefaultWidth, 1);
    s.score().RearrangePages(nullptr);
    return test::SaveBytes(s.score());
}

// A score whose first measure has a note with two lines of lyrics and a
// text: what a file holds of them is their words, not their sizes.
std::vector<char> LyricScoreBytes()
{
    test::ChunkScore s(2);
    CVerticalEventChunk* event = s.AddEvent(s.measure(0), 8000);
    s.AddNote(s.AddStem(event, 0), 0x8004);
    event->SetLyricLineDirect(CLyricSyllabe(CString("la"), ' ', 0), 0);
    event->SetLyricLineDirect(CLyricSyllabe(CString("lalala"), ' ', 1), 1);
    s.score().RearrangePages(&s.part());
    return test::SaveBytes(s.score());
}

class ScoreViewTest : public test::ScoreWindowFixture
{
protected:
    // Opens a score file of `systems` systems; its score pane, or null.
    CQuillatone4View* Open(int systems = 40, const std::string& image = std::string())
    {
        return OpenBytes(SmallScoreBytes(systems, image));
    }

    static std::string Pane(CQuillatone4View* view, int pane)
    {
        CStatusBarMac* bar = view->GetStatusBar();
        return bar != nullptr ? std::string(bar->GetPaneText(pane).GetString()) : "<no status bar>";
    }

    static int Pages(CQuillatone4View* view) { return view->GetScoreContext()->GetNumberOfPagesInPart(); }
};

TEST_F(ScoreViewTest, AnOpenedScoreShowsItsFirstPageAtOneHundredPercent)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetScoreContext(), nullptr);
    const int pages = Pages(view);
    ASSERT_GE(pages, 2);
    EXPECT_EQ(Pane(view, CQuillatone4View::kPanePage), " Page 1 / " + std::to_string(pages));
    EXPECT_EQ(Pane(view, CQuillatone4View::kPaneZoom), "100%");
    EXPECT_DOUBLE_EQ(view->GetEffectiveZoom(), 100.0);
    EXPECT_EQ(view->GetScoreContext()->GetZoom(), view->GetZoom());
    // The paper size of the page's template follows a blank.
    const CString size = view->GetScoreContext()->GetCurrentPageTemplateSizeDescription();
    EXPECT_EQ(Pane(view, CQuillatone4View::kPaneSize), std::string(" ") + size.GetString());
    // The first view of the frame made its ten panes and sized them.
    CStatusBarMac* bar = view->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPaneCount(), CQuillatone4View::kStatusPanes);
    const struct { int pane; int width; } sizes[] = {{1, 70}, {2, 100}, {3, 200}, {4, 30}, {5, 30}, {6, 30},
                                                     {7, 30}, {8, 30}, {9, 35}};
    for (const auto& size : sizes)
        EXPECT_EQ(bar->GetPaneWidget(size.pane)->minimumWidth(), size.width) << "pane " << size.pane;
    // The line step is 36 pixels per unit of zoom: a centimetre of the page.
    EXPECT_EQ(view->GetLineSize(), CSize(static_cast<int>(view->GetZoom() * 36), static_cast<int>(view->GetZoom() * 36)));
}

TEST_F(ScoreViewTest, ZoomStepsByTheFourthRootOfTwoAndStopAtTheBounds)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    const double start = view->GetZoom();
    // Four steps double the zoom; the context draws at the view's zoom.
    for (int i = 0; i < 4; ++i)
        view->ZoomIn();
    EXPECT_NEAR(view->GetZoom(), 2 * start, 1e-12);
    EXPECT_EQ(view->GetScoreContext()->GetZoom(), view->GetZoom());
    EXPECT_EQ(Pane(view, CQuillatone4View::kPaneZoom), "200%");
    for (int i = 0; i < 30; ++i)
        view->ZoomIn();
    EXPECT_EQ(view->GetZoom(), CScrollZoomView::kMaxZoom);
    EXPECT_EQ(Pane(view, CQuillatone4View::kPaneZoom), "1272%");
    for (int i = 0; i < 40; ++i)
        view->ZoomOut();
    EXPECT_EQ(view->GetZoom(), CScrollZoomView::kMinZoom);
    EXPECT_EQ(Pane(view, CQuillatone4View::kPaneZoom), " 20%");
    EXPECT_EQ(view->GetScoreContext()->GetZoom(), view->GetZoom());
}

TEST_F(ScoreViewTest, CtrlWheelZoomsOneStepAndTheWheelScrollsOneLine)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    const double start = view->GetZoom();
    view->OnMouseWheel(8, 120, CPoint(100, 100));
    EXPECT_NEAR(view->GetZoom(), start * CScrollZoomView::kZoomStep, 1e-12);
    EXPECT_EQ(view->GetScoreContext()->GetZoom(), view->GetZoom());
    view->OnMouseWheel(8, -120, CPoint(100, 100));
    EXPECT_NEAR(view->GetZoom(), start, 1e-12);
    // With the horizontal bit too: nothing.
    view->OnMouseWheel(8 | 0x8000, 120, CPoint(100, 100));
    EXPECT_NEAR(view->GetZoom(), start, 1e-12);
    // Without control: one line down.
    view->OnVScroll2(5, 0);
    view->OnMouseWheel(0, -360, CPoint(100, 100));
    EXPECT_EQ(view->GetScrollPosition().y, view->GetLineSize().cy * view->GetDivisor(1));
}

TEST_F(ScoreViewTest, ZoomValuesAreHeldWithinTheBoundsAndShownRoundedUp)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    const double factor = view->GetZoomFactor();
    ASSERT_NEAR(factor, 90.0936, 1e-9);
    const struct { double zoom; double kept; const char* shown; } cases[] = {
        {100 / factor, 100 / factor, "100%"},
        {50 / factor, 50 / factor, " 50%"},
        {100.5 / factor, 100.5 / factor, "101%"},
        {100.0, CScrollZoomView::kMaxZoom, "1272%"},
        {0.0001, CScrollZoomView::kMinZoom, " 20%"},
        {-3.0, CScrollZoomView::kMinZoom, " 20%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        view->Zoom(c.zoom, nullptr, nullptr);
        EXPECT_DOUBLE_EQ(view->GetZoom(), c.kept);
        EXPECT_EQ(Pane(view, CQuillatone4View::kPaneZoom), c.shown);
        EXPECT_EQ(view->GetLineSize().cy, static_cast<int>(c.kept * 36));
    }
}

TEST_F(ScoreViewTest, TheScrollRangeFollowsTheWorkspaceAtTheNewZoom)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CRect client(0, 0, 0, 0);
    view->GetClientRect(&client);
    for (double zoom : {2.0, 0.5, 1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        view->Zoom(zoom, nullptr, nullptr);
        ASSERT_EQ(view->GetScoreContext()->GetZoom(), zoom);
        int width = 0;
        int height = 0;
        view->GetScoreContext()->GetWorkspaceDimension(width, height);
        // The whole workspace at this zoom can be scrolled to; pages that
        // stand centred in a wider window leave nothing to scroll sideways.
        const int wide = view->GetContentShift().x > 0 ? view->GetUsableClientRect().Width() : client.Width() / 4 + width;
        EXPECT_EQ(view->GetTotalSize(), CSize(wide, client.Height() / 4 + height));
    }
}

// The point of the first page under the middle of the view's usable area,
// in the page's own units (a zoom of 100 counts pixels).
CPoint PagePointAtViewCentre(CQuillatone4View* view)
{
    const CRect usable = view->GetUsableClientRect();
    const CPoint client(view->GetLeftMargin() + usable.Width() / 2, view->GetTopMargin() + usable.Height() / 2);
    const CPoint area = view->ToPageArea(client);
    const CPoint page = view->GetScoreContext()->GetPagesDC().GetPagePos(0);
    const double zoom = view->GetZoom();
    return CPoint(static_cast<int>(std::lround((area.x - page.x) * 100.0 / zoom)),
                  static_cast<int>(std::lround((area.y - page.y) * 100.0 / zoom)));
}

// The zoom commands keep the point of the page under the middle of the view
// where it is, from any zoom to any other the bars can reach.
TEST_F(ScoreViewTest, ZoomCommandsKeepThePointUnderTheViewsMiddle)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    view->GetSafeHwnd()->resize(260, 220);
    QCoreApplication::processEvents();
    const unsigned first = CScrollZoomView::kFirstZoomCommand;
    const struct
    {
        unsigned from;
        unsigned to;
    } cases[] = {{first + 9, first + 10}, {first + 9, first + 11}, {first + 10, first + 9}, {first + 11, first + 10},
                 {first + 10, first + 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        view->OnRangeZoom(c.from);
        // A place on the first page, halfway across and a third down.
        const CPoint page = view->GetScoreContext()->GetPagesDC().GetPagePos(0);
        const CSize size = view->GetScoreContext()->GetCurrentPageDimension();
        const double zoom = view->GetZoom() / 100.0;
        const CRect usable = view->GetUsableClientRect();
        view->SetScrollPosition(CPoint(page.x + static_cast<int>(size.cx * zoom / 2) - usable.Width() / 2,
                                       page.y + static_cast<int>(size.cy * zoom / 3) - usable.Height() / 2));
        const CPoint before = PagePointAtViewCentre(view);
        view->OnRangeZoom(c.to);
        const CPoint after = PagePointAtViewCentre(view);
        // Within a pixel of either zoom.
        const int slack = static_cast<int>(std::ceil(200.0 / std::min(view->GetZoom(), zoom * 100.0))) + 1;
        EXPECT_NEAR(after.x, before.x, slack) << "zoom " << view->GetZoom();
        EXPECT_NEAR(after.y, before.y, slack) << "zoom " << view->GetZoom();
    }
}

// A page shown whole (narrower and lower than the view): a zoom keeps the
// middle of the page's visible part in place, so that 100 % to 200 % shows
// the page's middle, not its right margin; from 200 % back the same.
TEST_F(ScoreViewTest, ZoomingAPageShownWholeKeepsTheMiddleOfThePage)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    view->OnRangeZoom(CScrollZoomView::kZoom100Command);
    const CSize size = view->GetScoreContext()->GetCurrentPageDimension();
    const double pixels = view->GetZoom() / 100.0;
    view->GetSafeHwnd()->resize(view->GetLeftMargin() + static_cast<int>(size.cx * pixels * 3 / 2),
                                view->GetTopMargin() + static_cast<int>(size.cy * pixels * 5 / 4));
    QCoreApplication::processEvents();
    const unsigned first = CScrollZoomView::kFirstZoomCommand;
    for (const unsigned to : {first + 10, first + 11}) {
        SCOPED_TRACE(to);
        view->OnRangeZoom(CScrollZoomView::kZoom100Command);
        view->SetScrollPosition(CPoint(0, 0));
        QCoreApplication::processEvents();
        view->OnRangeZoom(to);
        const CPoint after = PagePointAtViewCentre(view);
        const int slack = static_cast<int>(std::ceil(200.0 / view->GetZoom())) + 1;
        EXPECT_NEAR(after.x, size.cx / 2, slack) << "zoom " << view->GetZoom() << ", page " << size.cx << " x " << size.cy;
        EXPECT_NEAR(after.y, size.cy / 2, slack) << "zoom " << view->GetZoom();
    }
}

// The first note of the score's first measure.
CNoteChunk* FirstNote(CScore& score)
{
    CMeasure* measure = score.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    CVerticalEventChunk* event = measure != nullptr ? measure->FindVEforLogical(3000, true, false) : nullptr;
    CDurationChunk* stem = event != nullptr ? event->GetVoiceChunk(0) : nullptr;
    return stem != nullptr ? dynamic_cast<CNoteChunk*>(stem->GetFirstNote()) : nullptr;
}

// The workspace point (pixels) in the middle of a chunk's hit rectangle.
CPoint WorkspacePointOf(CScoreContext& context, CChunk& chunk)
{
    // The page as its first drawing leaves it.
    context.EnsureRectanglesOfChunk(&chunk);
    CStaffRect* rect = chunk.GetSingleStaffRect();
    EXPECT_NE(rect, nullptr);
    if (rect == nullptr || rect->m_pStaff == nullptr)
        return CPoint(-1, -1);
    CScoreDC& pages = context.GetPagesDC();
    pages.SetCurrentStaff(rect->m_pStaff);
    const int y = pages.GetScaledPosForPitch(((rect->m_nTop + rect->m_nBottom) / 2 / 256) | CScoreDC::kSelectorOwn);
    return CPoint(pages.Zoomed(rect->m_pStaff->GetOriginX() + (rect->m_nLeft + rect->m_nRight) / 2), y);
}

// A page narrower than the window stands in the middle of its usable area,
// as readers show a page; a move of the mouse over a note of that page
// finds the note (drawing and hit tests go through the same mapping), and
// a zoom to 200 % keeps the page's middle in the window's middle.
TEST_F(ScoreViewTest, APageNarrowerThanTheWindowStandsInItsMiddleAndItsNotesAreFoundThere)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    view->OnRangeZoom(CScrollZoomView::kZoom100Command);
    CScoreContext& context = *view->GetScoreContext();
    CNoteChunk* note = FirstNote(*m_doc->GetScore());
    ASSERT_NE(note, nullptr);
    // Select mode, no tool: the mouse finds the symbol under it.
    CEMFPalettes& palettes = *CEMFPalettes::GetInstance();
    const uint32_t mode = palettes.GetModeWord();
    struct Restore
    {
        CEMFPalettes& palettes;
        uint32_t mode;
        ~Restore() { palettes.Flags(~0u, mode); }
    } restore{palettes, mode};
    palettes.Flags(~0u, CEMFPalettes::kModeSelect);
    palettes.UncheckAll(1);
    // Where the note is found, from the page's corner.
    const CPoint atNote = WorkspacePointOf(context, *note);
    context.MouseMove(atNote, 0);
    ASSERT_NE(context.GetCurrentRect(), nullptr);
    // The note or the stem it stands on.
    const CChunk* found = context.GetCurrentRect()->GetChunk();
    ASSERT_TRUE(found == note || found == note->GetStem());
    context.MouseMove(CPoint(0, 0), 0);
    const CRect page = context.GetPagesDC().GetPageWithoutShadowRect(0);
    const CPoint inPage(atNote.x - page.left, atNote.y - page.top);

    const CSize size = context.GetCurrentPageDimension();
    const double pixels = view->GetZoom() / 100.0;
    view->GetSafeHwnd()->resize(view->GetLeftMargin() + static_cast<int>(size.cx * pixels * 2.5),
                                view->GetTopMargin() + static_cast<int>(size.cy * pixels / 2));
    QCoreApplication::processEvents();
    // As the framework tells a shown window its new size.
    CRect window(0, 0, 0, 0);
    view->GetClientRect(&window);
    view->OnSize(0, window.Width(), window.Height());
    view->SetScrollPosition(CPoint(0, 0));
    const CRect usable = view->GetUsableClientRect();
    ASSERT_GT(usable.Width(), page.Width() * 2);
    // Nothing to scroll sideways, from the new size on.
    EXPECT_EQ(view->GetScrollRangeSize().cx, 0);

    // The page's drawn x: the paint's origin plus the page's place.
    ViewRecordingDC dc;
    view->OnDraw(&dc);
    int originX = INT_MIN;
    for (const std::string& call : dc.calls) {
        int x = 0;
        int y = 0;
        if (std::sscanf(call.c_str(), "origin %d %d", &x, &y) == 2 && y == view->GetTopMargin()) {
            originX = x;
            break;
        }
    }
    ASSERT_NE(originX, INT_MIN);
    const int drawnLeft = originX + page.left;
    const int centred = view->GetLeftMargin() + (usable.Width() - page.Width()) / 2;
    EXPECT_NEAR(drawnLeft, centred, 1 + context.GetPagesDC().Zoomed(CScoreDC::kShadowSize));

    // The note of the centred page, where a musician sees it.
    const CPoint client(centred + inPage.x, view->GetTopMargin() + page.top + inPage.y);
    view->OnMouseMove(0, client);
    view->OnMouseMove(0, client);
    ASSERT_NE(context.GetCurrentRect(), nullptr);
    EXPECT_EQ(context.GetCurrentRect()->GetChunk(), found);

    // 200 %: the page's middle stays in the window's middle.
    view->OnRangeZoom(CScrollZoomView::kZoom100Command + 1);
    const CPoint middle = PagePointAtViewCentre(view);
    const int slack = static_cast<int>(std::ceil(200.0 / view->GetZoom())) + 1;
    EXPECT_NEAR(middle.x, size.cx / 2, slack);
}

TEST_F(ScoreViewTest, PageStepsMoveTheCurrentPageAndScrollToIt)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    const int pages = Pages(view);
    ASSERT_GE(pages, 2);

    CTestCmdUI prev;
    view->OnUpdatePrevPage(&prev);
    EXPECT_FALSE(prev.m_bEnabled) << "no page before the first";
    CTestCmdUI next;
    view->OnUpdateNextPage(&next);
    EXPECT_TRUE(next.m_bEnabled);

    view->OnNextPage();
    EXPECT_EQ(context->GetCurrentPageIndexInPart(), 1);
    EXPECT_EQ(Pane(view, CQuillatone4View::kPanePage), " Page 2 / " + std::to_string(pages));
    // Scrolled down to the page's top (in bar units).
    const CPoint pos = context->GetCurrentPagePos();
    const int divisor = view->GetDivisor(1);
    EXPECT_GT(pos.y, 0);
    EXPECT_EQ(view->GetScrollPosition().y, std::min(pos.y / divisor * divisor, view->GetScrollLimit2(1)));

    for (int i = 0; i < pages + 2; ++i)
        view->OnNextPage();
    EXPECT_EQ(context->GetCurrentPageIndexInPart(), pages - 1) << "not past the last page";
    CTestCmdUI last;
    view->OnUpdateNextPage(&last);
    EXPECT_FALSE(last.m_bEnabled);
    EXPECT_TRUE(context->IsCurrentPageLast());

    for (int i = 0; i < pages + 2; ++i)
        view->OnPrevPage();
    EXPECT_EQ(context->GetCurrentPageIndexInPart(), 0) << "not below the first page";
    EXPECT_EQ(view->GetScrollPosition().y, context->GetCurrentPagePos().y / divisor * divisor);
    EXPECT_EQ(Pane(view, CQuillatone4View::kPanePage), " Page 1 / " + std::to_string(pages));
}

TEST_F(ScoreViewTest, PageQueriesAnswerFromTheLaidOutPages)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    CPart* part = context->GetCurrentPart();
    ASSERT_NE(part, nullptr);
    ASSERT_GE(part->GetNumberOfPages(), 2);

    EXPECT_EQ(view->GetCurrentPageDimension(), part->GetPage(0)->GetDimensions());
    // The first page starts a gap in; its zoomed origin is the unzoomed one
    // at the zoom.
    const CPoint origin = view->GetCurrentPageOrigin(false);
    EXPECT_EQ(origin, CPoint(CScoreDC::kPageStart, CScoreDC::kPageStart));
    const double zoom = view->GetZoom();
    EXPECT_EQ(view->GetCurrentPageOrigin(true),
              CPoint(static_cast<int>(origin.x * zoom / 100), static_cast<int>(origin.y * zoom / 100)));
    // The second page lies below the first.
    context->SetCurrentPageIndex(1);
    const CPoint second = view->GetCurrentPageOrigin(false);
    EXPECT_EQ(second.x, origin.x);
    EXPECT_GT(second.y, origin.y + part->GetPage(0)->GetDimensions().cy);
    // The workspace holds every page.
    int width = 0;
    int height = 0;
    context->GetWorkspaceDimension(width, height);
    context->SetCurrentPageIndex(part->GetNumberOfPages() - 1);
    const CPoint lastPos = context->GetCurrentPagePos();
    EXPECT_GE(height, lastPos.y + static_cast<int>(part->GetPage(0)->GetDimensions().cy * zoom / 100));
    EXPECT_GE(width, lastPos.x);

    // Without a context a view answers (0, 0).
    CQuillatone4View bare;
    EXPECT_EQ(bare.GetCurrentPageDimension(), CSize(0, 0));
    EXPECT_EQ(bare.GetCurrentPageOrigin(true), CPoint(0, 0));
}

TEST_F(ScoreViewTest, TheMousePositionIsShownFromThePageCornerInTheUnitsOfTheSetting)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    const CPoint origin = view->GetCurrentPageOrigin(false);
    const struct { int units; CPoint offset; const char* shown; } cases[] = {
        {1, CPoint(-3600, -7200), " 1.0,2.0 cm"},
        {1, CPoint(5400, 360), " 1.5,0.1 cm"},
        {0, CPoint(9144, -4572), " 1.00,0.50 inches"},
        {2, CPoint(3600, 3600), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        App()->SetPropertyValue_int(CQuillatone4View::kPageUnitsSetting, c.units);
        const CPoint at(origin.x + c.offset.x, origin.y + c.offset.y);
        view->StatusBarPosition(CPointEx(CPoint(1, 1), at));
        EXPECT_EQ(Pane(view, CQuillatone4View::kPanePosition), c.shown);
    }
}

TEST_F(ScoreViewTest, TheRulerUnitFollowsThePageUnitsAndTheZoom)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    view->Zoom(2.0, nullptr, nullptr);
    const struct { int units; double size; } cases[] = {{1, 72.0}, {0, 182.88}, {2, 1.0}, {7, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        App()->SetPropertyValue_int(CQuillatone4View::kPageUnitsSetting, c.units);
        EXPECT_DOUBLE_EQ(view->GetUnitSizeInSsdiu(), c.size);
    }
}

TEST_F(ScoreViewTest, ScrollRequestsInPixelsAreTakenInBarUnits)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    // (total height, pixels asked, divisor, position): a range of more than
    // 32760 pixels holds positions in bar units of the divisor.
    const struct { int total; int pixels; int divisor; int position; } cases[] = {
        {20000, 100, 1, 100},
        {20000, 255, 1, 255},
        {20000, -40, 1, 0},
        {80000, 255, 3, 255},
        {80000, 256, 3, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        view->SetScrollSizes(CSize(20000, c.total), CSize(36, 36));
        EXPECT_EQ(view->GetDivisor(1), c.divisor);
        view->OnVScroll2(5, c.pixels);
        EXPECT_EQ(view->GetScrollPosition().y, c.position);
    }
}

TEST_F(ScoreViewTest, PaintingFillsTheBackgroundThenDrawsThePagesAtTheZoom)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CRect client(0, 0, 0, 0);
    view->GetClientRect(&client);
    TakeStandInCalls();

    ViewRecordingDC dc;
    view->OnDraw(&dc);
    ASSERT_GE(dc.calls.size(), 4u);
    EXPECT_EQ(dc.calls[0], "brush 0xCCCCCC");
    EXPECT_EQ(dc.calls[1], "pen 0xCCCCCC 0 0");
    EXPECT_EQ(dc.calls[2], "rect 0 0 " + std::to_string(client.Width()) + " " + std::to_string(client.Height()));
    // The page area starts right of and below the ruler band.
    const auto origin = std::find(dc.calls.begin(), dc.calls.end(), "origin 20 20");
    ASSERT_NE(origin, dc.calls.end());
    EXPECT_EQ(view->GetCurrentDC(), nullptr) << "the paint's context is forgotten";

    // The pages are painted as the page drawing paints them at the view's
    // zoom: the same calls as drawing the part's pages directly.
    CPart* part = view->GetScoreContext()->GetCurrentPart();
    CETextStyleMgr styles = m_doc->GetScore()->GetTextStyles();
    CScoreDC pages(&styles);
    pages.SetZoom(view->GetZoom());
    pages.BeginCalculations(kViewVertical);
    for (int p = 0; p < part->GetNumberOfPages(); ++p)
        part->GetPage(p)->CalculateSelf(&pages);
    pages.FinishCalculations();
    for (int p = 0; p < part->GetNumberOfPages(); ++p)
        part->GetPage(p)->CalculateStaffs(&pages);
    test::RecordingCDC direct;
    pages.BeginPainting(&direct, false, false);
    CRect visible = client;
    visible.OffsetRect(view->GetScrollPosition().x, view->GetScrollPosition().y);
    for (int p = 0; p < part->GetNumberOfPages(); ++p) {
        const CRect rect = pages.GetPageWithShadowRect(p);
        if (rect.top <= visible.bottom && rect.bottom >= visible.top)
            part->GetPage(p)->Draw(&pages, view->GetScoreContext(), nullptr);
    }
    pages.EndPainting();
    ASSERT_FALSE(direct.calls.empty());
    ASSERT_GT(dc.calls.end() - origin, static_cast<long>(direct.calls.size()));
    const std::vector<std::string> drawn(origin + 1, origin + 1 + static_cast<long>(direct.calls.size()));
    for (std::size_t i = 0; i < drawn.size(); ++i)
        ASSERT_EQ(drawn[i], direct.calls[i]) << "call " << i;
    // Then the rulers at the origin (0, 0), and the origin back.
    EXPECT_EQ(*(origin + 1 + static_cast<long>(direct.calls.size())), "origin 0 0");
    EXPECT_EQ(dc.calls.back(), "origin 20 20");
    // Each ruler moves the origin to the edge of the scrolled area.
    EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "origin 20 0"), dc.calls.end());
    EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "origin 0 20"), dc.calls.end());

    // Rulers, then the overlays in their order.
    const std::vector<std::string> expected = {
        "CScoreContext::EraseAndDrawShadowNote(" + std::to_string(view->GetLastMousePos().x - 20) + ", " +
            std::to_string(view->GetLastMousePos().y - 20) + ")",
    };
    EXPECT_EQ(TakeStandInCalls(), expected);

    // At twice the zoom the first page's frame is twice as far from the
    // workspace corner.
    const auto firstRect = [](const std::vector<std::string>& calls) {
        for (const std::string& call : calls)
            if (call.rfind("rect ", 0) == 0)
                return call;
        return std::string();
    };
    view->Zoom(view->GetZoom() * 2, nullptr, nullptr);
    ViewRecordingDC twice;
    view->OnDraw(&twice);
    const std::vector<std::string> afterOrigin(
        std::find(twice.calls.begin(), twice.calls.end(), "origin 20 20") + 1, twice.calls.end());
    const CPoint at = view->GetScoreContext()->GetPagesDC().GetPagePos(0);
    EXPECT_EQ(at.x, static_cast<int>(CScoreDC::kPageStart * view->GetZoom() / 100));
    EXPECT_NE(firstRect(afterOrigin), firstRect(drawn));
}

TEST_F(ScoreViewTest, APaintDuringALongOperationOnlySaysPleaseWait)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    m_doc->SetDuringOperation(true);
    TakeStandInCalls();
    ViewRecordingDC dc;
    view->OnDraw(&dc);
    ASSERT_EQ(dc.calls.size(), 6u);
    EXPECT_EQ(dc.calls[3], "pen none") << "the old pen back";
    EXPECT_EQ(dc.calls[5], TextCall(0, 0, "Please Wait..."));
    EXPECT_TRUE(TakeStandInCalls().empty()) << "no rulers, no overlays";

    // The repaint timer ends with the operation.
    view->OnTimer(CQuillatone4View::kBusyRepaintTimer);
    m_doc->SetDuringOperation(false);
    view->OnTimer(CQuillatone4View::kBusyRepaintTimer);
    ViewRecordingDC after;
    view->OnDraw(&after);
    EXPECT_NE(std::find(after.calls.begin(), after.calls.end(), "origin 20 20"), after.calls.end());
}

TEST_F(ScoreViewTest, APlaybackHighlightNeedsAHighlightObjectWithANote)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    TakeStandInCalls();
    const std::size_t before = context->GetHilights().size();

    // No object, another kind of object, a highlight without a chunk.
    CHint other;
    CPlayHighlight empty(nullptr, true);
    for (CObject* object : std::vector<CObject*>{nullptr, &other, &empty}) {
        m_doc->UpdateAllViews(nullptr, CQuillatone4View::kHintPlayHighlight, object);
        EXPECT_TRUE(TakeStandInCalls().empty());
        EXPECT_EQ(context->GetHilights().size(), before);
    }

    // A note of the first measure: made current, scrolled into view and
    // highlighted; then switched off.
    CMeasure* measure = m_doc->GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
    CNoteChunk* note = nullptr;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            if (auto* stem = dynamic_cast<CStemChunk*>(event->GetNextStem(nullptr)))
                if (note == nullptr && stem->GetNotes().GetCount() > 0)
                    note = stem->GetNotes().GetList().front();
    ASSERT_NE(note, nullptr);
    // The note's page as its first drawing leaves it.
    context->EnsureRectanglesOfChunk(note);
    ASSERT_NE(note->GetSingleStaffRect(), nullptr) << "the laid-out note has its hit rectangle";
    CENFStaff* noteStaff = note->GetSingleStaffRect()->m_pStaff;
    ASSERT_NE(noteStaff, nullptr);
    // The current staff starts elsewhere: the last staff of the score's last
    // line.
    CStaffRect elsewhere;
    CENFPage* lastPage = context->GetPageInScore(context->GetNumberOfPagesInScore() - 1);
    elsewhere.m_pStaff = lastPage->GetENFSystem(lastPage->GetNumOfSystems() - 1)->GetLastStaff();
    ASSERT_NE(elsewhere.m_pStaff, noteStaff);
    context->ShowStaffRect(&elsewhere, false, nullptr, false);
    CPlayHighlight on(note, true);
    m_doc->UpdateAllViews(nullptr, CQuillatone4View::kHintPlayHighlight, &on);
    // The note's line and staff are current now (and scrolled to).
    EXPECT_EQ(context->GetCurrentStaff(), noteStaff);
    EXPECT_EQ(context->GetCurrentSystem(), noteStaff->GetENFSystem());
    ASSERT_EQ(context->GetHilights().size(), before + 1);
    EXPECT_EQ(context->GetHilights().back().rect, note->GetSingleStaffRect());
    EXPECT_TRUE(context->GetHilights().back().on);
    EXPECT_FALSE(context->GetHilights().back().activeStaffOnly);

    CPlayHighlight off(note, false);
    m_doc->UpdateAllViews(nullptr, CQuillatone4View::kHintPlayHighlight, &off);
    EXPECT_TRUE(TakeStandInCalls().empty()) << "switching off scrolls nowhere";
    ASSERT_EQ(context->GetHilights().size(), before + 2);
    EXPECT_FALSE(context->GetHilights().back().on);
}

// The first note of each event of the first measure, in order.
std::vector<CNoteChunk*> FirstMeasureNotes(CQuillatone4Doc* doc)
{
    std::vector<CNoteChunk*> notes;
    CMeasure* measure = doc->GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            if (auto* stem = dynamic_cast<CStemChunk*>(event->GetNextStem(nullptr)))
                if (stem->GetNotes().GetCount() > 0)
                    notes.push_back(stem->GetNotes().GetList().front());
    return notes;
}

TEST_F(ScoreViewTest, APlaybackHighlightOfATiedNoteHighlightsTheWholeChain)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    context->GetPagesDC();
    const std::vector<CNoteChunk*> notes = FirstMeasureNotes(m_doc);
    ASSERT_EQ(notes.size(), 3u);
    // The second note is tied from the first and to the third.
    CTieChunkData first(m_doc->GetIdGenerator().GetNewID());
    first.AssociateDirect(0, notes[0]);
    first.AssociateDirect(1, notes[1]);
    CTieChunkData second(m_doc->GetIdGenerator().GetNewID());
    second.AssociateDirect(0, notes[1]);
    second.AssociateDirect(1, notes[2]);
    ASSERT_EQ(notes[1]->GetPrevTiedNote(), notes[0]);
    ASSERT_EQ(notes[1]->GetNextTiedNote(), notes[2]);

    const std::size_t before = context->GetHilights().size();
    CPlayHighlight on(notes[1], true);
    m_doc->UpdateAllViews(nullptr, CQuillatone4View::kHintPlayHighlight, &on);
    const std::vector<CScoreContext::HilightCall> calls(context->GetHilights().begin() + static_cast<long>(before),
                                                        context->GetHilights().end());
    ASSERT_EQ(calls.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].rect, notes[i]->GetSingleStaffRect());
        EXPECT_NE(calls[i].rect, nullptr);
        EXPECT_TRUE(calls[i].on);
    }
    // Each note's own rectangle (not one entry of the shared pool).
    EXPECT_NE(calls[0].rect, calls[1].rect);
    EXPECT_NE(calls[1].rect, calls[2].rect);

    // A damaged chain that closes on itself: each note once, no endless
    // walk.
    CTieChunkData back(m_doc->GetIdGenerator().GetNewID());
    back.AssociateDirect(0, notes[2]);
    back.AssociateDirect(1, notes[0]);
    ASSERT_EQ(notes[0]->GetPrevTiedNote(), notes[2]);
    const std::size_t closed = context->GetHilights().size();
    CPlayHighlight off(notes[1], false);
    m_doc->UpdateAllViews(nullptr, CQuillatone4View::kHintPlayHighlight, &off);
    EXPECT_EQ(context->GetHilights().size(), closed + 3);
}

TEST_F(ScoreViewTest, OtherHintsRebuildWhatTheyName)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    TakeStandInCalls();
    // Each of the frame's two panes rebuilds once.
    const struct { long long hint; std::vector<std::string> calls; } cases[] = {
        {CQuillatone4View::kHintZoomedImages, {}},
        {CQuillatone4View::kHintTempoRectangles, {}},
        {12, {}},
        {2, {}},
    };
    CQuillatone4View* scan = view->GetOtherPane();
    ASSERT_NE(scan, nullptr);
    ASSERT_TRUE(scan->IsImagePane());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        // The image pane keeps the page pictures of a paint.
        ViewRecordingDC paint;
        scan->OnDraw(&paint);
        TakeStandInCalls();
        CScoreContext* context = view->GetScoreContext();
        CENFStaff* tempoRow = nullptr;
        if (c.hint == CQuillatone4View::kHintTempoRectangles) {
            // The tempo lane shown has its rectangles made by a paint.
            context->m_bTempoShown = true;
            ViewRecordingDC lane;
            view->OnDraw(&lane);
            context->m_bTempoShown = false;
            tempoRow = context->GetCurrentPage()->GetENFSystem(0)->GetFirstNonOssiaStaff();
            ASSERT_TRUE(tempoRow->AreTempoRectanglesMade());
            TakeStandInCalls();
        }
        m_doc->UpdateAllViews(nullptr, c.hint, nullptr);
        EXPECT_EQ(TakeStandInCalls(), c.calls);
        if (tempoRow != nullptr) {
            EXPECT_FALSE(tempoRow->AreTempoRectanglesMade()) << "made again at the next paint";
        }
        if (c.hint != CQuillatone4View::kHintZoomedImages)
            continue;
        // The pictures go; the image pane keeps one empty slot list per part.
        const auto& images = scan->GetScoreContext()->GetZoomedImages();
        EXPECT_EQ(images.size(), static_cast<std::size_t>(view->GetScore()->GetPartCount()));
        for (const auto& part : images)
            for (CBitmap* picture : part)
                EXPECT_EQ(picture, nullptr);
        EXPECT_TRUE(view->GetScoreContext()->GetZoomedImages().empty()) << "the score pane shows no images";
    }
}

TEST_F(ScoreViewTest, TheContextFollowsARepagination)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    CPart* part = context->GetCurrentPart();
    const int pages = part->GetNumberOfPages();
    context->SetCurrentPageIndex(pages - 1);
    // Pages four times as tall: fewer pages; the current page is held
    // within them.
    CPageInfo tall = part->GetPage(0)->GetPageInfo();
    tall.m_nHeight *= 4;
    CPageInfoManager templates;
    templates.m_nMode = 1;
    templates.SetPageAtPosition(kPageLooseLeaf, tall);
    part->SetPageTemplatesDirect(templates);
    m_doc->GetScore()->RearrangePages(part);
    m_doc->UpdateAllViews(nullptr, CQuillatone4View::kHintRefresh, nullptr);
    const int fewer = context->GetNumberOfPagesInPart();
    ASSERT_LT(fewer, pages);
    ASSERT_GE(fewer, 1);
    EXPECT_EQ(context->GetCurrentPageIndexInPart(), fewer - 1);
    EXPECT_EQ(context->GetCurrentPage(), part->GetPage(fewer - 1));
    EXPECT_EQ(Pane(view, CQuillatone4View::kPanePage),
              " Page " + std::to_string(fewer) + " / " + std::to_string(fewer));
    ViewRecordingDC dc;
    view->OnDraw(&dc);
    EXPECT_FALSE(dc.Only("rect").empty());
}

// The splitter of the view's frame, sized so that its shares are exact: no
// handle, panes that may shrink to a pixel, and each pane's box laid out.
CEMFSplitter& SizedSplitter(CQuillatone4View* view, int width, int height)
{
    return test::SizedSplitter(*view->GetSplitter(), width, height);
}

// Lays out the panes' boxes at the splitter's current sizes.
void LayOutPanes(CEMFSplitter& splitter)
{
    QNQtSplitter* qt = splitter.GetSplitter();
    for (int i = 0; i < qt->count(); ++i) {
        if (QLayout* layout = qt->widget(i)->layout())
            layout->activate();
    }
}

// The scan pane's share of the splitter's length.
float ScanShare(CEMFSplitter& splitter)
{
    const float ratio = splitter.GetSplitPos();
    return splitter.HasColumns() ? 1.0f - ratio : ratio;
}

// Both panes of a two-pane splitter side by side (mode 1) or stacked, at
// half the length each, with large scroll sizes.
void ArrangeForScrolling(CEMFSplitter& splitter, int mode, CQuillatone4View* a, CQuillatone4View* b)
{
    if (mode == CEMFSplitter::kSplitColumns)
        splitter.MakeVertical();
    else
        splitter.MakeHorizontal();
    splitter.ShowNormalizet2Views();
    LayOutPanes(splitter);
    for (CQuillatone4View* view : {a, b}) {
        view->SetScrollSizes(CSize(20000, 20000), CSize(36, 36));
        view->OnVScroll2(5, 0);
        view->OnHScroll2(5, 0);
    }
}

TEST_F(ScoreViewTest, TheFrameHoldsTheScanPaneClosedAboveTheScorePane)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    CEMFSplitter* splitter = score->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->GetSplitMode(), CEMFSplitter::kSplitRows);
    EXPECT_EQ(splitter->GetRowCount(), 2);
    EXPECT_EQ(splitter->GetColumnCount(), 1);
    auto* scan = dynamic_cast<CQuillatone4View*>(splitter->GetPane(0, 0));
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(splitter->GetPane(1, 0), score);
    EXPECT_EQ(scan->GetDocument(), m_doc);
    // The score pane had its first update last: it is the frame's active view.
    EXPECT_EQ(score->GetParentFrame()->GetActiveView(), score);
    const struct { CQuillatone4View* view; int index; bool image; CQuillatone4View* other; } panes[] = {
        {scan, 0, true, score},
        {score, 1, false, scan},
    };
    for (const auto& p : panes) {
        SCOPED_TRACE(p.index);
        EXPECT_EQ(p.view->GetPaneIndex(), p.index);
        EXPECT_EQ(p.view->GetPaneCount(), 2);
        EXPECT_EQ(p.view->IsImagePane(), p.image);
        EXPECT_EQ(p.view->GetOtherPane(), p.other);
    }
    // A score without page images shows the score pane alone.
    EXPECT_EQ(ScanShare(*splitter), 0.0f);
    // Each pane scrolls with bars of its own, not the frame's.
    for (int bar : {0, 1}) {
        ASSERT_NE(score->GetScrollBarCtrl(bar), nullptr);
        ASSERT_NE(scan->GetScrollBarCtrl(bar), nullptr);
        EXPECT_NE(score->GetScrollBarCtrl(bar), scan->GetScrollBarCtrl(bar));
    }
    EXPECT_NE(score->GetScrollBarCtrl(1), score->GetParentFrame()->GetVertScrollBar());
    // The image pane turned its horizontal bar off at its first update.
    EXPECT_FALSE(scan->IsScrollBarVisible(0));
    EXPECT_TRUE(score->IsScrollBarVisible(0));
}

TEST_F(ScoreViewTest, PanesAreNumberedByTheSplitterAndFindEachOther)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    CQuillatone4View* scan = score->GetOtherPane();
    ASSERT_NE(scan, score);
    CEMFSplitter& splitter = SizedSplitter(score, 800, 600);

    // Side by side the scan pane goes right, and is still pane 0.
    splitter.MakeVertical();
    EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitColumns);
    EXPECT_TRUE(splitter.HasColumns());
    EXPECT_EQ(splitter.GetRowCount(), 1);
    EXPECT_EQ(splitter.GetColumnCount(), 2);
    EXPECT_EQ(splitter.GetPane(0, 0), score);
    EXPECT_EQ(splitter.GetPane(0, 1), scan);
    EXPECT_TRUE(splitter.GetSplitter()->widget(1)->isAncestorOf(scan->GetSafeHwnd()));
    EXPECT_EQ(scan->GetPaneIndex(), 0);
    EXPECT_EQ(score->GetPaneIndex(), 1);
    EXPECT_EQ(scan->GetOtherPane(), score);
    EXPECT_EQ(score->GetOtherPane(), scan);
    EXPECT_FLOAT_EQ(ScanShare(splitter), 0.5f);
    EXPECT_TRUE(scan->IsScrollBarVisible(0));
    EXPECT_TRUE(scan->IsScrollBarVisible(1));
    EXPECT_TRUE(score->IsScrollBarVisible(0));
    EXPECT_FALSE(score->IsScrollBarVisible(1));
    splitter.MakeVertical();   // already side by side: nothing moves
    EXPECT_EQ(splitter.GetPane(0, 1), scan);

    // Stacked again: the scan pane above, the score pane below with both bars.
    splitter.MakeHorizontal();
    EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitRows);
    EXPECT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    EXPECT_EQ(splitter.GetPane(0, 0), scan);
    EXPECT_EQ(splitter.GetPane(1, 0), score);
    EXPECT_TRUE(splitter.GetSplitter()->widget(0)->isAncestorOf(scan->GetSafeHwnd()));
    EXPECT_EQ(scan->GetPaneIndex(), 0);
    EXPECT_EQ(score->GetPaneIndex(), 1);
    EXPECT_TRUE(score->IsScrollBarVisible(0));
    EXPECT_TRUE(score->IsScrollBarVisible(1));
    EXPECT_FALSE(scan->IsScrollBarVisible(0));
    EXPECT_TRUE(scan->IsScrollBarVisible(1));

    // One pane left: pane 0 of 1, its own other pane, showing the score.
    splitter.DeleteView(0, 0);
    EXPECT_EQ(splitter.GetPane(0, 0), nullptr);
    EXPECT_EQ(score->GetPaneIndex(), 0);
    EXPECT_EQ(score->GetPaneCount(), 1);
    EXPECT_FALSE(score->IsImagePane());
    EXPECT_EQ(score->GetOtherPane(), score);
    POSITION pos = m_doc->GetFirstViewPosition();
    EXPECT_EQ(m_doc->GetNextView(pos), score);
    EXPECT_EQ(pos, nullptr) << "the scan pane's view is gone from the document";
}

TEST_F(ScoreViewTest, TheFrameKeepsAStripForItsStatusBarUntilTheMainWindowTakesIt)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    auto* frame = dynamic_cast<CEMFFrame*>(score->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(&frame->GetSplitter(), score->GetSplitter());
    QWidget* container = frame->GetContainerWidget();
    ASSERT_NE(container, nullptr);
    CStatusBarMac* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    container->resize(600, 400);
    frame->RecalcLayout();
    ASSERT_EQ(bar->parentWidget(), container);
    EXPECT_EQ(bar->geometry(), QRect(0, 380, 585, 20));
    EXPECT_EQ(container->layout()->contentsMargins().bottom(), 20) << "the splitter ends above the bar";
    // Once the main window shows the bar, the splitter takes the whole frame.
    m_frame->SetStatusBar(bar);
    frame->RecalcLayout();
    EXPECT_NE(bar->parentWidget(), container);
    EXPECT_EQ(container->layout()->contentsMargins().bottom(), 0);
}

TEST_F(ScoreViewTest, TheTopViewOpensAndClosesByShares)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    // Side by side the extent is the width, and the scan pane is the
    // second widget: its share is one minus the ratio.
    const struct { int mode; int width; int height; const char* step; float share; } cases[] = {
        {0, 300, 600, "both", 0.5f},
        {1, 800, 300, "both", 0.5f},
        {0, 300, 600, "scan", 560.0f / 600.0f},
        {0, 300, 1000, "scan", 0.95f},   // at most 95 percent
        {1, 1000, 300, "scan", 0.95f},
        {0, 300, 600, "close", 0.0f},
        {1, 800, 300, "close", 0.0f},
        {0, 300, 600, "reopen 150", 0.25f},
        {1, 800, 300, "reopen 200", 0.25f},
        {0, 300, 600, "message 300", 0.5f},
        {0, 300, 600, "split 120", 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " in mode " + std::to_string(c.mode));
        CEMFSplitter& splitter = SizedSplitter(score, c.width, c.height);
        if (c.mode == CEMFSplitter::kSplitColumns)
            splitter.MakeVertical();
        else
            splitter.MakeHorizontal();
        const std::string step = c.step;
        if (step == "both")
            splitter.ShowNormalizet2Views();
        else if (step == "scan")
            splitter.ShowTiffOnly();
        else if (step == "close")
            splitter.CloseTopView();
        else if (step == "reopen 150")
            splitter.ReopenTopView(150);
        else if (step == "reopen 200")
            splitter.ReopenTopView(200);
        else if (step == "message 300")
            EXPECT_EQ(splitter.OnSplitENFPanes(300, 0), 0);
        else if (step == "split 120")
            splitter.Split(120);
        EXPECT_NEAR(ScanShare(splitter), c.share, 1.0f / static_cast<float>(c.mode == 1 ? c.width : c.height));
        EXPECT_EQ(splitter.GetRowCount() * splitter.GetColumnCount(), 2) << "closing is not unsplitting";
    }
}

TEST_F(ScoreViewTest, ScrollsAreMirroredAcrossTheSplitterOnly)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    CQuillatone4View* scan = score->GetOtherPane();
    ASSERT_NE(scan, score);
    CEMFSplitter& splitter = SizedSplitter(score, 800, 600);
    const struct { int mode; bool vertical; bool mirrored; } cases[] = {
        {0, true, true},   // one above the other: up and down together
        {0, false, false},
        {1, true, false},  // side by side: left and right together
        {1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.vertical ? " vertical" : " horizontal"));
        for (CQuillatone4View* from : {score, scan}) {
            CQuillatone4View* to = from->GetOtherPane();
            ArrangeForScrolling(splitter, c.mode, score, scan);
            // A thumb request of the pane's bar (bar units of the divisor).
            if (c.vertical)
                from->OnVScroll(5, static_cast<unsigned int>(720 / from->GetDivisor(1)), from->GetScrollBarCtrl(1));
            else
                from->OnHScroll(5, static_cast<unsigned int>(720 / from->GetDivisor(0)), from->GetScrollBarCtrl(0));
            const auto axis = [&c](CQuillatone4View* view) {
                return c.vertical ? view->GetScrollPosition().y : view->GetScrollPosition().x;
            };
            EXPECT_EQ(axis(from), 720);
            EXPECT_EQ(axis(to), c.mirrored ? 720 : 0);
            EXPECT_FALSE(from->IsScrollSyncing());
            EXPECT_FALSE(to->IsScrollSyncing());
        }
    }
}

TEST_F(ScoreViewTest, APaneScrollBarMovedByTheUserScrollsItsPane)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    CQuillatone4View* scan = score->GetOtherPane();
    CEMFSplitter& splitter = SizedSplitter(score, 800, 600);
    ArrangeForScrolling(splitter, CEMFSplitter::kSplitRows, score, scan);
    // The score pane's own vertical bar: a page down by the user.
    auto* bar = qobject_cast<QScrollBar*>(score->GetScrollBarCtrl(1)->GetSafeHwnd());
    ASSERT_NE(bar, nullptr);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_GT(score->GetScrollPosition().y, 0);
    EXPECT_EQ(scan->GetScrollPosition().y, score->GetScrollPosition().y) << "stacked panes scroll up and down together";
    EXPECT_EQ(score->GetScrollPosition().x, 0);
}

TEST_F(ScoreViewTest, OneWheelTurnScrollsBothPanesOnce)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    CQuillatone4View* scan = score->GetOtherPane();
    ASSERT_NE(scan, score);
    CEMFSplitter& splitter = SizedSplitter(score, 800, 600);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ArrangeForScrolling(splitter, mode, score, scan);
        for (CQuillatone4View* view : {score, scan})
            view->OnVScroll2(5, 360);
        TakeStandInCalls();
        score->OnMouseWheel(0, -120, CPoint(50, 60));
        // One line request each (the framework's line request moves at
        // most two lines), not a request passed back and forth.
        const int step = score->GetScrollPosition().y - 360;
        EXPECT_GT(step, 0);
        EXPECT_LE(step, 2 * 36);
        EXPECT_EQ(scan->GetScrollPosition().y, 360 + step);
        scan->OnMouseWheel(0, 120, CPoint(50, 60));
        EXPECT_EQ(score->GetScrollPosition().y, 360);
        EXPECT_EQ(scan->GetScrollPosition().y, 360);
        // Each pane redraws its shadow note at the wheel once per turn.
        const std::vector<std::string> calls = TakeStandInCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "CScoreContext::EraseAndDrawShadowNote(50, 60)"), 4);
    }
}

TEST_F(ScoreViewTest, TheControlWheelZoomsBothPanesOneStep)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    CQuillatone4View* scan = score->GetOtherPane();
    ASSERT_NE(scan, score);
    const double start = score->GetZoom();
    ASSERT_EQ(scan->GetZoom(), start);
    // One turn is one step in both panes, whichever pane it reaches.
    scan->OnMouseWheel(8, 120, CPoint(0, 0));
    EXPECT_NEAR(score->GetZoom(), start * CScrollZoomView::kZoomStep, 1e-12);
    EXPECT_NEAR(scan->GetZoom(), start * CScrollZoomView::kZoomStep, 1e-12);
    // The score pane writes the zoom text; the image pane writes none.
    EXPECT_EQ(Pane(score, CQuillatone4View::kPaneZoom), "119%");
    score->OnMouseWheel(8, -120, CPoint(0, 0));
    EXPECT_NEAR(score->GetZoom(), start, 1e-12);
    EXPECT_NEAR(scan->GetZoom(), start, 1e-12);
}

TEST_F(ScoreViewTest, ASecondPaneTakesTheZoomOfTheFirst)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    CQuillatone4View* scan = score->GetOtherPane();
    ASSERT_NE(scan, score);
    EXPECT_DOUBLE_EQ(scan->GetEffectiveZoom(), 100.0) << "the first zoom is 100 percent";
    EXPECT_DOUBLE_EQ(score->GetEffectiveZoom(), 100.0);
    score->Zoom(2.5, nullptr, nullptr);
    scan->Zoom(0.5, nullptr, nullptr);
    scan->OnInitialUpdate();
    EXPECT_DOUBLE_EQ(scan->GetZoom(), 2.5);
    EXPECT_EQ(scan->GetScoreContext()->GetZoom(), 2.5);
}

TEST_F(ScoreViewTest, OnlyTheScorePaneUpdatesItsRulers)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    score->GetHorizontalRuler().GetPositions().clear();
    m_doc->UpdateAllViews(nullptr, CQuillatone4View::kHintRefresh, nullptr);
    EXPECT_FALSE(score->GetHorizontalRuler().GetPositions().empty());
}

TEST_F(ScoreViewTest, TheImagePaneDrawsTheImagesAndNoOverlays)
{
    const std::string image = test::Utf8(m_dir.filePath("page.tif"));
    ASSERT_TRUE(test::WriteScanTiff(image, {test::ScanPage{64, 64, 8, 8, 16, 16}}));
    CQuillatone4View* score = Open(40, image);
    ASSERT_NE(score, nullptr);
    CQuillatone4View* scan = score->GetOtherPane();
    ASSERT_NE(scan, score);
    ASSERT_TRUE(scan->IsImagePane());
    // Both panes painted once: the pages are laid out and the score pane's
    // paint made the symbols' rectangles.
    ViewRecordingDC first;
    scan->OnDraw(&first);
    ViewRecordingDC notation;
    score->OnDraw(&notation);
    ASSERT_FALSE(notation.Only("glyph").empty()) << "the score pane draws the notes";
    CMeasure* measure = m_doc->GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetMeasure(0);
    ASSERT_FALSE(measure->GetVerticalEvents().empty());
    CStaffRect* rect = measure->GetVerticalEvents().front()->GetVoiceChunk(0)->GetSingleStaffRect();
    ASSERT_NE(rect, nullptr);

    // The mouse over a note in either pane: the image pane's paint draws the
    // scan and none of the editor's overlays (no notation, no note cursor,
    // no highlight of the symbol under the mouse, no selection band).
    CScoreContext* scanContext = scan->GetScoreContext();
    scanContext->m_pCurRect = rect;
    const std::size_t scanHilights = scanContext->GetHilights().size();
    ViewRecordingDC dc;
    scan->OnDraw(&dc);
    // Glyphs only in the rulers' bands (their labels).
    for (const std::string& glyph : dc.Only("glyph")) {
        int x = 0;
        int y = 0;
        ASSERT_EQ(std::sscanf(glyph.c_str(), "glyph %d %d", &x, &y), 2);
        EXPECT_TRUE(x < CQuillatone4View::kRulerBand || y < CQuillatone4View::kRulerBand) << glyph << ": no score";
    }
    EXPECT_EQ(dc.Only("bitmap").size(), 1u) << "the scan of the page";
    EXPECT_EQ(scanContext->GetHilights().size(), scanHilights) << "no highlight";
    EXPECT_TRUE(dc.Only("drag").empty()) << "no selection band";
    scanContext->m_pCurRect = nullptr;
    // The score pane's paint highlights the same symbol.
    CScoreContext* scoreContext = score->GetScoreContext();
    scoreContext->m_pCurRect = rect;
    const std::size_t scoreHilights = scoreContext->GetHilights().size();
    ViewRecordingDC overlays;
    score->OnDraw(&overlays);
    EXPECT_GT(scoreContext->GetHilights().size(), scoreHilights);
    EXPECT_TRUE(overlays.Only("bitmap").empty()) << "the score pane shows no scan";
    scoreContext->m_pCurRect = nullptr;
    // Its status texts are the score pane's to write.
    score->SetStatusText(CQuillatone4View::kPanePage, CString("mark"));
    TakeStandInCalls();
    m_doc->UpdateAllViews(score, CQuillatone4View::kHintRefresh, nullptr);
    EXPECT_EQ(Pane(score, CQuillatone4View::kPanePage), "mark");
    EXPECT_EQ(TakeStandInCalls(), std::vector<std::string>{}) << "no rulers for the image pane";
}

TEST_F(ScoreViewTest, APartOfOnePercussionStaffShowsTheDrumPatternBanner)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDrumPatternBanner(), nullptr) << "no context before the first update";
    view->OnInitialUpdate();
    EXPECT_EQ(view->GetDrumPatternBanner(), nullptr) << "a melody staff";

    m_doc->GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0)->MakePercussionStaff(nullptr, nullptr);
    view->OnInitialUpdate();
    CDrumPatternBanner* banner = view->GetDrumPatternBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible() || banner->isVisibleTo(banner->parentWidget()));
    const Ui::CDrumPatternBanner& form = banner->GetForm();
    EXPECT_EQ(banner->objectName(), "CDrumPatternBanner");
    EXPECT_EQ(form.btnOpenMap->text(), "Open Map");
    EXPECT_EQ(form.btnSavePattern->text(), "Save Pattern");
    EXPECT_EQ(form.btnCancel->text(), "Cancel");
    EXPECT_EQ(form.gridLayout->columnCount(), 7);
    // The buttons follow their commands' actions (disabled without one).
    const QAction* openMap = QNQtActionManager::Get().GetAction(CDrumPatternBanner::kOpenMapCommand);
    const QAction* savePattern = QNQtActionManager::Get().GetAction(CDrumPatternBanner::kSavePatternCommand);
    EXPECT_EQ(openMap != nullptr && openMap->isEnabled(), form.btnOpenMap->isEnabled());
    EXPECT_EQ(savePattern != nullptr && savePattern->isEnabled(), form.btnSavePattern->isEnabled());
    form.btnCancel->click();
    EXPECT_FALSE(banner->isVisibleTo(banner->parentWidget()));
    // Once shown, a later update makes no second banner.
    view->OnInitialUpdate();
    EXPECT_EQ(view->GetDrumPatternBanner(), banner);
}

// A score opened comes up with its score pane active, told so once: by
// the frame's activation, or by the frame itself where the activation does
// not reach the pane (the main window hidden).  With or without a scan,
// with the main window shown or not.
TEST_F(ScoreViewTest, AScoreOpenedActivatesItsScorePaneOnce)
{
    const std::string image = test::Utf8(m_dir.filePath("page.tif"));
    ASSERT_TRUE(test::WriteScanTiff(image, {test::ScanPage{64, 64, 8, 8, 16, 16}}));
    QWidget* main = m_frame->GetSafeHwnd();
    ASSERT_NE(main, nullptr);
    const struct { bool images; bool shown; } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.images) + " " + std::to_string(c.shown));
        if (c.shown) {
            main->resize(1000, 800);
            main->show();
        }
        m_frame->MakeToolbarsLayout(CMainFrame::kLayoutImage, 1);
        m_frame->SetLastActiveScoreView(nullptr);
        CQuillatone4View* score = Open(40, c.images ? image : std::string());
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(score->GetActivationCount(), 1);
        CQuillatone4View* scan = score->GetOtherPane();
        ASSERT_NE(scan, nullptr);
        EXPECT_LE(scan->GetActivationCount(), 1) << "the scan pane, active in turn before it";
        auto* frame = dynamic_cast<CFrameWnd*>(score->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetActiveView(), score);
        EXPECT_EQ(m_frame->GetLastActiveScoreView(), score);
        EXPECT_EQ(m_frame->GetToolbarsLayoutType(), CMainFrame::kLayoutScore);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(score->GetActivationCount(), 1) << "and not again once the events are handled";
    }
}

TEST_F(ScoreViewTest, ActivationReportsTheViewKindAndTheStatusBarItems)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CMainFrame::Get(), m_frame);
    // Another layout and voice before, so that the activation shows.
    m_frame->MakeToolbarsLayout(CMainFrame::kLayoutImage, 1);
    m_frame->SetVoiceMode(3, true);
    view->OnActivateView(1, view, nullptr);
    // The score layout with the mini console; voice 1 (the visibility icon
    // follows setting 160, its cases below).
    EXPECT_EQ(m_frame->GetToolbarsLayoutType(), CMainFrame::kLayoutScore);
    EXPECT_EQ(m_frame->GetBlueTabBar()->GetCurrentTab(), CBlueTabBar::kNoteEditor);
    EXPECT_TRUE(m_frame->GetMiniConsole()->AreControlsEnabled());
    EXPECT_EQ(test::VoiceIcons(m_frame).second, 32839u);
    CStatusBarMac* bar = view->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(bar->GetPane(i)->isEnabled()) << "layout button " << i;
    // Left: the pages stay, the console stops serving it.
    view->OnActivateView(0, nullptr, view);
    EXPECT_EQ(m_frame->GetToolbarsLayoutType(), CMainFrame::kLayoutScore);
    EXPECT_FALSE(m_frame->GetMiniConsole()->AreControlsEnabled());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(bar->GetPane(i)->isEnabled()) << "layout button " << i;
}

// The hidden setting 160 for one test, given back afterwards.
class ScopedVoiceColours
{
public:
    explicit ScopedVoiceColours(int value)
        : m_saved(App()->GetHiddenPropertyValue_dword(CQuillatone4View::kVoiceColoursSetting))
    {
        App()->SetHiddenPropertyValue_dword(CQuillatone4View::kVoiceColoursSetting, static_cast<unsigned int>(value));
    }
    ~ScopedVoiceColours()
    {
        App()->SetHiddenPropertyValue_dword(CQuillatone4View::kVoiceColoursSetting, m_saved);
    }

private:
    unsigned int m_saved;
};

TEST_F(ScoreViewTest, ActivationSetsTheVoiceModeFromTheColouringAndRecordsTheView)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CMainFrame::Get(), m_frame);
    // Any colouring but black (the low two bits 0) shows the voices.
    const struct { int colours; bool shown; } cases[] = {
        {0, false}, {1, true}, {2, true}, {3, true}, {4, false}, {7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colours);
        ScopedVoiceColours colours(c.colours);
        m_frame->SetLastActiveScoreView(nullptr);
        m_frame->SetVoiceMode(2, !c.shown);
        view->OnActivateView(1, view, nullptr);
        EXPECT_EQ(test::VoiceIcons(m_frame), std::make_pair(c.shown ? 33189u : 647958u, 32839u));
        EXPECT_EQ(m_frame->GetLastActiveScoreView(), view);
    }
    // Deactivation sets no voice mode and records no view.
    m_frame->SetLastActiveScoreView(nullptr);
    m_frame->SetVoiceMode(3, false);
    view->OnActivateView(0, nullptr, view);
    EXPECT_EQ(test::VoiceIcons(m_frame), std::make_pair(647958u, 647907u));
    EXPECT_EQ(m_frame->GetLastActiveScoreView(), nullptr);
}

// A second frame of the open document (its own splitter and status bar);
// its score pane.
CQuillatone4View* SecondView(CQuillatone4Doc* doc)
{
    CDocTemplate* scores = App()->GetScoreTemplate();
    CFrameWnd* frame = scores->CreateNewFrame(doc, nullptr);
    if (frame == nullptr)
        return nullptr;
    scores->InitialUpdateFrame(frame, doc, 1);
    auto* view = dynamic_cast<CQuillatone4View*>(frame->GetActiveView());
    return view != nullptr && view->IsImagePane() ? view->GetOtherPane() : view;
}

TEST_F(ScoreViewTest, ActivationShowsTheLayoutKindAndRefreshesEveryViewOfTheDocument)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CQuillatone4View* second = SecondView(m_doc);
    ASSERT_NE(second, nullptr);
    CStatusBarMac* bar = view->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(second->GetStatusBar(), bar) << "a frame each";
    // The buttons follow their commands, which the active view updates.
    test::ActivateFirstView(m_doc);
    ASSERT_EQ(GetCommandTarget(QNQtAction::ActiveView), view);
    // (layout kind, checked buttons 0 to 4); button 0 adds pages.
    const struct { ViewModeType mode; std::vector<bool> checked; } cases[] = {
        {kViewHorizontal, {false, true, false, false, false}},
        {kViewVertical, {false, false, true, false, false}},
        {kViewFacing, {false, false, false, true, false}},
        {kViewLong, {false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        m_doc->GetScore()->SwitchToView(c.mode);
        second->SetStatusText(CQuillatone4View::kPanePage, CString("mark"));
        view->OnActivateView(1, view, nullptr);
        EXPECT_EQ(bar->GetLayoutKind(), c.mode);
        std::vector<bool> checked;
        for (int i = 0; i < 5; ++i)
            checked.push_back(bar->GetPane(i)->isChecked());
        EXPECT_EQ(checked, c.checked);
        // The other view of the document was brought up to date too.
        EXPECT_EQ(Pane(second, CQuillatone4View::kPanePage).rfind(" Page 1 / ", 0), 0u);
    }
    // A kind the buttons do not have checks none.
    bar->SetLayoutKind(7);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(bar->GetPane(i)->isChecked()) << i;
}

TEST_F(ScoreViewTest, TheMainWindowForgetsTheLastActiveViewWhenAViewGoes)
{
    CQuillatone4View* first = Open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_frame->GetLastActiveScoreView(), first) << "the score's opening made its view the last active";
    CQuillatone4View* second = SecondView(m_doc);
    ASSERT_NE(second, nullptr);
    second->OnSetFocus(nullptr);
    EXPECT_EQ(m_frame->GetLastActiveScoreView(), second);
    first->OnSetFocus(nullptr);
    EXPECT_EQ(m_frame->GetLastActiveScoreView(), first);

    // The recorded view goes: it is not left recorded (the frame left
    // behind may record its own view as it becomes active).
    second->OnSetFocus(nullptr);
    second->GetParentFrame()->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m_doc->GetViewCount(), 2) << "the first frame's two panes";
    EXPECT_NE(m_frame->GetLastActiveScoreView(), second);
    // Any view that goes clears the record, whichever view it names.
    first->OnSetFocus(nullptr);
    ASSERT_EQ(m_frame->GetLastActiveScoreView(), first);
    {
        CQuillatone4View other;
    }
    EXPECT_EQ(m_frame->GetLastActiveScoreView(), nullptr);
    first->OnSetFocus(nullptr);
    EXPECT_EQ(m_frame->GetLastActiveScoreView(), first);
    App()->CloseAllDocuments(1);
    m_doc = nullptr;
    EXPECT_EQ(m_frame->GetLastActiveScoreView(), nullptr);
}

TEST_F(ScoreViewTest, TheImagePaneHandsItsActivationToTheScorePane)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    CQuillatone4View* scan = score->GetOtherPane();
    ASSERT_NE(scan, nullptr);
    ASSERT_TRUE(scan->IsImagePane());
    CFrameWnd* frame = score->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    // (pane, activation state, the score pane made active)
    const struct { bool imagePane; unsigned int state; bool handed; } cases[] = {
        {true, 0, false}, {true, 1, true}, {true, 2, true}, {false, 1, false}, {false, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.imagePane) + " " + std::to_string(c.state));
        frame->SetActiveView(nullptr, 0);
        (c.imagePane ? scan : score)->OnActivate(c.state, nullptr, 0);
        EXPECT_EQ(frame->GetActiveView(), c.handed ? score : nullptr);
    }
}

TEST_F(ScoreViewTest, TheLastViewToGoEmptiesTheMagnifier)
{
    CQuillatone4View* first = Open();
    ASSERT_NE(first, nullptr);
    CQuillatone4View* second = SecondView(m_doc);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(theZoomWnd, nullptr);
    ASSERT_EQ(theZoomWnd->CountServers(), 4) << "the two frames' panes are its only sources";
    theZoomWnd->ShowWindow(SW_SHOW);
    // A name the magnifier keeps (no such file) and a value of an update.
    theZoomWnd->AssignImage("no-such-scan.tif", 1);
    const CPoint point(5, 6);
    ASSERT_TRUE(theZoomWnd->Update(&point, 7, false));
    second->GetParentFrame()->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(theZoomWnd->CountServers(), 2);
    const std::vector<QWidget*> left = {theZoomWnd->GetServer(0), theZoomWnd->GetServer(1)};
    EXPECT_EQ(std::count(left.begin(), left.end(), first->GetSafeHwnd()), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), first->GetOtherPane()->GetSafeHwnd()), 1);
    EXPECT_EQ(theZoomWnd->GetImagePath(), "no-such-scan.tif") << "a source is left";
    ASSERT_TRUE(theZoomWnd->Update(&point, 7, false));
    App()->CloseAllDocuments(1);
    m_doc = nullptr;
    EXPECT_EQ(theZoomWnd->CountServers(), 0);
    // Emptied and repainted.
    EXPECT_EQ(theZoomWnd->GetImagePath(), "");
    EXPECT_EQ(theZoomWnd->GetValue(), 0);
    theZoomWnd->ShowWindow(SW_HIDE);
}

TEST_F(ScoreViewTest, TheDrawingContextIsPreparedForThePageAreaAndClippedBesideTheRulers)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CRect client(0, 0, 0, 0);
    view->GetClientRect(&client);
    ASSERT_GT(client.Width(), CQuillatone4View::kRulerBand);
    ASSERT_GT(client.Height(), CQuillatone4View::kRulerBand);
    for (int scrolled : {0, 360}) {
        SCOPED_TRACE(scrolled);
        view->OnVScroll2(5, scrolled);
        const CPoint scroll = view->GetScrollPosition();
        CDC* dc = view->GetDrawingContext();
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(dc->GetViewportOrg(), CPoint(20 - scroll.x, 20 - scroll.y));
        CRect clip(0, 0, 0, 0);
        dc->GetClipBox(&clip);
        EXPECT_EQ(clip, CRect(20, 20, client.right, client.bottom));
        view->ReleaseDrawingContext(dc);
    }
    view->ReleaseDrawingContext(nullptr);
    // A view without a window has none.
    CQuillatone4View bare;
    EXPECT_EQ(bare.GetDrawingContext(), nullptr);
}

// The first event of the first measure of part 0.
CVerticalEventChunk* FirstEvent(CQuillatone4Doc* doc)
{
    CMeasure* measure = doc->GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            return event;
    return nullptr;
}

TEST_F(ScoreViewTest, AnOpenedScoreHasItsTextsMeasuredBeforeItIsFirstShown)
{
    CQuillatone4View* view = OpenBytes(LyricScoreBytes());
    ASSERT_NE(view, nullptr);
    CVerticalEventChunk* event = FirstEvent(m_doc);
    ASSERT_NE(event, nullptr);
    // Measured while the file was opened: the measure knows its two lyric
    // lines and the syllables their widths, with no edit and no paint.
    CMeasure* measure = event->GetMeasure();
    EXPECT_EQ(measure->GetNumLyricLines(), 2);
    EXPECT_GT(event->GetLyricWidth(0), 0);
    EXPECT_GT(event->GetLyricWidth(1), event->GetLyricWidth(0));

    // The view's own measuring gives the same sizes.
    const int widths[] = {event->GetLyricWidth(0), event->GetLyricWidth(1)};
    event->SetLyricLineDirect(CLyricSyllabe(CString("lalalalala"), ' ', 1), 1);
    view->RecalculateTexts();
    EXPECT_EQ(event->GetLyricWidth(0), widths[0]);
    EXPECT_GT(event->GetLyricWidth(1), widths[1]);
}

TEST(ScoreTexts, AScoreReadWithoutAViewIsNotMeasuredUntilItIsAsked)
{
    test::ChunkScore source(2);
    CVerticalEventChunk* event = source.AddEvent(source.measure(0), 8000);
    source.AddNote(source.AddStem(event, 0), 0x8004);
    event->SetLyricLineDirect(CLyricSyllabe(CString("la"), ' ', 0), 0);
    event->SetLyricLineDirect(CLyricSyllabe(CString("lalala"), ' ', 1), 1);
    const std::vector<char> bytes = test::SaveBytes(source.score());

    CQuillatone4Doc doc;
    ASSERT_TRUE(test::LoadScore(doc, bytes).loaded);
    CScore* score = doc.GetScore();
    CMeasure* measure = score->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
    EXPECT_EQ(measure->GetNumLyricLines(), 0) << "no view: nothing measured";
    score->RearrangeTexts();
    EXPECT_EQ(measure->GetNumLyricLines(), 0);
    score->RecalculateTextsSizes(nullptr);
    EXPECT_EQ(measure->GetNumLyricLines(), 2);
    // A recognized score is measured before it is laid out.
    CVerticalEventChunk* loaded = nullptr;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (loaded == nullptr)
            loaded = dynamic_cast<CVerticalEventChunk*>(chunk);
    ASSERT_NE(loaded, nullptr);
    loaded->SetLyricLineDirect(CLyricSyllabe(CString("lalalalala"), ' ', 1), 1);
    const int before = loaded->GetLyricWidth(1);
    score->FinishRecognition(nullptr);
    EXPECT_GT(loaded->GetLyricWidth(1), before);
}

TEST_F(ScoreViewTest, TheContextDrawsAndAnswersForThePartOfItsCurrentPage)
{
    CQuillatone4View* view = OpenBytes(TwoPartScoreBytes(40, 20));
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    CScore* score = m_doc->GetScore();
    ASSERT_EQ(score->GetPartCount(), 2);
    const int firstPages = score->GetPart(0)->GetNumberOfPages();
    const int secondPages = score->GetPart(1)->GetNumberOfPages();
    ASSERT_GE(firstPages, 2);
    ASSERT_GE(secondPages, 2);
    EXPECT_EQ(context->GetNumberOfPartsInScore(), 2);
    EXPECT_EQ(context->GetNumberOfPagesInScore(), firstPages + secondPages);

    // Page steps cross from the first part into the second.
    CTestCmdUI prev;
    for (int i = 0; i < firstPages; ++i)
        view->OnNextPage();
    EXPECT_EQ(context->GetCurrentPart(), score->GetPart(1));
    EXPECT_EQ(context->GetCurrentPartIndexInScore(), 1);
    EXPECT_EQ(context->GetCurrentPageIndexInPart(), 0);
    EXPECT_EQ(context->GetCurrentPage(), score->GetPart(1)->GetPage(0));
    EXPECT_EQ(Pane(view, CQuillatone4View::kPanePage), " Page 1 / " + std::to_string(secondPages));
    view->OnUpdatePrevPage(&prev);
    EXPECT_TRUE(prev.m_bEnabled) << "the first part's last page is before it";
    // The page queries answer from the second part's page, which lies after
    // every page of the first.
    EXPECT_EQ(view->GetCurrentPageDimension(), score->GetPart(1)->GetPage(0)->GetDimensions());
    const CScoreDC& pages = context->GetPagesDC();
    EXPECT_EQ(view->GetCurrentPageOrigin(false), pages.GetPageOrigin(firstPages));
    EXPECT_GT(view->GetCurrentPageOrigin(false).y, pages.GetPageOrigin(firstPages - 1).y);
    int width = 0;
    int height = 0;
    context->GetWorkspaceDimension(width, height);
    EXPECT_GE(height, pages.GetPageZoomedOrigin(firstPages + secondPages - 1).y);
    // Scrolled to it, the paint draws the second part's page: the same
    // calls as drawing the score's pages that meet the view directly.
    const int divisor = view->GetDivisor(1);
    EXPECT_EQ(view->GetScrollPosition().y,
              std::min(context->GetCurrentPagePos().y / divisor * divisor, view->GetScrollLimit2(1)));
    CRect visible(0, 0, 0, 0);
    view->GetClientRect(&visible);
    visible.OffsetRect(view->GetScrollPosition().x, view->GetScrollPosition().y);
    test::RecordingCDC direct;
    CScoreDC& drawing = context->GetPagesDC();
    drawing.BeginPainting(&direct, false, false);
    std::vector<const CENFPage*> drawn;
    for (int p = 0; p < firstPages + secondPages; ++p) {
        const CRect rect = drawing.GetPageWithShadowRect(p);
        if (rect.right < visible.left || rect.left > visible.right || rect.bottom < visible.top ||
            rect.top > visible.bottom)
            continue;
        const CENFPage* page = context->GetPageInScore(p);
        drawn.push_back(page);
        context->GetPageInScore(p)->Draw(&drawing, context, nullptr);
    }
    drawing.EndPainting();
    ASSERT_FALSE(drawn.empty());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), score->GetPart(1)->GetPage(0)), drawn.end());
    ViewRecordingDC dc;
    view->OnDraw(&dc);
    const CPoint scroll = view->GetScrollPosition();
    const auto origin = std::find(dc.calls.begin(), dc.calls.end(),
                                  "origin " + std::to_string(20 - scroll.x) + " " + std::to_string(20 - scroll.y));
    ASSERT_NE(origin, dc.calls.end());
    ASSERT_GT(dc.calls.end() - origin, static_cast<long>(direct.calls.size()));
    for (std::size_t i = 0; i < direct.calls.size(); ++i)
        ASSERT_EQ(*(origin + 1 + static_cast<long>(i)), direct.calls[i]) << "call " << i;

    // The page steps end on the score's last page, in the second part.
    for (int i = 0; i < secondPages + 2; ++i)
        view->OnNextPage();
    EXPECT_TRUE(context->IsCurrentPageLast());
    EXPECT_EQ(context->GetCurrentPageIndexInPart(), secondPages - 1);
    EXPECT_EQ(Pane(view, CQuillatone4View::kPanePage),
              " Page " + std::to_string(secondPages) + " / " + std::to_string(secondPages));
    // And back into the first part.
    for (int i = 0; i < secondPages; ++i)
        view->OnPrevPage();
    EXPECT_EQ(context->GetCurrentPart(), score->GetPart(0));
    EXPECT_EQ(Pane(view, CQuillatone4View::kPanePage),
              " Page " + std::to_string(firstPages) + " / " + std::to_string(firstPages));
}

TEST_F(ScoreViewTest, PartMovesGoToTheNextPartsFirstPageAndThePreviousPartsLast)
{
    CQuillatone4View* view = OpenBytes(TwoPartScoreBytes(40, 20));
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    CScore* score = m_doc->GetScore();
    const int firstPages = score->GetPart(0)->GetNumberOfPages();
    EXPECT_FALSE(context->HasPrevPart());
    EXPECT_TRUE(context->HasNextPart());
    context->ChangeToPrevPart();
    EXPECT_EQ(context->GetCurrentPageIndex(), 0) << "nothing before the first part";
    context->ChangeToNextPart();
    EXPECT_EQ(context->GetCurrentPart(), score->GetPart(1));
    EXPECT_EQ(context->GetCurrentPageIndex(), firstPages);
    EXPECT_EQ(context->GetCurrentPageIndexInPart(), 0);
    EXPECT_FALSE(context->HasNextPart());
    context->ChangeToNextPart();
    EXPECT_EQ(context->GetCurrentPageIndex(), firstPages) << "nothing after the last part";
    context->SetCurrentPageIndex(1);
    EXPECT_EQ(context->GetCurrentPageIndex(), firstPages + 1) << "a page of the current part";
    context->ChangeToPrevPart();
    EXPECT_EQ(context->GetCurrentPart(), score->GetPart(0));
    EXPECT_EQ(context->GetCurrentPageIndexInPart(), firstPages - 1);

    // A second part that loses its pages: the current page is held within
    // the score's pages and the part follows it.
    context->ChangeToNextPart();
    score->DeletePart(score->GetPart(1), nullptr);
    m_doc->UpdateAllViews(nullptr, CQuillatone4View::kHintRefresh, nullptr);
    EXPECT_EQ(context->GetCurrentPart(), score->GetPart(0));
    EXPECT_EQ(context->GetCurrentPageIndexInPart(), firstPages - 1);
    EXPECT_EQ(Pane(view, CQuillatone4View::kPanePage),
              " Page " + std::to_string(firstPages) + " / " + std::to_string(firstPages));
}

TEST_F(ScoreViewTest, AScoreWithPageImagesArrangesThePanesByTheSetting)
{
    CQuillatone4View* score = Open();
    ASSERT_NE(score, nullptr);
    const std::string image = test::Utf8(m_dir.filePath("page.tif"));
    ASSERT_TRUE(test::WriteScanTiff(image, {test::ScanPage{64, 64, 8, 8, 16, 16}}));
    m_doc->GetScore()->AssociateImage(0, 0, image.c_str(), 1);
    ASSERT_TRUE(m_doc->GetScore()->ValidateImages());

    const struct { int mode; int setting; float share; } cases[] = {
        {0, 0, 0.5f},               // score and scan
        {0, 1, 560.0f / 600.0f},    // scan only: all but 40 pixels
        {0, 2, 0.0f},               // score only
        {0, 3, 0.25f},              // no such setting: as it was
        {1, 0, 0.5f},
        {1, 1, 760.0f / 800.0f},
        {1, 2, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + ": " + std::to_string(c.setting));
        CEMFSplitter& splitter = SizedSplitter(score, c.mode == 1 ? 800 : 300, c.mode == 1 ? 300 : 600);
        if (c.mode == CEMFSplitter::kSplitColumns)
            splitter.MakeVertical();
        else
            splitter.MakeHorizontal();
        splitter.ReopenTopView(c.mode == 1 ? 200 : 150);
        App()->SetPropertyValue_int(CQuillatone4View::kViewPanesSetting, c.setting);
        TakeStandInCalls();
        score->OnInitialUpdate();
        EXPECT_NEAR(ScanShare(splitter), c.share, 0.002f);
        // The image pane rebuilds its page images: one empty slot list per
        // part.
        const CQuillatone4View* scan = score->GetOtherPane();
        ASSERT_NE(scan, nullptr);
        const auto& images = scan->GetScoreContext()->GetZoomedImages();
        EXPECT_EQ(images.size(), static_cast<std::size_t>(score->GetScore()->GetPartCount()));
        for (const auto& part : images)
            for (CBitmap* picture : part)
                EXPECT_EQ(picture, nullptr);
    }
}

TEST_F(ScoreViewTest, AnOpenedScoreWithPageImagesShowsThePanesOfTheSetting)
{
    const std::string image = test::Utf8(m_dir.filePath("page.tif"));
    ASSERT_TRUE(test::WriteScanTiff(image, {test::ScanPage{64, 64, 8, 8, 16, 16}}));
    // The panes are arranged before the window is shown, and keep their
    // shares once it has its size.
    QWidget* main = m_frame->GetSafeHwnd();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 800);
    main->show();
    // Without images the scan pane stays closed whatever the setting.
    const struct { bool images; int setting; bool scanShown; bool scoreShown; } cases[] = {
        {true, 0, true, true},
        {true, 1, true, true},   // the score keeps a strip
        {true, 2, false, true},
        {false, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.images) + " " + std::to_string(c.setting));
        App()->SetPropertyValue_int(CQuillatone4View::kViewPanesSetting, c.setting);
        CQuillatone4View* score = Open(40, c.images ? image : std::string());
        ASSERT_NE(score, nullptr);
        ASSERT_EQ(m_doc->GetScore()->HasAssociatedImages(), c.images);
        CQuillatone4View* scan = score->GetOtherPane();
        ASSERT_NE(scan, score);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QNQtSplitter* qt = score->GetSplitter()->GetSplitter();
        ASSERT_TRUE(qt->isVisible());
        ASSERT_GT(qt->height(), 100);
        const QList<int> sizes = qt->sizes();
        ASSERT_EQ(sizes.size(), 2);
        EXPECT_EQ(sizes[0] > 0, c.scanShown) << sizes[0] << " / " << sizes[1];
        EXPECT_EQ(sizes[1] > 0, c.scoreShown) << sizes[0] << " / " << sizes[1];
        if (c.images && c.setting == 0)
            EXPECT_LE(std::abs(sizes[0] - sizes[1]), 2) << "half each";
        if (c.images && c.setting == 1)
            EXPECT_LE(sizes[1], CEMFSplitter::kScoreStrip + 1) << "a strip for the score";
        // A larger window keeps the arrangement.
        main->resize(1000, 900);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QList<int> larger = qt->sizes();
        if (c.images && c.setting == 0)
            EXPECT_LE(std::abs(larger[0] - larger[1]), 2) << "half each";
        if (c.images && c.setting == 1)
            EXPECT_LE(larger[1], CEMFSplitter::kScoreStrip + 1) << "a strip for the score";
        EXPECT_EQ(larger[0] > 0, c.scanShown);
        main->resize(1000, 800);
        App()->CloseAllDocuments(1);
        m_doc = nullptr;
    }
    App()->SetPropertyValue_int(CQuillatone4View::kViewPanesSetting, 0);
}

TEST_F(ScoreViewTest, TimersGoToTheirOwners)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    TakeStandInCalls();
    view->OnTimer(CQuillatone4View::kTextEditorTimer);
    EXPECT_EQ(TakeStandInCalls(), std::vector<std::string>{"CScoreContext::Timer(3)"});
    for (unsigned int id : {2u, 4u, 7u}) {
        view->GetHorizontalRuler().GetPositions().clear();
        view->OnTimer(id);
        const std::vector<std::string> calls = TakeStandInCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "CScoreContext::Timer(" + std::to_string(id) + ")");
        // Timer 4 refreshes the document's views (their rulers follow).
        EXPECT_EQ(!view->GetHorizontalRuler().GetPositions().empty(), id == 4u) << id;
    }
    // The first-display timer closes the task window, then waits while the
    // view is not shown.
    view->OnTimer(CQuillatone4View::kFirstDisplayTimer);
    EXPECT_EQ(TakeStandInCalls(), std::vector<std::string>{"CTaskDlg::CloseTaskDlg"});
}

TEST_F(ScoreViewTest, MenuShortcutsWaitOnlyWhileTextIsTyped)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    QWidget* widget = view->GetSafeHwnd();
    ASSERT_NE(widget, nullptr);
    // No text editor yet: a shortcut stays a shortcut; copy, paste and cut
    // always do.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL + Qt::Key_B), QKeySequence(QKeySequence::Copy)}) {
        QKeyEvent event(QEvent::ShortcutOverride, keys[0] & ~Qt::KeyboardModifierMask,
                        Qt::KeyboardModifiers(keys[0] & Qt::KeyboardModifierMask));
        event.ignore();
        QCoreApplication::sendEvent(widget, &event);
        EXPECT_FALSE(event.isAccepted());
    }
}

TEST_F(ScoreViewTest, AClosedViewLeavesTheMagnifier)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(theZoomWnd, nullptr);
    QWidget* widget = view->GetSafeHwnd();
    ASSERT_GT(theZoomWnd->CountServers(), 0);
    EXPECT_EQ(theZoomWnd->GetServer(0), widget) << "the active image source";
    const int sources = theZoomWnd->CountServers();
    App()->CloseAllDocuments(1);
    m_doc = nullptr;
    // Both panes of the frame leave.
    EXPECT_EQ(theZoomWnd->CountServers(), sources - 2);
    for (int slot = 0; slot < CZoomWnd::kServerSlots; ++slot)
        EXPECT_NE(theZoomWnd->GetServer(slot), widget) << slot;
}

TEST(ScoreViewPageFormat, ACutKeepsWholeCharactersAndTheConversions)
{
    const struct { const char* translated; const char* used; } cases[] = {
        {" Page %d / %d", " Page %d / %d"},
        {" Seite %d von %d", " Seite %d von %d"},
        // 31 bytes are kept when the conversions stay whole.
        {"0123456789012345678901 %d / %dXXXXXXXX", "0123456789012345678901 %d / %dX"},
        // The cut takes the second number: the English format.
        {"01234567890123456789012345 %d / %d", " Page %d / %d"},
        // A cut that would split a two-byte character keeps it out whole.
        {"%d/%d 345678901234567890123456\xC3\xA9xyz", "%d/%d 345678901234567890123456"},
        {"%d/%d 34567890123456789012345\xC3\xA9xyz", "%d/%d 34567890123456789012345\xC3\xA9"},
        // Three-byte characters across the cut.
        {"%d/%d \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
         "%d/%d \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
        {"%d/%d 12\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
         "%d/%d 12\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
        // Formats that do not read two ints are not used at all.
        {" Page %s / %d", " Page %d / %d"},
        {" Page %d", " Page %d / %d"},
        {" Page %d / %d / %d", " Page %d / %d"},
        {" %d%% / %d", " %d%% / %d"},
        {" Page %d / %d %", " Page %d / %d"},
        {"", " Page %d / %d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translated);
        const CString used = CQuillatone4View::CutPageFormat(CString(c.translated));
        EXPECT_EQ(std::string(used.GetString()), c.used);
        EXPECT_LE(std::string(used.GetString()).size(), 31u);
    }
    EXPECT_EQ(std::string(CQuillatone4View::PageFormat().GetString()), " Page %d / %d");
}

} // namespace
} // namespace qn
