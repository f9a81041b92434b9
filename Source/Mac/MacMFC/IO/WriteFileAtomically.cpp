#include "Mac/MacMFC/IO/WriteFileAtomically.h"

#include "Mac/MacMFC/IO/FileBeside.h"

#include <cerrno>

namespace qn {

bool WriteFileAtomically(const CString& path, const char* bytes, long long size)
{
    if (path.IsEmpty() || size < 0) {
        errno = EINVAL;
        return false;
    }
    bool written = false;
    int error = 0;
    errno = 0;
    {
        CFileBeside file(path);
        // The commit flushes, syncs and renames; a failed step leaves the
        // target as it was and takes the new file away.
        written = file.IsOpen() && (size == 0 || file.Write(bytes, size)) && file.Commit();
        error = written ? 0 : (errno != 0 ? errno : EIO);
    }
    // The new file's removal has no say over why the write failed.
    if (!written)
        errno = error;
    return written;
}

} // namespace qn
