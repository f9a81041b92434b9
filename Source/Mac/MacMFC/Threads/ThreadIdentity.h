// Which thread is the main (GUI) thread.
#pragma once

#include <pthread.h>

namespace qn {

// Records the calling thread as the main thread; main calls it before the
// application object exists.
void InitThreading();
bool IsThreadingInitalized();
// The recorded main thread; null before InitThreading.
pthread_t GetMainThreadId();
pthread_t GetThisThreadId();
// True on the recorded main thread.
bool IsMainThread();

} // namespace qn
