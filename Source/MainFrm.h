// The main window: the multiple-document area in the middle, the tabbed
// command bar at the top with a mini console on its playback-related pages,
// and the floating symbol palette selector.
#pragma once

#include "Mac/MacMFC/Document/MDIFrameWnd.h"

#include <memory>
#include <vector>

class QString;

namespace qn {

class CBlueTabBar;
class CPaletteSelectorDlg;
class CQNMiniConsoleWidget;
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
    const std::vector<CQNMiniConsoleWidget*>& GetMiniConsoles() const { return m_miniConsoles; }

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

private:
    void CreateTabBar(QWidget* window);
    void CreatePaletteSelector();
    // The slot for the frames' status bars; hovered commands show their prompt there.
    void CreateStatusBarSlot(QWidget* window);
    void ShowPrompt(const QString& prompt);
    void OnSubWindowActivated(QWidget* subWindow);

    QNQtMdiArea* m_pArea = nullptr;
    CBlueTabBar* m_pTabBar = nullptr;
    std::vector<CQNMiniConsoleWidget*> m_miniConsoles;
    std::unique_ptr<CPaletteSelectorDlg> m_pPaletteSelector;
};

} // namespace qn
