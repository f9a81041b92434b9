// The control object of a drop-down list (a QComboBox, or the editable
// QNQtEditComboBox of the forms).  Items hold texts, or, in an owner-drawn
// combo box (no CBS_HASSTRINGS), item objects that insert their own entry.
// A value attached to an item lives in the item's user role, so it stays
// with its item when items are inserted or removed before it.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

class QComboBox;

namespace qn {

struct tagDRAWITEMSTRUCT;
struct tagMEASUREITEMSTRUCT;
struct tagCOMPAREITEMSTRUCT;
struct tagDELETEITEMSTRUCT;

// Combo-box styles.
enum : unsigned int
{
    CBS_DROPDOWN = 0x0002,
    CBS_DROPDOWNLIST = 0x0003,
    CBS_SORT = 0x0100,
    CBS_HASSTRINGS = 0x0200
};

// An entry of an owner-drawn combo box: it puts its own icon, text and
// colour into the Qt combo box.
class QNQtComboBoxItem
{
public:
    virtual ~QNQtComboBoxItem() = default;
    virtual void InsertSelf(QComboBox* combo, int index) const = 0;
};

class CComboBox : public CWnd
{
    DECLARE_DYNAMIC(CComboBox)
public:
    // The item-data answer for a bad index: the 32-bit -1, widened unsigned.
    static constexpr unsigned long long kNoItemData = 0xFFFFFFFFull;

    CComboBox();
    ~CComboBox() override;

    // A rectangle taller than 20 is cut to 20; CBS_HASSTRINGS is added.
    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                      void* lpParam) override;
    int OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int GetCount() const;
    // index in 0 ... count (count appends); the index, or -1.  Without
    // CBS_HASSTRINGS the argument is a QNQtComboBoxItem*.
    int InsertString(int nIndex, const char* lpszString);
    int AddString(const char* lpszString);
    // The new count, or -1 for an index beyond the last item.
    int DeleteString(unsigned int nIndex);
    void ResetContent();

    // For the kind "ComE" the stored selection (-1); else the current item.
    int GetCurSel() const;
    // -1 clears the selection; an index outside -1 ... count-1 answers -1.
    int SetCurSel(int nSelect);
    // The same on a combo-box widget, bound to a window object or not.
    static int SetCurSel(QComboBox* combo, int nSelect);

    // Copies at most nMaxCount - 1 bytes of the item's text and a zero byte;
    // the bytes copied, or -1 for a bad index (the buffer is not touched).
    int GetLBText(int nIndex, char* lpszText, int nMaxCount) const;
    // The item's whole text; a bad index leaves the string empty.
    int GetLBText(int nIndex, CString& rString) const;
    // Length of the item's text in UTF-8 bytes, or in UTF-16 units; -1 for a bad index.
    int GetLBTextMaxUtf8Len(int nIndex) const;
    int GetLBTextLen(int nIndex) const;

    // The first item after nStartAfter whose UTF-8 text equals the text byte
    // for byte; no wrap-around.
    int FindString(int nStartAfter, const char* lpszString) const;
    // Searches after nStartAfter, then from the top, and selects the first
    // exact match.
    int SelectString(int nStartAfter, const char* lpszString);

    unsigned long long GetItemData(int nIndex) const;
    void* GetItemDataPtr(int nIndex) const;
    // 1, or -1 when there is no item at the index.
    int SetItemData(int nIndex, unsigned long long dwItemData);
    int SetItemDataPtr(int nIndex, void* pData);

    // On an editable combo box limits its text; FALSE without a line edit.
    int LimitText(int nMaxChars);
    void SetItemEnabled(int nIndex, bool bEnable);
    int GetDroppedState() const;
    // Index -1 only: the height is added to the control's height.
    int SetItemHeight(int nIndex, unsigned int cyItemHeight);
    int GetItemHeight(int nIndex) const;

    // Inert members.
    unsigned int GetEditSel() const { return 0xFFFFFFFFu; }
    int SetEditSel(int, int) { return 0; }
    void Clear() {}
    void Copy() {}
    void Cut() {}
    void Paste() {}
    void ShowDropDown(int = 1) {}
    void SetHorizontalExtent(unsigned int) {}
    void GetDroppedControlRect(LPRECT) const {}
    int FindStringExact(int, const char*) const { return -1; }
    int Dir(unsigned int, const char*) { return -1; }
    int SetExtendedUI(int = 1) { return -1; }
    int GetExtendedUI() const { return 0; }
    int GetTopIndex() const { return -1; }
    int SetTopIndex(int) { return -1; }
    int InitStorage(int, unsigned int) { return -1; }
    int SetDroppedWidth(unsigned int) { return -1; }
    int GetDroppedWidth() const { return -1; }
    unsigned int GetLocale() const { return 0; }
    unsigned int SetLocale(unsigned int) { return 0; }
    unsigned int GetHorizontalExtent() const { return 0; }

    // Owner-draw hooks; the base does nothing.
    virtual void DrawItem(tagDRAWITEMSTRUCT*) {}
    virtual void MeasureItem(tagMEASUREITEMSTRUCT*) {}
    virtual int CompareItem(tagCOMPAREITEMSTRUCT*) { return 0; }
    virtual void DeleteItem(tagDELETEITEMSTRUCT*) {}

private:
    QComboBox* Combo() const;
    bool IsComboKind() const;
    bool HasStrings() const;
    bool IsValidIndex(int nIndex) const;

    // Answered by GetCurSel for the kind "ComE"; nothing changes it.
    int m_nStoredSelection = -1;
};

} // namespace qn
