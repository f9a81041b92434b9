#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qn {

int _InterlockedIncrement(int volatile* addend)
{
    return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}

int _InterlockedDecrement(int volatile* addend)
{
    return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}

unsigned int GetModuleFileName(void*, char* buffer, unsigned int size)
{
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    QN_NOT_IMPLEMENTED();
    return 0;
}

void NotImplementedWarning(const char* file, int line, const char* tags)
{
    const char* mode = std::getenv("QN_NOT_IMPLEMENTED");
    if (mode != nullptr && (std::strcmp(mode, "ignore") == 0 || std::strcmp(mode, "ignore_assert") == 0))
        return;
    if (tags != nullptr)
        std::fprintf(stderr, "NOT_IMPLEMENTED_WARN: %s at %s:%d\n", tags, file, line);
    else
        std::fprintf(stderr, "NOT_IMPLEMENTED_WARN: %s:%d\n", file, line);
}

unsigned int GetLastError()
{
    switch (errno) {
    case EPERM:
    case EACCES:
        return 5;
    case ENOENT:
    case ENFILE:
        return 2;
    case EIO:
        return 1117;
    case EBADF:
        return 11;
    case EDEADLK:
        return 33;
    case EINVAL:
        return 87;
    case EMFILE:
        return 4;
    case ENOSPC:
        return 39;
    default:
        return 0;
    }
}

} // namespace qn
