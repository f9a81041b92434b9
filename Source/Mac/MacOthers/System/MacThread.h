// A thread object that runs one virtual procedure on a standard thread and
// joins it when disposed or destroyed.
#pragma once

#include <atomic>
#include <thread>

namespace qn {

using OSErr = short;

class CMacThread
{
public:
    CMacThread() = default;
    // Joins.  A derived class whose ThreadProc uses its own members must call
    // Dispose in its own destructor, before those members go.
    virtual ~CMacThread();
    CMacThread(const CMacThread&) = delete;
    CMacThread& operator=(const CMacThread&) = delete;

    // Starts the thread; the previous one must have been joined.
    bool Run();
    // Joins the thread when one runs.  On the GUI thread, tasks posted to it
    // keep running meanwhile, so a worker waiting for the GUI thread finishes.
    void Dispose();

    bool IsRunning() const { return m_thread.joinable() && !m_finished; }

protected:
    virtual void ThreadProc() = 0;

private:
    static OSErr TaskProc(CMacThread* object);

    std::thread m_thread;
    std::atomic<bool> m_finished{true};
};

} // namespace qn
