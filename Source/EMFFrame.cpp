#include "EMFFrame.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/View.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace qn {

IMPLEMENT_DYNCREATE(CEMFFrame, CChildFrame)

namespace {

constexpr int kMinPaneSize = 10;
constexpr int kStatusBarHeight = 20;
constexpr int kStatusBarGap = 15;

} // namespace

int CEMFFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    const bool columns = m_wndSplitter.HasColumns();
    if (!m_wndSplitter.Create(this, columns ? 1 : 2, columns ? 2 : 1, CSize(kMinPaneSize, kMinPaneSize), pContext,
                              CEMFSplitter::kEditorStyle, CSplitterWnd::kFirstPaneId))
        return 0;
    // Each pane scrolls with bars of its own: the bars a lone view would
    // use stay hidden.
    for (CScrollBar* bar : {GetVertScrollBar(), GetHorzScrollBar()}) {
        if (bar != nullptr)
            bar->ShowWindow(0);
    }
    return 1;
}

void CEMFFrame::InitialUpdateFrame(CDocument* pDoc, int bMakeVisible)
{
    if (bMakeVisible) {
        const bool columns = m_wndSplitter.HasColumns();
        const int count = columns ? m_wndSplitter.GetColumnCount() : m_wndSplitter.GetRowCount();
        for (int i = 0; i < count; ++i) {
            auto* view = dynamic_cast<CView*>(columns ? m_wndSplitter.GetPane(0, i) : m_wndSplitter.GetPane(i, 0));
            if (view == nullptr)
                continue;
            view->OnInitialUpdate();
            SetActiveView(view, 1);
        }
        ActivateFrame(-1);
    }
    if (pDoc != nullptr)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(1);
}

void CEMFFrame::RecalcLayout(int bNotify)
{
    CChildFrame::RecalcLayout(bNotify);
    QWidget* container = GetContainerWidget();
    if (container == nullptr)
        return;
    // The main window takes the bar of the frame it activates; until then
    // the bar lies along the frame's bottom edge, below the splitter.
    CStatusBarMac* bar = GetStatusBar();
    const bool holdsBar = bar != nullptr && bar->parentWidget() == container;
    if (QLayout* layout = container->layout())
        layout->setContentsMargins(0, 0, 0, holdsBar ? kStatusBarHeight : 0);
    if (holdsBar)
        bar->MoveWindow(0, container->height() - kStatusBarHeight, container->width() - kStatusBarGap,
                        kStatusBarHeight);
}

int CEMFFrame::DestroyWindow()
{
    m_wndSplitter.DestroyWindow();
    return CChildFrame::DestroyWindow();
}

} // namespace qn
