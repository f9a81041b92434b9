// The main window: the multiple-document area in the middle, the tabbed
// command bar at the top with a mini console on its playback-related pages,
// and the floating symbol palette selector.
#pragma once

#include "Mac/MacMFC/Document/MDIFrameWnd.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QDragEnterEvent;
class QDropEvent;
class QSlider;
class QString;
class QTimer;
class QToolBar;

namespace qn {

class CBlueTabBar;
class CCheckedMessageBox;
class CCmdUI;
class CDialogUndoRedo;
class CMenu;
class CQNToolBtn;
class CPaletteSelectorDlg;
class CToolSearchModel;
class CQNMiniConsole;
class CQNMiniConsoleWidget;
class IPropertiesOwner;
class QNQtActionManager;
class CQuillatone4View;
class QNQtMdiArea;

// qn::CMainFrame (App/MainWindow/MainFrm.cpp, App/MainWindow/MainFrmLife.cpp,
// App/MainWindow/MainFrmStartup.cpp) is the framework's multiple-document frame; its Qt main window is
// a widget the frame owns (not a second base class), with the multiple-document area in the middle,
// the tabbed command bar at the top and the Qt status bar at the foot. When the area activates a
// sub-window, the frame of the previously active one (second-to-last in activation history) hears
// OnActivate(0) and the new one OnActivate(1, previous); an activated frame installs its menu bar and
// its status bar.
//
// The main window (qn::CMainFrame) shares one tool-search model (GetToolSearchModel) among the status
// bars' search fields. Its mini console (qn::CQNMiniConsole, App/MainWindow/QNMiniConsole.h) is
// built: the floating window, the docked copies, 8361 and 8362. Whether it floats is the floating
// window's being shown, nothing else: the docked copies (shown exactly while it does not float, copies
// made later too), the tick of "Floating Mini-Console" and setting 8362 all read it, whichever road
// showed or hid the window (the menu, its close box, the window system). An image view reports its
// kind when it is activated with a current page.
class CMainFrame : public CMDIFrameWnd
{
public:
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

    // The tool list every status bar's search field shares: made on the
    // first request, with the main window as its Qt parent.
    CToolSearchModel* GetToolSearchModel();

    // A page command of the palette selector (64759 to 64772).
    void OnPaletteSelectorPage(unsigned int nID);

    // Shows the status bar of the frame activated last at the foot of the
    // window, carrying over the tool search typed so far.
    void SetStatusBar(CStatusBarMac* pStatusBar) override;
    // The status bar shown now, or null.
    CStatusBarMac* GetShownStatusBar() const;
    // Shows the command's prompt in pane 0 of the active frame's status bar.
    void SetActionHoverTooltip(unsigned int nID);

    // Start-up: loading and the questions asked after start-up
    // (MainFrmStartup.cpp).
    int LoadFrame(unsigned int nIDResource, unsigned int dwDefaultStyle, CWnd* pParentWnd,
                  CCreateContext* pContext) override;
    void RestoreGeometry();
    // Offers the crash-recovery copies.
    void OnRetrieveAutoSaved();
    // Hidden settings: whether each start-up question is still asked.
    static constexpr unsigned int kIdAskQuickRefGuide = 82;
    static constexpr unsigned int kIdAskQuickKeysMap = 8367;
    // Asks whether to open the user guide (82) or the quick-keys map (8367),
    // unless the user silenced the question; Yes opens it.  While a question
    // is on screen it is in the list of shown questions.
    void OnAskForShowingQuickRefGuide();
    void OnAskForShowingQuickKeysMap();
    // Ends every question on screen as if cancelled (its ticked check box
    // still silences it); opening a document does this first.
    void ForceCloseShownQuickRefGuideInquiry();
    // The questions on screen now (empty while none is asked).
    const std::vector<CCheckedMessageBox*>& GetShownQuestions() const { return *m_pShownQuestions; }

