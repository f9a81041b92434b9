#include "Threading.h"

#include <atomic>
#include <thread>

namespace qn {

namespace {

std::atomic<std::thread::id> g_mainThread{};

} // namespace

void InitThreading()
{
    g_mainThread = std::this_thread::get_id();
}

bool IsMainThread()
{
    return std::this_thread::get_id() == g_mainThread.load();
}

} // namespace qn
