#include "MainFrm.h"

#include "App/Application/Quillatone4App.h"
#include "EMFFrame.h"
#include "QNMiniConsole.h"
#include "App/View/Quillatone4View.h"

#include "Dialogs/Base/DialogUndoRedo.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "Score/Editor/EMFPalettes.h"
#include "Dialogs/Palettes/PalCustomDlgs.h"
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "UIResources/Theme.h"
#include "Mac/MacMFC/Controls/ToolSearch.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UI/Dialogs/GotoDlg.h"
#include "UI/Views/ZoomWnd.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QLineEdit>
#include <QtCore/QTimer>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStatusBar>
#include <QtCore/QCoreApplication>

#include <algorithm>

namespace qn {

namespace {

// Every close of the main window (its close button, File > Exit, which posts
// a close, and the end of the session, when Qt closes every window) asks the
// frame.  The frame asks to save modified documents and may refuse; when it
// lets the window go it closes the documents, destroys itself and shuts the
// application's services down, and the close goes on to end the event loop.
class MainWindow : public QMainWindow
{
protected:
    void closeEvent(QCloseEvent* event) override
    {
        CWnd* frame = CWnd::FromHandlePermanent(this);
        if (frame == nullptr) {
            QMainWindow::closeEvent(event);
            return;
        }
        event->ignore();
        frame->OnClose();
        if (CWnd::FromHandlePermanent(this) == nullptr)
            event->accept();
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (auto* frame = dynamic_cast<CMainFrame*>(CWnd::FromHandlePermanent(this)))
            frame->dragEnterEvent(event);
    }

