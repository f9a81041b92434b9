// The undo and redo history drop-down of the main window's undo and redo
// buttons: a pop-up list of the history's captions under the button.  So far
// the least of it: the list, which history it shows, its place and size under
// the button; choosing a row undoes nothing yet (a modal run is recorded and
// answered through the modal seam).
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CListBox;
class CMainFrame;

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

    explicit CDialogUndoRedo(CWnd* pParent = nullptr);
    void SetMainFrame(CMainFrame* frame) { m_pMainFrame = frame; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    // The list of the created window; null before Create.
    CListBox* GetListBox();
    // Moves it (once created) to the button's bottom-left corner: kWidth
    // wide and (min(length, kMaxRows) + 1) list rows plus kExtraHeight high.
    void SizeOnListLength(CRect* buttonRect, int length);
    // The height of one row of its list.
    int GetItemHeight() const { return m_nItemHeight; }
    // Where SizeOnListLength put it.
    CRect GetPlacement() const { return m_placement; }
    // Records "CDialogUndoRedo::DoModal(<history>)", then runs.
    int DoModal() override;

    // The history shown: kUndoHistory or kRedoHistory.
    unsigned int m_nID = kUndoHistory;

private:
    CMainFrame* m_pMainFrame = nullptr;
    int m_nItemHeight = 16;
    CRect m_placement{0, 0, 0, 0};
};

} // namespace qn
