#include "MainFrm.h"

#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStatusBar>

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
};

constexpr unsigned int kPageBits[] = {1, 2, 4, 8, 16, 32};

// The main frame whose status bar shows the prompts of hovered commands.
CMainFrame* g_promptFrame = nullptr;

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    if (g_promptFrame == this) {
        g_promptFrame = nullptr;
        SetCommandPromptHook(nullptr);
    }
    if (m_pPaletteSelector)
        m_pPaletteSelector->DestroyWindow();
    m_pPaletteSelector.reset();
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
    AttachFrameWidgets(window, m_pArea);
    QObject::connect(m_pArea, &QMdiArea::subWindowActivated,
                     [this](QMdiSubWindow* subWindow) { OnSubWindowActivated(subWindow); });

    CString title;
    title.LoadStringA(128);
    const CRect rect(0, 0, 1024, 720);
    if (!Create(nullptr, title, 0, rect, nullptr, nullptr, 0, nullptr))
        return false;
    CreateTabBar(window);
    CreatePaletteSelector();
    CreateStatusBarSlot(window);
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
    for (unsigned int bit : kPageBits) {
        if (bit & kMiniConsolePages) {
            auto* console = new CQNMiniConsoleWidget(m_pTabBar);
            m_pTabBar->AddWidget(bit, console);
            m_miniConsoles.push_back(console);
        }
        m_pTabBar->AddSpacer(bit);
    }
    m_pTabBar->SetCurrentTab(1);
    m_pTabBar->SetTabVisible(32, false);
    m_pTabBar->SetTabsEnabled(255 & ~kNoDocumentPages, false);
    m_pTabBar->SetTabsEnabled(kNoDocumentPages, true);
}

void CMainFrame::CreatePaletteSelector()
{
    m_pPaletteSelector = std::make_unique<CPaletteSelectorDlg>(this);
    if (!m_pPaletteSelector->Create(static_cast<const char*>(nullptr), this))
        m_pPaletteSelector.reset();
}

void CMainFrame::OnPaletteSelectorPage(unsigned int nID)
{
    if (m_pPaletteSelector)
        m_pPaletteSelector->OnPageCommand(nID);
}

void CMainFrame::OnSubWindowActivated(QWidget* subWindow)
{
    CFrameWnd* activated = subWindow != nullptr ? GetChildBy(subWindow) : nullptr;
    if (activated != nullptr)
        activated->OnActivate(1, nullptr, 0);
}

void CMainFrame::CreateStatusBarSlot(QWidget* window)
{
    auto* slot = new QStatusBar(window);
    slot->setObjectName(QStringLiteral("statusbar"));
    static_cast<QMainWindow*>(window)->setStatusBar(slot);
    g_promptFrame = this;
    SetCommandPromptHook([](unsigned int, const QString& prompt) {
        if (g_promptFrame != nullptr)
            g_promptFrame->ShowPrompt(prompt);
    });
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
        if (QLineEdit* search = pStatusBar->GetSearchField(); search != nullptr && shown->GetSearchField() != nullptr)
            search->setText(shown->GetSearchField()->text());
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

void CMainFrame::ShowPrompt(const QString& prompt)
{
    CFrameWnd* frame = GetActiveFrame();
    CStatusBarMac* statusBar = frame != nullptr ? frame->GetStatusBar() : nullptr;
    if (statusBar != nullptr)
        statusBar->SetPaneText(0, CString(prompt), true);
}

} // namespace qn
