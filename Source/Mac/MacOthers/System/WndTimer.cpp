#include "Mac/MacOthers/System/WndTimer.h"

#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <QtCore/QTimer>

#include <algorithm>
#include <climits>

namespace qn {

CWndTimer::CWndTimer(CWnd* window, unsigned int id, TickReceiver receiver)
    : m_window(window), m_id(id), m_receiver(std::move(receiver)), m_self(this, [](CWndTimer*) {})
{
}

CWndTimer::~CWndTimer()
{
    m_timer.reset();
    m_self.reset();
}

void CWndTimer::SetTimer(unsigned int period, TimerProc callback)
{
    m_callback = callback;
    const int milliseconds = static_cast<int>(std::min<unsigned int>(period, INT_MAX));
    InstallTimer(milliseconds, milliseconds);
}

int CWndTimer::GetPeriod() const
{
    return m_timer != nullptr && m_timer->isActive() ? m_timer->interval() : 0;
}

bool CWndTimer::InstallTimer(int, int period)
{
    m_timer = std::make_unique<QTimer>();
    connect(m_timer.get(), &QTimer::timeout, this, &CWndTimer::PerformAction);
    m_timer->start(std::max(period, 0));
    return true;
}

bool CWndTimer::RemoveTimer()
{
    m_timer.reset();
    return true;
}

void CWndTimer::PerformAction()
{
    if (!m_receiver)
        return;
    PostTask([weak = std::weak_ptr<CWndTimer>(m_self)] {
        TickReceiver receiver;
        unsigned int id = 0;
        {
            const std::shared_ptr<CWndTimer> timer = weak.lock();
            if (!timer)
                return; // the timer went while the tick was queued
            receiver = timer->m_receiver;
            id = timer->m_id;
        }
        // From copies: the receiver may destroy the timer.
        receiver(id);
    });
}

} // namespace qn
