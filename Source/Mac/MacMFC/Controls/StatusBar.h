// A status bar: a row of panes, each with an identifier, a style, a text
// width and a text.  Pane indices are checked: an index outside 0 … count-1
// reads as an empty pane and changes nothing.
#pragma once

#include "Mac/MacMFC/Controls/ControlBar.h"
#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

enum StatusPaneStyle : unsigned int {
    SBPS_NORMAL = 0x0000,
    SBPS_DISABLED = 0x04000000,
    SBPS_STRETCH = 0x08000000,
};

class CStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CStatusBar)
public:
    static constexpr unsigned int kSetTextMessage = 0x401;   // SB_SETTEXT
    static constexpr unsigned int kSetMinHeightMessage = 0x408;

    CStatusBar();
    ~CStatusBar() override;

    // The window of a status bar is never made: both answer FALSE.
    virtual int Create(CWnd* pParentWnd, unsigned int dwStyle, unsigned int nID);
    virtual int CreateEx(CWnd* pParentWnd, unsigned int dwCtrlStyle, unsigned int dwStyle, unsigned int nID);
    using CWnd::Create;
    using CWnd::CreateEx;

    // One pane per identifier, each with an empty text; FALSE for a null
    // list with a positive count.
    int SetIndicators(const unsigned int* lpIDArray, int nIDCount);
    int AllocElements(int nElements, int cbElement) override;
    int PreCreateWindow(CREATESTRUCT& cs) override;

    int CommandToIndex(unsigned int nIDFind) const;
    unsigned int GetItemID(int nIndex) const;
    unsigned int GetPaneStyle(int nIndex) const;
    CString GetPaneText(int nIndex) const;
    // FALSE, with the string left alone, for an index out of range.
    int GetPaneText(int nIndex, CString& rString) const;
    // FALSE, with the outputs left alone, for an index out of range.
    int GetPaneInfo(int nIndex, unsigned int& nID, unsigned int& nStyle, int& cxWidth) const;
    // A null text is an empty one; FALSE for an index out of range.
    int SetPaneText(int nIndex, const char* lpszNewText, int bUpdate = 1);
    int SetPaneStyle(int nIndex, unsigned int nStyle);
    int SetPaneInfo(int nIndex, unsigned int nID, unsigned int nStyle, int cxWidth);
    // Whether the pane's text still has to be shown; FALSE out of range.
    int IsPanePending(int nIndex) const;
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    int GetMinHeight() const { return m_nMinHeight; }

    // The window texts are the text of the pane with identifier 0.
    virtual LRESULT OnSetText(WPARAM, LPARAM lParam);
    // Copies at most nMaxCount - 1 bytes and a terminating zero; answers
    // the bytes copied plus 1, 0 for a size of 0 or no buffer.
    virtual LRESULT OnGetText(WPARAM nMaxCount, LPARAM lpBuffer);
    virtual LRESULT OnGetTextLength(WPARAM, LPARAM);
    virtual LRESULT OnSetMinHeight(WPARAM wParam, LPARAM);

    CSize CalcFixedLayout(int, int) override { return CSize(0, 0); }
    void OnUpdateCmdUI(CFrameWnd*, int) override {}
    void UpdateAllPanes(int, int) {}

    // The client area, unless the default answers the size grip (HTBOTTOMRIGHT).
    unsigned int OnNcHitTest(CPoint point) override;
    // Adds the inside rectangle, 2 pixels higher at the top, to the client rectangle.
    virtual void OnNcCalcSize(int bCalcValidRects, LPRECT lpClientRect);
    // A changed border lets the window's frame be recalculated.
    void OnBarStyleChange(unsigned int dwOldStyle, unsigned int dwNewStyle) override;
    // The control bar's, with the border bits cleared for the call.
    void OnWindowPosChanging(tagWINDOWPOS* lpWndPos) override;
    void OnPaint() override;
    void OnNcPaint() override { EraseNonClient(); }

    DECLARE_MESSAGE_MAP()

private:
    struct Pane
    {
        unsigned int nID = 0;
        int cxText = 0;
        unsigned int nStyle = 0;
        unsigned int nFlags = 0;   // bit 0: the text still has to be shown
        CString strText;
    };
    static constexpr unsigned int kPending = 0x1;

    const Pane* PaneAt(int nIndex) const;
    Pane* PaneAt(int nIndex);
    // Sets the pane's text again and shows it.
    void RefreshPane(int nIndex);

    std::vector<Pane> m_panes;
    int m_nMinHeight = 0;
};

// The common control behind a status bar; it is never created, so every
// query answers nothing.
class CStatusBarCtrl : public CWnd
{
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    CStatusBarCtrl() = default;

    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    virtual int CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                         unsigned int nID);
    using CWnd::Create;
    using CWnd::CreateEx;
    // Writes an empty text into a buffer of nMaxCount bytes (nothing for 0).
    int GetText(char* lpszText, int nMaxCount, int nPane, int* pType = nullptr) const;
    CString GetText(int nPane, int* pType = nullptr) const;
    int GetTextLength(int nPane, int* pType = nullptr) const;
    int GetBorders(int& nHorz, int& nVert, int& nSpacing) const;
    CString GetTipText(int nPane) const;
};

} // namespace qn
