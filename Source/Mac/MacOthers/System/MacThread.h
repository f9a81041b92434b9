// A thread object that runs one virtual procedure on a standard thread and
// joins it when disposed or destroyed.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace qn {

using OSErr = short;

class CMacThread
{
public:
    CMacThread() = default;
    // Joins.  A derived class whose ThreadProc uses its own members must call
    // Dispose in its own destructor, before those members go.  Not to be
    // destroyed from its own thread (see DeleteWhenDone).
    virtual ~CMacThread();
    CMacThread(const CMacThread&) = delete;
    CMacThread& operator=(const CMacThread&) = delete;

    // Starts the thread; the previous one must have been joined.  Throws the
    // standard library's std::system_error when no thread can be created.
    bool Run();
    // Joins the thread when one runs.  On the GUI thread, tasks posted to it
    // keep running meanwhile, so a worker waiting for the GUI thread finishes.
    void Dispose();

    bool IsRunning() const { return m_thread.joinable() && !m_finished; }
    // True when called from this object's own thread.
    bool IsCurrentThread() const;

    // Only from inside ThreadProc, on the object's own thread, when whoever
    // owned the object can no longer join it (it is going away from inside
    // the procedure): the thread is detached and the object deletes itself
    // as soon as ThreadProc returns.  The procedure must not touch anything
    // its former owner held after that.
    void DeleteWhenDone();

protected:
    virtual void ThreadProc() = 0;

private:
    static OSErr TaskProc(CMacThread* object);

    std::thread m_thread;
    // Held by Run until m_thread is stored, so the new thread never sees the
    // object half set up.
    std::mutex m_startGate;
    std::atomic<bool> m_finished{true};
    std::atomic<std::thread::id> m_threadId{std::thread::id()};
    bool m_deleteWhenDone = false; // touched only on the object's own thread
};

} // namespace qn
