// Which thread is the GUI thread.
#pragma once

namespace qn {

// Records the calling thread as the GUI thread; main calls it first thing.
void InitThreading();
// True on the thread that InitThreading recorded.
bool IsMainThread();

} // namespace qn
