// The window timer: a QTimer on the GUI thread whose ticks reach the window
// through tasks posted to the GUI thread, so that a window may kill or
// replace its timer while handling a tick.
#pragma once

#include "Mac/MacOthers/System/MacTimer.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace qn {

class CWnd;

class CWndTimer : public QObject, public CMacTimer
{
    Q_OBJECT
public:
    // A timer procedure: (widget, message, identifier, time).
    using TimerProc = void (*)(QWidget* widget, unsigned int message, unsigned long long id, unsigned int time);
    // Receives the identifier of each tick, on the GUI thread.
    using TickReceiver = std::function<void(unsigned int id)>;

    // The ticks are for window and reach it through receiver; without a
    // receiver nothing is delivered.
    CWndTimer(CWnd* window, unsigned int id, TickReceiver receiver = {});
    // Stops the QTimer; ticks still queued are dropped.
    ~CWndTimer() override;
    CWndTimer(const CWndTimer&) = delete;
    CWndTimer& operator=(const CWndTimer&) = delete;

    // Stores the procedure (kept, never called) and installs a timer that
    // ticks every period milliseconds.
    void SetTimer(unsigned int period, TimerProc callback);

    // Replaces any running QTimer by one that ticks every period
    // milliseconds; the delay is not used.
    bool InstallTimer(int delay, int period) override;
    bool RemoveTimer() override;

    CWnd* GetWindow() const { return m_window; }
    unsigned int GetId() const { return m_id; }
    // The period of the running timer in milliseconds; 0 when none runs.
    int GetPeriod() const;

public slots:
    // On each timeout: posts the tick to the GUI thread.
    void PerformAction() override;

private:
    CWnd* m_window;
    unsigned int m_id;
    TimerProc m_callback = nullptr;
    TickReceiver m_receiver;
    // Owns nothing: posted ticks hold weak references to it, which expire
    // when the timer goes.
    std::shared_ptr<CWndTimer> m_self;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace qn
