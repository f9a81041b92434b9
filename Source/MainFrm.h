// The main window: the multiple-document area in the middle, the tabbed
// command bar at the top with a mini console on its playback-related pages,
// and the floating symbol palette selector.
#pragma once

#include "Mac/MacMFC/Document/MDIFrameWnd.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include <map>
#include <memory>
#include <vector>

class QDragEnterEvent;
class QDropEvent;
class QString;
class QTimer;
class QToolBar;

namespace qn {

class CBlueTabBar;
class CMenu;
class CPaletteSelectorDlg;
class CQNMiniConsole;
class CQNMiniConsoleWidget;
class IPropertiesOwner;
class QNQtActionManager;
class CQuillatone4View;
class QNQtMdiArea;

class CMainFrame : public CMDIFrameWnd
{
public:
    // The command-bar pages that carry a mini console.
    static constexpr unsigned int kMiniConsolePages = 1 | 2 | 4 | 8;
    // The pages usable while no document is open.
    static constexpr unsigned int kNoDocumentPages = 225;

    CMainFrame();
    ~CMainFrame() override;

    // Creates the window and records it as the module's main window.
    bool LoadFrame();
    void ShowWindow();

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    QMdiArea* GetMDIArea() const override;
    QNQtMdiArea* GetQNMdiArea() const { return m_pArea; }

    CBlueTabBar* GetTabBar() const { return m_pTabBar; }
    CPaletteSelectorDlg* GetPaletteSelector() const { return m_pPaletteSelector.get(); }
    // The mini console (its floating window and docked copies); its docked
    // copies, one per command-bar page that carries one.
    CQNMiniConsole* GetMiniConsole() const { return m_pMiniConsole.get(); }
    std::vector<CQNMiniConsoleWidget*> GetMiniConsoles() const;
    // The mini console's transport commands 1171 to 1173, run by this window's console.
    static void RegisterMiniConsoleActions(QNQtActionManager& registry);

    // A page command of the palette selector (64759 to 64772).
    void OnPaletteSelectorPage(unsigned int nID);

    // Shows the status bar of the frame activated last at the foot of the
    // window, carrying over the tool search typed so far.
    void SetStatusBar(CStatusBarMac* pStatusBar) override;
    // The status bar shown now, or null.
    CStatusBarMac* GetShownStatusBar() const;
    // Shows the command's prompt in pane 0 of the active frame's status bar.
    void SetActionHoverTooltip(unsigned int nID);

    // Start-up: loading, geometry and the prompts posted after start-up
    // (MainFrmStartup.cpp).  The prompts and the geometry record their calls so far.
    static constexpr unsigned int kIdShowTaskWindow = 32899;
    static constexpr unsigned int kIdAskForQuickRefGuide = 32885;
    int LoadFrame(unsigned int nIDResource, unsigned int dwDefaultStyle, CWnd* pParentWnd,
                  CCreateContext* pContext) override;
    void RestoreGeometry();
    // Offers the crash-recovery copies.
    void OnRetrieveAutoSaved();
    void OnShowTaskWindow();
    void OnAskForShowingQuickRefGuide();
    void OnAskForShowingQuickKeysMap();
    void ForceCloseShownQuickRefGuideInquiry();

    // Menu bars, geometry, closing and drops (MainFrmLife.cpp).
    // The bar shown while no document window is open.
    static constexpr unsigned int kMainMenuBar = 128;
    // Hidden settings: the window's geometry, the mini console's geometry and
    // whether the mini console floats.
    static constexpr unsigned int kIdWindowGeometry = 8346;
    static constexpr unsigned int kIdMiniConsoleGeometry = 8361;
    static constexpr unsigned int kIdMiniConsoleFloats = 8362;
    // The menus of menu bar id, built once and owned by this window; empty
    // for a bar the tables do not hold.
    std::vector<CMenu*> GetMenuCollection(unsigned int id);
    // Shows menu bar id in the window.
    void SetMenuBar(unsigned int id);
    // The bar shown now; 0 before the first.
    unsigned int GetMenuBarId() const { return m_nMenuBarId; }
    void SaveGeometry();
    // The first show floats the mini console as it floated when the program
    // last closed (8362).
    void OnShowWindow(int bShow, unsigned int nStatus) override;
    // The application's settings: the global owner, or the application
    // object before start-up has filled the slot.
    static IPropertiesOwner* GetSettings();
    // Writes the window settings, then closes the documents and the window.
    void OnClose() override;
    // Dropped files are opened one by one, in order, after the drop.
    void dragEnterEvent(QDragEnterEvent* event);
    void dropEvent(QDropEvent* event);
    // With QN_STATE_REPORT naming a folder, the program writes its state
    // (windows, menu bar, status texts) and a picture of the window there
    // once a score window shows its page, then quits.
    void StartStateReportIfAsked();

    // The selector, the area's place and docking of tool bars (MainFrmAccessors.cpp).
    // Shows or hides the palette selector.
    void ShowPaletteSelector(bool show);
    // The area's rectangle in the window's coordinates.
    CRect GetCentralRect() const;
    // Puts bar in front of before or, without one, into the dock area of the
    // dock-bar identifier: 59420 left, 59421 right, 59422 bottom, any other top.
    using CMDIFrameWnd::DockControlBar;
    void DockControlBar(QToolBar* bar, unsigned int nDockBarID, QToolBar* before);

    // The last active score view and the voice buttons (MainFrmActiveView.cpp).
    // The score view that had the focus last (or whose document was opened
    // last); null when none.  Not owned: a view clears it when it goes.
    void SetLastActiveScoreView(CQuillatone4View* view) { m_pLastActiveScoreView = view; }
    CQuillatone4View* GetLastActiveScoreView() const { return m_pLastActiveScoreView; }
    // The main window, or null (none yet, or it has gone).
    static CMainFrame* Get();
    // The voice buttons of the tool pages show the current voice and
    // whether voices are coloured.
    void SetVoiceMode(int voice, bool show);
    // The voice colour button of the current tool page in screen
    // coordinates; empty while the pages carry no voice buttons.
    CRect GetVoiceColorButtonRect() const;
    // Opens the undo (57643) or redo (57644) list of the view's document
    // under the current page's Undo or Redo button.
    void OnToolbarDropDown(int command, CView* view);

private:
    void CreateTabBar(QWidget* window);
    void CreatePaletteSelector();
    void CreatePaletteBars();
    // The slot for the frames' status bars; hovered commands show their prompt there.
    void CreateStatusBarSlot(QWidget* window);
    void ShowPrompt(const QString& prompt);
    void OnSubWindowActivated(QWidget* subWindow);
    // The command bar as it stands while no document window is open.
    void ShowNoDocumentPages();

    QNQtMdiArea* m_pArea = nullptr;
    CBlueTabBar* m_pTabBar = nullptr;
    std::unique_ptr<CQNMiniConsole> m_pMiniConsole;
    bool m_bShownOnce = false;
    std::unique_ptr<CPaletteSelectorDlg> m_pPaletteSelector;
    // Menu bars and their menus, built once each.
    std::map<unsigned int, std::vector<CMenu*>> m_menuCache;
    unsigned int m_nMenuBarId = 0;

    // The last active score view.
    CQuillatone4View* m_pLastActiveScoreView = nullptr;
    // The state report's timer: it lives on the window's widget, which may
    // outlast this frame by a turn of the event loop, so the frame stops it.
    QPointer<QTimer> m_stateReportTimer;
};

} // namespace qn
