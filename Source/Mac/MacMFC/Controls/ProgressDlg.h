// The modal dialog of a long operation: a message, a bar, the elapsed,
// remaining and total times and a Cancel button, refreshed every 500 ms
// from fields that a worker thread writes, and after its first refresh
// once more as soon as the work is done.
#pragma once

#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

#include <atomic>
#include <mutex>

class QProgressBar;

namespace qn {

class CProgressDlg : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CProgressDlg)
public:
    static constexpr unsigned int kTemplateId = 309;
    static constexpr unsigned int kTimerId = 17;
    static constexpr unsigned int kRefreshPeriodMs = 500;
    enum ControlId : int
    {
        kProgressBarId = 2042,
        kElapsedId = 2049,
        kRemainingId = 2050,
        kTotalId = 2051,
        kMessageId = 2052
    };

    explicit CProgressDlg(CWnd* pParentWnd = nullptr);
    ~CProgressDlg() override;

    int OnInitDialog() override;
    // Nothing: the dialog ends only when the work has finished.
    void OnOK() override {}
    // Asks the work to stop and disables Cancel; the dialog stays until the
    // work has returned.
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(unsigned int nIDEvent) override;
    void OnWindowPosChanging(tagWINDOWPOS* lpwndpos) override;
    int DestroyWindow() override;
    // Shows the position, the times and the message; ends the dialog once
    // the work is done.
    virtual void Refresh();

    // "hh:mm:ss" of a number of seconds; the hours are not wrapped.
    static CString FormatDuration(long long seconds);

    // Shared with the worker thread; any thread.
    void SetShownPosition(double position) { m_shownPosition.store(position); }
    double GetShownPosition() const { return m_shownPosition.load(); }
    bool IsDone() const { return m_bDone.load(std::memory_order_acquire); }
    // Marks the work done and, once the dialog has been refreshed, has the
    // dialog's thread refresh it at once: the dialog ends without waiting
    // for its next period (work that ends sooner still shows the dialog
    // until its first refresh).
    void SetDone();
    bool IsCancelled() const { return m_bCancelled.load(); }
    void SetCancelled() { m_bCancelled.store(true); }
    void SetMessageText(const CString& text);
    CString GetMessageText() const;

    // The texts as the last refresh left them; GUI thread.
    const CString& GetElapsedText() const { return m_strElapsed; }
    const CString& GetRemainingText() const { return m_strRemaining; }
    const CString& GetTotalText() const { return m_strTotal; }
    bool IsHiddenUntilShown() const { return m_bHiddenUntilShown; }

protected:
    void SetStartTime(unsigned int ticks) { m_dwStartTime.store(ticks); }
    QProgressBar* ProgressBar() const;

    bool m_bHiddenUntilShown = true;
    // Whether Refresh has run; GUI thread.
    bool m_bRefreshed = false;
    // The fraction of the whole that the dialog shows, 0 to 1.
    std::atomic<double> m_shownPosition{0.0};
    // Written last by the worker, after its result.
    std::atomic<bool> m_bDone{false};
    std::atomic<unsigned int> m_dwStartTime{0};
    std::atomic<bool> m_bCancelled{false};
    // GUI thread only: what the controls show.
    CString m_strElapsed;
    CString m_strRemaining;
    CString m_strTotal;
    CString m_strMessage;
    CButton m_btnCancel;

private:
    // The message as the worker last set it.
    mutable std::mutex m_messageMutex;
    CString m_strSharedMessage;
};

} // namespace qn
