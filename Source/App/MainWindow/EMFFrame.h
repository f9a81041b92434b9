// The frame of a score document's window: a child frame of the main window
// whose client area is the editor splitter with its two panes of the score
// view (the scan pane and the score pane).  A new frame shows the score
// pane alone; the view opens the scan pane when the score has page images.
//
// Its commands arrange the panes: stacked or side by side (852, 853), and
// the view modes score and scan, score only, scan only (33218 to 33220),
// which change only the split ratio.  The overlay (854) shows the page
// images over the score in one pane; the opacity slider of the main window
// (1216) blends them, and 865 leaves the overlay.
// Activating the frame of another score document hands the document's MIDI
// model to the mini console, the MIDI console and the play-range dialog.
#pragma once

#include "Mac/MacMFC/Document/ChildFrame.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "UI/Views/EMFSplitter.h"

namespace qn {

class CCmdUI;
class CQuillatone4Doc;
class QNQtActionManager;

// Application object, score document, main window, score editor frame (App/MainWindow/EMFFrame.h:
// qn::CEMFFrame, the splitter with its two panes of the score view as its client), main.
class CEMFFrame : public CChildFrame
{
    DECLARE_DYNCREATE(CEMFFrame)
public:
    // The frame's commands go to the active frame.
    static constexpr int kActionTargetKind = QNQtAction::ActiveFrame;

    // Command identifiers.
    static constexpr unsigned int kIdSplitHorizontal = 852;
    static constexpr unsigned int kIdSplitVertical = 853;
    static constexpr unsigned int kIdSplitOverlay = 854;
    static constexpr unsigned int kIdCloseOverlay = 865;
    static constexpr unsigned int kIdOpacitySlider = 1216;
    static constexpr unsigned int kIdViewTiffAndEnf = 33218;
    static constexpr unsigned int kIdViewEnfOnly = 33219;
    static constexpr unsigned int kIdViewTiffOnly = 33220;
    static constexpr unsigned int kIdHandTool = 33207;
    // Hidden setting: ask before leaving the overlay; preference: always
    // use the overlay.
    static constexpr unsigned int kAskOnCloseOverlaySetting = 1809;
    static constexpr unsigned int kAlwaysOverlaySetting = 73;

    // The frame's commands with their update handlers.
    static void RegisterActions(QNQtActionManager& registry);

    CEMFSplitter& GetSplitter() { return m_wndSplitter; }

    // The splitter with its two panes (minimum pane size 10 by 10).
    int OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // Each pane, in row order (column order side by side), gets its first
    // update and becomes the active view in turn; the last one is told so
    // once, by the frame's activation that follows (here when the frame is
    // not activated meanwhile).
    void InitialUpdateFrame(CDocument* pDoc, int bMakeVisible) override;
    // The status bar, while the frame holds it, takes the bottom strip.
    void RecalcLayout(int bNotify = 1) override;
    // The splitter and its panes go first.
    int DestroyWindow() override;
    // Activated for another score document than the frame before: the
    // document's MIDI model goes to the mini console, the MIDI console and
    // the play-range dialog.
    void OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized) override;
    // Closing the frame closes its document through the close command's
    // handler (57602's), run for this frame's document once the event has
    // returned.
    void OnClose() override;

    void OnSplitVertical();
    void OnSplitHorizontal();
    // Leaves the overlay for the stacked panes; asks first whether the
    // overlay stays the default view mode while setting 1809 is on.
    void OnCloseOverlay();
    // The page images over the score in one pane, half and half; the hand
    // tool is chosen.
    void OnSplitOverlay();
    void OnUpdateSplitVertical(CCmdUI* pCmdUI);
    void OnUpdateSplitHorizontal(CCmdUI* pCmdUI);
    void OnUpdateSplitOverlay(CCmdUI* pCmdUI);
    // The main window's slider at x of its range: the ratio 1 - x (x side
    // by side), so that the slider gives the score's share.  The update
    // puts the slider where the ratio is, without a notification, and
    // shows it while the overlay lasts.
    void OnOpacitySlider();
    void OnUpdateOpacitySlider(CCmdUI* pCmdUI);
    // Score and scan: each at half the extent.  Checked with two panes
    // while the ratio is within 0.2 to 0.8 (both included).
    void OnUpdateViewTiffAndEnf(CCmdUI* pCmdUI);
    void OnViewTiffAndEnf();
    // Scan only: the score pane keeps a strip.  Checked with two panes
    // while the scan pane has more than 0.8 of the length.
    void OnUpdateViewTiffOnly(CCmdUI* pCmdUI);
    void OnViewTiffOnly();
    // Score only: the scan pane closed.  Checked with one pane, or while
    // the scan pane has less than 0.2 of the length.
    void OnUpdateViewEnfOnly(CCmdUI* pCmdUI);
    void OnViewEnfOnly();

private:
    // The splitter holds both panes.
    bool HasTwoPanes() const;
    // Gives the MIDI consoles and the play-range dialog the document's model.
    static void HandOverMidi(CQuillatone4Doc* doc);

    CEMFSplitter m_wndSplitter;
    // Activations that told the active view (OnActivate).
    int m_viewActivations = 0;
};

} // namespace qn
