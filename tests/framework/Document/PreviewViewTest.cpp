// The preview view: pages of another view drawn through its printing hooks,
// paging, zoom and command states.
#include "../DocTestSupport.h"
#include "../PrintTestSupport.h"
#include "../TestApp.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Document/CreateContext.h"
#include "Mac/MacMFC/Document/PreviewView.h"
#include "Mac/MacMFC/Document/PrintInfo.h"
#include "Mac/MacMFC/Window/TestCmdUI.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <vector>

namespace qn::test {
namespace {

constexpr unsigned int kLineUp = 0;
constexpr unsigned int kLineDown = 1;
constexpr unsigned int kPageUp = 2;
constexpr unsigned int kPageDown = 3;
constexpr unsigned int kThumbPosition = 4;
constexpr unsigned int kTop = 6;
constexpr unsigned int kBottom = 7;

class PreviewViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->SetPreviewPageCount(0);
        m_printView.maxPage = 3;
        m_frame = new TestFrame;
        m_frame->MakeStandalone("Preview", 0);
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CPreviewView);
        context.m_pLastView = &m_printView;
        context.m_pCurrentFrame = m_frame;
        m_preview = dynamic_cast<CPreviewView*>(m_frame->CreateView(&context));
        ASSERT_NE(m_preview, nullptr);
        m_frame->GetSafeHwnd()->resize(640, 480);
        m_frame->RecalcLayout(1);
    }

    void TearDown() override
    {
        m_frame->DestroyWindow();
        FlushDeferredDeletes();
        App()->SetPreviewPageCount(0);
    }

    // Draws the preview as its paint handler would, into an image of the
    // view's size; returns the pages the print view printed for it.
    std::vector<unsigned int> Render()
    {
        m_printView.printedPages.clear();
        CRect client(0, 0, 0, 0);
        m_preview->GetClientRect(&client);
        m_image = QImage(std::max(client.Width(), 1), std::max(client.Height(), 1), QImage::Format_RGB32);
        m_image.fill(Qt::gray);
        CDC dc(m_preview, new QPainter(&m_image), nullptr);   // the context owns the painter
        m_preview->OnPrepareDC(&dc, nullptr);
        m_preview->OnDraw(&dc);
        return m_printView.printedPages;
    }

    // Pixels of the page's sheet that are neither white nor the background.
    int InkOn(unsigned int shown) const
    {
        const CRect rect = m_preview->GetPageInfo(shown).rectScreen;
        int ink = 0;
        for (int y = rect.top + 2; y < rect.bottom - 6; ++y) {
            for (int x = rect.left + 2; x < rect.right - 6; ++x) {
                if (qGray(m_image.pixel(x, y)) < 100)
                    ++ink;
            }
        }
        return ink;
    }

    int Enabled(void (CPreviewView::*update)(CCmdUI*))
    {
        CTestCmdUI state;
        (m_preview->*update)(&state);
        return state.m_bEnabled;
    }

    PageNumberView m_printView;
    TestFrame* m_frame = nullptr;
    CPreviewView* m_preview = nullptr;
    QImage m_image;
};

TEST_F(PreviewViewTest, PagesThroughThePreviewedView)
{
    ASSERT_EQ(m_preview->SetPrintView(&m_printView), 1);
    EXPECT_EQ(m_preview->GetCurrentPage(), 1u);
    EXPECT_EQ(Render(), (std::vector<unsigned int>{1}));
    EXPECT_GT(InkOn(0), 0);
    EXPECT_EQ(m_printView.previewFlags.back(), 1);
    EXPECT_EQ(m_printView.printingContexts.back(), 1);

    m_preview->OnNextPage();
    EXPECT_EQ(Render(), (std::vector<unsigned int>{2}));
    m_preview->OnNextPage();
    m_preview->OnNextPage();   // stays on the last page
    EXPECT_EQ(m_preview->GetCurrentPage(), 3u);
    EXPECT_EQ(Render(), (std::vector<unsigned int>{3}));
    m_preview->OnPrevPage();
    EXPECT_EQ(Render(), (std::vector<unsigned int>{2}));
    // Preparing a preview asks no print dialog.
    EXPECT_EQ(m_printView.beginCalls, 0);
}

TEST_F(PreviewViewTest, TwoPagesSideBySideAndTheCountIsRemembered)
{
    ASSERT_EQ(m_preview->SetPrintView(&m_printView), 1);
    m_preview->OnNumPageChange();
    EXPECT_EQ(m_preview->GetPagesShown(), 2u);
    EXPECT_EQ(App()->GetPreviewPageCount(), 2);
    EXPECT_EQ(Render(), (std::vector<unsigned int>{1, 2}));
    EXPECT_GT(InkOn(0), 0);
    EXPECT_GT(InkOn(1), 0);
    EXPECT_LT(m_preview->GetPageInfo(0).rectScreen.right, m_preview->GetPageInfo(1).rectScreen.left);

    m_preview->OnNextPage();
    m_preview->OnNextPage();
    // The last page alone: there is no fourth page to print.
    EXPECT_EQ(Render(), (std::vector<unsigned int>{3}));
}

TEST_F(PreviewViewTest, TheOriginalViewComesFromTheCreationContext)
{
    // The fixture's view was made with the print view as the last view; a
    // declining view leaves the preview without a print view.
    EXPECT_EQ(m_preview->GetOrigView(), &m_printView);
    m_printView.declines = true;
    EXPECT_EQ(m_preview->SetPrintView(&m_printView), 0);
    EXPECT_EQ(m_preview->GetPrintView(), nullptr);
    EXPECT_TRUE(Render().empty());
    EXPECT_EQ(m_preview->SetPrintView(nullptr), 0);
}

