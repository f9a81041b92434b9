// The splitter of a score editor frame: one score view, or two panes of it
// (the page images and the score), one above the other (rows) or side by
// side (columns).  So far the least of it: not a window yet, only the pane
// views in creation order, the orientation and the split mode; the
// arrangements of the two panes are recorded (qn::RecordStandInCall) and
// change nothing yet.
#pragma once

#include <vector>

namespace qn {

class CView;

class CEMFSplitter
{
public:
    // 1: the panes stand side by side (columns); otherwise rows.
    int GetOrientation() const { return m_nOrientation; }
    void SetOrientation(int orientation) { m_nOrientation = orientation; }
    bool HasColumns() const { return m_nOrientation == 1; }
    int GetSplitMode() const { return m_nSplitMode; }
    void SetSplitMode(int mode) { m_nSplitMode = mode; }

    // Panes in creation order (at most two).
    bool AddPane(CView* view);
    void RemovePane(CView* view);
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    // The pane's position in creation order, or -1.
    int GetPanePosition(const CView* view) const;
    // Rows: row r is the r-th pane; columns: column c is the c-th pane.
    // Null outside the grid.
    CView* GetPane(int row, int column) const;
    int GetRowCount() const { return HasColumns() ? 1 : GetPaneCount(); }
    int GetColumnCount() const { return HasColumns() ? GetPaneCount() : 1; }

    void ShowNormalizet2Views();
    void ShowTiffOnly();
    void CloseTopView();

private:
    int m_nOrientation = 0;
    int m_nSplitMode = 0;
    std::vector<CView*> m_panes;
};

} // namespace qn
