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
    m_finished = false;
    m_thread = std::thread(&CMacThread::TaskProc, this);
    return true;
}

void CMacThread::Dispose()
{
    if (!m_thread.joinable())
        return;
    if (IsMainThread())
        ServeTasksUntil([this] { return m_finished.load(); });
    m_thread.join();
}

OSErr CMacThread::TaskProc(CMacThread* object)
{
    object->ThreadProc();
    object->m_finished = true;
    return 0;
}

} // namespace qn
