#include "Mac/MacMFC/Controls/StatusBar.h"

#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <algorithm>
#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_NCHITTEST()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(CStatusBar::kSetMinHeightMessage, OnSetMinHeight)
END_MESSAGE_MAP()

namespace {

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

CStatusBar::CStatusBar()
{
    SetBorders(0, 2, 0, 0);
}

CStatusBar::~CStatusBar() = default;

int CStatusBar::Create(CWnd* pParentWnd, unsigned int dwStyle, unsigned int nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

int CStatusBar::CreateEx(CWnd*, unsigned int, unsigned int, unsigned int)
{
    return 0;
}

int CStatusBar::SetIndicators(const unsigned int* lpIDArray, int nIDCount)
{
    if (nIDCount < 0 || (nIDCount > 0 && lpIDArray == nullptr))
        return 0;
    if (!AllocElements(nIDCount, static_cast<int>(sizeof(Pane))))
        return 0;
    for (int i = 0; i < nIDCount; ++i)
        m_panes[static_cast<size_t>(i)].nID = lpIDArray[i];
    return 1;
}

int CStatusBar::AllocElements(int nElements, int cbElement)
{
    if (nElements < 0)
        return 0;
    // The panes live here; the control bar keeps only their count.
    if (!CControlBar::AllocElements(nElements, 0))
        return 0;
    (void)cbElement;
    m_panes.assign(static_cast<size_t>(nElements), Pane{});
    return 1;
}

int CStatusBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if ((m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) == CBRS_BOTTOM)
        m_dwStyle &= ~(CBRS_BORDER_ANY | CBRS_BORDER_3D);
    return CControlBar::PreCreateWindow(cs);
}

const CStatusBar::Pane* CStatusBar::PaneAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return nullptr;
    return &m_panes[static_cast<size_t>(nIndex)];
}

CStatusBar::Pane* CStatusBar::PaneAt(int nIndex)
{
    return const_cast<Pane*>(static_cast<const CStatusBar*>(this)->PaneAt(nIndex));
}

int CStatusBar::CommandToIndex(unsigned int nIDFind) const
{
    const auto it = std::find_if(m_panes.begin(), m_panes.end(), [nIDFind](const Pane& pane) {
        return pane.nID == nIDFind;
    });
    return it != m_panes.end() ? static_cast<int>(it - m_panes.begin()) : -1;
}

unsigned int CStatusBar::GetItemID(int nIndex) const
{
    const Pane* pane = PaneAt(nIndex);
    return pane != nullptr ? pane->nID : 0;
}

unsigned int CStatusBar::GetPaneStyle(int nIndex) const
{
    const Pane* pane = PaneAt(nIndex);
    return pane != nullptr ? pane->nStyle : 0;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    const Pane* pane = PaneAt(nIndex);
    return pane != nullptr ? pane->strText : CString();
}

int CStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    const Pane* pane = PaneAt(nIndex);
    if (pane == nullptr)
        return 0;
    rString = pane->strText;
    return 1;
}

int CStatusBar::GetPaneInfo(int nIndex, unsigned int& nID, unsigned int& nStyle, int& cxWidth) const
{
    const Pane* pane = PaneAt(nIndex);
    if (pane == nullptr)
        return 0;
    nID = pane->nID;
    nStyle = pane->nStyle;
    cxWidth = pane->cxText;
    return 1;
}

int CStatusBar::IsPanePending(int nIndex) const
{
    const Pane* pane = PaneAt(nIndex);
    return pane != nullptr && (pane->nFlags & kPending) ? 1 : 0;
}

int CStatusBar::SetPaneText(int nIndex, const char* lpszNewText, int bUpdate)
{
    Pane* pane = PaneAt(nIndex);
    if (pane == nullptr)
        return 0;
    const char* text = OrEmpty(lpszNewText);
    if (!(pane->nFlags & kPending) && std::strcmp(pane->strText.GetString(), text) == 0)
        return 1;
    pane->strText = text;
    if (!bUpdate) {
        pane->nFlags |= kPending;
        return 1;
    }
    pane->nFlags &= ~kPending;
    const char* shown = (pane->nStyle & SBPS_DISABLED) ? nullptr : pane->strText.GetString();
    DefWindowProc(kSetTextMessage, static_cast<WPARAM>(static_cast<unsigned int>(nIndex) | pane->nStyle),
                  reinterpret_cast<LPARAM>(shown));
    return 1;
}

