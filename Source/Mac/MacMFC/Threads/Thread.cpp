#include "Mac/MacMFC/Threads/Thread.h"

#include <QtCore/QThread>

namespace qn {

bool CThread::Create(bool, unsigned int)
{
    return Run();
}

int CThread::GetNProcessors()
{
    return QThread::idealThreadCount();
}

} // namespace qn
