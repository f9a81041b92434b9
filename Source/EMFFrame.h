// The frame of a score document's window: a child frame of the main window
// whose client area is the editor splitter with its two panes of the score
// view (the scan pane and the score pane).  A new frame shows the score
// pane alone; the view opens the scan pane when the score has page images.
#pragma once

#include "Mac/MacMFC/Document/ChildFrame.h"
#include "UI/EMFSplitter.h"

namespace qn {

class CEMFFrame : public CChildFrame
{
    DECLARE_DYNCREATE(CEMFFrame)
public:
    CEMFSplitter& GetSplitter() { return m_wndSplitter; }

    // The splitter with its two panes (minimum pane size 10 by 10).
    int OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // Each pane, in row order (column order side by side), gets its first
    // update and becomes the active view in turn.
    void InitialUpdateFrame(CDocument* pDoc, int bMakeVisible) override;
    // The status bar, while the frame holds it, takes the bottom strip.
    void RecalcLayout(int bNotify = 1) override;
    // The splitter and its panes go first.
    int DestroyWindow() override;

private:
    CEMFSplitter m_wndSplitter;
};

} // namespace qn
