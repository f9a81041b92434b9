// The base of windows that sit on an edge of a frame: bar styles, borders,
// a delayed show or hide carried out at the next idle update, the frame's
// layout pass and the bar's record in the frame's dock state.
#pragma once

#include "Mac/MacMFC/Core/WinTypes.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <vector>

namespace qn {

struct CControlBarInfo;
class CDC;
class CDockBar;
class CDockContext;
class CFrameWnd;

enum ControlBarStyle : unsigned int {
    CBRS_FLOATING = 0x0001,
    CBRS_SIZE_FIXED = 0x0002,
    CBRS_SIZE_DYNAMIC = 0x0004,
    CBRS_TOOLTIPS = 0x0010,
    CBRS_FLOAT_MULTI = 0x0040,
    CBRS_BORDER_3D = 0x0080,
    CBRS_BORDER_LEFT = 0x0100,
    CBRS_BORDER_TOP = 0x0200,
    CBRS_BORDER_RIGHT = 0x0400,
    CBRS_BORDER_BOTTOM = 0x0800,
    CBRS_BORDER_ANY = 0x0F00,
    CBRS_ALIGN_LEFT = 0x1000,
    CBRS_ALIGN_TOP = 0x2000,
    CBRS_ALIGN_RIGHT = 0x4000,
    CBRS_ALIGN_BOTTOM = 0x8000,
    CBRS_ALIGN_ANY = 0xF000,
    CBRS_LEFT = 0x1400,
    CBRS_TOP = 0x2800,
    CBRS_RIGHT = 0x4100,
    CBRS_BOTTOM = 0x8200,
};

enum LayoutMode : unsigned int {
    LM_STRETCH = 0x01,
    LM_HORZ = 0x02,
    LM_MRUWIDTH = 0x04,
    LM_HORZDOCK = 0x08,
    LM_VERTDOCK = 0x10,
    LM_LENGTHY = 0x20,
    LM_COMMIT = 0x40,
};

// One pass of a frame's layout: the space still free, the space the bars
// took, and whether the bars only answer (query) or are moved.
struct SizeParentLayout
{
    CRect rect{0, 0, 0, 0};
    CSize sizeTotal{0, 0};
    int bStretch = 1;
    int bQuery = 0;
};

// The text a tool tip asks its owner for (WM_NOTIFY with TTN_NEEDTEXTA or
// TTN_NEEDTEXTW); the answer points lpszText at the text or fills szText.
struct TOOLTIPTEXTA
{
    NMHDR hdr;
    char* lpszText;
    char szText[80];
    void* hinst;
    unsigned int uFlags;
    LPARAM lParam;
};

struct TOOLTIPTEXTW
{
    NMHDR hdr;
    wchar_t* lpszText;
    wchar_t szText[80];
    void* hinst;
    unsigned int uFlags;
    LPARAM lParam;
};

constexpr int TTN_NEEDTEXTA = -520;
constexpr int TTN_NEEDTEXTW = -530;

class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)
public:
    static constexpr unsigned int kDelayHide = 0x1;
    static constexpr unsigned int kDelayShow = 0x2;
    static constexpr int kMouseNoActivate = 3;   // MA_NOACTIVATE

    CControlBar();
    explicit CControlBar(QWidget* widget);
    ~CControlBar() override;

    void SetInPlaceOwner(CWnd* pWnd) { m_pInPlaceOwner = pWnd; }
    CWnd* GetInPlaceOwner() const { return m_pInPlaceOwner; }
    void SetBorders(int left, int top, int right, int bottom);
    CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }
    unsigned int GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(unsigned int dwStyle);
    unsigned int GetDockStyle() const { return m_dwDockStyle; }
    // Stores the sides the bar may dock to and gives it a docking context.
    void EnableDocking(unsigned int dwDockStyle);
    CDockContext* GetDockContext() const { return m_pDockContext; }
    int GetMRUWidth() const { return m_nMRUWidth; }
    void SetMRUWidth(int width) { m_nMRUWidth = width; }
    unsigned int GetStateFlags() const { return m_nStateFlags; }
    CFrameWnd* GetDockSite() const { return m_pDockSite; }
    void SetDockSite(CFrameWnd* pFrame) { m_pDockSite = pFrame; }
    CDockBar* GetDockBar() const { return m_pDockBar; }
    unsigned int GetDockBarID() const { return m_nDockBarID; }
    void SetDockBarID(unsigned int nID) { m_nDockBarID = nID; }
    // The window's own visible bit, whatever its parents show.
    int IsWindowShown() const;
    int GetCount() const { return m_nCount; }
    const unsigned char* GetElements() const { return m_pData.data(); }

    // A zero-filled block of count elements of the given size; 0 frees it.
    virtual int AllocElements(int nElements, int cbElement);

    int PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // A dock bar's own flag; for another bar its dock bar's, FALSE when not docked.
    int IsFloating() const;
    CFrameWnd* GetDockingFrame() const;
    // A floating bar destroys its floating frame instead of itself.
    int DestroyWindow() override;

    // Commands, notifications and owner-draw messages the bar's own map
    // leaves go on to the owner (commands to the in-place owner when there is one).
    LRESULT WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam) override;
    // The window those messages go on to; null when there is none.
    CWnd* GetMessageReceiver(unsigned int message) const;

    virtual CSize CalcFixedLayout(int bStretch, int bHorz);
    virtual CSize CalcDynamicLayout(int nLength, unsigned int nMode);
    virtual void OnUpdateCmdUI(CFrameWnd*, int) {}
    virtual void CalcInsideRect(CRect&, int) const {}
    virtual void DoPaint(CDC* pDC);
    virtual void DrawBorders(CDC*, CRect&) {}
    virtual void DrawGripper(CDC*, const CRect&) {}
    void EraseNonClient() {}
    virtual unsigned int DelayShow(int bShow);
    virtual int IsVisible() const;
    // The style the layout pass sees; the base reports none, so it takes no space.
    virtual unsigned int RecalcDelayShow(SizeParentLayout*) { return 0; }
    virtual int IsDockBar() const { return 0; }
    virtual void OnBarStyleChange(unsigned int, unsigned int) {}
    virtual int SetStatusText(int) { return 0; }
    virtual LRESULT OnSizeParent(WPARAM, SizeParentLayout* lpLayout);
    virtual LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    virtual void OnInitialUpdate() { OnIdleUpdateCmdUI(1, 0); }
    virtual LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM);

    virtual void GetBarInfo(CControlBarInfo* pInfo);
    virtual void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd);
    // Stops the timers 8 and 9 and starts timer nID.
    void ResetTimer(unsigned int nID, unsigned int nElapse);

    void* OnCtlColor(CDC*, CWnd*, unsigned int) override { return nullptr; }
    void OnDestroy() override {}
    void OnPaint() override {}
    void OnTimer(unsigned int) override {}
    void OnWindowPosChanging(tagWINDOWPOS*) override {}
    void OnLButtonDblClk(unsigned int nFlags, CPoint point) override;
    int OnMouseActivate(CWnd* pDesktopWnd, unsigned int nHitTest, unsigned int message) override;
    int PreTranslateMessage(tagMSG*) override { return 0; }

    int m_bAutoDelete = 0;

protected:
    void PostNcDestroy() override;
    LRESULT OnSizeParentMessage(WPARAM wParam, LPARAM lParam);
    // The non-client size of a bar without borders: the inside rectangle
    // (nTopExtra pixels higher at the top) added to the client rectangle.
    void AddInsideRect(LPRECT lpClientRect, int bHorz, int nTopExtra) const;
    // The control bar's OnWindowPosChanging with the border bits cleared for the call.
    void WindowPosChangingWithoutBorders(tagWINDOWPOS* lpWndPos);

    CWnd* m_pInPlaceOwner = nullptr;
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 1;
    int m_cyBottomBorder = 1;
    int m_cxDefaultGap = 2;
    int m_nMRUWidth = 32767;
    int m_nCount = 0;
    std::vector<unsigned char> m_pData;
    unsigned int m_nStateFlags = 0;
    unsigned int m_dwStyle = 0;
    unsigned int m_dwDockStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    CDockContext* m_pDockContext = nullptr;
    unsigned int m_nDockBarID = 0;

    DECLARE_MESSAGE_MAP()

private:
    friend class CDockBar;
};

} // namespace qn
