#include "EMFFrame.h"

#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "UI/Console/MidiConsole.h"
#include "Dialogs/MidiEvents/MidiPlayRangeDialog.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "MainFrm.h"
#include "QNMiniConsole.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLayout>
#include <QtWidgets/QSlider>
#include <QtWidgets/QWidget>

#include <vector>

namespace qn {

IMPLEMENT_DYNCREATE(CEMFFrame, CChildFrame)

namespace {

constexpr int kMinPaneSize = 10;
constexpr int kStatusBarHeight = 20;
constexpr int kStatusBarGap = 15;
// The close-overlay question: title, text, check-box text, button labels.
constexpr unsigned int kOverlayTitle = 22507;
constexpr unsigned int kOverlayText = 22504;
constexpr unsigned int kOverlayCheckText = 63051;
constexpr unsigned int kKeepOverlayLabel = 22505;
constexpr unsigned int kSplitScreenLabel = 22506;
// The view modes' thresholds on the splitter's ratio.
constexpr float kLowRatio = 0.2f;
constexpr float kHighRatio = 0.8f;

} // namespace

void CEMFFrame::RegisterActions(QNQtActionManager& registry)
{
    registry.RegisterAction<CEMFFrame>(kIdSplitVertical, &CEMFFrame::OnSplitVertical,
                                       &CEMFFrame::OnUpdateSplitVertical);
    registry.RegisterAction<CEMFFrame>(kIdSplitHorizontal, &CEMFFrame::OnSplitHorizontal,
                                       &CEMFFrame::OnUpdateSplitHorizontal);
    registry.RegisterAction<CEMFFrame>(kIdCloseOverlay, &CEMFFrame::OnCloseOverlay);
    registry.RegisterAction<CEMFFrame>(kIdSplitOverlay, &CEMFFrame::OnSplitOverlay, &CEMFFrame::OnUpdateSplitOverlay);
    registry.RegisterAction<CEMFFrame>(kIdOpacitySlider, &CEMFFrame::OnOpacitySlider,
                                       &CEMFFrame::OnUpdateOpacitySlider);
    registry.RegisterAction<CEMFFrame>(kIdViewTiffAndEnf, &CEMFFrame::OnViewTiffAndEnf,
                                       &CEMFFrame::OnUpdateViewTiffAndEnf);
    registry.RegisterAction<CEMFFrame>(kIdViewTiffOnly, &CEMFFrame::OnViewTiffOnly, &CEMFFrame::OnUpdateViewTiffOnly);
    registry.RegisterAction<CEMFFrame>(kIdViewEnfOnly, &CEMFFrame::OnViewEnfOnly, &CEMFFrame::OnUpdateViewEnfOnly);
}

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
        std::vector<CView*> views;
        for (int i = 0; i < count; ++i)
            if (auto* view = dynamic_cast<CView*>(columns ? m_wndSplitter.GetPane(0, i) : m_wndSplitter.GetPane(i, 0)))
                views.push_back(view);
        CView* previous = nullptr;
        for (CView* view : views) {
            view->OnInitialUpdate();
            previous = GetActiveView();
            // The last pane stays active: the frame's activation tells it.
            SetActiveView(view, view != views.back() ? 1 : 0);
        }
        const int activations = m_viewActivations;
        ActivateFrame(-1);
        CView* active = GetActiveView();
        if (active != nullptr && !views.empty() && active == views.back() && m_viewActivations == activations)
            active->OnActivateView(1, active, previous);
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

// ---------------------------------------------------------------------------
// Activation and closing

void CEMFFrame::OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized)
{
    CChildFrame::OnActivate(nState, pWndOther, bMinimized);
    if (nState == 0)
        return;
    if (!bMinimized && GetActiveView() != nullptr)
        ++m_viewActivations;
    CView* view = GetActiveView();
    auto* doc = view != nullptr ? dynamic_cast<CQuillatone4Doc*>(view->GetDocument()) : nullptr;
    auto* other = dynamic_cast<CFrameWnd*>(pWndOther);
    CView* otherView = other != nullptr ? other->GetActiveView() : nullptr;
    const CDocument* previous = otherView != nullptr ? otherView->GetDocument() : nullptr;
    if (doc != nullptr && doc != previous)
        HandOverMidi(doc);
}

void CEMFFrame::HandOverMidi(CQuillatone4Doc* doc)
{
    CMidi* midi = doc->GetMidi();
    CQNMiniConsole::SetMidi(midi);
    CMidiConsole* console = CMidiConsole::m_pInstance;
    if (console != nullptr && console->m_bFollowsActiveFrame != 0 &&
        (!console->IsWindowVisible() || console->GetMidi() != midi)) {
        console->m_bClosedByUser = 0;
        console->Close();
        doc->OnMidiConsole();
    }
    if (CMidiPlayRangeDialog* range = CMidiPlayRangeDialog::m_pInstance)
        range->UpdateMidi(midi);
}

void CEMFFrame::OnClose()
{
    QWidget* widget = GetSafeHwnd();
    // A long operation's worker is asked to stop first; the close comes
    // back once it has returned.
    if (widget == nullptr || CProgressInterface::IsAnyRunning()) {
        CChildFrame::OnClose();
        return;
    }
    SetHandlerResult(true);
    // The close command's handler runs for this frame's document, not for
    // whichever document is active when the posted task runs.  Nothing runs
    // once the frame is gone.
    QTimer::singleShot(0, widget, [this] {
        if (CDocument* doc = GetActiveDocument())
            doc->OnFileClose();
    });
}