void CStatusBar::RefreshPane(int nIndex)
{
    Pane* pane = PaneAt(nIndex);
    if (pane == nullptr)
        return;
    pane->nFlags |= kPending;
    const CString text = pane->strText;
    SetPaneText(nIndex, text.GetString(), 1);
}

int CStatusBar::SetPaneStyle(int nIndex, unsigned int nStyle)
{
    Pane* pane = PaneAt(nIndex);
    if (pane == nullptr)
        return 0;
    if (pane->nStyle != nStyle) {
        pane->nStyle = nStyle;
        RefreshPane(nIndex);
    }
    return 1;
}

int CStatusBar::SetPaneInfo(int nIndex, unsigned int nID, unsigned int nStyle, int cxWidth)
{
    Pane* pane = PaneAt(nIndex);
    if (pane == nullptr)
        return 0;
    pane->nID = nID;
    if (pane->nStyle != nStyle) {
        const bool stretchToggled = ((pane->nStyle ^ nStyle) & SBPS_STRETCH) != 0;
        pane->nStyle = nStyle;
        if (!stretchToggled)
            RefreshPane(nIndex);
    }
    pane->cxText = cxWidth;
    return 1;
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    const int index = CommandToIndex(0);
    if (index < 0)
        return -1;
    return SetPaneText(index, reinterpret_cast<const char*>(lParam), 1) ? 0 : -1;
}

LRESULT CStatusBar::OnGetText(WPARAM nMaxCount, LPARAM lpBuffer)
{
    auto* buffer = reinterpret_cast<char*>(lpBuffer);
    if (nMaxCount == 0 || buffer == nullptr)
        return 0;
    const CString text = GetPaneText(CommandToIndex(0));
    const size_t length = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(nMaxCount) - 1);
    std::memcpy(buffer, text.GetString(), length);
    buffer[length] = '\0';
    return static_cast<LRESULT>(length + 1);
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    return GetPaneText(CommandToIndex(0)).GetLength();
}

LRESULT CStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefWindowProc(kSetMinHeightMessage, wParam, lParam);
    m_nMinHeight = static_cast<int>(wParam);
    return result;
}

unsigned int CStatusBar::OnNcHitTest(CPoint point)
{
    constexpr unsigned int kClient = 1;
    constexpr unsigned int kBottomRight = 17;
    return CControlBar::OnNcHitTest(point) == kBottomRight ? kBottomRight : kClient;
}

void CStatusBar::OnNcCalcSize(int, LPRECT lpClientRect)
{
    AddInsideRect(lpClientRect, 1, 2);
}

void CStatusBar::OnBarStyleChange(unsigned int dwOldStyle, unsigned int dwNewStyle)
{
    constexpr unsigned int kFrameChanged = SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;
    if (GetSafeHwnd() != nullptr && ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY) != 0)
        SetWindowPos(nullptr, 0, 0, 0, 0, kFrameChanged);
}

void CStatusBar::OnWindowPosChanging(tagWINDOWPOS* lpWndPos)
{
    WindowPosChangingWithoutBorders(lpWndPos);
}

void CStatusBar::OnPaint()
{
    Default();
}

// ---------------------------------------------------------------------------

int CStatusBarCtrl::Create(unsigned int, const RECT&, CWnd*, unsigned int)
{
    return 0;
}

int CStatusBarCtrl::CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                             unsigned int nID)
{
    if (!Create(dwStyle, rect, pParentWnd, nID))
        return 0;
    ModifyStyleEx(0, dwExStyle);
    return 1;
}

int CStatusBarCtrl::GetText(char* lpszText, int nMaxCount, int, int* pType) const
{
    if (pType != nullptr)
        *pType = 0;
    if (lpszText != nullptr && nMaxCount > 0)
        lpszText[0] = '\0';
    return 0;
}

CString CStatusBarCtrl::GetText(int, int* pType) const
{
    if (pType != nullptr)
        *pType = 0;
    return CString();
}

int CStatusBarCtrl::GetTextLength(int, int* pType) const
{
    if (pType != nullptr)
        *pType = 0;
    return 0;
}

int CStatusBarCtrl::GetBorders(int&, int&, int&) const
{
    return 0;
}

CString CStatusBarCtrl::GetTipText(int) const
{
    return CString();
}

} // namespace qn
