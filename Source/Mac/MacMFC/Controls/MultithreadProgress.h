// One progress dialog for an operation of many equal tasks that several
// worker threads process in parallel: each worker reports through a progress
// object of its own slot, finished tasks are counted, and the dialog shows
// the combined position.
#pragma once

#include "Mac/MacMFC/Controls/ProgressInterface.h"

#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace qn {

class CMultithreadProgressInterface;

class CMultithreadProgressDlg : public CProgressDlg
{
    Q_OBJECT
    DECLARE_DYNAMIC(CMultithreadProgressDlg)
public:
    CMultithreadProgressDlg(int nSlots, CWnd* pParentWnd);

    // The combined position of the interface, then the progress refresh.
    void Refresh() override;
    // Restarts the elapsed time and puts the position back to 0.
    void Reset();
    // Cancels the dialog and every slot.
    void OnCancel() override;

protected:
    CMultithreadProgressInterface* m_pInterface = nullptr;
};

// The thread that runs the control function.
class CMProgressThread : public CMacThread
{
public:
    explicit CMProgressThread(CMultithreadProgressInterface* pInterface) : m_pInterface(pInterface) {}
    ~CMProgressThread() override { Dispose(); }

protected:
    void ThreadProc() override;

private:
    CMultithreadProgressInterface* m_pInterface;
};

class CMultithreadProgressInterface : public CMultithreadProgressDlg
{
    Q_OBJECT
    DECLARE_DYNAMIC(CMultithreadProgressInterface)
public:
    using ControlFunction = int (*)(CMultithreadProgressInterface*, void*);

    CMultithreadProgressInterface(int nSlots, int nTotalTasks, ControlFunction fn, void* pUser);
    // Joins the control thread, then releases the slots.
    ~CMultithreadProgressInterface() override;

    // Runs the control function on its thread behind the modal dialog and
    // returns what it returned, once it has returned.
    int Run();
    // (finished tasks + the slots' positions) / total tasks; 0 without tasks.
    double GetPos() const;
    // Resets the slot's progress object; an index outside the slots is ignored.
    void BeginTask(int nSlot);
    void SetMainMessage(const CString& text) { SetMessageText(text); }
    void SetMainMessage(unsigned int nIDString);
    bool WasCancel() const { return IsCancelled(); }
    // Cancels every slot, then the dialog.
    void Cancel();

    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
    // The slot's progress object, or null.
    CProgressInterface* GetSlot(int nSlot) const;

    // Set directly by the task code, from any thread.
    std::atomic<int> m_nTotalTasks;
    std::atomic<int> m_nFinishedTasks{0};

    // Calls the control function, stores its result, sets the done flag.
    void RunControl();

private:
    std::vector<std::unique_ptr<CProgressInterface>> m_slots;
    CMProgressThread m_thread;
    std::atomic<int> m_nResult{0};
    ControlFunction m_fn;
    void* m_pUser;
    std::exception_ptr m_controlException;
};

} // namespace qn
