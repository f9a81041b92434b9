#include "Mac/MacMFC/Controls/DockBar.h"

#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/Document/DockState.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <cstdint>

namespace qn {

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_PAINT()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParentMessage)
END_MESSAGE_MAP()

namespace {

constexpr int kMaxTitle = 260;
constexpr unsigned int kOnlyShowOrHide = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

bool IsPlaceHolder(const void* slot)
{
    return slot != nullptr && reinterpret_cast<std::uintptr_t>(slot) < CDockBar::kPlaceHolderLimit;
}

// The placeholder that keeps a bar's place: its control identifier; null
// when the identifier cannot be told from a row end or a bar.
void* PlaceHolderOf(const CControlBar* pBar)
{
    const auto id = static_cast<unsigned int>(pBar->GetDlgCtrlID());
    if (id == 0 || id >= CDockBar::kPlaceHolderLimit)
        return nullptr;
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

} // namespace

CDockBar::CDockBar(int bFloating)
    : m_bFloating(bFloating)
{
    m_arrBars.Add(nullptr);
    m_bAutoDelete = 1;
    SetBorders(0, 0, 0, 0);
}

CDockBar::~CDockBar()
{
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* bar = GetDockedControlBar(i);
        if (bar != nullptr && bar->m_pDockBar == this)
            bar->m_pDockBar = nullptr;
    }
}

int CDockBar::Create(CWnd*, unsigned int, unsigned int)
{
    return 0;
}

void* CDockBar::GetSlot(int nPos) const
{
    if (nPos < 0 || nPos >= m_arrBars.GetSize())
        return nullptr;
    return m_arrBars[nPos];
}

CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    void* slot = GetSlot(nPos);
    if (slot == nullptr || IsPlaceHolder(slot))
        return nullptr;
    return static_cast<CControlBar*>(slot);
}

int CDockBar::GetDockedCount() const
{
    int count = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        count += GetDockedControlBar(i) != nullptr ? 1 : 0;
    return count;
}

int CDockBar::GetDockedVisibleCount() const
{
    int count = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        const CControlBar* bar = GetDockedControlBar(i);
        count += bar != nullptr && bar->IsVisible() ? 1 : 0;
    }
    return count;
}

int CDockBar::FindBar(const CControlBar* pBar, int nPosExclude) const
{
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        if (i != nPosExclude && m_arrBars[i] == pBar)
            return i;
    }
    return -1;
}

bool CDockBar::IsRowEnd(int nPos) const
{
    return nPos >= 0 && nPos < m_arrBars.GetSize() && m_arrBars[nPos] == nullptr;
}

void CDockBar::RemoveSlot(int nPos)
{
    m_arrBars.RemoveAt(nPos);
    // Two row ends in a row: the row became empty.
    if (IsRowEnd(nPos - 1) && IsRowEnd(nPos))
        m_arrBars.RemoveAt(nPos);
}

