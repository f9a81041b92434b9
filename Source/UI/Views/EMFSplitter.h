// The splitter of a score editor frame.  It always holds two panes of the
// score view: the scan pane, which draws the page images of the score, and
// the score pane.  In split mode 0 the scan pane lies above the score pane
// (two rows), in mode 1 right of it (two columns).  The scan pane is the
// "top view": closing it gives the whole length to the score pane, and
// reopening it gives it a share of the length again.
//
// The splitter stamps on every pane view its pane index and the pane count
// whenever it makes or deletes a pane: rows are numbered top down, columns
// from the right, so that the scan pane is pane 0 of 2.
//
// Each pane has scroll bars of its own (the frame's bars serve a lone view),
// so that the two panes keep their own scroll positions.
//
// In the overlay (mode 2) the score pane takes the whole client area and
// draws the page images over the score; the ratio is then the images'
// opacity, so that the view modes read it as in mode 0: 0 the score alone,
// 1 the scan alone.
#pragma once

#include "Mac/MacMFC/Controls/SplitterWnd.h"

#include <QtCore/QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace qn {

class CScrollBar;

// What the splitter writes into a pane view: its index among the panes and
// the pane count (0 and 0 for a view outside a splitter).
class CEMFSplitterPane
{
public:
    virtual ~CEMFSplitterPane() = default;
    virtual void SetPane(int index, int count) = 0;
    // The overlay began or ended; while it lasts the pane draws the page
    // images over the score at the opacity `scanShare` (0 to 1).
    virtual void SetOverlay(bool on, float scanShare)
    {
        (void)on;
        (void)scanShare;
    }
};

class CEMFSplitter : public CSplitterWnd
{
    DECLARE_DYNAMIC(CEMFSplitter)
public:
    // Split modes: the scan pane above the score pane, right of it, or the
    // page images over the score in one pane.
    static constexpr int kSplitRows = 0;
    static constexpr int kSplitColumns = 1;
    static constexpr int kSplitOverlay = 2;
    // The window message that reopens the top view to wParam pixels.
    static constexpr unsigned int kSplitPanesMessage = 0x800;
    // The style the editor frame makes its splitter with: child, visible,
    // both scroll bars, dynamic split.
    static constexpr unsigned int kEditorStyle = 0x50300001;
    // Pixels left to the score pane when the scan pane is shown alone.
    static constexpr int kScoreStrip = 40;

    CEMFSplitter();
    ~CEMFSplitter() override;

    // The dynamic splitter with both rows made, and the hook that keeps an
    // early arrangement of the panes (see Arrange).
    int Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
               unsigned int dwStyle = kEditorStyle, unsigned int nID = kFirstPaneId) override;

    int GetSplitMode() const { return m_nSplitMode; }
    // The panes stand side by side (mode 1).
    bool HasColumns() const { return m_nSplitMode == kSplitColumns; }

    // The Qt splitter's ratio: the share of its first widget (the top row,
    // or the left column).
    virtual void SetSplitPos(float ratio);
    virtual float GetSplitPos() const;
    // Gives the scan pane nothing.
    void CloseTopView() override;
    // Gives the scan pane `pixels` of the extent (width side by side, else
    // height), at most 95 percent.
    void ReopenTopView(int pixels) override;
    // Splits at `position`: a column split side by side, else a row split.
    virtual void Split(int position);
    // Reopens the top view to wParam pixels; 0.  The handler of the window
    // message kSplitPanesMessage.
    virtual LRESULT OnSplitENFPanes(WPARAM wParam, LPARAM lParam);
    // Score and scan at half the extent each.
    void ShowNormalizet2Views();
    // The scan pane takes all but a strip of the extent.
    void ShowTiffOnly();
    // Side by side (scan pane right) and stacked (scan pane above).  Out of
    // the overlay both first show score and scan at half the extent.
    void MakeVertical();
    void MakeHorizontal();
    // The overlay: the scan pane hidden, the score pane over the whole area
    // with the images at half opacity.
    void MakeOverlay();

    int CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) override;
    void DeleteView(int row, int col) override;
    void SetScrollStyle(unsigned int dwStyle) override;

    // The pane's own scroll bar (SB_HORZ 0, SB_VERT 1), or null for a window
    // that is no pane of this splitter.
    CScrollBar* GetPaneScrollBar(const CWnd* pane, int nBar) const;
    // The pane count and the pane's index, written into every pane view.
    void NumberPanes();

    DECLARE_MESSAGE_MAP()

private:
    struct PaneBars
    {
        QPointer<QWidget> box;
        std::unique_ptr<CScrollBar> bars[2];
    };

    // The client length the ratio divides: width side by side, else height.
    int Extent() const;
    // The ratio that gives the scan pane `pixels` of the extent (at most 95
    // percent of it).
    float RatioFor(int pixels) const;
    // Runs an arrangement of the panes.  One made before the splitter is
    // shown (when its size is not the window's yet) is made again whenever
    // the splitter gets a new size, until the user moves the divider or
    // another arrangement is made on the shown splitter.
    void Arrange(std::function<void()> step);
    // Puts the pane's widget into a box with the pane's own scroll bars.
    void AddPaneBars(CWnd* pane);
    // The pane views in row order (column order side by side).
    std::vector<CWnd*> Panes() const;
    // After the divider turned to `mode`: the pane at (0, 0) before moves to
    // the second place, the other pane to (0, 0); the panes are numbered
    // and show their bars.
    void PlaceTurnedPanes(int mode, CWnd* moved, CWnd* first);

    // Back to stacked panes from the overlay, score and scan at half each.
    void LeaveOverlay();
    // The score pane hears of the overlay's state and opacity.
    void TellOverlay();

    int m_nSplitMode = kSplitRows;
    // The images' opacity in the overlay.
    float m_fOverlayShare = 0.5f;
    std::function<void()> m_pendingArrangement;
    // Watches the Qt splitter's size for a pending arrangement; it goes with
    // this object even when Qt deletes the splitter's widget later.
    QPointer<QObject> m_pArrangeFilter;
    std::map<const CWnd*, PaneBars> m_paneBars;
};

} // namespace qn
