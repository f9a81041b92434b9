#include "Mac/MacMFC/Threads/ThreadIdentity.h"

#include <atomic>

namespace qn {

namespace {

std::atomic<bool> g_recorded{false};
pthread_t g_mainThread{};

} // namespace

void InitThreading()
{
    g_mainThread = pthread_self();
    g_recorded = true;
}

bool IsThreadingInitalized()
{
    return g_recorded;
}

pthread_t GetMainThreadId()
{
    return g_recorded ? g_mainThread : pthread_t{};
}

pthread_t GetThisThreadId()
{
    return pthread_self();
}

bool IsMainThread()
{
    return g_recorded && pthread_equal(g_mainThread, pthread_self());
}

} // namespace qn
