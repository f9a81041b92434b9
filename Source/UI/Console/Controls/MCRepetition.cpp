#include "UI/Console/Controls/MCRepetition.h"

#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

namespace {

constexpr unsigned int kLeftButton = 0x0001;  // MK_LBUTTON

} // namespace

void CMCRepetition::OnLButtonDown(unsigned int, CPoint)
{
    StartRepetition();
}

void CMCRepetition::StartRepetition()
{
    m_nTickCount = 0;
    m_nRepeatCount = 0;
    m_nTicksSinceRepeat = 0;
    m_nInterval = kFirstInterval;
    m_bInside = 1;
    m_bRunning = 1;
    m_nTimerId = kFirstTimerId;
    if (m_pOwner != nullptr) {
        for (int i = 0; i < kTimerIdCount; ++i) {
            const unsigned int started = m_pOwner->SetTimer(kFirstTimerId + static_cast<unsigned int>(i), kTickMs);
            if (started != 0) {
                m_nTimerId = started;
                break;
            }
        }
        m_pOwner->SetCapture();
    }
}

void CMCRepetition::OnMouseMove(unsigned int nFlags, CPoint point)
{
    if ((nFlags & kLeftButton) == 0 || m_bRunning == 0 || m_pOwner == nullptr)
        return;
    CRect client;
    m_pOwner->GetClientRect(&client);
    m_bInside = client.PtInRect(point) ? 1 : 0;
}

void CMCRepetition::OnTimer(unsigned int)
{
    if (m_bInside == 0 || m_bRunning == 0)
        return;
    ++m_nTickCount;
    ++m_nTicksSinceRepeat;
    if (m_nTicksSinceRepeat < m_nInterval)
        return;
    m_nTicksSinceRepeat = 0;
    ++m_nRepeatCount;
    m_nInterval -= (m_nInterval + 1) / 2;
    if (m_nInterval < 1)
        m_nInterval = 1;
    // Last: the action may stop the repetition (a dialog, a disable).
    RepFunction();
}

void CMCRepetition::OnLButtonUp(unsigned int, CPoint)
{
    Stop(false);
}

void CMCRepetition::OnEnable(int)
{
    Stop(false);
}

void CMCRepetition::OnActivate(unsigned int nState, CWnd*, int)
{
    if (nState == 0)
        Stop(false);
}

void CMCRepetition::StopRepetition()
{
    Stop(true);
}

void CMCRepetition::Stop(bool releaseAlways)
{
    if (m_bRunning == 0) {
        if (releaseAlways && m_pOwner != nullptr && CWnd::GetCapture() == m_pOwner)
            CWnd::ReleaseCapture();
        return;
    }
    m_bRunning = 0;
    if (m_pOwner != nullptr) {
        m_pOwner->KillTimer(m_nTimerId);
        if (CWnd::GetCapture() == m_pOwner)
            CWnd::ReleaseCapture();
    }
}

} // namespace qn
