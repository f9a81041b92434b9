#include "Mac/MacOthers/System/MacThread.h"

#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

namespace qn {

CMacThread::~CMacThread()
{
    Dispose();
}

bool CMacThread::Run()
{
    std::lock_guard<std::mutex> gate(m_startGate);
    m_thread = std::thread(&CMacThread::TaskProc, this);
    m_finished = false; // the new thread waits at the gate until Run returns
    return true;
}

void CMacThread::Dispose()
{
    if (!m_thread.joinable())
        return;
    if (IsMainThread())
        ServeTasksUntil([this] { return m_finished.load(); });
    m_thread.join();
    m_threadId = std::thread::id();
}

bool CMacThread::IsCurrentThread() const
{
    return m_threadId.load() == std::this_thread::get_id();
}

void CMacThread::DeleteWhenDone()
{
    m_deleteWhenDone = true;
}

OSErr CMacThread::TaskProc(CMacThread* object)
{
    {
        std::lock_guard<std::mutex> gate(object->m_startGate);
    }
    object->m_threadId = std::this_thread::get_id();
    object->ThreadProc();
    if (object->m_deleteWhenDone) {
        object->m_thread.detach();
        delete object;
        return 0;
    }
    object->m_finished = true;
    return 0;
}

} // namespace qn
