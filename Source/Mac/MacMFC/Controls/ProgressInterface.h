// The progress interface of a long operation: the worker function runs on a
// worker thread behind the modal progress dialog and reports how far it has
// come in nested ranges of steps, sets the message line and polls Cancel.
#pragma once

#include "Mac/MacMFC/Controls/ProgressDlg.h"
#include "Mac/MacOthers/System/MacThread.h"

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace qn {

class CProgressInterface;

// The worker thread of a progress interface.
//
// A dialog's Qt form exists only while the dialog runs: its constructor registers a creation function,
// each run builds the form, loads the members into it (data exchange), runs Qt's modal loop and
// destroys the form. A long operation runs its worker on a thread of its own behind the modal progress
// dialog (qn::CProgressInterface), which samples the worker's position, message and done flag every
// 500 ms; Run returns only after the worker has returned.
class CMacProgressThread : public CMacThread
{
public:
    explicit CMacProgressThread(CProgressInterface* pInterface = nullptr) : m_pInterface(pInterface) {}
    ~CMacProgressThread() override { Dispose(); }

    void SetInterface(CProgressInterface* pInterface) { m_pInterface = pInterface; }
    // Runs the worker on the calling thread.
    void RunSync() { ThreadProc(); }

protected:
    void ThreadProc() override;

private:
    CProgressInterface* m_pInterface;
};

class CProgressInterface : public CProgressDlg
{
    Q_OBJECT
    DECLARE_DYNAMIC(CProgressInterface)
public:
    using WorkerFunction = std::function<bool(CProgressInterface*)>;
    using PlainFunction = int (*)(CProgressInterface*, void*);

    // The flag has no effect.
    CProgressInterface(WorkerFunction fn, int bFlag);
    CProgressInterface(PlainFunction fn, void* pUser, int bFlag);
    // Joins the worker.
    ~CProgressInterface() override;

    // When set, Run calls the worker on the calling thread and shows nothing.
    static std::atomic<bool> sWorkSyncAndDontShowProgress;

    // Empty message, position 0, one step, no saved ranges.
    void Reset();
    // Runs the worker (on its thread behind the modal dialog) and returns its
    // result, 1 or 0.  Returns only after the worker has returned; an
    // exception leaving the worker leaves Run.
    int Run();

    // Worker side.  A range of n steps subdividing the current step (n below
    // 1 counts as 1).
    void BeginSubproces(int n);
    // Back to the enclosing range, at the start of the subdivided step;
    // nothing when no range is open.
    void EndSubproces();
    void Step(int n = 1);
    void SetSubprogressPos(int k);
    void SetPos();
    void SetMessage(const CString& text);
    void SetMessage(unsigned int nIDString);
    bool WasCancel() const { return IsCancelled(); }
    void Cancel() { SetCancelled(); }

    // The overall position as the worker last computed it.
    double GetPos() const { return m_position.load(); }
    int GetResult() const { return m_nResult.load(); }
    int GetFlag() const { return m_bFlag; }

    // Calls the worker, stores its result, then sets the done flag.
    void RunWorker();

    // Long operations under way: a Run that has not returned yet.  Whatever
    // such a worker uses (documents, scores, their lists) must stay until
    // it has returned, so a close that comes meanwhile asks them to stop and
    // comes back later.
    static bool IsAnyRunning();
    // Asks every operation under way to stop (as its Cancel button does).
    static void CancelAllRunning();
    // Calls `then` from the event loop once no Run is under way any more
    // (at the next turn of the loop when none is).
    static void WhenNoneRunning(std::function<void()> then);

    // What the caller hands the worker (set before Run; not owned).
    void* m_pUserData = nullptr;

private:
    struct Range
    {
        double position;
        double scale;
        double base;
        int steps;
        int current;
    };

    // Position from the current range, into the reported and shown positions.
    void Recompute();

    CMacProgressThread m_thread;
    std::atomic<double> m_position{0.0};
    // The range fields and the stack, under the mutex.
    mutable std::mutex m_rangeMutex;
    double m_scale = 1.0;
    double m_base = 0.0;
    int m_nSteps = 1;
    int m_nCurrent = 0;
    std::vector<Range> m_ranges;
    std::atomic<int> m_nResult{0};
    WorkerFunction m_fn;
    int m_bFlag;
    std::exception_ptr m_workerException;
};

} // namespace qn