// ---------------------------------------------------------------------------
// Split commands

void CEMFFrame::OnSplitVertical()
{
    if (m_wndSplitter.GetSplitMode() != CEMFSplitter::kSplitColumns)
        m_wndSplitter.MakeVertical();
}

void CEMFFrame::OnSplitHorizontal()
{
    if (m_wndSplitter.GetSplitMode() != CEMFSplitter::kSplitRows)
        m_wndSplitter.MakeHorizontal();
}

void CEMFFrame::OnCloseOverlay()
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    if (app != nullptr && app->GetHiddenPropertyValue_bool(kAskOnCloseOverlaySetting)) {
        CCheckedMessageBox box(this);
        const int result = box.DoMessageBoxExt(kOverlayTitle, kOverlayText, kOverlayCheckText, kKeepOverlayLabel,
                                               kSplitScreenLabel, 0, MB_YESNO, 0);
        app->SetPropertyValue_bool(kAlwaysOverlaySetting, result == IDYES);
        if (box.GetCheck() != 0)
            app->SetHiddenPropertyValue_bool(kAskOnCloseOverlaySetting, false);
    }
    OnSplitHorizontal();
}

void CEMFFrame::OnSplitOverlay()
{
    if (m_wndSplitter.GetSplitMode() == CEMFSplitter::kSplitOverlay)
        return;
    m_wndSplitter.MakeOverlay();
    if (m_wndSplitter.GetSplitMode() != CEMFSplitter::kSplitOverlay)
        return;
    // The hand moves the page and the score together.
    QNQtActionManager::Get().PostAction(kIdHandTool);
    QNQtActionManager::Get().PostUpdateCommandUI();
}

void CEMFFrame::OnUpdateSplitVertical(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(m_wndSplitter.GetSplitMode() == CEMFSplitter::kSplitColumns ? 1 : 0);
}

void CEMFFrame::OnUpdateSplitHorizontal(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(m_wndSplitter.GetSplitMode() == CEMFSplitter::kSplitRows ? 1 : 0);
}

void CEMFFrame::OnUpdateSplitOverlay(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(m_wndSplitter.GetSplitMode() == CEMFSplitter::kSplitOverlay ? 1 : 0);
}

void CEMFFrame::OnOpacitySlider()
{
    CMainFrame* main = CMainFrame::Get();
    const QSlider* slider = main != nullptr ? main->GetOpacitySlider() : nullptr;
    if (slider == nullptr || slider->maximum() <= slider->minimum())
        return;
    const float x = static_cast<float>(slider->value() - slider->minimum()) /
                    static_cast<float>(slider->maximum() - slider->minimum());
    m_wndSplitter.SetSplitPos(m_wndSplitter.HasColumns() ? x : 1.0f - x);
}

void CEMFFrame::OnUpdateOpacitySlider(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    CMainFrame* main = CMainFrame::Get();
    QSlider* slider = main != nullptr ? main->GetOpacitySlider() : nullptr;
    if (slider == nullptr)
        return;
    const float ratio = m_wndSplitter.GetSplitPos();
    const float share = m_wndSplitter.HasColumns() ? ratio : 1.0f - ratio;
    const QSignalBlocker blocker(slider);
    slider->setValue(slider->minimum() +
                     static_cast<int>(static_cast<float>(slider->maximum() - slider->minimum()) * share));
    slider->setVisible(m_wndSplitter.GetSplitMode() == CEMFSplitter::kSplitOverlay);
}

// ---------------------------------------------------------------------------
// View modes

bool CEMFFrame::HasTwoPanes() const
{
    return m_wndSplitter.GetRowCount() * m_wndSplitter.GetColumnCount() == 2;
}

void CEMFFrame::OnUpdateViewTiffAndEnf(CCmdUI* pCmdUI)
{
    const float ratio = m_wndSplitter.GetSplitPos();
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(HasTwoPanes() && ratio >= kLowRatio && ratio <= kHighRatio ? 1 : 0);
}

void CEMFFrame::OnViewTiffAndEnf()
{
    m_wndSplitter.ShowNormalizet2Views();
}

void CEMFFrame::OnUpdateViewTiffOnly(CCmdUI* pCmdUI)
{
    const float ratio = m_wndSplitter.GetSplitPos();
    const bool scanOnly = m_wndSplitter.HasColumns() ? ratio < kLowRatio : ratio > kHighRatio;
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(HasTwoPanes() && scanOnly ? 1 : 0);
}

void CEMFFrame::OnViewTiffOnly()
{
    m_wndSplitter.ShowTiffOnly();
}

void CEMFFrame::OnUpdateViewEnfOnly(CCmdUI* pCmdUI)
{
    const float ratio = m_wndSplitter.GetSplitPos();
    const bool scoreOnly = m_wndSplitter.HasColumns() ? ratio > kHighRatio : ratio < kLowRatio;
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(!HasTwoPanes() || scoreOnly ? 1 : 0);
}

void CEMFFrame::OnViewEnfOnly()
{
    m_wndSplitter.CloseTopView();
}

} // namespace qn
