// The frame's control bars: its list of bars, showing and hiding them, the
// bar command and the dock state kept in the application's settings.
#include "Mac/MacMFC/Document/FrameWnd.h"

#include "Mac/MacMFC/Controls/ControlBar.h"
#include "Mac/MacMFC/Document/DockState.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

namespace qn {

namespace {

constexpr unsigned int kLeftDockBar = 0xE81C;
constexpr unsigned int kRightDockBar = 0xE81D;

} // namespace

void CFrameWnd::RegisterActions()
{
    RegisterActions(QNQtActionManager::Get());
}

void CFrameWnd::RegisterActions(QNQtActionManager& registry)
{
    registry.RegisterAction<CFrameWnd>(
        kBarCommand, [](CFrameWnd* frame) { frame->OnBarCheck(kBarCommand); }, &CFrameWnd::OnUpdateControlBarMenu);
}

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    if (pBar != nullptr && m_listControlBars.Find(pBar) == nullptr)
        m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    if (POSITION pos = m_listControlBars.Find(pBar))
        m_listControlBars.RemoveAt(pos);
}

CControlBar* CFrameWnd::GetControlBar(unsigned int nID) const
{
    if (nID == 0)
        return nullptr;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if ((static_cast<unsigned int>(bar->GetDlgCtrlID()) & 0xFFFF) == nID)
            return bar;
    }
    return nullptr;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, unsigned int nDockBarID, LPCRECT)
{
    if (pBar != nullptr)
        pBar->SetDockBarID(nDockBarID);
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, int bShow, int bDelay)
{
    if (pBar == nullptr)
        return;
    // A bar that reports a size of its own is given it; one that reports
    // none keeps the size it has.
    const int horizontal = pBar->GetDockBarID() == kLeftDockBar || pBar->GetDockBarID() == kRightDockBar ? 0 : 1;
    const CSize size = pBar->CalcFixedLayout(0, horizontal);
    if (size.cx > 0 && size.cy > 0) {
        CRect window(0, 0, 0, 0);
        CRect client(0, 0, 0, 0);
        pBar->GetWindowRect(&window);
        pBar->GetClientRect(&client);
        pBar->SetWindowPos(nullptr, 0, 0, size.cx + window.Width() - client.Width(),
                           size.cy + window.Height() - client.Height(), 0x2);
    }
    CFrameWnd* frame = pBar->GetDockingFrame();
    if (frame == nullptr)
        frame = this;
    if (bDelay) {
        pBar->DelayShow(bShow);
        frame->m_nIdleFlags |= idleNotify | idleLayout;
        return;
    }
    pBar->ShowWindow(bShow ? 5 : 0);
    pBar->DelayShow(bShow);
    if (bShow || !pBar->IsFloating())
        frame->RecalcLayout(0);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, unsigned int)
{
    if (pBar == nullptr)
        return;
    // A bar that reports no size keeps the one it has.
    const CSize size = pBar->CalcFixedLayout(0, 0);
    const unsigned int keepSize = size.cx > 0 && size.cy > 0 ? 0u : 0x1u;   // SWP_NOSIZE
    pBar->SetWindowPos(nullptr, point.x, point.y, size.cx, size.cy, keepSize);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    if (pCmdUI == nullptr)
        return;
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (bar == nullptr) {
        pCmdUI->m_bContinueRouting = 1;
        return;
    }
    pCmdUI->SetCheck(bar->IsWindowShown());
}

int CFrameWnd::OnBarCheck(unsigned int nID)
{
    CControlBar* bar = GetControlBar(nID);
    if (bar == nullptr)
        return 0;
    ShowControlBar(bar, bar->IsWindowShown() ? 0 : 1, 0);
    return 1;
}

void CFrameWnd::GetDockState(CDockState& state) const
{
    state.Clear();
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        auto* info = new CControlBarInfo;
        bar->GetBarInfo(info);
        state.m_arrBarInfo.Add(info);
    }
}

void CFrameWnd::SetDockState(const CDockState& state)
{
    for (int i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        info->m_pBar = GetControlBar(info->m_nBarID);
        if (info->m_pBar == nullptr)
            continue;
        info->m_pBar->ShowWindow(info->m_bVisible ? 5 : 0);
        info->m_pBar->SetMRUWidth(static_cast<int>(info->m_nMRUWidth));
    }
    for (int i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (info->m_pBar != nullptr)
            info->m_pBar->SetBarInfo(info, this);
    }
    m_nIdleFlags |= idleNotify | idleLayout;
}

bool CFrameWnd::SaveBarState(const char* lpszProfileName) const
{
    CDockState state;
    GetDockState(state);
    return state.SaveState(lpszProfileName) != 0;
}

void CFrameWnd::LoadBarState(const char* lpszProfileName)
{
    CDockState state;
    if (state.LoadState(lpszProfileName))
        SetDockState(state);
}

} // namespace qn