    // The window's commands (MainFrmCommands.cpp).
    static constexpr unsigned int kIdShowTaskWindow = 32899;
    static constexpr unsigned int kIdAskForQuickRefGuide = 32885;
    static constexpr unsigned int kIdTabbedView = 64309;
    static constexpr unsigned int kIdPlaybackSetup = 22433;
    static constexpr unsigned int kIdMidiEcho = 22452;
    static constexpr unsigned int kIdMidiPanic = 22444;
    static constexpr unsigned int kIdJukebox = 22445;
    static constexpr unsigned int kIdPluginEditor = 32810;
    // The audio-units chain editor (a music device, then its effects).
    static constexpr unsigned int kIdAudioUnitsChain = 22475;
    static constexpr unsigned int kIdToolSearch = 64780;
    static constexpr unsigned int kIdToggleMiniConsole = 32935;
    // One row of the command table: a handler and its update handler (null:
    // the registry's, which enables the command).
    struct CommandEntry
    {
        unsigned int id;
        void (CMainFrame::*handler)();
        void (CMainFrame::*update)(CCmdUI*);
    };
    // The table in the order of registration.
    static const std::vector<CommandEntry>& CommandTable();
    // Registers the table into a registry, for this class (target kind 3).
    static void RegisterActions(QNQtActionManager& registry);
    void OnTabbedView();
    void OnUpdateTabbedView(CCmdUI* pCmdUI);
    void OnViewMiniConsole();
    void OnUpdateViewMiniConsole(CCmdUI* pCmdUI);
    void OnMidiEcho();
    void OnUpdateMidiEcho(CCmdUI* pCmdUI);
    void OnMidiDevices();
    // The four tool-bar toggles have no tool bars to toggle: they do nothing.
    void OnViewImageToolbar() {}
    void OnUpdateViewImageToolbar(CCmdUI*) {}
    void OnViewMainToolbar() {}
    void OnUpdateViewMainToolbar(CCmdUI*) {}
    void OnViewEmfToolbar() {}
    void OnUpdateViewEmfToolbar(CCmdUI*) {}
    void OnViewMidiToolbar() {}
    void OnUpdateViewMidiToolbar(CCmdUI*) {}
    void OnShowTaskWindow();
    // The mini console's transport buttons.
    void OnMiniConsolePlay();
    void OnMiniConsoleStop();
    void OnMiniConsoleRewind();
    void OnUpdateMiniConsoleCommand(CCmdUI* pCmdUI);
    void OnNativePluginEditor();
    void OnUpdateNativePluginEditor(CCmdUI* pCmdUI);
    void OnMidiPanic();
    void OnJukebox();
    void OnToolSearch();
    // The plug-in chain set-up of the audio-plug-in device (bound to no command).
    static constexpr unsigned int kIdPluginVelocityOption = 1825;
    void OnAudioUnitsPlaybackSetup();
    // Enabled while the active view is of a kind in the handler's mask
    // (bound to no command).
    void OnUpdatePart(CCmdUI* pCmdUI);
    void OnUpdatePage(CCmdUI* pCmdUI);
    void OnUpdateNormalPoint(CCmdUI* pCmdUI);
    void OnUpdateSize(CCmdUI* pCmdUI);
    void OnUpdateZoom(CCmdUI* pCmdUI);

    // The tool pages and layouts (MainFrmToolPages.cpp).
    // One item of a page, left to right.
    struct PageItem
    {
        enum Kind { kButton, kUndoGroup, kRedoGroup, kSeparator, kMiniConsole, kSpacer };
        Kind kind;
        unsigned int id;
    };
    // The items of a page bit; empty for any other value.
    static const std::vector<PageItem>& PageContents(unsigned int page);
    // A tool layout: the page made current and the pages that may be chosen.
    struct ToolLayout
    {
        int type;
        unsigned int currentPage;
        unsigned int enabledPages;
    };
    static const std::vector<ToolLayout>& ToolLayouts();
    static constexpr int kLayoutNoDocument = 0;
    static constexpr int kLayoutScore = 1;
    static constexpr int kLayoutMidi = 2;
    static constexpr int kLayoutImage = 3;
    static constexpr int kLayoutPrintPreview = 4;
    static constexpr int kLayoutScoreOverlay = 5;
    // The kinds of view a view reports on activation (0: a score view left).
    static constexpr int kViewKindScore = 1;
    static constexpr int kViewKindMidi = 30;
    static constexpr int kViewKindImage = 32;
    // The icons of the voice buttons.
    static constexpr unsigned int kIdVoiceVisibility = 33189;
    static constexpr unsigned int kIdVoiceVisibilityOff = 647958;
    static constexpr unsigned int kIdVoiceColor = 32839;
    static constexpr unsigned int kIdLineWidth = 33194;
    void InitTabInputOutput();
    void InitTabNoteEditor();
    void InitTabTools();
    void InitTabPlayback();
    void InitTabImageEditor();
    void InitTabPrintPreview();
    // Applies a tool layout; with force 0 a score layout (1, 5) does not
    // replace the print-preview layout.  A type outside 0 to 5 keeps the
    // current page and type and enables every page.
    void MakeToolbarsLayout(int type, int force);
    void SetToolbarsLayoutType(int type) { m_nToolLayoutType = type; }
    int GetToolbarsLayoutType() const { return m_nToolLayoutType; }
    // The layout for a view that became active (kind 1, 30, 32) or left (0).
    void ViewActivated(int kind, bool flag);
    // The layout of no document window.
    void MDIDestroyed();
    CBlueTabBar* GetBlueTabBar() const { return m_pTabBar; }
    // The Image Editor page's "Line Width" button.
    CQNToolBtn* GetLineWidthButton() const { return m_pLineWidthButton; }
    // The main window has no tool bars of its own.
    QToolBar* GetToolBar(unsigned int) const { return nullptr; }
    // The undo and redo history drop-down.
    CDialogUndoRedo* GetUndoRedoDropDown() const { return m_pUndoRedo.get(); }

