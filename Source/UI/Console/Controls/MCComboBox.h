// The console's own combo box: a selection field (a static, or an edit with
// an unroll button) whose list unrolls in a pop-up over it
// (`MCPopUnrollWnd.h`).  Its parent hears CBN_SELCHANGE, CBN_SELENDOK,
// CBN_SELENDCANCEL, CBN_EDITCHANGE and CBN_KILLFOCUS through its own
// OnCommand (MAKEWPARAM(identifier, code), the combo box's widget).  Its
// children take identifiers from the combo box's n: edit 2n + 1, static
// 2n + 2, unroll button 2n + 3, list 2n + 4, scroll bar 2n + 5, up and down
// buttons 2n + 6 and 2n + 7.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

class CComboBox;
class CEdit;
class CMCComboButton;
class CMCListBox;
class CMCPopUnrollWnd;
class CMCStatic;

class CMCComboBox : public CWnd
{
    DECLARE_DYNAMIC(CMCComboBox)
public:
    // The notifications, as the framework's combo box numbers them.
    enum : unsigned int
    {
        kSelChange = 1,
        kKillFocus = 4,
        kEditChange = 5,
        kSelEndOk = 9,
        kSelEndCancel = 10
    };
    static constexpr unsigned int kSimple = 1;     // CBS_SIMPLE: an edit
    static constexpr unsigned int kDropDown = 2;   // CBS_DROPDOWN: an edit
    static constexpr unsigned int kSort = 0x100;   // CBS_SORT
    static constexpr unsigned int kNormalUnroll = 148;
    static constexpr unsigned int kPressedUnroll = 150;

    CMCComboBox();
    ~CMCComboBox() override;

    int Create(unsigned int style, const RECT& rect, CWnd* parent, unsigned int id);
    void SetUseBtnUnroll(int use);
    void ConstructEditOrStatic();
    void SetRectangles(CRect screenRect);
    void ChangeSizes(int buttonWidth, int second, int popButtonHeight, int itemHeight, int visibleRows,
                     int scrollWidth);
    void SetPopUnrollWndWidth(int width);
    int GetPopUnrollWndWidth() const;
    int SetItemHeight(int index, unsigned int height);
    int SetCurSel(int index);
    void CopyData(CComboBox* from);
    int SetDlgCtrlID(int n);
    int SubclassDlgItem(unsigned int id, CWnd* parent);
    void SetTextAlign(unsigned int align);
    CMCListBox* CheckLstItems() const;
    // CBN_SELCHANGE to the parent; on hiding the pop-up, CBN_SELENDOK with
    // the row shown (index 0 or more), else CBN_SELENDCANCEL.
    void SelectionChanged();
    void OnUnrollWndHide(int index);
    // Unrolls the list over the field.
    void ShowPopup();

    // Forwarded to the list (0, or -1 where noted, without one).
    void ResetContent();
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(unsigned int index);
    int FindString(int startAfter, const char* text) const;
    int FindStringExact(int startAfter, const char* text) const;  // -1
    int SelectString(int startAfter, const char* text);
    int SetItemData(int index, unsigned long long data);
    int SetItemDataPtr(int index, void* data);
    unsigned long long GetItemData(int index) const;
    void* GetItemDataPtr(int index) const;
    int GetCount() const;
    int GetCurSel() const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    void GetLBText(int index, CString& text) const;
    int InitStorage(int items, unsigned int bytes);  // -1

    // The parent's notification.
    void Notify(unsigned int code);

    int OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    int GetControlId() const { return m_nID; }
    unsigned int GetComboStyle() const { return m_nStyle; }
    CEdit* GetEdit() const { return m_pEdit; }
    CMCStatic* GetStatic() const { return m_pStatic; }
    CMCComboButton* GetUnrollButton() const { return m_pUnroll; }
    CMCPopUnrollWnd* GetPopUnrollWnd() const { return m_pPopup; }
    int GetUnrollButtonWidth() const { return m_nButtonWidth; }

private:
    bool HasEdit() const { return (m_nStyle & 0xF) == kSimple || (m_nStyle & 0xF) == kDropDown; }
    CWnd* Field() const;

    int m_nID = 0;
    unsigned int m_nStyle = 0;
    CEdit* m_pEdit = nullptr;
    CMCStatic* m_pStatic = nullptr;
    CMCComboButton* m_pUnroll = nullptr;
    CMCPopUnrollWnd* m_pPopup = nullptr;
    int m_bUseUnroll = 0;
    int m_nPopupWidth = 0;
    int m_nButtonWidth = 14;
    int m_nSecondSize = 14;
};

} // namespace qn