TEST_F(PreviewViewTest, CommandStatesFollowThePage)
{
    ASSERT_EQ(m_preview->SetPrintView(&m_printView), 1);
    EXPECT_EQ(Enabled(&CPreviewView::OnUpdatePrevPage), 0);
    EXPECT_EQ(Enabled(&CPreviewView::OnUpdateNextPage), 1);
    EXPECT_EQ(Enabled(&CPreviewView::OnUpdateNumPageChange), 1);
    EXPECT_EQ(Enabled(&CPreviewView::OnUpdateZoomIn), 1);
    EXPECT_EQ(Enabled(&CPreviewView::OnUpdateZoomOut), 0);
    m_preview->OnNextPage();
    m_preview->OnNextPage();
    EXPECT_EQ(Enabled(&CPreviewView::OnUpdatePrevPage), 1);
    EXPECT_EQ(Enabled(&CPreviewView::OnUpdateNextPage), 0);
}

TEST_F(PreviewViewTest, ZoomStepsEnlargeThePageAndReturn)
{
    ASSERT_EQ(m_preview->SetPrintView(&m_printView), 1);
    Render();
    const CRect zoomedOut = m_preview->GetPageInfo(0).rectScreen;
    ASSERT_GT(zoomedOut.Width(), 0);

    m_preview->OnZoomIn();
    EXPECT_EQ(m_preview->GetZoomState(), unsigned(CPreviewView::ZOOM_MIDDLE));
    Render();
    const CRect middle = m_preview->GetPageInfo(0).rectScreen;
    EXPECT_GT(middle.Width(), zoomedOut.Width());

    m_preview->OnZoomIn();
    m_preview->OnZoomIn();   // not beyond full size
    EXPECT_EQ(m_preview->GetZoomState(), unsigned(CPreviewView::ZOOM_IN));
    EXPECT_EQ(Enabled(&CPreviewView::OnUpdateZoomIn), 0);
    EXPECT_EQ(Enabled(&CPreviewView::OnUpdateNumPageChange), 0);

    m_preview->OnZoomOut();
    m_preview->OnZoomOut();
    m_preview->OnZoomOut();   // not below zoomed out
    EXPECT_EQ(m_preview->GetZoomState(), unsigned(CPreviewView::ZOOM_OUT));
    EXPECT_EQ(Render(), (std::vector<unsigned int>{1}));
    EXPECT_EQ(m_preview->GetPageInfo(0).rectScreen, zoomedOut);
}

TEST_F(PreviewViewTest, AClickOnAPageZoomsInOnIt)
{
    m_preview->OnNumPageChange();
    ASSERT_EQ(m_preview->SetPrintView(&m_printView), 1);
    Render();
    const CRect second = m_preview->GetPageInfo(1).rectScreen;
    m_preview->OnLButtonDown(0, second.CenterPoint());
    EXPECT_EQ(m_preview->GetZoomState(), unsigned(CPreviewView::ZOOM_MIDDLE));
    EXPECT_EQ(m_preview->GetCurrentPage(), 2u);
    EXPECT_EQ(m_preview->GetPagesShown(), 1u);

    // Outside every page nothing happens.
    m_preview->OnLButtonDown(0, CPoint(1, 1));
    EXPECT_EQ(m_preview->GetZoomState(), unsigned(CPreviewView::ZOOM_MIDDLE));
}

TEST_F(PreviewViewTest, ScrollingZoomedOutMovesByPagesWithinTheRange)
{
    m_printView.maxPage = 30;
    ASSERT_EQ(m_preview->SetPrintView(&m_printView), 1);
    struct Step
    {
        unsigned int code;
        unsigned int pos;
        unsigned int page;
    } steps[] = {{kLineUp, 0, 1},  {kLineDown, 0, 2},      {kPageDown, 0, 5},  {kPageUp, 0, 2},
                 {kPageUp, 0, 1},  {kThumbPosition, 17, 17}, {kBottom, 0, 30}, {kPageDown, 0, 30},
                 {kLineDown, 0, 30}, {kTop, 0, 1},         {5, 9, 1}};
    for (const Step& step : steps) {
        m_preview->OnVScroll(step.code, step.pos, nullptr);
        EXPECT_EQ(m_preview->GetCurrentPage(), step.page) << "code " << step.code;
    }
}

TEST_F(PreviewViewTest, ScaleRatioFitsTheTighterSide)
{
    struct Case
    {
        CSize screen;
        CSize actual;
        CSize ratio;
    } cases[] = {{CSize(100, 400), CSize(200, 200), CSize(100, 200)},
                 {CSize(400, 100), CSize(200, 200), CSize(100, 200)},
                 {CSize(300, 600), CSize(600, 800), CSize(300, 600)}};
    for (const Case& c : cases)
        EXPECT_EQ(m_preview->CalcScaleRatio(c.screen, c.actual), c.ratio);
}

TEST_F(PreviewViewTest, TheCloseProcedureAsksThePreviewPane)
{
    CPrintPreviewState state;
    EXPECT_EQ(state.nIDMainPane, 0xE900u);
    EXPECT_EQ(state.lpfnCloseProc(m_frame), 0);
    EXPECT_EQ(_AfxPreviewCloseProc(nullptr), 0);
}

} // namespace
} // namespace qn::test