    // Menu bars, geometry, closing and drops (MainFrmLife.cpp).
    // The bar shown while no document window is open.
    static constexpr unsigned int kMainMenuBar = 128;
    // Hidden settings: the window's geometry, the mini console's geometry and
    // whether the mini console floats.
    static constexpr unsigned int kIdWindowGeometry = 8346;
    static constexpr unsigned int kIdMiniConsoleGeometry = 8361;
    static constexpr unsigned int kIdMiniConsoleFloats = 8362;
    // Profile rows of the window's control bars: the places of its bars
    // (1010, a profile name) and whether the main tool bar and the status
    // bar are hidden (1011, bits 0 and 1), kept while no document is open.
    static constexpr unsigned int kIdBarsProfile = 1010;
    static constexpr unsigned int kIdStandardBarsProfile = 1011;
    // The menus of menu bar id, built once and owned by this window; empty
    // for a bar the tables do not hold.
    std::vector<CMenu*> GetMenuCollection(unsigned int id);
    // Shows menu bar id in the window.
    void SetMenuBar(unsigned int id);
    // The bar shown now; 0 before the first.
    unsigned int GetMenuBarId() const { return m_nMenuBarId; }
    void SaveGeometry();
    // The control bars' places and shown states, written at close and read
    // back at start (with the geometry).
    void SaveBarStates();
    void RestoreBarStates();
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
    // The walks over a whole score the state reports made so far: a live
    // report walks again only after something may have changed the score.
    static std::uint64_t GetStateReportScoreWalks();
    // The listings of a page's staves and symbols the state reports made so
    // far: a live report lists its page again only after something may have
    // changed it or moved it on the screen.
    static std::uint64_t GetStateReportPageListings();
    // The texts the live state reports composed so far: a live report
    // composes its text again only after the program handled something, or
    // another thread changed what it lists, and at least once a second.
    static std::uint64_t GetStateReportTextsComposed();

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
    // The overlay's opacity slider at the right of the status-bar slot
    // (0 to 100): moving it runs command 1216 for the active frame, whose
    // update handler shows it while that frame shows the overlay.  Null
    // before the window is made.
    QSlider* GetOpacitySlider() const { return m_pOpacitySlider; }
    // The voice buttons of every page show the voice (1 to 4; others leave
    // the colour button) and whether voices are shown in colour.
    void SetVoiceMode(int voice, bool show);
    // The voice colour button of the current page in screen coordinates;
    // empty when the page has none.
    CRect GetVoiceColorButtonRect() const;
    // Opens the undo (57643) or redo (57644) history of the view's document
    // under the current page's Undo or Redo button.
    void OnToolbarDropDown(int command, CView* view);
    // A line in the active frame's status bar: a hovered command's prompt,
    // or what a command that shows nothing else has done.  False when no
    // status bar shows it (no document window is open).
    bool ShowPrompt(const QString& prompt);

private:
    void CreateTabBar(QWidget* window);
    void CreatePaletteSelector();
    void CreatePaletteBars();
    // The slot for the frames' status bars; hovered commands show their prompt there.
    void CreateStatusBarSlot(QWidget* window);
    void OnSubWindowActivated(QWidget* subWindow);
    // Fills a page with its items.
    void FillPage(unsigned int page);
    // Asks one start-up question unless its setting silenced it; Yes runs open.
    void AskStartupQuestion(unsigned int setting, const CString& title, const CString& text,
                            const CString& checkText, void (*open)());

    QNQtMdiArea* m_pArea = nullptr;
    CBlueTabBar* m_pTabBar = nullptr;
    QSlider* m_pOpacitySlider = nullptr;
    // -1 until the pages exist, then 0 to 5.
    int m_nToolLayoutType = -1;
    CQNToolBtn* m_pLineWidthButton = nullptr;
    std::unique_ptr<CDialogUndoRedo> m_pUndoRedo;
    // Not owned: each question takes itself out of the list when it ends.
    std::shared_ptr<std::vector<CCheckedMessageBox*>> m_pShownQuestions =
        std::make_shared<std::vector<CCheckedMessageBox*>>();
    std::unique_ptr<CQNMiniConsole> m_pMiniConsole;
    bool m_bShownOnce = false;
    std::unique_ptr<CPaletteSelectorDlg> m_pPaletteSelector;
    CToolSearchModel* m_pToolSearchModel = nullptr;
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
