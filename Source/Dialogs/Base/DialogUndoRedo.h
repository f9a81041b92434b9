// The undo and redo history drop-down of the main window's undo and redo
// buttons: a pop-up list of the history's captions under the button.  The
// pointer going down the list selects every row from the top to the one
// under it and counts them beneath; a click undoes or redoes that many steps
// of the document at once and closes the list.  Losing the activation closes
// it without a change.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Core/Geometry.h"

#include <functional>

namespace qn {

class CDialogUndoRedo;
class CMainFrame;
class LambdaEventFilter;

// The list of the drop-down: it behaves like a menu (the selection follows
// the pointer, a click chooses) and tells its owner directly.
class CMenuListBox : public CListBox
{
public:
    explicit CMenuListBox(CDialogUndoRedo* owner) : m_pOwner(owner) {}
    // Point in the list's coordinates.
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    // Marks the press handled: Qt's own selection does not run.
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    // The last row the pointer chose; -1 after the pointer left above the list.
    int GetNumOfSelected() const { return m_nLastRow; }

private:
    // The row under a point at or below the list's top: the last row for a
    // point below every row; -1 for an empty list.
    int RowAt(CPoint point) const;
    // Selects rows 0 to `row` and deselects the others, signals blocked.
    void SelectUpTo(int row);

    CDialogUndoRedo* m_pOwner;
    int m_nLastRow = 0;
};

class CDialogUndoRedo : public CDialog
{
    DECLARE_DYNAMIC(CDialogUndoRedo)
public:
    static constexpr unsigned int kUndoHistory = 57643;
    static constexpr unsigned int kRedoHistory = 57644;
    static constexpr int kWidth = 200;
    // Rows shown at most, besides the one of the status text.
    static constexpr int kMaxRows = 30;
    // Added to the rows' height: the status text's margins.
    static constexpr int kExtraHeight = 19;
    static constexpr unsigned int kTemplate = 25003;
    // The list of captions and the count of steps under it.
    static constexpr int kListBox = 35018;
    static constexpr int kStatusText = 35019;

    // Undoes (kUndoHistory) or redoes (kRedoHistory) that many steps of the
    // document the list acts on, lays it out and updates its views; false
    // when there is no such document.
    using HistoryStep = std::function<bool(unsigned int mode, int steps)>;

    explicit CDialogUndoRedo(CWnd* pParent = nullptr);
    ~CDialogUndoRedo() override;
    void SetMainFrame(CMainFrame* frame) { m_pMainFrame = frame; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    // Who carries out a choice (the main window, for its last active score
    // view); none: choosing does nothing.
    void SetHistoryStep(HistoryStep step) { m_historyStep = std::move(step); }
    // The list of the created window; null before Create.
    CListBox* GetListBox();
    CMenuListBox& GetMenuListBox() { return m_list; }
    // Moves it (once created) to the button's bottom-left corner: kWidth
    // wide and (min(length, kMaxRows) + 1) list rows plus kExtraHeight high.
    void SizeOnListLength(CRect* buttonRect, int length);
    // The height of one row of its list.
    int GetItemHeight() const { return m_nItemHeight; }
    // Where SizeOnListLength put it.
    CRect GetPlacement() const { return m_placement; }

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized) override;
    // The list's report of the rows chosen so far: `row` -1 empties the
    // count, otherwise it shows row + 1 actions of the mode.
    void ShowChosenCount(int row);
    // Carries out the list's last row: row + 1 steps of the mode, then
    // closes with IDOK; nothing (and stays open) without a document.
    void OnLbnSelchangeListUndoredo();
    // How the list was closed last: IDOK after a choice, IDCANCEL when it
    // lost the activation; 0 while shown.
    int GetCloseCode() const { return m_nCloseCode; }

    // The history shown: kUndoHistory or kRedoHistory.
    unsigned int m_nID = kUndoHistory;

private:
    void Close(int code);

    CMainFrame* m_pMainFrame = nullptr;
    CMenuListBox m_list;
    HistoryStep m_historyStep;
    LambdaEventFilter* m_pFilter = nullptr;
    int m_nItemHeight = 16;
    int m_nCloseCode = 0;
    CRect m_placement{0, 0, 0, 0};
};

} // namespace qn
