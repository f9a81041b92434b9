// The auto-repeat engine of the console's repeating controls: while the left
// button is held on the owner, a 50 ms window timer counts ticks and fires
// RepFunction after 7, then 3, then every tick (350 ms, 500 ms, 550 ms, ...).
// Moving off the owner pauses the schedule; release, any enable change and
// the owner's deactivation stop it.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CWnd;

class CMCRepetition
{
public:
    static constexpr unsigned int kFirstTimerId = 1753;
    static constexpr int kTimerIdCount = 20;
    static constexpr unsigned int kTickMs = 50;
    static constexpr int kFirstInterval = 7;

    CMCRepetition() = default;
    virtual ~CMCRepetition() = default;
    CMCRepetition(const CMCRepetition&) = delete;
    CMCRepetition& operator=(const CMCRepetition&) = delete;

    // The action of one repeat.
    virtual void RepFunction() = 0;

    void OnLButtonDown(unsigned int nFlags, CPoint point);
    void StartRepetition();
    // With the left button held while running: the cursor is inside the
    // owner's client area or not.
    void OnMouseMove(unsigned int nFlags, CPoint point);
    // One tick of the schedule; the identifier is not examined.
    void OnTimer(unsigned int nIDEvent);
    void OnLButtonUp(unsigned int nFlags, CPoint point);
    // Stops on enabling as well as on disabling.
    void OnEnable(int bEnable);
    // Stops only on deactivation (state 0).
    void OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized);
    // Stops; releases the mouse capture even when not running.
    void StopRepetition();

    bool IsRunning() const { return m_bRunning != 0; }
    bool IsInside() const { return m_bInside != 0; }
    int GetRepeatCount() const { return m_nRepeatCount; }
    int GetTickCount() const { return m_nTickCount; }
    int GetInterval() const { return m_nInterval; }
    unsigned int GetTimerId() const { return m_nTimerId; }

protected:
    int m_nTickCount = 0;
    int m_nRepeatCount = 0;
    int m_nTicksSinceRepeat = 0;
    int m_nInterval = kFirstInterval;
    int m_bInside = 0;
    int m_bRunning = 0;
    unsigned int m_nTimerId = 0;
    // The control identifier a repeat button reports.
    int m_nOwnerId = 0;
    // The window whose timer and mouse capture are used.
    CWnd* m_pOwner = nullptr;

private:
    void Stop(bool releaseAlways);
};

} // namespace qn