    void dropEvent(QDropEvent* event) override
    {
        if (auto* frame = dynamic_cast<CMainFrame*>(CWnd::FromHandlePermanent(this)))
            frame->dropEvent(event);
    }
};

// The main frame whose status bar shows the prompts of hovered commands.
CMainFrame* g_promptFrame = nullptr;

// Each main frame's connection to its area's activations.
std::map<const CMainFrame*, QMetaObject::Connection>& ActivationConnections()
{
    static std::map<const CMainFrame*, QMetaObject::Connection> connections;
    return connections;
}

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    // Its calls reach this frame: none may come after it.
    delete m_stateReportTimer.data();
    // The area may outlive this frame while its sub-windows go.
    if (auto found = ActivationConnections().find(this); found != ActivationConnections().end()) {
        QObject::disconnect(found->second);
        ActivationConnections().erase(found);
    }
    if (g_promptFrame == this) {
        g_promptFrame = nullptr;
        SetCommandPromptHook(nullptr);
        SetMenuBarHook(nullptr);
        CStatusBarMac::SetGoToRequestHook(nullptr);
        CStatusBarMac::SetToolSearchModelHook(nullptr);
        CGotoDlg::SetPendingRequestHook(nullptr);
    }
    // The cached menus are this window's: out of the bar, then deleted once.
    if (auto* window = qobject_cast<QMainWindow*>(GetSafeHwnd()))
        window->menuBar()->clear();
    for (auto& bar : m_menuCache) {
        for (CMenu* menu : bar.second)
            delete menu;
    }
    m_menuCache.clear();
    if (m_pUndoRedo)
        m_pUndoRedo->DestroyWindow();
    m_pUndoRedo.reset();
    if (m_pPaletteSelector)
        m_pPaletteSelector->DestroyWindow();
    m_pPaletteSelector.reset();
    if (m_pMiniConsole)
        m_pMiniConsole->DestroyWindow();
    m_pMiniConsole.reset();
    // The magnifier's window lies on this window: it keeps its place and
    // options before it goes with it.
    QWidget* window = GetSafeHwnd();
    if (theZoomWnd != nullptr && window != nullptr && theZoomWnd->GetSafeHwnd() != nullptr &&
        theZoomWnd->GetSafeHwnd()->parentWidget() == window)
        theZoomWnd->DestroyWindow();
    AFX_MODULE_STATE* state = AfxGetModuleState();
    if (state->m_pMainWnd == this)
        state->m_pMainWnd = nullptr;
}

bool CMainFrame::LoadFrame()
{
    auto* window = new MainWindow;
    window->setObjectName("CMainFrame");
    m_pArea = new QNQtMdiArea(window);
    window->setCentralWidget(m_pArea);
    window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    window->setContextMenuPolicy(Qt::PreventContextMenu);
    window->setAcceptDrops(true);
    m_pArea->setActivationOrder(QMdiArea::StackingOrder);
    AttachFrameWidgets(window, m_pArea);
    // A sub-window that leaves without the area reporting an activation
    // (its frame destroyed it) may have been the last one.
    auto* removals = new LambdaEventFilter(m_pArea->viewport());
    QMdiArea* area = m_pArea;
    removals->RegisterLambdaFilterImpl(QEvent::ChildRemoved, [this, area](QObject*, QEvent*) {
        QTimer::singleShot(0, area, [this, area] {
            // This frame may have gone before its area.
            if (ActivationConnections().count(this) != 0 && area->subWindowList().isEmpty() &&
                m_nMenuBarId != kMainMenuBar) {
                MDIDestroyed();
                SetMenuBar(kMainMenuBar);
            }
        });
        return false;
    });
    m_pArea->viewport()->installEventFilter(removals);
    ActivationConnections()[this] = QObject::connect(
        m_pArea, &QMdiArea::subWindowActivated, [this](QMdiSubWindow* subWindow) { OnSubWindowActivated(subWindow); });

    CString title;
    title.LoadStringA(128);
    const CRect rect(0, 0, 1024, 720);
    if (!Create(nullptr, title, 0, rect, nullptr, nullptr, 0, nullptr))
        return false;
    // The document titles join this one.
    SetTitle(title);
    // The console's window exists before its docked copies; it shows at the
    // first show of this window when it floated last time.
    m_pMiniConsole = std::make_unique<CQNMiniConsole>(this);
    if (!m_pMiniConsole->Create(static_cast<const char*>(nullptr), this))
        return false;
    CreateTabBar(window);
    CreatePaletteSelector();
    CreatePaletteBars();
    CreateStatusBarSlot(window);
    // The history drop-down: created hidden, shown under its button.
    m_pUndoRedo = std::make_unique<CDialogUndoRedo>(this);
    m_pUndoRedo->SetMainFrame(this);
    // A row chosen acts on the score view activated last.
    m_pUndoRedo->SetHistoryStep([this](unsigned int mode, int steps) {
        CQuillatone4View* view = GetLastActiveScoreView();
        return view != nullptr && view->StepHistory(mode == CDialogUndoRedo::kUndoHistory, steps);
    });
    if (!m_pUndoRedo->Create(CDialogUndoRedo::kTemplate, this))
        m_pUndoRedo.reset();
    m_nIDHelp = kMainMenuBar;
    SetMenuBar(kMainMenuBar);
    return true;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    AfxGetModuleState()->m_pMainWnd = this;
    QNQtActionManager::Get();
    return CMDIFrameWnd::OnCreate(lpCreateStruct);
}

void CMainFrame::ShowWindow()
{
    if (QWidget* window = GetSafeHwnd())
        window->show();
}

QMdiArea* CMainFrame::GetMDIArea() const
{
    return m_pArea;
}

void CMainFrame::CreateTabBar(QWidget* window)
{
    m_pTabBar = new CBlueTabBar(window);
    static_cast<QMainWindow*>(window)->addToolBar(Qt::TopToolBarArea, m_pTabBar);
    InitTabInputOutput();
    InitTabNoteEditor();
    InitTabTools();
    InitTabPlayback();
    InitTabImageEditor();
    InitTabPrintPreview();
    MakeToolbarsLayout(kLayoutNoDocument, 1);
    // No document: nothing for the console to play.
    m_pMiniConsole->EnableControls(false);
}

std::vector<CQNMiniConsoleWidget*> CMainFrame::GetMiniConsoles() const
{
    return m_pMiniConsole != nullptr ? m_pMiniConsole->GetDockedWidgets() : std::vector<CQNMiniConsoleWidget*>{};
}

void CMainFrame::CreatePaletteSelector()
{
    m_pPaletteSelector = std::make_unique<CPaletteSelectorDlg>(this);
    if (!m_pPaletteSelector->Create(static_cast<const char*>(nullptr), this))
        m_pPaletteSelector.reset();
}

// The palette bars with the recent tool states read back; a palette button
// clicked shows the symbol selector; a custom tool chosen opens its dialog.
void CMainFrame::CreatePaletteBars()
{
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->Create(this);
    palettes->Profile(0);
    palettes->UpdateStackPaletteBar(true);
    CEMFPalettes::SetCustomDialogRunner(RunPalCustomDialog);
    CEMFPalettes::SetSelectorOpener([] {
        if (CMainFrame* main = CMainFrame::Get())
            main->ShowPaletteSelector(true);
    });
}

void CMainFrame::OnPaletteSelectorPage(unsigned int nID)
{
    if (m_pPaletteSelector)
        m_pPaletteSelector->OnPageCommand(nID);
}

void CMainFrame::OnSubWindowActivated(QWidget* subWindow)
{
    // Sub-windows whose frame has already let go of them are leaving.
    QList<QMdiSubWindow*> history = m_pArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    history.erase(std::remove_if(history.begin(), history.end(),
                                 [](QMdiSubWindow* sub) { return GetChildBy(sub) == nullptr; }),
                  history.end());
    // The main window only lost the focus: nothing changes.
    if (subWindow == nullptr && !history.isEmpty())
        return;
    CFrameWnd* active = GetActiveFrame();
    if (active != nullptr && active != this) {
        CFrameWnd* previous = history.size() >= 2 ? GetChildBy(history[history.size() - 2]) : nullptr;
        if (previous != nullptr && previous != active)
            previous->OnActivate(0, nullptr, 0);
        else
            previous = nullptr;
        active->OnActivate(1, previous, 0);
    }
    if (subWindow == nullptr) {
        // The last document window has gone.
        MDIDestroyed();
        SetMenuBar(kMainMenuBar);
    }
}

void CMainFrame::CreateStatusBarSlot(QWidget* window)
{
    auto* slot = new QStatusBar(window);
    slot->setObjectName(QStringLiteral("statusbar"));
    if (const CTheme* theme = CTheme::Get())
        slot->setStyleSheet(theme->GetStatusBarStyleSheet());
    static_cast<QMainWindow*>(window)->setStatusBar(slot);
    m_pOpacitySlider = new QSlider(Qt::Horizontal, slot);
    m_pOpacitySlider->setObjectName(QStringLiteral("opacitySlider"));
    m_pOpacitySlider->setRange(0, 100);
    m_pOpacitySlider->setFixedWidth(120);
    m_pOpacitySlider->setToolTip(QCoreApplication::translate("CMainFrame", "Score over the scan"));
    m_pOpacitySlider->hide();
    slot->addPermanentWidget(m_pOpacitySlider);
    QObject::connect(m_pOpacitySlider, &QSlider::valueChanged, m_pOpacitySlider,
                     [] {
                         if (QNQtAction* action = QNQtActionManager::Get().GetAction(CEMFFrame::kIdOpacitySlider))
                             action->activate(QAction::Trigger);
                     });
    // Without a score window there is no overlay to blend.
    if (QNQtAction* action = QNQtActionManager::Get().GetAction(CEMFFrame::kIdOpacitySlider))
        QObject::connect(action, &QAction::changed, m_pOpacitySlider, [slider = m_pOpacitySlider, action] {
            if (!action->isEnabled())
                slider->hide();
        });
    g_promptFrame = this;
    SetCommandPromptHook([](unsigned int, const QString& prompt) {
        if (g_promptFrame != nullptr)
            g_promptFrame->ShowPrompt(prompt);
    });
    // An activated frame brings its menu bar.
    SetMenuBarHook([](unsigned int nMenuBarId) {
        if (g_promptFrame != nullptr)
            g_promptFrame->SetMenuBar(nMenuBarId);
    });
    // A click on a status bar's page or position pane asks Go To for a choice.
    CStatusBarMac::SetGoToRequestHook([](unsigned int bits) {
        if (CQuillatone4App* app = CQuillatone4App::GetInstance())
            app->SetModeBits(bits);
    });
    // Every status bar's search field lists this window's tools.
    CStatusBarMac::SetToolSearchModelHook([]() -> CToolSearchModel* {
        return g_promptFrame != nullptr ? g_promptFrame->GetToolSearchModel() : nullptr;
    });
    // The go-to dialog takes that request (the kind + 1 in bits 8 and 9).
    CGotoDlg::SetPendingRequestHook([]() -> int {
        CQuillatone4App* app = CQuillatone4App::GetInstance();
        if (app == nullptr)
            return 0;
        const int request = static_cast<int>((app->GetModeWord() & CStatusBarMac::kGoToPositionRequest) >> 8);
        app->ClearModeBits(CStatusBarMac::kGoToPositionRequest);
        return request;
    });
}

CToolSearchModel* CMainFrame::GetToolSearchModel()
{
    if (m_pToolSearchModel == nullptr) {
        if (QWidget* window = GetSafeHwnd())
            m_pToolSearchModel = new CToolSearchModel(window);
    }
    return m_pToolSearchModel;
}

CStatusBarMac* CMainFrame::GetShownStatusBar() const
{
    QWidget* window = GetSafeHwnd();
    auto* slot = window != nullptr ? window->findChild<QStatusBar*>(QStringLiteral("statusbar")) : nullptr;
    if (slot == nullptr)
        return nullptr;
    return slot->findChild<CStatusBarMac*>(QStringLiteral("CStatusBarMac"));
}

void CMainFrame::SetStatusBar(CStatusBarMac* pStatusBar)
{
    auto* window = qobject_cast<QMainWindow*>(GetSafeHwnd());
    if (pStatusBar == nullptr || window == nullptr)
        return;
    CStatusBarMac* shown = GetShownStatusBar();
    if (shown == pStatusBar)
        return;
    QStatusBar* slot = window->statusBar();
    if (shown != nullptr) {
        pStatusBar->SetToolSearchText(shown->GetToolSearchText());
        slot->removeWidget(shown);
        shown->setParent(window);
        shown->hide();
    }
    slot->addWidget(pStatusBar, 1);
    pStatusBar->show();
}

void CMainFrame::SetActionHoverTooltip(unsigned int nID)
{
    ShowPrompt(LoadToolTips(nID).second);
}

bool CMainFrame::ShowPrompt(const QString& prompt)
{
    CFrameWnd* frame = GetActiveFrame();
    CStatusBarMac* statusBar = frame != nullptr ? frame->GetStatusBar() : nullptr;
    if (statusBar == nullptr)
        return false;
    statusBar->SetPaneText(0, CString(prompt), true);
    return true;
}

} // namespace qn
