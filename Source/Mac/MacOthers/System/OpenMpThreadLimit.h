// Tesseract's OpenMP runtime reads OMP_THREAD_LIMIT once, when it is loaded,
// before main runs.  Recognition already runs one worker per core, so each
// Tesseract instance must stay on its worker's thread: a process that starts
// without the limit at 1 sets it and starts itself again (the program's
// command, Source/Launcher, sets it before the program's libraries load, so
// that a usual start loads them once).  Header-only, for
// the program's main and the test programs' main alike.
#pragma once
// Libtesseract's OpenMP reads OMP_THREAD_LIMIT when it is loaded: the quillatone command sets it at 1
// before it starts the program (Launcher/); the program's main, when started without it, and the test
// programs' main start themselves again with it at 1 (Mac/MacOthers/System/OpenMpThreadLimit.h), and
// ctest sets it too, so each instance stays on its recognition worker.

#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace qn {

// Returns when the limit is 1; otherwise sets it and replaces the process
// by a new run of the same executable with the same arguments (and returns
// only when that fails, with the limit set for any child).
inline void EnsureOpenMpThreadLimit(char** argv)
{
    const char* limit = std::getenv("OMP_THREAD_LIMIT");
    if (limit != nullptr && std::strcmp(limit, "1") == 0)
        return;
    setenv("OMP_THREAD_LIMIT", "1", 1);
    execv("/proc/self/exe", argv);
}

} // namespace qn