int CDockBar::AppendBar(CControlBar* pBar)
{
    const int slot = static_cast<int>(m_arrBars.Add(pBar));
    m_arrBars.Add(nullptr);
    return slot;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (pBar == nullptr)
        return;
    CRect rectBar(0, 0, 0, 0);
    pBar->GetWindowRect(&rectBar);
    if (pBar->m_pDockBar == this && (lpRect == nullptr || rectBar == CRect(*lpRect)))
        return;

    if (m_bFloating && (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI))
        m_dwStyle |= CBRS_FLOAT_MULTI;
    m_dwStyle &= ~(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    m_dwStyle |= pBar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    if (!(m_dwStyle & CBRS_FLOAT_MULTI)) {
        char title[kMaxTitle] = {};
        pBar->GetWindowText(title, kMaxTitle);
        SetWindowText(title);
    }

    unsigned int style = (pBar->GetBarStyle() & ~CBRS_ALIGN_ANY) | (m_dwStyle & CBRS_ALIGN_ANY) | CBRS_BORDER_ANY;
    style = m_bFloating ? (style | CBRS_FLOATING) : (style & ~CBRS_FLOATING);
    pBar->SetBarStyle(style);

    const bool hiddenForMove = pBar->m_pDockBar != this && pBar->IsWindowShown();
    if (hiddenForMove)
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0, kOnlyShowOrHide | SWP_HIDEWINDOW);

    // A bar that comes from elsewhere always gets a slot, so that the dock
    // bar can let go of it later.
    int nPos = -1;
    if (lpRect != nullptr) {
        if (FindBar(pBar) == -1)
            nPos = AppendBar(pBar);
        pBar->SetWindowPos(nullptr, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                           lpRect->bottom - lpRect->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        nPos = AppendBar(pBar);
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    if (pBar->m_pDockBar == this) {
        if (nPos != -1)
            RemoveControlBar(pBar, nPos);
    } else if (pBar->m_pDockBar != nullptr) {
        CDockBar* former = pBar->m_pDockBar;
        former->RemoveControlBar(pBar, -1, m_bFloating && !former->m_bFloating ? 1 : 0);
    }
    pBar->m_pDockBar = this;

    if (hiddenForMove)
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0, kOnlyShowOrHide | SWP_SHOWWINDOW);
    RemovePlaceHolder(pBar);
    if (CFrameWnd* frame = GetDockingFrame())
        frame->DelayRecalcLayout();
}

int CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder)
{
    if (pBar == nullptr)
        return 0;
    const int nPos = FindBar(pBar, nPosExclude);
    if (nPos < 0)
        return 0;
    void* placeHolder = nAddPlaceHolder == 1 ? PlaceHolderOf(pBar) : nullptr;
    if (placeHolder != nullptr) {
        m_arrBars[nPos] = placeHolder;
        // One placeholder per bar: a second one goes again.
        if (FindBar(static_cast<CControlBar*>(placeHolder), nPos) != -1)
            RemoveSlot(nPos);
    } else {
        RemoveSlot(nPos);
        if (nAddPlaceHolder != -1)
            RemovePlaceHolder(pBar);
    }
    // The bar is no longer held here (also when it is moving elsewhere).
    if (FindBar(pBar) == -1 && pBar->m_pDockBar == this)
        pBar->m_pDockBar = nullptr;

    // Shutdown: nothing more to do.
    if (pBar->m_pDockContext == nullptr)
        return 0;
    CFrameWnd* frame = GetDockingFrame();
    if (frame == nullptr)
        return 0;
    if (m_bFloating && GetDockedVisibleCount() == 0) {
        if (GetDockedCount() == 0) {
            frame->DestroyWindow();
            return 1;
        }
        frame->ShowWindow(0);
        return 0;
    }
    frame->DelayRecalcLayout();
    return 0;
}

void CDockBar::RemovePlaceHolder(CControlBar* pBar)
{
    if (pBar == nullptr)
        return;
    void* placeHolder = PlaceHolderOf(pBar);
    if (placeHolder == nullptr)
        return;
    const int nPos = FindBar(static_cast<CControlBar*>(placeHolder), 0);
    if (nPos > 0)
        RemoveSlot(nPos);
}

void CDockBar::ShowAll(int bShow)
{
    CFrameWnd* frame = GetDockingFrame();
    if (frame == nullptr)
        return;
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        if (CControlBar* bar = GetDockedControlBar(i))
            frame->ShowControlBar(bar, bShow, 1);
    }
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, SizeParentLayout* lpLayout)
{
    if (lpLayout == nullptr)
        return 0;
    const int layoutQuery = m_bLayoutQuery;
    const CRect rectLayout = m_rectLayout;
    m_bLayoutQuery = lpLayout->bQuery ? 1 : 0;
    m_rectLayout = lpLayout->rect;
    const LRESULT result = CControlBar::OnSizeParent(wParam, lpLayout);
    m_bLayoutQuery = layoutQuery;
    m_rectLayout = rectLayout;
    return result;
}

void CDockBar::GetBarInfo(CControlBarInfo* pInfo)
{
    if (pInfo == nullptr)
        return;
    CControlBar::GetBarInfo(pInfo);
    pInfo->m_bDockBar = 1;
    pInfo->m_bFloating = m_bFloating;
    if (m_bFloating) {
        CRect rect(0, 0, 0, 0);
        GetWindowRect(&rect);
        pInfo->m_pointPos = CPoint(rect.left, rect.top);
    }
    pInfo->m_bHorz = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0 ? 1 : 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        void* slot = m_arrBars[i];
        std::uintptr_t entry = 0;
        if (IsPlaceHolder(slot))
            entry = reinterpret_cast<std::uintptr_t>(slot) | kPlaceHolderLimit;
        else if (slot != nullptr)
            entry = static_cast<unsigned int>(static_cast<CControlBar*>(slot)->GetDlgCtrlID()) & 0xFFFFu;
        pInfo->m_arrBarID.Add(reinterpret_cast<void*>(entry));
    }
}

void CDockBar::OnNcCalcSize(int, LPRECT lpClientRect)
{
    AddInsideRect(lpClientRect, (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0 ? 1 : 0, 0);
}

void CDockBar::OnWindowPosChanging(tagWINDOWPOS* lpWndPos)
{
    WindowPosChangingWithoutBorders(lpWndPos);
}

} // namespace qn
