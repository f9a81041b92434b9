// The list a console combo box unrolls: a pop-up window over the field with
// the current row centred on it, like a pop-up menu, kept on the screen's
// work area, with an optional scroll bar and optional up and down buttons
// that scroll one row at a time with auto-repeat.  Choosing a row, Escape,
// a right click or losing the activation closes it; the owner combo box
// tells its parent.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

class CMCComboBox;
class CMCListBox;
class CMCRepButton;
class CMCScrollBar;

class CMCPopUnrollWnd : public CWnd
{
    DECLARE_DYNAMIC(CMCPopUnrollWnd)
public:
    // Where the pop-up, its list and its parts go for a combo box field at
    // `combo` (screen coordinates).
    struct Layout
    {
        CRect popup;   // screen coordinates
        CRect list;    // the pop-up's client coordinates, as the others
        CRect scroll;  // empty when the scroll bar is hidden
        CRect up;      // empty when the buttons are hidden
        CRect down;
        int topRow = 0;
        int buttonHeight = 0;
        bool scrollShown = false;
    };
    struct Sizes
    {
        int width = 0;          // the pop-up width without the scroll bar
        int count = 0;          // rows of the list
        int selection = -1;     // the list's current row
        int visibleRows = 9;
        int itemHeight = 14;
        int buttonHeight = 12;
        int scrollWidth = 11;
        bool buttons = false;
        bool scroll = true;
    };
    static Layout ComputeLayout(const CRect& combo, const Sizes& sizes, const CRect& workArea);
    // The screen's work area (the full screen when the system refuses).
    static CRect WorkArea();

    CMCPopUnrollWnd();
    ~CMCPopUnrollWnd() override;

    // The window with its list, scroll bar and buttons, owned by the combo
    // box; FALSE when a part cannot be made.
    int Create(CMCComboBox* owner);

    void SetMCIDs(int list, int scroll, int up, int down);
    void ChangeSizes(int buttonHeight, int itemHeight, int visibleRows, int scrollWidth);
    // Before Create.
    void SetUseBtnUpDown(int use);
    void SetUseScroll(int use);
    void SetRectangles(CRect comboScreenRect);
    void SetScroll();
    void CheckDisableButtons();

    // Shown over the owner's field, the current row remembered, as the
    // framework's mouse locker; hidden again with the locker restored.
    void Unroll();
    void Roll();
    bool IsUnrolled() const { return m_bShown; }

    CMCListBox* GetList() const { return m_pList; }
    CMCScrollBar* GetScrollBar() const { return m_pScroll; }
    CMCRepButton* GetUpButton() const { return m_pUp; }
    CMCRepButton* GetDownButton() const { return m_pDown; }
    int GetVisibleRows() const { return m_nVisibleRows; }
    int GetItemHeight() const { return m_nItemHeight; }
    int GetListID() const { return m_nListID; }
    int GetScrollID() const { return m_nScrollID; }
    int GetUpID() const { return m_nUpID; }
    int GetDownID() const { return m_nDownID; }
    CMCComboBox* GetOwnerCombo() const { return m_pOwnerCombo; }
    void SetOwnerCombo(CMCComboBox* owner) { m_pOwnerCombo = owner; }

    int OnCommand(WPARAM wParam, LPARAM lParam) override;
    int OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags) override;
    void OnRButtonDown(unsigned int nFlags, CPoint point) override;
    void OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized) override;
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnDestroy() override;
    void InstallHandlers() override;

private:
    // Hides the pop-up; with `report`, the owner's parent hears
    // CBN_SELENDCANCEL.
    void Cancel(bool report);
    void Choose();
    void ApplyTopRow(int top);
    Sizes CurrentSizes() const;

    CMCComboBox* m_pOwnerCombo = nullptr;
    int m_nListID = -1;
    int m_nScrollID = 0;
    int m_nUpID = -1;
    int m_nDownID = -1;
    int m_nButtonHeight = 12;
    int m_nItemHeight = 14;
    int m_nVisibleRows = 9;
    int m_nScrollWidth = 11;
    int m_nRememberedSelection = -1;
    CMCListBox* m_pList = nullptr;
    CMCRepButton* m_pUp = nullptr;
    CMCRepButton* m_pDown = nullptr;
    CMCScrollBar* m_pScroll = nullptr;
    int m_bUseButtons = 0;
    int m_bUseScroll = 1;
    bool m_bShown = false;
    bool m_bLocking = false;
    CWnd* m_pSavedLocker = nullptr;
};

} // namespace qn
