// The control object of a list of rows (a QListWidget).  Rows hold texts,
// or, when the has-strings flag is cleared, the addresses of item objects
// as their item data.  The list sorts new rows by their UTF-8 bytes when its
// style asks for it, keeps tab stops for owner-drawn columns, and can have
// its rows painted by an owner-draw handler.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

#include <memory>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

namespace qn {

class QNQtListBoxDelegate;
struct tagDRAWITEMSTRUCT;
struct tagMEASUREITEMSTRUCT;
struct tagCOMPAREITEMSTRUCT;
struct tagDELETEITEMSTRUCT;

// List-box styles.
enum : unsigned int
{
    LBS_NOTIFY = 0x0001,
    LBS_SORT = 0x0002,
    LBS_HASSTRINGS = 0x0040,
    LBS_MULTIPLESEL = 0x0008,
    LBS_EXTENDEDSEL = 0x0800
};

class CListBox : public CWnd
{
    DECLARE_DYNAMIC(CListBox)
public:
    // The item-data answer for a bad index: the 32-bit -1, widened unsigned.
    static constexpr unsigned long long kNoItemData = 0xFFFFFFFFull;
    // The caret index kept on the widget.
    static constexpr const char* kCaretIndexProperty = "LBCI";

    // Column identifiers: the codes spelled tab0 to tab9.
    enum ListBoxColumnId : unsigned int { kFirstColumnId = 0x74616230u, kLastColumnId = 0x74616239u };
    static int ColumnIdToColumnIndex(unsigned int id);
    static int ColumnIndexToColumnId(int index);

    CListBox();
    ~CListBox() override;

    // The list box builds no widget itself: only a derived class that builds
    // one in CreateMacView can be created in code.
    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    int OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // --- Contents ------------------------------------------------------------

    int GetCount() const;
    // With LBS_SORT the row goes after every row whose text is lower or
    // equal in UTF-8 bytes; otherwise at the end.
    int AddString(const char* lpszItem);
    // index -1 appends; the row, or -1.
    int InsertString(int nIndex, const char* lpszItem);
    // The new count, or -1.
    int DeleteString(unsigned int nIndex);
    void ResetContent();
    // Rows 0 ... count-1 only; a bad index leaves the string as it was.
    void GetText(int nIndex, CString& rString) const;
    // Copies at most nMaxCount - 1 bytes and a zero byte; the bytes copied,
    // or -1 for a bad index.
    int GetText(int nIndex, char* lpszBuffer, int nMaxCount) const;
    // Length in UTF-8 bytes: 0 at the count, -1 for any other bad index.
    int GetTextLen(int nIndex) const;
    unsigned long long GetItemData(int nIndex) const;
    void* GetItemDataPtr(int nIndex) const;
    // 0, or -1 for a bad index.
    int SetItemData(int nIndex, unsigned long long dwItemData);
    int SetItemDataPtr(int nIndex, void* pData);
    // Rows from nStartAfter (included, at least 0) to the last: the first
    // whose text equals the text exactly.
    int FindString(int nStartAfter, const char* lpszItem) const;
    // From nStartAfter to the last, then from the top: ignoring case.
    int FindStringExact(int nIndexStart, const char* lpszFind) const;
    // FindString, then SetCurSel with its result.
    int SelectString(int nStartAfter, const char* lpszItem);

    // --- Selection -----------------------------------------------------------

    // The current row when exactly one row is selected; else -1.
    int GetCurSel() const;
    // -1 clears the current row; 0, or -1 for a bad index.
    int SetCurSel(int nSelect);
    int GetSel(int nIndex) const;
    // index -1 means every row; 1, or -1 for a bad index.
    int SetSel(int nIndex, int bSelect = 1);
    // Clipped to the rows; answers the size of the range as asked.
    int SelItemRange(int bSelect, int nFirstItem, int nLastItem);
    int GetSelCount() const;
    // At most nMaxItems selected rows in ascending order; how many.
    int GetSelItems(int nMaxItems, int* rgIndex) const;
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, int bScroll = 1);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);

    // --- Geometry ------------------------------------------------------------

    int ItemFromPoint(CPoint pt, int& bOutside) const;
    // Right and bottom inclusive; 0, or -1 for a bad index.
    int GetItemRect(int nIndex, LPRECT lpRect) const;
    int GetItemHeight(int nIndex) const;
    // A negative height removes the row's size hint; 1, or -1 for a bad index.
    int SetItemHeight(int nIndex, int cyItemHeight);

    // --- Tab stops -------------------------------------------------------------

    int SetTabStops(int nTabStops, const int* rgTabStops);
    void SetTabStops() {}
    int SetTabStops(const int&) { return 0; }
    int GetNumTabStops() const { return static_cast<int>(m_tabStops.size()); }
    // Copies the first nTabStops stops when that many are stored.
    void GetTabStops(int nTabStops, int* rgTabStops) const;
    // The column-th tab-separated field of a text; empty when it has fewer.
    static CString GetTabValue(const CString& text, int column);

    // --- Owner drawing -------------------------------------------------------

    // Rows are painted by the owner's OnDrawItem from now on.
    void SetupCustomDrawing();
    // Paints one row through DrawItem (called by the row delegate).
    void PaintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const QRect& checkRect);
    // Passes the record to the owner's OnDrawItem.
    virtual void DrawItem(tagDRAWITEMSTRUCT* lpDrawItemStruct);
    virtual void MeasureItem(tagMEASUREITEMSTRUCT*) {}
    virtual int CompareItem(tagCOMPAREITEMSTRUCT*) { return 0; }
    virtual void DeleteItem(tagDELETEITEMSTRUCT*) {}
    virtual int VKeyToItem(unsigned int nKey, unsigned int nIndex);
    virtual int CharToItem(unsigned int nKey, unsigned int nIndex);

    // Hooks for derived list boxes; the base answers 0.
    virtual int OnSetTabStops(int, const int*) { return 0; }
    virtual int OnAddString(int, unsigned long long) { return 0; }
    virtual int OnInsertString(int, unsigned long long) { return 0; }
    virtual int OnDeleteString(int, unsigned long long) { return 0; }
    virtual int OnResetContent(int, unsigned long long) { return 0; }

    // Inert members.
    void SetColumnWidth(int) {}
    void SetColumnWidth(int, int) {}
    void SetHorizontalExtent(int) {}
    int GetHorizontalExtent() const { return 0; }
    int SetAnchorIndex(int) { return 0; }
    int GetAnchorIndex() const { return 0; }
    unsigned int GetLocale() const { return 0; }
    unsigned int SetLocale(unsigned int) { return 0; }
    int InitStorage(int, unsigned int) { return 0; }
    int Dir(unsigned int, const char*) { return 0; }

    // Cleared for a list box whose rows carry item objects.
    bool m_bHasStrings = true;

protected:
    QListWidget* List() const;
    QListWidgetItem* Row(int nIndex) const;

private:
    std::vector<int> m_tabStops;
    std::unique_ptr<QNQtListBoxDelegate> m_pDelegate;
};

} // namespace qn
