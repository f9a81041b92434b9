// The control object of a multi-column report list (a QTableWidget laid
// out by a form).  The form fixes the columns; the program adds and removes
// rows, writes cell texts, attaches a value to each row and works with the
// selection.  The other list-view members act on nothing.
#pragma once

#include "Mac/MacMFC/Core/Position.h"
#include "Mac/MacMFC/Window/Wnd.h"

class QTableWidget;

namespace qn {

struct tagDRAWITEMSTRUCT;

// List-view flags.
enum : unsigned int
{
    LVIS_SELECTED = 0x0002,
    LVNI_SELECTED = 0x0002,
    LVFI_PARTIAL = 0x0008
};

// A list-view item record.
struct tagLVITEMA
{
    unsigned int mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    unsigned int state = 0;
    unsigned int stateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    long long lParam = 0;
};
using LVITEM = tagLVITEMA;

// A list-view search record; only the flags and the text are read.
struct tagLVFINDINFOA
{
    unsigned int flags = 0;
    const char* psz = nullptr;
    long long lParam = 0;
    POINT pt = {0, 0};
    unsigned int vkDirection = 0;
};
using LVFINDINFO = tagLVFINDINFOA;

class CListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl();
    ~CListCtrl() override;

    // The class builds no widget: creation in code fails.
    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    virtual int CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                         unsigned int nID);
    using CWnd::CreateEx;
    void SetControlAction() override {}
    void OnNcDestroy() override;
    int OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void DrawItem(tagDRAWITEMSTRUCT*) {}

    // --- Rows and cells --------------------------------------------------------

    // An empty row at nItem with its text in column 0; nItem, or -1 (also
    // for -1, which inserts nothing).
    int InsertItem(int nItem, const char* lpszItem);
    int InsertItem(const LVITEM* pItem);
    int InsertItem(unsigned int nMask, int nItem, const char* lpszItem, unsigned int nState,
                   unsigned int nStateMask, int nImage, long long lParam);
    int InsertItem(int nItem, const char* lpszItem, int nImage);
    // A text that reads as a base-10 integer is stored as that integer.
    // FALSE for a row or column outside the table.
    int SetItemText(int nItem, int nSubItem, const char* lpszText);
    int SetItem(const LVITEM* pItem);
    // With a buffer: at most nLen - 1 bytes and a zero byte, the bytes
    // copied; without one: the text's length in characters.
    int GetItemText(int nItem, int nSubItem, char* lpszText, int nLen) const;
    CString GetItemText(int nItem, int nSubItem) const;
    // Stores a new[]-allocated copy of the cell's text in pItem->pszText,
    // which the caller deletes.
    int GetItem(LVITEM* pItem) const;
    unsigned long long GetItemData(int nItem) const;
    int SetItemData(int nItem, unsigned long long dwData);
    int GetItemCount() const;
    int DeleteItem(int nItem);
    int DeleteAllItems();
    // The first cell found after row nStart (a containment match ignoring
    // case with LVFI_PARTIAL, else an exact one); -1 when none.
    int FindItem(const LVFINDINFO* pFindInfo, int nStart = -1) const;

    // --- Selection -------------------------------------------------------------

    int SetItemState(int nItem, unsigned int nState, unsigned int nMask);
    int GetNextItem(int nItem, int nFlags) const;
    unsigned int GetSelectedCount() const;
    // Positions are row numbers plus 1; 0 ends the iteration.
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;

    // --- Inert members ---------------------------------------------------------

    int GetItemRect(int, LPRECT, unsigned int) const { return 0; }
    int GetSubItemRect(int, int, int, RECT&) const { return 0; }
    int GetViewRect(LPRECT) const { return 0; }
    int GetOrigin(LPPOINT) const { return 0; }
    int GetItemPosition(int, LPPOINT) const { return 0; }
    int SetItemPosition(int, POINT) { return 0; }
    int HitTest(CPoint, unsigned int* pFlags = nullptr) const
    {
        if (pFlags != nullptr)
            *pFlags = 0;
        return 0;
    }
    int SubItemHitTest(void*) { return 0; }
    int InsertColumn(int, const char*, int = 0, int = -1, int = -1) { return 0; }
    int DeleteColumn(int) { return 0; }
    int GetColumnWidth(int) const { return 0; }
    int SetColumnWidth(int, int) { return 0; }
    int SetItem(int, int, unsigned int, const char*, int, unsigned int, unsigned int, long long) { return 0; }
    int SetItemState(int, LVITEM*) { return 0; }
    unsigned int GetItemState(int, unsigned int) const { return 0; }
    void SetItemCount(int) {}
    int SortItems(int (*)(long long, long long, long long), long long) { return 0; }
    unsigned int GetCallbackMask() const { return 0; }
    int SetCallbackMask(unsigned int) { return 0; }
    unsigned int GetBkColor() const { return 0; }
    int SetBkColor(unsigned int) { return 0; }
    unsigned int GetTextColor() const { return 0; }
    int SetTextColor(unsigned int) { return 0; }
    unsigned int GetTextBkColor() const { return 0; }
    int SetTextBkColor(unsigned int) { return 0; }
    void* GetImageList(int) const { return nullptr; }
    void* SetImageList(void*, int) { return nullptr; }
    CWnd* GetToolTips() const { return nullptr; }
    CWnd* SetToolTips(CWnd*) { return nullptr; }
    CWnd* EditLabel(int) { return nullptr; }
    CWnd* GetEditControl() const { return nullptr; }
    int GetStringWidth(const char*) const { return 0; }
    int EnsureVisible(int, int) { return 0; }
    int Scroll(CSize) { return 0; }
    int RedrawItems(int, int) { return 0; }
    int Arrange(unsigned int) { return 0; }
    int GetTopIndex() const { return 0; }
    int GetCountPerPage() const { return 0; }
    unsigned int SetExtendedStyle(unsigned int) { return 0; }
    unsigned int GetExtendedStyle() const { return 0; }
    int SetHotItem(int) { return 0; }
    int GetHotItem() const { return 0; }
    unsigned int SetHoverTime(unsigned int) { return 0; }
    unsigned int GetHoverTime() const { return 0; }
    int SetSelectionMark(int) { return 0; }
    int GetSelectionMark() const { return 0; }
    CSize ApproximateViewRect(CSize = CSize(-1, -1), int = -1) const { return CSize(0, 0); }

private:
    QTableWidget* Table() const;
    bool IsRow(int nItem) const;
    bool IsRowSelected(int nItem) const;
    // The first selected row after nAfter; -1 when none.
    int NextSelectedRow(int nAfter) const;
};

} // namespace qn
